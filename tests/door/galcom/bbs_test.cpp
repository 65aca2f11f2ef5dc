// The GALCOM visit in-process, with the clock set at each wait for a key so
// that the bill can be checked to the second: billing across midnight, free
// time in the message base, debts, and every item for a caller and the sysop.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "door/galcom/galcom.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using testing_support::DoorHarness;

// Runs whole GALCOM visits through ENTER_BBS and checks the text sent, the captain's MONEY and
// OWED, and the bill. A test builds a harness from the fixture's universe, becomes captain 5, lays
// out its steps with script() and then runs the door. The clock is moved on when the door waits
// for input, so the steps decide how long the visit lasts. The string builders give the expected
// texts, joined in the order the door sends them. Moments are made here with the month fixed to
// March 2024, so a test names just day and time.
int64_t at(int day, int hour, int minute, int second) { return comkit::clock_seconds(2024, 3, day, hour, minute, second); }

// Each time the door waits for a key, the clock is set to the next moment
// and the keys typed then arrive; after the last step the caller is gone.
void script(DoorHarness& h, std::vector<std::pair<int64_t, std::string>> steps) {
  // The position lives behind a shared pointer so that it survives from one wait to the next and
  // can be advanced inside a lambda that is not mutable, even if the hook is copied.
  auto next = std::make_shared<size_t>(0);
  // The hook keeps a reference to the harness, which must therefore outlive it, and owns the
  // steps, so a caller may pass a temporary list.
  h.line().on_wait = [&h, steps = std::move(steps), next](int) {
    // A wait after the last step ends the run with exit code 1. A test whose keys do not lead out
    // of GALCOM thus stops here instead of waiting for ever.
    if (*next >= steps.size()) throw comkit::ProgramExit{1};
    const auto& [moment, keys] = steps[(*next)++];
    comkit::Hooks hooks;
    hooks.nodelay = true;
    hooks.start_time = moment;
    hooks.clock_rate = 0.001;
    // The clock is replaced, not advanced, so a step can jump five minutes or past midnight
    // without any real waiting. This must come before the keys are added, since they count as
    // typed at the new moment.
    h.ctx().clock = comkit::Clock(hooks);
    h.line().add_keys(keys);
  };
}

// The clear-screen sequence belongs to the opening even in the tests that run with ansi 0.
const std::string kOpening =
    "Communications here Capt'n,  One Moment while I establish Connection\r\n"
    "Galcom Coming On-Line Capt'n, and is now available on your Personnel VidMon\r\n"
    "\x1b[2J\r\n"
    "115,000 BAUD, 16 BIT, NO PARITY CONNECT\r\n"
    "\r\n";
const std::string kStatus = "One Moment while I check your status..\r\n";
const std::string kEnd = "\r\nNO CARRIER DETECT\r\n\r\n";

std::string welcome(const std::string& alias) { return "Welcome, " + alias + " to GalCom On-Line PAY service\r\n"; }
// ontime is the logon moment in seconds since midnight: 20:00:00 gives 72000 and 23:59:30 gives
// 86370.
std::string granted(int ontime) {
  return "Logon Confirmed and granted at: " + std::to_string(ontime) +
         " ZULU\r\n\r\nChecking for any new mail for You...\r\n   Sorry, No New mail found!\r\n";
}
// The seconds are those at the time the prompt is written, before the wait that follows it. The
// first prompt of a visit therefore shows 0, and a later one shows the moment of the step before.
std::string prompt(int seconds) {
  return "Connected " + std::to_string(seconds) + " seconds\r\nGALCOM COMMAND ['?'=help] ";
}
// Connected and charged seconds differ by the free time. A charged second costs 7, so 100 of them
// make 700Cr's.
std::string bill(int connected, int charged) {
  return "Total Connect time: " + std::to_string(connected) + " seconds,\r\nTotal Time CHARGED: " +
         std::to_string(charged) + " seconds\r\nTotal On-Line charges: " + std::to_string(charged * 7) + "Cr's\r\n";
}

class BbsTest : public ::testing::Test {
 protected:
  // Tests that need other funds or a debt change u before they build the harness from it.
  BbsTest() : u(testing_support::mini_universe()) { testing_support::make_captain(u, 5, "BOB").MONEY = 1234; }
  testing_support::MiniUniverse u;
};

TEST_F(BbsTest, AHundredBilledSecondsCostSevenHundred) {
  DoorHarness h(u, {.now = at(1, 20, 0, 0), .ansi = 0});
  h.play_as(5);
  script(h, {{at(1, 20, 1, 40), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  EXPECT_EQ(h.take(), kOpening + welcome("BOB") + kStatus + granted(72000) + prompt(0) + "Q\r\n" + bill(100, 100) + kEnd);
  // The stored record and the session's own copy in CURRENTPLYR are checked apart, as both must
  // show the payment: 1234 - 700 = 534.
  EXPECT_EQ(h.player(5).MONEY, 534);
  EXPECT_EQ(h.player(5).OWED, 0);
  EXPECT_EQ(h.ctx().CURRENTPLYR.MONEY, 534);
}

// The logon is at second 86370 of the day and the first key comes at second 10 of the next. A
// plain subtraction would be negative; with a day of 86400 seconds added it is 40. C shows the
// bill so far without ending the visit, and Q bills all 60 seconds once: 60 * 7 = 420.
TEST_F(BbsTest, AVisitAcrossMidnight) {
  DoorHarness h(u, {.now = at(1, 23, 59, 30), .ansi = 0});
  h.play_as(5);
  script(h, {{at(2, 0, 0, 10), "c"}, {at(2, 0, 0, 30), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  EXPECT_EQ(h.take(), kOpening + welcome("BOB") + kStatus + granted(86370) + prompt(0) + "C\r\n\r\n" + bill(40, 40) +
                          prompt(40) + "Q\r\n" + bill(60, 60) + kEnd);
  EXPECT_EQ(h.player(5).MONEY, 1234 - 420);
}

TEST_F(BbsTest, TimeInTheMessageBaseIsFree) {
  DoorHarness h(u, {.now = at(1, 12, 0, 0), .ansi = 0});
  h.play_as(5);
  // 10 seconds at the prompt, 5 minutes in the message base, 20 more.
  script(h, {{at(1, 12, 0, 10), "m"}, {at(1, 12, 5, 10), "q"}, {at(1, 12, 5, 30), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find(prompt(310) + "Q\r\n" + bill(330, 30) + kEnd), std::string::npos) << out;
  EXPECT_EQ(h.player(5).MONEY, 1234 - 210);
  // The free seconds stay in NONCHARGE: 330 connected less 300 free leaves the 30 charged.
  EXPECT_EQ(h.ctx().NONCHARGE, 300);
}

// Midnight falls inside the free interval, so both counts have to cross it: 60 seconds at the
// prompt, 120 free, then 40 more give 220 connected and 100 charged.
TEST_F(BbsTest, AFreeIntervalAcrossMidnight) {
  DoorHarness h(u, {.now = at(1, 23, 58, 0), .ansi = 0});
  h.play_as(5);
  script(h, {{at(1, 23, 59, 0), "m"}, {at(2, 0, 1, 0), "q"}, {at(2, 0, 1, 40), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  EXPECT_NE(h.take().find(prompt(180) + "Q\r\n" + bill(220, 100) + kEnd), std::string::npos);
  EXPECT_EQ(h.player(5).MONEY, 1234 - 700);
}

// 120 seconds cost 840. The 500 in hand are taken, MONEY stops at 0 and the other 340 go to OWED.
TEST_F(BbsTest, ChargesBeyondTheMoneyBecomeADebt) {
  u.players[5].MONEY = 500;
  DoorHarness h(u, {.now = at(1, 12, 0, 0)});
  h.play_as(5);
  script(h, {{at(1, 12, 2, 0), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  const std::string yellow = "\x1b[0;1;33;40m", cyan = "\x1b[0;0;36;40m";
  // Colour is on here, and the comparison starts at the digits of the total charge so that the
  // colour changes around the warning are covered too.
  EXPECT_TRUE(h.take().ends_with(
      "840" + cyan + "Cr's\r\n\r\n" + yellow +
      "\aWARNING: Current Funds insufficient to cover your connect charges!\r\n"
      "you now owe us 340Cr's, You will not be allowed back on the system\r\n"
      "until you are able to repay this! [repayment will be automatic at logon]\r\n\r\n" +
      cyan + "NO CARRIER DETECT\r\n\r\n"));
  EXPECT_EQ(h.player(5).MONEY, 0);
  EXPECT_EQ(h.player(5).OWED, 340);
}

// What money there is goes towards the debt even though entry is refused: 800 - 500 leaves 300. No
// step is scripted, because the door returns before it asks for a key, and no bill is printed.
TEST_F(BbsTest, ADebtBeyondTheMoneyRefusesEntry) {
  u.players[5].MONEY = 500;
  u.players[5].OWED = 800;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  EXPECT_EQ(h.take(), kOpening + welcome("BOB") + kStatus +
                          "Captain, records indicate a balance owed us of 800Cr's\r\n"
                          "You have insufficient funds to repay us, ACCESS DENIED!!\r\n" + kEnd);
  EXPECT_EQ(h.player(5).MONEY, 0);
  EXPECT_EQ(h.player(5).OWED, 300);
}

// The 800 are taken before the logon is granted, and the 20 seconds are paid from the 200 that
// remain, leaving 60.
TEST_F(BbsTest, ADebtIsRepaidOnEntering) {
  u.players[5].MONEY = 1000;
  u.players[5].OWED = 800;
  DoorHarness h(u, {.now = at(1, 12, 0, 0), .ansi = 0});
  h.play_as(5);
  script(h, {{at(1, 12, 0, 20), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  EXPECT_EQ(h.take(), kOpening + welcome("BOB") + kStatus +
                          "Captain, records indicate a balance owed us of 800Cr's\r\n"
                          "Your current funds are sufficient to repay this however\r\n" + granted(43200) +
                          prompt(0) + "Q\r\n" + bill(20, 20) + kEnd);
  EXPECT_EQ(h.player(5).MONEY, 200 - 140);
  EXPECT_EQ(h.player(5).OWED, 0);
}

TEST_F(BbsTest, ANegativeOrHugeDebt) {
  u.players[5].OWED = -5000;  // damaged: no debt, and no credit either
  DoorHarness h(u, {.now = at(1, 12, 0, 0), .ansi = 0});
  h.play_as(5);
  script(h, {{at(1, 12, 0, 2), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  EXPECT_EQ(h.take().find("balance owed"), std::string::npos);
  EXPECT_EQ(h.player(5).MONEY, 1234 - 14);
  EXPECT_EQ(h.player(5).OWED, -5000);

  // A second visit in the same session, with the debt set directly in the session's record. The
  // steps are used up by now, which does no harm as a refused visit needs no key. 2147483647 - 7
  // must come out without overflow.
  h.ctx().CURRENTPLYR.OWED = INT32_MAX;
  h.ctx().CURRENTPLYR.MONEY = 7;
  h.run(door::galcom::ENTER_BBS);
  EXPECT_NE(h.take().find("balance owed us of 2147483647Cr's\r\nYou have insufficient funds"), std::string::npos);
  EXPECT_EQ(h.player(5).OWED, INT32_MAX - 7);
  EXPECT_EQ(h.player(5).MONEY, 0);
}

TEST_F(BbsTest, HelpAndItemsForACaller) {
  DoorHarness h(u, {.now = at(1, 12, 0, 0), .ansi = 0});
  h.play_as(5);
  h.ctx().USERSYSOP = false;
  // Unknown keys and the sysop's U and P do nothing; the lottery (too poor
  // is not: 1234 buys one), the team menu and the database each return.
  h.keys("?xup");
  // The four keys queued before the run are used up with no wait, so their prompts show 0 seconds.
  // Then L opens the lottery, Return declines it, T opens the team menu and E leaves it; D opens
  // the database and the first q closes it; the last q logs off at second 3.
  script(h, {{at(1, 12, 0, 1), "l\rte"}, {at(1, 12, 0, 2), "dq"}, {at(1, 12, 0, 3), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  const std::string out = h.take();
  const std::string help =
      "\r\n                      GalCom Main Menu\r\n"
      "     [D]atabase                       [M]essage Section\r\n"
      "     [L]ottery                        [T]eam Management\r\n"
      "     [Q]uit-LOG-OFF                   [C]onnect Info\r\n"
      "\r\nNOTE: Message Base access is FREE NON-CHARGED TIME\r\n";
  // Unknown keys are echoed like the others, after which the prompt simply comes again.
  EXPECT_NE(out.find(prompt(0) + "?\r\n" + help + prompt(0) + "X\r\n" + prompt(0) + "U\r\n" + prompt(0) + "P\r\n" +
                     prompt(0) + "L\r\n\x1b[2J\r\n                         GALATIC LOTTO TERMINAL\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("[y/N]] N\r\n" + prompt(1) + "T\r\n\r\n                GalCom Team Management Menu\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("T.M.S. OPTION> E\r\n" + prompt(1) + "D\r\n\x1b[2J\r\n                           GALCOM Database Files"),
            std::string::npos);
  EXPECT_NE(out.find("DBASE COMMAND [Q]=quit Q\r\n" + prompt(2) + "Q\r\n" + bill(3, 3) + kEnd), std::string::npos);
  EXPECT_EQ(h.player(5).MONEY, 1234 - 21);
}

// Of the 105 seconds, the 90 between p and Return are free, which leaves 10 before and 5 after: 15
// * 7 = 105.
TEST_F(BbsTest, TheSysopSeesHisItemsAndEditsFree) {
  DoorHarness h(u, {.now = at(1, 12, 0, 0)});
  h.play_as(5);
  h.ctx().USERSYSOP = true;
  h.keys("?");
  // Ninety seconds in the editor's captain list, then out of it.
  script(h, {{at(1, 12, 0, 10), "p"}, {at(1, 12, 1, 40), "\r"}, {at(1, 12, 1, 45), "q"}});
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find("     [Q]uit-LOG-OFF                   [C]onnect Info\r\n"
                     "     [U]ser Edit                      [P]lanet Edit\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(out.find("other Captaincy listing...(NOTE: '*'denotes a DEAD PLAYER)"), std::string::npos);
  EXPECT_EQ(h.player(5).MONEY, 1234 - 15 * 7);
}

// The third wait finds no step left and throws, so run returns 1. The bill must still be settled
// on the way out, with the unfinished free interval counted: 180 seconds connected, 120 of them
// free, 60 charged.
TEST_F(BbsTest, AHangUpInsideGalcomStillPays) {
  DoorHarness h(u, {.now = at(1, 12, 0, 0), .ansi = 0});
  h.play_as(5);
  script(h, {{at(1, 12, 1, 0), "m"}, {at(1, 12, 3, 0), "2"}});  // then the line drops in the message base
  EXPECT_EQ(h.run(door::galcom::ENTER_BBS), 1);
  EXPECT_EQ(h.player(5).MONEY, 1234 - 60 * 7);
}

}  // namespace
