// Team management: forming, joining, leaving or disbanding a team, and the
// team and member listings. The team file is read afresh for every change
// and rewritten after it (utility::modify_teams); other captains' records
// change through globals::modify_player.
#include <string>

#include "door/galcom/galcom.h"
#include "door/galcom/rules.h"
#include "door/galcom/screen.h"
#include "globals/nodes.h"
#include "utility/files.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::galcom {

using comkit::CRLF;

namespace {

const std::string kWarning = "    ***WARNING****  ***WARNING****";

void already_member(DoorContext& ctx) {
  warn_part(ctx, "Sorry, you are already a member of ");
  value(ctx, ctx.CURRENTPLYR.TEAMNAME.str());
}

void table_full(DoorContext& ctx) {
  warn(ctx, "Sorry, GALCOM can register no more than " + std::to_string(utility::kMaxTeams) +
                " teams, and every one is taken!");
}

// The number shown before a team: one digit gets a leading space.
std::string team_number(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? " " + s : s;
}

std::string alias_of(const DoorContext& ctx, int captain) {
  if (captain < 0 || captain > globals::MAXPLYRS) return std::string();
  return ctx.PLAYERDATA[static_cast<size_t>(captain)].PALIAS.str();
}

}  // namespace

void TEAM_MENU(DoorContext& ctx) {
  for (;;) {
    CRLF(ctx);
    say(ctx, "                GalCom Team Management Menu");
    say(ctx, "     [F]ORM a Team                    [L]IST Current Teams");
    say(ctx, "     [J]OIN a Team                    [Q]UIT Team    ");
    say(ctx, "     [M]EMBER Listing                 [E]XIT to Main Menu");
    CRLF(ctx);
    say_part(ctx, "T.M.S. OPTION> ");
    switch (menu_key(ctx)) {
      case 'F': FORMTEAM(ctx); break;
      case 'J': JOINTEAM(ctx); break;
      case 'L':
        utility::TEAMINIT(ctx);
        LIST_TEAMS(ctx);
        break;
      case 'M':
        utility::TEAMINIT(ctx);
        MEMBERLIST(ctx);
        break;
      case 'Q': QUIT_TEAM(ctx); break;
      case 'E': return;
      default: break;
    }
  }
}

void FORMTEAM(DoorContext& ctx) {
  // Another node may have disbanded the captain's team, or renumbered it,
  // since his record was last read.
  globals::refresh_own_captain(ctx);
  if (ctx.CURRENTPLYR.TEAM > 0) {
    already_member(ctx);
    return;
  }
  utility::TEAMINIT(ctx);
  // The table holds 50 teams: say so before the captain names a 51st.
  if (ctx.TEAMCNT >= utility::kMaxTeams) {
    table_full(ctx);
    return;
  }
  say_part(ctx, "Do You wish to form a new Cooperative Association? [y/N] ");
  if (utility::YES_NO(ctx) != "Y") return;
  say_part(ctx, "What Will You NAME your Team? [30 chars. Max] ");
  const std::string name = printable(comkit::GETINPUT(ctx, "", 1, 30));

  const int founder = ctx.PLAYERNUM;
  const bool formed = utility::modify_teams(ctx, [&](globals::Context& c) {
    if (c.TEAMCNT >= utility::kMaxTeams) return false;
    globals::TREC team;
    team.NAME = name;
    team.PLYRS = {static_cast<uint8_t>(founder), 0};
    team.LEADER = static_cast<uint8_t>(founder);
    team.ACTIVE = true;
    team.CONTROLLED = utility::PLCOUNT(c, founder);
    c.TEAMDATA[static_cast<size_t>(c.TEAMCNT + 1)] = team;
    ++c.TEAMCNT;
    return true;
  });
  if (!formed) {
    table_full(ctx);
    return;
  }
  // The write closes up the table: the new team is its last one.
  ctx.CURRENTPLYR.TEAM = static_cast<int16_t>(ctx.TEAMCNT);
  ctx.CURRENTPLYR.TEAMLEADER = static_cast<int16_t>(founder);
  ctx.CURRENTPLYR.TEAMNAME = name;
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
  say_part(ctx, "TEAM ");
  value_part(ctx, name);
  say(ctx, " has now been formed, Good Luck!");
}

void JOINTEAM(DoorContext& ctx) {
  globals::refresh_own_captain(ctx);
  if (ctx.CURRENTPLYR.TEAM > 0) {
    already_member(ctx);
    return;
  }
  utility::TEAMINIT(ctx);
  if (ctx.TEAMCNT == 0) {
    say(ctx, "Sorry, no teams yet formed, Try 'F'orming a Team!");
    return;
  }
  LIST_TEAMS(ctx);
  say_part(ctx, "JOIN WHICH TEAM By #? ");
  const int32_t choice = utility::GETNUMBER(ctx, 2);
  if (choice == 0) return;

  const int joiner = ctx.PLAYERNUM;
  JoinRefusal refusal = join_refusal(ctx.TEAMDATA, ctx.TEAMCNT, choice);
  std::string name;
  int leader = 0;
  if (refusal == JoinRefusal::None) {
    // The team is taken as it is in the file now: it may have filled up
    // while the captain chose, or moved to another number when a team
    // listed before it was disbanded; one disbanded itself is no more.
    const globals::TREC chosen = ctx.TEAMDATA[static_cast<size_t>(choice)];
    utility::modify_teams(ctx, [&](globals::Context& c) {
      int at = 0;
      for (int t = 1; t <= c.TEAMCNT && at == 0; ++t) {
        const globals::TREC& team = c.TEAMDATA[static_cast<size_t>(t)];
        if (team.NAME == chosen.NAME && team.PLYRS[0] == chosen.PLYRS[0]) at = t;
      }
      refusal = at == 0 ? JoinRefusal::NoSuchTeam : join_refusal(c.TEAMDATA, c.TEAMCNT, at);
      if (refusal != JoinRefusal::None) return false;
      globals::TREC& team = c.TEAMDATA[static_cast<size_t>(at)];
      team.PLYRS[1] = static_cast<uint8_t>(joiner);
      name = team.NAME.str();
      leader = team.LEADER;
      return true;
    });
  }
  if (refusal == JoinRefusal::NoSuchTeam) {
    warn(ctx, " NO SUCH TEAM!");
    return;
  }
  if (refusal == JoinRefusal::Full) {
    warn(ctx, "Sorry, that team already has Two captains in it!");
    return;
  }
  // The team's number after the write (which closes up dropped teams).
  int number = choice;
  for (int t = 1; t <= ctx.TEAMCNT; ++t)
    if (ctx.TEAMDATA[static_cast<size_t>(t)].PLYRS[1] == joiner) number = t;
  ctx.CURRENTPLYR.TEAM = static_cast<int16_t>(number);
  ctx.CURRENTPLYR.TEAMLEADER = static_cast<int16_t>(leader);
  ctx.CURRENTPLYR.TEAMNAME = name;
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
  say_part(ctx, "You have now joined the team of ");
  value(ctx, name);
  if (leader >= 1 && leader <= globals::MAXPLYRS) {
    utility::HAPPANED(ctx, leader, "EFFECTIVE IMMEDIATELY:");
    utility::HAPPANED(ctx, leader, "   " + ctx.CURRENTPLYR.ALIAS.str() + " JOINED TEAM " + name);
  }
}

void QUIT_TEAM(DoorContext& ctx) {
  globals::refresh_own_captain(ctx);
  if (ctx.CURRENTPLYR.TEAM <= 0) {
    warn(ctx, "Hey, IDIOT, How can you QUIT a Team, when you haven't JOINED ONE?");
    return;
  }
  const int me = ctx.PLAYERNUM;
  comkit::DISPLAY(ctx, 0, kLightRed, 0, "WARNING: YOU HAVE SELECTED TO 'QUIT' YOUR TEAM");
  if (ctx.CURRENTPLYR.TEAMLEADER == me)
    comkit::DISPLAY(ctx, 0, kLightRed, 0, "SINCE YOU ARE IT'S LEADER, THIS WILL DISBAND THIS TEAM!!");
  say_part(ctx, "Are You SURE this is what you want to do? [y/N] ");
  if (utility::YES_NO(ctx) != "Y") return;

  int16_t old_team = 0;
  Leaving leaving;
  int member_team = 0;  // the member's TEAM once the write has closed up the table
  utility::modify_teams(ctx, [&](globals::Context& c) {
    // The own record as it is now, under the team file's lock, names the
    // team: other nodes may have renumbered the teams while the captain
    // answered.
    globals::refresh_own_captain(c);
    old_team = c.CURRENTPLYR.TEAM;
    member_team = old_team;
    const bool leader = c.CURRENTPLYR.TEAMLEADER == me;
    // Only a team that still holds him: one his leader has just disbanded
    // may have left its number to another team.
    globals::TREC* team = team_of(c.TEAMDATA, c.TEAMCNT, old_team);
    if (team != nullptr && (team->PLYRS[0] == me || team->PLYRS[1] == me)) leaving = leave_team(*team, me, leader);
    for (int t = 1; t < old_team && t <= c.TEAMCNT; ++t)
      if (!c.TEAMDATA[static_cast<size_t>(t)].ACTIVE) --member_team;
    return true;
  });
  const std::string alias = ctx.CURRENTPLYR.ALIAS.str();
  if (leaving.clear_member != 0) {
    // The member loses this team, not one he may have joined since.
    const bool cleared = globals::modify_player(ctx, leaving.clear_member, ctx.PLAYER2, [&](globals::PLAYREC& p) {
      if (p.TEAM != member_team) return false;
      clear_membership(p);
      return true;
    });
    if (cleared) {
      utility::HAPPANED(ctx, leaving.clear_member, kWarning);
      utility::HAPPANED(ctx, leaving.clear_member, alias + " DISBANDED YOUR TEAM!!");
    }
  } else if (!leaving.disband && leaving.notify != 0) {
    utility::HAPPANED(ctx, leaving.notify, kWarning);
    utility::HAPPANED(ctx, leaving.notify, alias + " RESIGNED FROM YOUR TEAM!!");
  }
  clear_membership(ctx.CURRENTPLYR);
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
}

void LIST_TEAMS(DoorContext& ctx) {
  CRLF(ctx);
  say(ctx, "                           current Team Listing");
  say(ctx, " #     TEAM                                 #  MEMBERS  CONTROLLED PLANETS");
  say(ctx, utility::REPLICATE('-', 75));
  for (int t = 1; t <= ctx.TEAMCNT; ++t) {
    const globals::TREC& team = ctx.TEAMDATA[static_cast<size_t>(t)];
    const int members = team.PLYRS[1] != 0 ? 2 : 1;
    value(ctx, team_number(t) + " " + utility::PADSTRING(team.NAME.str(), 40) + "   " +
                   utility::PADSTRING(std::to_string(members), 15) + "   " +
                   utility::PADSTRING(std::to_string(team.CONTROLLED), 4));
  }
}

void MEMBERLIST(DoorContext& ctx) {
  CRLF(ctx);
  say(ctx, "              current Team MEMEBER Listing");
  say(ctx, " #     TEAM                                 MEMBERS  ");
  say(ctx, utility::REPLICATE('-', 75));
  for (int t = 1; t <= ctx.TEAMCNT; ++t) {
    const globals::TREC& team = ctx.TEAMDATA[static_cast<size_t>(t)];
    auto member = [&](int captain) {
      return captain != 0 ? utility::PADSTRING(alias_of(ctx, captain), 30) : std::string("**OPEN SLOT** ");
    };
    value(ctx, team_number(t) + " " + utility::PADSTRING(team.NAME.str(), 35) + member(team.PLYRS[0]));
    value(ctx, utility::PADSTRING(" ", 38) + member(team.PLYRS[1]));
    CRLF(ctx);
  }
}

}  // namespace door::galcom
