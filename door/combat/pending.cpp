// Entry points of combat that are not built yet: each returns at once.
#include "door/combat/combat.h"

namespace door::combat {

void ATTACKPLYR(DoorContext&) {}
void BATTLE(DoorContext&, uint8_t, bool) {}
void HORDEATTACK(DoorContext&) {}
void CHECKPOLICE(DoorContext&) {}
void CHECKPIRATES(DoorContext&) {}

}  // namespace door::combat
