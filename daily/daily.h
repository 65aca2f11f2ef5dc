// The nightly maintenance run: captain upkeep, the lottery draw, the computer
// empire, the planet economy, special sales, taxes, the win check and the
// daily reports. Every routine works on the run's context, as the door's do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/command_line.h"
#include "comkit/ending.h"
#include "globals/context.h"

namespace daily {

// One line of the standings, filled by the win check.
struct PREC {
  std::string NAME;     // the captain's alias
  uint8_t TEAM = 0;     // low byte of his TEAM
  int32_t CONTROL = 0;  // developed planets he controls
};

inline constexpr int kPlanets = globals::MAXPLANET + 1;  // planets 0..351
inline constexpr int kCaptains = globals::MAXPLYRS + 1;  // captains 0..100
inline constexpr int kWinThreshold = 85;                  // more than this wins
inline constexpr int kDevelopedGrowth = 15;               // GROWTH that counts


// Exit codes of the nightly run beyond comkit::kNormal and
// globals::kDataMissing: PLANET.DAT gone while the upkeep frees a dead
// captain's planets.
inline constexpr int kPlanetFileLost = 1;

struct DailyContext : globals::Context {
  using globals::Context::Context;

  // Ends an open progress line before the report.
  void report_fault(std::string_view text) override;

  std::array<PREC, kCaptains> PDATA{};
  bool GAMEWON = false;

  // The local screen: the progress line being shown and its spinner.
  // Quiet (--quiet): nothing but the reports of what went wrong. Spinners
  // turn only on a terminal: in a log or a scheduler's mail each would be a
  // string of backspaces.
  bool quiet = false;
  std::string progress_text;  // the line so far, marker included
  bool mid_line = false;      // a progress line waits for its end
  bool spun = false;          // a spinner character stands at the line's end
  int spin_index = 0;
};

// --- the run ---
// The whole night: the defaults, the teams, the captains' upkeep with the
// lottery draw, the empire, production and prices, the special sales, the
// taxes, the win check and the reports; then the files are closed, the
// screen cleared, and the run ends with comkit::kNormal (thrown as
// comkit::ProgramExit, like every other end).
[[noreturn]] void run_daily(DailyContext& ctx);
// The program's exit handler: reports a run-time error on the local screen,
// closes the files and gives the exit code.
int exit_report(DailyContext& ctx, const comkit::Ending& ending);
// The program: the whole game taken (globals::require_whole_game: callers
// still in after --wait SECONDS end it with globals::kGameInUse, nothing
// changed), then the run in the program shell (comkit/shell.h) with its
// exit handler, as the command line says (--quiet, --log).
int main_program(DailyContext& ctx, const comkit::CommandLine& cl = {});
// Closes the data files on every way out.
void close_files(DailyContext& ctx);

// --- the local screen ---
// "   »»" + text, the line left open for the spinner.
void progress(DailyContext& ctx, std::string_view text);
// Advances the spinner at the end of the open progress line.
void spin(DailyContext& ctx);
// Shows `text` where the spinner stands and ends the line.
void done(DailyContext& ctx, std::string_view text = "DONE!");
// A line of its own, after ending an open progress line.
void say(DailyContext& ctx, std::string_view text);
// A report about bad data; an open progress line is shown again after it.
void warn(DailyContext& ctx, std::string_view text);
// A missing file: the message, then the exit code.
[[noreturn]] void fail(DailyContext& ctx, std::string_view text, int code);

// --- files ---
// PLANET.DAT open in ctx.PLANETFILE; a missing file, or one of fewer than
// 352 records, ends the run with globals::kDataMissing.
void open_planets(DailyContext& ctx);
// A PLANET.DAT that is there but holds fewer than 352 records ends the run
// with globals::kDataMissing (a missing one is left to the passes that open
// it, which each say so their own way).
void refuse_cut_planets(DailyContext& ctx);
// The 352 planet records, read in one go.
std::vector<globals::PLANETREC> load_planets(DailyContext& ctx);
// One pass over the planets present: PLANET.DAT opened when it is not open
// yet, the records read in one go, and for each in order the spinner turned
// and visit(number, record) called.
template <class Visit>
void each_planet(DailyContext& ctx, Visit&& visit) {
  open_planets(ctx);
  const std::vector<globals::PLANETREC> planets = load_planets(ctx);
  for (size_t i = 0; i < planets.size(); ++i) {
    spin(ctx);
    visit(i, planets[i]);
  }
}
// Captain records 0..100 in ctx.PLAYERS (the upkeep has made sure all are
// there).
int captain_count(DailyContext& ctx);
// Reads captain n into rec; false (nothing read) when the file has no such
// record.
bool read_captain(DailyContext& ctx, int n, globals::PLAYREC& rec);

// --- captain upkeep ---
void CLEARLOGS(DailyContext& ctx);
// The nightly captain upkeep, which the nightly program calls INITPLAYERS:
// named apart from globals::INITPLAYERS, the door's loader, so that neither
// can be called for the other.
void CAPTAIN_UPKEEP(DailyContext& ctx);
void KILLPLANETS(DailyContext& ctx, int16_t PNUM);
void FIXTEAM(DailyContext& ctx, int32_t N);
// The new turns of a captain: a day's turns added (not for the empire), but
// back to one day's allowance when that makes more than two.
uint16_t new_turns(uint16_t turns, int16_t dayturns, bool is_empire);

// --- the lottery ---
void DAILYLOTTERY(DailyContext& ctx);
void GIVEWINNINGS(DailyContext& ctx, globals::RecordFile<globals::LOTOREC>& lottery, int32_t WON);
void LOTTOKILL(DailyContext& ctx, uint8_t NPLYR);

// --- the computer empire ---
void MALACHIMOVE(DailyContext& ctx);
void MALACHIGROW(DailyContext& ctx);

// --- the planet economy (on ctx.PLANETINFO) ---
void PLANET_PROD(DailyContext& ctx);
void POP_GROW(DailyContext& ctx, int16_t PNUM);
void CALC_LEVEL(DailyContext& ctx);
void TROOP_GROWTH(DailyContext& ctx);
// Federation and empire planets restock their garrisons.
void reinforce(DailyContext& ctx);
void CRUISER_ADD(DailyContext& ctx);
void FREIGHT_ADD(DailyContext& ctx);
void CARRIER_ADD(DailyContext& ctx);
void COMMODITY(DailyContext& ctx);
void MATERIALS(DailyContext& ctx);
void CHANGE(DailyContext& ctx, int32_t& amount);
int32_t PRICED(int32_t AMOUNT, int32_t BASE);
int32_t PRICE_IT(int32_t QNTY, int32_t BASE, int32_t PRICE);
void ADJUST_GROWTH(DailyContext& ctx);
void TAXATION(DailyContext& ctx);
void PRINTHEAD(DailyContext& ctx, int captain);
// Population bonus and commodity addend of a planet type.
int type_bonus(int ptype);
int type_addend(int ptype);
// Taxes of the planet in PLANETINFO before their random part.
int32_t base_tax(const globals::PLANETREC& planet);

// --- sales ---
void SPECIAL_SALES(DailyContext& ctx);
void SALESNOTICE(DailyContext& ctx);

// --- the win and the reports ---
void WINCHECK(DailyContext& ctx);
void MAKEWIN(DailyContext& ctx, int captain);
void MAKEWIN2(DailyContext& ctx, int team);
void PLANET_REPORT(DailyContext& ctx);
void PLAYER_REPORT(DailyContext& ctx);
void STANDINGS(DailyContext& ctx);
std::string PAD(std::string_view s, int l);
std::string NPAD(int64_t nx, int l, int side);
std::string LEFTPAD(std::string_view s, int l);
std::string CENTER(std::string_view s);

}  // namespace daily
