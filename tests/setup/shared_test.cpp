// The two shared routines the set-up program uses: the race draw and the
// local-use defaults.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "comkit/comkit.h"
#include "utility/prompts.h"

namespace {

TEST(NewRace, DrawsEveryRaceButTheEmpireEvenly) {
  comkit::Comkit ck;
  ck.rng.set_seed(4711);
  // One counter for each index from 0 to 10. The ASSERT below keeps the index within the array.
  std::array<int, 11> seen{};
  for (int i = 0; i < 9000; ++i) {
    const int r = utility::NEWRACE(ck);
    ASSERT_TRUE(r == 0 || (r >= 2 && r <= 9)) << r;
    ++seen[static_cast<size_t>(r)];
  }
  // 9000 draws over nine races average 1000 each, with a standard deviation near 30, so 150 is a
  // wide margin.
  for (int r : {0, 2, 3, 4, 5, 6, 7, 8, 9}) EXPECT_NEAR(seen[static_cast<size_t>(r)], 1000, 150) << r;
}

TEST(NewRace, DrawsWithinOneClockTickStillDiffer) {
  comkit::Comkit ck;
  std::set<int> races;
  // No seed is set here. A generator started afresh from the clock for each draw would repeat one
  // race within a tick.
  for (int i = 0; i < 40; ++i) races.insert(utility::NEWRACE(ck));
  EXPECT_GE(races.size(), 5u);
}

TEST(LocalUse, SetsUpALocalSysop) {
  comkit::Comkit ck;
  // Values unlike the expected ones are set first, so that the overwriting shows.
  ck.USERFIRST = "JANE";
  ck.USERLAST = "DOE";
  ck.LOCAL = false;
  utility::LOCALUSEAGE(ck);
  EXPECT_EQ(ck.ANSI, 1);
  EXPECT_TRUE(ck.LOCAL);
  EXPECT_TRUE(ck.SNOOP);
  EXPECT_FALSE(ck.EXTENDEDCHARS);
  EXPECT_EQ(ck.INACTIVEVAL, 5);
  EXPECT_EQ(ck.PORTNUM, 0);
  EXPECT_EQ(ck.TIMEREMAINING, 100);
  EXPECT_EQ(ck.USERFIRST, "SYSOP");
  EXPECT_EQ(ck.USERLAST, "");
  EXPECT_EQ(ck.USERNAME, "SYSOP");
  EXPECT_EQ(ck.USERSECURITY, 32000);
  EXPECT_EQ(ck.BAUDSTRING, "");
  EXPECT_EQ(ck.USERCITYSTATE, "");
}

}  // namespace
