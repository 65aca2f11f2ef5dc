#include <gtest/gtest.h>

#include <csignal>

#include "comkit/comkit.h"
#include "fixture.h"

using namespace comkit;
using comkit_test::exit_code;
using comkit_test::Unit;

namespace {

TEST(TimeLimit, OneMinuteEndsAtTheFirstCheck) {
  Unit u;
  u.ck.TIMEREMAINING = 1;
  EXPECT_EQ(exit_code([&] { SDISPLAY(u.ck, 0, 15, 0, "x"); }), 2);
  EXPECT_EQ(u.line->remote_out, "");
}

TEST(TimeLimit, TwoMinutesEndAtTheFirstMinuteChange) {
  Unit u;
  u.ck.TIMEREMAINING = 2;
  SDISPLAY(u.ck, 0, 15, 0, "ab");  // the first check charges one minute
  EXPECT_EQ(u.ck.TIMEREMAINING, 1);
  EXPECT_EQ(u.ck.LASTCHECKED, 12 * 60);
  SDISPLAY(u.ck, 0, 15, 0, "cd");  // same minute: nothing more
  EXPECT_EQ(u.ck.TIMEREMAINING, 1);
  u.advance(1);
  EXPECT_EQ(exit_code([&] { SDISPLAY(u.ck, 0, 15, 0, "ef"); }), 2);
  EXPECT_EQ(u.line->remote_out, "abcd");
}

TEST(TimeLimit, ChargedWhileWaitingForAKey) {
  Unit u;
  u.ck.TIMEREMAINING = 3;
  u.ck.INACTIVEVAL = 6;
  CHKCONNECT(u.ck);
  u.line->on_wait = [&](int) { u.advance(1); };
  EXPECT_EQ(exit_code([&] { GETCHAR(u.ck); }), 2);
  EXPECT_EQ(u.line->waits, 2);
  EXPECT_EQ(u.line->remote_out, "");
}

TEST(Inactivity, BellThenDisconnect) {
  Unit u;
  u.ck.INACTIVEVAL = 2;
  CHKCONNECT(u.ck);  // the call's first check, while output was written
  std::string bells_at_wait[3];
  u.line->on_wait = [&](int) {
    bells_at_wait[u.line->waits - 1] = u.line->remote_out;
    u.advance(1);
  };
  EXPECT_EQ(exit_code([&] { GETCHAR(u.ck); }), 3);
  EXPECT_EQ(u.line->waits, 2);
  EXPECT_EQ(bells_at_wait[0], "");      // idle up to the first minute boundary
  EXPECT_EQ(bells_at_wait[1], "\a");    // warned at the first
  EXPECT_EQ(u.line->remote_out, "\a\a\a\a");  // three more at the second
  EXPECT_EQ(u.line->local_out, "");
  EXPECT_FALSE(u.ck.CHECKACTIVITY);
}

TEST(Inactivity, OnlyCountedWhileWaiting) {
  Unit u;
  u.ck.INACTIVEVAL = 2;
  u.ck.ACTIVECOUNT = 1;
  CHKCONNECT(u.ck);
  for (int i = 0; i < 5; ++i) {
    u.advance(1);
    SDISPLAY(u.ck, 0, 15, 0, "x");
  }
  EXPECT_EQ(u.ck.ACTIVECOUNT, 1);
  EXPECT_EQ(u.ck.TIMEREMAINING, 54);
}

TEST(Inactivity, AKeyStartsTheCountAgain) {
  Unit u;
  u.ck.INACTIVEVAL = 2;
  CHKCONNECT(u.ck);
  int waits = 0;
  u.line->on_wait = [&](int) {
    if (++waits == 2) u.line->add_keys("a");
    else u.advance(1);
  };
  EXPECT_EQ(GETCHAR(u.ck), 'a');  // the bell rang at the first boundary; the key came in time
  EXPECT_EQ(u.line->remote_out, "\a");
  EXPECT_EQ(u.ck.ACTIVECOUNT, 1);
  waits = 0;
  EXPECT_EQ(GETCHAR(u.ck), 'a');  // a fresh wait starts from INACTIVEVAL: a bell, no end
  EXPECT_EQ(u.line->remote_out, "\a\a");
}

TEST(Carrier, LostEndsWithCodeOne) {
  Unit u("a");
  EXPECT_EQ(GETCHAR(u.ck), 'a');
  EXPECT_EQ(exit_code([&] { GETCHAR(u.ck); }), 1);  // no more keys: the caller is gone
  EXPECT_EQ(exit_code([&] { SDISPLAY(u.ck, 0, 15, 0, "x"); }), 1);
}

TEST(Carrier, LocalModeNeverChecks) {
  Unit u("", false);
  u.ck.TIMEREMAINING = 1;
  u.advance(30);
  SDISPLAY(u.ck, 0, 15, 0, "x");
  CHKCONNECT(u.ck);
  EXPECT_EQ(u.ck.TIMEREMAINING, 1);
  EXPECT_EQ(u.ck.LASTCHECKED, 0);
}

TEST(Carrier, HangupSignalIsADroppedLine) {
  install_signal_handlers();
  Unit u("abc");
  std::raise(SIGTERM);
  EXPECT_TRUE(hangup_requested());
  EXPECT_FALSE(CARRIER(u.ck));
  EXPECT_EQ(exit_code([&] { GETCHAR(u.ck); }), 1);
  u.ck.LOCAL = true;
  EXPECT_EQ(exit_code([&] { GETCHAR(u.ck); }), 1);
  // Local output checks nothing else, but a hang-up still ends the program.
  EXPECT_EQ(exit_code([&] { SDISPLAY(u.ck, 0, 15, 0, "x"); }), 1);
  EXPECT_EQ(exit_code([&] { BACKSPACE(u.ck); }), 1);
  EXPECT_EQ(u.line->local_out, "");
  clear_hangup();
  EXPECT_FALSE(hangup_requested());
}

}  // namespace
