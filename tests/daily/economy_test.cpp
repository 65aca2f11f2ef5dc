/*
 * Pins down the arithmetic of the nightly economy: prices, taxes, troops, population, growth,
 * shipyards and commodity stocks. Plain calculations are compared with tables of exact results.
 * Steps with a random part run on one planet over a fixed series of seeds, and the set of results
 * is held against exact values or bounds. Passes over the whole galaxy work on files instead: a
 * test changes the universe `u`, calls write(), runs the pass and reads the records or notices
 * back, so changes to `u` after write() would have no effect.
 */
#include <set>

#include "tests/daily/fixture.h"
#include "utility/prompts.h"

namespace daily_test {
namespace {

// The rows fit base + base × (1 - |amount| / 10000), rounded, with 1 as the least price. An amount
// of 5000 gives 250 + 125 = 375, and 19000 gives 200 - 180 = 20. At -20000 the sum is 0 and is
// raised to 1. The sign of the amount makes no difference.
TEST(Priced, FollowsTheMagnitudeWithChoppedReals) {
  struct Case {
    int32_t amount, base, price;
  } cases[] = {
      {0, 250, 500},     {-5000, 250, 375}, {5000, 250, 375}, {10000, 250, 250}, {-10000, 150, 150},
      {3333, 250, 417},  // 0.6667 × 250 = 166.675 rounds to 167
      {9980, 250, 250},  // 0.002 chopped × 250 lies just below 0.5 and rounds down
      {19000, 200, 20}, {-20000, 250, 1}, {-30000, 250, 1},  // floored: never free, never negative
  };
  for (const auto& c : cases) EXPECT_EQ(daily::PRICED(c.amount, c.base), c.price) << c.amount << " " << c.base;
}

// Below the base quantity the price rises by base / quantity: 3000 of 6000 doubles 450 to 900. The
// rise stops at three times, so 1000 of 6000 gives 1350 and not 2700. Moderately above it the
// price falls: 2500 × 5000 / 7500 is 1666.67, chopped to 1666. Far above it the plain price
// applies again, as with 60000 of 6000.
TEST(PriceIt, ScarceShipsCostMoreWithinBounds) {
  struct Case {
    int32_t qnty, base, price, result;
  } cases[] = {
      {6000, 6000, 450, 450},    {60000, 6000, 450, 450},    {1000, 6000, 450, 1350},
      {3000, 6000, 450, 900},    {7500, 5000, 2500, 1666},   {12000, 5000, 10000, 10000},
      {4000, 5000, 10000, 12500}, {1, 5000, 10000, 30000},
  };
  for (const auto& c : cases)
    EXPECT_EQ(daily::PRICE_IT(c.qnty, c.base, c.price), c.result) << c.qnty << " " << c.base << " " << c.price;
}

TEST(PlanetTypes, BonusAndAddendComeOutOfChoppedReals) {
  const int bonus[] = {0, 3, 1, 0, 0};
  const int addend[] = {0, 0, 1, 3, 3};
  for (int t = 0; t <= 4; ++t) {
    EXPECT_EQ(daily::type_bonus(t), bonus[t]) << t;
    EXPECT_EQ(daily::type_addend(t), addend[t]) << t;
  }
}

// The rows fit population × growth × 0.69: 100 × 50 gives 3450. The product 1000 × 3 would be
// 2070, but chopped reals fall just short and leave 2069. Large results are cut back to 5000, as
// 6900 is, while 5934 still stands. A population of zero or less pays nothing.
TEST(Taxes, BeforeTheirRandomPart) {
  struct Case {
    int pop, growth, tax;
  } cases[] = {{100, 50, 3450}, {100, 100, 5000}, {1000, 3, 2069}, {0, 50, 0}, {-100, 50, 0}, {86, 100, 5934}};
  for (const auto& c : cases) {
    PLANETREC p;
    p.POPULATION = Real6(c.pop);
    p.GROWTH = static_cast<int16_t>(c.growth);
    EXPECT_EQ(daily::base_tax(p), c.tax) << c.pop << " " << c.growth;
  }
}

class EconomyTest : public DailyTest {
 protected:
  // The reference points into the current context, which reset_context destroys, so call this
  // again after a reset and do not keep the result.
  PLANETREC& planet() { return ctx->PLANETINFO; }
  // Runs `step` for seeds 1..n on a planet set up by `prepare`, collecting
  // what `result` reads.
  template <class Prepare, class Step, class Result>
  std::set<int64_t> outcomes(int n, Prepare prepare, Step step, Result result) {
    std::set<int64_t> seen;
    for (int seed = 1; seed <= n; ++seed) {
      // Comes first because it replaces the context that planet() refers to. Seeding by the loop
      // counter makes the collected set the same on every run, so exact comparisons with it are
      // stable.
      reset_context(static_cast<uint32_t>(seed));
      ctx->PLANETINFO = PLANETREC{};
      prepare(planet());
      // `step` takes no argument and must look up *ctx when called. The callers' lambdas do so
      // through the fixture; a reference to the context taken beforehand would dangle after the
      // reset.
      step();
      seen.insert(result(planet()));
    }
    return seen;
  }
};

TEST_F(EconomyTest, TroopsChangeByChoppedPercentages) {
  auto seen = outcomes(
      400, [](PLANETREC& p) { p.TROOPS = Real6(100); }, [&] { daily::TROOP_GROWTH(*ctx); },
      [](const PLANETREC& p) { return p.TROOPS.trunc(); });
  // Losing 1 or 2 per cent gives 99 or 98; gaining 1..4 per cent gives
  // 100..103, each one short of the exact product.
  EXPECT_EQ(seen, (std::set<int64_t>{98, 99, 100, 101, 102, 103}));
  // Percentages of zero would leave the planet without troops forever, so an empty garrison is
  // given 10. The context used here is the one left by the last seed.
  planet().TROOPS = Real6(0);
  daily::TROOP_GROWTH(*ctx);
  EXPECT_EQ(planet().TROOPS.trunc(), 10);
}

TEST_F(EconomyTest, PopulationRules) {
  auto inner = outcomes(
      100, [](PLANETREC& p) { p.POPULATION = Real6(120); p.PTYPE = 1; }, [&] { daily::POP_GROW(*ctx, 20); },
      [](const PLANETREC& p) { return p.POPULATION.trunc(); });
  EXPECT_GE(*inner.begin(), 400);
  EXPECT_LE(*inner.rbegin(), 649);

  struct Case {
    int ptype;
    std::set<int64_t> expected;
  } cases[] = {{1, {152, 154}}, {2, {150, 152}}, {3, {149, 151}}};
  // The expected pairs are 149 and 151 plus the type's bonus: 3 for type 1, 1 for type 2 and 0 for
  // type 3, the same values that type_bonus gives.
  for (const auto& c : cases) {
    auto seen = outcomes(
        60, [&](PLANETREC& p) { p.POPULATION = Real6(150); p.PTYPE = static_cast<uint8_t>(c.ptype); },
        [&] { daily::POP_GROW(*ctx, 200); }, [](const PLANETREC& p) { return p.POPULATION.trunc(); });
    EXPECT_EQ(seen, c.expected) << c.ptype;
  }
  auto big = outcomes(
      200, [](PLANETREC& p) { p.POPULATION = Real6(350); p.PTYPE = 3; }, [&] { daily::POP_GROW(*ctx, 300); },
      [](const PLANETREC& p) { return p.POPULATION.trunc(); });
  // 350 itself is missing: the population moves by one to three in either direction but does not
  // stand still.
  EXPECT_EQ(big, (std::set<int64_t>{347, 348, 349, 351, 352, 353}));
  auto empty = outcomes(
      40, [](PLANETREC& p) { p.POPULATION = Real6(1); p.PTYPE = 3; }, [&] { daily::POP_GROW(*ctx, 300); },
      [](const PLANETREC& p) { return p.POPULATION.trunc(); });
  EXPECT_LE(*empty.rbegin(), 4);
  // Even a population of 1 must not shrink to zero.
  EXPECT_GE(*empty.begin(), 1);
}

TEST_F(EconomyTest, GrowthLevelStaysWithinOneToHundred) {
  for (int pop : {0, 5, 200, 990, 1000, 100000000}) {
    auto seen = outcomes(
        60, [&](PLANETREC& p) { p.POPULATION = Real6(pop); }, [&] { daily::CALC_LEVEL(*ctx); },
        [](const PLANETREC& p) { return p.GROWTH; });
    EXPECT_GE(*seen.begin(), 1) << pop;
    EXPECT_LE(*seen.rbegin(), 100) << pop;
    if (pop >= 10000) {
      EXPECT_EQ(seen, std::set<int64_t>{100}) << pop;
    }
    // A population of 200 gives every level from 16 to 24, four either side of 20. With 60 seeds
    // all nine must turn up, so a change in how random numbers are drawn can break this without
    // the range being wrong.
    if (pop == 200) {
      EXPECT_EQ(seen, (std::set<int64_t>{16, 17, 18, 19, 20, 21, 22, 23, 24})) << pop;
    }
  }
}

TEST_F(EconomyTest, Shipyard) {
  struct Case {
    void (*add)(daily::DailyContext&);
    // A pointer to the field that `add` is expected to change, so one loop serves three kinds of
    // ship. Equal low and high bounds stand for an exact result. The rows starting near 10000 show
    // that a full stock falls back instead of growing on.
    int32_t PLANETREC::*stock;
    int32_t before, growth, low, high;
  } cases[] = {
      {daily::CRUISER_ADD, &PLANETREC::AVCRUISER, 0, 15, 37, 37},
      {daily::CRUISER_ADD, &PLANETREC::AVCRUISER, 9990, 100, 5000, 9999},
      {daily::FREIGHT_ADD, &PLANETREC::AVFREIGHT, 0, 15, 21, 21},
      {daily::FREIGHT_ADD, &PLANETREC::AVFREIGHT, 9990, 100, 5000, 5000},
      {daily::CARRIER_ADD, &PLANETREC::AVCARRIERS, 0, 15, 15, 15},
      {daily::CARRIER_ADD, &PLANETREC::AVCARRIERS, 9950, 100, 3833, 3833},
  };
  for (const auto& c : cases) {
    planet() = PLANETREC{};
    planet().*c.stock = c.before;
    planet().GROWTH = static_cast<int16_t>(c.growth);
    c.add(*ctx);
    EXPECT_GE(planet().*c.stock, c.low) << c.before;
    EXPECT_LE(planet().*c.stock, c.high) << c.before;
  }
}

TEST_F(EconomyTest, RawMaterialsAreOnlyWanted) {
  struct Case {
    int ptype;
    // With growth 10, only one raw material moves per planet type: item 2 by 30 for type 1, item 1
    // by 20 for type 2 and item 0 by 10 for type 3.
    std::array<int32_t, 4> after;  // items 0, 1, 2, 13
  } cases[] = {{1, {-100, -100, -130, -100}}, {2, {-100, -120, -100, -100}}, {3, {-110, -100, -100, -100}}};
  for (const auto& c : cases) {
    planet() = PLANETREC{};
    planet().PTYPE = static_cast<uint8_t>(c.ptype);
    planet().GROWTH = 10;
    for (size_t j : {0u, 1u, 2u}) planet().COMMODITIES[j] = -100;
    // The only positive stock in the setup. It must come out as -100: a surplus of this item is
    // turned into a want of the same size.
    planet().COMMODITIES[13] = 100;
    daily::MATERIALS(*ctx);
    const auto& got = planet().COMMODITIES;
    EXPECT_EQ((std::array<int32_t, 4>{got[0], got[1], got[2], got[13]}), c.after) << c.ptype;
  }
}

TEST_F(EconomyTest, CommodityDrift) {
  // Stocks drift away from zero: -100 sinks to between -153 and -113, and 100 climbs to between
  // 163 and 203. Those that have gone far are thrown back towards zero, as 4990 to at most 4499
  // and -3990 to at least -3499.
  struct Case {
    int32_t amount;
    int64_t low, high;
  } cases[] = {
      {0, -53, 53},  // ±G×(3..5) ∓ K with G 10, K 3: never 0
      {-100, -153, -113},
      {100, 163, 203},
      {4990, 2000, 4499},
      {-3990, -3499, -1500},
  };
  for (const auto& c : cases) {
    auto seen = outcomes(
        80, [&](PLANETREC& p) { p.PTYPE = 3; p.GROWTH = 10; p.COMMODITIES[5] = c.amount; },
        [&] { daily::CHANGE(*ctx, planet().COMMODITIES[5]); }, [](const PLANETREC& p) { return p.COMMODITIES[5]; });
    EXPECT_GE(*seen.begin(), c.low) << c.amount;
    EXPECT_LE(*seen.rbegin(), c.high) << c.amount;
    EXPECT_EQ(seen.count(0), 0u) << c.amount;
  }
}

TEST_F(EconomyTest, GrowthFromStocks) {
  struct Case {
    int16_t growth;
    int32_t raw, goods;  // raw: item 0; goods: item 3
    int16_t after;
  } cases[] = {
      {50, 0, 0, 66},   // CHNG = -10 + -6
      {94, 0, 0, 110},  // 110 is kept
      {95, 0, 0, 100},  // 111 falls to 100
      {50, -30000, 50000, 30},
      {10, -30000, 50000, 30},  // GROWTH not above CHNG: it is added
      {5, -45000, 20000, 25},
  };
  // CHNG is subtracted while GROWTH is above it, so the first row gives 50 + 16 = 66. A CHNG of 20
  // explains the last three: 50 - 20 = 30, but 10 + 20 = 30 and 5 + 20 = 25, which keeps a low
  // growth from going below zero.
  for (const auto& c : cases) {
    planet() = PLANETREC{};
    planet().GROWTH = c.growth;
    planet().COMMODITIES[0] = c.raw;
    planet().COMMODITIES[3] = c.goods;
    daily::ADJUST_GROWTH(*ctx);
    EXPECT_EQ(planet().GROWTH, c.after) << c.growth << " " << c.raw << " " << c.goods;
  }
}

TEST_F(EconomyTest, UncontrolledPlanetsAreLeftUntouched) {
  write();
  const std::string before = dir.read("PLANET.DAT");
  daily::PLANET_PROD(*ctx);
  daily::COMMODITY(*ctx);
  daily::TAXATION(*ctx);
  const auto after = planets();
  const auto old = decode_all<PLANETREC>(before);
  ASSERT_EQ(after.size(), old.size());
  for (size_t n = 0; n < old.size(); ++n) {
    // Comparing encoded records covers all the stored fields at once, so a pass that touches any
    // of them on an uncontrolled planet is caught.
    const auto a = globals::encode_record(after[n]);
    const auto b = globals::encode_record(old[n]);
    if (old[n].CONTROL == 0)
      EXPECT_EQ(a, b) << "planet " << n;
    else
      EXPECT_EQ(after[n].SALES, 255) << "planet " << n;
  }
}

TEST_F(EconomyTest, CommodityPassSetsPrices) {
  u.planets[160].COMMODITIES[10] = -300;
  write();
  daily::PLANET_PROD(*ctx);
  daily::COMMODITY(*ctx);
  const auto after = planets();
  for (int n : {5, 100, 160}) {
    const PLANETREC& p = after[static_cast<size_t>(n)];
    // Holds only if the pass sets prices after its last change to the stocks, since the expected
    // price is worked out from the stock as saved.
    for (size_t j = 0; j <= 12; ++j) EXPECT_EQ(p.PRICELIST[j], daily::PRICED(p.COMMODITIES[j], globals::BASEPRICE[j]));
    EXPECT_EQ(p.PRICELIST[13], 10 + 13) << n;  // CRYSTALIS keeps its price
    for (size_t j : {0u, 1u, 2u, 13u}) EXPECT_LE(p.COMMODITIES[j], 0) << n;
  }
  // The planet started out wanting 300 of item 10, so the sign had to be turned for this to hold.
  EXPECT_GT(after[160].COMMODITIES[10], 0);  // the empire always sells CRYONICS
}

TEST_F(EconomyTest, TaxesPayCaptainsThreeTo98WithNotices) {
  captain(3, "Tax Payer");
  captain(99, "Untaxed");
  for (int n : {200, 201}) {
    u.planets[static_cast<size_t>(n)].CONTROL = 3;
    u.planets[static_cast<size_t>(n)].POPULATION = Real6(100);
  }
  u.planets[201].NAME = "tiny";
  u.planets[201].POPULATION = Real6(1);
  // Owners 99 and 255 lie outside the taxed range of 3 to 98: captain 99 gets neither money nor a
  // notice file.
  u.planets[202].CONTROL = 99;
  u.planets[203].CONTROL = 255;
  write();
  daily::TAXATION(*ctx);
  const auto after = players();
  EXPECT_EQ(after[99].MONEY, 0);
  const int32_t total = after[3].MONEY;
  const auto notices = lines("PLAYERS.3");
  ASSERT_EQ(notices.size(), 8u);
  // Each planet's tax is read back from its notice; they add up to the money.
  auto tax_of = [](const std::string& line) {
    // " raises " is eight characters long, so the amount starts at + 8. Blanks and thousands
    // commas are dropped: "3,450" is read as 3450.
    const size_t at = line.find(" raises ");
    std::string digits;
    for (char c : line.substr(at + 8, 10))
      if (c != ' ' && c != ',') digits += c;
    return std::stoi(digits);
  };
  const int32_t t1 = tax_of(notices[3]), t2 = tax_of(notices[4]);
  // 3450 is the base tax for a population of 100 at growth 50, and the random part adds less than
  // 1250. For a population of 1 the base is 34.5, chopped to 34.
  EXPECT_GE(t1, 3450);
  EXPECT_LT(t1, 3450 + 1250);
  EXPECT_LT(t2, 34 + 1250);
  EXPECT_EQ(t1 + t2, total);
  const std::string dashes(76, '-');
  const std::vector<std::string> expected = {
      " ",
      "   Daily Planetary taxation results in the following Revenues: ",
      dashes,
      "    " + std::string(20, ' ') + "PLANET 200 raises " + utility::PIC(int64_t{t1}) + " cr's in taxes",
      "    " + std::string(26, ' ') + "TINY raises " + utility::PIC(int64_t{t2}) + " cr's in taxes",
      dashes,
      "                      TOTAL TAXES RAISED : " + utility::PIC(int64_t{total}) + " CREDITS",
      dashes,
  };
  // The names are right-aligned to 30 columns after the indent, 20 blanks before the ten
  // characters of "PLANET 200" and 26 before "TINY", and the name stored as "tiny" appears in
  // capitals.
  EXPECT_EQ(notices, expected);
  EXPECT_FALSE(dir.exists("PLAYERS.99"));
}

TEST_F(EconomyTest, FederationAndEmpireRestockTheirGarrisons) {
  // Row 1 is for control 1, row 2 for control 2. The 30 ships on sale become 60 cruisers for the
  // first and 30 for the second.
  struct Case {
    int control;
    int32_t cruisers_from_sale;          // an empty fleet takes the ships on sale, times this
    int32_t troops_lo, troops_hi;        // lost troops raised anew (GROWTH 10)
    int32_t forts_lo, forts_hi;          // forts rebuilt
    int32_t cruiser_gain, fort_gain;     // a standing garrison grows by up to / exactly
  } cases[] = {{1, 2, 50, 1049, 125, 374, 99, 2}, {2, 1, 20, 519, 25, 124, 24, 1}};
  for (const auto& c : cases) {
    auto rebuilt = outcomes(
        300,
        [&](PLANETREC& p) {
          p.CONTROL = static_cast<uint8_t>(c.control);
          p.AVCRUISER = 30;
          // A negative count stands for lost troops, which brings in the rebuilding branch; the
          // second half starts from 500 to reach the growing one.
          p.TROOPS = Real6(-1);
          p.GROWTH = 10;
        },
        [&] { daily::reinforce(*ctx); },
        [&](const PLANETREC& p) {
          EXPECT_EQ(p.CRUISERS, 30 * c.cruisers_from_sale);
          EXPECT_EQ(p.AVCRUISER, 0);
          EXPECT_GE(p.TROOPS.trunc(), c.troops_lo);
          EXPECT_LE(p.TROOPS.trunc(), c.troops_hi);
          return int64_t{p.FORTS};
        });
    EXPECT_GE(*rebuilt.begin(), c.forts_lo) << c.control;
    EXPECT_LE(*rebuilt.rbegin(), c.forts_hi) << c.control;
    // Bounds alone would also accept a constant, so this asks for a real spread of fort counts.
    EXPECT_GT(rebuilt.size(), 20u) << c.control;

    auto grown = outcomes(
        300,
        [&](PLANETREC& p) {
          p.CONTROL = static_cast<uint8_t>(c.control);
          p.CRUISERS = 1000;
          p.TROOPS = Real6(500);
          p.FORTS = 40;
        },
        [&] { daily::reinforce(*ctx); },
        [&](const PLANETREC& p) {
          EXPECT_EQ(p.FORTS, 40 + c.fort_gain);
          EXPECT_GE(p.TROOPS.trunc(), 500);
          EXPECT_LE(p.TROOPS.trunc(), 599);
          return int64_t{p.CRUISERS};
        });
    EXPECT_EQ(*grown.begin(), 1000) << c.control;
    // Both ends must be reached within the 300 seeds: 1000 and 1099 for control 1, 1000 and 1024
    // for control 2. Forts, by contrast, grow by a fixed 2 or 1, which is checked for each seed.
    EXPECT_EQ(*grown.rbegin(), 1000 + c.cruiser_gain) << c.control;
  }
  // A captain's planet keeps its garrison as it is.
  planet() = PLANETREC{};
  planet().CONTROL = 7;
  daily::reinforce(*ctx);
  EXPECT_EQ(planet().CRUISERS, 0);
  EXPECT_EQ(planet().FORTS, 0);
}

}  // namespace
}  // namespace daily_test
