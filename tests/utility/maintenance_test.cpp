// Every program's start settles what an interrupted maintenance run left,
// with the game to itself for the moment it takes; a run another program is
// working on is left to it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "globals/context.h"
#include "tests/support/support.h"
#include "utility/maintenance.h"

namespace {

globals::Context context() {
  comkit::Hooks hooks;
  hooks.nodelay = true;
  // The log line is compared to the second, so the clock is all but stopped: at this rate a real
  // second adds a millionth of a second.
  hooks.start_time = comkit::clock_seconds(2025, 6, 2, 9, 30, 0);
  hooks.clock_rate = 0.000001;
  return globals::Context(hooks);
}

TEST(SettleAtStart, WhatWasSettledGoesIntoTheSysopLog) {
  testing_support::GameDir dir;
  dir.write("PLAYERS.DAT", "old");
  ASSERT_EQ(::mkdir(dir.file("FARSPAN.NEW").c_str(), 0755), 0);
  // The .OK ending marks a run whose work was complete, so its files are moved into the game. The
  // directory without it in the next test is thrown away instead.
  ASSERT_EQ(::mkdir(dir.file("FARSPAN.NEW/revolve.OK").c_str(), 0755), 0);
  dir.write("FARSPAN.NEW/revolve.OK/PLAYERS.DAT", "new");
  globals::Context ctx = context();
  EXPECT_TRUE(utility::settle_at_start(ctx, 0));
  EXPECT_EQ(dir.read("PLAYERS.DAT"), "new");
  EXPECT_FALSE(dir.exists("FARSPAN.NEW"));
  const std::string log = dir.read("FS_SYSOP.ASC");
  // 26 spaces, 22 characters of title and the line end make 50.
  EXPECT_EQ(log.substr(0, 50), "                          FARSPAN SYSOP LOG FILE\r\n");
  const std::string line =
      "   06/02/2025 @ 09:30:00 An interrupted revolve run had finished its work: completed now (1 files replaced, 0 "
      "deleted).\r\n";
  // Without this check a shorter log would make the unsigned subtraction below wrap round, and
  // substr would throw.
  ASSERT_GE(log.size(), line.size());
  EXPECT_EQ(log.substr(log.size() - line.size()), line);
}

TEST(SettleAtStart, ARunAnotherProgramWorksOnIsLeftToIt) {
  testing_support::GameDir dir;
  ASSERT_EQ(::mkdir(dir.file("FARSPAN.NEW").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.file("FARSPAN.NEW/fsdaily").c_str(), 0755), 0);
  // Two pipes keep the processes in step: ready reports that the child has tried for the game, and
  // done holds the child, and so its lock, until the parent has made its checks.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // A maintenance program at work: it has the whole game.
    globals::Context other = context();
    const bool took = other.node_locks.take_game(0);
    char c = took ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char c = 0;
  // Blocks until the child has answered, so settle_at_start cannot run before the lock is taken.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  globals::Context ctx = context();
  // Refused while the game is held: the run's directory stays and not even a log is started.
  EXPECT_FALSE(utility::settle_at_start(ctx, 0));
  EXPECT_TRUE(dir.exists("FARSPAN.NEW/fsdaily"));
  EXPECT_FALSE(dir.exists("FS_SYSOP.ASC"));
  (void)!::write(done[1], &c, 1);
  ::waitpid(child, nullptr, 0);
  // That program gone, its run is discarded.
  EXPECT_TRUE(utility::settle_at_start(ctx, 0));
  // The child was waited for first, so its hold on the game ended with it and the same call now
  // succeeds.
  EXPECT_FALSE(dir.exists("FARSPAN.NEW"));
  EXPECT_NE(dir.read("FS_SYSOP.ASC").find("An interrupted fsdaily run had not finished its work"), std::string::npos);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
