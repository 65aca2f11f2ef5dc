#include "globals/context.h"

#include "globals/nodes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace globals {

namespace {

void say_yellow(Context& ctx, std::string_view text) { comkit::DISPLAY(ctx, 0, comkit::colours::kYellow, 0, text); }

// Reads the single record of an open one-record file. A file too short for
// its record is reported and left as it is: false, the built-in values stand in.
template <class R>
bool read_single(Context& ctx, const RecordFile<R>& f, std::string_view name, R& rec) {
  if (f.read(0, rec)) return true;
  comkit::LOCALWRITELN(ctx, std::string(name) + " is too short for its record; using the built-in values.");
  rec = R{};
  return false;
}

}  // namespace

void Context::report_fault(std::string_view text) { say_yellow(*this, text); }

void refuse_data(Context& ctx, std::string_view text) {
  ctx.report_fault(text);
  comkit::HALT(kDataMissing);
}

void refuse_damaged(Context& ctx, std::string_view name, size_t have, size_t need) {
  refuse_data(ctx, std::string(name) + " is damaged (" + std::to_string(have) + " of " + std::to_string(need) +
                       " records)! Please inform SYSOP!");
}

void GETCONFIG(Context& ctx, ConfigReader who) {
  if (comkit::file_exists(kDefaultsFile.name)) {
    // There but not to be opened (a directory, no permission) is an
    // input/output failure, not a missing file.
    RecordFile<DFLTREC> f;
    if (!f.open(kDefaultsFile)) throw comkit::RunTimeError(comkit::kAccessDenied, "cannot open FARSPAN.DEF");
    read_single(ctx, f, kDefaultsFile.name, ctx.DEFAULT);
  } else {
    ctx.DEFAULT = DFLTREC{};
    RecordFile<DFLTREC> f;
    f.rewrite(kDefaultsFile);
    f.write(0, ctx.DEFAULT);
  }
  if (who == ConfigReader::Daily) return;
  ctx.CONFIGDATA = CONFIGREC{};
  RecordFile<CONFIGREC> cfg;
  if (!cfg.open(kConfigFile) || !read_single(ctx, cfg, kConfigFile.name, ctx.CONFIGDATA)) {
    // Nothing is written: the built-in values stand in for a missing file.
    ctx.CONFIGDATA.DATAPATH = "C:\\QUICKBBS\\FARSPAN";
    ctx.CONFIGDATA.BBS = "QBBS";
    if (who == ConfigReader::Setup) ctx.CONFIGDATA.BBSTYPE = 1;
  }
}

void INITPLAYERS(Context& ctx) {
  comkit::CURSORPOS(ctx, 15, 15);
  say_yellow(ctx, "INITALIZING: <players.dat>");
  require_records(ctx, ctx.PLAYERS, kPlayersFile, MAXPLYRS + 1);
  const std::vector<PLAYREC> players = ctx.PLAYERS.read_all(MAXPLYRS + 1);
  for (size_t n = 0; n < players.size(); ++n) ctx.PLAYERDATA[n] = summary_of(players[n]);
  ctx.HORDEX = players[0].XLOC;
  ctx.HORDEY = players[0].YLOC;
  // The records are read through CURRENTPLYR, which keeps the last one.
  ctx.CURRENTPLYR = players.back();
  ctx.PLAYERNUM = 0;
}

void INITPLANETS(Context& ctx) {
  comkit::CURSORPOS(ctx, 15, 15);
  say_yellow(ctx, "INITALIZING: <planet.dat>");
  require_records(ctx, ctx.PLANETFILE, kPlanetFile, MAXPLANET + 1);
  const std::vector<PLANETREC> planets = ctx.PLANETFILE.read_all(MAXPLANET + 1);
  for (size_t n = 0; n < planets.size(); ++n) {
    const PLANETREC& p = planets[n];
    MEMPLANET& m = ctx.PLANETDATA[n];
    m.PL_NAME = p.NAME;
    m.PL_XLOC = p.XLOC;
    m.PL_YLOC = p.YLOC;
    m.PL_CONTROL = p.CONTROL;
    m.PL_RACE = p.RACE;
  }
  // The records are read through PLANETINFO, which keeps the last one.
  ctx.PLANETINFO = planets.back();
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
    throw comkit::RunTimeError(comkit::kRangeError, "captain record " + std::to_string(n) + " out of range");
  // The own captain merges what other nodes changed meanwhile.
  const PLAYREC written = write_captain(ctx, rec, n);
  MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
  m.PNAME = written.NAME;
  m.PALIAS = written.ALIAS;
  m.PXLOC = written.XLOC;
  m.PYLOC = written.YLOC;
  m.PDEAD = written.DEAD;
}

void FPLAYER2(Context& ctx, uint8_t n) {
  if (!ctx.PLAYERS.read(n, ctx.PLAYER2)) ctx.PLAYER2 = blank_player();
}

void GETPLANETINFO(Context& ctx, uint16_t n) {
  if (n > MAXPLANET) throw comkit::RunTimeError(comkit::kRangeError, "planet record " + std::to_string(n) + " out of range");
  if (!ctx.PLANETFILE.read(n, ctx.PLANETINFO)) throw comkit::RunTimeError(comkit::kReadError, "PLANET.DAT is cut short");
}

void UPDATEPLANET(Context& ctx, const PLANETREC& rec, int n) {
  if (n < 0 || n > MAXPLANET) throw comkit::RunTimeError(comkit::kRangeError, "planet record " + std::to_string(n) + " out of range");
  auto held = ctx.PLANETFILE.lock(static_cast<size_t>(n));
  ctx.PLANETFILE.write(static_cast<size_t>(n), rec);
}

bool modify_planet(Context& ctx, int n, PLANETREC& rec, const std::function<bool(PLANETREC&)>& change) {
  if (n < 0 || n > MAXPLANET) throw comkit::RunTimeError(comkit::kRangeError, "planet record " + std::to_string(n) + " out of range");
  const auto at = static_cast<size_t>(n);
  auto held = ctx.PLANETFILE.lock(at);
  HoldingLock counted(ctx);
  if (!ctx.PLANETFILE.read(at, rec)) throw comkit::RunTimeError(comkit::kReadError, "PLANET.DAT is cut short");
  const bool changed = change(rec);
  if (changed) ctx.PLANETFILE.write(at, rec);
  return changed;
}

bool modify_player(Context& ctx, int n, PLAYREC& rec, const std::function<bool(PLAYREC&)>& change) {
  if (n < 0 || n >= static_cast<int>(ctx.PLAYERDATA.size()))
    throw comkit::RunTimeError(comkit::kRangeError, "captain record " + std::to_string(n) + " out of range");
  const auto at = static_cast<size_t>(n);
  bool changed;
  {
    auto held = ctx.PLAYERS.lock(at);
    HoldingLock counted(ctx);
    if (!ctx.PLAYERS.read(at, rec)) rec = blank_player();
    changed = change(rec);
    // The own captain's record too is written as changed here; his
    // CURRENTPLYR takes the change in at its next write, like another
    // node's.
    if (changed) ctx.PLAYERS.write(at, rec);
  }
  if (changed) {
    MEMPLR& m = ctx.PLAYERDATA[at];
    m.PNAME = rec.NAME;
    m.PALIAS = rec.ALIAS;
    m.PXLOC = rec.XLOC;
    m.PYLOC = rec.YLOC;
    m.PDEAD = rec.DEAD;
  }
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
  RecordFile<SPACEJUNK> f;
  if (!f.open(kDebrisFile)) return;
  // Only the first 256 records can be indexed; later ones are never found.
  const std::vector<SPACEJUNK> debris = f.read_all(kDebrisSlots);
  for (size_t i = 0; i < debris.size(); ++i) {
    ctx.DEBRISDATA = debris[i];
    ctx.DINDEX[i] = MEMJUNK{ctx.DEBRISDATA.DEBRISX, ctx.DEBRISDATA.DEBRISY, ctx.DEBRISDATA.ACTIVE};
    ctx.DEBRISCNT = static_cast<uint8_t>(i);
  }
}

void INITMINES(Context& ctx) {
  ctx.MINECNT = 0;
  RecordFile<MINES> f;
  if (!f.open(kMinesFile)) return;
  const std::vector<MINES> mines = f.read_all(kMineSlots);
  std::copy(mines.begin(), mines.end(), ctx.MINEDATA.begin());
  ctx.MINECNT = static_cast<uint16_t>(mines.size());
}

void INITRACES(Context& ctx) {
  comkit::CURSORPOS(ctx, 15, 15);
  say_yellow(ctx, "INITALIZING: <race.sys>");
  RecordFile<RACEREC> f;
  require_records(ctx, f, kRaceFile, ctx.RACE.size());
  const std::vector<RACEREC> races = f.read_all(ctx.RACE.size());
  std::copy(races.begin(), races.end(), ctx.RACE.begin());
}

void append_debris(Context& ctx, const SPACEJUNK& junk) {
  RecordFile<SPACEJUNK> f;
  f.create(kDebrisFile);
  const size_t n = f.append(junk);
  // The new patch is found from the next call on: its index entry stays off.
  if (n < kDebrisSlots) {
    ctx.DINDEX[n].ACTIVE = false;
    ctx.DEBRISCNT = static_cast<uint8_t>(n);
  }
}

void deactivate_debris(Context& ctx, int n) {
  if (n < 0) return;
  RecordFile<SPACEJUNK> f;
  if (f.open(kDebrisFile)) {
    auto held = f.lock(static_cast<size_t>(n));
    if (f.read(static_cast<size_t>(n), ctx.DEBRISDATA)) {
      ctx.DEBRISDATA.ACTIVE = false;
      f.write(static_cast<size_t>(n), ctx.DEBRISDATA);
    }
  }
  if (n < kDebrisSlots) ctx.DINDEX[static_cast<size_t>(n)].ACTIVE = false;
}

bool add_mine(Context& ctx, uint16_t x, uint16_t y) {
  RecordFile<MINES> f;
  f.create(kMinesFile);
  if (ctx.MINECNT >= kMineSlots) return false;
  const MINES m{x, y, true};
  // Counted and written at once: another node may lay a mine this instant.
  const std::optional<size_t> at = f.append_below(m, kMineSlots);
  if (!at) return false;
  ctx.MINEDATA[*at] = m;
  ctx.MINECNT = static_cast<uint16_t>(*at + 1);
  return true;
}

void deactivate_mine(Context& ctx, int n) {
  if (n < 0 || n >= kMineSlots) return;
  ctx.MINEDATA[static_cast<size_t>(n)].ACTIVE = false;
  RecordFile<MINES> f;
  if (f.open(kMinesFile) && static_cast<size_t>(n) < f.count()) {
    // Only the flag is this call's to change: the place stays as the file
    // has it.
    auto held = f.lock(static_cast<size_t>(n));
    MINES now;
    if (f.read(static_cast<size_t>(n), now)) {
      now.ACTIVE = false;
      f.write(static_cast<size_t>(n), now);
    }
  }
}

}  // namespace globals
