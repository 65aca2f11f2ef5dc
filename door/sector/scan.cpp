// The captain's surroundings: the planets of his own sector, described at
// every pass of the sector menu, and the long-range scan.
#include <string>

#include "door/sector/sector.h"
#include "utility/prompts.h"

namespace door::sector {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

std::string num(int64_t v) { return std::to_string(v); }

// A planet's owner as the screens name it: CONTROL 1 to 100 is a captain,
// anything above a lost colony.
bool lost_colony(uint8_t control) { return control > globals::MAXPLYRS; }

// The control value is used directly as an index into PLAYERDATA, so callers first rule out 0,
// which means uncontrolled, and lost colonies, whose values lie above MAXPLYRS.
std::string owner_alias(const DoorContext& ctx, uint8_t control) {
  return ctx.PLAYERDATA[control].PALIAS.str();
}

// The lines listed in one part of a scan: a pause after the first 23 and
// then after every 22.
struct ScanPager {
  DoorContext& ctx;
  int count = 0;
  void listed() {
    // The count restarts at 1, not 0, so that none() can still tell that something was listed.
    if (++count > 22) {
      utility::WAIT(ctx);
      count = 1;
    }
  }
  void line(const std::string& text) {
    DISPLAY(ctx, 0, kCyan, 0, text);
    listed();
  }
  // What the part says when it listed nothing.
  void none(std::string_view text) {
    if (count == 0) DISPLAY(ctx, 0, kWhite, 0, text);
  }
};

// Completes a heading with the current radius; the planet, fleet and debris parts all use the same
// one.
void radius_line(DoorContext& ctx, std::string_view heading) {
  SDISPLAY(ctx, 0, kWhite, 0, heading);
  DISPLAY(ctx, 0, kWhite, 0, "(" + num(scan_radius(ctx.CURRENTPLYR)) + " Sector Radius)");
}

void scan_planets(DoorContext& ctx) {
  ScanPager pager{ctx};
  const globals::PLAYREC& me = ctx.CURRENTPLYR;
  // The loop includes index MAXPLANET, the rogue planet whose position the gypsies sell, so a scan
  // that comes close enough finds it without paying.
  for (int n = 0; n <= globals::MAXPLANET; ++n) {
    const globals::MEMPLANET& m = ctx.PLANETDATA[static_cast<size_t>(n)];
    // Range is judged by the in-memory index, and the planet file is read only for a match. The
    // record goes into TEMPLANET, which is overwritten each time, so PLANETINFO keeps describing
    // the planet of the captain's own sector.
    if (!in_scan_range(me, m.PL_XLOC, m.PL_YLOC)) continue;
    globals::PLANETREC& p = ctx.TEMPLANET;
    if (!ctx.PLANETFILE.read(static_cast<size_t>(n), p))
      throw comkit::RunTimeError(comkit::kReadError, "PLANET.DAT is cut short");
    const std::string found = "   " + p.NAME.str() + " found at: " + num(p.XLOC) + "/" + num(p.YLOC);
    // SPECIAL[2] adds type and owner to the line; without it the scan gives only name and
    // position.
    if (me.SPECIAL[2]) {
      SDISPLAY(ctx, 0, kWhite, 0, found);
      SDISPLAY(ctx, 0, kCyan, 0, " TYPE ");
      SDISPLAY(ctx, 0, kWhite, 0, globals::pltype_name(p.PTYPE));
      SDISPLAY(ctx, 0, kCyan, 0, " CONTROL ");
      DISPLAY(ctx, 0, kWhite, 0,
              p.CONTROL == 0              ? std::string("UNCONTROLLED")
              : lost_colony(p.CONTROL)    ? std::string("****LOST COLONY****")
                                          : owner_alias(ctx, p.CONTROL));
    } else {
      DISPLAY(ctx, 0, kWhite, 0, found);
    }
    // The line is put together from several coloured pieces, so it is counted here by hand instead
    // of going through pager.line.
    pager.listed();
  }
  pager.none("   No Planets located within scanning range!");
  CRLF(ctx);
}

void scan_fleets(DoorContext& ctx) {
  radius_line(ctx, "SCANNING SECTORS FOR OTHER FLEETS....");
  ScanPager pager{ctx};
  for (int n = 2; n <= globals::MAXPLYRS; ++n) {
    const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
    // Skips the caller, the dead and slots without an alias. Positions come from the index alone;
    // no player record is read for this part.
    if (n == ctx.PLAYERNUM || m.PDEAD || utility::RTRIM(m.PALIAS.str()).empty()) continue;
    if (!in_scan_range(ctx.CURRENTPLYR, m.PXLOC, m.PYLOC)) continue;
    pager.line("   " + m.PALIAS.str() + " located at: " + num(m.PXLOC) + "/" + num(m.PYLOC));
  }
  pager.none("   No Other Fleets located in scanning range!");
  CRLF(ctx);
}

void scan_debris(DoorContext& ctx) {
  radius_line(ctx, "SCANNING SECTORS FOR ANY DEBRIS....");
  ScanPager pager{ctx};
  // DEBRISCNT is itself the last index looked at, held to the final slot so the loop cannot run
  // past DINDEX. Inactive slots in between are skipped below.
  const int last = std::min<int>(ctx.DEBRISCNT, globals::kDebrisSlots - 1);
  for (int n = 0; n <= last; ++n) {
    const globals::MEMJUNK& junk = ctx.DINDEX[static_cast<size_t>(n)];
    if (!junk.ACTIVE || !in_scan_range(ctx.CURRENTPLYR, junk.JUNKX, junk.JUNKY)) continue;
    pager.line("   battle debris located in sector: " + num(junk.JUNKX) + "/" + num(junk.JUNKY));
  }
  pager.none("   No Battle Debris located in scanning range!");
}

}  // namespace

// Finds planets through the in-memory index, then loads the full record for each match. With
// several planets in one sector all are described, and the commands that follow work with the
// last.
void LOOKFORPLANET(DoorContext& ctx) {
  for (int n = 0; n <= globals::MAXPLANET; ++n) {
    const globals::MEMPLANET& m = ctx.PLANETDATA[static_cast<size_t>(n)];
    if (m.PL_XLOC != ctx.CURRENTPLYR.XLOC || m.PL_YLOC != ctx.CURRENTPLYR.YLOC) continue;
    SDISPLAY(ctx, 0, kCyan, 0, "PLANETS IN SECTOR: ");
    SDISPLAY(ctx, 0, kWhite, 0, m.PL_NAME.str());
    SDISPLAY(ctx, 0, kCyan, 0, "  POP. ");
    // Fills PLANETINFO, from which the rest of the description is printed; PLANETNUM is set along
    // with it so the number and the record belong together.
    globals::GETPLANETINFO(ctx, static_cast<uint16_t>(n));
    ctx.PLANETNUM = static_cast<int16_t>(n);
    DISPLAY(ctx, 0, kWhite, 0, num(ctx.PLANETINFO.POPULATION.trunc()));

    SDISPLAY(ctx, 0, kCyan, 0, "RACE: ");
    if (ctx.PLANETINFO.CONTROL == 0 && ctx.PLANETINFO.RACE != 11) {
      // An uncontrolled planet's people are nobody's: written as it is now in
      // the file, so nothing another caller changed meanwhile is lost.
      globals::modify_planet(ctx, n, ctx.PLANETINFO, [](globals::PLANETREC& p) {
        // The owner is tested again on the record handed to the change, because a planet seen as
        // uncontrolled a moment ago may have been taken since; in that case its race is left
        // alone.
        if (p.CONTROL != 0) return false;
        p.RACE = 11;
        return true;
      });
    }
    const globals::PLANETREC& p = ctx.PLANETINFO;
    SDISPLAY(ctx, 0, kWhite, 0, globals::race_name(p.RACE));
    SDISPLAY(ctx, 0, kCyan, 0, "   Relationship: ");
    DISPLAY(ctx, 0, kWhite, 0, relationship_word(utility::RACEADJUSTMENT(ctx, p.RACE)));

    SDISPLAY(ctx, 0, kCyan, 0, "Planet Type: ");
    SDISPLAY(ctx, 0, kWhite, 0, globals::pltype_name(p.PTYPE));
    SDISPLAY(ctx, 0, kCyan, 0, "    Controlled By: ");
    if (p.CONTROL == 0) {
      DISPLAY(ctx, 0, kWhite, 0, "UNCONTROLLED");
    } else {
      if (lost_colony(p.CONTROL))
        DISPLAY(ctx, 0, kYellow, 0, "LOST COLONY!");
      else
        DISPLAY(ctx, 0, kWhite, 0, owner_alias(ctx, p.CONTROL));
      SDISPLAY(ctx, 0, kCyan, 0, "FORTRESS: ");
      SDISPLAY(ctx, 0, kWhite, 0, utility::PIC(p.FORTS) + "   ");
      SDISPLAY(ctx, 0, kCyan, 0, "CRUISERS: ");
      SDISPLAY(ctx, 0, kWhite, 0, utility::PIC(p.CRUISERS));
      SDISPLAY(ctx, 0, kCyan, 0, "   TECH. LEVEL: ");
      DISPLAY(ctx, 0, kWhite, 0, num(p.GROWTH));
    }
    // VISIT is indexed by planet number, so the line depends on this captain's own record and not
    // on the planet's.
    if (ctx.CURRENTPLYR.VISIT[static_cast<size_t>(n)])
      DISPLAY(ctx, 0, kCyan, 0, "               HOMING DEVICE LOCATED ON THIS PLANET");
  }
}

void SCANSECTORS(DoorContext& ctx) {
  CRLF(ctx);
  radius_line(ctx, "SCANNING SECTORS....");
  scan_planets(ctx);
  // Fleets need SCANNER 5 or more, where the radius is 35, and debris needs 10 or more, where it
  // is 60; planets are scanned at any level.
  if (ctx.CURRENTPLYR.SCANNER > 4) scan_fleets(ctx);
  if (ctx.CURRENTPLYR.SCANNER > 9) scan_debris(ctx);
  CRLF(ctx);
}

}  // namespace door::sector
