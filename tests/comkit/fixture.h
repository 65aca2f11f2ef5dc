// A unit instance on a scripted line with a clock that stands still until a
// test moves it.
#pragma once

#include <memory>
#include <string>

#include "comkit/comkit.h"
#include "comkit/memory_line.h"

namespace comkit_test {

// 12:00:00 on 1 March 2024, as seconds of the programs' clock.
inline constexpr int64_t kNoon = 1709294400;

// The clock at `seconds`, running a thousand times slower than real time:
// within a test it does not reach its next minute.
inline comkit::Clock clock_at(int64_t seconds) {
  return comkit::Clock(comkit::Hooks{.nodelay = true, .seed = std::nullopt, .start_time = seconds, .clock_rate = 0.001});
}

// The exit code with which f ends the program; -1 when it returns.
template <class F>
int exit_code(F&& f) {
  try {
    f();
  } catch (const comkit::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

struct Unit {
  comkit::Comkit ck;
  comkit::MemoryLine* line;
  int64_t now = kNoon;

  // A caller on the line (remote mode) with ANSI, or a local session whose
  // keys come from the local keyboard.
  explicit Unit(std::string keys = {}, bool remote = true, int ansi = 1) {
    auto l = std::make_unique<comkit::MemoryLine>(std::move(keys), !remote);
    line = l.get();
    ck.line = std::move(l);
    ck.hooks.nodelay = true;
    ck.clock = clock_at(now);
    ck.LOCAL = !remote;
    ck.ANSI = static_cast<uint8_t>(ansi);
    ck.TIMEREMAINING = 60;
  }

  // Moves the clock on by whole minutes.
  void advance(int minutes) {
    now += 60 * minutes;
    ck.clock = clock_at(now);
  }
};

}  // namespace comkit_test
