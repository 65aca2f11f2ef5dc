/*
 * Exercises the team, lottery and planet-count helpers against real files in a temporary game
 * directory. Teams go from TEAM.DAT into numbered memory slots, are changed there, and are written
 * back with the player records adjusted to match, so a load has to come before a write. Results
 * are checked in the context, in the bytes on disk and in the text captured from the local screen.
 */
#include "utility/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>  // unlink

#include <memory>

#include "comkit/memory_line.h"
#include "tests/support/support.h"

namespace {

using globals::PLAYREC;
using globals::TREC;
using testing_support::decode_all;
using testing_support::encode_all;

class FilesTest : public ::testing::Test {
 protected:
  // The context takes ownership of the line, so the raw pointer is taken before the move and stays
  // good only while ctx.line holds that object.
  void SetUp() override {
    auto line = std::make_unique<comkit::MemoryLine>();
    screen = line.get();
    ctx.line = std::move(line);
    u = testing_support::mini_universe();
  }
  void TearDown() override { ctx.PLAYERS.close(); }
  static TREC team(const std::string& name, int leader, int member, bool active = true) {
    TREC t;
    t.NAME = name;
    t.PLYRS = {static_cast<uint8_t>(leader), static_cast<uint8_t>(member)};
    t.LEADER = static_cast<uint8_t>(leader);
    t.ACTIVE = active;
    return t;
  }
  // Decodes the file afresh instead of asking ctx.PLAYERS, so a change left only in memory would
  // not pass.
  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }

  testing_support::GameDir dir;
  testing_support::MiniUniverse u;
  globals::Context ctx;
  comkit::MemoryLine* screen = nullptr;
};

TEST_F(FilesTest, LoadsAtMostFiftyTeamsAndClearsImpossibleCaptains) {
  utility::TEAMINIT(ctx);
  EXPECT_EQ(ctx.TEAMCNT, 0);  // no file, no teams
  std::vector<TREC> many;
  for (int n = 1; n <= 55; ++n) many.push_back(team("T" + std::to_string(n), n % 90 + 3, 0));
  // The vector counts from 0 and TEAMDATA from 1, so this is team 2. Captain 120 must be cleared
  // to 0 in both PLYRS and LEADER, while member 4 stays.
  many[1].PLYRS = {120, 4};
  many[1].LEADER = 120;
  dir.write("TEAM.DAT", encode_all(many) + "xyz");  // and a partial record
  utility::TEAMINIT(ctx);
  EXPECT_EQ(ctx.TEAMCNT, 50);
  EXPECT_EQ(ctx.TEAMDATA[1].NAME.str(), "T1");
  EXPECT_EQ(ctx.TEAMDATA[50].NAME.str(), "T50");
  EXPECT_EQ(ctx.TEAMDATA[2].PLYRS, (std::array<uint8_t, 2>{0, 4}));
  EXPECT_EQ(ctx.TEAMDATA[2].LEADER, 0);
  EXPECT_NE(screen->local_out.find("only the first 50"), std::string::npos);
  EXPECT_NE(screen->local_out.find("names captain 120"), std::string::npos);
}

TEST_F(FilesTest, DroppingATeamClosesUpTheNumbers) {
  for (int n : {3, 4, 5}) {
    u.players[static_cast<size_t>(n)].NAME = "C" + std::to_string(n);
    u.players[static_cast<size_t>(n)].TEAM = static_cast<int16_t>(n - 2);
  }
  testing_support::write_universe(dir, u);
  ASSERT_TRUE(ctx.PLAYERS.open(globals::kPlayersFile));
  dir.write("TEAM.DAT", encode_all(std::vector<TREC>{team("A", 3, 0), team("B", 4, 0), team("C", 5, 0)}));
  utility::TEAMINIT(ctx);
  // The player in the game exists twice, as record 5 on disk and as this copy. Renumbering must
  // reach both, or a later save of the copy would bring the old team number back.
  ctx.CURRENTPLYR = u.players[5];
  ctx.PLAYERNUM = 5;
  // Clearing ACTIVE only marks the team; WRITETEAMDATA closes the gap. C moves from slot 3 to slot
  // 2, so player 5 goes from team 3 to team 2.
  ctx.TEAMDATA[2].ACTIVE = false;
  utility::WRITETEAMDATA(ctx);
  EXPECT_EQ(ctx.TEAMCNT, 2);
  const auto t = decode_all<TREC>(dir.read("TEAM.DAT"));
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].NAME.str(), "A");
  EXPECT_EQ(t[1].NAME.str(), "C");
  const auto p = players();
  EXPECT_EQ(p[3].TEAM, 1);
  EXPECT_EQ(p[4].TEAM, 2);  // the dropped team's own number stays
  EXPECT_EQ(p[5].TEAM, 2);
  EXPECT_EQ(ctx.CURRENTPLYR.TEAM, 2);

  // C now sits in slot 2, so these two are all that is left. With no active team the file is
  // removed, not written empty.
  ctx.TEAMDATA[1].ACTIVE = false;
  ctx.TEAMDATA[2].ACTIVE = false;
  utility::WRITETEAMDATA(ctx);
  EXPECT_EQ(ctx.TEAMCNT, 0);
  EXPECT_FALSE(dir.exists("TEAM.DAT"));
}

TEST_F(FilesTest, UnwritableTeamFileEndsWithCodeTen) {
  dir.write("TEAM.DAT", encode_all(std::vector<TREC>{team("A", 3, 0)}));
  // The team must be in memory before the file is replaced: with no teams there would be nothing
  // to write.
  utility::TEAMINIT(ctx);
  // A directory stands where the file must be written, for any user.
  ASSERT_EQ(::unlink(dir.file("TEAM.DAT").c_str()), 0);
  ASSERT_EQ(::mkdir(dir.file("TEAM.DAT").c_str(), 0755), 0);
  // Stays -1 if no ProgramExit is thrown, so a normal return fails the check below.
  int code = -1;
  try {
    utility::WRITETEAMDATA(ctx);
  } catch (const comkit::ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 10);
  EXPECT_NE(screen->local_out.find("SYSTEM ERROR WRITING TEAM DATA FILE!"), std::string::npos);
}

TEST_F(FilesTest, LotteryFileIsCreatedOrOpenedAtItsStart) {
  globals::RecordFile<globals::LOTOREC> f;
  utility::OPENLOTTERY(f);
  EXPECT_TRUE(f.is_open());
  EXPECT_TRUE(dir.exists("LOTTERY.DAT"));
  EXPECT_EQ(f.count(), 0u);
  globals::LOTOREC t;
  t.OWNER = 7;
  f.append(t);
  utility::CLOSELOTTERY(f);
  EXPECT_FALSE(f.is_open());
  // Opening again must keep the record appended before the close.
  utility::OPENLOTTERY(f);
  globals::LOTOREC back;
  ASSERT_TRUE(f.read(0, back));
  EXPECT_EQ(back.OWNER, 7);
  utility::CLOSELOTTERY(f);
}

TEST_F(FilesTest, PlanetCountFromTheSummaries) {
  ctx.PLANETDATA[3].PL_CONTROL = 9;
  ctx.PLANETDATA[300].PL_CONTROL = 9;
  EXPECT_EQ(utility::PLCOUNT(ctx, 9), 2);
  // Two summaries were given to 9 and the other 350 still hold 0, so 352 are counted in all.
  EXPECT_EQ(utility::PLCOUNT(ctx, 0), 350);
}

}  // namespace
