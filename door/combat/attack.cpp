// Command A: choosing another captain's fleet in the sector and attacking it.
#include <algorithm>
#include <string>

#include "door/combat/combat.h"
#include "door/combat/lines.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::combat {

using comkit::CRLF;

namespace {

// Works from the captain table in memory, not the file, so a listed fleet may have changed since;
// BATTLE reads the record again before fighting. A name of one character or less after trimming is
// passed over.
bool attackable(const DoorContext& ctx, int n) {
  const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(n)];
  return utility::RTRIM(m.PNAME.str()).size() > 1 && m.PXLOC == ctx.CURRENTPLYR.XLOC &&
         m.PYLOC == ctx.CURRENTPLYR.YLOC && n != ctx.PLAYERNUM && !m.PDEAD;
}

// "guns Sighted" and the confirmation; true when the attack goes ahead.
bool confirmed(DoorContext& ctx, uint8_t n) {
  CRLF(ctx);
  say(ctx, {text("TAC Officer to Captain, guns Sighted on "), value(ctx.PLAYERDATA[n].PALIAS.str())});
  ask(ctx, "Please Confirm Attack Order! [y/N] ");
  // Anything but "Y" falls through to the abort lines, so an unclear answer never starts a battle.
  if (utility::YES_NO(ctx) == "Y") return true;
  say(ctx, "   Weapons Powering down....");
  say(ctx, "   Shields Powered Off...");
  say(ctx, "      ATTACK ABORTED!");
  CRLF(ctx);
  return false;
}

}  // namespace

std::vector<uint8_t> LISTFLEETS(DoorContext& ctx) {
  std::vector<uint8_t> listed;
  // Starts at 2, so record 1 is never offered, and stops at MAXPLYRS, which keeps out the spare
  // record of the police and pirates.
  for (int n = 2; n <= globals::MAXPLYRS; ++n) {
    if (!attackable(ctx, n)) continue;
    if (listed.empty()) {
      CRLF(ctx);
      comkit::DISPLAY(ctx, 0, comkit::colours::kWhite, 0, "ATTACK OTHER PLAYERS...");
    }
    // Needed for the cruiser count. PLAYER2 is left holding the last fleet shown, not the one
    // chosen later, which does no harm because BATTLE loads its own defender.
    globals::FPLAYER2(ctx, static_cast<uint8_t>(n));
    say(ctx, {text("  " + std::to_string(n) + ".  "), value(ctx.PLAYERDATA[static_cast<size_t>(n)].PALIAS.str()),
              text("...With a fleet of "), value(std::to_string(ctx.PLAYER2.CRUISERS)), text(" Cruisers")});
    listed.push_back(static_cast<uint8_t>(n));
  }
  return listed;
}

void ATTACKPLYR(DoorContext& ctx) {
  if (ctx.CURRENTPLYR.PROTECT != 0) {
    CRLF(ctx);
    say(ctx, "   TAC Officer to Captain, Gunnery Crew currently not well enough trained");
    say(ctx, "   to adequately attack...give them a few more days to train...");
    CRLF(ctx);
    return;
  }
  if (ctx.CURRENTPLYR.WEAPONTYPE == 0) {
    CRLF(ctx);
    say(ctx, "   TAC officer to Captain, No armaments, can not attack!!");
    CRLF(ctx);
    return;
  }
  std::vector<uint8_t> fleets = LISTFLEETS(ctx);
  if (fleets.empty()) {
    CRLF(ctx);
    say(ctx, "TAC Officer to Captain, No other fleets nearby which to attack!");
    CRLF(ctx);
    return;
  }
  // With a single fleet no number is asked, and a refusal ends the command instead of listing
  // again.
  if (fleets.size() == 1) {
    const uint8_t n = fleets.front();
    if (!confirmed(ctx, n)) return;
    CRLF(ctx);
    utility::HAPPANED(ctx, n, "YOU were Unjustifiably ATTACKED by " + ctx.CURRENTPLYR.ALIAS.str());
    BATTLE(ctx, n, false);
    CRLF(ctx);
    CRLF(ctx);
    return;
  }
  for (;;) {
    CRLF(ctx);
    ask(ctx, "ATTACK FLEET #: [RETURN] to ABORT ");
    const std::string reply = comkit::GETINPUT(ctx, "", 1, 3);
    if (reply.empty()) return;
    const std::optional<int32_t> number = utility::parse_longint(reply);
    if (!number) {
      say(ctx, "TAC officer to Captain, Last transmission garbled, pleas repeat!");
      CRLF(ctx);
    } else if (std::find(fleets.begin(), fleets.end(), *number) == fleets.end()) {
      say(ctx, "No such fleet sighted in current sector commander!");
      CRLF(ctx);
    } else {
      // The cast cannot change the number, since it was just found among the listed record
      // numbers: a typed 300 fails that search instead of wrapping to 44.
      const auto n = static_cast<uint8_t>(*number);
      if (confirmed(ctx, n)) {
        CRLF(ctx);
        BATTLE(ctx, n, false);
        CRLF(ctx);
        return;
      }
    }
    // Reached after a garbled, unknown or unconfirmed choice; the fleets are shown and gathered
    // afresh before the next prompt.
    fleets = LISTFLEETS(ctx);
  }
}

}  // namespace door::combat
