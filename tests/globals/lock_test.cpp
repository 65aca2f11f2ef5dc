// The locks between programs sharing a game directory. Each NodeLocks (and
// each RecordFile) has an open description of its own, so two of them in
// one test lock against each other exactly as two programs would.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "globals/context.h"
#include "globals/lock.h"
#include "tests/support/support.h"

namespace {

using globals::NodeLocks;
using Join = globals::NodeLocks::Join;
using testing_support::GameDir;

TEST(NodeLocks, CallsShareTheGameAndMaintenanceWaitsForThemToLeave) {
  GameDir d;
  NodeLocks call1, call2, daily;
  EXPECT_EQ(call1.join_game(), Join::Joined);
  EXPECT_EQ(call2.join_game(), Join::Joined);
  bool told = false;
  EXPECT_FALSE(daily.take_game(0, [&] { told = true; }));
  EXPECT_TRUE(told);
  call1.leave_game();
  EXPECT_FALSE(daily.take_game(0));
  call2.leave_game();
  told = false;
  EXPECT_TRUE(daily.take_game(0, [&] { told = true; }));
  EXPECT_FALSE(told);  // nobody to wait for: nothing said
  EXPECT_TRUE(d.exists("FARSPAN.LCK"));
  EXPECT_EQ(d.size("FARSPAN.LCK"), 0);  // locks only; nothing is written in it
}

TEST(NodeLocks, ACallArrivingWhileMaintenanceRunsOrWaitsIsTurnedAway) {
  GameDir d;
  NodeLocks playing, daily, late;
  ASSERT_EQ(playing.join_game(), Join::Joined);
  // Maintenance waits for the call in progress; meanwhile nobody new comes in.
  std::atomic<bool> done{false}, taken{false};
  std::thread t([&] {
    taken = daily.take_game(5);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(done);
  EXPECT_EQ(late.join_game(), Join::Maintained);
  playing.leave_game();
  t.join();
  EXPECT_TRUE(taken);
  EXPECT_EQ(late.join_game(), Join::Maintained);
  daily.leave_game();
  EXPECT_EQ(late.join_game(), Join::Joined);
}

TEST(NodeLocks, MaintenanceGivesUpWhenAskedWithoutWaitingItsTime) {
  GameDir d;
  NodeLocks playing, daily;
  ASSERT_EQ(playing.join_game(), Join::Joined);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(daily.take_game(30, {}, [] { return true; }));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  // Having given up it holds nothing: a new call still comes in.
  NodeLocks next;
  EXPECT_EQ(next.join_game(), Join::Joined);
}

TEST(NodeLocks, ACaptainIsPlayedByOneCallAtATime) {
  GameDir d;
  NodeLocks a, b;
  EXPECT_TRUE(a.claim_captain(5));
  EXPECT_TRUE(a.claim_captain(5));  // its own claim again
  EXPECT_FALSE(b.claim_captain(5));
  EXPECT_TRUE(b.captain_in_play(5));
  EXPECT_FALSE(a.captain_in_play(5));  // its own does not count
  EXPECT_TRUE(b.claim_captain(6));
  // Claiming another captain gives up the first.
  EXPECT_TRUE(a.claim_captain(7));
  EXPECT_EQ(a.claimed_captain(), 7);
  EXPECT_TRUE(b.claim_captain(5));
  EXPECT_EQ(b.claimed_captain(), 5);
  EXPECT_FALSE(b.captain_in_play(6));  // b gave 6 up when it claimed 5
}

TEST(NodeLocks, AClaimDiesWithItsProcess) {
  GameDir d;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    NodeLocks held;
    const bool ok = held.join_game() == Join::Joined && held.claim_captain(9);
    char b = ok ? 'y' : 'n';
    (void)!write(ready[1], &b, 1);
    pause();  // killed here, holding the claim
    _exit(0);
  }
  char b = 0;
  ASSERT_EQ(read(ready[0], &b, 1), 1);
  ASSERT_EQ(b, 'y');
  NodeLocks next;
  EXPECT_FALSE(next.claim_captain(9));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(next.claim_captain(9));
  NodeLocks daily;
  EXPECT_TRUE(daily.take_game(0));
  close(ready[0]);
  close(ready[1]);
}

TEST(NodeLocks, ALockFileLeftWithAnythingInItLocksNothing) {
  GameDir d;
  d.write("farspan.lck", std::string(4096, '\xff'));  // any case, any bytes
  NodeLocks a, daily;
  EXPECT_EQ(a.join_game(), Join::Joined);
  EXPECT_TRUE(a.claim_captain(3));
  a.leave_game();
  EXPECT_TRUE(daily.take_game(0));
  EXPECT_FALSE(d.exists("FARSPAN.LCK"));  // the existing file was used
}

// --- a file system without locks ---

struct Lockless {
  Lockless() { globals::simulate_lockless_file_system(true); }
  ~Lockless() { globals::simulate_lockless_file_system(false); }
};

TEST(NodeLocksWithoutLocks, OneProgramAtATimeRuns) {
  GameDir d;
  Lockless no_locks;
  NodeLocks first, second, daily;
  EXPECT_EQ(first.join_game(), Join::Joined);
  EXPECT_FALSE(first.supported());
  EXPECT_TRUE(d.exists("FARSPAN.RUN"));
  EXPECT_EQ(second.join_game(), Join::Occupied);
  EXPECT_FALSE(daily.take_game(0));
  // The one in the game plays any captain.
  EXPECT_TRUE(first.claim_captain(4));
  first.leave_game();
  EXPECT_FALSE(d.exists("FARSPAN.RUN"));
  EXPECT_TRUE(daily.take_game(0));
  EXPECT_EQ(second.join_game(), Join::Occupied);
}

TEST(NodeLocksWithoutLocks, AMarkerLeftByAProgramThatIsGoneIsTakenOver) {
  GameDir d;
  Lockless no_locks;
  // A process that has ended: its number is free, or belongs to a process
  // started later.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  d.write("FARSPAN.RUN", std::to_string(child) + " 1\n");
  NodeLocks next;
  EXPECT_EQ(next.join_game(), Join::Joined);
  // And one naming this very process but started at another time.
  next.leave_game();
  d.write("FARSPAN.RUN", std::to_string(getpid()) + " 1\n");
  EXPECT_EQ(next.join_game(), Join::Joined);
  next.leave_game();
  d.write("FARSPAN.RUN", "rubbish");
  EXPECT_EQ(next.join_game(), Join::Joined);
}

TEST(NodeLocksWithoutLocks, MaintenanceWaitsForTheMarkerToGo) {
  GameDir d;
  Lockless no_locks;
  NodeLocks call, daily;
  ASSERT_EQ(call.join_game(), Join::Joined);
  std::thread t([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    call.leave_game();
  });
  bool told = false;
  EXPECT_TRUE(daily.take_game(5, [&] { told = true; }));
  EXPECT_TRUE(told);
  t.join();
}

// --- record locks on the data files ---

TEST(RecordLocks, AChangeWaitsForTheRecordHeldElsewhereAndAppliesAfterIt) {
  GameDir d;
  auto u = testing_support::mini_universe();
  testing_support::write_universe(d, u);
  globals::Context a, b;
  ASSERT_TRUE(a.PLANETFILE.open(globals::kPlanetFile));
  ASSERT_TRUE(b.PLANETFILE.open(globals::kPlanetFile));
  std::atomic<bool> holding{false};
  std::thread t([&] {
    globals::PLANETREC rec;
    globals::modify_planet(a, 7, rec, [&](globals::PLANETREC& p) {
      holding = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      p.COMMODITIES[2] -= 60;
      return true;
    });
  });
  while (!holding) std::this_thread::yield();
  globals::PLANETREC rec;
  int32_t seen = -1;
  globals::modify_planet(b, 7, rec, [&](globals::PLANETREC& p) {
    seen = p.COMMODITIES[2];  // after a's change, not before
    p.COMMODITIES[2] -= 30;
    return true;
  });
  t.join();
  EXPECT_EQ(seen, 40);
  EXPECT_EQ(testing_support::decode_all<globals::PLANETREC>(d.read("PLANET.DAT"))[7].COMMODITIES[2], 10);
  // Another record was never held up.
  globals::PLANETREC other;
  EXPECT_TRUE(globals::modify_planet(a, 8, other, [](globals::PLANETREC&) { return false; }) == false);
}

TEST(RecordLocks, AppendsFromSeveralProgramsNeverOverwriteEachOther) {
  GameDir d;
  constexpr int kWriters = 4, kEach = 200;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      globals::RecordFile<globals::LOTOREC> f;
      f.create(globals::kLotteryFile);
      for (int k = 0; k < kEach; ++k) {
        globals::LOTOREC t;
        t.OWNER = static_cast<uint8_t>(w + 3);
        t.ACTIVE = true;
        f.append(t);
      }
    });
  }
  for (auto& t : writers) t.join();
  const auto all = testing_support::decode_all<globals::LOTOREC>(d.read("LOTTERY.DAT"));
  ASSERT_EQ(all.size(), static_cast<size_t>(kWriters * kEach));
  std::array<int, kWriters> per{};
  for (const auto& t : all) {
    ASSERT_GE(t.OWNER, 3);
    ASSERT_LT(t.OWNER, 3 + kWriters);
    ++per[static_cast<size_t>(t.OWNER - 3)];
  }
  for (int n : per) EXPECT_EQ(n, kEach);
}

TEST(RecordLocks, AnAppendStopsAtTheLimitCountedUnderTheLock) {
  GameDir d;
  globals::RecordFile<globals::MINES> f;
  f.create(globals::kMinesFile);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f.append_below(globals::MINES{1, 2, true}, 3), std::optional<size_t>(k));
  EXPECT_EQ(f.append_below(globals::MINES{1, 2, true}, 3), std::nullopt);
  EXPECT_EQ(f.count(), 3u);
}

}  // namespace
