// Combat: fleet battles between captains, and the hostile encounters of a
// move (the empire's home fleet, the police, the pirates) fought through the
// same battle.
#pragma once

#include <cstdint>

#include "door/door.h"

namespace door::combat {

// Command A of the sector menu.
void ATTACKPLYR(DoorContext& ctx);
// Fights captain record ATTACKED until one side dies, the attacker retreats
// or 20 rounds have passed; CONTINOUS means the attacker is never asked
// whether to go on. Ends the program when the caller is destroyed.
void BATTLE(DoorContext& ctx, uint8_t ATTACKED, bool CONTINOUS);

// --- encounters on arrival ---
// The computer empire's fleet in its home galaxy.
void HORDEATTACK(DoorContext& ctx);
// The federal police, for a captain with a high bounty.
void CHECKPOLICE(DoorContext& ctx);
// Pirates: cloaking, a bribe offer, a battle.
void CHECKPIRATES(DoorContext& ctx);

}  // namespace door::combat
