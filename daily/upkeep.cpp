// Captain upkeep: the day's turns, dead captains freed with their teams,
// tickets and planets, protection counted down.
#include <algorithm>
#include <string>

#include "comkit/comkit.h"
#include "comkit/platform.h"
#include "daily/daily.h"
#include "utility/files.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace daily {

namespace {

const std::string kBlankName(35, ' ');

bool is_captain_number(int n) { return n >= 1 && n <= globals::MAXPLYRS; }

// The team side of freeing captain i, whose record is in CURRENTPLYR.
void release_from_team(DailyContext& ctx, int i) {
  const int t = ctx.CURRENTPLYR.TEAM;
  if (t > ctx.TEAMCNT) {
    warn(ctx, "Captain " + std::to_string(i) + " names team " + std::to_string(t) +
                  ", which does not exist; no team is changed.");
    return;
  }
  globals::TREC& team = ctx.TEAMDATA[static_cast<size_t>(t)];
  if (team.PLYRS[0] == i) {
    const int survivor = team.PLYRS[1];
    if (survivor > 0) {
      // The survivor leads from now on, in the team record too: the dead
      // founder's record is freed tonight and may go to a new caller, who
      // must not be shown as the leader of a team he never joined.
      team.LEADER = static_cast<uint8_t>(survivor);
      team.PLYRS[0] = static_cast<uint8_t>(survivor);
      team.PLYRS[1] = 0;
      FIXTEAM(ctx, survivor);
      utility::HAPPANED(ctx, survivor, "Due to the untimely death of your team leader, you have been Promoted!");
    } else {
      team.ACTIVE = false;
    }
    utility::WRITETEAMDATA(ctx);
  } else if (team.PLYRS[1] == i) {
    team.PLYRS[1] = 0;
    const int leader = team.PLYRS[0];  // the write may renumber the table
    utility::WRITETEAMDATA(ctx);
    if (is_captain_number(leader)) utility::HAPPANED(ctx, leader, "One of the members of your Team was Eliminated!");
  } else {
    // A slot held by someone else must not be emptied for him.
    warn(ctx, "Captain " + std::to_string(i) + " is not listed in team " + std::to_string(t) +
                  "; no team is changed.");
  }
}

}  // namespace

uint16_t new_turns(uint16_t turns, int16_t dayturns, bool is_empire) {
  int64_t t = turns;
  if (!is_empire) t += dayturns;
  if (t > 2 * static_cast<int64_t>(dayturns)) t = dayturns;
  return static_cast<uint16_t>(std::clamp<int64_t>(t, 0, 65535));
}

void CLEARLOGS(DailyContext& /*ctx*/) {
  comkit::delete_file("FSNEWS.ASC");
  comkit::delete_file("FS_SYSOP.ASC");
}

void CAPTAIN_UPKEEP(DailyContext& ctx) {
  say(ctx, "                  FARSPAN DAILY MAINTAINCE in Progress...");
  say(ctx, "");
  CLEARLOGS(ctx);
  progress(ctx, "Giving each player " + std::to_string(ctx.DEFAULT.DAYTURNS) + " turns...");
  // Every file the night needs is whole before anything is changed.
  if (!ctx.PLAYERS.is_open()) globals::require_records(ctx, ctx.PLAYERS, globals::kPlayersFile, kCaptains);
  refuse_cut_planets(ctx);

  const int count = captain_count(ctx);
  for (int i = 0; i < count; ++i) {
    spin(ctx);
    if (!read_captain(ctx, i, ctx.CURRENTPLYR)) break;
    globals::PLAYREC& p = ctx.CURRENTPLYR;
    p.TURNS = new_turns(p.TURNS, ctx.DEFAULT.DAYTURNS, p.ALIAS == std::string_view("MALACHI"));
    if (p.DEAD) {
      if (p.TEAM > 0) release_from_team(ctx, i);
      p.NAME = kBlankName;
      p.ALIAS = kBlankName;
      p.TEAM = -1;
      p.DEAD = false;
      LOTTOKILL(ctx, static_cast<uint8_t>(i));
      KILLPLANETS(ctx, static_cast<int16_t>(i));
    }
    if (p.PROTECT > 0) --p.PROTECT;
    p.WORK1 = 0;
    ctx.PLAYERS.write(static_cast<size_t>(i), p);
  }
  ctx.PLAYERNUM = 0;
  done(ctx);
  DAILYLOTTERY(ctx);
}

void KILLPLANETS(DailyContext& ctx, int16_t PNUM) {
  globals::RecordFile<globals::PLANETREC> file;
  if (!file.open(globals::kPlanetFile)) fail(ctx, "PLANET FILE MISSING ABORTING! PLEASE RESTART", kPlanetFileLost);
  if (file.count() < static_cast<size_t>(kPlanets))
    globals::refuse_damaged(ctx, globals::kPlanetFile.name, file.count(), kPlanets);
  // CONTROL 0 marks an uncontrolled planet, not one of the system record's.
  if (PNUM <= 0 || PNUM > globals::MAXPLYRS) return;
  const std::vector<globals::PLANETREC> planets = file.read_all(kPlanets);
  for (size_t n = 0; n < planets.size(); ++n) {
    globals::PLANETREC planet = planets[n];
    if (planet.CONTROL != PNUM) continue;
    planet.CONTROL = 255;
    file.write(n, planet);
  }
}

void FIXTEAM(DailyContext& ctx, int32_t N) {
  globals::PLAYREC rec;
  if (!read_captain(ctx, N, rec)) return;
  rec.TEAMLEADER = static_cast<int16_t>(N);
  ctx.PLAYERS.write(static_cast<size_t>(N), rec);
}

}  // namespace daily
