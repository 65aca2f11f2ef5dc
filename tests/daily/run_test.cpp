// The program end to end: the order of the run, its screen and exit codes.
#include <sys/stat.h>

#include <csignal>

#include "comkit/line.h"

#include "tests/daily/fixture.h"
#include "tests/support/launch.h"

namespace daily_test {
namespace {

using testing_support::run_program;

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override { u = testing_support::mini_universe(); }
  testing_support::RunResult run(const std::map<std::string, std::string>& env = {{"FARSPAN_SEED", "7"}}) {
    testing_support::RunOptions o;
    o.env = env;
    return run_program("fsdaily", dir.path(), o);
  }
  testing_support::TempDir dir;
  testing_support::MiniUniverse u;
};

TEST_F(RunTest, RunsEveryStepInOrder) {
  u.players[5].NAME = "Some One";
  u.players[5].ALIAS = "Some One";
  u.planets[200].CONTROL = 5;
  u.players[2].TURNS = 3;
  testing_support::write_universe(dir, u);
  // On the sysop's terminal, which adds a CR to every line end it is sent.
  testing_support::LaunchOptions o;
  o.env = {{"FARSPAN_SEED", "7"}};
  auto r = testing_support::launch("fsdaily", dir.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.caller;
  for (size_t at; (at = r.caller.find("\r\r\n")) != std::string::npos;) r.caller.erase(at, 1);
  r.out = r.caller;
  const std::vector<std::string> steps = {
      "                  FARSPAN DAILY MAINTAINCE in Progress...\r\n\r\n",
      "   \xAF\xAFGiving each player 50 turns...",
      "   \xAF\xAFMALACHI are on the March!...They do nothing for 6 more days!\r\n",
      "   \xAF\xAFPlanets are Producing...",
      "   \xAF\xAF" "Commodity Production...",
      "   \xAF\xAFPlanets are being Taxed!...",
      "   \xAF\xAF" "Checking winning conditions...",
      "\bNONE FOUND!\r\n",
      "   \xAF\xAFPlanetary Report (Planets.asc)...",
      "   \xAF\xAFPlayers Report (Players.asc)...",
  };
  size_t at = 0;
  for (const auto& s : steps) {
    const size_t found = r.out.find(s, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << s << "\n" << r.out;
    at = found + s.size();
  }
  EXPECT_NE(r.out.find("\\\b|\b/\b-\b\\"), std::string::npos);  // the spinner turns
  EXPECT_EQ(dir.read("FARSPAN.DEF"), std::string("\x03\x01\x00\xA8\x61\x00\x00\x32\x00\x64\x00\x01\x00", 13));
  for (const char* f : {"Planets.ASC", "PLAYERS.ASC", "PLAYER.ASC", "LOTTERY.DAT", "PLAYERS.5"})
    EXPECT_TRUE(dir.exists(f)) << f;
  EXPECT_FALSE(dir.exists("WINNING.TXT"));
  EXPECT_EQ(dir.size("PLAYERS.DAT"), 102L * 619);
  EXPECT_EQ(dir.size("PLANET.DAT"), 352L * 224);
}

TEST_F(RunTest, MissingFilesEndWithTheirCodes) {
  struct Case {
    bool players, planets, dead;
    int code;
    std::string message;
  } cases[] = {
      {false, true, false, 4, "PLAYER.DAT file missing! Please inform SYSOP!"},
      {true, false, false, 4, "PLANET.DAT file missing! Please inform SYSOP!"},
      {true, false, true, 1, "PLANET FILE MISSING ABORTING! PLEASE RESTART"},
  };
  for (const auto& c : cases) {
    testing_support::TempDir d;
    auto v = u;
    v.players[5].NAME = "Dead Man";
    v.players[5].DEAD = c.dead;
    testing_support::write_universe(d, v);
    if (!c.players) std::remove(d.file("PLAYERS.DAT").c_str());
    if (!c.planets) std::remove(d.file("PLANET.DAT").c_str());
    const auto r = run_program("fsdaily", d.path(), {});
    EXPECT_EQ(r.exit_code, c.code) << c.message;
    EXPECT_NE(r.out.find(c.message + "\r\n"), std::string::npos) << r.out;
  }
}

TEST_F(RunTest, BadValuesAreSkippedWithoutWritingPastThem) {
  testing_support::write_universe(dir, u);
  // Whole files with a partial record after the last one.
  dir.write("PLANET.DAT", dir.read("PLANET.DAT") + std::string(100, '\0'));
  TREC t;
  t.NAME = "ODD";
  t.PLYRS = {250, 3};
  t.LEADER = 250;
  t.ACTIVE = true;
  dir.write("TEAM.DAT", encode_all(std::vector<TREC>{t}));
  LOTOREC k;
  k.OWNER = 240;
  for (int x = 0; x < 24; ++x) k.NUMBERS[static_cast<size_t>(x)] = true;  // wins every draw
  k.ACTIVE = true;
  dir.write("LOTTERY.DAT", encode_all(std::vector<LOTOREC>{k, k}));
  const auto r = run();
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(dir.size("PLAYERS.DAT"), 102L * 619);
  EXPECT_EQ(dir.size("PLANET.DAT"), 352L * 224 + 100);
  for (const char* msg : {"names captain 250", "belongs to captain 240"})
    EXPECT_NE(r.out.find(msg), std::string::npos) << msg;
}

TEST_F(RunTest, RealOverflowEndsWithRunTimeError205) {
  // A damaged planet record of captain 5 with a population near the real's
  // limit: the tax on it (69 × population × growth) cannot be held.
  u.players[5].NAME = "Some One";
  u.players[5].ALIAS = "Some One";
  u.planets[200].CONTROL = 5;
  u.planets[200].POPULATION = globals::R6(1e38);
  testing_support::write_universe(dir, u);
  const auto r = run();
  EXPECT_EQ(r.exit_code, 205) << r.out;
  EXPECT_NE(r.out.find("   \xAF\xAFPlanets are being Taxed!..."), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\nProgram terminated\r\nRun-time error occurred\r\nExitcode = 205\r\n"
                       "Address of error:\r\n  Segment: 0000\r\n  Offset:  0000\r\n"),
            std::string::npos)
      << r.out;
  // The night stopped half-way changed nothing: the passes before the taxes
  // were never switched in, the reports never written.
  EXPECT_EQ(dir.read("PLANET.DAT"), encode_all(u.planets));
  EXPECT_EQ(dir.read("PLAYERS.DAT"), encode_all(u.players));
  for (const char* f : {"Planets.ASC", "FARSPAN.DEF", "LOTTERY.DAT", "FARSPAN.NEW"})
    EXPECT_FALSE(dir.exists(f)) << f;
}

// A hang-up or termination signal (how a BBS stops a program) ends the run
// like a dropped line, at its next output, with the files closed.
TEST_F(DailyTest, TerminationSignalEndsTheRunWithCodeOne) {
  write(false);
  dir.write("FSNEWS.ASC", "yesterday\r\n");
  const std::string before = dir.read("PLAYERS.DAT");
  comkit::install_signal_handlers();
  std::raise(SIGTERM);
  const int code = daily::main_program(*ctx);
  comkit::clear_hangup();
  EXPECT_EQ(code, 1);
  EXPECT_EQ(dir.read("PLAYERS.DAT"), before);
  EXPECT_EQ(dir.read("FSNEWS.ASC"), "yesterday\r\n");  // stopped before the logs were cleared
  EXPECT_FALSE(ctx->PLAYERS.is_open());
  EXPECT_FALSE(ctx->PLANETFILE.is_open());
}

TEST_F(RunTest, RunTimeErrorIsReported) {
  testing_support::write_universe(dir, u);
  ASSERT_EQ(::mkdir(dir.file("Planets.ASC").c_str(), 0755), 0);
  const auto r = run();
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.exit_code, -1);
  EXPECT_NE(r.out.find("Run-time error occurred"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace daily_test
