// The unit's start-up defaults and the drop-file reader.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "comkit/comkit.h"
#include "comkit/memory_line.h"

namespace comkit {

namespace {

constexpr size_t kShortWidth = 35;  // string[35] globals
constexpr size_t kLongWidth = 255;  // string[255] globals

std::string cut(std::string_view text, size_t width) { return std::string(text.substr(0, width)); }

// A decimal integer as the drop file holds it: blanks before it, a sign, the
// digits and nothing after. Anything else, or a value an integer cannot
// hold, gives 0.
int16_t number(std::string_view text) {
  const size_t start = std::min(text.find_first_not_of(' '), text.size());
  const std::optional<int64_t> value = parse_decimal(text.substr(start));
  if (!value || *value > SHRT_MAX || *value < SHRT_MIN) return 0;
  return static_cast<int16_t>(*value);
}

std::string joined(const std::string& first, const std::string& last) {
  return cut(last.empty() ? first : first + " " + last, kShortWidth);
}

// The directory a DOS-style path stands for, ready for a file name.
std::string linux_dir(std::string_view dos_dir) {
  std::string dir = resolve_path(host_dir(dos_dir));
  if (dir.back() != '/') dir += '/';
  return dir;
}

}  // namespace

// "C:" without a drive mapping, or "\" with its backslash taken off, is the
// root; an empty path the current directory.
std::string host_dir(std::string_view dos_dir) {
  std::string dir = dos_to_linux_path(dos_dir);
  if (dir.empty()) dir = dos_dir.empty() ? "." : "/";
  return dir;
}

Comkit::Comkit(const Hooks& hooks, std::unique_ptr<Line> line)
    : hooks(hooks), clock(hooks), rng(hooks), line(line ? std::move(line) : std::make_unique<MemoryLine>()) {
  INITCOMKIT(*this);
}

void INITCOMKIT(Comkit& ck) {
  ck.LASTCHECKED = 0;
  ck.ANSI = 0;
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
  ck.NODE = 1;
  ck.DROPCOMM = DropComm{};
}

std::string FIXPATH(Comkit& ck, std::string_view path) {
  std::string p(path);
  if (!p.empty() && p.back() == '\\') p.pop_back();
  std::vector<char> cwd(PATH_MAX + 1);
  if (!getcwd(cwd.data(), cwd.size())) {
    LOCALWRITELN(ck, "Error reading current directory!  Aborting...");
    throw ProgramExit{kBadDirectory};
  }
  // A directory can be entered when it is one and may be searched; testing
  // that leaves the program's current directory alone.
  std::string dir = resolve_path(host_dir(p.empty() ? std::string_view(path) : p));
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || access(dir.c_str(), X_OK) != 0) {
    LOCALWRITELN(ck, "Cannot change to directory " + CHANGECASE(p) + "! Aborting...");
    throw ProgramExit{kBadDirectory};
  }
  return p + "\\";
}

std::string dropfile_path(std::string_view dos_dir) {
  const bool ends_in_backslash = !dos_dir.empty() && dos_dir.back() == '\\';
  return dos_to_linux_path(std::string(dos_dir) + (ends_in_backslash ? "" : "\\") + "Dorinfo1.def");
}

void GETDORINFO(Comkit& ck, std::string_view path) {
  std::string file = "dorinfo1.def";
  if (!path.empty()) file = linux_dir(FIXPATH(ck, path)) + file;
  file = resolve_path(file);
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) throw ProgramExit{kNoDropFile};
  auto read = read_text_lines(file);
  if (!read) throw ProgramExit{kNoDropFile};
  std::vector<std::string> lines = std::move(*read);
  lines.resize(std::max<size_t>(lines.size(), 12));
  auto line = [&](int n) -> const std::string& { return lines[n - 1]; };

  ck.SYSTEMNAME = cut(line(1), kLongWidth);
  ck.SYSOPFIRST = cut(line(2), kShortWidth);
  ck.SYSOPLAST = cut(line(3), kShortWidth);
  ck.SYSOPNAME = joined(ck.SYSOPFIRST, ck.SYSOPLAST);
  const std::string& port = line(4);
  if (port == "COM0") {
    ck.LOCAL = true;
  } else if (port.size() == 4 && port.compare(0, 3, "COM") == 0 && port[3] >= '1' && port[3] <= '4') {
    ck.LOCAL = false;
    ck.PORTNUM = static_cast<uint8_t>(port[3] - '1');
  }
  ck.BAUDSTRING = cut(line(5), kShortWidth);
  ck.USERFIRST = cut(line(7), kShortWidth);
  ck.USERLAST = cut(line(8), kShortWidth);
  ck.USERNAME = joined(ck.USERFIRST, ck.USERLAST);
  ck.USERCITYSTATE = cut(line(9), kLongWidth);
  ck.ANSI = line(10) == "1" ? 1 : 0;
  ck.USERSECURITY = number(line(11));
  ck.TIMEREMAINING = number(line(12));
}

}  // namespace comkit
