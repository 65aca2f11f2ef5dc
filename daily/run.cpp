// The order of the nightly run and the file access its passes share.
#include <algorithm>
#include <string>

#include "comkit/comkit.h"
#include "comkit/ending.h"
#include "comkit/platform.h"
#include "comkit/shell.h"
#include "daily/daily.h"
#include "globals/nodes.h"
#include "utility/files.h"
#include "utility/maintenance.h"

namespace daily {

void run_daily(DailyContext& ctx) {
  // The night changes the game all at once, when it is complete, or not at
  // all: ended half-way, it leaves the game as it was.
  utility::MaintenanceRun night(ctx, "fsdaily");
  comkit::LOCALCLEAR(ctx);
  globals::GETCONFIG(ctx, globals::ConfigReader::Daily);
  utility::TEAMINIT(ctx);
  CAPTAIN_UPKEEP(ctx);
  MALACHIMOVE(ctx);
  PLANET_PROD(ctx);
  COMMODITY(ctx);
  SPECIAL_SALES(ctx);
  TAXATION(ctx);
  WINCHECK(ctx);
  PLANET_REPORT(ctx);
  PLAYER_REPORT(ctx);
  close_files(ctx);
  night.commit();
  comkit::SETCOLOR(ctx, 0, 7, 0);
  comkit::LOCALCLEAR(ctx);
  comkit::HALT(comkit::kNormal);
}

int exit_report(DailyContext& ctx, const comkit::Ending& ending) {
  if (ending.runtime_error) {
    comkit::LOCALWRITELN(ctx, "");
    comkit::LOCALWRITELN(ctx, "Program terminated");
    comkit::report_runtime_error(ctx, ending);
  }
  close_files(ctx);
  return comkit::exit_code_of(ending);
}

int main_program(DailyContext& ctx, const comkit::CommandLine& cl) {
  comkit::ShellOptions shell;
  shell.session = cl.session;
  shell.raw_keyboard = false;  // the run reads no keys
  ctx.quiet = cl.quiet;
  if (cl.wait_seconds) ctx.wait_seconds = *cl.wait_seconds;
  return comkit::run_program(
      ctx, shell,
      [&] {
        globals::require_whole_game(ctx, ctx.quiet);
        run_daily(ctx);
      },
      [&](const comkit::Ending& ending) { return exit_report(ctx, ending); });
}

void close_files(DailyContext& ctx) {
  ctx.PLANETFILE.close();
  ctx.PLAYERS.close();
}

void open_planets(DailyContext& ctx) {
  if (!ctx.PLANETFILE.is_open()) globals::require_records(ctx, ctx.PLANETFILE, globals::kPlanetFile, kPlanets);
}

void refuse_cut_planets(DailyContext& ctx) {
  globals::RecordFile<globals::PLANETREC> file;
  if (!file.open(globals::kPlanetFile)) return;  // missing: reported where the passes open it
  if (file.count() < static_cast<size_t>(kPlanets))
    globals::refuse_damaged(ctx, globals::kPlanetFile.name, file.count(), kPlanets);
}

std::vector<globals::PLANETREC> load_planets(DailyContext& ctx) { return ctx.PLANETFILE.read_all(kPlanets); }

int captain_count(DailyContext& ctx) {
  return static_cast<int>(std::min<size_t>(ctx.PLAYERS.count(), kCaptains));
}

bool read_captain(DailyContext& ctx, int n, globals::PLAYREC& rec) {
  if (n < 0 || !ctx.PLAYERS.is_open()) return false;
  return ctx.PLAYERS.read(static_cast<size_t>(n), rec);
}

}  // namespace daily
