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
  size_t n = f.count();
  if (n >= kMineSlots || ctx.MINECNT >= kMineSlots) return false;
  MINES m{x, y, true};
  f.write(n, m);
  ctx.MINEDATA[n] = m;
  ctx.MINECNT = static_cast<uint16_t>(n + 1);
  return true;
}

void deactivate_mine(Context& ctx, int n) {
  if (n < 0 || n >= kMineSlots) return;
  ctx.MINEDATA[static_cast<size_t>(n)].ACTIVE = false;
  RecordFile<MINES> f;
  if (f.open(kMinesFile) && static_cast<size_t>(n) < f.count())
    f.write(static_cast<size_t>(n), ctx.MINEDATA[static_cast<size_t>(n)]);
}

}  // namespace globals
