// The news, the event files, the sysop log and the date-time stamp, in a
// temporary game directory.
#include <sys/stat.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "comkit/memory_line.h"
#include "globals/context.h"
#include "tests/support/support.h"
#include "utility/logs.h"

namespace {

// A context whose clock stands at the given moment (give or take the test's
// own run time), working in a temporary directory.
class LogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_clock(1990, 3, 1, 9, 5, 7);
    auto l = std::make_unique<comkit::MemoryLine>(" ", true);
    line = l.get();
    ctx.line = std::move(l);
  }
  // Replaces the whole clock, so a test can move to another moment partway through.
  void set_clock(int y, int mo, int d, int h, int mi, int s) {
    comkit::Hooks hooks;
    hooks.start_time = comkit::clock_seconds(y, mo, d, h, mi, s);
    ctx.clock = comkit::Clock(hooks);
  }

  testing_support::GameDir dir;
  globals::Context ctx;
  comkit::MemoryLine* line = nullptr;
};

TEST_F(LogsTest, DateTimeStampAndSecondsOfDay) {
  EXPECT_EQ(utility::DATE_TIME(ctx), "03/01/1990 @ 09:05:07");
  set_clock(1999, 12, 31, 23, 59, 59);
  EXPECT_EQ(utility::DATE_TIME(ctx), "12/31/1999 @ 23:59:59");
  set_clock(2024, 6, 1, 18, 30, 0);
  // 18 hours and 30 minutes are 64800 + 1800 = 66600 seconds; midnight starts again at 0.
  EXPECT_EQ(utility::CALCTIME(ctx), 66600);
  set_clock(2024, 6, 1, 0, 0, 0);
  EXPECT_EQ(utility::CALCTIME(ctx), 0);
}

// The header belongs to the creation of the file. The second call finds the file there and adds
// only its own line.
TEST_F(LogsTest, FirstNewsItemComesAfterTheHeader) {
  utility::LOGIT(ctx, "FIRST ITEM");
  utility::LOGIT(ctx, "SECOND ITEM");
  const std::string dashes(76, '-');
  EXPECT_EQ(dir.read("FSNEWS.ASC"),
            "                           The FARSPAN\r\n"
            "                  \"The Paper that you take with You\"\r\n" +
                dashes + "\r\n                      StarDate: 03/01/1990 @ 09:05:07\r\n" + dashes +
                "\r\nFIRST ITEM\r\nSECOND ITEM\r\n");
}

// File names are matched without regard to case. Otherwise, where case matters, a second file
// would be started and the news split between the two. As the file exists, no header is added.
TEST_F(LogsTest, NewsAppendsToAnExistingFileOfAnyCase) {
  dir.write("fsnews.asc", "OLD\r\n");
  utility::LOGIT(ctx, "NEW");
  EXPECT_EQ(dir.read("fsnews.asc"), "OLD\r\nNEW\r\n");
  EXPECT_FALSE(dir.exists("FSNEWS.ASC"));
}

// The player number becomes the file's extension, and each event is appended as a line of its own.
// Showing them uses the file up, so a player sees each event once.
TEST_F(LogsTest, EventsAreShownTogetherThenDeleted) {
  utility::HAPPANED(ctx, 7, "ATTACKED BY BOB");
  utility::HAPPANED(ctx, 7, "PORTED 5 CRUISERS");
  EXPECT_EQ(dir.read("PLAYERS.7"), "ATTACKED BY BOB\r\nPORTED 5 CRUISERS\r\n");
  utility::SHOWHAPPENS(ctx, 7);
  EXPECT_EQ(line->local_out,
            "The Following has happaned since you last Played:\r\n"
            "ATTACKED BY BOB\r\nPORTED 5 CRUISERS\r\n"
            "                     [Press any key to CONTINUE]\r\n");
  EXPECT_FALSE(dir.exists("PLAYERS.7"));
  // The captured output accumulates, so it is emptied here; otherwise the first showing would hide
  // whether the second printed anything.
  line->local_out.clear();
  utility::SHOWHAPPENS(ctx, 7);  // nothing left: nothing shown
  EXPECT_EQ(line->local_out, "");
}

TEST_F(LogsTest, SysopLogHeaderEntryAndBothLineForms) {
  // OPENSYSOP takes the name and alias for its entry line from CURRENTPLYR, so they are set before
  // the log is opened.
  ctx.CURRENTPLYR.NAME = "JOHN SMITH";
  ctx.CURRENTPLYR.ALIAS = "ZED";
  utility::OPENSYSOP(ctx);
  // With 0 the text is indented by three spaces under the player's entry; with 1 it starts at the
  // margin and here leaves the file without a line end.
  utility::WRITESYSOP(ctx, "-->Lands on EARTH", 0);
  utility::WRITESYSOP(ctx, "GAME COMPLETED NORMALLY", 1);
  utility::CLOSESYSOP(ctx);
  const std::string first = "                          FARSPAN SYSOP LOG FILE\r\n"
                            "                          created: 03/01/1990 @ 09:05:07\r\n" +
                            std::string(76, '-') + "\r\n \r\n"
                            "JOHN SMITH (ZED) Entered the FARSPAN on 03/01/1990 @ 09:05:07\r\n"
                            "   -->Lands on EARTH\r\n"
                            "GAME COMPLETED NORMALLY";
  EXPECT_EQ(dir.read("FS_SYSOP.ASC"), first);
  // The next call's single-space line completes the last one.
  utility::OPENSYSOP(ctx);
  // Closed at once, so the file holds just what opening adds to an existing log: the single-space
  // line and a new entry, with no second header.
  utility::CLOSESYSOP(ctx);
  EXPECT_EQ(dir.read("FS_SYSOP.ASC"),
            first + " \r\nJOHN SMITH (ZED) Entered the FARSPAN on 03/01/1990 @ 09:05:07\r\n");
}

TEST_F(LogsTest, WriteFailureIsARunTimeError) {
  // A directory under the event file's name makes it impossible to open for writing. The relative
  // path works because the fixture's directory is the current one.
  ASSERT_EQ(::mkdir("PLAYERS.9", 0755), 0);
  EXPECT_THROW(utility::HAPPANED(ctx, 9, "X"), comkit::RunTimeError);
}

}  // namespace
