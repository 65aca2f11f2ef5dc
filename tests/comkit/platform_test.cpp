/*
 * Checks the layer between DOS habits and Linux: file names, drive paths, text files, the clock,
 * the environment hooks and random numbers. File tests work in a temporary directory and compare
 * names or contents, while clock and random tests build Hooks by hand or from the environment and
 * pass them in. Environment variables are cleared again so that later tests do not inherit them.
 */
#include "comkit/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/support.h"

namespace comkit {
namespace {

TEST(Platform, FileNamesMatchWithoutRegardToCase) {
  testing_support::GameDir dir;
  dir.write("players.dat", "x");
  ::mkdir(dir.file("QuickBBS").c_str(), 0755);
  dir.write("QuickBBS/dorinfo1.def", "y");
  EXPECT_EQ(resolve_path("PLAYERS.DAT"), "players.dat");
  EXPECT_TRUE(file_exists("Players.Dat"));
  // Each part of the path is matched separately, so the directory's spelling is corrected as well
  // as the file's.
  EXPECT_EQ(resolve_path("QUICKBBS/DORINFO1.DEF"), "QuickBBS/dorinfo1.def");
  EXPECT_EQ(resolve_path(dir.path() + "/quickbbs/Dorinfo1.def"), dir.path() + "/QuickBBS/dorinfo1.def");
  // A file that does not exist yet keeps the name it is given.
  EXPECT_EQ(resolve_path("FSNEWS.ASC"), "FSNEWS.ASC");
  EXPECT_TRUE(delete_file("PLAYERS.dat"));
  EXPECT_FALSE(file_exists("players.dat"));
}

TEST(Platform, DosPathsMapToLinuxOnes) {
  ::setenv("FARSPAN_DRIVE_C", "/srv/bbs/", 1);
  ::unsetenv("FARSPAN_DRIVE_D");
  // The mapping ends in a slash and the rest of the path begins with one, yet the result holds
  // only one. The case of the names is left alone.
  EXPECT_EQ(dos_to_linux_path("C:\\QUICKBBS\\FARSPAN"), "/srv/bbs/QUICKBBS/FARSPAN");
  EXPECT_EQ(dos_to_linux_path("c:\\QUICKBBS\\"), "/srv/bbs/QUICKBBS/");
  EXPECT_EQ(dos_to_linux_path("D:\\BBS\\FILES"), "/BBS/FILES");  // no mapping: prefix dropped
  EXPECT_EQ(dos_to_linux_path("/home/bbs/doors"), "/home/bbs/doors");
  EXPECT_EQ(dos_to_linux_path("doors\\farspan"), "doors/farspan");
  ::unsetenv("FARSPAN_DRIVE_C");
}

TEST(Platform, TextLinesEndWithCrLfOrLf) {
  testing_support::TempDir dir;
  dir.write("a.txt", "one\r\ntwo\nthree\r\n\r\nlast");
  auto lines = read_text_lines(dir.file("A.TXT"));
  ASSERT_TRUE(lines);
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
  EXPECT_FALSE(read_text_lines(dir.file("missing.txt")));
  dir.write("b.txt", "one\r\ntwo\x1a");  // a DOS end-of-file mark ends the text
  EXPECT_EQ(*read_text_lines(dir.file("b.txt")), (std::vector<std::string>{"one", "two"}));
}

TEST(Platform, TextFilesAppendWholePieces) {
  testing_support::TempDir dir;
  {
    auto f = TextFile::open_append(dir.file("LOG.ASC"));
    f.write_line("first");
  }
  auto f = TextFile::open_append(dir.file("log.asc"));
  f.write("second");
  f.close();
  // The second open used another spelling and must still reach the first file instead of creating
  // a new one. write adds no line end, while write_line adds CR LF.
  EXPECT_EQ(dir.read("LOG.ASC"), "first\r\nsecond");
}

TEST(Platform, ClockStartsAtTheHookAndRunsAtItsRate) {
  Hooks h;
  h.start_time = clock_seconds(1990, 3, 1, 9, 5, 7);
  Clock c(h);
  DateTime t = c.now();
  EXPECT_EQ(t.year, 1990);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.minute, 5);
  EXPECT_EQ(t.second, 7);
  // From second 7 there are 53 seconds to go, so 53000 ms plus one of slack. Only an upper bound
  // is safe to test, as the clock keeps running.
  EXPECT_LE(c.ms_to_next_minute(), 53001);
  h.clock_rate = 60;
  Clock fast(h);
  // 53000 divided by 60 is about 883.3, which rounds up to 884.
  EXPECT_LE(fast.ms_to_next_minute(), 884);  // 53 game seconds at 60 times speed
}

TEST(Platform, HooksComeFromTheEnvironment) {
  ::setenv("FARSPAN_NODELAY", "1", 1);
  ::setenv("FARSPAN_SEED", "42", 1);
  ::setenv("FARSPAN_NOW", "1999-12-31 23:59:59", 1);
  ::setenv("FARSPAN_CLOCK_RATE", "60", 1);
  Hooks h = Hooks::from_environment();
  // Cleared before the first check, because a failing ASSERT leaves the test at once.
  for (const char* v : {"FARSPAN_NODELAY", "FARSPAN_SEED", "FARSPAN_NOW", "FARSPAN_CLOCK_RATE"}) ::unsetenv(v);
  EXPECT_TRUE(h.nodelay);
  ASSERT_TRUE(h.seed);
  EXPECT_EQ(*h.seed, 42u);
  ASSERT_TRUE(h.start_time);
  EXPECT_EQ(Clock(h).now().year, 1999);
  EXPECT_EQ(h.clock_rate, 60);
}

TEST(Platform, AFixedSeedRepeatsAndIgnoresReseeding) {
  Hooks h;
  h.seed = 7;
  Rng a(h), b(h);
  Clock c;
  // Only one generator is reseeded, so the equal draws below show that a fixed seed ignores it.
  a.randomize(c);
  for (int i = 0; i < 100; ++i) {
    uint32_t x = a.random(24);
    EXPECT_EQ(x, b.random(24));
    EXPECT_LT(x, 24u);
  }
  // A range of zero gives 0 instead of failing.
  EXPECT_EQ(a.random(0), 0u);
  double r = a.random_real();
  EXPECT_GE(r, 0.0);
  EXPECT_LT(r, 1.0);
}

}  // namespace
}  // namespace comkit
