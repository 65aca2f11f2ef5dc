// The battle's and the encounters' rules with numbers: no screens.
#include "door/combat/rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using door::combat::Absorbed;
using globals::PLAYREC;
using globals::Real6;

comkit::Rng seeded(uint32_t seed) {
  comkit::Hooks h;
  h.seed = seed;
  return comkit::Rng(h);
}

PLAYREC side(int32_t cruisers, int32_t shields, int type = 0, int efficiency = 100, int experience = 0) {
  PLAYREC p;
  p.CRUISERS = cruisers;
  p.SHIELDS = shields;
  p.WEAPONTYPE = static_cast<uint8_t>(type);
  p.WEAPON_EFFECT = static_cast<uint8_t>(efficiency);
  p.EXPERIENCE = static_cast<uint8_t>(experience);
  return p;
}

TEST(BattleRules, AbsorptionLayersAndDeath) {
  struct Case {
    int32_t cruisers, shields;
    int64_t hit;
    int32_t cruisers_after, shields_after;
    int64_t D1, D2;
    bool dead;
  };
  const Case cases[] = {
      {10, 5, 3, 7, 5, 3, 0, false},     // cruisers take it all
      {10, 5, 10, 0, 5, 10, 0, false},   // exactly the cruisers: all gone, shields untouched
      {10, 5, 15, 0, 0, 10, 5, false},   // exactly cruisers plus shields: alive with nothing
      {10, 5, 16, 0, 0, 10, 5, true},    // one more: the command ship is gone
      {0, 0, 1, 0, 0, 0, 0, true},       // nothing left to take a hit
      {0, 7, 7, 0, 0, 0, 7, false},
      {-5, 3, 2, 0, 1, 0, 2, false},     // a negative count absorbs nothing and ends at 0
      {4, -9, 4, 0, 0, 4, 0, false},     // negative shields: the cruisers still cover the hit
      {4, -9, 5, 0, 0, 4, 0, true},      // ...and the next point destroys
      {INT32_MAX, INT32_MAX, int64_t{INT32_MAX} * 2, 0, 0, INT32_MAX, INT32_MAX, false},
      {INT32_MAX, INT32_MAX, int64_t{INT32_MAX} * 2 + 1, 0, 0, INT32_MAX, INT32_MAX, true},
  };
  for (const Case& c : cases) {
    PLAYREC p = side(c.cruisers, c.shields);
    const Absorbed a = door::combat::absorb_hit(p, c.hit);
    SCOPED_TRACE(testing::Message() << c.cruisers << "/" << c.shields << " hit " << c.hit);
    EXPECT_EQ(p.CRUISERS, c.cruisers_after);
    EXPECT_EQ(p.SHIELDS, c.shields_after);
    EXPECT_EQ(a.D1, c.D1);
    EXPECT_EQ(a.D2, c.D2);
    EXPECT_EQ(a.killed, c.dead);
    EXPECT_EQ(p.DEAD, c.dead);
  }
}

TEST(BattleRules, FactorsInChoppedReals) {
  struct Case {
    int experience, efficiency, type, base, factor;
  };
  const Case cases[] = {
      {0, 100, 3, 25, 55},   // 1 x 10 x 3 + 25
      {5, 50, 2, 30, 45},    // 0.5 is exact: 10 + 5 + 30
      {0, 70, 7, 25, 73},    // 70 / 100 chops below 0.7: 48.99.. + 25 truncates to 73
      {0, 100, 0, 25, 0},    // no weapons, no factor
      {200, 0, 0, 30, 0},
      {10, 0, 4, 30, 40},    // worn out: experience and the base only
      {0, 100, 9, 25, 95},   // a type past the last weapon fights as the last (7)
      {0, 255, 1, 25, 35},   // an efficiency past 100 counts as 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.experience << " " << c.efficiency << " " << c.type);
    EXPECT_EQ(door::combat::battle_factor(side(1, 1, c.type, c.efficiency, c.experience), c.base), c.factor);
  }
}

TEST(BattleRules, MisfireChanceFollowsTheEfficiency) {
  int perfect = 0, ruined = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    comkit::Rng a = seeded(seed), b = seeded(seed), c = seeded(seed), hand = seeded(seed);
    perfect += door::combat::weapons_misfire(a, side(0, 0, 3, 100));
    ruined += door::combat::weapons_misfire(b, side(0, 0, 3, 0));
    // One draw of 1..100 against 100 - efficiency.
    EXPECT_EQ(door::combat::weapons_misfire(c, side(0, 0, 3, 50)), hand.random(100) + 1 <= 50);
  }
  EXPECT_EQ(perfect, 0);
  EXPECT_EQ(ruined, 400);
}

TEST(BattleRules, WearOncePerBattle) {
  PLAYREC a = side(0, 0, 7, 100), b = side(0, 0, 7, 7), c = side(0, 0, 7, 8), d = side(0, 0, 0, 40);
  door::combat::wear_attacker(a);
  door::combat::wear_attacker(b);
  door::combat::wear_attacker(c);
  door::combat::wear_attacker(d);
  EXPECT_EQ(a.WEAPON_EFFECT, 93);
  EXPECT_EQ(b.WEAPON_EFFECT, 0);  // not larger than the type: nothing left
  EXPECT_EQ(c.WEAPON_EFFECT, 1);
  EXPECT_EQ(d.WEAPON_EFFECT, 40);
  PLAYREC e = side(0, 0, 3, 50), f = side(0, 0, 3, 1), g = side(0, 0, 3, 0);
  door::combat::wear_defender(e);
  door::combat::wear_defender(f);
  door::combat::wear_defender(g);
  EXPECT_EQ(e.WEAPON_EFFECT, 49);
  EXPECT_EQ(f.WEAPON_EFFECT, 0);
  EXPECT_EQ(g.WEAPON_EFFECT, 0);
}

// The exchange of fire against the draws made by hand from the same seed.
TEST(BattleRules, ExchangeDrawsInOrder) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    const PLAYREC a = side(120, 50, 3, 90, 4), d = side(80, 60, 2, 70, 1);
    const int32_t F1 = 55, F2 = 45;
    comkit::Rng rng = seeded(seed), hand = seeded(seed);
    const auto e = door::combat::exchange_fire(rng, a, d, F1, F2);
    int64_t damage2 = 0, damage1 = 0;
    if (static_cast<int32_t>(hand.random(100)) <= F1) {
      const int64_t crew = hand.random(50) + 4;
      const int64_t fleet = (Real6(crew) / Real6(100) * Real6(120)).trunc();
      damage2 = fleet + 3 * static_cast<int64_t>(hand.random(27 + 40));
    }
    if (static_cast<int32_t>(hand.random(100)) <= F2) {
      const int64_t crew = hand.random(60) + 1 + 5;
      const int64_t fleet = (Real6(crew) / Real6(100) * Real6(80)).trunc();
      damage1 = fleet + 2 * static_cast<int64_t>(hand.random(8 + 40));
    }
    damage1 = (Real6(damage1 * 70) / Real6(100)).trunc();
    damage2 = (Real6(damage2 * 90) / Real6(100)).trunc();
    SCOPED_TRACE(seed);
    EXPECT_EQ(e.DAMAGE1, damage1);
    EXPECT_EQ(e.DAMAGE2, damage2);
    // Nothing else was drawn.
    EXPECT_EQ(rng.random(1000000), hand.random(1000000));
  }
}

TEST(BattleRules, FleetsWithoutCruisersTakeTripleAndDefencelessSidesAreDestroyed) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    comkit::Rng r1 = seeded(seed), r2 = seeded(seed);
    // The same fire on a fleet with and without cruisers: three times the
    // damage before efficiency (type 7 at 100 per cent always hits).
    const PLAYREC gunner = side(10, 10, 7, 100, 0);
    const auto with = door::combat::exchange_fire(r1, gunner, side(1, 10, 1, 100), 99, 0);
    const auto without = door::combat::exchange_fire(r2, gunner, side(0, 10, 1, 100), 99, 0);
    EXPECT_EQ(without.DAMAGE2, with.DAMAGE2 * 3);
    // No cruisers and no weapons: shields + 100, whatever the draws.
    comkit::Rng r3 = seeded(seed);
    const auto e = door::combat::exchange_fire(r3, side(0, 25, 0, 100), side(0, 40, 0, 0), 0, 0);
    EXPECT_EQ(e.DAMAGE1, 125);
    EXPECT_EQ(e.DAMAGE2, 140);
    // Weapons worn to nothing do no damage.
    comkit::Rng r4 = seeded(seed);
    EXPECT_EQ(door::combat::exchange_fire(r4, side(500, 1, 7, 0), side(500, 1, 7, 100), 99, 99).DAMAGE2, 0);
  }
}

TEST(BattleRules, HugeFleetsSaturateInsteadOfWrapping) {
  comkit::Rng rng = seeded(3);
  const PLAYREC big = side(INT32_MAX, INT32_MAX, 7, 100, 255);
  const auto e = door::combat::exchange_fire(rng, big, big, 99, 99);
  EXPECT_GT(e.DAMAGE1, 0);
  EXPECT_GT(e.DAMAGE2, 0);
  EXPECT_LE(e.DAMAGE1, INT32_MAX);
  EXPECT_LE(e.DAMAGE2, INT32_MAX);
}

TEST(BattleRules, SalvageRatioStaysWithinZeroAndOne) {
  struct Case {
    int32_t f1, f2;
    double ratio;
  };
  const Case cases[] = {{50, 25, 0.5}, {25, 50, 1.0}, {40, 40, 1.0}, {30, 0, 0.0}, {0, 0, 1.0}, {0, 95, 1.0}};
  for (const Case& c : cases) {
    const Real6 r = door::combat::salvage_ratio(c.f1, c.f2);
    EXPECT_EQ(r.to_double(), c.ratio) << c.f1 << "/" << c.f2;
  }
  // A ratio that is no exact fraction is the chopped quotient.
  EXPECT_EQ(door::combat::salvage_ratio(30, 10), Real6(10) / Real6(30));
}

TEST(BattleRules, ExperienceSaturates) {
  EXPECT_EQ(door::combat::gain_experience(10, 1), 11);
  EXPECT_EQ(door::combat::gain_experience(254, 2), 255);
  EXPECT_EQ(door::combat::gain_experience(255, 1), 255);
  EXPECT_EQ(door::combat::gain_experience(0, -1), 0);
}

TEST(EncounterRules, OpponentsScaledFromTheCaptain) {
  PLAYREC captain = side(10, 100, 0, 37, 12);
  PLAYREC pirates = side(999, 999, 1, 5);
  pirates.DEAD = true;
  pirates.FREIGHTERS = 42;
  door::combat::scale_opponent(pirates, captain, door::combat::pirate_factor(), "SPACE BUCKANEERS", "SPACE BUCKANEERS");
  EXPECT_EQ(pirates.CRUISERS, 6);    // 10 x 0.6999999999998181
  EXPECT_EQ(pirates.SHIELDS, 69);    // 100 x the same
  EXPECT_EQ(pirates.WEAPONTYPE, 3);  // against a captain without weapons
  EXPECT_EQ(pirates.WEAPON_EFFECT, 100);
  EXPECT_EQ(pirates.EXPERIENCE, 12);
  EXPECT_FALSE(pirates.DEAD);
  EXPECT_EQ(pirates.FREIGHTERS, 42);  // the rest of the spare record stays
  EXPECT_EQ(pirates.ALIAS.str(), "SPACE BUCKANEERS");
  EXPECT_DOUBLE_EQ(door::combat::pirate_factor().to_double(), 0.6999999999998181);

  PLAYREC police;
  captain = side(100, 30, 9, 50, 0);
  door::combat::scale_opponent(police, captain, door::combat::police_factor(500), "ACME HUMANITIES",
                               "FEDERAL SPACE POLICE");
  EXPECT_EQ(police.CRUISERS, 50);
  EXPECT_EQ(police.SHIELDS, 15);
  EXPECT_EQ(police.WEAPONTYPE, 7);  // at most the last weapon
  door::combat::scale_opponent(police, captain, door::combat::police_factor(2500), "A", "B");
  EXPECT_EQ(police.CRUISERS, 250);
  // A bounty beyond all reason gives the largest fleet there is, not a wrapped one.
  door::combat::scale_opponent(police, side(INT32_MAX, 5, 1), door::combat::police_factor(INT32_MAX), "A", "B");
  EXPECT_EQ(police.CRUISERS, INT32_MAX);
}

TEST(EncounterRules, PirateRewardAndRetreat) {
  EXPECT_EQ(door::combat::pirate_reward(side(6, 10, 3), side(10, 14, 3)), 10 * 65 + 6 * 33 + 3 * 211);
  EXPECT_EQ(door::combat::pirate_reward(side(6, 10, 3), side(10, 14, 0)), 0);
  EXPECT_EQ(door::combat::pirate_reward(side(INT32_MAX, INT32_MAX, 7), side(1, 1, 7)), INT32_MAX);
  EXPECT_EQ(door::combat::retreat_column(1), 27);
  EXPECT_EQ(door::combat::retreat_column(0), 26);
  EXPECT_EQ(door::combat::retreat_column(2), 1);
  EXPECT_EQ(door::combat::retreat_column(900), 899);
}

TEST(EncounterRules, BribeTakesItsShareAndDrawsInOrder) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    PLAYREC c = side(77, 88, 4, 90, 2);
    c.MONEY = 1001;
    c.FREIGHTERS = 9;
    c.TRANSPORTS = 3;
    c.COLONISTS = 101;
    c.SOLDERS = 0;
    c.MINES = 5;
    c.ENGINETYPE = 3;
    c.ENG_EFFECT = 80;
    for (size_t i = 0; i < 14; ++i) c.COMMODITIES[i] = static_cast<int32_t>(10 * i + 1);
    comkit::Rng rng = seeded(seed), hand = seeded(seed);
    const auto b = door::combat::pay_bribe(rng, c, 50);
    SCOPED_TRACE(seed);
    EXPECT_EQ(c.MONEY, 500);
    EXPECT_EQ(c.FREIGHTERS, 4);
    EXPECT_EQ(c.TRANSPORTS, 1);
    EXPECT_EQ(c.COLONISTS, 50);
    EXPECT_EQ(c.CRUISERS, 77);
    EXPECT_EQ(c.SHIELDS, 88);
    EXPECT_EQ(c.MINES, 5);
    for (size_t i = 0; i < 13; ++i) {
      const bool taken = hand.random(100) > 75;
      EXPECT_EQ(b.cargo_taken[i], taken);
      EXPECT_EQ(c.COMMODITIES[i], taken ? 0 : static_cast<int32_t>((10 * i + 1) / 2));
    }
    EXPECT_TRUE(b.crystalis_taken);
    EXPECT_EQ(c.COMMODITIES[13], 0);
    const bool weapons = hand.random(100) > 90;
    EXPECT_EQ(b.weapons_taken, weapons);
    EXPECT_EQ(c.WEAPONTYPE, weapons ? 0 : 4);
    const bool engines = hand.random(100) > 90;
    EXPECT_EQ(b.engines == door::combat::Bribe::Engines::Disabled, engines);
    EXPECT_EQ(c.ENG_EFFECT, engines ? 50 : 80);
    EXPECT_EQ(c.ENGINETYPE, 3);
    EXPECT_EQ(c.EXPERIENCE, 1);
  }
  // Engines at 75 per cent or less are wrecked down to the first engine.
  bool wrecked = false;
  for (uint32_t seed = 1; seed <= 200 && !wrecked; ++seed) {
    PLAYREC c = side(1, 1, 0, 100, 5);
    c.ENGINETYPE = 6;
    c.ENG_EFFECT = 75;
    comkit::Rng rng = seeded(seed);
    const auto b = door::combat::pay_bribe(rng, c, 30);
    EXPECT_EQ(c.EXPERIENCE, 2);
    if (b.engines == door::combat::Bribe::Engines::Wrecked) {
      wrecked = true;
      EXPECT_EQ(c.ENGINETYPE, 1);
      EXPECT_EQ(c.ENG_EFFECT, 50);
    }
  }
  EXPECT_TRUE(wrecked);
}

TEST(EncounterRules, BribeOfferAndWorth) {
  PLAYREC c;
  c.MONEY = 64999;
  EXPECT_FALSE(door::combat::worth_a_bribe(c, 0));
  c.MONEY = 65000;
  EXPECT_TRUE(door::combat::worth_a_bribe(c, 0));
  c.MONEY = 64700;
  EXPECT_TRUE(door::combat::worth_a_bribe(c, 1));
  c.MONEY = INT32_MAX;
  EXPECT_TRUE(door::combat::worth_a_bribe(c, INT32_MAX));
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    comkit::Rng rng = seeded(seed), hand = seeded(seed);
    EXPECT_EQ(door::combat::bribe_offered(rng), hand.random(100) <= 50);
    const int32_t demand = door::combat::bribe_demand(rng);
    EXPECT_EQ(demand, static_cast<int32_t>(hand.random(50)) + 25);
    EXPECT_GE(demand, 25);
    EXPECT_LE(demand, 74);
    comkit::Rng cloak = seeded(seed), cloak_hand = seeded(seed);
    EXPECT_EQ(door::combat::cloak_evades(cloak), cloak_hand.random(101) >= 15);
  }
}

}  // namespace
