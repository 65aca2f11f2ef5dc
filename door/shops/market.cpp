// The commodity market: buying the planet's stock, paying its controller,
// and the status report of what it sells and wants.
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

// The market sells AGRICOMPS to ALIEN ARTIFACTS; raw materials never.
constexpr int kFirstSold = 3, kLastSold = 12;

// Decides whether goods are free. The menu, the purchase and the payment all depend on this one
// test, so they must keep agreeing on it.
bool controls_planet(const DoorContext& ctx) { return ctx.PLANETINFO.CONTROL == ctx.PLAYERNUM; }

// What one unit of a commodity costs the caller here (before the controller's
// own goods go free): at least a credit.
int32_t unit_price(const DoorContext& ctx, int product) {
  return charged_price(RACEBUYING(ctx, ctx.PLANETINFO.PRICELIST[static_cast<size_t>(product)]));
}

// The sign carries meaning: above zero is stock for sale, below zero is the amount the planet
// wants to buy, as LISTCOMMODITY shows it.
int32_t stock_of(const PLANETREC& p, int product) { return p.COMMODITIES[static_cast<size_t>(product)]; }

void full_holds(DoorContext& ctx) {
  blank(ctx);
  line(ctx, kCyan, "Captain, Your freighters are now FULL!");
  line(ctx, kCyan, "perhaps you should buy some more freighters?");
  blank(ctx);
}

}  // namespace

// Fills the MAX. PURCHASE column of BUYING. It weighs hold space, price, stock, control and the
// captain's money, and changes nothing.
int32_t GET_TFREIGHT(const DoorContext& ctx, int32_t MAXCARRY, int32_t PRICE, int32_t AVAIL) {
  return most_units(MAXCARRY, PRICE, AVAIL, controls_planet(ctx), ctx.CURRENTPLYR.MONEY);
}

void SHOWBOUGHT(DoorContext& ctx, std::string_view name, int32_t ITEM, int32_t COST) {
  // A lost colony (or a damaged owner) has no captain to pay: the money goes
  // to nobody, as for ships.
  const int owner = ctx.PLANETINFO.CONTROL;
  if (owner < 1 || owner > globals::MAXPLYRS) return;
  // Read as he is now; a record freed meanwhile holds nobody to pay or tell.
  const bool paid = globals::modify_player(ctx, owner, ctx.PLAYER2, [&](PLAYREC& p) {
    if (globals::is_free_record(p)) return false;
    // Added in 64 bits and then saturated, so a rich controller's balance stops at the limit
    // instead of turning negative.
    p.MONEY = globals::saturate_longint(int64_t{p.MONEY} + COST);
    return true;
  });
  // The notice claims that money was received, so it is sent only when the record was really
  // credited.
  if (!paid) return;
  utility::HAPPANED(ctx, owner,
                    "$  " + ctx.CURRENTPLYR.ALIAS.str() + " BOUGHT " + num(ITEM) + " units of " + std::string(name) +
                        ", YOU RECEIVED " + num(COST));
}

// Sells one commodity. The answer is cut first to money and holds, then to the stock in the
// planet's record; the figure left after both cuts is the one loaded, charged, added to the bounty
// and reported to the controller.
void BUYSOMETHING(DoorContext& ctx, int PRODUCT) {
  PLAYREC& me = ctx.CURRENTPLYR;
  const auto p = static_cast<size_t>(PRODUCT);
  blank(ctx);
  // BUYING accepts any digit, even one whose row was left out for lack of stock, so the empty case
  // must be caught here. A negative entry, goods the planet wants, stops here too.
  if (stock_of(ctx.PLANETINFO, PRODUCT) <= 0) {
    line(ctx, kCyan, "Sorry, capt'n we haven't any to sell..but we'll gladly buy any you have!!");
    blank(ctx);
    return;
  }
  const bool free_goods = controls_planet(ctx);
  // Fixed for the whole purchase. A bounty earned below changes the price in the next listing, not
  // in this sale.
  const int32_t price = unit_price(ctx, PRODUCT);
  const int32_t afford = can_afford(me.MONEY, price);
  const std::string name(globals::commodity_name(PRODUCT));
  line(ctx, kCyan, "Purchase of " + name + " in Process...");
  line(ctx, kCyan,
       "We will SELL up to " + PIC(stock_of(ctx.PLANETINFO, PRODUCT)) +
           (free_goods ? ", Since you control us, these will be at NO CHARGE!"
                       : ",  You may afford a maximum of " + num(afford)));
  const int32_t room = free_room(me);
  if (room <= 0) {
    line(ctx, kCyan, "Sorry, no holds available to carry any more freight!");
    blank(ctx);
    return;
  }
  line(ctx, kCyan, "You may Only carry an additonal " + num(room) + " units of freight");
  blank(ctx);
  part(ctx, kCyan, free_goods ? "How Many will you take today? " : "How many will you buy today? ");
  // The raw answer goes in together with both limits. The flags that come back say which limit
  // lowered it, so each cut can be explained to the captain.
  const PurchaseCut cut = cut_purchase(read_amount(ctx, 8), free_goods, afford, globals::CARRIED(ctx), me.FREIGHTERS);
  if (cut.cut_to_money) {
    blank(ctx);
    line(ctx, kCyan, "Sorry Capt'n, You could only afford " + PIC(cut.afford) + " Units!");
  }
  if (cut.cut_to_room) {
    blank(ctx);
    line(ctx, kCyan, "Sorry capt'n, You only have freighters enough to carry ");
    line(ctx, kCyan, "an additional " + PIC(cut.room) + " units!");
  }
  // The stock is what the planet's record holds at the moment of buying:
  // another caller may have taken some meanwhile.
  int32_t amount = cut.amount;
  bool short_of_stock = false;
  globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](PLANETREC& rec) {
    // The cut must come before the subtraction. With 40 left and 60 asked for, amount becomes 40
    // and the stock ends at 0 instead of -20, which would read as a planet wanting 20.
    short_of_stock = cut_to_stock(amount, stock_of(rec, PRODUCT));
    rec.COMMODITIES[p] -= amount;
    return true;
  });
  // By now amount is the reduced figure, so the message names what was really sold.
  if (short_of_stock) {
    blank(ctx);
    line(ctx, kCyan, "Sorry Capt'n, we only have " + PIC(amount) + " to sell today!");
  }
  // Widened before multiplying, since units times price can pass 32 bits. It uses the amount after
  // the stock cut, so he pays for what he gets.
  const int64_t cost = free_goods ? 0 : int64_t{amount} * price;
  me.COMMODITIES[p] = globals::saturate_longint(int64_t{me.COMMODITIES[p]} + amount);
  me.MONEY -= static_cast<int32_t>(cost);
  // Each unit of contraband adds one to the bounty: 50 units raise it by 50. A controller taking
  // his own goods gains none.
  if (is_contraband(PRODUCT) && !free_goods) {
    me.BOUNTY = globals::saturate_longint(int64_t{me.BOUNTY} + amount);
    line(ctx, kGreen, " **WARNING Your Name has been added to the Federal Most Wanted List**!!");
  }
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  // Skipped for free goods because the controller is then the caller himself, and paying him would
  // change his record a second time through PLAYER2.
  if (!free_goods) SHOWBOUGHT(ctx, name, amount, static_cast<int32_t>(cost));
}

// Turns away captains who cannot load anything, then repeats listing and purchase until he leaves
// the menu or his holds are full.
void BUYING(DoorContext& ctx) {
  if (!open_planet(ctx)) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  blank(ctx);
  blank(ctx);
  if (refuse_uncontrolled(ctx)) return;
  // Tested before the room, so a captain with no freighters is told to buy some rather than that
  // they are overflowing.
  if (me.FREIGHTERS <= 0) {
    blank(ctx);
    line(ctx, kCyan, "Captain, You'll have to buy some Freighters First!!");
    blank(ctx);
    return;
  }
  if (free_room(me) <= 0) {
    blank(ctx);
    line(ctx, kCyan, "Sorry Captain, Your freighters are Overflowing already!");
    line(ctx, kCyan, "perhaps you should sell something first or buy some more freighters?");
    blank(ctx);
    return;
  }
  // The rows are rebuilt on every pass, because a purchase changes stock, money, room and perhaps
  // the bounty.
  for (;;) {
    std::vector<std::string> rows;
    // Prices follow the bounty: contraband bought just now shows in them.
    for (int i = kFirstSold; i <= kLastSold; ++i) {
      const int32_t stock = stock_of(ctx.PLANETINFO, i);
      // Skipping a row does not renumber the others, since the digit typed is tied to the
      // commodity and not to its place in the list.
      if (stock <= 0) continue;
      const int32_t price = unit_price(ctx, i);
      rows.push_back(commodity_row(i) + PIC(stock) + "   " + (controls_planet(ctx) ? PIC("-0-") : PIC(price)) +
                     " cr's        " + PIC(GET_TFREIGHT(ctx, free_room(me), price, stock)));
    }
    const std::optional<std::string> key = market_menu(
        ctx,
        {"                    --" + ctx.PLANETINFO.NAME.str() + " Commodities PURCHASE--",
         "#  Classification    SELLING        Price           MAX. PURCHASE",
         "Sorry Capt'n, It appears that we have no bananas today!",
         "PURCHASE WHICH COMMODITY (by NUMBER, RETURN to ABORT)"},
        rows);
    // No key at all ends the visit at once; an empty one, a plain RETURN, ends it after a blank
    // line.
    if (!key) return;
    blank(ctx);
    if (key->empty()) return;
    const int d = digit_of(*key);
    if (d < 0) {
      line(ctx, kCyan, "Sorry capt'n, I didn't quite catch that, say again?");
      blank(ctx);
      continue;
    }
    // Digits 0 to 9 stand for commodities 3 to 12, so the ten goods sold fit one key exactly:
    // typing 4 buys commodity 7.
    BUYSOMETHING(ctx, d + kFirstSold);
    if (free_room(me) <= 0) {
      full_holds(ctx);
      return;
    }
  }
}

void LISTCOMMODITY(DoorContext& ctx) {
  if (!open_planet(ctx)) return;
  blank(ctx);
  blank(ctx);
  if (refuse_uncontrolled(ctx)) return;
  line(ctx, kCyan, "                    --" + ctx.PLANETINFO.NAME.str() + " Commodities Status Report--");
  blank(ctx);
  line(ctx, kCyan, "   Classification          SELLING           BUYING            Price");
  line(ctx, kCyan, utility::REPLICATE('-', 69));
  // Starts at 0, not kFirstSold: the raw materials are not sold, but the report still lists them.
  for (int i = 0; i <= kLastSold; ++i) {
    // Held in 64 bits so that negating it below cannot overflow.
    const int64_t entry = stock_of(ctx.PLANETINFO, i);
    // The padding adds up to 24 blanks either way, which keeps the price column in line. An entry
    // of 500 is printed under SELLING; -500 is printed as 500 under BUYING, moved 18 places to the
    // right.
    const std::string amounts = entry >= 0 ? PIC(entry) + std::string(24, ' ')
                                           : std::string(18, ' ') + PIC(-entry) + std::string(6, ' ');
    line(ctx, kWhite,
         std::string(globals::commodity_name(i)) + std::string(9, ' ') + amounts + PIC(unit_price(ctx, i)) + " cr's");
  }
  blank(ctx);
  blank(ctx);
}

}  // namespace door::shops
