// The door from the moment the BBS hands the caller over to the first
// sector prompt, and the exit handler every call ends through.
#include <cstdint>
#include <string>
#include <string_view>

#include "comkit/session.h"
#include "comkit/shell.h"
#include "door/call/call.h"
#include "door/galcom/galcom.h"
#include "door/sector/sector.h"
#include "utility/files.h"
#include "utility/logs.h"
#include "utility/maintenance.h"
#include "utility/prompts.h"

namespace door::call {

using comkit::CRLF;
using comkit::CURSORPOS;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

constexpr std::string_view kMaintained =
    "The FARSPAN universe is being maintained right now, please call back in a few minutes!";
// How long a caller waits for another program settling an interrupted
// maintenance run.
constexpr int kSettleWaitSeconds = 3;

[[noreturn]] void turn_away(DoorContext& ctx, std::string_view why) {
  CRLF(ctx);
  DISPLAY(ctx, 0, kYellow, 0, why);
  CRLF(ctx);
  comkit::HALT(kNormal);
}

}  // namespace

void JOINGAME(DoorContext& ctx) {
  using Join = globals::NodeLocks::Join;
  const Join joined = ctx.node_locks.join_game();
  if (!ctx.node_locks.supported())
    comkit::LOCALWRITELN(ctx, "The game directory's file system keeps no locks: one caller at a time may play.");
  if (joined == Join::Maintained)
    turn_away(ctx, kMaintained);
  if (joined == Join::Occupied)
    turn_away(ctx, "Another captain is in the FARSPAN universe right now and only one may play at a time, please call back later!");
}

void add_backslash(DoorContext& ctx) {
  std::string path = ctx.CONFIGDATA.DATAPATH.str();
  if (path.empty() || path.back() != '\\') ctx.CONFIGDATA.DATAPATH = path + "\\";
}

void TITLESCN(DoorContext& ctx) {
  comkit::SETCOLOR(ctx, 0, kWhite, 0);
  utility::CLEARSCREEN(ctx);
  comkit::LOCALCLEAR(ctx);
  CURSORPOS(ctx, 0, 0);
  comkit::LOCALWRITELN(ctx, "");
  for (int i = 0; i < 6; ++i) DISPLAY(ctx, 0, kCyan, 0, "");
  CURSORPOS(ctx, 6, 34);
  DISPLAY(ctx, 0, kGreen, 0, "Version 2.10");
  CURSORPOS(ctx, 8, 17);
  SDISPLAY(ctx, 0, kCyan, 0, "          Welcome to the ");
  DISPLAY(ctx, 0, kCyan, 1, "FARSPAN!");
  CURSORPOS(ctx, 12, 17);
  DISPLAY(ctx, 0, kLightBlue, 0, "one moment please whilst I rebuild the Universe...");
  CURSORPOS(ctx, 15, 15);
  comkit::SETCOLOR(ctx, 0, kWhite, 0);
}

void TITLESCN2(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  for (int i = 0; i < 3; ++i) CRLF(ctx);
  DISPLAY(ctx, 0, kCyan, 0, "                         Welcome to the FARSPAN!");
  DISPLAY(ctx, 0, kCyan, 0, "                         Version 2.10");
  CRLF(ctx);
  CRLF(ctx);
  DISPLAY(ctx, 0, kCyan, 0, "One Moment Please While I rebuild the Universe....");
}

void SYSOPCHECK(DoorContext& ctx) {
  ctx.USERSYSOP = ctx.USERSECURITY > 31999;
  if (ctx.USERSYSOP) return;
  if (auto lines = comkit::read_text_lines("SYSOP.DAT")) {
    for (const std::string& line : *lines)
      if (comkit::CHANGECASE(line) == ctx.USERNAME) ctx.USERSYSOP = true;
  }
}

void PATCH(DoorContext& ctx) {
  auto& horde = ctx.PLAYERDATA[2];
  if (horde.PALIAS == "MALACHI") {
    horde.PXLOC = 2000;
    horde.PYLOC = 2000;
  }
}

void FEATURECHK(DoorContext& ctx) {
  if (!comkit::EXIST("FEATURES.ASC")) return;
  comkit::SHOWTEXTFILE(ctx, kWhite, 1, "FEATURES.ASC");
  utility::WAIT(ctx);
  ctx.CURRENTPLYR.VIEWED = true;
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
}

void SHOWSALES(DoorContext& ctx) {
  auto lines = comkit::read_text_lines("SALES.ASC");
  if (!lines) return;
  utility::CLEARSCREEN(ctx);
  for (const std::string& line : *lines) DISPLAY(ctx, 0, kWhite, 0, line);
  utility::WAIT(ctx);
}

void SAYDEAD(DoorContext& ctx) {
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, "You DIED earlier today, please come back tomorrow!");
  utility::WRITESYSOP(ctx, "-->THEY DIED EARLIER TODAY,ACCESS DENIED", 0);
  CRLF(ctx);
  comkit::HALT(kNormal);
}

void end_lost_captain(DoorContext& ctx) {
  CRLF(ctx);
  if (ctx.CURRENTPLYR.DEAD) {
    DISPLAY(ctx, 0, kWhite, 0, "Damage Control to Captain: our COMMAND SHIP has just been DESTROYED!!");
    DISPLAY(ctx, 0, kWhite, 0, "please try again tomorrow....");
    utility::WRITESYSOP(ctx, "-->IS DESTROYED BY ANOTHER NODE WHILE ON LINE, CALL ENDED!", 0);
  } else {
    DISPLAY(ctx, 0, kWhite, 0, "Communications to Captain: GALCOM has struck our name from its records!");
    DISPLAY(ctx, 0, kWhite, 0, "Now returning you to reality...");
    utility::WRITESYSOP(ctx, "-->IS STRUCK OFF BY ANOTHER NODE WHILE ON LINE, CALL ENDED!", 0);
  }
  CRLF(ctx);
  comkit::HALT(kNormal);
}

void load_universe(DoorContext& ctx) {
  globals::INITPLAYERS(ctx);
  globals::INITPLANETS(ctx);
  ctx.FILEOPEN = true;
  globals::INITDEBRIS(ctx);
  globals::INITRACES(ctx);
  globals::INITMINES(ctx);
  utility::TEAMINIT(ctx);
}

void STARTUP(DoorContext& ctx) {
  // Local output already travels through the line's local screen, which
  // carries the colour sequences like the caller's; the exit handler is
  // RUNDOOR's, which catches every ending. Idle callers are cut off after
  // two minute boundaries.
  ctx.INACTIVEVAL = 2;
  ctx.FILEOPEN = false;
  globals::GETCONFIG(ctx, globals::ConfigReader::Door);

  // The search for the caller's drop file, on the sysop's screen.
  utility::CLEARSCREEN(ctx);
  comkit::LOCALCLEAR(ctx);
  comkit::LOCALWRITELN(ctx, search_line(ctx));
  comkit::DELAY(ctx, 1000);
  DOORINFO(ctx);
  // RBBS's graphics rule is a rule of its DORINFO file.
  if (ctx.CONFIGDATA.BBSTYPE == 2 && ctx.dropfile_is_dorinfo) RBBS_INFO(ctx);
  // An interrupted maintenance run is completed or discarded before the
  // universe is read, while the game is this call's alone for a moment.
  if (!utility::settle_at_start(ctx, kSettleWaitSeconds)) turn_away(ctx, kMaintained);
  // In the game for the whole call, unless the nightly run holds it.
  JOINGAME(ctx);

  // The title, while the universe is loaded.
  if (ctx.ANSI == 1)
    TITLESCN(ctx);
  else
    TITLESCN2(ctx);
  load_universe(ctx);

  // The caller's captain, found or made; the call's entry in the sysop log.
  GETPLAYERS(ctx);
  utility::OPENSYSOP(ctx);
  if (ctx.CURRENTPLYR.DEAD) SAYDEAD(ctx);
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
  // A game already won lets nobody in.
  if (comkit::EXIST("WINNING.TXT")) {
    comkit::SHOWTEXTFILE(ctx, kWhite, 1, "WINNING.TXT");
    utility::WAIT(ctx);
    utility::WRITESYSOP(ctx, "**ENTRY REFUSED** GAME OVER PLEASE RESET!", 1);
    comkit::HALT(kGameOver);
  }

  // What the caller reads before play: the bulletins, the events since the
  // last call, the sales and the status report.
  PATCH(ctx);
  if (!ctx.CURRENTPLYR.VIEWED) FEATURECHK(ctx);
  utility::SHOWHAPPENS(ctx, ctx.PLAYERNUM);
  SHOWSALES(ctx);
  utility::SHOWSTATS(ctx, ctx.PLAYERNUM);
  // Money below zero is turned positive (the one value without a positive
  // counterpart stays in range).
  if (ctx.CURRENTPLYR.MONEY < 0) {
    ctx.CURRENTPLYR.MONEY = ctx.CURRENTPLYR.MONEY == INT32_MIN ? INT32_MAX : -ctx.CURRENTPLYR.MONEY;
    globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
  }
  ctx.NOPIRATE = false;
  ctx.NOBLACK = false;
  SYSOPCHECK(ctx);
  if (ctx.USERSYSOP)
    DISPLAY(ctx, 0, kYellow, 0, "Welcome Fellow SYSOP, You've been granted great abilities, use them wisely!");

  // Play: the sector menu, or GALCOM alone for a captain without turns.
  if (ctx.CURRENTPLYR.TURNS > 0) {
    sector::SECTORMENU(ctx);
  } else {
    CRLF(ctx);
    DISPLAY(ctx, 0, kCyan, 0, "You have NO TURNS left for Today! Do you wish to use the GALCOM ");
    SDISPLAY(ctx, 0, kCyan, 0, "Telecom services however? [y/N] ");
    if (utility::YES_NO(ctx) == "Y") galcom::ENTER_BBS(ctx);
  }

  // A call ended by the caller's own choice.
  utility::WRITESYSOP(ctx, "GAME COMPLETED NORMALLY", 1);
  utility::CLOSESYSOP(ctx);
  comkit::SETCOLOR(ctx, 0, comkit::colours::kGrey, 0);
  comkit::LOCALCLEAR(ctx);
  comkit::HALT(kNormal);
}

void TERMINATE(DoorContext& ctx, uint8_t kind) {
  if (ctx.FILEOPEN) {
    ctx.PLANETFILE.close();
    ctx.PLAYERS.close();
    ctx.FILEOPEN = false;
    comkit::LOCALWRITELN(ctx, "ALL FILES PROPERLY CLOSED");
  }
  if (const std::string_view text = comkit::halt_text(kind); !text.empty()) comkit::LOCALWRITELN(ctx, text);
}

int TRAPEXIT(DoorContext& ctx, const comkit::Ending& ending) {
  // Whatever ended the call, no line already logged is lost.
  utility::CLOSESYSOP(ctx);
  comkit::LOCALWRITELN(ctx, "Program terminated");
  const int code = comkit::exit_code_of(ending);
  if (ending.runtime_error) {
    comkit::report_runtime_error(ctx, ending);
    ctx.PLANETFILE.close();
    ctx.PLAYERS.close();
    ctx.FILEOPEN = false;
  } else {
    comkit::LOCALWRITELN(ctx, "Halt code = " + std::to_string(code));
    TERMINATE(ctx, static_cast<uint8_t>(code));
  }
  if (ctx.line) ctx.line->flush();
  return code;
}

}  // namespace door::call

namespace door {

void DoorContext::own_captain_lost() { call::end_lost_captain(*this); }

}  // namespace door

namespace door::call {

int RUNDOOR(DoorContext& ctx, const comkit::CommandLine& cl) {
  ctx.dropfile_option = cl.dropfile;
  ctx.node_option = cl.node;
  comkit::ShellOptions shell;
  shell.session = cl.session;
  return comkit::run_program(
      ctx, shell, [&] { STARTUP(ctx); }, [&](const comkit::Ending& ending) { return TRAPEXIT(ctx, ending); });
}

}  // namespace door::call
