// The program shell: every way out of a program's work reaches its exit
// handler, whose code the process gets.
#include "comkit/shell.h"

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include "comkit/platform.h"

namespace comkit {
namespace {

// Pairs one Comkit with a handler that records what it is given, so a fresh ShellRun per case
// starts with an empty `seen`.
struct ShellRun {
  Comkit ck;
  std::vector<Ending> seen;  // what the exit handler was given
  int exit_handler(const Ending& e) {
    seen.push_back(e);
    // The added 1000 proves that run_program returns the handler's answer and not the ending's own
    // code: a normal return, code 0, must come out as 1000.
    return exit_code_of(e) + 1000;  // the handler's own answer, told apart
  }
  int run(const std::function<void()>& body) {
    return run_program(ck, ShellOptions{.session = {}, .raw_keyboard = false}, body,
                       [&](const Ending& e) { return exit_handler(e); });
  }
};

TEST(Shell, EveryEndingReachesTheExitHandler) {
  struct Case {
    const char* what;
    std::function<void()> body;
    int code;
    bool runtime_error;
  } cases[] = {
      {"returned", [] {}, 0, false},
      {"halted", [] { HALT(kTimeLimit); }, kTimeLimit, false},
      {"run-time error", [] { throw RunTimeError(kWriteError, "disk full"); }, kWriteError, true},
      {"other failure", [] { throw std::logic_error("bug"); }, kOtherFailure, true},
      {"out of memory", [] { throw std::bad_alloc(); }, kOutOfMemory, true},
  };
  for (const Case& c : cases) {
    ShellRun r;
    EXPECT_EQ(r.run(c.body), c.code + 1000) << c.what;
    // One entry means the handler ran exactly once; the check is fatal because seen[0] is read
    // next.
    ASSERT_EQ(r.seen.size(), 1u) << c.what;
    EXPECT_EQ(r.seen[0].code, c.code) << c.what;
    EXPECT_EQ(r.seen[0].runtime_error, c.runtime_error) << c.what;
  }
}

TEST(Shell, TerminationSignalEndsTheWorkLikeADroppedLine) {
  // Must come before the raise, since the default action of SIGTERM would kill the test process.
  install_signal_handlers();
  ShellRun r;
  bool went_on = false;
  const int code = r.run([&] {
    std::raise(SIGTERM);
    // The raise itself returns; the work ends here, when the display call notices the hang-up
    // request.
    SDISPLAY(r.ck, 0, 15, 0, "never shown");
    went_on = true;
  });
  // The request outlives the run and would end the work of later tests too.
  clear_hangup();
  EXPECT_FALSE(went_on);
  EXPECT_EQ(code, kCarrierLost + 1000);
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_FALSE(r.seen[0].runtime_error);
}

TEST(Shell, AnExitHandlerThatFailsLeavesTheEndingsCode) {
  Comkit ck;
  const int code = run_program(
      ck, ShellOptions{.session = {}, .raw_keyboard = false}, [] { HALT(kInactive); },
      [](const Ending&) -> int { throw RunTimeError(kWriteError, "console gone"); });
  // The handler threw before giving an answer, so the code comes back without any 1000 added.
  EXPECT_EQ(code, kInactive);
}

}  // namespace
}  // namespace comkit
