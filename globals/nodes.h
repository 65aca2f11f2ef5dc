// Several callers in one universe: how the records that other nodes change
// too are read, changed and written.
//
// Planets and other captains are changed by read-modify-write under the
// record's lock (modify_planet, modify_player in globals/context.h).
//
// The caller's own captain is written often and from a working copy
// (CURRENTPLYR) that may be minutes old, while other nodes may change him
// meanwhile: goods ported to him, a battle against his fleet, a team
// renumbered. So his record is never simply overwritten: the call keeps the
// record as it last read or wrote it (the base), and each UPDATEPLAYER of
// CURRENTPLYR re-reads the record under its lock and merges, field by field,
// what other nodes changed since the base into what this call changed:
//   - a field only one side changed takes that side's value;
//   - a count both changed (money, ships, people, cargo, mines, shields,
//     homers, bounty, tickets, turns, experience, efficiencies...) takes
//     both changes: this call's value plus the other nodes' difference,
//     never below 0 when neither side was;
//   - any other field both changed (names, types, position, team) keeps
//     this call's value.
// CURRENTPLYR then holds the merged record. A caller who is alone sees no
// difference: the file always equals the base.
//
// A merge that brings in the captain's end, another program having
// destroyed him (DEAD set) or struck him off (his record emptied), marks
// him lost: every later write of his record keeps that end, and once the
// record is unlocked Context::own_captain_lost is called (the door ends the
// call there).
#pragma once

#include "globals/context.h"

namespace globals {

// The merge described above: `base` as this call last had the record,
// `mine` as this call has changed it, `file` as it is in the file now.
PLAYREC merge_captain(const PLAYREC& base, const PLAYREC& mine, const PLAYREC& file);

// From now on this call plays captain n, whose record CURRENTPLYR holds as
// it is in the file: the base of later merges.
void play_captain(Context& ctx, int n);

// Brings CURRENTPLYR up to date with what other nodes changed in the own
// record since this call last read or wrote it, without writing; a no-op
// when nothing changed (and for a program that plays no captain).
void refresh_own_captain(Context& ctx);

// Under the own record's lock, with `file` just read from it: what other
// nodes changed since the base goes into CURRENTPLYR, and `file` becomes
// the base.
void take_in_other_changes(Context& ctx, const PLAYREC& file);

// Once the own captain is lost, `rec`, about to be written over `file` (his
// record as it is now), keeps what ended him: DEAD, an emptied name.
void keep_loss(const Context& ctx, PLAYREC& rec, const PLAYREC& file);

// Calls Context::own_captain_lost if a merge has found the captain lost
// since it was last called; for the record layer, once the own record is
// unlocked.
void report_own_captain_lost(Context& ctx);

// Writes captain record n: the own captain from CURRENTPLYR merged as above,
// any other record as it stands; under the record's lock. Returns what was
// written. The own record written from another buffer (the sysop's editor
// editing himself), or changed with modify_player, is written as it stands
// too and becomes the base: within one call everything goes as if the call
// were alone, CURRENTPLYR's next write included; only other programs'
// changes are merged.
PLAYREC write_captain(Context& ctx, const PLAYREC& rec, int n);

// Counts a lock held by this program for the key-wait check (see
// comkit::Comkit::locks_held).
class HoldingLock {
 public:
  explicit HoldingLock(comkit::Comkit& ck) : ck_(ck) { ++ck_.locks_held; }
  ~HoldingLock() { --ck_.locks_held; }
  HoldingLock(const HoldingLock&) = delete;
  HoldingLock& operator=(const HoldingLock&) = delete;

 private:
  comkit::Comkit& ck_;
};

// One of the lock file's exclusive regions (NodeLocks::kRoster, kTeams,
// kMessages) held for a scope, counted as held.
class GameSection {
 public:
  GameSection(Context& ctx, NodeLocks::Region region, std::string_view what);

 private:
  ScopedLock lock_;
  HoldingLock held_;
};

// The nightly run, the planets' motion and the reset take the whole game:
// they wait up to ctx.wait_seconds for the calls in progress to end (no new
// call starts meanwhile), saying so on the local screen (unless `quiet`).
// False, having said that nothing was changed, when calls remain.
bool take_whole_game(Context& ctx, bool quiet = false);
// The same, ending the program with kGameInUse when calls remain.
void require_whole_game(Context& ctx, bool quiet = false);
// Gives the game back (the reset of the set-up's menu, which carries on).
void leave_whole_game(Context& ctx);

// Debris patch n taken: true, with the patch as it was, when it was still
// there (active) in DEBRIS.DAT; it is marked picked up in the file and in
// DINDEX under the record's lock, so that two callers meeting it at once
// never both get it.
bool take_debris(Context& ctx, int n, SPACEJUNK& junk);

// Mine n met by the caller's fleet: true when it was still armed in
// MINED.DAT; it is disarmed there and in MINEDATA under the record's lock,
// so that of two fleets meeting it at once only the first hits it (or
// recovers it). A mine the file does not hold (no file, or one cut short)
// is known to this call alone: armed in MINEDATA, it is taken.
bool take_mine(Context& ctx, int n);

}  // namespace globals
