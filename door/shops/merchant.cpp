// Away from planets: the travelling merchant's visit with his special
// equipment, and cargo thrown out into space as debris.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "door/shops/rules.h"
#include "door/shops/screen.h"
#include "door/shops/shops.h"
#include "globals/data_files.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::shops {

using globals::PLAYREC;
using utility::PIC;
using namespace screen;

namespace {

void say(DoorContext& ctx, std::string_view text) { line(ctx, kWhite, text); }

// One sale of a device the captain either owns already or can buy whole.
struct Device {
  // For scanners, engines and weapons this means already at the top grade, not merely having one.
  std::function<bool(const PLAYREC&)> owned;
  std::string_view owned_text;
  std::string_view too_poor;
  // Changes the captain in memory only; sell_device takes the money and writes the record.
  std::function<void(PLAYREC&)> install;
};

// True when sold (the price paid and the captain written back).
bool sell_device(DoorContext& ctx, int32_t price, bool& buying, const Device& d) {
  PLAYREC& me = ctx.CURRENTPLYR;
  // Ownership is tested before money, so a captain who has the device hears that even when he
  // could not pay.
  if (d.owned(me)) {
    say(ctx, d.owned_text);
    return false;
  }
  if (me.MONEY < price) {
    say(ctx, d.too_poor);
    return false;
  }
  // Device and payment are both set in memory before the single write, so the saved record holds
  // both.
  d.install(me);
  me.MONEY -= price;
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  // Ends the loop in TRADE. A refused sale leaves the flag alone, and the catalogue is shown
  // again.
  buying = false;
  return true;
}

// Shared by the three devices that are simple flags in SPECIAL. The index is captured by value in
// both lambdas, so the test and the installation work on the same flag.
void sell_special(DoorContext& ctx, int32_t price, bool& buying, int special, std::string_view owned_text,
                  std::string_view thanks) {
  const auto i = static_cast<size_t>(special);
  if (sell_device(ctx, price, buying,
                  {[i](const PLAYREC& p) { return p.SPECIAL[i]; }, owned_text, "sorry Capt'n, you can't afford that!!",
                   [i](PLAYREC& p) { p.SPECIAL[i] = true; }})) {
    say(ctx, "Thank You " + ctx.CURRENTPLYR.ALIAS.str() + ", may your");
    say(ctx, thanks);
  }
}

// Lists what this merchant carries under fixed catalogue numbers. Missing items leave gaps, so the
// number typed can index the catalogue directly.
void show_catalogue(DoorContext& ctx, const Catalogue& c) {
  line(ctx, kCyan, "Just let me know what you'd like!");
  line(ctx, kGreen, "  #         Item               DESCRIPTION                         Price ");
  line(ctx, kGreen, utility::REPLICATE('-', 75));
  for (int i = 0; i < kCatalogueItems; ++i) {
    const auto n = static_cast<size_t>(i);
    if (!c.carried[n]) continue;
    part(ctx, kGreen,
         num(i) + "  " + std::string(kCatalogue[n].name) + "  " + std::string(kCatalogue[n].function) + "  ");
    line(ctx, kMagenta, "   " + PIC(c.cost[n]) + "cr's");
  }
  line(ctx, kCyan, "Your Current Funds are: " + PIC(ctx.CURRENTPLYR.MONEY) + "Cr's");
  part(ctx, kCyan, "Which would you care to Purchase today, Capt'n? [0-7]");
}

// Whether DEBRIS.DAT already holds every record the debris index can find.
bool debris_full() {
  globals::RecordFile<globals::SPACEJUNK> f;
  // A file that cannot be opened counts as not full, so the first debris can still be thrown out
  // before the file exists.
  return f.open(globals::kDebrisFile) && f.count() >= static_cast<size_t>(globals::kDebrisSlots);
}

// Shared by both checks in JETTISON, which return through it before any cargo has left the ship.
void too_cluttered(DoorContext& ctx) {
  say(ctx, "Cargo Officer to capt'n, Space here is too cluttered with debris, nothing can be jettisoned!");
}

}  // namespace

// The 1 passed on is the flag in SPECIAL as well as the catalogue number; the next two sales use 2
// and 3 the same way.
void MERCHANT1(DoorContext& ctx, int32_t PRICE, bool& BUYING) {
  sell_special(ctx, PRICE, BUYING, 1, "Sorry, Capt'n, You already own a Black Hole warning Device!",
               "new black hole device serve you well!");
}

void MERCHANT2(DoorContext& ctx, int32_t PRICE, bool& BUYING) {
  sell_special(ctx, PRICE, BUYING, 2, "Sorry, Capt'n, You already own a Planet Scanning Device!",
               "new Planet Scanning device serve you well!");
}

void MERCHANT3(DoorContext& ctx, int32_t PRICE, bool& BUYING) {
  sell_special(ctx, PRICE, BUYING, 3, "Sorry, Capt'n, You already own a CLOAKING Device!",
               "new CLOAKING device serve you well!");
}

// Unlike the one-time devices this can be bought again and again, one level each time, until the
// scanner reaches 20.
void MERCHANT4(DoorContext& ctx, int32_t PRICE, bool& BUYING) {
  if (!sell_device(ctx, PRICE, BUYING,
                   {[](const PLAYREC& p) { return p.SCANNER >= 20; },
                    "Sorry, Capt'n, Your Scanners are already at maximum!",
                    "Sorry Capt'n, You Can't afford to purchase an upgrade at this time",
                    [](PLAYREC& p) { ++p.SCANNER; }}))
    return;
  // Read after the sale, so it is the new level: going from 9 to 10 announces 10 * 5 + 10 = 60
  // sectors.
  const int scanner = ctx.CURRENTPLYR.SCANNER;
  say(ctx, "Thank You " + ctx.CURRENTPLYR.ALIAS.str() + " We have installed");
  say(ctx, "an upgrade to your current scanners!, your scan range");
  part(ctx, kWhite, num(scanner * 5 + 10) + " sectors. ");
  // Equality, not a minimum, so the news is given once, on the step that reaches level 10.
  if (scanner == 10) {
    say(ctx, "YOU MAY NOW ALSO I.D. OTHER FLEETS");
    say(ctx, "AND LOCATE ANY DEBRIS NEAR-BY!");
  }
}

// Any engine type up to 8 is replaced outright by type 9 at full effect, whatever state the old
// one was in.
void MERCHANT5(DoorContext& ctx, int32_t PRICE, bool& BUYING) {
  if (sell_device(ctx, PRICE, BUYING,
                  {[](const PLAYREC& p) { return p.ENGINETYPE > 8; },
                   "Sorry, Capt'n, You are already equipped with OVERDRIVE engines!",
                   "Sorry Capt'n, You can't afford an OVERDRIVE engine!",
                   [](PLAYREC& p) {
                     p.ENGINETYPE = 9;
                     p.ENG_EFFECT = 100;
                   }}))
    say(ctx, "We will Upgrade your engines immediately, Thank You!");
}

// Works like the engine sale: types up to 6 become type 7 with the effect set to 100, and a type
// above 6 is refused as already equipped.
void MERCHANT6(DoorContext& ctx, int32_t PRICE, bool& BUYING) {
  if (sell_device(ctx, PRICE, BUYING,
                  {[](const PLAYREC& p) { return p.WEAPONTYPE > 6; },
                   "Sorry, Capt'n, You are already equipped with DESTRO-BEAM!",
                   "Sorry Capt'n, You can't afford a DESTRO-BEAM!",
                   [](PLAYREC& p) {
                     p.WEAPONTYPE = 7;
                     p.WEAPON_EFFECT = 100;
                   }}))
    say(ctx, "We will Upgrade your weapons immediately, Thank You!");
}

// Sold by number, so it does its own checks instead of using sell_device. An unreadable or too
// large answer returns with BUYING still true, and the trade goes on.
void MERCHANT7(DoorContext& ctx, int32_t PRICE, bool& BUYING) {
  PLAYREC& me = ctx.CURRENTPLYR;
  blank(ctx);
  // Guards against dividing by zero. Whole units only: 10000 credits at 3000 each afford 3.
  const int32_t afford = PRICE > 0 ? me.MONEY / PRICE : 0;
  say(ctx, "(You can afford a maximum of " + num(afford) + " Homers)");
  part(ctx, kWhite, "Very Good, Captain, How many would you like to purchase? ");
  const std::optional<int32_t> typed = read_amount(ctx, 4);
  if (!typed) {
    say(ctx, "What Capt'n?  Quit that Damn mumbling and speak up!");
    return;
  }
  // A minus sign is ignored: -3 orders 3, so a negative order cannot pay the captain.
  const int32_t n = std::abs(*typed);
  if (n > afford) {
    say(ctx, "Sorry Capt'n, You can't afford that many!");
    return;
  }
  me.HOMERS = globals::saturate_longint(int64_t{me.HOMERS} + n);
  // Cannot overflow or overdraw, because n is at most MONEY / PRICE: 3 homers at 3000 take 9000 of
  // 10000 credits.
  me.MONEY -= n * PRICE;
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  say(ctx, "Thank You!, They will serve you well!");
  BUYING = false;
}

// One meeting with the merchant. The catalogue is offered again until a sale clears buying or the
// captain picks item 0.
void TRADE(DoorContext& ctx) {
  using Sale = void (*)(DoorContext&, int32_t, bool&);
  // Indexed by catalogue number, so its order must match kCatalogue. Slot 0 is null because item 0
  // leaves the trade before the table is used.
  static constexpr Sale kSales[kCatalogueItems] = {nullptr,   MERCHANT1, MERCHANT2, MERCHANT3,
                                                   MERCHANT4, MERCHANT5, MERCHANT6, MERCHANT7};
  // Drawn once, before the loop, so stock and prices hold still however often the list is shown
  // again.
  const Catalogue c = draw_catalogue(ctx.rng, ctx.clock, ctx.CURRENTPLYR.SCANNER);
  utility::WRITESYSOP(ctx, "-->Enters into Trade with Traveling Merchant...", 0);
  blank(ctx);
  line(ctx, kCyan, "Thank you for this priviledge of transacting some small amount of ");
  line(ctx, kCyan, "free trade,  for this I will give you my best prices--most assuredly!");
  line(ctx, kCyan, "I have a good stock of the following items, which you may be intersted in;");
  bool buying = true;
  while (buying) {
    show_catalogue(ctx, c);
    const int item = digit_of(read_key(ctx));
    // Must come before the arrays are indexed: digit_of gives a negative value for a key that is
    // no digit, and 8 and 9 lie past the last item.
    if (item < 0 || item >= kCatalogueItems) {
      line(ctx, kGreen, "What was that Capt'n? you seem to have a habit of mumbling to yourself!");
      continue;
    }
    const auto n = static_cast<size_t>(item);
    if (!c.carried[n]) {
      blank(ctx);
      line(ctx, kCyan, "Sorry, Captain, our order of " + std::string(kCatalogue[n].name) + " is on Back-Order,");
      line(ctx, kCyan, "maybe we'll have some next time we meet...");
      blank(ctx);
      continue;
    }
    if (item == 0) {
      line(ctx, kCyan, "Very well capt'n, maybe some other time!");
      return;
    }
    // The price passed is the one shown in the list, and the sale reports through buying whether
    // the visit is over.
    kSales[n](ctx, c.cost[n], buying);
  }
}

// Asks and answers only. The hold is not changed here, so JETTISON can still give up the whole
// operation after the last question.
int32_t GETDUMPED(DoorContext& ctx, std::string_view name, int32_t MAX) {
  part(ctx, kWhite, "We have " + num(MAX) + " Units of " + std::string(name) + ", how many shall I jettson? ");
  // Nothing beyond what is aboard, and a damaged negative hold throws out nothing.
  const int32_t amount = std::clamp(utility::GETNUMBER(ctx, digits(MAX)), 0, std::max(MAX, 0));
  if (amount > 0)
    line(ctx, kCyan, "    Roger that Cap, Jettisoning " + num(amount) + " Tons of " + std::string(name) + "...");
  else
    line(ctx, kCyan, "    Roger that cap, No " + std::string(name) + " Jettisoned");
  return amount;
}

// Gathers the answers in a debris record first, then takes the cargo from the ship, saves the
// captain and adds the record to the file.
void JETTISON(DoorContext& ctx) {
  PLAYREC& me = ctx.CURRENTPLYR;
  globals::SPACEJUNK junk;
  junk.DEBRISX = me.XLOC;
  junk.DEBRISY = me.YLOC;
  junk.ACTIVE = true;
  blank(ctx);
  // Debris past the 256 records the index holds would never be found again:
  // the cargo stays aboard rather than vanish.
  if (debris_full()) return too_cluttered(ctx);
  say(ctx, "Cargo Officer to capt'n, Ready to start Cargo Jettison..");
  // Wide enough that fourteen 32-bit amounts cannot overflow it.
  int64_t total = 0;
  for (int i = 0; i < 14; ++i) {
    const int32_t amount = GETDUMPED(ctx, globals::commodity_name(i), me.COMMODITIES[static_cast<size_t>(i)]);
    // Commodities start at item 5 of the debris record: commodity 0 goes to item 5 and commodity
    // 13 to item 18. The subtraction below must use the same offset.
    junk.item(i + 5) = amount;
    total += amount;
  }
  // With nothing thrown out no empty debris record is written.
  if (total == 0) return;
  // Another node may have filled the file while the captain answered.
  if (debris_full()) return too_cluttered(ctx);
  // Each amount was limited to what is aboard, so no hold drops below zero here.
  for (int i = 0; i < 14; ++i) me.COMMODITIES[static_cast<size_t>(i)] -= junk.item(i + 5);
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  globals::append_debris(ctx, junk);
}

}  // namespace door::shops
