// What every program's context shares: how a data fault is reported, and
// the loaders' line on the screen. Each data file's routines have their own
// source: config.cpp, players.cpp, planets.cpp, debris.cpp, mines.cpp,
// races.cpp.
#include "globals/context.h"

#include <string>

namespace globals {

void Context::report_fault(std::string_view text) { comkit::DISPLAY(*this, 0, comkit::colours::kYellow, 0, text); }

void refuse_data(Context& ctx, std::string_view text) {
  ctx.report_fault(text);
  comkit::HALT(kDataMissing);
}

void refuse_damaged(Context& ctx, std::string_view name, size_t have, size_t need) {
  refuse_data(ctx, std::string(name) + " is damaged (" + std::to_string(have) + " of " + std::to_string(need) +
                       " records)! Please inform SYSOP!");
}

void announce_loading(Context& ctx, std::string_view file) {
  comkit::CURSORPOS(ctx, 15, 15);
  comkit::DISPLAY(ctx, 0, comkit::colours::kYellow, 0, "INITALIZING: <" + std::string(file) + ">");
}

}  // namespace globals
