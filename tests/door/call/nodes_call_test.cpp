// A call joining a game shared with other programs: turned away while the
// game is maintained, and, on a file system without locks, while another
// program is in it.
#include <gtest/gtest.h>

#include "door/call/call.h"
#include "globals/lock.h"
#include "tests/support/door_harness.h"

namespace {

using globals::NodeLocks;

TEST(JoinGame, ACallerArrivingDuringMaintenanceIsTurnedAwayWithCodeZero) {
  testing_support::DoorHarness h;
  NodeLocks daily;  // the nightly run, in the same game directory
  ASSERT_TRUE(daily.take_game(0));
  EXPECT_EQ(h.run(door::call::JOINGAME), 0);
  EXPECT_EQ(h.take(),
            "\r\n\x1b[0;1;33;40mThe FARSPAN universe is being maintained right now, please call back in a few minutes!\r\n\r\n");
  daily.leave_game();
  EXPECT_EQ(h.run(door::call::JOINGAME), -1);
  EXPECT_EQ(h.take(), "");
  // In the game now, the call holds it against maintenance.
  EXPECT_FALSE(daily.take_game(0));
}

struct Lockless {
  Lockless() { globals::simulate_lockless_file_system(true); }
  ~Lockless() { globals::simulate_lockless_file_system(false); }
};

TEST(JoinGame, WithoutLocksTheSysopIsToldAndOnlyOneCallPlays) {
  testing_support::DoorHarness h;
  Lockless no_locks;
  NodeLocks first;  // another door, in first
  ASSERT_EQ(first.join_game(), NodeLocks::Join::Joined);
  EXPECT_EQ(h.run(door::call::JOINGAME), 0);
  EXPECT_EQ(h.take(),
            "\r\n\x1b[0;1;33;40mAnother captain is in the FARSPAN universe right now and only one may play at a time, "
            "please call back later!\r\n\r\n");
  EXPECT_EQ(h.take_local(), "The game directory's file system keeps no locks: one caller at a time may play.\r\n");
  first.leave_game();
  EXPECT_EQ(h.run(door::call::JOINGAME), -1);
  EXPECT_EQ(h.take(), "");
  EXPECT_EQ(h.take_local(), "The game directory's file system keeps no locks: one caller at a time may play.\r\n");
}

}  // namespace
