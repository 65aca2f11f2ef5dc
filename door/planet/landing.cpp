// Landing on the planet of the caller's sector: the landing permission, the
// planet's command menu with the commands each planet offers, the ships
// waiting on one's own planet, and the placing of homers.
#include <string>

#include "door/planet/planet.h"
#include "door/sector/sector.h"
#include "door/shops/shops.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::planet {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;

namespace {

using namespace comkit::colours;

// Takes the caller from the request to land through the planet's menu and back to launch. PMENU
// decides on permission and charges a turn, and ONPLANET then loops, getting a key from
// PLANETPROMPT and running the matching row of kCommands. The code shares ctx.PLANETNUM,
// ctx.PLANETINFO and ctx.CURRENTPLYR, and PMENU does not load the planet itself, so PLANETINFO
// must already hold the record of PLANETNUM. The small predicates below decide both what the menu
// runs and what PLANETHELP lists.
constexpr int kRoguePlanet = globals::MAXPLANET;

void save_captain(DoorContext& ctx) { globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM); }

// Planet 0 is the one place with a shipyard. PLANETHELP and the command table both ask here, so a
// change of the rule reaches both.
bool shipyard(const DoorContext& ctx) { return ctx.PLANETNUM == 0; }
// Covers planets 0 to 149; number 150 is the first without hiring.
bool hiring(const DoorContext& ctx) { return ctx.PLANETNUM >= 0 && ctx.PLANETNUM < 150; }
bool own_planet(const DoorContext& ctx) { return ctx.PLANETINFO.CONTROL == ctx.PLAYERNUM; }
// Looks at the planet's present stock whenever a key is pressed, so the purchase is offered only
// while PLANETINFO shows at least one. The next two work alike.
bool cruisers_here(const DoorContext& ctx) { return ctx.PLANETINFO.AVCRUISER > 0; }
bool freighters_here(const DoorContext& ctx) { return ctx.PLANETINFO.AVFREIGHT > 0; }
bool carriers_here(const DoorContext& ctx) { return ctx.PLANETINFO.AVCARRIERS > 0; }

void status(DoorContext& ctx) { utility::SHOWSTATS(ctx, ctx.PLAYERNUM); }

// A key of the planet menu; a command whose planet lacks what it needs does
// nothing. L, which launches, is the menu's own.
struct Command {
  char key;
  // Null means that the command is offered on every planet.
  bool (*offered)(const DoorContext&);
  void (*run)(DoorContext&);
};

// Keys must be upper case, as PLANETPROMPT returns them, and each may stand here only once:
// ONPLANET does not stop at the first match, so a second row with the same key would run as well.
// A new command also needs its line in PLANETHELP.
constexpr Command kCommands[] = {
    {'I', nullptr, status},
    {'E', shipyard, shops::BUYENGINE},
    {'C', cruisers_here, shops::BUYCRUISER},
    {'F', freighters_here, shops::BUYFREIGHTER},
    {'W', shipyard, shops::BUYWEAPONS},
    {'A', shipyard, shops::ADDSHIELDS},
    {'J', shipyard, shops::JUNKYARD},
    {'Y', shipyard, MAINTAINCE},
    {'P', carriers_here, shops::PCARRIERS},
    {'1', hiring, shops::HIRECOLONISTS},
    {'2', hiring, shops::HIRETROOPS},
    {'Z', own_planet, MANAGEMENT},
    {'H', nullptr, shops::HARVEST},
    {'R', nullptr, shops::LISTCOMMODITY},
    {'B', nullptr, shops::BUYING},
    {'S', nullptr, shops::SELL},
    {'M', nullptr, shops::SELLRAW},
    {'?', nullptr, PLANETHELP},
    {'D', shipyard, shops::BUYMINES},
    {'T', nullptr, PLACEHOMER},
};

// Charged for a refused landing as well as a granted one. The count stops at 0 and is saved at
// once. A captain who lands with 1 turn has 0 left, so ONPLANET calls ENDPLAY before its first
// prompt.
void spend_landing_turn(DoorContext& ctx) {
  DISPLAY(ctx, 0, kCyan, 0, "ONE TURN DEDUCTED");
  if (ctx.CURRENTPLYR.TURNS > 0) --ctx.CURRENTPLYR.TURNS;
  save_captain(ctx);
}

}  // namespace

// Checks that there is a planet, asks whether its race tolerates the caller, and either runs the
// whole stay through ONPLANET or turns him away.
void PMENU(DoorContext& ctx) {
  // Guards the table lookup below, and with it the commands that use PLANETNUM as an index, such
  // as PLACEHOMER.
  if (ctx.PLANETNUM < 0 || ctx.PLANETNUM > globals::MAXPLANET) {
    CRLF(ctx);
    DISPLAY(ctx, 0, kCyan, 0, "HEY DILDO!, there's no planet to land on here!");
    CRLF(ctx);
    return;
  }
  const globals::MEMPLANET& planet = ctx.PLANETDATA[static_cast<size_t>(ctx.PLANETNUM)];
  // The adjustment must be above 25: 26 may land, 25 is refused.
  if (utility::RACEADJUSTMENT(ctx, planet.PL_RACE) > 25) {
    DISPLAY(ctx, 0, kWhite, 0, "Landing Permission Granted.");
    utility::WRITESYSOP(ctx, "-->Lands on " + planet.PL_NAME.str(), 0);
    utility::CLEARSCREEN(ctx);
    SDISPLAY(ctx, 0, kCyan, 0, "Landing on Planet");
    // Draws 26 arrows with a pause of 30 ms after each, about 780 ms in all.
    for (int i = 0; i < 26; ++i) {
      SDISPLAY(ctx, 0, kYellow, 0, ">");
      sector::pause_ms(ctx, 30);
    }
    // Paid before the menu starts, so the turn is already saved however the stay on the planet
    // ends.
    spend_landing_turn(ctx);
    CRLF(ctx);
    ONPLANET(ctx);
  } else {
    DISPLAY(ctx, 0, kCyan, 0, "Landing Permission REFUSED!!");
    DISPLAY(ctx, 0, kCyan, 0,
            "BUZZ OFF! " + std::string(globals::race_name(ctx.CURRENTPLYR.RACE)) + " We don't want your kind hanging");
    DISPLAY(ctx, 0, kCyan, 0, "around here!! ");
    CRLF(ctx);
    spend_landing_turn(ctx);
  }
  CRLF(ctx);
}

// Ships waiting on the captain's own planet are offered once, on arrival; after that the loop
// serves keys until L.
void ONPLANET(DoorContext& ctx) {
  if (own_planet(ctx)) TAKEGOODS(ctx);
  for (;;) {
    CRLF(ctx);
    // Tested before every prompt and not just on landing, because the commands run in between work
    // on the same captain record.
    if (ctx.CURRENTPLYR.TURNS == 0) utility::ENDPLAY(ctx);
    const char key = PLANETPROMPT(ctx);
    if (key == 'L') break;
    // A key without a row, or one whose planet lacks what it needs, runs nothing and simply leads
    // to the next prompt.
    for (const Command& c : kCommands)
      if (c.key == key && (c.offered == nullptr || c.offered(ctx))) c.run(ctx);
  }
  CRLF(ctx);
}

char PLANETPROMPT(DoorContext& ctx) {
  SDISPLAY(ctx, 0, kWhite, 0, ctx.CURRENTPLYR.ALIAS.str());
  SDISPLAY(ctx, 0, kCyan, 0, ", the population of ");
  DISPLAY(ctx, 0, kWhite, 0, ctx.PLANETINFO.NAME.str());
  SDISPLAY(ctx, 0, kCyan, 0, "Awaits your desire  <'?' for HELP>");
  // Upper-cased because the table and the test for L compare with capital letters. The string is
  // built from one character, which is what is echoed and returned.
  const std::string key = comkit::CHANGECASE(std::string(1, comkit::GETCHAR(ctx)));
  DISPLAY(ctx, 0, kWhite, 0, key);
  return key[0];
}

void PLANETHELP(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, "                   ---PLANETARY MENU HELP---");
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, " ======Miscellaneous=====              =====COMMODITIES=====");
  DISPLAY(ctx, 0, kCyan, 0, "  <L>aunch-Leave Planet                  <R>eport BUY/SELL Status");
  DISPLAY(ctx, 0, kCyan, 0, "  <?> this screen                        <B>uy Commodities");
  DISPLAY(ctx, 0, kCyan, 0, "  <I>nfo on status                       <S>ell Commodities");
  DISPLAY(ctx, 0, kCyan, 0, "  <T>ransmitting Device Placement        <H>arvest Raw Materials");
  // Both variants put the Market entry at the same place in the right-hand column; only the owner
  // sees the Management entry beside it.
  DISPLAY(ctx, 0, kCyan, 0,
          own_planet(ctx) ? "  <Z>-Management Facilities               <M>arket (SELL) Raw materials"
                          : "                                          <M>arket (SELL) Raw materials");
  CRLF(ctx);
  DISPLAY(ctx, 0, kWhite, 0, " ===Ship Yard [if available]===      ");
  if (shipyard(ctx)) {
    DISPLAY(ctx, 0, kCyan, 0, "  <E>ngineering-Purchase Engines      ");
    DISPLAY(ctx, 0, kCyan, 0, "  <W>eaponery Purchases");
    DISPLAY(ctx, 0, kCyan, 0, "  <A>dd shield units");
    DISPLAY(ctx, 0, kCyan, 0, "  <Y>early Maintaince-Repair Damage ");
    DISPLAY(ctx, 0, kCyan, 0, "  <J>unk Yard-Sell Equiptment");
  }
  if (cruisers_here(ctx)) DISPLAY(ctx, 0, kCyan, 0, "  <C>ruiser Purchases");
  if (freighters_here(ctx)) DISPLAY(ctx, 0, kCyan, 0, "  <F>reighter Purchases");
  if (carriers_here(ctx)) DISPLAY(ctx, 0, kCyan, 0, "  <P>ersonnel Carriers");
  if (shipyard(ctx)) DISPLAY(ctx, 0, kCyan, 0, "  <D>ooms-Day Devices");
  CRLF(ctx);
  if (hiring(ctx)) {
    DISPLAY(ctx, 0, kWhite, 0, "  ===Personnel Options===");
    DISPLAY(ctx, 0, kCyan, 0, "  <1.> Hire COLONISTS");
    DISPLAY(ctx, 0, kCyan, 0, "  <2.> Hire SOLDERS");
  }
  CRLF(ctx);
}

void TAKEGOODS(DoorContext& ctx) {
  // The questions first, with the numbers as the planet was read; then what
  // waits there now is taken, so ships another node took meanwhile are not
  // handed out twice, and nothing is taken from a planet another captain
  // conquered meanwhile: its ships are his.
  struct Waiting {
    // Pointers to members pair a stock field of the planet with the fleet field it goes to, so one
    // loop can serve all three kinds of ship. A further kind needs only another row.
    int32_t globals::PLANETREC::*stock;
    int32_t globals::PLAYREC::*fleet;
    const char* what;
    bool take = false;
  } waiting[] = {
      {&globals::PLANETREC::AVCRUISER, &globals::PLAYREC::CRUISERS, " Cruisers here for the taking!"},
      {&globals::PLANETREC::AVFREIGHT, &globals::PLAYREC::FREIGHTERS, " Freighters here for the taking!"},
      {&globals::PLANETREC::AVCARRIERS, &globals::PLAYREC::TRANSPORTS, " Carriers here for the taking!"},
  };
  for (Waiting& w : waiting) {
    const int32_t number = ctx.PLANETINFO.*w.stock;
    // A kind with nothing waiting is not asked about and its TAKE stays false, so ships that turn
    // up during the other questions are left for the next landing.
    if (number <= 0) continue;
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "Captain, there are " + std::to_string(number) + w.what);
    SDISPLAY(ctx, 0, kWhite, 0, "Shall we take them? [y/N] ");
    w.take = utility::YES_NO(ctx) == "Y";
  }
  globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](globals::PLANETREC& planet) {
    // Tested before any fleet is touched, so a planet lost meanwhile leaves both the planet and
    // the captain unchanged.
    if (planet.CONTROL != ctx.PLAYERNUM) return false;
    for (const Waiting& w : waiting) {
      if (!w.take || planet.*w.stock <= 0) continue;
      int32_t& fleet = ctx.CURRENTPLYR.*w.fleet;
      // Takes the stock as it is now, not the number shown: if 3 were offered and 5 wait, 5 are
      // taken. The sum is formed in 64 bits because two large 32-bit counts can exceed the field,
      // as 2,000,000,000 and 200,000,000 would; saturate_longint then brings it back into range.
      fleet = globals::saturate_longint(int64_t{fleet} + planet.*w.stock);
      planet.*w.stock = 0;
    }
    return true;
  });
  // Until here the enlarged fleets exist only in memory, so this save has to follow the change of
  // the planet.
  save_captain(ctx);
}

// Places at most one homer on a planet, with VISIT as the record of where one stands. That is
// tested first, so a captain who has none left still learns that this planet already has his.
void PLACEHOMER(DoorContext& ctx) {
  globals::PLAYREC& p = ctx.CURRENTPLYR;
  const auto planet = static_cast<size_t>(ctx.PLANETNUM);
  if (p.VISIT[planet]) {
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "Communications here Capt'n, records indicate that we have already placed");
    DISPLAY(ctx, 0, kWhite, 0, "a homer on this planet.");
    CRLF(ctx);
  } else if (p.HOMERS > 0 && ctx.PLANETNUM < kRoguePlanet) {
    utility::WRITESYSOP(ctx, "-->Placed Homing device on " + ctx.PLANETINFO.NAME.str(), 0);
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "Communications here Capt'n, Homing Device now placed");
    CRLF(ctx);
    // The mark and the count change together and are saved together. HOMERS was tested to be above
    // 0, so it cannot drop below 0.
    p.VISIT[planet] = true;
    --p.HOMERS;
    save_captain(ctx);
  } else if (p.HOMERS > 0) {
    // Reached only on the rogue planet, the highest number; the captain keeps his homer and
    // nothing is saved.
    DISPLAY(ctx, 0, kWhite, 0, "Captain, Due to Unique conditions found on this planet, Transmitting ");
    DISPLAY(ctx, 0, kWhite, 0, "devices will NOT function properly...");
    CRLF(ctx);
  } else {
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "Communications here Capt'n, We are all out of Homers, maybe the next");
    DISPLAY(ctx, 0, kWhite, 0, "merchant we meet will have some to sell...");
  }
}

}  // namespace door::planet
