// The computer empire's night: it grows richer, buys lottery tickets and
// every tenth night seizes the lowest-numbered planet from 150 up that is not
// yet its own.
#include <string>

#include "comkit/comkit.h"
#include "daily/daily.h"
#include "utility/files.h"
#include "utility/logs.h"

namespace daily {

namespace {

constexpr int kEmpire = 2;          // captain record of the empire
constexpr int kFirstTarget = 150;   // the empire spreads from here upward
constexpr int kDaysPerSeizure = 10;

// The sum is formed in 64 bits, so it cannot overflow before saturate_longint brings it back to
// the field's range.
int32_t plus(int32_t a, int32_t b) { return globals::saturate_longint(static_cast<int64_t>(a) + b); }

// The news of a seizure from planet's former holder.
void seizure_news(DailyContext& ctx, const globals::PLANETREC& planet) {
  const std::string name = planet.NAME.str();
  if (planet.CONTROL == 0) {
    utility::LOGIT(ctx, " ");
    utility::LOGIT(ctx, "On this day and date in history, let it be know that a New Colony");
    utility::LOGIT(ctx, "has been established on " + name + " by the ");
    utility::LOGIT(ctx, "forces of The MALACHI!");
    utility::LOGIT(ctx, "They've Posted a NO-TRESPASSING SIGN so stay out!");
  } else {
    // A lost colony has no captain left to name; its colonists are named.
    std::string holder = "the LOST COLONY";
    globals::PLAYREC owner;
    // A CONTROL above MAXPLYRS, such as the 255 that KILLPLANETS writes, or a captain who cannot
    // be read keeps the LOST COLONY wording.
    if (planet.CONTROL <= globals::MAXPLYRS && read_captain(ctx, planet.CONTROL, owner)) holder = owner.ALIAS.str();
    utility::LOGIT(ctx, "This is a dark day in the history of " + name + ", ");
    utility::LOGIT(ctx, "as the MALACHI have driven the forces of " + holder + " off");
    utility::LOGIT(ctx, "and consigned the population to eternal slavery!");
  }
  utility::LOGIT(ctx, "");
}

}  // namespace

void MALACHIMOVE(DailyContext& ctx) {
  progress(ctx, "MALACHI are on the March!...");
  // Loads the empire into CURRENTPLYR, where MALACHIGROW expects it. The alias test keeps another
  // captain in record 2 from being grown or given planets.
  if (!read_captain(ctx, kEmpire, ctx.CURRENTPLYR) || !(ctx.CURRENTPLYR.ALIAS == std::string_view("MALACHI"))) {
    done(ctx, "They No Longer Exist!");
    return;
  }
  MALACHIGROW(ctx);
  globals::PLAYREC& m = ctx.CURRENTPLYR;
  // For the empire TURNS counts nights: new_turns adds no daily turns for this alias and
  // MALACHIGROW adds one. A count of 4 after growth announces 6 more days.
  if (m.TURNS < kDaysPerSeizure) {
    done(ctx, "They do nothing for " + std::to_string(kDaysPerSeizure - m.TURNS) + " more days!");
    return;
  }
  done(ctx, "COLONIZING ANOTHER PLANET!");
  // MALACHIGROW has already saved the raised count, so the reset needs a write of its own; without
  // it the next night would seize again.
  m.TURNS = 0;
  ctx.PLAYERS.write(kEmpire, m);

  open_planets(ctx);
  const std::vector<globals::PLANETREC> planets = load_planets(ctx);
  for (int n = kFirstTarget; n < static_cast<int>(planets.size()); ++n) {
    globals::PLANETREC planet = planets[static_cast<size_t>(n)];
    // Only the first planet not yet owned is taken, as the break below ends the search. If the
    // empire holds them all, the count is still reset and nothing is written.
    if (planet.CONTROL == kEmpire) continue;
    seizure_news(ctx, planet);
    planet.CONTROL = kEmpire;
    planet.FORTS = plus(planet.FORTS, 10);
    planet.CRUISERS = plus(planet.CRUISERS, 250);
    planet.TROOPS = planet.TROOPS + globals::Real6(150);
    // At least 25 colonists remain after a seizure: 10 becomes 25, while 40 becomes 45.
    if (planet.POPULATION < globals::Real6(25))
      planet.POPULATION = globals::Real6(25);
    else
      planet.POPULATION = planet.POPULATION + globals::Real6(5);
    ctx.PLANETFILE.write(static_cast<size_t>(n), planet);
    break;
  }
}

// Works on CURRENTPLYR and saves it to record 2, so the caller must have loaded the empire first.
void MALACHIGROW(DailyContext& ctx) {
  globals::PLAYREC& m = ctx.CURRENTPLYR;
  ++m.TURNS;
  ctx.rng.randomize(ctx.clock);
  // The 11 is the least number bought; a draw of 4 makes 15 tickets.
  const int tickets = static_cast<int>(ctx.rng.random(15)) + 11;
  globals::RecordFile<globals::LOTOREC> lottery;
  utility::OPENLOTTERY(lottery);
  globals::LOTOREC ticket;
  ticket.OWNER = static_cast<uint8_t>(ctx.PLAYERNUM);
  ticket.NUMBERS[1] = ticket.NUMBERS[2] = ticket.NUMBERS[3] = true;
  ticket.ACTIVE = true;
  // The count is taken once, before the file grows, so that ticket k lands at first + k behind the
  // tickets already there.
  const size_t first = lottery.count();
  for (int k = 0; k < tickets; ++k) lottery.write(first + static_cast<size_t>(k), ticket);
  utility::CLOSELOTTERY(lottery);

  m.MONEY = plus(m.MONEY, 1500);
  m.CRUISERS = plus(m.CRUISERS, 25);
  m.ENG_EFFECT = 100;
  m.WEAPON_EFFECT = 100;
  m.BOUNTY = plus(m.BOUNTY, 1);
  for (auto& c : m.COMMODITIES) c = plus(c, 3);
  m.SHIELDS = plus(m.SHIELDS, 10);
  // Also stores the raised TURNS; on nights without a seizure this is the only write of the
  // record.
  ctx.PLAYERS.write(kEmpire, m);
}

}  // namespace daily
