// Files replaced in one step: the temporary names, a text file that takes
// the old one's place only when it is complete, and the staged copies that
// get a file of their own before they are written in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "comkit/atomic_file.h"
#include "comkit/platform.h"
#include "tests/support/support.h"

namespace {

using testing_support::GameDir;

// The name alone must tell which file a temporary one stands for and which process made it.
// temp_path_for writes both in, and temp_owner and temp_target read them back.
TEST(TempNames, NameTheFileTheyStandForAndTheirProcess) {
  EXPECT_EQ(comkit::temp_path_for("dir/TEAM.DAT", 4711, 3), "dir/TEAM.DAT~4711-3.TMP");
  // Two files made one after the other by one process have names of their own.
  EXPECT_NE(comkit::temp_path_for("TEAM.DAT"), comkit::temp_path_for("TEAM.DAT"));
  // The refused names each break one rule: the target may not be empty, the process number must be
  // all digits and above 0, the count after the dash must be there, and the ending is matched in
  // capitals only. In "A~B~9-9.TMP" the last tilde is the one that divides.
  struct Case {
    std::string name;
    long pid;  // 0: not a temporary name
    std::string target;
  } cases[] = {
      {"TEAM.DAT~4711-1.TMP", 4711, "TEAM.DAT"},
      {"Planets.ASC~12-345.TMP", 12, "Planets.ASC"},
      {"A~B~9-9.TMP", 9, "A~B"},
      {"TEAM.DAT", 0, ""},
      {"TEAM.DAT~4711.TMP", 0, ""},
      {"TEAM.DAT~-1.TMP", 0, ""},
      {"TEAM.DAT~12-.TMP", 0, ""},
      {"~12-1.TMP", 0, ""},
      {"TEAM.DAT~12x-1.TMP", 0, ""},
      {"TEAM.DAT~12-1.tmp", 0, ""},
      {"TEAM.DAT~0-1.TMP", 0, ""},
      {"X~1234567890-1.TMP", 0, ""},
  };
  for (const auto& c : cases) {
    const auto pid = comkit::temp_owner(c.name);
    // value_or(0) lets one column serve both outcomes. It cannot hide a wrong answer, since a
    // process number of 0 is itself refused.
    EXPECT_EQ(pid.value_or(0), c.pid) << c.name;
    if (pid) {
      EXPECT_EQ(comkit::temp_target(c.name), c.target) << c.name;
    }
  }
}

TEST(TextFileCreate, TheOldFileStandsUntilTheNewOneIsClosed) {
  GameDir dir;
  dir.write("REPORT.ASC", "old\r\n");
  {
    comkit::TextFile f = comkit::TextFile::create("REPORT.ASC");
    f.write_line("new");
    // Read while the writer is still open: other readers see the old text, although the new line
    // is already in the temporary file, as the check below shows.
    EXPECT_EQ(dir.read("REPORT.ASC"), "old\r\n");
    const auto temps = testing_support::temporary_files(dir);
    ASSERT_EQ(temps.size(), 1u);
    EXPECT_EQ(comkit::temp_target(temps[0]), "REPORT.ASC");
    EXPECT_EQ(comkit::temp_owner(temps[0]), static_cast<long>(::getpid()));
    EXPECT_EQ(dir.read(temps[0]), "new\r\n");
    f.close();
  }
  EXPECT_EQ(dir.read("REPORT.ASC"), "new\r\n");
  EXPECT_TRUE(testing_support::temporary_files(dir).empty());
}

// Leaving the scope through an exception drops the temporary file, while leaving it normally
// finishes the replacement even without close().
TEST(TextFileCreate, AWriterEndedByAnExceptionLeavesTheOldFile) {
  GameDir dir;
  dir.write("report.asc", "old\r\n");  // found without regard to case
  try {
    comkit::TextFile f = comkit::TextFile::create("REPORT.ASC");
    f.write_line("half");
    throw std::runtime_error("ended half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(dir.read("report.asc"), "old\r\n");
  // The old file was matched under its own spelling, so no second file may appear under the name
  // the writer asked for.
  EXPECT_FALSE(dir.exists("REPORT.ASC"));
  EXPECT_TRUE(testing_support::temporary_files(dir).empty());
  // Out of scope in the ordinary way, it is complete.
  {
    comkit::TextFile f = comkit::TextFile::create("REPORT.ASC");
    f.write_line("whole");
  }
  EXPECT_EQ(dir.read("report.asc"), "whole\r\n");
}

TEST(TextFileCreate, TheNewFileKeepsTheOldOnesPermissions) {
  GameDir dir;
  dir.write("SALES.ASC", "old");
  // 0640 is not what a new file usually gets, so the check at the end fails if the mode is not
  // carried over.
  ASSERT_EQ(::chmod(dir.file("SALES.ASC").c_str(), 0640), 0);
  comkit::TextFile f = comkit::TextFile::create("SALES.ASC");
  f.write("new");
  f.close();
  struct stat st;
  ASSERT_EQ(::stat(dir.file("SALES.ASC").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(TextFileCreate, ADirectoryOfThatNameIsNotReplaced) {
  GameDir dir;
  ASSERT_EQ(::mkdir(dir.file("Planets.ASC").c_str(), 0755), 0);
  // The refusal comes from create itself, before a line is written.
  EXPECT_THROW(comkit::TextFile::create("Planets.ASC"), comkit::RunTimeError);
  struct stat st;
  ASSERT_EQ(::stat(dir.file("Planets.ASC").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(OwnCopy, AStagedLinkGetsAFileOfItsOwnBeforeItIsWritten) {
  GameDir dir;
  dir.write("PLAYERS.5", "line one\r\n");
  ASSERT_EQ(::mkdir(dir.file("stage").c_str(), 0755), 0);
  // A hard link is a second name for the same file, so an append in place would show under both
  // names. The staged one must therefore be copied first.
  ASSERT_EQ(::link(dir.file("PLAYERS.5").c_str(), dir.file("stage/PLAYERS.5").c_str()), 0);
  comkit::set_staging_active(true);
  {
    comkit::TextFile f = comkit::TextFile::open_append("stage/PLAYERS.5");
    f.write_line("line two");
  }
  // The setting is global and would otherwise carry over into later tests, such as the next one,
  // which needs it off.
  comkit::set_staging_active(false);
  EXPECT_EQ(dir.read("PLAYERS.5"), "line one\r\n");
  EXPECT_EQ(dir.read("stage/PLAYERS.5"), "line one\r\nline two\r\n");
}

TEST(OwnCopy, OutsideAStagedRunFilesAreWrittenInPlace) {
  GameDir dir;
  dir.write("PLAYERS.5", "line one\r\n");
  ASSERT_EQ(::link(dir.file("PLAYERS.5").c_str(), dir.file("LINK.5").c_str()), 0);
  {
    comkit::TextFile f = comkit::TextFile::open_append("LINK.5");
    f.write_line("line two");
  }
  // The same link as in the test above, but without staging the append goes through to the shared
  // file.
  EXPECT_EQ(dir.read("PLAYERS.5"), "line one\r\nline two\r\n");
}

}  // namespace
