// The universe reset: a fresh captain file, planet file, debris file and race
// file, and the files of the previous game removed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "globals/context.h"

namespace setup {

inline constexpr int kPlayerRecords = 102;  // captains 0..101
inline constexpr int kNamedPlanets = 351;   // planets 0..350 take their names from PL_NAME.SYS
inline constexpr int kRogue = 351;
inline constexpr int kDebrisRecords = 51;
inline constexpr size_t kNameWidth = 35;

// Base quantities of the planet generation, by commodity (the prices are
// globals::BASEPRICE).
inline constexpr std::array<int32_t, 14> kCompanyBaseQnty = {4000, 2000, 2000, 2000, 2000, 2000, 2000,
                                                             2000, 2000, 1600, 2000, 3000, 3000, 1};
inline constexpr std::array<int32_t, 14> kMalachiBaseQnty = {4000, 2000, 2000, 2000, 2000, 2000, 2000,
                                                             2000, 2000, 1600, -2250, 3000, 3000, 1};

// The planet names for planets 0..350, from PL_NAME.SYS in the game directory
// or else the installation's shared copy (comkit::shipped_file_candidates),
// each cut to 35 characters; missing
// lines give empty names. `found` is false when no PL_NAME.SYS can be read.
struct PlanetNames {
  bool found = false;
  std::vector<std::string> names;  // kNamedPlanets entries when found
};
PlanetNames read_planet_names();

int32_t QUANITY(comkit::Rng& rng, int32_t base);
int32_t PRICED(int32_t amount, int32_t base);
int32_t PRICE_IT(int32_t quantity, int32_t base, int32_t price);

// Runs the whole reset in the current directory. A missing PL_NAME.SYS is
// reported before anything is touched and ends the program with code 4.
void RESTART(globals::Context& ctx);

}  // namespace setup
