// The game door's context, shared by every domain of the door: the shared
// game data of globals::Context plus the door's own flags and the state each
// domain keeps for the length of a call.
#pragma once

#include <cstdint>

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
  // --- the call ---
  bool FILEOPEN = false;   // PLAYERS.DAT and PLANET.DAT open: the exit handler closes them
  bool USERSYSOP = false;  // the caller has the sysop's rights

  // --- sector play and arrival events ---
  bool NOPIRATE = false;   // a pirate attack already happened this call
  bool NOBLACK = false;    // a black hole was already met this call

  // --- planets ---

  // --- shops and trade ---

  // --- combat ---

  // --- GALCOM ---
};

}  // namespace door
