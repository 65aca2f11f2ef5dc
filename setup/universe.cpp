/*
 * Builds a new universe from nothing and puts it in the old one's place. RESTART drives it: it
 * reads the planet names, opens a maintenance run, writes captains, planets, debris and races in
 * turn, and MSGCLEANUP then deletes leftovers and commits. The writers share the context's random
 * generator and HORDEX/HORDEY, the corner of Malachi's square, which WRITE_PLAYERS draws and
 * WRITE_PLANETS reads, so captains must come before planets. The captain and planet writers reuse
 * one record variable, so a field that a step does not set carries over from the record before.
 * QUANITY, PRICED and PRICE_IT supply stocks and prices.
 */
#include "setup/universe.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "setup/setup.h"
#include "utility/maintenance.h"
#include "utility/prompts.h"

namespace setup {

using comkit::DISPLAY;
using comkit::SDISPLAY;
using globals::PLANETREC;
using globals::PLAYREC;
using globals::RecordFile;
using globals::Real6;

namespace {

using namespace comkit::colours;

void heading(globals::Context& ctx, std::string_view text) { DISPLAY(ctx, 0, kCyan, 0, text); }
void dot(globals::Context& ctx) { SDISPLAY(ctx, 0, kWhite, 0, "."); }

uint32_t rnd(globals::Context& ctx, uint32_t n) { return ctx.rng.random(n); }

// --- captains ---

void BLANK_PLAYER(PLAYREC& p, const globals::DFLTREC& d) {
  // RACE is left alone here; WRITE_PLAYERS draws it right after the call. The values set here also
  // reach the three special captains wherever their own functions are silent, for example
  // LASTPLAY, VISIT and TEAM.
  const std::string spaces35(35, ' ');
  p.NAME = spaces35;
  p.ALIAS = spaces35;
  p.LASTPLAY = "00/00/00";
  p.XLOC = 500;
  p.YLOC = 500;
  p.TURNS = static_cast<uint16_t>(d.DAYTURNS);
  p.DEAD = false;
  p.MONEY = d.BEGINMONEY;
  p.CRUISERS = d.BEGINCRUISER;
  p.FREIGHTERS = d.BEGINFREIGHTERS;
  p.COLONISTS = p.SOLDERS = p.TRANSPORTS = 0;
  p.ENGINETYPE = d.BEGINENGINE;
  p.WEAPONTYPE = d.BEGINWEAPON;
  p.EXPERIENCE = 0;
  p.ENG_EFFECT = p.WEAPON_EFFECT = 100;
  p.BOUNTY = p.TICKETS = p.OWED = p.WORK1 = p.WORK2 = p.WORK3 = p.MINES = 0;
  p.HOMERS = p.MOVEINDEX = p.LASTREAD = 0;
  p.COMMODITIES.fill(0);
  p.SHIELDS = 0;
  p.SCANNER = 0;
  p.SPECIAL.fill(false);
  p.VISIT.fill(false);
  p.VIEWED = false;
  p.PROTECT = 0;
  p.TEAM = p.TEAMLEADER = -1;
  p.TEAMNAME = std::string(30, ' ');
}

// Each of the three works on the record written just before it; they set
// every field in which they differ from it.
void ACMEPLAYER(PLAYREC& p) {
  p.NAME = "Acme Humanities";
  p.ALIAS = "Acme Humanities";
  p.XLOC = p.YLOC = 0;
  p.TURNS = 50;
  p.MONEY = 1000000;
  p.CRUISERS = 1000000;
  p.FREIGHTERS = 50000;
  p.ENGINETYPE = 10;  // one past the engine table: every lookup is bounded
  p.WEAPONTYPE = 7;
  p.EXPERIENCE = 100;
  p.BOUNTY = 0;
  p.COMMODITIES.fill(0);
  p.SHIELDS = 5000;
  p.SCANNER = 0;
  p.PROTECT = 200;
  p.RACE = 0;
}

void HORDE_PLYR(PLAYREC& p) {
  p.NAME = "MALACHI";
  p.ALIAS = "MALACHI";
  p.XLOC = p.YLOC = 0;
  p.TURNS = 0;
  p.MONEY = 100000;
  p.CRUISERS = 10000;
  p.FREIGHTERS = 500;
  p.ENGINETYPE = 9;
  p.WEAPONTYPE = 7;
  p.EXPERIENCE = 20;
  p.BOUNTY = 25;
  p.COMMODITIES.fill(1500);
  p.SHIELDS = 1000;
  p.SCANNER = 0;
  p.PROTECT = 0;
  p.RACE = 1;
}

// Follows HORDE_PLYR on the same record, so the sysop's starting values have to be set again over
// Malachi's. XLOC and YLOC take the corner drawn by MALACHI_HOME, which puts it on file with the
// captains.
void SYSTEM_REC(PLAYREC& p, const globals::DFLTREC& d, uint16_t hordex, uint16_t hordey) {
  p.NAME = "SYSTEM RECORD";
  p.ALIAS = "SYSTEM RECORD";
  p.XLOC = hordex;
  p.YLOC = hordey;
  p.TURNS = static_cast<uint16_t>(d.DAYTURNS);
  p.MONEY = d.BEGINMONEY;
  p.CRUISERS = d.BEGINCRUISER;
  p.FREIGHTERS = d.BEGINFREIGHTERS;
  p.ENGINETYPE = 10;
  p.WEAPONTYPE = 7;
  p.EXPERIENCE = 100;
  p.BOUNTY = 25;
  p.COMMODITIES.fill(0);
  p.SHIELDS = 0;
  p.SCANNER = 1;
  p.PROTECT = 250;
  p.RACE = 1;
}

// Puts the corner of Malachi's square on one of the four edges of the map: one coordinate is fixed
// at 0 or 950 and the other is drawn. The limit of 950 leaves room for the 25 sectors the square
// extends from its corner, so it ends at 975 at most.
void MALACHI_HOME(globals::Context& ctx) {
  ctx.rng.randomize(ctx.clock);
  switch (rnd(ctx, 4)) {
    case 0:
      ctx.HORDEX = static_cast<uint16_t>(rnd(ctx, 950));
      ctx.HORDEY = 0;
      break;
    case 1:
      ctx.HORDEX = 950;
      ctx.HORDEY = static_cast<uint16_t>(rnd(ctx, 950));
      break;
    case 2:
      ctx.HORDEX = static_cast<uint16_t>(rnd(ctx, 950));
      ctx.HORDEY = 950;
      break;
    default:
      ctx.HORDEX = 0;
      ctx.HORDEY = static_cast<uint16_t>(rnd(ctx, 950));
      break;
  }
}

void WRITE_PLAYERS(globals::Context& ctx) {
  SDISPLAY(ctx, 0, kCyan, 0, "RESTARTING ");
  heading(ctx, "PLAYERS DATA (for 100 players)");
  RecordFile<PLAYREC> file;
  file.rewrite(globals::kPlayersFile);
  PLAYREC rec{};
  // All 102 records are written blank first; 0, 1 and 2 are then overwritten below, and 3 to 101
  // stay as open captains.
  for (int n = 0; n < kPlayerRecords; ++n) {
    BLANK_PLAYER(rec, ctx.DEFAULT);
    rec.RACE = static_cast<uint8_t>(utility::NEWRACE(ctx));
    file.write(static_cast<size_t>(n), rec);
    dot(ctx);
  }
  comkit::CRLF(ctx);
  // Must run before SYSTEM_REC, which stores the corner, and before WRITE_PLANETS, which places
  // Malachi's planets by it.
  MALACHI_HOME(ctx);
  // From here rec still holds blank captain 101, and the order Acme, Malachi, system record
  // matters: each function changes what the one before it left.
  ACMEPLAYER(rec);
  file.write(1, rec);
  HORDE_PLYR(rec);
  file.write(2, rec);
  SYSTEM_REC(rec, ctx.DEFAULT, ctx.HORDEX, ctx.HORDEY);
  file.write(0, rec);
  file.close();
}

// --- planets ---

struct Spot {
  int16_t x = 0, y = 0;
  bool operator==(const Spot&) const = default;
};

bool in_reset_central_square(int x, int y) { return x >= 251 && x <= 750 && y >= 250 && y <= 750; }
// Both ends count: a corner at (950, 0) covers x 950 to 975 and y 0 to 25.
bool in_malachi_square(const globals::Context& ctx, int x, int y) {
  return x >= ctx.HORDEX && x <= ctx.HORDEX + 25 && y >= ctx.HORDEY && y <= ctx.HORDEY + 25;
}

// Needs the COMMODITIES filled in first. Slot 13 takes its base price directly because its callers
// stock 25000 units there, and PRICED would turn a base of 50 into 50 - 75 = -25.
void set_prices(PLANETREC& p) {
  p.PRICELIST[13] = globals::BASEPRICE[13];
  for (int c = 0; c <= 12; ++c) p.PRICELIST[c] = PRICED(p.COMMODITIES[c], globals::BASEPRICE[c]);
}

// Chooses what a company planet makes, 1 to 4: a draw of 2750 gives 2750 / 1000 + 1 = 3,
// freighters. Kind 1 adds no ships. Only the chosen ship gets a stock and a price of its own, so
// the caller has to zero the stocks beforehand.
void PRODUCES(globals::Context& ctx, PLANETREC& p) {
  const int k = static_cast<int>(rnd(ctx, 4000) / 1000) + 1;
  p.PRODUCTION = static_cast<uint8_t>(k);
  switch (k) {
    case 2:
      p.AVCRUISER = static_cast<int32_t>(rnd(ctx, 3000)) + 2000;
      p.CPRICE = PRICE_IT(p.AVCRUISER, 3000, globals::kCruiserBasePrice);
      break;
    case 3:
      p.AVFREIGHT = static_cast<int32_t>(rnd(ctx, 1000)) + 500;
      p.FPRICE = PRICE_IT(p.AVFREIGHT, 1000, globals::kFreighterBasePrice);
      break;
    case 4:
      p.AVCARRIERS = static_cast<int32_t>(rnd(ctx, 1000)) + 250;
      p.PCPRICE = PRICE_IT(p.AVCARRIERS, 1000, globals::kCarrierBasePrice);
      break;
    default:
      break;
  }
}

// CONTROL 1 is the number of Acme's captain record in WRITE_PLAYERS. Expects a record fresh from
// clear_planet, since PRODUCTION on planet 0 and the prices of ships not made here are left as
// that function set them.
void ACMEPLANET(globals::Context& ctx, PLANETREC& p, int i) {
  p.CONTROL = 1;
  p.TAXRATE = 0;
  p.FORTS = static_cast<int32_t>(rnd(ctx, 400)) + 75;
  p.CRUISERS = static_cast<int32_t>(rnd(ctx, 25000)) + 10000;
  p.POPULATION = Real6(static_cast<int64_t>(rnd(ctx, 250)) + 750);
  for (int c = 0; c <= 12; ++c) p.COMMODITIES[c] = QUANITY(ctx.rng, kCompanyBaseQnty[c]);
  if (p.COMMODITIES[9] > 0) p.COMMODITIES[9] = -p.COMMODITIES[9];  // the company always buys entertainment
  p.COMMODITIES[13] = 25000;
  set_prices(p);
  // Growth starts at a tenth of the population and is then shifted a little. Population 873 gives
  // 87, and a draw of 5 below makes that 93 or 83.
  p.GROWTH = static_cast<int16_t>((p.POPULATION / Real6(10)).trunc());
  if (rnd(ctx, 1000) > 499)
    p.GROWTH = static_cast<int16_t>(p.GROWTH + static_cast<int>(rnd(ctx, 8)) + 1);
  else
    p.GROWTH = static_cast<int16_t>(p.GROWTH - static_cast<int>(rnd(ctx, 8)) + 1);
  p.AVCRUISER = p.AVFREIGHT = p.AVCARRIERS = p.AVMINES = 0;
  p.TROOPS = Real6(static_cast<int64_t>(rnd(ctx, 1000)) + 2000);
  // Planet 0 is the same in every game as to growth, population, ships and ship prices; these
  // fixed values replace the ones drawn above.
  if (i == 0) {
    p.GROWTH = 100;
    p.POPULATION = Real6(1000);
    p.AVCRUISER = 5000;
    p.CPRICE = 402;
    p.AVFREIGHT = 1500;
    p.FPRICE = 2320;
    p.AVCARRIERS = 2400;
    p.PCPRICE = 9100;
    p.AVMINES = 250;
  } else {
    PRODUCES(ctx, p);
  }
}

// CONTROL 2 is the number of Malachi's captain record. RACE 1 replaces the race WRITE_PLANETS
// drew. No ship prices are set, so the shipyard base prices from clear_planet stand.
void HORDEPLANET(globals::Context& ctx, PLANETREC& p) {
  p.CONTROL = 2;
  p.TAXRATE = 0;
  p.FORTS = static_cast<int32_t>(rnd(ctx, 75)) + 50;
  p.CRUISERS = static_cast<int32_t>(rnd(ctx, 15000)) + 2500;
  if (rnd(ctx, 1000) <= 499)
    p.POPULATION = Real6(static_cast<int64_t>(rnd(ctx, 10)) + 350);
  else
    p.POPULATION = Real6(static_cast<int64_t>(rnd(ctx, 40)) + 240);
  for (int c = 0; c <= 12; ++c) p.COMMODITIES[c] = QUANITY(ctx.rng, kMalachiBaseQnty[c]);
  // The base for slot 10 is negative, so QUANITY can return either sign: a draw of 100 in its
  // second branch gives 100 + 2250 = 2350, which becomes -2350 here. A negative amount means the
  // planet buys.
  if (p.COMMODITIES[10] > 0) p.COMMODITIES[10] = -p.COMMODITIES[10];  // Malachi always buys cryonics
  p.COMMODITIES[13] = 25000;
  set_prices(p);
  p.GROWTH = static_cast<int16_t>(rnd(ctx, 50) + 5);
  p.AVCRUISER = 500;
  p.AVFREIGHT = 150;
  p.AVCARRIERS = 0;
  p.TROOPS = Real6(500);
  p.RACE = 1;
  p.PRODUCTION = 0;
}

// Places a planet by its number: 0 at the centre, 1 to 149 in the central square, 150 to 175 in
// Malachi's square, the others outside both. The first three groups ignore the position already in
// the record.
void LOCATIONCHK(globals::Context& ctx, PLANETREC& p, int i) {
  if (i == 0) {
    p.XLOC = 500;
    p.YLOC = 500;
  } else if (i < 150) {
    p.XLOC = static_cast<uint16_t>(rnd(ctx, 500) + 250);
    p.YLOC = static_cast<uint16_t>(rnd(ctx, 500) + 250);
  } else if (i < 176) {
    p.XLOC = static_cast<uint16_t>(ctx.HORDEX + rnd(ctx, 25));
    p.YLOC = static_cast<uint16_t>(ctx.HORDEY + rnd(ctx, 25));
  } else {
    // Tests the position the caller put in the record, so a planet that already lies outside both
    // squares keeps its first draw.
    while (in_reset_central_square(p.XLOC, p.YLOC) || in_malachi_square(ctx, p.XLOC, p.YLOC)) {
      ctx.rng.randomize(ctx.clock);
      p.XLOC = static_cast<uint16_t>(rnd(ctx, 1000));
      p.YLOC = static_cast<uint16_t>(rnd(ctx, 1000));
    }
  }
}

// Moves planet i until no lower-numbered planet shares its spot. Only entries below i are
// compared, so planets must be handled in ascending order. The new draw goes through LOCATIONCHK,
// which keeps the planet in its own region.
void DUPLICATECHK(globals::Context& ctx, PLANETREC& p, int i, std::array<Spot, 352>& spots) {
  auto here = [&] { return Spot{static_cast<int16_t>(p.XLOC), static_cast<int16_t>(p.YLOC)}; };
  spots[static_cast<size_t>(i)] = here();
  for (int j = 0; j < i; ++j) {
    if (spots[static_cast<size_t>(j)] == spots[static_cast<size_t>(i)]) {
      p.XLOC = static_cast<uint16_t>(rnd(ctx, 1000));
      p.YLOC = static_cast<uint16_t>(rnd(ctx, 1000));
      LOCATIONCHK(ctx, p, i);
      spots[static_cast<size_t>(i)] = here();
      // The loop's increment turns -1 into 0, so the new spot is compared with all earlier planets
      // again, including those already passed.
      j = -1;  // start over
    }
  }
}

// Wipes what the previous planet left in the shared record. NAME, position, PTYPE and RACE are not
// touched, so the caller sets those itself.
void clear_planet(PLANETREC& p) {
  p.CONTROL = p.TAXRATE = 0;
  p.FORTS = p.CRUISERS = 0;
  p.POPULATION = Real6();
  p.TROOPS = Real6();
  p.GROWTH = 0;
  p.AVCRUISER = p.AVFREIGHT = p.AVCARRIERS = p.AVMINES = 0;
  p.PRODUCTION = 0;
  p.COMMODITIES.fill(0);
  p.PRICELIST.fill(0);
  // Planets the generation gives no ship price keep the shipyard's base
  // prices until the first nightly run recomputes them.
  p.CPRICE = globals::kCruiserBasePrice;
  p.FPRICE = globals::kFreighterBasePrice;
  p.PCPRICE = globals::kCarrierBasePrice;
}

// Must follow the placement steps: STARTX and STARTY copy the final position, and a later move
// would leave them behind.
void finish_planet(PLANETREC& p) {
  p.STARTX = p.XLOC;
  p.STARTY = p.YLOC;
  p.XMOVE = 0;
  p.YMOVE = 1;
  p.SALES = 255;
}

// Indexes names from 0 to 350 without a check, so it needs the full list that read_planet_names
// returns when the file was found.
void WRITE_PLANETS(globals::Context& ctx, const std::vector<std::string>& names) {
  heading(ctx, "PLANETS DATA (for 350 Planets)");
  RecordFile<PLANETREC> file;
  file.rewrite(globals::kPlanetFile);
  std::array<Spot, 352> spots{};
  PLANETREC rec{};
  ctx.rng.randomize(ctx.clock);
  for (int i = 0; i < kNamedPlanets; ++i) {
    rec.NAME = names[static_cast<size_t>(i)];
    rec.XLOC = static_cast<uint16_t>(rnd(ctx, 1000) + 1);
    rec.YLOC = static_cast<uint16_t>(rnd(ctx, 1000) + 1);
    rec.PTYPE = static_cast<uint8_t>(rnd(ctx, 3) + 1);
    clear_planet(rec);
    rec.RACE = (i == 0) ? 0 : static_cast<uint8_t>(utility::NEWRACE(ctx));
    if (i < 150)
      ACMEPLANET(ctx, rec, i);
    else if (i < 176)
      HORDEPLANET(ctx, rec);
    LOCATIONCHK(ctx, rec, i);
    DUPLICATECHK(ctx, rec, i, spots);
    finish_planet(rec);
    file.write(static_cast<size_t>(i), rec);
    dot(ctx);
  }
  // The rogue: anywhere at first, moved only off another planet's spot.
  rec.NAME = "THE ROGUE";
  rec.XLOC = static_cast<uint16_t>(rnd(ctx, 1000) + 1);
  rec.YLOC = static_cast<uint16_t>(rnd(ctx, 1000) + 1);
  rec.PTYPE = 4;
  clear_planet(rec);
  // LOCATIONCHK is not called first, so the rogue may start inside either square. If its spot is
  // taken, the redraw does go through LOCATIONCHK, and number 351 then lands outside both.
  DUPLICATECHK(ctx, rec, kRogue, spots);
  finish_planet(rec);
  // Needed because clear_planet leaves RACE alone, and the record still has planet 350's.
  rec.RACE = 0;
  file.write(kRogue, rec);
  dot(ctx);
  comkit::CRLF(ctx);
  file.close();
}

// --- debris, mines, races, old files ---

void WRITE_DEBRIS(globals::Context& ctx) {
  heading(ctx, "Some SPACE DEBRIS (for 50 starting locations)");
  RecordFile<globals::SPACEJUNK> file;
  file.rewrite(globals::kDebrisFile);
  ctx.rng.randomize(ctx.clock);
  globals::SPACEJUNK junk{};
  for (int n = 0; n < kDebrisRecords; ++n) {
    junk.DEBRISDAT.fill(0);
    junk.DEBRISX = static_cast<uint16_t>(rnd(ctx, 1000));
    junk.DEBRISY = static_cast<uint16_t>(rnd(ctx, 1000));
    junk.item(1) = static_cast<int32_t>(rnd(ctx, 5)) + 1;
    junk.item(5) = static_cast<int32_t>(rnd(ctx, 20)) + 1;
    junk.item(6) = static_cast<int32_t>(rnd(ctx, 20)) + 1;
    junk.item(7) = static_cast<int32_t>(rnd(ctx, 20)) + 1;
    junk.item(17) = static_cast<int32_t>(rnd(ctx, 40)) + 5;
    junk.ACTIVE = true;
    file.write(static_cast<size_t>(n), junk);
    dot(ctx);
  }
  comkit::CRLF(ctx);
  file.close();
}

// Builds a symmetric table of relations from 0 to 100 for races 0 to 10. Race 0 stands at 50 with
// the others, race 1 at 0 with everyone but itself, and the remaining pairs are drawn. Each race
// has 100 with itself.
void RACEINIT(globals::Context& ctx) {
  heading(ctx, "Alien Race Matrix! ");
  constexpr int kUnset = -1;
  std::array<std::array<int, 11>, 11> rel{};
  for (auto& row : rel) row.fill(kUnset);
  for (int k = 0; k <= 10; ++k) {
    rel[0][k] = 50;
    rel[k][0] = 50;
  }
  rel[0][1] = 0;
  rel[0][0] = 100;
  // Comes after race 0's row and column are filled, so that race 1's zeros win where the two
  // cross.
  for (int k = 0; k <= 10; ++k) {
    rel[1][k] = 0;
    rel[k][1] = 0;
  }
  rel[1][1] = 100;
  for (int j = 2; j <= 10; ++j) {
    ctx.rng.randomize(ctx.clock);
    for (int k = 0; k <= 10; ++k) {
      if (k == j) {
        rel[j][k] = 100;
      } else if (rel[j][k] == kUnset) {
        Real6 fraction = Real6::from_double(ctx.rng.random_real());
        // A fraction of 0.4567 becomes 456.7, then 45.67, then 45. Writing it to both cells means
        // row k later finds it set and does not draw the pair again. The unset mark has to be -1,
        // because 0 is a real relation.
        int v = static_cast<int>((fraction * Real6(1000) / Real6(10)).trunc());
        rel[j][k] = v;
        rel[k][j] = v;
      }
    }
  }
  RecordFile<globals::RACEREC> file;
  file.rewrite(globals::kRaceFile);
  for (int j = 0; j <= 10; ++j) {
    globals::RACEREC race{};
    race.NAME = globals::race_name(j);
    for (int k = 0; k <= 10; ++k) race.RELATION[k] = static_cast<uint8_t>(rel[j][k]);
    file.write(static_cast<size_t>(j), race);
    dot(ctx);
  }
  comkit::CRLF(ctx);
  file.close();
  DISPLAY(ctx, 0, kWhite, 0, "Done!");
}

void MSGCLEANUP(globals::Context& ctx, utility::MaintenanceRun& reset) {
  DISPLAY(ctx, 0, kCyan, 0, "CLEANING UP OLD LOTTERY, MESSAGE, and PLAYER FILES...");
  if (comkit::file_exists("MSGHDR.DAT") || comkit::file_exists("MSGINDEX.DAT") ||
      comkit::file_exists("MSGTEXT.DAT")) {
    comkit::delete_file("MSGHDR.DAT");
    comkit::delete_file("MSGINDEX.DAT");
    comkit::delete_file("MSGTEXT.DAT");
    comkit::delete_file("LOTTERY.DAT");
  }
  comkit::delete_file("WINNING.TXT");
  comkit::delete_file("TEAM.DAT");
  for (int n = 0; n <= 100; ++n) comkit::delete_file("PLAYERS." + std::to_string(n));
  // The new universe takes the old one's place now, all of it at once.
  reset.commit();
  DISPLAY(ctx, 0, kWhite, 0, "DONE!");
  comkit::CRLF(ctx);
  comkit::CRLF(ctx);
  DISPLAY(ctx, 0, kYellow, 0, "ALL DATA FILES RECREATED, GAME NOW READY FOR PLAY!!");
  DISPLAY(ctx, 0, kCyan, 0, "         pausing for a few seconds...");
  comkit::DELAY(ctx, 5000);
}

}  // namespace

// The first candidate that can be read is used, and later ones are not opened. The list is sized
// to 351 empty names before copying, so a short file leaves blanks, and lines past the 351st are
// ignored.
PlanetNames read_planet_names() {
  PlanetNames out;
  std::optional<std::vector<std::string>> lines;
  for (const std::string& file : comkit::shipped_file_candidates("PL_NAME.SYS"))
    if ((lines = comkit::read_text_lines(file))) break;
  if (!lines) return out;
  out.found = true;
  out.names.assign(kNamedPlanets, std::string());
  for (size_t i = 0; i < out.names.size() && i < lines->size(); ++i)
    out.names[i] = (*lines)[i].substr(0, kNameWidth);
  return out;
}

// About half the draws give base plus a surplus, the rest a draw minus base, which is mostly
// negative and means the planet buys. With base 2000, a draw of 700 gives 2700 or -1300.
int32_t QUANITY(comkit::Rng& rng, int32_t base) {
  if (rng.random(1000) > 499) return base + static_cast<int32_t>(rng.random(3000));
  return static_cast<int32_t>(rng.random(2500)) - base;
}

// The reset's unit price, base + Round(base × (10000 − |amount|) / 10000)
// in reals: multiplied first, then divided, so it often ends one credit
// apart from the night's daily::PRICED, which takes the share first (see
// there); each program keeps its own order.
int32_t PRICED(int32_t amount, int32_t base) {
  // Only the size of the amount counts, so buying 2000 and selling 2000 cost the same: base 50
  // gives 50 + 50 × 8000 / 10000 = 90. An amount of 0 doubles the base, and 20000 brings the price
  // down to 0. The 64-bit type keeps the product from overflowing.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(amount));
  const Real6 share = Real6(static_cast<int64_t>(base) * (10000 - magnitude)) / Real6(10000);
  return static_cast<int32_t>(base + share.round());
}

// The reset's ship price is its own rule, not the night's daily::PRICE_IT:
// a yard stocked below its base is dearer by price / n, above it cheaper by
// the factor 2 − n.
int32_t PRICE_IT(int32_t quantity, int32_t base, int32_t price) {
  if (quantity <= 0 || base <= 0) return price;  // nothing for sale: no quotient to take
  // At price 2000, a stock of 500 on base 1000 gives n = 0.5 and 4000; a stock of 1500 gives n =
  // 1.5 and 1000. From n = 2 the result is zero or less; the stocks PRODUCES draws stay below
  // that.
  const Real6 n = Real6(quantity) / Real6(base);
  if (n < Real6(1)) return static_cast<int32_t>((Real6(price) / n).int_part().trunc());
  return static_cast<int32_t>((Real6(price) * (Real6(2) - n)).trunc());
}

void RESTART(globals::Context& ctx) {
  // Everything the reset reads is checked before anything is rewritten.
  PlanetNames names = read_planet_names();
  // An unfound file leaves the name list empty, so the code below relies on this call ending the
  // program.
  if (!names.found) globals::refuse_data(ctx, "PL_NAME.SYS file missing! Please inform SYSOP!");
  // The old game stays playable until the new one is complete.
  utility::MaintenanceRun reset(ctx, "farspcfg");
  TITLESCN(ctx);
  WRITE_PLAYERS(ctx);
  WRITE_PLANETS(ctx, names.names);
  WRITE_DEBRIS(ctx);
  comkit::delete_file("MINED.DAT");
  RACEINIT(ctx);
  MSGCLEANUP(ctx, reset);
}

}  // namespace setup
