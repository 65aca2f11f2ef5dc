// The game door's context, shared by every domain of the door: the shared
// game data of globals::Context plus the door's own flags and the state each
// domain keeps for the length of a call.
#pragma once

#include <cstdint>
#include <optional>

#include "globals/context.h"
#include "utility/files.h"

namespace door {

// Exit codes of the door, as the BBS sees them: the names of the layers that
// raise them, gathered.
enum ExitCode : int {
  kNormal = comkit::kNormal,                // quit, turns used up, refused entry, death, no drop file
  kCarrierLost = comkit::kCarrierLost,      // also the RBBS reader finding no drop file
  kTimeLimit = comkit::kTimeLimit,
  kInactive = comkit::kInactive,
  kDataMissing = globals::kDataMissing,     // PLAYERS.DAT, PLANET.DAT or RACE.SYS
  kNoDropFile = comkit::kNoDropFile,        // the door unit's own drop-file reader
  kBadDirectory = comkit::kBadDirectory,    // DATAPATH cannot be entered
  kGameOver = utility::kGameOver,           // WINNING.TXT present, or TEAM.DAT could not be rewritten
};

struct DoorContext : globals::Context {
  using globals::Context::Context;

  // The caller's captain was destroyed or struck off by another node while
  // he played: the call ends (door::call::end_lost_captain).
  void own_captain_lost() override;

  // --- the call ---
  bool FILEOPEN = false;   // PLAYERS.DAT and PLANET.DAT open: the exit handler closes them
  bool USERSYSOP = false;  // the caller has the sysop's rights
  // From the command line: the drop file, or the directory holding it,
  // named with -D (empty: the search in DATAPATH), and the node named with
  // -N (0: none named).
  std::string dropfile_option;
  int node_option = 0;
  // The drop file the caller was read from, and whether it is a DORINFO
  // file (the RBBS graphics rule reads it again).
  std::string dropfile_read;
  bool dropfile_is_dorinfo = true;

  // --- sector play and arrival events ---
  bool NOPIRATE = false;   // a pirate attack already happened this call
  bool NOBLACK = false;    // a black hole was already met this call

  // --- planets ---

  // --- shops and trade ---

  // --- combat ---
  // The police or pirates of the encounter under way, as this call built
  // them on the spare captain record (101) and fights them. The record is
  // written at every change as ever, but the battle never reads it back:
  // another node's encounter rewrites it meanwhile. Empty before the call's
  // first encounter.
  std::optional<globals::PLAYREC> spare_opponent;

  // --- GALCOM ---
  // Clock readings in seconds since midnight, for the visit's bill.
  int32_t ONTIME = 0;     // on entering GALCOM
  int32_t NONCHARGE = 0;  // seconds of this visit that are not billed
  int32_t NONSTART = 0;   // the current free interval's start
  int32_t NONEND = 0;     // and end
};

}  // namespace door
