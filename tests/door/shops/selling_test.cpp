// Selling to the planet's demand with its cuts, the raw materials
// brokerage, harvesting by planet type and the junkyard's offers.
#include <gtest/gtest.h>

#include "tests/door/shops/fixture.h"

namespace {

using trade_test::kMe;
using trade_test::landed;
using trade_test::universe;

// Planet 7 wants 40 ENTERTAINMENT at 19 and 5 MEDICINES at 21 and sells the
// rest; the caller carries 100 ENTERTAINMENT.
testing_support::MiniUniverse sale_universe() {
  auto u = universe();
  auto& p = u.planets[7];
  // A zero means neither stock nor demand, so clearing 3 to 12 first leaves the two demands set
  // below as the only rows the sale menu can show.
  for (int i = 3; i <= 12; ++i) p.COMMODITIES[static_cast<size_t>(i)] = 0;
  // Demand is a negative count that rises towards 0 as units are sold to the planet. The menu
  // number is the index less 3, so index 9 is typed as 6 and index 11 as 8.
  p.COMMODITIES[9] = -40;
  p.COMMODITIES[11] = -5;
  u.players[kMe].COMMODITIES[9] = 100;
  return u;
}

// The menu prints this header each time it is drawn, even when no row follows it, so the expected
// texts below join it with their own rows and prompt.
const std::string kSaleHeader =
    "                    --PLANET 7 Commodities SALE--\r\n"
    "\r\n"
    "#  Classification     BUYING        Price               Carried\r\n" +
    std::string(69, '-') + "\r\n";
// The row ends in 0 because the caller carries no MEDICINES: the menu lists what the planet wants,
// whether or not there is any aboard.
const std::string kMedicines = "8   MEDICINES               5           21 cr's                       0\r\n";
const std::string kSalePrompt = "\r\nSELL WHICH COMMODITY (by NUMBER, RETURN to ABORT)";

TEST(Selling, TheMenuSellsWhatThePlanetWantsAndNoMore) {
  auto h = landed(sale_universe(), 7);
  // Three answers: row 6, a count of 100, then an empty line that leaves the menu when it comes
  // round again after the sale.
  h->keys("6\r100\r\r");
  EXPECT_EQ(h->run(door::shops::SELL), -1);
  // The count of 100 is within what is carried but over the demand, so it is cut to 40 and pays 40
  // × 19 = 760. The planet then stands at -40 + 40 = 0, and the second listing drops the
  // ENTERTAINMENT row.
  EXPECT_EQ(h->take(), "\r\n\r\n" + kSaleHeader +
                           "6   ENTERTAINMENT          40           19 cr's                     100\r\n" + kMedicines +
                           kSalePrompt + "6\r\n" +
                           "\r\n"
                           "SALE of ENTERTAINMENT at 19cr's in progress!\r\n"
                           "We will BUY up to 40,  You are carrying 100\r\n"
                           "\r\n"
                           "How many will you SELL today? 100\r\n"
                           "\r\n"
                           "Sorry Capt'n, we will only buy         40 units today!\r\n"
                           "Sale Completed,        760cr's Deposited in Account\r\n" +
                           kSaleHeader + kMedicines + kSalePrompt + "\r\n");
  const auto me = h->player(kMe);
  EXPECT_EQ(me.COMMODITIES[9], 60);
  EXPECT_EQ(me.MONEY, 1234 + 760);
  EXPECT_EQ(h->planet(7).COMMODITIES[9], 0);
}

// Calls SELLSOMETHING with an index, without the menu. Asking for 5 with 3 aboard sells 3 for 57,
// -2 sells as 2 for 38, and text or 0 sells nothing and gets no message.
TEST(Selling, CutsAndRefusalsOfOneSale) {
  struct Case {
    int product;
    int32_t carried;
    // The keys stay empty where the sale is refused before it asks for a count: nothing aboard, a
    // negative count aboard, or a product standing at 0 on the planet, as index 4 does.
    std::string keys, tail;
    // Units expected to move after any cut; the goods, the money and the demand are all checked
    // against this one number.
    int32_t sold;
  } cases[] = {
      {9, 3, "5\r",
       "5\r\n\r\nSorry Capt'n, You were only carrying          3 Units!\r\n"
       "Sale Completed,         57cr's Deposited in Account\r\n",
       3},
      {9, 3, "-2\r", "-2\r\nSale Completed,         38cr's Deposited in Account\r\n", 2},
      {9, 3, "some\r", "SOME\r\n", 0},
      {9, 3, "0\r", "0\r\n", 0},
      {9, 0, "", "\r\nSorry Capt'n, you haven't any to sell!\r\n\r\n", 0},
      {9, -7, "", "\r\nSorry Capt'n, you haven't any to sell!\r\n\r\n", 0},
      {4, 10, "", "\r\nSorry, Capt'n we aren't buying any today!!\r\n\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.product) + " " + c.keys);
    auto u = sale_universe();
    // For product 4 this puts goods aboard, so that the refusal comes from the planet's lack of
    // demand and not from empty holds.
    u.players[kMe].COMMODITIES[static_cast<size_t>(c.product)] = c.carried;
    auto h = landed(u, 7);
    h->keys(c.keys);
    EXPECT_EQ(h->run([&](door::DoorContext& ctx) { door::shops::SELLSOMETHING(ctx, c.product); }), -1);
    const std::string out = h->take();
    EXPECT_TRUE(out.ends_with(c.tail)) << out;
    EXPECT_EQ(h->player(kMe).COMMODITIES[static_cast<size_t>(c.product)], c.carried - c.sold);
    // 19 is the price of product 9, yet the formula also holds for the product 4 case, which sells
    // 0 units.
    EXPECT_EQ(h->player(kMe).MONEY, 1234 + 19 * c.sold);
    // u still holds the planet as it was before the sale, so a demand of -40 with 3 units sold
    // must now read -37.
    EXPECT_EQ(h->planet(7).COMMODITIES[static_cast<size_t>(c.product)],
              u.planets[7].COMMODITIES[static_cast<size_t>(c.product)] + c.sold);
  }
}

TEST(Selling, TheRacePaysHalfAtWar) {
  auto u = sale_universe();
  // Relation 10 falls in the 0..25 band, where a planet pays half: 250 becomes 125, and 4 units
  // bring 500. The heading shows the halved price before the count is asked.
  trade_test::relation_of(u, 7, 10);
  u.planets[7].PRICELIST[9] = 250;
  auto h = landed(u, 7);
  h->keys("4\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::SELLSOMETHING(ctx, 9); }), -1);
  EXPECT_NE(h->take().find("SALE of ENTERTAINMENT at 125cr's in progress!"), std::string::npos);
  EXPECT_EQ(h->player(kMe).MONEY, 1234 + 500);
}

TEST(Selling, OneSaleMovesAtMost32767Units) {
  auto u = sale_universe();
  // The demand of 50,000 and the load of 40,000 are both above 32,767, so the limit on one sale
  // alone decides the count. The rest stays wanted and aboard.
  u.planets[7].COMMODITIES[9] = -50000;
  u.planets[7].PRICELIST[9] = 2;
  u.players[kMe].FREIGHTERS = 500;
  u.players[kMe].COMMODITIES[9] = 40000;
  auto h = landed(u, 7);
  h->keys("40000\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::SELLSOMETHING(ctx, 9); }), -1);
  EXPECT_TRUE(h->take().ends_with("40000\r\n\r\nSorry Capt'n, we will only buy     32,767 units today!\r\n"
                                  "Sale Completed,     65,534cr's Deposited in Account\r\n"));
  EXPECT_EQ(h->player(kMe).COMMODITIES[9], 40000 - 32767);
  EXPECT_EQ(h->planet(7).COMMODITIES[9], -50000 + 32767);
  // The limit is on units and not on credits: 32,767 × 2 = 65,534 is paid in full and must not
  // wrap in a 16-bit number.
  EXPECT_EQ(h->player(kMe).MONEY, 1234 + 65534);
}

TEST(Selling, DemandFilledByAnotherNodeMeanwhileIsNotExceeded) {
  auto h = landed(sale_universe(), 7);
  // The change handed to meanwhile runs once the sale is under way, not here. The sale opens on a
  // demand of 40 and has to look at the planet again before goods move: 30 asked becomes 6, for 6
  // × 19 = 114.
  trade_test::meanwhile(
      *h, [&] { trade_test::rewrite_planet(*h, 7, [](auto& p) { p.COMMODITIES[9] = -6; }); }, "30\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::SELLSOMETHING(ctx, 9); }), -1);
  EXPECT_TRUE(h->take().ends_with("30\r\n\r\nSorry Capt'n, we will only buy          6 units today!\r\n"
                                  "Sale Completed,        114cr's Deposited in Account\r\n"));
  EXPECT_EQ(h->planet(7).COMMODITIES[9], 0);
  EXPECT_EQ(h->player(kMe).COMMODITIES[9], 94);

  // The planet stopped buying altogether: nothing moves, nothing is paid.
  trade_test::meanwhile(
      *h, [&] { trade_test::rewrite_planet(*h, 7, [](auto& p) { p.COMMODITIES[9] = 25; }); }, "30\r");
  // The change to 25 above is only waiting to run, so the planet can first be set to want 10,
  // which lets the sale get as far as its question.
  trade_test::rewrite_planet(*h, 7, [](auto& p) { p.COMMODITIES[9] = -10; });
  // The context has its own copy of the planet, renewed here by hand to match the stored record
  // before SELLSOMETHING is called directly.
  h->ctx().PLANETINFO = h->planet(7);
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::SELLSOMETHING(ctx, 9); }), -1);
  // 25 is stock and not demand, so the count is cut to 0 and must not turn negative, which would
  // move goods and money the wrong way.
  EXPECT_TRUE(h->take().ends_with("30\r\n\r\nSorry Capt'n, we will only buy          0 units today!\r\n"));
  EXPECT_EQ(h->planet(7).COMMODITIES[9], 25);
  EXPECT_EQ(h->player(kMe).COMMODITIES[9], 94);
  EXPECT_EQ(h->player(kMe).MONEY, 1234 + 114);
}

TEST(Selling, MenuRefusals) {
  auto u = sale_universe();
  u.planets[7].COMMODITIES[9] = 0;
  u.planets[7].COMMODITIES[11] = 0;
  u.planets[7].COMMODITIES[0] = -50;  // raw materials are not sold here
  auto h = landed(u, 7);
  EXPECT_EQ(h->run(door::shops::SELL), -1);
  EXPECT_EQ(h->take(),
            "\r\n\r\n" + kSaleHeader + "\r\nSorry Capt'n, It appears that we NEED NO bananas today!\r\n\r\n");
  // An entry that is no number gets a complaint and a fresh menu; the empty line then leaves.
  h->keys("x\r\r");
  // PLANETINFO is not renewed by hand here, yet the menu shows the new demand: SELL takes the
  // planet from its stored record when it starts.
  trade_test::rewrite_planet(*h, 7, [](auto& p) { p.COMMODITIES[11] = -5; });
  EXPECT_EQ(h->run(door::shops::SELL), -1);
  EXPECT_EQ(h->take(), "\r\n\r\n" + kSaleHeader + kMedicines + kSalePrompt + "X\r\n" +
                           "\r\nSorry capt'n, I didn't quite catch that, say again?\r\n\r\n" + kSaleHeader +
                           kMedicines + kSalePrompt + "\r\n");
  // MEDICINES are still wanted at -5, so this refusal rests on CONTROL alone, and it comes before
  // the header.
  trade_test::rewrite_planet(*h, 7, [](auto& p) { p.CONTROL = 0; });
  EXPECT_EQ(h->run(door::shops::SELL), -1);
  EXPECT_EQ(h->take(),
            "\r\n\r\nSorry captain, This is an uncontrolled planet, No commodities available\r\n"
            "or currently wanted!--Please come back after this planet has been \r\n"
            "properly settled...\r\n");
}

// --- raw materials ---

TEST(RawMaterials, TheBrokerageOfAnInnerPlanetSellsEachRawCarried) {
  auto u = universe();
  // Both planets get the same demands, so the different outcomes below come from the number: 149
  // still has a brokerage and 150 has none.
  for (int n : {149, 150}) {
    auto& p = u.planets[static_cast<size_t>(n)];
    p.COMMODITIES[0] = -10;   // ORE wanted
    p.COMMODITIES[1] = 5;     // ENERGY not wanted
    p.COMMODITIES[13] = -10;  // CRYSTALIS wanted
    p.CONTROL = 0;            // control is not asked
  }
  u.players[kMe].COMMODITIES[0] = 4;
  u.players[kMe].COMMODITIES[1] = 4;
  u.players[kMe].COMMODITIES[13] = 4;
  u.planets[149].NAME = "INNER";
  auto h = landed(u, 149);
  // Two counts serve three raws, because ENERGY is refused without a question. FOOD, index 2, is
  // not carried and is passed over without a word.
  h->keys("4\r4\r");
  EXPECT_EQ(h->run(door::shops::SELLRAW), -1);
  EXPECT_EQ(h->take(),
            "\r\nSALE of ORE at 10cr's in progress!\r\n"
            "We will BUY up to 10,  You are carrying 4\r\n\r\n"
            "How many will you SELL today? 4\r\n"
            "Sale Completed,         40cr's Deposited in Account\r\n"
            "\r\nSorry, Capt'n we aren't buying any today!!\r\n\r\n"
            "\r\nSALE of CRYSTALIS at 23cr's in progress!\r\n"
            "We will BUY up to 10,  You are carrying 4\r\n\r\n"
            "How many will you SELL today? 4\r\n"
            "Sale Completed,         92cr's Deposited in Account\r\n"
            "\r\n");
  EXPECT_EQ(h->player(kMe).MONEY, 1234 + 40 + 92);
  EXPECT_EQ(h->player(kMe).COMMODITIES[1], 4);

  // The same caller still has 4 ENERGY aboard, but the refusal is given once for the whole visit
  // and no raw is gone through.
  h->ctx().PLANETNUM = 150;
  EXPECT_EQ(h->run(door::shops::SELLRAW), -1);
  EXPECT_EQ(h->take(),
            "\r\nSorry, captain, this planet is not advanced enough to have a raw\r\n"
            "a raw materials brokerage established, please visit one of the inner\r\n"
            "planets...\r\n\r\n");
}

// --- harvesting ---

struct HarvestCase {
  int ptype;
  // ORE loaded beforehand to take up room in the holds.
  int32_t ore_aboard;
  uint16_t turns;
  std::string keys, tail;
  // Index of what the type yields: FOOD at 2 for type 1, ENERGY at 1 for type 2, ORE at 0 for type
  // 3, CRYSTALIS at 13 for type 4.
  int product;
  int32_t gained;
  uint16_t turns_after;
};

// Ten turns yield 30 FOOD, 20 ENERGY, 10 ORE or 10 CRYSTALIS, and -10 counts as 10. Too few turns
// refuse the whole request: 8 left against 10 asked gives nothing and costs nothing. Full holds
// cut it instead: with 95 aboard the 30 become 3, and just the one turn that yields them is
// charged, leaving 29.
TEST(Harvest, YieldsByPlanetTypeCutToTheHoldsAndTheTurns) {
  const HarvestCase cases[] = {
      {1, 0, 30, "10\r", "10\r\n\r\n", 2, 30, 20},
      {2, 0, 30, "-10\r", "-10\r\n\r\n", 1, 20, 20},
      {3, 0, 30, "10\r", "10\r\n\r\n", 0, 10, 20},
      {4, 0, 30, "10\r", "10\r\n\r\n", 13, 10, 20},
      {1, 0, 8, "10\r", "10\r\n\r\nCaptain, We only have 8 turns left, nothing Produced!\r\n\r\n\r\n", 2, 0, 8},
      {1, 95, 30, "10\r",
       "10\r\n\r\nFirst mate to captain, Freighters OVERFLOWING!, we can only carry\r\n3 units...\r\n\r\n", 2, 3, 29},
      {1, 120, 30, "10\r",
       "10\r\n\r\nFirst mate to captain, Freighters OVERFLOWING!, we can only carry\r\n0 units...\r\n\r\n", 2, 0, 30},
      {1, 0, 30, "ten\r", "TEN\r\n\r\n", 2, 0, 30},
  };
  for (const HarvestCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.ptype) + " " + c.keys + " " + std::to_string(c.ore_aboard));
    auto u = universe();
    u.planets[200].PTYPE = static_cast<uint8_t>(c.ptype);
    u.players[kMe].COMMODITIES[0] = c.ore_aboard;
    u.players[kMe].TURNS = c.turns;
    auto h = landed(u, 200);
    h->keys(c.keys);
    EXPECT_EQ(h->run(door::shops::HARVEST), -1);
    EXPECT_TRUE(h->take().ends_with(c.tail));
    const auto me = h->player(kMe);
    // ORE is both the load and the yield of type 3, so what was aboard before counts for that
    // product alone.
    EXPECT_EQ(me.COMMODITIES[static_cast<size_t>(c.product)],
              (c.product == 0 ? c.ore_aboard : 0) + c.gained);
    EXPECT_EQ(me.TURNS, c.turns_after);
  }
}

TEST(Harvest, TheDialogueAndItsLogLine) {
  auto u = universe();
  u.planets[200].PTYPE = 1;
  auto h = landed(u, 200);
  h->keys("10\r");
  EXPECT_EQ(h->run(door::shops::HARVEST), -1);
  EXPECT_EQ(h->take(),
            "\r\n"
            "Engineering reports that we can obtain 3 FOOD            per Turn spent\r\n"
            "\r\n"
            "How Many turns shall we spend Harvesting? 10\r\n"
            "\r\n");
  // Closing writes out anything the log still buffers, so the file is complete when it is read. It
  // records the yield, 10 turns × 3 = 30, and not the turns.
  h->ctx().SYSOPFILE.close();
  EXPECT_EQ(h->dir().read("FS_SYSOP.ASC"), "   --->Harvests 30 tons of ***FOOD           ***\r\n");
}

TEST(Harvest, OnlyUncontrolledPlanetsOfAYieldingType) {
  auto u = universe();
  u.planets[200].PTYPE = 0;
  auto h = landed(u, 7);
  EXPECT_EQ(h->run(door::shops::HARVEST), -1);
  EXPECT_EQ(h->take(), "\r\nSorry You can only harvest raw materials from UNCONTROLLED planets!\r\n\r\n");
  // Planet 200 passes the check on control, but type 0 yields nothing: blank lines, no question
  // and no turn spent.
  h->ctx().PLANETNUM = 200;
  EXPECT_EQ(h->run(door::shops::HARVEST), -1);
  EXPECT_EQ(h->take(), "\r\n\r\n");
  EXPECT_EQ(h->player(kMe).TURNS, 30);
}

// --- the junkyard ---

// The first draws of 0..4999 of the harness's generator (seed 1).
uint32_t draw(int n) {
  // Each call starts the sequence again, so draw(2) is its second number whatever was called
  // before. The offers match only while JUNKYARD draws once for the engine, then once for the
  // weapons, and nothing earlier.
  comkit::Hooks hooks;
  hooks.seed = 1;
  comkit::Rng rng(hooks);
  uint32_t d = 0;
  for (int i = 0; i < n; ++i) d = rng.random(5000);
  return d;
}

TEST(Junkyard, OffersForEngineAndWeapons) {
  auto u = universe();
  u.players[kMe].WEAPONTYPE = 2;
  u.players[kMe].WEAPON_EFFECT = 70;
  auto h = landed(u, 0);
  // One key answers each offer, without RETURN: the engine goes and the weapons stay.
  h->keys("yn");
  EXPECT_EQ(h->run(door::shops::JUNKYARD), -1);
  const int32_t engine = 28300 + static_cast<int32_t>(draw(1));  // 56789 div 2 div 100 × 100
  // CANNONS list at 41,999; div 2 div 100 gives 209, and times the efficiency of 70 that is
  // 14,630. The draw is added afterwards, so wear does not shrink it.
  const int32_t weapon = 209 * 70 + static_cast<int32_t>(draw(2));
  EXPECT_EQ(h->take(), "\r\n"
                       "Welcome to Fearless Freddies used Equiptment Emporium!\r\n"
                       "We'll Take Your SUB-SPACE off your hands\r\n"
                       "for the price of " + trade_test::shown(engine) + "cr's, is this agreeable? [y/N] Y\r\n"
                       "Very good capt'n, My crews will disassemble your engines immediately!\r\n"
                       "\r\n"
                       "We'll Take Your CANNONS off your hands\r\n"
                       "for the price of " + trade_test::shown(weapon) + "cr's, is this agreeable? [y/N] N\r\n");
  const auto me = h->player(kMe);
  // A sold engine leaves type 0 with the efficiency at 100; the refused weapons add nothing to the
  // money.
  EXPECT_EQ(me.ENGINETYPE, 0);
  EXPECT_EQ(me.ENG_EFFECT, 100);
  EXPECT_EQ(me.WEAPONTYPE, 2);
  EXPECT_EQ(me.MONEY, 1234 + engine);
}

TEST(Junkyard, NothingToSellHearsTheWelcomeOnlyTheRaceHalvesTheOffer) {
  auto u = universe();
  u.players[kMe].ENGINETYPE = 0;
  auto h = landed(u, 0);
  EXPECT_EQ(h->run(door::shops::JUNKYARD), -1);
  EXPECT_EQ(h->take(), "\r\nWelcome to Fearless Freddies used Equiptment Emporium!\r\n");
  EXPECT_EQ(h->player(kMe).MONEY, 1234);

  auto v = universe();
  trade_test::relation_of(v, 0, 10);
  auto g = landed(v, 0);
  // RETURN alone takes the default, is echoed as N and keeps the engine.
  g->keys("\r");
  EXPECT_EQ(g->run(door::shops::JUNKYARD), -1);
  // The race's half is taken from the finished offer, draw included, and chopped. Halving the
  // 28,300 before adding the draw would give another figure.
  const int32_t half = (28300 + static_cast<int32_t>(draw(1))) / 2;
  EXPECT_NE(g->take().find("for the price of " + trade_test::shown(half) + "cr's, is this agreeable? [y/N] N\r\n"),
            std::string::npos);
  EXPECT_EQ(g->player(kMe).ENGINETYPE, 1);

  // Types past the tables (a damaged record) are nothing to sell.
  auto w = universe();
  // 10 is the first number past engine 9, which the shipyard still sells.
  w.players[kMe].ENGINETYPE = 10;
  w.players[kMe].WEAPONTYPE = 200;
  auto d = landed(w, 0);
  EXPECT_EQ(d->run(door::shops::JUNKYARD), -1);
  EXPECT_EQ(d->take(), "\r\nWelcome to Fearless Freddies used Equiptment Emporium!\r\n");
  EXPECT_EQ(d->player(kMe).MONEY, 1234);
}

TEST(Selling, ADamagedNegativePriceTakesNoMoney) {
  auto u = sale_universe();
  // The price is raised to 0 before it is shown or multiplied; 10 units at -500 would otherwise
  // take 5,000 from the caller.
  u.planets[7].PRICELIST[9] = -500;
  auto h = landed(u, 7);
  h->keys("10\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::SELLSOMETHING(ctx, 9); }), -1);
  EXPECT_NE(h->take().find("SALE of ENTERTAINMENT at 0cr's in progress!"), std::string::npos);
  EXPECT_EQ(h->player(kMe).MONEY, 1234);
}

}  // namespace
