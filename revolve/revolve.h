// The planet-motion program: every planet a number of unit steps along its
// orbit, strays re-placed, the rogue thrown, no two planets on one spot, and
// Malachi's home stored in captain record 0.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comkit/command_line.h"
#include "comkit/ending.h"
#include "globals/context.h"

namespace revolve {

inline constexpr int kPlanets = 352;  // 0..351
inline constexpr int kRogue = 351;
inline constexpr int kDupPasses = 6;

struct RevolveContext : globals::Context {
  using globals::Context::Context;

  std::array<globals::PLANETREC, kPlanets> PLANETS{};
  int LOOPS = 1;
  bool REPORT = false;
  int SPIN = 0;  // position in the spinner's "\|/-"
  // --quiet: nothing but what went wrong. The spinner, colours and cursor
  // moves are shown only on a terminal.
  bool quiet = false;
};

struct Args {
  int loops = 1;
  bool report = false;
};
// The loop count (1 when missing or not a number, 1..99) and "/S" in first
// or second position.
Args parse_args(const std::vector<std::string>& args);

struct Step {
  int dx = 0, dy = 0;
  bool operator==(const Step&) const = default;
};
// One unit step of a planet at (x, y) whose orbit started at (sx, sy).
Step orbit_step(int x, int y, int32_t sx, int32_t sy);

// Which zone a planet must keep to.
bool in_central_square(int x, int y);

void POSITION(RevolveContext& ctx, int p);
void LOCATIONCHECK(RevolveContext& ctx, int p);
void MOVEPLANET(RevolveContext& ctx, int p);
// The duplicate passes; false when the last allowed pass still moved a planet.
bool DUPCHECK(RevolveContext& ctx);
void MOVE(RevolveContext& ctx);

// The program's work: the loop count and "/S" read from the words of the
// command line, then MOVE.
void run(RevolveContext& ctx, const std::vector<std::string>& args);
// The exit handler: a run-time error reported on the local console; returns
// the exit code.
int exit_report(RevolveContext& ctx, const comkit::Ending& ending);
// The program: the command line (comkit/command_line.h), then run() in the
// program shell; returns the exit code.
int program_main(int argc, char** argv);

}  // namespace revolve
