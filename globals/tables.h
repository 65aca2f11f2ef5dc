// The fixed name and price tables that give the records' numbers their
// meaning. Indexes come from files, so lookups go through the bounded
// accessors below, never a raw subscript.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace globals {

inline constexpr int MAXPLANET = 351;  // highest planet record number
inline constexpr int MAXPLYRS = 100;   // highest captain record number

inline constexpr std::array<std::string_view, 10> ENGINES = {
    "NO ENGINE!", "SUB-SPACE",   "SUB-LIGHT",  "SUB-WARP",  "LIGHT SPEED",
    "WARP SPEED", "HYPER-LIGHT", "HYPER-WARP", "TIME WARP", "ALIEN OVERDRIVE"};
inline constexpr std::array<int32_t, 10> ENGINECOST = {0,      56789,  79345,  145981, 201401,
                                                       245333, 368065, 666321, 895112, 1878200};

inline constexpr std::array<std::string_view, 8> WEAPONS = {
    "NO WEAPONS!", "AMBER LASER", "CANNONS",     "RUBY LASER",
    "PHASERS",     "N TORPS",     "PHOTON BEAM", "ALIEN DESTRO-RAY"};
inline constexpr std::array<int32_t, 8> WEAPONCOST = {0,      23239,  41999,  111351,
                                                      196222, 432096, 919000, 2500000};

// Each name is stored padded with spaces to 15 characters.
inline constexpr std::array<std::string_view, 18> COMMODITY = {
    "ORE            ", "ENERGY         ", "FOOD           ", "AGRICOMPS      ", "COMPUTRONICS   ",
    "MATRONICS      ", "WEAPONS        ", "DRUGS          ", "SLAVES         ", "ENTERTAINMENT  ",
    "CRYONICS       ", "MEDICINES      ", "ALIEN ARTIFACTS", "CRYSTALIS      ", "CRUISERS       ",
    "FREIGHTERS     ", "COLONISTS      ", "SOLDIER TROOPS "};

inline constexpr std::array<std::string_view, 5> PLTYPES = {"unknown??", "FOOD", "SOLARIUM ENERGY",
                                                            "GYNO ORE", "CRYSTALIS"};

inline constexpr std::array<std::string_view, 12> RACELIST = {
    "HUMAN",   "MALACHI", "SATHARIAN",            "GORN",      "VULCAN",    "BETAZOID",
    "TELUSIAN", "HORDAC", "WESLY CRUSHER HATERS", "PICARDIAN", "RIKKARIAN", "NONE!    "};

// Indexed like PLAYREC.SPECIAL; each padded to 20 characters.
inline constexpr std::array<std::string_view, 11> SPECLIST = {
    "                    ", "BLACK HOLE SCANNER  ", "PLANETARY SCANNER   ", "PIRATE CLOAKING     ",
    "                    ", "                    ", "                    ", "                    ",
    "                    ", "                    ", "                    "};

// Indexed by debris item 1..18 (entry 0 unused); items 1..17 are padded to 15
// characters, crystalis (18) is named without padding.
inline constexpr std::array<std::string_view, 19> DEBRISLIST = {
    "               ", "FREIGHTERS     ", "TRANSPORTS     ", "COLONISTS      ", "SPACE MARINES  ",
    "ORE            ", "ENERGY         ", "FOOD STUFFS    ", "AGRICOMPS      ", "COMPUTRONICS   ",
    "MATRONICS      ", "WEAPONS        ", "DRUGS          ", "SLAVES         ", "ENTERTAINMENT  ",
    "CRYONICS       ", "MEDICINES      ", "ALIEN ARTIFACTS", "CRYSTALIS"};

// Base price of one unit of each commodity 0..13, from which the planets'
// prices are made (at the reset and every night).
inline constexpr std::array<int32_t, 14> BASEPRICE = {250, 200, 150, 125, 200, 250, 75,
                                                      130, 100, 110, 300, 50,  140, 1000};

// Base prices of one ship at a shipyard: the price a planet asks when its
// yard is well stocked, and from which scarcer stocks are priced.
inline constexpr int32_t kCruiserBasePrice = 450;
inline constexpr int32_t kFreighterBasePrice = 2500;
inline constexpr int32_t kCarrierBasePrice = 10000;

// Bounded lookups: an index past the table (a damaged record) gives the last
// entry's neighbour-safe answer: names read "unknown??" and costs 0, so no
// screen or price ever reads outside a table.
template <size_t N>
constexpr std::string_view table_name(const std::array<std::string_view, N>& t, int i) {
  return (i >= 0 && static_cast<size_t>(i) < N) ? t[static_cast<size_t>(i)] : std::string_view("unknown??");
}
template <size_t N>
constexpr int32_t table_cost(const std::array<int32_t, N>& t, int i) {
  return (i >= 0 && static_cast<size_t>(i) < N) ? t[static_cast<size_t>(i)] : 0;
}
constexpr std::string_view engine_name(int i) { return table_name(ENGINES, i); }
constexpr int32_t engine_cost(int i) { return table_cost(ENGINECOST, i); }
constexpr std::string_view weapon_name(int i) { return table_name(WEAPONS, i); }
constexpr int32_t weapon_cost(int i) { return table_cost(WEAPONCOST, i); }
constexpr std::string_view race_name(int i) { return table_name(RACELIST, i); }
constexpr std::string_view commodity_name(int i) { return table_name(COMMODITY, i); }
constexpr std::string_view pltype_name(int i) { return table_name(PLTYPES, i); }

}  // namespace globals
