// Sector play: the sector command menu (the main loop of play), moving,
// scans and planet lookup, debris, mines and salvage, and the events met on
// arrival in a sector.
//
// The rules that compute (a move's cost and wear, the black-hole band, a
// scan's square, salvage shares, mine damage, the arrival draw) take records
// and the generator and return what happened; the screens that show them
// are the routines named like the game's own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "globals/real6.h"

namespace door::sector {

// ===================== rules =====================

// --- movement ---
// The distance of a move: columns plus rows apart, a row difference of 0
// counting as 1.
int32_t MOVECALC(int x, int y, int target_x, int target_y);
// (ENG_EFFECT / 100) × (ENGINETYPE × 5 + 1), chopped.
globals::Real6 move_speed(const globals::PLAYREC& p);
// Integer part of (distance / speed), plus 2; speed must be above 0.
int64_t turn_cost(int32_t distance, const globals::Real6& speed);
// After a completed move: MOVEINDEX grows by the cost; past the integer part
// of (ENG_EFFECT / 100 × 40) it returns to 0 and ENG_EFFECT drops by one
// (not below 0).
void apply_engine_wear(globals::PLAYREC& p, int64_t cost);
// The black-hole band of a sector, by column plus row.
int HOLEPER(int x, int y);
// Chance in 1000 per step out of a sector of that band: the band plus one
// point per 50 tons of crystalis aboard.
int32_t blackhole_chance(int band, const globals::PLAYREC& p);
// Whether a step's draw (0..999) throws the fleet into a black hole.
bool strikes_black_hole(uint32_t draw, int32_t chance, const globals::PLAYREC& p, bool noblack);

// --- scans ---
// SCANNER × 5 + 10.
int scan_radius(const globals::PLAYREC& p);
// Column and row each within the radius of the captain's (bounds included).
bool in_scan_range(const globals::PLAYREC& p, int x, int y);
// " WARFARE!" ... " Open Friendship" for an attitude of 0 to 100.
std::string_view relationship_word(int attitude);

// --- debris, mines and salvage ---
// A fleet's goods by debris item 1..18 (element 0 is item 1): freighters,
// transports, colonists, soldiers, then commodities 0 to 13.
using Items = std::array<int32_t, 18>;
Items fleet_items(const globals::PLAYREC& p);
// Adds each item to the captain's matching field (sums stop at the longint
// limits).
void add_items(globals::PLAYREC& p, const Items& items);
// The shares a salvager or a debris patch keeps of a fleet: for each item in
// order, with its own draw d of 1..99, the integer part of (amount / d), plus
// one for freighters and transports.
Items salvage_shares(const globals::PLAYREC& p, comkit::Rng& rng);
// The integer part of (amount × f) of each of the opponent's items, plus one
// for freighters and transports; f is taken within 0 to 1.
Items recovered_items(const globals::PLAYREC& opponent, const globals::Real6& f);
// Trims the commodities of a debris patch (ore to alien artifacts; not
// crystalis) to what its freighters hold, taking from the first items first.
void adjust_debris(globals::SPACEJUNK& junk);
// One line of a mine's damage report: what is left of a count and its name.
struct Loss {
  int32_t left;
  std::string name;
};
// Halves cruisers, shields, freighters and commodities 1 to 13 (ore is not
// damaged); the losses to report, in order.
std::vector<Loss> apply_mine_damage(globals::PLAYREC& p);

// --- arrival events ---
enum class Arrival { Nothing, HomeGalaxy, Police, Pirates, Merchant, Gypsies };
// The dispatcher's choice after a move, drawing as it goes (re-seeding from
// the clock before the pirate draw).
Arrival choose_arrival(const globals::PLAYREC& p, uint16_t hordex, uint16_t hordey, int pirateper, bool nopirate,
                       comkit::Rng& rng, const comkit::Clock& clock);

// ===================== screens =====================

// --- the menu ---
// The loop; returns when the caller quits.
void SECTORMENU(DoorContext& ctx);
// Shows the prompt and returns the command key, upper-cased.
char PROMPT(DoorContext& ctx);
// The help screen.
void SHELP(DoorContext& ctx);
// The move command.
void MOVE(DoorContext& ctx);
// The step-by-step travel to the target.
void MOVETHEM(DoorContext& ctx, uint16_t x, uint16_t y);
// Lists the other captains in the caller's sector.
void LOOKFORPLAYERS(DoorContext& ctx);
// The race-relation matrix, on the sysop's screen only.
void RACESHOW(DoorContext& ctx);

// --- scans and planet lookup ---
// Describes every planet in the caller's sector and sets PLANETNUM (and
// PLANETINFO) to the last one found; PLANETNUM keeps its value when there is
// none.
void LOOKFORPLANET(DoorContext& ctx);
// The long-range scan (command S).
void SCANSECTORS(DoorContext& ctx);

// --- debris, mines and salvage ---
// Picks up debris and triggers mines in the caller's sector.
void CHECKLOCAL(DoorContext& ctx);
// Gives debris record n to the caller.
void GETDEBRIS(DoorContext& ctx, int n);
// The caller's fleet meets mine m, disarming it; nothing happens when a
// fleet on another node met it first.
void HITMINE(DoorContext& ctx, int m);
// Lays a mine in the caller's sector.
void ADDMINE(DoorContext& ctx);
// Disarms mine m.
void MINEOFF(DoorContext& ctx, int m);
// Halves a count and reports what is left (nothing for a count below 2).
void LOST(DoorContext& ctx, int32_t& count, std::string_view name);
// Leaves debris of the caller's destroyed fleet in its sector.
void MAKEDEBRIS(DoorContext& ctx);
// Trims DEBRISDATA's cargo to what its freighters hold.
void ADJUSTDEBRIS(DoorContext& ctx);
// PLAYER2 salvages from the caller's destroyed or beaten fleet; the caller
// of this routine writes PLAYER2 back. (To write it by read-modify-write,
// draw the shares with salvage_shares(ctx.CURRENTPLYR, ctx.rng) and apply
// them with add_items inside the change.)
void RECOVERY(DoorContext& ctx);
// The caller salvages the given fraction from PLAYER2's fleet; the caller's
// record is written back.
void RECOVERY2(DoorContext& ctx, const globals::Real6& fraction);
// Reports one salvaged item (nothing for an amount of 0 or less).
void SHOWGOTTEN(DoorContext& ctx, int item, int32_t amount);

// --- arrival events ---
// Decides and runs the encounter after a completed move.
void OTHER(DoorContext& ctx);
// A merchant's docking request; an accepted one is a visit (shops::TRADE).
void MERCHANT(DoorContext& ctx);
// The gypsies' hail, their offer menu and their captain information.
void GYPSY(DoorContext& ctx);
void GYPSYINFO(DoorContext& ctx);
void GIVEINFO(DoorContext& ctx);
// Sells the status of captain n; `blank` is the name of an empty slot.
void SHOWINFO(DoorContext& ctx, int n, std::string_view blank);
// Throws the fleet to a random sector.
void BLACKHOLE(DoorContext& ctx);
// Command D: drop a sector mine.
void MINESECTOR(DoorContext& ctx);
// The federal police's answer to a mine laid at a federation planet.
void NULLIFY(DoorContext& ctx);

// A pause of the door's screens: flushed and slept, or nothing at all when
// pauses are switched off, so that a paced screen leaves in a few writes.
void pause_ms(DoorContext& ctx, int ms);

}  // namespace door::sector
