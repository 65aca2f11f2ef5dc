// The shipyard: engines, weapons, ships, shields and the black market.
#include <cstdlib>
#include <string>

#include "door/shops/rules.h"
#include "door/shops/screen.h"
#include "door/shops/shops.h"
#include "utility/prompts.h"

namespace door::shops {

using globals::PLANETREC;
using globals::PLAYREC;
using utility::PIC;
using namespace screen;

namespace {

// --- engines and weapons: one list, told apart by this ---
struct Equipment {
  std::string_view current;  // "Your Current Engines Are "
  std::string_view heading;
  std::string_view prompt;
  std::string_view too_poor;
  std::string_view completed;  // " ENGINES COMPLETED! "
  // Smaller than last_type in both tables, so the highest type sells without being shown: key 9
  // for engines, key 7 for weapons.
  int last_listed;             // the types listed are 1 to this
  int last_type;               // the types that can be bought are 0 to this
  // Also decides how key 0 leaves the dialogue: when false, 0 returns before any comparison with
  // the caller's money.
  bool race_adjusted;          // engines are; weapons sell at the table's cost
  bool mumble_message;         // a key that names no type is answered (weapons)
  std::string_view (*name)(int);
  int32_t (*cost)(int);
  uint8_t PLAYREC::*type;
  uint8_t PLAYREC::*effect;
};

const Equipment kEngines = {
    "Your Current Engines Are ",
    "  TYPE      ENGINE TYPE                COST",
    "Buy which engine type [RETURN to EXIT] ",
    "Sorry Captain, You can Not afford that Engine!",
    " ENGINES COMPLETED! ",
    8,
    9,
    true,
    false,
    globals::engine_name,
    globals::engine_cost,
    &PLAYREC::ENGINETYPE,
    &PLAYREC::ENG_EFFECT,
};

const Equipment kWeapons = {
    "Your Current Weapons Are ",
    "  TYPE      WEAPON TYPE                COST",
    "Buy which WEAPON type [RETURN to EXIT] ",
    "Sorry Captain, You can Not afford that Weapon!",
    " WEAPONS COMPLETED! ",
    6,
    7,
    false,
    true,
    globals::weapon_name,
    globals::weapon_cost,
    &PLAYREC::WEAPONTYPE,
    &PLAYREC::WEAPON_EFFECT,
};

// Lines up the prices in the list. At width 21 a name of 15 characters gets 6 dots; a name of 21
// or more comes back whole, with its price directly after it.
std::string dotted(std::string_view name, size_t width) {
  std::string out(name);
  if (out.size() < width) out.append(width - out.size(), '.');
  return out;
}

// Repeats the list until a purchase is made or the caller leaves; an unknown key or too little
// money starts another round. A purchase replaces the fitted type outright, with no allowance for
// the old one.
void buy_equipment(DoorContext& ctx, const Equipment& e) {
  if (!open_planet(ctx)) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  // The list and the sale both take their price from here, so the amount charged follows the same
  // rule as the amount shown.
  auto price_of = [&](int t) { return e.race_adjusted ? RACEBUYING(ctx, e.cost(t)) : e.cost(t); };
  for (;;) {
    blank(ctx);
    line(ctx, kCyan,
         std::string(e.current) + std::string(e.name(me.*e.type)) + " at an efficiency of " + num(me.*e.effect) + "%");
    line(ctx, kCyan, "Current Funds " + PIC(me.MONEY) + "cr's");
    blank(ctx);
    line(ctx, kCyan, e.heading);
    line(ctx, kCyan, utility::REPLICATE('=', 43));
    for (int t = 1; t <= e.last_listed; ++t)
      line(ctx, kCyan, "    " + num(t) + "       " + dotted(e.name(t), 21) + PIC(price_of(t)));
    part(ctx, kCyan, e.prompt);
    const std::string key = read_key(ctx);
    if (key.empty()) return;
    // Keys 8 and 9 at the weapon list name no weapon: answered like any
    // other key that names none.
    const int t = digit_of(key);
    // This test must come before price_of(t) and the cast to uint8_t below: past it, t lies
    // between 0 and last_type, at most 9.
    if (t < 0 || t > e.last_type) {
      if (e.mumble_message) {
        blank(ctx);
        line(ctx, kCyan, "Please Repeat that captain, I did't hear you right");
        blank(ctx);
      }
      continue;
    }
    if (t == 0 && !e.race_adjusted) return;  // weapons: 0 leaves before the price is looked at
    const int32_t price = price_of(t);
    if (me.MONEY < price) {
      line(ctx, kCyan, e.too_poor);
      continue;
    }
    // Key 0 for engines arrives here after the money test, so a caller whose funds are below the
    // price of type 0 sees the list again instead of leaving.
    if (t == 0) return;
    line(ctx, kCyan, "Purchase of " + std::string(e.name(t)) + std::string(e.completed));
    me.*e.type = static_cast<uint8_t>(t);
    me.MONEY -= price;
    // New equipment starts at full efficiency, whatever the replaced one had dropped to.
    me.*e.effect = 100;
    globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
    return;
  }
}

// --- cruisers, freighters and personnel carriers: one dialogue ---
struct ShipYard {
  std::string_view greeting;  // the greeting's second line
  int32_t PLANETREC::*stock;
  int32_t PLANETREC::*price;
  int32_t PLAYREC::*fleet;
  std::string_view confirmed;
};

const ShipYard kCruisers = {"to purchase some additional cruisers for your fleet?", &PLANETREC::AVCRUISER,
                            &PLANETREC::CPRICE, &PLAYREC::CRUISERS, " additional cruiser confirmed!"};
const ShipYard kFreighters = {"to purchase some additional Freighters for your fleet?", &PLANETREC::AVFREIGHT,
                              &PLANETREC::FPRICE, &PLAYREC::FREIGHTERS, " additional Freighters confirmed!"};
const ShipYard kCarriers = {"to purchase some additional Personnel Carriers for your fleet?", &PLANETREC::AVCARRIERS,
                            &PLANETREC::PCPRICE, &PLAYREC::TRANSPORTS, " additional CARRIERS confirmed!"};

// Quotes a price, asks for a number, takes the ships from the planet's record and then charges the
// caller. The stock shown in the greeting is information; the decision is made on the record
// inside modify_planet.
void buy_ships(DoorContext& ctx, const ShipYard& y) {
  if (!open_planet(ctx)) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  // Fixed once for the whole dialogue. modify_planet refreshes PLANETINFO from the file, but the
  // caller still pays the price he was quoted.
  const int32_t price = charged_price(RACEBUYING(ctx, ctx.PLANETINFO.*y.price));
  blank(ctx);
  line(ctx, kCyan, "Hello Captain, Welcome to the shipyards, I understand that you wish");
  line(ctx, kCyan, y.greeting);
  blank(ctx);
  line(ctx, kCyan, "Well, we have " + PIC(ctx.PLANETINFO.*y.stock) + " REAL beauties today for sale!");
  line(ctx, kCyan, "(Each will cost you " + num(price) + " Credits) ");
  blank(ctx);
  line(ctx, kCyan, "With Your Funds, You can afford " + num(can_afford(me.MONEY, price)) + " of these beauties...");
  part(ctx, kCyan, "How many would you like to purchase? ");
  const std::optional<int32_t> typed = read_amount(ctx, 6);
  if (!typed) {
    blank(ctx);
    line(ctx, kCyan, "What was that Captain? I didn't understand");
  } else {
    // The sign is dropped, so -5 orders 5. Widening to 64 bits first matters because the lowest
    // int32_t has no positive counterpart in 32 bits.
    const int64_t n = std::abs(int64_t{*typed});
    // The stock is checked again on the record as it is at the moment of
    // writing: another caller may have bought the last ships meanwhile.
    ShipRefusal refusal = ShipRefusal::None;
    // The planet record is locked while this runs, so the callback just notes the refusal; the
    // question comes before it and the answers to the caller after it.
    globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](PLANETREC& rec) {
      refusal = ship_refusal(me.MONEY, price, rec.*y.stock, n);
      if (refusal != ShipRefusal::None) return false;
      rec.*y.stock -= static_cast<int32_t>(n);
      return true;
    });
    if (refusal == ShipRefusal::TooPoor) {
      blank(ctx);
      line(ctx, kCyan, "Captain, You can't afford that many!!");
    } else if (refusal == ShipRefusal::NoStock) {
      blank(ctx);
      line(ctx, kCyan, "Sorry Captain, We Don't have that many available!");
    } else {
      // Payment follows the stock change, so a refusal leaves money and fleet untouched. n is
      // 64-bit, which keeps the product from overflowing; the narrowing relies on ship_refusal
      // having turned away totals above the caller's money.
      me.MONEY -= static_cast<int32_t>(n * price);
      me.*y.fleet = globals::saturate_longint(int64_t{me.*y.fleet} + n);
      globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
      blank(ctx);
      line(ctx, kWhite, "Purchase of " + num(n) + std::string(y.confirmed));
    }
  }
  blank(ctx);
}

}  // namespace

void BUYENGINE(DoorContext& ctx) { buy_equipment(ctx, kEngines); }
void BUYWEAPONS(DoorContext& ctx) { buy_equipment(ctx, kWeapons); }
void BUYCRUISER(DoorContext& ctx) { buy_ships(ctx, kCruisers); }
void BUYFREIGHTER(DoorContext& ctx) { buy_ships(ctx, kFreighters); }
void PCARRIERS(DoorContext& ctx) { buy_ships(ctx, kCarriers); }

// Shields have no planet stock, so this changes the caller's record alone and needs no
// modify_planet.
void ADDSHIELDS(DoorContext& ctx) {
  PLAYREC& me = ctx.CURRENTPLYR;
  const int32_t afford = can_afford(me.MONEY, kShieldPrice);
  blank(ctx);
  blank(ctx);
  line(ctx, kCyan, "welcome captain, We will add however many additional shield units you ");
  line(ctx, kCyan, "want at a cost of 100 cr's per unit,  Your current shields are ");
  line(ctx, kCyan, PIC(me.SHIELDS) + " you can afford " + PIC(afford) + " units....");
  blank(ctx);
  part(ctx, kWhite, "How many shall we add? ");
  const std::optional<int32_t> typed = read_amount(ctx, 8);
  if (!typed) return;
  const int64_t asked = std::abs(int64_t{*typed});
  const int64_t amount = shields_bought(me.MONEY, asked);
  // Asking for too many does not cancel the sale: the caller is told his limit, and the reduced
  // amount is added and charged below.
  if (amount < asked) {
    blank(ctx);
    line(ctx, kCyan, "Sorry Capt'n, You can only afford " + PIC(afford) + " additonal units!");
  }
  const int64_t cost = amount * kShieldPrice;
  me.SHIELDS = globals::saturate_longint(me.SHIELDS + amount);
  me.MONEY -= static_cast<int32_t>(cost);
  line(ctx, kCyan, "An additional " + PIC(amount) + " units added at a cost of " + PIC(cost) + " cr's");
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
}

// Sells mines in two stages: the purchase is completed and saved on both records, then a random
// draw decides between a higher bounty and a raid that undoes the stock change.
void BUYMINES(DoorContext& ctx) {
  if (!open_planet(ctx)) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  blank(ctx);
  // A damaged negative stock is no stock.
  if (ctx.PLANETINFO.AVMINES <= 0) {
    line(ctx, kCyan, "SORRY Captain, We don't have any left--Now shove off!");
    return;
  }
  line(ctx, kCyan, me.ALIAS.str() + ", Welcome to the black market, I understand");
  line(ctx, kCyan, "that you wish to purchase some DOOMSDAY DEVICES?");
  blank(ctx);
  line(ctx, kCyan, "I have " + num(ctx.PLANETINFO.AVMINES) + " Nasties I can sell you today...");
  line(ctx, kCyan, "(Each will cost you 125,000 Credits) ");
  blank(ctx);
  if (me.MONEY < kMinePrice) {
    line(ctx, kCyan, "Shove Off, capt'n and come back when you can meet my price!");
    return;
  }
  part(ctx, kCyan, "How many would you like to purchase? ");
  const std::optional<int32_t> typed = read_amount(ctx, 6);
  if (!typed) {
    line(ctx, kCyan, "QUIT Mumbling and SPEAK-UP you IDIOT!");
    return;
  }
  const int64_t amount = std::abs(int64_t{*typed});
  ShipRefusal refusal = ShipRefusal::None;
  // Stock is tested before money, so an order failing both is answered as out of stock. The 64-bit
  // product matters: 20,000 mines at the quoted 125,000 come to 2,500,000,000, beyond int32_t.
  // With stock on hand an order of 0 passes both tests and goes on to the draw.
  globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](PLANETREC& rec) {
    if (amount > rec.AVMINES)
      refusal = ShipRefusal::NoStock;
    else if (amount * kMinePrice > me.MONEY)
      refusal = ShipRefusal::TooPoor;
    if (refusal != ShipRefusal::None) return false;
    rec.AVMINES -= static_cast<int32_t>(amount);
    return true;
  });
  if (refusal == ShipRefusal::NoStock) {
    line(ctx, kCyan, "Maybe, you don't hear so well?  I don't have that many!");
    return;
  }
  if (refusal == ShipRefusal::TooPoor) {
    line(ctx, kCyan, "Get Real Capt.! you can't afford that many!");
    return;
  }
  // The callback has established that this total is no more than me.MONEY, so the balance cannot
  // fall below zero.
  me.MONEY -= static_cast<int32_t>(amount * kMinePrice);
  me.MINES = globals::saturate_longint(me.MINES + amount);
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  part(ctx, kCyan, "Thank You Captain...");

  ctx.rng.randomize(ctx.clock);
  // A draw of 24 gives 25 and brings the raid; 25 gives 26 and lets the sale stand.
  if (static_cast<int>(ctx.rng.random(100)) + 1 > 25) {
    line(ctx, kCyan, "Hope we can do business Again!");
    me.BOUNTY = globals::saturate_longint(int64_t{me.BOUNTY} + 10);
    globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
    return;
  }
  // The raid: a fine, and every mine aboard goes back to the planet.
  line(ctx, kCyan, "Suddenly, the FED's burst in and Arrest");
  line(ctx, kCyan, "Both You and the black Marketeer!");
  // Worked out on what is left after paying for the mines; the purchase price is not refunded.
  const int32_t fine = raid_fine(me.MONEY);
  line(ctx, kCyan, "Quickly they Confiscate your MINES and FINE you " + num(fine) + "cr's!!");
  me.MONEY -= fine;
  // Covers mines carried from earlier as well as those just bought. With 10 in stock and 5 aboard,
  // buying 3 leaves 7 and 8; the raid then makes it 15 and 0.
  const int32_t seized = me.MINES;
  globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](PLANETREC& rec) {
    rec.AVMINES = globals::saturate_longint(int64_t{rec.AVMINES} + seized);
    return true;
  });
  me.MINES = 0;
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
}

}  // namespace door::shops
