// The sector menu's loop driven in-process: scripted keys, the bytes sent.
#include <gtest/gtest.h>

#include "door/sector/sector.h"
#include "tests/door/sector/seeds.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using testing_support::DoorHarness;
using testing_support::MiniUniverse;

// One pass of the menu where no planet or other captain is, without colour. Place and turns are
// what make_captain gives, so a test that moves BOB or spends turns needs its own text. The key
// pressed follows on the same line, echoed in capitals.
const std::string kPass =
    "\r\nCurrent sector Location: 10/20           Remaining Turns: 30\r\n"
    "BOB, Your Crew Awaits!  <'?'=HELP>";

TEST(SectorMenu, UnknownKeyHelpAndQuit) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB");
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("x?q");
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  // x does nothing: the next pass follows at once. The game's screen clear
  // sends its sequence whether or not ANSI is on.
  EXPECT_EQ(h.take(), kPass + "X\r\n" + kPass + "?\r\n\x1b[2J\r\n"
                "\r\n"
                "                   ---SECTOR MENU HELP---\r\n"
                "\r\n"
                " ======Miscellaneous=====           =====NAVIGATION=====\r\n"
                "  <Q>uit to LOG OFF                   <L>and on Planet\r\n"
                "  <?> this screen                     <M>ove to new sector\r\n"
                "  <I>nfo on status                    <C>urrent sector info\r\n"
                "  <E>stablish Colonies                <S>ector Scan \r\n"
                "  <T>eleCommunications                \r\n"
                "  <!> Toggle Terminal Type\r\n"
                "\r\n"
                " =======Tatical============\r\n"
                "  <A>ttack other Fleets\r\n"
                "  <D>rop Sector Mine in sector\r\n"
                "  <B>attle Stations!--INVADE PLANET\r\n"
                "  <J>ettison Cargos--Dump cargoes\r\n"
                "  <P>ort goods to other captain\r\n"
                "\r\n" + kPass + "Q\r\n");
}

// Colour codes are sent only when the colour changes. That is why the pass after the first toggle
// starts without one: cyan is still on, and white is switched in only for the values and the
// echoed key.
TEST(SectorMenu, ToggleTurnsColoursOnFromTheNextChange) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB");
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("!!");
  // Turned off before its cyan text, no colour is sent for it. Out of keys,
  // the caller is gone.
  EXPECT_EQ(h.run(door::sector::SECTORMENU), 1);
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  EXPECT_EQ(h.take(), kPass + "!\r\n\r\n" + cyan + "              ANSI GRAPHICS are turned ON!\r\n\r\n" +
                          "\r\nCurrent sector Location: " + white + "10/20" + cyan + "           Remaining Turns: " +
                          white + "30\r\nBOB" + cyan + ", Your Crew Awaits!  <'?'=HELP>" + white + "!\r\n\r\n" +
                          "              ANSI GRAPHICS are turned OFF!\r\n\r\n" + kPass);
  EXPECT_EQ(h.ctx().ANSI, 0);
}

// With no turns at the start the menu leaves at once. The result is -1 and not the 1 of a caller
// out of keys, though none are scripted, so no key was waited for. Spending the last turn inside
// the menu ends differently, as tested further down.
TEST(SectorMenu, NoTurnsMeansNoMenu) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB").TURNS = 0;
  DoorHarness h(u);
  h.play_as(5);
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  EXPECT_EQ(h.take(), "");
}

// BOB (captain 3) at 10/20, where planet 5 lies; every other planet at
// 1000/1000.
MiniUniverse planet_here() {
  auto u = testing_support::mini_universe();
  // Parking all planets first leaves exactly one in BOB's sector, wherever mini_universe put them.
  for (auto& p : u.planets) p.XLOC = p.YLOC = 1000;
  u.planets[5].XLOC = 10;
  u.planets[5].YLOC = 20;
  testing_support::make_captain(u, 3, "BOB");
  return u;
}

const std::string kPlanet5 =
    "PLANETS IN SECTOR: PLANET 5  POP. 1000\r\n"
    "RACE: HUMAN   Relationship:  Indifference\r\n"
    "Planet Type: GYNO ORE    Controlled By: Acme Humanities\r\n"
    "FORTRESS:          0   CRUISERS:          0   TECH. LEVEL: 50\r\n";

TEST(SectorMenu, EachPassDescribesThePlanetAndTheCaptainsHere) {
  auto u = planet_here();
  // GHOST and FAR each fail one condition, being dead and being one row off at 21. ZOE shows that
  // a captain with 0 cruisers is still listed.
  auto add = [&](int n, const char* alias, int32_t cruisers, bool dead, uint16_t y) {
    PLAYREC& p = u.players[static_cast<size_t>(n)];
    p.NAME = std::string("PLAYER ") + alias;
    p.ALIAS = alias;
    p.CRUISERS = cruisers;
    p.DEAD = dead;
    p.XLOC = 10;
    p.YLOC = y;
  };
  add(4, "ALF", 77, false, 20);
  add(6, "GHOST", 5, true, 20);
  add(8, "FAR", 5, false, 21);
  add(99, "ZOE", 0, false, 20);
  u.players[1].XLOC = 10;  // the federation's record is never listed
  u.players[1].YLOC = 20;
  u.players[12].XLOC = 10;  // nor a free record
  u.players[12].YLOC = 20;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  // c prints the sector on request and the next pass prints it again, so planet and captains
  // appear three times before the q.
  h.keys("cq");
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  const std::string others =
      "\r\nOTHER PLAYERS in sector...\r\n"
      "  4.  ALF...With a fleet of 77 Cruisers\r\n"
      "  99.  ZOE...With a fleet of 0 Cruisers\r\n\r\n";
  const std::string pass = kPlanet5 + others + "\r\nCurrent sector Location: 10/20           Remaining Turns: 30\r\n"
                                               "BOB, Your Crew Awaits!  <'?'=HELP>";
  EXPECT_EQ(h.take(), pass + "C\r\n" + kPlanet5 + others + pass + "Q\r\n");
  // The pass also leaves the planet's index in PLANETNUM, which decides what MINESECTOR does with
  // a mine.
  EXPECT_EQ(h.ctx().PLANETNUM, 5);
}

// The refusal comes at no cost: all 30 turns are left.
TEST(SectorMenu, LandingWhereNoPlanetIs) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB");
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("lq");
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  EXPECT_EQ(h.take(), kPass + "L\r\n\r\nHEY DILDO!, there's no planet to land on here!\r\n\r\n" + kPass + "Q\r\n");
  EXPECT_EQ(h.player(5).TURNS, 30);
}

// After a black hole throws the fleet away from its planet, there is none
// to land on.
TEST(SectorMenu, NoPlanetToLandOnAfterABlackHole) {
  DoorHarness h(planet_here(), {.ansi = 0});
  h.play_as(3);
  // The draws are pinned in the order they are taken: a low one opens the black hole, two more
  // give the column and row it throws to, and three percent draws keep pirates, merchant and
  // gypsies away. The home galaxy's square is ruled out because the dispatcher would stop there
  // without drawing. Within the one declaration x is still drawn before y.
  h.ctx().rng.set_seed(sector_testing::seed_where([](comkit::Rng& r) {
    if (r.random(1000) > 30) return false;
    const auto x = r.random(1000), y = r.random(1000);
    if (x >= 900 && x <= 935 && y >= 900 && y <= 935) return false;
    return sector_testing::percent(r) > 3 && sector_testing::percent(r) > 5 && sector_testing::percent(r) > 8;
  }));
  // Move to 15/20, confirm, try to land and quit; a capital L works like the small one.
  h.keys("m15/20\ryLq");
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find("BLACK HOLE"), std::string::npos);
  const std::string tail = "L\r\n\r\nHEY DILDO!, there's no planet to land on here!\r\n\r\n";
  EXPECT_NE(out.find(tail), std::string::npos);
  // The search starts at the black hole, since planet 5 was rightly described in the pass before
  // it.
  EXPECT_EQ(out.find("PLANETS IN SECTOR", out.find("BLACK HOLE")), std::string::npos);
  // The move costs 3 of the 30 turns although it ends elsewhere; the refused landing adds nothing.
  EXPECT_EQ(h.player(3).TURNS, 27);
}

TEST(SectorMenu, TheLastTurnSpentEndsTheCall) {
  auto u = testing_support::mini_universe();
  for (auto& p : u.planets) p.XLOC = p.YLOC = 1000;
  PLAYREC& bob = testing_support::make_captain(u, 3, "BOB");
  // Just the price of the move below, which brings BOB to exactly 0.
  bob.TURNS = 3;
  bob.PROTECT = 1;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  // Six draws are passed over before the dispatcher's three. The first of those, for pirates, is
  // taken without a condition because PROTECT already bars them; leaving it out would shift the
  // merchant's and gypsies' draws by one.
  h.ctx().rng.set_seed(sector_testing::seed_where([](comkit::Rng& r) {
    for (int i = 0; i < 6; ++i) r.random(1000);
    sector_testing::percent(r);
    return sector_testing::percent(r) > 5 && sector_testing::percent(r) > 8;
  }));
  // No quit key is scripted: the result 0 tells spent turns apart from -1 for q and 1 for a lost
  // caller.
  h.keys("m16/20\ry");
  EXPECT_EQ(h.run(door::sector::SECTORMENU), 0);
  const std::string out = h.take();
  const std::string end = "MOVING to NEW Sector......\r\n\r\n\r\n\r\n\r\n"
                          "Well Captain, It appears that Your daily turns are expired,\r\n"
                          "See You tomorrow...Now returning you to reality...\r\n";
  // ASSERT ends the test here, since the unsigned difference below would wrap round on shorter
  // output.
  ASSERT_GE(out.size(), end.size());
  EXPECT_EQ(out.substr(out.size() - end.size()), end);
  EXPECT_EQ(h.player(3).TURNS, 0);
  EXPECT_EQ(h.player(3).XLOC, 16);
  EXPECT_EQ(h.dir().read("FS_SYSOP.ASC"),
            "   ===================All turns used, game completed normally==============\r\n");
}

// The race matrix goes to the sysop's screen alone; the caller sees the
// pause.
TEST(SectorMenu, RaceMatrixOnTheSysopsScreenOnly) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB");
  // Each cell is set on one side only, which tells rows from columns: 100 belongs in row 2, column
  // 7, and not the reverse. Three digits and one digit also try the padding.
  u.races[2].RELATION[7] = 100;
  u.races[8].RELATION[0] = 3;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // The blank passes the pause that follows the matrix.
  h.keys("@ q");
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  EXPECT_EQ(h.take(), kPass + "@\r\n                     [Press any key to CONTINUE]\r\n" + kPass + "Q\r\n");
  std::string matrix = std::string(22, ' ') +
                       " HUM  MAL  SAT  GOR  VUL  BET  TEL  HOR  WES  PIC  RIK \r\n";
  const char* names[] = {"HUMAN", "MALACHI", "SATHARIAN", "GORN", "VULCAN", "BETAZOID",
                         "TELUSIAN", "HORDAC", "WESLY CRUSHER HATERS", "PICARDIAN", "RIKKARIAN"};
  for (int r = 0; r <= 10; ++r) {
    std::string line = names[r];
    // Names fill 21 places, one more than the longest, and each number takes 5, so 50 has three
    // blanks before it and 100 has two. With the heading's 22 leading blanks, the last digit falls
    // under the last letter of the race's short name.
    line.resize(21, ' ');
    for (int c = 0; c <= 10; ++c)
      line += r == 2 && c == 7 ? "  100" : r == 8 && c == 0 ? "    3" : "   50";
    matrix += line + "\r\n";
  }
  EXPECT_EQ(h.take_local(), matrix);
}

}  // namespace
