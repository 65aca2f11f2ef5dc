// The team and lottery files, shared by the door and the nightly run.
#pragma once

#include <cstdint>

#include "globals/context.h"
#include "globals/recfile.h"

namespace utility {

// Loads TEAM.DAT into TEAMDATA / TEAMCNT (entries 1..TEAMCNT, at most 50).
void TEAMINIT(globals::Context& ctx);
// Rewrites TEAM.DAT from the table (active teams only).
void WRITETEAMDATA(globals::Context& ctx);
// Renumbers the captains' TEAM fields after team `team` was dropped.
void FIXPLYRTEAM(globals::Context& ctx, int team);
// Planets held by captain n, from PLANETDATA.
int32_t PLCOUNT(const globals::Context& ctx, int n);

// LOTTERY.DAT, opened (created when missing) and closed around each use.
void OPENLOTTERY(globals::RecordFile& file);
void CLOSELOTTERY(globals::RecordFile& file);

}  // namespace utility
