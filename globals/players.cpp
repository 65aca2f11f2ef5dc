// PLAYERS.DAT: the captains, their summaries, and every read and write of a
// captain record.
#include "globals/context.h"

#include "globals/nodes.h"

#include <string>
#include <vector>

namespace globals {

namespace {

void check_captain_number(const Context& ctx, int n) {
  if (n < 0 || n >= static_cast<int>(ctx.PLAYERDATA.size()))
    throw comkit::RunTimeError(comkit::kRangeError, "captain record " + std::to_string(n) + " out of range");
}

// What a write refreshes in the captain's summary; the turns, the date of
// the last call and the team keep their start-up values.
void refresh_summary(Context& ctx, int n, const PLAYREC& rec) {
  MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
  m.PNAME = rec.NAME;
  m.PALIAS = rec.ALIAS;
  m.PXLOC = rec.XLOC;
  m.PYLOC = rec.YLOC;
  m.PDEAD = rec.DEAD;
}

}  // namespace

void INITPLAYERS(Context& ctx) {
  announce_loading(ctx, "players.dat");
  require_records(ctx, ctx.PLAYERS, kPlayersFile, MAXPLYRS + 1);
  const std::vector<PLAYREC> players = ctx.PLAYERS.read_all(MAXPLYRS + 1);
  for (size_t n = 0; n < players.size(); ++n) ctx.PLAYERDATA[n] = summary_of(players[n]);
  ctx.HORDEX = players[0].XLOC;
  ctx.HORDEY = players[0].YLOC;
  // The records are read through CURRENTPLYR, which keeps the last one.
  ctx.CURRENTPLYR = players.back();
  ctx.PLAYERNUM = 0;
}

void INITCURRENT(Context& ctx, uint8_t n) {
  if (!ctx.PLAYERS.read(n, ctx.CURRENTPLYR)) ctx.CURRENTPLYR = blank_player();
  auto blank = [](const PString<35>& s) { return s.str().find_first_not_of(' ') == std::string::npos; };
  const std::string spaces(35, ' ');
  if (blank(ctx.CURRENTPLYR.ALIAS)) {
    ctx.CURRENTPLYR.ALIAS = spaces;
    ctx.CURRENTPLYR.NAME = spaces;
    ctx.PLAYERS.write(n, ctx.CURRENTPLYR);
  }
  if (blank(ctx.CURRENTPLYR.NAME)) {
    ctx.CURRENTPLYR.ALIAS = spaces;
    ctx.CURRENTPLYR.NAME = spaces;
    ctx.PLAYERS.write(n, ctx.CURRENTPLYR);
  }
}

void UPDATEPLAYER(Context& ctx, const PLAYREC& rec, int n) {
  check_captain_number(ctx, n);
  // The own captain merges what other nodes changed meanwhile.
  refresh_summary(ctx, n, write_captain(ctx, rec, n));
  report_own_captain_lost(ctx);
}

void FPLAYER2(Context& ctx, uint8_t n) {
  if (!ctx.PLAYERS.read(n, ctx.PLAYER2)) ctx.PLAYER2 = blank_player();
}

bool modify_player(Context& ctx, int n, PLAYREC& rec, const std::function<bool(PLAYREC&)>& change) {
  check_captain_number(ctx, n);
  const auto at = static_cast<size_t>(n);
  bool changed;
  {
    auto held = ctx.PLAYERS.lock(at);
    HoldingLock counted(ctx);
    if (!ctx.PLAYERS.read(at, rec)) rec = blank_player();
    const PLAYREC file = rec;
    if (n == ctx.own.n) take_in_other_changes(ctx, file);
    changed = change(rec);
    if (n == ctx.own.n) keep_loss(ctx, rec, file);
    if (changed) ctx.PLAYERS.write(at, rec);
    // Changed by this very call, the own record is what the call wrote, as
    // UPDATEPLAYER from another buffer makes it.
    if (changed && n == ctx.own.n) ctx.own.base = rec;
  }
  if (changed) refresh_summary(ctx, n, rec);
  report_own_captain_lost(ctx);
  return changed;
}

int32_t CARRIED(const Context& ctx) {
  int64_t sum = 0;
  for (int32_t c : ctx.CURRENTPLYR.COMMODITIES) sum += c;
  return saturate_longint(sum);
}

}  // namespace globals
