// The sector menu: the main loop of play, its command table, the captains
// sharing the sector and the sysop's race-relation matrix.
#include "door/sector/sector.h"

#include <cstdio>
#include <string>

#include "door/combat/combat.h"
#include "door/galcom/galcom.h"
#include "door/planet/planet.h"
#include "door/shops/shops.h"
#include "utility/prompts.h"

namespace door::sector {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

// Any nonzero setting switches to 0, and 0 to 1. The message goes out after the change, so it is
// already shown under the new setting.
void toggle_terminal(DoorContext& ctx) {
  CRLF(ctx);
  ctx.ANSI = ctx.ANSI == 0 ? 1 : 0;
  DISPLAY(ctx, 0, kCyan, 0,
          ctx.ANSI == 1 ? "              ANSI GRAPHICS are turned ON!" : "              ANSI GRAPHICS are turned OFF!");
  CRLF(ctx);
}

// Runs the same two lookups that open each pass of SECTORMENU, so after this command the sector is
// described twice, once here and once by the next pass.
void current_sector(DoorContext& ctx) {
  LOOKFORPLANET(ctx);
  LOOKFORPLAYERS(ctx);
}

// The table holds functions that take only the context; this wrapper supplies the caller's own
// number to SHOWSTATS.
void status(DoorContext& ctx) { utility::SHOWSTATS(ctx, ctx.PLAYERNUM); }

// One menu key and the routine it starts. Letters must be entered as capitals, because PROMPT
// upper-cases the key before SECTORMENU compares it.
struct Command {
  char key;
  void (*run)(DoorContext&);
};

// Q, which leaves the loop, is the menu's own; any other key does nothing.
constexpr Command kCommands[] = {
    {'?', SHELP},
    {'L', planet::PMENU},
    {'C', current_sector},
    {'M', MOVE},
    {'I', status},
    {'S', SCANSECTORS},
    {'A', combat::ATTACKPLYR},
    {'E', planet::COLONIZE},
    {'D', MINESECTOR},
    {'T', galcom::ENTER_BBS},
    {'B', planet::INVASION},
    {'J', shops::JETTISON},
    {'P', shops::PORTING},
    {'!', toggle_terminal},
    {'@', RACESHOW},
};

}  // namespace

// The key is echoed in its upper-case form, and that same character is what the menu acts on.
char PROMPT(DoorContext& ctx) {
  SDISPLAY(ctx, 0, kWhite, 0, ctx.CURRENTPLYR.ALIAS.str());
  SDISPLAY(ctx, 0, kCyan, 0, ", Your Crew Awaits!  <'?'=HELP>");
  const std::string key = comkit::CHANGECASE(std::string(1, comkit::GETCHAR(ctx)));
  DISPLAY(ctx, 0, kWhite, 0, key);
  return key[0];
}

// This text is kept apart from kCommands, so a new command needs an entry in both; '@' is in the
// table but is not mentioned here.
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

// Picks captains by the in-memory index first and reads a full record from the player file only
// for those in this sector, since the cruiser count is taken from there.
void LOOKFORPLAYERS(DoorContext& ctx) {
  bool first = true;
  for (int n = 2; n <= globals::MAXPLYRS; ++n) {
    const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
    // A name shorter than two characters after trimming counts as an unused slot. The scans test
    // the alias instead of this name.
    if (utility::RTRIM(m.PNAME.str()).size() < 2 || m.PDEAD || n == ctx.PLAYERNUM) continue;
    if (m.PXLOC != ctx.CURRENTPLYR.XLOC || m.PYLOC != ctx.CURRENTPLYR.YLOC) continue;
    // The heading waits for the first match, so a sector without other captains prints nothing;
    // the same flag decides on the closing blank line.
    if (first) {
      CRLF(ctx);
      DISPLAY(ctx, 0, kWhite, 0, "OTHER PLAYERS in sector...");
      first = false;
    }
    globals::PLAYREC other;
    ctx.PLAYERS.read(static_cast<size_t>(n), other);
    SDISPLAY(ctx, 0, kCyan, 0, "  " + std::to_string(n) + ".  ");
    SDISPLAY(ctx, 0, kWhite, 0, m.PALIAS.str());
    SDISPLAY(ctx, 0, kCyan, 0, "...With a fleet of ");
    SDISPLAY(ctx, 0, kWhite, 0, std::to_string(other.CRUISERS));
    DISPLAY(ctx, 0, kCyan, 0, " Cruisers");
  }
  if (!first) CRLF(ctx);
}

void RACESHOW(DoorContext& ctx) {
  comkit::LOCALCLEAR(ctx);
  // Heading and cells both advance five columns per race: a space, three letters and a space
  // above, "%5d" below. Changing one width means changing the other.
  std::string heading(22, ' ');
  for (const globals::RACEREC& r : ctx.RACE) heading += " " + r.NAME.str().substr(0, 3) + " ";
  comkit::LOCALWRITELN(ctx, heading);
  for (const globals::RACEREC& r : ctx.RACE) {
    std::string line = utility::PADSTRING(r.NAME.str(), 20);
    for (uint8_t value : r.RELATION) {
      // A relation is one byte, at most 255, so a cell is five characters plus the terminator and
      // fits in the buffer.
      char cell[8];
      std::snprintf(cell, sizeof cell, "%5d", value);
      line += cell;
    }
    comkit::LOCALWRITELN(ctx, line);
  }
  utility::WAIT(ctx);
}

void SECTORMENU(DoorContext& ctx) {
  if (ctx.CURRENTPLYR.TURNS == 0) return;
  // LOOKFORPLANET leaves PLANETNUM alone when it finds nothing, so a number from earlier play
  // would otherwise pass for a planet in this sector. MOVETHEM resets it for the same reason.
  ctx.PLANETNUM = -1;
  for (;;) {
    LOOKFORPLANET(ctx);
    LOOKFORPLAYERS(ctx);
    CRLF(ctx);
    SDISPLAY(ctx, 0, kCyan, 0, "Current sector Location: ");
    SDISPLAY(ctx, 0, kWhite, 0, std::to_string(ctx.CURRENTPLYR.XLOC) + "/" + std::to_string(ctx.CURRENTPLYR.YLOC));
    SDISPLAY(ctx, 0, kCyan, 0, "           Remaining Turns: ");
    DISPLAY(ctx, 0, kWhite, 0, std::to_string(ctx.CURRENTPLYR.TURNS));
    const char key = PROMPT(ctx);
    // Q is tested before the table, so leaving skips the check of the turns below.
    if (key == 'Q') return;
    // The keys in the table are all different, so at most one command runs per pass, and an
    // unknown key simply shows the sector again.
    for (const Command& c : kCommands)
      if (c.key == key) c.run(ctx);
    // Checked after each command, because a move or an arrest by the police can use up the last
    // turns.
    if (ctx.CURRENTPLYR.TURNS == 0) utility::ENDPLAY(ctx);
  }
}

}  // namespace door::sector
