// The sysop's set-up program: the configuration and defaults editor, the
// command line, and the exit report on the local console.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/command_line.h"
#include "comkit/ending.h"
#include "globals/context.h"

namespace setup {

// Names shown for BBSTYPE 0..3.
inline constexpr std::array<std::string_view, 4> BTYPE = {"UNKNOWN", "QUICKBBS/REMOTE", "RBBS", "OTHER"};
// What the menu shows for a BBS type, including one outside the table.
std::string btype_name(int type);

// The program's work: the configuration, the settings given as options,
// the caller, then the words of the command line ("-R") or the menu.
void run(globals::Context& ctx, const comkit::CommandLine& cl);
// The program: the command line (comkit/command_line.h), then run() in the
// program shell with exit_report as its exit handler. Returns the exit code.
int program_main(int argc, char** argv);

// The settings of the command line (--datapath, --bbs-type, the defaults)
// put into CONFIGDATA and DEFAULT, and written: FARSPAN.CFG as the menu's
// "F" writes it, FARSPAN.DEF as its defaults editor does. False when the
// command line holds none.
bool apply_settings(globals::Context& ctx, const comkit::CommandLine& cl);

void TITLESCN(globals::Context& ctx);
// Handles "-R" arguments (any case), once per such argument, then clears
// the screen and ends the program with code 0.
[[noreturn]] void CHECKCOMMAND(globals::Context& ctx, const std::vector<std::string>& args);
void MENU(globals::Context& ctx);
// The menu's reset: RESTART once the whole game is this program's (see
// globals::take_whole_game); callers still in after the wait leave the
// universe as it is and the menu comes back after a pause.
void RESTART_ALONE(globals::Context& ctx);
void SHOWCONFIG(globals::Context& ctx);
void GETPATH(globals::Context& ctx);
void GET_TYPE(globals::Context& ctx);
void GETDATA(globals::Context& ctx);
void SAVECONFIG(globals::Context& ctx);

// The result of one numeric field.
struct NumField {
  bool escaped = false;            // Escape: abandon
  std::optional<int32_t> value;    // nullopt: nothing numeric was left in the field
};
// A numeric field of as many digit cells as `max_value` has digits, showing
// `current` (GETNUM with DRAWPROMPT and STRIP).
NumField GETNUM(globals::Context& ctx, int32_t current, int32_t max_value);

// The exit report on the local console: "Program terminated" and the reason.
void exit_report(globals::Context& ctx, const comkit::Ending& ending);

}  // namespace setup
