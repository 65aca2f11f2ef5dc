#include "door/planet/rules.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace door::planet {

using globals::saturate_longint;

namespace {

int64_t at_least_zero(int64_t count) { return std::max<int64_t>(count, 0); }

}  // namespace

RepairPrices repair_prices(comkit::Rng& rng, const PLAYREC& captain) {
  RepairPrices p;
  p.ECOST = saturate_longint(int64_t{captain.ENGINETYPE} * 500 + 900 + rng.random(100));
  p.WCOST = saturate_longint(int64_t{captain.WEAPONTYPE} * 250 + 1300 + rng.random(200));
  return p;
}

int32_t damage_points(uint8_t efficiency) { return efficiency > 100 ? 0 : 100 - efficiency; }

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

std::optional<ColonyPrice> colony_price(uint8_t PTYPE) {
  static constexpr std::array<ColonyPrice, 3> kPrices = {{
      {10, 100000, "Since this is a FOOD type planet it will require 10 groups of colonists", "and 100,000 credits"},
      {20, 200000, "Since this is a ENERGY type planet it will require 20 groups of colonists",
       "and 200,000 credits"},
      {30, 300000, "Since this is a GYNO ORE type planet it will require 30 groups of colonists",
       "and 300,000 credits"},
  }};
  if (PTYPE < 1 || PTYPE > kPrices.size()) return std::nullopt;
  return kPrices[PTYPE - 1];
}

}  // namespace door::planet
