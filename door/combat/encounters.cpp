// The hostile encounters of a move: the federal police, the pirates with
// their bribe, and the computer empire's home fleet. Each ends, unless
// avoided, in a battle fought without a break.
#include <string>

#include "door/combat/combat.h"
#include "door/combat/rules.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::combat {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;
using globals::PLAYREC;

namespace {

using namespace comkit::colours;

// The police speak in green; pirate alarms and reports are red, the
// pirates' own words light cyan; the rest is white.
void police(DoorContext& ctx, std::string_view line) { DISPLAY(ctx, 0, kGreen, 0, line); }
void alarm(DoorContext& ctx, std::string_view line) { DISPLAY(ctx, 0, kRed, 0, line); }
void pirates_say(DoorContext& ctx, std::string_view line) { DISPLAY(ctx, 0, kLightCyan, 0, line); }
// DISPLAY ends the line, so questions in this file go straight to SDISPLAY to keep the answer
// beside the prompt.
void tell(DoorContext& ctx, std::string_view line) { DISPLAY(ctx, 0, kWhite, 0, line); }

// Has to equal MAXPLYRS + 1: at or below MAXPLYRS the opponent would be treated as a stored
// captain, and any higher BATTLE returns without fighting.
constexpr uint8_t kSpareRecord = 101;

}  // namespace

// Rewrites the record in one read-and-change step, which also leaves the finished opponent in
// PLAYER2. PIRATEATTACKS relies on that to price the fleet right after the call. Fields that
// scale_opponent does not set keep what the record held.
void SETPLAYER51(DoorContext& ctx, const globals::Real6& FACTOR, std::string_view ST1, std::string_view ST2,
                 uint8_t TMPLYR) {
  globals::modify_player(ctx, TMPLYR, ctx.PLAYER2, [&](PLAYREC& r) {
    scale_opponent(r, ctx.CURRENTPLYR, FACTOR, ST1, ST2);
    return true;
  });
  // The battle fights this opponent, whatever other nodes' encounters write
  // to the spare record meanwhile.
  if (TMPLYR > globals::MAXPLYRS) ctx.spare_opponent = ctx.PLAYER2;
}

// Tests the caller's position against the planet table. The bounty plays no part here; it sets the
// strength of the fleet that POLICEATTACKS builds.
void CHECKPOLICE(DoorContext& ctx) {
  for (const globals::MEMPLANET& p : ctx.PLANETDATA) {
    if (p.PL_XLOC == ctx.CURRENTPLYR.XLOC && p.PL_YLOC == ctx.CURRENTPLYR.YLOC && p.PL_CONTROL == 1)
      POLICEATTACKS(ctx);
  }
}

void POLICEATTACKS(DoorContext& ctx) {
  utility::WRITESYSOP(ctx, "   -->POLICE ATTACKS!!", 0);
  police(ctx, "This sector is controlled by the Federal enforcement office!");
  police(ctx, "your CRIMINAL PRESENCE is not desired here!...we have launched");
  police(ctx, "a massive attack to bring you to justice...");
  CRLF(ctx);
  // Must come before BATTLE, which fights the copy kept in spare_opponent. A bounty of 1500 gives
  // a factor of 1.5, so a captain with 40 cruisers meets 60; a bounty of 500 sends 20.
  SETPLAYER51(ctx, police_factor(ctx.CURRENTPLYR.BOUNTY), "ACME HUMANITIES", "FEDERAL SPACE POLICE", kSpareRecord);
  BATTLE(ctx, kSpareRecord, true);
}

// Tries the ways out in order: cloak, bribe, battle. A successful cloak skips the bribe, and a
// paid bribe skips the battle. Without the device no cloak roll is drawn.
void CHECKPIRATES(DoorContext& ctx) {
  alarm(ctx, "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!");
  if (ctx.CURRENTPLYR.SPECIAL[3]) {
    SDISPLAY(ctx, 0, kWhite, 0, "CLOAKING DEVICE ENGAGING...");
    if (cloak_evades(ctx.rng)) {
      tell(ctx, "Evasion Manoever successful!--Attack avoided");
      return;
    }
    alarm(ctx, "OH, OH! Their equipped with an ANTI-CLOAKING device!");
  }
  // False covers three cases alike: no offer was made, the captain was not worth one, or he
  // refused.
  if (!BRIBECHECK(ctx)) PIRATEATTACKS(ctx);
}

// Rolls for an offer first, then weighs the captain's wealth. The demand is drawn once both tests
// pass, so a captain who gets no offer sees no message and goes straight to the attack.
bool BRIBECHECK(DoorContext& ctx) {
  ctx.rng.randomize(ctx.clock);
  if (!bribe_offered(ctx.rng)) return false;
  if (!worth_a_bribe(ctx.CURRENTPLYR, globals::CARRIED(ctx))) return false;
  CRLF(ctx);
  alarm(ctx, "Communications officer to Capt'n, Incoming message from pirate vessel;");
  // Drawn once and kept, so the percentage shown in the offer is the one PAYBRIBE charges.
  const int32_t demand = bribe_demand(ctx.rng);
  CRLF(ctx);
  pirates_say(ctx, "Greetings, O' great Capt'n,  We have no Desire to defeat you in");
  pirates_say(ctx, "in open battle, therefore we offer you an opportunity to live a day");
  pirates_say(ctx, "more by simply paying us " + std::to_string(demand) + "% of your money and CARGO's...");
  SDISPLAY(ctx, 0, kLightCyan, 0, "Do you agree to our terms? [y/N] ");
  if (utility::YES_NO(ctx) != "Y") {
    alarm(ctx, "Truely a regrettable decision Capt'n!...Prepare to DIE!");
    CRLF(ctx);
    return false;
  }
  pirates_say(ctx, "A Wise Decision Capt'n!  Please send over the 'fee' (which you quickly do!)");
  PAYBRIBE(ctx, demand);
  return true;
}

void PAYBRIBE(DoorContext& ctx, int32_t PAYMENT) {
  // Changes the captain in memory at once. The reports below depend on the returned flags, because
  // the record no longer shows what was there before; the loss reaches the file with UPDATEPLAYER
  // at the end.
  const Bribe taken = pay_bribe(ctx.rng, ctx.CURRENTPLYR, PAYMENT);
  for (size_t i = 0; i < taken.cargo_taken.size(); ++i) {
    if (taken.cargo_taken[i])
      tell(ctx, "CAPTAIN! The Thiefs just took all of our " + std::string(globals::COMMODITY[i]) + "!!");
  }
  if (taken.crystalis_taken) tell(ctx, "CAPTAIN!  The Thiefs just took ALL our CRYSTALIS!");
  if (taken.weapons_taken) tell(ctx, "CAPTAIN, THEY'RE DISMANTLING OUR WEAPONS!");
  if (taken.engines == Bribe::Engines::Disabled) tell(ctx, "CAPTAIN, THEY'VE DISABLED OUR ENGINES!");
  if (taken.engines == Bribe::Engines::Wrecked) tell(ctx, "CAPTAIN, THEY'VE COMPLETELY DISABLED OUR ENGINES!");
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
  utility::WRITESYSOP(ctx, "   -->PAYS a MASSIVE Bribe to Avoid Attack!", 0);
}

void PIRATEATTACKS(DoorContext& ctx) {
  ctx.NOPIRATE = true;
  utility::WRITESYSOP(ctx, "-->SUFFERS ATTACK from PIRATES!!", 0);
  CRLF(ctx);
  SETPLAYER51(ctx, pirate_factor(), "SPACE BUCKANEERS", "SPACE BUCKANEERS", kSpareRecord);
  // The reward is the fleet the pirates came with, whatever is left of it.
  const int32_t reward = pirate_reward(ctx.PLAYER2, ctx.CURRENTPLYR);
  BATTLE(ctx, kSpareRecord, true);
  CRLF(ctx);
  alarm(ctx, "Communications here Capt'n,  I've informed the FED's of our great");
  alarm(ctx, "Victory! They have agreed to deposit " + std::to_string(reward) + " Credits in Your account!");
  // Added in 64 bits before being brought back into range: 2147483000 plus a reward of 1000 would
  // overflow a 32-bit sum.
  ctx.CURRENTPLYR.MONEY = globals::saturate_longint(int64_t{ctx.CURRENTPLYR.MONEY} + reward);
  globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
}

// Row 2 of the captain table must still carry the empire's alias and be alive, otherwise the
// captain passes without a message or a fight.
void HORDEATTACK(DoorContext& ctx) {
  const globals::MEMPLR& empire = ctx.PLAYERDATA[2];
  if (!(empire.PALIAS == "MALACHI") || empire.PDEAD) return;
  utility::WRITESYSOP(ctx, "-->ENCOUNTERS home Galaxy of the MALACHI and Suffers MASSIVE ATTACK!", 0);
  // Loads the forces reported in the scan below. BATTLE reads the record once more, so the fleet
  // fought is the one on file when the fight starts.
  globals::FPLAYER2(ctx, 2);
  tell(ctx, "Tatical to Capt'n, RED ALERT!!...We've entered the HOME GALAXY of the");
  tell(ctx, "MALACHI!...Scanning shows attack with the following forces IMMINENT!");
  tell(ctx, std::to_string(ctx.PLAYER2.CRUISERS) + " Cruisers with " + std::to_string(ctx.PLAYER2.SHIELDS) +
                " Shields and of course ALIEN weapon types!");
  CRLF(ctx);
  SDISPLAY(ctx, 0, kWhite, 0, "Shall I issue a RETREAT ORDER? [y/N] ");
  // Tested for "N", unlike the bribe's question: declining the retreat means battle, and any other
  // answer retreats.
  if (utility::YES_NO(ctx) == "N") {
    BATTLE(ctx, 2, true);
    return;
  }
  PLAYREC& me = ctx.CURRENTPLYR;
  // The new column is worked out from the empire's column, not the captain's own, and his row
  // stays as it is. The move and the lost point of experience are saved together by the one write
  // below; experience already at 0 stays there.
  me.XLOC = retreat_column(ctx.HORDEX);
  me.EXPERIENCE = gain_experience(me.EXPERIENCE, -1);
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  CRLF(ctx);
  tell(ctx, "RETREAT Successfully and narrowly carried out Capt'n");
}

}  // namespace door::combat
