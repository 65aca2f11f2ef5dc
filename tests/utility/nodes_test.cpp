// The shared text files and the team file with several nodes writing: a
// log's header written once, notices added while the captain reads his kept
// for his next call, the team file changed by one node at a time.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "comkit/memory_line.h"
#include "globals/nodes.h"
#include "tests/support/support.h"
#include "utility/files.h"
#include "utility/logs.h"

namespace {

using globals::PLAYREC;
using globals::TREC;
using testing_support::decode_all;
using testing_support::encode_all;

using testing_support::GameDir;

TEST(SharedLogs, ALogCreatedByTwoProgramsAtOnceGetsOneHeader) {
  GameDir d;
  // Both found the log missing, so both bring a header: the one that comes
  // second finds it made.
  EXPECT_TRUE(comkit::create_holding("FSNEWS.ASC", "HEADER A\r\n"));
  EXPECT_FALSE(comkit::create_holding("FSNEWS.ASC", "HEADER B\r\n"));
  EXPECT_EQ(d.read("FSNEWS.ASC"), "HEADER A\r\n");
  // Nothing of the attempt is left behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(d.path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST(SharedLogs, AnEmptyLogThatExistedGetsNoHeaderAsBefore) {
  GameDir d;
  d.write("FSNEWS.ASC", "");
  globals::Context ctx;
  utility::LOGIT(ctx, "news");
  EXPECT_EQ(d.read("FSNEWS.ASC"), "news\r\n");
}

TEST(SharedLogs, NewsFromManyProgramsIsNeverTorn) {
  GameDir d;
  constexpr int kWriters = 4, kEach = 100;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([w] {
      globals::Context ctx;
      for (int k = 0; k < kEach; ++k) utility::LOGIT(ctx, std::string(60, static_cast<char>('A' + w)));
    });
  }
  for (auto& t : writers) t.join();
  const auto lines = comkit::read_text_lines("FSNEWS.ASC");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 5u + kWriters * kEach);  // one header of five lines
  EXPECT_EQ((*lines)[0], "                           The FARSPAN");
  for (size_t i = 5; i < lines->size(); ++i) {
    const std::string& l = (*lines)[i];
    ASSERT_EQ(l.size(), 60u);
    EXPECT_EQ(l.find_first_not_of(l[0]), std::string::npos) << l;
  }
}

TEST(SharedEventFiles, ANoticeAddedWhileTheCaptainReadsIsKeptForHisNextCall) {
  GameDir d;
  globals::Context ctx;
  utility::HAPPANED(ctx, 7, "first");
  const uint64_t shown = comkit::file_size("PLAYERS.7").value_or(0);
  utility::HAPPANED(ctx, 7, "second");  // another node, while the first was shown
  comkit::consume_front("PLAYERS.7", shown);
  EXPECT_EQ(d.read("PLAYERS.7"), "second\r\n");
  comkit::consume_front("PLAYERS.7", 8);
  EXPECT_FALSE(d.exists("PLAYERS.7"));
  // A notice after that starts the file anew.
  utility::HAPPANED(ctx, 7, "third");
  EXPECT_EQ(d.read("PLAYERS.7"), "third\r\n");
}

TEST(SharedEventFiles, ShowingTheNoticesDeletesTheFileAsBeforeWhenNothingWasAdded) {
  GameDir d;
  comkit::Hooks hooks;
  hooks.nodelay = true;
  globals::Context ctx(hooks, std::make_unique<comkit::MemoryLine>(" ", true));
  utility::HAPPANED(ctx, 4, "YOU were Unjustifiably ATTACKED by X");
  utility::SHOWHAPPENS(ctx, 4);
  EXPECT_FALSE(d.exists("PLAYERS.4"));
  auto& line = static_cast<comkit::MemoryLine&>(*ctx.line);
  EXPECT_NE(line.local_out.find("YOU were Unjustifiably ATTACKED by X"), std::string::npos);
}

TEST(SharedTeams, OneNodeAtATimeRewritesTheTeamFile) {
  GameDir d;
  auto u = testing_support::mini_universe();
  testing_support::write_universe(d, u);
  globals::Context a, b;
  ASSERT_TRUE(a.PLAYERS.open(globals::kPlayersFile));
  ASSERT_TRUE(b.PLAYERS.open(globals::kPlayersFile));
  auto add_team = [](globals::Context& c, const std::string& name, int founder) {
    TREC t;
    t.NAME = name;
    t.PLYRS = {static_cast<uint8_t>(founder), 0};
    t.LEADER = static_cast<uint8_t>(founder);
    t.ACTIVE = true;
    c.TEAMDATA[static_cast<size_t>(c.TEAMCNT + 1)] = t;
    ++c.TEAMCNT;
  };
  std::atomic<bool> inside{false};
  std::thread t([&] {
    utility::modify_teams(a, [&](globals::Context& c) {
      inside = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      add_team(c, "FIRST", 3);
      return true;
    });
  });
  while (!inside) std::this_thread::yield();
  int teams_seen = -1;
  utility::modify_teams(b, [&](globals::Context& c) {
    teams_seen = c.TEAMCNT;  // the first team is there: b waited for a
    add_team(c, "SECOND", 4);
    return true;
  });
  t.join();
  EXPECT_EQ(teams_seen, 1);
  const auto teams = decode_all<TREC>(d.read("TEAM.DAT"));
  ASSERT_EQ(teams.size(), 2u);
  EXPECT_EQ(teams[0].NAME.str(), "FIRST");
  EXPECT_EQ(teams[1].NAME.str(), "SECOND");
}

TEST(SharedTeams, ACaptainOnLineRenumberedByADroppedTeamKeepsItAtHisNextWrite) {
  GameDir d;
  auto u = testing_support::mini_universe();
  u.players[5].NAME = "JOHN SMITH";
  u.players[5].ALIAS = "ZED";
  u.players[5].TEAM = 2;
  u.players[5].MONEY = 100;
  testing_support::write_universe(d, u);
  globals::Context me, other;
  ASSERT_TRUE(me.PLAYERS.open(globals::kPlayersFile));
  ASSERT_TRUE(other.PLAYERS.open(globals::kPlayersFile));
  ASSERT_TRUE(me.PLAYERS.read(5, me.CURRENTPLYR));
  globals::play_captain(me, 5);
  utility::FIXPLYRTEAM(other, 1);  // team 1 dropped on another node
  me.CURRENTPLYR.MONEY += 50;
  globals::UPDATEPLAYER(me, me.CURRENTPLYR, 5);
  const PLAYREC five = decode_all<PLAYREC>(d.read("PLAYERS.DAT"))[5];
  EXPECT_EQ(five.TEAM, 1);
  EXPECT_EQ(five.MONEY, 150);
}

}  // namespace
