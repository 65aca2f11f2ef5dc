/*
 * Does the arithmetic of repairs, forts, garrisons, production, sieges and colony prices on
 * records handed in by the caller. Nothing here prints or writes a file, so a caller must store
 * the records it passed by reference. In a siege the two range functions set the upper limit of
 * the draw in siege_strike, and strike_planet or strike_fleet then spends that strike on one layer
 * of defence after another. planet_force measures what is left, and take_planet hands the planet
 * over. Counts are widened to 64 bits before they are multiplied or added, then cut back to the
 * longint limits.
 */
#include "door/planet/rules.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace door::planet {

using globals::saturate_longint;

namespace {

int64_t at_least_zero(int64_t count) { return std::max<int64_t>(count, 0); }

}  // namespace

// Engines draw from the generator before weapons; swapping the lines would give other prices for
// the same random sequence. Engine type 2 costs 1900 to 1999 a point.
RepairPrices repair_prices(comkit::Rng& rng, const PLAYREC& captain) {
  RepairPrices p;
  p.ECOST = saturate_longint(int64_t{captain.ENGINETYPE} * 500 + 900 + rng.random(100));
  p.WCOST = saturate_longint(int64_t{captain.WEAPONTYPE} * 250 + 1300 + rng.random(200));
  return p;
}

int32_t damage_points(uint8_t efficiency) { return efficiency > 100 ? 0 : 100 - efficiency; }

// The price must not be 0, as it is the divisor. Negative money gives a result of 0 or less, which
// the repair yard treats as unaffordable.
int32_t affordable_points(int32_t money, int32_t price, int32_t damage) {
  return std::min(money / price, damage);
}

int32_t repaired_points(int32_t reply, int32_t affordable) {
  return static_cast<int32_t>(std::min<int64_t>(std::llabs(reply), affordable));
}

int32_t fort_price(int32_t forts) { return saturate_longint(at_least_zero(forts) * 1000 + 25000); }

int64_t planet_holds(const PLANETREC& planet, Garrison what) {
  switch (what) {
    case Garrison::Cruisers:
      return planet.CRUISERS;
    case Garrison::Soldiers:
      return planet.TROOPS.trunc();
    case Garrison::Colonists:
      return planet.POPULATION.trunc();
  }
  return 0;
}

// Returns a reference so that leave_on_planet can subtract from the record itself. Colonists leave
// the switch and use the final return, so every path yields a real field.
int32_t& fleet_holds(PLAYREC& captain, Garrison what) {
  switch (what) {
    case Garrison::Cruisers:
      return captain.CRUISERS;
    case Garrison::Soldiers:
      return captain.SOLDERS;
    case Garrison::Colonists:
      break;
  }
  return captain.COLONISTS;
}

// Makes no check of the amount; the caller must keep it within the fleet's count. Cruisers stop at
// the longint limit, while troops and population are reals and keep their fraction: 10.5 troops
// and 20 more make 30.5.
void leave_on_planet(PLAYREC& captain, PLANETREC& planet, Garrison what, int32_t amount) {
  fleet_holds(captain, what) -= amount;
  switch (what) {
    case Garrison::Cruisers:
      planet.CRUISERS = saturate_longint(int64_t{planet.CRUISERS} + amount);
      break;
    case Garrison::Soldiers:
      planet.TROOPS += Real6(amount);
      break;
    case Garrison::Colonists:
      planet.POPULATION += Real6(amount);
      break;
  }
}

// PRODUCTION is stored as the choice plus one, since 0 is the stopped state that take_planet sets.
// Any other choice leaves the planet unchanged.
void set_production(PLANETREC& planet, int choice) {
  switch (choice) {
    case 1:
      planet.AVCRUISER = 0;
      planet.CPRICE = 900;
      planet.PRODUCTION = 2;
      break;
    case 2:
      planet.AVFREIGHT = 0;
      planet.FPRICE = 5000;
      planet.PRODUCTION = 3;
      break;
    case 3:
      planet.AVCARRIERS = 0;
      planet.PCPRICE = 20000;
      planet.PRODUCTION = 4;
      break;
    default:
      break;
  }
}

// With efficiency 50, weapon type 4, 100 soldiers, 10 cruisers and experience 40, the fleet counts
// 10, the force is 150 and the range is 150 x (0.5 x 4) = 300.
int32_t siege_attack_range(const PLAYREC& captain) {
  const int type = std::min<int>(captain.WEAPONTYPE, 7);
  const Real6 efficiency = Real6(std::min<int>(captain.WEAPON_EFFECT, 100)) / Real6(100);
  const int64_t fleet = (efficiency * Real6(at_least_zero(captain.CRUISERS)) * Real6(2)).trunc();
  const int64_t force = at_least_zero(captain.SOLDERS) + fleet + captain.EXPERIENCE;
  return saturate_longint((Real6(force) * (efficiency * Real6(type))).trunc());
}

// Troops are multiplied before truncation, so their fraction counts: 2 forts, 10.5 troops and 3
// cruisers give 1900 + 94 + 51 = 2045.
int32_t siege_defence_range(const PLANETREC& planet) {
  return saturate_longint(at_least_zero(planet.FORTS) * 950 + at_least_zero((planet.TROOPS * Real6(9)).trunc()) +
                          at_least_zero(planet.CRUISERS) * 17);
}

// With DELTA 0.125 a draw of 2000 strikes for 250, while a draw of 400 would give 50 and is raised
// to 100. A negative range is drawn as 0, so the cast to unsigned cannot turn it into a huge one.
int32_t siege_strike(comkit::Rng& rng, int32_t range, const Real6& DELTA) {
  const int64_t draw = static_cast<int64_t>(rng.random(static_cast<uint32_t>(std::max(range, 0)))) + 1;
  return static_cast<int32_t>(std::max<int64_t>((Real6(draw) * DELTA).trunc(), 100));
}

Real6 siege_first_delta() { return globals::R6(0.1); }
Real6 siege_delta_step() { return globals::R6(0.125); }

namespace {

// One layer of a strike: all of it when the strike reaches that far, else
// what the strike is; the rest goes on.
int64_t absorb_layer(int32_t& layer, int64_t& rest) {
  // A strike of 150 on a layer of 100 empties it and passes on 50; a strike of 40 leaves 60 and
  // passes on 0. A negative layer absorbs nothing and is reset to 0.
  const int64_t have = at_least_zero(layer);
  if (rest >= have) {
    rest -= have;
    layer = 0;
    return have;
  }
  layer = static_cast<int32_t>(have - rest);
  const int64_t lost = rest;
  rest = 0;
  return lost;
}

}  // namespace

Losses strike_planet(comkit::Rng& rng, PLANETREC& planet, int64_t strike) {
  Losses l;
  int64_t rest = strike;
  const int64_t troops = at_least_zero(planet.TROOPS.trunc());
  // Compared with the untruncated troops: against 100.9, a strike of 100 is stopped and leaves 0,
  // while 101 breaks through with 1 left for the cruisers.
  if (planet.TROOPS.negative() || Real6(rest) >= planet.TROOPS) {
    l.LOST1 = troops;
    rest -= troops;
    planet.TROOPS = Real6(0);
  } else {
    // Troops that hold lose their fraction with the fallen.
    l.LOST1 = rest;
    planet.TROOPS = Real6(troops - rest);
    rest = 0;
  }
  l.LOST2 = absorb_layer(planet.CRUISERS, rest);
  if (rest > 0) {
    // The fort loss depends on this draw, not on how much of the strike is left: a remainder of 1
    // can destroy as many forts as one of 1000.
    const int32_t TMP = static_cast<int32_t>(rng.random(20)) + 5;
    const int64_t forts = at_least_zero(planet.FORTS);
    l.LOST3 = std::min<int64_t>(TMP, forts);
    planet.FORTS = static_cast<int32_t>(forts - l.LOST3);
  }
  return l;
}

// A strike of 100 on 60 soldiers, 30 cruisers and 10 shields leaves exactly 10 and kills; with 11
// shields he survives with 1. A captain without shields dies even when his soldiers absorb the
// whole strike.
Losses strike_fleet(PLAYREC& captain, int64_t strike) {
  Losses l;
  int64_t rest = strike;
  l.LOST1 = absorb_layer(captain.SOLDERS, rest);
  l.LOST2 = absorb_layer(captain.CRUISERS, rest);
  const int64_t shields = at_least_zero(captain.SHIELDS);
  if (rest >= shields) {
    l.LOST3 = shields;
    captain.SHIELDS = 0;
    captain.DEAD = true;
    l.killed = true;
  } else {
    l.LOST3 = rest;
    captain.SHIELDS = static_cast<int32_t>(shields - rest);
  }
  return l;
}

int64_t planet_force(const PLANETREC& planet) {
  return at_least_zero(planet.TROOPS.trunc()) + at_least_zero(planet.FORTS) + at_least_zero(planet.CRUISERS) * 2;
}

int32_t take_planet(comkit::Rng& rng, PLANETREC& planet, const PLAYREC& captain, int PLAYERNUM) {
  const int64_t people = planet.POPULATION.trunc();
  // The 1 added to the draw keeps the divisor above 0. With 1000 people and a draw of 4, 1000 / 5
  // + 1 = 201 die; a draw of 0 takes more than everyone, which the floor of 1 below catches.
  const int32_t losses = saturate_longint(people / (static_cast<int64_t>(rng.random(10)) + 1) + 1);
  planet.POPULATION -= Real6(losses);
  if (planet.POPULATION < Real6(1)) planet.POPULATION = Real6(1);
  planet.PRODUCTION = 0;
  planet.GROWTH = static_cast<int16_t>(planet.GROWTH / 2);
  planet.CONTROL = static_cast<uint8_t>(PLAYERNUM);
  planet.RACE = captain.RACE;
  return losses;
}

std::optional<ColonyPrice> colony_price(uint8_t PTYPE) {
  static constexpr std::array<ColonyPrice, 3> kPrices = {{
      {10, 100000, "Since this is a FOOD type planet it will require 10 groups of colonists", "and 100,000 credits"},
      {20, 200000, "Since this is a ENERGY type planet it will require 20 groups of colonists",
       "and 200,000 credits"},
      {30, 300000, "Since this is a GYNO ORE type planet it will require 30 groups of colonists",
       "and 300,000 credits"},
  }};
  // Type 0 is refused as well, because PTYPE - 1 would index before the table. Type 2 reads entry
  // 1: 20 groups and 200000 credits.
  if (PTYPE < 1 || PTYPE > kPrices.size()) return std::nullopt;
  return kPrices[PTYPE - 1];
}

}  // namespace door::planet
