// DEBRIS.DAT: the patches of debris drifting in space and their index.
#include "globals/context.h"

#include <vector>

namespace globals {

void INITDEBRIS(Context& ctx) {
  ctx.DEBRISCNT = 0;
  ctx.DINDEX.fill(MEMJUNK{});
  RecordFile<SPACEJUNK> f;
  if (!f.open(kDebrisFile)) return;
  // Only the first 256 records can be indexed; later ones are never found.
  const std::vector<SPACEJUNK> debris = f.read_all(kDebrisSlots);
  for (size_t i = 0; i < debris.size(); ++i) {
    ctx.DEBRISDATA = debris[i];
    ctx.DINDEX[i] = MEMJUNK{ctx.DEBRISDATA.DEBRISX, ctx.DEBRISDATA.DEBRISY, ctx.DEBRISDATA.ACTIVE};
    ctx.DEBRISCNT = static_cast<uint8_t>(i);
  }
}

void append_debris(Context& ctx, const SPACEJUNK& junk) {
  RecordFile<SPACEJUNK> f;
  f.create(kDebrisFile);
  const size_t n = f.append(junk);
  // The new patch is found from the next call on: its index entry stays off.
  if (n < kDebrisSlots) {
    ctx.DINDEX[n].ACTIVE = false;
    ctx.DEBRISCNT = static_cast<uint8_t>(n);
  }
}

void deactivate_debris(Context& ctx, int n) {
  if (n < 0) return;
  RecordFile<SPACEJUNK> f;
  if (f.open(kDebrisFile)) {
    auto held = f.lock(static_cast<size_t>(n));
    if (f.read(static_cast<size_t>(n), ctx.DEBRISDATA)) {
      ctx.DEBRISDATA.ACTIVE = false;
      f.write(static_cast<size_t>(n), ctx.DEBRISDATA);
    }
  }
  if (n < kDebrisSlots) ctx.DINDEX[static_cast<size_t>(n)].ACTIVE = false;
}

}  // namespace globals
