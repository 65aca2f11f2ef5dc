// The drop files BBS packages write today: DORINFO<n>.DEF, DOOR32.SYS and
// DOOR.SYS, told apart by their names or by their contents, found in a
// directory or named outright, and read into the caller's information.
// GETDORINFO (comkit.h) is the unit's own reader of DORINFO1.DEF; it reads
// through the same rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/comkit.h"

namespace comkit {

enum class Dialect { Dorinfo, Door32, DoorSys };
// "DORINFO", "DOOR32.SYS", "DOOR.SYS".
std::string_view dialect_name(Dialect dialect);

// BBS packages write a few hundred bytes; anything this large is no drop
// file, and is not read whole.
inline constexpr size_t kMaxDropFileBytes = 64 * 1024;

// What a file's name says: its dialect, and for DORINFO<n>.DEF (letters A to
// Z for nodes 10 to 35, or DORINFO.<n>) its node. Nothing for other names.
struct NameHint {
  std::optional<Dialect> dialect;
  int node = 0;
};
NameHint dialect_from_name(std::string_view file_name);
// The dialect the lines have when the name does not say: DOOR.SYS begins
// with its port ("COM1:"), DOOR32.SYS with a comm type of one digit;
// anything else is read as DORINFO.
Dialect dialect_from_lines(const std::vector<std::string>& lines);

// The names a directory may hold the caller's drop file under, in the order
// they are looked for: DORINFO<node>.DEF (and its letter form), DORINFO.<node>,
// DOOR32.SYS, DOOR.SYS.
std::vector<std::string> drop_file_names(int node);
// DORINFO<node>.DEF, and its letter form for nodes 10 to 35: the Parts'
// search in the BBS directory looks for these alone.
std::vector<std::string> dorinfo_names(int node);

// The lines of a drop file, or why it is no drop file: missing, not a
// regular file, unreadable, too large, empty, or binary (a NUL byte).
// Line ends CR LF, LF or CR; a DOS end-of-file mark ends the text.
struct DropFileText {
  std::vector<std::string> lines;
  std::string problem;  // empty when the lines were read
};
DropFileText load_drop_file(const std::string& path);
// Overwrites and drops every line (DOOR.SYS holds the caller's BBS password).
void forget(DropFileText& text);

// The caller a drop file describes, before it reaches the unit's globals.
struct CallerInfo {
  std::string system_name, sysop_first, sysop_last, baud;
  std::string user_first, user_last, alias, city;
  std::optional<bool> local;        // the line says local (true) or a port (false); nullopt: unchanged
  std::optional<uint8_t> portnum;   // COM1..COM4 as 0..3
  uint8_t ansi = 0;
  int16_t security = 0;
  int16_t minutes = 0;
  int node = 0;  // 0: the file names none
  DropComm comm;
  // The minutes line missing, empty, not a number, or not above 0: for the
  // sysop's log when that ends a remote call at once.
  std::string minutes_problem;
  // A comm type or handle that is not one: it matters only when the drop
  // file is to choose the caller's line (no --stdio or --socket).
  std::string line_problem;
  // What makes the file unusable (a node that is not one); empty when it
  // can be used.
  std::string problem;
};
CallerInfo read_caller(Dialect dialect, const std::vector<std::string>& lines);
// The information as the unit's caller globals (each string cut to the width
// of its global). NODE is left to the caller.
void apply_caller(Comkit& ck, const CallerInfo& info);
// True when the information names a caller (a name or an alias that is not
// all blanks).
bool names_caller(const CallerInfo& info);

// A drop file found from what the command line named (-D): the file itself,
// or in a directory the first of drop_file_names(node); or why none was.
struct FoundDropFile {
  std::string path;  // the file, as a path of this system
  Dialect dialect = Dialect::Dorinfo;
  int node_from_name = 0;
  int code = 0;          // on failure: kNoDropFile, or kBadDirectory for a directory that cannot be entered
  std::string problem;   // on failure: why, naming the path
};
FoundDropFile find_drop_file(std::string_view named, int node);

// Everything the door needs from a drop file at `path`: loaded, its dialect
// settled (the name's, else the contents'), read. `problem` says what makes
// it unusable, naming the file and the line.
struct DropFileRead {
  CallerInfo caller;
  Dialect dialect = Dialect::Dorinfo;
  std::string problem;
};
DropFileRead read_drop_file(const std::string& path, std::optional<Dialect> dialect);

}  // namespace comkit
