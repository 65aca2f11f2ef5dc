// The database displays and homer reports in-process.
#include <gtest/gtest.h>

#include "door/galcom/galcom.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using testing_support::DoorHarness;

// Drives the two database entry points, DATABASE and HOMERINFO, with prepared keys and compares
// what they print. For DATABASE the test decides which text files exist in the harness directory,
// and the expected output alternates between menu(), the echoed key, the file or an apology, and
// this wait line. For HOMERINFO the planets and the captain's VISIT flags are set in the universe
// before the harness is built from it. Keys must be queued in the exact order of the questions,
// including one key for each wait line.
const std::string kWait = "                     [Press any key to CONTINUE]\r\n";

class DbaseTest : public ::testing::Test {
 protected:
  DbaseTest() : u(testing_support::mini_universe()) {
    testing_support::make_captain(u, 5, "BOB");
    // Ann is never the caller; she is there to be named as the owner of a planet.
    testing_support::make_captain(u, 6, "ANN");
  }
  testing_support::MiniUniverse u;
};

// Item 6 appears only when sysop_log is true. The date in item 2 is the same in the tests with and
// without a news file, because none of them sets a time of its own and the harness starts at one
// fixed moment.
std::string menu(bool sysop_log) {
  return "\x1b[2J\r\n                           GALCOM Database Files\r\n\r\n"
         "       [1]  Homing Device(s) Data\r\n"
         "       [2]  Daily News (as of 03/01/2024 @ 12:00:00)\r\n"
         "       [3]  Daily Captains report\r\n"
         "       [4]  Controlled Planet Data\r\n"
         "       [5]  Player Documentation\r\n" +
         std::string(sysop_log ? "       [6]  SYSOP Log\r\n" : "") + "   \r\nDBASE COMMAND [Q]=quit ";
}

// A digit picks an item and the space after it answers the wait line. Security 32000 is the lowest
// that opens item 6, so its missing file can be tried as well.
TEST_F(DbaseTest, MissingFilesAreNamedAndWaitedOn) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.ctx().USERSECURITY = 32000;
  h.keys("2 3 4 5 6 q");
  EXPECT_EQ(h.run(door::galcom::DATABASE), -1);
  // An apology stands between blank lines and is followed by the same wait as a file that was
  // shown.
  auto missing = [](const std::string& text) { return "\r\n" + text + "\r\n\r\n" + kWait; };
  EXPECT_EQ(h.take(), menu(true) + "2\r\n" +
                          missing("Sorry Todays news has been miss-placed due to a computer Glitch...") + menu(true) +
                          "3\r\n" + missing("Sorry Daily Captains Log has been miss-placed due to a computer Glitch...") +
                          menu(true) + "4\r\n" +
                          missing("Sorry Controlled Planet Log has been miss-placed due to a computer Glitch...") +
                          menu(true) + "5\r\n" +
                          missing("SYSTEM ERROR! MISSING PLAYER DOC FILE, Please inform your SYSOP...") + menu(true) +
                          "6\r\n" + missing("Sorry SYSOP LOG has been miss-placed due to a computer Glitch...") +
                          menu(true) + "Q\r\n");
}

// The names are written in mixed case to show that the lookup does not depend on it, which matters
// on a file system that tells the cases apart.
TEST_F(DbaseTest, FilesAreShownWhateverTheirLetterCase) {
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("fsnews.asc", "news one\r\nnews two\r\n");
  // This line ends in LF alone, yet the screen must get CR LF; the expected text below has it.
  h.dir().write("player.asc", "standings\n");
  h.dir().write("PLANETS.ASC", "planets\r\n");
  h.dir().write("players.doc", "the guide\r\n");
  h.play_as(5);
  h.keys("2 3 4 5 q");
  EXPECT_EQ(h.run(door::galcom::DATABASE), -1);
  EXPECT_EQ(h.take(), menu(false) + "2\r\nnews one\r\nnews two\r\n" + kWait + menu(false) + "3\r\nstandings\r\n" +
                          kWait + menu(false) + "4\r\nplanets\r\n" + kWait + menu(false) + "5\r\nthe guide\r\n" + kWait +
                          menu(false) + "Q\r\n");
}

// One below the limit hides item 6, and its key is then echoed and leads straight back to the
// menu, with no wait in between. That is why the keys hold no space.
TEST_F(DbaseTest, TheSysopLogNeedsSecurity32000) {
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("FS_SYSOP.ASC", "secret\r\n");
  h.play_as(5);
  h.ctx().USERSECURITY = 31999;
  h.ctx().USERSYSOP = true;  // from SYSOP.DAT: not enough for the log
  h.keys("6q");
  EXPECT_EQ(h.run(door::galcom::DATABASE), -1);
  EXPECT_EQ(h.take(), menu(false) + "6\r\n" + menu(false) + "Q\r\n");
}

TEST_F(DbaseTest, ALongFilePausesEvery24Lines) {
  DoorHarness h(u, {.ansi = 0});
  std::string doc;
  for (int i = 1; i <= 30; ++i) doc += "line " + std::to_string(i) + "\r\n";
  h.dir().write("PLAYERS.DOC", doc);
  h.play_as(5);
  h.keys("5  q");
  EXPECT_EQ(h.run(door::galcom::DATABASE), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find("line 24\r\n---PAUSED---"), std::string::npos);
  EXPECT_NE(out.find("line 30\r\n" + kWait), std::string::npos);
}

// With no VISIT flag set there is no list and no question, just the wait line, so one key is
// enough.
TEST_F(DbaseTest, NoHomersPlaced) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys(" ");
  EXPECT_EQ(h.run(door::galcom::HOMERINFO), -1);
  EXPECT_EQ(h.take(),
            "\x1b[2J\r\n                  Homer Transmission Status\r\n"
            "Records indicate transmitters placed on the following planets:\r\n"
            "\r\nYou haven't Placed any HOMING DEVICES yet Captain.\r\n\r\n" + kWait);
}

TEST_F(DbaseTest, HomerListThreeToALineAndReports) {
  PLAYREC& bob = u.players[5];
  // Four homers, so that the list fills a line of three and starts a second.
  for (int p : {3, 200, 201, 351}) bob.VISIT[static_cast<size_t>(p)] = true;
  u.planets[3].NAME = "ALPHA";
  // CONTROL holds the number of the owning captain, except for two values tried below: 0 is
  // reported as uncontrolled and 255 as a lost colony.
  u.planets[3].CONTROL = 6;  // Ann's
  u.planets[3].FORTS = 12345;
  u.planets[3].CRUISERS = 7;
  u.planets[3].XLOC = 40;
  u.planets[3].YLOC = 41;
  u.planets[3].POPULATION = globals::Real6(int64_t{2500});
  // GROWTH is the figure that the report prints as the technology level.
  u.planets[3].GROWTH = 17;
  u.planets[3].PTYPE = 2;
  u.planets[200].CONTROL = 255;  // a lost colony
  u.planets[201].CONTROL = 0;
  u.planets[201].PTYPE = 3;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // HOMERINFO is called directly, without the logon that would set ONTIME. Noon is second 43200,
  // so 43190 makes the prompt say 10 seconds.
  h.ctx().ONTIME = 43190;  // entered GALCOM ten seconds ago
  h.ctx().PLANETNUM = 7;   // the planet in the captain's sector
  // A copy taken before the run, to be compared with the session's planet afterwards.
  const globals::PLANETREC in_sector = h.ctx().PLANETINFO;
  // A planet without a homer, the list again, planet 3, planets 352 and -1
  // (nothing), 201, 200, a word (asked again), then Return.
  h.keys("5\r?\r3\r 352\r-1\r201\r 200\r abc\r\r");
  EXPECT_EQ(h.run(door::galcom::HOMERINFO), -1);
  // Fills an entry to its column width of 26. The text must not be longer than that, as the
  // unsigned subtraction would wrap round to a huge count.
  auto pad = [](std::string s) { return s + std::string(26 - s.size(), ' '); };
  const std::string list = "\x1b[2J\r\n                  Homer Transmission Status\r\n"
                           "Records indicate transmitters placed on the following planets:\r\n" +
                           pad("3    ALPHA") + pad("200  PLANET 200") + pad("201  PLANET 201") + "\r\n" +
                           pad("351  PLANET 351") + "\r\n";
  const std::string ask = "Connected 10 seconds\r\nGALCOM DATABASE COMMAND [?, {ENTER} or #] ";
  const std::string out = h.take();
  // Planet 5 exists but has no homer, so it gets a message before the list returns; a question
  // mark brings the list back without one.
  EXPECT_NE(out.find(list + ask + "5\r\n\r\nRecords do not indicate any homing devices located on that planet number\r\n" +
                     list + ask + "?\r\n" + list + ask + "3\r\n\x1b[2J\r\n"
                     "     Current Status report for Planet: ALPHA\r\n"
                     "PLANET Location: 40/41       POP. 2500   TECH. LEVEL: 17\r\n"
                     "Planet Type: SOLARIUM ENERGY    Controlled By: ANN\r\n"
                     "FORTRESS:     12,345   CRUISERS:          7\r\n"),
            std::string::npos)
      << out;
  // The market's status report of the homed planet follows.
  EXPECT_NE(out.find("--ALPHA Commodities Status Report--"), std::string::npos);
  // 352 and -1 bring the list back with no message at all, unlike planet 5.
  EXPECT_NE(out.find(list + ask + "352\r\n" + list + ask + "-1\r\n" + list + ask + "201\r\n\x1b[2J\r\n"
                     "     Current Status report for Planet: PLANET 201\r\n"),
            std::string::npos);
  // An uncontrolled planet gets neither the fortress line nor a commodities report.
  EXPECT_NE(out.find("Planet Type: GYNO ORE    Controlled By: UNCONTROLLED\r\n"
                     "                   NO COMMODITY INFORMATION AVAILABLE\r\n" + kWait),
            std::string::npos);
  EXPECT_NE(out.find("    Controlled By: LOST COLONY!\r\nFORTRESS:          0   CRUISERS:          0\r\n"),
            std::string::npos);
  // A word is echoed in capitals and asked again without the list; an empty answer leaves.
  EXPECT_NE(out.find(ask + "ABC\r\n" + ask + "\r\n"), std::string::npos);
  EXPECT_TRUE(out.ends_with(ask + "\r\n"));
  // The captain's own sector is as it was.
  EXPECT_EQ(h.ctx().PLANETNUM, 7);
  // Reports deal with other planets, so the sector's own record is compared byte for byte,
  // covering fields the test does not name.
  EXPECT_EQ(globals::encode_record(h.ctx().PLANETINFO), globals::encode_record(in_sector));
}

}  // namespace
