#include "utility/maintenance.h"

#include "comkit/platform.h"
#include "globals/lock.h"
#include "utility/logs.h"

namespace utility {

namespace {

constexpr std::string_view kSysopLog = "FS_SYSOP.ASC";

void note_all(globals::Context& ctx, const std::vector<std::string>& notes) {
  for (const std::string& note : notes) SYSOPNOTE(ctx, note);
}

}  // namespace

MaintenanceRun::MaintenanceRun(globals::Context& ctx, std::string_view program) : ctx_(ctx) {
  comkit::settle_pending(true, notes_);
  note_all(ctx_, notes_);
  // The lock files are the game's, whatever a run does: never replaced.
  staged_.emplace(program, std::vector<std::string>{globals::kLockFileName, globals::kMarkerFileName});
}

void MaintenanceRun::commit() {
  if (!notes_.empty() && !comkit::file_exists(kSysopLog)) note_all(ctx_, notes_);
  staged_->commit();
}

bool settle_at_start(globals::Context& ctx, int wait_seconds) {
  std::vector<std::string> notes;
  if (comkit::settle_pending(false, notes) == comkit::Settled::Busy) {
    // A staged run is there: settled only with the game to ourselves.
    if (!ctx.node_locks.take_game(wait_seconds)) {
      note_all(ctx, notes);
      return false;
    }
    try {
      comkit::settle_pending(true, notes);
    } catch (...) {
      ctx.node_locks.leave_game();
      throw;
    }
    ctx.node_locks.leave_game();
  }
  note_all(ctx, notes);
  return true;
}

}  // namespace utility
