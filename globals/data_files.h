// The record files of the game, each described once: its name, its record,
// and what a program that cannot do without it says when it is missing.
// Open them through these (ctx.PLANETFILE.open(kPlanetFile)), never by a
// name written out again.
#pragma once

#include "globals/recfile.h"
#include "globals/records.h"

namespace globals {

inline constexpr DataFile<PLAYREC> kPlayersFile{"PLAYERS.DAT", "PLAYER.DAT file missing! Please inform SYSOP!"};
inline constexpr DataFile<PLANETREC> kPlanetFile{"PLANET.DAT", "PLANET.DAT file missing! Please inform SYSOP!"};
inline constexpr DataFile<RACEREC> kRaceFile{"RACE.SYS", "RACE.SYS file missing! Please inform SYSOP!"};
inline constexpr DataFile<SPACEJUNK> kDebrisFile{"DEBRIS.DAT"};
inline constexpr DataFile<MINES> kMinesFile{"MINED.DAT"};
inline constexpr DataFile<CONFIGREC> kConfigFile{"FARSPAN.CFG"};
inline constexpr DataFile<DFLTREC> kDefaultsFile{"FARSPAN.DEF"};
inline constexpr DataFile<TREC> kTeamFile{"TEAM.DAT"};
inline constexpr DataFile<LOTOREC> kLotteryFile{"LOTTERY.DAT"};
inline constexpr DataFile<HEADREC> kMessageHeaderFile{"MSGHDR.DAT"};
inline constexpr DataFile<MSGTOREC> kMessageIndexFile{"MSGINDEX.DAT"};
inline constexpr DataFile<TEXTREC> kMessageTextFile{"MSGTEXT.DAT"};

}  // namespace globals
