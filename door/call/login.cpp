// Finding the caller's captain by the BBS user name, or creating one.
#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "door/call/call.h"
#include "globals/nodes.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::call {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

// The computer-run captains' names.
constexpr std::array<std::string_view, 4> kReservedNames = {"EVIL MALACHI", "MALACHI", "ACME HUMANITIES", "ACME"};

// Records 0 to 2 hold the system record and the computer-run captains,
// whatever their names and flags say: a caller never plays them (the empire
// and the federation would be played, and the empire's home corner
// overwritten, by a caller), and a new captain never gets one.
constexpr int kFirstCallerRecord = 3;
constexpr int kLastNewRecord = 99;  // record 100 is never given to a new captain

// A stored captain's name is the caller's: the same bytes, or, for a name
// stored before the drop file's names were made safe (and kept as it was),
// the same once made safe as his.
bool stands_for(const globals::PString<35>& stored, const std::string& username) {
  return stored == username || comkit::safe_text(stored.str()) == username;
}

[[noreturn]] void refuse(DoorContext& ctx, std::string_view first, std::string_view second) {
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, first);
  DISPLAY(ctx, 0, kWhite, 0, second);
  CRLF(ctx);
  comkit::HALT(kNormal);
}

[[noreturn]] void refuse_full(DoorContext& ctx) {
  refuse(ctx, "Sorry, every captain's berth in this universe is taken: there is no room for you!",
         "Please try again after the next nightly maintenance.");
}

// The caller's captain is being played by another call right now.
[[noreturn]] void refuse_elsewhere(DoorContext& ctx) {
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, "You are already playing on another node!");
  CRLF(ctx);
  utility::WRITESYSOP(ctx, utility::DATE_TIME(ctx) + " REFUSED: " + ctx.USERNAME + " is already playing on another node", 0);
  comkit::HALT(kNormal);
}

bool free_record(const globals::PLAYREC& p) { return p.DEAD || utility::RTRIM(p.NAME.str()).empty(); }

enum class Commit { Written, AliasTaken };

// The new captain's record chosen and written under the roster lock, from
// the records as they are in the file now: another node may have created a
// captain since this call loaded the table, with this caller's name (then
// he is playing there), with the alias just chosen, or in the record this
// call meant to take. The record is claimed for the call before it is
// written.
Commit commit_new_captain(DoorContext& ctx, const std::string& alias) {
  bool elsewhere = false, taken = false;
  int chosen = -1;
  globals::PLAYREC previous;  // the record's captain before this one
  {
    globals::GameSection roster(ctx, globals::NodeLocks::kRoster, "the captain roster");
    const std::vector<globals::PLAYREC> now = ctx.PLAYERS.read_all(globals::MAXPLYRS + 1);
    for (size_t i = 0; i < now.size(); ++i) {
      const globals::PLAYREC& p = now[i];
      globals::MEMPLR& m = ctx.PLAYERDATA[i];
      m.PNAME = p.NAME;
      m.PALIAS = p.ALIAS;
      m.PXLOC = p.XLOC;
      m.PYLOC = p.YLOC;
      m.PDEAD = p.DEAD;
      if (i >= kFirstCallerRecord && stands_for(p.NAME, ctx.USERNAME) && !free_record(p)) elsewhere = true;
      if (alias == comkit::CHANGECASE(p.ALIAS.str())) taken = true;
    }
    if (elsewhere || taken) {
      // Nothing more to do under the lock.
    } else {
      auto usable = [&](int i) {
        return static_cast<size_t>(i) < now.size() && free_record(now[static_cast<size_t>(i)]) &&
               ctx.node_locks.claim_captain(i);
      };
      if (ctx.PLAYERNUM >= kFirstCallerRecord && usable(ctx.PLAYERNUM)) chosen = ctx.PLAYERNUM;
      for (int i = kFirstCallerRecord; chosen < 0 && i <= kLastNewRecord; ++i)
        if (usable(i)) chosen = i;
      if (chosen >= 0) {
        previous = now[static_cast<size_t>(chosen)];
        ctx.CURRENTPLYR.NAME = ctx.USERNAME;
        ctx.CURRENTPLYR.ALIAS = alias;
        auto held = ctx.PLAYERS.lock(static_cast<size_t>(chosen));
        ctx.PLAYERS.write(static_cast<size_t>(chosen), ctx.CURRENTPLYR);
      }
    }
  }
  if (elsewhere) refuse_elsewhere(ctx);
  if (taken) {
    DISPLAY(ctx, 0, kWhite, 0, "Sorry, " + alias + " has already been used!");
    return Commit::AliasTaken;
  }
  if (chosen < 0) refuse_full(ctx);
  ctx.PLAYERNUM = static_cast<int16_t>(chosen);
  ctx.PLAYERDATA[static_cast<size_t>(chosen)] = globals::summary_of(ctx.CURRENTPLYR);
  globals::play_captain(ctx, chosen);
  // What is left of the record's former captain is not the newcomer's: the
  // notices meant for him, and, when he died today and the night has not
  // freed his record yet, his planets, team place and tickets.
  utility::clear_events(chosen);
  if (previous.DEAD) free_dead_captain(ctx, chosen, previous);
  return Commit::Written;
}

}  // namespace

std::string PLAYDATE(const DoorContext& ctx) {
  comkit::DateTime t = ctx.clock.now();
  char year[16];
  std::snprintf(year, sizeof year, "%04d", t.year);
  return std::to_string(t.month) + "/" + std::to_string(t.day) + "/" + std::string(year + 2, 2);
}

void WELCOMEBACK(DoorContext& ctx) {
  CRLF(ctx);
  DISPLAY(ctx, 0, kCyan, 0, "WELCOME BACK! " + ctx.CURRENTPLYR.ALIAS.str());
  DISPLAY(ctx, 0, kCyan, 0, "Your last contact was on " + ctx.CURRENTPLYR.LASTPLAY.str());
}

bool CHECKNAME(DoorContext& ctx, const std::string& alias) {
  if (utility::LTRIM(utility::RTRIM(alias)).empty()) {
    DISPLAY(ctx, 0, kWhite, 0, "Come, Come, Captain, I NEED YOUR NAME!! ");
    return false;
  }
  // A bell or line feed in a name would reach every screen that shows it.
  if (std::any_of(alias.begin(), alias.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 32 || u == 127;
      })) {
    DISPLAY(ctx, 0, kWhite, 0, "Sorry, an ALIAS can't hold control characters!!");
    return false;
  }
  // " MALACHI" would pass for another name than MALACHI everywhere it is
  // compared, yet look the same on every screen.
  if (alias.front() == ' ') {
    DISPLAY(ctx, 0, kWhite, 0, "Sorry, an ALIAS can't start with a space!!");
    return false;
  }
  if (std::find(kReservedNames.begin(), kReservedNames.end(), alias) != kReservedNames.end()) {
    DISPLAY(ctx, 0, kWhite, 0, "Sorry, You Can't use That Name!!");
    return false;
  }
  for (int i = 0; i <= globals::MAXPLYRS; ++i) {
    if (alias == comkit::CHANGECASE(ctx.PLAYERDATA[static_cast<size_t>(i)].PALIAS.str())) {
      DISPLAY(ctx, 0, kWhite, 0, "Sorry, " + alias + " has already been used!");
      return false;
    }
  }
  return true;
}

void INITNEWPLYR(DoorContext& ctx) {
  // A fresh record rather than whatever the working record held: nothing of
  // another captain is carried over, and the new captain can play today. It
  // starts as a free record of a newly reset universe, date field included,
  // so the record's bytes are those that universe would hold.
  globals::PLAYREC p = globals::blank_player();
  p.LASTPLAY = "00/00/00";
  p.LASTPLAY = PLAYDATE(ctx);
  p.PROTECT = 7;
  p.XLOC = 500;
  p.YLOC = 500;
  p.TURNS = static_cast<uint16_t>(ctx.DEFAULT.DAYTURNS > 0 ? ctx.DEFAULT.DAYTURNS : globals::DFLTREC{}.DAYTURNS);
  p.DEAD = false;
  p.MONEY = ctx.DEFAULT.BEGINMONEY;
  p.CRUISERS = ctx.DEFAULT.BEGINCRUISER;
  p.FREIGHTERS = ctx.DEFAULT.BEGINFREIGHTERS;
  p.ENGINETYPE = ctx.DEFAULT.BEGINENGINE;
  p.WEAPONTYPE = ctx.DEFAULT.BEGINWEAPON;
  p.EXPERIENCE = 0;
  p.ENG_EFFECT = 100;
  p.WEAPON_EFFECT = 100;
  p.SCANNER = 2;
  p.VIEWED = false;
  // The number of the last public message read: none yet, so that the
  // base's first message (number 0) is offered as new too.
  p.LASTREAD = -1;
  p.TEAM = 0;
  p.TEAMLEADER = 0;
  p.TEAMNAME = std::string(30, ' ');
  p.RACE = static_cast<uint8_t>(utility::NEWRACE(ctx));
  ctx.CURRENTPLYR = p;

  ctx.PLAYERDATA[static_cast<size_t>(ctx.PLAYERNUM)] = globals::summary_of(p);
}

bool SETNEW(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  ctx.PLAYERNUM = 0;
  for (int i = kFirstCallerRecord; i <= kLastNewRecord; ++i) {
    const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(i)];
    if (m.PDEAD || utility::RTRIM(m.PNAME.str()).empty()) {
      ctx.PLAYERNUM = static_cast<int16_t>(i);
      break;
    }
  }
  if (ctx.PLAYERNUM == 0) return false;
  // The record is first written once the alias is accepted (and then under
  // the roster lock, perhaps to another free record if another node took
  // this one meanwhile), so a call that ends before leaves it as it was:
  // free.
  INITNEWPLYR(ctx);
  return true;
}

void GETNEWPLAYER(DoorContext& ctx) {
  if (!SETNEW(ctx)) refuse_full(ctx);
  DISPLAY(ctx, 0, kCyan, 0,
          "WELCOME! " + ctx.USERNAME + " of the noble " + std::string(globals::race_name(ctx.CURRENTPLYR.RACE)) +
              " race, You must");
  DISPLAY(ctx, 0, kCyan, 0, "be a recent grad of the captains academy, so before you can begin your mission");
  DISPLAY(ctx, 0, kCyan, 0, "we must complete the requisiste paperwork (this won't take");
  DISPLAY(ctx, 0, kCyan, 0, "TOO Long, I promise!");
  std::string alias;
  do {
    CRLF(ctx);
    SDISPLAY(ctx, 0, kCyan, 0, "FIRST: what ALIAS are you known by? ");
    alias = utility::RTRIM(comkit::CHANGECASE(comkit::GETINPUT(ctx, "", 0, 34)));
  } while (!CHECKNAME(ctx, alias) || commit_new_captain(ctx, alias) != Commit::Written);
  CRLF(ctx);
  DISPLAY(ctx, 0, kCyan, 0, "Thank you Capt'n " + alias + ", Now one moment please and ");
  DISPLAY(ctx, 0, kCyan, 0, "I'll see about getting your ship ready for you...");
  comkit::DELAY(ctx, 3000);
  CRLF(ctx);
  ctx.CURRENTPLYR.NAME = ctx.USERNAME;
  ctx.CURRENTPLYR.ALIAS = alias;
}

void GETPLAYERS(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  // Without a name nobody can be found again: such a captain's record would
  // count as free and be handed to the next new caller.
  if (utility::RTRIM(ctx.USERNAME).empty())
    refuse(ctx, "Sorry, your BBS gave no user name, so no captain can be found or created!",
           "Please inform SYSOP!");
  ctx.PLAYERNUM = 0;
  bool found = false;
  // The caller's own name first; failing that, a name stored before names
  // were made safe that stands for his.
  int match = -1;
  for (int i = kFirstCallerRecord; match < 0 && i <= globals::MAXPLYRS; ++i)
    if (ctx.PLAYERDATA[static_cast<size_t>(i)].PNAME == ctx.USERNAME) match = i;
  for (int i = kFirstCallerRecord; match < 0 && i <= globals::MAXPLYRS; ++i)
    if (stands_for(ctx.PLAYERDATA[static_cast<size_t>(i)].PNAME, ctx.USERNAME)) match = i;
  if (match >= 0) {
    const int i = match;
    // One call at a time plays a captain; the claim lasts the call.
    if (!ctx.node_locks.claim_captain(i)) refuse_elsewhere(ctx);
    ctx.PLAYERNUM = static_cast<int16_t>(i);
    globals::INITCURRENT(ctx, static_cast<uint8_t>(i));
    // A record left half blank is repaired to a free one: the caller is new.
    found = !globals::is_free_record(ctx.CURRENTPLYR);
    if (!found) {
      ctx.PLAYERDATA[static_cast<size_t>(i)].PNAME = ctx.CURRENTPLYR.NAME;
      ctx.PLAYERDATA[static_cast<size_t>(i)].PALIAS = ctx.CURRENTPLYR.ALIAS;
    }
  }
  std::string today = PLAYDATE(ctx);
  if (found && ctx.CURRENTPLYR.DEAD && ctx.CURRENTPLYR.LASTPLAY.str() != today) {
    utility::CLEARSCREEN(ctx);
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "Sorry " + ctx.CURRENTPLYR.NAME.str() + " You've already died once today!");
    DISPLAY(ctx, 0, kWhite, 0, "Please come back tomorrow!");
    CRLF(ctx);
    comkit::HALT(kNormal);
  }
  if (found) {
    globals::play_captain(ctx, ctx.PLAYERNUM);
    WELCOMEBACK(ctx);
  } else {
    GETNEWPLAYER(ctx);
  }
  ctx.CURRENTPLYR.LASTPLAY = today;
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
}

}  // namespace door::call
