// Prices by race relation: the bands of what is paid and received, at
// every bound, with the real factors' chopping, and the bounty's shifts.
#include <gtest/gtest.h>

#include "door/shops/rules.h"
#include "tests/door/shops/fixture.h"

namespace {

using door::shops::race_buying;
using door::shops::race_selling;

struct Band {
  int relation;
  int32_t buy100, buy250, buy1001;
  int32_t sell100, sell250;
};

// Worked by hand: 0.9 and 0.66 sit just below their values, 0.8, 1.1 sit
// just above, 1.33 just below; 1.5, 1.25, 0.75 and 0.5 are exact.
const Band kBands[] = {
    {0, 200, 500, 2002, 50, 125},    {25, 200, 500, 2002, 50, 125},  {26, 150, 375, 1501, 75, 187},
    {35, 150, 375, 1501, 75, 187},   {36, 125, 312, 1251, 80, 200},  {45, 125, 312, 1251, 80, 200},
    {46, 100, 250, 1001, 100, 250},  {55, 100, 250, 1001, 100, 250}, {56, 89, 224, 900, 110, 275},
    {70, 89, 224, 900, 110, 275},    {71, 75, 187, 750, 125, 312},   {85, 75, 187, 750, 125, 312},
    {86, 65, 164, 660, 132, 332},    {100, 65, 164, 660, 132, 332},  {-1, 100, 250, 1001, 100, 250},
    {101, 100, 250, 1001, 100, 250},
};

TEST(RacePrices, EveryBandAtItsBounds) {
  for (const Band& b : kBands) {
    SCOPED_TRACE("relation " + std::to_string(b.relation));
    EXPECT_EQ(race_buying(b.relation, 100), b.buy100);
    EXPECT_EQ(race_buying(b.relation, 250), b.buy250);
    EXPECT_EQ(race_buying(b.relation, 1001), b.buy1001);
    EXPECT_EQ(race_selling(b.relation, 100), b.sell100);
    EXPECT_EQ(race_selling(b.relation, 250), b.sell250);
  }
}

TEST(RacePrices, ExtremesStayLongints) {
  EXPECT_EQ(race_buying(10, INT32_MAX), INT32_MAX);
  EXPECT_EQ(race_buying(30, INT32_MAX), INT32_MAX);
  EXPECT_EQ(race_buying(10, -5), -10);
  EXPECT_EQ(race_selling(90, -100), -132);
  // What shops charge never falls below a credit; what they pay never below 0.
  EXPECT_EQ(door::shops::charged_price(race_buying(90, 1)), 1);
  EXPECT_EQ(door::shops::charged_price(race_buying(10, -5)), 1);
  EXPECT_EQ(door::shops::paid_price(race_selling(90, -100)), 0);
}

struct Relation {
  int relation;  // the planet race's relation toward the captain's race
  int32_t bounty;
  int32_t buys;  // RACEBUYING of 1001
  int32_t sells;  // RACESELL of 250
};

// The bounty moves a relation of 50 or more down, a lower one up, by
// bounty div 10, and the result stays within 0..100.
const Relation kRelations[] = {
    {40, 150, 1001, 250},  // 40 + 15 = 55
    {60, 150, 1251, 200},  // 60 - 15 = 45
    {95, 0, 660, 332},     // 95
    {95, 9, 660, 332},     // 9 div 10 moves nothing
    {95, 100, 750, 312},   // 85
    {50, 510, 2002, 125},  // 50 - 51, held at 0
    {20, 2000, 660, 332},  // 20 + 200, held at 100
    {25, 10, 1501, 187},   // 26
    {30, -50, 1501, 187},  // a negative bounty moves nothing
};

TEST(RacePrices, TheCaptainsBountyShiftsTheRelation) {
  for (const Relation& r : kRelations) {
    SCOPED_TRACE("relation " + std::to_string(r.relation) + " bounty " + std::to_string(r.bounty));
    auto u = trade_test::universe();
    u.races[5].RELATION[3] = static_cast<uint8_t>(r.relation);
    u.planets[7].RACE = 5;
    u.players[trade_test::kMe].BOUNTY = r.bounty;
    auto h = trade_test::landed(u, 7);
    EXPECT_EQ(door::shops::RACEBUYING(h->ctx(), 1001), r.buys);
    EXPECT_EQ(door::shops::RACESELL(h->ctx(), 250), r.sells);
  }
}

TEST(RacePrices, UncontrolledAndUnknownRacesAreIndifferent) {
  auto u = trade_test::universe();
  for (auto& race : u.races) race.RELATION.fill(10);
  for (int planet_race : {11, 200}) {
    u.planets[7].RACE = static_cast<uint8_t>(planet_race);
    auto h = trade_test::landed(u, 7);
    EXPECT_EQ(door::shops::RACEBUYING(h->ctx(), 1001), 1001) << planet_race;
    EXPECT_EQ(door::shops::RACESELL(h->ctx(), 1001), 1001) << planet_race;
  }
}

}  // namespace
