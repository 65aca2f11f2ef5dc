/*
 * Starts a program in a child process and plays its caller over a pseudo-terminal, a serial-like
 * terminal pair or a socket pair. The parent keeps one end of the line, and a single loop reaps
 * the child, collects output, hangs up on a marker and types the keys until the program is gone or
 * time runs out. On a pseudo-terminal the standard streams are the line itself; otherwise stdout
 * and stderr go to files that are read back at the end.
 */
#include "tests/support/launch.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "tests/support/support.h"

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// With fd 5, "-h{SOCKET}" becomes "-h5". The search restarts from the front each time, and ends
// because the digits put in never form the mark.
std::string replace_socket(std::string arg, int fd) {
  const std::string mark = "{SOCKET}";
  for (size_t at; (at = arg.find(mark)) != std::string::npos;) arg.replace(at, mark.size(), std::to_string(fd));
  return arg;
}

// Runs in the forked child and must not return into the test's code, so failures leave through
// _exit(127), which skips the parent's exit handlers.
[[noreturn]] void exec_program(const std::string& path, const std::string& dir, const LaunchOptions& options) {
  if (::chdir(dir.c_str()) != 0) ::_exit(127);
  for (const char* v : {"FARSPAN_NODELAY", "FARSPAN_SEED", "FARSPAN_NOW", "FARSPAN_CLOCK_RATE", "LC_ALL", "LC_CTYPE"})
    ::unsetenv(v);
  ::setenv("LANG", "C", 1);
  ::setenv("FARSPAN_NODELAY", "1", 1);
  // Applied last, so a test can override the defaults above, LANG included.
  for (const auto& [k, v] : options.env) ::setenv(k.c_str(), v.c_str(), 1);
  std::vector<std::string> args;
  for (const std::string& a : options.args) args.push_back(replace_socket(a, options.socket_fd));
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  // Pointers are taken only once args is complete, as a growing vector would move its strings.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(path.c_str(), argv.data());
  ::_exit(127);
}

bool cooked(int master) {
  termios t;
  return ::tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) && (t.c_lflag & ICANON);
}

}  // namespace

LaunchResult launch(const std::string& program, const std::string& dir, const LaunchOptions& options) {
  const std::string path = program_path(program);
  const bool pty = options.via == LaunchOptions::Via::Pty;
  LaunchResult r;
  int caller = -1;  // our end of the caller's line
  pid_t pid;
  ::signal(SIGPIPE, SIG_IGN);
  if (pty) {
    int master, slave;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    // Read before the fork, so it records the terminal's state before the program can change it.
    r.was_cooked = cooked(master);
    pid = ::fork();
    if (pid == 0) {
      ::close(master);
      ::setsid();
      ::ioctl(slave, TIOCSCTTY, 0);
      for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
      if (slave > 2) ::close(slave);
      exec_program(path, dir, options);
    }
    ::close(slave);
    caller = master;
  } else {
    int sv[2];
    if (options.via == LaunchOptions::Via::Serial) {
      if (::openpty(&sv[0], &sv[1], nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
    } else if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) {
      throw std::runtime_error("socketpair failed");
    }
    pid = ::fork();
    if (pid == 0) {
      ::close(sv[0]);
      const int null_in = ::open("/dev/null", O_RDONLY);
      const int out = ::open((dir + "/" + options.stdout_file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = ::open((dir + "/" + options.stderr_file).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(null_in, 0);
      ::dup2(out, 1);
      ::dup2(err, 2);
      // If the descriptor already has the wanted number, dup2 would do nothing and the close would
      // shut the program's only line.
      if (sv[1] != options.socket_fd) {
        ::dup2(sv[1], options.socket_fd);
        ::close(sv[1]);
      }
      exec_program(path, dir, options);
    }
    ::close(sv[1]);
    caller = sv[0];
  }
  ::fcntl(caller, F_SETFL, O_NONBLOCK);

  const auto deadline = Clock::now() + std::chrono::seconds(options.timeout_seconds);
  const auto ready_by = Clock::now() + std::chrono::seconds(5);
  bool typed = options.keys.empty();
  size_t sent = 0;
  bool line_open = true, exited = false;
  int status = 0;
  while (Clock::now() < deadline) {
    if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) exited = true;
    if (line_open) {
      char buf[65536];
      for (;;) {
        // The descriptor is non-blocking, so this drains what is waiting and then falls out with
        // EAGAIN.
        const ssize_t n = ::read(caller, buf, sizeof buf);
        if (n > 0) {
          r.caller.append(buf, static_cast<size_t>(n));
          continue;
        }
        // On a pseudo-terminal EIO says every slave descriptor is closed.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
          ::close(caller);
          line_open = false;
        }
        break;
      }
    }
    // Searches everything received so far, so a marker split between two reads is still found.
    if (line_open && !options.hang_up_after.empty() && r.caller.find(options.hang_up_after) != std::string::npos) {
      if (!pty) ::shutdown(caller, SHUT_RDWR);
      ::close(caller);
      line_open = false;
    }
    // On a pseudo-terminal, keys wait until echo or line mode is off, or five seconds have passed;
    // typed sooner, they would be echoed and held for a newline. A write may be partial, so sent
    // marks where the next pass resumes.
    if (line_open && !typed && (!pty || !cooked(caller) || Clock::now() > ready_by)) {
      const ssize_t n = ::write(caller, options.keys.data() + sent, options.keys.size() - sent);
      if (n > 0) sent += static_cast<size_t>(n);
      typed = sent == options.keys.size();
    }
    if (exited) {
      // The program is gone; what it wrote may still wait on our end.
      if (!line_open) break;
      pollfd p{caller, POLLIN, 0};
      // After the exit, 50 ms without anything to read ends the wait for leftover output.
      if (::poll(&p, 1, 50) <= 0) break;
      continue;
    }
    pollfd p{caller, POLLIN, 0};
    if (line_open) ::poll(&p, 1, 10);
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!exited) {
    if (::waitpid(pid, &status, WNOHANG) != pid) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // A killed program gets -1, as does one ended by a signal; a normal exit with 3 gives 3.
      status = -1;
    }
  }
  if (line_open) ::close(caller);
  r.exit_code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
  if (!pty) {
    auto slurp = [&](const std::string& name) {
      std::string s;
      const int fd = ::open((dir + "/" + name).c_str(), O_RDONLY);
      // A file that cannot be opened reads as empty text.
      if (fd < 0) return s;
      char buf[65536];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) s.append(buf, static_cast<size_t>(n));
      ::close(fd);
      return s;
    };
    r.out = slurp(options.stdout_file);
    r.err = slurp(options.stderr_file);
  }
  return r;
}

}  // namespace testing_support
