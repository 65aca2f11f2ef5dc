// Turning goods into credits, or gathering them: the sale menu, the raw
// materials brokerage, harvesting and the junkyard.
#include <cstdlib>
#include <string>

#include "door/shops/rules.h"
#include "door/shops/screen.h"
#include "door/shops/shops.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::shops {

using globals::PLANETREC;
using globals::PLAYREC;
using utility::PIC;
using namespace screen;

namespace {

// The inner planets keep a raw materials brokerage.
constexpr int kInnerPlanets = 150;

// A planet record holds demand as a negative count and stock as a positive one: -120 means 120
// units wanted, while 0 or more means none. Negating in 64 bits keeps the lowest int32 from
// overflowing.
int32_t demand_of(const PLANETREC& p, int product) {
  const int32_t entry = p.COMMODITIES[static_cast<size_t>(product)];
  return entry < 0 ? globals::saturate_longint(-int64_t{entry}) : 0;
}

int32_t sale_price(const DoorContext& ctx, int product) {
  return paid_price(RACESELL(ctx, ctx.PLANETINFO.PRICELIST[static_cast<size_t>(product)]));
}

// Offers one engine or weapon to the junkyard; true when it was sold.
bool offer_junk(DoorContext& ctx, std::string_view name, int32_t cost, int effect, std::string_view parts) {
  line(ctx, kCyan, "We'll Take Your " + std::string(name) + " off your hands");
  // The offer is drawn once and kept, so the sum shown is the sum paid. The random part goes
  // through the race adjustment too.
  const int32_t offer = paid_price(RACESELL(ctx, junk_value(cost, effect, ctx.rng)));
  part(ctx, kCyan, "for the price of " + PIC(offer) + "cr's, is this agreeable? [y/N] ");
  if (utility::YES_NO(ctx) != "Y") return false;
  line(ctx, kCyan, "Very good capt'n, My crews will disassemble your " + std::string(parts) + " immediately!");
  blank(ctx);
  // Changes the captain in memory; JUNKYARD removes the part and passes the record to
  // UPDATEPLAYER.
  ctx.CURRENTPLYR.MONEY = globals::saturate_longint(int64_t{ctx.CURRENTPLYR.MONEY} + offer);
  return true;
}

}  // namespace

// Sells one product in a fixed order: refuse if there is no demand or cargo, cut the typed amount
// to the cargo, cut it again to the demand while updating the planet, then settle the captain's
// side with that final amount. PLANETINFO must already be loaded, and PRODUCT must be a valid
// commodity index, since it is used unchecked.
void SELLSOMETHING(DoorContext& ctx, int PRODUCT) {
  PLAYREC& me = ctx.CURRENTPLYR;
  const auto p = static_cast<size_t>(PRODUCT);
  blank(ctx);
  if (ctx.PLANETINFO.COMMODITIES[p] >= 0) {
    line(ctx, kCyan, "Sorry, Capt'n we aren't buying any today!!");
    blank(ctx);
    return;
  }
  const int32_t carried = me.COMMODITIES[p];
  if (carried <= 0) {
    line(ctx, kCyan, "Sorry Capt'n, you haven't any to sell!");
    blank(ctx);
    return;
  }
  // Fixed before the prompt, so the captain is paid the unit price he was shown.
  const int32_t price = sale_price(ctx, PRODUCT);
  const std::string name(globals::commodity_name(PRODUCT));
  line(ctx, kCyan,
       "SALE of " + utility::RTRIM(name) + " at " + utility::LTRIM(PIC(price)) + "cr's in progress!");
  line(ctx, kCyan,
       "We will BUY up to " + utility::LTRIM(PIC(demand_of(ctx.PLANETINFO, PRODUCT))) + ",  You are carrying " +
           num(carried));
  blank(ctx);
  part(ctx, kCyan, "How many will you SELL today? ");
  SaleCut sale = cut_to_carried(read_amount(ctx, 8), carried);
  if (sale.cut_to_carried) {
    blank(ctx);
    line(ctx, kCyan, "Sorry Capt'n, You were only carrying " + PIC(carried) + " Units!");
  }
  // The demand is what the planet's record wants at the moment of selling:
  // another caller may have filled some of it meanwhile.
  globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](PLANETREC& rec) {
    // Must use rec rather than PLANETINFO and run before the addition, because the demand shown at
    // the prompt may be out of date.
    cut_to_demand(sale, demand_of(rec, PRODUCT));
    // Selling moves the negative demand toward zero: -100 and 30 sold leaves -70. The cut above
    // keeps it from passing zero and turning into stock.
    rec.COMMODITIES[p] += sale.amount;
    return true;
  });
  if (sale.cut_to_demand) {
    blank(ctx);
    line(ctx, kCyan, "Sorry Capt'n, we will only buy " + PIC(sale.amount) + " units today!");
  }
  // Comes after the planet update, since only then is the amount final; taking it earlier could
  // cost the captain units the planet did not accept.
  me.COMMODITIES[p] -= sale.amount;
  // Needs 64 bits: 32767 units at 100000 credits is already past the int32 range. The deposit then
  // stops at the top of that range.
  const int64_t sum = int64_t{sale.amount} * price;
  me.MONEY = globals::saturate_longint(me.MONEY + sum);
  // A sale cut to 0 units, or made at price 0, ends without this line.
  if (sum > 0) line(ctx, kCyan, "Sale Completed, " + PIC(sum) + "cr's Deposited in Account");
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
}

// Repeats the menu until Return is typed or the planet wants nothing. The rows are rebuilt on each
// pass, so the cargo column follows the sales just made.
void SELL(DoorContext& ctx) {
  if (!open_planet(ctx)) return;
  blank(ctx);
  blank(ctx);
  if (refuse_uncontrolled(ctx)) return;
  for (;;) {
    std::vector<std::string> rows;
    for (int i = 3; i <= 12; ++i) {
      // Only products in demand get a row, but each keeps its own digit, so the numbers shown can
      // have gaps.
      if (ctx.PLANETINFO.COMMODITIES[static_cast<size_t>(i)] >= 0) continue;
      rows.push_back(commodity_row(i) + PIC(demand_of(ctx.PLANETINFO, i)) + "   " + PIC(sale_price(ctx, i)) +
                     " cr's        " + "      " + PIC(ctx.CURRENTPLYR.COMMODITIES[static_cast<size_t>(i)]));
    }
    const std::optional<std::string> key = market_menu(
        ctx,
        {"                    --" + ctx.PLANETINFO.NAME.str() + " Commodities SALE--",
         "#  Classification     BUYING        Price               Carried",
         "Sorry Capt'n, It appears that we NEED NO bananas today!",
         "SELL WHICH COMMODITY (by NUMBER, RETURN to ABORT)"},
        rows);
    if (!key) return;
    if (key->empty()) return;
    const int d = digit_of(*key);
    if (d >= 0) {
      // A digit with no row is accepted here too; SELLSOMETHING then answers that the planet isn't
      // buying.
      SELLSOMETHING(ctx, d + 3);
    } else {
      blank(ctx);
      line(ctx, kCyan, "Sorry capt'n, I didn't quite catch that, say again?");
      blank(ctx);
    }
  }
}

// Offers the four raw materials one after another, asking only about those aboard. The planet must
// be numbered below 150.
void SELLRAW(DoorContext& ctx) {
  if (!open_planet(ctx)) return;
  if (ctx.PLANETNUM < kInnerPlanets) {
    // The planet's own demand decides what is bought; control is not asked.
    for (int product : RAWINDEX)
      if (ctx.CURRENTPLYR.COMMODITIES[static_cast<size_t>(product)] > 0) SELLSOMETHING(ctx, product);
  } else {
    blank(ctx);
    line(ctx, kWhite, "Sorry, captain, this planet is not advanced enough to have a raw");
    line(ctx, kWhite, "a raw materials brokerage established, please visit one of the inner");
    line(ctx, kWhite, "planets...");
  }
  blank(ctx);
}

// Trades turns for cargo. PERTURN must be above 0, because harvest_turns divides by it when the
// load is too large; HARVEST ensures this by testing the product first.
void GETSOMERAW(DoorContext& ctx, int PRODUCT, int PERTURN) {
  PLAYREC& me = ctx.CURRENTPLYR;
  const std::string name(globals::commodity_name(PRODUCT));
  line(ctx, kWhite, "Engineering reports that we can obtain " + num(PERTURN) + " " + name + " per Turn spent");
  blank(ctx);
  part(ctx, kCyan, "How Many turns shall we spend Harvesting? ");
  const std::optional<int32_t> typed = read_amount(ctx, 3);
  if (!typed) return;
  // Typing -5 counts as 5. Three characters cannot spell the lowest int32, the one value abs could
  // not handle.
  int32_t turns = std::abs(*typed);
  // Tested on the turns typed, before the cut to cargo room, so asking for too many is refused
  // even if fewer would have filled the freighters.
  if (turns > me.TURNS) {
    blank(ctx);
    line(ctx, kCyan, "Captain, We only have " + num(me.TURNS) + " turns left, nothing Produced!");
    blank(ctx);
    return;
  }
  bool overflowing = false;
  turns = harvest_turns(turns, PERTURN, globals::CARRIED(ctx), me.FREIGHTERS, overflowing);
  // Uses the cut number of turns, so the captain pays only for turns whose yield fits aboard.
  const int32_t yield = turns * PERTURN;
  if (overflowing) {
    blank(ctx);
    line(ctx, kCyan, "First mate to captain, Freighters OVERFLOWING!, we can only carry");
    line(ctx, kCyan, num(yield) + " units...");
  }
  auto& held = me.COMMODITIES[static_cast<size_t>(PRODUCT)];
  held = globals::saturate_longint(int64_t{held} + yield);
  // Cannot wrap below zero: turns was checked against TURNS above, and harvest_turns only lowers
  // it.
  me.TURNS = static_cast<uint16_t>(me.TURNS - turns);
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  utility::WRITESYSOP(ctx, "--->Harvests " + num(yield) + " tons of ***" + name + "***", 0);
}

void HARVEST(DoorContext& ctx) {
  if (!open_planet(ctx)) return;
  blank(ctx);
  // The opposite condition to SELL, which turns away captains on uncontrolled planets.
  if (ctx.PLANETINFO.CONTROL != 0) {
    line(ctx, kCyan, "Sorry You can only harvest raw materials from UNCONTROLLED planets!");
  } else {
    const HarvestYield y = harvest_yield(ctx.PLANETINFO.PTYPE);
    // A planet type without a yield ends the visit with no message and no turns spent.
    if (y.product >= 0) GETSOMERAW(ctx, y.product, y.perturn);
  }
  blank(ctx);
}

void JUNKYARD(DoorContext& ctx) {
  if (!open_planet(ctx)) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  blank(ctx);
  line(ctx, kWhite, "Welcome to Fearless Freddies used Equiptment Emporium!");
  // The efficiencies stay as they are: only the parts go. A type past the
  // tables (a damaged record) names nothing the yard could take.
  if (me.ENGINETYPE != 0 && me.ENGINETYPE < globals::ENGINES.size() &&
      offer_junk(ctx, globals::engine_name(me.ENGINETYPE), globals::engine_cost(me.ENGINETYPE), me.ENG_EFFECT,
                 "engines"))
    me.ENGINETYPE = 0;
  // The range test must stay before offer_junk, as && then keeps weapon_name and weapon_cost from
  // being called with an index past the table. Type 0 means nothing is fitted, which is also what
  // a sale leaves behind.
  if (me.WEAPONTYPE != 0 && me.WEAPONTYPE < globals::WEAPONS.size() &&
      offer_junk(ctx, globals::weapon_name(me.WEAPONTYPE), globals::weapon_cost(me.WEAPONTYPE), me.WEAPON_EFFECT,
                 "weapons"))
    me.WEAPONTYPE = 0;
  // One update covers both offers, so a return added above it would skip the update for an engine
  // already sold.
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
}

}  // namespace door::shops
