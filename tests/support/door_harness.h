// The door's routines run in-process: a game directory holding a small
// universe is the current directory while the harness lives, a door context
// sits on the in-memory line with fixed hooks (instant pauses, a fixed seed,
// a clock that stands nearly still), keys are scripted, and what the caller
// was sent is compared with literal bytes.
//
//   auto u = testing_support::mini_universe();
//   testing_support::make_captain(u, 3, "ZED");
//   testing_support::DoorHarness h(u);
//   h.play_as(3);
//   h.keys("Q");
//   EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
//   EXPECT_EQ(h.take(), "...");
//   EXPECT_EQ(h.player(3).TURNS, 30);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "comkit/memory_line.h"
#include "door/door.h"
#include "tests/support/support.h"

namespace testing_support {

// 12:00:00 on 1 March 2024, as seconds of the programs' clock.
inline constexpr int64_t kHarnessNoon = 1709294400;

class DoorHarness {
 public:
  struct Options {
    int64_t now = kHarnessNoon;   // the clock's start
    double clock_rate = 0.001;    // a thousand times slower than real time
    uint32_t seed = 1;            // the random generator's fixed seed
    bool remote = true;           // the caller on the line (false: the sysop's keyboard)
    int ansi = 1;
    int minutes = 60;             // TIMEREMAINING
  };

  // Writes the universe into a fresh game directory, makes it the current
  // directory and loads the tables as the start-up does: captains, planets,
  // debris, races, mines and teams, with PLAYERS.DAT and PLANET.DAT open.
  // The screen the loading wrote is dropped and the colour is white on black.
  explicit DoorHarness(const MiniUniverse& u = mini_universe());
  DoorHarness(const MiniUniverse& u, const Options& options);
  ~DoorHarness();
  DoorHarness(const DoorHarness&) = delete;
  DoorHarness& operator=(const DoorHarness&) = delete;

  // Makes captain record n the caller, as read from the file.
  void play_as(int n);
  // Scripts more keys from the caller (or the local keyboard).
  void keys(std::string_view k) { line_->add_keys(k); }
  // Runs f; the exit code with which it ended the program, or -1 when it
  // returned. Running out of scripted keys ends it with carrier lost (1). A
  // run-time error (comkit::RunTimeError) passes through to the test.
  int run(const std::function<void(door::DoorContext&)>& f);
  // What the caller (or, for a local session, the local screen) was sent
  // since the last take, and forgets it.
  std::string take();
  // What the sysop's screen alone was sent since the last take_local.
  std::string take_local();

  // Records as they are in the files now.
  globals::PLAYREC player(int n) const;
  globals::PLANETREC planet(int n) const;

  door::DoorContext& ctx() { return *ctx_; }
  comkit::MemoryLine& line() { return *line_; }
  const TempDir& dir() const { return dir_; }

 private:
  GameDir dir_;
  std::unique_ptr<door::DoorContext> ctx_;
  comkit::MemoryLine* line_ = nullptr;
  bool remote_ = true;
};

}  // namespace testing_support
