// Staged maintenance runs: the game is changed at the commit, all at once,
// or not at all; what an ended program left is completed or discarded at the
// next start.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "comkit/platform.h"
#include "comkit/staging.h"
#include "tests/support/support.h"

namespace {

using testing_support::GameDir;

// Gives 0 when the file cannot be examined. Comparing inode numbers tells a file that was left
// alone from one replaced by a new file with the same contents, which reading it could not show.
ino_t inode(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A game directory with a few files of each kind a run meets.
struct Game : GameDir {
  Game() {
    write("PLAYERS.DAT", "captains");
    write("FS_SYSOP.ASC", "log");
    write("SALES.ASC", "sales");
    write("PLAYERS.7", "notice\r\n");
    write("MSGTEXT.DAT", "messages");
  }
};

TEST(StagedRun, TheGameChangesOnlyAtTheCommit) {
  Game g;
  const ino_t messages = inode(g.file("MSGTEXT.DAT"));
  // From here until the commit, bare names given to comkit lead to the staged copies, while g.read
  // and g.exists still look at the game itself. That is how the test sees both sides at once.
  comkit::StagedRun run("fsdaily");
  {
    // Appending needs the old text, so the staged file must start as a copy of the game's: after
    // the commit the notice holds both lines, not just the new one.
    comkit::TextFile notice = comkit::TextFile::open_append("PLAYERS.7");
    notice.write_line("another");
    notice.close();
    comkit::TextFile report = comkit::TextFile::create("Planets.ASC");
    report.write_line("report");
    report.close();
    comkit::delete_file("SALES.ASC");
    // Not closed by hand like the others: the end of the block destroys it, which has to happen
    // before the commit takes the file over.
    comkit::TextFile players = comkit::TextFile::create("PLAYERS.DAT");
    players.write("new captains");
  }
  // Nothing of it is in the game yet.
  EXPECT_EQ(g.read("PLAYERS.7"), "notice\r\n");
  EXPECT_EQ(g.read("PLAYERS.DAT"), "captains");
  EXPECT_TRUE(g.exists("SALES.ASC"));
  EXPECT_FALSE(g.exists("Planets.ASC"));
  run.commit();
  EXPECT_EQ(g.read("PLAYERS.7"), "notice\r\nanother\r\n");
  EXPECT_EQ(g.read("PLAYERS.DAT"), "new captains");
  EXPECT_EQ(g.read("Planets.ASC"), "report\r\n");
  EXPECT_FALSE(g.exists("SALES.ASC"));
  EXPECT_EQ(g.read("FS_SYSOP.ASC"), "log");
  EXPECT_EQ(inode(g.file("MSGTEXT.DAT")), messages);  // untouched, not even replaced
  EXPECT_FALSE(g.exists("FARSPAN.NEW"));
  // PLAYERS.7, PLAYERS.DAT and Planets.ASC. A file that is new to the game counts as replaced as
  // well.
  EXPECT_EQ(run.replaced(), 3);
  EXPECT_EQ(run.deleted(), 1);
  // The game directory is the current one again.
  EXPECT_TRUE(comkit::file_exists("MSGTEXT.DAT"));
}

TEST(StagedRun, ADiscardedRunLeavesTheGameAsItWas) {
  Game g;
  {
    // Declared inside the block so that its destructor runs without a commit, which is what
    // discards the staged changes and makes the game directory current again.
    comkit::StagedRun run("revolve");
    comkit::TextFile players = comkit::TextFile::open_append("PLAYERS.DAT");
    players.write(" moved");
    players.close();
    comkit::delete_file("FS_SYSOP.ASC");
  }  // ended without commit
  EXPECT_EQ(g.read("PLAYERS.DAT"), "captains");
  EXPECT_EQ(g.read("FS_SYSOP.ASC"), "log");
  EXPECT_FALSE(g.exists("FARSPAN.NEW"));
  EXPECT_TRUE(comkit::file_exists("PLAYERS.DAT"));
}

TEST(StagedRun, ARunThatChangesNothingLeavesEveryFileAlone) {
  Game g;
  const ino_t players = inode(g.file("PLAYERS.DAT"));
  comkit::StagedRun run("revolve");
  {
    // Opened for writing, copied, and written back as it was.
    comkit::TextFile f = comkit::TextFile::create("PLAYERS.DAT");
    // The same eight characters that Game wrote. The commit has to go by contents and not by
    // whether a file was opened for writing, or the inode would change and replaced() would be 1.
    f.write("captains");
  }
  run.commit();
  EXPECT_EQ(inode(g.file("PLAYERS.DAT")), players);
  EXPECT_EQ(run.replaced(), 0);
  EXPECT_FALSE(g.exists("FARSPAN.NEW"));
}

TEST(StagedRun, ADirectoryInTheGameIsMetAsOne) {
  Game g;
  ASSERT_EQ(::mkdir(g.file("Planets.ASC").c_str(), 0755), 0);
  comkit::StagedRun run("fsdaily");
  // The staged side must know about the directory although nothing was staged under that name.
  // Otherwise the create would succeed and the commit would be left with a file to put where a
  // directory stands.
  EXPECT_THROW(comkit::TextFile::create("Planets.ASC"), comkit::RunTimeError);
  run.commit();
  struct stat st;
  ASSERT_EQ(::stat(g.file("Planets.ASC").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// --- what the next start finds ---

void make_dir(const Game& g, const std::string& name) { ASSERT_EQ(::mkdir(g.file(name).c_str(), 0755), 0); }

// The next start's settling, with the game to itself; its notes.
std::vector<std::string> settle() {
  std::vector<std::string> notes;
  EXPECT_EQ(comkit::settle_pending(true, notes), comkit::Settled::Clean);
  return notes;
}

TEST(SettlePending, ARunPastItsCommitPointIsCompleted) {
  Game g;
  // As a run ended right after its commit point leaves it, one file already
  // in place.
  make_dir(g, "FARSPAN.NEW");
  // The directory's name carries the state: "fsdaily.OK" is past the commit point, plain "fsdaily"
  // is not. Files in it are waiting to be moved into the game.
  make_dir(g, "FARSPAN.NEW/fsdaily.OK");
  make_dir(g, "FARSPAN.NEW/fsdaily.DEL");
  g.write("FARSPAN.NEW/fsdaily.OK/PLAYERS.DAT", "new captains");
  g.write("FARSPAN.NEW/fsdaily.OK/Planets.ASC", "report");
  // In the .DEL directory only the names count: an empty file called SALES.ASC means that the
  // game's SALES.ASC is to be deleted.
  g.write("FARSPAN.NEW/fsdaily.DEL/SALES.ASC", "");
  // Game never creates FSNEWS.ASC, so this deletion finds nothing to do. Settling must accept
  // that, because a run can be cut off halfway through its deletions, and the note counts 1
  // deleted, not 2.
  g.write("FARSPAN.NEW/fsdaily.DEL/FSNEWS.ASC", "");  // already deleted
  const std::vector<std::string> notes = settle();
  EXPECT_EQ(g.read("PLAYERS.DAT"), "new captains");
  EXPECT_EQ(g.read("Planets.ASC"), "report");
  EXPECT_FALSE(g.exists("SALES.ASC"));
  EXPECT_EQ(g.read("MSGTEXT.DAT"), "messages");
  EXPECT_FALSE(g.exists("FARSPAN.NEW"));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "An interrupted fsdaily run had finished its work: completed now (2 files replaced, 1 deleted).");
}

TEST(SettlePending, ARunBeforeItsCommitPointIsDiscarded) {
  Game g;
  make_dir(g, "FARSPAN.NEW");
  make_dir(g, "FARSPAN.NEW/farspcfg");
  // A .DEL directory alone does not make a run committed. Without a matching .OK the deletions
  // listed in it are dropped, so MSGTEXT.DAT survives.
  make_dir(g, "FARSPAN.NEW/farspcfg.DEL");  // made just before the commit point
  g.write("FARSPAN.NEW/farspcfg/PLAYERS.DAT", "a new universe");
  // A half-written file inside the staged directory goes with it and gets no note of its own,
  // hence the single note below.
  g.write("FARSPAN.NEW/farspcfg/PLANET.DAT~123-1.TMP", "half");
  g.write("FARSPAN.NEW/farspcfg.DEL/MSGTEXT.DAT", "");
  const std::vector<std::string> notes = settle();
  EXPECT_EQ(g.read("PLAYERS.DAT"), "captains");
  EXPECT_EQ(g.read("MSGTEXT.DAT"), "messages");
  EXPECT_FALSE(g.exists("FARSPAN.NEW"));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0], "An interrupted farspcfg run had not finished its work: discarded, the game is as it was before it.");
}

TEST(SettlePending, WhatNoRunLeavesIsRemovedAndSaidSo) {
  struct Case {
    std::string what;
    std::vector<std::string> notes;
  } cases[] = {
      {"file", {"Removed FARSPAN.NEW, which was not the directory of a staged run."}},
      {"odd entries", {"Removed FARSPAN.NEW/notes.txt, which no run leaves there."}},
      {"empty", {"Removed FARSPAN.NEW, which held nothing left to do."}},
  };
  for (const auto& c : cases) {
    Game g;
    if (c.what == "file") {
      g.write("FARSPAN.NEW", "junk");
    } else {
      make_dir(g, "FARSPAN.NEW");
      // Once notes.txt is removed the directory is empty as well, but the whole list is compared,
      // so the note of the "empty" case must not follow the one about the odd entry.
      if (c.what == "odd entries") g.write("FARSPAN.NEW/notes.txt", "junk");
    }
    EXPECT_EQ(settle(), c.notes) << c.what;
    EXPECT_FALSE(g.exists("FARSPAN.NEW")) << c.what;
    EXPECT_EQ(g.read("PLAYERS.DAT"), "captains") << c.what;
  }
}

TEST(SettlePending, TemporaryFilesOfEndedProgramsAreRemoved) {
  Game g;
  // A child that has ended stands for a program killed while writing.
  pid_t child = ::fork();
  // _exit skips the destructors and test teardown that the child inherited, which would otherwise
  // remove the parent's game directory. The wait that follows reaps the child; until then its
  // process number would still exist and the program would seem alive.
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // Temporary names are the target file, a tilde, the writer's process number, a dash, a counter
  // and .TMP, as in TEAM.DAT~4711-1.TMP. The process number decides whether the file is an orphan.
  const std::string dead = "TEAM.DAT~" + std::to_string(child) + "-1.TMP";
  // The parent of the test process serves as a writer that is still running.
  const std::string alive = "TEAM.DAT~" + std::to_string(::getppid()) + "-1.TMP";
  g.write(dead, "half");
  g.write(alive, "being written");
  // Has a tilde, but no process number and another extension, so a looser name match would wrongly
  // delete it.
  g.write("NOTES~1.TXT", "not ours");
  const std::vector<std::string> notes = settle();
  EXPECT_FALSE(g.exists(dead));
  EXPECT_TRUE(g.exists(alive));
  EXPECT_TRUE(g.exists("NOTES~1.TXT"));
  EXPECT_EQ(notes, std::vector<std::string>{"Removed " + dead +
                                            ", left half-written by a program that ended; TEAM.DAT is as it was."});
}

TEST(SettlePending, AStagedRunIsLeftAloneWithoutTheWholeGame) {
  Game g;
  make_dir(g, "FARSPAN.NEW");
  make_dir(g, "FARSPAN.NEW/fsdaily");
  g.write("FARSPAN.NEW/fsdaily/PLAYERS.DAT", "being changed");
  std::vector<std::string> notes;
  // With false the caller does not have the game to itself, so the uncommitted directory may
  // belong to a run still at work. It is reported as Busy and neither discarded nor mentioned in
  // the notes.
  EXPECT_EQ(comkit::settle_pending(false, notes), comkit::Settled::Busy);
  EXPECT_EQ(g.read("FARSPAN.NEW/fsdaily/PLAYERS.DAT"), "being changed");
  EXPECT_TRUE(notes.empty());
}

TEST(StagedRun, FilesKeptInPlaceAreNeverSwitchedIn) {
  Game g;
  g.write("FARSPAN.LCK", "");
  const ino_t lock = inode(g.file("FARSPAN.LCK"));
  // The second argument names files that the commit must leave out, whatever happens to them on
  // the staged side.
  comkit::StagedRun run("fsdaily", {"FARSPAN.LCK", "FARSPAN.RUN"});
  comkit::delete_file("FARSPAN.LCK");
  comkit::TextFile f = comkit::TextFile::create("FARSPAN.LCK");
  f.write("x");
  f.close();
  comkit::TextFile marker = comkit::TextFile::create("FARSPAN.RUN");
  marker.close();
  run.commit();
  // The inode matters more than the contents here: file locks belong to the inode, so switching in
  // a new file would leave a holder with a lock on a file that no longer has the name.
  EXPECT_EQ(inode(g.file("FARSPAN.LCK")), lock);
  EXPECT_EQ(g.read("FARSPAN.LCK"), "");
  EXPECT_FALSE(g.exists("FARSPAN.RUN"));
}

}  // namespace
