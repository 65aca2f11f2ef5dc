// Planet motion as the sysop's terminal shows it, and as a scheduler gets
// it: the spinner, colours and cursor moves on a terminal only; nothing but
// errors with --quiet.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/launch.h"
#include "tests/support/support.h"

namespace {

using testing_support::RunResult;
using testing_support::TempDir;

// Escape-free output of a one-loop run without a terminal. The piped and the log test compare it
// in full, so both must give these same bytes.
const std::string kPlain = "Using 1 movement Loop(s)\r\n   \xAF\xAFPlanets are set in motion!...\r\n\r\n";

// GoogleTest builds a new fixture for each test, so planets moved or files removed in one test are
// not seen by the next.
class RevolveScreen : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::write_universe(dir, testing_support::mini_universe()); }
  RunResult run(std::vector<std::string> args) {
    testing_support::RunOptions o;
    o.args = std::move(args);
    o.env = {{"FARSPAN_SEED", "3"}};
    return testing_support::run_program("revolve", dir.path(), o);
  }
  TempDir dir;
};

TEST_F(RevolveScreen, PipedRunIsPlainText) {
  RunResult r = run({});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, kPlain);
  // This second run starts from the planets the first one moved. The listing after the heading
  // depends on them, so only its beginning is compared.
  r = run({"2", "/s"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind("Using 2 movement Loop(s)\r\n   \xAF\xAFPlanets are set in motion!...\r\n\r\nMALACHI Home Galaxy: ", 0),
            0u)
      << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\f'), std::string::npos);
}

TEST_F(RevolveScreen, TerminalShowsTheSpinnerInColour) {
  testing_support::LaunchOptions o;
  o.env = {{"FARSPAN_SEED", "3"}};
  const auto r = testing_support::launch("revolve", dir.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.caller;
  EXPECT_EQ(r.caller.rfind("\x1b[2J\x1b[4;3;H\x1b[0;0;36;40mUsing 1 movement Loop(s)", 0), 0u)
      << r.caller;
  // Frame 0 sets the colour, and frame 1 needs just the cursor move back to row 7, column 3, to
  // overwrite it. The count starts at 0 and reaches 351.
  EXPECT_NE(r.caller.find("\x1b[7;3;H\x1b[0;1;37;40m\\ ( 0)\x1b[7;3;H| ( 1)"), std::string::npos);
  EXPECT_NE(r.caller.find("\x1b[7;3;H- (351)"), std::string::npos);
}

TEST_F(RevolveScreen, QuietPrintsNothingButErrors) {
  const std::string before = dir.read("PLANET.DAT");
  RunResult r = run({"--quiet", "3", "/S"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  // Silence alone could also mean that nothing ran; the changed file shows that the planets moved.
  EXPECT_NE(dir.read("PLANET.DAT"), before);
  std::remove(dir.file("PLANET.DAT").c_str());
  r = run({"--quiet"});
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.out, "PLANET.DAT file missing! Please inform SYSOP!\r\n");
}

TEST_F(RevolveScreen, LogTakesTheWholeScreen) {
  RunResult r = run({"--log", "motion.log"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("motion.log"), kPlain);
}

TEST_F(RevolveScreen, BadCommandLineTouchesNothing) {
  // Both files are joined into one string, so a single comparison at the end covers all four
  // refused runs.
  const std::string before = dir.read("PLANET.DAT") + dir.read("PLAYERS.DAT");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"5", "--loops", "3"}, {"--stdio"}, {"--quiet=1"}}) {
    const RunResult r = run(args);
    EXPECT_EQ(r.exit_code, 64) << args[0];
    EXPECT_EQ(r.out, "");
    // Exactly one line feed means a one-line message, without the usage text after it.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("revolve: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(dir.read("PLANET.DAT") + dir.read("PLAYERS.DAT"), before);
}

TEST_F(RevolveScreen, HelpAndVersion) {
  RunResult r = run({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // Help and version end their lines with a bare line feed, unlike the \r\n of the game's own
  // screen.
  EXPECT_EQ(r.out.rfind("Usage: revolve [OPTION]... [LOOPS] [/S]\n", 0), 0u) << r.out;
  r = run({"--version"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "revolve (FARSPAN) 2.10\n");
}

}  // namespace
