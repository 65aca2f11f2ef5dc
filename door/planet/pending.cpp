// Entry points of the planets that are not built yet: each returns at once.
#include "door/planet/planet.h"

namespace door::planet {

void INVASION(DoorContext&) {}
void COLONIZE(DoorContext&) {}

}  // namespace door::planet
