/*
 * Runs a child program on three pipes and lets a test talk to it while it runs. The constructor
 * forks; the child goes into exec_child, and the parent keeps the write end of standard input and
 * the read ends of both outputs. Output is read in pump alone, which wait_for, wait and
 * running_after call in bounded turns, so text gathers in out_ and err_ whichever of them is
 * waiting. ended_ records that the child was reaped, and no signal is sent to pid_ after that.
 */
#include "tests/support/spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 once the deadline has passed, because poll would take a negative timeout to mean
// waiting without limit.
int ms_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

Spawned::Spawned(const std::string& program, const std::string& dir, const RunOptions& options) {
  int in[2], out[2], err[2];
  if (::pipe(in) || ::pipe(out) || ::pipe(err)) throw std::runtime_error("pipe failed");
  const std::string path = program.find('/') == std::string::npos ? program_path(program) : program;
  pid_ = ::fork();
  if (pid_ == 0) exec_child(path, dir, options, in, out, err);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  in_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
  ::signal(SIGPIPE, SIG_IGN);
  if (!options.input.empty()) send(options.input);
}

Spawned::~Spawned() {
  // The waitpid after the kill leaves no zombie behind. Once ended_ is set the system may give the
  // same pid to another process, so it must not be signalled.
  if (!ended_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  for (int fd : {in_, out_fd_, err_fd_})
    if (fd >= 0) ::close(fd);
}

void Spawned::send(std::string_view bytes) {
  while (!bytes.empty() && in_ >= 0) {
    const ssize_t n = ::write(in_, bytes.data(), bytes.size());
    if (n <= 0) return;  // the program is gone
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

void Spawned::close_input() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

bool Spawned::pump(int ms) {
  std::vector<pollfd> fds;
  if (out_fd_ >= 0) fds.push_back({out_fd_, POLLIN, 0});
  if (err_fd_ >= 0) fds.push_back({err_fd_, POLLIN, 0});
  if (fds.empty()) return false;
  // A wait in which nothing arrived still returns true; false is kept for both outputs having
  // ended.
  if (::poll(fds.data(), fds.size(), ms) <= 0) return true;
  for (const pollfd& p : fds) {
    // A closed pipe can show up here as POLLHUP though only POLLIN was asked for; the read then
    // gives 0 and the descriptor is closed and set to -1.
    if (!p.revents) continue;
    char buf[65536];
    const ssize_t n = ::read(p.fd, buf, sizeof buf);
    std::string& into = p.fd == out_fd_ ? out_ : err_;
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
    } else {
      ::close(p.fd);
      (p.fd == out_fd_ ? out_fd_ : err_fd_) = -1;
    }
  }
  return true;
}

bool Spawned::wait_for(std::string_view text, int timeout_ms, bool err) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if ((err ? err_ : out_).find(text) != std::string::npos) return true;
    const int left = ms_left(deadline);
    if (left == 0 || !pump(left)) return (err ? err_ : out_).find(text) != std::string::npos;
  }
}

int Spawned::wait(int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // The pump is cut to 50 ms so that an exit is noticed soon even when nothing is written. With
  // both outputs closed it returns at once, and the short sleep keeps the loop from spinning.
  while (!ended_) {
    // Output first, so that a program blocked on a full pipe can go on.
    if (!pump(std::min(ms_left(deadline), 50))) ::usleep(5000);
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
      ended_ = true;
    } else if (ms_left(deadline) == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      ended_ = true;
      return -1;
    }
  }
  // Text written just before the exit may still lie in the pipes, so they are read until both
  // reach end of file.
  while (pump(0) && (out_fd_ >= 0 || err_fd_ >= 0)) {
  }
  return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

bool Spawned::running_after(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (ms_left(deadline) > 0) {
    pump(std::min(ms_left(deadline), 20));
    if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
      ended_ = true;
      return false;
    }
  }
  return true;
}

void Spawned::kill(int signal) {
  if (!ended_ && pid_ > 0) ::kill(pid_, signal);
}

}  // namespace testing_support
