// The rules of trade that compute: prices by race relation, the most one can
// buy, the cuts of a sale, the merchant's catalogue, the junkyard's offers,
// harvest yields and the cargo company's fee. They take records, numbers and
// the random generator and return what happened; the screens that show them
// are in the other files of this folder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "comkit/platform.h"
#include "globals/records.h"

namespace door::shops {

// --- prices ---
// What is paid for a good of base price `cost` when the seller's race holds
// `relation` (0..100) toward the buyer; any other relation pays the cost.
int32_t race_buying(int relation, int32_t cost);
// What is received for a good of base price `cost` sold to that race.
int32_t race_selling(int relation, int32_t cost);
// A unit price that shop dialogues charge and divide by: never below 1
// credit, so a price that the adjustment (or a damaged record) brings to 0 or
// below neither divides by zero nor hands goods out for nothing.
int32_t charged_price(int32_t adjusted);
// A unit price paid to a seller: never below 0, so a damaged negative base
// price does not take money from him.
int32_t paid_price(int32_t adjusted);
// How many units of `price` the money pays for (0 for none or debt).
int32_t can_afford(int32_t money, int32_t price);

// --- the shipyard ---
enum class ShipRefusal { None, TooPoor, NoStock };
// The refusal, in its order, of buying `n` ships at `price` each.
ShipRefusal ship_refusal(int32_t money, int32_t price, int32_t stock, int64_t n);

inline constexpr int32_t kShieldPrice = 100;
inline constexpr int32_t kMinePrice = 125000;
// Shield units bought: the amount asked, cut to what the money pays for.
int64_t shields_bought(int32_t money, int64_t asked);
// The black market's fine: a tenth of the money left, truncated.
int32_t raid_fine(int32_t money);

// --- hiring ---
enum class HireRefusal { None, TooPoor, NoRoom, PoolTooSmall };
// Free places in the personnel carriers: ten a carrier, less the people aboard.
int32_t carrier_room(const globals::PLAYREC& p);
// The refusal, in its order, of hiring `item` groups.
HireRefusal hire_refusal(int64_t item, int32_t afford, int32_t carry, const globals::Real6& pool);

// --- the market ---
// Free cargo room: 100 tons a freighter less the cargo aboard.
int32_t free_room(const globals::PLAYREC& p);
// GET_TFREIGHT: the most units one can buy: no more than the stock and the
// room, and, unless the goods are free, than the money pays for.
int32_t most_units(int32_t maxcarry, int32_t price, int32_t avail, bool free_of_charge, int32_t money);

// One purchase's amount, cut as the market cuts it.
struct PurchaseCut {
  int32_t amount = 0;
  bool cut_to_money = false;  // "You could only afford"
  int32_t afford = 0;
  bool cut_to_room = false;   // "You only have freighters enough"
  int32_t room = 0;
};
// `typed` is the number typed (nullopt when the text was not one): its
// absolute value, cut to the money (unless free) and the room.
PurchaseCut cut_purchase(std::optional<int32_t> typed, bool free_of_charge, int32_t afford, int32_t carried,
                         int32_t freighters);
// Cut to the stock in the planet's record as it is now; true when cut.
bool cut_to_stock(int32_t& amount, int32_t stock);

// Commodities 6, 7 and 8 (WEAPONS, DRUGS, SLAVES) are contraband.
constexpr bool is_contraband(int product) { return product >= 6 && product <= 8; }

// --- selling ---
// One sale moves at most this many units.
inline constexpr int32_t kMostSold = 32767;
struct SaleCut {
  int32_t amount = 0;
  bool cut_to_carried = false;  // "You were only carrying"
  bool cut_to_demand = false;   // "we will only buy" (the demand or the most one sale moves)
};
// The typed amount (nullopt when not a number: 0), cut to what is carried.
SaleCut cut_to_carried(std::optional<int32_t> typed, int32_t carried);
// Then cut to the demand as it is in the planet's record now, and to the most
// one sale moves.
void cut_to_demand(SaleCut& sale, int32_t demand);

// The raw materials, in the brokerage's order.
inline constexpr std::array<int, 4> RAWINDEX = {0, 1, 2, 13};
struct HarvestYield {
  int product = -1;  // -1: the planet type yields nothing
  int perturn = 0;
};
HarvestYield harvest_yield(int ptype);
// The turns a harvest spends, cut so that the yield fits the freighters.
// Returns the turns and sets `cut` when they were cut.
int32_t harvest_turns(int32_t turns, int perturn, int32_t carried, int32_t freighters, bool& cut);

// What the junkyard makes of an engine or weapon of base cost `cost` at
// `effect` percent, before the race adjustment of a sale: half the cost per
// hundred, times the efficiency, plus a random part of 0..4999.
int32_t junk_value(int32_t cost, int effect, comkit::Rng& rng);

// --- the merchant ---
inline constexpr int kCatalogueItems = 8;
struct CatalogueEntry {
  std::string_view name;      // MLIST, 22 characters
  std::string_view function;  // MFUNCT, 30 characters
  int carry_chance;           // per thousand
};
extern const std::array<CatalogueEntry, kCatalogueItems> kCatalogue;
struct Catalogue {
  std::array<bool, kCatalogueItems> carried{};
  std::array<int32_t, kCatalogueItems> cost{};
};
// One visit's stock and prices, drawn in the merchant's order (the clock
// gives the re-seeds before each price's jitter).
Catalogue draw_catalogue(comkit::Rng& rng, const comkit::Clock& clock, int scanner);

// --- the cargo company ---
// The fee per ton of each commodity.
inline constexpr std::array<int32_t, 14> PORTCOST = {250, 120, 60, 20, 20, 20, 80, 80, 80, 20, 20, 20, 20, 21};
// The fee for a sheet: a quarter of the credits, so much per ship, person,
// ton and mine, a random 0..9999 drawn after a re-seed, and 1500. A fee past
// the longint range stops at its top, which nobody can pay.
int32_t port_fee(const globals::PORTREC& sheet, comkit::Rng& rng, const comkit::Clock& clock);
// Adds the sheet to the receiver's record; false (the record untouched) when
// a count would leave the longint range.
bool receive_sheet(globals::PLAYREC& to, const globals::PORTREC& sheet);
// Takes the sheet and the fee from the sender.
void send_sheet(globals::PLAYREC& from, const globals::PORTREC& sheet, int32_t fee);

}  // namespace door::shops
