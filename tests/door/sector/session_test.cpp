// A whole played call through the built door on the stdio line: a move, a
// scan, a landing with a command on the planet, the launch and the quit,
// checked for the screens, the records, the sysop log and the exit code.
#include <gtest/gtest.h>

#include "tests/door/sector/seeds.h"
#include "tests/support/support.h"

namespace {

using globals::PLAYREC;
using testing_support::decode_all;

// BOB, JOHN SMITH's captain (record 5), at 10/20 on a stdio line without
// colours; planet 5 lies at 10/22.
testing_support::MiniUniverse session_universe(const testing_support::TempDir& dir) {
  auto u = testing_support::mini_universe();
  PLAYREC& bob = u.players[5];
  bob.NAME = "JOHN SMITH";
  bob.ALIAS = "BOB";
  bob.LASTPLAY = "2/28/24";
  bob.XLOC = 10;
  bob.YLOC = 20;
  bob.TURNS = 30;
  bob.MONEY = 1234;
  bob.CRUISERS = 100;
  bob.FREIGHTERS = 1;
  bob.ENGINETYPE = 1;
  bob.ENG_EFFECT = 100;
  bob.SCANNER = 2;
  bob.PROTECT = 1;  // no pirates and no black holes
  bob.RACE = 3;
  testing_support::write_universe(dir, u);
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JOHN", "SMITH", "COM1", 10, 60, "0"));
  return u;
}

testing_support::RunResult play(const testing_support::TempDir& dir, const std::string& keys, uint32_t seed) {
  testing_support::RunOptions o;
  o.args = {"--stdio"};
  o.input = keys;
  o.env = {{"FARSPAN_NOW", "2024-03-01 12:00:05"}, {"FARSPAN_SEED", std::to_string(seed)}};
  return testing_support::run_program("farspan", dir.path(), o);
}

TEST(SectorSession, MoveScanLandLaunchQuit) {
  testing_support::TempDir dir;
  const auto u = session_universe(dir);
  // Two steps' draws, then nothing on arrival.
  const uint32_t seed = sector_testing::seed_where([](comkit::Rng& r) {
    r.random(1000), r.random(1000);
    sector_testing::percent(r);
    return sector_testing::percent(r) > 5 && sector_testing::percent(r) > 8;
  });
  testing_support::RunResult r = play(dir, " " "M10/22\rY" "S" "L" "T" "L" "Q", seed);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const std::string wait = "                     [Press any key to CONTINUE]\r\n";
  const std::string planet5 =
      "PLANETS IN SECTOR: PLANET 5  POP. 1000\r\n"
      "RACE: HUMAN   Relationship:  Indifference\r\n"
      "Planet Type: GYNO ORE    Controlled By: Acme Humanities\r\n"
      "FORTRESS:          0   CRUISERS:          0   TECH. LEVEL: 50\r\n";
  auto pass = [](const std::string& where, int turns) {
    return "\r\nCurrent sector Location: " + where + "           Remaining Turns: " + std::to_string(turns) +
           "\r\nBOB, Your Crew Awaits!  <'?'=HELP>";
  };
  const std::string on_planet = "\r\nBOB, the population of PLANET 5\r\nAwaits your desire  <'?' for HELP>";
  // The mini universe's planets n lie at 2n / 3n + 7: the first twelve are
  // within 20 sectors of 10/22.
  std::string scan = "\r\nSCANNING SECTORS....(20 Sector Radius)\r\n";
  for (int n = 0; n <= 11; ++n)
    scan += "   PLANET " + std::to_string(n) + " found at: " + std::to_string(2 * n) + "/" + std::to_string(3 * n + 7) +
            "\r\n";
  scan += "\r\n\r\n";
  const std::string play =
      pass("10/20", 30) + "M\r\n" +
      "\r\nEnter NEW coordinates, seperated by '/' [x/y]...10/22\r\nMOVING to 10.22\r\n\r\n"
      "Moving to 10/22 will require 2 turns\r\nNavigation to Captain, Please Confirm Orders? [Y/N] Y\r\n"
      "MOVING to NEW Sector..\r\n\r\n\r\n" +
      planet5 + pass("10/22", 28) + "S\r\n" + scan +
      planet5 + pass("10/22", 28) + "L\r\n" +
      "Landing Permission Granted.\r\n\x1b[2J\r\nLanding on Planet" + std::string(26, '>') +
      "ONE TURN DEDUCTED\r\n\r\n" + on_planet + "T\r\n" +
      "\r\nCommunications here Capt'n, We are all out of Homers, maybe the next\r\n"
      "merchant we meet will have some to sell...\r\n" +
      on_planet + "L\r\n\r\n\r\n" +
      planet5 + pass("10/22", 27) + "Q\r\n";
  const size_t start = r.out.find(wait + pass("10/20", 30));
  ASSERT_NE(start, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(start + wait.size()), play);
  EXPECT_NE(r.err.find("Halt code = 0\r\nALL FILES PROPERLY CLOSED\r\nNormal termination\r\n"), std::string::npos);

  auto players = decode_all<PLAYREC>(dir.read("PLAYERS.DAT"));
  ASSERT_EQ(players.size(), 102u);
  PLAYREC expected = u.players[5];
  expected.LASTPLAY = "3/1/24";
  expected.YLOC = 22;
  expected.TURNS = 27;
  expected.MOVEINDEX = 2;
  EXPECT_EQ(globals::encode_record(players[5]), globals::encode_record(expected));
  // Planet 5 belongs to the federation: described, not rewritten.
  EXPECT_EQ(dir.read("PLANET.DAT"), testing_support::encode_all(u.planets));
  const std::string log = dir.read("FS_SYSOP.ASC");
  const std::string tail = "\r\n   -->Lands on PLANET 5\r\nGAME COMPLETED NORMALLY";
  ASSERT_GE(log.size(), tail.size());
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);
  EXPECT_NE(log.find("\r\nJOHN SMITH (BOB) Entered the FARSPAN on 03/01/2024 @ 12:00:"), std::string::npos);
}

// The seed the whole call starts from decides what the move brings: here
// the gypsies, whose hail is declined.
TEST(SectorSession, TheSeedBringsTheGypsies) {
  testing_support::TempDir dir;
  session_universe(dir);
  const uint32_t seed = sector_testing::seed_where([](comkit::Rng& r) {
    r.random(1000), r.random(1000);
    sector_testing::percent(r);
    return sector_testing::percent(r) > 5 && sector_testing::percent(r) <= 8;
  });
  testing_support::RunResult r = play(dir, " " "M10/22\rY" "\r" "Q", seed);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("MOVING to NEW Sector..\r\n\r\n"
                       "Communications Cap'n,  We've just received an incoming Commfax \r\n"
                       "from a Band of local GYPSIES offerring to sell us certain \r\n"
                       "information.  Shall we Acknowledge? [y/N] N\r\n\r\nPLANETS IN SECTOR: PLANET 5"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(decode_all<PLAYREC>(dir.read("PLAYERS.DAT"))[5].TURNS, 28);
}

}  // namespace
