// The sector command menu: the main loop of play.
#pragma once

#include "door/door.h"

namespace door {

// The loop; returns when the caller quits.
void SECTORMENU(DoorContext& ctx);
// Shows the prompt and returns the command key, upper-cased.
char PROMPT(DoorContext& ctx);
// The help screen.
void SHELP(DoorContext& ctx);

}  // namespace door
