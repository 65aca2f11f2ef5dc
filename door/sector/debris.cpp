// Debris, mines and salvage as the captain meets them: picking up debris,
// hitting and laying mines, leaving debris of a destroyed fleet, and the
// salvage after a battle.
#include <string>

#include "door/sector/sector.h"
#include "globals/nodes.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::sector {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;
using globals::PLAYREC;

namespace {

using namespace comkit::colours;

// DEBRISLIST is indexed by the item number itself, 1..18, whereas an Items array is indexed by
// item - 1. Mixing the two shifts every name by one.
std::string item_line(int item, int32_t amount) {
  return utility::PIC(amount) + " " + std::string(globals::DEBRISLIST[static_cast<size_t>(item)]);
}

void save_captain(DoorContext& ctx) { globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM); }

bool here(const DoorContext& ctx, uint16_t x, uint16_t y) {
  return x == ctx.CURRENTPLYR.XLOC && y == ctx.CURRENTPLYR.YLOC;
}

}  // namespace

// One loop walks both tables, and at the same index debris is picked up before a mine is met.
// DEBRISCNT is used as the last index and MINECNT as a count: with 2 and 5, debris slots 0..2 and
// mine slots 0..4 are looked at. Both are capped by the table sizes so that a large count cannot
// run past the arrays.
void CHECKLOCAL(DoorContext& ctx) {
  const int debris_last = std::min<int>(ctx.DEBRISCNT, globals::kDebrisSlots - 1);
  const int mines = std::min<int>(ctx.MINECNT, globals::kMineSlots);
  for (int i = 0; i <= debris_last || i < mines; ++i) {
    if (i <= debris_last) {
      const globals::MEMJUNK& junk = ctx.DINDEX[static_cast<size_t>(i)];
      if (junk.ACTIVE && here(ctx, junk.JUNKX, junk.JUNKY)) GETDEBRIS(ctx, i);
    }
    if (i < mines) {
      const globals::MINES& mine = ctx.MINEDATA[static_cast<size_t>(i)];
      if (mine.ACTIVE && here(ctx, mine.MINEDX, mine.MINEDY)) HITMINE(ctx, i);
    }
  }
}

// `n` is the slot in DINDEX, which only says where to look; the amounts come from the record taken
// below.
void GETDEBRIS(DoorContext& ctx, int n) {
  CRLF(ctx);
  DISPLAY(ctx, 0, kCyan, 0, "You recover some Left over debris from a previous adventure!");
  DISPLAY(ctx, 0, kCyan, 0, "Specifically the following items look to be useable/marketable");
  // What the record holds now, taken under its lock: a patch a caller on
  // another node took first, or one cut from the file, gives nothing.
  globals::SPACEJUNK junk;
  globals::take_debris(ctx, n, junk);
  ctx.DEBRISDATA = junk;
  // The copy in memory is marked inactive so that it does not pass for a patch still lying in the
  // sector.
  ctx.DEBRISDATA.ACTIVE = false;
  Items got{};
  for (int item = 1; item <= 18; ++item) {
    const int32_t amount = junk.item(item);
    // Zero and negative amounts are skipped and stay 0 in `got`, so a bad count cannot reduce the
    // captain's stock.
    if (amount <= 0) continue;
    DISPLAY(ctx, 0, kGreen, 0, item_line(item, amount));
    got[static_cast<size_t>(item - 1)] = amount;
  }
  add_items(ctx.CURRENTPLYR, got);
  save_captain(ctx);
  CRLF(ctx);
  SDISPLAY(ctx, 0, kCyan, 0, "Continuing with Move.");
}

// The mine is taken before anything is shown or changed. If that fails the method returns
// silently, with no damage, no message and no save.
void HITMINE(DoorContext& ctx, int m) {
  // The mine is disarmed (MINEOFF) as it is met, under its record's lock: a
  // mine another node's fleet met first is no longer there.
  if (!globals::take_mine(ctx, m)) return;
  utility::CLEARSCREEN(ctx);
  // A scanner of 20 or more turns the hit into a gain of one mine; at 19 the damage is taken. Both
  // branches meet at the one save below.
  if (ctx.CURRENTPLYR.SCANNER >= 20) {
    DISPLAY(ctx, 0, kWhite, 0, "YOU NARROWLY MISS a SECTOR MINE!--Fortunately, your SCANNERS are advanced");
    DISPLAY(ctx, 0, kWhite, 0, "enough so that you avoided it and were able to recover it intact!");
    ctx.CURRENTPLYR.MINES = globals::saturate_longint(int64_t{ctx.CURRENTPLYR.MINES} + 1);
  } else {
    DISPLAY(ctx, 0, kCyan, 0, "BOOOM!! You've just hit a space mine!!");
    utility::WRITESYSOP(ctx, "   -->TAKES massive Damage from SPACE MINE but Survives!", 0);
    DISPLAY(ctx, 0, kWhite, 0, "DAMAGE CONTROL reports the following losses:");
    // The damage is applied by a single call, before the first line is printed, and the loop only
    // shows its result. The figure printed is what is left, not what was destroyed.
    for (const Loss& loss : apply_mine_damage(ctx.CURRENTPLYR))
      DISPLAY(ctx, 0, kCyan, 0, "     " + std::to_string(loss.left) + " " + loss.name);
  }
  save_captain(ctx);
  CRLF(ctx);
  SDISPLAY(ctx, 0, kCyan, 0, "Continuing with move");
}

// Expects the mine to have been taken off MINES already, since a failed placement adds one back.
// Calling it without that deduction would create a mine whenever the table is full.
void ADDMINE(DoorContext& ctx) {
  if (!globals::add_mine(ctx, ctx.CURRENTPLYR.XLOC, ctx.CURRENTPLYR.YLOC)) {
    // The mine table is full: the mine stays aboard.
    ctx.CURRENTPLYR.MINES = globals::saturate_longint(int64_t{ctx.CURRENTPLYR.MINES} + 1);
    save_captain(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "Space is so thick with mines that there is no room for another, Captain!");
    DISPLAY(ctx, 0, kWhite, 0, "The mine stays aboard.");
    return;
  }
  // The literal is split because two question marks followed by a slash form a trigraph, which a
  // compiler that honours trigraphs turns into a backslash. The parts are joined only after that
  // step, so the log shows the question marks and slash as written.
  utility::WRITESYSOP(ctx, "-->Places a SPACE MINE in Sector ????" "/????", 0);
}

void MINEOFF(DoorContext& ctx, int m) { globals::deactivate_mine(ctx, m); }

// Halves the count and prints the half that remains: 7 becomes 3. A count of 1 halves to 0, so it
// returns early and the 1 is kept; zero and negative counts are left alone too.
void LOST(DoorContext& ctx, int32_t& count, std::string_view name) {
  const int32_t half = count / 2;
  if (half <= 0) return;
  DISPLAY(ctx, 0, kCyan, 0, "     " + std::to_string(half) + " " + std::string(name));
  count = half;
}

// Builds the patch in DEBRISDATA, which `junk` refers to. The reset clears the amounts of any
// earlier patch, and ADJUSTDEBRIS works on that same record, so it must run after the shares are
// set and before the patch is appended.
void MAKEDEBRIS(DoorContext& ctx) {
  globals::SPACEJUNK& junk = ctx.DEBRISDATA;
  junk = globals::SPACEJUNK{};
  junk.DEBRISX = ctx.CURRENTPLYR.XLOC;
  junk.DEBRISY = ctx.CURRENTPLYR.YLOC;
  junk.ACTIVE = true;
  junk.DEBRISDAT = salvage_shares(ctx.CURRENTPLYR, ctx.rng);
  ADJUSTDEBRIS(ctx);
  globals::append_debris(ctx, junk);
}

void ADJUSTDEBRIS(DoorContext& ctx) { adjust_debris(ctx.DEBRISDATA); }

// Works the opposite way to RECOVERY2: PLAYER2 gains from the current captain's fleet. PLAYER2 is
// changed in memory only, and this method does not write it.
void RECOVERY(DoorContext& ctx) { add_items(ctx.PLAYER2, salvage_shares(ctx.CURRENTPLYR, ctx.rng)); }

void RECOVERY2(DoorContext& ctx, const globals::Real6& fraction) {
  DISPLAY(ctx, 0, kWhite, 0, "Tatical officer Capt'n, scanning opponents debris for any useable items..");
  // Worked out once, so the items listed are exactly those added to the captain. SHOWGOTTEN passes
  // over the empty ones.
  const Items got = recovered_items(ctx.PLAYER2, fraction);
  for (int item = 1; item <= 18; ++item) SHOWGOTTEN(ctx, item, got[static_cast<size_t>(item - 1)]);
  add_items(ctx.CURRENTPLYR, got);
  save_captain(ctx);
  utility::WRITESYSOP(ctx, "   --->Recovers Debris from opponent!", 0);
}

void SHOWGOTTEN(DoorContext& ctx, int item, int32_t amount) {
  // The range test also guards the DEBRISLIST lookup in item_line, which makes no check itself.
  if (amount <= 0 || item < 1 || item > 18) return;
  DISPLAY(ctx, 0, kCyan, 0, item_line(item, amount));
}

}  // namespace door::sector
