// Special offers of the federation planets and their notices in SALES.ASC
// and the news.
#include <algorithm>
#include <cstdint>
#include <string>

#include "comkit/comkit.h"
#include "comkit/platform.h"
#include "daily/daily.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace daily {

namespace {

constexpr const char* kSalesFile = "SALES.ASC";
// The SALES value that stands for cruisers instead of a good; it is tested before SALES is used as
// an index into the goods.
constexpr int kCruiserOffer = 14;
// A cruiser sale asks half of this, plus a little.
constexpr int32_t kCruiserSaleBase = 400;
constexpr std::string_view kSaleLine = "    SALE!!!       SALE!!!       SALE!!!       SALE!!!!      SALE!!     ";
constexpr std::string_view kSaveLine = "    SAVE!!!       SAVE!!!       SAVE!!!       SAVE!!!      SAVE!!     ";

// SPECIAL_SALES sets the price by this test and SALESNOTICE words the advert by it, so both must
// see the same SALES and stock. The range is checked first to keep the index valid.
bool sells_good(const globals::PLANETREC& p) {
  return p.SALES >= 3 && p.SALES <= 12 && p.COMMODITIES[p.SALES] > 0;
}

}  // namespace

void SPECIAL_SALES(DailyContext& ctx) {
  // Comes before the early return, so a night without offers keeps no old adverts. SALESNOTICE
  // also takes the missing file as its sign to print the news heading.
  comkit::delete_file(kSalesFile);
  ctx.rng.randomize(ctx.clock);
  const int offers = static_cast<int>(ctx.rng.random(3));
  if (offers == 0) return;
  progress(ctx, "Special Sales...");
  open_planets(ctx);
  for (int k = 0; k < offers; ++k) {
    // Adding 1 leaves out record 0. The same planet may be drawn twice; the second offer then
    // builds on the record the first one wrote.
    const size_t n = ctx.rng.random(99) + 1;
    if (!ctx.PLANETFILE.read(n, ctx.PLANETINFO)) continue;  // a file cut short
    globals::PLANETREC& p = ctx.PLANETINFO;
    p.SALES = static_cast<uint8_t>(ctx.rng.random(15));
    const size_t item = p.SALES;
    if (item == kCruiserOffer) {
      // A planet without cruisers is given 1000, so that the advertised sale has stock.
      if (p.AVCRUISER <= 0) p.AVCRUISER = 1000;
      p.CPRICE = kCruiserSaleBase / 2 + static_cast<int32_t>(ctx.rng.random(40));
    } else if (sells_good(p)) {
      p.PRICELIST[item] /= 2;
      // Half of an inflated price can still be above the base. With a base of 100, 300 halves to
      // 150 and is set to 50, while 150 halves to 75 and stays.
      if (p.PRICELIST[item] > globals::BASEPRICE[item]) p.PRICELIST[item] = globals::BASEPRICE[item] / 2;
    } else {
      // Reached when the planet has none of the good to sell: it pays double instead. Doubling in
      // 64 bits lets a price of 1,500,000,000 be capped rather than wrap.
      const int64_t doubled = static_cast<int64_t>(p.PRICELIST[item]) * 2;
      p.PRICELIST[item] = globals::saturate_longint(doubled);
    }
    ctx.PLANETFILE.write(n, p);
    SALESNOTICE(ctx);
  }
  done(ctx);
}

// Describes the planet in PLANETINFO, so SPECIAL_SALES must call it before reading the next one.
void SALESNOTICE(DailyContext& ctx) {
  const globals::PLANETREC& p = ctx.PLANETINFO;
  comkit::TextFile file;
  if (comkit::file_exists(kSalesFile)) {
    file = comkit::TextFile::open_append(kSalesFile);
  } else {
    utility::LOGIT(ctx, std::string(75, '*'));
    utility::LOGIT(ctx, "*                     Classified Advertisments                            *");
    utility::LOGIT(ctx, std::string(75, '*'));
    file = comkit::TextFile::create(kSalesFile);
  }
  std::string offer = p.NAME.str() + " (" + std::to_string(p.XLOC) + "." + std::to_string(p.YLOC) + ") is";
  if (p.SALES == kCruiserOffer)
    offer += " having a 50% OFF sale on CRUISERS TODAY ONLY!";
  else if (sells_good(p))
    offer += " having a HUGE Stock reduction sale on " + std::string(globals::commodity_name(p.SALES));
  else
    offer += " BUYING " + utility::RTRIM(globals::commodity_name(p.SALES)) + " at a HUGE PREMIUM!";
  // CENTER also cuts the offer to 76 characters, so file and news carry the same shortened text.
  const std::string centred = CENTER(offer);

  file.write_line(kSaleLine);
  file.write_line(centred);
  file.write_line(kSaveLine);
  file.write_line(" ");
  file.close();

  utility::LOGIT(ctx, kSaleLine);
  utility::LOGIT(ctx, centred);
  utility::LOGIT(ctx, kSaveLine);
  utility::LOGIT(ctx, "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-");
  utility::LOGIT(ctx, " ");
}

}  // namespace daily
