// The GALCOM services are not open yet: a visit returns at once.
#include "door/galcom.h"

namespace door {

void ENTER_BBS(DoorContext& ctx) {}

}  // namespace door
