// The caller's line and the local console behind one interface. The door unit
// talks only to this; local, stdio, socket and serial lines implement it, and
// the in-memory line serves the tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace comkit {

class Line {
 public:
  virtual ~Line() = default;

  // --- the caller's side (unused in local mode) ---
  // Queues bytes for the caller; they leave at the next flush (or sooner,
  // when the buffer fills). The bytes are code page 437.
  virtual void send(std::string_view bytes) = 0;
  // A received byte is waiting.
  virtual bool data_ready() = 0;
  // Takes one received byte; -1 when none is waiting.
  virtual int receive() = 0;
  // The caller is still connected.
  virtual bool carrier() = 0;

  // --- the local console (the sysop's screen and keyboard) ---
  virtual void local_write(std::string_view bytes) = 0;
  virtual bool local_key_ready() = 0;
  // Takes one local key; -1 when none is waiting.
  virtual int local_key() = 0;
  // The local keyboard's input has ended (a closed pipe): counts as a dropped
  // line even in local mode.
  virtual bool local_input_closed() = 0;

  // Sends everything queued, to the caller and to the local screen.
  virtual void flush() = 0;
  // Sleeps in the kernel until a byte arrives from the caller or the local
  // keyboard, the line drops, or timeout_ms pass (flushes first).
  virtual void wait(int timeout_ms) = 0;

  // Whether the local screen shows a copy of what the caller gets. A stdio
  // line's local screen is the BBS's log, which takes sysop-only text alone.
  virtual bool mirrors_caller() const { return true; }
  // Whether the local screen is a terminal (and not a log or a pipe).
  virtual bool local_is_terminal() const { return false; }

  // --- the sysop's own lines (the exit report, the drop-file search) ---
  // Text for the sysop alone: the sysop's log file when one was named
  // (--log), otherwise the local screen.
  virtual void sysop_write(std::string_view bytes) { local_write(bytes); }
  // The sysop's lines do not appear where the copy of the caller's screen
  // does (a stdio line's standard error, a --log file), so whatever the
  // caller is shown must be told there too.
  virtual bool sysop_apart() const { return !mirrors_caller(); }

  // --- a caller who takes no more output ---
  // Output to the caller that cannot proceed (the caller's side has stopped
  // reading and its buffers are full) waits in the kernel. While it waits,
  // `stalled` is asked, first with true when the wait begins and then each
  // time the wait it asked for has passed without progress: it returns the
  // milliseconds to wait on, or 0 to give the caller up (the output is then
  // dropped and carrier counts as lost). Without one, a line gives up after
  // a few seconds.
  using StallCheck = std::function<int(bool starting)>;
  virtual void on_output_stall(StallCheck stalled) { (void)stalled; }
};

struct LineOptions {
  bool utf8_remote = false;  // --utf8: the caller gets UTF-8 instead of CP437
  bool telnet = false;       // --telnet on a socket line
  int log_fd = -1;           // --log: the open file the sysop's lines go to
  // The program's whole local screen is the sysop's (the nightly run,
  // planet motion): with a log, all of it goes there.
  bool screen_to_log = false;
};

// How the caller is reached; chosen on the command line, or by the drop file
// when no option was given (see comkit/session.h).
enum class LineKind { Local, Stdio, Socket, Serial };
struct SessionOptions {
  LineKind kind = LineKind::Local;
  int socket_fd = -1;  // --socket FD
  LineOptions line;
};

// Local play: no caller; the local screen is standard output and the local
// keyboard standard input (raw mode while it is a terminal).
std::unique_ptr<Line> make_local_line(const LineOptions& options);
// The caller is on standard input and output; the local screen is standard
// error and gets only what is meant for the sysop alone.
std::unique_ptr<Line> make_stdio_line(const LineOptions& options);
// The caller on an inherited, connected socket; the local screen is standard
// output (none when standard output is that socket itself), the local
// keyboard standard input when it is a terminal.
std::unique_ptr<Line> make_socket_line(int fd, const LineOptions& options);
// The caller on a serial device (carrier is its DCD line); null, with the
// reason in *error, when the device cannot be opened.
std::unique_ptr<Line> make_serial_line(const std::string& device, const LineOptions& options,
                                       std::string* error);
// The caller on an inherited descriptor of a serial device (a drop file's
// comm handle), its carrier the device's DCD line.
std::unique_ptr<Line> make_serial_line_on(int fd, const LineOptions& options);

// Puts a terminal standard input into raw mode and restores it on every
// exit (normal, signal or exception). Safe to call more than once.
void enter_raw_mode();
// Flushes every line's queued output, then gives the terminal back its mode.
void restore_terminal();

// SIGHUP and SIGTERM end the call like a dropped line; SIGPIPE is ignored.
void install_signal_handlers();
// True once SIGHUP or SIGTERM arrived; lines report carrier lost then.
bool hangup_requested();
// Forgets an arrived hang-up (for tests that raise the signals).
void clear_hangup();
// A descriptor that becomes readable when SIGHUP or SIGTERM arrives, so that
// a wait in poll() wakes up even when the signal came just before it.
int hangup_fd();

// Code page 437 to UTF-8, for screens that show UTF-8.
std::string cp437_to_utf8(std::string_view bytes);
// The code page 437 byte for a Unicode character; -1 when it has none.
int unicode_to_cp437(char32_t c);
// The locale of the environment (LC_ALL, LC_CTYPE, LANG) uses UTF-8.
bool locale_is_utf8();

}  // namespace comkit
