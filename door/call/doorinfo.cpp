// The caller's drop file: found where the command line or the configuration
// says, read in its dialect, and refused, with its cause logged, when it
// cannot be used.
#include <string>

#include "comkit/dropfile.h"
#include "comkit/session.h"
#include "door/call/call.h"
#include "utility/logs.h"

namespace door::call {

namespace {

using namespace comkit::colours;

// The cause for the sysop, on the console (or the --log file) and as one
// line of the sysop log; then the call ends with `code`. The caller, not
// yet on the line or not to be told, sees nothing of it.
[[noreturn]] void refuse_drop_file(DoorContext& ctx, int code, const std::string& reason) {
  const std::string node = ctx.node_option ? " (node " + std::to_string(ctx.NODE) + ")" : "";
  comkit::LOCALWRITELN(ctx, "Drop file refused: " + reason + node + "! Aborting...");
  utility::WRITESYSOP(ctx, utility::DATE_TIME(ctx) + " ABORT: " + reason + node, 0);
  utility::CLOSESYSOP(ctx);
  comkit::HALT(code);
}

// The Parts' search in DATAPATH (which ends in "\"): Dorinfo1.def, or with
// -N the node's DORINFO file. Empty when there is none.
std::string search_datapath(const DoorContext& ctx) {
  if (ctx.node_option <= 1) {
    const std::string path = comkit::dropfile_path(ctx.CONFIGDATA.DATAPATH.str());
    return comkit::EXIST(path) ? comkit::resolve_path(path) : std::string();
  }
  for (const std::string& name : comkit::dorinfo_names(ctx.node_option)) {
    const std::string path = comkit::dos_to_linux_path(ctx.CONFIGDATA.DATAPATH.str() + name);
    if (comkit::EXIST(path)) return comkit::resolve_path(path);
  }
  return {};
}

// No drop file where the configuration says: the Parts' abort.
[[noreturn]] void not_located(DoorContext& ctx) {
  DISPLAY(ctx, 0, kBlue, 0, "DoorInfo File Not Located!, ABORTED");
  // A sysop-only screen that shows no copy of the screen output (standard
  // error in stdio mode, the BBS's log) still gets the reason for the abort.
  if (ctx.line->sysop_apart()) comkit::LOCALWRITELN(ctx, "DoorInfo File Not Located!, ABORTED");
  utility::OPENSYSOP(ctx);
  utility::WRITESYSOP(ctx, utility::DATE_TIME(ctx) + " ABORT: No Dorinfo found! ", 0);
  utility::WRITESYSOP(ctx, utility::DATE_TIME(ctx) + " PATH: " + ctx.CONFIGDATA.DATAPATH.str(), 0);
  utility::CLOSESYSOP(ctx);
  comkit::HALT(kNormal);
}

}  // namespace

std::string search_line(const DoorContext& ctx) {
  if (!ctx.dropfile_option.empty()) return "Searching for a drop file in: " + ctx.dropfile_option;
  const std::string name = ctx.node_option > 1 ? "Dorinfo" + std::to_string(ctx.node_option) + ".def" : "Doorinfo1.def";
  return "Searching for " + name + " in: " + ctx.CONFIGDATA.DATAPATH.str();
}

std::string drop_file_path(const DoorContext& ctx) {
  if (!ctx.dropfile_read.empty()) return ctx.dropfile_read;
  return comkit::dropfile_path(ctx.CONFIGDATA.DATAPATH.str());
}

void DOORINFO(DoorContext& ctx) {
  add_backslash(ctx);
  if (ctx.node_option > 0) ctx.NODE = ctx.node_option;
  std::string path;
  std::optional<comkit::Dialect> dialect;
  int node_from_name = 0;
  if (ctx.dropfile_option.empty()) {
    path = search_datapath(ctx);
    if (path.empty()) not_located(ctx);
    comkit::FIXPATH(ctx, ctx.CONFIGDATA.DATAPATH.str());  // the unit's check of the directory
    dialect = comkit::Dialect::Dorinfo;
    node_from_name = comkit::dialect_from_name(path).node;
  } else {
    const comkit::FoundDropFile found = comkit::find_drop_file(ctx.dropfile_option, ctx.node_option);
    if (found.code != 0) {
      if (found.code == kNoDropFile) DISPLAY(ctx, 0, kBlue, 0, "DoorInfo File Not Located!, ABORTED");
      refuse_drop_file(ctx, found.code, found.problem);
    }
    path = found.path;
    dialect = comkit::dialect_from_name(path).dialect;  // else the contents tell
    node_from_name = found.node_from_name;
  }

  const comkit::DropFileRead read = comkit::read_drop_file(path, dialect);
  if (!read.problem.empty()) refuse_drop_file(ctx, kNoDropFile, read.problem);
  comkit::apply_caller(ctx, read.caller);
  ctx.NODE = ctx.node_option > 0 ? ctx.node_option : read.caller.node > 0 ? read.caller.node
                                                    : node_from_name > 0 ? node_from_name
                                                                         : 1;
  ctx.dropfile_read = path;
  ctx.dropfile_is_dorinfo = read.dialect == comkit::Dialect::Dorinfo;

  // A handle the drop file names is the caller's line, unless the command
  // line chose one.
  const comkit::DropComm& comm = ctx.DROPCOMM;
  const bool file_chooses_line = ctx.session.kind == comkit::LineKind::Local;
  if (file_chooses_line && !read.caller.line_problem.empty())
    refuse_drop_file(ctx, kNoDropFile, path + ": " + read.caller.line_problem);
  if (file_chooses_line && (comm.type == comkit::DropComm::Socket || comm.type == comkit::DropComm::Serial)) {
    const auto kind = comm.type == comkit::DropComm::Socket ? comkit::LineKind::Socket : comkit::LineKind::Serial;
    if (const std::string problem = comkit::handle_problem(comm.handle, kind); !problem.empty())
      refuse_drop_file(ctx, kCarrierLost,
                       path + ": line 2 (comm handle) " + std::to_string(comm.handle) + " " + problem);
  }
  comkit::settle_session(ctx);
  if (ctx.session.line.telnet && ctx.session.kind != comkit::LineKind::Socket)
    comkit::LOCALWRITELN(ctx, "--telnet has no effect: the caller is not on a socket");
  // No minutes at all ends a remote call at once (the first check charges a
  // minute); the sysop is told why.
  if (!ctx.LOCAL && !read.caller.minutes_problem.empty())
    refuse_drop_file(ctx, kTimeLimit, path + ": " + read.caller.minutes_problem);
  if (!ctx.dropfile_option.empty() || ctx.node_option > 0)
    comkit::LOCALWRITELN(ctx, "Drop file " + path + " (" + std::string(comkit::dialect_name(read.dialect)) +
                                  "), node " + std::to_string(ctx.NODE));
}

}  // namespace door::call
