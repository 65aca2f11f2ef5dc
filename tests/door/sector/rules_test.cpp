// The rules of sector play with numbers: moves, wear, black holes, scan
// squares, salvage and mine damage.
#include <gtest/gtest.h>

#include "door/sector/sector.h"

namespace {

using door::sector::Items;
using globals::PLAYREC;
using globals::Real6;

PLAYREC engine(int type, int effect) {
  PLAYREC p;
  p.ENGINETYPE = static_cast<uint8_t>(type);
  p.ENG_EFFECT = static_cast<uint8_t>(effect);
  return p;
}

// The distance is the columns crossed plus the rows crossed, but a move that stays on its row
// counts 1 for it: 500/500 to 530/500 gives 30 + 1 = 31. A still column adds nothing, so 30 rows
// give plain 30.
TEST(MoveRules, DistanceCountsAStillRowAsOne) {
  EXPECT_EQ(door::sector::MOVECALC(500, 500, 530, 500), 31);
  EXPECT_EQ(door::sector::MOVECALC(500, 500, 500, 530), 30);
  EXPECT_EQ(door::sector::MOVECALC(500, 500, 470, 470), 60);
  EXPECT_EQ(door::sector::MOVECALC(0, 0, 1000, 1000), 2000);
  EXPECT_EQ(door::sector::MOVECALC(7, 9, 3, 9), 5);
}

// Speeds and quotients are chopped reals: where a rounded product would
// make 6 / 0.6 come out below 10, the chopped one does not.
TEST(MoveRules, TurnCostOverEnginesEfficienciesAndDistances) {
  // Speed is (5 × type + 1) × efficiency / 100, and the cost is the integer part of distance /
  // speed, plus 2. Type 2 at 30 % moves at 11 × 0.3 = 3.3; 32 columns along a row count 33, so the
  // cost is 10 + 2 = 12. A quotient just below 10 would give 11.
  struct Case {
    int type, effect, x, y, tx, ty;
    int64_t cost;
  } cases[] = {
      {1, 100, 500, 500, 530, 500, 7},   // 31 / 6
      {1, 100, 500, 500, 500, 530, 7},   // 30 / 6
      {0, 100, 500, 500, 530, 500, 33},  // speed 1
      {0, 100, 500, 500, 500, 530, 32},
      {2, 30, 500, 500, 532, 500, 12},   // 33 / 3.3 = 10 (rounded: 9.999...)
      {1, 10, 500, 500, 505, 500, 12},   // 6 / 0.6 = 10 (rounded: 9.999...)
      {1, 50, 500, 500, 508, 500, 5},    // 9 / 3
      {9, 100, 0, 0, 91, 1, 4},          // 92 / 46
      {9, 100, 0, 0, 90, 1, 3},          // 91 / 46
      {9, 100, 0, 0, 1000, 1000, 45},    // 2000 / 46
      // The type is a factor, whatever its value: 10 moves at 51, 255 at 1276.
      {10, 100, 0, 0, 101, 1, 4},        // 102 / 51
      {10, 100, 0, 0, 100, 1, 3},        // 101 / 51
      {255, 100, 0, 0, 1000, 1000, 3},   // 2000 / 1276
      {255, 50, 0, 0, 1000, 1000, 5},    // 2000 / 638
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.effect) + " to " + std::to_string(c.tx) + "/" +
                 std::to_string(c.ty));
    const Real6 speed = door::sector::move_speed(engine(c.type, c.effect));
    ASSERT_FALSE(speed.is_zero());
    EXPECT_EQ(door::sector::turn_cost(door::sector::MOVECALC(c.x, c.y, c.tx, c.ty), speed), c.cost);
  }
}

// Efficiency scales the whole speed, so at 0 even type 9 stands still, and a caller has to rule
// out a zero speed before asking for a turn cost.
TEST(MoveRules, NoEfficiencyNoSpeed) {
  EXPECT_TRUE(door::sector::move_speed(engine(9, 0)).is_zero());
  EXPECT_EQ(door::sector::move_speed(engine(1, 100)), Real6(6));
  EXPECT_EQ(door::sector::move_speed(engine(0, 50)), Real6(1) / Real6(2));
}

// The wear limit is the integer part of a chopped efficiency × 40: 30 %
// gives 11 and 90 % gives 35, not 12 and 36.
TEST(MoveRules, EngineWearTable) {
  // The cost is added to MOVEINDEX, and only a sum above the limit wears the engine: at 50 % the
  // limit is 20, so 10 + 10 stays at 20 while 10 + 11 resets the count and leaves 49 %. The excess
  // is dropped, not carried over. An efficiency of 0 stays 0.
  struct Case {
    int effect, index_before;
    int64_t cost;
    int index_after, effect_after;
  } cases[] = {
      {100, 0, 40, 40, 100},  {100, 40, 1, 0, 99}, {100, 33, 7, 40, 100}, {100, 34, 7, 0, 99},
      {30, 0, 11, 11, 30},    {30, 0, 12, 0, 29},  {90, 0, 35, 35, 90},   {90, 0, 36, 0, 89},
      {50, 10, 10, 20, 50},   {50, 10, 11, 0, 49}, {1, 0, 3, 0, 0},       {0, 0, 5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.effect) + "% +" + std::to_string(c.cost));
    PLAYREC p = engine(1, c.effect);
    p.MOVEINDEX = c.index_before;
    door::sector::apply_engine_wear(p, c.cost);
    EXPECT_EQ(p.MOVEINDEX, c.index_after);
    EXPECT_EQ(p.ENG_EFFECT, c.effect_after);
  }
}

// Only x + y counts: up to 250 gives 30, to 500 gives 20, to 750 gives 10, to 1250 gives 5, then
// 10 to 1500, 20 to 1750 and 30 to 2000. 1000/251 sums to 1251, just past the band of 5. Sums
// above 2000 lie off the map and give 0.
TEST(BlackHoles, BandBySumOfColumnAndRow) {
  struct Case {
    int x, y, band;
  } cases[] = {{0, 0, 30},      {250, 0, 30},     {251, 0, 20},     {0, 500, 20},     {501, 0, 10},
               {375, 375, 10},  {751, 0, 5},      {1000, 250, 5},   {1000, 251, 10},  {1000, 500, 10},
               {1000, 501, 20}, {750, 1000, 20},  {751, 1000, 30},  {1000, 1000, 30}, {1001, 1000, 0},
               {65535, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(door::sector::HOLEPER(c.x, c.y), c.band) << c.x << "/" << c.y;
}

// COMMODITIES[13] is the CRYSTALIS hold. 99 tons add 1 to the chance and 100 tons add 2: 30
// becomes 31, and 5 becomes 7.
TEST(BlackHoles, CrystalisDrawsThemAndDevicesKeepThemOff) {
  PLAYREC p;
  EXPECT_EQ(door::sector::blackhole_chance(30, p), 30);
  p.COMMODITIES[13] = 99;
  EXPECT_EQ(door::sector::blackhole_chance(30, p), 31);
  p.COMMODITIES[13] = 100;
  EXPECT_EQ(door::sector::blackhole_chance(5, p), 7);

  // A draw strikes when it is no higher than the chance, so 0 strikes even at chance 0. The fleet
  // still holds 100 tons of CRYSTALIS, yet 31 against 30 misses: the chance passed in must already
  // include what blackhole_chance adds.
  EXPECT_TRUE(door::sector::strikes_black_hole(0, 0, p, false));
  EXPECT_TRUE(door::sector::strikes_black_hole(30, 30, p, false));
  EXPECT_FALSE(door::sector::strikes_black_hole(31, 30, p, false));
  EXPECT_FALSE(door::sector::strikes_black_hole(0, 30, p, true));  // one per call
  PLAYREC scanner = p;
  scanner.SPECIAL[1] = true;
  EXPECT_FALSE(door::sector::strikes_black_hole(0, 30, scanner, false));
  PLAYREC protected_ = p;
  protected_.PROTECT = 1;
  EXPECT_FALSE(door::sector::strikes_black_hole(0, 30, protected_, false));
}

TEST(ScanRules, SquareOfTheRadiusBoundsIncluded) {
  PLAYREC p;
  p.XLOC = 500;
  p.YLOC = 500;
  p.SCANNER = 2;
  // The radius is 5 × SCANNER + 10, here 20. The area is a square, so the corner 520/520 is inside
  // although both coordinates differ by the full 20.
  EXPECT_EQ(door::sector::scan_radius(p), 20);
  EXPECT_TRUE(door::sector::in_scan_range(p, 520, 520));
  EXPECT_TRUE(door::sector::in_scan_range(p, 480, 480));
  EXPECT_FALSE(door::sector::in_scan_range(p, 521, 500));
  EXPECT_FALSE(door::sector::in_scan_range(p, 500, 479));
  // The square now begins at -15 on both axes; a lower bound that wrapped round instead of going
  // negative would shut out 0/0.
  p.XLOC = p.YLOC = 5;
  EXPECT_TRUE(door::sector::in_scan_range(p, 0, 0));
  p.SCANNER = 255;
  EXPECT_EQ(door::sector::scan_radius(p), 1285);
  EXPECT_TRUE(door::sector::in_scan_range(p, 1000, 1000));
}

// Both ends of each range are listed, and the leading space is part of the word that the sector
// description prints.
TEST(ScanRules, RelationshipWordsAtTheirEdges) {
  struct Case {
    int attitude;
    const char* word;
  } cases[] = {{0, " WARFARE!"},     {25, " WARFARE!"},     {26, " Disgust"},  {35, " Disgust"},
               {36, " Mistrusting"}, {45, " Mistrusting"},  {46, " Indifference"},
               {55, " Indifference"}, {56, " Trusting"},    {70, " Trusting"}, {71, " Like"},
               {85, " Like"},        {86, " Open Friendship"}, {100, " Open Friendship"}};
  for (const Case& c : cases) EXPECT_EQ(door::sector::relationship_word(c.attitude), c.word) << c.attitude;
}

TEST(SalvageRules, SharesDrawOnePerItemInOrder) {
  PLAYREC p;
  p.FREIGHTERS = 990;
  p.TRANSPORTS = 0;
  p.COLONISTS = 5000;
  p.SOLDERS = 98;
  for (int c = 0; c < 14; ++c) p.COMMODITIES[static_cast<size_t>(c)] = 1000 * (c + 1);
  comkit::Rng rng;
  rng.set_seed(77);
  comkit::Rng oracle = rng;
  const Items got = door::sector::salvage_shares(p, rng);
  const Items have = door::sector::fleet_items(p);
  for (size_t i = 0; i < got.size(); ++i) {
    // A draw of 0 cannot divide, so it is discarded and drawn again. The repeat moves the seed on
    // too, which the final seed comparison takes into account.
    uint32_t d = 0;
    while (d == 0) d = oracle.random(100);
    // Freighters and transports get one more than the quotient: a draw of 99 gives 990 / 99 + 1 =
    // 11 freighters, and the empty TRANSPORTS still yields 0 + 1 = 1.
    EXPECT_EQ(got[i], have[i] / static_cast<int32_t>(d) + (i < 2 ? 1 : 0)) << "item " << i + 1;
  }
  EXPECT_EQ(rng.seed(), oracle.seed());  // no draw more than the items need
}

TEST(SalvageRules, RecoveredFractionIsChoppedAndBounded) {
  PLAYREC p;
  p.FREIGHTERS = 10;
  p.TRANSPORTS = 7;
  p.COLONISTS = 10;
  p.SOLDERS = 1;
  p.COMMODITIES[0] = 100;
  p.COMMODITIES[13] = 3;
  // 3 / 10 chopped lies below 0.3: ten freighters give 2 (and one more).
  const Items tenth3 = door::sector::recovered_items(p, Real6(3) / Real6(10));
  EXPECT_EQ(tenth3[0], 3);
  EXPECT_EQ(tenth3[1], 3);
  EXPECT_EQ(tenth3[2], 2);
  EXPECT_EQ(tenth3[3], 0);
  EXPECT_EQ(tenth3[4], 29);
  EXPECT_EQ(tenth3[17], 0);
  // A fraction above 1 counts as 1; taken as it is, 1.5 would return 15 freighters and one more
  // out of a fleet of 10.
  const Items all = door::sector::recovered_items(p, Real6(3) / Real6(2));
  EXPECT_EQ(all, (Items{11, 8, 10, 1, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}));
  const Items none = door::sector::recovered_items(p, -Real6(1));
  EXPECT_EQ(none, (Items{1, 1}));
}

TEST(SalvageRules, DebrisCargoTrimmedToItsFreighters) {
  // One freighter holds 100 tons. Four loads of 40 make 160, so 60 must go: 40 from ore, 20 from
  // energy. The trimming works through the items in order until the rest fits, as far as item 17
  // if need be.
  struct Case {
    int32_t freighters;
    std::array<int32_t, 14> cargo;
    std::array<int32_t, 14> left;
  } cases[] = {
      // Within the hold: untouched.
      {1, {50, 50}, {50, 50}},
      // 30 tons too many come off ore first.
      {1, {50, 50, 30}, {20, 50, 30}},
      // Ore gives all it has, energy the rest.
      {1, {40, 40, 40, 40}, {0, 20, 40, 40}},
      // Crystalis is not counted and never trimmed.
      {1, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000}, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5000}},
      {2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 7}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 7}},
      // No freighters hold nothing.
      {0, {5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {0}},
  };
  for (const Case& c : cases) {
    globals::SPACEJUNK j;
    // Items count from 1: freighters are item 1 and the commodities items 5 to 18, so 5 + i is
    // commodity i and item 18 is CRYSTALIS.
    j.item(1) = c.freighters;
    for (int i = 0; i < 14; ++i) j.item(5 + i) = c.cargo[static_cast<size_t>(i)];
    door::sector::adjust_debris(j);
    for (int i = 0; i < 14; ++i) EXPECT_EQ(j.item(5 + i), c.left[static_cast<size_t>(i)]) << "item " << 5 + i;
    EXPECT_EQ(j.item(1), c.freighters);
  }
}

TEST(MineRules, HalvesAllButOre) {
  PLAYREC p;
  p.CRUISERS = 7;
  p.SHIELDS = 1;
  p.FREIGHTERS = 2;
  p.COMMODITIES[0] = 500;
  p.COMMODITIES[1] = 9;
  p.COMMODITIES[13] = 3;
  // Halving rounds down and changes the record in place: 7 cruisers become 3, 9 tons of energy
  // become 4. The single shield stays at 1 and, like the ore, gets no entry. An entry's left is
  // what remains, not what was destroyed.
  auto losses = door::sector::apply_mine_damage(p);
  ASSERT_EQ(losses.size(), 4u);
  EXPECT_EQ(losses[0].left, 3);
  EXPECT_EQ(losses[0].name, "Cruisers");
  EXPECT_EQ(losses[1].left, 1);
  EXPECT_EQ(losses[1].name, "Freighters ");
  EXPECT_EQ(losses[2].name, "Tons of ENERGY         ");
  EXPECT_EQ(losses[3].left, 1);
  EXPECT_EQ(losses[3].name, "Tons of CRYSTALIS      ");
  EXPECT_EQ(p.CRUISERS, 3);
  EXPECT_EQ(p.SHIELDS, 1);
  EXPECT_EQ(p.FREIGHTERS, 1);
  EXPECT_EQ(p.COMMODITIES[0], 500);
  EXPECT_EQ(p.COMMODITIES[1], 4);
}

}  // namespace
