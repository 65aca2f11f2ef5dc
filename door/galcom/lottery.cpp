// The lottery terminal: tickets are paid for first, then drawn and appended
// to LOTTERY.DAT through the file routines the nightly draw uses too.
#include <algorithm>
#include <string>

#include "door/galcom/galcom.h"
#include "door/galcom/rules.h"
#include "door/galcom/screen.h"
#include "utility/files.h"
#include "utility/prompts.h"

namespace door::galcom {

using comkit::CRLF;

// Nothing is charged or written until the captain has answered Y and given a number. `me` refers
// to the live record in ctx, so the new TICKETS and MONEY are what UPDATEPLAYER stores.
void BUYLOTTERY(DoorContext& ctx) {
  globals::PLAYREC& me = ctx.CURRENTPLYR;
  utility::CLEARSCREEN(ctx);
  say(ctx, "                         GALATIC LOTTO TERMINAL");
  CRLF(ctx);
  say(ctx, "This is a DAILY Lottery Picking 3 numbers out of 25, You must match these");
  say(ctx, "exactly in order to win.  Ticket cost is 1,000 cr's. ODDS OF WINNING ARE");
  say(ctx, "APPROX. 1 in 1500. Winners will share equally in all winnings");
  CRLF(ctx);
  const int32_t can_buy = affordable_tickets(me.MONEY);
  say_part(ctx, "You currently hold ");
  value_part(ctx, std::to_string(me.TICKETS));
  say_part(ctx, " Tickets, and can afford ");
  value_part(ctx, utility::PIC(can_buy));
  say(ctx, " additional tickets.");
  if (can_buy < 1) {
    warn(ctx, "Sorry, You haven't the funds to buy any tickets at this time!");
    CRLF(ctx);
    comkit::DELAY(ctx, 2000);
    return;
  }
  say_part(ctx, "Purchase additional tickets at this time? [y/N]] ");
  if (utility::YES_NO(ctx) != "Y") return;
  say_part(ctx, "Purchase how many tickets? ");
  const int32_t asked = utility::GETNUMBER(ctx, 3);
  say(ctx, "One Moment, Getting Your Numbers...");
  // Trims the order to the purse: 5 asked with 2,500 credits becomes 2 tickets with `cut` set.
  // Zero or a negative number becomes a count of 0, so nothing is charged and the loop below draws
  // nothing.
  const TicketOrder order = ticket_order(asked, me.MONEY);
  if (order.cut) warn(ctx, "Sorry You couldn't afford that many!");

  // Paid before any ticket is written: a failure while writing them leaves
  // the money paid, never tickets unpaid for.
  me.TICKETS = globals::saturate_longint(int64_t{me.TICKETS} + order.count);
  me.MONEY -= order.count * utility::kTicketPrice;
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);

  globals::RecordFile<globals::LOTOREC> lottery;
  utility::OPENLOTTERY(lottery);
  // Seeded once for the whole order; seeding from the clock inside the loop could give several
  // tickets the same numbers.
  ctx.rng.randomize(ctx.clock);
  for (int32_t j = 1; j <= order.count; ++j) {
    comkit::SDISPLAY(ctx, 0, kYellow, 0, "Ticket #" + std::to_string(j) + ": ");
    const std::array<int, 3> drawn = draw_ticket(ctx.rng);
    // Only the copy for display is sorted: 17, 4, 9 is shown as 4, 9, 17. The record keeps one
    // flag per number, so the order of drawing is lost there too.
    std::array<int, 3> shown = drawn;
    std::sort(shown.begin(), shown.end());
    value(ctx, std::to_string(shown[0]) + ", " + std::to_string(shown[1]) + ", " + std::to_string(shown[2]));
    lottery.append(ticket_record(ctx.PLAYERNUM, drawn));
  }
  say_part(ctx, "Tickets have been generated, GOOD LUCK ");
  value(ctx, me.ALIAS.str());
  CRLF(ctx);
  utility::CLOSELOTTERY(lottery);
}

}  // namespace door::galcom
