// Output to the caller and the local screen, key input and the line
// editors, and the carrier, time-limit and inactivity supervision.
#include "comkit/comkit.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

namespace comkit {

namespace {

constexpr char kBell = 7;
constexpr char kEsc = 27;
constexpr std::string_view kErase = "\b \b";

// PC colour 0..7 to its ANSI colour number.
constexpr char kAnsiColour[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

// Whether the local screen shows the unit's output at all. A sysop-only
// screen (a stdio line's standard error, the BBS's log) takes only the
// sysop's own lines, in local mode too.
bool to_local(const Comkit& ck) { return ck.line->mirrors_caller(); }

// Nothing else is checked in local mode, but a hang-up still ends the
// program at its next output.
void check_hangup(const Comkit& ck) {
  if (ck.LOCAL && hangup_requested()) throw ProgramExit{kCarrierLost};
}

// Control and extended characters the editors skip.
bool ignored_by_getinput(unsigned char c) {
  return (c >= 1 && c <= 6) || c == 9 || c == 14 || c == 15 || (c >= 17 && c <= 28) || c >= 128;
}
bool ignored_by_getline(unsigned char c) {
  return (c >= 1 && c <= 6) || c == 14 || (c >= 17 && c <= 28) || c >= 128;
}

void current_colour_out(Comkit& ck, std::string_view text) {
  SDISPLAY(ck, ck.CURRENTBACK, ck.CURRENTFORE, ck.CURRENTBLINKIT, text);
}

// Keeps CHECKACTIVITY true only for the span of a wait, also when the wait
// ends the program.
struct ActivityWatch {
  Comkit& ck;
  explicit ActivityWatch(Comkit& c) : ck(c) { ck.CHECKACTIVITY = true; }
  ~ActivityWatch() { ck.CHECKACTIVITY = false; }
};

// Real milliseconds until just past the clock's next minute, when the time
// and inactivity checks have something to do.
int minute_wait(const Comkit& ck) {
  int ms = ck.clock.ms_to_next_minute();
  if (ms < 0) ms = 0;
  if (ms > 60000) ms = 60000;
  return ms + 5;
}

// A lock held across a wait would hold up every other node for as long as
// the caller takes: a fault of the program, stopped before it waits (the
// unwinding releases the lock).
void refuse_wait_under_lock(const Comkit& ck) {
  if (ck.locks_held > 0) throw RunTimeError(kOtherFailure, "a wait for keys or a pause while a shared record is locked");
}

}  // namespace

// --- output ---

void WRITEOUT(Comkit& ck, std::string_view text, Mode mode, int back, int fore, int blink) {
  std::string out(text);
  if (mode == Mode::CrLf) out += "\r\n";
  check_hangup(ck);
  if (!ck.LOCAL) CHKCONNECT(ck);
  auto b = static_cast<uint8_t>(back), f = static_cast<uint8_t>(fore),
       k = static_cast<uint8_t>(blink);
  if (f != ck.CURRENTFORE || b != ck.CURRENTBACK || k != ck.CURRENTBLINKIT) {
    ck.CURRENTFORE = f;
    ck.CURRENTBACK = b;
    ck.CURRENTBLINKIT = k;
    SETCOLOR(ck, back, fore, blink);
  }
  const bool mirror = ck.line->mirrors_caller();
  for (char c : out) {
    std::string_view one(&c, 1);
    if (!ck.LOCAL) {
      CHKCONNECT(ck);
      ck.line->send(one);
    }
    if (mirror && (ck.LOCAL || (ck.SNOOP && c != kBell))) ck.line->local_write(one);
  }
}

void DISPLAY(Comkit& ck, int back, int fore, int blink, std::string_view text) {
  WRITEOUT(ck, text, Mode::CrLf, back, fore, blink);
}

void SDISPLAY(Comkit& ck, int back, int fore, int blink, std::string_view text) {
  WRITEOUT(ck, text, Mode::NoCrLf, back, fore, blink);
}

void CRLF(Comkit& ck) {
  if (!ck.LOCAL) ck.line->send("\r\n");
  if (ck.SNOOP && to_local(ck)) ck.line->local_write("\r\n");
}

void BACKSPACE(Comkit& ck) {
  check_hangup(ck);
  if (!ck.LOCAL) {
    CHKCONNECT(ck);
    ck.line->send(kErase);
  }
  if (to_local(ck)) ck.line->local_write(kErase);
}

std::string color_sequence(int back, int fore, int blink) {
  char bold = '0';
  if (fore > 7) {
    bold = '1';
    fore -= 8;
  }
  std::string s{kEsc, '['};
  if (blink == 1) {
    s += bold;
    s += ";5";
  } else {
    s += "0;";
    s += bold;
  }
  s += ";3";
  s += kAnsiColour[fore & 7];
  s += ";4";
  s += kAnsiColour[back & 7];
  s += 'm';
  return s;
}

void SETCOLOR(Comkit& ck, int back, int fore, int blink) {
  if (ck.ANSI != 1) return;
  std::string seq = color_sequence(back, fore, blink);
  if (!ck.LOCAL) ck.line->send(seq);
  if (to_local(ck)) ck.line->local_write(seq);
}

void CURSORPOS(Comkit& ck, int row, int column) {
  if (ck.ANSI != 1 || row >= 26 || column > 80) return;
  std::string seq{kEsc, '['};
  seq += std::to_string(row) + ";" + std::to_string(column) + ";H";
  current_colour_out(ck, seq);
}

void ClearScreen::operator()(Comkit& ck) const {
  SDISPLAY(ck, 0, 15, 0, ck.ANSI == 1 ? std::string{kEsc, '[', '2', 'J'} : std::string(1, '\f'));
}

void MORE(Comkit& ck, std::string_view prompt, int colour) {
  SDISPLAY(ck, 0, colour, 0, prompt);
  GETCHAR(ck);
  for (size_t i = 0; i < prompt.size(); ++i) BACKSPACE(ck);
}

void SHOWTEXTFILE(Comkit& ck, int colour, int mode, std::string_view filename) {
  if (colour <= 0 || colour > 15) colour = 15;
  if (mode > 2) mode = 0;
  auto lines = read_text_lines(resolve_path(filename));
  if (!lines) {
    SDISPLAY(ck, 0, colour, 0, "ShowTextFile error: missing file: ");
    SDISPLAY(ck, 0, 5, 0, filename);
    return;
  }
  int shown = 0;
  for (const std::string& text : *lines) {
    DISPLAY(ck, 0, colour, 0, text);
    if (++shown % 24 != 0) continue;
    if (mode == 1) {
      MORE(ck, "---PAUSED---", 11);
    } else if (mode == 2) {
      SDISPLAY(ck, 0, 15, 0, "More? (Y,n) ");
      char answer;
      do {
        answer = upcase(GETCHAR(ck));
        if (answer == '\r') answer = 'Y';
      } while (answer != 'Y' && answer != 'N');
      for (int i = 0; i < 12; ++i) BACKSPACE(ck);
      if (answer == 'N') return;
    }
  }
}

void LOCALWRITE(Comkit& ck, std::string_view text) { ck.line->sysop_write(text); }

void LOCALWRITELN(Comkit& ck, std::string_view text) {
  ck.line->sysop_write(text);
  ck.line->sysop_write("\r\n");
}

void LOCALCLEAR(Comkit& ck) {
  // Only a terminal is cleared: a sysop-only screen (standard error in stdio
  // mode) or local output caught in a file or pipe gets no bytes for it.
  if (!ck.line->mirrors_caller() || !ck.line->local_is_terminal()) return;
  // Cursor home first: a terminal's erase leaves the cursor where it was.
  ck.line->local_write("\x1b[H\x1b[2J");
}

void DELAY(Comkit& ck, int ms) {
  refuse_wait_under_lock(ck);
  ck.line->flush();
  ck.clock.delay(ms);
}

void FLUSH(Comkit& ck) { ck.line->flush(); }

// --- input ---

char GETCHAR(Comkit& ck) {
  refuse_wait_under_lock(ck);
  if (!ck.LOCAL) return CHARIN(ck);
  Line& line = *ck.line;
  for (;;) {
    if (hangup_requested()) throw ProgramExit{kCarrierLost};
    if (line.local_key_ready()) {
      int k = line.local_key();
      if (k >= 0) return static_cast<char>(k);
    }
    // A keyboard whose input ended can never answer: the call is over.
    if (line.local_input_closed()) throw ProgramExit{kCarrierLost};
    line.wait(60000);
  }
}

char CHARIN(Comkit& ck) {
  Line& line = *ck.line;
  if (line.data_ready()) {
    CHKCONNECT(ck);
    return static_cast<char>(line.receive());
  }
  if (line.local_key_ready()) {
    int k = line.local_key();
    CHKCONNECT(ck);
    return static_cast<char>(k);
  }
  ck.ACTIVECOUNT = ck.INACTIVEVAL;
  int local = -1;
  {
    ActivityWatch watch(ck);
    for (;;) {
      CHKCONNECT(ck);
      if (line.local_key_ready()) local = line.local_key();
      if (line.data_ready() || local >= 0) break;
      line.wait(minute_wait(ck));
    }
  }
  CHKCONNECT(ck);
  // A caller's key wins over a local key taken in the same pass.
  if (line.data_ready()) return static_cast<char>(line.receive());
  return static_cast<char>(local);
}

std::string GETINPUT(Comkit& ck, std::string_view echo, int upper, int maxlen) {
  std::string result;
  for (;;) {
    char c = GETCHAR(ck);
    auto u = static_cast<unsigned char>(c);
    if (c == '\r') break;
    if (u == 8 || u == 16 || u == 127) {
      if (!result.empty()) {
        result.pop_back();
        BACKSPACE(ck);
      }
      continue;
    }
    if (ignored_by_getinput(u) && !ck.EXTENDEDCHARS) continue;
    if (upper == 1) c = upcase(c);
    if (static_cast<int>(result.size()) >= maxlen) {
      current_colour_out(ck, std::string(1, kBell));
      continue;
    }
    result += c;
    current_colour_out(ck, echo.empty() ? std::string_view(&c, 1) : echo);
  }
  CRLF(ck);
  return result;
}

std::string GETLINE(Comkit& ck, int maxlen, int tabwidth, int colour) {
  if (maxlen <= 0) maxlen = 77;
  if (tabwidth > 32) tabwidth = 8;
  if (colour > 15) colour = 7;
  std::string line = ck.SCRAP_ENTRY;
  SDISPLAY(ck, 0, colour, 0, line);
  for (;;) {
    char c = GETCHAR(ck);
    auto u = static_cast<unsigned char>(c);
    if (u == 8 || u == 15 || u == 16 || u == 127) {
      if (!line.empty()) {
        BACKSPACE(ck);
        line.pop_back();
      }
      continue;
    }
    if (c == '\r') {
      CRLF(ck);
      ck.SCRAP_ENTRY.clear();
      return line;
    }
    if (c == '\t') {
      for (int i = 0; i < tabwidth; ++i) {
        if (static_cast<int>(line.size()) >= maxlen) break;
        SDISPLAY(ck, 0, colour, 0, " ");
        line += ' ';
      }
      continue;
    }
    if (ignored_by_getline(u) && !ck.EXTENDEDCHARS) continue;
    if (static_cast<int>(line.size()) < maxlen) {
      SDISPLAY(ck, 0, colour, 0, std::string_view(&c, 1));
      line += c;
      continue;
    }
    // The line is full: the word that crosses the margin moves on to the
    // next line, if there is a space to break at (1-based positions maxlen
    // down to 2).
    line += c;
    int space = -1;
    for (int pos = std::min<int>(maxlen, static_cast<int>(line.size())); pos >= 2; --pos) {
      if (line[pos - 1] == ' ') {
        space = pos - 1;
        break;
      }
    }
    if (space < 0) {
      SDISPLAY(ck, 0, colour, 0, std::string_view(&c, 1));
      ck.SCRAP_ENTRY.clear();
    } else {
      ck.SCRAP_ENTRY = line.substr(space + 1, 255);
      line.resize(space + 1);
      for (int i = 0; i < maxlen - static_cast<int>(line.size()) + 1; ++i) BACKSPACE(ck);
    }
    CRLF(ck);
    return line;
  }
}

// --- connection and utilities ---

bool CARRIER(Comkit& ck) { return !hangup_requested() && ck.line->carrier(); }

namespace {

// The line's question while the caller takes no output: how long to wait on.
int output_stalled(Comkit& ck, bool starting) {
  if (hangup_requested()) {
    ck.output_gone = kCarrierLost;
    return 0;
  }
  if (starting) ck.output_minutes_left = ck.INACTIVEVAL;
  DateTime t = ck.clock.now();
  const int minute = t.hour * 60 + t.minute;
  if (minute != ck.LASTCHECKED) {
    ck.LASTCHECKED = static_cast<int16_t>(minute);
    --ck.TIMEREMAINING;
    if (ck.TIMEREMAINING < 1) {
      ck.output_gone = kTimeLimit;
      return 0;
    }
    // The bells of a key wait could not reach a caller who reads nothing.
    if (!starting && --ck.output_minutes_left <= 0) {
      ck.output_gone = kInactive;
      return 0;
    }
  }
  return minute_wait(ck);
}

}  // namespace

void supervise_output(Comkit& ck) {
  ck.line->on_output_stall([&ck](bool starting) { return output_stalled(ck, starting); });
}

void CHKCONNECT(Comkit& ck) {
  // A hang-up signal ends the call even in local mode, where nothing else
  // is checked.
  if (hangup_requested()) throw ProgramExit{kCarrierLost};
  if (ck.LOCAL) return;
  if (!CARRIER(ck)) throw ProgramExit{ck.output_gone ? ck.output_gone : kCarrierLost};
  DateTime t = ck.clock.now();
  int minute = t.hour * 60 + t.minute;
  if (minute != ck.LASTCHECKED) {
    ck.LASTCHECKED = static_cast<int16_t>(minute);
    DECREASETIME(ck);
  }
}

void DECREASETIME(Comkit& ck) {
  --ck.TIMEREMAINING;
  if (ck.TIMEREMAINING < 1) throw ProgramExit{kTimeLimit};
  if (!ck.CHECKACTIVITY) return;
  --ck.ACTIVECOUNT;
  if (ck.ACTIVECOUNT == 1) {
    if (!ck.LOCAL) ck.line->send("\a");
  } else if (ck.ACTIVECOUNT == 0) {
    if (!ck.LOCAL) ck.line->send("\a\a\a");
    DELAY(ck, 1000);
    throw ProgramExit{kInactive};
  }
}

bool EXIST(std::string_view name) { return file_exists(name); }

std::optional<int64_t> parse_decimal(std::string_view text) {
  constexpr int64_t kCap = 1000000000000;
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = std::min(value * 10 + (text[i] - '0'), kCap);
  }
  return negative ? -value : value;
}

std::string safe_text(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127) c = '?';
  }
  return out;
}

std::string CHANGECASE(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upcase(c);
  return out;
}

}  // namespace comkit
