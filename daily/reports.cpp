// The win check and the daily reports: Planets.ASC, PLAYERS.ASC, PLAYER.ASC
// and, on a win, WINNING.TXT. Each report is built in memory and written in
// one piece.
#include <algorithm>
#include <array>
#include <string>

#include "comkit/comkit.h"
#include "comkit/platform.h"
#include "daily/daily.h"
#include "utility/files.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace daily {

namespace {

const std::string kEquals(76, '=');

// Lines ended with CR LF, written whole at the end.
class Report {
 public:
  void line(std::string_view text) {
    // Callers pass text without a line end, since each call adds its own.
    text_ += text;
    text_ += "\r\n";
  }
  void save(const char* name) const {
    comkit::TextFile file = comkit::TextFile::create(name);
    file.write(text_);
    file.close();
  }

 private:
  std::string text_;
};

std::string upper(std::string_view s) { return comkit::CHANGECASE(s); }

// A freed captain's name is 35 spaces rather than an empty string, so it has to be trimmed before
// the test.
bool blank(std::string_view s) { return utility::RTRIM(s).empty(); }

// Type names of the planet report; the rogue planet's type reads CRYSTALIS.
std::string_view report_type(int ptype) {
  static constexpr std::array<std::string_view, 5> kTypes = {"UNKNOWN        ", "FOOD", "ENERGY", "ORE",
                                                             "CRYSTALIS"};
  // Entry 0 doubles as the fallback: type 4 reads CRYSTALIS, while 5 or a negative type reads
  // UNKNOWN.
  return (ptype >= 0 && ptype < static_cast<int>(kTypes.size())) ? kTypes[static_cast<size_t>(ptype)] : kTypes[0];
}

void win_notice(std::string_view who) {
  Report r;
  // Code page 437 line characters draw the frame. The text row must fill the same 76 columns
  // between its sides: 11 spaces, 52 characters of text and 13 spaces.
  r.line("\xDA" + std::string(76, '\xC4') + "\xBF");
  r.line("\xB3" + std::string(11, ' ') + "WINNING CONDITIONS HAVE BEEN SATISIFIED!  GAME OVER!" + std::string(13, ' ') +
         "\xB3");
  r.line("\xC0" + std::string(76, '\xC4') + "\xD9");
  r.line("");
  r.line(std::string(who) + " has satisified the ruling");
  r.line("powers-that-be and thus has been granted a monoply over the FARSPAN");
  r.line("                      ALL HAIL TO THE VICTOR!");
  r.line("");
  r.line("PLEASE INFORM YOUR SYSOP OF THIS OCCURRANCE SO THEY CAN RESET THE GAME ");
  r.line("AND YOU CAN CONTINUE YOUR EXPLORATIONS!--THANK YOU FOR PLAYING");
  r.line("");
  // Team and captain wins share this file name; when both fall on the same captain, WINCHECK saves
  // the team's notice first and the captain's after it.
  r.save("WINNING.TXT");
}

// The first result of the win check stands over the spinner; a second one
// (a captain and his team winning at once) gets a line of its own.
void announce(DailyContext& ctx, std::string_view text) {
  // done clears mid_line, which is how a second result ends up in say. In a quiet run progress
  // never sets it, and say then prints nothing.
  if (ctx.mid_line)
    done(ctx, text);
  else
    say(ctx, text);
}

}  // namespace

// --- formatting ---

std::string PAD(std::string_view s, int l) {
  std::string r(s);
  // Pads to l + 1 characters, not l: "ABC" with l = 5 comes out 6 long. Text already longer than l
  // gets no padding.
  if (static_cast<int>(r.size()) <= l) r.append(static_cast<size_t>(l - static_cast<int>(r.size()) + 1), ' ');
  // The 30 limit holds whatever l is, so PAD(s, 30) gives exactly 30 characters for any input.
  if (r.size() > 30) r.resize(30);
  return r;
}

// Fills to l + 1 characters, with the spaces in front when side is 1 and behind otherwise.
// NPAD(42, 3, 1) gives two spaces and 42; a number with more than l digits is returned bare.
std::string NPAD(int64_t nx, int l, int side) {
  std::string t = std::to_string(nx);
  if (static_cast<int>(t.size()) > l) return t;
  const std::string fill(static_cast<size_t>(l - static_cast<int>(t.size()) + 1), ' ');
  return side == 1 ? fill + t : t + fill;
}

// Unlike PAD this fills to exactly l and never cuts: "ab" with l = 5 becomes three spaces and AB.
std::string LEFTPAD(std::string_view s, int l) {
  std::string r = upper(s);
  if (static_cast<int>(r.size()) < l) r.insert(0, static_cast<size_t>(l - static_cast<int>(r.size())), ' ');
  return r;
}

std::string CENTER(std::string_view s) {
  std::string r(s.substr(0, std::min<size_t>(s.size(), 76)));
  // Text of 10 characters gets (79 - 10) / 2 + 1 = 35 leading spaces. The cut to 76 above keeps
  // the lead at 2 or more, so it cannot turn negative.
  const int lead = (79 - static_cast<int>(r.size())) / 2 + 1;
  return std::string(static_cast<size_t>(lead), ' ') + r;
}

// --- the win ---

// The winner's record is the one in CURRENTPLYR; his number is not needed.
void MAKEWIN(DailyContext& ctx, int /*captain*/) { win_notice("CAPTAIN " + ctx.CURRENTPLYR.ALIAS.str()); }

void MAKEWIN2(DailyContext& ctx, int team) {
  // Team numbers start at 1; one outside the table gives a notice without a name instead of a read
  // past the teams in use.
  const bool known = team >= 1 && team <= ctx.TEAMCNT;
  win_notice("TEAM " + (known ? ctx.TEAMDATA[static_cast<size_t>(team)].NAME.str() : std::string()));
}

// Besides looking for a winner this fills PDATA, from which STANDINGS is printed, and the teams'
// CONTROLLED totals. It must therefore run before PLAYER_REPORT.
void WINCHECK(DailyContext& ctx) {
  progress(ctx, "Checking winning conditions...");
  open_planets(ctx);
  // Planets are tallied by owner in one pass, so the captain loop below only looks its numbers up.
  std::array<int32_t, kCaptains> count{};
  for (const globals::PLANETREC& planet : load_planets(ctx)) {
    spin(ctx);
    // Uncontrolled planets (CONTROL 0) and lost colonies count for nobody;
    // record 0 is the system record, not a captain.
    if (planet.GROWTH >= kDevelopedGrowth && planet.CONTROL >= 1 && planet.CONTROL <= globals::MAXPLYRS)
      ++count[planet.CONTROL];
  }
  // Every entry of the table, so no team carries last night's count.
  for (auto& team : ctx.TEAMDATA) team.CONTROLLED = 0;
  ctx.PDATA.fill(PREC{});
  ctx.GAMEWON = false;

  const int captains = captain_count(ctx);
  for (int i = 0; i < captains; ++i) {
    spin(ctx);
    if (!read_captain(ctx, i, ctx.CURRENTPLYR)) break;
    const globals::PLAYREC& p = ctx.CURRENTPLYR;
    PREC& entry = ctx.PDATA[static_cast<size_t>(i)];
    entry.NAME = p.ALIAS.str();
    entry.CONTROL = count[static_cast<size_t>(i)];
    // Upkeep gives a freed captain team -1, which the mask stores as 255.
    entry.TEAM = static_cast<uint8_t>(p.TEAM & 0xFF);
    // Team 0 and negative numbers mean no team. The upper bound is tested next, before the number
    // is used as an index.
    if (ctx.TEAMCNT > 0 && p.TEAM > 0) {
      if (p.TEAM > ctx.TEAMCNT) {
        warn(ctx, "Captain " + std::to_string(i) + " names team " + std::to_string(p.TEAM) +
                      ", which does not exist; his planets count for no team.");
      } else {
        const int t = p.TEAM;
        globals::TREC& team = ctx.TEAMDATA[static_cast<size_t>(t)];
        team.CONTROLLED += entry.CONTROL;
        // The total is tested after each member is added, so the win shows at the member who lifts
        // it over the limit. Reaching kWinThreshold exactly is not enough.
        if (team.CONTROLLED > kWinThreshold) {
          MAKEWIN2(ctx, t);
          announce(ctx, "TEAM WINNING CONDITION MET!!--GAME OVER");
          // Saved here because the return below skips the write that follows the loop.
          utility::WRITETEAMDATA(ctx);
          ctx.GAMEWON = true;
        }
      }
    }
    // This alias cannot win as a captain, whatever its letter case, but its planets still count
    // towards a team's total above.
    if (entry.CONTROL > kWinThreshold && upper(p.ALIAS.str()) != "ACME HUMANITIES") {
      MAKEWIN(ctx, i);
      announce(ctx, "WINNING CONDITION MET!!--GAME OVER");
      ctx.GAMEWON = true;
    }
    // Stands after both tests so that a captain and his team can win together. The captains after
    // him are not examined.
    if (ctx.GAMEWON) return;
  }
  if (ctx.TEAMCNT > 0) utility::WRITETEAMDATA(ctx);
  done(ctx, "NONE FOUND!");
}

// --- the reports ---

void PLANET_REPORT(DailyContext& ctx) {
  progress(ctx, "Planetary Report (Planets.asc)...");
  open_planets(ctx);
  Report r;
  r.line("                          PLANETARY STATUS REPORT");
  r.line(kEquals);
  bool listed = false;
  for (const globals::PLANETREC& planet : load_planets(ctx)) {
    spin(ctx);
    const int owner = planet.CONTROL;
    const bool lost = owner > globals::MAXPLYRS;
    // Owners 3 to 98 and lost colonies are listed. Uncontrolled planets (0) and the empire's (2)
    // are passed over, while 255 counts as lost.
    if (!lost && (owner < 3 || owner > 98)) continue;
    listed = true;
    // The two NPAD sides pull the coordinates towards the slash: 7 and 12 print as 7/12 with the
    // padding outside.
    r.line("status report for: " + PAD(upper(planet.NAME.str()), 30) + "  Loc.: " + NPAD(planet.XLOC, 3, 1) + "/" +
           NPAD(planet.YLOC, 3, 0) + "  (" + std::string(report_type(planet.PTYPE)) + ")");
    const std::string level =
        "   TECH LEVEL: " + std::to_string(planet.GROWTH) + "      POP: " + std::to_string(planet.POPULATION.trunc());
    if (lost) {
      r.line("CONTROLLED BY:  " + PAD("   **LOST COLONY**", 30) + level);
    } else {
      std::string alias;
      // PLAYER2 takes the owner so that CURRENTPLYR is left alone. An owner who cannot be read is
      // printed with an empty name.
      if (read_captain(ctx, owner, ctx.PLAYER2)) alias = ctx.PLAYER2.ALIAS.str();
      r.line("CONTROLLED BY: " + alias + level);
    }
    if (planet.PRODUCTION >= 2 && planet.PRODUCTION <= 4) {
      static constexpr std::array<std::string_view, 3> kShips = {"CRUISERS", "FREIGHTERS", "CARRIERS"};
      const int32_t stock[] = {planet.AVCRUISER, planet.AVFREIGHT, planet.AVCARRIERS};
      const int32_t price[] = {planet.CPRICE, planet.FPRICE, planet.PCPRICE};
      // PRODUCTION 2, 3 and 4 become 0, 1 and 2, one index for name, stock and price, so the three
      // arrays must keep the same order. A value of 3 offers FREIGHTERS from AVFREIGHT at FPRICE.
      const size_t k = planet.PRODUCTION - 2u;
      r.line(std::string(69, '-'));
      r.line("****SELLING " + std::string(kShips[k]) + " (" + std::to_string(stock[k]) + ") AT  " +
             std::to_string(price[k]) + " cr's each!");
      r.line(std::string(69, '-'));
    }
    r.line("   Classification          SELLING           BUYING            Price");
    r.line(std::string(69, '-'));
    for (size_t j = 0; j < 14; ++j) {
      const int32_t amount = planet.COMMODITIES[j];
      std::string line = std::string(globals::COMMODITY[j]) + std::string(9, ' ');
      // The sign picks the column: stock of zero or more goes under SELLING, a negative amount
      // under BUYING without its sign, so -250 shows as 250. Widening first keeps the lowest
      // 32-bit value from overflowing when negated.
      if (amount >= 0)
        line += utility::PIC(int64_t{amount}) + std::string(24, ' ');
      else
        line += std::string(24, ' ') + std::to_string(-static_cast<int64_t>(amount)) + std::string(6, ' ');
      r.line(line + utility::PIC(int64_t{planet.PRICELIST[j]}) + " cr's");
    }
    r.line(std::string(75, '*'));
    r.line("");
  }
  // Keeps the file from ending right after its heading when no planet passed the filter.
  if (!listed) r.line("           **NO CONTROLLED PLANETS**");
  r.save("Planets.ASC");
  done(ctx);
}

void PLAYER_REPORT(DailyContext& ctx) {
  progress(ctx, "Players Report (Players.asc)...");
  Report r;
  r.line("                          PLAYER STATUS REPORT");
  r.line("                          as of: " + utility::DATE_TIME(ctx));
  r.line(kEquals);
  const int captains = captain_count(ctx);
  // Starts behind record 2, so the empire has no entry here, although STANDINGS does include it.
  for (int i = 3; i < captains; ++i) {
    spin(ctx);
    globals::PLAYREC p;
    if (!read_captain(ctx, i, p)) break;
    // A captain freed by upkeep keeps his record with a blank name, and is skipped here.
    if (blank(p.NAME.str())) continue;
    r.line(PAD(upper(p.ALIAS.str()), 30) + "   {" + p.NAME.str() + "}");
    r.line("Current Funds " + utility::PIC(int64_t{p.MONEY}) + "cr's");
    r.line("--------------------------------Fleet Data------------------------------------");
    r.line("  SHIELDS: " + utility::PIC(int64_t{p.SHIELDS}) + "          TRANSPORTS: " +
           utility::PIC(int64_t{p.TRANSPORTS}) + "  COLONISTS: " + utility::PIC(int64_t{p.COLONISTS}));
    r.line(" CRUISERS: " + utility::PIC(int64_t{p.CRUISERS}) + "          FREIGHTERS: " +
           utility::PIC(int64_t{p.FREIGHTERS}) + "    SOLDERS: " + utility::PIC(int64_t{p.SOLDERS}));
    r.line("Engineers Report: " + std::string(globals::engine_name(p.ENGINETYPE)) + " at an efficiency of " +
           std::to_string(p.ENG_EFFECT) + "%");
    r.line("First Gunners Report: " + std::string(globals::weapon_name(p.WEAPONTYPE)) + " at an efficiency of " +
           std::to_string(p.WEAPON_EFFECT) + "%");
    r.line("Morale Officer reports crew efficiency bonus of " + std::to_string(p.EXPERIENCE) + " Point(s)");
    // The radius is five sectors a level on top of ten: level 3 reaches 25.
    r.line("Scanner Level: " + std::to_string(p.SCANNER) + " (" + std::to_string(p.SCANNER * 5 + 10) +
           " sector radius)");
    r.line(" Sector Mines: " + std::to_string(p.MINES) + " (A.K.A DoomsDay Devices) ");
    r.line("---------------------------------Cargo Data-----------------------------------");
    std::string cargo;
    for (size_t j = 0; j < 14; ++j) {
      cargo += std::string(globals::COMMODITY[j]) + utility::PIC(int64_t{p.COMMODITIES[j]}) + " ";
      // Breaks the line after every third good; the test for 13 flushes the last two, which would
      // otherwise be lost.
      if (j % 3 == 2 || j == 13) {
        r.line(cargo + " ");
        cargo.clear();
      }
    }
    if (p.PROTECT > 0)
      r.line("               Player has " + std::to_string(p.PROTECT) + " days of PROTECTION Remaining!");
    r.line("#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#");
    r.line("");
  }
  r.save("PLAYERS.ASC");
  // Runs under the same progress line, so done waits until both files are written.
  STANDINGS(ctx);
  done(ctx);
}

// Reads no captain records: names and counts are those WINCHECK left in PDATA.
void STANDINGS(DailyContext& ctx) {
  Report r;
  r.line("                          PLAYER STANDINGS REPORT");
  r.line("                          as of: " + utility::DATE_TIME(ctx));
  r.line(kEquals);
  r.line("   Captain:              Controlled Planets");
  r.line(kEquals);
  for (int i = 2; i < kCaptains; ++i) {
    spin(ctx);
    const PREC& entry = ctx.PDATA[static_cast<size_t>(i)];
    // Skips both entries that were never filled and the blank aliases of freed captains.
    if (blank(entry.NAME)) continue;
    // CONTROL counts only planets that had reached kDevelopedGrowth, so it can be lower than the
    // number a captain holds.
    r.line(PAD(upper(entry.NAME), 30) + "   " + utility::PIC(int64_t{entry.CONTROL}));
  }
  r.save("PLAYER.ASC");
}

}  // namespace daily
