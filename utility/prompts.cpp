/*
 * Talks to the captain at his terminal: it asks for keys and numbers, formats figures and text,
 * and builds longer screens such as the status report from those pieces. Input and output go
 * through the context, while the formatting functions work on strings alone. SDISPLAY leaves the
 * line open and DISPLAY ends it, so a line in several colours is a run of SDISPLAY calls closed by
 * DISPLAY or CRLF. The status report reads the captain from the player file, whereas names of
 * other captains come from PLAYERDATA in memory.
 */
#include "utility/prompts.h"

#include <algorithm>

#include "utility/logs.h"

namespace utility {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

std::string num(int64_t v) { return std::to_string(v); }

}  // namespace

// The range is checked on the 64-bit value before it is narrowed, so 2147483648 gives no value
// instead of wrapping to a negative one.
std::optional<int32_t> parse_longint(std::string_view text) {
  const std::optional<int64_t> value = comkit::parse_decimal(text);
  if (!value || *value > INT32_MAX || *value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(*value);
}

// Other keys are swallowed without echo and the loop goes on. Return counts as N, and the letter
// echoed is the answer, not the key pressed.
std::string YES_NO(globals::Context& ctx) {
  for (;;) {
    char c = comkit::upcase(comkit::GETCHAR(ctx));
    if (c == 'Y' || c == 'N' || c == '\r') {
      std::string answer = c == 'Y' ? "Y" : "N";
      DISPLAY(ctx, 0, kWhite, 0, answer);
      return answer;
    }
  }
}

// An empty line, text that is no number and a number beyond 32 bits all give 0, so a caller cannot
// tell them from a typed 0.
int32_t GETNUMBER(globals::Context& ctx, int maxlen) {
  std::string answer = comkit::GETINPUT(ctx, "", 1, maxlen);
  return parse_longint(answer).value_or(0);
}

void WAIT(globals::Context& ctx) {
  SDISPLAY(ctx, 0, kGreen, 0, "                     [Press any key to CONTINUE]");
  comkit::GETCHAR(ctx);
  CRLF(ctx);
}

// Takes three characters at a time off the end while more than three remain: 1234567 gives ",567",
// then ",234,567", and the remaining 1 goes in front. That makes nine characters, so one blank is
// added to reach ten.
std::string PIC(std::string_view digits) {
  std::string rest(digits);
  std::string out;
  while (rest.size() > 3) {
    out = "," + rest.substr(rest.size() - 3) + out;
    rest.resize(rest.size() - 3);
  }
  out = rest + out;
  if (out.size() < 10) out.insert(0, 10 - out.size(), ' ');
  return out;
}

std::string PIC(int64_t value) { return PIC(std::to_string(value)); }

// Text no longer than the width gets at least one blank after it, which separates it from the next
// column; longer text is cut to the width and gets none.
std::string PADSTRING(std::string_view text, int width) {
  if (width > 80) width = 79;
  if (width < 0) width = 0;
  auto w = static_cast<size_t>(width);
  std::string out(text);
  if (out.size() > w)
    out.resize(w);
  else
    out.append(w + 1 - out.size(), ' ');
  return out;
}

std::string LTRIM(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  return std::string(text.substr(i));
}

std::string RTRIM(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  return std::string(text.substr(0, n));
}

// A negative count must be caught before the cast, which would turn it into an enormous length.
std::string REPLICATE(char c, int count) { return count > 0 ? std::string(static_cast<size_t>(count), c) : ""; }

// DISPLAY ends the line after the erase and so moves the cursor down; the positioning therefore
// has to come last.
void CLEARSCREEN(globals::Context& ctx) {
  DISPLAY(ctx, 0, kCyan, 0, "\x1b[2J");
  comkit::CURSORPOS(ctx, 0, 0);
}

int RND(globals::Context& ctx) { return RND(ctx.rng); }

// A zero is drawn again, which leaves 1 to 99, so a caller may compare or divide without meeting
// zero.
int RND(comkit::Rng& rng) {
  int r = 0;
  while (r == 0) r = static_cast<int>(rng.random(100));
  return r;
}

int RACEADJUSTMENT(const globals::Context& ctx, int race) {
  // A race outside the table (a damaged record) is met like an uncontrolled
  // planet's: neither friend nor foe.
  if (race == 11 || race < 0 || race > 10) return 50;
  int captain_race = ctx.CURRENTPLYR.RACE;
  if (captain_race > 10) return 50;
  int64_t value = ctx.RACE[static_cast<size_t>(race)].RELATION[static_cast<size_t>(captain_race)];
  // A bounty moves the relation towards the middle and possibly past it: with 150 the shift is 15,
  // so 60 becomes 45 and 40 becomes 55. The division drops the remainder, so a bounty below 10
  // changes nothing. A large one overshoots, which the clamp below brings back to 0..100.
  if (ctx.CURRENTPLYR.BOUNTY > 0) {
    int64_t shift = ctx.CURRENTPLYR.BOUNTY / 10;
    value = value >= 50 ? value - shift : value + shift;
  }
  return static_cast<int>(std::clamp<int64_t>(value, 0, 100));
}

// Shows the record as it stands in the file, so changes so far made only to CURRENTPLYR do not
// appear. The negative test comes first because the cast would make such a number a huge index.
void SHOWSTATS(globals::Context& ctx, int n) {
  globals::PLAYREC p;
  if (n < 0 || !ctx.PLAYERS.read(static_cast<size_t>(n), p))
    throw comkit::RunTimeError(comkit::kReadError, "captain record " + std::to_string(n) + " cannot be read");

  DISPLAY(ctx, 0, kCyan, 0, REPLICATE('=', 78));
  SDISPLAY(ctx, 0, kWhite, 0, "   Status report of:  " + comkit::CHANGECASE(p.ALIAS.str()));
  // The bounty is kept in units of 50 credits and multiplied in 64 bits so that a large one cannot
  // overflow. Without a bounty, CRLF ends the line the alias left open.
  if (p.BOUNTY > 0)
    DISPLAY(ctx, 0, kWhite, 0, "  WANTED BOUNTY: " + PIC(int64_t{p.BOUNTY} * 50) + "cr's");
  else
    CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0,
          "             Belonging to the alien race of: " + std::string(globals::race_name(p.RACE)));
  DISPLAY(ctx, 0, kCyan, 0, REPLICATE('=', 78));
  if (p.TEAM > 0) {
    // Stays empty when the leader's number lies outside the table; the team line is shown all the
    // same.
    std::string leader;
    if (p.TEAMLEADER >= 0 && p.TEAMLEADER <= globals::MAXPLYRS)
      leader = ctx.PLAYERDATA[static_cast<size_t>(p.TEAMLEADER)].PALIAS.str();
    DISPLAY(ctx, 0, kCyan, 0, "TEAM: " + PADSTRING(p.TEAMNAME.str(), 30) + " LEADER: " + leader);
  }
  DISPLAY(ctx, 0, kCyan, 0,
          "SECTOR: " + num(p.XLOC) + "/" + num(p.YLOC) + "       " + "FUNDS " + PIC(p.MONEY) + "cr's" +
              "     REMAINING TURNS " + num(p.TURNS));
  DISPLAY(ctx, 0, kCyan, 0, "--------------------------------Fleet Data------------------------------------");
  SDISPLAY(ctx, 0, kCyan, 0, "  SHIELDS: ");
  SDISPLAY(ctx, 0, kWhite, 0, PIC(p.SHIELDS));
  SDISPLAY(ctx, 0, kCyan, 0, "          TRANSPORTS: " + PIC(p.TRANSPORTS));
  DISPLAY(ctx, 0, kCyan, 0, "  COLONISTS: " + PIC(p.COLONISTS));
  DISPLAY(ctx, 0, kCyan, 0,
          " CRUISERS: " + PIC(p.CRUISERS) + "          FREIGHTERS: " + PIC(p.FREIGHTERS) +
              "    SOLDERS: " + PIC(p.SOLDERS));
  DISPLAY(ctx, 0, kCyan, 0,
          "Engineers Report: " + std::string(globals::engine_name(p.ENGINETYPE).substr(0, 18)) +
              " at an efficiency of " + num(p.ENG_EFFECT) + "%");
  DISPLAY(ctx, 0, kCyan, 0,
          "First Gunners Report: " + std::string(globals::weapon_name(p.WEAPONTYPE).substr(0, 18)) +
              " at an efficiency of " + num(p.WEAPON_EFFECT) + "%");
  DISPLAY(ctx, 0, kCyan, 0, "Morale Officer reports crew efficiency bonus of " + num(p.EXPERIENCE) + " Point(s)");
  // Ten sectors plus five for each level: level 3 gives 25.
  DISPLAY(ctx, 0, kCyan, 0,
          "Scanner Level: " + num(p.SCANNER) + " (" + num(int{p.SCANNER} * 5 + 10) + " sector radius)");
  DISPLAY(ctx, 0, kCyan, 0, " Sector Mines: " + num(p.MINES) + " (A.K.A DoomsDay Devices) ");
  auto placed = std::count(p.VISIT.begin(), p.VISIT.end(), true);
  DISPLAY(ctx, 0, kCyan, 0,
          "       Homers: " + num(p.HOMERS) + " (with " + num(placed) + " Placed at various planets)");
  // Only entries 1 to 3 are looked at, here and in the loop below; entry 0 is not reported.
  if (p.SPECIAL[1] || p.SPECIAL[2] || p.SPECIAL[3]) {
    DISPLAY(ctx, 0, kCyan, 0, "Special Devices owned: ");
    std::string devices;
    for (int i = 1; i <= 3; ++i)
      if (p.SPECIAL[static_cast<size_t>(i)]) devices += "     " + std::string(globals::SPECLIST[static_cast<size_t>(i)]);
    DISPLAY(ctx, 0, kCyan, 0, devices);
  }
  DISPLAY(ctx, 0, kCyan, 0, "---------------------------------Cargo Data-----------------------------------");
  for (int i = 0; i < 14; ++i) {
    SDISPLAY(ctx, 0, kCyan, 0, globals::COMMODITY[static_cast<size_t>(i)]);
    SDISPLAY(ctx, 0, kWhite, 0, PIC(p.COMMODITIES[static_cast<size_t>(i)]) + " ");
    // Three commodities to a row: the line ends after 2, 5, 8 and 11, and the test for 13 closes
    // the last row, which holds only two.
    if (i % 3 == 2 || i == 13) CRLF(ctx);
  }
  DISPLAY(ctx, 0, kCyan, 0, REPLICATE('-', 77));
  if (p.PROTECT > 0) {
    DISPLAY(ctx, 0, kYellow, 0, "              You Have " + num(p.PROTECT) + " days of PROTECTION Remaining!");
    CRLF(ctx);
  }
  WAIT(ctx);
}

void LISTPLAYERS(globals::Context& ctx) {
  bool first = true;
  for (int i = 2; i <= globals::MAXPLYRS; ++i) {
    const auto& m = ctx.PLAYERDATA[static_cast<size_t>(i)];
    // A name shorter than two characters once its trailing blanks are gone marks an entry that is
    // not listed. The test is on PNAME, although the alias is what is shown.
    if (i == ctx.PLAYERNUM || m.PDEAD || RTRIM(m.PNAME.str()).size() < 2) continue;
    // The heading waits for the first captain found, so with nobody to list nothing is printed.
    if (first) {
      CRLF(ctx);
      DISPLAY(ctx, 0, kWhite, 0, "other Captaincy listing...");
      first = false;
    }
    SDISPLAY(ctx, 0, kCyan, 0, "  " + num(i) + ".  ");
    SDISPLAY(ctx, 0, kWhite, 0, m.PALIAS.str());
    DISPLAY(ctx, 0, kCyan, 0, "...With a fleet of ???? Cruisers");
  }
}

void ENDPLAY(globals::Context& ctx) {
  CRLF(ctx);
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, "Well Captain, It appears that Your daily turns are expired,");
  DISPLAY(ctx, 0, kWhite, 0, "See You tomorrow...Now returning you to reality...");
  // Logged before HALT, which ends the call by throwing and does not come back here.
  WRITESYSOP(ctx, "===================All turns used, game completed normally==============", 0);
  comkit::HALT(comkit::kNormal);
}

}  // namespace utility
