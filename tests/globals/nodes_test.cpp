// The own captain's record merged with what other nodes changed in it, and
// the rules every change of a shared record keeps: no wait for keys while
// it is locked, the lock released however the change ends.
#include <gtest/gtest.h>

#include <functional>

#include "comkit/memory_line.h"
#include "globals/context.h"
#include "globals/nodes.h"
#include "tests/support/support.h"

namespace {

using globals::merge_captain;
using globals::PLANETREC;
using globals::PLAYREC;
using testing_support::decode_all;

// The harness's captain with money, cargo, weapons and a team to merge.
PLAYREC captain() {
  testing_support::MiniUniverse u = testing_support::mini_universe();
  PLAYREC& p = testing_support::make_captain(u, 3, "ZED");
  p.MONEY = 1000;
  p.FREIGHTERS = 2;
  p.COMMODITIES[3] = 50;
  p.TURNS = 40;
  p.WEAPONTYPE = 2;
  p.WEAPON_EFFECT = 90;
  p.TEAM = 2;
  return p;
}

struct MergeCase {
  const char* what;
  void (*mine)(PLAYREC&);
  void (*other)(PLAYREC&);
  void (*expect)(PLAYREC&);
};

const MergeCase kMerges[] = {
    {"nobody else changed anything", [](PLAYREC& p) { p.MONEY = 400; p.XLOC = 11; }, [](PLAYREC&) {},
     [](PLAYREC& p) { p.MONEY = 400; p.XLOC = 11; }},
    {"ported goods while the caller spent", [](PLAYREC& p) { p.MONEY -= 300; p.COMMODITIES[3] -= 20; },
     [](PLAYREC& p) { p.MONEY += 5000; p.COMMODITIES[3] += 7; p.HOMERS += 2; },
     [](PLAYREC& p) { p.MONEY = 5700; p.COMMODITIES[3] = 37; p.HOMERS = 2; }},
    {"a battle's losses while the caller bought cruisers", [](PLAYREC& p) { p.CRUISERS += 50; },
     [](PLAYREC& p) { p.CRUISERS -= 80; p.WEAPON_EFFECT -= 1; }, [](PLAYREC& p) { p.CRUISERS = 70; p.WEAPON_EFFECT = 89; }},
    {"losses larger than what the caller kept stop at none", [](PLAYREC& p) { p.CRUISERS = 10; },
     [](PLAYREC& p) { p.CRUISERS = 0; }, [](PLAYREC& p) { p.CRUISERS = 0; }},
    {"a count only the other node changed", [](PLAYREC& p) { p.XLOC = 12; }, [](PLAYREC& p) { p.SHIELDS = 9; },
     [](PLAYREC& p) { p.XLOC = 12; p.SHIELDS = 9; }},
    {"killed in battle while on line", [](PLAYREC& p) { p.TURNS = 39; },
     [](PLAYREC& p) { p.DEAD = true; p.SHIELDS = 0; p.CRUISERS = 0; },
     [](PLAYREC& p) { p.TURNS = 39; p.DEAD = true; p.CRUISERS = 0; }},
    {"weapons lost in a misfire while the caller moved", [](PLAYREC& p) { p.XLOC = 500; },
     [](PLAYREC& p) { p.WEAPONTYPE = 0; p.WEAPON_EFFECT = 0; },
     [](PLAYREC& p) { p.XLOC = 500; p.WEAPONTYPE = 0; p.WEAPON_EFFECT = 0; }},
    {"the team renumbered by another node", [](PLAYREC&) {}, [](PLAYREC& p) { p.TEAM = 1; },
     [](PLAYREC& p) { p.TEAM = 1; }},
    {"a field both changed that is no count keeps the caller's", [](PLAYREC& p) { p.TEAM = -1; p.TEAMNAME = "X"; },
     [](PLAYREC& p) { p.TEAM = 1; p.TEAMNAME = "OTHER"; }, [](PLAYREC& p) { p.TEAM = -1; p.TEAMNAME = "X"; }},
    {"a homer placed by the caller and a flag set elsewhere", [](PLAYREC& p) { p.VISIT[40] = true; },
     [](PLAYREC& p) { p.VISIT[41] = true; p.SPECIAL[2] = true; },
     [](PLAYREC& p) { p.VISIT[40] = p.VISIT[41] = true; p.SPECIAL[2] = true; }},
    {"sums stay within a longint", [](PLAYREC& p) { p.MONEY = 2000000000; },
     [](PLAYREC& p) { p.MONEY = 2000000000; }, [](PLAYREC& p) { p.MONEY = INT32_MAX; }},
    {"turns stay within a word", [](PLAYREC& p) { p.TURNS = 65000; }, [](PLAYREC& p) { p.TURNS = 1000; },
     [](PLAYREC& p) { p.TURNS = 65535; }},
};

TEST(MergeCaptain, BothSidesChangesAreKept) {
  for (const MergeCase& c : kMerges) {
    const PLAYREC base = captain();
    PLAYREC mine = base, file = base, want = base;
    c.mine(mine);
    c.other(file);
    c.expect(want);
    EXPECT_EQ(globals::encode_record(merge_captain(base, mine, file)), globals::encode_record(want)) << c.what;
  }
}

TEST(MergeCaptain, UnusedBytesOfAStringOnlyTheOtherSideChangedArePassedOn) {
  const PLAYREC base = captain();
  PLAYREC file = base;
  file.TEAMNAME.chars[20] = 'Q';  // past its length: a byte nobody reads, yet part of the record
  EXPECT_EQ(merge_captain(base, base, file).TEAMNAME.chars[20], 'Q');
}

// Two nodes on one game: `me` plays captain 5, `other` changes what it
// likes. A node that watches for its captain's loss plays in LossFixture.
template <class Node>
struct TwoNodes {
  TwoNodes() {
    u.players[5] = captain();
    u.players[6] = captain();
    u.players[6].NAME = "MARY JONES";
    u.players[6].ALIAS = "MAY";
    testing_support::write_universe(dir, u);
    EXPECT_TRUE(me.PLAYERS.open(globals::kPlayersFile));
    EXPECT_TRUE(me.PLANETFILE.open(globals::kPlanetFile));
    EXPECT_TRUE(other.PLAYERS.open(globals::kPlayersFile));
    EXPECT_TRUE(other.PLANETFILE.open(globals::kPlanetFile));
    me.PLAYERNUM = 5;
    EXPECT_TRUE(me.PLAYERS.read(5, me.CURRENTPLYR));
    globals::play_captain(me, 5);
  }
  PLAYREC in_file(int n) const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")).at(static_cast<size_t>(n)); }
  // Another node changes captain 5.
  void elsewhere(const std::function<void(PLAYREC&)>& change) {
    globals::modify_player(other, 5, other.PLAYER2, [&](PLAYREC& p) {
      change(p);
      return true;
    });
  }
  void port_to_me(int32_t money) {
    elsewhere([&](PLAYREC& p) { p.MONEY += money; });
  }

  testing_support::GameDir dir;
  testing_support::MiniUniverse u = testing_support::mini_universe();
  Node me;
  globals::Context other;
};
using Fixture = TwoNodes<globals::Context>;

TEST(OwnCaptain, AnotherNodesChangeSurvivesTheCallsNextWrite) {
  Fixture f;
  f.port_to_me(5000);
  f.me.CURRENTPLYR.MONEY -= 300;  // spent on this node meanwhile
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).MONEY, 5700);
  // The working copy holds what was written, and the next write adds
  // nothing twice.
  EXPECT_EQ(f.me.CURRENTPLYR.MONEY, 5700);
  f.me.CURRENTPLYR.MONEY -= 700;
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).MONEY, 5000);
}

TEST(OwnCaptain, ARefreshShowsOtherNodesChangesWithoutWriting) {
  Fixture f;
  f.me.CURRENTPLYR.CRUISERS += 1;  // not written yet
  f.port_to_me(250);
  const std::string before = f.dir.read("PLAYERS.DAT");
  globals::refresh_own_captain(f.me);
  EXPECT_EQ(f.me.CURRENTPLYR.MONEY, 1250);
  EXPECT_EQ(f.me.CURRENTPLYR.CRUISERS, 101);
  EXPECT_EQ(f.dir.read("PLAYERS.DAT"), before);
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).MONEY, 1250);
  EXPECT_EQ(f.in_file(5).CRUISERS, 101);
}

TEST(OwnCaptain, OtherRecordsAndOtherBuffersAreWrittenAsTheyStand) {
  Fixture f;
  // Captain 6 is nobody's on this node: the buffer is the record.
  PLAYREC six = f.in_file(6);
  f.port_to_me(1);  // unrelated
  six.MONEY = 42;
  globals::UPDATEPLAYER(f.me, six, 6);
  EXPECT_EQ(f.in_file(6).MONEY, 42);
}

TEST(OwnCaptain, TheOwnRecordWrittenFromAnotherBufferGoesAsIfTheCallWereAlone) {
  // The sysop's editor edits himself in PLAYER2, writes it, and makes it
  // his working copy: the edit counts once.
  Fixture f;
  f.me.PLAYER2 = f.in_file(5);
  f.me.PLAYER2.MONEY = 5000;
  globals::UPDATEPLAYER(f.me, f.me.PLAYER2, 5);
  f.me.CURRENTPLYR = f.me.PLAYER2;
  f.me.CURRENTPLYR.TURNS -= 1;
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).MONEY, 5000);
  EXPECT_EQ(f.in_file(5).TURNS, 39);
  // Written without taking it as the working copy, the next write of
  // CURRENTPLYR puts it back, as it always did; only other nodes' changes
  // are merged.
  f.me.PLAYER2 = f.in_file(5);
  f.me.PLAYER2.MINES = 12;
  globals::UPDATEPLAYER(f.me, f.me.PLAYER2, 5);
  f.port_to_me(100);
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).MINES, 0);
  EXPECT_EQ(f.in_file(5).MONEY, 5100);
}

TEST(OwnCaptain, ItsOwnChangeThroughModifyPlayerCountsOnce) {
  Fixture f;
  globals::modify_player(f.me, 5, f.me.PLAYER2, [](PLAYREC& p) {
    p.SHIELDS += 30;
    return true;
  });
  f.me.CURRENTPLYR.SHIELDS += 30;  // the call keeps its copy in step
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).SHIELDS, 30);
}

TEST(OwnCaptain, OtherNodesChangesMadeBeforeItsOwnModifyPlayerAreKept) {
  // The team renumbering changes every captain with modify_player, the
  // call's own too, after goods were ported to him.
  Fixture f;
  f.port_to_me(700);
  globals::modify_player(f.me, 5, f.me.PLAYER2, [](PLAYREC& p) {
    --p.TEAM;
    return true;
  });
  --f.me.CURRENTPLYR.TEAM;
  EXPECT_EQ(f.me.CURRENTPLYR.MONEY, 1700);
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).MONEY, 1700);
  EXPECT_EQ(f.in_file(5).TEAM, 1);
}

TEST(OwnCaptain, AProgramThatPlaysNobodyWritesEveryRecordAsItStands) {
  Fixture f;
  globals::Context alone;
  ASSERT_TRUE(alone.PLAYERS.open(globals::kPlayersFile));
  ASSERT_TRUE(alone.PLAYERS.read(5, alone.CURRENTPLYR));
  f.port_to_me(900);
  globals::UPDATEPLAYER(alone, alone.CURRENTPLYR, 5);
  EXPECT_EQ(f.in_file(5).MONEY, 1000);
}

// A node that counts how often it is told its captain was lost, and
// whether anything was locked then.
struct Watching : globals::Context {
  void own_captain_lost() override {
    ++told;
    locked_when_told = locked_when_told || locks_held != 0;
  }
  int told = 0;
  bool locked_when_told = false;
};

using LossFixture = TwoNodes<Watching>;

TEST(LostCaptain, KilledElsewhereHeIsToldOnceAtTheNextMergeAndStaysDead) {
  LossFixture f;
  f.me.CURRENTPLYR.MONEY -= 100;  // not written yet
  f.elsewhere([](PLAYREC& p) {
    p.DEAD = true;
    p.CRUISERS = 0;
  });
  EXPECT_EQ(f.me.told, 0);  // nothing merged yet
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.me.told, 1);
  EXPECT_FALSE(f.me.locked_when_told);
  PLAYREC file = f.in_file(5);
  EXPECT_TRUE(file.DEAD);
  EXPECT_EQ(file.MONEY, 900);
  EXPECT_EQ(file.CRUISERS, 0);
  EXPECT_TRUE(f.me.CURRENTPLYR.DEAD);
  EXPECT_TRUE(f.me.PLAYERDATA[5].PDEAD);
  // No later write brings him back: not his working copy set alive, not
  // another buffer, not a change of his own through modify_player.
  f.me.CURRENTPLYR.DEAD = false;
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_TRUE(f.in_file(5).DEAD);
  f.me.PLAYER2 = f.in_file(5);
  f.me.PLAYER2.DEAD = false;
  f.me.PLAYER2.MINES = 3;
  globals::UPDATEPLAYER(f.me, f.me.PLAYER2, 5);
  EXPECT_TRUE(f.in_file(5).DEAD);
  EXPECT_EQ(f.in_file(5).MINES, 3);
  globals::modify_player(f.me, 5, f.me.PLAYER2, [](PLAYREC& p) {
    p.DEAD = false;
    return true;
  });
  EXPECT_TRUE(f.in_file(5).DEAD);
  EXPECT_EQ(f.me.told, 1);
}

TEST(LostCaptain, EachWayOfMergingTellsHim) {
  struct Case {
    const char* what;
    void (*merge)(Watching&);
  } cases[] = {
      {"a refresh", [](Watching& me) { globals::refresh_own_captain(me); }},
      {"his own change through modify_player", [](Watching& me) {
         globals::modify_player(me, 5, me.PLAYER2, [](PLAYREC& p) {
           ++p.HOMERS;
           return true;
         });
       }},
      {"a change refused", [](Watching& me) { globals::modify_player(me, 5, me.PLAYER2, [](PLAYREC&) { return false; }); }},
      {"his record from another buffer", [](Watching& me) {
         me.PLAYER2 = me.CURRENTPLYR;
         globals::UPDATEPLAYER(me, me.PLAYER2, 5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LossFixture f;
    f.elsewhere([](PLAYREC& p) { p.DEAD = true; });
    c.merge(f.me);
    EXPECT_EQ(f.me.told, 1);
    EXPECT_FALSE(f.me.locked_when_told);
    EXPECT_TRUE(f.me.CURRENTPLYR.DEAD);
    EXPECT_TRUE(f.in_file(5).DEAD);
  }
}

TEST(LostCaptain, StruckOffElsewhereHisRecordStaysFree) {
  LossFixture f;
  f.elsewhere([](PLAYREC& p) { p = globals::blank_player(); });
  f.me.CURRENTPLYR.TURNS -= 1;
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.me.told, 1);
  EXPECT_TRUE(globals::is_free_record(f.in_file(5)));
  EXPECT_TRUE(globals::is_free_record(f.me.CURRENTPLYR));
  f.me.PLAYER2 = captain();
  globals::UPDATEPLAYER(f.me, f.me.PLAYER2, 5);
  EXPECT_TRUE(globals::is_free_record(f.in_file(5)));
}

TEST(LostCaptain, HisOwnDeathAndOtherNodesOtherChangesAreNoLoss) {
  LossFixture f;
  // Goods ported to him, a death of his own (his battle ends the call).
  f.elsewhere([](PLAYREC& p) { p.MONEY += 10; });
  f.me.CURRENTPLYR.DEAD = true;
  globals::UPDATEPLAYER(f.me, f.me.CURRENTPLYR, 5);
  EXPECT_EQ(f.me.told, 0);
  EXPECT_TRUE(f.in_file(5).DEAD);
  EXPECT_EQ(f.in_file(5).MONEY, 1010);
  // Killed in his own battle while also killed elsewhere: his own death.
  LossFixture g;
  g.elsewhere([](PLAYREC& p) { p.DEAD = true; });
  g.me.CURRENTPLYR.DEAD = true;
  globals::UPDATEPLAYER(g.me, g.me.CURRENTPLYR, 5);
  EXPECT_EQ(g.me.told, 0);
  // A program that plays nobody is never told.
  LossFixture h;
  Watching alone;
  ASSERT_TRUE(alone.PLAYERS.open(globals::kPlayersFile));
  ASSERT_TRUE(alone.PLAYERS.read(5, alone.CURRENTPLYR));
  h.elsewhere([](PLAYREC& p) { p.DEAD = true; });
  globals::UPDATEPLAYER(alone, alone.CURRENTPLYR, 5);
  EXPECT_EQ(alone.told, 0);
  EXPECT_FALSE(h.in_file(5).DEAD);
}

TEST(SharedRecords, AWaitForKeysWhileARecordIsLockedIsRefusedAndTheLockGivenBack) {
  Fixture f;
  f.me.line = std::make_unique<comkit::MemoryLine>("Y", true);
  PLANETREC rec;
  EXPECT_THROW(globals::modify_planet(f.me, 4, rec,
                                      [&](PLANETREC& p) {
                                        comkit::GETCHAR(f.me);
                                        p.FORTS = 99;
                                        return true;
                                      }),
               comkit::RunTimeError);
  EXPECT_THROW(globals::modify_player(f.me, 6, f.me.PLAYER2,
                                      [&](PLAYREC&) {
                                        comkit::DELAY(f.me, 10);
                                        return true;
                                      }),
               comkit::RunTimeError);
  EXPECT_EQ(f.me.locks_held, 0);
  // Nothing was written, and both records are free for another node.
  EXPECT_EQ(decode_all<PLANETREC>(f.dir.read("PLANET.DAT"))[4].FORTS, 0);
  EXPECT_TRUE(globals::modify_planet(f.other, 4, rec, [](PLANETREC& p) {
    p.FORTS = 1;
    return true;
  }));
  EXPECT_TRUE(globals::modify_player(f.other, 6, f.other.PLAYER2, [](PLAYREC&) { return true; }));
  // Outside a change the keys are read as ever.
  EXPECT_EQ(comkit::GETCHAR(f.me), 'Y');
}

TEST(SharedRecords, DebrisIsTakenOnceWhoeverMeetsItFirst) {
  Fixture f;
  globals::SPACEJUNK junk;
  junk.DEBRISX = 3;
  junk.DEBRISY = 4;
  junk.item(5) = 77;
  junk.ACTIVE = true;
  globals::append_debris(f.me, junk);
  globals::append_debris(f.me, junk);
  globals::SPACEJUNK got;
  EXPECT_TRUE(globals::take_debris(f.me, 1, got));
  EXPECT_EQ(got.item(5), 77);
  EXPECT_FALSE(globals::take_debris(f.other, 1, got));
  EXPECT_EQ(got.item(5), 0);
  EXPECT_FALSE(globals::take_debris(f.other, 9, got));  // past the end of the file
  const auto file = decode_all<globals::SPACEJUNK>(f.dir.read("DEBRIS.DAT"));
  ASSERT_EQ(file.size(), 2u);
  EXPECT_TRUE(file[0].ACTIVE);
  EXPECT_FALSE(file[1].ACTIVE);
  EXPECT_EQ(file[1].item(5), 77);
}

TEST(SharedRecords, AMineLaidElsewhereIsNotOverwritten) {
  Fixture f;
  globals::INITMINES(f.me);
  globals::INITMINES(f.other);
  EXPECT_TRUE(globals::add_mine(f.me, 1, 1));
  EXPECT_TRUE(globals::add_mine(f.other, 2, 2));  // its table did not know of the first
  EXPECT_TRUE(globals::add_mine(f.me, 3, 3));
  const auto mines = decode_all<globals::MINES>(f.dir.read("MINED.DAT"));
  ASSERT_EQ(mines.size(), 3u);
  EXPECT_EQ(mines[0].MINEDX, 1);
  EXPECT_EQ(mines[1].MINEDX, 2);
  EXPECT_EQ(mines[2].MINEDX, 3);
  // Cleared by one node, the mine keeps the place the file gives it.
  f.other.MINEDATA[0].MINEDX = 999;
  globals::deactivate_mine(f.other, 0);
  EXPECT_EQ(decode_all<globals::MINES>(f.dir.read("MINED.DAT"))[0].MINEDX, 1);
  EXPECT_FALSE(decode_all<globals::MINES>(f.dir.read("MINED.DAT"))[0].ACTIVE);
}

TEST(SharedRecords, AMineIsTakenOnceWhoeverMeetsItFirst) {
  Fixture f;
  // No file: a mine this call alone knows of is taken from its table.
  f.me.MINEDATA[0] = globals::MINES{4, 4, true};
  EXPECT_TRUE(globals::take_mine(f.me, 0));
  EXPECT_FALSE(f.me.MINEDATA[0].ACTIVE);
  EXPECT_FALSE(globals::take_mine(f.me, 0));
  EXPECT_FALSE(f.dir.exists("MINED.DAT"));

  // Both nodes loaded the mines armed.
  f.dir.write("MINED.DAT", testing_support::encode_all(std::vector<globals::MINES>{{1, 1, true}, {2, 2, true}}));
  globals::INITMINES(f.me);
  globals::INITMINES(f.other);
  EXPECT_TRUE(globals::take_mine(f.other, 1));
  EXPECT_FALSE(globals::take_mine(f.me, 1));
  EXPECT_FALSE(f.me.MINEDATA[1].ACTIVE);
  EXPECT_TRUE(f.me.MINEDATA[0].ACTIVE);
  auto mines = decode_all<globals::MINES>(f.dir.read("MINED.DAT"));
  ASSERT_EQ(mines.size(), 2u);
  EXPECT_TRUE(mines[0].ACTIVE);
  EXPECT_FALSE(mines[1].ACTIVE);
  EXPECT_EQ(mines[1].MINEDX, 2);
  // One the file holds is taken as the file has it, place and all.
  f.me.MINEDATA[0].MINEDX = 999;
  EXPECT_TRUE(globals::take_mine(f.me, 0));
  mines = decode_all<globals::MINES>(f.dir.read("MINED.DAT"));
  EXPECT_FALSE(mines[0].ACTIVE);
  EXPECT_EQ(mines[0].MINEDX, 1);
  EXPECT_FALSE(globals::take_mine(f.other, 0));
  // Beyond the file and beyond the table.
  EXPECT_FALSE(globals::take_mine(f.me, 5));
  EXPECT_FALSE(globals::take_mine(f.me, globals::kMineSlots));
  EXPECT_FALSE(globals::take_mine(f.me, -1));
  EXPECT_EQ(f.dir.size("MINED.DAT"), 10u);
}

}  // namespace
