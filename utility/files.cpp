/*
 * Carries the teams between TEAM.DAT and the table in the context, and keeps the captains' team
 * numbers in step when a team disappears. In modify_teams the parts meet: under the lock the table
 * is loaded, the caller's change is applied, and the table is written back closed up, with
 * captains renumbered for each team dropped. TEAMDATA and TEAMCNT are the shared state; entry 1
 * corresponds to record 0 of the file. Counting a captain's planets and opening the lottery file
 * stand apart from this.
 */
#include "utility/files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "comkit/comkit.h"
#include "comkit/platform.h"
#include "globals/nodes.h"

namespace utility {

void TEAMINIT(globals::Context& ctx) {
  ctx.TEAMCNT = 0;
  for (auto& t : ctx.TEAMDATA) t = globals::TREC{};
  globals::RecordFile<globals::TREC> file;
  if (!file.open(globals::kTeamFile)) return;
  const std::vector<globals::TREC> teams = file.read_all();
  file.close();
  for (globals::TREC team : teams) {
    if (ctx.TEAMCNT >= kMaxTeams) {
      comkit::LOCALWRITELN(ctx, "TEAM.DAT holds " + std::to_string(teams.size()) + " teams; only the first " +
                                    std::to_string(kMaxTeams) + " are kept.");
      break;
    }
    const int number = ctx.TEAMCNT + 1;
    // A slot naming a record past the last captain cannot be followed.
    for (auto& slot : team.PLYRS) {
      if (slot > globals::MAXPLYRS) {
        comkit::LOCALWRITELN(ctx, "TEAM.DAT: team " + std::to_string(number) + " names captain " +
                                      std::to_string(slot) + ", who cannot exist; the slot is cleared.");
        slot = 0;
      }
    }
    // Done after the slots are checked, so the replacement is a possible captain number or 0.
    if (team.LEADER > globals::MAXPLYRS) team.LEADER = team.PLYRS[0];
    ctx.TEAMDATA[static_cast<size_t>(number)] = team;
    ctx.TEAMCNT = number;
  }
}

void WRITETEAMDATA(globals::Context& ctx) {
  globals::RecordFile<globals::TREC> file;
  try {
    file.rewrite(globals::kTeamFile);
  } catch (const comkit::RunTimeError&) {
    comkit::DISPLAY(ctx, 0, comkit::colours::kYellow, 0, "SYSTEM ERROR WRITING TEAM DATA FILE!");
    comkit::HALT(kGameOver);
  }
  const int old_count = std::min<int32_t>(ctx.TEAMCNT, kMaxTeams);
  // With teams 2 and 3 of four inactive, team 4 becomes record 1 and entry 2, and entries 3 and 4
  // are cleared. Its captains go from 4 to 3 for team 3, then to 2 for team 2; taken lowest first
  // they would stop at 3.
  std::vector<int> dropped;
  int written = 0;
  for (int t = 1; t <= old_count; ++t) {
    const globals::TREC team = ctx.TEAMDATA[static_cast<size_t>(t)];
    if (!team.ACTIVE) {
      dropped.push_back(t);
      continue;
    }
    file.write(static_cast<size_t>(written), team);
    ++written;
    ctx.TEAMDATA[static_cast<size_t>(written)] = team;
  }
  // A failure here halts before any captain record is renumbered.
  try {
    file.close();  // the new file takes the old one's place now
  } catch (const comkit::RunTimeError&) {
    comkit::DISPLAY(ctx, 0, comkit::colours::kYellow, 0, "SYSTEM ERROR WRITING TEAM DATA FILE!");
    comkit::HALT(kGameOver);
  }
  for (int t = written + 1; t <= old_count; ++t) ctx.TEAMDATA[static_cast<size_t>(t)] = globals::TREC{};
  ctx.TEAMCNT = written;
  // Highest first, so each captain is compared with the old numbers.
  for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) FIXPLYRTEAM(ctx, *it);
  if (written == 0) {
    ctx.TEAMCNT = 0;
    comkit::delete_file(globals::kTeamFile.name);
  }
}

bool modify_teams(globals::Context& ctx, const std::function<bool(globals::Context&)>& change) {
  // One node at a time reads, changes and rewrites the team file.
  globals::GameSection teams(ctx, globals::NodeLocks::kTeams, "TEAM.DAT");
  // Replaces whatever the caller had in the table. If change declines, the file is untouched but
  // the table keeps the fresh load and anything change did to it.
  TEAMINIT(ctx);
  if (!change(ctx)) return false;
  WRITETEAMDATA(ctx);
  return true;
}

void FIXPLYRTEAM(globals::Context& ctx, int team) {
  // Done even when the player file is closed, since the captain in memory must follow the new
  // numbers too.
  if (ctx.CURRENTPLYR.TEAM > team) --ctx.CURRENTPLYR.TEAM;
  if (!ctx.PLAYERS.is_open()) return;
  const int present = static_cast<int>(std::min<size_t>(ctx.PLAYERS.count(), globals::MAXPLYRS + 1));
  for (int n = 0; n < present; ++n) {
    // Each captain as he is in the file now; one on line takes the change
    // in at his own call's next write.
    globals::PLAYREC rec;
    globals::modify_player(ctx, n, rec, [&](globals::PLAYREC& p) {
      if (p.TEAM <= team) return false;
      --p.TEAM;
      return true;
    });
  }
}

int32_t PLCOUNT(const globals::Context& ctx, int n) {
  int32_t count = 0;
  for (const auto& p : ctx.PLANETDATA)
    if (p.PL_CONTROL == n) ++count;
  return count;
}

void OPENLOTTERY(globals::RecordFile<globals::LOTOREC>& file) { file.create(globals::kLotteryFile); }

void CLOSELOTTERY(globals::RecordFile<globals::LOTOREC>& file) { file.close(); }

}  // namespace utility
