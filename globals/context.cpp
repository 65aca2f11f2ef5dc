#include "globals/context.h"

#include <algorithm>
#include <string>

namespace globals {

namespace {

void say_yellow(Context& ctx, std::string_view text) { comkit::DISPLAY(ctx, 0, 14, 0, text); }

[[noreturn]] void refuse_damaged(Context& ctx, std::string_view file, size_t have, size_t need) {
  say_yellow(ctx, std::string(file) + " is damaged (" + std::to_string(have) + " of " + std::to_string(need) +
                      " records)! Please inform SYSOP!");
  comkit::HALT(4);
}

// Reads the single record of an open one-record file. A file too short for
// its record is reported and left as it is: false, the built-in values stand in.
template <class R>
bool read_single(Context& ctx, const RecordFile& f, std::string_view name, R& rec) {
  if (f.read(0, rec)) return true;
  comkit::LOCALWRITELN(ctx, std::string(name) + " is too short for its record; using the built-in values.");
  rec = R{};
  return false;
}

}  // namespace

void GETCONFIG(Context& ctx, ConfigReader who) {
  if (comkit::file_exists("FARSPAN.DEF")) {
    // There but not to be opened (a directory, no permission) is an
    // input/output failure, not a missing file.
    RecordFile f;
    if (!f.open("FARSPAN.DEF", DFLTREC::kSize)) throw comkit::RunTimeError(5, "cannot open FARSPAN.DEF");
    read_single(ctx, f, "FARSPAN.DEF", ctx.DEFAULT);
  } else {
    ctx.DEFAULT = DFLTREC{};
    RecordFile f;
    f.open("FARSPAN.DEF", DFLTREC::kSize, RecordFile::Open::Truncate);
    f.write(0, ctx.DEFAULT);
  }
  if (who == ConfigReader::Daily) return;
  ctx.CONFIGDATA = CONFIGREC{};
  RecordFile cfg;
  if (!cfg.open("FARSPAN.CFG", CONFIGREC::kSize) || !read_single(ctx, cfg, "FARSPAN.CFG", ctx.CONFIGDATA)) {
    // Nothing is written: the built-in values stand in for a missing file.
    ctx.CONFIGDATA.DATAPATH = "C:\\QUICKBBS\\FARSPAN";
    ctx.CONFIGDATA.BBS = "QBBS";
    if (who == ConfigReader::Setup) ctx.CONFIGDATA.BBSTYPE = 1;
  }
}

void INITPLAYERS(Context& ctx) {
  comkit::CURSORPOS(ctx, 15, 15);
  say_yellow(ctx, "INITALIZING: <players.dat>");
  if (!ctx.PLAYERS.open("PLAYERS.DAT", PLAYREC::kSize)) {
    say_yellow(ctx, "PLAYER.DAT file missing! Please inform SYSOP!");
    comkit::HALT(4);
  }
  size_t have = ctx.PLAYERS.count();
  if (have < MAXPLYRS + 1) refuse_damaged(ctx, "PLAYERS.DAT", have, MAXPLYRS + 1);
  for (int n = 0; n <= MAXPLYRS; ++n) {
    ctx.PLAYERS.read(static_cast<size_t>(n), ctx.CURRENTPLYR);
    const PLAYREC& p = ctx.CURRENTPLYR;
    ctx.PLAYERDATA[static_cast<size_t>(n)] = summary_of(p);
    if (n == 0) {
      ctx.HORDEX = p.XLOC;
      ctx.HORDEY = p.YLOC;
    }
  }
  ctx.PLAYERNUM = 0;
}

void INITPLANETS(Context& ctx) {
  comkit::CURSORPOS(ctx, 15, 15);
  say_yellow(ctx, "INITALIZING: <planet.dat>");
  if (!ctx.PLANETFILE.open("PLANET.DAT", PLANETREC::kSize)) {
    say_yellow(ctx, "PLANET.DAT file missing! Please inform SYSOP!");
    comkit::HALT(4);
  }
  size_t have = ctx.PLANETFILE.count();
  if (have < MAXPLANET + 1) refuse_damaged(ctx, "PLANET.DAT", have, MAXPLANET + 1);
  for (int n = 0; n <= MAXPLANET; ++n) {
    ctx.PLANETFILE.read(static_cast<size_t>(n), ctx.PLANETINFO);
    MEMPLANET& m = ctx.PLANETDATA[static_cast<size_t>(n)];
    m.PL_NAME = ctx.PLANETINFO.NAME;
    m.PL_XLOC = ctx.PLANETINFO.XLOC;
    m.PL_YLOC = ctx.PLANETINFO.YLOC;
    m.PL_CONTROL = ctx.PLANETINFO.CONTROL;
    m.PL_RACE = ctx.PLANETINFO.RACE;
  }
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
  if (n < 0 || n >= static_cast<int>(ctx.PLAYERDATA.size()))
    throw comkit::RunTimeError(201, "captain record " + std::to_string(n) + " out of range");
  ctx.PLAYERS.write(static_cast<size_t>(n), rec);
  MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
  m.PNAME = rec.NAME;
  m.PALIAS = rec.ALIAS;
  m.PXLOC = rec.XLOC;
  m.PYLOC = rec.YLOC;
  m.PDEAD = rec.DEAD;
}

void FPLAYER2(Context& ctx, uint8_t n) {
  if (!ctx.PLAYERS.read(n, ctx.PLAYER2)) ctx.PLAYER2 = blank_player();
}

void GETPLANETINFO(Context& ctx, uint16_t n) {
  if (n > MAXPLANET) throw comkit::RunTimeError(201, "planet record " + std::to_string(n) + " out of range");
  if (!ctx.PLANETFILE.read(n, ctx.PLANETINFO)) throw comkit::RunTimeError(100, "PLANET.DAT is cut short");
}

void UPDATEPLANET(Context& ctx, const PLANETREC& rec, int n) {
  if (n < 0 || n > MAXPLANET) throw comkit::RunTimeError(201, "planet record " + std::to_string(n) + " out of range");
  ctx.PLANETFILE.write(static_cast<size_t>(n), rec);
}

bool modify_planet(Context& ctx, int n, PLANETREC& rec, const std::function<bool(PLANETREC&)>& change) {
  if (n < 0 || n > MAXPLANET) throw comkit::RunTimeError(201, "planet record " + std::to_string(n) + " out of range");
  if (!ctx.PLANETFILE.read(static_cast<size_t>(n), rec)) throw comkit::RunTimeError(100, "PLANET.DAT is cut short");
  const bool changed = change(rec);
  if (changed) UPDATEPLANET(ctx, rec, n);
  return changed;
}

bool modify_player(Context& ctx, int n, PLAYREC& rec, const std::function<bool(PLAYREC&)>& change) {
  if (n < 0 || n >= static_cast<int>(ctx.PLAYERDATA.size()))
    throw comkit::RunTimeError(201, "captain record " + std::to_string(n) + " out of range");
  if (!ctx.PLAYERS.read(static_cast<size_t>(n), rec)) rec = blank_player();
  const bool changed = change(rec);
  if (changed) UPDATEPLAYER(ctx, rec, n);
  return changed;
}

int32_t CARRIED(const Context& ctx) {
  int64_t sum = 0;
  for (int32_t c : ctx.CURRENTPLYR.COMMODITIES) sum += c;
  return saturate_longint(sum);
}

void INITDEBRIS(Context& ctx) {
  ctx.DEBRISCNT = 0;
  ctx.DINDEX.fill(MEMJUNK{});
  RecordFile f;
  if (!f.open("DEBRIS.DAT", SPACEJUNK::kSize)) return;
  // Only the first 256 records can be indexed; later ones are never found.
  size_t n = std::min<size_t>(f.count(), kDebrisSlots);
  for (size_t i = 0; i < n; ++i) {
    f.read(i, ctx.DEBRISDATA);
    ctx.DINDEX[i] = MEMJUNK{ctx.DEBRISDATA.DEBRISX, ctx.DEBRISDATA.DEBRISY, ctx.DEBRISDATA.ACTIVE};
    ctx.DEBRISCNT = static_cast<uint8_t>(i);
  }
}

void INITMINES(Context& ctx) {
  ctx.MINECNT = 0;
  RecordFile f;
  if (!f.open("MINED.DAT", MINES::kSize)) return;
  size_t n = std::min<size_t>(f.count(), kMineSlots);
  for (size_t i = 0; i < n; ++i) {
    f.read(i, ctx.MINEDATA[i]);
    ctx.MINECNT = static_cast<uint16_t>(i + 1);
  }
}

void INITRACES(Context& ctx) {
  comkit::CURSORPOS(ctx, 15, 15);
  say_yellow(ctx, "INITALIZING: <race.sys>");
  RecordFile f;
  if (!f.open("RACE.SYS", RACEREC::kSize)) {
    say_yellow(ctx, "RACE.SYS file missing! Please inform SYSOP!");
    comkit::HALT(4);
  }
  if (f.count() < ctx.RACE.size()) refuse_damaged(ctx, "RACE.SYS", f.count(), ctx.RACE.size());
  for (size_t i = 0; i < ctx.RACE.size(); ++i) f.read(i, ctx.RACE[i]);
}

void append_debris(Context& ctx, const SPACEJUNK& junk) {
  RecordFile f;
  f.open("DEBRIS.DAT", SPACEJUNK::kSize, RecordFile::Open::Create);
  size_t n = f.count();
  f.write(n, junk);
  // The new patch is found from the next call on: its index entry stays off.
  if (n < kDebrisSlots) {
    ctx.DINDEX[n].ACTIVE = false;
    ctx.DEBRISCNT = static_cast<uint8_t>(n);
  }
}

void deactivate_debris(Context& ctx, int n) {
  if (n < 0) return;
  RecordFile f;
  if (f.open("DEBRIS.DAT", SPACEJUNK::kSize) && f.read(static_cast<size_t>(n), ctx.DEBRISDATA)) {
    ctx.DEBRISDATA.ACTIVE = false;
    f.write(static_cast<size_t>(n), ctx.DEBRISDATA);
  }
  if (n < kDebrisSlots) ctx.DINDEX[static_cast<size_t>(n)].ACTIVE = false;
}

bool add_mine(Context& ctx, uint16_t x, uint16_t y) {
  RecordFile f;
  f.open("MINED.DAT", MINES::kSize, RecordFile::Open::Create);
  size_t n = f.count();
  if (n >= kMineSlots || ctx.MINECNT >= kMineSlots) return false;
  MINES m{x, y, true};
  f.write(n, m);
  ctx.MINEDATA[n] = m;
  ctx.MINECNT = static_cast<uint16_t>(n + 1);
  return true;
}

void deactivate_mine(Context& ctx, int n) {
  if (n < 0 || n >= kMineSlots) return;
  ctx.MINEDATA[static_cast<size_t>(n)].ACTIVE = false;
  RecordFile f;
  if (f.open("MINED.DAT", MINES::kSize) && static_cast<size_t>(n) < f.count())
    f.write(static_cast<size_t>(n), ctx.MINEDATA[static_cast<size_t>(n)]);
}

}  // namespace globals
