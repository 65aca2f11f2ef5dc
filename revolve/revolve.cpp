/*
 * Moves the planets around square orbits in memory and writes them back only once a full pass
 * finds no two of planets 0 to 350 on one spot. program_main() claims the whole game and calls
 * run(), which commits its maintenance run only after MOVE() has returned. MOVE() loads the
 * records into ctx.PLANETS, the array that the stepping, re-placing and duplicate checks all
 * change, and saves it at the end. The Malachi home is worked out last, because it depends on the
 * final positions.
 */
#include "revolve/revolve.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "comkit/ending.h"
#include "comkit/session.h"
#include "comkit/shell.h"
#include "globals/nodes.h"
#include "utility/maintenance.h"

namespace revolve {

using comkit::CURSORPOS;
using comkit::DISPLAY;
using comkit::SDISPLAY;
using globals::PLANETREC;
using globals::RecordFile;

namespace {

using namespace comkit::colours;
// The spinner and the "*" that DUPCHECK() shows for a moved planet share this screen position.
constexpr int kSpinRow = 7, kSpinColumn = 3;

// No bounds check: p must be 0 to 351.
PLANETREC& planet(RevolveContext& ctx, int p) { return ctx.PLANETS[static_cast<size_t>(p)]; }

// Pads on the left and never cuts: width(7, 2) gives " 7", width(351, 2) gives "351".
std::string width(long value, int columns) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < columns) s.insert(0, static_cast<size_t>(columns) - s.size(), ' ');
  return s;
}

bool on_terminal(RevolveContext& ctx) { return !ctx.quiet && ctx.line->local_is_terminal(); }

// The screen cleared, on a terminal only: elsewhere it would leave a stray
// form feed or escape sequence.
void clear_screen(RevolveContext& ctx) {
  if (on_terminal(ctx)) comkit::CLEARSCREEN(ctx);
}

void spinner(RevolveContext& ctx, int p) {
  static constexpr char kSpin[] = "\\|/-";
  if (!on_terminal(ctx)) return;
  CURSORPOS(ctx, kSpinRow, kSpinColumn);
  SDISPLAY(ctx, 0, kWhite, 0, std::string(1, kSpin[ctx.SPIN % 4]) + " (" + width(p, 2) + ")");
  ctx.SPIN = (ctx.SPIN + 1) % 4;
}

// Opens PLAYERS.DAT for record 0; missing or cut short, the run ends (as
// the door would end over it).
void require_players(RevolveContext& ctx, RecordFile<globals::PLAYREC>& players) {
  // One more than MAXPLYRS, because captain records run from 0 to 100.
  globals::require_records(ctx, players, globals::kPlayersFile, globals::MAXPLYRS + 1);
}

void READ_PLANETS(RevolveContext& ctx, RecordFile<PLANETREC>& file) {
  globals::require_records(ctx, file, globals::kPlanetFile, kPlanets);
  // The captain file is needed at the end: it is checked now, before a
  // planet has moved.
  RecordFile<globals::PLAYREC> players;
  require_players(ctx, players);
  const std::vector<PLANETREC> planets = file.read_all(kPlanets);
  std::copy(planets.begin(), planets.end(), ctx.PLANETS.begin());
}

// Takes the smallest X and the smallest Y of planets 150 to 175 separately, so the result is the
// corner of their bounding box and need not be a planet's own spot: (100, 900) and (200, 800) give
// (100, 800).
void MALACHI_HOME(RevolveContext& ctx) {
  int hx = planet(ctx, 150).XLOC, hy = planet(ctx, 150).YLOC;
  for (int p = 151; p <= 175; ++p) {
    hx = std::min<int>(hx, planet(ctx, p).XLOC);
    hy = std::min<int>(hy, planet(ctx, p).YLOC);
  }
  RecordFile<globals::PLAYREC> players;
  require_players(ctx, players);
  globals::PLAYREC system{};
  // Record 0 is read first so that its other fields survive when the whole record is written back.
  players.read(0, system);
  system.XLOC = static_cast<uint16_t>(hx);
  system.YLOC = static_cast<uint16_t>(hy);
  if (!ctx.quiet) comkit::CRLF(ctx);
  if (ctx.REPORT && !ctx.quiet) {
    const PLANETREC& rogue = planet(ctx, kRogue);
    DISPLAY(ctx, 0, kCyan, 0, "MALACHI Home Galaxy: " + width(hx, 4) + " X Loc, " + width(hy, 4) + " Y Loc");
    DISPLAY(ctx, 0, kCyan, 0,
            "ROGUE Planet Location: " + width(rogue.XLOC, 4) + " X Loc, " + width(rogue.YLOC, 4) + " Y Loc");
    comkit::DELAY(ctx, 3000);
  }
  players.write(0, system);
  players.close();
}

}  // namespace

Args parse_args(const std::vector<std::string>& args) {
  Args out;
  if (!args.empty()) {
    std::optional<int64_t> n = comkit::parse_decimal(args[0]);
    // Out-of-range counts are pulled in, not refused: 250 runs 99 loops, 0 or -5 runs one.
    if (n) out.loops = *n >= 100 ? 99 : (*n <= 0 ? 1 : static_cast<int>(*n));
  }
  // "/S" counts in either of the first two words, but the loop count is read from the first word
  // alone.
  for (size_t i = 0; i < args.size() && i < 2; ++i)
    if (comkit::CHANGECASE(args[i]) == "/S") out.report = true;
  return out;
}

// The orbit follows a square from r to 1000 - r, where r is the start's smaller distance to an
// edge, with the start's own row serving as one side. A start at (300, 400) gives r = 300: right
// along row 400 to x = 700, down to y = 700, left to x = 300, then up to row 400 again.
Step orbit_step(int x, int y, int32_t sx, int32_t sy) {
  const int64_t ry = sy <= 500 ? sy : 1000 - static_cast<int64_t>(sy);
  const int64_t rx = sx <= 500 ? sx : 1000 - static_cast<int64_t>(sx);
  // Kept in 64 bits so that 1000 - r cannot overflow when a stored start is a huge negative
  // number.
  const int64_t r = rx < ry ? rx : ry;
  // On the start row or the row at r the planet travels sideways: right in the upper half, left in
  // the lower. At the corner it turns vertical instead.
  if (y == sy || y == r) {
    if (y <= 500) return x + 1 <= 1000 - r ? Step{1, 0} : Step{0, 1};
    return x - 1 >= r ? Step{-1, 0} : Step{0, -1};
  }
  if (x > r) return y + 1 <= 1000 - r ? Step{0, 1} : Step{-1, 0};
  return y - 1 >= r ? Step{0, -1} : Step{1, 0};
}

bool in_central_square(int x, int y) { return x >= 250 && x <= 750 && y >= 250 && y <= 750; }

// Planets below 150 are put in the central zone; the others, the rogue included, are drawn again
// until they fall outside the central square.
void POSITION(RevolveContext& ctx, int p) {
  ctx.rng.randomize(ctx.clock);
  PLANETREC& pl = planet(ctx, p);
  if (p < 150) {
    pl.XLOC = static_cast<uint16_t>(ctx.rng.random(499) + 250);
    pl.YLOC = static_cast<uint16_t>(ctx.rng.random(499) + 250);
  } else {
    do {
      pl.XLOC = static_cast<uint16_t>(ctx.rng.random(1000));
      pl.YLOC = static_cast<uint16_t>(ctx.rng.random(1000));
    } while (in_central_square(pl.XLOC, pl.YLOC));
  }
  // The new spot also becomes the orbit's start, since orbit_step() derives the square from it;
  // with the old start the planet would follow an orbit it is not on.
  pl.STARTX = pl.XLOC;
  pl.STARTY = pl.YLOC;
}

// Planets 150 to 175 have no zone and are left where their step took them.
void LOCATIONCHECK(RevolveContext& ctx, int p) {
  PLANETREC& pl = planet(ctx, p);
  if (p < 150) {
    if (pl.XLOC > 750 || pl.XLOC < 250) POSITION(ctx, p);
    if (pl.YLOC > 750 || pl.YLOC < 250) POSITION(ctx, p);
  } else if (p >= 176) {
    if (in_central_square(pl.XLOC, pl.YLOC)) POSITION(ctx, p);
  }
}

void MOVEPLANET(RevolveContext& ctx, int p) {
  PLANETREC& pl = planet(ctx, p);
  const Step s = orbit_step(pl.XLOC, pl.YLOC, pl.STARTX, pl.STARTY);
  pl.XLOC = static_cast<uint16_t>(pl.XLOC + s.dx);
  pl.YLOC = static_cast<uint16_t>(pl.YLOC + s.dy);
  LOCATIONCHECK(ctx, p);
}

// Each pass compares every pair once and moves the lower-numbered planet of a match one step. That
// step may land on another planet, so only a pass without any move counts as success; a move in
// pass 6 gives false even if it cured the clash.
bool DUPCHECK(RevolveContext& ctx) {
  for (int pass = 1; pass <= kDupPasses; ++pass) {
    bool moved = false;
    for (int p = 0; p < kRogue; ++p) {
      const uint16_t x = planet(ctx, p).XLOC, y = planet(ctx, p).YLOC;
      for (int q = 0; q < p; ++q) {
        if (planet(ctx, q).XLOC != x || planet(ctx, q).YLOC != y) continue;
        MOVEPLANET(ctx, q);
        moved = true;
        if (on_terminal(ctx)) {
          CURSORPOS(ctx, kSpinRow, kSpinColumn);
          SDISPLAY(ctx, 0, kWhite, 0, "*");
        }
      }
    }
    if (!moved) return true;
  }
  return false;
}

void MOVE(RevolveContext& ctx) {
  clear_screen(ctx);
  if (!ctx.quiet) {
    CURSORPOS(ctx, 4, 3);
    DISPLAY(ctx, 0, kCyan, 0, "Using " + std::to_string(ctx.LOOPS) + " movement Loop(s)");
    DISPLAY(ctx, 0, kCyan, 0, "   \xAF\xAFPlanets are set in motion!...");
  }

  RecordFile<PLANETREC> file;
  READ_PLANETS(ctx, file);
  for (int loop = 0; loop < ctx.LOOPS; ++loop) {
    for (int p = 0; p < kPlanets; ++p) {
      spinner(ctx, p);
      MOVEPLANET(ctx, p);
    }
  }
  // Done after the loops, so the rogue's final place comes from this throw and not from its orbit
  // steps.
  POSITION(ctx, kRogue);
  if (!DUPCHECK(ctx)) {
    file.close();  // the planets stay where they were
    clear_screen(ctx);
    // Shown even with --quiet. HALT ends the run before anything is written or committed.
    DISPLAY(ctx, 0, kYellow, 0, "\a\a\aDUPLICATE PLANET CHECK FAILED!...Program Aborted!");
    comkit::HALT(comkit::kNormal);
  }
  for (int p = 0; p < kPlanets; ++p) file.write(static_cast<size_t>(p), planet(ctx, p));
  file.close();
  MALACHI_HOME(ctx);
  clear_screen(ctx);
}

void run(RevolveContext& ctx, const std::vector<std::string>& args) {
  const Args a = parse_args(args);
  ctx.LOOPS = a.loops;
  ctx.REPORT = a.report;
  // The sysop's terminal shows the colours and the cursor positioning.
  ctx.ANSI = ctx.line->local_is_terminal() ? 1 : 0;
  // The planets and the empire's home move together, or not at all.
  utility::MaintenanceRun motion(ctx, "revolve");
  // The commit below is reached only if MOVE() returns, so a halt inside it leaves the run
  // uncommitted.
  MOVE(ctx);
  motion.commit();
}

int exit_report(RevolveContext& ctx, const comkit::Ending& ending) {
  // Only run-time errors are reported here; an ordinary halt just passes on its exit code.
  if (ending.runtime_error) comkit::report_runtime_error(ctx, ending);
  return comkit::exit_code_of(ending);
}

int program_main(int argc, char** argv) {
  comkit::CommandLine cl = comkit::parse_command_line(comkit::Program::Revolve, argc, argv);
  if (const auto code = comkit::answer_command_line(cl)) return *code;
  RevolveContext ctx(comkit::Hooks::from_environment());
  ctx.quiet = cl.quiet;
  if (cl.wait_seconds) ctx.wait_seconds = *cl.wait_seconds;
  comkit::ShellOptions shell;
  shell.session = cl.session;
  shell.raw_keyboard = false;  // it reads no keys: Ctrl-C still stops it
  return comkit::run_program(
      ctx, shell,
      [&] {
        // The whole game is claimed before run() reads or moves anything.
        globals::require_whole_game(ctx, ctx.quiet);
        run(ctx, cl.rest);
      },
      [&](const comkit::Ending& ending) { return exit_report(ctx, ending); });
}

}  // namespace revolve
