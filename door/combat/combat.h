// Combat: fleet battles between captains, and the hostile encounters of a
// move (the empire's home fleet, the police, the pirates) fought through the
// same battle.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "globals/real6.h"

namespace door::combat {

// --- fleet battles ---
// Command A of the sector menu.
void ATTACKPLYR(DoorContext& ctx);
// Lists the fleets in the caller's sector that can be attacked; returns
// their record numbers in the order shown.
std::vector<uint8_t> LISTFLEETS(DoorContext& ctx);
// Fights captain record ATTACKED until one side dies, the attacker retreats
// or 20 rounds have passed; CONTINOUS means the attacker is never asked
// whether to go on. Ends the program when the caller is destroyed.
void BATTLE(DoorContext& ctx, uint8_t ATTACKED, bool CONTINOUS);
// The attacker's choice between rounds: "R" retreat, "C" continue or "Y"
// to the death.
std::string ATTACKOPTS(DoorContext& ctx);
// The news of an attacker who retreated, from a battle or a siege.
void news_of_retreat(DoorContext& ctx);

// --- encounters on arrival ---
// The computer empire's fleet in its home galaxy.
void HORDEATTACK(DoorContext& ctx);
// The federal police, for a captain with a high bounty.
void CHECKPOLICE(DoorContext& ctx);
void POLICEATTACKS(DoorContext& ctx);
// Pirates: cloaking, a bribe offer, a battle.
void CHECKPIRATES(DoorContext& ctx);
// Offers a bribe; true when the captain paid it.
bool BRIBECHECK(DoorContext& ctx);
// The pirates take PAYMENT per cent of the captain's money and goods.
void PAYBRIBE(DoorContext& ctx, int32_t PAYMENT);
void PIRATEATTACKS(DoorContext& ctx);
// Builds the police or pirate opponent on captain record TMPLYR from the
// caller's fleet scaled by FACTOR, named ST1 with the alias ST2.
void SETPLAYER51(DoorContext& ctx, const globals::Real6& FACTOR, std::string_view ST1, std::string_view ST2,
                 uint8_t TMPLYR);

}  // namespace door::combat
