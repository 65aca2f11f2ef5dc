// Team management driven in-process: the menu's keys, TEAM.DAT byte for
// byte and the captains' records afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "door/galcom/galcom.h"
#include "globals/nodes.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using globals::TREC;
using testing_support::decode_all;
using testing_support::DoorHarness;
using testing_support::encode_all;

// The menu is drawn again after every command, so expected screens are chains of this text. It
// ends without a line break because the key is echoed right behind the prompt.
const std::string kMenu =
    "\r\n                GalCom Team Management Menu\r\n"
    "     [F]ORM a Team                    [L]IST Current Teams\r\n"
    "     [J]OIN a Team                    [Q]UIT Team    \r\n"
    "     [M]EMBER Listing                 [E]XIT to Main Menu\r\n"
    "\r\nT.M.S. OPTION> ";

const std::string kListHead =
    "\r\n                           current Team Listing\r\n"
    " #     TEAM                                 #  MEMBERS  CONTROLLED PLANETS\r\n" +
    std::string(75, '-') + "\r\n";

// Builds the file's side of a team. The founder goes into both the first slot and LEADER, and a
// member of 0 leaves the second slot open.
TREC team(const std::string& name, int founder, int member, int controlled = 0) {
  TREC t;
  t.NAME = name;
  t.PLYRS = {static_cast<uint8_t>(founder), static_cast<uint8_t>(member)};
  t.LEADER = static_cast<uint8_t>(founder);
  t.ACTIVE = true;
  t.CONTROLLED = controlled;
  return t;
}

// A list row: number, name filled to 41, members to 16, planets to 5.
std::string row(const std::string& number, const std::string& name, int members, int planets) {
  // The text must not be longer than n: the subtraction is unsigned and would wrap to a huge
  // count, and the string constructor would throw.
  auto fill = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
  return number + " " + fill(name, 41) + "   " + fill(std::to_string(members), 16) + "   " +
         fill(std::to_string(planets), 5) + "\r\n";
}

// Membership is kept twice, in the captains' records and in TEAM.DAT. The fixture holds the
// captains in u, which each test finishes changing before it builds a DoorHarness from it; the
// team file is written separately, and the test must make the two agree.
class TeamsTest : public ::testing::Test {
 protected:
  TeamsTest() : u(testing_support::mini_universe()) {
    testing_support::make_captain(u, 5, "BOB");
    testing_support::make_captain(u, 6, "ANN");
    testing_support::make_captain(u, 7, "CY");
    testing_support::make_captain(u, 8, "DEE");
    // Bob holds three planets.
    for (int p : {200, 201, 202}) u.planets[static_cast<size_t>(p)].CONTROL = 5;
  }
  // Sets only the captain's side of a membership. The matching slot in TEAM.DAT has to come from
  // team().
  void member_of(int captain, int number, const std::string& name, int leader) {
    PLAYREC& p = u.players[static_cast<size_t>(captain)];
    p.TEAM = static_cast<int16_t>(number);
    p.TEAMNAME = name;
    p.TEAMLEADER = static_cast<int16_t>(leader);
  }
  // Decodes the file afresh on each call, so it shows what was really written and not what the
  // door holds in memory.
  std::vector<TREC> teams(const DoorHarness& h) const { return decode_all<TREC>(h.dir().read("TEAM.DAT")); }
  // Captain n playing this call, as the log-in makes him, with these teams.
  std::unique_ptr<DoorHarness> call_of(int n, const std::vector<TREC>& in_file) const {
    auto h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
    // The team file is put in place before the captain is set up, so the call starts with both
    // sides present.
    h->dir().write("TEAM.DAT", encode_all(in_file));
    h->play_as(n);
    globals::play_captain(h->ctx(), n);
    return h;
  }

  testing_support::MiniUniverse u;
};

TEST_F(TeamsTest, FormingATeam) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // F, then Y to the question, then the name ended by Return, then E to leave. The name is typed
  // in mixed case and must come out in capitals on the screen and in the file.
  h.keys("fyRaiders\re");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  EXPECT_EQ(h.take(), kMenu + "F\r\n" + "Do You wish to form a new Cooperative Association? [y/N] Y\r\n" +
                          "What Will You NAME your Team? [30 chars. Max] RAIDERS\r\n" +
                          "TEAM RAIDERS has now been formed, Good Luck!\r\n" + kMenu + "E\r\n");
  const std::string file = h.dir().read("TEAM.DAT");
  // One length byte, 30 for the name, two captain slots, the leader, the active flag and a
  // four-byte planet count add up to 39. That puts the first slot at offset 31.
  ASSERT_EQ(file.size(), 39u);
  EXPECT_EQ(file[0], 7);
  EXPECT_EQ(file.substr(1, 7), "RAIDERS");
  EXPECT_EQ(file[31], 5);  // founder
  EXPECT_EQ(file[32], 0);  // open slot
  EXPECT_EQ(file[33], 5);  // leader
  EXPECT_EQ(file[34], 1);  // active
  // The count is stored low byte first, and 3 comes from the planets the fixture gave to Bob. The
  // explicit length keeps the zero bytes in the expected string.
  EXPECT_EQ(file.substr(35, 4), std::string("\x03\0\0\0", 4));  // planets held at formation
  const PLAYREC bob = h.player(5);
  EXPECT_EQ(bob.TEAM, 1);
  EXPECT_EQ(bob.TEAMLEADER, 5);
  EXPECT_EQ(bob.TEAMNAME.str(), "RAIDERS");
  // The record in memory must change along with the one on file, or the rest of the call would
  // still treat him as a captain without a team.
  EXPECT_EQ(h.ctx().CURRENTPLYR.TEAM, 1);
}

TEST_F(TeamsTest, FormingNeedsAYesAndAllowsAnEmptyName) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(6);
  h.keys("fnf\r");  // no, then yes-by-Return is no too
  h.keys("fy\re");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::string ask = "Do You wish to form a new Cooperative Association? [y/N] ";
  // The empty name leaves two blanks in a row in "TEAM  has", one from each side of it.
  EXPECT_EQ(h.take(), kMenu + "F\r\n" + ask + "N\r\n" + kMenu + "F\r\n" + ask + "N\r\n" + kMenu + "F\r\n" + ask +
                          "Y\r\nWhat Will You NAME your Team? [30 chars. Max] \r\n" +
                          "TEAM  has now been formed, Good Luck!\r\n" + kMenu + "E\r\n");
  ASSERT_EQ(teams(h).size(), 1u);
  EXPECT_EQ(teams(h)[0].NAME.str(), "");
  EXPECT_EQ(teams(h)[0].PLYRS[0], 6);
  EXPECT_EQ(h.player(6).TEAM, 1);
}

TEST_F(TeamsTest, AMemberCannotFormOrJoinAnother) {
  member_of(5, 1, "RAIDERS", 5);
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("RAIDERS", 5, 0)}));
  h.play_as(5);
  // Both commands are refused before they ask anything, so no answers are typed between the keys.
  // An extra prompt would swallow the E.
  h.keys("fje");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  EXPECT_EQ(h.take(), kMenu + "F\r\nSorry, you are already a member of RAIDERS\r\n" + kMenu +
                          "J\r\nSorry, you are already a member of RAIDERS\r\n" + kMenu + "E\r\n");
}

TEST_F(TeamsTest, JoiningAFullTeamIsRefusedAndAnOpenOneAccepted) {
  member_of(5, 1, "RAIDERS", 5);
  member_of(6, 1, "RAIDERS", 5);
  member_of(7, 2, "TRADERS", 7);
  u.players[7].ALIAS = "CY";
  DoorHarness h(u, {.ansi = 0});
  // The planet counts are made up and do not match what the captains hold, so the listing below
  // must show the numbers stored in the file.
  const std::vector<TREC> before = {team("RAIDERS", 5, 6, 3), team("TRADERS", 7, 0, 12)};
  h.dir().write("TEAM.DAT", encode_all(before));
  h.play_as(8);
  // Team 1 is full, 3 does not exist, 0 leaves silently, then team 2.
  h.keys("j1\rj3\rj\rj2\re");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::string list = kListHead + row(" 1", "RAIDERS", 2, 3) + row(" 2", "TRADERS", 1, 12);
  const std::string ask = "JOIN WHICH TEAM By #? ";
  EXPECT_EQ(h.take(), kMenu + "J\r\n" + list + ask + "1\r\nSorry, that team already has Two captains in it!\r\n" +
                          kMenu + "J\r\n" + list + ask + "3\r\n NO SUCH TEAM!\r\n" + kMenu + "J\r\n" + list +
                          ask + "\r\n" + kMenu + "J\r\n" + list + ask + "2\r\n" +
                          "You have now joined the team of TRADERS\r\n" + kMenu + "E\r\n");
  const std::vector<TREC> after = teams(h);
  ASSERT_EQ(after.size(), 2u);
  // Comparing the encoded bytes covers every stored field, so the refused attempt on the full team
  // cannot have changed any part of it.
  EXPECT_EQ(globals::encode_record(after[0]), globals::encode_record(before[0]));  // untouched
  EXPECT_EQ(after[1].PLYRS[0], 7);
  EXPECT_EQ(after[1].PLYRS[1], 8);
  const PLAYREC dee = h.player(8);
  EXPECT_EQ(dee.TEAM, 2);
  // The new member's record names the team's leader, captain 7, and not himself.
  EXPECT_EQ(dee.TEAMLEADER, 7);
  EXPECT_EQ(dee.TEAMNAME.str(), "TRADERS");
  // Messages to a captain go to a file that ends in his number, so this one reaches the leader,
  // whose own call is not running.
  EXPECT_EQ(h.dir().read("PLAYERS.7"), "EFFECTIVE IMMEDIATELY:\r\n   DEE JOINED TEAM TRADERS\r\n");
}

TEST_F(TeamsTest, JoiningWithoutTeams) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(8);
  // No team file has been written. The refusal comes in place of the list and the number prompt,
  // so E follows J directly.
  h.keys("je");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  EXPECT_EQ(h.take(), kMenu + "J\r\nSorry, no teams yet formed, Try 'F'orming a Team!\r\n" + kMenu + "E\r\n");
}

TEST_F(TeamsTest, AMemberResigningReopensTheSlot) {
  member_of(5, 1, "RAIDERS", 5);
  member_of(6, 1, "RAIDERS", 5);
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("RAIDERS", 5, 6, 3)}));
  h.play_as(6);
  // The first Q is answered N and must change nothing; the second is answered Y and goes through.
  h.keys("qnqye");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::string warning = "WARNING: YOU HAVE SELECTED TO 'QUIT' YOUR TEAM\r\n"
                              "Are You SURE this is what you want to do? [y/N] ";
  EXPECT_EQ(h.take(), kMenu + "Q\r\n" + warning + "N\r\n" + kMenu + "Q\r\n" + warning + "Y\r\n" + kMenu + "E\r\n");
  const std::vector<TREC> after = teams(h);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(after[0].PLYRS[0], 5);
  EXPECT_EQ(after[0].PLYRS[1], 0);
  EXPECT_TRUE(after[0].ACTIVE);
  const PLAYREC ann = h.player(6);
  // Outside a team, TEAM and TEAMLEADER are both -1 and the name is 30 blanks, not an empty
  // string. Tests that imitate a cleared record have to use the same values.
  EXPECT_EQ(ann.TEAM, -1);
  EXPECT_EQ(ann.TEAMLEADER, -1);
  EXPECT_EQ(ann.TEAMNAME.str(), std::string(30, ' '));
  EXPECT_EQ(h.player(5).TEAM, 1);
  EXPECT_EQ(h.dir().read("PLAYERS.5"), "    ***WARNING****  ***WARNING****\r\nANN RESIGNED FROM YOUR TEAM!!\r\n");
}

TEST_F(TeamsTest, TheLeaderDisbandingTheOnlyTeamDeletesTheFile) {
  member_of(5, 1, "RAIDERS", 5);
  member_of(6, 1, "RAIDERS", 5);
  // Without the ansi option the colours are sent, so this test also checks that the warning is red
  // and the question after it cyan.
  DoorHarness h(u);
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("RAIDERS", 5, 6, 3)}));
  h.play_as(5);
  h.keys("qye");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m", red = "\x1b[0;1;31;40m";
  const std::string out = h.take();
  EXPECT_NE(out.find("T.M.S. OPTION> " + white + "Q\r\n" + red +
                     "WARNING: YOU HAVE SELECTED TO 'QUIT' YOUR TEAM\r\n"
                     "SINCE YOU ARE IT'S LEADER, THIS WILL DISBAND THIS TEAM!!\r\n" +
                     cyan + "Are You SURE this is what you want to do? [y/N] " + white + "Y\r\n"),
            std::string::npos)
      << out;
  // When the last team goes, the file is removed and not left behind empty.
  EXPECT_FALSE(h.dir().exists("TEAM.DAT"));
  EXPECT_EQ(h.ctx().TEAMCNT, 0);
  // Disbanding clears the member's record as well as the leader's, although only the leader is
  // playing.
  for (int n : {5, 6}) {
    EXPECT_EQ(h.player(n).TEAM, -1) << n;
    EXPECT_EQ(h.player(n).TEAMLEADER, -1) << n;
    EXPECT_EQ(h.player(n).TEAMNAME.str(), std::string(30, ' ')) << n;
  }
  EXPECT_EQ(h.dir().read("PLAYERS.6"), "    ***WARNING****  ***WARNING****\r\nBOB DISBANDED YOUR TEAM!!\r\n");
  // Only the other captain gets a message; the leader who gave the order does not write to
  // himself.
  EXPECT_FALSE(h.dir().exists("PLAYERS.5"));
}

TEST_F(TeamsTest, DisbandingTeamTwoOfThreeRenumbersTheThird) {
  member_of(5, 1, "ONE", 5);
  member_of(6, 2, "TWO", 6);
  member_of(7, 3, "THREE", 7);
  member_of(8, 3, "THREE", 7);
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT",
                encode_all(std::vector<TREC>{team("ONE", 5, 0), team("TWO", 6, 0), team("THREE", 7, 8)}));
  h.play_as(6);
  // Ann leads team 2, so her resignation disbands it and leaves a gap in the middle of the file.
  h.keys("qye");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::vector<TREC> after = teams(h);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].NAME.str(), "ONE");
  EXPECT_EQ(after[1].NAME.str(), "THREE");
  EXPECT_EQ(h.player(5).TEAM, 1);
  EXPECT_EQ(h.player(6).TEAM, -1);
  // Team 3 becomes team 2, and both of its captains' records must follow. A number left at 3 would
  // point past the end of the file.
  EXPECT_EQ(h.player(7).TEAM, 2);
  EXPECT_EQ(h.player(8).TEAM, 2);
}

// A disbanded team still in the file (the nightly run or another node
// marked it) is dropped by the next write; the numbers close up, and the
// captain who wrote gets the number his team has afterwards.
class RenumberingTest : public TeamsTest {
 protected:
  void SetUp() override {
    member_of(5, 1, "ONE", 5);
    member_of(7, 3, "THREE", 7);
    // Ann is still listed as founder of TWO, but her own record is not put in that team, as a
    // disbanded team leaves its captains free. Only ONE and THREE have captains whose numbers
    // matter.
    file = {team("ONE", 5, 0), team("TWO", 6, 0), team("THREE", 7, 0)};
    // Clearing the flag is what marks the team as disbanded; its entry keeps its place until the
    // file is next written.
    file[1].ACTIVE = false;
  }
  std::vector<TREC> file;
};

TEST_F(RenumberingTest, FormingAfterADroppedTeam) {
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(file));
  h.play_as(8);
  h.keys("fyFOUR\re");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::vector<TREC> after = teams(h);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(after[2].NAME.str(), "FOUR");
  // FOUR would be the fourth entry while TWO still holds its place, and is the third once TWO is
  // dropped. The number in memory must be the later one, the same as on file.
  EXPECT_EQ(h.ctx().CURRENTPLYR.TEAM, 3);
  EXPECT_EQ(h.player(8).TEAM, 3);
  EXPECT_EQ(h.player(7).TEAM, 2);
  EXPECT_EQ(h.player(5).TEAM, 1);
}

TEST_F(RenumberingTest, JoiningATeamThatMovesUp) {
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(file));
  h.play_as(8);
  // He types 3, the number THREE has before the write, and ends up in team 2, the number it has
  // after it.
  h.keys("j3\re");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::vector<TREC> after = teams(h);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1].PLYRS[1], 8);
  EXPECT_EQ(h.ctx().CURRENTPLYR.TEAM, 2);
  EXPECT_EQ(h.player(8).TEAM, 2);
  EXPECT_EQ(h.player(8).TEAMLEADER, 7);
  EXPECT_EQ(h.player(7).TEAM, 2);
}

TEST_F(RenumberingTest, AMemberResigningAfterADroppedTeam) {
  member_of(8, 3, "THREE", 7);
  // SetUp has already filled the list, so the member's slot is added here to match the record set
  // on the line above.
  file[2].PLYRS[1] = 8;
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(file));
  h.play_as(8);
  h.keys("qye");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  EXPECT_EQ(h.player(8).TEAM, -1);
  // Cy does not play in this call, yet his number must drop from 3 to 2 because the write moved
  // his team.
  EXPECT_EQ(h.player(7).TEAM, 2);
  ASSERT_EQ(teams(h).size(), 2u);
  // Index 1 is team 2 in the new file, which is THREE with its second slot open again.
  EXPECT_EQ(teams(h)[1].PLYRS[1], 0);
}

TEST_F(RenumberingTest, TheLeaderDisbandingAfterADroppedTeamClearsHisMember) {
  member_of(8, 3, "THREE", 7);
  file[2].PLYRS[1] = 8;
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(file));
  h.play_as(7);
  h.keys("qye");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  EXPECT_EQ(h.player(7).TEAM, -1);
  // THREE is team 3 when he quits, while dropping TWO would make it team 2. The member must be
  // cleared whichever number is in force, and not merely renumbered.
  EXPECT_EQ(h.player(8).TEAM, -1);
  EXPECT_EQ(h.player(5).TEAM, 1);
  // TWO is dropped and THREE disbanded in the same visit, so only ONE is left.
  ASSERT_EQ(teams(h).size(), 1u);
  EXPECT_EQ(h.dir().read("PLAYERS.8"), "    ***WARNING****  ***WARNING****\r\nCY DISBANDED YOUR TEAM!!\r\n");
}

// Captain n's record as another node leaves it: written straight into the
// file, behind the back of the call playing him.
void written_elsewhere(const DoorHarness& h, int n, const PLAYREC& rec) {
  // Opening for both reading and writing keeps the existing contents. With output alone the file
  // would be emptied and the other captains lost.
  std::fstream f(h.dir().file("PLAYERS.DAT"), std::ios::in | std::ios::out | std::ios::binary);
  // Record n starts at n times the record size, so captain 5's record is the sixth in the file;
  // record 0 takes up the first place.
  f.seekp(static_cast<std::streamoff>(n) * static_cast<std::streamoff>(PLAYREC::kSize));
  const auto bytes = globals::encode_record(rec);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// While the leader of team 2 plays, another node disbands team 1: the teams
// close up, his team is team 1 now and his record on file says so. His
// disbanding still ends his own team, and his member is told.
TEST_F(TeamsTest, TheLeaderDisbandsHisTeamAfterAnotherNodeRenumberedIt) {
  member_of(5, 2, "REDS", 5);
  member_of(6, 2, "REDS", 5);
  member_of(7, 1, "STARS", 7);
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("STARS", 7, 0), team("REDS", 5, 6)}));
  h.play_as(5);
  // Loads him while his record still says team 2. The files change only after this, so the call
  // goes on with an outdated number.
  globals::play_captain(h.ctx(), 5);
  // The other node: STARS disbanded, REDS closed up to team 1.
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("REDS", 5, 6)}));
  for (int n : {5, 6}) {
    // Starting from the record on file means that only the team number changes and everything else
    // stays as it was.
    PLAYREC p = h.player(n);
    p.TEAM = 1;
    written_elsewhere(h, n, p);
  }
  h.keys("qye");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  // The file can only disappear if REDS itself was ended. The outdated number 2 would have pointed
  // past the single team in the file.
  EXPECT_FALSE(h.dir().exists("TEAM.DAT"));
  EXPECT_EQ(h.player(5).TEAM, -1);
  EXPECT_EQ(h.player(6).TEAM, -1);
  EXPECT_EQ(h.player(6).TEAMLEADER, -1);
  EXPECT_EQ(h.dir().read("PLAYERS.6"), "    ***WARNING****  ***WARNING****\r\nBOB DISBANDED YOUR TEAM!!\r\n");
}

// A member whose leader disbanded the team on another node may form a team
// of his own at once.
TEST_F(TeamsTest, AMemberWhoseTeamWasDisbandedElsewhereMayFormOne) {
  member_of(6, 1, "REDS", 5);
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("REDS", 5, 6)}));
  h.play_as(6);
  globals::play_captain(h.ctx(), 6);
  // Here the file is left empty and not deleted, so forming a team must also work on a file with
  // no records.
  h.dir().write("TEAM.DAT", "");
  PLAYREC p = h.player(6);
  // These are the values a disbanding leaves in a member's record. The call in progress loaded him
  // before, so its own copy still says that he belongs to REDS.
  p.TEAM = -1;
  p.TEAMLEADER = -1;
  p.TEAMNAME = std::string(30, ' ');
  written_elsewhere(h, 6, p);
  h.keys("fyBLUES\re");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  // The whole screen is searched, because all that matters is that the refusal appears nowhere.
  EXPECT_EQ(h.take().find("Sorry, you are already a member of "), std::string::npos);
  ASSERT_EQ(teams(h).size(), 1u);
  EXPECT_EQ(teams(h)[0].NAME.str(), "BLUES");
  // BLUES is the first team in the emptied file and gets number 1, the same number REDS had.
  EXPECT_EQ(h.player(6).TEAM, 1);
}

// While a captain chooses a team by its number, another node disbands a
// team: he joins the team he chose, wherever it moved, and none that took
// its number.
TEST_F(TeamsTest, JoiningATeamWhileAnotherNodeDisbandsOne) {
  struct Case {
    const char* what;
    std::string typed;
    std::vector<TREC> meanwhile;
    std::string said;
    int16_t team;
  } cases[] = {
      {"the one listed before it", "2", {team("TRADERS", 7, 0)}, "You have now joined the team of TRADERS\r\n", 1},
      {"the chosen one", "1", {team("TRADERS", 7, 0)}, " NO SUCH TEAM!\r\n", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    member_of(5, 1, "RAIDERS", 5);
    member_of(7, 2, "TRADERS", 7);
    // Each case gets its own harness and files, so the first captain's joining does not carry over
    // into the second.
    auto call = call_of(8, {team("RAIDERS", 5, 0), team("TRADERS", 7, 0)});
    DoorHarness& h = *call;
    // Only J is typed beforehand, so the door runs out of keys at the number prompt, after it has
    // shown the list. The hook then changes the file and only afterwards types the answer, which
    // puts the change between the list and the choice.
    h.line().on_wait = [&](int) {
      h.dir().write("TEAM.DAT", encode_all(c.meanwhile));
      h.keys(c.typed + "\re");
      // The hook removes itself so that the file is changed and the answer typed only once, not at
      // every later wait.
      h.line().on_wait = nullptr;
    };
    h.keys("j");
    EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
    const std::string screen = h.take();
    EXPECT_NE(screen.find("JOIN WHICH TEAM By #? " + c.typed + "\r\n" + c.said), std::string::npos) << screen;
    const std::vector<TREC> after = teams(h);
    ASSERT_EQ(after.size(), 1u);
    // In the first case TRADERS has moved up to team 1 and gets captain 8. In the second the
    // chosen RAIDERS is gone and TRADERS has its number, so the slot must stay at 0.
    EXPECT_EQ(after[0].PLYRS[1], c.team == 1 ? 8 : 0);
    EXPECT_EQ(h.player(8).TEAM, c.team);
  }
}

// His leader has just disbanded the team on another node and the next team
// took its number, but has not cleared his record yet: his resignation
// touches nobody else's team.
TEST_F(TeamsTest, AMemberQuittingATeamDisbandedThisMomentLeavesTheNextOneAlone) {
  member_of(5, 1, "REDS", 5);
  member_of(6, 1, "REDS", 5);
  member_of(7, 2, "BLUES", 7);
  auto call = call_of(6, {team("REDS", 5, 6), team("BLUES", 7, 0)});
  DoorHarness& h = *call;
  const std::vector<TREC> left = {team("BLUES", 7, 0)};
  // BLUES is now team 1, the number Ann's record still carries. Going by the number alone would
  // therefore lead to Cy's team.
  h.dir().write("TEAM.DAT", encode_all(left));
  h.keys("qye");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  // The file must be the same byte for byte, which rules out any change to the team that took over
  // the number.
  EXPECT_EQ(h.dir().read("TEAM.DAT"), encode_all(left));
  EXPECT_FALSE(h.dir().exists("PLAYERS.7"));
  // Her own record is cleared all the same; otherwise she would stay tied to a team that no longer
  // exists.
  EXPECT_EQ(h.player(6).TEAM, -1);
  // Cy's record keeps the old number 2. Her resignation does not bring it up to date on behalf of
  // the other node.
  EXPECT_EQ(h.player(7).TEAM, 2);
}

TEST_F(TeamsTest, QuittingWithoutATeam) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("qe");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  EXPECT_EQ(h.take(), kMenu + "Q\r\nHey, IDIOT, How can you QUIT a Team, when you haven't JOINED ONE?\r\n" + kMenu +
                          "E\r\n");
  // Quitting without a team must not create a team file as a side effect.
  EXPECT_FALSE(h.dir().exists("TEAM.DAT"));
}

TEST_F(TeamsTest, RefusalsAreWarnings) {
  member_of(5, 1, "RAIDERS", 5);
  member_of(6, 1, "RAIDERS", 5);
  DoorHarness h(u);
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("RAIDERS", 5, 6, 3)}));
  h.play_as(8);
  // Q is refused at once, the first J meets a full team and the second a number that is not in the
  // file: three refusals in one visit.
  h.keys("qj1\rj7\re");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::string out = h.take(), yellow = "\x1b[0;1;33;40m";
  // Each text is searched together with the yellow code before it and the line break after it, so
  // a refusal in another colour fails.
  for (const char* refusal : {"Hey, IDIOT, How can you QUIT a Team, when you haven't JOINED ONE?",
                              "Sorry, that team already has Two captains in it!", " NO SUCH TEAM!"})
    EXPECT_NE(out.find(yellow + refusal + "\r\n"), std::string::npos) << refusal;
}

TEST_F(TeamsTest, ListingsAndTheMemberListing) {
  member_of(5, 1, "RAIDERS", 5);
  member_of(6, 1, "RAIDERS", 5);
  member_of(7, 2, "TRADERS", 7);
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(std::vector<TREC>{team("RAIDERS", 5, 6, 3), team("TRADERS", 7, 0, 1234)}));
  h.play_as(8);
  // X is not a command: it is echoed and the menu comes again, with no error message.
  h.keys("lmxe");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  auto fill = [](std::string s, size_t n) { return s + std::string(n - s.size(), ' '); };
  // The member's line is indented by 39, the 3 columns of the number plus the 36 of the name, so
  // both captains stand below each other. An open second slot is named in the same place.
  const std::string members =
      "\r\n              current Team MEMEBER Listing\r\n"
      " #     TEAM                                 MEMBERS  \r\n" +
      std::string(75, '-') + "\r\n" + " 1 " + fill("RAIDERS", 36) + fill("BOB", 31) + "\r\n" + std::string(39, ' ') +
      fill("ANN", 31) + "\r\n\r\n" + " 2 " + fill("TRADERS", 36) + fill("CY", 31) + "\r\n" + std::string(39, ' ') +
      "**OPEN SLOT** \r\n\r\n";
  EXPECT_EQ(h.take(), kMenu + "L\r\n" + kListHead + row(" 1", "RAIDERS", 2, 3) + row(" 2", "TRADERS", 1, 1234) +
                          kMenu + "M\r\n" + members + kMenu + "X\r\n" + kMenu + "E\r\n");
}

TEST_F(TeamsTest, AFiftyFirstTeamIsRefused) {
  std::vector<TREC> fifty;
  // These teams have no captains at all, yet each entry counts towards the limit of 50.
  for (int t = 1; t <= 50; ++t) fifty.push_back(team("T" + std::to_string(t), 0, 0));
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(fifty));
  h.play_as(5);
  // The refusal comes before the yes-or-no question, so there is no Y between F and E.
  h.keys("fe");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  EXPECT_EQ(h.take(), kMenu + "F\r\nSorry, GALCOM can register no more than 50 teams, and every one is taken!\r\n" +
                          kMenu + "E\r\n");
  // 50 records of 39 bytes: the refused attempt neither added one nor cut the file.
  EXPECT_EQ(h.dir().size("TEAM.DAT"), 50 * 39);
  EXPECT_EQ(h.player(5).TEAM, -1);
}

TEST_F(TeamsTest, ATeamFileOfMoreThanFiftyTeamsListsFifty) {
  std::vector<TREC> many;
  // Each team has founder 5, which gives one member a row, and team 2 also gets a member number
  // that belongs to no captain.
  for (int t = 1; t <= 55; ++t) many.push_back(team("T" + std::to_string(t), 5, t == 2 ? 150 : 0));
  DoorHarness h(u, {.ansi = 0});
  h.dir().write("TEAM.DAT", encode_all(many));
  h.play_as(8);
  h.keys("le");
  EXPECT_EQ(h.run(door::galcom::TEAM_MENU), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find(row("50", "T50", 1, 0)), std::string::npos);
  // T51 stands for all the names past the limit, as the list runs in file order and T50 is its
  // last row.
  EXPECT_EQ(out.find("T51"), std::string::npos);
  // Team 2's impossible captain 150 reads as an open slot, and the sysop is told.
  EXPECT_NE(out.find(row(" 2", "T2", 1, 0)), std::string::npos);
  // The notice is looked for in the local output, which is taken separately from the caller's
  // screen.
  EXPECT_NE(h.take_local().find("only the first 50 are kept"), std::string::npos);
}

}  // namespace
