// The rules of sector play, apart from the screens that show them: moving,
// black holes, scans, salvage, mines and the choice of an arrival event.
#include <algorithm>
#include <cstdlib>

#include "door/sector/sector.h"
#include "utility/prompts.h"

namespace door::sector {

using globals::PLAYREC;
using globals::Real6;

// --- movement ---

int32_t MOVECALC(int x, int y, int target_x, int target_y) {
  // From 10/10 to 15/10 the result is 5 + 1 = 6, the same as to 15/11, so a move along a row is
  // never cheaper than one that also shifts a row.
  const int rows = std::abs(target_y - y);
  return std::abs(target_x - x) + (rows == 0 ? 1 : rows);
}

Real6 move_speed(const PLAYREC& p) {
  // The engine type is a factor here, not an index: any value moves by it.
  return Real6(p.ENG_EFFECT) / Real6(100) * Real6(p.ENGINETYPE * 5 + 1);
}

// With ENG_EFFECT 100 and ENGINETYPE 1 the speed is 6; a distance of 100 then costs 16 + 2 = 18
// turns. The added 2 is the least any move can cost.
int64_t turn_cost(int32_t distance, const Real6& speed) { return (Real6(distance) / speed).trunc() + 2; }

void apply_engine_wear(PLAYREC& p, int64_t cost) {
  // The limit is worked out before ENG_EFFECT drops. At 100 it is 40, at 50 only 20, so a worn
  // engine loses its next point sooner. Reaching the limit exactly does no harm; only going past
  // it does.
  const int64_t limit = (Real6(p.ENG_EFFECT) / Real6(100) * Real6(40)).trunc();
  p.MOVEINDEX = globals::saturate_longint(int64_t{p.MOVEINDEX} + cost);
  if (p.MOVEINDEX > limit) {
    // What exceeded the limit is dropped, not carried over, and one move takes off at most one
    // point however much it cost.
    p.MOVEINDEX = 0;
    if (p.ENG_EFFECT > 0) --p.ENG_EFFECT;
  }
}

int HOLEPER(int x, int y) {
  struct Band {
    int upto, band;
  };
  // The upper bounds are inclusive and must stay in ascending order, since the first match wins: a
  // sum of 750 gives 10 and 751 gives 5. The risk is lowest around the middle sums and highest at
  // both ends; a sum above 2000 gives 0.
  static constexpr Band kBands[] = {{250, 30},  {500, 20},  {750, 10},  {1250, 5},
                                    {1500, 10}, {1750, 20}, {2000, 30}};
  const int sum = x + y;
  if (sum < 0) return 0;
  for (const Band& b : kBands)
    if (sum <= b.upto) return b.band;
  return 0;
}

int32_t blackhole_chance(int band, const PLAYREC& p) {
  // The integer part of crystalis / 50: a whole quotient, exact as a real.
  return globals::saturate_longint(int64_t{band} + p.COMMODITIES[13] / 50);
}

bool strikes_black_hole(uint32_t draw, int32_t chance, const PLAYREC& p, bool noblack) {
  // The comparison includes the chance itself, so a chance of 30 is met by the 31 draws 0 to 30.
  // The draw is widened to a signed type so that it compares correctly with a signed chance.
  // SPECIAL[1], a nonzero PROTECT or noblack each rule out a strike whatever the draw.
  return static_cast<int64_t>(draw) <= chance && !p.SPECIAL[1] && p.PROTECT == 0 && !noblack;
}

// --- scans ---

int scan_radius(const PLAYREC& p) { return p.SCANNER * 5 + 10; }

bool in_scan_range(const PLAYREC& p, int x, int y) {
  // The area is a square, not a circle: with SCANNER 2 the radius is 20, and a spot 20 columns and
  // 20 rows away is still in range.
  const int r = scan_radius(p);
  return std::abs(x - p.XLOC) <= r && std::abs(y - p.YLOC) <= r;
}

std::string_view relationship_word(int attitude) {
  struct Word {
    int upto;
    std::string_view word;
  };
  static constexpr Word kWords[] = {{25, " WARFARE!"},     {35, " Disgust"}, {45, " Mistrusting"},
                                    {55, " Indifference"}, {70, " Trusting"}, {85, " Like"},
                                    {100, " Open Friendship"}};
  // The first bound not below the attitude decides, so 25 is still warfare and 26 is disgust.
  // Values above 100 fall through to the friendliest word.
  for (const Word& w : kWords)
    if (attitude <= w.upto) return w.word;
  return kWords[6].word;
}

// --- debris, mines and salvage ---

Items fleet_items(const PLAYREC& p) {
  // The order fixes the item numbers: four fields first, then commodity c at element c + 4.
  // add_items reads the same layout, so the two must change together.
  Items items{p.FREIGHTERS, p.TRANSPORTS, p.COLONISTS, p.SOLDERS};
  std::copy(p.COMMODITIES.begin(), p.COMMODITIES.end(), items.begin() + 4);
  return items;
}

void add_items(PLAYREC& p, const Items& items) {
  // Adding in 64 bits keeps the sum exact before it is held to the longint limits.
  auto add = [](int32_t& to, int32_t amount) { to = globals::saturate_longint(int64_t{to} + amount); };
  add(p.FREIGHTERS, items[0]);
  add(p.TRANSPORTS, items[1]);
  add(p.COLONISTS, items[2]);
  add(p.SOLDERS, items[3]);
  for (size_t c = 0; c < p.COMMODITIES.size(); ++c) add(p.COMMODITIES[c], items[c + 4]);
}

namespace {

// Freighters and transports (items 1 and 2) always leave one more.
int32_t plus_ship(size_t index, int64_t amount) {
  // The index counts from zero, so "below 2" means items 1 and 2. The extra ship is added even to
  // an amount of 0.
  return globals::saturate_longint(index < 2 ? amount + 1 : amount);
}

}  // namespace

Items salvage_shares(const PLAYREC& p, comkit::Rng& rng) {
  const Items have = fleet_items(p);
  Items share{};
  for (size_t i = 0; i < share.size(); ++i) {
    // A fresh divisor is drawn for each item, even for one the fleet has none of, so a call always
    // uses 18 draws. With 100 freighters and a divisor of 40 the share is 2 + 1 = 3.
    const int d = utility::RND(rng);
    share[i] = plus_ship(i, (Real6(have[i]) / Real6(d)).trunc());
  }
  return share;
}

Items recovered_items(const PLAYREC& opponent, const Real6& f) {
  // The fraction is a share of what the opponent had: never more than all
  // of it, and never less than nothing, which would take from the salvager.
  Real6 fraction = f;
  if (fraction > Real6(1)) fraction = Real6(1);
  if (fraction < Real6(0)) fraction = Real6(0);
  const Items have = fleet_items(opponent);
  Items got{};
  // At a fraction of one half, 50 freighters yield 25 + 1 = 26 while 50 colonists yield 25.
  for (size_t i = 0; i < got.size(); ++i) got[i] = plus_ship(i, (Real6(have[i]) * fraction).trunc());
  return got;
}

void adjust_debris(globals::SPACEJUNK& junk) {
  // Each freighter holds 100. With 2 freighters, 150 of item 5 and 120 of item 6, the excess is
  // 270 - 200 = 70, so item 5 falls to 80 and item 6 is untouched.
  const int64_t capacity = int64_t{junk.item(1)} * 100;
  int64_t carried = 0;
  for (int i = 5; i <= 17; ++i) carried += junk.item(i);
  int64_t excess = carried - capacity;
  for (int i = 5; i <= 17 && excess > 0; ++i) {
    // A negative amount counts as nothing to give; without that floor the subtraction would raise
    // the item and increase the excess.
    const int64_t give = std::min<int64_t>(std::max(junk.item(i), 0), excess);
    junk.item(i) = static_cast<int32_t>(junk.item(i) - give);
    excess -= give;
  }
}

std::vector<Loss> apply_mine_damage(PLAYREC& p) {
  std::vector<Loss> losses;
  auto lose = [&](int32_t& count, std::string name) {
    // An odd count loses the larger part: 5 becomes 2. A count of 1 would halve to 0, so it is
    // left as it is and not reported.
    const int32_t half = count / 2;
    if (half <= 0) return;
    count = half;
    losses.push_back({half, std::move(name)});
  };
  lose(p.CRUISERS, "Cruisers");
  lose(p.SHIELDS, "Shield Units");
  lose(p.FREIGHTERS, "Freighters ");
  for (size_t c = 1; c < p.COMMODITIES.size(); ++c)
    lose(p.COMMODITIES[c], "Tons of " + std::string(globals::COMMODITY[c]));
  return losses;
}

// --- arrival events ---

namespace {

constexpr int kMerchantPer = 5;  // MERCHANTPER
constexpr int kGypsyPer = 8;     // GYPSYPER

int one_to_hundred(comkit::Rng& rng) { return static_cast<int>(rng.random(100)) + 1; }

}  // namespace

Arrival choose_arrival(const PLAYREC& p, uint16_t hordex, uint16_t hordey, int pirateper, bool nopirate,
                       comkit::Rng& rng, const comkit::Clock& clock) {
  // The home galaxy covers 36 columns by 36 rows from its corner. It is tested before the bounty
  // and before any draw, so arriving there always means the home galaxy encounter.
  if (p.XLOC >= hordex && p.XLOC <= hordex + 35 && p.YLOC >= hordey && p.YLOC <= hordey + 35)
    return Arrival::HomeGalaxy;
  // In effect a bounty above 200, multiplied in 64 bits so a large one cannot overflow. PROTECT
  // holds off police and pirates, but not the home galaxy, merchants or gypsies.
  if (int64_t{p.BOUNTY} * 50 > 10000 && p.PROTECT == 0) return Arrival::Police;
  rng.randomize(clock);
  // Every full 40 tons of crystalis add one point: 80 tons raise the chance by 2 in 100.
  const int64_t pirate_chance = int64_t{pirateper} + p.COMMODITIES[13] / 40;
  if (one_to_hundred(rng) <= pirate_chance && p.PROTECT == 0 && !nopirate) return Arrival::Pirates;
  // Each test makes its own draw and is reached only if the one before failed. Once pirates are
  // ruled out, merchants come in 5 of 100 cases and gypsies in 8 of 100 of the remaining 95, or
  // 7.6.
  if (one_to_hundred(rng) <= kMerchantPer) return Arrival::Merchant;
  if (one_to_hundred(rng) <= kGypsyPer) return Arrival::Gypsies;
  return Arrival::Nothing;
}

}  // namespace door::sector
