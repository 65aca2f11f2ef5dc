// The team and lottery files, shared by the door and the nightly run.
#pragma once

#include <cstdint>
#include <functional>

#include "globals/context.h"
#include "globals/recfile.h"

namespace utility {

inline constexpr int kMaxTeams = 50;         // TEAMDATA entries 1..50
inline constexpr int32_t kTicketPrice = 1000;

// The exit code of a game that is over (WINNING.TXT is there), and of a team
// file that cannot be rewritten: the BBS sees one code for both.
inline constexpr int kGameOver = 10;

// Loads TEAM.DAT into TEAMDATA / TEAMCNT (entries 1..TEAMCNT). A missing file
// means no teams. At most 50 teams are loaded; a captain number above 100 in
// a team's slots reads as an open slot. Both are reported on the sysop's
// screen.
void TEAMINIT(globals::Context& ctx);
// Rewrites TEAM.DAT from the table: active teams keep their order and are
// renumbered 1, 2, ...; inactive ones are dropped and the captains' TEAM
// numbers close up (FIXPLYRTEAM). With no team left the file is deleted.
// A file that cannot be created ends the program with kGameOver. A door
// rewrites the file through modify_teams, which holds the team file's lock;
// the nightly run, alone in the game, calls this directly.
void WRITETEAMDATA(globals::Context& ctx);
// A change to the teams made as the shared records are changed: the table is
// loaded afresh from TEAM.DAT (another node may have changed it), `change`
// applies the change to it and returns true (or false to leave the file as
// it is, for example when the team filled up meanwhile), and TEAM.DAT is
// rewritten, all under the team file's lock (no other node reads and
// rewrites it meanwhile; `change` must not wait for keys). Returns whether
// it was.
bool modify_teams(globals::Context& ctx, const std::function<bool(globals::Context&)>& change);
// Team `team` was dropped: every captain record 0..100 whose TEAM is above it
// is lowered by one and saved, and CURRENTPLYR follows the same rule. Called
// once per dropped team, highest number first.
void FIXPLYRTEAM(globals::Context& ctx, int team);
// Planets held by captain n, from PLANETDATA.
int32_t PLCOUNT(const globals::Context& ctx, int n);

// LOTTERY.DAT opened for reading and writing at record 0, created empty when
// missing; failure to open or create it is a run-time error.
void OPENLOTTERY(globals::RecordFile<globals::LOTOREC>& file);
void CLOSELOTTERY(globals::RecordFile<globals::LOTOREC>& file);

}  // namespace utility
