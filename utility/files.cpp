#include "utility/files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "comkit/comkit.h"
#include "comkit/platform.h"

namespace utility {

namespace {

constexpr const char* kTeamFile = "TEAM.DAT";
constexpr const char* kLotteryFile = "LOTTERY.DAT";

}  // namespace

void TEAMINIT(globals::Context& ctx) {
  ctx.TEAMCNT = 0;
  for (auto& t : ctx.TEAMDATA) t = globals::TREC{};
  globals::RecordFile file;
  if (!file.open(kTeamFile, globals::TREC::kSize)) return;
  const size_t count = file.count();
  for (size_t n = 0; n < count; ++n) {
    if (ctx.TEAMCNT >= kMaxTeams) {
      comkit::LOCALWRITELN(ctx, "TEAM.DAT holds " + std::to_string(count) + " teams; only the first " +
                                    std::to_string(kMaxTeams) + " are kept.");
      break;
    }
    globals::TREC team;
    if (!file.read(n, team)) break;
    const int number = ctx.TEAMCNT + 1;
    // A slot naming a record past the last captain cannot be followed.
    for (auto& slot : team.PLYRS) {
      if (slot > globals::MAXPLYRS) {
        comkit::LOCALWRITELN(ctx, "TEAM.DAT: team " + std::to_string(number) + " names captain " +
                                      std::to_string(slot) + ", who cannot exist; the slot is cleared.");
        slot = 0;
      }
    }
    if (team.LEADER > globals::MAXPLYRS) team.LEADER = team.PLYRS[0];
    ctx.TEAMDATA[static_cast<size_t>(number)] = team;
    ctx.TEAMCNT = number;
  }
  file.close();
}

void WRITETEAMDATA(globals::Context& ctx) {
  globals::RecordFile file;
  bool opened = false;
  try {
    opened = file.open(kTeamFile, globals::TREC::kSize, globals::RecordFile::Open::Truncate);
  } catch (const comkit::RunTimeError&) {
    opened = false;
  }
  if (!opened) {
    comkit::DISPLAY(ctx, 0, 14, 0, "SYSTEM ERROR WRITING TEAM DATA FILE!");
    comkit::HALT(10);
  }
  const int old_count = std::min<int32_t>(ctx.TEAMCNT, kMaxTeams);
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
  file.close();
  for (int t = written + 1; t <= old_count; ++t) ctx.TEAMDATA[static_cast<size_t>(t)] = globals::TREC{};
  ctx.TEAMCNT = written;
  // Highest first, so each captain is compared with the old numbers.
  for (auto it = dropped.rbegin(); it != dropped.rend(); ++it) FIXPLYRTEAM(ctx, *it);
  if (written == 0) {
    ctx.TEAMCNT = 0;
    comkit::delete_file(kTeamFile);
  }
}

bool modify_teams(globals::Context& ctx, const std::function<bool(globals::Context&)>& change) {
  TEAMINIT(ctx);
  if (!change(ctx)) return false;
  WRITETEAMDATA(ctx);
  return true;
}

void FIXPLYRTEAM(globals::Context& ctx, int team) {
  if (ctx.CURRENTPLYR.TEAM > team) --ctx.CURRENTPLYR.TEAM;
  if (!ctx.PLAYERS.is_open()) return;
  for (int n = 0; n <= globals::MAXPLYRS; ++n) {
    globals::PLAYREC rec;
    if (!ctx.PLAYERS.read(static_cast<size_t>(n), rec)) break;
    if (rec.TEAM > team) {
      --rec.TEAM;
      globals::UPDATEPLAYER(ctx, rec, n);
    }
  }
}

int32_t PLCOUNT(const globals::Context& ctx, int n) {
  int32_t count = 0;
  for (const auto& p : ctx.PLANETDATA)
    if (p.PL_CONTROL == n) ++count;
  return count;
}

void OPENLOTTERY(globals::RecordFile& file) {
  // Failure to create the file is thrown as a run-time error by open().
  if (!file.open(kLotteryFile, globals::LOTOREC::kSize, globals::RecordFile::Open::Create))
    throw comkit::RunTimeError(5, "cannot open or create LOTTERY.DAT");
}

void CLOSELOTTERY(globals::RecordFile& file) { file.close(); }

}  // namespace utility
