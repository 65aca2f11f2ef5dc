// The rules of the repair yard, the control facility, invasion and
// colonising, apart from the screens that show them: each takes the records
// and the random generator and returns what happened.
//
// Counts come from files: a negative count of forts, cruisers, troops or
// soldiers defends and prices as 0, sums stop at the longint limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "comkit/platform.h"
#include "globals/real6.h"
#include "globals/records.h"

namespace door::planet {

using globals::PLANETREC;
using globals::PLAYREC;
using globals::Real6;

// --- the repair yard ---
// The price of one point of repair, fresh on every visit: engines
// ENGINETYPE x 500 + 900 + Random(100), then weapons WEAPONTYPE x 250 +
// 1300 + Random(200).
struct RepairPrices {
  int32_t ECOST = 0;
  int32_t WCOST = 0;
};
RepairPrices repair_prices(comkit::Rng& rng, const PLAYREC& captain);
// 100 - efficiency; none above 100.
int32_t damage_points(uint8_t efficiency);
// MONEY div price, at most the damage.
int32_t affordable_points(int32_t money, int32_t price, int32_t damage);
// The points repaired for a reply: its absolute value, at most what is
// affordable.
int32_t repaired_points(int32_t reply, int32_t affordable);

// --- the control facility ---
// The next fort: FORTS x 1000 + 25000.
int32_t fort_price(int32_t forts);

// What a captain can leave on his planet.
enum class Garrison { Cruisers, Soldiers, Colonists };
// The planet's count of it (troops and population truncated).
int64_t planet_holds(const PLANETREC& planet, Garrison what);
// The captain's count of it.
int32_t& fleet_holds(PLAYREC& captain, Garrison what);
// Moves `amount` (0 up to what the fleet holds) from the fleet to the planet.
void leave_on_planet(PLAYREC& captain, PLANETREC& planet, Garrison what, int32_t amount);

// The production types of the choice 1..3: cruisers, freighters, carriers.
// The ships of that kind for sale are cleared and its base price set.
void set_production(PLANETREC& planet, int choice);

// --- the siege ---
// The captain's strike range: Trunc((SOLDERS + Trunc(WEAPON_EFFECT / 100 x
// CRUISERS x 2) + EXPERIENCE) x (WEAPON_EFFECT / 100 x WEAPONTYPE)) in
// reals; 0 without weapons. Weapon types past the last (7) and
// efficiencies past 100 count as those.
int32_t siege_attack_range(const PLAYREC& captain);
// The planet's: FORTS x 950 + Trunc(TROOPS x 9) + CRUISERS x 17.
int32_t siege_defence_range(const PLANETREC& planet);
// One strike: Trunc((Random(range) + 1) x DELTA), at least 100.
int32_t siege_strike(comkit::Rng& rng, int32_t range, const Real6& DELTA);
// The first round's multiplier and its growth each round.
Real6 siege_first_delta();
Real6 siege_delta_step();

// The captain's strike on the planet: troops, then cruisers, then (with
// anything left) forts lose Random(20) + 5 of themselves. LOST1 troops,
// LOST2 cruisers, LOST3 forts destroyed.
struct Losses {
  int64_t LOST1 = 0;
  int64_t LOST2 = 0;
  int64_t LOST3 = 0;
  bool killed = false;  // the captain's command ship (the planet's strike)
};
Losses strike_planet(comkit::Rng& rng, PLANETREC& planet, int64_t strike);
// The planet's strike on the captain: soldiers, then cruisers, then shields;
// what is left at least equal to the shields destroys him (also 0 of 0).
// LOST1 soldiers, LOST2 cruisers, LOST3 shields.
Losses strike_fleet(PLAYREC& captain, int64_t strike);
// Trunc(TROOPS) + FORTS + CRUISERS x 2: the planet falls at 0 or less.
int64_t planet_force(const PLANETREC& planet);
// The planet taken: Trunc(POPULATION) div (Random(10) + 1) + 1 civilians
// die (at least 1 survives), production stops, growth halves, and the
// captain's number and race are the planet's. Returns the casualties.
int32_t take_planet(comkit::Rng& rng, PLANETREC& planet, const PLAYREC& captain, int PLAYERNUM);

// --- colonising ---
// What a colony costs on a planet of a type: colonists and credits; none for
// a type that cannot be colonised.
struct ColonyPrice {
  int32_t colonists = 0;
  int32_t credits = 0;
  std::string_view terms, credits_line;  // the two lines that tell the price
};
std::optional<ColonyPrice> colony_price(uint8_t PTYPE);

}  // namespace door::planet
