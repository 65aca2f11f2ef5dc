/*
 * Checks the special sales twice over: the wording of a notice, and the effect of a night of
 * random offers on planet records. The first test puts a planet straight into the context and
 * calls SALESNOTICE. The second replays SPECIAL_SALES under sixty seeds from the same starting
 * universe and works out for itself which prices each offer may leave. SALES holds the number of
 * the item on offer, with 14 for cruisers and 255 for no offer.
 */
#include "tests/daily/fixture.h"

namespace daily_test {
namespace {

const std::string kSale = "    SALE!!!       SALE!!!       SALE!!!       SALE!!!!      SALE!!     ";
const std::string kSave = "    SAVE!!!       SAVE!!!       SAVE!!!       SAVE!!!      SAVE!!     ";
const std::string kRule = "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-";

class SalesTest : public DailyTest {};

TEST_F(SalesTest, NoticesLineForLine) {
  PLANETREC& p = ctx->PLANETINFO;
  p.NAME = "Acme Depot";
  p.XLOC = 12;
  p.YLOC = 345;
  struct Case {
    uint8_t sales;
    int32_t stock;
    std::string offer;
  } cases[] = {
      {14, 0, std::string(6, ' ') + "Acme Depot (12.345) is having a 50% OFF sale on CRUISERS TODAY ONLY!"},
      {2, 0, std::string(14, ' ') + "Acme Depot (12.345) is BUYING FOOD at a HUGE PREMIUM!"},
      {5, 10, "  Acme Depot (12.345) is having a HUGE Stock reduction sale on MATRONICS      "},
      {5, -10, std::string(11, ' ') + "Acme Depot (12.345) is BUYING MATRONICS at a HUGE PREMIUM!"},
  };
  // The heading opens the news once, however many notices follow. A notice takes four lines in
  // SALES.ASC and five in the news, where a rule is added.
  std::vector<std::string> file, paper = {std::string(75, '*'),
                                          "*                     Classified Advertisments                            *",
                                          std::string(75, '*')};
  for (const auto& c : cases) {
    p.SALES = c.sales;
    p.COMMODITIES[5] = c.stock;
    daily::SALESNOTICE(*ctx);
    file.insert(file.end(), {kSale, c.offer, kSave, " "});
    paper.insert(paper.end(), {kSale, c.offer, kSave, kRule, " "});
  }
  EXPECT_EQ(lines("SALES.ASC"), file);
  EXPECT_EQ(news(), paper);
}

TEST_F(SalesTest, OffersChangePricesByTheRules) {
  for (auto& p : u.planets) p.SALES = 255;
  for (int n = 1; n <= 99; ++n) {
    PLANETREC& p = u.planets[static_cast<size_t>(n)];
    for (size_t j = 0; j < 14; ++j) {
      // Odd items are in stock and even ones short, so both kinds of offer can come up.
      p.COMMODITIES[j] = j % 2 ? 50 : -50;
      p.PRICELIST[j] = 400;
    }
    p.AVCRUISER = 0;
    p.CPRICE = 999;
    p.SALES = 255;
  }
  // The price one offer of `item` leaves on planet p.
  auto offered = [](PLANETREC p, size_t item) {
    if (item == 14) return p.CPRICE;
    // From a price of 400, goods in stock within items 3 to 12 drop to 200, or to half the base
    // price where 200 exceeds that base. Other goods double to 800.
    if (item >= 3 && item <= 12 && p.COMMODITIES[item] > 0) {
      const int32_t half = p.PRICELIST[item] / 2;
      return half > globals::BASEPRICE[item] ? globals::BASEPRICE[item] / 2 : half;
    }
    return p.PRICELIST[item] * 2;
  };
  int quiet_nights = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    reset_context(seed);
    std::remove("SALES.ASC");
    // Restores the starting prices, so that the changes of one seed do not carry over to the next.
    write();
    daily::SPECIAL_SALES(*ctx);
    const auto after = planets();
    int offers = 0;
    for (int n = 0; n < 352; ++n) {
      const PLANETREC& p = after[static_cast<size_t>(n)];
      if (p.SALES == 255) continue;
      ++offers;
      ASSERT_GE(n, 1);
      ASSERT_LE(n, 99);
      const size_t item = p.SALES;
      const PLANETREC& old = u.planets[static_cast<size_t>(n)];
      if (item == 14) {
        // A cruiser sale puts 1000 ships up for sale and replaces the price of 999 with one from
        // 200 to 239.
        EXPECT_EQ(p.AVCRUISER, 1000);
        EXPECT_GE(p.CPRICE, 200);
        EXPECT_LE(p.CPRICE, 239);
      } else {
        // A second offer works on the price left by the first: a doubled 400 becomes 800, then
        // 1600.
        PLANETREC once = old;
        once.PRICELIST[item] = offered(old, item);
        // The same planet may be drawn twice with the same item.
        EXPECT_TRUE(p.PRICELIST[item] == once.PRICELIST[item] || p.PRICELIST[item] == offered(once, item))
            << "planet " << n << " item " << item << " price " << p.PRICELIST[item];
      }
    }
    if (offers == 0) {
      ++quiet_nights;
      // A night without offers leaves neither a sales file nor a progress line.
      EXPECT_FALSE(dir.exists("SALES.ASC"));
      EXPECT_EQ(screen->local_out.find("Special Sales"), std::string::npos);
    } else {
      // A planet drawn twice counts as one offer here but has two notices, so there may be more
      // lines than four for each.
      EXPECT_GE(lines("SALES.ASC").size(), 4u * static_cast<size_t>(offers));
      EXPECT_NE(screen->local_out.find("   \xAF\xAFSpecial Sales...DONE!\r\n"), std::string::npos);
    }
  }
  // Of the sixty nights, 6 to 39 must pass without a sale, so both outcomes have been tested.
  EXPECT_GT(quiet_nights, 5);
  EXPECT_LT(quiet_nights, 40);
}

}  // namespace
}  // namespace daily_test
