// Sector play: the sector command menu (the main loop of play), moving,
// scans and planet lookup, debris, mines and salvage, and the events met on
// arrival in a sector.
#pragma once

#include "door/door.h"
#include "globals/real6.h"

namespace door::sector {

// --- the menu ---
// The loop; returns when the caller quits.
void SECTORMENU(DoorContext& ctx);
// Shows the prompt and returns the command key, upper-cased.
char PROMPT(DoorContext& ctx);
// The help screen.
void SHELP(DoorContext& ctx);

// --- scans and planet lookup ---
// Describes every planet in the caller's sector and sets PLANETNUM (and
// PLANETINFO) to the last one found; PLANETNUM keeps its value when there is
// none.
void LOOKFORPLANET(DoorContext& ctx);

// --- debris, mines and salvage ---
// Leaves debris of the caller's destroyed fleet in its sector.
void MAKEDEBRIS(DoorContext& ctx);
// PLAYER2 salvages from the caller's destroyed or beaten fleet; the caller
// of this routine writes PLAYER2 back.
void RECOVERY(DoorContext& ctx);
// The caller salvages the given fraction from PLAYER2's fleet.
void RECOVERY2(DoorContext& ctx, const globals::Real6& fraction);

}  // namespace door::sector
