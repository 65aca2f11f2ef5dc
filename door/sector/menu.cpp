// The sector menu's loop: quit, help, status and the terminal-type toggle;
// any other key shows the menu again.
#include "door/sector/sector.h"

#include <string>

#include "utility/prompts.h"

namespace door::sector {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

void toggle_terminal(DoorContext& ctx) {
  CRLF(ctx);
  ctx.ANSI = ctx.ANSI == 0 ? 1 : 0;
  DISPLAY(ctx, 0, kCyan, 0,
          ctx.ANSI == 1 ? "              ANSI GRAPHICS are turned ON!" : "              ANSI GRAPHICS are turned OFF!");
  CRLF(ctx);
}

}  // namespace

char PROMPT(DoorContext& ctx) {
  SDISPLAY(ctx, 0, kWhite, 0, ctx.CURRENTPLYR.ALIAS.str());
  SDISPLAY(ctx, 0, kCyan, 0, ", Your Crew Awaits!  <'?'=HELP>");
  const std::string key = comkit::CHANGECASE(std::string(1, comkit::GETCHAR(ctx)));
  DISPLAY(ctx, 0, kWhite, 0, key);
  return key[0];
}

void SHELP(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  static constexpr const char* kLines[] = {
      "",
      "                   ---SECTOR MENU HELP---",
      "",
      " ======Miscellaneous=====           =====NAVIGATION=====",
      "  <Q>uit to LOG OFF                   <L>and on Planet",
      "  <?> this screen                     <M>ove to new sector",
      "  <I>nfo on status                    <C>urrent sector info",
      "  <E>stablish Colonies                <S>ector Scan ",
      "  <T>eleCommunications                ",
      "  <!> Toggle Terminal Type",
      "",
      " =======Tatical============",
      "  <A>ttack other Fleets",
      "  <D>rop Sector Mine in sector",
      "  <B>attle Stations!--INVADE PLANET",
      "  <J>ettison Cargos--Dump cargoes",
      "  <P>ort goods to other captain",
      "",
  };
  for (const char* line : kLines) DISPLAY(ctx, 0, kCyan, 0, line);
}

void SECTORMENU(DoorContext& ctx) {
  if (ctx.CURRENTPLYR.TURNS == 0) return;
  ctx.PLANETNUM = -1;
  for (;;) {
    CRLF(ctx);
    SDISPLAY(ctx, 0, kCyan, 0, "Current sector Location: ");
    SDISPLAY(ctx, 0, kWhite, 0, std::to_string(ctx.CURRENTPLYR.XLOC) + "/" + std::to_string(ctx.CURRENTPLYR.YLOC));
    SDISPLAY(ctx, 0, kCyan, 0, "           Remaining Turns: ");
    DISPLAY(ctx, 0, kWhite, 0, std::to_string(ctx.CURRENTPLYR.TURNS));
    switch (PROMPT(ctx)) {
      case 'Q':
        return;
      case '?':
        SHELP(ctx);
        break;
      case 'I':
        utility::SHOWSTATS(ctx, ctx.PLAYERNUM);
        break;
      case '!':
        toggle_terminal(ctx);
        break;
      default:
        break;
    }
    if (ctx.CURRENTPLYR.TURNS == 0) utility::ENDPLAY(ctx);
  }
}

}  // namespace door::sector
