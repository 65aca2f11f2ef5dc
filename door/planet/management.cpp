// The control facility of the caller's own planet: forts, cruisers,
// soldiers and colonists left in defence, and the production choice of a
// new colony.
#include <cstdlib>
#include <functional>
#include <string>

#include "door/planet/lines.h"
#include "door/planet/planet.h"
#include "door/planet/rules.h"
#include "utility/prompts.h"

namespace door::planet {

namespace {

// The planet is changed as it stands in the file now, and only while it is
// still the caller's: `change` applies the captain's part too and returns
// whether it went ahead. The captain is written first, then the planet.
bool change_own_planet(DoorContext& ctx, const std::function<bool(PLANETREC&)>& change) {
  // Tells a planet that changed hands from a change that refused by itself: only the first gets
  // the message below, and a refusing change must give its own.
  bool lost = false;
  const bool done = globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](PLANETREC& p) {
    lost = p.CONTROL != ctx.PLAYERNUM;
    // The owner is tested before `change` runs, so a captain who has lost the planet is neither
    // charged nor stripped of units.
    if (lost || !change(p)) return false;
    // `change` has already altered CURRENTPLYR in memory, so this write must come after it. It is
    // skipped when the change refuses, which is why a refusing change must leave the captain as he
    // was.
    globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
    return true;
  });
  if (lost) say(ctx, "Captain, this planet is no longer under our control!");
  return done;
}

// One row for each kind of unit. `what` selects the fields through planet_holds, fleet_holds and
// leave_on_planet, and the rest is wording, so leave() needs no branch of its own for the kinds.
struct Transfer {
  Garrison what;
  std::string_view heading, planet_words, fleet_words, question, done_words;
};
constexpr Transfer kCruisers{Garrison::Cruisers,
                             "ADD CRUISER DEFENSES: ",
                             " Cruisers in defense",
                             " cruisers in your fleet",
                             "How Many Cruisers would you like to ADD: ",
                             " Additional cruisers have been left in defense!"};
constexpr Transfer kSoldiers{Garrison::Soldiers,
                             "ADD SOLDER DEFENSES: ",
                             " solders in defense",
                             " solders in your fleet",
                             "How Many solders would you like to ADD: ",
                             " Additional solders have been left in defense!"};
constexpr Transfer kColonists{Garrison::Colonists,
                              "INCREASE PLANETARY POPULATION: ",
                              " COLONISTS in defense",
                              " COLONISTS in your fleet",
                              "How Many COLONISTS would you like to ADD: ",
                              " Additional COLONISTS have been left in defense!"};

// Shows both counts, asks for an amount, checks it against the fleet, and only then moves the
// units through change_own_planet. Each early return comes before that call, so a refused reply
// changes no record.
void leave(DoorContext& ctx, const Transfer& t) {
  say(ctx, t.heading);
  // This count is from the planet held in memory and is for display only; the transfer itself adds
  // to the record handed to the callback.
  say(ctx, {text("There are currently "), value(utility::PIC(planet_holds(ctx.PLANETINFO, t.what))),
            text(t.planet_words)});
  const int32_t have = fleet_holds(ctx.CURRENTPLYR, t.what);
  say(ctx, {text("You have "), value(utility::PIC(have)), text(t.fleet_words)});
  if (have <= 0) {
    CRLF(ctx);
    say(ctx, "Sorry, You Haven't Got any to ADD!!");
    CRLF(ctx);
    return;
  }
  CRLF(ctx);
  ask(ctx, t.question);
  // The reply is read as text, so one that does not parse can be told apart from a plain 0.
  const std::optional<int32_t> reply = utility::parse_longint(comkit::GETINPUT(ctx, "", 1, 5));
  if (!reply) {
    say(ctx, "What did you say captain, I didn't Hear ya!!");
    return;
  }
  // The sign is dropped, so -20 leaves 20. The value is widened before it is negated, so even the
  // lowest longint has a valid absolute value.
  const int64_t amount = std::llabs(*reply);
  // This check keeps the fleet from going below zero, since leave_on_planet subtracts without
  // looking. It also makes the later cast to 32 bits exact, because `have` is itself a 32-bit
  // count.
  if (amount > have) {
    say(ctx, "You don't have that Many!");
    CRLF(ctx);
    return;
  }
  // An amount of 0 also passes: both records are written with unchanged counts and the reply
  // reports 0.
  const bool done = change_own_planet(ctx, [&](PLANETREC& p) {
    leave_on_planet(ctx.CURRENTPLYR, p, t.what, static_cast<int32_t>(amount));
    return true;
  });
  if (!done) return;
  say(ctx, {value(std::to_string(amount)), text(t.done_words)});
  CRLF(ctx);
}

const std::string kRule(76, '_');

}  // namespace

// Prints from PLANETINFO as it stands in memory and reads no file. Troops and population are reals
// and are cut to whole numbers here, so 10.9 shows as 10.
void SHOWPLDATA(DoorContext& ctx) {
  const PLANETREC& p = ctx.PLANETINFO;
  CRLF(ctx);
  say(ctx, kRule);
  say(ctx, "                   Current Planetary Status:");
  const std::string indent(25, ' ');
  say(ctx, {text(indent), value(utility::PIC(p.FORTS)), text(" Forts in defense")});
  say(ctx, {text(indent), value(utility::PIC(p.TROOPS.trunc())), text(" solders in defense")});
  say(ctx, {text(indent), value(utility::PIC(p.CRUISERS)), text(" Cruisers in defense")});
  say(ctx, {text(indent), value(utility::PIC(p.POPULATION.trunc())), text(" COLONISTS residing on this planet")});
  say(ctx, kRule);
}

// The price is worked out twice: from the planet in memory for the quote, then from the record
// being changed for the charge. With 3 forts the quote is 28000; if a fourth has gone up before
// the answer, the charge is 29000.
void BUILDFORT(DoorContext& ctx) {
  PLAYREC& me = ctx.CURRENTPLYR;
  say(ctx, "BUILD DEFENSE FORTS: ");
  const int32_t price = fort_price(ctx.PLANETINFO.FORTS);
  say(ctx, {text("There are currently "), value(utility::PIC(ctx.PLANETINFO.FORTS)), text(" Forts in defense")});
  say(ctx, {text("Each additional Fort will cost you "), value(utility::PIC(price)), text("cr's")});
  CRLF(ctx);
  // Shared by the check before the question and the one made on the record afterwards.
  auto cannot_afford = [&] {
    say(ctx, "You can' Afford any more fortress' at this time!");
    CRLF(ctx);
  };
  if (me.MONEY < price) return cannot_afford();
  ask(ctx, "Shall we build a Fortress at this time? ");
  if (utility::YES_NO(ctx) != "Y") return;
  // The price of the moment: a fort built meanwhile raises it.
  bool affordable = true;
  // `affordable` stays true when the planet is lost, because the lambda is then not run. The
  // captain so gets the message about lost control and not a second one about money.
  const bool built = change_own_planet(ctx, [&](PLANETREC& p) {
    const int32_t now = fort_price(p.FORTS);
    affordable = me.MONEY >= now;
    if (!affordable) return false;
    // `me` is CURRENTPLYR, the record change_own_planet saves once this returns true, so the
    // deduction has to be made in here and needs no write of its own.
    me.MONEY -= now;
    p.FORTS = globals::saturate_longint(int64_t{p.FORTS} + 1);
    return true;
  });
  if (!affordable) return cannot_afford();
  if (built) say(ctx, "Crews will start construction Immediately Captain!");
}

void CRUISERADD(DoorContext& ctx) { leave(ctx, kCruisers); }
void SOLDERADD(DoorContext& ctx) { leave(ctx, kSoldiers); }
void ADDCOLONISTS(DoorContext& ctx) { leave(ctx, kColonists); }

// Each pass prints the panel again, so the result of the last command is seen before the next
// choice. A key that matches nothing simply leads to another pass.
void MANAGEMENT(DoorContext& ctx) {
  utility::CLEARSCREEN(ctx);
  for (;;) {
    SHOWPLDATA(ctx);
    CRLF(ctx);
    say(ctx, "                     Planetary Control Facility");
    CRLF(ctx);
    say(ctx, "          <B>uild Defense Fortress");
    say(ctx, "          <C>ruiser Additions ");
    say(ctx, "          <S>older Additions ");
    say(ctx, "          <I>ncrease Population");
    say(ctx, "          <Q>uit");
    CRLF(ctx);
    ask(ctx, "         COMMAND? ");
    // Upper-cased so that small letters work too; the comparisons below know capitals only.
    const std::string key = comkit::CHANGECASE(std::string(1, comkit::GETCHAR(ctx)));
    comkit::DISPLAY(ctx, 0, comkit::colours::kWhite, 0, key);
    if (key == "Q") return;
    if (key == "B") BUILDFORT(ctx);
    if (key == "C") CRUISERADD(ctx);
    if (key == "S") SOLDERADD(ctx);
    if (key == "I") ADDCOLONISTS(ctx);
    // Another node's invasion may have taken the planet meanwhile.
    if (ctx.PLANETINFO.CONTROL != ctx.PLAYERNUM) return;
  }
}

// Does not touch the planet, so a caller can ask first and apply the answer later. Any number
// outside 1..3, 0 included, repeats the whole list.
int ask_production(DoorContext& ctx) {
  for (;;) {
    CRLF(ctx);
    say(ctx, "Captain, Please set Planetary Production type:");
    say(ctx, "   <1.> Cruisers");
    say(ctx, "   <2.> Freighters");
    say(ctx, "   <3.> Carriers");
    ask(ctx, " TYPE? ");
    const int32_t choice = utility::GETNUMBER(ctx, 1);
    if (choice >= 1 && choice <= 3) return choice;
    say(ctx, "Unknown Type captain, please re-enter");
  }
}

// The question returns 1..3 only, so the branch of set_production that ignores a choice is not
// reached from here.
void SETPRODUCES(DoorContext& ctx) { set_production(ctx.PLANETINFO, ask_production(ctx)); }

}  // namespace door::planet
