// The database displays: the text files other parts of the game write, the
// players' guide, and the homer reports on planets carrying the captain's
// homing devices.
#include <optional>
#include <string>

#include "door/galcom/galcom.h"
#include "door/galcom/rules.h"
#include "door/galcom/screen.h"
#include "door/shops/shops.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::galcom {

using comkit::CRLF;

namespace {

void show_file(DoorContext& ctx, std::string_view name, std::string_view missing) {
  if (comkit::EXIST(name)) {
    comkit::SHOWTEXTFILE(ctx, kWhite, 1, name);
  } else {
    CRLF(ctx);
    warn(ctx, missing);
    CRLF(ctx);
  }
  utility::WAIT(ctx);
}

// Who the homer report names as a planet's holder: a lost colony's captain
// was released overnight, so it is named as the sector description names it.
std::string controller(const DoorContext& ctx, int control) {
  if (control > globals::MAXPLYRS) return "LOST COLONY!";
  return printable(ctx.PLAYERDATA[static_cast<size_t>(control)].PALIAS.str());
}

}  // namespace

void SHOWNEWS(DoorContext& ctx) {
  show_file(ctx, "FSNEWS.ASC", "Sorry Todays news has been miss-placed due to a computer Glitch...");
}

void SHOWCAPTAINS(DoorContext& ctx) {
  show_file(ctx, "PLAYER.ASC", "Sorry Daily Captains Log has been miss-placed due to a computer Glitch...");
}

void SHOWPLANETS(DoorContext& ctx) {
  show_file(ctx, "Planets.asc", "Sorry Controlled Planet Log has been miss-placed due to a computer Glitch...");
}

// The guide in the game directory, or else the installation's shared copy.
void SHOWDOCS(DoorContext& ctx) {
  const std::string guide = comkit::find_shipped_file("PLAYERS.DOC").value_or("PLAYERS.DOC");
  show_file(ctx, guide, "SYSTEM ERROR! MISSING PLAYER DOC FILE, Please inform your SYSOP...");
}

void SHOWSYSOP(DoorContext& ctx) {
  show_file(ctx, "FS_SYSOP.ASC", "Sorry SYSOP LOG has been miss-placed due to a computer Glitch...");
}

std::string DBASE_PROMPT(DoorContext& ctx) {
  say(ctx, "Connected " + std::to_string(elapsed_seconds(ctx.ONTIME, utility::CALCTIME(ctx))) + " seconds");
  say_part(ctx, "GALCOM DATABASE COMMAND [?, {ENTER} or #] ");
  return comkit::GETINPUT(ctx, "", 1, 3);
}

void HOMERINFO(DoorContext& ctx) {
  for (;;) {
    utility::CLEARSCREEN(ctx);
    say(ctx, "                  Homer Transmission Status");
    say(ctx, "Records indicate transmitters placed on the following planets:");
    int placed = 0;
    std::string line;
    for (int p = 0; p <= globals::MAXPLANET; ++p) {
      if (!ctx.CURRENTPLYR.VISIT[static_cast<size_t>(p)]) continue;
      line += PADLENGTH(printable(ctx.PLANETDATA[static_cast<size_t>(p)].PL_NAME.str()), p);
      if (++placed % 3 == 0) {
        say(ctx, line);
        line.clear();
      }
    }
    if (!line.empty()) say(ctx, line);
    if (placed == 0) {
      CRLF(ctx);
      say(ctx, "You haven't Placed any HOMING DEVICES yet Captain.");
      CRLF(ctx);
      utility::WAIT(ctx);
      return;
    }
    for (;;) {
      const std::string answer = DBASE_PROMPT(ctx);
      if (answer.empty()) return;
      if (answer == "?") break;
      if (const std::optional<int32_t> planet = utility::parse_longint(answer)) {
        HOMER(ctx, *planet);
        break;
      }
    }
  }
}

void HOMER(DoorContext& ctx, int32_t planet) {
  if (planet < 0 || planet > globals::MAXPLANET) return;
  if (!ctx.CURRENTPLYR.VISIT[static_cast<size_t>(planet)]) {
    CRLF(ctx);
    warn(ctx, "Records do not indicate any homing devices located on that planet number");
    return;
  }
  utility::CLEARSCREEN(ctx);
  // The report deals with the homed planet as the market's report deals with
  // the planet in the captain's sector (PLANETNUM, read into PLANETINFO);
  // the planet the captain is dealing with is put back afterwards.
  const globals::PLANETREC dealing_with = ctx.PLANETINFO;
  const int16_t in_sector = ctx.PLANETNUM;
  ctx.PLANETNUM = static_cast<int16_t>(planet);
  globals::GETPLANETINFO(ctx, static_cast<uint16_t>(planet));
  const globals::PLANETREC& pl = ctx.PLANETINFO;
  say_part(ctx, "     Current Status report for Planet: ");
  value(ctx, printable(pl.NAME.str()));
  say_part(ctx, "PLANET Location: ");
  value_part(ctx, std::to_string(pl.XLOC) + "/" + std::to_string(pl.YLOC) + "     ");
  say_part(ctx, "  POP. ");
  value_part(ctx, std::to_string(pl.POPULATION.trunc()));
  say_part(ctx, "   TECH. LEVEL: ");
  value(ctx, std::to_string(pl.GROWTH));
  say_part(ctx, "Planet Type: ");
  value_part(ctx, std::string(globals::pltype_name(pl.PTYPE)));
  say_part(ctx, "    Controlled By: ");
  if (pl.CONTROL == 0) {
    value(ctx, "UNCONTROLLED");
    say(ctx, "                   NO COMMODITY INFORMATION AVAILABLE");
  } else {
    value(ctx, controller(ctx, pl.CONTROL));
    say_part(ctx, "FORTRESS: ");
    value_part(ctx, utility::PIC(pl.FORTS));
    say_part(ctx, "   CRUISERS: ");
    value(ctx, utility::PIC(pl.CRUISERS));
    shops::LISTCOMMODITY(ctx);
  }
  ctx.PLANETNUM = in_sector;
  ctx.PLANETINFO = dealing_with;
  utility::WAIT(ctx);
}

}  // namespace door::galcom
