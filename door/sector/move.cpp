// The move command: target coordinates, the turn cost, the travel step by
// step with what is met on the way, and the engine's wear.
#include <optional>
#include <string>

#include "door/sector/sector.h"
#include "utility/prompts.h"

namespace door::sector {

using comkit::CRLF;
using comkit::DISPLAY;
using comkit::SDISPLAY;
using globals::PLAYREC;

namespace {

using namespace comkit::colours;

// Coordinates are unsigned 16-bit values: a negative entry, like one past
// 65535, lies outside the map (nothing wraps back into it). nullopt for a
// text that is not a number.
std::optional<int32_t> coordinate(std::string_view text) {
  const std::optional<int64_t> value = comkit::parse_decimal(text);
  if (!value) return std::nullopt;
  if (*value < 0 || *value > 65535) return 65535;
  return static_cast<int32_t>(*value);
}

int step_toward(int from, int to) { return to > from ? 1 : to < from ? -1 : 0; }

// The checks of a move in their order; each refusal costs nothing.
void move_to(DoorContext& ctx, const std::string& answer) {
  const size_t slash = answer.find('/');
  if (slash == std::string::npos) return;
  const std::string column = answer.substr(0, slash), row = answer.substr(slash + 1);
  DISPLAY(ctx, 0, kWhite, 0, "MOVING to " + column + "." + row);
  const std::optional<int32_t> x = coordinate(column), y = coordinate(row);
  if (!x || !y) {
    DISPLAY(ctx, 0, kCyan, 0, "  --> Navigation to captain, Please Repeat, We did not understand!");
    CRLF(ctx);
    return;
  }
  PLAYREC& p = ctx.CURRENTPLYR;
  if (*x == p.XLOC && *y == p.YLOC) {
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "You are already at " + answer);
    return;
  }
  if (*x > 1000) {
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "X axis coordinates out of the Known Universe!");
    return;
  }
  if (*y > 1000) {
    CRLF(ctx);
    DISPLAY(ctx, 0, kWhite, 0, "Y Axis Coordinate out of the Know Universe!");
    return;
  }
  const globals::Real6 speed = move_speed(p);
  if (!(speed > globals::Real6(0))) {
    CRLF(ctx);
    DISPLAY(ctx, 0, kCyan, 0, "   -->engineering to captain, ENGINES DAMAGED!  CAN'T NAVIGATE!!");
    return;
  }
  const int64_t cost = turn_cost(MOVECALC(p.XLOC, p.YLOC, *x, *y), speed);
  CRLF(ctx);
  SDISPLAY(ctx, 0, kCyan, 0, "Moving to " + answer + " will require ");
  DISPLAY(ctx, 0, kCyan, 0, std::to_string(cost) + " turns");
  if (cost > p.TURNS) {
    DISPLAY(ctx, 0, kWhite, 0, "Sorry, Not enough TURNS remain to make the MOVE!!");
    CRLF(ctx);
    return;
  }
  SDISPLAY(ctx, 0, kCyan, 0, "Navigation to Captain, Please Confirm Orders? [Y/N] ");
  if (utility::YES_NO(ctx) != "Y") return;
  MOVETHEM(ctx, static_cast<uint16_t>(*x), static_cast<uint16_t>(*y));
  apply_engine_wear(p, cost);
  p.TURNS = static_cast<uint16_t>(p.TURNS - cost);
  globals::UPDATEPLAYER(ctx, p, ctx.PLAYERNUM);
  OTHER(ctx);
}

}  // namespace

void MOVE(DoorContext& ctx) {
  CRLF(ctx);
  SDISPLAY(ctx, 0, kCyan, 0, "Enter NEW coordinates, seperated by '/' [x/y]...");
  move_to(ctx, comkit::GETINPUT(ctx, "", 1, 9));
  CRLF(ctx);
}

void MOVETHEM(DoorContext& ctx, uint16_t x, uint16_t y) {
  PLAYREC& p = ctx.CURRENTPLYR;
  int band = HOLEPER(p.XLOC, p.YLOC);
  SDISPLAY(ctx, 0, kCyan, 0, "MOVING to NEW Sector");
  int dx = step_toward(p.XLOC, x), dy = step_toward(p.YLOC, y);
  while (p.XLOC != x || p.YLOC != y) {
    SDISPLAY(ctx, 0, kWhite, 0, ".");
    p.XLOC = static_cast<uint16_t>(p.XLOC + dx);
    p.YLOC = static_cast<uint16_t>(p.YLOC + dy);
    CHECKLOCAL(ctx);
    const uint32_t draw = ctx.rng.random(1000);
    if (strikes_black_hole(draw, blackhole_chance(band, p), p, ctx.NOBLACK)) {
      BLACKHOLE(ctx);
      // A hold of crystalis draws the next one as well.
      if (p.COMMODITIES[13] / 50 >= 2) ctx.NOBLACK = false;
      // The travel ends in the hole: no arrival lines, but no planet either.
      ctx.PLANETNUM = -1;
      return;
    }
    if (p.XLOC == x) dx = 0;
    if (p.YLOC == y) dy = 0;
    band = HOLEPER(p.XLOC, p.YLOC);
  }
  CRLF(ctx);
  ctx.PLANETNUM = -1;
  CRLF(ctx);
}

void pause_ms(DoorContext& ctx, int ms) {
  if (!ctx.clock.nodelay()) comkit::DELAY(ctx, ms);
}

}  // namespace door::sector
