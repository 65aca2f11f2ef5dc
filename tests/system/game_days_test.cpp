// A game's first days through the four programs, as a sysop runs them: a
// universe is reset, a caller joins, the nightly run and the planet motion
// turn the day, and the caller comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "globals/records.h"
#include "tests/support/support.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using testing_support::decode_all;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

class GameDays : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("PL_NAME.SYS", testing_support::source_file("data/PL_NAME.SYS"));
    testing_support::write_config(dir, dir.path());
    dir.write("DORINFO1.DEF", testing_support::dorinfo("JANE", "DOE", "COM0", 10, 60, "1"));
  }


  RunResult run(const std::string& program, std::vector<std::string> args = {}, const std::string& input = {},
                const std::string& now = "2025-06-01 10:00:00") {
    RunOptions o;
    o.args = std::move(args);
    o.input = input;
    o.env["FARSPAN_SEED"] = "1234";
    o.env["FARSPAN_NOW"] = now;
    return testing_support::run_program(program, dir.path(), o);
  }
  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }
  std::vector<PLANETREC> planets() const { return decode_all<PLANETREC>(dir.read("PLANET.DAT")); }

  TempDir dir;
};

TEST_F(GameDays, ACaptainLivesThroughTheNight) {
  ASSERT_EQ(run("farspcfg", {"-R"}).exit_code, 0);
  ASSERT_EQ(dir.size("PLAYERS.DAT"), 63138);
  ASSERT_EQ(dir.size("PLANET.DAT"), 78848);

  // Day one: a new captain, alias ZED, looks at the status screen and quits.
  RunResult first = run("farspan", {}, "zed\r Q");
  ASSERT_EQ(first.exit_code, 0) << first.out;
  auto p = players();
  ASSERT_EQ(p.size(), 102u);
  const PLAYREC& zed = p[3];  // the first free record after the computer-run captains
  EXPECT_EQ(zed.NAME.str(), "JANE DOE");
  EXPECT_EQ(zed.ALIAS.str(), "ZED");
  EXPECT_EQ(zed.LASTPLAY.str(), "6/1/25");
  EXPECT_EQ(zed.TURNS, 50);
  EXPECT_EQ(zed.PROTECT, 7);

  // The night: turns added, protection counted down, reports written.
  RunResult night = run("fsdaily", {}, {}, "2025-06-02 00:05:00");
  ASSERT_EQ(night.exit_code, 0) << night.out;
  p = players();
  EXPECT_EQ(p[3].TURNS, 100);
  EXPECT_EQ(p[3].PROTECT, 6);
  for (const char* report : {"Planets.ASC", "PLAYERS.ASC", "PLAYER.ASC", "FSNEWS.ASC"})
    EXPECT_TRUE(dir.exists(report)) << report;
  EXPECT_NE(dir.read("PLAYERS.ASC").find("ZED"), std::string::npos);

  // The planets move; the empire's home follows its planets.
  ASSERT_EQ(run("revolve", {"1"}, {}, "2025-06-02 00:06:00").exit_code, 0);
  auto pl = planets();
  ASSERT_EQ(pl.size(), 352u);
  int minx = 1000, miny = 1000;
  for (int i = 150; i <= 175; ++i) {
    minx = std::min<int>(minx, pl[static_cast<size_t>(i)].XLOC);
    miny = std::min<int>(miny, pl[static_cast<size_t>(i)].YLOC);
  }
  p = players();
  EXPECT_EQ(p[0].XLOC, minx);
  EXPECT_EQ(p[0].YLOC, miny);

  // Day two: the captain is welcomed back with yesterday's date.
  // Keys for the night's events, the sales bulletin and the status screen.
  RunResult second = run("farspan", {}, "    Q", "2025-06-02 09:00:00");
  ASSERT_EQ(second.exit_code, 0) << second.out;
  EXPECT_NE(second.out.find("WELCOME BACK! ZED"), std::string::npos);
  EXPECT_NE(second.out.find("Your last contact was on 6/1/25"), std::string::npos);
  EXPECT_EQ(players()[3].LASTPLAY.str(), "6/2/25");
}

}  // namespace
