#include "utility/maintenance.h"

#include "comkit/platform.h"
#include "utility/logs.h"

namespace utility {

namespace {

constexpr std::string_view kSysopLog = "FS_SYSOP.ASC";

void note_all(globals::Context& ctx, const std::vector<std::string>& notes) {
  for (const std::string& note : notes) SYSOPNOTE(ctx, note);
}

}  // namespace

MaintenanceRun::MaintenanceRun(globals::Context& ctx, std::string_view program) : ctx_(ctx) {
  lock_.hold();
  comkit::settle_pending(lock_, 0, notes_);
  note_all(ctx_, notes_);
  staged_.emplace(program);
}

void MaintenanceRun::commit() {
  if (!notes_.empty() && !comkit::file_exists(kSysopLog)) note_all(ctx_, notes_);
  staged_->commit();
}

bool settle_at_start(globals::Context& ctx, int wait_ms) {
  comkit::GameLock lock;
  std::vector<std::string> notes;
  if (comkit::settle_pending(lock, wait_ms, notes) == comkit::Settled::Busy) return false;
  note_all(ctx, notes);
  return true;
}

}  // namespace utility
