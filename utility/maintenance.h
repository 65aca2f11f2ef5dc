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

// A maintenance run: the game locked for this program alone (waiting for
// another that has it), an interrupted earlier run settled, and the run
// staged, so that it changes the game all at once at commit() or, ended any
// other way, not at all.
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
  comkit::GameLock lock_;
  std::vector<std::string> notes_;
  std::optional<comkit::StagedRun> staged_;
};

// At a program's start, before it reads the game: an interrupted run is
// completed or discarded, temporary files of ended programs removed, each
// noted in the sysop log. False, with nothing done, when a maintenance
// program is working on the game right now (waited for at most wait_ms).
bool settle_at_start(globals::Context& ctx, int wait_ms);

}  // namespace utility
