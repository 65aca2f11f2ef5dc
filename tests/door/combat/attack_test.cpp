// Command A: the refusals, the list of fleets and the choice of a target.
#include <gtest/gtest.h>

#include <string>

#include "door/combat/combat.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using testing_support::DoorHarness;

// The screen after an order that was not confirmed. A typed n and a bare Return are both echoed as
// N, so one ending serves both.
const std::string kAbort = "   Weapons Powering down....\r\n   Shields Powered Off...\r\n      ATTACK ABORTED!\r\n\r\n";

// Tests first shape the universe, then call attack(), which builds a new harness from it. Edits to
// u therefore count from the next attack() on, while h keeps the records and files of the latest
// call for the checks that follow.
class AttackCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    PLAYREC& me = testing_support::make_captain(u, 3, "ATT");
    me.WEAPONTYPE = 3;
    me.SHIELDS = 50;
  }
  // A fleet in the attacker's sector that falls in the first round.
  PLAYREC& target(int n, const std::string& alias, int32_t cruisers = 0) {
    // The reference points into u.players, so a test can spoil one field, such as DEAD or XLOC, in
    // the same statement.
    PLAYREC& p = testing_support::make_captain(u, n, alias);
    p.NAME = alias + " NAME";
    p.CRUISERS = cruisers;
    // Hits use up cruisers before shields. By the battle model a fleet with no cruisers and 5
    // shields survives a hit of 5 with shields at 0, and a hit of 6 destroys it.
    p.SHIELDS = 5;
    return p;
  }
  std::string attack(const std::string& keys, int expected_code = -1) {
    // Assignment alone would build the new harness first and destroy the old one only afterwards,
    // so both would be alive at once.
    h.reset();  // the last game directory is left before the next is made
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
    h->play_as(3);
    h->keys(keys);
    EXPECT_EQ(h->run(door::combat::ATTACKPLYR), expected_code);
    return h->take();
  }
  testing_support::MiniUniverse u;
  std::unique_ptr<DoorHarness> h;
};

TEST_F(AttackCommand, RefusalsInOrderChangeNothing) {
  target(4, "DEF");
  // Protection and the missing weapon are set together, and only the training refusal appears,
  // which proves that protection is tested first. Each later step lifts one obstacle to reach the
  // next refusal.
  u.players[3].PROTECT = 2;
  u.players[3].WEAPONTYPE = 0;
  EXPECT_EQ(attack(""),
            "\r\n   TAC Officer to Captain, Gunnery Crew currently not well enough trained\r\n"
            "   to adequately attack...give them a few more days to train...\r\n\r\n");
  u.players[3].PROTECT = 0;
  EXPECT_EQ(attack(""), "\r\n   TAC officer to Captain, No armaments, can not attack!!\r\n\r\n");
  u.players[3].WEAPONTYPE = 1;
  // One step in x is enough to leave the sector, and the only candidate is gone.
  u.players[4].XLOC = 11;
  EXPECT_EQ(attack(""), "\r\nTAC Officer to Captain, No other fleets nearby which to attack!\r\n\r\n");
  EXPECT_FALSE(h->dir().exists("FSNEWS.ASC"));
  EXPECT_FALSE(h->dir().exists("FS_SYSOP.ASC"));
  EXPECT_FALSE(h->dir().exists("PLAYERS.4"));
}

TEST_F(AttackCommand, WhoCanBeAttacked) {
  target(4, "NEAR", 12);
  target(5, "DEAD").DEAD = true;
  // Here only y differs, so both coordinates have to match.
  target(6, "AWAY").YLOC = 21;
  target(7, "X").NAME = "X ";      // a name of one character is no captain
  target(9, "PROTECTED", 3).PROTECT = 5;  // the defender's protection does not count
  u.players[1].XLOC = 10;          // nor are the federation's records
  u.players[1].YLOC = 20;
  u.players[3].PROTECT = 0;
  // LISTFLEETS is run directly, not through attack(), because its returned record numbers are
  // checked as well as the screen.
  h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
  h->play_as(3);
  std::vector<uint8_t> listed;
  EXPECT_EQ(h->run([&](door::DoorContext& ctx) { listed = door::combat::LISTFLEETS(ctx); }), -1);
  EXPECT_EQ(listed, (std::vector<uint8_t>{4, 9}));
  EXPECT_EQ(h->take(),
            "\r\nATTACK OTHER PLAYERS...\r\n"
            "  4.  NEAR...With a fleet of 12 Cruisers\r\n"
            "  9.  PROTECTED...With a fleet of 3 Cruisers\r\n");
}

TEST_F(AttackCommand, OneFleetAbortedWithN) {
  target(4, "DEF");
  // A lone fleet is sighted at once, without asking for a number, so the first key already answers
  // the confirmation.
  EXPECT_EQ(attack("n"),
            "\r\nATTACK OTHER PLAYERS...\r\n  4.  DEF...With a fleet of 0 Cruisers\r\n"
            "\r\nTAC Officer to Captain, guns Sighted on DEF\r\n"
            "Please Confirm Attack Order! [y/N] N\r\n" + kAbort);
  EXPECT_FALSE(h->player(4).DEAD);
  EXPECT_FALSE(h->dir().exists("PLAYERS.4"));
}

TEST_F(AttackCommand, OneFleetAttackedSendsTheNotice) {
  target(4, "DEF");
  // Return counts as no; any answer but N attacks.
  EXPECT_EQ(attack("\r"), "\r\nATTACK OTHER PLAYERS...\r\n  4.  DEF...With a fleet of 0 Cruisers\r\n"
                          "\r\nTAC Officer to Captain, guns Sighted on DEF\r\n"
                          "Please Confirm Attack Order! [y/N] N\r\n" + kAbort);
  const std::string screen = attack("y");
  const std::string head =
      "\r\nATTACK OTHER PLAYERS...\r\n  4.  DEF...With a fleet of 0 Cruisers\r\n"
      "\r\nTAC Officer to Captain, guns Sighted on DEF\r\n"
      "Please Confirm Attack Order! [y/N] Y\r\n\r\n\r\n                          WEAPONS coming ON-LINE!\r\n";
  // Only the start and the end are compared, since the rounds between them depend on random draws.
  EXPECT_EQ(screen.substr(0, head.size()), head);
  // 36 is the 30 characters of the sentence plus three line ends of two characters each.
  EXPECT_EQ(screen.substr(screen.size() - 36), "DEF shot goes wide, NO DAMAGE!\r\n\r\n\r\n");
  EXPECT_TRUE(h->player(4).DEAD);
  // The file's extension is the defender's record number.
  EXPECT_EQ(h->dir().read("PLAYERS.4"), "YOU were Unjustifiably ATTACKED by ATT\r\n");
}

TEST_F(AttackCommand, SeveralFleetsAskForANumber) {
  target(4, "FOUR");
  target(5, "FIVE");
  target(6, "GONE").DEAD = true;
  target(8, "ELSEWHERE").XLOC = 500;
  const std::string list =
      "\r\nATTACK OTHER PLAYERS...\r\n  4.  FOUR...With a fleet of 0 Cruisers\r\n"
      "  5.  FIVE...With a fleet of 0 Cruisers\r\n";
  const std::string prompt = "\r\nATTACK FLEET #: [RETURN] to ABORT ";
  const std::string no_such = "No such fleet sighted in current sector commander!\r\n\r\n";
  // Not a number; the attacker's own number; a dead captain; a fleet in
  // another sector; a number beyond the captains; a listed fleet, not
  // confirmed; then Return.
  EXPECT_EQ(attack("4x\r3\r6\r8\r-5\r999\r5\rN\r"),
            list + prompt + "4X\r\nTAC officer to Captain, Last transmission garbled, pleas repeat!\r\n\r\n" + list +
                prompt + "3\r\n" + no_such + list + prompt + "6\r\n" + no_such + list + prompt + "8\r\n" +
                no_such + list + prompt + "-5\r\n" + no_such + list + prompt + "999\r\n" + no_such + list + prompt +
                "5\r\n\r\nTAC Officer to Captain, guns Sighted on FIVE\r\n"
                "Please Confirm Attack Order! [y/N] N\r\n" +
                kAbort + list + prompt + "\r\n");
  EXPECT_FALSE(h->player(5).DEAD);
  EXPECT_FALSE(h->dir().exists("FSNEWS.ASC"));
}

TEST_F(AttackCommand, SeveralFleetsAttackWithoutNotice) {
  target(4, "FOUR");
  target(5, "FIVE");
  // No Return is queued after Y: a fought battle ends the command without another list or prompt.
  const std::string screen = attack("5\rY");
  const std::string confirm =
      "5\r\n\r\nTAC Officer to Captain, guns Sighted on FIVE\r\nPlease Confirm Attack Order! [y/N] Y\r\n\r\n\r\n"
      "                          WEAPONS coming ON-LINE!\r\n";
  EXPECT_NE(screen.find(confirm), std::string::npos);
  // 31 characters and two line ends, one fewer than after an attack on a lone fleet.
  EXPECT_EQ(screen.substr(screen.size() - 35), "FIVE shot goes wide, NO DAMAGE!\r\n\r\n");
  EXPECT_TRUE(h->player(5).DEAD);
  EXPECT_FALSE(h->player(4).DEAD);
  // The lone defender got a notice, but one chosen by number gets none.
  EXPECT_FALSE(h->dir().exists("PLAYERS.5"));
}

}  // namespace
