// The travelling merchant: his catalogue's stocking odds and price jitter
// drawn in order, the visit's screens and refusals, each sale; and cargo
// jettisoned into a debris record.
#include <gtest/gtest.h>

#include "door/shops/rules.h"
#include "tests/door/shops/fixture.h"

namespace {

using globals::Real6;
using trade_test::kMe;
using trade_test::landed;
using trade_test::universe;

// A fixed seed makes the draws repeatable, so a test can work out the expected result on its own.
// This holds as long as both sides ask for the same ranges in the same order; one extra draw
// shifts everything after it.
comkit::Rng seeded(uint32_t seed) {
  comkit::Hooks hooks;
  hooks.seed = seed;
  return comkit::Rng(hooks);
}

// The merchant's draws as they are made, one after another: how many items
// he looks at, whether each is stocked, the homers' price, then for each
// priced item a jitter and whether it goes down (below 33 of 100) or up.
door::shops::Catalogue expected_catalogue(uint32_t seed, int scanner) {
  // Chances per thousand, indexed by item number. A draw passes when it is not above the chance,
  // so 400 passes for the 401 values 0 to 400.
  const int chance[8] = {1000, 400, 450, 300, 800, 400, 300, 1000};
  // Item 7 has no entry because its price comes from a range of its own. The scanner upgrade gets
  // dearer with the level already owned: at level 2 its base is 24866 + 2 * 1111 = 27088.
  const int32_t base[7] = {0, 91654, 140124, 253891, 24866 + 1111 * scanner, 1254119, 1656666};
  comkit::Rng rng = seeded(seed);
  door::shops::Catalogue c;
  // Gives 1 to 7. The look always starts at item 1, so an item with a higher number is reached on
  // fewer visits. Item 7 uses up a draw when it is reached, although it is carried anyway.
  const int looked_at = static_cast<int>(rng.random(7)) + 1;
  c.carried[0] = c.carried[7] = true;
  for (int i = 1; i <= looked_at; ++i)
    if (chance[i] >= static_cast<int>(rng.random(1000))) c.carried[static_cast<size_t>(i)] = true;
  // Drawn after the stocking and before the first jitter, giving 900 to 1099. Moving it would
  // change the prices of the other items too.
  c.cost[7] = 900 + static_cast<int32_t>(rng.random(200));
  // Prices are drawn for items 1 to 6 whether or not they are stocked, so the number of draws here
  // does not depend on the stocking.
  for (int i = 0; i < 7; ++i) {
    c.cost[static_cast<size_t>(i)] = base[i];
    // The free item leaves before any draw is made, so the first jitter belongs to item 1.
    if (base[i] <= 0) continue;
    const Real6 r = Real6(static_cast<int64_t>(rng.random(15000))) / Real6(100000);
    // The fraction runs from 0 to 0.14999 and the product is cut to whole credits. For item 1 a
    // draw of 10000 gives 0.1 of 91654, a jitter of 9165, and so a price of 82489 or 100819.
    const auto jitter = static_cast<int32_t>((Real6(base[i]) * r).trunc());
    c.cost[static_cast<size_t>(i)] += rng.random(100) < 33 ? -jitter : jitter;
  }
  return c;
}

TEST(MerchantCatalogue, StockAndPricesOverManySeeds) {
  comkit::Clock clock;
  int stocked[8] = {};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    // Runs through the scanner levels 0 to 20 as the seeds advance, so the upgrade's price is
    // checked from its lowest base to its highest.
    const int scanner = static_cast<int>(seed % 21);
    comkit::Rng rng = seeded(seed);
    // Both catalogues start from a fresh generator with the same seed. Comparing all prices also
    // catches a draw made out of order, since the later values would no longer agree.
    const door::shops::Catalogue got = door::shops::draw_catalogue(rng, clock, scanner);
    const door::shops::Catalogue want = expected_catalogue(seed, scanner);
    EXPECT_EQ(got.carried, want.carried);
    EXPECT_EQ(got.cost, want.cost);
    // Always "Nothing" and the homers; prices within 15% of the base.
    EXPECT_TRUE(got.carried[0] && got.carried[7]);
    EXPECT_EQ(got.cost[0], 0);
    EXPECT_GE(got.cost[7], 900);
    EXPECT_LE(got.cost[7], 1099);
    // At level 2 the bounds are 27088 less and plus 4063, that is 23025 to 31151. The largest
    // fraction drawn is just under 15%, so the cut jitter stays inside them.
    const int32_t upgrade = 24866 + 1111 * scanner;
    EXPECT_GE(got.cost[4], upgrade - upgrade * 15 / 100);
    EXPECT_LE(got.cost[4], upgrade + upgrade * 15 / 100);
    for (int i = 0; i < 8; ++i) stocked[i] += got.carried[static_cast<size_t>(i)];
  }
  // The odds show over 300 visits: the scanner upgrade (800 per thousand,
  // looked at more often than the later items) is stocked far more often
  // than the cloaking device (300) or the destro-beam (300, looked at last).
  EXPECT_EQ(stocked[0], 300);
  EXPECT_EQ(stocked[7], 300);
  // Item 4 is reached when 4 or more are looked at, 4 times in 7, and then passes about 80% of the
  // time, so some 137 visits in 300 are expected. Item 3 is reached 5 times in 7 but passes about
  // 30%, some 65 visits. The seeds are fixed, so the outcome does not vary between runs.
  EXPECT_GT(stocked[4], stocked[3]);
  EXPECT_GT(stocked[1], stocked[6]);
  // Shows that the look does get as far as item 6 for some seeds; a loop that stopped early would
  // leave this at 0.
  EXPECT_GT(stocked[6], 0);
}

// Builds the list as the visit should print it, prices and funds included, so the tests can
// compare whole screens.
std::string catalogue_screen(const door::shops::Catalogue& c, int32_t money) {
  const char* lines[8] = {
      "Nothing                 Nothing today thanks!         ",
      "Black Hole Scanner      Detects and avoids Black Holes",
      "Planetary Scanner       Provides Extended Planet info ",
      "Cloaking Device         Prevents SOME Pirate Attacks  ",
      "Sector Scanner Upgrade  Increase Scanner Distance by 5",
      "Alien OverDrive Engine  Extra efficient movement      ",
      "Alien Destro-Beam       Extra efficient attack/defense",
      "Transmitting Homers     Gives Current Stats on planets",
  };
  std::string s =
      "Just let me know what you'd like!\r\n"
      "  #         Item               DESCRIPTION                         Price \r\n" +
      std::string(75, '-') + "\r\n";
  // An item keeps its own number when others are out of stock, so the list may have gaps. The
  // digit printed is the one the captain types.
  for (int i = 0; i < 8; ++i)
    if (c.carried[static_cast<size_t>(i)])
      s += std::to_string(i) + "  " + lines[i] + "  " + "   " + trade_test::shown(c.cost[static_cast<size_t>(i)]) +
           "cr's\r\n";
  return s + "Your Current Funds are: " + trade_test::shown(money) +
         "Cr's\r\nWhich would you care to Purchase today, Capt'n? [0-7]";
}

// A seed whose visit does not stock item `absent`.
uint32_t seed_without(int absent) {
  // Needs an item from 1 to 6: items 0 and 7 are carried for all seeds, so the search would not
  // end for them. The level passed here affects just the price of item 4, not the stocking.
  for (uint32_t seed = 1;; ++seed)
    if (!expected_catalogue(seed, 2).carried[static_cast<size_t>(absent)]) return seed;
}

TEST(MerchantVisit, TheListMumblingBackOrdersAndLeaving) {
  const uint32_t seed = seed_without(3);
  auto u = universe();
  // Must be the level given to expected_catalogue below, or the price of the scanner upgrade would
  // differ.
  u.players[kMe].SCANNER = 2;
  testing_support::DoorHarness h(u, {.seed = seed, .ansi = 0});
  h.play_as(kMe);
  // A number off the list, then the item known to be out of stock, then 0 to leave. The first two
  // answers bring the list back.
  h.keys("9\r3\r0\r");
  EXPECT_EQ(h.run(door::shops::TRADE), -1);
  // One text serves for all three showings, which also proves that stock and prices are drawn once
  // for the visit and not again after a refusal.
  const std::string list = catalogue_screen(expected_catalogue(seed, 2), 1234);
  EXPECT_EQ(h.take(), "\r\n"
                      "Thank you for this priviledge of transacting some small amount of \r\n"
                      "free trade,  for this I will give you my best prices--most assuredly!\r\n"
                      "I have a good stock of the following items, which you may be intersted in;\r\n" +
                          list + "9\r\n" +
                          "What was that Capt'n? you seem to have a habit of mumbling to yourself!\r\n" + list +
                          "3\r\n\r\n"
                          "Sorry, Captain, our order of Cloaking Device        is on Back-Order,\r\n"
                          "maybe we'll have some next time we meet...\r\n\r\n" +
                          list + "0\r\nVery well capt'n, maybe some other time!\r\n");
  EXPECT_EQ(h.player(kMe).MONEY, 1234);
  // Closed before the read so that nothing written to it is still waiting in a buffer.
  h.ctx().SYSOPFILE.close();
  EXPECT_EQ(h.dir().read("FS_SYSOP.ASC"), "   -->Enters into Trade with Traveling Merchant...\r\n");
}

TEST(MerchantVisit, ASaleEndsTheVisitARefusalReturnsToTheList) {
  // Finds a visit that stocks item 1, the one bought below.
  uint32_t seed = 1;
  while (!expected_catalogue(seed, 0).carried[1]) ++seed;
  const door::shops::Catalogue c = expected_catalogue(seed, 0);
  auto u = universe();
  // More than item 1 can ever cost: its dearest price is 91654 + 13747 = 105401.
  u.players[kMe].MONEY = 500000;
  u.players[kMe].SCANNER = 0;
  testing_support::DoorHarness h(u, {.seed = seed, .ansi = 0});
  h.play_as(kMe);
  h.ctx().CURRENTPLYR.MONEY = 10;  // too poor at first
  h.keys("1\r");
  // The money changes after the first answer has been used and before the second is given, so the
  // same choice is refused once and then accepted in a single visit.
  trade_test::meanwhile(h, [&] { h.ctx().CURRENTPLYR.MONEY = 500000; }, "1\r");
  EXPECT_EQ(h.run(door::shops::TRADE), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find("1\r\nsorry Capt'n, you can't afford that!!\r\nJust let me know"), std::string::npos);
  // Nothing follows the thanks: after a sale the list is not shown again.
  EXPECT_TRUE(out.ends_with("1\r\nThank You ZED, may your\r\nnew black hole device serve you well!\r\n"));
  const auto me = h.player(kMe);
  EXPECT_TRUE(me.SPECIAL[1]);
  // The price charged is the one from the catalogue drawn at the start of the visit.
  EXPECT_EQ(me.MONEY, 500000 - c.cost[1]);
}

// One device's row: its sale procedure, a change that makes the caller own it already, the texts
// for the three outcomes, and a check for the installed device. That check has to fail until the
// sale goes through.
struct DeviceCase {
  void (*sale)(door::DoorContext&, int32_t, bool&);
  std::function<void(globals::PLAYREC&)> owned;
  std::string owned_text, poor_text, sold_text;
  std::function<bool(const globals::PLAYREC&)> installed;
};

TEST(MerchantSales, EachDeviceOwnedTooDearAndSold) {
  const DeviceCase cases[] = {
      {door::shops::MERCHANT1, [](auto& p) { p.SPECIAL[1] = true; },
       "Sorry, Capt'n, You already own a Black Hole warning Device!\r\n", "sorry Capt'n, you can't afford that!!\r\n",
       "Thank You ZED, may your\r\nnew black hole device serve you well!\r\n",
       [](const auto& p) { return p.SPECIAL[1]; }},
      {door::shops::MERCHANT2, [](auto& p) { p.SPECIAL[2] = true; },
       "Sorry, Capt'n, You already own a Planet Scanning Device!\r\n", "sorry Capt'n, you can't afford that!!\r\n",
       "Thank You ZED, may your\r\nnew Planet Scanning device serve you well!\r\n",
       [](const auto& p) { return p.SPECIAL[2]; }},
      {door::shops::MERCHANT3, [](auto& p) { p.SPECIAL[3] = true; },
       "Sorry, Capt'n, You already own a CLOAKING Device!\r\n", "sorry Capt'n, you can't afford that!!\r\n",
       "Thank You ZED, may your\r\nnew CLOAKING device serve you well!\r\n",
       [](const auto& p) { return p.SPECIAL[3]; }},
      {door::shops::MERCHANT4, [](auto& p) { p.SCANNER = 20; },
       "Sorry, Capt'n, Your Scanners are already at maximum!\r\n",
       "Sorry Capt'n, You Can't afford to purchase an upgrade at this time\r\n",
       "Thank You ZED We have installed\r\nan upgrade to your current scanners!, your scan range\r\n25 sectors. ",
       [](const auto& p) { return p.SCANNER == 3; }},
      {door::shops::MERCHANT5, [](auto& p) { p.ENGINETYPE = 9; },
       "Sorry, Capt'n, You are already equipped with OVERDRIVE engines!\r\n",
       "Sorry Capt'n, You can't afford an OVERDRIVE engine!\r\n",
       "We will Upgrade your engines immediately, Thank You!\r\n",
       [](const auto& p) { return p.ENGINETYPE == 9 && p.ENG_EFFECT == 100; }},
      {door::shops::MERCHANT6, [](auto& p) { p.WEAPONTYPE = 7; },
       "Sorry, Capt'n, You are already equipped with DESTRO-BEAM!\r\n",
       "Sorry Capt'n, You can't afford a DESTRO-BEAM!\r\n",
       "We will Upgrade your weapons immediately, Thank You!\r\n",
       [](const auto& p) { return p.WEAPONTYPE == 7 && p.WEAPON_EFFECT == 100; }},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.sold_text);
    auto u = universe();
    u.players[kMe].SCANNER = 2;
    // Both effects start at half so that the sale can be seen to raise them to 100 along with the
    // new engine or weapon type.
    u.players[kMe].ENG_EFFECT = 50;
    u.players[kMe].WEAPON_EFFECT = 50;
    testing_support::DoorHarness h(u, {.ansi = 0});
    h.play_as(kMe);
    // Passed by reference: a refusal leaves it true and a sale clears it.
    bool buying = true;
    auto sale = [&](int32_t price) { return h.run([&](door::DoorContext& ctx) { c.sale(ctx, price, buying); }); };

    c.owned(h.ctx().CURRENTPLYR);
    // The caller has 1234, so 1000 is within his means and ownership is the sole ground for
    // refusal.
    EXPECT_EQ(sale(1000), -1);
    EXPECT_EQ(h.take(), c.owned_text);
    EXPECT_TRUE(buying);
    // Loads the caller afresh, which drops the device that was put into his record in memory.
    h.play_as(kMe);
    // One credit more than he has. The exact sum of 1234 is accepted further down and leaves him
    // with 0.
    EXPECT_EQ(sale(1235), -1);
    EXPECT_EQ(h.take(), c.poor_text);
    EXPECT_TRUE(buying);
    EXPECT_FALSE(c.installed(h.player(kMe)));
    EXPECT_EQ(sale(1234), -1);
    EXPECT_EQ(h.take(), c.sold_text);
    EXPECT_FALSE(buying);
    EXPECT_TRUE(c.installed(h.player(kMe)));
    EXPECT_EQ(h.player(kMe).MONEY, 0);
  }
}

TEST(MerchantSales, TheTenthScannerLevelIdentifiesFleets) {
  auto u = universe();
  // The sale raises this to 10, the level at which the two extra lines appear. The range shown
  // fits 10 + 5 * level: 25 sectors at level 3, 60 at level 10.
  u.players[kMe].SCANNER = 9;
  testing_support::DoorHarness h(u, {.ansi = 0});
  h.play_as(kMe);
  bool buying = true;
  EXPECT_EQ(h.run([&](door::DoorContext& ctx) { door::shops::MERCHANT4(ctx, 1000, buying); }), -1);
  EXPECT_EQ(h.take(),
            "Thank You ZED We have installed\r\n"
            "an upgrade to your current scanners!, your scan range\r\n"
            "60 sectors. YOU MAY NOW ALSO I.D. OTHER FLEETS\r\n"
            "AND LOCATE ANY DEBRIS NEAR-BY!\r\n");
  EXPECT_EQ(h.player(kMe).SCANNER, 10);
}

TEST(MerchantSales, Homers) {
  auto u = universe();
  u.players[kMe].MONEY = 5000;
  // Starts above 0 to show that bought homers are added to those aboard.
  u.players[kMe].HOMERS = 2;
  testing_support::DoorHarness h(u, {.ansi = 0});
  h.play_as(kMe);
  bool buying = true;
  auto sale = [&](const std::string& keys) {
    h.keys(keys);
    return h.run([&](door::DoorContext& ctx) { door::shops::MERCHANT7(ctx, 1000, buying); });
  };
  // The maximum is the whole number of homers his money buys: 5000 / 1000 = 5.
  const std::string offer =
      "\r\n(You can afford a maximum of 5 Homers)\r\nVery Good, Captain, How many would you like to purchase? ";
  // One more than the maximum. Neither this nor the answer in words changes the count or ends the
  // buying.
  EXPECT_EQ(sale("6\r"), -1);
  EXPECT_EQ(h.take(), offer + "6\r\nSorry Capt'n, You can't afford that many!\r\n");
  EXPECT_EQ(sale("many\r"), -1);
  EXPECT_EQ(h.take(), offer + "MANY\r\nWhat Capt'n?  Quit that Damn mumbling and speak up!\r\n");
  EXPECT_TRUE(buying);
  EXPECT_EQ(h.player(kMe).HOMERS, 2);
  // The minus sign is dropped and the answer counts as 5: homers go from 2 to 7 and 5 * 1000 takes
  // all the money.
  EXPECT_EQ(sale("-5\r"), -1);
  EXPECT_EQ(h.take(), offer + "-5\r\nThank You!, They will serve you well!\r\n");
  EXPECT_FALSE(buying);
  EXPECT_EQ(h.player(kMe).HOMERS, 7);
  EXPECT_EQ(h.player(kMe).MONEY, 0);
}

// --- jettison ---

// The caller carries 10 ORE and 1000 CRYSTALIS, nothing else.
std::unique_ptr<testing_support::DoorHarness> cargo_ship() {
  auto u = universe();
  // Indexes 0 and 13 are the first and last of the 14 commodities, so cargo comes out at both ends
  // of the run of prompts.
  u.players[kMe].COMMODITIES[0] = 10;
  u.players[kMe].COMMODITIES[13] = 1000;
  return landed(u, 7);
}

// Answers for the 14 prompts: ORE, twelve empty holds, CRYSTALIS.
std::string answers(const std::string& ore, const std::string& middle, const std::string& crystalis) {
  std::string keys = ore + "\r";
  for (int i = 1; i < 13; ++i) keys += middle + "\r";
  // The last key is the Enter of the final prompt; a test below cuts it off to hold that prompt
  // open.
  return keys + crystalis + "\r";
}

TEST(Jettison, OneDebrisRecordByteForByte) {
  auto h = cargo_ship();
  // Covers a part of a hold, a number typed for empty holds, and more than is aboard. The 9999 is
  // cut to the 1000 carried, and the empty holds give nothing.
  h->keys(answers("7", "5", "9999"));
  EXPECT_EQ(h->run(door::shops::JETTISON), -1);
  const std::string out = h->take();
  EXPECT_TRUE(out.starts_with("\r\nCargo Officer to capt'n, Ready to start Cargo Jettison..\r\n"
                              "We have 10 Units of ORE            , how many shall I jettson? 7\r\n"
                              "    Roger that Cap, Jettisoning 7 Tons of ORE            ...\r\n"
                              "We have 0 Units of ENERGY         , how many shall I jettson? 5\r\n"
                              "    Roger that cap, No ENERGY          Jettisoned\r\n"));
  EXPECT_TRUE(out.ends_with("We have 1000 Units of CRYSTALIS      , how many shall I jettson? 9999\r\n"
                            "    Roger that Cap, Jettisoning 1000 Tons of CRYSTALIS      ...\r\n"));
  // The lengths are given because the text contains zero bytes, which would otherwise end it
  // early. The 14 amounts take four bytes each, low byte first, from offset 20: ORE's 7 stands
  // there and CRYSTALIS's 1000, e8 03, at 20 + 13 * 4 = 72.
  std::string record = std::string("\x0a\x00\x14\x00", 4) + std::string(16, '\0') + std::string("\x07\0\0\0", 4) +
                       std::string(12 * 4, '\0') + std::string("\xe8\x03\0\0", 4) + "\x01";
  ASSERT_EQ(record.size(), 77u);
  EXPECT_EQ(h->dir().read("DEBRIS.DAT"), record);
  const auto me = h->player(kMe);
  EXPECT_EQ(me.COMMODITIES[0], 3);
  EXPECT_EQ(me.COMMODITIES[13], 0);
  // Found from the next call on: the index knows nothing of it yet.
  EXPECT_FALSE(h->ctx().DINDEX[0].ACTIVE);
}

TEST(Jettison, NothingThrownOutLeavesTheDebrisFileAlone) {
  auto h = cargo_ship();
  // A negative amount throws nothing out here, unlike the homers, where the sign is dropped. With
  // a total of nothing the file is not even created.
  h->keys(answers("", "", "-5"));
  EXPECT_EQ(h->run(door::shops::JETTISON), -1);
  EXPECT_FALSE(h->dir().exists("DEBRIS.DAT"));
  EXPECT_EQ(h->player(kMe).COMMODITIES[13], 1000);
}

TEST(Jettison, AppendsAfterTheLastRecord) {
  auto h = cargo_ship();
  // Three records filled with a value the new one can be told from, so any write into them would
  // show.
  const std::string old(3 * 77, '\x05');
  h->dir().write("DEBRIS.DAT", old);
  h->keys(answers("10", "", ""));
  EXPECT_EQ(h->run(door::shops::JETTISON), -1);
  const std::string file = h->dir().read("DEBRIS.DAT");
  // Checked with ASSERT because the lines below index into the fourth record.
  ASSERT_EQ(file.size(), 4u * 77);
  EXPECT_EQ(file.substr(0, 3 * 77), old);
  // The new record starts at 3 * 77 = 231, and its ORE amount 20 bytes further on.
  EXPECT_EQ(file[3 * 77 + 20], 10);
  EXPECT_EQ(h->player(kMe).COMMODITIES[0], 0);
}

TEST(Jettison, AFullDebrisFileKeepsTheCargoAboard) {
  auto h = cargo_ship();
  // 256 records fill the file. No keys are queued, as the refusal has to come before the first
  // prompt.
  h->dir().write("DEBRIS.DAT", std::string(256 * 77, '\0'));
  EXPECT_EQ(h->run(door::shops::JETTISON), -1);
  EXPECT_EQ(h->take(),
            "\r\nCargo Officer to capt'n, Space here is too cluttered with debris, nothing can be jettisoned!\r\n");
  EXPECT_EQ(h->dir().size("DEBRIS.DAT"), 256 * 77);

  // Filled by another node while the captain answered.
  h->dir().write("DEBRIS.DAT", std::string(255 * 77, '\0'));
  const std::string keys = answers("10", "", "");
  // Holds back the final Enter so that the file can fill up while the last prompt waits.
  h->keys(keys.substr(0, keys.size() - 1));
  trade_test::meanwhile(*h, [&] { h->dir().write("DEBRIS.DAT", std::string(256 * 77, '\0')); }, "\r");
  EXPECT_EQ(h->run(door::shops::JETTISON), -1);
  EXPECT_TRUE(h->take().ends_with(
      "\r\nCargo Officer to capt'n, Space here is too cluttered with debris, nothing can be jettisoned!\r\n"));
  // The room is checked again at the moment of writing, so no record number 257 appears.
  EXPECT_EQ(h->dir().size("DEBRIS.DAT"), 256 * 77);
  // The cargo stays both in the stored record and in the one in memory, so it may be deducted only
  // once the debris has found a place.
  EXPECT_EQ(h->player(kMe).COMMODITIES[0], 10);
  EXPECT_EQ(h->ctx().CURRENTPLYR.COMMODITIES[0], 10);
}

}  // namespace
