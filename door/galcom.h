// The GALCOM telecommunication services.
#pragma once

#include "door/door.h"

namespace door {

// The whole GALCOM visit.
void ENTER_BBS(DoorContext& ctx);

}  // namespace door
