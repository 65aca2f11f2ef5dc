/*
 * Keeps the captain a call is playing in step with what other programs write to his record, and
 * hands out debris, mines and the whole game so that only one taker gets them. A write re-reads
 * the record under its lock, merges it against the base kept in ctx.own, and stores the result as
 * file, new base and CURRENTPLYR; a refresh merges into CURRENTPLYR without writing. play_captain
 * has to set the base before either. A captain found ended is only flagged while merging, and
 * reported separately once the lock is gone.
 */
#include "globals/nodes.h"

#include <algorithm>
#include <limits>
#include <string>

namespace globals {

namespace {

// A count: both changes are kept.
template <class T>
T merged_count(T base, T mine, T file, int64_t low, int64_t high) {
  // With base 1000, mine 700 and file 1500 the result is 700 + 500 = 1200. With base 100, mine 20
  // and file 30 it would be 20 - 70 = -50, which becomes 0; if either side was already negative
  // the result may be too. The sum is made in 64 bits, so it cannot overflow before the clamp.
  if (file == base) return mine;
  if (mine == base) return file;
  int64_t v = int64_t{mine} + (int64_t{file} - int64_t{base});
  // Neither side went below 0: together they do not either.
  if (v < 0 && mine >= 0 && file >= 0) v = 0;
  return static_cast<T>(std::clamp(v, low, high));
}

int32_t merged_longint(int32_t base, int32_t mine, int32_t file) {
  return merged_count<int32_t>(base, mine, file, std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max());
}
// The clamp keeps a byte from wrapping: base 100, mine 200 and file 180 add up to 280 and give
// 255.
uint8_t merged_byte(uint8_t base, uint8_t mine, uint8_t file) { return merged_count<uint8_t>(base, mine, file, 0, 255); }

// Anything else: a change of the other side is taken only where this call
// left the field alone.
template <class T>
T merged_value(const T& base, const T& mine, const T& file) {
  if (file == base || !(mine == base)) return mine;
  return file;
}

template <class T, size_t N, class F>
std::array<T, N> each(const std::array<T, N>& base, const std::array<T, N>& mine, const std::array<T, N>& file, F f) {
  std::array<T, N> out{};
  for (size_t i = 0; i < N; ++i) out[i] = f(base[i], mine[i], file[i]);
  return out;
}

// Strings compare by their bytes, unused ones included, so that a record
// nobody changed is written back byte for byte.
template <size_t N>
bool same(const PString<N>& a, const PString<N>& b) {
  return a.len == b.len && a.chars == b.chars;
}
template <size_t N>
PString<N> merged_text(const PString<N>& base, const PString<N>& mine, const PString<N>& file) {
  if (same(file, base) || !same(mine, base)) return mine;
  return file;
}

bool same_record(const PLAYREC& a, const PLAYREC& b) { return encode_record(a) == encode_record(b); }

// A record that no longer holds a living captain.
bool ended(const PLAYREC& p) { return p.DEAD || is_free_record(p); }

// Before a merge of the own record: whether what another program wrote
// (`file`) ended the captain this call still plays. A death in this call's
// own battle (`mine` dead) is this call's to handle.
void note_loss(Context& ctx, const PLAYREC& mine, const PLAYREC& file) {
  // Only a new ending counts: not one already in the base, nor a second one once lost is set. The
  // test needs the old base, so it has to run before the base is replaced.
  if (ctx.own.lost || ended(ctx.own.base) || mine.DEAD || !ended(file)) return;
  ctx.own.lost = true;
  ctx.own.lost_unsaid = true;
}

}  // namespace

// Needed on top of the merge, which lets this call's value win where both sides changed a field
// and so could bring an ended captain back. DEAD is only set here, not cleared.
void keep_loss(const Context& ctx, PLAYREC& rec, const PLAYREC& file) {
  if (!ctx.own.lost) return;
  if (file.DEAD) rec.DEAD = true;
  if (is_free_record(file)) {
    rec.NAME = file.NAME;
    rec.ALIAS = file.ALIAS;
  }
}

PLAYREC merge_captain(const PLAYREC& b, const PLAYREC& m, const PLAYREC& f) {
  if (same_record(f, b)) return m;
  PLAYREC r = m;
  r.NAME = merged_text(b.NAME, m.NAME, f.NAME);
  r.ALIAS = merged_text(b.ALIAS, m.ALIAS, f.ALIAS);
  r.LASTPLAY = merged_text(b.LASTPLAY, m.LASTPLAY, f.LASTPLAY);
  r.XLOC = merged_value(b.XLOC, m.XLOC, f.XLOC);
  r.YLOC = merged_value(b.YLOC, m.YLOC, f.YLOC);
  r.TURNS = merged_count<uint16_t>(b.TURNS, m.TURNS, f.TURNS, 0, 65535);
  r.DEAD = merged_value(b.DEAD, m.DEAD, f.DEAD);
  r.MONEY = merged_longint(b.MONEY, m.MONEY, f.MONEY);
  r.CRUISERS = merged_longint(b.CRUISERS, m.CRUISERS, f.CRUISERS);
  r.FREIGHTERS = merged_longint(b.FREIGHTERS, m.FREIGHTERS, f.FREIGHTERS);
  r.COLONISTS = merged_longint(b.COLONISTS, m.COLONISTS, f.COLONISTS);
  r.SOLDERS = merged_longint(b.SOLDERS, m.SOLDERS, f.SOLDERS);
  r.TRANSPORTS = merged_longint(b.TRANSPORTS, m.TRANSPORTS, f.TRANSPORTS);
  // Types are choices, not amounts: adding differences could give one that neither side picked.
  r.ENGINETYPE = merged_value(b.ENGINETYPE, m.ENGINETYPE, f.ENGINETYPE);
  r.WEAPONTYPE = merged_value(b.WEAPONTYPE, m.WEAPONTYPE, f.WEAPONTYPE);
  r.EXPERIENCE = merged_byte(b.EXPERIENCE, m.EXPERIENCE, f.EXPERIENCE);
  r.ENG_EFFECT = merged_byte(b.ENG_EFFECT, m.ENG_EFFECT, f.ENG_EFFECT);
  r.WEAPON_EFFECT = merged_byte(b.WEAPON_EFFECT, m.WEAPON_EFFECT, f.WEAPON_EFFECT);
  r.BOUNTY = merged_longint(b.BOUNTY, m.BOUNTY, f.BOUNTY);
  r.TICKETS = merged_longint(b.TICKETS, m.TICKETS, f.TICKETS);
  r.OWED = merged_longint(b.OWED, m.OWED, f.OWED);
  r.WORK1 = merged_longint(b.WORK1, m.WORK1, f.WORK1);
  r.WORK2 = merged_longint(b.WORK2, m.WORK2, f.WORK2);
  r.WORK3 = merged_longint(b.WORK3, m.WORK3, f.WORK3);
  r.MINES = merged_longint(b.MINES, m.MINES, f.MINES);
  r.COMMODITIES = each(b.COMMODITIES, m.COMMODITIES, f.COMMODITIES, merged_longint);
  r.SHIELDS = merged_longint(b.SHIELDS, m.SHIELDS, f.SHIELDS);
  r.MOVEINDEX = merged_longint(b.MOVEINDEX, m.MOVEINDEX, f.MOVEINDEX);
  r.SCANNER = merged_value(b.SCANNER, m.SCANNER, f.SCANNER);
  r.SPECIAL = each(b.SPECIAL, m.SPECIAL, f.SPECIAL, merged_value<bool>);
  r.PROTECT = merged_byte(b.PROTECT, m.PROTECT, f.PROTECT);
  r.HOMERS = merged_longint(b.HOMERS, m.HOMERS, f.HOMERS);
  r.VISIT = each(b.VISIT, m.VISIT, f.VISIT, merged_value<bool>);
  r.LASTREAD = merged_value(b.LASTREAD, m.LASTREAD, f.LASTREAD);
  r.VIEWED = merged_value(b.VIEWED, m.VIEWED, f.VIEWED);
  r.TEAM = merged_value(b.TEAM, m.TEAM, f.TEAM);
  r.TEAMLEADER = merged_value(b.TEAMLEADER, m.TEAMLEADER, f.TEAMLEADER);
  r.TEAMNAME = merged_text(b.TEAMNAME, m.TEAMNAME, f.TEAMNAME);
  r.RACE = merged_value(b.RACE, m.RACE, f.RACE);
  return r;
}

// CURRENTPLYR must not hold unwritten changes here. If it had 500 in MONEY while the file had 400,
// the next write would see mine equal to base and take the file's 400 for another program's
// change.
void play_captain(Context& ctx, int n) {
  ctx.own.n = n;
  ctx.own.base = ctx.CURRENTPLYR;
}

void take_in_other_changes(Context& ctx, const PLAYREC& file) {
  if (same_record(file, ctx.own.base)) return;
  note_loss(ctx, ctx.CURRENTPLYR, file);
  ctx.CURRENTPLYR = merge_captain(ctx.own.base, ctx.CURRENTPLYR, file);
  keep_loss(ctx, ctx.CURRENTPLYR, file);
  // Comes last, since the steps above need the old base. With MONEY 100 in the base, 70 here and
  // 150 in the file, CURRENTPLYR is now 120 and the base 150: the unwritten -30 is still pending.
  ctx.own.base = file;
}

void report_own_captain_lost(Context& ctx) {
  if (!ctx.own.lost_unsaid) return;
  // Cleared before the call, so that a report reached again from inside own_captain_lost does
  // nothing.
  ctx.own.lost_unsaid = false;
  ctx.own_captain_lost();
}

void refresh_own_captain(Context& ctx) {
  const int n = ctx.own.n;
  if (n < 0 || !ctx.PLAYERS.is_open()) return;
  PLAYREC file;
  {
    // The lock covers the read alone; merging and reporting follow once it is released, as
    // own_captain_lost may end the call.
    auto held = ctx.PLAYERS.lock(static_cast<size_t>(n));
    if (!ctx.PLAYERS.read(static_cast<size_t>(n), file)) return;
  }
  take_in_other_changes(ctx, file);
  report_own_captain_lost(ctx);
}

PLAYREC write_captain(Context& ctx, const PLAYREC& rec, int n) {
  const auto at = static_cast<size_t>(n);
  auto held = ctx.PLAYERS.lock(at);
  if (n != ctx.own.n) {
    ctx.PLAYERS.write(at, rec);
    return rec;
  }
  // The address decides, not the contents: even an exact copy of CURRENTPLYR takes this branch.
  if (&rec != &ctx.CURRENTPLYR) {
    // The own record from another buffer (the sysop's editor): what this
    // call itself wrote, as if CURRENTPLYR had been; it goes on from there,
    // with what other nodes changed before taken in.
    PLAYREC file = ctx.own.base;
    if (ctx.PLAYERS.read(at, file)) take_in_other_changes(ctx, file);
    PLAYREC written = rec;
    keep_loss(ctx, written, file);
    ctx.PLAYERS.write(at, written);
    ctx.own.base = written;
    return written;
  }
  PLAYREC file;
  // A record that cannot be read counts as unchanged, so the merge returns rec as it is.
  if (!ctx.PLAYERS.read(at, file)) file = ctx.own.base;
  note_loss(ctx, rec, file);
  PLAYREC merged = merge_captain(ctx.own.base, rec, file);
  keep_loss(ctx, merged, file);
  ctx.PLAYERS.write(at, merged);
  // Base and CURRENTPLYR must both move on: after base 100, mine 70 and file 150 merged to 120, a
  // base left at 100 would make the next write 120 + 20 = 140.
  ctx.own.base = merged;
  ctx.CURRENTPLYR = merged;
  return merged;
}

// lock_ is declared before held_, so a lock that times out throws before it is counted, and on the
// way out the count drops before the lock is released.
GameSection::GameSection(Context& ctx, NodeLocks::Region region, std::string_view what)
    : lock_(ctx.node_locks.fd(), region, 1, what), held_(ctx) {}

bool take_whole_game(Context& ctx, bool quiet) {
  const int seconds = ctx.wait_seconds;
  const bool taken = ctx.node_locks.take_game(
      seconds,
      [&] {
        if (quiet) return;
        comkit::LOCALWRITELN(ctx, "Callers are in FARSPAN: waiting up to " + std::to_string(seconds) +
                                      " seconds for them to leave...");
        comkit::FLUSH(ctx);
      },
      [] { return comkit::hangup_requested(); });
  if (!ctx.node_locks.supported())
    comkit::LOCALWRITELN(ctx, "The game directory's file system keeps no locks: one program at a time may run.");
  if (!taken) comkit::LOCALWRITELN(ctx, "Callers are still in FARSPAN: nothing was changed. Run again once they have left.");
  return taken;
}

void require_whole_game(Context& ctx, bool quiet) {
  if (!take_whole_game(ctx, quiet)) comkit::HALT(kGameInUse);
}

void leave_whole_game(Context& ctx) { ctx.node_locks.leave_game(); }

bool take_debris(Context& ctx, int n, SPACEJUNK& junk) {
  junk = SPACEJUNK{};
  if (n < 0) return false;
  // Cleared whatever the file says, so that DINDEX no longer shows the patch even if another
  // caller got it first.
  if (n < kDebrisSlots) ctx.DINDEX[static_cast<size_t>(n)].ACTIVE = false;
  RecordFile<SPACEJUNK> f;
  if (!f.open(kDebrisFile)) return false;
  const auto at = static_cast<size_t>(n);
  auto held = f.lock(at);
  SPACEJUNK now;
  if (!f.read(at, now) || !now.ACTIVE) return false;
  junk = now;
  now.ACTIVE = false;
  f.write(at, now);
  return true;
}

bool take_mine(Context& ctx, int n) {
  if (n < 0 || n >= kMineSlots) return false;
  MINES& known = ctx.MINEDATA[static_cast<size_t>(n)];
  const bool armed_here = known.ACTIVE;
  known.ACTIVE = false;
  RecordFile<MINES> f;
  const auto at = static_cast<size_t>(n);
  if (!f.open(kMinesFile) || at >= f.count()) return armed_here;
  auto held = f.lock(at);
  MINES now;
  if (!f.read(at, now)) return armed_here;
  // The file outranks MINEDATA: the second of two fleets may still have the mine armed in memory,
  // but it reads the cleared flag here and gets false.
  if (!now.ACTIVE) return false;
  // Only the flag is this call's to change: the place stays as the file
  // has it.
  now.ACTIVE = false;
  f.write(at, now);
  return true;
}

}  // namespace globals
