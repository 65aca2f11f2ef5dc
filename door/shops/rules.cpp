/*
 * Computes the figures behind trading: prices scaled by race relation, amounts cut to money, room,
 * stock or demand, random stock and offers, and the movement of a shipment between two captains.
 * Amounts are mostly worked out in 64 bits and saturated back to 32, so large counts do not wrap.
 * The cut functions report through flags which limit applied, leaving the wording to the screens.
 * Functions that draw random numbers take the generator from the caller, and the order of their
 * draws is part of the result.
 */
#include "door/shops/rules.h"

#include <algorithm>
#include <cstdlib>

namespace door::shops {

using globals::Real6;
using globals::saturate_longint;

namespace {

// The bands of relation with the factors of a purchase and of a sale. The
// factors are 6-byte reals: 0.9 is 0.8999999999996362 there, so a product
// that would be whole with the exact factor ends one lower. Doubling is
// exact in reals, as in whole numbers.
struct PriceBand {
  int low, high;
  double buying, selling;
};
constexpr PriceBand kPriceBands[] = {
    {0, 25, 2, 0.5},     {26, 35, 1.5, 0.75}, {36, 45, 1.25, 0.8}, {46, 55, 1, 1},
    {56, 70, 0.9, 1.1},  {71, 85, 0.75, 1.25}, {86, 100, 0.66, 1.33},
};

int32_t adjusted(int relation, int32_t cost, double PriceBand::*factor) {
  for (const PriceBand& band : kPriceBands)
    if (relation >= band.low && relation <= band.high)
      return saturate_longint((Real6(cost) * globals::R6(band.*factor)).trunc());
  return cost;
}

// Widening before abs matters for the lowest int32, whose magnitude does not fit in 32 bits. Text
// that was not a number counts as 0.
int64_t magnitude(std::optional<int32_t> typed) { return typed ? std::abs(int64_t{*typed}) : 0; }

}  // namespace

int32_t race_buying(int relation, int32_t cost) { return adjusted(relation, cost, &PriceBand::buying); }

int32_t race_selling(int relation, int32_t cost) { return adjusted(relation, cost, &PriceBand::selling); }

int32_t charged_price(int32_t adjusted) { return std::max<int32_t>(adjusted, 1); }

int32_t paid_price(int32_t adjusted) { return std::max<int32_t>(adjusted, 0); }

int32_t can_afford(int32_t money, int32_t price) {
  // Returning here keeps a zero price out of the division below.
  if (money <= 0 || price <= 0) return 0;
  return money / price;
}

ShipRefusal ship_refusal(int32_t money, int32_t price, int32_t stock, int64_t n) {
  // The 64-bit n widens the product. Money is tested first, so an order failing both tests reports
  // TooPoor.
  if (n * price > money) return ShipRefusal::TooPoor;
  if (n > stock) return ShipRefusal::NoStock;
  return ShipRefusal::None;
}

int64_t shields_bought(int32_t money, int64_t asked) {
  return std::min<int64_t>(asked, can_afford(money, kShieldPrice));
}

int32_t raid_fine(int32_t money) { return saturate_longint((Real6(money) * globals::R6(0.1)).trunc()); }

int32_t carrier_room(const globals::PLAYREC& p) {
  // Negative when more people are aboard than the carriers hold; hire_refusal then answers NoRoom
  // even for one group, if the money suffices.
  return saturate_longint(int64_t{p.TRANSPORTS} * 10 - p.COLONISTS - p.SOLDERS);
}

HireRefusal hire_refusal(int64_t item, int32_t afford, int32_t carry, const Real6& pool) {
  if (item > afford) return HireRefusal::TooPoor;
  if (item > carry) return HireRefusal::NoRoom;
  if (Real6(item) > pool) return HireRefusal::PoolTooSmall;
  return HireRefusal::None;
}

int32_t free_room(const globals::PLAYREC& p) {
  int64_t carried = 0;
  for (int32_t c : p.COMMODITIES) carried += c;
  return saturate_longint(int64_t{p.FREIGHTERS} * 100 - carried);
}

int32_t most_units(int32_t maxcarry, int32_t price, int32_t avail, bool free_of_charge, int32_t money) {
  int32_t most = std::min(avail, maxcarry);
  if (!free_of_charge) most = std::min(most, can_afford(money, price));
  // An overloaded captain has negative room from free_room, which must come out as 0 units rather
  // than a negative limit.
  return std::max<int32_t>(most, 0);
}

// Money is cut before room, and both flags can be set. Typing 500 with money for 300, 150 aboard
// and 4 freighters gives 300 first; 150 + 300 exceeds 400, so the amount ends at 250.
PurchaseCut cut_purchase(std::optional<int32_t> typed, bool free_of_charge, int32_t afford, int32_t carried,
                         int32_t freighters) {
  PurchaseCut cut;
  if (!typed) return cut;
  int64_t amount = magnitude(typed);
  if (!free_of_charge && amount > afford) {
    amount = afford;
    cut.cut_to_money = true;
    cut.afford = afford;
  }
  const int64_t capacity = int64_t{freighters} * 100;
  if (int64_t{carried} + amount > capacity) {
    // Cargo already above capacity leaves room 0, not a negative amount.
    cut.room = saturate_longint(std::max<int64_t>(capacity - carried, 0));
    amount = cut.room;
    cut.cut_to_room = true;
  }
  cut.amount = saturate_longint(amount);
  return cut;
}

bool cut_to_stock(int32_t& amount, int32_t stock) {
  if (stock >= amount) return false;
  // A negative entry is a demand, as demand_of in selling.cpp reads it, so there is nothing to
  // buy.
  amount = std::max<int32_t>(stock, 0);
  return true;
}

SaleCut cut_to_carried(std::optional<int32_t> typed, int32_t carried) {
  SaleCut sale;
  int64_t amount = magnitude(typed);
  // Testing typed keeps an answer that was not a number from being reported as a cut.
  if (typed && amount > carried) {
    amount = std::max<int32_t>(carried, 0);
    sale.cut_to_carried = true;
  }
  sale.amount = saturate_longint(amount);
  return sale;
}

void cut_to_demand(SaleCut& sale, int32_t demand) {
  // A demand of 50000 still limits one sale to 32767, and either limit sets the same flag.
  const int32_t most = std::clamp<int32_t>(demand, 0, kMostSold);
  if (sale.amount > most) {
    sale.amount = most;
    sale.cut_to_demand = true;
  }
}

HarvestYield harvest_yield(int ptype) {
  switch (ptype) {
    case 1: return {2, 3};   // FOOD
    case 2: return {1, 2};   // SOLARIUM ENERGY
    case 3: return {0, 1};   // GYNO ORE
    case 4: return {13, 1};  // CRYSTALIS
    // The default has product -1 and perturn 0; callers must test product before passing perturn
    // on as a divisor.
    default: return {};
  }
}

// With 2 freighters, 190 tons aboard and 3 tons a turn, 10 turns would reach 220 of 200. The room
// of 10 divided by 3 gives 3 turns, so 9 tons are loaded and no turn is spent on a part load.
int32_t harvest_turns(int32_t turns, int perturn, int32_t carried, int32_t freighters, bool& cut) {
  const int64_t capacity = int64_t{freighters} * 100;
  cut = int64_t{carried} + int64_t{turns} * perturn > capacity;
  if (!cut) return turns;
  const int64_t room = capacity - carried;
  return room > 0 ? saturate_longint(room / perturn) : 0;
}

int32_t junk_value(int32_t cost, int effect, comkit::Rng& rng) {
  // Both divisions truncate before the efficiency is applied: a cost of 1250 becomes 625, then 6,
  // and at 80 percent adds 480. A cost below 200 leaves just the random part.
  return saturate_longint(int64_t{cost / 2 / 100} * effect + rng.random(5000));
}

const std::array<CatalogueEntry, kCatalogueItems> kCatalogue = {{
    {"Nothing               ", "Nothing today thanks!         ", 1000},
    {"Black Hole Scanner    ", "Detects and avoids Black Holes", 400},
    {"Planetary Scanner     ", "Provides Extended Planet info ", 450},
    {"Cloaking Device       ", "Prevents SOME Pirate Attacks  ", 300},
    {"Sector Scanner Upgrade", "Increase Scanner Distance by 5", 800},
    {"Alien OverDrive Engine", "Extra efficient movement      ", 400},
    {"Alien Destro-Beam     ", "Extra efficient attack/defense", 300},
    {"Transmitting Homers   ", "Gives Current Stats on planets", 1000},
}};

Catalogue draw_catalogue(comkit::Rng& rng, const comkit::Clock& clock, int scanner) {
  Catalogue c;
  // Between 1 and 7 items are tried, counting up from item 1, so later items get their chance on
  // fewer visits. Items 0 and 7 are carried regardless.
  const int stocked = static_cast<int>(rng.random(7)) + 1;
  c.carried[0] = true;
  c.carried[7] = true;
  for (int i = 1; i <= stocked; ++i) {
    const auto draw = static_cast<int>(rng.random(1000));
    if (kCatalogue[static_cast<size_t>(i)].carry_chance >= draw) c.carried[static_cast<size_t>(i)] = true;
  }
  c.cost = {0, 91654, 140124, 253891, 24866 + 1111 * scanner, 1254119, 1656666,
            900 + static_cast<int32_t>(rng.random(200))};
  // Stops before item 7, which keeps its own 900..1099 price. Item 0 costs nothing and is skipped
  // without a re-seed.
  for (int i = 0; i <= 6; ++i) {
    int32_t& price = c.cost[static_cast<size_t>(i)];
    if (price <= 0) continue;
    rng.randomize(clock);
    const Real6 r = Real6(static_cast<int64_t>(rng.random(15000))) / Real6(100000);
    const int32_t jitter = saturate_longint((Real6(price) * r).trunc());
    // The jitter stays under 15 percent and lowers the price in 33 draws of 100. For 91654 and a
    // draw of 10000 it is 9165, giving 82489 or 100819.
    price = rng.random(100) < 33 ? price - jitter : price + jitter;
  }
  return c;
}

int32_t port_fee(const globals::PORTREC& s, comkit::Rng& rng, const comkit::Clock& clock) {
  // A sheet with 1000 credits and 2 cruisers costs 250 + 10 + 1500, plus the random part.
  int64_t fee = int64_t{s.MONEY} / 4;
  fee += int64_t{s.CRUISERS} * 5 + int64_t{s.FREIGHTERS} * 50 + int64_t{s.COLONISTS} * 1000 +
         int64_t{s.SOLDERS} * 1200 + int64_t{s.TRANSPORTS} * 30;
  for (size_t i = 0; i < PORTCOST.size(); ++i) fee += int64_t{s.COMMODITIES[i]} * PORTCOST[i];
  fee += int64_t{s.MINES} * 10000;
  rng.randomize(clock);
  fee += rng.random(10000);
  fee += 1500;
  return saturate_longint(fee);
}

namespace {

// Each count of a sheet beside the captain field it comes from or goes to.
template <class Visit>
void each_count(globals::PLAYREC& p, const globals::PORTREC& s, Visit visit) {
  // The check, the adding and the taking all walk this one list, so a count added here joins all
  // three together.
  visit(p.MONEY, s.MONEY);
  visit(p.CRUISERS, s.CRUISERS);
  visit(p.FREIGHTERS, s.FREIGHTERS);
  visit(p.COLONISTS, s.COLONISTS);
  visit(p.SOLDERS, s.SOLDERS);
  visit(p.TRANSPORTS, s.TRANSPORTS);
  for (size_t i = 0; i < s.COMMODITIES.size(); ++i) visit(p.COMMODITIES[i], s.COMMODITIES[i]);
  visit(p.MINES, s.MINES);
  visit(p.HOMERS, s.HOMERS);
}

}  // namespace

bool receive_sheet(globals::PLAYREC& to, const globals::PORTREC& sheet) {
  bool fits = true;
  each_count(to, sheet, [&](int32_t& field, int32_t sent) {
    if (int64_t{field} + sent > INT32_MAX) fits = false;
  });
  if (!fits) return false;
  // Adding waits for a full first pass, because a failure found halfway would leave the record
  // partly changed.
  each_count(to, sheet, [](int32_t& field, int32_t sent) { field += sent; });
  return true;
}

// Subtracts without checking: the caller must first make sure the sender holds every count, and
// the sheet's credits plus the fee. With 5000 credits, a sheet of 1000 and a fee of 1760 leave
// 2240.
void send_sheet(globals::PLAYREC& from, const globals::PORTREC& sheet, int32_t fee) {
  each_count(from, sheet, [](int32_t& field, int32_t sent) { field -= sent; });
  from.MONEY -= fee;
}

}  // namespace door::shops
