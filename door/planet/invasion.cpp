// Taking planets: the invasion of another's planet with its siege, and the
// colonising of an uncontrolled planet or a lost colony.
#include <string>

#include "door/combat/combat.h"
#include "door/planet/lines.h"
#include "door/planet/planet.h"
#include "door/planet/rules.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::planet {

namespace {

// Gives planets a new owner, either by siege or by settling. INVASION sorts the planet of
// ctx.PLANETNUM by the controller in its summary and passes a lost colony to COLONIZE and another
// captain's planet to INVADE_IT, which fights rounds and calls planet_falls once the defences are
// gone. The summary in ctx.PLANETDATA only opens the way: each change of the planet goes through
// globals::modify_planet, whose callback can return false to take nothing. After a success the
// summary must be brought into line with note_owner.
constexpr int kRoguePlanet = globals::MAXPLANET;

// Both ends count, so planet 0 and planet MAXPLANET are real planets. Test this before summary(),
// which indexes the table without a check.
bool planet_known(int n) { return n >= 0 && n <= globals::MAXPLANET; }

const globals::MEMPLANET& summary(const DoorContext& ctx, int n) { return ctx.PLANETDATA[static_cast<size_t>(n)]; }

// A refusal, between empty lines.
void refuse(DoorContext& ctx, std::string_view why) {
  CRLF(ctx);
  say(ctx, why);
  CRLF(ctx);
}

// The controller of a planet as the captain table names him; nobody for a
// number outside it.
std::string controller_alias(const DoorContext& ctx, uint8_t owner) {
  return owner <= globals::MAXPLYRS ? ctx.PLAYERDATA[owner].PALIAS.str() : std::string();
}
// A number above MAXPLYRS marks a lost colony, which has no captain to tell, so the text is
// dropped.
void notify(DoorContext& ctx, uint8_t owner, std::string_view text) {
  if (owner <= globals::MAXPLYRS) utility::HAPPANED(ctx, owner, text);
}

// The planet summary follows the new owner and race.
void note_owner(DoorContext& ctx, int n) {
  // Call this only after modify_planet has succeeded. INVASION and COLONIZE choose their branch
  // from this summary, so without the update they would go on treating the planet as its former
  // owner's.
  globals::MEMPLANET& m = ctx.PLANETDATA[static_cast<size_t>(n)];
  m.PL_CONTROL = static_cast<uint8_t>(ctx.PLAYERNUM);
  m.PL_RACE = ctx.CURRENTPLYR.RACE;
}

// A refusal followed by an empty line.
void refuse_after(DoorContext& ctx, std::string_view why) {
  say(ctx, why);
  CRLF(ctx);
}

// LAST names the third figure, since LOST3 stands for forts when the planet was hit and for
// shields when the fleet was.
void show_losses(DoorContext& ctx, const Losses& l, std::string_view last) {
  say(ctx, {value(utility::PIC(l.LOST1)), text(" Troops  "), value(utility::PIC(l.LOST2)), text(" CRUISERS "),
            value(utility::PIC(l.LOST3)), text(last)});
}

void abort_colony(DoorContext& ctx) {
  say(ctx, "First Mate to Captain: ROGER that ABORTING colonization!");
  say(ctx, "all colonists debarking from landing ships and returning to quarters");
}

// The siege won: the planet is taken as it stands in the file now, still
// without defences (false, nothing taken, when its owner raised new ones
// meanwhile), from whoever holds it then (another besieger may have taken
// it a moment before), and he is told.
bool planet_falls(DoorContext& ctx, int16_t P) {
  const PLAYREC& me = ctx.CURRENTPLYR;
  ctx.rng.randomize(ctx.clock);
  int32_t casualties = 0;
  uint8_t owner = 0;
  const bool fell = globals::modify_planet(ctx, P, ctx.PLANETINFO, [&](PLANETREC& p) {
    if (planet_force(p) > 0) return false;
    // Noted before take_planet changes the record, because the notice further down must go to the
    // captain who loses the planet, not to the one who wins it.
    owner = p.CONTROL;
    casualties = take_planet(ctx.rng, p, me, ctx.PLAYERNUM);
    return true;
  });
  // With false the siege is not over: INVADE_IT carries on, and its next round reads the planet
  // with the new defences.
  if (!fell) return false;
  say(ctx, "Tatical here captain, All remaining planetary defenses have been destroyed!");
  say(ctx, "The Planet is successfully under our benevolent guidance!");
  utility::LOGIT(ctx, "After a fierce and prolonged siege, the planetary defenses were overcome!");
  utility::LOGIT(ctx, me.ALIAS.str() + " has gained control of yet one more planet!");
  notify(ctx, owner, "   ...Their Invasion was SUCCESSFUL! you lost control!");
  CRLF(ctx);
  note_owner(ctx, P);
  say(ctx, {text("Damage to planet however results in "), value(std::to_string(casualties)),
            text(" civilian casualities, and ")});
  say(ctx, "loss of all productivity!!");
  CRLF(ctx);
  return true;
}

}  // namespace

// Lets the siege ask its question through the combat menu. INVADE_IT acts on "R" and "Y"; after
// any other answer it fights one more round and asks again.
std::string ATTACKOPTS(DoorContext& ctx) { return combat::ATTACKOPTS(ctx); }

// The order of the tests matters: the range check comes first because summary() indexes with the
// number. Then 0 (uncontrolled), 1 (ACME), the caller himself and numbers above MAXPLYRS (lost
// colony) are sorted out, so what reaches the question is a planet held by another captain.
void INVASION(DoorContext& ctx) {
  if (!planet_known(ctx.PLANETNUM)) return refuse(ctx, "Hey DILDO, THERE'S NO PLANET HERE TO INVADE!");
  const globals::MEMPLANET& planet = summary(ctx, ctx.PLANETNUM);
  if (planet.PL_CONTROL == 0) return refuse(ctx, "Hey DILDO, THERE'S NO CONTROLLED PLANET HERE TO INVADE!");
  if (planet.PL_CONTROL == 1) return refuse(ctx, "SORRY! you KNOW it's against Galatic Law to Invade an ACME Planet!");
  if (planet.PL_CONTROL == ctx.PLAYERNUM)
    return refuse(ctx, "WHY IN THE GALAXY WOULD YOU WANT TO INVADE A PLANET YOU CONTROL???");
  if (planet.PL_CONTROL > globals::MAXPLYRS) {
    CRLF(ctx);
    say(ctx, "No need to invade this LOST COLONY!, You succeed automatically!");
    // COLONIZE tests the same summary field again and so takes its lost colony branch, without a
    // price or a question.
    return COLONIZE(ctx);
  }
  CRLF(ctx);
  ask(ctx, {text("INVADE "), value(planet.PL_NAME.str()), text(" ARE YOU SURE? ")});
  if (utility::YES_NO(ctx) == "N") {
    CRLF(ctx);
    return;
  }
  say(ctx, "TATICAL Here Captain, Preparing to Launch Invasion!");
  INVADE_IT(ctx, ctx.PLANETNUM, false);
}

// Fights round after round until the planet is taken, the captain retreats or his fleet is
// destroyed. With CONTINOUS set the captain is not asked between rounds, so retreat is no longer
// possible.
void INVADE_IT(DoorContext& ctx, int16_t P, bool CONTINOUS) {
  if (!planet_known(P)) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  const std::string name = summary(ctx, P).PL_NAME.str();
  // The owner as the siege begins; the notices of attempt, retreat and defeat go to him. If the
  // planet changes hands during the siege, planet_falls finds the later owner in the file by
  // itself.
  const uint8_t owner = summary(ctx, P).PL_CONTROL;
  utility::LOGIT(ctx, me.ALIAS.str() + " Today attempted an invasion of " + name);
  utility::LOGIT(ctx, "which is controlled by " + controller_alias(ctx, owner) + "...");
  notify(ctx, owner, me.ALIAS.str() + " ATTEMPTED Invasion of " + name);
  CRLF(ctx);
  // Lives outside the loop so that it builds up over the siege: the first round uses the starting
  // value, the third that value plus two steps. Within a round both sides strike with the same
  // DELTA.
  Real6 DELTA = siege_first_delta();
  for (;;) {
    // Each round starts from the planet as it stands in the file.
    globals::GETPLANETINFO(ctx, static_cast<uint16_t>(P));
    globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
    ctx.rng.randomize(ctx.clock);
    // Both ranges and both strikes are worked out before any losses are taken. The planet
    // therefore fires back with the strength it had at the start of the round, as if the two
    // volleys crossed.
    const int32_t PLYRFACTOR = siege_attack_range(me);
    const int32_t PLANETFACTOR = siege_defence_range(ctx.PLANETINFO);
    const int32_t PLYRDICE = siege_strike(ctx.rng, PLYRFACTOR, DELTA);
    const int32_t PLANETDICE = siege_strike(ctx.rng, PLANETFACTOR, DELTA);
    DELTA += siege_delta_step();

    Losses ours;
    // The strike was rolled on the planet as read above, but the losses come off the record the
    // callback is handed. They are carried out in OURS for the report.
    globals::modify_planet(ctx, P, ctx.PLANETINFO, [&](PLANETREC& p) {
      ours = strike_planet(ctx.rng, p, PLYRDICE);
      return true;
    });
    say(ctx, "Captain, Scanners indicate the following damage from attack:");
    show_losses(ctx, ours, " Fort's ");
    say(ctx, "were destroyed from our attack!!");
    CRLF(ctx);

    // Takes the losses straight off ME, which is ctx.CURRENTPLYR itself and not a copy; the
    // returned figures serve the report and the test for a destroyed fleet.
    const Losses theirs = strike_fleet(me, PLANETDICE);
    say(ctx, "DAMAGE CONTROL REPORT:");
    show_losses(ctx, theirs, " Shields ");
    say(ctx, "were lost, Damaged or Destroyed!!");
    CRLF(ctx);
    // Saved before the test for a destroyed fleet, since that branch goes to HALT and must not
    // leave the losses unwritten.
    globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
    if (theirs.killed) {
      say(ctx, "SORRY CAPTAIN, You just BLEW UP and DIED!!");
      utility::LOGIT(ctx, "The forces of the Planet were FAR to strong however and EASILY destroyed the");
      utility::LOGIT(ctx, "invading forces!");
      notify(ctx, owner, "You DESTROYED THE INVADING FORCES!");
      comkit::HALT(kNormal);
    }

    const PLANETREC& p = ctx.PLANETINFO;
    say(ctx, {value(p.NAME.str()), text(" Current Status:")});
    // TROOPS can hold a fraction, which is cut off for the display: 12.7 troops are shown as 12.
    say(ctx, {value(utility::PIC(p.FORTS)), text(" FORT'S  "), value(utility::PIC(p.CRUISERS)), text(" CRUISERS "),
              value(utility::PIC(p.TROOPS.trunc())), text(" TROOPS ")});
    // The first test uses the planet as this round left it; planet_falls then repeats it on the
    // file. Only when both find no defences does the siege end here.
    if (planet_force(p) <= 0 && planet_falls(ctx, P)) return;

    CRLF(ctx);
    std::string choice;
    if (CONTINOUS) {
      CRLF(ctx);
      say(ctx, "Kamikaze attack in progress, No Abort Possible!");
      CRLF(ctx);
      // No question stops the screen in this mode, so a pause separates the rounds.
      comkit::DELAY(ctx, 2000);
      choice = "Y";
    } else {
      choice = ATTACKOPTS(ctx);
    }
    if (choice == "R") {
      combat::news_of_retreat(ctx);
      notify(ctx, owner, "   ...You successfully drove them off, they retreated!");
      return;
    }
    // One "Y" holds for the rest of the siege: ATTACKOPTS is not called again, and only the fall
    // of the planet or the loss of the fleet ends the loop.
    if (choice == "Y") CONTINOUS = true;
  }
}

// Handles two cases: a lost colony, taken at no cost, and an uncontrolled planet, which costs
// credits and colonists according to its type. In the second case everything is checked and asked
// first, then the planet is claimed, and only then does the captain pay.
void COLONIZE(DoorContext& ctx) {
  PLAYREC& me = ctx.CURRENTPLYR;
  const int n = ctx.PLANETNUM;
  CRLF(ctx);
  // Planet 0 is kept out of this branch. If its controller were above MAXPLYRS, it would meet the
  // refusal below, because its PL_CONTROL is not 0.
  if (n > 0 && planet_known(n) && summary(ctx, n).PL_CONTROL > globals::MAXPLYRS) {
    // A lost colony takes whoever comes, for nothing; one claimed meanwhile
    // by another captain does not.
    const bool taken = globals::modify_planet(ctx, n, ctx.PLANETINFO, [&](PLANETREC& p) {
      if (p.CONTROL <= globals::MAXPLYRS) return false;
      // Only the controller and his race change; population and production stay as the colony had
      // them.
      p.CONTROL = static_cast<uint8_t>(ctx.PLAYERNUM);
      p.RACE = me.RACE;
      return true;
    });
    CRLF(ctx);
    if (!taken) return abort_colony(ctx);
    note_owner(ctx, n);
    const std::string name = ctx.PLANETINFO.NAME.str();
    say(ctx, "This Planet is desperate for some leadership--EVEN YOURS!");
    say(ctx, "thus they relucantly accept you!");
    utility::LOGIT(ctx, me.ALIAS.str() + " Today extended his guidance to the LOST COLONY of");
    utility::LOGIT(ctx, name + " which accepted their guidance with misgivings!");
    utility::LOGIT(ctx, "");
    CRLF(ctx);
    return;
  }
  if (!planet_known(n) || summary(ctx, n).PL_CONTROL != 0)
    return refuse(ctx, "Hey DILDO, THERE'S NO UNCONTROLLED PLANET HERE TO COLONIZE!");
  // The price depends on PTYPE in the full record, so the planet has to be read before
  // colony_price is asked.
  globals::GETPLANETINFO(ctx, static_cast<uint16_t>(n));
  const std::optional<ColonyPrice> price = colony_price(ctx.PLANETINFO.PTYPE);
  // The rogue planet, and a planet of no type a colony can live on.
  if (n == kRoguePlanet || !price)
    return say(ctx, "ARE YOU NUTS CAPTAIN??  Trying to establish a colony here would be FOOLISH!");
  const std::string name = ctx.PLANETINFO.NAME.str();
  CRLF(ctx);
  say(ctx, {text("         ESTABLISH COLONY on "), value(name)});
  CRLF(ctx);
  say(ctx, price->terms);
  say(ctx, price->credits_line);
  CRLF(ctx);
  // Having exactly the price is enough: 5000 credits pay a price of 5000 and leave 0. The same
  // holds for the colonists.
  if (me.MONEY < price->credits) return refuse_after(ctx, "You Can't afford a colony on this planet!");
  if (me.COLONISTS < price->colonists)
    return refuse_after(ctx, "You'll Need more COLONISTS to establish this colony!");
  say(ctx, "First Mate Here Captain, Please confirm orders to land colonists");
  ask(ctx, {text("on "), value(name), text("? [y/N] ")});
  const std::string answer = utility::YES_NO(ctx);
  CRLF(ctx);
  if (answer == "N") {
    CRLF(ctx);
    return abort_colony(ctx);
  }
  utility::LOGIT(ctx, "On this day and date in history, let it be know that a New Colony");
  utility::LOGIT(ctx, "has been established on " + name + " by the ");
  utility::LOGIT(ctx, "forces of " + me.ALIAS.str());
  utility::LOGIT(ctx, "");
  CRLF(ctx);
  say(ctx, "First Mate Here Captain, Landing ships launched...");
  // Asked before the planet is changed, so that the callback below gets a finished value and never
  // waits for the caller's keys.
  const int production = ask_production(ctx);
  // Settled on the planet as it stands now: one colonised meanwhile by
  // another captain is not landed on.
  const bool landed = globals::modify_planet(ctx, n, ctx.PLANETINFO, [&](PLANETREC& p) {
    if (p.CONTROL != 0) return false;
    p.CONTROL = static_cast<uint8_t>(ctx.PLAYERNUM);
    // The colonists who are paid for become the whole population: a price of 200 colonists starts
    // the colony with 200.
    p.POPULATION = Real6(price->colonists);
    p.RACE = me.RACE;
    set_production(p, production);
    return true;
  });
  if (!landed) return abort_colony(ctx);
  // Charged only once the planet is his; a landing aborted above costs neither credits nor
  // colonists.
  me.MONEY -= price->credits;
  me.COLONISTS -= price->colonists;
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  note_owner(ctx, n);
  say(ctx, "Landings successfully accomplished!");
  CRLF(ctx);
}

}  // namespace door::planet
