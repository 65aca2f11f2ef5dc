// The game door: its context, the start-up sequence from the drop file to
// the first sector prompt, the captain log-in, and the one exit path through
// which every call ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "comkit/ending.h"
#include "globals/context.h"

namespace door {

// Exit codes of the door, as the BBS sees them.
enum ExitCode : int {
  kNormal = 0,         // quit, turns used up, refused entry, death, no drop file
  kCarrierLost = 1,    // also the RBBS reader finding no drop file
  kTimeLimit = 2,
  kInactive = 3,
  kDataMissing = 4,    // PLAYERS.DAT, PLANET.DAT or RACE.SYS
  kNoDropFile = 5,     // the door unit's own drop-file reader
  kBadDirectory = 6,   // DATAPATH cannot be entered
  kGameOver = 10,      // WINNING.TXT present, or TEAM.DAT could not be rewritten
};

struct DoorContext : globals::Context {
  bool FILEOPEN = false;   // PLAYERS.DAT and PLANET.DAT open: the exit handler closes them
  bool USERSYSOP = false;  // the caller has the sysop's rights
  bool NOPIRATE = false;   // a pirate attack already happened this call
  bool NOBLACK = false;    // a black hole was already met this call
};

// The whole call: the caller's line, start-up, play, and the exit handler.
// Returns the process exit code.
int RUNDOOR(DoorContext& ctx, const comkit::SessionOptions& session);

// --- start-up and shutdown ---
void STARTUP(DoorContext& ctx);
// The exit handler: reports the ending on the local console, closes the
// files and returns the process exit code.
int TRAPEXIT(DoorContext& ctx, const comkit::Ending& ending);
void TERMINATE(DoorContext& ctx, uint8_t kind);
void TITLESCN(DoorContext& ctx);
void TITLESCN2(DoorContext& ctx);
void DOORINFO(DoorContext& ctx);
// DATAPATH + "Dorinfo1.def" as a path of this system.
std::string drop_file_path(const DoorContext& ctx);
void SYSOPCHECK(DoorContext& ctx);
void PATCH(DoorContext& ctx);
void FEATURECHK(DoorContext& ctx);
void SHOWSALES(DoorContext& ctx);
[[noreturn]] void SAYDEAD(DoorContext& ctx);

// --- the RBBS drop-file rule (unit OTHERBBS) ---
void RBBS_INFO(DoorContext& ctx);

// --- captain log-in ---
void GETPLAYERS(DoorContext& ctx);
std::string PLAYDATE(const DoorContext& ctx);
void WELCOMEBACK(DoorContext& ctx);
void GETNEWPLAYER(DoorContext& ctx);
// Chooses the record of a new captain; false when the universe is full.
bool SETNEW(DoorContext& ctx);
void INITNEWPLYR(DoorContext& ctx);
bool CHECKNAME(DoorContext& ctx, const std::string& alias);

}  // namespace door
