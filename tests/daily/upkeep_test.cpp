/*
 * Runs the captains' daily upkeep in process on a small universe and checks the files and the
 * local screen it leaves. The upkeep tests edit the in-memory universe u, write it to the
 * temporary directory, and after the upkeep read the files back, so the assertions are on what
 * reached the disk. Where teams matter, TEAMINIT has to run after the team file is written and
 * before CAPTAIN_UPKEEP, because it fills the team table in ctx that the upkeep settles. Deaths
 * tie the files together: one dead captain touches his record, his team, his tickets, his planets
 * and his mates' notice files.
 */
#include "tests/daily/fixture.h"
#include "utility/files.h"

namespace daily_test {
namespace {

const std::string kBlank(35, ' ');

TEST(NewTurns, TwoDaysAtMostElseBackToOne) {
  struct Case {
    uint16_t before;
    bool empire;
    uint16_t after;
  } cases[] = {{50, false, 100}, {51, false, 50}, {0, false, 50}, {100, false, 50},
               {5, true, 5},     {100, true, 100}, {101, true, 50}, {65535, false, 50}};
  // With 50 turns a day the cap is 100: 50 becomes 100, but 51 would give 101 and falls back to
  // 50. The empire gains nothing and is only cut back above 100. 65535 guards the 16-bit sum,
  // which would wrap to 49 and look acceptable.
  for (const auto& c : cases) EXPECT_EQ(daily::new_turns(c.before, 50, c.empire), c.after) << c.before;
}

TREC team(const std::string& name, int leader, int member) {
  TREC t;
  t.NAME = name;
  // The leader always takes the first slot; a member of 0 leaves the second one open.
  t.PLYRS = {static_cast<uint8_t>(leader), static_cast<uint8_t>(member)};
  t.LEADER = static_cast<uint8_t>(leader);
  t.ACTIVE = true;
  return t;
}

class UpkeepTest : public DailyTest {};

TEST_F(UpkeepTest, FreesTheDeadWithTheirTeamsTicketsAndPlanets) {
  auto member = [&](int n, const std::string& name, int t, int leader, bool dead) {
    PLAYREC& p = captain(n, name);
    p.TEAM = static_cast<int16_t>(t);
    p.TEAMLEADER = static_cast<int16_t>(leader);
    p.DEAD = dead;
    // A different sum for each captain shows later that freeing a record leaves its other fields
    // alone.
    p.MONEY = 1000 * n;
  };
  member(3, "Dead Leader", 1, 3, true);
  member(4, "Survivor", 1, 3, false);
  member(5, "Lonely", 2, 5, true);
  member(6, "Dead Member", 3, 7, true);
  member(7, "Boss", 3, 7, false);
  captain(8, "Shielded").PROTECT = 2;
  u.players[8].TURNS = 51;
  captain(9, "Plain").TURNS = 0;
  u.players[10].WORK1 = 5;
  u.planets[200].CONTROL = 3;
  u.planets[201].CONTROL = 3;
  u.planets[202].CONTROL = 4;
  write(false);
  // TEAM counts from 1 while the file counts from 0, so BETA is team 2. When it goes, GAMMA moves
  // from 3 to 2 and captain 7's TEAM has to follow.
  write_teams({team("ALPHA", 3, 4), team("BETA", 5, 0), team("GAMMA", 7, 6)});
  // Numbers 24 and 25 are never drawn, so these tickets cannot win.
  write_tickets({ticket(3, {0, 24, 25}), ticket(4, {0, 24, 25}), ticket(6, {1, 24, 25})});
  utility::TEAMINIT(*ctx);

  daily::CAPTAIN_UPKEEP(*ctx);

  const auto p = players();
  for (int n : {3, 5, 6}) {
    EXPECT_EQ(p[n].NAME.str(), kBlank) << n;
    EXPECT_EQ(p[n].ALIAS.str(), kBlank) << n;
    EXPECT_EQ(p[n].TEAM, -1) << n;
    EXPECT_FALSE(p[n].DEAD) << n;
    EXPECT_EQ(p[n].MONEY, 1000 * n) << n;  // the rest of a freed record stays
  }
  EXPECT_EQ(p[4].TEAM, 1);
  EXPECT_EQ(p[4].TEAMLEADER, 4);
  EXPECT_EQ(p[7].TEAM, 2);  // BETA was dropped, GAMMA closed up
  // TEAM.DAT byte for byte: the survivor moves to slot 0 and leads the team,
  // nothing else of ALPHA changes; BETA is gone.
  TREC alpha = team("ALPHA", 3, 4), gamma = team("GAMMA", 7, 6);
  alpha.PLYRS = {4, 0};
  alpha.LEADER = 4;
  gamma.PLYRS = {7, 0};
  EXPECT_EQ(dir.read("TEAM.DAT"), encode_all(std::vector<TREC>{alpha, gamma}));
  const auto t = teams();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].NAME.str(), "ALPHA");
  EXPECT_EQ(t[0].PLYRS, (std::array<uint8_t, 2>{4, 0}));
  EXPECT_EQ(t[0].LEADER, 4);  // not the dead founder, whose record is freed
  EXPECT_EQ(t[1].NAME.str(), "GAMMA");
  EXPECT_EQ(t[1].PLYRS, (std::array<uint8_t, 2>{7, 0}));
  EXPECT_EQ(lines("PLAYERS.4"),
            std::vector<std::string>{"Due to the untimely death of your team leader, you have been Promoted!"});
  EXPECT_EQ(lines("PLAYERS.7"), std::vector<std::string>{"One of the members of your Team was Eliminated!"});

  const auto pl = planets();
  EXPECT_EQ(pl[200].CONTROL, 255);
  EXPECT_EQ(pl[201].CONTROL, 255);
  EXPECT_EQ(pl[202].CONTROL, 4);
  EXPECT_EQ(pl[203].CONTROL, 0);
  const auto tk = tickets();
  ASSERT_EQ(tk.size(), 3u);
  EXPECT_FALSE(tk[0].ACTIVE);
  EXPECT_TRUE(tk[1].ACTIVE);
  EXPECT_FALSE(tk[2].ACTIVE);

  EXPECT_EQ(p[8].PROTECT, 1);
  EXPECT_EQ(p[8].TURNS, 50);
  EXPECT_EQ(p[9].PROTECT, 0);
  EXPECT_EQ(p[9].TURNS, 50);
  EXPECT_EQ(p[0].TURNS, 100);
  EXPECT_EQ(p[2].TURNS, 50);  // the empire gets no turns
  EXPECT_EQ(p[10].WORK1, 0);
  EXPECT_NE(screen->local_out.find("                  FARSPAN DAILY MAINTAINCE in Progress...\r\n\r\n"),
            std::string::npos);
  // The trailing backslash is a progress character; the backspace before DONE! moves back onto it
  // so that it is overwritten.
  EXPECT_NE(screen->local_out.find("   \xAF\xAFGiving each player 50 turns...\\"), std::string::npos);
  EXPECT_NE(screen->local_out.find("\bDONE!\r\n"), std::string::npos);
}

TEST_F(UpkeepTest, TheLastMemberLeavingEmptiesTheTeamFile) {
  captain(3, "Alone").TEAM = 1;
  u.players[3].DEAD = true;
  write(false);
  write_teams({team("SOLO", 3, 0)});
  utility::TEAMINIT(*ctx);
  daily::CAPTAIN_UPKEEP(*ctx);
  // With no team left the file is removed, not left behind empty.
  EXPECT_FALSE(dir.exists("TEAM.DAT"));
  EXPECT_EQ(ctx->TEAMCNT, 0);
}

TEST_F(UpkeepTest, BadTeamReferencesChangeNoTeam) {
  captain(3, "Lost").TEAM = 30;  // beyond the table
  u.players[3].DEAD = true;
  captain(4, "Stranger").TEAM = 1;  // not listed in team 1
  u.players[4].DEAD = true;
  captain(5, "Member").TEAM = 1;
  write(false);
  // A slot naming captain 200 reads as an open slot.
  write_teams({team("ODD", 200, 5)});
  // Read before TEAMINIT, so a rewrite by either the loading or the upkeep would show.
  const std::string before = dir.read("TEAM.DAT");
  utility::TEAMINIT(*ctx);
  // Only the table in memory has the slot cleared; the file keeps the 200, as no team changes.
  EXPECT_EQ(ctx->TEAMDATA[1].PLYRS[0], 0);
  daily::CAPTAIN_UPKEEP(*ctx);
  EXPECT_EQ(dir.read("TEAM.DAT"), before);
  const auto p = players();
  EXPECT_EQ(p[3].TEAM, -1);
  EXPECT_EQ(p[4].TEAM, -1);
  EXPECT_EQ(p[5].TEAM, 1);
  EXPECT_NE(screen->local_out.find("names team 30, which does not exist"), std::string::npos);
  EXPECT_NE(screen->local_out.find("is not listed in team 1"), std::string::npos);
  EXPECT_NE(screen->local_out.find("names captain 200"), std::string::npos);
}

TEST_F(UpkeepTest, ShortFilesAreRefusedBeforeAnythingChanges) {
  struct Case {
    size_t players, planets;
    std::string message;
  } cases[] = {
      {40, 352, "PLAYERS.DAT is damaged (40 of 101 records)! Please inform SYSOP!"},
      {0, 352, "PLAYERS.DAT is damaged (0 of 101 records)! Please inform SYSOP!"},
      {102, 351, "PLANET.DAT is damaged (351 of 352 records)! Please inform SYSOP!"},
      {102, 0, "PLANET.DAT is damaged (0 of 352 records)! Please inform SYSOP!"},
  };
  for (const auto& c : cases) {
    u = testing_support::mini_universe();
    u.players.resize(c.players);
    u.planets.resize(c.planets);
    reset_context(1);
    write(false);
    std::string bytes = dir.read("PLAYERS.DAT");
    // The record count rounds down: with 0 players the file still holds 100 bytes, yet 0 records
    // are reported.
    bytes.resize(bytes.size() + 100);  // a partial record at the end
    dir.write("PLAYERS.DAT", bytes);
    const std::string planets = dir.read("PLANET.DAT");
    // Stays -1 if the upkeep returns without throwing, which fails the check below.
    int code = -1;
    try {
      daily::CAPTAIN_UPKEEP(*ctx);
    } catch (const comkit::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, globals::kDataMissing) << c.message;
    EXPECT_NE(screen->local_out.find(c.message + "\r\n"), std::string::npos) << screen->local_out;
    EXPECT_EQ(dir.read("PLAYERS.DAT"), bytes);
    EXPECT_EQ(dir.read("PLANET.DAT"), planets);
  }
}

}  // namespace
}  // namespace daily_test
