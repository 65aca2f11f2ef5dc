// Raw mode of a terminal standard input, the hang-up signals, and the
// character set of screens.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "comkit/fd_line.h"
#include "comkit/line.h"

namespace comkit {

namespace {

struct SavedTerminal {
  bool saved = false;
  termios mode{};
};
SavedTerminal saved_in, saved_out;
bool exit_hook_installed = false;

volatile sig_atomic_t hangup_flag = 0;
int hangup_pipe[2] = {-1, -1};

void restore_at_exit() { restore_terminal(); }

// A program killed by a fatal signal (a fault, an abort, SIGINT or SIGQUIT
// sent from outside) gives the terminal its mode back before it dies.
constexpr int kFatalSignals[] = {SIGINT, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
void on_fatal(int sig);
void install_fatal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_fatal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND;
  for (int sig : kFatalSignals) sigaction(sig, &sa, nullptr);
}

void on_hangup(int) {
  int saved_errno = errno;
  hangup_flag = 1;
  if (hangup_pipe[1] >= 0) {
    char b = 1;
    ssize_t ignored = write(hangup_pipe[1], &b, 1);
    (void)ignored;
  }
  errno = saved_errno;
}

// Code page 437, bytes 0x80 to 0xFF.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void on_fatal(int sig) {
  // tcsetattr is safe in a signal handler; the handler is already reset.
  if (saved_in.saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_in.mode);
  if (saved_out.saved) tcsetattr(STDOUT_FILENO, TCSANOW, &saved_out.mode);
  raise(sig);
}

bool same_terminal(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

}  // namespace

void enter_raw_mode() {
  if (!exit_hook_installed) {
    exit_hook_installed = true;
    std::atexit(restore_at_exit);
    install_fatal_handlers();
  }
  if (!saved_in.saved && isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_in.mode) == 0) {
    termios raw = saved_in.mode;
    raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // The door ends its lines itself; the terminal must not add CRs.
    raw.c_oflag &= ~OPOST;
    raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps what the caller typed ahead.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) saved_in.saved = true;
  }
  if (!saved_out.saved && isatty(STDOUT_FILENO) &&
      !(isatty(STDIN_FILENO) && same_terminal(STDIN_FILENO, STDOUT_FILENO)) &&
      tcgetattr(STDOUT_FILENO, &saved_out.mode) == 0) {
    termios raw = saved_out.mode;
    raw.c_oflag &= ~OPOST;
    if (tcsetattr(STDOUT_FILENO, TCSANOW, &raw) == 0) saved_out.saved = true;
  }
}

void restore_terminal() {
  // What the program still holds goes out first, while the terminal still
  // passes bytes untouched.
  flush_all_lines();
  if (saved_in.saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_in.mode);
  if (saved_out.saved) tcsetattr(STDOUT_FILENO, TCSANOW, &saved_out.mode);
  saved_in.saved = saved_out.saved = false;
}

void install_signal_handlers() {
  if (hangup_pipe[0] < 0 && pipe2(hangup_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    hangup_pipe[0] = hangup_pipe[1] = -1;
  }
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_hangup;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocked write or poll returns EINTR
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

bool hangup_requested() { return hangup_flag != 0; }

void clear_hangup() {
  hangup_flag = 0;
  if (hangup_pipe[0] >= 0) {
    char buf[64];
    while (read(hangup_pipe[0], buf, sizeof buf) > 0) {
    }
  }
}

int hangup_fd() { return hangup_pipe[0]; }

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) {
    auto b = static_cast<uint8_t>(ch);
    if (b < 0x80) out += ch;  // ASCII and the control codes pass as they are
    else append_utf8(out, kCp437High[b - 0x80]);
  }
  return out;
}

int unicode_to_cp437(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (int i = 0; i < 128; ++i)
    if (kCp437High[i] == c) return 0x80 + i;
  return -1;
}

bool locale_is_utf8() {
  const char* value = nullptr;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) {
      value = v;
      break;
    }
  }
  if (!value) return false;
  std::string s;
  for (const char* p = value; *p; ++p)
    if (*p != '-' && *p != '_') s += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return s.find("utf8") != std::string::npos;
}

}  // namespace comkit
