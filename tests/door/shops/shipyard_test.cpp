// The shipyard: engines and weapons, ships with their refusals in order,
// shields cut to the money, the black market and its raid.
#include <gtest/gtest.h>

#include "tests/door/shops/fixture.h"

namespace {

using trade_test::kMe;
using trade_test::landed;
using trade_test::universe;

// The funds line is fixed at 2,000,000, so this text fits callers with just that money, on a
// planet whose race leaves prices unchanged. It ends at type 8, although 9 is accepted.
const std::string kEngineList =
    "\r\n"
    "Current Funds  2,000,000cr's\r\n"
    "\r\n"
    "  TYPE      ENGINE TYPE                COST\r\n"
    "===========================================\r\n"
    "    1       SUB-SPACE............    56,789\r\n"
    "    2       SUB-LIGHT............    79,345\r\n"
    "    3       SUB-WARP.............   145,981\r\n"
    "    4       LIGHT SPEED..........   201,401\r\n"
    "    5       WARP SPEED...........   245,333\r\n"
    "    6       HYPER-LIGHT..........   368,065\r\n"
    "    7       HYPER-WARP...........   666,321\r\n"
    "    8       TIME WARP............   895,112\r\n"
    "Buy which engine type [RETURN to EXIT] ";

TEST(Engines, TheUnlistedAlienOverdriveCanBeBought) {
  auto u = universe();
  u.players[kMe].MONEY = 2000000;
  u.players[kMe].ENG_EFFECT = 40;
  auto h = landed(u, 0);
  // The x brings the whole list again without a complaint, while 9 buys and ends the call, so no
  // further key is needed.
  h->keys("x\r9\r");
  EXPECT_EQ(h->run(door::shops::BUYENGINE), -1);
  const std::string list = "\r\nYour Current Engines Are SUB-SPACE at an efficiency of 40%" + kEngineList;
  EXPECT_EQ(h->take(), list + "X\r\n" + list + "9\r\nPurchase of ALIEN OVERDRIVE ENGINES COMPLETED! \r\n");
  const auto me = h->player(kMe);
  EXPECT_EQ(me.ENGINETYPE, 9);
  // A new engine starts at full efficiency; the 40 of the old one is not carried over.
  EXPECT_EQ(me.ENG_EFFECT, 100);
  EXPECT_EQ(me.MONEY, 2000000 - 1878200);
}

TEST(Engines, ZeroAndReturnLeaveATooDearEngineIsRefused) {
  auto u = universe();
  u.players[kMe].MONEY = 2000000;
  auto h = landed(u, 0);
  // Nothing is bought by 0 or by an empty line: each ends its own call, and the output of both is
  // dropped before the refusal is tested.
  h->keys("0\r");
  EXPECT_EQ(h->run(door::shops::BUYENGINE), -1);
  h->keys("\r");
  EXPECT_EQ(h->run(door::shops::BUYENGINE), -1);
  h->take();
  // One credit short of the 56,789 asked, set in the context and not in the stored record. After
  // the refusal the list is shown again, so a second RETURN is needed to leave.
  h->ctx().CURRENTPLYR.MONEY = 56788;
  h->keys("1\r\r");
  EXPECT_EQ(h->run(door::shops::BUYENGINE), -1);
  EXPECT_NE(h->take().find("1\r\nSorry Captain, You can Not afford that Engine!\r\n\r\nYour Current Engines"),
            std::string::npos);
  // The stored record still has the first amount, which shows that a refused purchase saves
  // nothing, not even the 56,788 in the context.
  EXPECT_EQ(h->player(kMe).MONEY, 2000000);
  EXPECT_EQ(h->player(kMe).ENGINETYPE, 1);
}

TEST(Engines, PricesFollowThePlanetsRace) {
  auto u = universe();
  u.players[kMe].MONEY = 100000;
  // Relation 90 lies in the friendliest band, 86..100, and the listing must show the same reduced
  // price that is then charged.
  trade_test::relation_of(u, 0, 90);
  auto h = landed(u, 0);
  h->keys("1\r");
  EXPECT_EQ(h->run(door::shops::BUYENGINE), -1);
  EXPECT_NE(h->take().find("    1       SUB-SPACE............    37,480\r\n"), std::string::npos);
  EXPECT_EQ(h->player(kMe).MONEY, 100000 - 37480);  // 56789 × 0.66, chopped
}

TEST(Weapons, EightAndNineNameNoWeaponTheDestroRaySellsUnlisted) {
  auto u = universe();
  u.players[kMe].MONEY = 3000000;
  u.players[kMe].WEAPONTYPE = 2;
  u.players[kMe].WEAPON_EFFECT = 70;
  auto h = landed(u, 0);
  // Unlike text at the engine list, a number that names no weapon gets a spoken complaint before
  // the list returns. 7 is missing from the list too, but it buys, and ends the call.
  h->keys("8\r9\r7\r");
  EXPECT_EQ(h->run(door::shops::BUYWEAPONS), -1);
  const std::string list =
      "\r\n"
      "Your Current Weapons Are CANNONS at an efficiency of 70%\r\n"
      "Current Funds  3,000,000cr's\r\n"
      "\r\n"
      "  TYPE      WEAPON TYPE                COST\r\n"
      "===========================================\r\n"
      "    1       AMBER LASER..........    23,239\r\n"
      "    2       CANNONS..............    41,999\r\n"
      "    3       RUBY LASER...........   111,351\r\n"
      "    4       PHASERS..............   196,222\r\n"
      "    5       N TORPS..............   432,096\r\n"
      "    6       PHOTON BEAM..........   919,000\r\n"
      "Buy which WEAPON type [RETURN to EXIT] ";
  const std::string repeat = "\r\nPlease Repeat that captain, I did't hear you right\r\n\r\n";
  EXPECT_EQ(h->take(), list + "8\r\n" + repeat + list + "9\r\n" + repeat + list +
                           "7\r\nPurchase of ALIEN DESTRO-RAY WEAPONS COMPLETED! \r\n");
  const auto me = h->player(kMe);
  EXPECT_EQ(me.WEAPONTYPE, 7);
  EXPECT_EQ(me.WEAPON_EFFECT, 100);
  // 3,000,000 less the 2,500,000 of the unlisted weapon.
  EXPECT_EQ(me.MONEY, 500000);
}

TEST(Weapons, PricesIgnoreTheRaceAndZeroLeavesEvenInDebt) {
  auto u = universe();
  u.players[kMe].MONEY = -5;
  // Relation 10 would double an engine's price, so the plain 23,239 in the list shows that weapons
  // do not follow the race.
  trade_test::relation_of(u, 0, 10);
  auto h = landed(u, 0);
  h->keys("0\r");
  EXPECT_EQ(h->run(door::shops::BUYWEAPONS), -1);
  const std::string out = h->take();
  EXPECT_NE(out.find("    1       AMBER LASER..........    23,239\r\n"), std::string::npos);
  EXPECT_TRUE(out.ends_with("[RETURN to EXIT] 0\r\n")) << out;
}

// --- ships ---

struct ShipCase {
  std::string keys;
  std::string answer;  // what follows the prompt's echo
  // Money and stock before the call, and after it as well, since these cases are all refusals.
  int32_t money, stock;
};

// The figures are fixed for 5,000 credits, a stock of 4 and a price of 1,000: 5000 div 1000 gives
// the 5 that can be afforded, one more than there are.
const std::string kCruiserScreen =
    "\r\n"
    "Hello Captain, Welcome to the shipyards, I understand that you wish\r\n"
    "to purchase some additional cruisers for your fleet?\r\n"
    "\r\n"
    "Well, we have          4 REAL beauties today for sale!\r\n"
    "(Each will cost you 1000 Credits) \r\n"
    "\r\n"
    "With Your Funds, You can afford 5 of these beauties...\r\n"
    "How many would you like to purchase? ";

// Planet 7 sells cruisers at 1000 each.
std::unique_ptr<testing_support::DoorHarness> cruisers_for_sale(int32_t money, int32_t stock) {
  auto u = universe();
  u.players[kMe].MONEY = money;
  u.planets[7].AVCRUISER = stock;
  u.planets[7].CPRICE = 1000;
  return landed(u, 7);
}

// Money is checked before stock: 6 is over both limits and hears about the money, while 5 can be
// paid for and fails on the stock of 4. The count must be a number and nothing else, so 1X, an
// empty line and even a 1 followed by a blank are not understood.
TEST(Ships, RefusalsInTheirOrderChangeNothing) {
  const ShipCase cases[] = {
      {"6\r", "6\r\n\r\nCaptain, You can't afford that many!!\r\n\r\n", 5000, 4},
      {"5\r", "5\r\n\r\nSorry Captain, We Don't have that many available!\r\n\r\n", 5000, 4},
      {"1X\r", "1X\r\n\r\nWhat was that Captain? I didn't understand\r\n\r\n", 5000, 4},
      {"\r", "\r\n\r\nWhat was that Captain? I didn't understand\r\n\r\n", 5000, 4},
      {"1 \r", "1 \r\n\r\nWhat was that Captain? I didn't understand\r\n\r\n", 5000, 4},
  };
  for (const ShipCase& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = cruisers_for_sale(c.money, c.stock);
    h->keys(c.keys);
    EXPECT_EQ(h->run(door::shops::BUYCRUISER), -1);
    EXPECT_EQ(h->take(), kCruiserScreen + c.answer);
    EXPECT_EQ(h->player(kMe).MONEY, c.money);
    EXPECT_EQ(h->player(kMe).CRUISERS, 100);
    EXPECT_EQ(h->planet(7).AVCRUISER, c.stock);
  }
}

TEST(Ships, AMinusSignBuysAsWithoutIt) {
  auto h = cruisers_for_sale(5000, 4);
  // The sign is dropped before the checks and the sums: 3 ships cost 3,000, leave 1 in stock, and
  // neither refund money nor add to the stock.
  h->keys("-3\r");
  EXPECT_EQ(h->run(door::shops::BUYCRUISER), -1);
  EXPECT_EQ(h->take(), kCruiserScreen + "-3\r\n\r\nPurchase of 3 additional cruiser confirmed!\r\n\r\n");
  EXPECT_EQ(h->player(kMe).MONEY, 2000);
  EXPECT_EQ(h->player(kMe).CRUISERS, 103);
  EXPECT_EQ(h->planet(7).AVCRUISER, 1);
  // The context's copy of the planet must follow the stored record, or the next screen would offer
  // ships already sold.
  EXPECT_EQ(h->ctx().PLANETINFO.AVCRUISER, 1);
}

TEST(Ships, FreightersAndCarriersAtTheRacesPriceInColour) {
  auto u = universe();
  u.players[kMe].MONEY = 10000;
  trade_test::relation_of(u, 7, 30);
  u.planets[7].AVFREIGHT = 9;
  u.planets[7].FPRICE = 1001;  // 1501 at relation 30
  u.planets[7].AVCARRIERS = 9;
  u.planets[7].PCPRICE = 100;  // 150
  // The last argument turns colour on. The screen is cyan up to the echoed count, and the
  // confirmation is white.
  auto h = landed(u, 7, 1);
  h->keys("2\r");
  EXPECT_EQ(h->run(door::shops::BUYFREIGHTER), -1);
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  // 1001 × 1.5 is chopped to 1501 before anything else is worked out: 10000 div 1501 gives 6
  // affordable, and 2 ships cost 3,002, not 3,003.
  EXPECT_EQ(h->take(), "\r\n" + cyan +
                           "Hello Captain, Welcome to the shipyards, I understand that you wish\r\n"
                           "to purchase some additional Freighters for your fleet?\r\n"
                           "\r\n"
                           "Well, we have          9 REAL beauties today for sale!\r\n"
                           "(Each will cost you 1501 Credits) \r\n"
                           "\r\n"
                           "With Your Funds, You can afford 6 of these beauties...\r\n"
                           "How many would you like to purchase? 2\r\n\r\n" +
                           white + "Purchase of 2 additional Freighters confirmed!\r\n\r\n");
  // A count of 0 buys no carriers, so the money below shows the freighters' cost alone.
  h->keys("0\r");
  EXPECT_EQ(h->run(door::shops::PCARRIERS), -1);
  EXPECT_NE(h->take().find("Personnel Carriers for your fleet?\r\n"), std::string::npos);
  const auto me = h->player(kMe);
  EXPECT_EQ(me.MONEY, 10000 - 3002);
  EXPECT_EQ(me.FREIGHTERS, 3);
  EXPECT_EQ(me.TRANSPORTS, 0);
  EXPECT_EQ(h->planet(7).AVFREIGHT, 7);
  EXPECT_EQ(h->planet(7).AVCARRIERS, 9);
  // Ships pay nobody: the controller is not told.
  EXPECT_FALSE(h->dir().exists("PLAYERS.1"));
}

TEST(Ships, APriceBroughtToNothingCostsACredit) {
  auto u = universe();
  u.players[kMe].MONEY = 3;
  // 1 × 0.66 is chopped to 0, which would make ships free and leave nothing to divide the funds
  // by. Raised to 1, it lets 3 credits pay for 3 ships, and a fourth is refused.
  trade_test::relation_of(u, 7, 90);
  u.planets[7].AVCRUISER = 9;
  u.planets[7].CPRICE = 1;  // 0.66 at relation 90
  auto h = landed(u, 7);
  h->keys("4\r");
  EXPECT_EQ(h->run(door::shops::BUYCRUISER), -1);
  const std::string out = h->take();
  EXPECT_NE(out.find("(Each will cost you 1 Credits) \r\n\r\nWith Your Funds, You can afford 3 of these"),
            std::string::npos);
  EXPECT_NE(out.find("Captain, You can't afford that many!!"), std::string::npos);
  // A damaged negative price costs a credit each too.
  trade_test::rewrite_planet(*h, 7, [](globals::PLANETREC& p) { p.CPRICE = -50; });
  h->keys("3\r");
  EXPECT_EQ(h->run(door::shops::BUYCRUISER), -1);
  // Three ships at one credit each use up the 3 credits. At -50 each, the purchase would have paid
  // the caller 150.
  EXPECT_EQ(h->player(kMe).MONEY, 0);
  EXPECT_EQ(h->player(kMe).CRUISERS, 103);
}

TEST(Ships, StockBoughtByAnotherNodeMeanwhileIsRefused) {
  auto h = cruisers_for_sale(5000, 4);
  // The screen is drawn with 4 in stock, and the stock drops to 2 before the 3 is dealt with.
  // Checking against the number shown would sell a ship that is gone.
  trade_test::meanwhile(*h, [&] { trade_test::rewrite_planet(*h, 7, [](auto& p) { p.AVCRUISER = 2; }); }, "3\r");
  EXPECT_EQ(h->run(door::shops::BUYCRUISER), -1);
  EXPECT_EQ(h->take(), kCruiserScreen + "3\r\n\r\nSorry Captain, We Don't have that many available!\r\n\r\n");
  EXPECT_EQ(h->planet(7).AVCRUISER, 2);
  EXPECT_EQ(h->player(kMe).MONEY, 5000);
  EXPECT_EQ(h->player(kMe).CRUISERS, 100);
  // The stock left by the other node is what the next buyer sees.
  EXPECT_EQ(h->ctx().PLANETINFO.AVCRUISER, 2);
}

// --- shields ---

TEST(Shields, MoreThanTheMoneyPaysForBuysWhatItPaysFor) {
  auto u = universe();
  auto h = landed(u, 0);
  // Shields are cut to the money where ships are refused: 1234 div 100 = 12, so 20 becomes 12 for
  // 1,200 and 34 credits remain.
  h->keys("20\r");
  EXPECT_EQ(h->run(door::shops::ADDSHIELDS), -1);
  EXPECT_EQ(h->take(),
            "\r\n\r\n"
            "welcome captain, We will add however many additional shield units you \r\n"
            "want at a cost of 100 cr's per unit,  Your current shields are \r\n"
            "         0 you can afford         12 units....\r\n"
            "\r\n"
            "How many shall we add? 20\r\n"
            "\r\n"
            "Sorry Capt'n, You can only afford         12 additonal units!\r\n"
            "An additional         12 units added at a cost of      1,200 cr's\r\n");
  EXPECT_EQ(h->player(kMe).SHIELDS, 12);
  EXPECT_EQ(h->player(kMe).MONEY, 34);
}

TEST(Shields, TextLeavesSilentlyNegativeCountsAndDebtBuyNothingBackwards) {
  auto u = universe();
  auto h = landed(u, 0);
  h->keys("TEN\r");
  EXPECT_EQ(h->run(door::shops::ADDSHIELDS), -1);
  EXPECT_TRUE(h->take().ends_with("How many shall we add? TEN\r\n"));
  // Bought as 5 units for 500, which takes 1,234 down to 734.
  h->keys("-5\r");
  EXPECT_EQ(h->run(door::shops::ADDSHIELDS), -1);
  EXPECT_TRUE(h->take().ends_with("-5\r\nAn additional          5 units added at a cost of        500 cr's\r\n"));
  EXPECT_EQ(h->player(kMe).SHIELDS, 5);
  EXPECT_EQ(h->player(kMe).MONEY, 734);
  // Here -700 div 100 is -7. Cutting the 3 down to that would remove shields and hand out 700
  // credits, so a debt has to count as being able to afford none.
  h->ctx().CURRENTPLYR.MONEY = -700;
  h->keys("3\r");
  EXPECT_EQ(h->run(door::shops::ADDSHIELDS), -1);
  EXPECT_EQ(h->player(kMe).SHIELDS, 5);
  // The debt was set in the context alone and is now in the stored record: this path saves the
  // player even when nothing is added.
  EXPECT_EQ(h->player(kMe).MONEY, -700);
}

// --- the black market ---

// A seed whose first draw of 1..100 is above 25 (no raid) or not.
uint32_t seed_for(bool raid) {
  // Tries seeds from 1 upwards with a new generator each time, and has no upper limit. The seed
  // decides the raid only while the raid roll is the first number BUYMINES draws; a draw placed
  // before it would upset the tests below.
  for (uint32_t seed = 1;; ++seed) {
    comkit::Hooks hooks;
    hooks.seed = seed;
    comkit::Rng rng(hooks);
    if ((rng.random(100) + 1 <= 25) == raid) return seed;
  }
}

std::unique_ptr<testing_support::DoorHarness> market(int32_t money, int32_t avmines, int32_t mines, bool raid) {
  auto u = universe();
  u.players[kMe].MONEY = money;
  u.players[kMe].MINES = mines;
  u.planets[0].AVMINES = avmines;
  // The harness is built here because the seed has to be chosen, so the player and the planet are
  // set by hand as well.
  auto h = std::make_unique<testing_support::DoorHarness>(
      u, testing_support::DoorHarness::Options{.seed = seed_for(raid), .ansi = 0});
  h->play_as(kMe);
  h->ctx().PLANETNUM = 0;
  return h;
}

// Stock and price are fixed in this text, so it fits markets opened with 5 mines.
const std::string kBlackMarket =
    "\r\n"
    "ZED, Welcome to the black market, I understand\r\n"
    "that you wish to purchase some DOOMSDAY DEVICES?\r\n"
    "\r\n"
    "I have 5 Nasties I can sell you today...\r\n"
    "(Each will cost you 125,000 Credits) \r\n"
    "\r\n";

TEST(BlackMarket, APurchaseWithoutARaidRaisesTheBounty) {
  auto h = market(300000, 5, 3, false);
  h->keys("2\r");
  EXPECT_EQ(h->run(door::shops::BUYMINES), -1);
  EXPECT_EQ(h->take(), kBlackMarket +
                           "How many would you like to purchase? 2\r\n"
                           "Thank You Captain...Hope we can do business Again!\r\n");
  const auto me = h->player(kMe);
  // Two mines at 125,000 leave 50,000 of the 300,000. They move from the planet's stock to the
  // caller, and the purchase puts 10 on the bounty.
  EXPECT_EQ(me.MONEY, 50000);
  EXPECT_EQ(me.MINES, 5);
  EXPECT_EQ(me.BOUNTY, 10);
  EXPECT_EQ(h->planet(0).AVMINES, 3);
}

TEST(BlackMarket, TheRaidTakesEveryMineAboardAndATenthOfTheMoney) {
  auto h = market(300000, 5, 3, true);
  h->keys("2\r");
  EXPECT_EQ(h->run(door::shops::BUYMINES), -1);
  EXPECT_EQ(h->take(), kBlackMarket +
                           "How many would you like to purchase? 2\r\n"
                           "Thank You Captain...Suddenly, the FED's burst in and Arrest\r\n"
                           "Both You and the black Marketeer!\r\n"
                           "Quickly they Confiscate your MINES and FINE you 5000cr's!!\r\n");
  const auto me = h->player(kMe);
  // The purchase goes through first, and the fine is a tenth of what is left: 50,000 less 5,000.
  EXPECT_EQ(me.MONEY, 45000);
  EXPECT_EQ(me.MINES, 0);
  EXPECT_EQ(me.BOUNTY, 0);
  // The stock falls to 3 with the sale, then gets back all 5 mines aboard, the 3 carried before as
  // well as the 2 just bought. The bounty stays at 0, unlike after a quiet purchase.
  EXPECT_EQ(h->planet(0).AVMINES, 3 + 5);
}

TEST(BlackMarket, ZeroMinesStillThankAndDrawTheRaid) {
  // 130,000 is enough to be let in, which takes the price of one mine. Buying none still costs a
  // tenth, 13,000, and the one mine aboard, which brings the stock to 6.
  auto h = market(130000, 5, 1, true);
  h->keys("0\r");
  EXPECT_EQ(h->run(door::shops::BUYMINES), -1);
  EXPECT_NE(h->take().find("0\r\nThank You Captain...Suddenly"), std::string::npos);
  EXPECT_EQ(h->player(kMe).MONEY, 117000);
  EXPECT_EQ(h->planet(0).AVMINES, 6);
}

// The first three cases end before the question and need no keys; 124,999 is one credit short of a
// single mine. -6 counts as 6 and is over both limits, but hears about the stock, so here stock is
// checked before money, the reverse of the ships. 3 are in stock but would cost 375,000.
TEST(BlackMarket, RefusalsEndTheCallChangingNothing) {
  struct Case {
    int32_t money, avmines;
    std::string keys, tail;
  } cases[] = {
      {300000, 0, "", "\r\nSORRY Captain, We don't have any left--Now shove off!\r\n"},
      {300000, -4, "", "\r\nSORRY Captain, We don't have any left--Now shove off!\r\n"},
      {124999, 5, "", "Shove Off, capt'n and come back when you can meet my price!\r\n"},
      {300000, 5, "two\r", "TWO\r\nQUIT Mumbling and SPEAK-UP you IDIOT!\r\n"},
      {300000, 5, "-6\r", "-6\r\nMaybe, you don't hear so well?  I don't have that many!\r\n"},
      {300000, 5, "3\r", "3\r\nGet Real Capt.! you can't afford that many!\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys + " " + std::to_string(c.money));
    // One mine is aboard and no raid is due, so a change in the mines or the bounty could come
    // only from a purchase that should have been refused.
    auto h = market(c.money, c.avmines, 1, false);
    h->keys(c.keys);
    EXPECT_EQ(h->run(door::shops::BUYMINES), -1);
    EXPECT_TRUE(h->take().ends_with(c.tail));
    EXPECT_EQ(h->player(kMe).MONEY, c.money);
    EXPECT_EQ(h->player(kMe).MINES, 1);
    EXPECT_EQ(h->player(kMe).BOUNTY, 0);
    EXPECT_EQ(h->planet(0).AVMINES, c.avmines);
  }
}

}  // namespace
