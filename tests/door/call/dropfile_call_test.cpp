// Calls of the door with the drop files of today's BBS packages: named on
// the command line or found in DATAPATH, each dialect, each damage refused
// with its exit code and one line naming the cause.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/door_harness.h"
#include "tests/support/launch.h"
#include "tests/support/support.h"

namespace {

using testing_support::dorinfo;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// The clock is pinned: run() and the launch test hand this to the program as FARSPAN_NOW, so a
// result does not depend on the day the tests run.
constexpr const char* kNow = "2024-03-01 12:00:05";

// The end follows the last line too, so a text built here closes with a line end; an empty list
// gives an empty string. EveryCutOfEachDialect relies on that closing line end when it splits a
// text again.
std::string lines(const std::vector<std::string>& ls, const std::string& end = "\r\n") {
  std::string s;
  for (const auto& l : ls) s += l + end;
  return s;
}

// DOOR32.SYS for JOHN SMITH (alias Zed) on node 3, comm type and handle as given.
std::string door32(const std::string& type = "2", const std::string& handle = "5", const std::string& minutes = "60",
                   const std::string& node = "3", const std::string& name = "JOHN SMITH") {
  return lines({type, handle, "38400", "Test BBS 1.0", "12", name, "Zed", "50", minutes, "1", node});
}

const std::string kPassword = "OPEN-SESAME-1";

// DOOR.SYS (52 lines) for JOHN SMITH on node 3, with the password line.
std::string doorsys(const std::string& minutes = "60", size_t keep = 52) {
  std::vector<std::string> l = {"COM1:", "38400", "8", "3", "38400", "Y", "Y", "Y", "Y", "JOHN SMITH", "LEEDS",
                                "555", "555", kPassword, "100", "42", "03/01/24", minutes == "60" ? "3600" : "x",
                                minutes, "GR", "24", "Y", "1", "1", "12/31/99", "12", "Z", "0", "0", "0", "9999",
                                "01/01/80", "/bbs/", "/bbs/gen/", "SYSOP NAME", "Zed"};
  while (l.size() < 52) l.push_back("0");
  l.resize(keep);
  return lines(l);
}

// Googletest builds a new fixture for each test, so tests do not share a directory. The rows of a
// table inside one test do share it, which is why the loops delete the files they write.
class DropFileCall : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    testing_support::make_captain(u, 5, "BOB");
    testing_support::write_universe(dir, u);
    // A decoy in the game directory itself: it names ANN OTHER, while the files put in node3 name
    // JOHN SMITH. A run that overlooked -D would find this one instead, and the checks on the
    // sysop's line would fail.
    dir.write("DORINFO1.DEF", dorinfo("ANN", "OTHER", "COM0", 10, 60, "0"));
    ::mkdir(dir.file("node3").c_str(), 0755);
  }
  // The default keys are a whole short call: the space leads on to the crew prompt and Q leaves
  // the game with code 0.
  RunResult run(std::vector<std::string> args, const std::string& keys = " Q") {
    RunOptions o;
    o.args = std::move(args);
    o.input = keys;
    o.env = {{"FARSPAN_NOW", kNow}};
    return testing_support::run_program("farspan", dir.path(), o);
  }
  TempDir dir;
  testing_support::MiniUniverse u;
};

TEST_F(DropFileCall, NamedDropFileWinsOverTheConfiguration) {
  // The name on disk and the name in args differ in case in some rows, so the lookup has to ignore
  // case. In the caller.drop row the file name says nothing of the dialect, which must be told
  // from the contents.
  struct Case {
    std::string file, bytes;
    std::vector<std::string> args;
    std::string dialect;
  } cases[] = {
      {"node3/DOOR32.SYS", door32("0"), {"-D", "node3"}, "DOOR32.SYS"},
      {"node3/door32.sys", door32("2"), {"--stdio", "-D", "node3/DOOR32.SYS"}, "DOOR32.SYS"},
      {"node3/door.sys", doorsys(), {"--stdio", "--dropfile=node3"}, "DOOR.SYS"},
      {"node3/DOOR.SYS", doorsys("60", 31), {"--stdio", "-D", "node3/door.sys"}, "DOOR.SYS"},
      {"node3/DORINFO3.DEF", lines({"B", "S", "P", "COM1", "2400", "", "JOHN", "SMITH", "X", "1", "10", "60"}, "\n"),
       {"--stdio", "-N", "3", "-D", "node3"}, "DORINFO"},
      {"node3/caller.drop", door32("2"), {"--stdio", "-D", "node3/caller.drop", "-N", "3"}, "DOOR32.SYS"},
      // The command line chooses the line: the drop file's handle does not matter.
      {"node3/DOOR32.SYS", door32("2", "-1"), {"--stdio", "-D", "node3"}, "DOOR32.SYS"},
      {"node3/DOOR32.SYS", door32("7", "x"), {"--stdio", "-D", "node3/DOOR32.SYS"}, "DOOR32.SYS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // The file is deleted again at the end of the pass. Left behind, it could be found by the next
    // row that names just the directory, and the wrong dialect would be reported.
    dir.write(c.file, c.bytes);
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("Your Crew Awaits!"), std::string::npos) << r.out;
    // With --stdio the standard output belongs to the caller, so the sysop's lines go to standard
    // error; without it they appear on standard output. The rows put --stdio first when they use
    // it, as this test of args[0] requires.
    const std::string sysop = c.args[0] == "--stdio" ? r.err : r.out;
    // The text stops at node3, so it matches whether the argument was the directory or a file
    // within it.
    EXPECT_NE(sysop.find("Searching for a drop file in: node3"), std::string::npos) << sysop;
    EXPECT_NE(sysop.find(" (" + c.dialect + "), node 3\r\n"), std::string::npos) << sysop;
    ::unlink(dir.file(c.file).c_str());
  }
}

TEST_F(DropFileCall, DamagedDropFilesAreRefusedWithTheirCause) {
  // The size is quoted in the expected refusal: 5 bytes for "BBS" and its line end, 1048576 for
  // the N's and 2 for the last line end make 1048583.
  const std::string big = "BBS\r\n" + std::string(1 << 20, 'N') + "\r\n";
  struct Case {
    std::string file, bytes;
    std::vector<std::string> args;
    // In these rows 5 goes with a file that is absent, unreadable as a drop file, or without a
    // usable node, name, type or handle text; 2 with minutes that are missing, not a number or not
    // above zero; 1 with a numeric handle that turns out not to be an open socket. The rows about
    // type and handle leave out --stdio, since with it those lines do not matter.
    int code;
    std::string reason;  // the cause, after the game directory's path
  } cases[] = {
      {"", "", {"--stdio", "-D", "node9"}, 5, "/node9 does not exist"},
      {"", "", {"--stdio", "-D", "node3"}, 5,
       "/node3 holds no drop file (looked for DORINFO1.DEF, DORINFO.1, DOOR32.SYS, DOOR.SYS)"},
      {"node3/DORINFO1.DEF", "x\r\n", {"--stdio", "-D", "node3", "-N", "3"}, 5,
       "/node3 holds no drop file (looked for DORINFO3.DEF, DORINFO.3, DOOR32.SYS, DOOR.SYS) (node 3)"},
      {"node3/DOOR32.SYS", "", {"--stdio", "-D", "node3"}, 5, "/node3/DOOR32.SYS is empty"},
      {"node3/DOOR32.SYS", std::string("2\r\n5\0\r\n", 7), {"--stdio", "-D", "node3"}, 5,
       "/node3/DOOR32.SYS holds binary data (a NUL byte in line 2)"},
      {"node3/DOOR32.SYS", big, {"--stdio", "-D", "node3"}, 5,
       "/node3/DOOR32.SYS is 1048583 bytes long, too long for a drop file"},
      {"node3/DOOR32.SYS", door32("2", "5", "60", "0"), {"--stdio", "-D", "node3"}, 5,
       "/node3/DOOR32.SYS: line 11 (node) is 0; nodes are 1 to 999"},
      {"node3/DOOR32.SYS", door32("2", "5", "60", "100000"), {"--stdio", "-D", "node3"}, 5,
       "/node3/DOOR32.SYS: line 11 (node) is 100000; nodes are 1 to 999"},
      {"node3/DOOR32.SYS", door32("2", "socket"), {"-D", "node3"}, 5,
       "/node3/DOOR32.SYS: line 2 (comm handle) \"socket\" is not a descriptor number"},
      {"node3/DOOR32.SYS", door32("9"), {"-D", "node3"}, 5, "/node3/DOOR32.SYS: line 1 (comm type) \"9\" is not 0, 1 or 2"},
      {"node3/DOOR32.SYS", door32("2", "77"), {"-D", "node3"}, 1,
       "/node3/DOOR32.SYS: line 2 (comm handle) 77 is not open"},
      {"node3/DOOR32.SYS", door32("2", "0"), {"-D", "node3"}, 1,
       "/node3/DOOR32.SYS: line 2 (comm handle) 0 is not a socket"},
      {"node3/DOOR32.SYS", door32("2", "5", "0"), {"--stdio", "-D", "node3"}, 2,
       "/node3/DOOR32.SYS: line 9 (minutes left) is 0: no time left"},
      {"node3/DOOR32.SYS", door32("2", "5", "-20"), {"--stdio", "-D", "node3"}, 2,
       "/node3/DOOR32.SYS: line 9 (minutes left) is -20: no time left"},
      {"node3/DOOR.SYS", doorsys("sixty"), {"--stdio", "-D", "node3"}, 2,
       "/node3/DOOR.SYS: line 19 (minutes left) \"sixty\" is not a number"},
      {"node3/DOOR.SYS", doorsys("60", 9), {"--stdio", "-D", "node3"}, 5,
       "/node3/DOOR.SYS gives no caller's name (lines 10 and 36 are empty)"},
      {"node3/DOOR.SYS", doorsys("60", 12), {"--stdio", "-D", "node3/DOOR.SYS"}, 2,
       "/node3/DOOR.SYS: line 19 (minutes left) is missing"},
      // Found by the Parts' own search: the same rules.
      {"DORINFO1.DEF", "", {"--stdio"}, 5, "/DORINFO1.DEF is empty"},
      {"DORINFO1.DEF", lines({"B", "S", "P", "COM1", "2400", "", "JOHN", "SMITH", "X", "1", "10"}), {"--stdio"}, 2,
       "/DORINFO1.DEF: line 12 (minutes left) is missing"},
      {"DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM1", 10, 0, "1"), {"--stdio"}, 2,
       "/DORINFO1.DEF: line 12 (minutes left) is 0: no time left"},
  };
  // Taken once before the loop, so a change made by any refused call shows up in that row and in
  // the rows after it.
  const std::string players = dir.read("PLAYERS.DAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // Rows with no file name test a missing directory or an empty one and write nothing. The
    // DORINFO1.DEF rows replace the fixture's decoy and then delete it, so they stand last.
    if (!c.file.empty()) dir.write(c.file, c.bytes);
    ::unlink(dir.file("FS_SYSOP.ASC").c_str());
    const RunResult r = run(c.args);
    EXPECT_EQ(r.exit_code, c.code) << r.err << r.out;
    // The program names the full path, which differs from run to run, so the table holds just the
    // part after the game directory and the path is put in front here.
    const std::string reason = (c.reason[0] == '/' ? dir.path() : "") + c.reason;
    const std::string sysop = c.args[0] == "--stdio" ? r.err : r.out;
    EXPECT_NE(sysop.find("Drop file refused: " + reason + "! Aborting...\r\n"), std::string::npos) << sysop;
    if (c.args[0] == "--stdio") {
      EXPECT_EQ(r.out, "");  // the caller sees nothing of it
    }
    // One line in the sysop log, and nothing else written.
    const std::string log = dir.read("FS_SYSOP.ASC");
    EXPECT_EQ(log.substr(0, 3), "   ");
    // The first 24 characters are the three blanks checked above and a stamp that is not compared.
    // The rest must match to its end, so a second line would fail the test. The log was deleted
    // before the run; if none was written, substr throws and the test fails as well.
    EXPECT_EQ(log.substr(24), " ABORT: " + reason + "\r\n") << log;
    EXPECT_EQ(dir.read("PLAYERS.DAT"), players);
    if (!c.file.empty()) ::unlink(dir.file(c.file).c_str());
  }
}

// Type 0 is a local call, and here both the handle and the minutes are blank. Blank minutes do not
// end such a call, whereas on the --stdio calls above missing minutes are refused with code 2.
TEST_F(DropFileCall, LocalCallerWithoutMinutesPlaysOn) {
  dir.write("node3/DOOR32.SYS", door32("0", "", ""));
  const RunResult r = run({"-D", "node3/DOOR32.SYS"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Your Crew Awaits!"), std::string::npos);
}

// The fixture's DORINFO1.DEF stays in place throughout, so a node number that was ignored, or a
// fall back to node 1, would show.
TEST_F(DropFileCall, NodeNumberPicksTheDorinfoOfDataPath) {
  dir.write("DORINFO3.DEF", dorinfo("JOHN", "SMITH", "COM1", 10, 60, "0"));
  RunResult r = run({"--stdio", "-N", "3"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Your Crew Awaits!"), std::string::npos);
  // rfind with position 0 matches just at the start, so the search for node 3's file must be the
  // first thing the sysop is told.
  EXPECT_EQ(r.err.rfind("Searching for Dorinfo3.def in: " + dir.path() + "\r\n", 0), 0u) << r.err;
  // Node 12's letter form; node 4 has none: the Parts' abort.
  ::rename(dir.file("DORINFO3.DEF").c_str(), dir.file("dorinfoc.def").c_str());
  // From node 10 on, a letter takes the digit's place: 10 is a, 11 is b, 12 is c. The rename also
  // takes node 3's file away and leaves a lower-case name to be found.
  r = run({"--stdio", "--node", "12"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("Your Crew Awaits!"), std::string::npos);
  // A search by node number that finds nothing ends with code 0 and its own message, unlike a
  // directory named with -D, where the same lack gives code 5.
  r = run({"--stdio", "-N", "4"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("DoorInfo File Not Located!, ABORTED\r\n"), std::string::npos);
  EXPECT_NE(dir.read("FS_SYSOP.ASC").find(" ABORT: No Dorinfo found! \r\n"), std::string::npos);
}

TEST_F(DropFileCall, LogTakesTheSysopsLines) {
  dir.write("node3/DOOR32.SYS", door32("2"));
  dir.write("door.log", "before\r\n");
  const RunResult r = run({"--stdio", "-D", "node3", "--log", "door.log"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  const std::string log = dir.read("door.log");
  // Compared whole, so an added or reordered sysop line has to be entered here. The leading
  // "before" shows that an existing log is appended to and not replaced.
  EXPECT_EQ(log, "before\r\nSearching for a drop file in: node3\r\nDrop file " + dir.path() +
                     "/node3/DOOR32.SYS (DOOR32.SYS), node 3\r\n\r\nProgram terminated\r\nHalt code = 0\r\n"
                     "ALL FILES PROPERLY CLOSED\r\nNormal termination\r\n");
  EXPECT_EQ(r.out.find("Searching"), std::string::npos);
  EXPECT_EQ(r.out.find("Halt code"), std::string::npos);
}

TEST_F(DropFileCall, ThePasswordOfDoorSysIsNeverWritten) {
  dir.write("node3/DOOR.SYS", doorsys());
  RunResult r = run({"--stdio", "-D", "node3", "--log", "door.log"});
  EXPECT_EQ(r.exit_code, 0);
  // Minutes of "0" also spoil the seconds line, so this second call is refused with code 2. The
  // password is thus looked for after an accepted call and after a refusal, whose message quotes a
  // line of the same file.
  dir.write("node3/DOOR.SYS", doorsys("0"));
  r = run({"--stdio", "-D", "node3/DOOR.SYS"});
  EXPECT_EQ(r.exit_code, 2);
  for (const std::string& text : {r.out, r.err, dir.read("door.log"), dir.read("FS_SYSOP.ASC"),
                                  dir.read("PLAYERS.DAT"), dir.read("FSNEWS.ASC")})
    EXPECT_EQ(text.find(kPassword), std::string::npos);
}

// DOOR32.SYS comm types 2 and 1: the handle is the caller's socket, or his
// serial device; the call plays on it and a hang-up ends it with code 1.
TEST_F(DropFileCall, Door32HandleCarriesTheCall) {
  using Via = testing_support::LaunchOptions::Via;
  // The type in the file, the kind of line that is opened and the descriptor number belong
  // together; a row that mixes them would test a refusal instead of a call.
  struct Case {
    Via via;
    std::string type;
    int fd;
    std::string wrong_fd_says;  // with a handle that is no such line
  } cases[] = {
      {Via::Socket, "2", 5, "line 2 (comm handle) 0 is not a socket"},
      {Via::Serial, "1", 6, "line 2 (comm handle) 0 is not a serial device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The number written in the file must be the one the line is opened on, set as socket_fd
    // below, because the program learns its handle from the file alone: args has no --stdio.
    dir.write("node3/DOOR32.SYS", door32(c.type, std::to_string(c.fd)));
    testing_support::LaunchOptions o;
    o.via = c.via;
    o.socket_fd = c.fd;
    o.args = {"-D", "node3/door32.sys"};
    o.env = {{"FARSPAN_NOW", kNow}};
    o.keys = " Q";
    auto r = testing_support::launch("farspan", dir.path(), o);
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // Here caller is what came over the line, and out is the sysop's screen. The halt code belongs
    // on the second and must not reach the first.
    EXPECT_NE(r.caller.find("Your Crew Awaits!"), std::string::npos) << r.caller;
    EXPECT_EQ(r.caller.find("Halt code"), std::string::npos);
    EXPECT_NE(r.out.find("Halt code = 0"), std::string::npos);  // the sysop's screen
    // The caller hangs up at the prompt.
    o.keys = " ";
    o.hang_up_after = "Your Crew Awaits!";
    r = testing_support::launch("farspan", dir.path(), o);
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.out.find("Carrier lost"), std::string::npos);
    // Standard input (a file) named as the handle.
    dir.write("node3/DOOR32.SYS", door32(c.type, "0"));
    // A refused call shows no prompt, so the keys and the hang-up are cleared. The line itself is
    // still opened on the row's own descriptor; just the file names another one.
    o.keys.clear();
    o.hang_up_after.clear();
    r = testing_support::launch("farspan", dir.path(), o);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find(c.wrong_fd_says), std::string::npos) << r.out;
  }
}

// Each dialect cut after every line, on a remote call: refused with its code
// and its cause until the file gives a name and minutes, played from there.
TEST_F(DropFileCall, EveryCutOfEachDialect) {
  struct Dialect {
    std::string file, full;
    size_t name_line, minutes_line;  // the first lines that give a name and minutes
  } dialects[] = {
      {"node3/DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM1", 10, 60, "0"), 7, 12},
      {"node3/DOOR32.SYS", door32("2", "x"), 6, 9},
      {"node3/DOOR.SYS", doorsys(), 10, 18},  // line 18, the seconds, stands in for 19
  };
  for (const Dialect& d : dialects) {
    std::vector<std::string> all;
    // The text must end with a CR LF. Otherwise find would return npos, end + 2 would wrap round
    // to 1, and the split would start over without end.
    for (size_t at = 0; at < d.full.size();) {
      const size_t end = d.full.find("\r\n", at);
      all.push_back(d.full.substr(at, end - at));
      at = end + 2;
    }
    for (size_t keep = 1; keep <= all.size(); ++keep) {
      SCOPED_TRACE(d.file + " cut after line " + std::to_string(keep));
      // LF line ends and no end on the last line, as some packages write.
      std::string bytes;
      // Keeping 2 lines of DOOR32.SYS gives "2\nx": a separator between lines and none after the
      // last, so the final line has to be read without its end.
      for (size_t i = 0; i < keep; ++i) bytes += all[i] + (i + 1 < keep ? "\n" : "");
      dir.write(d.file, bytes);
      ::unlink(dir.file("FS_SYSOP.ASC").c_str());
      // Read afresh for each cut, because a cut that is accepted plays a call and may change the
      // players' file before the next one.
      const std::string players = dir.read("PLAYERS.DAT");
      const RunResult r = run({"--stdio", "-D", "node3"});
      const int code = keep < d.name_line ? 5 : keep < d.minutes_line ? 2 : 0;
      ASSERT_EQ(r.exit_code, code) << r.err;
      if (code == 0) {
        EXPECT_NE(r.out.find("Your Crew Awaits!"), std::string::npos);
        continue;
      }
      EXPECT_EQ(r.out, "");
      const std::string log = dir.read("FS_SYSOP.ASC");
      EXPECT_NE(log.find(code == 5 ? " gives no caller's name (" : " (minutes left) is missing"), std::string::npos)
          << log;
      EXPECT_EQ(dir.read("PLAYERS.DAT"), players);
    }
    ::unlink(dir.file(d.file).c_str());
  }
}

}  // namespace
