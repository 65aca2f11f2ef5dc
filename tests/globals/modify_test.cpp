// Read-modify-write of shared records: the change applies to the record as
// it is in the file now, a refused change writes nothing.
#include <gtest/gtest.h>

#include "globals/context.h"
#include "tests/support/support.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using testing_support::decode_all;

// A universe on disk with a Context that has its captains and planets open. Member order matters:
// cd enters dir before the constructor body opens the files, and on the way out ctx is destroyed
// first, then the old working directory is restored, then dir goes.
struct Fixture {
  Fixture() : u(testing_support::mini_universe()) {
    testing_support::write_universe(dir, u);
    // EXPECT rather than ASSERT, since a constructor cannot use the return that ASSERT makes on
    // failure.
    EXPECT_TRUE(ctx.PLAYERS.open(globals::kPlayersFile));
    EXPECT_TRUE(ctx.PLANETFILE.open(globals::kPlanetFile));
  }
  testing_support::TempDir dir;
  testing_support::ScopedChdir cd{dir.path()};
  testing_support::MiniUniverse u;
  globals::Context ctx;
};

TEST(ModifyRecords, PlanetChangeAppliesToWhatIsInTheFileNow) {
  Fixture f;
  // Another node sold 30 units meanwhile: the stale copy in memory says 100.
  f.u.planets[7].COMMODITIES[4] = 70;
  // Rewritten while f.ctx already has the file open, as another program would do it.
  testing_support::write_universe(f.dir, f.u);
  PLANETREC rec;
  rec.COMMODITIES[4] = 100;
  EXPECT_TRUE(globals::modify_planet(f.ctx, 7, rec, [](PLANETREC& p) {
    p.COMMODITIES[4] -= 50;
    return true;
  }));
  // 70 in the file less 50 is 20; starting from the 100 in rec would have given 50.
  EXPECT_EQ(rec.COMMODITIES[4], 20);
  EXPECT_EQ(decode_all<PLANETREC>(f.dir.read("PLANET.DAT"))[7].COMMODITIES[4], 20);
}

TEST(ModifyRecords, RefusedChangeWritesNothingAndRefreshesTheCopy) {
  Fixture f;
  f.u.planets[7].COMMODITIES[4] = 10;
  testing_support::write_universe(f.dir, f.u);
  const std::string before = f.dir.read("PLANET.DAT");
  PLANETREC rec;
  // 10 is less than 50, so the change returns false before touching the record; rec still receives
  // the 10 that was read.
  EXPECT_FALSE(globals::modify_planet(f.ctx, 7, rec, [](PLANETREC& p) {
    if (p.COMMODITIES[4] < 50) return false;
    p.COMMODITIES[4] -= 50;
    return true;
  }));
  EXPECT_EQ(rec.COMMODITIES[4], 10);
  EXPECT_EQ(f.dir.read("PLANET.DAT"), before);
}

TEST(ModifyRecords, CaptainChangeRefreshesTheSummaryLikeUpdateplayer) {
  Fixture f;
  f.u.players[4].NAME = "MARY JONES";
  f.u.players[4].ALIAS = "MARY";
  f.u.players[4].MONEY = 100;
  testing_support::write_universe(f.dir, f.u);
  PLAYREC rec;
  // rec starts blank, so the alias expected in PLAYERDATA below can only have come from the record
  // in the file.
  EXPECT_TRUE(globals::modify_player(f.ctx, 4, rec, [](PLAYREC& p) {
    p.MONEY += 900;
    p.XLOC = 77;
    p.TURNS = 3;
    return true;
  }));
  EXPECT_EQ(decode_all<PLAYREC>(f.dir.read("PLAYERS.DAT"))[4].MONEY, 1000);
  EXPECT_EQ(f.ctx.PLAYERDATA[4].PALIAS.str(), "MARY");
  EXPECT_EQ(f.ctx.PLAYERDATA[4].PXLOC, 77);
  EXPECT_EQ(f.ctx.PLAYERDATA[4].PTURNS, 0);  // turns keep their start-up value
}

TEST(ModifyRecords, RecordNumbersOutOfRangeAreRangeErrors) {
  Fixture f;
  PLANETREC pl;
  PLAYREC p;
  auto any = [](auto&) { return true; };
  // The planet file holds 352 records numbered from 0, so 351 is the last and 352 the first number
  // refused. The change itself would accept anything, which leaves the number as the only cause of
  // the throw.
  EXPECT_THROW(globals::modify_planet(f.ctx, 352, pl, any), comkit::RunTimeError);
  EXPECT_THROW(globals::modify_player(f.ctx, -1, p, any), comkit::RunTimeError);
}

}  // namespace
