// A call joining a game shared with other programs: turned away while the
// game is maintained, and, on a file system without locks, while another
// program is in it.
#include <gtest/gtest.h>

#include <memory>

#include "door/call/call.h"
#include "globals/lock.h"
#include "globals/nodes.h"
#include "tests/support/door_harness.h"

namespace {

using globals::NodeLocks;

// The same door is tried twice: first while the nightly run holds the game, then after it has
// left.
TEST(JoinGame, ACallerArrivingDuringMaintenanceIsTurnedAwayWithCodeZero) {
  testing_support::DoorHarness h;
  NodeLocks daily;  // the nightly run, in the same game directory
  ASSERT_TRUE(daily.take_game(0));
  EXPECT_EQ(h.run(door::call::JOINGAME), 0);
  EXPECT_EQ(h.take(),
            "\r\n\x1b[0;1;33;40mThe FARSPAN universe is being maintained right now, please call back in a few minutes!\r\n\r\n");
  daily.leave_game();
  // The -1 means that JOINGAME returned and the call goes on; the 0 above was the exit code of a
  // call that ended. Output already taken is gone from the harness, so the empty text below shows
  // that a caller who is let in is told nothing.
  EXPECT_EQ(h.run(door::call::JOINGAME), -1);
  EXPECT_EQ(h.take(), "");
  // In the game now, the call holds it against maintenance.
  EXPECT_FALSE(daily.take_game(0));
}

// The simulation is a switch for the whole process. Turning it off in the destructor also covers
// an ASSERT that leaves the test early, so later tests get real locks again.
struct Lockless {
  Lockless() { globals::simulate_lockless_file_system(true); }
  ~Lockless() { globals::simulate_lockless_file_system(false); }
};

TEST(JoinGame, WithoutLocksTheSysopIsToldAndOnlyOneCallPlays) {
  testing_support::DoorHarness h;
  Lockless no_locks;
  // Declared after no_locks and therefore destroyed before it: this door gives up its place while
  // the simulation is still on.
  NodeLocks first;  // another door, in first
  ASSERT_EQ(first.join_game(), NodeLocks::Join::Joined);
  EXPECT_EQ(h.run(door::call::JOINGAME), 0);
  EXPECT_EQ(h.take(),
            "\r\n\x1b[0;1;33;40mAnother captain is in the FARSPAN universe right now and only one may play at a time, "
            "please call back later!\r\n\r\n");
  // The notice goes to the sysop's side and not to the caller, and it comes on both attempts, the
  // one turned away and the one let in.
  EXPECT_EQ(h.take_local(), "The game directory's file system keeps no locks: one caller at a time may play.\r\n");
  first.leave_game();
  EXPECT_EQ(h.run(door::call::JOINGAME), -1);
  EXPECT_EQ(h.take(), "");
  EXPECT_EQ(h.take_local(), "The game directory's file system keeps no locks: one caller at a time may play.\r\n");
}

// Captain 3 played by the harness's call, then changed by another node.
std::unique_ptr<testing_support::DoorHarness> played_and_changed(void (*change)(globals::PLAYREC&)) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 3, "ZED");
  // Without ANSI the expected texts further down hold no colour codes.
  auto h = std::make_unique<testing_support::DoorHarness>(u, testing_support::DoorHarness::Options{.ansi = 0});
  h->play_as(3);
  globals::play_captain(h->ctx(), 3);  // as the log-in makes him this call's
  // A second context with its own open file plays the other node. The change reaches the stored
  // record, while the first call's CURRENTPLYR still holds the captain as he was before it.
  globals::Context other;
  // EXPECT and not ASSERT, because googletest's fatal checks work just in functions that return
  // void.
  EXPECT_TRUE(other.PLAYERS.open(globals::kPlayersFile));
  globals::modify_player(other, 3, other.PLAYER2, [&](globals::PLAYREC& p) {
    change(p);
    return true;
  });
  return h;
}

TEST(LostCaptain, KilledOnAnotherNodeTheCallEndsAtTheNextWriteWithCodeZero) {
  auto h = played_and_changed([](globals::PLAYREC& p) {
    p.DEAD = true;
    p.CRUISERS = 0;
  });
  // UPDATEPLAYER has to end the call from within, so DISPLAY is not reached; if it were, its text
  // would appear in the output compared below.
  EXPECT_EQ(h->run([](door::DoorContext& ctx) {
              ctx.CURRENTPLYR.TURNS -= 2;
              globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM);
              comkit::DISPLAY(ctx, 0, 15, 0, "not reached");
            }),
            0);
  EXPECT_EQ(h->take(),
            "\r\nDamage Control to Captain: our COMMAND SHIP has just been DESTROYED!!\r\n"
            "please try again tomorrow....\r\n\r\n");
  EXPECT_EQ(h->dir().read("FS_SYSOP.ASC"), "   -->IS DESTROYED BY ANOTHER NODE WHILE ON LINE, CALL ENDED!\r\n");
  // The stored record must keep the other node's DEAD and zero CRUISERS. Writing this call's older
  // copy over it whole would bring the captain back to life.
  const globals::PLAYREC p = h->player(3);
  EXPECT_TRUE(p.DEAD);
  EXPECT_EQ(p.CRUISERS, 0);
  EXPECT_EQ(p.TURNS, 28);
}

TEST(LostCaptain, StruckOffOnAnotherNodeTheCallEndsToo) {
  auto h = played_and_changed([](globals::PLAYREC& p) { p = globals::blank_player(); });
  // Nothing is written here: reading the captain again is enough to notice the blank record and
  // end the call. The record must still be free afterwards, so the call may not put its own copy
  // back on the way out.
  EXPECT_EQ(h->run(globals::refresh_own_captain), 0);
  EXPECT_EQ(h->take(),
            "\r\nCommunications to Captain: GALCOM has struck our name from its records!\r\n"
            "Now returning you to reality...\r\n\r\n");
  EXPECT_EQ(h->dir().read("FS_SYSOP.ASC"), "   -->IS STRUCK OFF BY ANOTHER NODE WHILE ON LINE, CALL ENDED!\r\n");
  EXPECT_TRUE(globals::is_free_record(h->player(3)));
}

}  // namespace
