/*
 * Runs GETDORINFO and FIXPATH against real files in temporary directories. The reading tests write
 * a DORINFO1.DEF, call GETDORINFO on a Unit's ck and check the fields it filled. Both functions
 * report failure by exiting, so those tests wrap the call in exit_code: 5 for a missing drop file,
 * 6 for a missing directory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "comkit/comkit.h"
#include "fixture.h"
#include "tests/support/support.h"

using namespace comkit;
using comkit_test::exit_code;
using comkit_test::Unit;
using testing_support::TempDir;

namespace {

std::string lines(std::initializer_list<std::string> ls, const std::string& end = "\r\n") {
  std::string s;
  for (const auto& l : ls) s += l + end;
  return s;
}

// At namespace scope the list's backing array lives as long as the program, so the tests can
// safely pass the list around by value.
const std::initializer_list<std::string> kTwelve = {
    "Far BBS", "Ann", "Sysop", "COM1", "38400 BAUD,N,8,1", "", "JOHN", "SMITH", "Leeds, UK", "1", "100", "45"};

TEST(GetDorInfo, TwelveLines) {
  TempDir dir;
  dir.write("DORINFO1.DEF", lines(kTwelve));
  Unit u("", false, 0);
  GETDORINFO(u.ck, dir.path());
  EXPECT_EQ(u.ck.SYSTEMNAME, "Far BBS");
  EXPECT_EQ(u.ck.SYSOPNAME, "Ann Sysop");
  EXPECT_FALSE(u.ck.LOCAL);
  EXPECT_EQ(u.ck.PORTNUM, 0);
  EXPECT_EQ(u.ck.BAUDSTRING, "38400 BAUD,N,8,1");
  EXPECT_EQ(u.ck.USERNAME, "JOHN SMITH");
  EXPECT_EQ(u.ck.USERCITYSTATE, "Leeds, UK");
  EXPECT_EQ(u.ck.ANSI, 1);
  EXPECT_EQ(u.ck.USERSECURITY, 100);
  EXPECT_EQ(u.ck.TIMEREMAINING, 45);
}

TEST(GetDorInfo, ThirteenLinesAndLfEndsReadTheSame) {
  TempDir a, b;
  std::string twelve = lines(kTwelve);
  a.write("dorinfo1.def", twelve + "extra line\r\n");
  b.write("Dorinfo1.Def", lines(kTwelve, "\n"));
  Unit ua("", false), ub("", false);
  GETDORINFO(ua.ck, a.path() + "\\");
  GETDORINFO(ub.ck, b.path());
  for (Unit* u : {&ua, &ub}) {
    EXPECT_EQ(u->ck.USERNAME, "JOHN SMITH");
    EXPECT_EQ(u->ck.TIMEREMAINING, 45);
  }
}

TEST(GetDorInfo, FewerLinesReadAsEmpty) {
  TempDir dir;
  dir.write("DORINFO1.DEF", lines({"BBS", "Ann", "", "COM0", "2400", "", "JOHN"}));
  Unit u("", false);
  // Preset so that the 0 below proves an absent line overwrites the old value.
  u.ck.TIMEREMAINING = 9;
  GETDORINFO(u.ck, dir.path());
  EXPECT_EQ(u.ck.SYSOPNAME, "Ann");
  EXPECT_EQ(u.ck.USERNAME, "JOHN");  // no trailing space
  EXPECT_EQ(u.ck.USERLAST, "");
  EXPECT_TRUE(u.ck.LOCAL);
  EXPECT_EQ(u.ck.ANSI, 0);
  EXPECT_EQ(u.ck.USERSECURITY, 0);
  EXPECT_EQ(u.ck.TIMEREMAINING, 0);
}

// Numbers must fit whole: "12x" and "1 " give 0, though a leading blank or plus sign is fine. The
// port must be in capitals here, so "com2" leaves the session local.
TEST(GetDorInfo, Fields) {
  struct Case {
    std::string port, graphics, security, minutes;
    bool local;
    int portnum, ansi, sec, min;
  } cases[] = {
      {"COM0", "1", "10", "60", true, 0, 1, 10, 60},
      {"COM4", "2", "-5", "+7", false, 3, 0, -5, 7},
      {"COM5", "1 ", "12x", "", true, 0, 0, 0, 0},      // unknown port leaves local mode
      {"com2", "0", "40000", " 30", true, 0, 0, 0, 30},  // out of range gives 0
      {"COM2", "1", "32767", "-32768", false, 1, 1, 32767, -32768},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("DORINFO1.DEF", lines({"B", "S", "L", c.port, "9600", "", "A", "B", "C", c.graphics,
                                     c.security, c.minutes}));
    // An unknown port leaves LOCAL as it was, so a Unit shared between rows would carry false from
    // COM4 into the COM5 row.
    Unit u("", false);
    GETDORINFO(u.ck, dir.path());
    EXPECT_EQ(u.ck.LOCAL, c.local) << c.port;
    EXPECT_EQ(u.ck.PORTNUM, c.portnum) << c.port;
    EXPECT_EQ(u.ck.ANSI, c.ansi) << c.graphics;
    EXPECT_EQ(u.ck.USERSECURITY, c.sec) << c.security;
    EXPECT_EQ(u.ck.TIMEREMAINING, c.min) << c.minutes;
  }
}

// Text fields are held to 255 characters and names to 35. The first name alone fills USERNAME, so
// LAST drops out of it.
TEST(GetDorInfo, LongLinesAreCut) {
  TempDir dir;
  std::string name40(40, 'N'), city300(300, 'C');
  dir.write("DORINFO1.DEF", lines({std::string(300, 'S'), "A", "B", "COM0", "", "", name40, "LAST", city300,
                                   "1", "1", "1"}));
  Unit u("", false);
  GETDORINFO(u.ck, dir.path());
  EXPECT_EQ(u.ck.SYSTEMNAME.size(), 255u);
  EXPECT_EQ(u.ck.USERFIRST, std::string(35, 'N'));
  EXPECT_EQ(u.ck.USERNAME, std::string(35, 'N'));  // the joined name is cut too
  EXPECT_EQ(u.ck.USERCITYSTATE.size(), 255u);
}

TEST(GetDorInfo, MissingFileIsCodeFive) {
  TempDir dir;
  Unit u("", false);
  EXPECT_EQ(exit_code([&] { GETDORINFO(u.ck, dir.path()); }), 5);
  EXPECT_EQ(u.line->local_out, "");
}

TEST(GetDorInfo, DosPathThroughADriveMapping) {
  TempDir dir;
  std::string sub = dir.path() + "/QuickBBS";
  ASSERT_EQ(system(("mkdir " + sub).c_str()), 0);
  // The unnamed stream is closed at the end of this statement, so the file is complete before
  // GETDORINFO reads it.
  std::ofstream(sub + "/DORINFO1.DEF") << lines(kTwelve);
  setenv("FARSPAN_DRIVE_Q", dir.path().c_str(), 1);
  Unit u("", false);
  // The mapping serves to find the directory; the path returned keeps its DOS form.
  EXPECT_EQ(FIXPATH(u.ck, "Q:\\QUICKBBS\\"), "Q:\\QUICKBBS\\");
  GETDORINFO(u.ck, "Q:\\QUICKBBS");
  // The environment belongs to the whole process, so the mapping would otherwise reach later
  // tests.
  unsetenv("FARSPAN_DRIVE_Q");
  EXPECT_EQ(u.ck.USERNAME, "JOHN SMITH");
}

// The message shows the path after CHANGECASE and without its trailing backslash, and goes to the
// local side alone. For a directory that exists, FIXPATH adds the backslash if it is absent.
TEST(FixPath, MissingDirectoryIsCodeSix) {
  TempDir dir;
  Unit u("", false);
  std::string path = dir.path() + "/nowhere\\";
  EXPECT_EQ(exit_code([&] { FIXPATH(u.ck, path); }), 6);
  EXPECT_EQ(u.line->local_out, "Cannot change to directory " + CHANGECASE(dir.path() + "/nowhere") +
                                   "! Aborting...\r\n");
  EXPECT_EQ(u.line->remote_out, "");
  EXPECT_EQ(FIXPATH(u.ck, dir.path()), dir.path() + "\\");
}

}  // namespace
