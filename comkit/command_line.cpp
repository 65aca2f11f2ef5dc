/*
 * Turns a program's arguments into a CommandLine by matching them against one table of options,
 * whose rows hold both the help line and the function that checks and stores a value.
 * parse_command_line prints nothing: it notes the first thing wrong and reads on, so a --help
 * later in the line still counts. answer_command_line has to run next, before the values are used,
 * because it reports that error, answers --help and --version, and opens the log file for the
 * session. usage_text walks the same table with the same program mask, so the help lists exactly
 * the options the parser accepts for that program.
 */
#include "comkit/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "comkit/comkit.h"

namespace comkit {

namespace {

// The enumerators are 1, 2, 4 and 8, so the cast alone gives a mask bit. A new program needs the
// next power of two, and a place in kEvery if it is to take --log, --help and --version.
constexpr unsigned bit(Program p) { return static_cast<unsigned>(p); }
constexpr unsigned kDoor = bit(Program::Door), kDaily = bit(Program::Daily), kSetup = bit(Program::Setup),
                   kRevolve = bit(Program::Revolve);
constexpr unsigned kEvery = kDoor | kDaily | kSetup | kRevolve;
// The programs that reach a caller: the door, and the set-up program, which
// runs like a local door.
constexpr unsigned kCallers = kDoor | kSetup;

// A whole number within [lo, hi], or what is wrong with the text.
std::string whole_number(std::string_view value, int64_t lo, int64_t hi, int64_t& out) {
  const std::optional<int64_t> n = parse_decimal(value);
  if (!n) return "\"" + std::string(value) + "\" is not a whole number";
  // Both bounds belong to the range: with 0 to 99, the value 99 passes and 100 gives "100 is out
  // of range (0 to 99)".
  if (*n < lo || *n > hi)
    return std::to_string(*n) + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")";
  // Written on success alone, so after an error the caller's variable still holds what it held
  // before.
  out = *n;
  return {};
}

// A farspcfg setting: a whole number within [Lo, Hi], kept by its name.
template <int64_t Lo, int64_t Hi>
std::string setting_number(CommandLine& cl, std::string_view key, std::string_view value) {
  int64_t n = 0;
  std::string error = whole_number(value, Lo, Hi, n);
  // The number is written out afresh instead of keeping the text as typed, so CommandLine::number
  // reads back the value checked here. A repeated option overwrites the earlier one.
  if (error.empty()) cl.settings[std::string(key)] = std::to_string(n);
  return error;
}

// OptionSpec::apply is a plain function pointer, and a lambda converts to one only when it
// captures nothing. That is why the bounds are template arguments and the key is pasted in as a
// literal.
#define FARSPAN_SETTING(key, lo, hi) \
  [](CommandLine& cl, std::string_view v) { return setting_number<lo, hi>(cl, key, v); }

// The --datapath message spells this limit out as 60, so the two have to change together.
constexpr size_t kDataPathWidth = 60;  // CONFIGREC.DATAPATH

// The order of the rows is the order of the help listing, and find_short takes the first row that
// fits. An apply function returns an empty string for success, otherwise a phrase that reads on
// after the option's name, as in "--log needs the name of a file".
const std::array kOptions = {
    OptionSpec{"-D", "--dropfile", "PATH", kCallers, "the drop file, or a directory holding one",
               [](CommandLine& cl, std::string_view v) -> std::string {
                 // "--dropfile=" arrives here as an empty value. Stored, it could not be told from
                 // a command line without -D.
                 if (v.empty()) return "needs the path of a drop file or of its directory";
                 cl.dropfile = v;
                 return {};
               }},
    OptionSpec{"-N", "--node", "NUM", kCallers, "the node number, 1 to 999 (picks DORINFO<NUM>.DEF)",
               [](CommandLine& cl, std::string_view v) -> std::string {
                 int64_t n = 0;
                 std::string error = whole_number(v, 1, kMaxNode, n);
                 if (error.empty()) cl.node = static_cast<int>(n);
                 return error;
               }},
    OptionSpec{"", "--stdio", "", kCallers, "the caller on standard input and output",
               [](CommandLine& cl, std::string_view) -> std::string {
                 // line_chosen tells a kind set by an option from the one the session starts with.
                 // The --socket row makes the mirrored test, so the clash is found in either
                 // order, while --stdio given twice is accepted.
                 if (cl.line_chosen && cl.session.kind != LineKind::Stdio) return "cannot be used together with --socket";
                 cl.session.kind = LineKind::Stdio;
                 cl.line_chosen = true;
                 return {};
               }},
    OptionSpec{"", "--socket", "FD", kCallers, "the caller on the inherited, connected socket FD",
               [](CommandLine& cl, std::string_view v) -> std::string {
                 int64_t n = 0;
                 // 0 is a valid descriptor number, and the upper bound keeps the cast to int below
                 // from losing bits. Whether the descriptor really is a connected socket is not
                 // tested here.
                 std::string error = whole_number(v, 0, INT_MAX, n);
                 if (!error.empty()) return "needs the number of a connected socket: " + error;
                 if (cl.line_chosen && cl.session.kind != LineKind::Socket) return "cannot be used together with --stdio";
                 cl.session.kind = LineKind::Socket;
                 cl.session.socket_fd = static_cast<int>(n);
                 cl.line_chosen = true;
                 return {};
               }},
    OptionSpec{"", "--telnet", "", kCallers, "the socket is the caller's own telnet connection",
               [](CommandLine& cl, std::string_view) -> std::string {
                 cl.session.line.telnet = true;
                 return {};
               }},
    OptionSpec{"", "--utf8", "", kCallers, "send the caller UTF-8 instead of code page 437",
               [](CommandLine& cl, std::string_view) -> std::string {
                 cl.session.line.utf8_remote = true;
                 return {};
               }},
    OptionSpec{"", "--log", "FILE", kEvery, "the sysop's own lines go to FILE (appended), not the screen",
               [](CommandLine& cl, std::string_view v) -> std::string {
                 if (v.empty()) return "needs the name of a file";
                 cl.log_file = v;
                 return {};
               }},
    OptionSpec{"", "--quiet", "", kDaily | kRevolve, "nothing but errors",
               [](CommandLine& cl, std::string_view) -> std::string {
                 cl.quiet = true;
                 return {};
               }},
    OptionSpec{"", "--wait", "SECONDS", kDaily | kRevolve | kSetup,
               "how long to wait for callers to leave before taking the whole game (300 when not given)",
               [](CommandLine& cl, std::string_view v) -> std::string {
                 int64_t n = 0;
                 std::string error = whole_number(v, 0, 86400, n);
                 // wait_seconds is an optional so that "--wait 0" stays different from no --wait
                 // at all.
                 if (error.empty()) cl.wait_seconds = static_cast<int>(n);
                 return error;
               }},
    OptionSpec{"", "--datapath", "PATH", kSetup, "set the BBS directory of the drop file (DATAPATH)",
               [](CommandLine& cl, std::string_view v) -> std::string {
                 // The size counts bytes: 60 fits and 61 is refused. An empty path passes and is
                 // stored, so text("datapath") then gives an empty string and not nullopt.
                 if (v.size() > kDataPathWidth)
                   return "is " + std::to_string(v.size()) + " characters long; the most it can hold is 60";
                 cl.settings["datapath"] = v;
                 return {};
               }},
    OptionSpec{"", "--bbs-type", "N", kSetup, "set the BBS type: 1 QUICKBBS/REMOTE, 2 RBBS, 3 OTHER",
               FARSPAN_SETTING("bbs-type", 1, 3)},
    OptionSpec{"", "--pirates", "PERCENT", kSetup, "set the chance of pirate attacks, 0 to 99",
               FARSPAN_SETTING("pirates", 0, 99)},
    OptionSpec{"", "--day-turns", "N", kSetup, "set the turns per day, 25 to 199", FARSPAN_SETTING("day-turns", 25, 199)},
    OptionSpec{"", "--cruisers", "N", kSetup, "set a new captain's cruisers, 0 to 999",
               FARSPAN_SETTING("cruisers", 0, 999)},
    OptionSpec{"", "--freighters", "N", kSetup, "set a new captain's freighters, 0 to 99",
               FARSPAN_SETTING("freighters", 0, 99)},
    OptionSpec{"", "--money", "N", kSetup, "set a new captain's money, 0 to 999999", FARSPAN_SETTING("money", 0, 999999)},
    OptionSpec{"", "--engine", "N", kSetup, "set a new captain's engine number, 0 to 4", FARSPAN_SETTING("engine", 0, 4)},
    OptionSpec{"", "--weapon", "N", kSetup, "set a new captain's weapon number, 0 to 4", FARSPAN_SETTING("weapon", 0, 4)},
    OptionSpec{"", "--help", "", kEvery, "show this help and exit",
               [](CommandLine& cl, std::string_view) -> std::string {
                 cl.help = true;
                 return {};
               }},
    OptionSpec{"", "--version", "", kEvery, "show the version and exit",
               [](CommandLine& cl, std::string_view) -> std::string {
                 cl.version = true;
                 return {};
               }},
};

#undef FARSPAN_SETTING

// The words a program takes besides the options.
bool takes_words(Program p) { return p == Program::Setup || p == Program::Revolve; }

// The whole name has to match, so an abbreviation such as "--drop" finds nothing. The pointer
// leads into the static table and stays valid.
const OptionSpec* find_long(std::string_view name) {
  for (const OptionSpec& o : kOptions)
    if (o.long_name == name) return &o;
  return nullptr;
}

// Matches the start of the argument, so "-DPATH" finds the -D row; letter case counts. Rows
// without a short name must be passed over, because an empty prefix would match every argument.
const OptionSpec* find_short(std::string_view arg) {
  for (const OptionSpec& o : kOptions)
    if (!o.short_name.empty() && arg.substr(0, o.short_name.size()) == o.short_name) return &o;
  return nullptr;
}

// What the program is and the words it takes, for --help.
struct ProgramText {
  std::string_view synopsis, about, words, exits;
};

// The views refer to string literals, so the result may be kept. The words text ends its own
// lines, which is why usage_text adds no newline after it.
ProgramText program_text(Program p) {
  switch (p) {
    case Program::Door:
      return {"[OPTION]...",
              "The FARSPAN door: one call of one caller, started by the BBS in the game directory.\n"
              "The caller comes from the drop file: the one named with -D, otherwise DORINFO1.DEF\n"
              "(DORINFO<NUM>.DEF with -N) in the BBS directory of FARSPAN.CFG. Drop files read:\n"
              "DORINFO<n>.DEF, DOOR32.SYS and DOOR.SYS.",
              "",
              "  0  normal end (also: no drop file in the BBS directory of FARSPAN.CFG)\n"
              "  1  carrier lost (hang-up, end of input, a caller's line that is not there)\n"
              "  2  time limit exceeded (also: a drop file giving no minutes)\n"
              "  3  caller inactive\n"
              "  4  a data file missing or damaged\n"
              "  5  no usable drop file (the one named with -D missing, unreadable, empty,\n"
              "     binary, too large, or giving no caller)\n"
              "  6  the drop file's directory cannot be entered\n"
              " 10  the game is over (or TEAM.DAT could not be written)\n"
              " 64  a bad command line\n"
              "100 and above: a run-time error (see the sysop's guide)"};
    case Program::Daily:
      return {"[OPTION]...",
              "The FARSPAN nightly run, in the game directory, while nobody plays: turns, the lottery,\n"
              "the empire, the planets' economy, sales, taxes, the win check and the reports.\n"
              "Spinners and colours appear only when standard output is a terminal.",
              "",
              "  0  the run is complete\n"
              "  1  PLANET.DAT vanished while a dead captain's planets were freed\n"
              "  4  a data file missing\n"
              " 10  TEAM.DAT could not be written\n"
              " 11  callers were still in the game after --wait: nothing was changed\n"
              " 64  a bad command line\n"
              "100 and above: a run-time error (see the sysop's guide)"};
    case Program::Setup:
      return {"[OPTION]... [-R]...",
              "The FARSPAN set-up: without arguments its menu edits FARSPAN.CFG and FARSPAN.DEF and\n"
              "resets the universe. With settings below it writes them without the menu\n"
              "(FARSPAN.CFG as the menu's F does, FARSPAN.DEF as its defaults editor does).",
              "  -R                    reset the universe (once per -R, any letter case); other\n"
              "                        words are ignored\n",
              "  0  done\n"
              "  1..3  the caller's line ended (carrier lost, time limit, inactivity)\n"
              "  4  PL_NAME.SYS missing (looked for in the game directory and the shared data)\n"
              "  5  the drop file named with -D missing or unusable\n"
              " 11  -R: callers were still in the game after --wait: nothing was changed\n"
              " 64  a bad command line\n"
              "100 and above: a run-time error (see the sysop's guide)"};
    case Program::Revolve:
      return {"[OPTION]... [LOOPS] [/S]",
              "FARSPAN planet motion, in the game directory, after the nightly run: every planet moves\n"
              "LOOPS steps along its orbit (1 to 99; 1 when missing or not a number).\n"
              "Spinners and colours appear only when standard output is a terminal.",
              "  LOOPS                 the number of movement loops\n"
              "  /S                    (first or second word, any case) report Malachi's home and\n"
              "                        the rogue planet at the end\n",
              "  0  done (also when the duplicate check gives up, leaving the planets as they were)\n"
              "  4  a data file missing\n"
              " 11  callers were still in the game after --wait: nothing was changed\n"
              " 64  a bad command line\n"
              "100 and above: a run-time error (see the sysop's guide)"};
  }
  return {};
}

}  // namespace

std::optional<int64_t> CommandLine::number(std::string_view key) const {
  // The map compares with std::less<>, so find takes the string_view directly and no temporary
  // std::string is built. Keys carry no dashes: "day-turns", not "--day-turns".
  auto it = settings.find(key);
  if (it == settings.end()) return std::nullopt;
  return parse_decimal(it->second);
}

std::optional<std::string> CommandLine::text(std::string_view key) const {
  auto it = settings.find(key);
  // nullopt means the option was not given, which lets a program leave that setting as it is.
  if (it == settings.end()) return std::nullopt;
  return it->second;
}

std::span<const OptionSpec> option_table() { return kOptions; }

std::string_view program_name(Program program) {
  switch (program) {
    case Program::Door: return "farspan";
    case Program::Daily: return "fsdaily";
    case Program::Setup: return "farspcfg";
    case Program::Revolve: return "revolve";
  }
  return "farspan";
}

// After "--" an argument is a plain word. Before it, the option is looked up first, then checked
// against the program, then given its value, so a misplaced option is reported as such and not for
// a missing value.
CommandLine parse_command_line(Program program, int argc, const char* const* argv) {
  CommandLine cl;
  cl.program = program;
  const std::string name(program_name(program));
  // Keeps the first message: "--foo --bar" is reported as the unknown option --foo, and the second
  // failure changes nothing.
  auto fail = [&](const std::string& what) {
    if (cl.error.empty()) cl.error = what;
  };
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    // Building a std::string from a null pointer is undefined, so a null entry is read as an empty
    // word.
    const std::string arg = argv[i] ? argv[i] : "";
    if (options_ended) {
      if (takes_words(program)) cl.rest.push_back(arg);
      else fail("unexpected argument \"" + arg + "\"");
      continue;
    }
    // Tested after options_ended, so a second "--" is an ordinary word: kept in rest by farspcfg
    // and revolve, an error for the other two.
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const OptionSpec* spec = nullptr;
    std::string shown = arg;  // the option as it was given, for messages
    std::optional<std::string> value;
    if (arg.rfind("--", 0) == 0) {
      // The first '=' splits name and value, so "--log=a=b" names the file "a=b". Without one, eq
      // is npos and substr takes the whole argument.
      const size_t eq = arg.find('=');
      shown = arg.substr(0, eq);
      spec = find_long(shown);
      if (eq != std::string::npos) value = arg.substr(eq + 1);
    } else if ((spec = find_short(arg)) != nullptr) {
      shown = std::string(spec->short_name);
      // Whatever follows the two characters is the value, an '=' included: "-N5" gives "5" and
      // "-N=5" gives "=5". A bare "-N" leaves value unset, and the next argument is taken below.
      if (arg.size() > spec->short_name.size()) value = arg.substr(spec->short_name.size());
    }
    if (spec && !(spec->programs & bit(program))) {
      // Another program's option: a word of the program's own when it takes
      // words and it is not a "--" option, an error otherwise.
      if (takes_words(program) && arg.rfind("--", 0) != 0) {
        // The argument is kept whole, not split into name and value: revolve given "-D5" gets the
        // word "-D5".
        cl.rest.push_back(arg);
        continue;
      }
      fail(shown + " is not an option of " + name);
      continue;
    }
    if (!spec) {
      if (arg.rfind("--", 0) == 0) fail("unknown option \"" + shown + "\"");
      else if (takes_words(program)) cl.rest.push_back(arg);
      else fail("unknown argument \"" + arg + "\"");
      continue;
    }
    if (spec->value_name.empty()) {
      // Tests whether a value was given, not whether it has text, so "--quiet=" is refused as
      // well.
      if (value) {
        fail(shown + " takes no value");
        continue;
      }
    } else if (!value) {
      if (i + 1 >= argc || !argv[i + 1]) {
        fail(shown + " needs a value (" + std::string(spec->value_name) + ")");
        continue;
      }
      // The next argument is taken whatever it looks like, even with a leading dash, and ++i keeps
      // the loop from reading it again as an option.
      value = argv[++i];
    }
    // Runs even when an earlier argument has failed, so cl may hold values from a faulty command
    // line; they count only while error is empty.
    if (std::string error = spec->apply(cl, value ? *value : std::string()); !error.empty())
      fail(shown + " " + error);
  }
  // Waits for the end of the loop because --telnet may come before or after --stdio; a test inside
  // either option's function would miss one order.
  if (cl.error.empty()) {
    if (cl.session.line.telnet && cl.session.kind == LineKind::Stdio)
      fail("--telnet applies to a socket line only (--socket FD, or a DOOR32.SYS of comm type 2)");
  }
  return cl;
}

std::string usage_text(Program program) {
  const ProgramText t = program_text(program);
  const std::string name(program_name(program));
  std::string out = "Usage: " + name + " " + std::string(t.synopsis) + "\n" + std::string(t.about) + "\n\n";
  if (!t.words.empty()) out += std::string(t.words);
  for (const OptionSpec& o : kOptions) {
    if (!(o.programs & bit(program))) continue;
    // The four blanks stand for "-D, ", which keeps the long names in one column whether or not
    // there is a short one.
    std::string names = o.short_name.empty() ? "    " : std::string(o.short_name) + ", ";
    names += std::string(o.long_name);
    if (!o.value_name.empty()) names += " " + std::string(o.value_name);
    std::string row = "  " + names;
    // The help text starts in a fixed column: "  -D, --dropfile PATH" is 21 characters long and
    // gets 3 blanks. A row of 24 or more gets two blanks, so the name never runs into its help.
    if (row.size() < 24) row.append(24 - row.size(), ' ');
    else row += "  ";
    out += row + std::string(o.help) + "\n";
  }
  out += "\nExit codes:\n" + std::string(t.exits) + "\n";
  return out;
}

std::string version_text(Program program) {
  return std::string(program_name(program)) + " (FARSPAN) " + std::string(kVersion) + "\n";
}

std::optional<int> answer_command_line(CommandLine& cl) {
  const std::string name(program_name(cl.program));
  // Tested before the error, so "--foo --help" prints the help and gives 0. With both flags set,
  // the help is printed.
  if (cl.help || cl.version) {
    const std::string text = cl.help ? usage_text(cl.program) : version_text(cl.program);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return 0;
  }
  if (!cl.error.empty()) {
    std::fprintf(stderr, "%s: %s (%s --help lists the options)\n", name.c_str(), cl.error.c_str(), name.c_str());
    return kUsageError;
  }
  // Comes last, so neither --help nor a faulty command line creates the file. O_APPEND puts each
  // write at the current end, so several nodes can share one log, and O_CLOEXEC closes the
  // descriptor in any program started with exec.
  if (!cl.log_file.empty()) {
    const int fd = ::open(cl.log_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "%s: --log %s cannot be opened: %s\n", name.c_str(), cl.log_file.c_str(),
                   std::strerror(errno));
      return kUsageError;
    }
    // The descriptor stays open on return and belongs to the session's line from here on.
    cl.session.line.log_fd = fd;
    // True for the two programs that take no caller options. The door and farspcfg get false, even
    // with --log.
    cl.session.line.screen_to_log = cl.program == Program::Daily || cl.program == Program::Revolve;
  }
  return std::nullopt;
}

}  // namespace comkit
