// MINED.DAT: the mines laid in the sectors.
#include "globals/context.h"

#include <algorithm>
#include <vector>

namespace globals {

void INITMINES(Context& ctx) {
  ctx.MINECNT = 0;
  RecordFile<MINES> f;
  if (!f.open(kMinesFile)) return;
  const std::vector<MINES> mines = f.read_all(kMineSlots);
  std::copy(mines.begin(), mines.end(), ctx.MINEDATA.begin());
  ctx.MINECNT = static_cast<uint16_t>(mines.size());
}

bool add_mine(Context& ctx, uint16_t x, uint16_t y) {
  RecordFile<MINES> f;
  f.create(kMinesFile);
  if (ctx.MINECNT >= kMineSlots) return false;
  const MINES m{x, y, true};
  // Counted and written at once: another node may lay a mine this instant.
  const std::optional<size_t> at = f.append_below(m, kMineSlots);
  if (!at) return false;
  ctx.MINEDATA[*at] = m;
  ctx.MINECNT = static_cast<uint16_t>(*at + 1);
  return true;
}

void deactivate_mine(Context& ctx, int n) {
  if (n < 0 || n >= kMineSlots) return;
  ctx.MINEDATA[static_cast<size_t>(n)].ACTIVE = false;
  RecordFile<MINES> f;
  if (f.open(kMinesFile) && static_cast<size_t>(n) < f.count()) {
    // Only the flag is this call's to change: the place stays as the file
    // has it.
    auto held = f.lock(static_cast<size_t>(n));
    MINES now;
    if (f.read(static_cast<size_t>(n), now)) {
      now.ACTIVE = false;
      f.write(static_cast<size_t>(n), now);
    }
  }
}

}  // namespace globals
