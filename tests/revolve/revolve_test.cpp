// Planet motion: the orbit rule, and `revolve` run over small universes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "globals/records.h"
#include "revolve/revolve.h"
#include "tests/support/support.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using revolve::Step;
using testing_support::decode_all;
using testing_support::encode_all;
using testing_support::RunResult;
using testing_support::TempDir;

// --- the orbit rule ---

TEST(OrbitStep, FollowsTheRectangleCounterClockwise) {
  struct Case {
    int x, y, sx, sy;
    Step step;
    const char* why;
  };
  // The cases fit an R equal to the shortest distance from the start to an edge of a 1000 by 1000
  // map. A start at (300, 200) gives R = 200, so its start row ends at X = 1000 - 200 = 800, where
  // the planet turns up. The start row is one side of the rectangle: its bottom for a start at or
  // below the middle, its top for one above.
  const std::vector<Case> cases = {
      {500, 500, 500, 500, {0, 1}, "home planet: no room right, so up"},
      {500, 501, 500, 500, {0, -1}, "home planet: back down"},
      {990, 500, 990, 500, {0, 1}, "R = 10: up along X = 990"},
      {990, 990, 990, 500, {-1, 0}, "top right corner: left"},
      {10, 990, 990, 500, {0, -1}, "top left corner: down"},
      {10, 500, 990, 500, {1, 0}, "back on the start row: right"},
      {250, 600, 250, 600, {0, -1}, "start above the middle, no room left: down"},
      {250, 250, 250, 600, {1, 0}, "bottom left corner (Y = R): right"},
      {750, 250, 250, 600, {0, 1}, "bottom right corner: up"},
      {600, 600, 250, 600, {-1, 0}, "on the start row above the middle: left"},
      {300, 200, 300, 200, {1, 0}, "start below the middle: right along the start row"},
      {800, 200, 300, 200, {0, 1}, "right end of the start row: up"},
      {400, 300, 300, 200, {0, 1}, "off its rectangle, right of R: up"},
      {100, 300, 300, 200, {0, -1}, "off its rectangle, left of R: down"},
  };
  for (const Case& c : cases) EXPECT_EQ(revolve::orbit_step(c.x, c.y, c.sx, c.sy), c.step) << c.why;
}

// Numbers above 99 are cut to 99, even one too long for a 32-bit int, while text, zero and
// negative numbers fall back to 1 loop. The report switch is found as the first or second argument
// but not as the third, as the list with 7, x and /S shows.
TEST(Arguments, LoopCountAndReport) {
  struct Case {
    std::vector<std::string> args;
    int loops;
    bool report;
  };
  const std::vector<Case> cases = {
      {{}, 1, false},          {{"150"}, 99, false},   {{"100"}, 99, false},      {{"99"}, 99, false},
      {{"abc"}, 1, false},     {{"12x"}, 1, false},    {{"0"}, 1, false},         {{"-5"}, 1, false},
      {{"/S"}, 1, true},       {{"7", "/s"}, 7, true}, {{"7", "x", "/S"}, 7, false}, {{"99999999999999"}, 99, false},
  };
  for (const Case& c : cases) {
    revolve::Args a = revolve::parse_args(c.args);
    EXPECT_EQ(a.loops, c.loops) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(a.report, c.report) << (c.args.empty() ? "" : c.args[0]);
  }
}

// --- runs over a universe whose planets cannot meet within a few steps ---

// Company planets on a grid of 30 inside the central square, the others on a
// grid of 40 in the bands below and above it, each at its orbit's start.
// Planet 0 at (500, 500); planet 1 starting at (250, 600); planet 176 at
// (990, 500).
std::vector<PLANETREC> spread_planets() {
  std::vector<PLANETREC> planets(352);
  for (int i = 0; i < 352; ++i) {
    PLANETREC& p = planets[static_cast<size_t>(i)];
    p.NAME = "P" + std::to_string(i);
    p.PTYPE = 1;
    // Planets 0 to 149 belong to the company, 150 to 175 to Malachi, and the rest, with the rogue
    // at 351, to nobody.
    p.CONTROL = static_cast<uint8_t>(i < 150 ? 1 : i < 176 ? 2 : 0);
  }
  // Fifteen columns and ten rows span X 280 to 700 and Y 280 to 550, which leaves at least 30 to
  // the border of the central square.
  for (int i = 0; i < 150; ++i) {
    planets[static_cast<size_t>(i)].XLOC = static_cast<uint16_t>(280 + 30 * (i % 15));
    planets[static_cast<size_t>(i)].YLOC = static_cast<uint16_t>(280 + 30 * (i / 15));
  }
  int k = 0;
  // A full row holds 25 planets, from X = 20 to 980, so the 202 remaining planets fill eight rows
  // and two places of the ninth. The jump from 220 to 780 keeps them out of the central square.
  for (int y : {20, 60, 100, 140, 180, 220, 780, 820, 860, 900, 940, 980})
    for (int x = 20; x <= 980 && k < 202; x += 40, ++k) {
      planets[static_cast<size_t>(150 + k)].XLOC = static_cast<uint16_t>(x);
      planets[static_cast<size_t>(150 + k)].YLOC = static_cast<uint16_t>(y);
    }
  planets[0].XLOC = 500, planets[0].YLOC = 500;
  planets[1].XLOC = 250, planets[1].YLOC = 600;
  planets[176].XLOC = 990, planets[176].YLOC = 500;
  // Runs after the three special positions are set, so that those planets too begin their orbits
  // where they stand. Moving a planet does not change XMOVE and YMOVE, and a later test expects
  // these same values.
  for (PLANETREC& p : planets) {
    p.STARTX = p.XLOC;
    p.STARTY = p.YLOC;
    p.XMOVE = 0;
    p.YMOVE = 1;
  }
  return planets;
}

void write_universe(const TempDir& dir, const std::vector<PLANETREC>& planets) {
  dir.write("PLANET.DAT", encode_all(planets));
  dir.write("PLAYERS.DAT", encode_all(testing_support::mini_universe().players));
}

RunResult revolve_in(const TempDir& dir, std::vector<std::string> args = {}) {
  testing_support::RunOptions o;
  o.args = std::move(args);
  return testing_support::run_program("revolve", dir.path(), o);
}

std::vector<PLANETREC> planets_in(const TempDir& dir) { return decode_all<PLANETREC>(dir.read("PLANET.DAT")); }

// The borders belong to the square, so a planet at X = 750 is still inside and one at 249 still
// outside; one step to the right takes either across.
bool central(int x, int y) { return x >= 250 && x <= 750 && y >= 250 && y <= 750; }

TEST(Revolve, EveryPlanetTakesOneRuleStepPerLoop) {
  TempDir dir;
  write_universe(dir, spread_planets());
  std::vector<PLANETREC> before = planets_in(dir);
  for (int run = 0; run < 3; ++run) {
    RunResult r = revolve_in(dir);
    ASSERT_EQ(r.exit_code, 0) << r.out;
    std::vector<PLANETREC> after = planets_in(dir);
    ASSERT_EQ(after.size(), 352u);
    // Planet 351, the rogue, is left out because it is thrown to a new place instead of following
    // an orbit.
    for (int i = 0; i < 351; ++i) {
      const PLANETREC& b = before[static_cast<size_t>(i)];
      const PLANETREC& a = after[static_cast<size_t>(i)];
      // The expected step is worked out from the position before the run, so the program's output
      // is compared with the rule itself and each run builds on the last.
      const Step s = revolve::orbit_step(b.XLOC, b.YLOC, b.STARTX, b.STARTY);
      EXPECT_EQ(a.XLOC, b.XLOC + s.dx) << "planet " << i << " run " << run;
      EXPECT_EQ(a.YLOC, b.YLOC + s.dy) << "planet " << i << " run " << run;
      EXPECT_EQ(a.STARTX, b.STARTX);
      EXPECT_EQ(a.STARTY, b.STARTY);
      EXPECT_EQ(a.XMOVE, 0);
      EXPECT_EQ(a.YMOVE, 1);
      EXPECT_EQ(a.NAME.str(), b.NAME.str());
    }
    before = after;
  }
  // The documented orbits, three steps on.
  EXPECT_EQ(before[0].XLOC, 500);
  EXPECT_EQ(before[0].YLOC, 501);
  EXPECT_EQ(before[1].XLOC, 250);
  EXPECT_EQ(before[1].YLOC, 597);
  EXPECT_EQ(before[176].XLOC, 990);
  EXPECT_EQ(before[176].YLOC, 503);
}

TEST(Revolve, LoopCountMovesThatManySteps) {
  TempDir dir;
  write_universe(dir, spread_planets());
  RunResult r = revolve_in(dir, {"9", "/s"});
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Using 9 movement Loop(s)"), std::string::npos);
  auto planets = planets_in(dir);
  // The home planet swings between Y 500 and 501, so after an odd number of loops it stands at
  // 501. The other two move in a straight line for all nine: 600 - 9 = 591 and 500 + 9 = 509.
  EXPECT_EQ(planets[0].YLOC, 501);
  EXPECT_EQ(planets[1].YLOC, 591);
  EXPECT_EQ(planets[176].YLOC, 509);
}

TEST(Revolve, StraysAreReplacedInTheirZoneAndTheRogueIsThrown) {
  TempDir dir;
  auto planets = spread_planets();
  // A company planet about to leave the central square, an unowned planet
  // about to enter it.
  planets[2].XLOC = 750, planets[2].YLOC = 400, planets[2].STARTX = 800, planets[2].STARTY = 400;
  planets[177].XLOC = 249, planets[177].YLOC = 500, planets[177].STARTX = 200, planets[177].STARTY = 500;
  planets[351].XLOC = 500, planets[351].YLOC = 500;
  write_universe(dir, planets);
  ASSERT_EQ(revolve_in(dir).exit_code, 0);
  auto after = planets_in(dir);
  const PLANETREC& company = after[2];
  EXPECT_TRUE(company.XLOC >= 250 && company.XLOC <= 748 && company.YLOC >= 250 && company.YLOC <= 748);
  // The new place also becomes the start of a new orbit; with the old start kept, the planet would
  // go on following a rectangle that leaves its zone.
  EXPECT_EQ(company.STARTX, company.XLOC);
  EXPECT_EQ(company.STARTY, company.YLOC);
  for (int i : {177, 351}) {
    const PLANETREC& p = after[static_cast<size_t>(i)];
    EXPECT_FALSE(central(p.XLOC, p.YLOC)) << i;
    EXPECT_TRUE(p.XLOC < 1000 && p.YLOC < 1000);
    EXPECT_EQ(p.STARTX, p.XLOC) << i;
    EXPECT_EQ(p.STARTY, p.YLOC) << i;
  }
}

TEST(Revolve, MalachisHomeGoesIntoRecordZeroAndTheReport) {
  TempDir dir;
  write_universe(dir, spread_planets());
  const std::string before_players = dir.read("PLAYERS.DAT");
  RunResult r = revolve_in(dir, {"/S"});
  ASSERT_EQ(r.exit_code, 0);
  auto planets = planets_in(dir);
  // 1000 lies above the coordinates of these planets, so the first one lowers it. The lowest X and
  // the lowest Y are taken separately, so the home may be a point where no planet stands.
  int hx = 1000, hy = 1000;
  for (int i = 150; i <= 175; ++i) {
    hx = std::min<int>(hx, planets[static_cast<size_t>(i)].XLOC);
    hy = std::min<int>(hy, planets[static_cast<size_t>(i)].YLOC);
  }
  auto players = decode_all<PLAYREC>(dir.read("PLAYERS.DAT"));
  ASSERT_EQ(players.size(), 102u);
  EXPECT_EQ(players[0].XLOC, hx);
  EXPECT_EQ(players[0].YLOC, hy);
  // Only the position of record 0 changed.
  const std::string after_players = dir.read("PLAYERS.DAT");
  // XLOC and YLOC take two bytes each at 81 to 84, so the bytes before 81 and from 85 on must stay
  // as they were.
  EXPECT_EQ(after_players.substr(0, 81), before_players.substr(0, 81));
  EXPECT_EQ(after_players.substr(85), before_players.substr(85));

  // Right-aligns a number in four columns, as the report prints it. It must have at most four
  // digits, since 4 - s.size() is unsigned and would wrap to a huge count.
  auto w4 = [](int v) {
    std::string s = std::to_string(v);
    return std::string(4 - s.size(), ' ') + s;
  };
  EXPECT_NE(r.out.find("MALACHI Home Galaxy: " + w4(hx) + " X Loc, " + w4(hy) + " Y Loc"), std::string::npos);
  EXPECT_NE(r.out.find("ROGUE Planet Location: " + w4(planets[351].XLOC) + " X Loc, " + w4(planets[351].YLOC) +
                       " Y Loc"),
            std::string::npos);
  EXPECT_NE(r.out.find("Using 1 movement Loop(s)"), std::string::npos);

  RunResult quiet = revolve_in(dir);
  EXPECT_EQ(quiet.out.find("MALACHI Home Galaxy"), std::string::npos);
}

TEST(Revolve, TheRogueIsThrownByTheDrawsThatFollowTheOrbits) {
  // No planet of this universe leaves its zone within one loop, so the
  // rogue's throw takes the first draws of the run.
  for (uint32_t seed : {7u, 31337u}) {
    TempDir dir;
    write_universe(dir, spread_planets());
    testing_support::RunOptions o;
    o.env["FARSPAN_SEED"] = std::to_string(seed);
    RunResult r = testing_support::run_program("revolve", dir.path(), o);
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);  // not a terminal: no cursor moves
    EXPECT_NE(r.out.find("Using 1 movement Loop(s)\r\n   \xAF\xAFPlanets are set in motion!...\r\n"), std::string::npos);
    // Replays the throw with the same generator and seed. X is drawn before Y, and both are drawn
    // again while the point lies in the central square, so the order and number of draws must
    // match the program's.
    comkit::Rng rng;
    rng.set_seed(seed);
    int x, y;
    do {
      x = static_cast<int>(rng.random(1000));
      y = static_cast<int>(rng.random(1000));
    } while (central(x, y));
    const PLANETREC rogue = planets_in(dir)[351];
    EXPECT_EQ(rogue.XLOC, x);
    EXPECT_EQ(rogue.YLOC, y);
    EXPECT_EQ(rogue.STARTX, x);
    EXPECT_EQ(rogue.STARTY, y);
  }
}

TEST(Revolve, PlanetsOnOneSpotAreSeparated) {
  TempDir dir;
  auto planets = spread_planets();
  // The spot (415, 415) lies midway between grid points at 400 and 430, so no third planet is near
  // enough to disturb the pair.
  for (int i : {3, 4}) {
    planets[static_cast<size_t>(i)].XLOC = planets[static_cast<size_t>(i)].STARTX = 415;
    planets[static_cast<size_t>(i)].YLOC = planets[static_cast<size_t>(i)].STARTY = 415;
  }
  write_universe(dir, planets);
  ASSERT_EQ(revolve_in(dir).exit_code, 0);
  auto after = planets_in(dir);
  // Both step right; the lower-numbered one then steps once more.
  EXPECT_EQ(after[4].XLOC, 416);
  EXPECT_EQ(after[3].XLOC, 417);
  std::set<std::pair<int, int>> spots;
  // The rogue at 351 is left out of the comparison. A set keeps equal positions once, so 351
  // entries mean that no two of the other planets share one.
  for (int i = 0; i <= 350; ++i) spots.insert({after[static_cast<size_t>(i)].XLOC, after[static_cast<size_t>(i)].YLOC});
  EXPECT_EQ(spots.size(), 351u);
}

TEST(Revolve, DuplicatesThatOutlastSixPassesAbortWithTheFileUnchanged) {
  TempDir dir;
  auto planets = spread_planets();
  // Seven of Malachi's planets on one spot and one orbit move together: each
  // pass separates only the highest-numbered of them.
  for (int i = 150; i <= 156; ++i) {
    PLANETREC& p = planets[static_cast<size_t>(i)];
    p.XLOC = 20, p.YLOC = 20, p.STARTX = 20, p.STARTY = 20;
  }
  // After five passes planets 150 and 151 are still together, so the sixth pass meets a duplicate
  // as well.
  write_universe(dir, planets);
  const std::string planet_file = dir.read("PLANET.DAT");
  const std::string player_file = dir.read("PLAYERS.DAT");
  RunResult r = revolve_in(dir, {"/S"});
  // The abort still ends with code 0, so the exit code does not tell it from a normal run; the
  // message does.
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("\a\a\aDUPLICATE PLANET CHECK FAILED!...Program Aborted!"), std::string::npos);
  EXPECT_EQ(r.out.find("MALACHI Home Galaxy"), std::string::npos);
  EXPECT_EQ(dir.read("PLANET.DAT"), planet_file);
  EXPECT_EQ(dir.read("PLAYERS.DAT"), player_file);
}

TEST(Revolve, MissingAndDamagedFiles) {
  {
    TempDir dir;
    dir.write("PLAYERS.DAT", encode_all(testing_support::mini_universe().players));
    const std::string players = dir.read("PLAYERS.DAT");
    RunResult r = revolve_in(dir);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find("PLANET.DAT file missing! Please inform SYSOP!"), std::string::npos);
    EXPECT_EQ(dir.read("PLAYERS.DAT"), players);
    EXPECT_FALSE(dir.exists("PLANET.DAT"));
  }
  {
    TempDir dir;
    dir.write("PLANET.DAT", encode_all(spread_planets()));
    const std::string planets = dir.read("PLANET.DAT");
    RunResult r = revolve_in(dir);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find("PLAYER.DAT file missing! Please inform SYSOP!"), std::string::npos);
    // Found missing before a planet moved: nothing is written.
    EXPECT_EQ(r.out.find("\x1b[7;3;H"), std::string::npos) << r.out;
    EXPECT_EQ(dir.read("PLANET.DAT"), planets);
    EXPECT_FALSE(dir.exists("PLAYERS.DAT"));
  }
  {
    TempDir dir;
    auto planets = spread_planets();
    planets.resize(100);
    write_universe(dir, planets);
    // The 50 extra bytes are less than one record, so the count in the message stays at 100.
    std::string cut = dir.read("PLANET.DAT") + std::string(50, 'x');
    dir.write("PLANET.DAT", cut);
    const std::string players = dir.read("PLAYERS.DAT");
    RunResult r = revolve_in(dir);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find("PLANET.DAT is damaged (100 of 352 records)! Please inform SYSOP!"), std::string::npos);
    EXPECT_EQ(dir.read("PLANET.DAT"), cut);
    EXPECT_EQ(dir.read("PLAYERS.DAT"), players);
  }
}

TEST(Revolve, UniverseFromTheResetKeepsItsPlanetsApart) {
  TempDir dir;
  std::string names;
  for (int i = 0; i < 351; ++i) names += "World " + std::to_string(i) + "\r\n";
  dir.write("PL_NAME.SYS", names);
  testing_support::RunOptions o;
  o.args = {"-R"};
  // farspcfg with -R builds the universe, so revolve starts here from the planets of a reset
  // instead of the hand-made grid.
  ASSERT_EQ(testing_support::run_program("farspcfg", dir.path(), o).exit_code, 0);
  RunResult r = revolve_in(dir, {"40"});
  ASSERT_EQ(r.exit_code, 0);
  auto planets = planets_in(dir);
  std::set<std::pair<int, int>> spots;
  for (int i = 0; i <= 350; ++i) spots.insert({planets[static_cast<size_t>(i)].XLOC, planets[static_cast<size_t>(i)].YLOC});
  EXPECT_EQ(spots.size(), 351u);
  for (int i = 0; i < 150; ++i) {
    const PLANETREC& p = planets[static_cast<size_t>(i)];
    EXPECT_TRUE(central(p.XLOC, p.YLOC)) << i;
  }
  // Malachi's planets, 150 to 175, are tested for separate places but not for their zone.
  for (int i = 176; i <= 351; ++i) {
    const PLANETREC& p = planets[static_cast<size_t>(i)];
    EXPECT_FALSE(central(p.XLOC, p.YLOC)) << i;
  }
}

}  // namespace
