// A new captain takes the record of a captain who died today, before the
// night has freed it: what the night would have done for the dead captain is
// done first, so that the newcomer inherits none of it (his planets, his
// place in a team, his lottery tickets).
#include <string>
#include <vector>

#include "comkit/platform.h"
#include "door/call/call.h"
#include "utility/files.h"
#include "utility/logs.h"

namespace door::call {

namespace {

constexpr uint8_t kLostColony = 255;

// The team holding captain n in one of its slots: the one numbered `hint`
// when it does, else the first that does; 0 when none.
int team_holding(const globals::Context& c, int n, int hint) {
  auto holds = [&](int t) {
    const globals::TREC& team = c.TEAMDATA[static_cast<size_t>(t)];
    return team.ACTIVE && (team.PLYRS[0] == n || team.PLYRS[1] == n);
  };
  if (hint >= 1 && hint <= c.TEAMCNT && holds(hint)) return hint;
  for (int t = 1; t <= c.TEAMCNT; ++t)
    if (holds(t)) return t;
  return 0;
}

void release_from_team(DoorContext& ctx, int n, int hint) {
  int promoted = 0, leader = 0;
  utility::modify_teams(ctx, [&](globals::Context& c) {
    promoted = leader = 0;
    const int t = team_holding(c, n, hint);
    if (t == 0) return false;
    globals::TREC& team = c.TEAMDATA[static_cast<size_t>(t)];
    if (team.PLYRS[0] == n) {
      const int survivor = team.PLYRS[1];
      if (survivor > 0) {
        team.PLYRS[0] = static_cast<uint8_t>(survivor);
        team.PLYRS[1] = 0;
        team.LEADER = static_cast<uint8_t>(survivor);
        promoted = survivor;
      } else {
        team.ACTIVE = false;
      }
    } else {
      team.PLYRS[1] = 0;
      leader = team.PLYRS[0];
    }
    return true;
  });
  if (promoted > 0 && promoted <= globals::MAXPLYRS) {
    globals::modify_player(ctx, promoted, ctx.PLAYER2, [&](globals::PLAYREC& p) {
      p.TEAMLEADER = static_cast<int16_t>(promoted);
      return true;
    });
    utility::HAPPANED(ctx, promoted, "Due to the untimely death of your team leader, you have been Promoted!");
  }
  if (leader > 0 && leader <= globals::MAXPLYRS)
    utility::HAPPANED(ctx, leader, "One of the members of your Team was Eliminated!");
}

void void_tickets(int n) {
  if (!comkit::file_exists(globals::kLotteryFile.name)) return;
  globals::RecordFile<globals::LOTOREC> lottery;
  utility::OPENLOTTERY(lottery);
  const std::vector<globals::LOTOREC> all = lottery.read_all();
  for (size_t k = 0; k < all.size(); ++k) {
    if (all[k].OWNER != n || !all[k].ACTIVE) continue;
    auto held = lottery.lock(k);
    globals::LOTOREC ticket;
    if (!lottery.read(k, ticket) || ticket.OWNER != n) continue;
    ticket.ACTIVE = false;
    lottery.write(k, ticket);
  }
  utility::CLOSELOTTERY(lottery);
}

void release_planets(DoorContext& ctx, int n) {
  for (int k = 0; k <= globals::MAXPLANET; ++k) {
    const bool released = globals::modify_planet(ctx, k, ctx.TEMPLANET, [&](globals::PLANETREC& p) {
      if (p.CONTROL != n) return false;
      p.CONTROL = kLostColony;
      return true;
    });
    if (released) ctx.PLANETDATA[static_cast<size_t>(k)].PL_CONTROL = kLostColony;
  }
}

}  // namespace

void free_dead_captain(DoorContext& ctx, int n, const globals::PLAYREC& dead) {
  if (n < 1 || n > globals::MAXPLYRS) return;
  release_from_team(ctx, n, dead.TEAM);
  void_tickets(n);
  release_planets(ctx, n);
}

}  // namespace door::call
