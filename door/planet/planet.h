// Planets: landing and the planet menu, the repair yard, the management of
// one's own planets, invasion and colonising.
#pragma once

#include <cstdint>
#include <string>

#include "door/door.h"

namespace door::planet {

// --- landing and the planet menu ---
// Command L of the sector menu: the landing permission, then the planet menu.
void PMENU(DoorContext& ctx);
// The planet menu loop, until the caller launches.
void ONPLANET(DoorContext& ctx);
// The planet prompt; returns the command key, upper-cased.
char PLANETPROMPT(DoorContext& ctx);
// The help screen of the planet menu.
void PLANETHELP(DoorContext& ctx);
// Hands over the ships waiting on the caller's own planet.
void TAKEGOODS(DoorContext& ctx);
// Command T: places a homer on the planet.
void PLACEHOMER(DoorContext& ctx);

// --- maintenance and management ---
// The repair yard of planet 0.
void MAINTAINCE(DoorContext& ctx);
// The control facility menu of the caller's own planet, with its panel and
// its four actions.
void MANAGEMENT(DoorContext& ctx);
void SHOWPLDATA(DoorContext& ctx);
void BUILDFORT(DoorContext& ctx);
void CRUISERADD(DoorContext& ctx);
void SOLDERADD(DoorContext& ctx);
void ADDCOLONISTS(DoorContext& ctx);
// Asks for and sets PLANETINFO's production type, in memory only: the caller
// writes the planet.
void SETPRODUCES(DoorContext& ctx);
// SETPRODUCES's question alone: the choice 1..3, asked until one is given.
int ask_production(DoorContext& ctx);

// --- invasion and colonising ---
// Command B of the sector menu.
void INVASION(DoorContext& ctx);
// The siege of planet P, round by round until it falls, the attacker dies
// (which ends the call) or retreats; CONTINOUS means he is never asked.
void INVADE_IT(DoorContext& ctx, int16_t P, bool CONTINOUS);
// The attacker's choice between rounds of a siege, the same as a battle's:
// "R", "C" or "Y".
std::string ATTACKOPTS(DoorContext& ctx);
// Command E of the sector menu; also taken by INVASION for a lost colony.
void COLONIZE(DoorContext& ctx);

}  // namespace door::planet
