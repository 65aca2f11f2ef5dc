// The sector description and the long-range scan in-process: what each
// scanner level shows, the square at the map's edges, owners and pauses.
#include <gtest/gtest.h>

#include "door/call/call.h"
#include "door/sector/sector.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using testing_support::DoorHarness;
using testing_support::MiniUniverse;

const std::string kWait = "                     [Press any key to CONTINUE]";

// A universe whose planets all lie at 1000/0, far from the caller (captain
// 3, BOB), unless a test puts some elsewhere.
MiniUniverse far_planets() {
  auto u = testing_support::mini_universe();
  for (auto& p : u.planets) {
    p.XLOC = 1000;
    p.YLOC = 0;
  }
  testing_support::make_captain(u, 3, "BOB");
  return u;
}

// The index n is the planet's own number, the one shown in its name on screen and kept in
// PLANETNUM.
void place(MiniUniverse& u, int n, uint16_t x, uint16_t y) {
  u.planets[static_cast<size_t>(n)].XLOC = x;
  u.planets[static_cast<size_t>(n)].YLOC = y;
}

std::string radius(int r) { return "(" + std::to_string(r) + " Sector Radius)\r\n"; }

// --- the sector description ---

TEST(LookForPlanet, DescribesAnOwnedPlanetInColour) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 3, "BOB").YLOC = 22;  // planet 5 lies at 10/22
  u.planets[5].FORTS = 1234;
  u.planets[5].CRUISERS = 56;
  DoorHarness h(u);
  h.play_as(3);
  EXPECT_EQ(h.run(door::sector::LOOKFORPLANET), -1);
  // Labels are cyan and values white. The three spaces after the FORTRESS figure are still white,
  // while those before TECH. LEVEL are already cyan. Fortress and cruiser figures are
  // right-aligned in ten columns with a thousands comma; the population has neither.
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  EXPECT_EQ(h.take(), cyan + "PLANETS IN SECTOR: " + white + "PLANET 5" + cyan + "  POP. " + white + "1000\r\n" +
                          cyan + "RACE: " + white + "HUMAN" + cyan + "   Relationship: " + white +
                          " Indifference\r\n" + cyan + "Planet Type: " + white + "GYNO ORE" + cyan +
                          "    Controlled By: " + white + "Acme Humanities\r\n" + cyan + "FORTRESS: " + white +
                          "     1,234   " + cyan + "CRUISERS: " + white + "        56" + cyan + "   TECH. LEVEL: " +
                          white + "50\r\n");
  EXPECT_EQ(h.ctx().PLANETNUM, 5);
  EXPECT_EQ(h.ctx().PLANETINFO.NAME.str(), "PLANET 5");
}

TEST(LookForPlanet, TwoPlanetsBothDescribedTheLastOneKept) {
  auto u = far_planets();
  place(u, 40, 10, 20);
  place(u, 200, 10, 20);
  u.planets[200].RACE = 4;  // uncontrolled, but its race not yet NONE!
  u.planets[200].POPULATION = globals::Real6(77) / globals::Real6(2);
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  h.ctx().CURRENTPLYR.VISIT[200] = true;
  // Starting from -1 shows that the call itself sets the number. Planets are taken in rising
  // order, so 200 replaces 40.
  h.ctx().PLANETNUM = -1;
  EXPECT_EQ(h.run(door::sector::LOOKFORPLANET), -1);
  EXPECT_EQ(h.take(),
            "PLANETS IN SECTOR: PLANET 40  POP. 1000\r\n"
            "RACE: HUMAN   Relationship:  Indifference\r\n"
            "Planet Type: SOLARIUM ENERGY    Controlled By: Acme Humanities\r\n"
            "FORTRESS:          0   CRUISERS:          0   TECH. LEVEL: 50\r\n"
            "PLANETS IN SECTOR: PLANET 200  POP. 38\r\n"
            "RACE: NONE!       Relationship:  Indifference\r\n"
            "Planet Type: GYNO ORE    Controlled By: UNCONTROLLED\r\n"
            "               HOMING DEVICE LOCATED ON THIS PLANET\r\n");
  EXPECT_EQ(h.ctx().PLANETNUM, 200);
  EXPECT_EQ(h.planet(200).RACE, 11);
  // The summary keeps the race of the start of the call.
  EXPECT_EQ(h.ctx().PLANETDATA[200].PL_RACE, 4);
  // Comparing the encoded records shows that the race is the only change to the planet: its
  // population is still 77 / 2 = 38.5, although the screen says 38.
  PLANETREC expected = u.planets[200];
  expected.RACE = 11;
  EXPECT_EQ(globals::encode_record(h.planet(200)), globals::encode_record(expected));
}

// An empty sector leaves PLANETNUM alone. A caller that wants to learn from it whether a planet
// was found must set it to -1 beforehand, or it will see the planet of an earlier call.
TEST(LookForPlanet, NoPlanetKeepsTheLastNumber) {
  DoorHarness h(far_planets(), {.ansi = 0});
  h.play_as(3);
  h.ctx().PLANETNUM = 17;
  h.run(door::sector::LOOKFORPLANET);
  EXPECT_EQ(h.take(), "");
  EXPECT_EQ(h.ctx().PLANETNUM, 17);
}

TEST(LookForPlanet, OwnersRacesAndTypesOutsideTheTables) {
  struct Case {
    uint8_t control, race, type, relation;
    std::string lines;
  } cases[] = {
      {255, 0, 1, 50, "RACE: HUMAN   Relationship:  Indifference\r\nPlanet Type: FOOD    Controlled By: LOST COLONY!\r\n"},
      {200, 200, 9, 50,
       "RACE: unknown??   Relationship:  Indifference\r\nPlanet Type: unknown??    Controlled By: LOST COLONY!\r\n"},
      {4, 0, 4, 25, "RACE: HUMAN   Relationship:  WARFARE!\r\nPlanet Type: CRYSTALIS    Controlled By: ALF\r\n"},
      {4, 0, 0, 86, "RACE: HUMAN   Relationship:  Open Friendship\r\nPlanet Type: unknown??    Controlled By: ALF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.control});
    auto u = far_planets();
    place(u, 9, 10, 20);
    u.planets[9].CONTROL = c.control;
    u.planets[9].RACE = c.race;
    u.planets[9].PTYPE = c.type;
    u.races[0].RELATION[3] = c.relation;  // toward BOB's race
    // The two names differ so that the output tells which one is used: owners are shown by ALIAS.
    u.players[4].NAME = "ALF JONES";
    u.players[4].ALIAS = "ALF";
    DoorHarness h(u, {.ansi = 0});
    h.play_as(3);
    h.run(door::sector::LOOKFORPLANET);
    EXPECT_EQ(h.take(), "PLANETS IN SECTOR: PLANET 9  POP. 1000\r\n" + c.lines +
                            "FORTRESS:          0   CRUISERS:          0   TECH. LEVEL: 50\r\n");
  }
}

// --- the long-range scan ---

TEST(ScanSectors, NewCaptainsRadiusOfTwenty) {
  // Radius 20 around 500/500 covers 480 to 520 on both axes. Planets 10 and 13 sit on opposite
  // corners and are listed; 11 is one column too far, and 12 fits by column but misses by one row.
  // SCANNER 2 runs the planet part alone, without a fleet or debris heading.
  auto u = far_planets();
  u.players[3].XLOC = u.players[3].YLOC = 500;
  u.players[3].SCANNER = 2;
  place(u, 10, 520, 520);
  place(u, 11, 521, 500);
  place(u, 12, 480, 479);
  place(u, 13, 480, 480);
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  EXPECT_EQ(h.run(door::sector::SCANSECTORS), -1);
  EXPECT_EQ(h.take(), "\r\nSCANNING SECTORS...." + radius(20) + "   PLANET 10 found at: 520/520\r\n" +
                          "   PLANET 13 found at: 480/480\r\n\r\n\r\n");
}

TEST(ScanSectors, TheSquareIsClippedAtTheMapsEdges) {
  auto u = far_planets();
  // The square would run from -15 to 25, which leaves 0 to 25 on the map. Planet 3 at 26/0 misses
  // by one column, and planet 4 would be lost if the lower bound wrapped round.
  u.players[3].XLOC = u.players[3].YLOC = 5;
  u.players[3].SCANNER = 2;
  place(u, 1, 0, 25);
  place(u, 2, 25, 0);
  place(u, 3, 26, 0);
  place(u, 4, 0, 0);
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  h.run(door::sector::SCANSECTORS);
  EXPECT_EQ(h.take(), "\r\nSCANNING SECTORS...." + radius(20) + "   PLANET 1 found at: 0/25\r\n" +
                          "   PLANET 2 found at: 25/0\r\n   PLANET 4 found at: 0/0\r\n\r\n\r\n");
}

TEST(ScanSectors, EachLevelAddsWhatItReveals) {
  auto base = far_planets();
  base.players[3].XLOC = base.players[3].YLOC = 500;
  base.players[3].SPECIAL[2] = true;  // the planetary scanner names types and owners
  place(base, 20, 501, 500);                                   // uncontrolled
  place(base, 21, 502, 500), base.planets[21].CONTROL = 255;   // lost colony
  place(base, 22, 503, 500), base.planets[22].CONTROL = 200;   // damaged owner
  place(base, 23, 504, 500), base.planets[23].CONTROL = 4;
  base.planets[23].PTYPE = 9;
  for (int n : {20, 21, 22}) base.planets[static_cast<size_t>(n)].PTYPE = 2;
  base.planets[20].CONTROL = 0;
  base.players[4].NAME = "ALF JONES", base.players[4].ALIAS = "ALF";
  // This fleet lies within the radius of 30 that level 4 has, so its absence there is due to the
  // level and not to the distance.
  base.players[4].XLOC = 505, base.players[4].YLOC = 505;
  // This captain and the two records after it stand in the caller's own sector, well inside the
  // square, and still must not be listed; here the DEAD flag is the reason.
  base.players[5].NAME = "DEAD MAN", base.players[5].ALIAS = "GHOST", base.players[5].DEAD = true;
  base.players[5].XLOC = base.players[5].YLOC = 500;
  base.players[6].XLOC = base.players[6].YLOC = 500;  // a free record
  base.players[2].XLOC = base.players[2].YLOC = 500;  // MALACHI, moved off the map at start-up
  base.players[7].NAME = "FAR AWAY", base.players[7].ALIAS = "FAR";
  base.players[7].XLOC = 1000, base.players[7].YLOC = 1000;

  const std::string planets =
      "   PLANET 20 found at: 501/500 TYPE SOLARIUM ENERGY CONTROL UNCONTROLLED\r\n"
      "   PLANET 21 found at: 502/500 TYPE SOLARIUM ENERGY CONTROL ****LOST COLONY****\r\n"
      "   PLANET 22 found at: 503/500 TYPE SOLARIUM ENERGY CONTROL ****LOST COLONY****\r\n"
      "   PLANET 23 found at: 504/500 TYPE unknown?? CONTROL ALF\r\n\r\n";
  const std::string fleets = "   ALF located at: 505/505\r\n\r\n";
  // One record for each outcome: active and in range is listed, inactive in range is not, and the
  // active one at 900/900 lies beyond the widest reach, 500 + 60 = 560.
  std::vector<globals::SPACEJUNK> debris(3);
  debris[0].DEBRISX = 500, debris[0].DEBRISY = 500, debris[0].ACTIVE = true;
  debris[1].DEBRISX = 501, debris[1].DEBRISY = 500, debris[1].ACTIVE = false;
  debris[2].DEBRISX = 900, debris[2].DEBRISY = 900, debris[2].ACTIVE = true;

  // Levels 4 and 5, then 9 and 10, stand on either side of a threshold: fleets appear from level
  // 5, debris from level 10. The radius grows by 5 a level, from 5 × 4 + 10 = 30 to 60.
  struct Case {
    int scanner;
    std::string screen;
  } cases[] = {
      {4, "\r\nSCANNING SECTORS...." + radius(30) + planets + "\r\n"},
      {5, "\r\nSCANNING SECTORS...." + radius(35) + planets + "SCANNING SECTORS FOR OTHER FLEETS...." + radius(35) +
              fleets + "\r\n"},
      {9, "\r\nSCANNING SECTORS...." + radius(55) + planets + "SCANNING SECTORS FOR OTHER FLEETS...." + radius(55) +
              fleets + "\r\n"},
      {10, "\r\nSCANNING SECTORS...." + radius(60) + planets + "SCANNING SECTORS FOR OTHER FLEETS...." + radius(60) +
               fleets + "SCANNING SECTORS FOR ANY DEBRIS...." + radius(60) +
               "   battle debris located in sector: 500/500\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scanner);
    auto u = base;
    u.players[3].SCANNER = static_cast<uint8_t>(c.scanner);
    DoorHarness h(u, {.ansi = 0});
    h.dir().write("DEBRIS.DAT", testing_support::encode_all(debris));
    // The order matters: DEBRIS.DAT has to be written before INITDEBRIS loads it, and PATCH has to
    // move captain 2 away before the scan, or that fleet would be listed at 500/500.
    h.run([](door::DoorContext& ctx) {
      globals::INITDEBRIS(ctx);
      door::call::PATCH(ctx);
    });
    h.play_as(3);
    h.run(door::sector::SCANSECTORS);
    EXPECT_EQ(h.take(), c.screen);
  }
}

TEST(ScanSectors, NothingInRangeIsSaidPartByPart) {
  auto u = far_planets();
  // The caller's own fleet is in the middle of the square but does not count as another fleet.
  // Level 10 runs all three parts, and each gives its own message when it finds nothing.
  u.players[3].XLOC = u.players[3].YLOC = 300;
  u.players[3].SCANNER = 10;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  h.run(door::sector::SCANSECTORS);
  EXPECT_EQ(h.take(), "\r\nSCANNING SECTORS...." + radius(60) + "   No Planets located within scanning range!\r\n\r\n" +
                          "SCANNING SECTORS FOR OTHER FLEETS...." + radius(60) +
                          "   No Other Fleets located in scanning range!\r\n\r\n" +
                          "SCANNING SECTORS FOR ANY DEBRIS...." + radius(60) +
                          "   No Battle Debris located in scanning range!\r\n\r\n");
}

// The first pause after 23 lines, later ones after every 22, counted afresh
// in each part.
TEST(ScanSectors, PausesAreCountedPerPart) {
  auto u = far_planets();
  u.players[3].XLOC = u.players[3].YLOC = 500;
  u.players[3].SCANNER = 5;
  for (int n = 0; n < 46; ++n) place(u, 100 + n, 500, static_cast<uint16_t>(480 + n % 40));
  // Exactly 23 fleets put the pause after the very last line. A count carried over from the
  // planets, one line past their second pause, would stop after the 21st fleet instead.
  for (int n = 10; n < 33; ++n) {
    PLAYREC& p = u.players[static_cast<size_t>(n)];
    p.NAME = "CAPTAIN " + std::to_string(n);
    p.ALIAS = "C" + std::to_string(n);
    p.XLOC = p.YLOC = 510;
  }
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  // Two pauses among the planets and one among the fleets take three keys, whichever they are, and
  // none is echoed.
  h.keys("abc");
  EXPECT_EQ(h.run(door::sector::SCANSECTORS), -1);
  std::string expected = "\r\nSCANNING SECTORS...." + radius(35);
  for (int n = 0; n < 46; ++n) {
    expected += "   PLANET " + std::to_string(100 + n) + " found at: 500/" + std::to_string(480 + n % 40) + "\r\n";
    if (n == 22 || n == 44) expected += kWait + "\r\n";
  }
  expected += "\r\nSCANNING SECTORS FOR OTHER FLEETS...." + radius(35);
  for (int n = 10; n < 33; ++n) expected += "   C" + std::to_string(n) + " located at: 510/510\r\n";
  expected += kWait + "\r\n\r\n\r\n";
  EXPECT_EQ(h.take(), expected);
  EXPECT_EQ(h.line().keys_left(), 0u);
}

TEST(ScanSectors, DamagedScannerLevelReachesTheWholeMap) {
  auto u = far_planets();
  u.players[3].XLOC = u.players[3].YLOC = 0;
  // 5 × 255 + 10 = 1285 is more than the map's width, so from 0/0 even planets at 1000/1000 are in
  // range.
  u.players[3].SCANNER = 255;
  for (auto& p : u.planets) p.XLOC = p.YLOC = 1000;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  h.keys(std::string(20, ' '));
  EXPECT_EQ(h.run(door::sector::SCANSECTORS), -1);
  // The listing is too long to compare whole. The opening heading is 44 characters with its line
  // breaks, 2 + 20 + 20 + 2, and the debris heading shows that the scan ran on to its third part.
  const std::string out = h.take();
  EXPECT_EQ(out.substr(0, 44), "\r\nSCANNING SECTORS....(1285 Sector Radius)\r\n");
  EXPECT_NE(out.find("   PLANET 351 found at: 1000/1000\r\n"), std::string::npos);
  EXPECT_NE(out.find("SCANNING SECTORS FOR ANY DEBRIS....(1285 Sector Radius)\r\n"), std::string::npos);
}

}  // namespace
