// Entry points of sector play that other domains call and that are not
// built yet: each returns at once.
#include "door/sector/sector.h"

namespace door::sector {

void LOOKFORPLANET(DoorContext&) {}
void MAKEDEBRIS(DoorContext&) {}
void RECOVERY(DoorContext&) {}
void RECOVERY2(DoorContext&, const globals::Real6&) {}

}  // namespace door::sector
