// The repair yard of planet 0: engine and weapon damage mended by the point.
#include <cstdlib>
#include <string>

#include "door/planet/lines.h"
#include "door/planet/planet.h"
#include "door/planet/rules.h"
#include "utility/prompts.h"

namespace door::planet {

namespace {

// The words of one of the two repairs.
struct Repair {
  std::string_view none, cannot, afford, done;
};
constexpr Repair kEngines{"No Repairs/Maintaince to Engines necessary at this time!",
                          "You can't Afford any repairs to your Engines!", " Points of repair to your engines",
                          " Points of engine damage have been completed captain!"};
constexpr Repair kWeapons{"No Repairs/Maintaince to Weapons necessary at this time!",
                          "You can't Afford any repairs to your Weapons!", " Points of repair to your Weapons",
                          " Points of Weapons damage have been completed captain!"};

// MAINTAINCE calls this once for engines and once for weapons. The efficiency is a reference into
// the captain's own record, so the single UPDATEPLAYER below stores the money spent and the points
// gained together.
void repair(DoorContext& ctx, const Repair& words, int32_t damage, int32_t price, uint8_t& efficiency) {
  if (damage == 0) {
    say(ctx, words.none);
    return;
  }
  PLAYREC& me = ctx.CURRENTPLYR;
  // With 5000 credits, a price of 1450 and 30 points of damage this gives min(3, 30) = 3. Debt
  // gives 0 or less and ends in the refusal.
  const int32_t afford = affordable_points(me.MONEY, price, damage);
  if (afford <= 0) {
    say(ctx, words.cannot);
  } else {
    say(ctx, {text("you can afford upto "), value(std::to_string(afford)), text(words.afford)});
    ask(ctx, "   How many shall we repair? ");
    // The reply is forced into 0..afford: with 3 affordable, -2 repairs 2 points and 9 repairs 3.
    const int32_t points = repaired_points(utility::GETNUMBER(ctx, 3), afford);
    me.MONEY -= price * points;
    // The points never exceed the damage, which is 100 less the efficiency, so the sum stops at
    // 100 and the cast cannot wrap.
    efficiency = static_cast<uint8_t>(efficiency + points);
    globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
    // A reply of 0 is a valid refusal: nothing is charged, and the line reads NO instead of a
    // number.
    say(ctx, {value(points == 0 ? "NO " : std::to_string(points)), text(words.done)});
    if (points > 0) say(ctx, {text("at a total cost of "), value(utility::PIC(int64_t{price} * points)), text("cr's")});
  }
  CRLF(ctx);
}

}  // namespace

void MAINTAINCE(DoorContext& ctx) {
  PLAYREC& me = ctx.CURRENTPLYR;
  say(ctx, {text("Welcome, "), value(me.ALIAS.str()), text(" to Honest Freddies Engine &")});
  say(ctx, "Weaponary Fix-It Shop!");
  // Drawn once per visit, so the prices shown are the ones charged below; a second draw would
  // differ from the quote.
  const RepairPrices prices = repair_prices(ctx.rng, me);
  say(ctx, {text("Current Engine Repair Costs are "), value(utility::PIC(prices.ECOST)), text(" Cr's/Point of damage")});
  say(ctx, {text("Current Weapon Repair Costs are "), value(utility::PIC(prices.WCOST)), text(" Cr's/Point of damage")});
  const int32_t EDAM = damage_points(me.ENG_EFFECT), WDAM = damage_points(me.WEAPON_EFFECT);
  say(ctx, {text("...Your current Engine damage is "), value(std::to_string(EDAM)), text(" points,")});
  say(ctx, {text("   Weapons Damage is currently "), value(std::to_string(WDAM)), text(" points...")});
  CRLF(ctx);
  // Engines come first, and their cost is already off MONEY when the weapon repair works out what
  // is affordable.
  repair(ctx, kEngines, EDAM, prices.ECOST, me.ENG_EFFECT);
  repair(ctx, kWeapons, WDAM, prices.WCOST, me.WEAPON_EFFECT);
}

}  // namespace door::planet
