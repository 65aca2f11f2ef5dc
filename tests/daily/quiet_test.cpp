// The nightly run as a scheduler starts it: no spinner and no terminal
// codes where standard output is not a terminal, nothing but errors with
// --quiet, everything in the file named with --log.
#include "tests/daily/fixture.h"

namespace daily_test {
namespace {

using testing_support::run_program;

// Starts the real fsdaily program in a temporary directory holding a small universe, and judges it
// by its exit code, its two output streams and its files. Each test gets a fresh directory, so
// damage done by one cannot reach another.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    testing_support::write_universe(dir, u);
  }
  testing_support::RunResult run(std::vector<std::string> args) {
    testing_support::RunOptions o;
    o.args = std::move(args);
    // A fixed seed makes the random parts of the night the same in each run.
    o.env = {{"FARSPAN_SEED", "7"}};
    return run_program("fsdaily", dir.path(), o);
  }
  testing_support::TempDir dir;
  testing_support::MiniUniverse u;
};

TEST_F(SchedulerTest, PipedRunShowsTheStepsWithoutSpinnerOrCodes) {
  const auto r = run({});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // The spinner works with backspaces and the cursor codes start with an escape, so the absence of
  // both bytes shows that neither was sent.
  EXPECT_EQ(r.out.find('\b'), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
  for (const char* line : {"                  FARSPAN DAILY MAINTAINCE in Progress...\r\n\r\n",
                           "   \xAF\xAFGiving each player 50 turns...DONE!\r\n",
                           "   \xAF\xAF" "Checking winning conditions...NONE FOUND!\r\n",
                           "   \xAF\xAFPlayers Report (Players.asc)...DONE!\r\n"})
    EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
  EXPECT_EQ(r.err, "");
}

TEST_F(SchedulerTest, QuietRunPrintsNothingButDoesTheWork) {
  const std::string before = dir.read("PLAYERS.DAT");
  const auto r = run({"--quiet"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  // Silence alone would also fit a program that did nothing, so the changed player file and the
  // new report prove that the night was played.
  EXPECT_NE(dir.read("PLAYERS.DAT"), before);
  EXPECT_TRUE(dir.exists("PLAYERS.ASC"));
}

TEST_F(SchedulerTest, QuietRunStillReportsWhatWentWrong) {
  std::remove(dir.file("PLANET.DAT").c_str());
  const auto r = run({"--quiet"});
  EXPECT_EQ(r.exit_code, 4);
  // The error goes to standard output, even with --quiet, and is the sole text there.
  EXPECT_EQ(r.out, "PLANET.DAT file missing! Please inform SYSOP!\r\n");
}

TEST_F(SchedulerTest, LogTakesTheWholeScreen) {
  // Text from an earlier night must survive at the start of the log, with the new run after it.
  dir.write("night.log", "earlier night\r\n");
  const auto r = run({"--log", "night.log"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  const std::string log = dir.read("night.log");
  EXPECT_EQ(log.rfind("earlier night\r\n", 0), 0u);  // appended
  EXPECT_NE(log.find("   \xAF\xAFGiving each player 50 turns...DONE!\r\n"), std::string::npos) << log;
}

TEST_F(SchedulerTest, BadCommandLineTouchesNothing) {
  const std::string before = dir.read("PLAYERS.DAT");
  // Among these are an unknown option, a stray argument, a wait that is no number, a flag given a
  // value and a --log without its file name.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"5"}, {"--stdio"}, {"--wait", "x"}, {"--quiet=yes"}, {"--log"}}) {
    const auto r = run(args);
    // 64 is the customary exit code for a usage error. The complaint is one line on standard
    // error, and standard output stays empty.
    EXPECT_EQ(r.exit_code, 64) << args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("fsdaily: ", 0), 0u) << r.err;
  }
  EXPECT_EQ(dir.read("PLAYERS.DAT"), before);
  // A completed night writes these two files, so their absence shows that the arguments are
  // checked before the work starts.
  EXPECT_FALSE(dir.exists("FARSPAN.DEF"));
  EXPECT_FALSE(dir.exists("PLAYERS.ASC"));
}

// In-process: the screen helpers on a log or pipe.
class PlainScreenTest : public DailyTest {};

TEST_F(PlainScreenTest, NoSpinnerWhereTheScreenIsNoTerminal) {
  screen->terminal = false;
  daily::progress(*ctx, "Planets are Producing...");
  for (int i = 0; i < 5; ++i) daily::spin(*ctx);
  daily::done(*ctx);
  // Five spins leave no bytes at all between the step and its DONE!.
  EXPECT_EQ(screen->local_out, "   \xAF\xAFPlanets are Producing...DONE!\r\n");
  screen->local_out.clear();
  screen->terminal = true;
  daily::progress(*ctx, "Special Sales...");
  for (int i = 0; i < 5; ++i) daily::spin(*ctx);
  daily::done(*ctx);
  EXPECT_EQ(screen->local_out, "   \xAF\xAFSpecial Sales...\\\b|\b/\b-\b\\\bDONE!\r\n");
}

TEST_F(PlainScreenTest, QuietShowsOnlyWarnings) {
  ctx->quiet = true;
  daily::progress(*ctx, "Planets are Producing...");
  daily::spin(*ctx);
  // The one call of the five that must get through; warn() adds the line end itself.
  daily::warn(*ctx, "PLANET.DAT holds only 3 of 352 planet records; the missing planets are skipped.");
  daily::done(*ctx);
  daily::say(*ctx, "banner");
  EXPECT_EQ(screen->local_out,
            "PLANET.DAT holds only 3 of 352 planet records; the missing planets are skipped.\r\n");
}

}  // namespace
}  // namespace daily_test
