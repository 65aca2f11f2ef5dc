// The commodity market: the purchase menu, one purchase with its cuts in
// order, contraband, the controller paid and told, free goods on one's own
// planet, and the status report.
#include <gtest/gtest.h>

#include "tests/door/shops/fixture.h"

namespace {

using trade_test::kMe;
using trade_test::landed;
using trade_test::universe;

// The parentheses matter: with braces this would be a string of the two characters 69 and '-', not
// 69 dashes.
const std::string kRule(69, '-');

// Planet 7 (an Acme planet) sells 30 COMPUTRONICS at 14 and 50 DRUGS at 17,
// and wants 20 ENTERTAINMENT; the caller has one empty freighter and 1234 cr.
testing_support::MiniUniverse market_universe() {
  auto u = universe();
  auto& p = u.planets[7];
  // Entries 0 to 2 keep the stock of the mini universe. The purchase menu does not offer them,
  // though the status report lists them.
  for (int i = 3; i <= 12; ++i) p.COMMODITIES[static_cast<size_t>(i)] = 0;
  p.COMMODITIES[4] = 30;
  p.COMMODITIES[7] = 50;
  // A negative entry is an amount the planet wants to buy, so it never appears among the goods for
  // sale.
  p.COMMODITIES[9] = -20;
  return u;
}

// The purchase menu of market_universe. The number to type is the commodity's index less 3, so
// COMPUTRONICS at index 4 is 1 and DRUGS at index 7 is 4. The maximum is the least of stock,
// affordable units and free room: for 50 drugs at 17, with 1234 credits and 100 places, the least
// of 50, 72 and 100. The values are inserted without padding, so the columns are right for
// two-digit numbers only.
std::string menu(int32_t drugs, int32_t computronics_max, int32_t drugs_max) {
  return "                    --PLANET 7 Commodities PURCHASE--\r\n"
         "\r\n"
         "#  Classification    SELLING        Price           MAX. PURCHASE\r\n" +
         kRule + "\r\n" +
         "1   COMPUTRONICS           30           14 cr's                " + std::to_string(computronics_max) +
         "\r\n"
         "4   DRUGS                  " + std::to_string(drugs) + "           17 cr's                " +
         std::to_string(drugs_max) + "\r\n"
         "\r\n"
         "PURCHASE WHICH COMMODITY (by NUMBER, RETURN to ABORT)";
}

// The keys choose the drugs, buy 5 and leave with an empty answer at the second menu. The 85
// credits (5 * 17) that the caller pays arrive in full at record 1, the controller, who also gets
// a line in his message file. The bounty grows by one for each unit.
TEST(Market, ContrabandBoughtPaysTheControllerAndRaisesTheBounty) {
  auto h = landed(market_universe(), 7);
  // Read before the purchase, so that the check below is on the gain and not on what the record
  // held at the start.
  const int32_t acme_money = h->player(1).MONEY;
  h->keys("4\r5\r\r");
  EXPECT_EQ(h->run(door::shops::BUYING), -1);
  EXPECT_EQ(h->take(), "\r\n\r\n" + menu(50, 30, 50) + "4\r\n\r\n" +
                           "\r\n"
                           "Purchase of DRUGS           in Process...\r\n"
                           "We will SELL up to         50,  You may afford a maximum of 72\r\n"
                           "You may Only carry an additonal 100 units of freight\r\n"
                           "\r\n"
                           "How many will you buy today? 5\r\n"
                           " **WARNING Your Name has been added to the Federal Most Wanted List**!!\r\n" +
                           menu(45, 30, 45) + "\r\n\r\n");
  const auto me = h->player(kMe);
  EXPECT_EQ(me.COMMODITIES[7], 5);
  EXPECT_EQ(me.MONEY, 1234 - 85);
  EXPECT_EQ(me.BOUNTY, 5);
  EXPECT_EQ(h->planet(7).COMMODITIES[7], 45);
  EXPECT_EQ(h->player(1).MONEY, acme_money + 85);
  EXPECT_EQ(h->dir().read("PLAYERS.1"), "$  ZED BOUGHT 5 units of DRUGS          , YOU RECEIVED 85\r\n");
}

// An order is cut to the money, then to the room, then to the stock, and a message appears only
// for a limit that bites. 200 units at 14 fall to 88 with 1234 credits, pass the 100 places
// unmentioned and fall to the 30 in stock. With 90 ore aboard, 50 units are affordable but only 10
// fit. The minus of -25 is dropped before the cut to 140 / 14 = 10. A fraction such as 1.5 counts
// as nothing.
TEST(Market, CutsToMoneyThenRoomThenStock) {
  struct Case {
    int32_t money, ore_aboard;
    std::string keys, messages;
    int32_t bought;
  } cases[] = {
      {1234, 0, "200\r",
       "200\r\n\r\nSorry Capt'n, You could only afford         88 Units!\r\n"
       "\r\nSorry Capt'n, we only have         30 to sell today!\r\n",
       30},
      {1234, 90, "50\r",
       "50\r\n\r\nSorry capt'n, You only have freighters enough to carry \r\nan additional         10 units!\r\n", 10},
      {140, 0, "-25\r", "-25\r\n\r\nSorry Capt'n, You could only afford         10 Units!\r\n", 10},
      {1234, 0, "12\r", "12\r\n", 12},
      {1234, 0, "1.5\r", "1.5\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    auto u = market_universe();
    u.players[kMe].MONEY = c.money;
    u.players[kMe].COMMODITIES[0] = c.ore_aboard;
    auto h = landed(u, 7);
    h->keys(c.keys);
    // The routine takes the index in COMMODITIES, 4, and not the menu number 1. Calling it
    // directly skips the menu, so the keys hold just the amount.
    EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::BUYSOMETHING(ctx, 4); }), -1);
    const std::string out = h->take();
    const std::string prompt = "How many will you buy today? ";
    ASSERT_NE(out.find(prompt), std::string::npos);
    // Everything after the prompt is compared, so a message for a limit that did not apply would
    // fail here as well.
    EXPECT_EQ(out.substr(out.find(prompt) + prompt.size()), c.messages);
    const auto me = h->player(kMe);
    EXPECT_EQ(me.COMMODITIES[4], c.bought);
    EXPECT_EQ(me.MONEY, c.money - 14 * c.bought);
    EXPECT_EQ(h->planet(7).COMMODITIES[4], 30 - c.bought);
    // The full price is expected as the controller's balance, which relies on record 1 starting
    // with no money.
    EXPECT_EQ(h->player(1).MONEY, 14 * c.bought);
  }
}

// Text is read as an amount of 0, but the purchase still runs to its end: the warning and the
// controller's message do not depend on the amount. The bounty stays at 0 because it rises by the
// units bought.
TEST(Market, TextBuysNothingButContrabandWarnsAndTheControllerHearsOfIt) {
  auto h = landed(market_universe(), 7);
  h->keys("lots\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::BUYSOMETHING(ctx, 7); }), -1);
  EXPECT_TRUE(h->take().ends_with(
      "LOTS\r\n **WARNING Your Name has been added to the Federal Most Wanted List**!!\r\n"));
  EXPECT_EQ(h->player(kMe).MONEY, 1234);
  EXPECT_EQ(h->player(kMe).BOUNTY, 0);
  EXPECT_EQ(h->dir().read("PLAYERS.1"), "$  ZED BOUGHT 0 units of DRUGS          , YOU RECEIVED 0\r\n");
}

TEST(Market, OnOnesOwnPlanetGoodsAreFreeAndNobodyIsTold) {
  auto u = market_universe();
  u.planets[7].CONTROL = kMe;
  // With no money at all, a check of what the caller can afford would cut the order to nothing.
  // The 60 asked for fit the 100 places and are cut only to the 50 in stock.
  u.players[kMe].MONEY = 0;
  auto h = landed(u, 7);
  h->keys("4\r60\r\r");
  EXPECT_EQ(h->run(door::shops::BUYING), -1);
  const std::string out = h->take();
  EXPECT_NE(out.find("4   DRUGS                  50          -0- cr's                50\r\n"), std::string::npos);
  EXPECT_NE(out.find("We will SELL up to         50, Since you control us, these will be at NO CHARGE!\r\n"
                     "You may Only carry an additonal 100 units of freight\r\n\r\n"
                     "How Many will you take today? 60\r\n"
                     "\r\nSorry Capt'n, we only have         50 to sell today!\r\n"
                     "                    --PLANET 7"),
            std::string::npos);
  // The goods are drugs here too, but taking them from one's own planet brings neither warning nor
  // bounty.
  EXPECT_EQ(out.find("WARNING"), std::string::npos);
  const auto me = h->player(kMe);
  EXPECT_EQ(me.COMMODITIES[7], 50);
  EXPECT_EQ(me.MONEY, 0);
  EXPECT_EQ(me.BOUNTY, 0);
  EXPECT_EQ(h->planet(7).COMMODITIES[7], 0);
  EXPECT_FALSE(h->dir().exists("PLAYERS.1"));
  // The caller is the controller here, so a message sent regardless would land in his own file,
  // PLAYERS.3.
  EXPECT_FALSE(h->dir().exists("PLAYERS.3"));
}

// The price is worked out anew for each showing of the menu, and the bounty earned in between
// counts against the buyer.
TEST(Market, ContrabandRepricesTheRestOfTheVisit) {
  auto u = market_universe();
  trade_test::relation_of(u, 7, 56);
  u.planets[7].PRICELIST[7] = 100;
  // 1234 credits would reach for only 13 units at 89, which would cut the order of 20 and change
  // the bounty the second price rests on.
  u.players[kMe].MONEY = 10000;
  auto h = landed(u, 7);
  h->keys("4\r20\r\r");
  EXPECT_EQ(h->run(door::shops::BUYING), -1);
  const std::string out = h->take();
  // 89 at relation 56; a bounty of 20 brings the relation to 54: 100.
  const size_t before = out.find("4   DRUGS                  50           89 cr's");
  const size_t after = out.find("4   DRUGS                  30          100 cr's");
  EXPECT_NE(before, std::string::npos);
  EXPECT_NE(after, std::string::npos);
  EXPECT_LT(before, after);
  // The whole order is charged at the price shown when it was placed, 20 * 89 = 1780; the dearer
  // price applies from the next menu on.
  EXPECT_EQ(h->player(kMe).MONEY, 10000 - 20 * 89);
  EXPECT_EQ(h->player(kMe).BOUNTY, 20);
}

// The digit 0 stands for index 3, which has no stock, and gets the offer to buy instead. A key
// that is no digit gets its own message. Both come back to an unchanged menu, which the last empty
// answer leaves.
TEST(Market, AnUnstockedDigitAndOtherKeysShowTheMenuAgain) {
  auto h = landed(market_universe(), 7);
  h->keys("0\rx\r\r");
  EXPECT_EQ(h->run(door::shops::BUYING), -1);
  EXPECT_EQ(h->take(), "\r\n\r\n" + menu(50, 30, 50) + "0\r\n\r\n" +
                           "\r\nSorry, capt'n we haven't any to sell..but we'll gladly buy any you have!!\r\n\r\n" +
                           menu(50, 30, 50) + "X\r\n\r\n" +
                           "Sorry capt'n, I didn't quite catch that, say again?\r\n\r\n" + menu(50, 30, 50) +
                           "\r\n\r\n");
  EXPECT_EQ(h->player(kMe).MONEY, 1234);
}

// 80 ore and 20 bought make exactly the 100 one freighter carries. The order itself is not cut, as
// 88 units are affordable and 30 in stock, but with no room left the menu does not return. That is
// why the keys end without the empty answer the other visits need.
TEST(Market, APurchaseThatFillsTheHoldsEndsTheMenu) {
  auto u = market_universe();
  u.players[kMe].COMMODITIES[0] = 80;
  auto h = landed(u, 7);
  h->keys("1\r20\r");
  EXPECT_EQ(h->run(door::shops::BUYING), -1);
  EXPECT_TRUE(h->take().ends_with("How many will you buy today? 20\r\n"
                                  "\r\nCaptain, Your freighters are now FULL!\r\n"
                                  "perhaps you should buy some more freighters?\r\n\r\n"));
  EXPECT_EQ(h->player(kMe).COMMODITIES[4], 20);
}

// No keys are scripted, since none of these visits gets as far as the question. The hold counts as
// overflowing at 101 units, one above what a single freighter carries. With nothing to sell, the
// heading and rule are still printed before the refusal.
TEST(Market, RefusalsBeforeTheMenuChangeNothing) {
  struct Case {
    std::function<void(testing_support::MiniUniverse&)> setup;
    std::string screen;
  } cases[] = {
      {[](auto& u) { u.planets[7].CONTROL = 0; },
       "\r\n\r\nSorry captain, This is an uncontrolled planet, No commodities available\r\n"
       "or currently wanted!--Please come back after this planet has been \r\n"
       "properly settled...\r\n"},
      {[](auto& u) { u.players[kMe].FREIGHTERS = 0; },
       "\r\n\r\n\r\nCaptain, You'll have to buy some Freighters First!!\r\n\r\n"},
      {[](auto& u) { u.players[kMe].COMMODITIES[2] = 101; },
       "\r\n\r\n\r\nSorry Captain, Your freighters are Overflowing already!\r\n"
       "perhaps you should sell something first or buy some more freighters?\r\n\r\n"},
      {[](auto& u) {
         // Both goods on offer are removed in different ways, one at 0 and one wanted at -3, and
         // neither counts as stock. The energy and food the planet still has do not keep the menu
         // open.
         u.planets[7].COMMODITIES[4] = 0;
         u.planets[7].COMMODITIES[7] = -3;
       },
       "\r\n\r\n                    --PLANET 7 Commodities PURCHASE--\r\n\r\n"
       "#  Classification    SELLING        Price           MAX. PURCHASE\r\n" +
           kRule + "\r\n\r\nSorry Capt'n, It appears that we have no bananas today!\r\n\r\n"},
  };
  for (const Case& c : cases) {
    auto u = market_universe();
    c.setup(u);
    auto h = landed(u, 7);
    EXPECT_EQ(h->run(door::shops::BUYING), -1);
    EXPECT_EQ(h->take(), c.screen);
    EXPECT_EQ(h->player(kMe).MONEY, 1234);
    EXPECT_EQ(h->planet(7).COMMODITIES, u.planets[7].COMMODITIES);
  }
}

// The sale begins with 30 in stock and the file drops to 4 before the answer comes. The 10 ordered
// must be cut to those 4, and the goods, the price and the controller's income must all follow the
// cut amount: 4 * 14 = 56.
TEST(Market, StockTakenByAnotherNodeMeanwhileIsNeverOversold) {
  auto h = landed(market_universe(), 7);
  trade_test::meanwhile(
      *h, [&] { trade_test::rewrite_planet(*h, 7, [](auto& p) { p.COMMODITIES[4] = 4; }); }, "10\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::BUYSOMETHING(ctx, 4); }), -1);
  EXPECT_TRUE(h->take().ends_with("10\r\n\r\nSorry Capt'n, we only have          4 to sell today!\r\n"));
  EXPECT_EQ(h->planet(7).COMMODITIES[4], 0);
  EXPECT_EQ(h->player(kMe).COMMODITIES[4], 4);
  EXPECT_EQ(h->player(kMe).MONEY, 1234 - 4 * 14);
  EXPECT_EQ(h->player(1).MONEY, 4 * 14);

  // All gone: nothing is sold and nothing paid, the stock stays at 0.
  trade_test::rewrite_planet(*h, 7, [](auto& p) { p.COMMODITIES[4] = 30; });
  // rewrite_planet changes only the file, so the context's own copy is loaded again to let the
  // second sale also begin with 30.
  h->ctx().PLANETINFO = h->planet(7);
  // The hook removes itself after one use and has to be set again for the second sale.
  trade_test::meanwhile(
      *h, [&] { trade_test::rewrite_planet(*h, 7, [](auto& p) { p.COMMODITIES[4] = 0; }); }, "3\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::BUYSOMETHING(ctx, 4); }), -1);
  EXPECT_TRUE(h->take().ends_with("3\r\n\r\nSorry Capt'n, we only have          0 to sell today!\r\n"));
  EXPECT_EQ(h->planet(7).COMMODITIES[4], 0);
  EXPECT_EQ(h->player(kMe).COMMODITIES[4], 4);
  // The same 56 credits spent as after the first sale: an order cut to 0 costs nothing.
  EXPECT_EQ(h->player(kMe).MONEY, 1234 - 4 * 14);
}

// The sale itself does not need a controller who can be paid: 2 units at 14 cost the caller 28 all
// the same. With 255 in control no message file may be created for that number.
TEST(Market, NobodyIsPaidForALostColonyOrAFreedRecord) {
  auto u = market_universe();
  u.planets[7].CONTROL = 255;
  auto h = landed(u, 7);
  h->keys("2\r");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::BUYSOMETHING(ctx, 4); }), -1);
  EXPECT_EQ(h->player(kMe).MONEY, 1234 - 28);
  EXPECT_FALSE(h->dir().exists("PLAYERS.255"));

  auto v = market_universe();
  // A number in the range of the player records, but with no captain in it. Neither money nor a
  // message may go there, as it would otherwise await whoever is given the record next.
  v.planets[7].CONTROL = 9;  // record 9 is free
  auto g = landed(v, 7);
  g->keys("2\r");
  EXPECT_EQ(g->run([](door::DoorContext& ctx) { door::shops::BUYSOMETHING(ctx, 4); }), -1);
  EXPECT_EQ(g->player(9).MONEY, 0);
  EXPECT_FALSE(g->dir().exists("PLAYERS.9"));
}

TEST(Market, TheStatusReport) {
  auto u = market_universe();
  trade_test::relation_of(u, 7, 90);
  u.planets[7].COMMODITIES[0] = -1234567;
  u.planets[7].PRICELIST[3] = 1;  // 0.66 at relation 90: charged a credit
  auto h = landed(u, 7);
  EXPECT_EQ(h->run(door::shops::LISTCOMMODITY), -1);
  EXPECT_EQ(h->take(),
            "\r\n\r\n"
            "                    --PLANET 7 Commodities Status Report--\r\n"
            "\r\n"
            "   Classification          SELLING           BUYING            Price\r\n" +
                kRule +
                "\r\n"
                "ORE                                        1,234,567               6 cr's\r\n"
                "ENERGY                         100                                 7 cr's\r\n"
                "FOOD                           100                                 7 cr's\r\n"
                "AGRICOMPS                        0                                 1 cr's\r\n"
                "COMPUTRONICS                    30                                 9 cr's\r\n"
                "MATRONICS                        0                                 9 cr's\r\n"
                "WEAPONS                          0                                10 cr's\r\n"
                "DRUGS                           50                                11 cr's\r\n"
                "SLAVES                           0                                11 cr's\r\n"
                "ENTERTAINMENT                                     20              12 cr's\r\n"
                "CRYONICS                         0                                13 cr's\r\n"
                "MEDICINES                        0                                13 cr's\r\n"
                "ALIEN ARTIFACTS                  0                                14 cr's\r\n"
                "\r\n\r\n");
}

}  // namespace
