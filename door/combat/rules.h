// The rules of a fleet battle and of the hostile encounters, apart from the
// screens that show them: each takes the records and the random generator
// and returns what happened. The draws are made in the order the battle
// makes them.
//
// Records come from files, so the rules take what a damaged record may
// hold in a form that cannot overflow or index outside a table: a negative
// count fights and absorbs as 0, a weapon type above the last weapon (7)
// fights as that weapon, an efficiency above 100 counts as 100.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "comkit/platform.h"
#include "globals/real6.h"
#include "globals/records.h"

namespace door::combat {

using globals::PLAYREC;
using globals::Real6;

inline constexpr int kBestWeapon = 7;
inline constexpr int kBattleRounds = 20;

// The weapon type and efficiency a side fights with.
int weapon_class(const PLAYREC& side);
int weapon_efficiency(const PLAYREC& side);

// The misfire test as the weapons come on line: one draw, 1..100, against
// the efficiency; true (the weapons explode) with (100 - efficiency) chances
// in 100.
bool weapons_misfire(comkit::Rng& rng, const PLAYREC& side);
// The weapons exploded: type and efficiency become 0.
void lose_weapons(PLAYREC& side);

// Trunc(EXPERIENCE + WEAPON_EFFECT / 100 x 10 x WEAPONTYPE + base) in reals;
// 0 without weapons. The attacker's base is 25, the defender's 30.
inline constexpr int kAttackBase = 25;
inline constexpr int kDefenceBase = 30;
int32_t battle_factor(const PLAYREC& side, int base);

// The wear of one battle: the attacker's efficiency drops by his weapon
// type, the defender's by 1, neither below 0.
void wear_attacker(PLAYREC& attacker);
void wear_defender(PLAYREC& defender);

// One round's exchange of fire, before either shot lands: DAMAGE1 is what
// the attacker takes, DAMAGE2 what the defender takes. Draws: the
// attacker's hit roll (and on a hit his two damage draws), then the
// defender's the same way.
struct Exchange {
  int64_t DAMAGE1 = 0;
  int64_t DAMAGE2 = 0;
};
Exchange exchange_fire(comkit::Rng& rng, const PLAYREC& attacker, const PLAYREC& defender, int32_t FACTOR1,
                       int32_t FACTOR2);

// A hit landing: cruisers absorb first, then shields; a hit beyond both
// destroys the target (DEAD set). D1 cruisers and D2 shield units lost.
struct Absorbed {
  int64_t D1 = 0;
  int64_t D2 = 0;
  bool killed = false;
};
Absorbed absorb_hit(PLAYREC& target, int64_t hit);

// The share of the beaten defender's fleet the victor salvages:
// FACTOR2 / FACTOR1, at most 1. An attacker without a factor (no weapons
// left) beat a defender at least as strong as himself: the full share, 1.
Real6 salvage_ratio(int32_t FACTOR1, int32_t FACTOR2);

// Experience gained, stopping at 255; lost, stopping at 0.
uint8_t gain_experience(uint8_t experience, int gain);

// --- the encounters ---

// The opponent the police or the pirates send, built on the spare record:
// the captain's cruisers and shields times the factor (chopped, then
// truncated), his weapon type up to 7 (type 3 against a captain without
// weapons), his experience, weapons at 100 per cent, alive.
void scale_opponent(PLAYREC& opponent, const PLAYREC& captain, const Real6& factor, std::string_view name,
                    std::string_view alias);
// The police grow with the bounty: BOUNTY / 1000.
Real6 police_factor(int32_t bounty);
// The pirates' 0.7 as the program's real holds it (0.6999999999998181).
Real6 pirate_factor();
// The federation's reward for a pirate fleet, computed before the battle:
// SHIELDS x 65 + CRUISERS x 33 + WEAPONTYPE x 211; nothing for a captain
// without weapons.
int32_t pirate_reward(const PLAYREC& pirates, const PLAYREC& captain);

// The cloaking device shakes the pirates off: one draw of 0..100, 15 or more.
bool cloak_evades(comkit::Rng& rng);
// Whether the pirates offer a bribe at all (one draw, 0..50 of 0..99), and
// whether the captain is worth it: money plus 300 a ton of cargo at least
// 65000.
bool bribe_offered(comkit::Rng& rng);
bool worth_a_bribe(const PLAYREC& captain, int32_t carried);
// The demand, 25..74 per cent.
int32_t bribe_demand(comkit::Rng& rng);

// What the pirates take for a bribe of `payment` per cent.
struct Bribe {
  std::array<bool, 13> cargo_taken{};  // commodities 0..12 taken whole
  bool crystalis_taken = false;
  bool weapons_taken = false;
  enum class Engines { Untouched, Disabled, Wrecked } engines = Engines::Untouched;
};
Bribe pay_bribe(comkit::Rng& rng, PLAYREC& captain, int32_t payment);

// Where a captain retreating from the empire's home galaxy ends up.
uint16_t retreat_column(uint16_t HORDEX);

}  // namespace door::combat
