// The unit's start-up defaults and the drop-file readers.
#include "comkit/dropfile.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "comkit/memory_line.h"

namespace comkit {

namespace {

// Longer text is cut to these widths, counted in bytes, and not refused.
constexpr size_t kShortWidth = 35;  // string[35] globals
constexpr size_t kLongWidth = 255;  // string[255] globals

std::string cut(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

// No blank is added when there is no last name. The limit covers the joined text, so a first name
// of 35 characters leaves no room for any of the last.
std::string joined(const std::string& first, const std::string& last) {
  return cut(last.empty() ? first : first + " " + last, kShortWidth);
}

// The result is a view into the argument, so the string behind it must outlive it.
std::string_view trimmed(std::string_view text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string_view::npos) return {};
  const size_t b = text.find_last_not_of(" \t");
  return text.substr(a, b - a + 1);
}

std::string upper(std::string_view text) { return CHANGECASE(text); }

// A line's value as a log line quotes it: short, whatever its length.
std::string quoted(std::string_view text) {
  return "\"" + std::string(text.substr(0, 20)) + (text.size() > 20 ? "..." : "") + "\"";
}

// The lines of a file, missing ones empty.
struct Lines {
  // Holds a reference, so the vector must outlive this object. Line numbers count from 1 as in the
  // file formats, and n must be at least 1 because the index is n - 1.
  const std::vector<std::string>& all;
  bool has(int n) const { return static_cast<size_t>(n) <= all.size(); }
  std::string_view operator()(int n) const {
    return has(n) ? std::string_view(all[static_cast<size_t>(n - 1)]) : std::string_view();
  }
};

// A decimal integer as DORINFO holds it: blanks before it, a sign, the
// digits and nothing after. Anything else, or a value an integer cannot
// hold, gives 0.
int16_t dorinfo_number(std::string_view text) {
  // For empty or all-blank text the search gives npos, and substr would throw; the minimum turns
  // that into the end of the text and an empty remainder.
  const size_t start = std::min(text.find_first_not_of(' '), text.size());
  const std::optional<int64_t> value = parse_decimal(text.substr(start));
  // Out of range gives 0 and not the nearest limit: 32767 is kept, 32768 becomes 0.
  if (!value || *value > SHRT_MAX || *value < SHRT_MIN) return 0;
  return static_cast<int16_t>(*value);
}

// The minutes left from a line: as a number, a count of minutes larger than
// an integer holds is the most it holds (a caller given plenty of time is
// not cut off at once); what is missing, not a number or not above 0 is
// named for the sysop's log.
int16_t minutes_from(const Lines& l, int n, std::string_view what, std::string_view text, std::string& problem) {
  // text is what gets parsed, with blanks removed as the dialect allows, while l(n) is the raw
  // line that the message quotes. problem is left alone on success.
  const std::string label = "line " + std::to_string(n) + " (" + std::string(what) + ")";
  if (!l.has(n)) {
    problem = label + " is missing";
    return 0;
  }
  if (trimmed(text).empty()) {
    problem = label + " is empty";
    return 0;
  }
  const std::optional<int64_t> value = parse_decimal(text);
  if (!value) {
    problem = label + " " + quoted(l(n)) + " is not a number";
    return 0;
  }
  // 40000 minutes become 32767. Without the limit the cast to 16 bits would wrap to a negative
  // number.
  const int64_t minutes = std::min<int64_t>(*value, SHRT_MAX);
  if (minutes < 1) {
    problem = label + " is " + std::to_string(*value) + ": no time left";
    // A count such as -5 is handed on as it is, next to the problem text. Below SHRT_MIN it
    // becomes 0, because the cast would wrap: -40000 would turn into 25536 minutes.
    return minutes < SHRT_MIN ? 0 : static_cast<int16_t>(minutes);
  }
  return static_cast<int16_t>(minutes);
}

// A number of the newer dialects, blanks around it allowed.
std::optional<int64_t> loose_number(std::string_view text) { return parse_decimal(trimmed(text)); }

// Blanks and tabs on both sides are allowed. Unlike the minutes, a level too large is not lowered
// to the limit: 40000 gives 0.
int16_t security_from(std::string_view text) {
  const std::optional<int64_t> v = loose_number(text);
  if (!v || *v > SHRT_MAX || *v < SHRT_MIN) return 0;
  return static_cast<int16_t>(*v);
}

// A node line: nothing (0) when empty, else a node within 1..kMaxNode.
int node_from(const Lines& l, int n, std::string& problem) {
  // An empty line is no fault, but a bad one sets problem. Passed on as CallerInfo::problem, that
  // makes read_drop_file reject the file, where a fault in the minutes does not.
  const std::string_view text = trimmed(l(n));
  if (text.empty()) return 0;
  const std::optional<int64_t> v = parse_decimal(text);
  const std::string label = "line " + std::to_string(n) + " (node)";
  if (!v) {
    problem = label + " " + quoted(l(n)) + " is not a number";
  } else if (*v < 1 || *v > kMaxNode) {
    problem = label + " is " + std::to_string(*v) + "; nodes are 1 to " + std::to_string(kMaxNode);
  } else {
    return static_cast<int>(*v);
  }
  return 0;
}

// "JOHN SMITH" as first and last name, split at the first blank.
void split_name(std::string_view full, std::string& first, std::string& last) {
  // "JOHN VAN DYKE" gives "JOHN" and "VAN DYKE". Without a blank, space is npos, the whole text
  // becomes the first name and the last name is empty.
  const size_t space = full.find(' ');
  first = std::string(full.substr(0, space));
  last = space == std::string_view::npos ? std::string() : std::string(full.substr(space + 1));
}

// A port as DOOR.SYS writes it: "COM0:" local, "COM1:".."COM4:" a serial
// port; the colon and the letter case do not matter.
void port_from(std::string_view text, CallerInfo& info) {
  // Any other port text leaves local and portnum unset, and apply_caller then keeps the values
  // Comkit already has.
  std::string port = upper(trimmed(text));
  if (!port.empty() && port.back() == ':') port.pop_back();
  if (port == "COM0") {
    info.local = true;
  } else if (port.size() == 4 && port.compare(0, 3, "COM") == 0 && port[3] >= '1' && port[3] <= '4') {
    info.local = false;
    // Ports count from 0 here: COM1 is stored as 0 and COM4 as 3.
    info.portnum = static_cast<uint8_t>(port[3] - '1');
  }
}

CallerInfo read_dorinfo(const Lines& l) {
  CallerInfo info;
  info.system_name = l(1);
  info.sysop_first = l(2);
  info.sysop_last = l(3);
  const std::string_view port = l(4);
  // The match is exact, unlike in port_from: "com1" or "COM1:" fits neither branch and leaves both
  // fields unset.
  if (port == "COM0") {
    info.local = true;
  } else if (port.size() == 4 && port.compare(0, 3, "COM") == 0 && port[3] >= '1' && port[3] <= '4') {
    info.local = false;
    info.portnum = static_cast<uint8_t>(port[3] - '1');
  }
  info.baud = l(5);
  info.user_first = l(7);
  info.user_last = l(8);
  info.city = l(9);
  info.ansi = l(10) == "1" ? 1 : 0;
  info.security = dorinfo_number(l(11));
  // Blanks before the number are allowed, as for the security level.
  std::string_view minutes_text = l(12);
  // remove_prefix must not go past the end of the view, so a line without any digit or letter is
  // limited to its own size here.
  minutes_text.remove_prefix(std::min(minutes_text.find_first_not_of(' '), minutes_text.size()));
  info.minutes = minutes_from(l, 12, "minutes left", minutes_text, info.minutes_problem);
  return info;
}

CallerInfo read_door32(const Lines& l) {
  CallerInfo info;
  const std::optional<int64_t> type = loose_number(l(1));
  // With a bad type, local stays unset and comm keeps its defaults; line_problem is the sign of
  // it, and the rest of the file is still read.
  if (!type || *type < 0 || *type > 2) {
    info.line_problem = "line 1 (comm type) " + quoted(l(1)) + " is not 0, 1 or 2";
  } else {
    info.comm.type = static_cast<DropComm::Type>(*type);
    info.local = *type == 0;
    const std::optional<int64_t> handle = loose_number(l(2));
    if (*type == 0) {
      // A local caller has no handle.
    } else if (!handle || *handle < 0 || *handle > INT_MAX) {
      // comm.type is already set at this point while the handle is still the default, so
      // line_problem has to be looked at before comm is used.
      info.line_problem = "line 2 (comm handle) " + quoted(l(2)) + " is not a descriptor number";
    } else {
      info.comm.handle = static_cast<int>(*handle);
    }
  }
  info.baud = l(3);
  info.system_name = l(4);
  split_name(l(6), info.user_first, info.user_last);
  info.alias = l(7);
  info.security = security_from(l(8));
  info.minutes = minutes_from(l, 9, "minutes left", trimmed(l(9)), info.minutes_problem);
  const std::optional<int64_t> emulation = loose_number(l(10));
  // Emulations 1 to 4 count as ANSI; 0, a missing line or any other number gives 0.
  info.ansi = emulation && *emulation >= 1 && *emulation <= 4 ? 1 : 0;
  info.node = node_from(l, 11, info.problem);
  return info;
}

CallerInfo read_doorsys(const Lines& l) {
  CallerInfo info;
  port_from(l(1), info);
  info.baud = l(2);
  info.node = node_from(l, 4, info.problem);
  split_name(l(10), info.user_first, info.user_last);
  info.city = l(11);
  // Line 14, the caller's BBS password, is never read.
  info.security = security_from(l(15));
  info.minutes = minutes_from(l, 19, "minutes left", trimmed(l(19)), info.minutes_problem);
  if (!info.minutes_problem.empty()) {
    // Some packages fill in the seconds alone.
    const std::optional<int64_t> seconds = loose_number(l(18));
    if (seconds && *seconds >= 60) {
      info.minutes = static_cast<int16_t>(std::min<int64_t>(*seconds / 60, SHRT_MAX));
      info.minutes_problem.clear();
    }
  }
  const std::string graphics = upper(trimmed(l(20)));
  info.ansi = graphics == "GR" || graphics == "RIP" ? 1 : 0;
  split_name(l(35), info.sysop_first, info.sysop_last);
  info.alias = l(36);
  return info;
}

// Wipes a string's bytes before it is dropped.
void wipe(std::string& s) {
  // A plain memset on a string about to be dropped may be optimized away; explicit_bzero is not.
  // It covers size() bytes, not the spare capacity.
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

}  // namespace

// "C:" without a drive mapping, or "\" with its backslash taken off, is the
// root; an empty path the current directory.
std::string host_dir(std::string_view dos_dir) {
  std::string dir = dos_to_linux_path(dos_dir);
  // The result is never empty, so callers can append to it or look at its last character.
  if (dir.empty()) dir = dos_dir.empty() ? "." : "/";
  return dir;
}

// In the initializers, line means the parameter, not the member. A null one is replaced by a
// MemoryLine, so the member always points to a line.
Comkit::Comkit(const Hooks& hooks, std::unique_ptr<Line> line)
    : hooks(hooks), clock(hooks), rng(hooks), line(line ? std::move(line) : std::make_unique<MemoryLine>()) {
  INITCOMKIT(*this);
}

// Sets the plain state alone; hooks, clock, rng and line stay as they are.
void INITCOMKIT(Comkit& ck) {
  ck.LASTCHECKED = 0;
  ck.ANSI = 0;
  // Holds until a drop file names its port: apply_caller leaves LOCAL alone when the port was not
  // recognized.
  ck.LOCAL = true;
  ck.CURRENTFORE = 15;
  ck.CURRENTBACK = 0;
  ck.CURRENTBLINKIT = 0;
  ck.PORTNUM = 0;
  ck.INACTIVEVAL = 6;
  ck.SNOOP = true;
  ck.EXTENDEDCHARS = false;
  ck.CHECKACTIVITY = false;
  ck.ACTIVECOUNT = 0;
  ck.TIMEREMAINING = 0;
  ck.USERSECURITY = 0;
  ck.SCRAP_ENTRY.clear();
  for (std::string* s : {&ck.SYSTEMNAME, &ck.SYSOPFIRST, &ck.SYSOPLAST, &ck.SYSOPNAME, &ck.BAUDSTRING,
                         &ck.USERFIRST, &ck.USERLAST, &ck.USERNAME, &ck.USERCITYSTATE, &ck.USERALIAS})
    s->clear();
  // apply_caller does not set this from the drop file; the node it read stays in CallerInfo::node.
  ck.NODE = 1;
  ck.DROPCOMM = DropComm{};
}

std::string FIXPATH(Comkit& ck, std::string_view path) {
  std::string p(path);
  if (!p.empty() && p.back() == '\\') p.pop_back();
  std::vector<char> cwd(PATH_MAX + 1);
  // The directory read here is not used further. The call is a test, and a failure ends the
  // program with the same code as a directory that cannot be entered.
  if (!getcwd(cwd.data(), cwd.size())) {
    LOCALWRITELN(ck, "Error reading current directory!  Aborting...");
    throw ProgramExit{kBadDirectory};
  }
  // A directory can be entered when it is one and may be searched; testing
  // that leaves the program's current directory alone.
  std::string dir = resolve_path(host_dir(p.empty() ? std::string_view(path) : p));
  struct stat st;
  // The order counts: st is filled in only when stat succeeds. For a directory, X_OK is the right
  // to enter it, not to list it.
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(dir.c_str(), X_OK) != 0) {
    LOCALWRITELN(ck, "Cannot change to directory " + CHANGECASE(p) + "! Aborting...");
    throw ProgramExit{kBadDirectory};
  }
  return p + "\\";
}

std::string dropfile_path(std::string_view dos_dir) {
  // "C:\BBS" and "C:\BBS\" give the same file, without a doubled backslash.
  const bool ends_in_backslash = !dos_dir.empty() && dos_dir.back() == '\\';
  return dos_to_linux_path(std::string(dos_dir) + (ends_in_backslash ? "" : "\\") + "Dorinfo1.def");
}

void GETDORINFO(Comkit& ck, std::string_view path) {
  std::string file = "dorinfo1.def";
  if (!path.empty()) {
    // FIXPATH runs first and ends the program with kBadDirectory if the directory cannot be
    // entered, so a bad directory and a missing file have different exit codes. An empty path
    // skips this and looks in the current directory.
    std::string dir = resolve_path(host_dir(FIXPATH(ck, path)));
    if (dir.back() != '/') dir += '/';
    file = dir + file;
  }
  file = resolve_path(file);
  struct stat st;
  // A directory or a FIFO under this name counts as no drop file and is never opened.
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw ProgramExit{kNoDropFile};
  auto read = read_text_lines(file);
  if (!read) throw ProgramExit{kNoDropFile};
  apply_caller(ck, read_caller(Dialect::Dorinfo, *read));
}

// --- the dialects ---

std::string_view dialect_name(Dialect dialect) {
  switch (dialect) {
    case Dialect::Dorinfo: return "DORINFO";
    case Dialect::Door32: return "DOOR32.SYS";
    case Dialect::DoorSys: return "DOOR.SYS";
  }
  return "DORINFO";
}

NameHint dialect_from_name(std::string_view file_name) {
  const size_t slash = file_name.find_last_of('/');
  const std::string name = upper(slash == std::string_view::npos ? file_name : file_name.substr(slash + 1));
  // An unknown name leaves both fields unset, and read_drop_file then judges by the contents.
  NameHint hint;
  if (name == "DOOR32.SYS") {
    hint.dialect = Dialect::Door32;
  } else if (name == "DOOR.SYS") {
    hint.dialect = Dialect::DoorSys;
  } else if (name.rfind("DORINFO", 0) == 0) {
    hint.dialect = Dialect::Dorinfo;
    std::string_view tail = std::string_view(name).substr(7);
    std::string_view mark;
    // "DORINFO.DEF" has nothing before the extension and falls to the next branch, where the mark
    // becomes "DEF". That is neither one letter nor a number, so the dialect is known and the node
    // is not.
    if (tail.size() > 4 && tail.substr(tail.size() - 4) == ".DEF") {
      mark = tail.substr(0, tail.size() - 4);  // DORINFO3.DEF, DORINFOA.DEF, DORINFO12.DEF
    } else if (tail.size() > 1 && tail[0] == '.') {
      mark = tail.substr(1);                   // DORINFO.3
    }
    if (mark.size() == 1 && mark[0] >= 'A' && mark[0] <= 'Z') {
      // A is node 10 and Z node 35, the reverse of what dorinfo_names builds.
      hint.node = 10 + (mark[0] - 'A');
    } else if (const auto n = parse_decimal(mark); n && !mark.empty() && mark[0] != '+' && mark[0] != '-' &&
                                                    *n >= 1 && *n <= kMaxNode) {
      hint.node = static_cast<int>(*n);
    }
  }
  return hint;
}

Dialect dialect_from_lines(const std::vector<std::string>& lines) {
  if (lines.empty()) return Dialect::Dorinfo;
  std::string first = upper(trimmed(lines[0]));
  // The shortest match is "COM1:", five characters. The colon is required, so a first line "COM1"
  // is not taken for DOOR.SYS.
  if (first.size() >= 5 && first.rfind("COM", 0) == 0 && first.back() == ':') return Dialect::DoorSys;
  // A lone digit could also be a system's name, so the length decides too: "2" with 11 lines is
  // read as DOOR32.SYS, with 14 lines as DORINFO.
  if (first.size() == 1 && first[0] >= '0' && first[0] <= '2' && lines.size() <= 13) return Dialect::Door32;
  return Dialect::Dorinfo;
}

std::vector<std::string> dorinfo_names(int node) {
  if (node < 1) node = 1;
  std::vector<std::string> names = {"DORINFO" + std::to_string(node) + ".DEF"};
  // Nodes 10 to 35 also have a one-letter form: node 12 gives DORINFO12.DEF, then DORINFOC.DEF.
  if (node >= 10 && node <= 35) names.push_back(std::string("DORINFO") + static_cast<char>('A' + node - 10) + ".DEF");
  return names;
}

// The order is the order of preference, since find_drop_file stops at the first name that exists.
// The names carrying the node come before DOOR32.SYS and DOOR.SYS, which are the same for every
// node.
std::vector<std::string> drop_file_names(int node) {
  std::vector<std::string> names = dorinfo_names(node);
  names.push_back("DORINFO." + std::to_string(node < 1 ? 1 : node));
  names.push_back("DOOR32.SYS");
  names.push_back("DOOR.SYS");
  return names;
}

// An empty problem means success. When it is set, lines is empty.
DropFileText load_drop_file(const std::string& path) {
  DropFileText text;
  struct stat st;
  if (names_no_file(path) || stat(path.c_str(), &st) != 0) {
    text.problem = path + " does not exist";
    return text;
  }
  if (!S_ISREG(st.st_mode)) {
    text.problem = path + " is not a regular file";
    return text;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxDropFileBytes) {
    text.problem = path + " is " + std::to_string(st.st_size) + " bytes long, too long for a drop file";
    return text;
  }
  // The name may come to mean a FIFO between stat and open; O_NONBLOCK keeps the open from waiting
  // for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    text.problem = path + " cannot be read: " + std::strerror(errno);
    return text;
  }
  // One byte more than the most accepted: a file that grew meanwhile is
  // caught too.
  std::string data(kMaxDropFileBytes + 1, '\0');
  size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    // read may be interrupted by a signal or return less than asked, so the loop goes on until the
    // end of the file or a full buffer.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      text.problem = path + " cannot be read: " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (text.problem.empty() && got > kMaxDropFileBytes)
    text.problem = path + " is longer than " + std::to_string(kMaxDropFileBytes) + " bytes, too long for a drop file";
  data.resize(got);
  // Ctrl-Z ends a DOS text file. Cutting there before the next two tests makes a file of Ctrl-Z
  // alone empty, and keeps padding after it from counting as binary data.
  if (size_t eof = data.find('\x1a'); eof != std::string::npos) data.resize(eof);
  if (text.problem.empty() && data.find_first_not_of("\r\n") == std::string::npos) text.problem = path + " is empty";
  if (text.problem.empty()) {
    if (const size_t nul = data.find('\0'); nul != std::string::npos) {
      const size_t line = 1 + static_cast<size_t>(std::count(data.begin(), data.begin() + static_cast<long>(nul), '\n'));
      text.problem = path + " holds binary data (a NUL byte in line " + std::to_string(line) + ")";
    }
  }
  if (text.problem.empty()) {
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
      if (data[i] == '\r' || data[i] == '\n') {
        text.lines.push_back(data.substr(start, i - start));
        // CR LF ends one line, not two: "A\r\nB" gives A and B. Truly blank lines, as in "A\n\nB",
        // must be kept, because the readers find fields by line number.
        if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    // A last line without a line end is kept, while a line end at the very end of the file adds no
    // empty line.
    if (start < data.size()) text.lines.push_back(data.substr(start));
  }
  // The cut at Ctrl-Z may have left file bytes beyond size(), which wipe does not reach. Growing
  // to the full capacity brings them back in without moving the buffer.
  data.resize(data.capacity());
  wipe(data);
  return text;
}

// Call this when nothing views the lines any more. read_drop_file does so once CallerInfo holds
// its own copies.
void forget(DropFileText& text) {
  for (std::string& line : text.lines) wipe(line);
  text.lines.clear();
}

CallerInfo read_caller(Dialect dialect, const std::vector<std::string>& lines) {
  const Lines l{lines};
  switch (dialect) {
    case Dialect::Dorinfo: return read_dorinfo(l);
    case Dialect::Door32: return read_door32(l);
    case Dialect::DoorSys: return read_doorsys(l);
  }
  return read_dorinfo(l);
}

void apply_caller(Comkit& ck, const CallerInfo& info) {
  // The names come from outside: whatever they hold, no control character
  // reaches a comparison, a record, a screen or a log (an ESC sequence in a
  // name would clear the sysop's screen when he reads the log).
  auto text = [](const std::string& s, size_t width) { return safe_text(cut(s, width)); };
  ck.SYSTEMNAME = text(info.system_name, kLongWidth);
  ck.SYSOPFIRST = text(info.sysop_first, kShortWidth);
  ck.SYSOPLAST = text(info.sysop_last, kShortWidth);
  // Joined from the filtered parts, so both have to be set first. USERNAME below follows the same
  // order.
  ck.SYSOPNAME = joined(ck.SYSOPFIRST, ck.SYSOPLAST);
  if (info.local) ck.LOCAL = *info.local;
  if (info.portnum) ck.PORTNUM = *info.portnum;
  ck.BAUDSTRING = text(info.baud, kShortWidth);
  ck.USERALIAS = text(info.alias, kShortWidth);
  // A file giving an alias alone knows the caller by it.
  const bool by_alias = trimmed(info.user_first).empty() && info.user_last.empty() && !trimmed(info.alias).empty();
  // The whole alias goes into the first name without being split: "RED FOX" gives USERFIRST "RED
  // FOX", an empty USERLAST and the same USERNAME.
  ck.USERFIRST = text(by_alias ? info.alias : info.user_first, kShortWidth);
  ck.USERLAST = text(by_alias ? std::string() : info.user_last, kShortWidth);
  ck.USERNAME = joined(ck.USERFIRST, ck.USERLAST);
  ck.USERCITYSTATE = text(info.city, kLongWidth);
  ck.ANSI = info.ansi;
  ck.USERSECURITY = info.security;
  ck.TIMEREMAINING = info.minutes;
  // info.node and the problem texts are not carried over; whoever calls this must take them from
  // info.
  ck.DROPCOMM = info.comm;
}

bool names_caller(const CallerInfo& info) {
  // An alias alone is enough, matching apply_caller, which then uses it as the name.
  return !trimmed(joined(info.user_first, info.user_last)).empty() || !trimmed(info.alias).empty();
}

FoundDropFile find_drop_file(std::string_view named, int node) {
  FoundDropFile found;
  // The sysop's log names the file wherever the program was started.
  std::string full(named);
  // "door.sys" started from /bbs becomes "/bbs/door.sys". If the current directory cannot be read,
  // the path stays as given.
  if (!full.empty() && full[0] != '/') {
    std::vector<char> cwd(PATH_MAX + 1);
    if (getcwd(cwd.data(), cwd.size())) full = std::string(cwd.data()) + "/" + full;
  }
  const std::string path = resolve_path(full);
  struct stat st;
  if (names_no_file(path) || stat(path.c_str(), &st) != 0) {
    found.code = kNoDropFile;
    found.problem = full + " does not exist";
    return found;
  }
  std::string file = path;
  if (S_ISDIR(st.st_mode)) {
    if (access(path.c_str(), X_OK) != 0) {
      found.code = kBadDirectory;
      found.problem = path + " cannot be entered: " + std::strerror(errno);
      return found;
    }
    file.clear();
    const std::vector<std::string> names = drop_file_names(node);
    for (const std::string& name : names) {
      const std::string candidate = resolve_path(path + (path.back() == '/' ? "" : "/") + name);
      // Anything but a directory ends the search, so a FIFO with a fitting name is picked here and
      // refused later by load_drop_file.
      if (stat(candidate.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        file = candidate;
        break;
      }
    }
    if (file.empty()) {
      std::string list;
      for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
      found.code = kNoDropFile;
      found.problem = path + " holds no drop file (looked for " + list + ")";
      return found;
    }
  }
  // A file named directly arrives here without the name search, so it may be called anything.
  found.path = file;
  const NameHint hint = dialect_from_name(file);
  if (hint.dialect) found.dialect = *hint.dialect;
  found.node_from_name = hint.node;
  return found;
}

DropFileRead read_drop_file(const std::string& path, std::optional<Dialect> dialect) {
  DropFileRead out;
  DropFileText text = load_drop_file(path);
  if (!text.problem.empty()) {
    out.problem = text.problem;
    return out;
  }
  if (!dialect) dialect = dialect_from_name(path).dialect;
  // The caller's choice of dialect comes first, then the file's name, then its contents, which are
  // the weakest sign.
  out.dialect = dialect ? *dialect : dialect_from_lines(text.lines);
  out.caller = read_caller(out.dialect, text.lines);
  forget(text);
  // A bad node rejects the file even when it names a caller. Faults in the minutes or the line
  // stay in out.caller and do not set out.problem, so they have to be looked at separately.
  if (!out.caller.problem.empty()) {
    out.problem = path + ": " + out.caller.problem;
  } else if (!names_caller(out.caller)) {
    out.problem = path + " gives no caller's name (" +
                  std::string(out.dialect == Dialect::Dorinfo  ? "lines 7 and 8 are empty"
                              : out.dialect == Dialect::Door32 ? "lines 6 and 7 are empty"
                                                               : "lines 10 and 36 are empty") +
                  ")";
  }
  return out;
}

}  // namespace comkit
