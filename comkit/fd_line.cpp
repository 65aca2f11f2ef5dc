#include "comkit/fd_line.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace comkit {

namespace {

// Output waits in memory until a wait for input, a pause or the end, unless
// it grows past this.
constexpr size_t kFlushAt = 16384;
// Serial carrier does not wake a poll; a wait looks at it this often.
constexpr int kSerialPollMs = 1000;
// A line nobody supervises gives a caller who takes no output this long.
constexpr int kUnsupervisedStallMs = 5000;
// What can be written at once after a poll says there is room, where the
// caller's output could not be made non-blocking.
constexpr size_t kPolledChunk = PIPE_BUF;

// The lines alive, flushed once more when the program ends by exit().
std::array<FdLine*, 8> live_lines{};
bool flush_hook_installed = false;

void flush_live_lines() { flush_all_lines(); }

bool has_high_bytes(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

long long monotonic_ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

bool is_socket(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void flush_all_lines() {
  for (FdLine* l : live_lines)
    if (l) l->flush();
}

FdLine::FdLine(const FdLineConfig& config) : config_(config) {
  remote_.fd = config.remote_in;
  remote_.has_telnet = config.options.telnet;
  remote_.has_utf8 = config.options.utf8_remote;
  remote_.returns = ReturnFilter(config.options.telnet);
  keyboard_.fd = config.local_in;
  keyboard_.has_utf8 = config.local_utf8;
  remote_socket_ = config.remote_out >= 0 && is_socket(config.remote_out);
  open_caller_output();
  local_tty_ = config.local_out >= 0 && isatty(config.local_out);
  if (config_.options.telnet && config_.remote_out >= 0) remote_buffer_ = TelnetFilter::offer();
  for (auto& slot : live_lines) {
    if (!slot) {
      slot = this;
      break;
    }
  }
  if (!flush_hook_installed) {
    flush_hook_installed = true;
    std::atexit(flush_live_lines);
  }
}

FdLine::~FdLine() {
  flush();
  for (auto& slot : live_lines)
    if (slot == this) slot = nullptr;
  if (config_.own_remote && config_.remote_in >= 0) close(config_.remote_in);
  if (caller_fd_own_) close(caller_fd_);
}

void FdLine::open_caller_output() {
  caller_fd_ = config_.remote_out;
  if (caller_fd_ < 0 || remote_socket_) return;  // a socket is sent to with MSG_DONTWAIT
  const int flags = fcntl(caller_fd_, F_GETFL);
  if (flags >= 0 && (flags & O_NONBLOCK)) return;
  // A pipe or terminal opened anew is the same pipe or terminal in a
  // description of our own, which may be non-blocking.
  const std::string again = "/proc/self/fd/" + std::to_string(config_.remote_out);
  const int fd = open(again.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  struct stat a, b;
  if (fd >= 0 && fstat(fd, &a) == 0 && fstat(config_.remote_out, &b) == 0 && a.st_dev == b.st_dev &&
      a.st_ino == b.st_ino && a.st_rdev == b.st_rdev) {
    caller_fd_ = fd;
    caller_fd_own_ = true;
    return;
  }
  if (fd >= 0) close(fd);
  poll_before_write_ = true;
}

void FdLine::send(std::string_view bytes) {
  if (config_.remote_out < 0 || output_failed_) return;
  if (config_.options.utf8_remote && has_high_bytes(bytes)) {
    std::string u = cp437_to_utf8(bytes);
    remote_buffer_ += config_.options.telnet ? TelnetFilter::escape(u) : u;
  } else {
    if (config_.options.telnet) remote_buffer_ += TelnetFilter::escape(bytes);
    else remote_buffer_ += bytes;
  }
  if (remote_buffer_.size() >= kFlushAt && !write_all(config_.remote_out, remote_buffer_))
    output_failed_ = true;
}

void FdLine::local_write(std::string_view bytes) {
  if (config_.local_out < 0 || local_failed_) return;
  if (config_.local_utf8 && has_high_bytes(bytes)) local_buffer_ += cp437_to_utf8(bytes);
  else local_buffer_ += bytes;
  if (local_buffer_.size() >= kFlushAt && !write_all(config_.local_out, local_buffer_))
    local_failed_ = true;
}

void FdLine::sysop_write(std::string_view bytes) {
  if (config_.log_out < 0) {
    local_write(bytes);
    return;
  }
  if (log_failed_) return;
  if (config_.local_utf8 && has_high_bytes(bytes)) log_buffer_ += cp437_to_utf8(bytes);
  else log_buffer_ += bytes;
  if (log_buffer_.size() >= kFlushAt && !write_all(config_.log_out, log_buffer_)) log_failed_ = true;
}

bool FdLine::send_to_caller(std::string& buffer) {
  size_t done = 0;
  bool ok = true;
  bool starting = true;  // a new wait begins with the first write that cannot proceed
  int unsupervised_ms = kUnsupervisedStallMs;
  while (done < buffer.size()) {
    size_t chunk = buffer.size() - done;
    ssize_t n = -1;
    errno = EAGAIN;
    bool room = true;
    if (poll_before_write_) {
      pollfd p{caller_fd_, POLLOUT, 0};
      room = poll(&p, 1, 0) > 0;
      chunk = std::min(chunk, kPolledChunk);
    }
    if (room) {
      n = remote_socket_ ? ::send(caller_fd_, buffer.data() + done, chunk, MSG_NOSIGNAL | MSG_DONTWAIT)
                         : ::write(caller_fd_, buffer.data() + done, chunk);
    }
    if (n > 0) {
      done += static_cast<size_t>(n);
      starting = true;  // the caller took some: any wait starts afresh
      continue;
    }
    if (n < 0 && errno == EINTR && !hangup_requested()) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      int wait_ms;
      if (stalled_) {
        wait_ms = stalled_(starting);
      } else {
        wait_ms = unsupervised_ms;
        unsupervised_ms = 0;
      }
      starting = false;
      if (wait_ms <= 0 || hangup_requested()) {
        ok = false;
        break;
      }
      pollfd fds[2] = {{caller_fd_, POLLOUT, 0}, {hangup_fd(), POLLIN, 0}};
      poll(fds, hangup_fd() >= 0 ? 2 : 1, wait_ms);
      continue;
    }
    ok = false;  // the caller's side is gone (a closed pipe, a reset socket, a hang-up)
    break;
  }
  buffer.clear();
  return ok;
}

// The sysop's screen and log are written as they come: the sysop's own
// terminal or file, never held up by a caller.
bool FdLine::write_all(int fd, std::string& buffer) {
  if (fd == config_.remote_out) return send_to_caller(buffer);
  size_t done = 0;
  bool ok = true;
  while (done < buffer.size()) {
    ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) {
      if (hangup_requested()) {
        ok = false;
        break;
      }
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 1000);
      if (hangup_requested()) {
        ok = false;
        break;
      }
      continue;
    }
    ok = false;
    break;
  }
  buffer.clear();
  return ok;
}

void FdLine::flush() {
  if (!remote_buffer_.empty()) {
    if (config_.remote_out < 0 || output_failed_) remote_buffer_.clear();
    else if (!write_all(config_.remote_out, remote_buffer_)) output_failed_ = true;
  }
  if (!local_buffer_.empty()) {
    if (config_.local_out < 0 || local_failed_) local_buffer_.clear();
    else if (!write_all(config_.local_out, local_buffer_)) local_failed_ = true;
  }
  if (!log_buffer_.empty()) {
    if (log_failed_) log_buffer_.clear();
    else if (!write_all(config_.log_out, log_buffer_)) log_failed_ = true;
  }
}

void FdLine::pull(Source& s) {
  if (s.fd < 0 || s.ended) return;
  pollfd p{s.fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return;
  char buf[4096];
  ssize_t n = ::read(s.fd, buf, sizeof buf);
  if (n == 0) {
    s.ended = true;
    return;
  }
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) s.ended = true;
    return;
  }
  if (s.empty()) {
    s.ready.clear();
    s.taken = 0;
  }
  std::string_view in(buf, static_cast<size_t>(n));
  std::string data, reply, text;
  if (s.has_telnet) {
    s.telnet.feed(in, data, reply);
    in = data;
    if (!reply.empty() && config_.remote_out >= 0 && !output_failed_) {
      remote_buffer_ += reply;
      if (!write_all(config_.remote_out, remote_buffer_)) output_failed_ = true;
    }
  }
  if (s.has_utf8) {
    s.utf8.feed(in, text);
    in = text;
  }
  s.returns.feed(in, s.ready);
}

int FdLine::take(Source& s) {
  if (s.empty()) pull(s);
  if (s.empty()) return -1;
  return static_cast<unsigned char>(s.ready[s.taken++]);
}

bool FdLine::data_ready() {
  if (remote_.empty()) pull(remote_);
  return !remote_.empty();
}

int FdLine::receive() { return take(remote_); }

bool FdLine::dcd_present() {
  long long now = monotonic_ms();
  if (dcd_checked_ms_ >= 0 && now - dcd_checked_ms_ < 50) return dcd_;
  dcd_checked_ms_ = now;
  int bits = 0;
  // A device without modem lines (a pseudo-terminal standing in for a port)
  // has carrier for as long as it is open.
  if (ioctl(config_.remote_in, TIOCMGET, &bits) == 0) dcd_ = (bits & TIOCM_CAR) != 0;
  return dcd_;
}

bool FdLine::carrier() {
  if (hangup_requested() || output_failed_) return false;
  if (config_.remote_in < 0) return true;
  if (remote_.ended && remote_.empty()) return false;
  if (config_.serial && !dcd_present()) return false;
  return true;
}

bool FdLine::local_key_ready() {
  if (keyboard_.fd >= 0 && config_.keyboard_raw && !raw_done_) {
    raw_done_ = true;
    enter_raw_mode();
  }
  if (keyboard_.empty()) pull(keyboard_);
  return !keyboard_.empty();
}

int FdLine::local_key() { return take(keyboard_); }

bool FdLine::local_input_closed() {
  // No keyboard at all is a keyboard that never gives a key.
  if (keyboard_.fd < 0) return true;
  return keyboard_.ended && keyboard_.empty();
}

void FdLine::wait(int timeout_ms) {
  flush();
  if (!remote_.empty() || !keyboard_.empty()) return;
  // A caller whose input ended or whose output failed is gone: the next
  // carrier check must come now, not at the next minute.
  if (config_.remote_in >= 0 && (remote_.ended || output_failed_)) return;
  pollfd fds[3];
  int n = 0;
  if (remote_.fd >= 0 && !remote_.ended) fds[n++] = {remote_.fd, POLLIN, 0};
  if (keyboard_.fd >= 0 && !keyboard_.ended) fds[n++] = {keyboard_.fd, POLLIN, 0};
  if (hangup_fd() >= 0) fds[n++] = {hangup_fd(), POLLIN, 0};
  if (config_.serial && (timeout_ms < 0 || timeout_ms > kSerialPollMs)) timeout_ms = kSerialPollMs;
  if (hangup_requested()) return;
  poll(fds, n, timeout_ms);
}

std::unique_ptr<Line> make_local_line(const LineOptions& options) {
  FdLineConfig c;
  c.local_out = STDOUT_FILENO;
  // A program whose whole screen is the sysop's writes all of it to the
  // log, in one stream so that nothing changes order.
  if (options.log_fd >= 0 && options.screen_to_log) c.local_out = options.log_fd;
  else c.log_out = options.log_fd;
  c.local_in = STDIN_FILENO;
  c.local_utf8 = locale_is_utf8();
  c.keyboard_raw = true;
  c.options = options;
  return std::make_unique<FdLine>(c);
}

std::unique_ptr<Line> make_stdio_line(const LineOptions& options) {
  FdLineConfig c;
  c.remote_in = STDIN_FILENO;
  c.remote_out = STDOUT_FILENO;
  // The local screen takes the sysop's lines alone: standard error, or the
  // log instead (where standard error reaches the caller, as on a
  // pseudo-terminal).
  c.local_out = options.log_fd >= 0 ? options.log_fd : STDERR_FILENO;
  c.mirrors = false;
  c.local_utf8 = locale_is_utf8();
  c.options = options;
  c.options.telnet = false;
  return std::make_unique<FdLine>(c);
}

namespace {

// A caller on a line of its own (socket, serial): the sysop's screen is
// standard output, and the keyboard is standard input while it is a terminal.
// Whether two descriptors are one open file (a socket handed over as
// standard output too).
bool same_file(int a, int b) {
  struct stat sa, sb;
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

FdLineConfig remote_with_console(int fd, const LineOptions& options) {
  FdLineConfig c;
  c.remote_in = fd;
  c.remote_out = fd;
  // The sysop's screen must never be the caller's own line.
  c.local_out = same_file(fd, STDOUT_FILENO) ? -1 : STDOUT_FILENO;
  c.log_out = options.log_fd;
  c.local_in = isatty(STDIN_FILENO) && !same_file(fd, STDIN_FILENO) ? STDIN_FILENO : -1;
  c.keyboard_raw = true;
  c.local_utf8 = locale_is_utf8();
  c.options = options;
  return c;
}

}  // namespace

std::unique_ptr<Line> make_socket_line(int fd, const LineOptions& options) {
  return std::make_unique<FdLine>(remote_with_console(fd, options));
}

namespace {

// Bytes as they come, at the speed the BBS left the port at; carrier is
// read from the modem lines, so the port itself ignores them.
void raw_port(int fd) {
  termios t;
  if (tcgetattr(fd, &t) != 0) return;
  t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB);
  t.c_cflag |= CS8 | CREAD | CLOCAL;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &t);
}

}  // namespace

std::unique_ptr<Line> make_serial_line(const std::string& device, const LineOptions& options,
                                       std::string* error) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return nullptr;
  }
  raw_port(fd);
  FdLineConfig c = remote_with_console(fd, options);
  c.own_remote = true;
  c.serial = true;
  c.options.telnet = false;
  return std::make_unique<FdLine>(c);
}

std::unique_ptr<Line> make_serial_line_on(int fd, const LineOptions& options) {
  raw_port(fd);
  FdLineConfig c = remote_with_console(fd, options);
  c.serial = true;
  c.options.telnet = false;
  return std::make_unique<FdLine>(c);
}

}  // namespace comkit
