// The nightly lottery draw, its payout, and the voiding of a dead captain's
// tickets.
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "comkit/comkit.h"
#include "comkit/platform.h"
#include "daily/daily.h"
#include "utility/files.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace daily {

namespace {

constexpr int kDrawn = 3;
constexpr uint32_t kNumbers = 24;  // tickets carry numbers 0..23

// The sum is formed in 64 bits, as amount is int64_t, and is limited only afterwards.
int32_t add_money(int32_t money, int64_t amount) {
  return globals::saturate_longint(money + amount);
}

}  // namespace

void DAILYLOTTERY(DailyContext& ctx) {
  if (!comkit::file_exists(globals::kLotteryFile.name)) return;
  progress(ctx, "Checking Daily Lottery...");
  globals::RecordFile<globals::LOTOREC> lottery;
  utility::OPENLOTTERY(lottery);
  int32_t win = 0;

  ctx.rng.randomize(ctx.clock);
  std::array<int, kDrawn> drawn{};
  // Draws three different numbers by repeating a draw already taken. The search stops at slot k:
  // the unfilled slots still hold 0, and searching them too would bar 0 from being drawn.
  for (int k = 0; k < kDrawn; ++k) {
    int x;
    do {
      x = static_cast<int>(ctx.rng.random(kNumbers));
    } while (std::find(drawn.begin(), drawn.begin() + k, x) != drawn.begin() + k);
    drawn[static_cast<size_t>(k)] = x;
  }
  // Sorted for the log only; matching uses drawn.
  std::array<int, kDrawn> sorted = drawn;
  std::sort(sorted.begin(), sorted.end());
  utility::LOGIT(ctx, "TODAYS WINNING LOTTERY TICKETS WERE: ");
  std::string numbers = "          ";
  for (int x : sorted) numbers += std::to_string(x) + "  ";
  utility::LOGIT(ctx, numbers);

  const std::vector<globals::LOTOREC> all = lottery.read_all();
  const size_t tickets = all.size();
  for (size_t n = 0; n < tickets; ++n) {
    spin(ctx);
    const globals::LOTOREC& ticket = all[n];
    // A voided ticket cannot win but still counts in the pot, which is reckoned from all records.
    if (!ticket.ACTIVE) continue;
    int matches = 0;
    // NUMBERS holds a flag per number, and the drawn numbers differ, so three matches mean the
    // ticket carries all three.
    for (int x : drawn)
      if (ticket.NUMBERS[static_cast<size_t>(x)]) ++matches;
    if (matches < kDrawn) continue;
    globals::PLAYREC owner;
    // An ownerless winner is left out of win as well, so the pot is shared among payable tickets
    // only.
    if (ticket.OWNER > globals::MAXPLYRS || !read_captain(ctx, ticket.OWNER, owner)) {
      warn(ctx, "LOTTERY.DAT: winning ticket " + std::to_string(n) + " belongs to captain " +
                    std::to_string(ticket.OWNER) + ", who does not exist; it is not paid.");
      continue;
    }
    // WORK1 counts a captain's winning tickets and is written at once, so his second one reads 1
    // and stores 2. GIVEWINNINGS pays by this field, so it must be 0 before the draw.
    ++owner.WORK1;
    ctx.PLAYERS.write(ticket.OWNER, owner);
    ++win;
  }

  if (win > 0) {
    if (!ctx.quiet) {
      comkit::SDISPLAY(ctx, 0, 15, 0, std::to_string(win) + "    WINNING TICKETS WERE FOUND!");
      comkit::CRLF(ctx);
    }
    // The payout comes first because it takes the pot from the open file's record count; deleting
    // the file then ends this round's tickets.
    GIVEWINNINGS(ctx, lottery, win);
    utility::CLOSELOTTERY(lottery);
    comkit::delete_file(globals::kLotteryFile.name);
    utility::LOGIT(ctx, "");
    // Back up to the progress line, so that DONE! stands over the spinner;
    // what is not a terminal gets the progress line again below.
    if (!ctx.quiet)
      comkit::SDISPLAY(ctx, 0, 15, 0, (ctx.line->local_is_terminal() ? "\x1b[A\r" : "") + ctx.progress_text);
    // The line was just redrawn without a spinner, so done must not take its last character for
    // one.
    ctx.spun = false;
    done(ctx);
    return;
  }
  // Without a winner the file stays, and its tickets take part again in the next draw.
  utility::LOGIT(ctx, "Nobody had Any Matching entries! Current JackPot is " +
                          utility::PIC(static_cast<int64_t>(tickets) * utility::kTicketPrice) + "cr's");
  utility::CLOSELOTTERY(lottery);
  utility::LOGIT(ctx, "");
  done(ctx);
}

void GIVEWINNINGS(DailyContext& ctx, globals::RecordFile<globals::LOTOREC>& lottery, int32_t WON) {
  if (WON < 1) return;
  // Whole tickets are shared out before the price is applied: 10 tickets and 3 winners give 3
  // ticket prices each, and the tenth goes unpaid. The check above keeps WON from being zero here.
  const int64_t perwin = static_cast<int64_t>(lottery.count()) / WON * utility::kTicketPrice;
  const size_t captains = ctx.PLAYERS.count();
  for (size_t i = 0; i < captains; ++i) {
    globals::PLAYREC p;
    if (!ctx.PLAYERS.read(i, p)) break;
    const int n = static_cast<int>(i);
    if (p.WORK1 > 0) {
      const int64_t won = static_cast<int64_t>(p.WORK1) * perwin;
      p.MONEY = add_money(p.MONEY, won);
      utility::HAPPANED(ctx, n, "YOU HIT THE LOTTERY WITH " + std::to_string(p.WORK1) + " WINNING TICKETS!");
      utility::HAPPANED(ctx, n, "          ....You WON " + std::to_string(won) + "cr's");
      utility::LOGIT(ctx, "  " + p.ALIAS.str() + " Had " + std::to_string(p.WORK1) + " Winning Tickets and won " +
                              std::to_string(won) + "cr's");
    }
    // Every captain's count is cleared, winner or not, since the caller deletes all tickets after
    // a payout.
    p.TICKETS = 0;
    // A record beyond the end of PLAYERDATA is written to the file alone.
    if (i < ctx.PLAYERDATA.size())
      globals::UPDATEPLAYER(ctx, p, n);
    else
      ctx.PLAYERS.write(i, p);
  }
}

void LOTTOKILL(DailyContext& /*ctx*/, uint8_t NPLYR) {
  if (!comkit::file_exists(globals::kLotteryFile.name)) return;
  globals::RecordFile<globals::LOTOREC> lottery;
  utility::OPENLOTTERY(lottery);
  const std::vector<globals::LOTOREC> all = lottery.read_all();
  for (size_t n = 0; n < all.size(); ++n) {
    globals::LOTOREC ticket = all[n];
    if (ticket.OWNER != NPLYR || !ticket.ACTIVE) continue;
    // The record is marked, not removed, so the dead captain's stake stays in the pot and the
    // other tickets keep their places.
    ticket.ACTIVE = false;
    lottery.write(n, ticket);
  }
  utility::CLOSELOTTERY(lottery);
}

}  // namespace daily
