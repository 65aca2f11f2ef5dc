// The door communications unit: everything the programs say to the caller and
// the local screen, the keys they read, the line editors, and the carrier,
// time-limit and inactivity supervision.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "comkit/line.h"
#include "comkit/platform.h"

namespace comkit {

enum class Mode { CrLf, NoCrLf };

// The nodes a call can be on: -N and the node lines of drop files.
inline constexpr int kMaxNode = 999;

// The caller's line as a DOOR32.SYS drop file gives it: its comm type (0
// local, 1 serial, 2 telnet socket) and the inherited handle.
struct DropComm {
  enum Type { None = -1, Local = 0, Serial = 1, Socket = 2 };
  Type type = None;  // None: the drop file names no handle (DORINFO, DOOR.SYS)
  int handle = -1;
};

// The sixteen PC text colours (backgrounds use 0 to 7 only).
namespace colours {
inline constexpr int kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
                     kGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
                     kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;
}  // namespace colours

// The unit's globals, one instance per program. Program contexts derive from
// this, so every routine of the unit takes the program's context.
struct Comkit {
  // Runs INITCOMKIT with the given test hooks (none: real time, real
  // pauses, a clock-seeded generator) on the given line; without one, on an
  // in-memory line that keeps what is written and has no keys to give.
  // Nothing is read from the environment and no device is opened: a
  // program's shell passes Hooks::from_environment() and its line (see
  // comkit/shell.h), a test passes what it needs.
  explicit Comkit(const Hooks& hooks = Hooks{}, std::unique_ptr<Line> line = nullptr);
  virtual ~Comkit() = default;

  uint8_t PORTNUM = 0;
  bool LOCAL = true;
  uint8_t ANSI = 0;
  int16_t TIMEREMAINING = 0;
  int16_t LASTCHECKED = 0;
  bool CHECKACTIVITY = false;
  uint8_t ACTIVECOUNT = 0;
  uint8_t INACTIVEVAL = 6;
  uint8_t CURRENTBACK = 0, CURRENTFORE = 15, CURRENTBLINKIT = 0;
  bool SNOOP = true;
  bool EXTENDEDCHARS = false;
  std::array<uint16_t, 5> PORTSTAT{};
  std::string SCRAP_ENTRY;

  // The caller, from the drop file.
  std::string SYSTEMNAME, SYSOPFIRST, SYSOPLAST, SYSOPNAME, BAUDSTRING;
  std::string USERFIRST, USERLAST, USERNAME, USERCITYSTATE;
  int16_t USERSECURITY = 0;
  // What the newer drop files add: the caller's alias (handle) where the
  // file gives one, the node the call is on (1 when nothing says), and the
  // line the file names.
  std::string USERALIAS;
  int NODE = 1;
  DropComm DROPCOMM;

  // The platform behind the unit.
  Hooks hooks;
  Clock clock;
  Rng rng;
  std::unique_ptr<Line> line;  // never null once the program has started
  // How the caller is reached (set by comkit::start_session).
  SessionOptions session;
  // Locks on records other programs share, held right now. A wait for keys
  // or a pause while one is held would stop every other node that needs it:
  // GETCHAR and DELAY refuse to wait then (a run-time error).
  int locks_held = 0;
  // A caller's side that takes no more output (see supervise_output): the
  // minute boundaries it has left, and the exit code with which it was given
  // up (0 while it was not).
  int output_minutes_left = 0;
  int output_gone = 0;
};

// Start-up defaults of the unit.
void INITCOMKIT(Comkit& ck);

// --- output ---
void WRITEOUT(Comkit& ck, std::string_view text, Mode mode, int back, int fore, int blink);
void DISPLAY(Comkit& ck, int back, int fore, int blink, std::string_view text);
void SDISPLAY(Comkit& ck, int back, int fore, int blink, std::string_view text);
void CRLF(Comkit& ck);
void BACKSPACE(Comkit& ck);
void SETCOLOR(Comkit& ck, int back, int fore, int blink);
// The bytes SETCOLOR sends, for the given colour.
std::string color_sequence(int back, int fore, int blink);
void CURSORPOS(Comkit& ck, int row, int column);
// Clears the whole screen in white on black. The game has a CLEARSCREEN of
// its own (utility::CLEARSCREEN); both are always called qualified. This one
// is an object, not a function, so that an unqualified CLEARSCREEN(ctx) can
// never find it through the context's base class: such a call does not
// compile.
struct ClearScreen {
  void operator()(Comkit& ck) const;
};
inline constexpr ClearScreen CLEARSCREEN{};
void MORE(Comkit& ck, std::string_view prompt, int colour);
void SHOWTEXTFILE(Comkit& ck, int colour, int mode, std::string_view filename);
// Text for the sysop alone (never the caller's line): the local screen, or
// the --log file when one was named.
void LOCALWRITE(Comkit& ck, std::string_view text);
void LOCALWRITELN(Comkit& ck, std::string_view text);
// Clears the local screen only, when it is a terminal.
void LOCALCLEAR(Comkit& ck);
// A pause in milliseconds (output is flushed first).
void DELAY(Comkit& ck, int ms);
// Sends what is queued for the caller and the local screen now.
void FLUSH(Comkit& ck);

// --- input ---
char GETCHAR(Comkit& ck);
char CHARIN(Comkit& ck);
std::string GETINPUT(Comkit& ck, std::string_view echo, int upper, int maxlen);
std::string GETLINE(Comkit& ck, int maxlen, int tabwidth, int colour);

// --- connection and utilities ---
// Output the caller's side does not take waits in the kernel with the time
// limit and the inactivity limit still counting, as a wait for a key does:
// at each minute boundary a minute is charged, and a caller who has taken
// nothing for INACTIVEVAL boundaries (or whose time is up) is given up: his
// output is dropped, carrier counts as lost, and CHKCONNECT ends the call
// with kInactive (or kTimeLimit). Installed on every line a session opens.
void supervise_output(Comkit& ck);
bool CARRIER(Comkit& ck);
void CHKCONNECT(Comkit& ck);
void DECREASETIME(Comkit& ck);
bool EXIST(std::string_view name);
std::string CHANGECASE(std::string_view text);
// Text from outside (the drop file's names) made safe to compare, store,
// show and log: every control character (below 32, and 127) becomes "?".
std::string safe_text(std::string_view text);
// One character as CHANGECASE changes it: a to z upper-cased, nothing else.
constexpr char upcase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
// A decimal whole number: an optional sign, then digits and nothing else;
// nullopt for any other text. A magnitude beyond 10^12 reads as 10^12,
// far outside every range the programs accept.
std::optional<int64_t> parse_decimal(std::string_view text);
std::string FIXPATH(Comkit& ck, std::string_view path);
void GETDORINFO(Comkit& ck, std::string_view path);
// The Linux directory a stored DOS-style directory names (for file access;
// messages keep showing the stored text).
std::string host_dir(std::string_view dos_dir);
// "Dorinfo1.def" in a BBS directory as stored: the name follows a backslash
// unless the directory ends in one (so an empty directory names the root),
// as a path of this system.
std::string dropfile_path(std::string_view dos_dir);

}  // namespace comkit
