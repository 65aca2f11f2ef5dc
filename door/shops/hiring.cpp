// The offices of emigration and of mercenaries: colonists and soldiers hired
// from a controlled planet's people, in groups, carried in personnel carriers.
#include <cstdlib>
#include <string>

#include "door/shops/rules.h"
#include "door/shops/screen.h"
#include "door/shops/shops.h"
#include "utility/prompts.h"

namespace door::shops {

using globals::PLANETREC;
using globals::PLAYREC;
using globals::Real6;
using utility::PIC;
using namespace screen;

namespace {

// One hiring office as data: which planet figure it drains, which captain's figure it fills, and
// its wording. The member pointers let hire() run the same steps for both offices, so a new office
// needs another constant and no new logic.
struct Office {
  // People still willing, kept as a Real6 in the planet's record; hire() cuts off the fraction
  // before offering them.
  Real6 PLANETREC::*pool;
  int32_t PLAYREC::*crew;
  // Price of one group before RACEBUYING and charged_price turn it into what this captain pays.
  int32_t group_price;
  std::string_view uncontrolled;  // the refusal's second line
  std::string_view name;
  std::string_view nobody;
  std::string_view offer;
  // Printed straight after the number of groups the carriers can still take, hence the leading
  // space.
  std::string_view room;
  std::string_view too_few;
  std::string_view hired;
};

const Office kEmigration = {
    &PLANETREC::POPULATION,
    &PLAYREC::COLONISTS,
    12500,
    "There are NO COLONISTS available for Hiring!",
    " Office of Emmigration",
    "Sorry Captain, Nobody wishes to emigrate at this time...",
    " Groups of Colonists who wish to emmigrate",
    " additional groups of colonists",
    "Sorry Capt'n, we don't have that many wishing to Emmigrate!",
    " Group(s) of colonists have been Hired",
};

const Office kMercenaries = {
    &PLANETREC::TROOPS,
    &PLAYREC::SOLDERS,
    25000,
    "There are NO SOLDERS available for Hiring!",
    " Office of Mercenaries",
    "Sorry Captain, Nobody wishes to work for you at this time...",
    " Groups of Solders who need some work",
    " additional solders",
    "Sorry Capt'n, we don't have that many looking for 'employment'",
    " Group(s) of Solders have been Hired",
};

// Races that think this little of the captain serve nobody under him.
constexpr int kLeastRelation = 33;

void say(DoorContext& ctx, std::string_view text) { line(ctx, kWhite, text); }

// Every way out that hires nobody ends with its message and a blank line.
void refuse(DoorContext& ctx, std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts) say(ctx, t);
  blank(ctx);
}

// Checks run from the planet to the captain: control, race relation, pool, carriers, money, room.
// Nothing is changed until the planet's record accepts the number, and then the captain is charged
// and saved.
void hire(DoorContext& ctx, const Office& o) {
  if (!open_planet(ctx)) return;
  PLAYREC& me = ctx.CURRENTPLYR;
  blank(ctx);
  if (ctx.PLANETINFO.CONTROL == 0)
    return refuse(ctx, {"Sorry Capt'n, This is an uncontrolled planet, Thus", o.uncontrolled});
  // The limit itself is served: a relation of 32 is turned away, 33 is welcome.
  if (utility::RACEADJUSTMENT(ctx, ctx.PLANETINFO.RACE) < kLeastRelation)
    return refuse(ctx, {"buzz off, DUDE!, nobody here will serve under you!"});
  say(ctx, "Welcome to the " + ctx.PLANETINFO.NAME.str() + std::string(o.name));
  blank(ctx);
  // Whole groups only: a pool of 7.9 offers 7, and one of 0.7 becomes 0 and meets the refusal
  // below.
  const int32_t avail = globals::saturate_longint((ctx.PLANETINFO.*o.pool).trunc());
  if (avail <= 0) return refuse(ctx, {o.nobody, "Please come again."});
  // Worked out once, so the price quoted, the limit on what he can afford and the final charge all
  // agree.
  const int32_t price = charged_price(RACEBUYING(ctx, o.group_price));
  say(ctx, "There are currently " + num(avail) + std::string(o.offer));
  say(ctx, "Each Group would cost you " + PIC(price) + " Credits");
  // Asked before the room is worked out, so a captain without carriers is told to buy his first
  // ones, not that his transports are full.
  if (me.TRANSPORTS <= 0) return refuse(ctx, {"However You'll have to purchase some PERSONNEL CARRIERS First!"});
  const int32_t carry = carrier_room(me);
  const int32_t afford = can_afford(me.MONEY, price);
  if (afford <= 0) return refuse(ctx, {"However, Capt'n, you can not afford any at this time!"});
  if (carry <= 0)
    return refuse(ctx, {"However, Capt'n, You have no more Room in your transports",
                        "Perhaps, you'd better buy some more?"});
  say(ctx, "You can afford " + num(afford) + " additional groups, and can carry ");
  say(ctx, num(carry) + std::string(o.room));
  blank(ctx);
  part(ctx, kCyan, "How Many would you like to Hire at this time? ");
  const std::optional<int32_t> typed = read_amount(ctx, 3);
  if (!typed) return refuse(ctx, {"I didn't hear that right captain, care to repeat that?"});
  // The sign is dropped, so -5 hires 5. Widening before std::abs keeps even the lowest 32-bit
  // value in range.
  const int64_t item = std::abs(int64_t{*typed});
  // The pool is what the planet's record holds at the moment of hiring:
  // another caller may have hired some meanwhile.
  HireRefusal refusal = HireRefusal::None;
  globals::modify_planet(ctx, ctx.PLANETNUM, ctx.PLANETINFO, [&](PLANETREC& rec) {
    // The result leaves the callback through the captured variable. On a refusal the pool is left
    // untouched and false is returned.
    refusal = hire_refusal(item, afford, carry, rec.*o.pool);
    if (refusal != HireRefusal::None) return false;
    // One group takes one from the pool: hiring 10 groups lowers it by 10 and costs 10 times the
    // group price.
    rec.*o.pool = rec.*o.pool - Real6(item);
    return true;
  });
  // Each refusal returns here, before the captain's money or crew is touched.
  switch (refusal) {
    case HireRefusal::TooPoor: return refuse(ctx, {"Sorry Capt'n, you can not afford that many!"});
    case HireRefusal::NoRoom: return refuse(ctx, {"Sorry Capt'n,  You don't have enough room for that many!"});
    case HireRefusal::PoolTooSmall: return refuse(ctx, {o.too_few});
    case HireRefusal::None: break;
  }
  say(ctx, "An additional " + num(item) + std::string(o.hired));
  say(ctx, "May they serve you well, Now get Outta here, I got paperwork to do!");
  blank(ctx);
  // The product is formed in 64 bits because item is int64_t. At a charged price of 12500, 4
  // groups take 50000 credits.
  me.MONEY -= static_cast<int32_t>(item * price);
  // The crew grows by the same number the pool lost, and stops at the 32-bit limit instead of
  // wrapping.
  me.*o.crew = globals::saturate_longint(me.*o.crew + item);
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
}

}  // namespace

void HIRECOLONISTS(DoorContext& ctx) { hire(ctx, kEmigration); }
void HIRETROOPS(DoorContext& ctx) { hire(ctx, kMercenaries); }

}  // namespace door::shops
