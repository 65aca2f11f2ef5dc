/*
 * Does the arithmetic of a battle and of the encounters on player records, without touching screen
 * or file; callers save what changed. A battle runs through misfire, factor and wear once, then
 * repeats exchange_fire and absorb_hit each round. The factors are taken before the wear and stay
 * fixed, while efficiency is read from the records again at every exchange, so wear weakens the
 * damage but not the chance to hit. The random generator is the one state shared between the
 * rules, so adding, dropping or reordering a draw changes every later result.
 */
#include "door/combat/rules.h"

#include <algorithm>

namespace door::combat {

using globals::saturate_longint;

namespace {

// Widens to 64 bits as well, so sums and products built on a count cannot overflow.
int64_t at_least_zero(int32_t count) { return std::max<int32_t>(count, 0); }

// Trunc(n x efficiency / 100), the product whole, the quotient a real.
int64_t scaled_by(int64_t n, int efficiency) {
  // 99 at efficiency 50 is 4950 / 100 = 49.5, which becomes 49.
  return (Real6(n * efficiency) / Real6(100)).trunc();
}

// One side's shot: the hit roll, then on a hit
// Trunc((Random(spread) + EXPERIENCE + bonus) / 100 x CRUISERS)
//   + WEAPONTYPE x Random(WEAPONTYPE^3 + 40).
int64_t shot(comkit::Rng& rng, const PLAYREC& side, int32_t factor, uint32_t spread, int bonus) {
  // The roll is 0..99 and a tie hits: factor 30 hits on 31 rolls of 100, factor 99 or more on all,
  // and factor 0 still on a roll of 0. A miss uses up no damage draws.
  if (static_cast<int64_t>(rng.random(100)) > factor) return 0;
  const int64_t crew = static_cast<int64_t>(rng.random(spread)) + side.EXPERIENCE + bonus;
  // A draw of 20 with experience 30 and no bonus makes 50 per cent; with 200 cruisers that is 100
  // damage.
  const int64_t fleet = (Real6(crew) / Real6(100) * Real6(at_least_zero(side.CRUISERS))).trunc();
  const int type = weapon_class(side);
  // Type 3 draws 0..66 and adds up to 198. Type 0 still makes the draw but adds nothing.
  const int64_t weapons = int64_t{type} * rng.random(static_cast<uint32_t>(type * type * type + 40));
  return saturate_longint(fleet + weapons);
}

bool defenceless(const PLAYREC& side) { return side.CRUISERS <= 0 && side.WEAPONTYPE == 0; }

}  // namespace

int weapon_class(const PLAYREC& side) { return std::min<int>(side.WEAPONTYPE, kBestWeapon); }

int weapon_efficiency(const PLAYREC& side) { return std::min<int>(side.WEAPON_EFFECT, 100); }

// At efficiency 80 draws 1..20 explode; at 100 none can, at 0 all do.
bool weapons_misfire(comkit::Rng& rng, const PLAYREC& side) {
  const int64_t draw = static_cast<int64_t>(rng.random(100)) + 1;
  return draw <= 100 - weapon_efficiency(side);
}

void lose_weapons(PLAYREC& side) {
  side.WEAPONTYPE = 0;
  side.WEAPON_EFFECT = 0;
}

int32_t battle_factor(const PLAYREC& side, int base) {
  const int type = weapon_class(side);
  if (type == 0) return 0;
  // Experience 10, type 4 at efficiency 50 and base 25 give 10 + 20 + 25 = 55.
  const Real6 weapons = Real6(weapon_efficiency(side)) / Real6(100) * Real6(10) * Real6(type);
  return static_cast<int32_t>((Real6(side.EXPERIENCE) + weapons + Real6(base)).trunc());
}

void wear_attacker(PLAYREC& attacker) {
  const int type = weapon_class(attacker);
  // Compared before subtracting, since efficiency 2 less type 7 would wrap to 251 in the byte.
  attacker.WEAPON_EFFECT = attacker.WEAPON_EFFECT > type ? static_cast<uint8_t>(attacker.WEAPON_EFFECT - type) : 0;
}

void wear_defender(PLAYREC& defender) {
  defender.WEAPON_EFFECT = defender.WEAPON_EFFECT > 1 ? static_cast<uint8_t>(defender.WEAPON_EFFECT - 1) : 0;
}

Exchange exchange_fire(comkit::Rng& rng, const PLAYREC& attacker, const PLAYREC& defender, int32_t FACTOR1,
                       int32_t FACTOR2) {
  Exchange e;
  e.DAMAGE2 = shot(rng, attacker, FACTOR1, 50, 0);
  e.DAMAGE1 = shot(rng, defender, FACTOR2, 60, 5);
  // Fleets without cruisers are open to the full force of the guns.
  if (attacker.CRUISERS <= 0) e.DAMAGE1 = saturate_longint(e.DAMAGE1 * 3);
  // Tripled before the efficiency cut, because truncation makes the order count: 33 at 50 per cent
  // gives 49 this way, but 48 if cut first.
  if (defender.CRUISERS <= 0) e.DAMAGE2 = saturate_longint(e.DAMAGE2 * 3);
  e.DAMAGE1 = scaled_by(e.DAMAGE1, weapon_efficiency(defender));
  e.DAMAGE2 = scaled_by(e.DAMAGE2, weapon_efficiency(attacker));
  // A side with neither cruisers nor weapons is destroyed whatever was fired.
  if (defenceless(attacker)) e.DAMAGE1 = at_least_zero(attacker.SHIELDS) + 100;
  // Set last so that it overrides a miss or a weak shot. With no cruisers to absorb it, 100 above
  // the shields is certain to kill in absorb_hit.
  if (defenceless(defender)) e.DAMAGE2 = at_least_zero(defender.SHIELDS) + 100;
  return e;
}

Absorbed absorb_hit(PLAYREC& target, int64_t hit) {
  Absorbed a;
  int64_t rest = std::max<int64_t>(hit, 0);
  const int64_t cruisers = at_least_zero(target.CRUISERS);
  if (cruisers > rest) {
    a.D1 = rest;
    target.CRUISERS = static_cast<int32_t>(cruisers - rest);
    rest = 0;
  } else {
    a.D1 = cruisers;
    rest -= cruisers;
    target.CRUISERS = 0;
  }
  const int64_t shields = at_least_zero(target.SHIELDS);
  // A hit that exactly uses up both leaves the target alive at zero: 10 cruisers and 5 shields
  // survive 15 and die at 16.
  if (shields >= rest) {
    a.D2 = rest;
    target.SHIELDS = static_cast<int32_t>(shields - rest);
  } else {
    a.D2 = shields;
    target.SHIELDS = 0;
    target.DEAD = true;
    a.killed = true;
  }
  return a;
}

Real6 salvage_ratio(int32_t FACTOR1, int32_t FACTOR2) {
  // Also keeps the division below from dividing by zero.
  if (FACTOR1 <= 0) return Real6(1);
  const Real6 ratio = Real6(std::max<int32_t>(FACTOR2, 0)) / Real6(FACTOR1);
  return ratio > Real6(1) ? Real6(1) : ratio;
}

uint8_t gain_experience(uint8_t experience, int gain) {
  return static_cast<uint8_t>(std::clamp(int{experience} + gain, 0, 255));
}

void scale_opponent(PLAYREC& opponent, const PLAYREC& captain, const Real6& factor, std::string_view name,
                    std::string_view alias) {
  opponent.NAME = name;
  opponent.ALIAS = alias;
  opponent.CRUISERS = static_cast<int32_t>((Real6(captain.CRUISERS) * factor).trunc());
  opponent.SHIELDS = static_cast<int32_t>((Real6(captain.SHIELDS) * factor).trunc());
  opponent.WEAPONTYPE = captain.WEAPONTYPE == 0 ? 3 : static_cast<uint8_t>(weapon_class(captain));
  opponent.EXPERIENCE = captain.EXPERIENCE;
  opponent.WEAPON_EFFECT = 100;
  // The spare record may still be marked dead from an earlier encounter, and BATTLE turns away a
  // dead opponent at once.
  opponent.DEAD = false;
}

Real6 police_factor(int32_t bounty) { return Real6(bounty) / Real6(1000); }

Real6 pirate_factor() { return globals::R6(0.7); }

int32_t pirate_reward(const PLAYREC& pirates, const PLAYREC& captain) {
  if (captain.WEAPONTYPE == 0) return 0;
  // 100 shields, 50 cruisers and type 3 pay 6500 + 1650 + 633 = 8783.
  return saturate_longint(at_least_zero(pirates.SHIELDS) * 65 + at_least_zero(pirates.CRUISERS) * 33 +
                          int64_t{weapon_class(pirates)} * 211);
}

bool cloak_evades(comkit::Rng& rng) { return rng.random(101) >= 15; }

bool bribe_offered(comkit::Rng& rng) { return rng.random(100) <= 50; }

bool worth_a_bribe(const PLAYREC& captain, int32_t carried) {
  // The limit itself counts: 200 tons and 5000 in money make exactly 65000 and qualify.
  return int64_t{carried} * 300 + captain.MONEY >= 65000;
}

int32_t bribe_demand(comkit::Rng& rng) { return static_cast<int32_t>(rng.random(50)) + 25; }

Bribe pay_bribe(comkit::Rng& rng, PLAYREC& captain, int32_t payment) {
  // A payment of 25 keeps 0.75, so 1001 becomes 750 after truncation.
  const Real6 kept = Real6(1) - Real6(payment) / Real6(100);
  auto cut = [&](int32_t& amount) { amount = static_cast<int32_t>((Real6(amount) * kept).trunc()); };
  cut(captain.MONEY);
  cut(captain.FREIGHTERS);
  cut(captain.TRANSPORTS);
  cut(captain.COLONISTS);
  cut(captain.SOLDERS);
  Bribe b;
  for (size_t i = 0; i < b.cargo_taken.size(); ++i) {
    cut(captain.COMMODITIES[i]);
    if (rng.random(100) > 75) {
      captain.COMMODITIES[i] = 0;
      b.cargo_taken[i] = true;
    }
  }
  // Index 13 lies past the end of cargo_taken, hence its own flag. No draw is made: whatever is
  // held goes.
  if (captain.COMMODITIES[13] > 0) {
    captain.COMMODITIES[13] = 0;
    b.crystalis_taken = true;
  }
  // Drawn before the weapon type is looked at, as with the engines below, so a bribe uses 15 draws
  // whatever the captain owns. Values 91..99 take the weapons, 9 chances in 100.
  const bool weapons_draw = rng.random(100) > 90;
  if (weapons_draw && captain.WEAPONTYPE >= 3) {
    lose_weapons(captain);
    b.weapons_taken = true;
  }
  const bool engines_draw = rng.random(100) > 90;
  if (engines_draw && captain.ENGINETYPE >= 2) {
    // Must be read before the efficiency is set to 50 below. Above 75 the engine type survives; at
    // 75 or less it falls to 1.
    if (captain.ENG_EFFECT > 75) {
      b.engines = Bribe::Engines::Disabled;
    } else {
      b.engines = Bribe::Engines::Wrecked;
      captain.ENGINETYPE = 1;
    }
    captain.ENG_EFFECT = 50;
  }
  if (captain.EXPERIENCE > 3)
    captain.EXPERIENCE = static_cast<uint8_t>(captain.EXPERIENCE - 3);
  else if (captain.EXPERIENCE > 0)
    captain.EXPERIENCE = static_cast<uint8_t>(captain.EXPERIENCE - 1);
  return b;
}

// Column 10 leads to 9. At 0 and 1 it adds 26 instead, giving 26 and 27, as subtracting would wrap
// 0 to 65535 and turn 1 into 0.
uint16_t retreat_column(uint16_t HORDEX) { return HORDEX <= 1 ? static_cast<uint16_t>(HORDEX + 26) : HORDEX - 1; }

}  // namespace door::combat
