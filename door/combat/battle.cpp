// The battle between the caller's fleet and another captain record, round
// by round, and the attacker's options between rounds.
#include <functional>
#include <string>

#include "door/call/call.h"
#include "door/combat/combat.h"
#include "door/combat/lines.h"
#include "door/combat/rules.h"
#include "door/sector/sector.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::combat {

using comkit::CRLF;
using globals::PLAYREC;

namespace {

// The police or pirates this call built on the spare record, when that is
// the record fought.
PLAYREC* own_opponent(DoorContext& ctx, uint8_t n) {
  if (n <= globals::MAXPLYRS || !ctx.spare_opponent) return nullptr;
  return &*ctx.spare_opponent;
}

// The defender as the battle starts: a captain as his record stands now,
// the police or pirates as this call built them.
void read_defender(DoorContext& ctx, uint8_t n) {
  if (const PLAYREC* opponent = own_opponent(ctx, n))
    ctx.PLAYER2 = *opponent;
  else
    globals::FPLAYER2(ctx, n);
}

// The defender's record is changed as it stands in the file now and
// written back whole; PLAYER2 holds it as written. A defender another node
// destroyed meanwhile is not changed (false): his fleet is no longer there
// to fight, salvage or kill again. The police or pirates are changed as
// this call fights them and written whole: whatever another node's
// encounter left in the spare record meanwhile is not theirs.
bool change_defender(DoorContext& ctx, uint8_t n, const std::function<void(PLAYREC&)>& change) {
  if (PLAYREC* opponent = own_opponent(ctx, n)) {
    change(*opponent);
    ctx.PLAYER2 = *opponent;
    globals::UPDATEPLAYER(ctx, ctx.PLAYER2, n);
    return true;
  }
  const bool dead_here = ctx.PLAYER2.DEAD;  // destroyed in this battle
  const bool changed = globals::modify_player(ctx, n, ctx.PLAYER2, [&](PLAYREC& r) {
    if (r.DEAD && !dead_here) return false;
    change(r);
    return true;
  });
  // Writing the empire's record refreshes its place in the captain table:
  // it stays off the map for the rest of the call.
  if (n == 2) door::call::PATCH(ctx);
  return changed;
}

// The battle ends: another node destroyed the defender first.
void destroyed_elsewhere(DoorContext& ctx) {
  say(ctx, "TAC Officer to Captain, their COMMAND SHIP has already been destroyed by another fleet!");
  CRLF(ctx);
}

void write_attacker(DoorContext& ctx) { globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM); }

void show_status(DoorContext& ctx, const PLAYREC& side) {
  say(ctx, {value(side.ALIAS.str()), text(" STATUS: ")});
  say(ctx, {value(utility::PIC(side.CRUISERS)), text(" CRUISERS  "), value(utility::PIC(side.SHIELDS)),
            text(" SHIELDS  ")});
}

enum class Shot { Landed, Killed, NoDefender };

// The attacker's shot lands on the defender.
Shot attacker_hits(DoorContext& ctx, uint8_t ATTACKED, int64_t damage, int32_t FACTOR1, int32_t FACTOR2) {
  if (damage == 0) {
    if (!change_defender(ctx, ATTACKED, [](PLAYREC&) {})) return Shot::NoDefender;
    say(ctx, {value(ctx.CURRENTPLYR.ALIAS.str()), text(" shot goes wide, NO DAMAGE!")});
    CRLF(ctx);
    return Shot::Landed;
  }
  Absorbed hit;
  if (!change_defender(ctx, ATTACKED, [&](PLAYREC& r) { hit = absorb_hit(r, damage); })) return Shot::NoDefender;
  say(ctx, "TAC OFFICER Reports the Following Results:");
  if (hit.D1 > 0) say(ctx, {text("   We have hit and destroyed "), value(std::to_string(hit.D1)), text(" of their Cruisers")});
  if (hit.D2 > 0) say(ctx, "   Their shields show definite signs of damage!");
  if (hit.killed) {
    say(ctx, "   Captain, THEIR COMMAND SHIP JUST BLEW UP, WE'VE WON!");
    door::sector::RECOVERY2(ctx, salvage_ratio(FACTOR1, FACTOR2));
    utility::WRITESYSOP(ctx, "   -->BLOWS OPPONENT TO SMITHEREENS!!", 0);
    utility::LOGIT(ctx, "With their superior tatics and weaponery, this opponent proved to ");
    utility::LOGIT(ctx, "no match for " + ctx.CURRENTPLYR.ALIAS.str() + " WILL Anybody be able to stop them?");
    utility::LOGIT(ctx, "");
  }
  CRLF(ctx);
  return hit.killed ? Shot::Killed : Shot::Landed;
}

// The defender's shot lands on the attacker; his death ends the call.
void defender_hits(DoorContext& ctx, uint8_t ATTACKED, int64_t damage) {
  PLAYREC& me = ctx.CURRENTPLYR;
  if (damage == 0) {
    say(ctx, {value(ctx.PLAYER2.ALIAS.str()), text(" shot goes wide, NO DAMAGE!")});
    return;
  }
  const Absorbed hit = absorb_hit(me, damage);
  write_attacker(ctx);
  say(ctx, "Damage Control Reports the Following Results:");
  if (hit.D1 > 0) say(ctx, {text("   We Have bee hit and Lost "), value(std::to_string(hit.D1)), text(" Cruisers")});
  if (hit.D2 > 0) say(ctx, {text("   Our shields are hit for "), value(std::to_string(hit.D2)), text(" Units!")});
  if (!hit.killed) return;
  say(ctx, "   TOO BAD SUCKER, YOU JUST BLEW UP!");
  say(ctx, "   please try again tomorrow....");
  // Police and pirates take nothing home: what is left drifts in the sector.
  const bool stored_captain = ATTACKED <= globals::MAXPLYRS;
  door::sector::Items salvage{};
  if (stored_captain)
    salvage = door::sector::salvage_shares(me, ctx.rng);
  else
    door::sector::MAKEDEBRIS(ctx);
  change_defender(ctx, ATTACKED, [&](PLAYREC& r) {
    r.EXPERIENCE = gain_experience(r.EXPERIENCE, 2);
    door::sector::add_items(r, salvage);
  });
  utility::WRITESYSOP(ctx, "   -->IS BLOWN TO BITS BY OVERWELMING FORCE!", 0);
  utility::LOGIT(ctx, "This proved to be the most foolish action that " + me.ALIAS.str());
  utility::LOGIT(ctx, "could have taken as they were destroyed with no problems!");
  utility::LOGIT(ctx, "");
  CRLF(ctx);
  comkit::HALT(kNormal);
}

}  // namespace

std::string ATTACKOPTS(DoorContext& ctx) {
  std::string choice;
  while (choice.empty()) {
    CRLF(ctx);
    say(ctx, {value(ctx.CURRENTPLYR.ALIAS.str()), text(" ATTACK OPTIONS: ")});
    say(ctx, "     [R]etreat        [C]ontinue        [S]tatus      [T]O THE DEATH!");
    // One character of a line, upper-cased: echoed, ended by Return.
    const std::string key = comkit::GETINPUT(ctx, "", 1, 1);
    if (key == "R" || key == "C") {
      choice = key;
    } else if (key == "S") {
      utility::SHOWSTATS(ctx, ctx.PLAYERNUM);
    } else if (key == "T") {
      ask(ctx, "TO THE DEATH!, Are you SURE Captain? [y/N] ");
      if (utility::YES_NO(ctx) == "Y") choice = "Y";
    }
  }
  CRLF(ctx);
  if (choice == "R") utility::WRITESYSOP(ctx, "   -->FORCED TO RETREAT BY OVERWEALMING FORCE!", 0);
  if (choice == "C") utility::WRITESYSOP(ctx, "   -->The Battle CONTINUES...", 0);
  return choice;
}

void news_of_retreat(DoorContext& ctx) {
  utility::LOGIT(ctx, "Apparently, " + ctx.CURRENTPLYR.ALIAS.str() + " was forced to retreat from ");
  utility::LOGIT(ctx, "the vastly superior fire power of their opponent!");
  utility::LOGIT(ctx, "");
}

void BATTLE(DoorContext& ctx, uint8_t ATTACKED, bool CONTINOUS) {
  // Only another record can be fought, and only one the captain file holds.
  if (ATTACKED == ctx.PLAYERNUM || ATTACKED > globals::MAXPLYRS + 1) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  read_defender(ctx, ATTACKED);
  CRLF(ctx);
  // Destroyed on another node since this call last looked.
  if (ctx.PLAYER2.DEAD) return destroyed_elsewhere(ctx);
  say(ctx, "                          WEAPONS coming ON-LINE!");
  say(ctx, "                ****SHIELDS Powered UP, ATTACK COMMENCING!!*4***");
  CRLF(ctx);
  utility::WRITESYSOP(ctx, "   --->ATTACKS " + ctx.PLAYER2.ALIAS.str() + " {" + ctx.PLAYER2.NAME.str() + "}", 0);
  utility::LOGIT(ctx, "From the farthest reaches of the FARSPAN comes a report of a MAJOR ");
  utility::LOGIT(ctx, "BATTLE between the forces of " + me.ALIAS.str() + " and " + ctx.PLAYER2.ALIAS.str());

  ctx.rng.randomize(ctx.clock);
  if (weapons_misfire(ctx.rng, me)) {
    CRLF(ctx);
    say(ctx, "You Feel a Rumble coming from the weapons section of your ship as your poorly");
    say(ctx, "maintained Weapons Explode while coming on-Line!!");
    lose_weapons(me);
    write_attacker(ctx);
    utility::WAIT(ctx);
  }
  const int32_t FACTOR1 = battle_factor(me, kAttackBase);
  ctx.rng.randomize(ctx.clock);
  if (weapons_misfire(ctx.rng, ctx.PLAYER2)) {
    CRLF(ctx);
    say(ctx, "You see a Brilliant ball of flame as your opponents");
    say(ctx, "poorly maintained Weapons Explode while coming on-Line!!");
    const bool there = change_defender(ctx, ATTACKED, lose_weapons);
    utility::WAIT(ctx);
    if (!there) return destroyed_elsewhere(ctx);
  }
  const int32_t FACTOR2 = battle_factor(ctx.PLAYER2, kDefenceBase);
  utility::WRITESYSOP(
      ctx, "ATTACK Factor: " + std::to_string(FACTOR1) + "           DEFENSE Factor: " + std::to_string(FACTOR2), 0);
  wear_attacker(me);
  write_attacker(ctx);
  if (!change_defender(ctx, ATTACKED, wear_defender)) return destroyed_elsewhere(ctx);

  uint8_t ROUNDS = 0;
  int EXP1 = 0;
  while (!me.DEAD && !ctx.PLAYER2.DEAD) {
    utility::CLEARSCREEN(ctx);
    if (ROUNDS == kBattleRounds) {
      CRLF(ctx);
      say(ctx, "Exhausted from a LONG and generally Fruitless battle, You both decide to");
      say(ctx, "retreat and lick your wounds!");
      return;
    }
    ++ROUNDS;
    ctx.rng.randomize(ctx.clock);
    const Exchange fire = exchange_fire(ctx.rng, me, ctx.PLAYER2, FACTOR1, FACTOR2);
    const Shot shot = attacker_hits(ctx, ATTACKED, fire.DAMAGE2, FACTOR1, FACTOR2);
    if (shot == Shot::NoDefender) return destroyed_elsewhere(ctx);
    if (shot == Shot::Killed) EXP1 = 1;
    // Both shots were fired together: a beaten defender's shot still lands.
    defender_hits(ctx, ATTACKED, fire.DAMAGE1);
    if (ctx.PLAYER2.DEAD) break;

    std::string choice;
    if (CONTINOUS) {
      show_status(ctx, me);
      show_status(ctx, ctx.PLAYER2);
      say(ctx, "Kamikaze attack in progress, No Abort Possible!");
      utility::WRITESYSOP(ctx, "   -->KAMIKAZE ATTACK IN PROGRESS...", 0);
      CRLF(ctx);
      comkit::DELAY(ctx, 4000);
      choice = "Y";
    } else {
      choice = ATTACKOPTS(ctx);
    }
    if (choice == "R") return news_of_retreat(ctx);
    if (choice == "Y") CONTINOUS = true;
  }
  if (ctx.PLAYER2.DEAD) {
    me.EXPERIENCE = gain_experience(me.EXPERIENCE, EXP1);
    write_attacker(ctx);
  }
}

}  // namespace door::combat
