// GALCOM, the telecommunication services of the door: billed by the second,
// it carries the message base, the database displays and homer reports, the
// lottery terminal, team management and the sysop's captain editor.
#pragma once

#include "door/door.h"

namespace door::galcom {

// The whole GALCOM visit: from the sector menu (T), or at log-in for a
// captain without turns.
void ENTER_BBS(DoorContext& ctx);

}  // namespace door::galcom
