// GALCOM, the telecommunication services of the door: billed by the second,
// it carries the message base, the database displays and homer reports, the
// lottery terminal, team management and the sysop's captain editor.
//
// The rules that compute (the bill, ticket numbers, team changes, the
// message base's files and lookups) are in rules.h and message_base.h; the
// routines here are the screens.
#pragma once

#include <cstdint>
#include <string>

#include "door/door.h"

namespace door::galcom {

// --- the services ---
// The whole GALCOM visit: from the sector menu (T), or at log-in for a
// captain without turns.
void ENTER_BBS(DoorContext& ctx);
// "Connected N seconds", the prompt, one key: upper-cased, echoed, returned.
std::string BBS_PROMPT(DoorContext& ctx, const std::string& prompt);
// Collects the debt on entering; false when the captain cannot pay it.
bool REPAY(DoorContext& ctx);
void BBSMENU(DoorContext& ctx);
void USERDATA(DoorContext& ctx);
void DATABASE(DoorContext& ctx);

// --- database displays and homers ---
void SHOWNEWS(DoorContext& ctx);
void SHOWCAPTAINS(DoorContext& ctx);
void SHOWPLANETS(DoorContext& ctx);
void SHOWDOCS(DoorContext& ctx);
void SHOWSYSOP(DoorContext& ctx);
void HOMERINFO(DoorContext& ctx);
void HOMER(DoorContext& ctx, int32_t planet);
std::string DBASE_PROMPT(DoorContext& ctx);

// --- the message base ---
void MSGMENU(DoorContext& ctx);
void MAILCHECK(DoorContext& ctx);
void BASEMENU(DoorContext& ctx, int area);

// --- teams ---
void TEAM_MENU(DoorContext& ctx);
void FORMTEAM(DoorContext& ctx);
void JOINTEAM(DoorContext& ctx);
void QUIT_TEAM(DoorContext& ctx);
void LIST_TEAMS(DoorContext& ctx);
void MEMBERLIST(DoorContext& ctx);

// --- lottery tickets ---
void BUYLOTTERY(DoorContext& ctx);

// --- the sysop's captain editor ---
void USEREDIT(DoorContext& ctx);
void LISTPLYRS(DoorContext& ctx);
void EDITPLAYER(DoorContext& ctx, int n);

}  // namespace door::galcom
