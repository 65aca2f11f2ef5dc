/*
 * Runs the nightly lottery on small ticket pools and checks the news, the screen, the winners'
 * letters and the data files it leaves. As the draw depends on the random seed, a test first
 * learns the numbers with a ticket that loses, then rewinds to the same seed and writes tickets
 * built around those numbers. The next DAILYLOTTERY call therefore repeats a known draw. Any step
 * that used random numbers between the two calls would break this.
 */
#include <regex>
#include <sstream>

#include "tests/daily/fixture.h"
#include "utility/prompts.h"

namespace daily_test {
namespace {

class LotteryTest : public DailyTest {
 protected:
  void SetUp() override {
    DailyTest::SetUp();
    captain(3, "Lucky Jim");
    captain(5, "Fair Sue");
    write();
  }
  // The numbers drawn with `seed`, read from the news of a night whose only
  // ticket cannot win.
  std::vector<int> numbers_drawn_with(uint32_t seed) {
    reset_context(seed);
    EXPECT_TRUE(ctx->PLAYERS.open(globals::kPlayersFile));
    // Draws lie in 0 to 23, so a ticket holding 24 and 25 can match one number at most.
    write_tickets({ticket(4, {0, 24, 25})});
    daily::DAILYLOTTERY(*ctx);
    const auto items = news();
    std::istringstream in(items.at(1));
    std::vector<int> drawn;
    for (int x; in >> x;) drawn.push_back(x);
    std::remove("FSNEWS.ASC");
    // Rewinds the random sequence so that the caller's own DAILYLOTTERY draws these numbers again.
    // The news of the trial night is removed first, or it would precede the lines the caller
    // checks.
    reset_context(seed);
    EXPECT_TRUE(ctx->PLAYERS.open(globals::kPlayersFile));
    return drawn;
  }
};

TEST_F(LotteryTest, DrawsThreeDifferentNumbersAndLogsThemInOrder) {
  for (uint32_t seed : {1u, 2u, 77u, 1234u}) {
    const auto drawn = numbers_drawn_with(seed);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_LT(drawn[0], drawn[1]);
    EXPECT_LT(drawn[1], drawn[2]);
    EXPECT_GE(drawn[0], 0);
    EXPECT_LE(drawn[2], 23);
  }
  // The trial ticket is still in the file, because a night without a winner keeps it, so this call
  // has something to draw for.
  daily::DAILYLOTTERY(*ctx);
  const auto items = news();
  ASSERT_GE(items.size(), 4u);
  EXPECT_EQ(items[0], "TODAYS WINNING LOTTERY TICKETS WERE: ");
  EXPECT_TRUE(std::regex_match(items[1], std::regex("          (\\d+  ){3}"))) << items[1];
}

TEST_F(LotteryTest, WinnersShareTheJackpotByWholeTickets) {
  u.players[3].TICKETS = 2;
  u.players[7].TICKETS = 1;
  u.players[3].MONEY = 100;
  write();
  const auto d = numbers_drawn_with(9);
  const std::vector<int> win = d;
  // Two right numbers and a 24 that cannot be drawn: a near miss that adds to the pool of ten but
  // wins nothing.
  const std::vector<int> two = {d[0], d[1], 24};
  write_tickets({ticket(3, win), ticket(4, two), ticket(5, {d[2], d[1], d[0]}), ticket(3, win),
                 ticket(6, win, false), ticket(7, two), ticket(8, two), ticket(9, two), ticket(10, two),
                 ticket(11, two)});

  daily::DAILYLOTTERY(*ctx);

  const auto p = players();
  EXPECT_EQ(p[3].MONEY, 100 + 6000);  // 10 div 3 = 3, times 1000, for each of two tickets
  EXPECT_EQ(p[5].MONEY, 3000);
  EXPECT_EQ(p[6].MONEY, 0);  // an inactive ticket never wins
  // Ticket counts go back to zero for losers too, such as captain 7, who started with one.
  for (const auto& rec : p) EXPECT_EQ(rec.TICKETS, 0);
  EXPECT_FALSE(dir.exists("LOTTERY.DAT"));
  EXPECT_EQ(lines("PLAYERS.3"),
            (std::vector<std::string>{"YOU HIT THE LOTTERY WITH 2 WINNING TICKETS!", "          ....You WON 6000cr's"}));
  EXPECT_EQ(lines("PLAYERS.5"),
            (std::vector<std::string>{"YOU HIT THE LOTTERY WITH 1 WINNING TICKETS!", "          ....You WON 3000cr's"}));
  const auto items = news();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[2], "  Lucky Jim Had 2 Winning Tickets and won 6000cr's");
  EXPECT_EQ(items[3], "  Fair Sue Had 1 Winning Tickets and won 3000cr's");
  EXPECT_EQ(items[4], "");
  EXPECT_NE(screen->local_out.find("3    WINNING TICKETS WERE FOUND!\r\n"), std::string::npos);
  // The escape code moves the cursor up so that the progress line is written again with its
  // result. The literal is split before "Checking" because C is a hex digit and would be read as
  // part of \xAF.
  EXPECT_NE(screen->local_out.find("\x1b[A\r   \xAF\xAF" "Checking Daily Lottery...DONE!\r\n"), std::string::npos);
}

TEST_F(LotteryTest, OneWinnerTakesEveryTicket) {
  const auto d = numbers_drawn_with(5);
  // Six losers and one winner make 7 tickets: 7 div 1 = 7, times 1000.
  std::vector<LOTOREC> pool(6, ticket(4, {d[0], 24, 25}));
  pool.push_back(ticket(3, d));
  write_tickets(pool);
  daily::DAILYLOTTERY(*ctx);
  EXPECT_EQ(players()[3].MONEY, 7000);
}

TEST_F(LotteryTest, NoWinnerKeepsTheTicketsAndReportsTheJackpot) {
  struct Case {
    int tickets;
    std::string jackpot;
  } cases[] = {{0, "         0"}, {7, "     7,000"}};
  for (const auto& c : cases) {
    // Called for its side effects alone: it fixes the seed and clears the news.
    numbers_drawn_with(3);
    // With 0 tickets the file exists but is empty, and the draw is still held and reported.
    write_tickets(std::vector<LOTOREC>(static_cast<size_t>(c.tickets), ticket(4, {0, 24, 25})));
    daily::DAILYLOTTERY(*ctx);
    const auto items = news();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2], "Nobody had Any Matching entries! Current JackPot is " + c.jackpot + "cr's");
    EXPECT_EQ(items[3], "");
    EXPECT_EQ(dir.size("LOTTERY.DAT"), c.tickets * 28L);
    std::remove("FSNEWS.ASC");
  }
}

TEST_F(LotteryTest, NoTicketFileNoLottery) {
  daily::DAILYLOTTERY(*ctx);
  EXPECT_FALSE(dir.exists("FSNEWS.ASC"));
  EXPECT_EQ(screen->local_out.find("Lottery"), std::string::npos);
}

TEST_F(LotteryTest, WinningTicketOfAnUnknownCaptainIsNotPaid) {
  const auto d = numbers_drawn_with(11);
  // Captain 200 lies beyond the 102 player records. If that ticket counted as a winner, the share
  // would be 3 div 2 = 1, so 1000 instead of 3000.
  write_tickets({ticket(200, d), ticket(3, d), ticket(4, {0, 24, 25})});
  daily::DAILYLOTTERY(*ctx);
  EXPECT_EQ(players()[3].MONEY, 3000);  // 3 tickets, one payable winner
  EXPECT_NE(screen->local_out.find("belongs to captain 200"), std::string::npos);
  // Paying captain 200 would have made the file longer.
  EXPECT_EQ(dir.size("PLAYERS.DAT"), 102L * 619);
}

TEST_F(LotteryTest, VoidingTouchesOnlyThatCaptainsTickets) {
  // The first two tickets carry the same numbers, so only the owner can tell them apart. Voided
  // tickets stay in place with ACTIVE cleared.
  write_tickets({ticket(3, {1, 2, 3}), ticket(4, {1, 2, 3}), ticket(3, {4, 5, 6})});
  daily::LOTTOKILL(*ctx, 3);
  const auto t = tickets();
  EXPECT_FALSE(t[0].ACTIVE);
  EXPECT_TRUE(t[1].ACTIVE);
  EXPECT_FALSE(t[2].ACTIVE);
}

}  // namespace
}  // namespace daily_test
