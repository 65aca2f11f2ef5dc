// A call of the door from the moment the BBS hands the caller over: start-up,
// the captain log-in, and the one exit path through which every call ends.
#pragma once

#include <cstdint>
#include <string>

#include "comkit/command_line.h"
#include "comkit/ending.h"
#include "door/door.h"

namespace door::call {

// The whole call as the command line says: the caller's line, start-up,
// play, and the exit handler. Returns the process exit code.
int RUNDOOR(DoorContext& ctx, const comkit::CommandLine& cl);

// --- start-up and shutdown ---
void STARTUP(DoorContext& ctx);
// The universe loaded as the start-up loads it: the captains and planets
// (both files kept open, FILEOPEN set), debris, races, mines and teams.
void load_universe(DoorContext& ctx);
// The exit handler: reports the ending on the local console, closes the
// files and returns the process exit code.
int TRAPEXIT(DoorContext& ctx, const comkit::Ending& ending);
void TERMINATE(DoorContext& ctx, uint8_t kind);
void TITLESCN(DoorContext& ctx);
void TITLESCN2(DoorContext& ctx);
// Finds and reads the caller's drop file: the one named with -D (a file, or
// a directory holding one), otherwise the Parts' search for Dorinfo1.def
// (DORINFO<n>.DEF with -N) in DATAPATH. A drop file that cannot be used ends
// the call with its exit code and one line naming the cause in the sysop
// log and on the sysop's console.
void DOORINFO(DoorContext& ctx);
// Joins the game for the call (shared with the other nodes' calls), or turns
// the caller away, exit code 0, while the game is being maintained (or, on
// a file system without locks, while another program runs in it).
void JOINGAME(DoorContext& ctx);
// The sysop's line before the search: "Searching for Doorinfo1.def in: "
// and DATAPATH, or what else is searched.
std::string search_line(const DoorContext& ctx);
// The drop file the caller was read from; before that, DATAPATH +
// "Dorinfo1.def" as a path of this system.
std::string drop_file_path(const DoorContext& ctx);
// DATAPATH given its trailing backslash, kept within the field's 60
// characters.
void add_backslash(DoorContext& ctx);
void SYSOPCHECK(DoorContext& ctx);
void PATCH(DoorContext& ctx);
void FEATURECHK(DoorContext& ctx);
void SHOWSALES(DoorContext& ctx);
[[noreturn]] void SAYDEAD(DoorContext& ctx);
// The caller's captain was destroyed (DEAD set) or struck off (his record
// emptied) by another node while he played, as the last merge of his record
// found: he is told, the sysop log says so, and the call ends with exit
// code 0.
[[noreturn]] void end_lost_captain(DoorContext& ctx);

// --- the RBBS drop-file rule ---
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
// Captain n died and his record goes to a new captain before the night has
// freed it: his planets become lost colonies, his team loses him (its other
// member promoted or told, as the night does) and his lottery tickets are
// voided, so the newcomer inherits none of them.
void free_dead_captain(DoorContext& ctx, int n, const globals::PLAYREC& dead);

}  // namespace door::call
