/*
 * Lets the sysop set the BBS path, the BBS type and the starting defaults, and restart the game,
 * from a menu or from the command line. run() loads the stored settings, writes any given as
 * options, finds the caller's line from a drop file or falls back to local use, then either
 * carries out the remaining command words or enters MENU(). The editors work on ctx.CONFIGDATA and
 * ctx.DEFAULT, which are saved at different times: the defaults as soon as their form is
 * completed, the path and type when the menu is left with F.
 */
#include "setup/setup.h"

#include <algorithm>
#include <exception>
#include <string>
#include <type_traits>

#include "comkit/dropfile.h"
#include "comkit/session.h"
#include "comkit/shell.h"
#include "globals/nodes.h"
#include "setup/universe.h"
#include "utility/maintenance.h"
#include "utility/prompts.h"

namespace setup {

using comkit::CURSORPOS;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;
// Both codes are needed, as terminals differ in which one their backspace key sends.
constexpr char kEscape = 27, kEnter = 13, kBackspace = 8, kDelete = 127;
constexpr char kShade = '\xB1';

// Moves the cursor one cell left without changing the colour.
void cursor_left(globals::Context& ctx, int cells = 1) {
  if (cells > 0) SDISPLAY(ctx, ctx.CURRENTBACK, ctx.CURRENTFORE, ctx.CURRENTBLINKIT, std::string(cells, '\b'));
}
// Nothing is drawn for zero or fewer cells, so callers can pass a computed width unchecked.
void draw_shade(globals::Context& ctx, int cells) {
  if (cells > 0) SDISPLAY(ctx, kGrey, kBlack, 0, std::string(static_cast<size_t>(cells), kShade));
}
// A blank cell appears as shade, so the sysop can see which cells are still free.
void draw_cell(globals::Context& ctx, char cell) {
  if (cell == ' ')
    draw_shade(ctx, 1);
  else
    SDISPLAY(ctx, 0, kYellow, 0, std::string(1, cell));
}

void DRAWPROMPT(globals::Context& ctx) {
  draw_shade(ctx, 3);
  cursor_left(ctx, 3);
}

// The field's text up to its first blank cell.
std::string STRIP(const std::string& cells) { return cells.substr(0, cells.find(' ')); }

bool is_upper_r(const std::string& arg) { return comkit::CHANGECASE(arg) == "-R"; }

// A file of the BBS directory DATAPATH, as a path of this system.
std::string in_datapath(const globals::Context& ctx, const std::string& name) {
  const std::string datapath = ctx.CONFIGDATA.DATAPATH.str();
  // The separator is added only when missing: "C:\BBS" and "C:\BBS\" lead to the same path.
  const bool ends_in_backslash = !datapath.empty() && datapath.back() == '\\';
  return comkit::dos_to_linux_path(datapath + (ends_in_backslash ? "" : "\\") + name);
}

// A drop file other than DATAPATH's Dorinfo1.def: the one named with -D,
// or the node's DORINFO file for -N. Ends the program with its code when it
// cannot be used.
void read_named(globals::Context& ctx, const comkit::CommandLine& cl, const std::string& shown) {
  std::string path;
  std::optional<comkit::Dialect> dialect = comkit::Dialect::Dorinfo;
  if (!cl.dropfile.empty()) {
    const comkit::FoundDropFile found = comkit::find_drop_file(cl.dropfile, cl.node);
    if (found.code != 0) {
      comkit::LOCALWRITELN(ctx, "Drop file refused: " + found.problem + "! Aborting...");
      comkit::HALT(found.code);
    }
    path = found.path;
    dialect = comkit::dialect_from_name(path).dialect;
  } else {
    // The first candidate that exists and resolves to a path wins; later names are not tried.
    for (const std::string& name : comkit::dorinfo_names(cl.node)) {
      const std::string candidate = in_datapath(ctx, name);
      if (comkit::file_exists(candidate)) path = comkit::resolve_path(candidate);
      if (!path.empty()) break;
    }
  }
  comkit::LOCALWRITELN(ctx, "Fossil Active");
  comkit::LOCALWRITELN(ctx, "Searching for a drop file in: " + shown);
  const comkit::DropFileRead read = comkit::read_drop_file(path, dialect);
  if (!read.problem.empty()) {
    comkit::LOCALWRITELN(ctx, "Drop file refused: " + read.problem + "! Aborting...");
    comkit::HALT(comkit::kNoDropFile);
  }
  // The file's line problem matters only when the command line named no line of its own; with
  // --stdio or --socket the session does not depend on the file's line.
  if (ctx.session.kind == comkit::LineKind::Local && !read.caller.line_problem.empty()) {
    comkit::LOCALWRITELN(ctx, "Drop file refused: " + path + ": " + read.caller.line_problem + "! Aborting...");
    comkit::HALT(comkit::kNoDropFile);
  }
  comkit::apply_caller(ctx, read.caller);
  // The node from the command line wins, then the drop file's, then 1: with no -N and a file that
  // says 3, the node is 3.
  ctx.NODE = cl.node > 0 ? cl.node : read.caller.node > 0 ? read.caller.node : 1;
  comkit::settle_session(ctx);
  comkit::DELAY(ctx, 3000);
}

// Tries the sources in a fixed order: the file named with -D, then the node's own file when the
// node is above 1, otherwise DATAPATH's standard drop file. A node above 1 without its own file
// goes straight to local use and does not borrow the standard file, which would describe another
// caller.
void find_caller(globals::Context& ctx, const comkit::CommandLine& cl) {
  const std::string datapath = ctx.CONFIGDATA.DATAPATH.str();
  if (!cl.dropfile.empty()) {
    read_named(ctx, cl, cl.dropfile);
    return;
  }
  if (cl.node > 1) {
    bool present = false;
    for (const std::string& name : comkit::dorinfo_names(cl.node))
      present = present || comkit::file_exists(in_datapath(ctx, name));
    if (present) {
      read_named(ctx, cl, datapath);
      return;
    }
  } else if (comkit::file_exists(comkit::dropfile_path(datapath))) {
    // A damaged path (one holding a NUL) names no file, so the menu still runs.
    comkit::LOCALWRITELN(ctx, "Fossil Active");
    comkit::LOCALWRITELN(ctx, "Searching for Doorinfo1.def in: " + datapath);
    comkit::GETDORINFO(ctx, datapath);
    comkit::settle_session(ctx);
    comkit::DELAY(ctx, 3000);
    return;
  }
  comkit::LOCALWRITELN(ctx, datapath + " Dorinfo1.def-not located!, Local Useage Assummed!");
  comkit::DELAY(ctx, 3000);
  utility::LOCALUSEAGE(ctx);
  // A line named on the command line (--stdio, --socket) still carries
  // the sysop, as it would with a drop file.
  comkit::settle_session(ctx);
}

// Recreates the file with its single record, so rec must be complete, not just the changed fields.
void write_defaults(const globals::DFLTREC& rec) {
  globals::RecordFile<globals::DFLTREC> file;
  file.rewrite(globals::kDefaultsFile);
  file.write(0, rec);
  file.close();
}

}  // namespace

// The type comes from a stored record, so it is range-checked before it indexes BTYPE.
std::string btype_name(int type) {
  if (type >= 0 && type < static_cast<int>(BTYPE.size())) return std::string(BTYPE[static_cast<size_t>(type)]);
  // A foreign configuration: the door reads such a type like QUICKBBS/REMOTE.
  return "UNKNOWN (" + std::to_string(type) + ")";
}

void TITLESCN(globals::Context& ctx) {
  comkit::CLEARSCREEN(ctx);
  DISPLAY(ctx, kBlue, kYellow, 0,
          "                         **FARSPAN CONFIGURATION UTILITY*                    ");
  for (int i = 0; i < 3; ++i) comkit::CRLF(ctx);
}

// The letters shown must match the cases in MENU(). The last line is left open so that the choice
// is typed on it.
void SHOWCONFIG(globals::Context& ctx) {
  TITLESCN(ctx);
  SDISPLAY(ctx, 0, kCyan, 0, "          A: select BBS PATH > ");
  DISPLAY(ctx, 0, kWhite, 0, ctx.CONFIGDATA.DATAPATH.str());
  SDISPLAY(ctx, 0, kCyan, 0, "          B: BBS Type >");
  DISPLAY(ctx, 0, kWhite, 0, btype_name(ctx.CONFIGDATA.BBSTYPE));
  DISPLAY(ctx, 0, kCyan, 0, "          D: Restart Game");
  DISPLAY(ctx, 0, kCyan, 0, "          E: Configure DEFAULTS");
  DISPLAY(ctx, 0, kCyan, 0, "          F: Quit");
  SDISPLAY(ctx, 0, kGreen, 0, std::string(16, ' '));
}

void GETPATH(globals::Context& ctx) {
  TITLESCN(ctx);
  DISPLAY(ctx, 0, kGreen, 0, "Enter PATH to BBS system Files:");
  // Changes memory only; from the menu, SAVECONFIG() stores the path when F is chosen.
  ctx.CONFIGDATA.DATAPATH = comkit::GETINPUT(ctx, "", 1, 40);
}

// Edits a number in a row of cells as wide as max_value has digits. That width is the only limit:
// a maximum of 199 gives three cells and still accepts 999, so callers must clamp where the
// maximum is not all nines. Escape returns escaped; an empty field returns neither escaped nor a
// value, which callers take as "keep the old one".
NumField GETNUM(globals::Context& ctx, int32_t current, int32_t max_value) {
  // A negative maximum counts as 0, so there is at least one cell and cells[pos] is valid from the
  // start.
  const int width = static_cast<int>(std::to_string(max_value < 0 ? 0 : max_value).size());
  std::string cells(static_cast<size_t>(width), ' ');
  std::string shown = std::to_string(current);
  // A stored value the field cannot hold (negative, too long) shows blank.
  if (current < 0 || static_cast<int>(shown.size()) > width) shown.clear();
  cells.replace(0, shown.size(), shown);

  DRAWPROMPT(ctx);
  int pos = 0;
  if (!shown.empty()) {
    SDISPLAY(ctx, 0, kYellow, 0, shown);
    cursor_left(ctx);
    // Editing starts on the last digit, not after it. With 25 in a three-cell field, typing 7
    // gives 27, and a further 5 gives 275.
    pos = static_cast<int>(shown.size()) - 1;
  }
  for (;;) {
    const char key = comkit::GETCHAR(ctx);
    if (key == kEscape) return NumField{true, std::nullopt};
    if (key == kEnter) break;
    if (key >= '0' && key <= '9') {
      cells[static_cast<size_t>(pos)] = key;
      SDISPLAY(ctx, 0, kYellow, 0, std::string(1, key));
      // In the last cell the position stays put, so the next digit replaces this one; the cursor
      // must step back because printing moved it on.
      if (pos < width - 1)
        ++pos;
      else
        cursor_left(ctx);
    } else if (key == kBackspace || key == kDelete) {
      // Backspace moves without erasing: the digit it lands on is redrawn and stays until
      // overtyped or blanked with a space. Drawing advances the cursor, hence the second step
      // left.
      if (pos > 0) {
        --pos;
        cursor_left(ctx);
        draw_cell(ctx, cells[static_cast<size_t>(pos)]);
        cursor_left(ctx);
      }
    } else if (key == ' ') {
      // Space clears from the current cell to the end. Because nothing else makes blanks, the
      // digits stay one unbroken run from the first cell.
      for (int k = pos; k < width; ++k) cells[static_cast<size_t>(k)] = ' ';
      draw_shade(ctx, width - pos);
      cursor_left(ctx, width - pos);
    }
  }
  // That unbroken run means cutting at the first blank loses no digits.
  const std::string text = STRIP(cells);
  if (text.empty()) return NumField{false, std::nullopt};
  // The widest field in use has six digits, so the number fits 32 bits; leading zeros are
  // harmless, as 007 reads as 7.
  return NumField{false, static_cast<int32_t>(std::stol(text))};
}

void GET_TYPE(globals::Context& ctx) {
  TITLESCN(ctx);
  DISPLAY(ctx, 0, kCyan, 0, "Available BBS TYPES:");
  DISPLAY(ctx, 0, kCyan, 0, "   (1.) QUICKBBS/REMOTE ACCESS");
  DISPLAY(ctx, 0, kCyan, 0, "   (2.) RBBS");
  DISPLAY(ctx, 0, kCyan, 0, "   (3.) OTHER (will assume DORINFO1.DEF Compatible with QBBS)");
  SDISPLAY(ctx, 0, kGreen, 0, "Enter BBS TYPE From List:");
  NumField field = GETNUM(ctx, ctx.CONFIGDATA.BBSTYPE, 3);
  // Escape and an empty field both leave the stored type as it was.
  if (field.escaped || !field.value) return;
  const int32_t v = *field.value;
  // The single cell accepts 0 to 9, so anything outside 1 to 3 becomes type 1: entering 7 stores
  // 1.
  ctx.CONFIGDATA.BBSTYPE = static_cast<int16_t>((v < 1 || v > 3) ? 1 : v);
}

// Works on copies until the last field is done, so Escape at any prompt drops all the changes made
// in this form, including fields already confirmed with Enter.
void GETDATA(globals::Context& ctx) {
  globals::DFLTREC edit = ctx.DEFAULT;
  TITLESCN(ctx);
  CURSORPOS(ctx, 4, 1);
  DISPLAY(ctx, 0, kYellow, 0, "                           --Press <ESC> to ABORT--");

  // One field: its prompt at the row given, the value edited in place.
  // False when the sysop pressed Escape.
  auto field = [&](int row, std::string_view prompt, int32_t& value, int32_t max_value) {
    CURSORPOS(ctx, row, 5);
    SDISPLAY(ctx, 0, kCyan, 0, prompt);
    NumField f = GETNUM(ctx, value, max_value);
    if (f.escaped) return false;
    if (f.value) value = *f.value;
    return true;
  };

  // Held as 32-bit values because the field helper edits through an int32_t reference, while
  // several record fields are narrower.
  int32_t pirate = edit.PIRATEPER, turns = edit.DAYTURNS, cruisers = edit.BEGINCRUISER;
  int32_t freighters = edit.BEGINFREIGHTERS, money = edit.BEGINMONEY;
  int32_t engine = edit.BEGINENGINE, weapon = edit.BEGINWEAPON;

  CURSORPOS(ctx, 6, 5);
  SDISPLAY(ctx, 0, kCyan, 0, "Possibilities of PIRATE ATTACKS: [0 to completely disable,");
  if (!field(7, "     99 to attack EVERY TURN] ", pirate, 99)) return;
  if (!field(9, "TURNS Per Day: [25 to 199] ", turns, 199)) return;
  // Three cells allow 0 to 999, so 10 becomes 25 and 500 becomes 199. A stored value left
  // untouched is clamped as well.
  turns = std::clamp(turns, 25, 199);
  if (!field(11, "Beginning CRUISERS [0 to 999] ", cruisers, 999)) return;
  if (!field(13, "Beginning FREIGHTERS [0 to 99] ", freighters, 99)) return;
  if (!field(15, "Beginning MONEY [0 to 999999] ", money, 999999)) return;
  if (!field(17, "Beginning engine number [0 to 4] ", engine, 4)) return;
  // One cell allows 0 to 9, so 5 to 9 become 4; the weapon below is treated the same way.
  engine = std::min(engine, 4);
  if (!field(19, "Beginning WEAPON number [0 to 4] ", weapon, 4)) return;
  weapon = std::min(weapon, 4);

  // The casts lose nothing typed: two digits fit a byte and three digits fit 16 bits.
  edit.PIRATEPER = static_cast<uint8_t>(pirate);
  edit.DAYTURNS = static_cast<int16_t>(turns);
  edit.BEGINCRUISER = static_cast<int16_t>(cruisers);
  edit.BEGINFREIGHTERS = static_cast<int16_t>(freighters);
  edit.BEGINMONEY = money;
  edit.BEGINENGINE = static_cast<uint8_t>(engine);
  edit.BEGINWEAPON = static_cast<uint8_t>(weapon);
  ctx.DEFAULT = edit;
  // Saved here at once, without waiting for F as the path and BBS type do.
  write_defaults(ctx.DEFAULT);
}

// Writes the whole configuration record, path and type together, so ctx.CONFIGDATA must have been
// loaded before.
void SAVECONFIG(globals::Context& ctx) {
  globals::RecordFile<globals::CONFIGREC> file;
  file.rewrite(globals::kConfigFile);
  file.write(0, ctx.CONFIGDATA);
  file.close();
}

void MENU(globals::Context& ctx) {
  for (;;) {
    SHOWCONFIG(ctx);
    const std::string choice = comkit::GETINPUT(ctx, "", 1, 1);
    // An empty answer becomes a zero character, which matches no case, so the menu is simply drawn
    // again.
    const char c = choice.empty() ? '\0' : choice[0];
    switch (c) {
      case 'A': GETPATH(ctx); break;
      case 'B': GET_TYPE(ctx); break;
      case 'D': RESTART_ALONE(ctx); break;
      case 'E': GETDATA(ctx); break;
      // The menu's one ordinary way out; run() then resets the colour and clears the screen.
      case 'F': SAVECONFIG(ctx); return;
      default: break;
    }
  }
}

void RESTART_ALONE(globals::Context& ctx) {
  // Callers still in the game after the wait: the menu shows again.
  if (!globals::take_whole_game(ctx)) {
    comkit::DELAY(ctx, 3000);
    return;
  }
  RESTART(ctx);
  // The menu stays open after a reset, so the claim on the game is given back here. CHECKCOMMAND()
  // has no such step because it ends the program.
  globals::leave_whole_game(ctx);
}

// Does not return to the menu: words other than -R are skipped, and the program halts after the
// last one even if no reset was asked for. Two -R words reset twice under a single claim.
void CHECKCOMMAND(globals::Context& ctx, const std::vector<std::string>& args) {
  bool alone = false;
  for (const std::string& arg : args) {
    if (!is_upper_r(arg)) continue;
    // The whole game, once, before anything is shown or changed.
    if (!alone) globals::require_whole_game(ctx);
    alone = true;
    DISPLAY(ctx, 0, kYellow, 0, "RESTARTING CURRENT GAME!");
    RESTART(ctx);
  }
  // The command line ends the program here, without the menu's colour reset.
  comkit::CLEARSCREEN(ctx);
  comkit::HALT(comkit::kNormal);
}

void exit_report(globals::Context& ctx, const comkit::Ending& ending) {
  comkit::LOCALWRITELN(ctx, "Program terminated");
  if (ending.runtime_error) {
    comkit::report_runtime_error(ctx, ending);
  } else {
    comkit::LOCALWRITELN(ctx, "Halt code = " + std::to_string(ending.code));
    // Codes without a text of their own get no extra line.
    if (const std::string_view kind = comkit::halt_text(ending.code); !kind.empty()) comkit::LOCALWRITELN(ctx, kind);
  }
  // Comes last so that the closing lines are sent out as well.
  comkit::FLUSH(ctx);
}

// Lays the options over the loaded records and returns true if anything was written. The two flags
// keep the files apart: a money option alone rewrites the defaults file and leaves the
// configuration file untouched.
bool apply_settings(globals::Context& ctx, const comkit::CommandLine& cl) {
  bool config = false, defaults = false;
  if (const auto path = cl.text("datapath")) {
    ctx.CONFIGDATA.DATAPATH = *path;
    config = true;
  }
  if (const auto type = cl.number("bbs-type")) {
    ctx.CONFIGDATA.BBSTYPE = static_cast<int16_t>(*type);
    config = true;
  }
  // The values were checked against the editor's ranges when they were read.
  globals::DFLTREC edit = ctx.DEFAULT;
  // Fields whose option is absent keep their loaded value. The cast takes its type from the field
  // itself, so one helper serves byte, 16-bit and 32-bit fields.
  auto take = [&](std::string_view key, auto& field) {
    if (const auto v = cl.number(key)) {
      field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
      defaults = true;
    }
  };
  take("pirates", edit.PIRATEPER);
  take("day-turns", edit.DAYTURNS);
  take("cruisers", edit.BEGINCRUISER);
  take("freighters", edit.BEGINFREIGHTERS);
  take("money", edit.BEGINMONEY);
  take("engine", edit.BEGINENGINE);
  take("weapon", edit.BEGINWEAPON);
  if (defaults) {
    ctx.DEFAULT = edit;
    write_defaults(ctx.DEFAULT);
  }
  if (config) SAVECONFIG(ctx);
  return config || defaults;
}

void run(globals::Context& ctx, const comkit::CommandLine& cl) {
  ctx.INACTIVEVAL = 2;
  // What an interrupted run left is settled first; should another program
  // be maintaining the game now, a reset waits for it.
  utility::settle_at_start(ctx, 1);
  // Must come before the options are applied: whole records are written back, so fields without an
  // option need their stored values in memory.
  globals::GETCONFIG(ctx, globals::ConfigReader::Setup);
  // Settings given as options are written at once; without other words the
  // program is done, without the menu.
  if (apply_settings(ctx, cl) && cl.rest.empty()) comkit::HALT(comkit::kNormal);
  // Runs after the options, so a data path given on the command line is already the one searched
  // for the drop file.
  find_caller(ctx, cl);
  // Any leftover word ends the program inside this call, so the menu below is reached only without
  // words.
  if (!cl.rest.empty()) CHECKCOMMAND(ctx, cl.rest);
  MENU(ctx);
  comkit::SETCOLOR(ctx, 0, kGrey, 0);
  comkit::CLEARSCREEN(ctx);
}

int program_main(int argc, char** argv) {
  comkit::CommandLine cl = comkit::parse_command_line(comkit::Program::Setup, argc, argv);
  // A command line that is fully answered here ends the program before any context or session
  // exists.
  if (const auto code = comkit::answer_command_line(cl)) return *code;
  // Until the shell opens the caller's line, the sysop's console is the
  // local one.
  globals::Context ctx(comkit::Hooks::from_environment(), comkit::make_local_line(cl.session.line));
  if (cl.wait_seconds) ctx.wait_seconds = *cl.wait_seconds;
  comkit::ShellOptions shell;
  shell.session = cl.session;
  return comkit::run_program(
      ctx, shell, [&] { run(ctx, cl); },
      [&](const comkit::Ending& ending) {
        // The closing report is written first, then the same ending is turned into the exit code.
        exit_report(ctx, ending);
        return comkit::exit_code_of(ending);
      });
}

}  // namespace setup
