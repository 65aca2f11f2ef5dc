/*
 * Both functions look up the relation for the current planet's race with RACEADJUSTMENT, then let
 * rules.cpp scale the cost.
 */
#include "door/shops/rules.h"
#include "door/shops/shops.h"
#include "utility/prompts.h"

namespace door::shops {

int32_t RACEBUYING(const DoorContext& ctx, int32_t COST) {
  return race_buying(utility::RACEADJUSTMENT(ctx, ctx.PLANETINFO.RACE), COST);
}

int32_t RACESELL(const DoorContext& ctx, int32_t COST) {
  return race_selling(utility::RACEADJUSTMENT(ctx, ctx.PLANETINFO.RACE), COST);
}

}  // namespace door::shops
