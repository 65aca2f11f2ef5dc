// A maintenance program's hold on the game (the nightly run, the planet
// motion, the universe reset), and every program's look at the game at its
// start: what an interrupted run left is completed or discarded
// (comkit/staging.h) and noted in the sysop log.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/staging.h"
#include "globals/context.h"

namespace utility {

// A maintenance run, in a program that has the whole game to itself
// (globals::require_whole_game): an interrupted earlier run settled, and the
// run staged, so that it changes the game all at once at commit() or, ended
// any other way, not at all.
class MaintenanceRun {
 public:
  MaintenanceRun(globals::Context& ctx, std::string_view program);
  MaintenanceRun(const MaintenanceRun&) = delete;
  MaintenanceRun& operator=(const MaintenanceRun&) = delete;

  // Switches the run's changes into the game. A run that cleared the sysop
  // log gets the lines about what was settled at its start once more.
  void commit();

 private:
  globals::Context& ctx_;
  std::vector<std::string> notes_;
  std::optional<comkit::StagedRun> staged_;
};

// At a program's start, before it reads the game or joins it: temporary
// files of ended programs are removed and an interrupted run is completed or
// discarded, each noted in the sysop log; for the latter the game is taken
// whole for a moment (waiting at most wait_seconds for another program to
// give it up). False, with the run left as it is, when another program keeps
// the game: a maintenance program at work.
bool settle_at_start(globals::Context& ctx, int wait_seconds);

}  // namespace utility
