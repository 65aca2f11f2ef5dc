// Entry points of trade that are not built yet: each returns at once.
#include "door/shops/shops.h"

namespace door::shops {




void PORTING(DoorContext&) {}

}  // namespace door::shops
