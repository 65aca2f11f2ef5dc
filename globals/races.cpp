// RACE.SYS: the races and their attitudes to one another.
#include "globals/context.h"

#include <algorithm>
#include <vector>

namespace globals {

void INITRACES(Context& ctx) {
  announce_loading(ctx, "race.sys");
  RecordFile<RACEREC> f;
  require_records(ctx, f, kRaceFile, ctx.RACE.size());
  const std::vector<RACEREC> races = f.read_all(ctx.RACE.size());
  std::copy(races.begin(), races.end(), ctx.RACE.begin());
}

}  // namespace globals
