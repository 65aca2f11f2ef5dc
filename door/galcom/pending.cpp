// Entry points of GALCOM that are not built yet: each returns at once.
#include "door/galcom/galcom.h"

namespace door::galcom {

void ENTER_BBS(DoorContext&) {}

}  // namespace door::galcom
