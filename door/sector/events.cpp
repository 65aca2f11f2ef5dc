// What a move may bring on arrival, and the smaller events of sector play:
// the merchant's hail, the gypsies and their information, black holes,
// laying a sector mine and the federal police.
#include <algorithm>
#include <optional>
#include <string>

#include "door/combat/combat.h"
#include "door/sector/sector.h"
#include "door/shops/shops.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::sector {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

// The prices are also spelled out in the menu lines of GYPSYINFO and in GIVEINFO's greeting, so a
// change here has to be made in those texts too.
constexpr int32_t kCaptainInfoPrice = 50000;
constexpr int32_t kRoguePrice = 75000;
constexpr int32_t kHomePrice = 25000;

// Writes the in-memory captain to his own record; the routines below call it right after they
// change money, mines or position.
void save_captain(DoorContext& ctx) { globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM); }

// Folds ASCII a to z only, so the menu switch needs just the capital letters; Return and other
// keys pass through unchanged.
char upcase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A message of the gypsies' dealings: a blank line before and after.
void gypsy_refusal(DoorContext& ctx, std::string_view text) {
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, text);
  CRLF(ctx);
}

// B and C of the gypsies' menu: a position, told true but for a small chance
// that its column is made up.
void sell_position(DoorContext& ctx, bool rogue) {
  // One flag picks the price, the position and the wording together, so B and C share the same
  // path through payment and answer.
  const int32_t price = rogue ? kRoguePrice : kHomePrice;
  globals::PLAYREC& p = ctx.CURRENTPLYR;
  if (p.MONEY < price) {
    DISPLAY(ctx, 0, kWhite, 0, "FOOLISH! you aren't able to meet our terms and you knew that you Couldn't");
    DISPLAY(ctx, 0, kWhite, 0, "all further discussions are USELESS!");
    CRLF(ctx);
    return;
  }
  // The price is taken and saved before the position is shown, so the captain has paid by the time
  // he reads the answer.
  p.MONEY -= price;
  save_captain(ctx);
  // The rogue planet is the last entry of PLANETDATA, at index MAXPLANET itself; the home galaxy
  // has its own pair, HORDEX and HORDEY.
  const globals::MEMPLANET& rogue_planet = ctx.PLANETDATA[globals::MAXPLANET];
  uint32_t x = rogue ? rogue_planet.PL_XLOC : ctx.HORDEX;
  const uint32_t y = rogue ? rogue_planet.PL_YLOC : ctx.HORDEY;
  // Draws 0 to 50 count, which is 51 cases in 1000. Only the column is replaced, by a value of 0
  // to 999; the row stays true, and the buyer gets no sign of the difference.
  if (ctx.rng.random(1000) <= 50) x = ctx.rng.random(1000);
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, "Thank you captain, its been a real pleasure!");
  DISPLAY(ctx, 0, kWhite, 0,
          std::string(rogue ? "{quietly wispering in your ear} the location of the ROGUE is "
                            : "The location of the MALACHI Home Galaxy is approx. ") +
              std::to_string(x) + "/" + std::to_string(y));
  CRLF(ctx);
}

}  // namespace

void OTHER(DoorContext& ctx) {
  // The choice is made by a rule that shows nothing and is only carried out here, so a new
  // encounter needs an Arrival value, a test in choose_arrival and a case in this switch.
  switch (choose_arrival(ctx.CURRENTPLYR, ctx.HORDEX, ctx.HORDEY, ctx.DEFAULT.PIRATEPER, ctx.NOPIRATE, ctx.rng,
                         ctx.clock)) {
    case Arrival::HomeGalaxy: combat::HORDEATTACK(ctx); break;
    case Arrival::Police: combat::CHECKPOLICE(ctx); break;
    case Arrival::Pirates: combat::CHECKPIRATES(ctx); break;
    case Arrival::Merchant: MERCHANT(ctx); break;
    case Arrival::Gypsies: GYPSY(ctx); break;
    case Arrival::Nothing: break;
  }
}

void MERCHANT(DoorContext& ctx) {
  DISPLAY(ctx, 0, kBrown, 0, "Communications Cap'n,  We've just received an incoming Commfax ");
  DISPLAY(ctx, 0, kBrown, 0, "from a trader wishing to dock--shall we acknowledge ");
  SDISPLAY(ctx, 0, kBrown, 0, "their request and allow docking? [y/N] ");
  // Any answer but "Y" turns the trader away, and the encounter ends without a change to the
  // captain.
  if (utility::YES_NO(ctx) == "Y") shops::TRADE(ctx);
}

void GYPSY(DoorContext& ctx) {
  DISPLAY(ctx, 0, kBrown, 0, "Communications Cap'n,  We've just received an incoming Commfax ");
  DISPLAY(ctx, 0, kBrown, 0, "from a Band of local GYPSIES offerring to sell us certain ");
  SDISPLAY(ctx, 0, kBrown, 0, "information.  Shall we Acknowledge? [y/N] ");
  if (utility::YES_NO(ctx) == "Y") GYPSYINFO(ctx);
}

void GYPSYINFO(DoorContext& ctx) {
  utility::WRITESYSOP(ctx, "-->Meets Travleing GYPSY,....", 0);
  DISPLAY(ctx, 0, kWhite, 0, "Greeting Noble captain!  we have Much extensive knowledge gained");
  DISPLAY(ctx, 0, kWhite, 0, "throughout our travels.");
  DISPLAY(ctx, 0, kWhite, 0, "We will gladly provide you with whatever you desire, provided you are");
  DISPLAY(ctx, 0, kWhite, 0, "You are able to meet our terms!");
  CRLF(ctx);
  DISPLAY(ctx, 0, kCyan, 0, "[A.] Info on Other captains will cost you 50,000cr");
  DISPLAY(ctx, 0, kCyan, 0, "[B.] Info on Location of the ROGUE PLANET will cost you 75,000cr");
  DISPLAY(ctx, 0, kCyan, 0, "[C.] Info on HOME location of the MALACHI will cost you 25,000cr");
  CRLF(ctx);
  SDISPLAY(ctx, 0, kCyan, 0, "Your Desire, Oh Noble one? [RETURN to EXIT] ");
  // A key outside the menu is ignored without a message and the loop reads the next one; Return or
  // one of the three offers ends the visit.
  for (;;) {
    switch (upcase(comkit::GETCHAR(ctx))) {
      case '\r': return;
      case 'A': GIVEINFO(ctx); return;
      case 'B': sell_position(ctx, true); return;
      case 'C': sell_position(ctx, false); return;
      default: break;
    }
  }
}

// Lists the captains and sells them one at a time through SHOWINFO until 0 is entered. Refusals
// come back here as well, so the list is shown again after each answer, and several captains can
// be bought in one visit.
void GIVEINFO(DoorContext& ctx) {
  utility::WRITESYSOP(ctx, "-->Meets Travleing GYPSY, Requests info on player!....", 0);
  DISPLAY(ctx, 0, kWhite, 0, "Greeting Noble captain!  we have Much extensive knowledge gained");
  DISPLAY(ctx, 0, kWhite, 0, "throughout our travels.  We will provide you with such data on other");
  DISPLAY(ctx, 0, kWhite, 0, "captains at 50,000 cr's each.");
  CRLF(ctx);
  // An empty slot may hold a name of 35 spaces; SHOWINFO compares the alias with this string.
  const std::string blank(35, ' ');
  for (;;) {
    DISPLAY(ctx, 0, kWhite, 0, "#          FLEET CAPTAIN");
    DISPLAY(ctx, 0, kCyan, 0, std::string(38, '-'));
    DISPLAY(ctx, 0, kBrown, 0, "0              DONE!");
    // The list starts at 3, the lowest number SHOWINFO accepts, and leaves out the same slots it
    // refuses: unnamed, dead or the caller's own.
    for (int n = 3; n <= globals::MAXPLYRS; ++n) {
      const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
      if (utility::RTRIM(m.PALIAS.str()).empty() || m.PDEAD || n == ctx.PLAYERNUM) continue;
      std::string number = std::to_string(n);
      // Pads the number to three columns so the aliases line up; taking the larger size means a
      // longer number is never cut.
      number.resize(std::max<size_t>(3, number.size()), ' ');
      DISPLAY(ctx, 0, kBrown, 0, number + " " + m.PALIAS.str());
    }
    SDISPLAY(ctx, 0, kWhite, 0, "Enter the # to obtain info on [0=EXIT] ");
    std::string answer = comkit::GETINPUT(ctx, "", 1, 3);
    // A bare Return counts as 0 and so leaves, while text that is not a number gets the refusal
    // below and another try.
    if (answer.empty()) answer = "0";
    const std::optional<int32_t> n = utility::parse_longint(answer);
    if (!n) {
      gypsy_refusal(ctx, "QUIT MUMBLING AND SPEAK UP CAPTAIN!!");
      continue;
    }
    if (*n == 0) return;
    SHOWINFO(ctx, *n, blank);
  }
}

// The tests run from the number itself to the slot's contents, and the money is touched only after
// the last one, so a refused request costs nothing. The range test must stay ahead of the
// PLAYERDATA lookup, which uses n as its index.
void SHOWINFO(DoorContext& ctx, int n, std::string_view blank) {
  if (n == ctx.PLAYERNUM) return gypsy_refusal(ctx, "we don't think you need information on YOURSELF!!");
  if (n < 3 || n > globals::MAXPLYRS) return gypsy_refusal(ctx, "NO SUCH PLAYER NUMBER!");
  if (ctx.CURRENTPLYR.MONEY < kCaptainInfoPrice)
    return gypsy_refusal(ctx, "You can't afford any info, better select '0'!");
  const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
  // An alias of no characters at all marks an empty slot as well as the
  // blank name does.
  if (m.PALIAS == blank || utility::RTRIM(m.PALIAS.str()).empty())
    return gypsy_refusal(ctx, "No Such Captain currently exists!");
  if (m.PDEAD) return gypsy_refusal(ctx, "That Captain recently went to his/her great maker!");
  ctx.CURRENTPLYR.MONEY -= kCaptainInfoPrice;
  save_captain(ctx);
  utility::SHOWSTATS(ctx, n);
}

void BLACKHOLE(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  utility::WRITESYSOP(ctx, "-->ENCOUNTERS Black Hole and Gets TEMPORARILY LOST!", 0);
  DISPLAY(ctx, 0, kRed, 0, "Navigation to Capt'n!  EMERGENCY!  we've struck a BLACK HOLE!");
  DISPLAY(ctx, 0, kRed, 0, "All Navigation temporarily out of commission");
  SDISPLAY(ctx, 0, kLightCyan, 0, "TIME WARPS!*");
  // Sixteen pauses of 500 ms make about eight seconds; with pauses switched off the stars appear
  // at once.
  for (int i = 0; i < 16; ++i) {
    SDISPLAY(ctx, 0, kLightCyan, 0, "*");
    pause_ms(ctx, 500);
  }
  CRLF(ctx);
  DISPLAY(ctx, 0, kRed, 0, "Navigation to Capt'n, we've warped to an Unknown sector will have");
  DISPLAY(ctx, 0, kRed, 0, "corrected coordinates in a moment...");
  CRLF(ctx);
  ctx.rng.randomize(ctx.clock);
  // Both coordinates are drawn from 0 to 999, independent of where the fleet was heading, and
  // saved at once. MOVETHEM returns straight after this call, so the new position stands as the
  // end of the journey.
  ctx.CURRENTPLYR.XLOC = static_cast<uint16_t>(ctx.rng.random(1000));
  ctx.CURRENTPLYR.YLOC = static_cast<uint16_t>(ctx.rng.random(1000));
  save_captain(ctx);
  // While this is set, strikes_black_hole refuses every further strike. MOVETHEM clears it again
  // for a fleet with 100 or more tons of crystalis.
  ctx.NOBLACK = true;
}

void MINESECTOR(DoorContext& ctx) {
  CRLF(ctx);
  globals::PLAYREC& p = ctx.CURRENTPLYR;
  if (p.MINES <= 0) {
    DISPLAY(ctx, 0, kWhite, 0, "Sorry, You Don't have any DoomsDay Devices!");
    return;
  }
  SDISPLAY(ctx, 0, kWhite, 0, "Are You SURE you wish to place a sector mine in this Sector? ");
  // The mine is used up only after a "Y"; the count was tested above, so the decrement cannot take
  // it below zero.
  if (utility::YES_NO(ctx) != "Y") return;
  --p.MINES;
  save_captain(ctx);
  // PLANETNUM holds what the last LOOKFORPLANET pass found, and a negative value means a sector
  // without a planet. It must be tested before it serves as an index.
  if (ctx.PLANETNUM < 0)
    ADDMINE(ctx);
  else if (ctx.PLANETDATA[static_cast<size_t>(ctx.PLANETNUM)].PL_CONTROL == 1)
    NULLIFY(ctx);
}

void NULLIFY(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  DISPLAY(ctx, 0, kWhite, 0, "OOPS!! Looks like ya Blew that one!!...This sector is patrolled by the");
  DISPLAY(ctx, 0, kWhite, 0, "ACME FEDERAL POLICE!...They Quickly recover the mine you just dropped ");
  ctx.rng.randomize(ctx.clock);
  globals::PLAYREC& p = ctx.CURRENTPLYR;
  // Draws 41 to 99 lead to the arrest, 59 cases in 100; the other 41 let the captain escape with a
  // higher bounty.
  if (ctx.rng.random(100) > 40) {
    DISPLAY(ctx, 0, kWhite, 0, "And try to arrest you!  Unfortunately for you, their complete surprise");
    DISPLAY(ctx, 0, kWhite, 0, "allows them to easily succeed!");
    DISPLAY(ctx, 0, kWhite, 0, "As your fines & penalties, you are forced to pay:");
    // LOST changes a 32-bit count through a reference while TURNS is stored in 16 bits, so the
    // value goes through a local and is copied back. MONEY can be passed directly.
    int32_t turns = p.TURNS;
    LOST(ctx, turns, " Turns in the SLAMMER!");
    p.TURNS = static_cast<uint16_t>(turns);
    LOST(ctx, p.MONEY, " Credits in penalties");
    p.MINES = 0;
  } else {
    DISPLAY(ctx, 0, kWhite, 0, "And try to arrest you!  fortunately you are able to out-run them!--However,");
    DISPLAY(ctx, 0, kWhite, 0, "they DID get your LICENSE Number!!");
    // The sum is formed in 64 bits and held to the longint range. choose_arrival sends the police
    // once the bounty exceeds 200, so from zero the ninth escape, at 225, is the first to bring
    // them.
    p.BOUNTY = globals::saturate_longint(int64_t{p.BOUNTY} + 25);
  }
  // Both outcomes cost 3 points of experience. The field is an unsigned byte, so values below 4
  // are set to 0 rather than subtracted from: 4 becomes 1, and 2 becomes 0 instead of wrapping to
  // 255.
  p.EXPERIENCE = p.EXPERIENCE < 4 ? 0 : static_cast<uint8_t>(p.EXPERIENCE - 3);
  save_captain(ctx);
}

}  // namespace door::sector
