// The move command in-process: its refusals in their order, the route, the
// turns and wear paid, and black holes on the way.
#include <gtest/gtest.h>

#include "door/sector/sector.h"
#include "tests/door/sector/seeds.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using globals::SPACEJUNK;
using sector_testing::percent;
using sector_testing::seed_where;
using testing_support::DoorHarness;
using testing_support::MiniUniverse;

const std::string kAsk = "\r\nEnter NEW coordinates, seperated by '/' [x/y]...";
const std::string kConfirm = "Navigation to Captain, Please Confirm Orders? [Y/N] ";
const std::string kHole =
    "\x1b[2J\r\nNavigation to Capt'n!  EMERGENCY!  we've struck a BLACK HOLE!\r\n"
    "All Navigation temporarily out of commission\r\nTIME WARPS!*****************\r\n"
    "Navigation to Capt'n, we've warped to an Unknown sector will have\r\n"
    "corrected coordinates in a moment...\r\n\r\n";

// Captain 3, BOB, at 10/20 with a type-1 engine at full efficiency (speed 6)
// and 30 turns; no planet lies on the routes the tests take.
MiniUniverse universe(const std::function<void(PLAYREC&)>& setup = {}) {
  auto u = testing_support::mini_universe();
  for (auto& p : u.planets) p.XLOC = p.YLOC = 1000;
  PLAYREC& p = testing_support::make_captain(u, 3, "BOB");
  if (setup) setup(p);
  return u;
}

struct Game {
  explicit Game(const MiniUniverse& u) : h(u, {.ansi = 0}) { h.play_as(3); }
  int move(const std::string& keys) {
    h.keys(keys);
    return h.run(door::sector::MOVE);
  }
  DoorHarness h;
};

// Each refusal says why, in the order of the checks, and costs nothing: no
// turn, no draw, no write.
TEST(Move, RefusalsInTheirOrderCostNothing) {
  struct Case {
    std::string answer;
    std::function<void(PLAYREC&)> setup;
    std::string screen;
  } cases[] = {
      {"12", {}, ""},
      {"", {}, ""},
      {"A/5", {}, "MOVING to A.5\r\n  --> Navigation to captain, Please Repeat, We did not understand!\r\n\r\n"},
      {"5/", {}, "MOVING to 5.\r\n  --> Navigation to captain, Please Repeat, We did not understand!\r\n\r\n"},
      {"5/5/5", {}, "MOVING to 5.5/5\r\n  --> Navigation to captain, Please Repeat, We did not understand!\r\n\r\n"},
      {" 5/5", {}, "MOVING to  5.5\r\n  --> Navigation to captain, Please Repeat, We did not understand!\r\n\r\n"},
      {"5/ 5", {}, "MOVING to 5. 5\r\n  --> Navigation to captain, Please Repeat, We did not understand!\r\n\r\n"},
      // Not understood comes before everything, even off the map.
      {"X/1001", {}, "MOVING to X.1001\r\n  --> Navigation to captain, Please Repeat, We did not understand!\r\n\r\n"},
      {"10/20", {}, "MOVING to 10.20\r\n\r\nYou are already at 10/20\r\n"},
      {"+10/020", {}, "MOVING to +10.020\r\n\r\nYou are already at +10/020\r\n"},
      {"1001/5", {}, "MOVING to 1001.5\r\n\r\nX axis coordinates out of the Known Universe!\r\n"},
      {"1001/1001", {}, "MOVING to 1001.1001\r\n\r\nX axis coordinates out of the Known Universe!\r\n"},
      {"-5/5", {}, "MOVING to -5.5\r\n\r\nX axis coordinates out of the Known Universe!\r\n"},
      {"65535/5", {}, "MOVING to 65535.5\r\n\r\nX axis coordinates out of the Known Universe!\r\n"},
      {"66036/20", {}, "MOVING to 66036.20\r\n\r\nX axis coordinates out of the Known Universe!\r\n"},
      {"5/1001", {}, "MOVING to 5.1001\r\n\r\nY Axis Coordinate out of the Know Universe!\r\n"},
      {"5/-1", {}, "MOVING to 5.-1\r\n\r\nY Axis Coordinate out of the Know Universe!\r\n"},
      {"5/99999999", {}, "MOVING to 5.9999999\r\n\r\nY Axis Coordinate out of the Know Universe!\r\n"},
      // Off the map comes before the engine.
      {"1001/5", [](PLAYREC& p) { p.ENG_EFFECT = 0; },
       "MOVING to 1001.5\r\n\r\nX axis coordinates out of the Known Universe!\r\n"},
      {"15/20", [](PLAYREC& p) { p.ENG_EFFECT = 0; },
       "MOVING to 15.20\r\n\r\n   -->engineering to captain, ENGINES DAMAGED!  CAN'T NAVIGATE!!\r\n"},
      {"1000/1000", [](PLAYREC& p) { p.TURNS = 5; },
       "MOVING to 1000.1000\r\n\r\nMoving to 1000/1000 will require 330 turns\r\n"
       "Sorry, Not enough TURNS remain to make the MOVE!!\r\n\r\n"},
      {"16/20", [](PLAYREC& p) { p.TURNS = 2; },
       "MOVING to 16.20\r\n\r\nMoving to 16/20 will require 3 turns\r\n"
       "Sorry, Not enough TURNS remain to make the MOVE!!\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Game g(universe(c.setup));
    const std::string before = g.h.dir().read("PLAYERS.DAT");
    const uint32_t seed = g.h.ctx().rng.seed();
    // At most 9 characters are taken: the tenth only rings the bell.
    const std::string typed = c.answer.substr(0, 9);
    EXPECT_EQ(g.move(c.answer + "\r"), -1);
    EXPECT_EQ(g.h.take(), kAsk + typed + (c.answer.size() > 9 ? "\a" : "") + "\r\n" + c.screen + "\r\n");
    EXPECT_EQ(g.h.dir().read("PLAYERS.DAT"), before);
    EXPECT_EQ(g.h.ctx().rng.seed(), seed);
  }
}

TEST(Move, DeclinedOrdersCostNothing) {
  Game g(universe());
  const std::string before = g.h.dir().read("PLAYERS.DAT");
  EXPECT_EQ(g.move("40/20\rn"), -1);
  EXPECT_EQ(g.h.take(), kAsk + "40/20\r\nMOVING to 40.20\r\n\r\nMoving to 40/20 will require 7 turns\r\n" + kConfirm +
                            "N\r\n\r\n");
  EXPECT_EQ(g.h.dir().read("PLAYERS.DAT"), before);
}

// The fleet goes diagonally until one coordinate matches, then straight on;
// the sectors it passes are those whose debris it picks up.
TEST(Move, TheRouteGoesDiagonallyThenStraight) {
  auto u = universe([](PLAYREC& p) { p.PROTECT = 1; });
  Game g(u);
  const std::vector<std::pair<uint16_t, uint16_t>> on = {{11, 21}, {12, 22}, {13, 22}, {14, 22}};
  const std::vector<std::pair<uint16_t, uint16_t>> off = {{10, 20}, {11, 20}, {12, 21}, {13, 23}, {15, 22}, {11, 22}};
  std::vector<SPACEJUNK> debris;
  for (auto [x, y] : on) {
    SPACEJUNK j;
    j.DEBRISX = x, j.DEBRISY = y, j.ACTIVE = true, j.item(5) = 1;
    debris.push_back(j);
  }
  for (auto [x, y] : off) {
    SPACEJUNK j;
    j.DEBRISX = x, j.DEBRISY = y, j.ACTIVE = true, j.item(6) = 1;
    debris.push_back(j);
  }
  g.h.dir().write("DEBRIS.DAT", testing_support::encode_all(debris));
  g.h.run(globals::INITDEBRIS);
  // Four steps' draws, then nothing on arrival.
  const uint32_t seed = seed_where([](comkit::Rng& r) {
    for (int i = 0; i < 4; ++i) r.random(1000);
    percent(r);
    return percent(r) > 5 && percent(r) > 8;
  });
  g.h.ctx().rng.set_seed(seed);
  EXPECT_EQ(g.move("14/22\ry"), -1);
  const std::string pick = "\r\nYou recover some Left over debris from a previous adventure!\r\n"
                           "Specifically the following items look to be useable/marketable\r\n"
                           "         1 ORE            \r\n\r\nContinuing with Move.";
  EXPECT_EQ(g.h.take(), kAsk + "14/22\r\nMOVING to 14.22\r\n\r\nMoving to 14/22 will require 3 turns\r\n" + kConfirm +
                            "Y\r\nMOVING to NEW Sector." + pick + "." + pick + "." + pick + "." + pick +
                            "\r\n\r\n\r\n");
  for (size_t i = 0; i < debris.size(); ++i) EXPECT_EQ(g.h.ctx().DINDEX[i].ACTIVE, i >= on.size()) << i;
  PLAYREC p = g.h.player(3);
  EXPECT_EQ(p.XLOC, 14);
  EXPECT_EQ(p.YLOC, 22);
  EXPECT_EQ(p.TURNS, 27);  // distance 6 at speed 6: 1 + 2
  EXPECT_EQ(p.MOVEINDEX, 3);
  EXPECT_EQ(p.COMMODITIES[0], 4);
  EXPECT_EQ(p.COMMODITIES[1], 0);
  EXPECT_EQ(g.h.ctx().PLANETNUM, -1);
  EXPECT_EQ(g.h.ctx().rng.seed(), sector_testing::after_draws(seed, 7));
}

TEST(Move, StraightMovesAndTheWholeMap) {
  struct Case {
    uint16_t x, y;
    std::string answer;
    int dots;
    int cost;
  } cases[] = {{10, 20, "10/25", 5, 2}, {10, 20, "0/20", 10, 3}, {0, 0, "1000/1000", 1000, 335},
               {1000, 1000, "0/0", 1000, 335}, {1000, 0, "0/1000", 1000, 335}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    Game g(universe([&](PLAYREC& p) {
      p.XLOC = c.x, p.YLOC = c.y;
      p.TURNS = 1000;
      p.SPECIAL[1] = true;  // no black holes
    }));
    g.h.ctx().rng.set_seed(seed_where([&](comkit::Rng& r) {
      for (int i = 0; i < c.dots; ++i) r.random(1000);
      return percent(r) > 3 && percent(r) > 5 && percent(r) > 8;
    }));
    EXPECT_EQ(g.move(c.answer + "\ry"), -1);
    const std::string out = g.h.take();
    EXPECT_NE(out.find("will require " + std::to_string(c.cost) + " turns\r\n"), std::string::npos);
    EXPECT_NE(out.find("Y\r\nMOVING to NEW Sector" + std::string(static_cast<size_t>(c.dots), '.') + "\r\n\r\n\r\n"),
              std::string::npos);
    PLAYREC p = g.h.player(3);
    EXPECT_EQ(p.TURNS, 1000 - c.cost);
    EXPECT_EQ(std::to_string(p.XLOC) + "/" + std::to_string(p.YLOC), c.answer);
  }
}

// Each move adds its cost to MOVEINDEX; past 40 at full efficiency the
// engine loses a point and the count starts again.
TEST(Move, EngineWearsAfterEnoughMoves) {
  Game g(universe([](PLAYREC& p) {
    p.MOVEINDEX = 38;
    p.PROTECT = 1;
  }));
  g.h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) {
    for (int i = 0; i < 6; ++i) r.random(1000);
    percent(r);
    return percent(r) > 5 && percent(r) > 8;
  }));
  EXPECT_EQ(g.move("10/26\ry"), -1);  // distance 6: 3 turns
  PLAYREC p = g.h.player(3);
  EXPECT_EQ(p.MOVEINDEX, 0);
  EXPECT_EQ(p.ENG_EFFECT, 99);
  EXPECT_EQ(p.TURNS, 27);
}

// A black hole ends the travel where it strikes, without the arrival's two
// blank lines; the move still costs its turns and still ends with the
// arrival draw.
TEST(BlackHole, ThrowsTheFleetAndEndsTheTravel) {
  Game g(universe());
  // Band 30 at 10/20: the second step's draw strikes, then the hole's two
  // coordinates, then nothing on arrival.
  const uint32_t seed = seed_where([](comkit::Rng& r) {
    if (r.random(1000) <= 30) return false;
    if (r.random(1000) > 30) return false;
    const auto x = r.random(1000), y = r.random(1000);
    if (x >= 900 && x <= 935 && y >= 900 && y <= 935) return false;  // the empire's home galaxy
    return percent(r) > 3 && percent(r) > 5 && percent(r) > 8;
  });
  comkit::Rng oracle;
  oracle.set_seed(seed);
  oracle.random(1000), oracle.random(1000);
  const auto x = oracle.random(1000), y = oracle.random(1000);
  g.h.ctx().rng.set_seed(seed);
  EXPECT_EQ(g.move("20/20\ry"), -1);
  EXPECT_EQ(g.h.take(), kAsk + "20/20\r\nMOVING to 20.20\r\n\r\nMoving to 20/20 will require 3 turns\r\n" + kConfirm +
                            "Y\r\nMOVING to NEW Sector.." + kHole + "\r\n");
  PLAYREC p = g.h.player(3);
  EXPECT_EQ(p.XLOC, x);
  EXPECT_EQ(p.YLOC, y);
  EXPECT_LE(p.XLOC, 999);
  EXPECT_LE(p.YLOC, 999);
  EXPECT_EQ(p.TURNS, 27);
  EXPECT_EQ(p.MOVEINDEX, 3);
  EXPECT_TRUE(g.h.ctx().NOBLACK);
  EXPECT_EQ(g.h.ctx().PLANETNUM, -1);
  EXPECT_EQ(g.h.dir().read("FS_SYSOP.ASC"), "   -->ENCOUNTERS Black Hole and Gets TEMPORARILY LOST!\r\n");
  EXPECT_EQ(g.h.ctx().rng.seed(), sector_testing::after_draws(seed, 7));
}

// A draw equal to the chance strikes; one above does not. The chance is that
// of the sector just left.
TEST(BlackHole, TheDrawAgainstTheBandOfTheSectorLeft) {
  struct Case {
    uint16_t from_x;
    std::string to;
    int32_t crystalis;
    uint32_t draw;
    bool strikes;
  } cases[] = {
      {10, "11/20", 0, 30, true},    {10, "11/20", 0, 31, false},
      {250, "251/0", 0, 30, true},   // leaving a sector of band 30 for one of 20
      {251, "250/0", 0, 20, true},   {251, "250/0", 0, 21, false},
      {500, "501/250", 0, 10, true},  {500, "501/250", 0, 11, false},  // leaving 750, of band 10, for band 5
      {10, "11/20", 100, 32, true},  {10, "11/20", 100, 33, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to + " draw " + std::to_string(c.draw));
    Game g(universe([&](PLAYREC& p) {
      p.XLOC = c.from_x;
      p.YLOC = c.to == "11/20" ? 20 : c.to == "501/250" ? 250 : 0;
      p.COMMODITIES[13] = c.crystalis;
    }));
    g.h.ctx().rng.set_seed(seed_where([&](comkit::Rng& r) { return r.random(1000) == c.draw; }));
    g.move(c.to + "\ry");
    EXPECT_EQ(g.h.take().find("BLACK HOLE") != std::string::npos, c.strikes);
  }
}

TEST(BlackHole, OnePerCallUnlessCrystalisDrawsAnother) {
  for (int32_t crystalis : {0, 99, 100}) {
    SCOPED_TRACE(crystalis);
    Game g(universe([&](PLAYREC& p) { p.COMMODITIES[13] = crystalis; }));
    g.h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return r.random(1000) == 0; }));
    g.h.run([](door::DoorContext& c) { door::sector::MOVETHEM(c, 11, 20); });
    EXPECT_NE(g.h.take().find("BLACK HOLE"), std::string::npos);
    EXPECT_EQ(g.h.ctx().NOBLACK, crystalis < 100);
    // The next step's draw of 0 strikes only when NOBLACK was cleared.
    g.h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return r.random(1000) == 0; }));
    const uint16_t x = g.h.ctx().CURRENTPLYR.XLOC;
    g.h.run([&](door::DoorContext& c) { door::sector::MOVETHEM(c, static_cast<uint16_t>(x == 0 ? 1 : x - 1), c.CURRENTPLYR.YLOC); });
    EXPECT_EQ(g.h.take().find("BLACK HOLE") != std::string::npos, crystalis >= 100);
  }
}

TEST(BlackHole, ProtectionOrTheScannerKeepsThemAway) {
  for (auto setup : std::vector<std::function<void(PLAYREC&)>>{[](PLAYREC& p) { p.PROTECT = 3; },
                                                              [](PLAYREC& p) { p.SPECIAL[1] = true; }}) {
    Game g(universe(setup));
    // Every step draws 0.
    g.h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return r.random(1000) == 0 && r.random(1000) == 0; }));
    g.h.run([](door::DoorContext& c) { door::sector::MOVETHEM(c, 12, 20); });
    EXPECT_EQ(g.h.take(), "MOVING to NEW Sector..\r\n\r\n");
    EXPECT_EQ(g.h.ctx().CURRENTPLYR.XLOC, 12);
  }
}

}  // namespace
