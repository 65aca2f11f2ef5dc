// PLANET.DAT: the planets, their summaries, and every read and write of a
// planet record.
#include "globals/context.h"

#include "globals/nodes.h"

#include <string>
#include <vector>

namespace globals {

void INITPLANETS(Context& ctx) {
  announce_loading(ctx, "planet.dat");
  // Record 0 counts too, hence one more than MAXPLANET.
  require_records(ctx, ctx.PLANETFILE, kPlanetFile, MAXPLANET + 1);
  const std::vector<PLANETREC> planets = ctx.PLANETFILE.read_all(MAXPLANET + 1);
  for (size_t n = 0; n < planets.size(); ++n) {
    const PLANETREC& p = planets[n];
    MEMPLANET& m = ctx.PLANETDATA[n];
    m.PL_NAME = p.NAME;
    m.PL_XLOC = p.XLOC;
    m.PL_YLOC = p.YLOC;
    m.PL_CONTROL = p.CONTROL;
    m.PL_RACE = p.RACE;
  }
  // The records are read through PLANETINFO, which keeps the last one.
  ctx.PLANETINFO = planets.back();
}

// Reads without taking the record's lock and replaces whatever planet PLANETINFO held, so changes
// made there must be written before the next call.
void GETPLANETINFO(Context& ctx, uint16_t n) {
  if (n > MAXPLANET) throw comkit::RunTimeError(comkit::kRangeError, "planet record " + std::to_string(n) + " out of range");
  if (!ctx.PLANETFILE.read(n, ctx.PLANETINFO)) throw comkit::RunTimeError(comkit::kReadError, "PLANET.DAT is cut short");
}

void UPDATEPLANET(Context& ctx, const PLANETREC& rec, int n) {
  if (n < 0 || n > MAXPLANET) throw comkit::RunTimeError(comkit::kRangeError, "planet record " + std::to_string(n) + " out of range");
  // The whole record is replaced, including fields another program changed since rec was read; a
  // change that depends on the current values goes through modify_planet instead.
  auto held = ctx.PLANETFILE.lock(static_cast<size_t>(n));
  ctx.PLANETFILE.write(static_cast<size_t>(n), rec);
}

bool modify_planet(Context& ctx, int n, PLANETREC& rec, const std::function<bool(PLANETREC&)>& change) {
  if (n < 0 || n > MAXPLANET) throw comkit::RunTimeError(comkit::kRangeError, "planet record " + std::to_string(n) + " out of range");
  const auto at = static_cast<size_t>(n);
  auto held = ctx.PLANETFILE.lock(at);
  HoldingLock counted(ctx);
  if (!ctx.PLANETFILE.read(at, rec)) throw comkit::RunTimeError(comkit::kReadError, "PLANET.DAT is cut short");
  // change runs with the record locked and counted as held, so it must be short and must not wait
  // for a key. If it returns false or throws, the file stays as it was, but rec keeps whatever
  // change did to it.
  const bool changed = change(rec);
  if (changed) ctx.PLANETFILE.write(at, rec);
  return changed;
}

}  // namespace globals
