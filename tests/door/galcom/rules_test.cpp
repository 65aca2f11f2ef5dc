// The rules of GALCOM with numbers: the bill, lottery orders and tickets,
// team leaving, and the text rules of the displays and the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "door/galcom/rules.h"

namespace {

using namespace door::galcom;

// A later reading smaller than the first counts as the next day: 86370 to 30 is 30 seconds up to
// 86400 plus 30 after it, 60 in all. Equal readings give 0, not a whole day.
TEST(GalcomBilling, ElapsedTimeCrossesMidnight) {
  struct Case {
    int32_t from, to, seconds;
  } cases[] = {
      {72000, 72100, 100},    // 20:00:00 to 20:01:40
      {86370, 30, 60},        // 23:59:30 to 00:00:30
      {0, 86399, 86399},
      {86399, 0, 1},
      {500, 500, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(elapsed_seconds(c.from, c.to), c.seconds) << c.from << " " << c.to;
}

TEST(GalcomBilling, FreeTimeIsNotCharged) {
  // The bill is 7 a second on the charged time alone: 100 seconds make 700, and below 160 less 40
  // free leaves 120, which makes 840.
  Bill b = visit_bill(72000, 72100, 0);
  EXPECT_EQ(b.connected, 100);
  EXPECT_EQ(b.charged, 100);
  EXPECT_EQ(b.charges, 700);
  b = visit_bill(86370, 130, 40);  // 160 seconds across midnight, 40 of them free
  EXPECT_EQ(b.connected, 160);
  EXPECT_EQ(b.charged, 120);
  EXPECT_EQ(b.charges, 840);
  // More free time than connect time (only a clock read across two
  // midnights gives that) never pays the captain.
  b = visit_bill(100, 200, 5000);
  EXPECT_EQ(b.charged, 0);
  EXPECT_EQ(b.charges, 0);
}

TEST(GalcomBilling, DebtIsCollectedOrGrows) {
  // The money comes first and the debt second. Entry is granted only when the money covers the
  // whole debt, and exactly enough is enough.
  Repayment r = repay(1000, 800);
  EXPECT_TRUE(r.granted);
  EXPECT_EQ(r.money, 200);
  EXPECT_EQ(r.owed, 0);
  r = repay(800, 800);
  EXPECT_TRUE(r.granted);
  EXPECT_EQ(r.money, 0);
  // A refusal still takes what there is: the 500 goes towards the 800, leaving no money and 300
  // owed.
  r = repay(500, 800);
  EXPECT_FALSE(r.granted);
  EXPECT_EQ(r.money, 0);
  EXPECT_EQ(r.owed, 300);
  // Money below 0 is owed too; a huge debt stays within range.
  r = repay(-100, 50);
  EXPECT_FALSE(r.granted);
  EXPECT_EQ(r.owed, 150);
  EXPECT_EQ(r.money, 0);
  // The true sum is 100 above INT32_MAX, so the debt has to stop at the limit instead of wrapping
  // to a negative number.
  r = repay(-100, INT32_MAX);
  EXPECT_EQ(r.owed, INT32_MAX);

  Settlement s = settle(1000, 0, 700);
  EXPECT_FALSE(s.in_debt);
  EXPECT_EQ(s.money, 300);
  // The purse falls 200 short of the 700, and that shortfall becomes the debt.
  s = settle(500, 0, 700);
  EXPECT_TRUE(s.in_debt);
  EXPECT_EQ(s.money, 0);
  EXPECT_EQ(s.owed, 200);
  s = settle(500, -40, 100);  // a damaged negative debt is left as it is
  EXPECT_EQ(s.owed, -40);
  EXPECT_EQ(s.money, 400);
}

TEST(GalcomLottery, OrdersAreCutToTheMoney) {
  struct Case {
    int32_t asked, money, count;
    bool cut;
  } cases[] = {
      {9, 5500, 5, true}, {5, 5500, 5, false}, {0, 5500, 0, false}, {-5, 5500, 0, false},
      {3, 999, 0, true},  {999, INT32_MAX, 999, false},
  };
  // A ticket costs 1000, so 5500 buys 5 of the 9 asked for. The cut flag means that money reduced
  // the order; an order below 0 becomes 0 without it.
  for (const Case& c : cases) {
    TicketOrder o = ticket_order(c.asked, c.money);
    EXPECT_EQ(o.count, c.count) << c.asked << " " << c.money;
    EXPECT_EQ(o.cut, c.cut) << c.asked << " " << c.money;
  }
  EXPECT_EQ(affordable_tickets(999), 0);
  EXPECT_EQ(affordable_tickets(1000), 1);
  // This helper does not stop at 0, so a caller with a negative purse must bound the count itself.
  EXPECT_EQ(affordable_tickets(-5000), -5);
}

TEST(GalcomLottery, TicketsHoldThreeDifferentNumbersBelow24) {
  comkit::Hooks hooks;
  hooks.seed = 77;
  comkit::Rng rng(hooks);
  for (int i = 0; i < 2000; ++i) {
    const auto n = draw_ticket(rng);
    // A set drops duplicates, so a size of 3 proves that the three numbers differ.
    EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), 3u);
    for (int x : n) {
      EXPECT_GE(x, 0);
      EXPECT_LT(x, 24);
    }
    const globals::LOTOREC t = ticket_record(7, n);
    // The record keeps a flag for each number instead of the numbers themselves. Slots 24 and 25
    // exist but lie above the range of the draw.
    EXPECT_EQ(std::count(t.NUMBERS.begin(), t.NUMBERS.end(), true), 3);
    EXPECT_FALSE(t.NUMBERS[24]);
    EXPECT_FALSE(t.NUMBERS[25]);
    EXPECT_TRUE(t.ACTIVE);
    EXPECT_EQ(t.OWNER, 7);
  }
}

globals::TREC team_of_two(int founder, int member) {
  globals::TREC t;
  t.PLYRS = {static_cast<uint8_t>(founder), static_cast<uint8_t>(member)};
  t.LEADER = static_cast<uint8_t>(founder);
  t.ACTIVE = true;
  return t;
}

TEST(GalcomTeams, LeavingATeam) {
  globals::TREC t = team_of_two(4, 9);
  Leaving l = leave_team(t, 9, false);  // the member resigns
  EXPECT_FALSE(l.disband);
  EXPECT_EQ(l.notify, 4);
  EXPECT_EQ(l.clear_member, 0);
  EXPECT_EQ(t.PLYRS[1], 0);
  EXPECT_TRUE(t.ACTIVE);

  t = team_of_two(4, 9);
  l = leave_team(t, 4, true);  // the leader disbands it
  EXPECT_TRUE(l.disband);
  EXPECT_EQ(l.clear_member, 9);
  EXPECT_EQ(l.notify, 9);
  EXPECT_FALSE(t.ACTIVE);

  // With the second slot open there is nobody to clear or to tell, and both come back as 0.
  t = team_of_two(4, 0);
  l = leave_team(t, 4, true);
  EXPECT_EQ(l.clear_member, 0);
  EXPECT_EQ(l.notify, 0);

  // A captain the team does not list empties nobody's slot.
  t = team_of_two(4, 9);
  l = leave_team(t, 12, false);
  EXPECT_EQ(t.PLYRS[1], 9);
}

TEST(GalcomTeams, JoinRefusals) {
  // Team n sits at index n, and entry 0 is no team. The second argument of the calls below is the
  // number of teams in use.
  std::array<globals::TREC, 51> table{};
  table[1] = team_of_two(4, 0);
  table[2] = team_of_two(5, 6);
  EXPECT_EQ(join_refusal(table, 2, 1), JoinRefusal::None);
  EXPECT_EQ(join_refusal(table, 2, 2), JoinRefusal::Full);
  EXPECT_EQ(join_refusal(table, 2, 3), JoinRefusal::NoSuchTeam);
  EXPECT_EQ(join_refusal(table, 2, -1), JoinRefusal::NoSuchTeam);
  EXPECT_EQ(join_refusal(table, 2, 0), JoinRefusal::NoSuchTeam);
  EXPECT_EQ(join_refusal(table, 60, 55), JoinRefusal::NoSuchTeam);  // past the table
  EXPECT_EQ(team_of(table, 2, 3), nullptr);
  EXPECT_EQ(team_of(table, 2, 2), &table[2]);
}

TEST(GalcomTexts, PadLength) {
  // The number fills 5 columns and the name is cut or filled to 21, which makes 26.
  EXPECT_EQ(PADLENGTH("ALPHA", 7), "7    ALPHA" + std::string(16, ' '));
  EXPECT_EQ(PADLENGTH(std::string(30, 'X'), 12), "12   " + std::string(21, 'X'));
  EXPECT_EQ(PADLENGTH("ROGUE", 351), "351  ROGUE" + std::string(16, ' '));
  EXPECT_EQ(PADLENGTH("", 0).size(), 26u);
}

TEST(GalcomTexts, CargoLabels) {
  // Labels are 12 wide: at most 11 characters stay, trailing blanks become stars, and a blank
  // between words is kept.
  EXPECT_EQ(CHOP("MEDICINES      "), "MEDICINES***");
  EXPECT_EQ(CHOP("ALIEN ARTIFACTS"), "ALIEN ARTIF*");
  EXPECT_EQ(CHOP("ENTERTAINMENT  "), "ENTERTAINME*");
  EXPECT_EQ(CHOP("DRUGS          "), "DRUGS*******");
  EXPECT_EQ(CHOP("COMPUTRONICS   "), "COMPUTRONIC*");
}

TEST(GalcomTexts, EditedNumbers) {
  EXPECT_EQ(edited_number("ABC", 25), 0);
  EXPECT_EQ(edited_number("30", 25), 25);
  EXPECT_EQ(edited_number("12", 25), 12);
  // Only the upper limit is applied, so a negative entry passes through.
  EXPECT_EQ(edited_number("-5", 25), -5);
  EXPECT_EQ(edited_number("99999999999999", 999999), 999999);
  EXPECT_EQ(edited_number("", 9), 0);
}

TEST(GalcomTexts, ControlCharactersAreDropped) {
  // The length is given because the text holds a zero byte, and the literal is split so that C is
  // not read as part of the hex escape. Only the escape byte itself goes, so "[2J" remains.
  EXPECT_EQ(printable(std::string("A\aB\x1b[2J\x00" "C\x7f\xff", 11)), "AB[2JC\xff");
  EXPECT_EQ(printable("plain text"), "plain text");
}

}  // namespace

#include "door/galcom/message_base.h"

namespace {

TEST(GalcomMessages, NamesAndDatesAndTheSavedLength) {
  using namespace door::galcom;
  EXPECT_TRUE(same_name("ANN", "Ann"));
  EXPECT_FALSE(same_name("ANN", "ANNE"));
  // A recipient field keeps 30 characters of a longer alias.
  const std::string long_alias(34, 'Q');
  EXPECT_TRUE(same_name(long_alias.substr(0, 30), long_alias));
  globals::HEADREC h;
  // The names do not match the use: MONTHSENT is printed as the year, DAYSENT as the first pair of
  // digits and YEARSENT as the second.
  h.MONTHSENT = 1991;
  h.DAYSENT = 3;
  h.YEARSENT = 7;
  EXPECT_EQ(MSGDATE(h), "03/07/1991");
  // The count stops at the first empty line, so the "d" after it is lost.
  EXPECT_EQ(CHECKMSG({"a", "b", "", "d"}, 4), 2);
  EXPECT_EQ(CHECKMSG({"", "b"}, 2), 0);
  EXPECT_EQ(CHECKMSG({"a", "b", "c"}, 3), 3);
}

}  // namespace
