// A caller whose side takes no more output: the write waits in the kernel,
// the time and inactivity limits go on counting, and a caller who has taken
// nothing for the inactivity limit is given up.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "comkit/comkit.h"
#include "comkit/fd_line.h"
#include "tests/comkit/fixture.h"

namespace {

using namespace std::chrono;

// A pipe the caller's output goes into, as small as the kernel makes one.
struct CallerPipe {
  int fds[2] = {-1, -1};
  CallerPipe() {
    EXPECT_EQ(::pipe(fds), 0);
    ::fcntl(fds[1], F_SETPIPE_SZ, 4096);
  }
  ~CallerPipe() {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
  }
  int read_end() const { return fds[0]; }
  int write_end() const { return fds[1]; }
  std::string drain() const {
    std::string got;
    const int flags = ::fcntl(fds[0], F_GETFL);
    ::fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
    char buf[65536];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
    ::fcntl(fds[0], F_SETFL, flags);
    return got;
  }
};

std::unique_ptr<comkit::FdLine> caller_line(const CallerPipe& out, int keys_fd) {
  comkit::FdLineConfig c;
  c.remote_in = keys_fd;
  c.remote_out = out.write_end();
  c.mirrors = false;
  return std::make_unique<comkit::FdLine>(c);
}

std::string bytes(size_t n) {
  std::string s(n, ' ');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

TEST(OutputStall, AWriteThatCannotProceedAsksHowLongToWaitAndGivesUpWhenTold) {
  CallerPipe out, keys;
  auto line = caller_line(out, keys.read_end());
  std::vector<bool> asked;
  line->on_output_stall([&](bool starting) {
    asked.push_back(starting);
    return asked.size() < 4 ? 20 : 0;
  });
  const std::string sent = bytes(100000);
  const auto t0 = steady_clock::now();
  line->send(sent);
  line->flush();
  EXPECT_LT(steady_clock::now() - t0, seconds(5));
  EXPECT_EQ(asked, (std::vector<bool>{true, false, false, false}));
  EXPECT_FALSE(line->carrier());
  // What got through is the start of what was sent, nothing torn or doubled.
  const std::string got = out.drain();
  EXPECT_GT(got.size(), 0u);
  EXPECT_LT(got.size(), sent.size());
  EXPECT_EQ(got, sent.substr(0, got.size()));
  // The descriptor the BBS handed over is left blocking, as it was.
  EXPECT_EQ(::fcntl(out.write_end(), F_GETFL) & O_NONBLOCK, 0);
}

TEST(OutputStall, ASlowReaderGetsEverythingInOrder) {
  CallerPipe out, keys;
  auto line = caller_line(out, keys.read_end());
  int waits = 0;
  line->on_output_stall([&](bool) {
    ++waits;
    return 1000;
  });
  const std::string sent = bytes(300000);
  std::string got;
  std::thread reader([&] {
    char buf[1000];
    while (got.size() < sent.size()) {
      const ssize_t n = ::read(out.read_end(), buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
      std::this_thread::sleep_for(microseconds(50));
    }
  });
  line->send(sent);
  line->flush();
  reader.join();
  EXPECT_TRUE(line->carrier());
  EXPECT_EQ(got, sent);
  EXPECT_GT(waits, 0);
}

TEST(OutputStall, WithoutSupervisionALineGivesUpAfterAFewSeconds) {
  CallerPipe out, keys;
  auto line = caller_line(out, keys.read_end());
  const auto t0 = steady_clock::now();
  line->send(bytes(100000));
  line->flush();
  const auto took = steady_clock::now() - t0;
  EXPECT_GE(took, seconds(4));
  EXPECT_LT(took, seconds(10));
  EXPECT_FALSE(line->carrier());
}

// The unit on a caller's line whose output nobody reads, with a clock where
// a minute passes every tenth of a second.
struct StalledCall {
  CallerPipe out, keys;
  comkit::Comkit ck;
  explicit StalledCall(int minutes) {
    comkit::Hooks hooks;
    hooks.nodelay = true;
    hooks.start_time = comkit_test::kNoon;
    hooks.clock_rate = 600;
    ck.clock = comkit::Clock(hooks);
    ck.line = caller_line(out, keys.read_end());
    comkit::supervise_output(ck);
    ck.LOCAL = false;
    ck.INACTIVEVAL = 2;
    ck.TIMEREMAINING = static_cast<int16_t>(minutes);
  }
  // Shows page after page until the call ends; the exit code.
  int show_until_gone() {
    return comkit_test::exit_code([&] {
      for (;;) {
        comkit::DISPLAY(ck, 0, 15, 0, bytes(1000));
        comkit::FLUSH(ck);
      }
    });
  }
};

TEST(OutputStall, ACallerWhoReadsNothingForTheInactivityLimitIsGone) {
  StalledCall call(60);
  const auto t0 = steady_clock::now();
  EXPECT_EQ(call.show_until_gone(), comkit::kInactive);
  // Two minute boundaries of the fast clock: well under a second.
  EXPECT_LT(steady_clock::now() - t0, seconds(3));
  // The minutes waited were charged: the start's and the two boundaries.
  EXPECT_GE(call.ck.TIMEREMAINING, 56);
  EXPECT_LE(call.ck.TIMEREMAINING, 58);
  EXPECT_FALSE(comkit::CARRIER(call.ck));
}

TEST(OutputStall, TheTimeLimitRunsOnWhileOutputWaits) {
  StalledCall call(2);
  call.ck.INACTIVEVAL = 50;
  EXPECT_EQ(call.show_until_gone(), comkit::kTimeLimit);
  EXPECT_EQ(call.ck.TIMEREMAINING, 0);
}

TEST(OutputStall, AHangUpWhileOutputWaitsEndsTheCallAtOnce) {
  StalledCall call(60);
  call.ck.INACTIVEVAL = 50;
  std::thread hangup([] {
    std::this_thread::sleep_for(milliseconds(300));
    ::raise(SIGHUP);
  });
  comkit::install_signal_handlers();
  const auto t0 = steady_clock::now();
  EXPECT_EQ(call.show_until_gone(), comkit::kCarrierLost);
  hangup.join();
  EXPECT_LT(steady_clock::now() - t0, seconds(3));
  comkit::clear_hangup();
}

}  // namespace
