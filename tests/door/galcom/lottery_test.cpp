// The lottery terminal in-process, and its tickets drawn by the nightly run.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "door/galcom/galcom.h"
#include "tests/support/door_harness.h"

namespace {

using globals::LOTOREC;
using globals::PLAYREC;
using testing_support::decode_all;
using testing_support::DoorHarness;

// Buys tickets through BUYLOTTERY and checks the screen, the captain's MONEY and TICKETS and the
// records in LOTTERY.DAT. The numbers are random, so the tests do not expect particular ones: they
// read the stored tickets back with tickets() and build the expected lines from them with shown().
// One test then runs the nightly program on the same directory and works out from its news which
// tickets should have been paid. This heading opens each visit, whatever the captain can afford.
const std::string kHead =
    "\x1b[2J\r\n"
    "                         GALATIC LOTTO TERMINAL\r\n"
    "\r\n"
    "This is a DAILY Lottery Picking 3 numbers out of 25, You must match these\r\n"
    "exactly in order to win.  Ticket cost is 1,000 cr's. ODDS OF WINNING ARE\r\n"
    "APPROX. 1 in 1500. Winners will share equally in all winnings\r\n"
    "\r\n";

// The numbers of a ticket as the terminal shows them.
std::string shown(const LOTOREC& t) {
  std::string s;
  // A number is the index of a flag that is set, so flags 2, 7 and 19 read as 2, 7, 19, in rising
  // order whatever the order they were drawn in.
  for (int k = 0; k < 26; ++k)
    if (t.NUMBERS[static_cast<size_t>(k)]) s += (s.empty() ? "" : ", ") + std::to_string(k);
  return s;
}

class LotteryTest : public ::testing::Test {
 protected:
  LotteryTest() : u(testing_support::mini_universe()) {
    testing_support::make_captain(u, 5, "BOB");
    testing_support::make_captain(u, 6, "ANN");
  }
  // Decodes the whole file, so the result keeps the order in which the tickets were bought.
  std::vector<LOTOREC> tickets(const DoorHarness& h) const {
    return decode_all<LOTOREC>(h.dir().read("LOTTERY.DAT"));
  }
  testing_support::MiniUniverse u;
};

TEST_F(LotteryTest, TooPoorIsRefusedWithoutAQuestion) {
  // One short of the price of a single ticket, the highest sum that must be refused.
  u.players[5].MONEY = 999;
  u.players[5].TICKETS = 4;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  EXPECT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  EXPECT_EQ(h.take(), kHead + "You currently hold 4 Tickets, and can afford          0 additional tickets.\r\n" +
                          "Sorry, You haven't the funds to buy any tickets at this time!\r\n\r\n");
  EXPECT_FALSE(h.dir().exists("LOTTERY.DAT"));
  EXPECT_EQ(h.line().keys_left(), 0u);
}

// 5500 pays for five tickets at 1,000, so an order of nine becomes five and 500 remain.
TEST_F(LotteryTest, AnOrderTooLargeIsCutToTheMoney) {
  u.players[5].MONEY = 5500;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("y9\r");
  EXPECT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  const std::vector<LOTOREC> t = tickets(h);
  ASSERT_EQ(t.size(), 5u);
  std::string lines;
  // Built from the file, so the screen and the stored records have to show the same numbers.
  for (size_t j = 0; j < t.size(); ++j) lines += "Ticket #" + std::to_string(j + 1) + ": " + shown(t[j]) + "\r\n";
  EXPECT_EQ(h.take(), kHead + "You currently hold 0 Tickets, and can afford          5 additional tickets.\r\n" +
                          "Purchase additional tickets at this time? [y/N]] Y\r\n" +
                          "Purchase how many tickets? 9\r\n" + "One Moment, Getting Your Numbers...\r\n" +
                          "Sorry You couldn't afford that many!\r\n" + lines +
                          "Tickets have been generated, GOOD LUCK BOB\r\n\r\n");
  for (const LOTOREC& ticket : t) {
    EXPECT_EQ(ticket.OWNER, 5);
    EXPECT_TRUE(ticket.ACTIVE);
    // Three flags set means three different numbers; a number drawn twice would leave two. Only 0
    // to 23 come up, and flags 24 and 25 stay clear.
    EXPECT_EQ(std::count(ticket.NUMBERS.begin(), ticket.NUMBERS.begin() + 24, true), 3);
    EXPECT_FALSE(ticket.NUMBERS[24]);
    EXPECT_FALSE(ticket.NUMBERS[25]);
  }
  const PLAYREC bob = h.player(5);
  EXPECT_EQ(bob.MONEY, 500);
  EXPECT_EQ(bob.TICKETS, 5);
  EXPECT_EQ(h.ctx().CURRENTPLYR.MONEY, 500);
  // Bytes at their offsets: owner, the 26 number flags, the active flag.
  const std::string file = h.dir().read("LOTTERY.DAT");
  // A record is 28 bytes: one for the owner, 26 flags and one for active. Flag k stands at offset
  // 1 + k, so bytes 25 and 26 are flags 24 and 25.
  ASSERT_EQ(file.size(), 5u * 28);
  EXPECT_EQ(file[0], 5);
  EXPECT_EQ(file[27], 1);
  EXPECT_EQ(file[25], 0);
  EXPECT_EQ(file[26], 0);
}

// Zero, a negative number, letters and an empty answer all count as an order for nothing, though
// the closing message still comes. The negative one matters most: taken as it stands, -5 tickets
// would add 5,000 to the funds.
TEST_F(LotteryTest, OrdersOfNothingBuyNothing) {
  for (const char* order : {"0\r", "-5\r", "AB\r", "\r"}) {
    u.players[5].MONEY = 5500;
    u.players[5].TICKETS = 2;
    DoorHarness h(u, {.ansi = 0});
    h.play_as(5);
    h.keys(std::string("y") + order);
    EXPECT_EQ(h.run(door::galcom::BUYLOTTERY), -1) << order;
    const std::string out = h.take();
    EXPECT_NE(out.find("One Moment, Getting Your Numbers...\r\n"
                       "Tickets have been generated, GOOD LUCK BOB\r\n\r\n"),
              std::string::npos)
        << order << out;
    EXPECT_EQ(out.find("couldn't afford"), std::string::npos) << order;
    EXPECT_EQ(h.player(5).MONEY, 5500) << order;
    EXPECT_EQ(h.player(5).TICKETS, 2) << order;
    EXPECT_EQ(h.dir().size("LOTTERY.DAT"), 0) << order;
  }
}

TEST_F(LotteryTest, DecliningBuysNothing) {
  u.players[5].MONEY = 5500;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // Return alone takes the default, which is no.
  h.keys("\r");
  EXPECT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  EXPECT_TRUE(h.take().ends_with("Purchase additional tickets at this time? [y/N]] N\r\n"));
  EXPECT_FALSE(h.dir().exists("LOTTERY.DAT"));
}

// The two captains take turns in one harness, so new tickets must be added after those of the
// other, and Bob's second purchase must go on from his stored 8000.
TEST_F(LotteryTest, TicketsAccumulateInPurchaseOrderInColour) {
  u.players[5].MONEY = 10000;
  u.players[6].MONEY = 3000;
  DoorHarness h(u);
  h.play_as(5);
  h.keys("y2\r");
  ASSERT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  h.play_as(6);
  h.keys("y1\r");
  ASSERT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  h.play_as(5);
  h.keys("y1\r");
  ASSERT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  const std::vector<LOTOREC> t = tickets(h);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].OWNER, 5);
  EXPECT_EQ(t[1].OWNER, 5);
  EXPECT_EQ(t[2].OWNER, 6);
  EXPECT_EQ(t[3].OWNER, 5);
  EXPECT_EQ(h.player(5).TICKETS, 3);
  EXPECT_EQ(h.player(5).MONEY, 7000);
  EXPECT_EQ(h.player(6).MONEY, 2000);
  const std::string yellow = "\x1b[0;1;33;40m", white = "\x1b[0;1;37;40m", cyan = "\x1b[0;0;36;40m";
  // The numbering on the screen starts again at 1 for each purchase, although this ticket is the
  // fourth in the file.
  EXPECT_TRUE(h.take().ends_with(yellow + "Ticket #1: " + white + shown(t[3]) + "\r\n" + cyan +
                                 "Tickets have been generated, GOOD LUCK " + white + "BOB\r\n\r\n"));
}

// The nightly run draws from the tickets the terminal wrote: every ticket
// holding the three numbers it logs wins its share, the others nothing.
TEST_F(LotteryTest, TicketsBoughtAreDrawnByTheNightlyRun) {
  // Just enough for Bob's 999 tickets, so he is left with 0 and what he holds later is his
  // winnings. Ann keeps 499000 after buying 500.
  u.players[5].MONEY = 999000;
  u.players[6].MONEY = 999000;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("y999\r");
  ASSERT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  h.play_as(6);
  h.keys("y500\r");
  ASSERT_EQ(h.run(door::galcom::BUYLOTTERY), -1);
  const std::vector<LOTOREC> bought = tickets(h);
  ASSERT_EQ(bought.size(), 1499u);

  testing_support::RunOptions o;
  // A fixed seed and time make the separate program's run repeatable.
  o.env["FARSPAN_SEED"] = "4242";
  o.env["FARSPAN_NOW"] = "2024-03-02 04:00:00";
  const testing_support::RunResult r = testing_support::run_program("fsdaily", h.dir().path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;

  const std::string news = h.dir().read("FSNEWS.ASC");
  const std::string head = "TODAYS WINNING LOTTERY TICKETS WERE: \r\n          ";
  const size_t at = news.find(head);
  ASSERT_NE(at, std::string::npos) << news;
  // Takes the rest of the line after the heading, up to its CR LF, and reads the numbers from it.
  std::istringstream numbers(news.substr(at + head.size(), news.find("\r\n", at + head.size()) - at - head.size()));
  std::set<int> drawn;
  for (int x; numbers >> x;) drawn.insert(x);
  ASSERT_EQ(drawn.size(), 3u);
  // Indexed by owner less 5: Bob first, then Ann.
  int wins[2] = {0, 0};
  for (const LOTOREC& t : bought) {
    bool all = true;
    for (int x : drawn) all = all && t.NUMBERS[static_cast<size_t>(x)];
    if (all) ++wins[t.OWNER - 5];
  }
  const int won = wins[0] + wins[1];
  // The winning numbers are known only from the news, so both outcomes are provided for and the
  // one that occurred is checked.
  if (won == 0) {
    EXPECT_NE(news.find("Nobody had Any Matching entries! Current JackPot is  1,499,000cr's"), std::string::npos);
    const std::vector<LOTOREC> kept = tickets(h);
    // More tickets than were bought may be there, since the nightly run adds the empire's own.
    // Those bought must keep their places, so the last one is compared at index 1498.
    ASSERT_GE(kept.size(), 1499u);
    EXPECT_EQ(globals::encode_record(kept[1498]), globals::encode_record(bought[1498]));
    EXPECT_EQ(h.player(5).TICKETS, 999);
  } else {
    // The division comes first, so shares are whole thousands: two winners get 749,000 each and
    // the odd thousand is not paid out.
    const int32_t share = 1499 / won * 1000;
    EXPECT_EQ(h.player(5).MONEY, wins[0] * share);
    EXPECT_EQ(h.player(6).MONEY, 499000 + wins[1] * share);
    // The paid tickets are gone; what the file holds now are the empire's
    // tickets for the next draw, bought later in the same run.
    for (const LOTOREC& t : tickets(h)) EXPECT_EQ(t.OWNER, 0);
    EXPECT_EQ(h.player(5).TICKETS, 0);
    EXPECT_EQ(h.player(6).TICKETS, 0);
  }
}

}  // namespace
