// Trade as the captain meets it: the shipyard, the hiring offices, selling,
// the junkyard and raw materials, the commodity market, the travelling
// merchants, jettisoning cargo and the cargo company.
#pragma once

#include <cstdint>
#include <string_view>

#include "door/door.h"

namespace door::shops {

// --- prices on the planet landed on (PLANETINFO), by its race's relation
// toward the caller ---
// What the caller pays for a good of base price COST.
int32_t RACEBUYING(const DoorContext& ctx, int32_t COST);
// What the planet pays the caller for a good of base price COST.
int32_t RACESELL(const DoorContext& ctx, int32_t COST);

// --- the shipyard (keys of the planet menu) ---
void BUYENGINE(DoorContext& ctx);     // E
void BUYWEAPONS(DoorContext& ctx);    // W
void BUYCRUISER(DoorContext& ctx);    // C
void BUYFREIGHTER(DoorContext& ctx);  // F
void PCARRIERS(DoorContext& ctx);     // P
void ADDSHIELDS(DoorContext& ctx);    // A
void BUYMINES(DoorContext& ctx);      // D

// --- hiring ---
void HIRECOLONISTS(DoorContext& ctx);  // 1
void HIRETROOPS(DoorContext& ctx);     // 2

// --- selling, the junkyard and raw materials ---
void SELL(DoorContext& ctx);      // S
void SELLRAW(DoorContext& ctx);   // M
void HARVEST(DoorContext& ctx);   // H
void JUNKYARD(DoorContext& ctx);  // J
// Sells the caller's commodity PRODUCT (0..13) to the planet's demand.
void SELLSOMETHING(DoorContext& ctx, int PRODUCT);
// The harvest dialogue: PERTURN units of PRODUCT for each turn spent.
void GETSOMERAW(DoorContext& ctx, int PRODUCT, int PERTURN);

// --- the commodity market ---
void BUYING(DoorContext& ctx);         // B
void LISTCOMMODITY(DoorContext& ctx);  // R
// Buys commodity PRODUCT (3..12) of the planet's stock.
void BUYSOMETHING(DoorContext& ctx, int PRODUCT);
// The most units the caller can buy: no more than AVAIL and MAXCARRY and,
// unless he controls the planet, than his money pays for at PRICE each.
int32_t GET_TFREIGHT(const DoorContext& ctx, int32_t MAXCARRY, int32_t PRICE, int32_t AVAIL);
// Pays the planet's controller COST for ITEM units of a commodity and tells him.
void SHOWBOUGHT(DoorContext& ctx, std::string_view name, int32_t ITEM, int32_t COST);

// --- in space ---
// One merchant visit, once the captain has accepted the merchant's hail.
void TRADE(DoorContext& ctx);
// The merchant's sales of catalogue items 1 to 7 at PRICE (for homers, the
// price of one); each clears BUYING after a sale, ending the visit.
void MERCHANT1(DoorContext& ctx, int32_t PRICE, bool& BUYING);  // black hole scanner
void MERCHANT2(DoorContext& ctx, int32_t PRICE, bool& BUYING);  // planetary scanner
void MERCHANT3(DoorContext& ctx, int32_t PRICE, bool& BUYING);  // cloaking device
void MERCHANT4(DoorContext& ctx, int32_t PRICE, bool& BUYING);  // scanner upgrade
void MERCHANT5(DoorContext& ctx, int32_t PRICE, bool& BUYING);  // alien overdrive engine
void MERCHANT6(DoorContext& ctx, int32_t PRICE, bool& BUYING);  // alien destro-beam
void MERCHANT7(DoorContext& ctx, int32_t PRICE, bool& BUYING);  // homers
// Command J of the sector menu.
void JETTISON(DoorContext& ctx);
// Asks how much of the MAX units of a commodity to throw out.
int32_t GETDUMPED(DoorContext& ctx, std::string_view name, int32_t MAX);
// Command P of the sector menu: goods sent to another captain.
void PORTING(DoorContext& ctx);
// One shipment to captain TOPLAYER: what to send, the fee, the sending.
void DOPORT(DoorContext& ctx, int TOPLAYER);

}  // namespace door::shops
