// The planets' day: population, growth level, garrison and shipyard (pass 1),
// commodities and prices (pass 2) and taxes (pass 3). All real arithmetic
// goes through the 6-byte real, whose products and quotients are chopped.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string>

#include "comkit/comkit.h"
#include "daily/daily.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace daily {

using globals::Real6;

namespace {

constexpr int kFederation = 1;
constexpr int kEmpire = 2;
constexpr int kLastInnerPlanet = 149;  // planets kept populated whoever holds them
constexpr int kLastTaxedCaptain = 98;
const std::string kDashes(76, '-');

// Sums are formed in int64_t and narrowed through this only when they are stored in a 32-bit
// field.
constexpr auto to32 = globals::saturate_longint;

// The signed result matters: CHANGE negates sums of draws, and with unsigned values -(draw + 1500)
// would wrap to a huge positive number.
int32_t draw(DailyContext& ctx, uint32_t n) { return static_cast<int32_t>(ctx.rng.random(n)); }

bool not_positive(const Real6& r) { return r.is_zero() || r.negative(); }

// The federation and the empire restock their garrisons every night, each
// by its own measures: an empty fleet takes the planet's cruisers on sale
// (times av_cruiser_factor), a fleet grows by random(cruiser_gain); lost
// troops are raised anew as random(troop_draw) + GROWTH × troop_per_growth,
// others grow by random(100); forts are rebuilt as random(fort_draw) +
// fort_base, or grow by fort_gain.
struct Garrison {
  int av_cruiser_factor, cruiser_gain, troop_draw, troop_per_growth, fort_draw, fort_base, fort_gain;
};
constexpr Garrison kFederationGarrison = {2, 100, 1000, 5, 250, 125, 2};
constexpr Garrison kEmpireGarrison = {1, 25, 500, 2, 100, 25, 1};

}  // namespace

// Runs last in PLANET_PROD, after the shipyards, so cruisers built tonight can already move into
// an empty fleet.
void reinforce(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  if (p.CONTROL != kFederation && p.CONTROL != kEmpire) return;
  const Garrison& g = p.CONTROL == kFederation ? kFederationGarrison : kEmpireGarrison;
  if (p.CRUISERS <= 0) {
    p.CRUISERS = to32(static_cast<int64_t>(p.AVCRUISER) * g.av_cruiser_factor);
    // The ships on sale have just become the garrison; left in stock, they would exist twice.
    // COMMODITY then finds no cruisers and leaves CPRICE as it was.
    p.AVCRUISER = 0;
  } else {
    p.CRUISERS = to32(static_cast<int64_t>(p.CRUISERS) + draw(ctx, static_cast<uint32_t>(g.cruiser_gain)));
  }
  // Within PLANET_PROD this branch needs GROWTH of 50 or less, because above that TROOP_GROWTH has
  // already lifted negative troops to 10. A federation planet at GROWTH 40 gets 0..999 + 200
  // troops.
  if (p.TROOPS.negative())
    p.TROOPS = Real6(static_cast<int64_t>(draw(ctx, static_cast<uint32_t>(g.troop_draw))) + p.GROWTH * g.troop_per_growth);
  else
    p.TROOPS = p.TROOPS + Real6(draw(ctx, 100));
  if (p.FORTS <= 0)
    p.FORTS = draw(ctx, static_cast<uint32_t>(g.fort_draw)) + g.fort_base;
  else
    p.FORTS = to32(static_cast<int64_t>(p.FORTS) + g.fort_gain);
}


// Chopping decides the result: type 1 gives 3, type 2 gives 1 (1.5 cut), and type 3 gives 0,
// because a chopped 1/3 times 3 stays just under 1. Higher types give 0 too.
int type_bonus(int ptype) {
  if (ptype <= 0) return 0;  // a damaged type 0 must not divide by zero
  return static_cast<int>((Real6(1) / Real6(ptype) * Real6(3)).trunc());
}

// Not the identity it seems: a chopped quotient times 3 falls just short unless the type divides
// by 3. Types 1, 2, 3, 4 give 0, 1, 3, 3.
int type_addend(int ptype) { return static_cast<int>((Real6(ptype) / Real6(3) * Real6(3)).trunc()); }

// --- pass 1 ---

void PLANET_PROD(DailyContext& ctx) {
  progress(ctx, "Planets are Producing...");
  // The helpers below work on ctx.PLANETINFO, so each record is copied there first. A planet with
  // CONTROL 0 returns before the write and keeps its record unchanged.
  each_planet(ctx, [&](size_t i, const globals::PLANETREC& planet) {
    ctx.PLANETINFO = planet;
    globals::PLANETREC& p = ctx.PLANETINFO;
    if (p.CONTROL == 0) return;
    // The order counts: POP_GROW sets the population, CALC_LEVEL derives GROWTH from it, and
    // troops and shipyards then use that new GROWTH.
    POP_GROW(ctx, static_cast<int16_t>(i));
    CALC_LEVEL(ctx);
    if (p.GROWTH > 50) TROOP_GROWTH(ctx);
    // Planet 0 builds all three ship kinds whatever its PRODUCTION; the others build at most one.
    if (i == 0 || p.PRODUCTION == 2) CRUISER_ADD(ctx);
    if (i == 0 || p.PRODUCTION == 3) FREIGHT_ADD(ctx);
    if (i == 0 || p.PRODUCTION == 4) CARRIER_ADD(ctx);
    reinforce(ctx);
    p.SALES = 255;
    ctx.PLANETFILE.write(i, p);
  });
  done(ctx);
}

void POP_GROW(DailyContext& ctx, int16_t PNUM) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  const int64_t n = p.POPULATION.trunc();
  ctx.rng.randomize(ctx.clock);
  int64_t change;
  if (n <= 100) {
    change = draw(ctx, 3) + 1;
  } else {
    const int64_t limit = (Real6(n) / Real6(100)).trunc();
    // Draws 1..10 until the change is at most one percent of the population: at 350 only 1..3
    // pass, from 1000 on every draw does. The loop can end because n is at least 101 here, so the
    // limit is at least 1.
    do {
      change = draw(ctx, 10000) / 1000 + 1;
    } while (change > limit);
  }
  // An odd x grows the population and an even one shrinks it, an even chance. The type bonus is
  // added either way.
  const int x = draw(ctx, 10000) / 1000 + 1;
  Real6 pop = (x % 2 == 1) ? p.POPULATION + Real6(change) : p.POPULATION - Real6(change);
  pop = pop + Real6(type_bonus(p.PTYPE));
  if (not_positive(pop)) pop = Real6(1);
  // Planets 0..149 restart at 400..649, so one may still be under 500 and be drawn anew the next
  // night.
  if (pop < Real6(500) && PNUM <= kLastInnerPlanet) pop = Real6(draw(ctx, 250) + 400);
  p.POPULATION = pop;
}

void CALC_LEVEL(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  ctx.rng.randomize(ctx.clock);
  // The old GROWTH plays no part, so whatever ADJUST_GROWTH did to it lasts only until the next
  // run of this pass.
  int64_t level = (p.POPULATION / Real6(10)).trunc();
  const int64_t r = draw(ctx, 1000);
  // The lower the level, the likelier a gain: at population 500 the level is 50, and r of 401..999
  // adds 0..4 while the rest subtracts 0..4. The clamps below keep the result in 1..100 before it
  // is narrowed to int16_t.
  if (level + 350 < r)
    level += draw(ctx, 5);
  else
    level -= draw(ctx, 5);
  if (level > 100) level = 100;
  if (level <= 1) level = 1;
  p.GROWTH = static_cast<int16_t>(level);
}

void TROOP_GROWTH(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  if (not_positive(p.TROOPS)) {
    p.TROOPS = Real6(10);
    return;
  }
  const int change = draw(ctx, 10000) / 1000 + 1;
  // Odd draws lose 1 or 2 percent, even ones gain 1 to 4, so large garrisons tend to grow.
  // Truncation works against small ones: 10 troops lose one at 1 percent (9.9 becomes 9) but gain
  // none at 4 (10.4 becomes 10).
  if (change % 2 == 1) {
    const int k = draw(ctx, 2000) / 1000 + 1;
    p.TROOPS = Real6((p.TROOPS - p.TROOPS * (Real6(k) / Real6(100))).trunc());
  } else {
    const int k = draw(ctx, 4000) / 1000 + 1;
    p.TROOPS = Real6((p.TROOPS + p.TROOPS * (Real6(k) / Real6(100))).trunc());
  }
}

void CRUISER_ADD(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  // GROWTH 51 adds 127 cruisers (127.5 cut). A stock past 9999 is not held at the limit but
  // redrawn as 5000..9999.
  const int64_t stock = static_cast<int64_t>(p.AVCRUISER) + (Real6(p.GROWTH) * Real6::from_double(2.5)).trunc();
  p.AVCRUISER = stock > 9999 ? draw(ctx, 5000) + 5000 : to32(stock);
}

void FREIGHT_ADD(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  // The integer halving comes first, so GROWTH 51 adds 25 × 3 = 75, the same as GROWTH 50.
  const int64_t stock = static_cast<int64_t>(p.AVFREIGHT) + (p.GROWTH / 2) * 3;
  p.AVFREIGHT = stock > 9999 ? 5000 : to32(stock);
}

void CARRIER_ADD(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  // A full yard drops back: 9990 carriers at GROWTH 60 make 10050, which is stored as 3833.
  const int64_t stock = static_cast<int64_t>(p.AVCARRIERS) + p.GROWTH;
  p.AVCARRIERS = stock > 9999 ? 3833 : to32(stock);
}

// --- pass 2 ---

void COMMODITY(DailyContext& ctx) {
  // Opened before the progress line is shown, so a missing file is reported first; each_planet
  // finds it open already.
  open_planets(ctx);
  progress(ctx, "Commodity Production...");
  each_planet(ctx, [&](size_t i, const globals::PLANETREC& planet) {
    ctx.PLANETINFO = planet;
    globals::PLANETREC& p = ctx.PLANETINFO;
    if (p.CONTROL == 0) return;
    // Goods move first, prices follow from the new amounts, and GROWTH is adjusted last so that
    // all goods of the night use the same level.
    MATERIALS(ctx);
    for (int j = 3; j <= 12; ++j) CHANGE(ctx, p.COMMODITIES[static_cast<size_t>(j)]);
    // For every owner but the federation, item 10 is turned positive before it is priced.
    if (p.CONTROL > kFederation) p.COMMODITIES[10] = to32(std::llabs(p.COMMODITIES[10]));
    for (size_t j = 0; j <= 12; ++j) p.PRICELIST[j] = PRICED(p.COMMODITIES[j], globals::BASEPRICE[j]);
    // PRICE_IT divides by the stock; with nothing on sale the previous price stays.
    if (p.AVCRUISER > 0) p.CPRICE = PRICE_IT(p.AVCRUISER, 6000, globals::kCruiserBasePrice);
    if (p.AVFREIGHT > 0) p.FPRICE = PRICE_IT(p.AVFREIGHT, 5000, globals::kFreighterBasePrice);
    if (p.AVCARRIERS > 0) p.PCPRICE = PRICE_IT(p.AVCARRIERS, 5000, globals::kCarrierBasePrice);
    if (i > 0) ADJUST_GROWTH(ctx);
    ctx.PLANETFILE.write(i, p);
  });
  done(ctx);
}

void MATERIALS(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  auto& c = p.COMMODITIES;
  const int64_t g = p.GROWTH;
  switch (p.PTYPE) {
    case 1: c[2] = to32(c[2] - g * 3); break;
    case 2: c[1] = to32(c[1] - g * 2); break;
    case 3: c[0] = to32(c[0] - g); break;
    default: break;
  }
  // These four items are kept at zero or below. Type 1 with c[2] at 500 and GROWTH 60 gets 320,
  // which is stored as -320. ADJUST_GROWTH relies on the shared sign of the first three when it
  // takes the size of their sum.
  for (size_t j : {0u, 1u, 2u, 13u})
    if (c[j] > 0) c[j] = -c[j];
}

void CHANGE(DailyContext& ctx, int32_t& amount) {
  const int64_t k = type_addend(ctx.PLANETINFO.PTYPE);
  const int64_t g = ctx.PLANETINFO.GROWTH;
  int64_t a = amount;
  // An empty item takes either sign with even chance; after that CHANGE only moves it further from
  // zero. At GROWTH 60 and type 3 (k = 3), an amount of 200 gains 363 to 603.
  if (a == 0) {
    if (draw(ctx, 1000) < 500)
      a = -(g * (draw(ctx, 3) + 3)) - k;
    else
      a = g * (draw(ctx, 3) + 3) + k;
  } else if (a < 0) {
    a -= g * (draw(ctx, 5) + 1) + k;
  } else {
    a += g * (draw(ctx, 5) + 6) + k;
  }
  // Amounts past either limit restart nearer zero with the same sign, at 2000..4499 or
  // -1500..-3499, so the result lies in -4000..5000.
  if (a > 5000)
    a = draw(ctx, 2500) + 2000;
  else if (a < -4000)
    a = -(draw(ctx, 2000) + 1500);
  amount = to32(a);
}

// The night's unit price, BASE + Round(BASE × ((10000 − |AMOUNT|) / 10000))
// in reals: the share is taken first and then multiplied, each step chopped.
// The reset's setup::PRICED multiplies first and divides after, which often
// ends one credit apart (250 at a demand of 19,940: 2 here, 1 there); each
// program keeps its own order, so that both price as they always have. Only
// this one has a floor.
int32_t PRICED(int32_t AMOUNT, int32_t BASE) {
  // Only the size counts, not the sign. With BASE 100, an amount of 0 costs 200, 4000 or -4000
  // costs 160, and 10000 costs 100.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(AMOUNT));
  const Real6 share = Real6(10000 - magnitude) / Real6(10000);
  const int64_t price = BASE + (Real6(BASE) * share).round();
  // Demand past 20,000 would make the goods free or pay the buyer to take
  // them; one credit is the least a market asks.
  return to32(std::max<int64_t>(price, 1));
}

int32_t PRICE_IT(int32_t QNTY, int32_t BASE, int32_t PRICE) {
  if (QNTY <= 0 || BASE <= 0) return PRICE;
  // Scarcity raises the price: at PRICE 1000 and BASE 6000, a stock of 4000 costs 1500, and one of
  // 1000 would cost 6000 but is capped at 3000. A result under half of PRICE gives the full PRICE
  // instead: 20000 ships work out at 300 and cost 1000.
  const int64_t cost = (Real6(PRICE) / (Real6(QNTY) / Real6(BASE))).trunc();
  if ((Real6(PRICE) / Real6(2)).trunc() > cost) return PRICE;
  if (cost > static_cast<int64_t>(PRICE) * 3) return to32(static_cast<int64_t>(PRICE) * 3);
  return to32(cost);
}

void ADJUST_GROWTH(DailyContext& ctx) {
  globals::PLANETREC& p = ctx.PLANETINFO;
  const auto& c = p.COMMODITIES;
  const int64_t raw = std::llabs(static_cast<int64_t>(c[0]) + c[1] + c[2]);
  // Small stocks push GROWTH up: raw 3000 gives -8 and goods of 14000 give -2, so GROWTH 60
  // becomes 70. Both divisions cut toward zero, so amounts close to 15000 and 20000 change
  // nothing.
  int64_t chng = (raw - 15000) / 1500;
  int64_t goods = 0;
  for (size_t j = 3; j <= 12; ++j) goods += c[j];
  chng += (goods - 20000) / 3000;
  int64_t g = p.GROWTH;
  if (g > chng)
    g -= chng;
  else
    g += chng;
  // Values of 101..110 stand; only those above 110 fall back to 100. Taxes therefore see a GROWTH
  // of 1..110.
  if (g > 110) g = 100;
  if (g < 1) g = 1;
  p.GROWTH = static_cast<int16_t>(g);
}

// --- pass 3 ---

int32_t base_tax(const globals::PLANETREC& planet) {
  // Population 100 at GROWTH 50 pays 69 × 100 × 0.5 = 3450. Past 6000 the tax becomes 5000, so
  // 5001..6000 are the highest base amounts.
  const int64_t tax = (Real6(69) * planet.POPULATION * (Real6(planet.GROWTH) / Real6(100))).trunc();
  if (tax < 0) return 0;
  if (tax > 6000) return 5000;
  return static_cast<int32_t>(tax);
}

void PRINTHEAD(DailyContext& ctx, int captain) {
  utility::HAPPANED(ctx, captain, " ");
  utility::HAPPANED(ctx, captain, "   Daily Planetary taxation results in the following Revenues: ");
  utility::HAPPANED(ctx, captain, kDashes);
}

void TAXATION(DailyContext& ctx) {
  progress(ctx, "Planets are being Taxed!...");
  std::array<bool, kCaptains> headed{};
  std::array<int64_t, kCaptains> total{};
  each_planet(ctx, [&](size_t, const globals::PLANETREC& planet) {
    const int owner = planet.CONTROL;
    // Only captains 3..98 are taxed, which also keeps owner inside headed and total.
    if (owner <= kEmpire || owner > kLastTaxedCaptain) return;
    // PLAYER2 is read afresh for each planet and stored below, so a second planet's tax adds to
    // the first one's.
    if (!read_captain(ctx, owner, ctx.PLAYER2)) return;  // no such record: nobody to pay
    if (!headed[static_cast<size_t>(owner)]) {
      PRINTHEAD(ctx, owner);
      headed[static_cast<size_t>(owner)] = true;
    }
    int32_t tax = base_tax(planet);
    ctx.rng.randomize(ctx.clock);
    // The random 0..1249 comes on top of the limit in base_tax, so one planet can raise up to
    // 7249.
    tax += draw(ctx, 1250);
    total[static_cast<size_t>(owner)] += tax;
    ctx.PLAYER2.MONEY = to32(static_cast<int64_t>(ctx.PLAYER2.MONEY) + tax);
    globals::UPDATEPLAYER(ctx, ctx.PLAYER2, owner);
    utility::HAPPANED(ctx, owner,
                      "    " + LEFTPAD(planet.NAME.str(), 30) + " raises " + utility::PIC(int64_t{tax}) + " cr's in taxes");
  });
  // A captain's planets lie scattered through the file, so his total can only be written once the
  // whole pass is over.
  for (int c = 0; c < kCaptains; ++c) {
    const int64_t sum = total[static_cast<size_t>(c)];
    if (sum == 0) continue;
    utility::HAPPANED(ctx, c, kDashes);
    utility::HAPPANED(ctx, c, "                      TOTAL TAXES RAISED : " + utility::PIC(sum) + " CREDITS");
    utility::HAPPANED(ctx, c, kDashes);
  }
  done(ctx);
}

}  // namespace daily
