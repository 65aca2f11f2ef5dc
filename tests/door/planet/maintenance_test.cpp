// The repair yard of planet 0: prices, damage, what is affordable and the
// replies.
#include <gtest/gtest.h>

#include <string>

#include "door/planet/planet.h"
#include "door/planet/rules.h"
#include "tests/support/door_harness.h"
#include "utility/prompts.h"

namespace {

using globals::PLAYREC;
using testing_support::DoorHarness;

// Both prices are for a single point of damage, as the yard quotes them.
struct Prices {
  int32_t engine, weapon;
};

// The two prices as the yard draws them for a captain under a seed.
Prices drawn(uint32_t seed, int engine_type, int weapon_type) {
  // Repeats the yard's draw from a generator with the same seed as the visit. It agrees only while
  // the engine price is drawn first, the weapon price second, and nothing in the visit draws
  // before them.
  comkit::Hooks hooks;
  hooks.seed = seed;
  comkit::Rng r(hooks);
  // Types 2 and 3 give bases of 2 * 500 + 900 = 1900 and 3 * 250 + 1300 = 2050, to which the
  // random part is added.
  const int32_t e = engine_type * 500 + 900 + static_cast<int32_t>(r.random(100));
  const int32_t w = weapon_type * 250 + 1300 + static_cast<int32_t>(r.random(200));
  return {e, w};
}

// Tests change the captain through me, then call visit(), which opens a new door on u. Results
// must be read from h, since u keeps the values the test gave it; a second visit therefore starts
// from those again.
class RepairYard : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    // Points into u, so it stays usable for the whole test as long as u's players are not
    // replaced.
    me = &testing_support::make_captain(u, 5, "BOB");
    // These two types must match the 2 and 3 that the tests pass to drawn(), or the expected
    // prices would be wrong.
    me->ENGINETYPE = 2;
    me->WEAPONTYPE = 3;
  }
  std::string visit(const std::string& keys, uint32_t seed = 1) {
    // The old harness is destroyed before the next is built; with the assignment alone both would
    // exist for a moment.
    h.reset();
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.seed = seed, .ansi = 0});
    h->play_as(5);
    h->keys(keys);
    EXPECT_EQ(h->run(door::planet::MAINTAINCE), -1);
    return h->take();
  }
  // The opening that every visit shows, whatever is repaired afterwards. The damage figures are
  // points missing from 100, so an effect of 60 is passed as 40.
  std::string head(const Prices& p, int engine_damage, int weapon_damage) const {
    return "Welcome, BOB to Honest Freddies Engine &\r\nWeaponary Fix-It Shop!\r\n"
           "Current Engine Repair Costs are " +
           utility::PIC(p.engine) + " Cr's/Point of damage\r\nCurrent Weapon Repair Costs are " + utility::PIC(p.weapon) +
           " Cr's/Point of damage\r\n...Your current Engine damage is " + std::to_string(engine_damage) +
           " points,\r\n   Weapons Damage is currently " + std::to_string(weapon_damage) + " points...\r\n\r\n";
  }
  testing_support::MiniUniverse u;
  PLAYREC* me = nullptr;
  std::unique_ptr<DoorHarness> h;
};

// The prices are quoted even when there is nothing to repair, which the three seeds check against
// different draws. No key is queued because no question is asked.
TEST_F(RepairYard, NothingToRepair) {
  me->ENG_EFFECT = 100;
  me->WEAPON_EFFECT = 130;  // above 100 counts as no damage
  for (uint32_t seed : {1u, 2u, 99u}) {
    EXPECT_EQ(visit("", seed), head(drawn(seed, 2, 3), 0, 0) +
                                   "No Repairs/Maintaince to Engines necessary at this time!\r\n"
                                   "No Repairs/Maintaince to Weapons necessary at this time!\r\n");
    // 1234 is the money make_captain gives, as this test sets none.
    EXPECT_EQ(h->player(5).MONEY, 1234);
  }
}

// With 1899 the captain is one credit short of the lowest possible engine price, so the result
// does not depend on the draw. Neither half of the visit asks for a number.
TEST_F(RepairYard, TooPoorForOnePoint) {
  me->ENG_EFFECT = 90;
  me->WEAPON_EFFECT = 50;
  me->MONEY = 1899;  // engines cost at least 1900 a point, weapons 2050
  EXPECT_EQ(visit(""), head(drawn(1, 2, 3), 10, 50) +
                           "You can't Afford any repairs to your Engines!\r\n\r\n"
                           "You can't Afford any repairs to your Weapons!\r\n\r\n");
  // A debt must count as nothing affordable and not as a negative number of points; it also stays
  // exactly as it was.
  me->MONEY = -5000;
  EXPECT_EQ(visit(""), head(drawn(1, 2, 3), 10, 50) +
                           "You can't Afford any repairs to your Engines!\r\n\r\n"
                           "You can't Afford any repairs to your Weapons!\r\n\r\n");
  EXPECT_EQ(h->player(5).MONEY, -5000);
}

// Engines are served before weapons and can use up the money. Of the 99 points asked for, 7 are
// done, taking the effect from 60 to 67 and leaving 5 credits, too few for a single weapon point.
TEST_F(RepairYard, RepairsWhatIsAffordableAndAsked) {
  me->ENG_EFFECT = 60;     // 40 points of damage
  me->WEAPON_EFFECT = 97;  // 3 points
  const Prices p = drawn(4, 2, 3);
  // The 5 extra credits show that the division drops the remainder and that only whole points are
  // charged.
  me->MONEY = p.engine * 7 + 5;
  // Asked for 99 engine points, 7 are affordable; nothing is left for the
  // weapons.
  EXPECT_EQ(visit("99\r", 4), head(p, 40, 3) +
                                  "you can afford upto 7 Points of repair to your engines\r\n"
                                  "   How many shall we repair? 99\r\n"
                                  "7 Points of engine damage have been completed captain!\r\n"
                                  "at a total cost of " +
                                  utility::PIC(p.engine * 7) +
                                  "cr's\r\n\r\n"
                                  "You can't Afford any repairs to your Weapons!\r\n\r\n");
  EXPECT_EQ(h->player(5).MONEY, 5);
  EXPECT_EQ(h->player(5).ENG_EFFECT, 67);
  EXPECT_EQ(h->player(5).WEAPON_EFFECT, 97);
}

// The sign of the reply is dropped: -5 repairs and charges 5 points, taking the effect from 90 to
// 95. Treated as negative it would add damage and pay the captain for it.
TEST_F(RepairYard, NegativeReplyRepairsItsSize) {
  me->ENG_EFFECT = 100;
  me->WEAPON_EFFECT = 90;
  // Enough for hundreds of points, so the offer of 10 is set by the damage and not by the money.
  me->MONEY = 1000000;
  const Prices p = drawn(1, 2, 3);
  EXPECT_EQ(visit("-5\r"), head(p, 0, 10) +
                               "No Repairs/Maintaince to Engines necessary at this time!\r\n"
                               "you can afford upto 10 Points of repair to your Weapons\r\n"
                               "   How many shall we repair? -5\r\n"
                               "5 Points of Weapons damage have been completed captain!\r\n"
                               "at a total cost of " +
                               utility::PIC(p.weapon * 5) + "cr's\r\n\r\n");
  EXPECT_EQ(h->player(5).MONEY, 1000000 - 5 * p.weapon);
  EXPECT_EQ(h->player(5).WEAPON_EFFECT, 95);
}

// Text that is not a number counts as 0 points, which has its own wording, NO in place of a
// figure, and no line about the cost.
TEST_F(RepairYard, AReplyThatIsNoNumberRepairsNothing) {
  me->ENG_EFFECT = 98;
  me->WEAPON_EFFECT = 100;
  me->MONEY = 1000000;
  const Prices p = drawn(1, 2, 3);
  EXPECT_EQ(visit("x\r"), head(p, 2, 0) +
                              "you can afford upto 2 Points of repair to your engines\r\n"
                              "   How many shall we repair? X\r\n"
                              "NO  Points of engine damage have been completed captain!\r\n\r\n"
                              "No Repairs/Maintaince to Weapons necessary at this time!\r\n");
  EXPECT_EQ(h->player(5).MONEY, 1000000);
  EXPECT_EQ(h->player(5).ENG_EFFECT, 98);
  // The whole repair is never more than the damage.
  visit("2\r");
  EXPECT_EQ(h->player(5).ENG_EFFECT, 100);
  EXPECT_EQ(h->player(5).MONEY, 1000000 - 2 * p.engine);
}

// The arithmetic behind the yard, without a screen. Effects above 100 are no damage. What is
// affordable is the whole quotient, 9999 / 2000 = 4, limited by the damage as in 10000 / 2000 = 5
// cut to 3.
TEST(RepairRules, Points) {
  EXPECT_EQ(door::planet::damage_points(100), 0);
  EXPECT_EQ(door::planet::damage_points(101), 0);
  EXPECT_EQ(door::planet::damage_points(255), 0);
  EXPECT_EQ(door::planet::damage_points(0), 100);
  EXPECT_EQ(door::planet::affordable_points(10000, 2000, 3), 3);
  EXPECT_EQ(door::planet::affordable_points(9999, 2000, 30), 4);
  EXPECT_EQ(door::planet::affordable_points(-1, 2000, 30), 0);
  EXPECT_EQ(door::planet::repaired_points(-5, 10), 5);
  // INT32_MIN has no positive counterpart in 32 bits, so taking its size needs care; the result
  // must still be cut to the 10 points allowed.
  EXPECT_EQ(door::planet::repaired_points(INT32_MIN, 10), 10);
  EXPECT_EQ(door::planet::repaired_points(0, 10), 0);
}

}  // namespace
