// The shared game data of a program: the working records, the in-memory
// tables built at start-up, the open data files and the configuration, with
// the routines through which every program reads and writes them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "comkit/comkit.h"
#include "globals/data_files.h"
#include "globals/lock.h"
#include "globals/recfile.h"
#include "globals/records.h"
#include "globals/tables.h"

namespace globals {

// The exit code of a program that cannot do without a data file that is
// missing or damaged.
inline constexpr int kDataMissing = 4;

inline constexpr int kDebrisSlots = 256;  // DINDEX holds records 0..255
inline constexpr int kMineSlots = 1001;   // MINEDATA holds mines 0..1000
inline constexpr int kTeamSlots = 51;     // TEAMDATA entries 0..50, 1..50 used

struct Context : comkit::Comkit {
  using comkit::Comkit::Comkit;

  // Shows why the program must stop over a data file (missing or damaged),
  // just before it ends with kDataMissing: in yellow, on a line of its own.
  // A program whose screen keeps lines open (the nightly run's progress
  // lines) ends its open line first.
  virtual void report_fault(std::string_view text);

  // Called, with no record locked by the merge, once another program's
  // change merged into the captain this call plays has destroyed him (DEAD
  // set) or struck him off (his record emptied): the door ends the call
  // there. Nothing happens by default.
  virtual void own_captain_lost() {}

  // Captains and planets.
  std::array<MEMPLR, 103> PLAYERDATA{};
  std::array<MEMPLANET, 352> PLANETDATA{};
  PLAYREC CURRENTPLYR;
  int16_t PLAYERNUM = 0;
  PLAYREC PLAYER2;
  PLANETREC PLANETINFO;
  PLANETREC TEMPLANET;
  int16_t PLANETNUM = -1;
  uint16_t HORDEX = 0, HORDEY = 0;
  RecordFile<PLAYREC> PLAYERS;       // PLAYERS.DAT, open for the whole run
  RecordFile<PLANETREC> PLANETFILE;  // PLANET.DAT, open for the whole run

  // Configuration.
  CONFIGREC CONFIGDATA;
  DFLTREC DEFAULT;

  // Debris, mines and races.
  std::array<MEMJUNK, kDebrisSlots> DINDEX{};
  uint8_t DEBRISCNT = 0;
  SPACEJUNK DEBRISDATA;
  std::array<MINES, kMineSlots> MINEDATA{};
  uint16_t MINECNT = 0;
  std::array<RACEREC, 11> RACE{};
  RACEREC RACEDATA;

  // Teams.
  std::array<TREC, kTeamSlots> TEAMDATA{};
  int32_t TEAMCNT = 0;

  // The sysop log, open from OPENSYSOP to the end of the call.
  comkit::TextFile SYSOPFILE;

  // Sharing the game with other nodes (globals/lock.h, globals/nodes.h):
  // this program's locks, and the captain this call plays with his record
  // as the call last read or wrote it.
  NodeLocks node_locks;
  int wait_seconds = kDefaultWaitSeconds;  // --wait: maintenance waits this long for calls to end
  struct OwnCaptain {
    int n = -1;  // none: every captain record is written as it stands
    PLAYREC base;
    // Another program destroyed him or struck him off (see
    // own_captain_lost): from then on no write of his record undoes it.
    bool lost = false;
    bool lost_unsaid = false;  // own_captain_lost is still to be called
  } own;
};

// Opens `file` as it is (reading and writing) for a program that cannot do
// without it: a file that is missing, or that holds fewer than `need` whole
// records, is reported (its missing text, or "PLANET.DAT is damaged (12 of
// 352 records)! Please inform SYSOP!") and ends the program with
// kDataMissing.
template <class R>
void require_records(Context& ctx, RecordFile<R>& file, const DataFile<R>& which, size_t need = 0);
// Reports `text` through ctx.report_fault and ends with kDataMissing.
[[noreturn]] void refuse_data(Context& ctx, std::string_view text);
[[noreturn]] void refuse_damaged(Context& ctx, std::string_view name, size_t have, size_t need);

template <class R>
void require_records(Context& ctx, RecordFile<R>& file, const DataFile<R>& which, size_t need) {
  if (!file.open(which)) refuse_data(ctx, which.missing);
  const size_t have = file.count();
  if (have < need) refuse_damaged(ctx, which.name, have, need);
}

// The loaders' line on the screen: "INITALIZING: <players.dat>" at row 15,
// column 15, in yellow.
void announce_loading(Context& ctx, std::string_view file);

// --- FARSPAN.DEF and FARSPAN.CFG (globals/config.cpp) ---
// Which program reads the configuration: they differ only in what they do
// without a FARSPAN.CFG.
enum class ConfigReader { Door, Daily, Setup };
void GETCONFIG(Context& ctx, ConfigReader who);

// --- PLAYERS.DAT (globals/players.cpp) ---
void INITPLAYERS(Context& ctx);
void INITCURRENT(Context& ctx, uint8_t n);
void UPDATEPLAYER(Context& ctx, const PLAYREC& rec, int n);
void FPLAYER2(Context& ctx, uint8_t n);
int32_t CARRIED(const Context& ctx);

// --- PLANET.DAT (globals/planets.cpp) ---
void INITPLANETS(Context& ctx);
void GETPLANETINFO(Context& ctx, uint16_t n);
void UPDATEPLANET(Context& ctx, const PLANETREC& rec, int n);

// Records that another node may change too (a planet; a captain other than
// the caller) are changed by read-modify-write: the record is read from the
// file as it is now, `change` applies the change to it and returns true (or
// returns false to leave it unchanged, for example when a stock has run out
// meanwhile), and the whole record is written back. `rec` receives the record
// as it is in the file afterwards, changed or not. The in-memory summaries
// follow as UPDATEPLANET and UPDATEPLAYER keep them (PLANETDATA not at all:
// a change of owner or race updates it itself). Returns whether the change
// was written. Every change meant for the file belongs inside `change`: `rec`
// is refreshed from the file, so what was changed in it beforehand is lost.
// The record stays locked against every other program while `change` runs:
// it must neither wait for keys nor pause (both are refused), and may
// change another shared record only in the order planet, then captain.
bool modify_planet(Context& ctx, int n, PLANETREC& rec, const std::function<bool(PLANETREC&)>& change);
bool modify_player(Context& ctx, int n, PLAYREC& rec, const std::function<bool(PLAYREC&)>& change);

// --- DEBRIS.DAT (globals/debris.cpp) ---
void INITDEBRIS(Context& ctx);
// Appends a debris record after the last one in DEBRIS.DAT (creating it);
// DEBRISCNT advances while below 255, the new DINDEX entry stays inactive.
void append_debris(Context& ctx, const SPACEJUNK& junk);
// Marks debris record n picked up, in its record and in DINDEX.
void deactivate_debris(Context& ctx, int n);

// --- MINED.DAT (globals/mines.cpp) ---
void INITMINES(Context& ctx);
// Appends a mine at x, y to MINED.DAT and MINEDATA; false (nothing written)
// when the table already holds 1001 mines.
bool add_mine(Context& ctx, uint16_t x, uint16_t y);
// Marks mine n inactive in MINEDATA and in its record (when the file exists).
void deactivate_mine(Context& ctx, int n);

// --- RACE.SYS (globals/races.cpp) ---
void INITRACES(Context& ctx);

// TEAM.DAT and LOTTERY.DAT are the team and lottery routines' own
// (utility/files.h).

}  // namespace globals
