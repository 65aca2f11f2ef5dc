// The drop-file dialects: told apart, found, loaded and read as the BBS
// packages of today write them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "comkit/dropfile.h"
#include "fixture.h"
#include "tests/support/support.h"

using namespace comkit;
using comkit_test::Unit;
using testing_support::TempDir;

namespace {

// The end is put after the last line too, as in a drop file on disk; pass "\n" to get a file with
// bare line feeds.
std::string joined(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

// A DOOR32.SYS as a package writes it for a telnet caller on socket 5.
std::vector<std::string> door32(std::vector<std::string> changes = {}) {
  // Line by line: comm type, handle, baud, BBS name, a field no test here checks, real name,
  // alias, security, minutes left, emulation, node. The tests lean on these values, so a change
  // here shifts their expected results.
  std::vector<std::string> l = {"2", "5", "38400", "Synchronet 3.19b", "12", "John Smith", "Zed", "50", "60", "1", "3"};
  for (size_t i = 0; i < changes.size() && i < l.size(); ++i)
    if (changes[i] != "=") l[i] = changes[i];
  // The result has eleven lines whatever the changes; a shorter file has to be cut by the test
  // itself.
  return l;
}

// The 52 lines of DOOR.SYS; line 14 holds the caller's BBS password.
const std::string kPassword = "OPEN-SESAME-1";
std::vector<std::string> doorsys52() {
  return {"COM1:",     "38400",       "8",          "3",        "38400",       "Y",        "Y",
          "Y",         "Y",           "JOHN SMITH", "LEEDS, UK", "555-0100",   "555-0101", kPassword,
          "100",       "42",          "03/01/24",   "3600",     "60",          "GR",       "24",
          "Y",         "1,2,3",       "1",          "12/31/99", "12",          "Z",        "0",
          "0",         "0",           "9999",       "01/01/80", "/bbs/",      "/bbs/gen/", "SYSOP NAME",
          "Zed",       "00:05",       "Y",          "Y",        "Y",           "14",       "0",
          "01/01/90",  "00:00",       "00:05",      "99",       "0",           "0",        "0",
          "None",      "0",           "0"};
}

// Directory and letter case don't matter, but the whole file name must fit, so a ".bak" ending
// gives no dialect. After DORINFO a number is the node and a letter counts on from 10: A is 10, Z
// is 10 + 25 = 35. A number outside 1 to 999, such as 0, -1 or 1000, still gives the dialect, with
// node 0.
TEST(Dialect, FromTheName) {
  struct Case {
    std::string name;
    std::optional<Dialect> dialect;
    // 0 stands for "the name gives no node", as for DOOR32.SYS, which has none in its name.
    int node;
  } cases[] = {
      {"DOOR32.SYS", Dialect::Door32, 0},     {"/bbs/node3/door32.sys", Dialect::Door32, 0},
      {"Door.Sys", Dialect::DoorSys, 0},      {"DORINFO1.DEF", Dialect::Dorinfo, 1},
      {"/x/dorinfo3.def", Dialect::Dorinfo, 3}, {"DORINFOA.DEF", Dialect::Dorinfo, 10},
      {"dorinfoz.def", Dialect::Dorinfo, 35}, {"DORINFO12.DEF", Dialect::Dorinfo, 12},
      {"DORINFO.7", Dialect::Dorinfo, 7},     {"DORINFO.DEF", Dialect::Dorinfo, 0},
      {"DORINFO0.DEF", Dialect::Dorinfo, 0},  {"DORINFO-1.DEF", Dialect::Dorinfo, 0},
      {"DORINFO1000.DEF", Dialect::Dorinfo, 0}, {"caller.txt", std::nullopt, 0},
      {"DOOR32.SYS.bak", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const NameHint h = dialect_from_name(c.name);
    EXPECT_EQ(h.dialect, c.dialect) << c.name;
    EXPECT_EQ(h.node, c.node) << c.name;
  }
}

// The first line decides between the numbered formats: COM, a digit and a colon mean DOOR.SYS, a
// comm type number means DOOR32.SYS. What fits neither is taken as DORINFO, so that answer is a
// fallback and no proof that the lines are well formed.
TEST(Dialect, FromTheLines) {
  EXPECT_EQ(dialect_from_lines(doorsys52()), Dialect::DoorSys);
  EXPECT_EQ(dialect_from_lines({"com0:", "0"}), Dialect::DoorSys);
  EXPECT_EQ(dialect_from_lines(door32()), Dialect::Door32);
  // Blanks around the comm type don't hide it, and six lines are enough to tell.
  EXPECT_EQ(dialect_from_lines({" 0 ", "0", "0", "BBS", "1", "ANN"}), Dialect::Door32);
  EXPECT_EQ(dialect_from_lines({"Far BBS", "Ann", "Sysop", "COM1", "38400"}), Dialect::Dorinfo);
  EXPECT_EQ(dialect_from_lines({"COM1", "x"}), Dialect::Dorinfo);  // no colon: a BBS name
  // No lines at all also fall through to DORINFO; a caller that cares about an empty file has to
  // check for it separately.
  EXPECT_EQ(dialect_from_lines({}), Dialect::Dorinfo);
}

// Two steps are checked: read_caller turns the lines into a CallerInfo without touching a session,
// then apply_caller carries that into the fields of ck.
TEST(Door32, TheElevenLines) {
  const CallerInfo c = read_caller(Dialect::Door32, door32());
  EXPECT_EQ(c.problem, "");
  EXPECT_EQ(c.minutes_problem, "");
  EXPECT_EQ(c.comm.type, DropComm::Socket);
  EXPECT_EQ(c.comm.handle, 5);
  // local is an optional, and an unset one does not equal false. This therefore also proves that
  // the socket line settled the question.
  EXPECT_EQ(c.local, false);
  EXPECT_EQ(c.baud, "38400");
  EXPECT_EQ(c.system_name, "Synchronet 3.19b");
  // The single name line is split into first and last name here, and apply_caller joins them again
  // for USERNAME.
  EXPECT_EQ(c.user_first, "John");
  EXPECT_EQ(c.user_last, "Smith");
  EXPECT_EQ(c.alias, "Zed");
  EXPECT_EQ(c.security, 50);
  EXPECT_EQ(c.minutes, 60);
  EXPECT_EQ(c.ansi, 1);
  EXPECT_EQ(c.node, 3);

  Unit u("", false);
  apply_caller(u.ck, c);
  EXPECT_EQ(u.ck.USERNAME, "John Smith");
  EXPECT_EQ(u.ck.USERALIAS, "Zed");
  EXPECT_EQ(u.ck.TIMEREMAINING, 60);
  EXPECT_EQ(u.ck.USERSECURITY, 50);
  EXPECT_EQ(u.ck.DROPCOMM.handle, 5);
  EXPECT_FALSE(u.ck.LOCAL);
}

// Minutes over 32767 are held at 32767, so 40000 gives 32767. Zero and negative minutes keep their
// value but set minutes_problem; text or an empty line gives 0 and a problem. Emulation 1, 2 and 4
// turn ansi on, 0 and 5 turn it off. An empty node line is quietly node 0, but a bad number or
// text there sets problem.
TEST(Door32, LinesOneByOne) {
  struct Case {
    std::vector<std::string> changes;
    std::string problem, minutes_problem;
    DropComm::Type type;
    int handle, ansi, node, minutes;
  } cases[] = {
      // A comm type or handle that is not one is named apart: it matters
      // only when the drop file chooses the line (see LineProblems).
      {{"0", "junk"}, "", "", DropComm::Local, -1, 1, 3, 60},
      {{"1", "4"}, "", "", DropComm::Serial, 4, 1, 3, 60},
      {{" 2 ", " 7 "}, "", "", DropComm::Socket, 7, 1, 3, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "40000"}, "", "", DropComm::Socket, 5, 1, 3, 32767},
      {{"=", "=", "=", "=", "=", "=", "=", "=", " 5 "}, "", "", DropComm::Socket, 5, 1, 3, 5},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "0"}, "", "line 9 (minutes left) is 0: no time left", DropComm::Socket,
       5, 1, 3, 0},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "-5"}, "", "line 9 (minutes left) is -5: no time left",
       DropComm::Socket, 5, 1, 3, -5},
      {{"=", "=", "=", "=", "=", "=", "=", "=", ""}, "", "line 9 (minutes left) is empty", DropComm::Socket, 5, 1, 3,
       0},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "1h"}, "", "line 9 (minutes left) \"1h\" is not a number",
       DropComm::Socket, 5, 1, 3, 0},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "0"}, "", "", DropComm::Socket, 5, 0, 3, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "2"}, "", "", DropComm::Socket, 5, 1, 3, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "4"}, "", "", DropComm::Socket, 5, 1, 3, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "5"}, "", "", DropComm::Socket, 5, 0, 3, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "0"}, "line 11 (node) is 0; nodes are 1 to 999", "",
       DropComm::Socket, 5, 1, 0, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "100000"}, "line 11 (node) is 100000; nodes are 1 to 999", "",
       DropComm::Socket, 5, 1, 0, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "three"}, "line 11 (node) \"three\" is not a number", "",
       DropComm::Socket, 5, 1, 0, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", ""}, "", "", DropComm::Socket, 5, 1, 0, 60},
      {{"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", " 12 "}, "", "", DropComm::Socket, 5, 1, 12, 60},
  };
  for (const Case& c : cases) {
    // Many rows differ just in which position is changed, so the trace spells out the whole list,
    // for example [=][=][0].
    std::string label;
    for (const auto& s : c.changes) label += "[" + s + "]";
    SCOPED_TRACE(label);
    const CallerInfo info = read_caller(Dialect::Door32, door32(c.changes));
    EXPECT_EQ(info.problem, c.problem);
    EXPECT_EQ(info.minutes_problem, c.minutes_problem);
    EXPECT_EQ(info.comm.type, c.type);
    EXPECT_EQ(info.comm.handle, c.handle);
    EXPECT_EQ(info.ansi, c.ansi);
    EXPECT_EQ(info.node, c.node);
    EXPECT_EQ(info.minutes, c.minutes);
  }
}

// A bad comm line is kept out of problem and put in line_problem, so a caller whose line comes
// from elsewhere can still be read. A bad type gives DropComm::None. A bad handle leaves the type
// standing, so the type alone does not show that there is a usable descriptor.
TEST(Door32, LineProblems) {
  struct Case {
    std::vector<std::string> changes;
    std::string line_problem;
    DropComm::Type type;
  } cases[] = {
      {{"3"}, "line 1 (comm type) \"3\" is not 0, 1 or 2", DropComm::None},
      {{"telnet"}, "line 1 (comm type) \"telnet\" is not 0, 1 or 2", DropComm::None},
      {{"2", "-1"}, "line 2 (comm handle) \"-1\" is not a descriptor number", DropComm::Socket},
      {{"2", "9999999999"}, "line 2 (comm handle) \"9999999999\" is not a descriptor number", DropComm::Socket},
      {{"1", ""}, "line 2 (comm handle) \"\" is not a descriptor number", DropComm::Serial},
      {{"0", ""}, "", DropComm::Local},
  };
  for (const Case& c : cases) {
    // The first change is used as the label, so every row needs at least one entry.
    SCOPED_TRACE(c.changes[0]);
    const CallerInfo info = read_caller(Dialect::Door32, door32(c.changes));
    EXPECT_EQ(info.problem, "");
    EXPECT_EQ(info.line_problem, c.line_problem);
    EXPECT_EQ(info.comm.type, c.type);
    // -1 holds for the local row as well, where it means no handle is needed and line_problem is
    // empty.
    EXPECT_EQ(info.comm.handle, -1);
    // The rest is read all the same.
    EXPECT_EQ(info.user_first, "John");
    EXPECT_EQ(info.minutes, 60);
  }
}

TEST(Door32, CutShortAfterEachLine) {
  const std::vector<std::string> full = door32();
  for (size_t n = 1; n < full.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<std::string> cut(full.begin(), full.begin() + static_cast<long>(n));
    const CallerInfo c = read_caller(Dialect::Door32, cut);
    // With one line left the type is already socket, so the absent handle reads as an empty one
    // and is reported. From two lines on the 5 is there.
    EXPECT_EQ(c.line_problem, n == 1 ? "line 2 (comm handle) \"\" is not a descriptor number" : "");
    EXPECT_EQ(c.problem, "");
    EXPECT_EQ(names_caller(c), n >= 6);
    EXPECT_EQ(c.minutes_problem, n < 9 ? "line 9 (minutes left) is missing" : "");
    EXPECT_EQ(c.ansi, n >= 10 ? 1 : 0);
    EXPECT_EQ(c.node, n >= 11 ? 3 : 0);
  }
}

TEST(Door32, AnAliasAloneNamesTheCaller) {
  const CallerInfo c = read_caller(Dialect::Door32, door32({"=", "=", "=", "=", "=", ""}));
  EXPECT_TRUE(names_caller(c));
  Unit u("", false);
  apply_caller(u.ck, c);
  EXPECT_EQ(u.ck.USERNAME, "Zed");
  EXPECT_FALSE(names_caller(read_caller(Dialect::Door32, door32({"=", "=", "=", "=", "=", " ", "  "}))));
}

TEST(DoorSys, TheFiftyTwoLines) {
  const CallerInfo c = read_caller(Dialect::DoorSys, doorsys52());
  EXPECT_EQ(c.problem, "");
  EXPECT_EQ(c.minutes_problem, "");
  EXPECT_EQ(c.local, false);
  // Ports count from 0, so COM1: gives 0. The optional must be set for this to hold.
  EXPECT_EQ(c.portnum, 0);
  EXPECT_EQ(c.baud, "38400");
  EXPECT_EQ(c.node, 3);
  EXPECT_EQ(c.user_first, "JOHN");
  EXPECT_EQ(c.user_last, "SMITH");
  EXPECT_EQ(c.city, "LEEDS, UK");
  EXPECT_EQ(c.security, 100);
  EXPECT_EQ(c.minutes, 60);
  EXPECT_EQ(c.ansi, 1);
  EXPECT_EQ(c.sysop_first, "SYSOP");
  EXPECT_EQ(c.sysop_last, "NAME");
  EXPECT_EQ(c.alias, "Zed");
  // This dialect carries no socket or handle, so the comm type stays None and just the port tells
  // about the line.
  EXPECT_EQ(c.comm.type, DropComm::None);
  // The password is read into nothing.
  for (const std::string* s : {&c.system_name, &c.sysop_first, &c.sysop_last, &c.baud, &c.user_first, &c.user_last,
                               &c.alias, &c.city, &c.minutes_problem, &c.problem})
    EXPECT_EQ(s->find(kPassword), std::string::npos);
}

TEST(DoorSys, ShortFormsAndLines) {
  std::vector<std::string> full = doorsys52();
  // The short forms: the first 31 or 20 lines.
  for (size_t n : {31u, 20u}) {
    const CallerInfo c = read_caller(Dialect::DoorSys, {full.begin(), full.begin() + static_cast<long>(n)});
    EXPECT_EQ(c.problem, "") << n;
    EXPECT_EQ(c.minutes, 60) << n;
    EXPECT_EQ(c.ansi, 1) << n;
    EXPECT_EQ(c.alias, "") << n;
    EXPECT_EQ(c.sysop_first, "") << n;
  }
  struct Case {
    size_t line;  // 1-based
    std::string value;
    std::string problem, minutes_problem;
    bool local;
    int portnum, node, minutes, ansi;
  } cases[] = {
      {1, "COM0:", "", "", true, 0, 3, 60, 1},
      {1, "com2:", "", "", false, 1, 3, 60, 1},
      {1, " COM4 ", "", "", false, 3, 3, 60, 1},
      {1, "COM9:", "", "", true, 0, 3, 60, 1},  // left as it was: local
      {4, "0", "line 4 (node) is 0; nodes are 1 to 999", "", false, 0, 0, 60, 1},
      {4, "100000", "line 4 (node) is 100000; nodes are 1 to 999", "", false, 0, 0, 60, 1},
      {4, "", "", "", false, 0, 0, 60, 1},
      {19, "", "", "", false, 0, 3, 60, 1},  // the seconds of line 18 stand in
      {19, "abc", "", "", false, 0, 3, 60, 1},
      {19, "0", "", "", false, 0, 3, 60, 1},
      {20, "NG", "", "", false, 0, 3, 60, 0},
      {20, "7E", "", "", false, 0, 3, 60, 0},
      {20, " gr", "", "", false, 0, 3, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " [" + c.value + "]");
    // Every row starts from a new copy, so one row's change does not carry into the next.
    std::vector<std::string> lines = full;
    lines[c.line - 1] = c.value;
    const CallerInfo info = read_caller(Dialect::DoorSys, lines);
    EXPECT_EQ(info.problem, c.problem);
    EXPECT_EQ(info.minutes_problem, c.minutes_problem);
    // An unknown port such as COM9: sets neither field. The fallbacks, true and 0, stand for a
    // session that was local before the file was read.
    EXPECT_EQ(info.local.value_or(true), c.local);
    EXPECT_EQ(info.portnum.value_or(0), c.portnum);
    EXPECT_EQ(info.node, c.node);
    EXPECT_EQ(info.minutes, c.minutes);
    EXPECT_EQ(info.ansi, c.ansi);
  }
  // Neither minutes nor a minute's worth of seconds.
  full[17] = "59";
  full[18] = "";
  EXPECT_EQ(read_caller(Dialect::DoorSys, full).minutes_problem, "line 19 (minutes left) is empty");
  // Cut after the name: no minutes at all.
  EXPECT_EQ(read_caller(Dialect::DoorSys, {full.begin(), full.begin() + 10}).minutes_problem,
            "line 19 (minutes left) is missing");
}

// Blanks are treated differently from DOOR32.SYS: a leading one is accepted, but "30 " is not a
// number here, while " 5 " is read there. Too large a value is again held at 32767.
TEST(Dorinfo, MinutesLineNamedWhenItGivesNoTime) {
  const std::vector<std::string> base = {"BBS", "A", "B", "COM1", "2400", "", "JOHN", "SMITH", "X", "1", "10", "60"};
  struct Case {
    std::string minutes;
    // False removes the line instead of blanking it, which separates "is missing" from "is empty".
    bool present;
    int value;
    std::string problem;
  } cases[] = {
      {"60", true, 60, ""},
      {" 30", true, 30, ""},
      {"40000", true, 32767, ""},
      {"30 ", true, 0, "line 12 (minutes left) \"30 \" is not a number"},
      {"", true, 0, "line 12 (minutes left) is empty"},
      {"0", true, 0, "line 12 (minutes left) is 0: no time left"},
      {"-3", true, -3, "line 12 (minutes left) is -3: no time left"},
      {"", false, 0, "line 12 (minutes left) is missing"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = base;
    if (c.present) lines[11] = c.minutes;
    else lines.pop_back();
    const CallerInfo info = read_caller(Dialect::Dorinfo, lines);
    EXPECT_EQ(info.minutes, c.value) << c.minutes;
    EXPECT_EQ(info.minutes_problem, c.problem) << c.minutes;
  }
}

// The NUL rows pass a length, since a plain literal would end at the NUL: "BBS\0X\r\n" is 7 bytes.
// The size limit is 65536, so one byte more is refused; the long-line row is 5 + 1048576 + 2 =
// 1048583 bytes. Blank lines alone, or an end-of-file mark at the very start, count as empty.
TEST(DropFileText, DamagedFilesAreNamed) {
  TempDir dir;
  struct Case {
    std::string name, bytes, problem;
  } cases[] = {
      {"empty", "", " is empty"},
      {"blank", "\r\n\r\n\n", " is empty"},
      {"eof", "\x1a" "JOHN\r\n", " is empty"},
      {"nul1", std::string("BBS\0X\r\n", 7), " holds binary data (a NUL byte in line 1)"},
      {"nul3", std::string("A\r\nB\r\n\0\r\n", 9), " holds binary data (a NUL byte in line 3)"},
      {"big", std::string(kMaxDropFileBytes + 1, 'A'), " is 65537 bytes long, too long for a drop file"},
      {"megaline", "BBS\r\n" + std::string(1 << 20, 'N') + "\r\n", " is 1048583 bytes long, too long for a drop file"},
  };
  for (const Case& c : cases) {
    dir.write(c.name, c.bytes);
    const DropFileText t = load_drop_file(dir.file(c.name));
    EXPECT_EQ(t.problem, dir.file(c.name) + c.problem) << c.name;
    // A refused file hands over no lines, not even those before the damage.
    EXPECT_TRUE(t.lines.empty()) << c.name;
  }
  EXPECT_EQ(load_drop_file(dir.file("none")).problem, dir.file("none") + " does not exist");
  EXPECT_EQ(load_drop_file(dir.path()).problem, dir.path() + " is not a regular file");
  // Opening a FIFO for reading normally waits for a writer, and there is none here, so a loader
  // that did so before checking the file type would hang.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
  EXPECT_EQ(load_drop_file(dir.file("fifo")).problem, dir.file("fifo") + " is not a regular file");
  // Root may read a file whatever its mode, so the refusal can't be tested then.
  if (::geteuid() != 0) {
    dir.write("locked", "x\r\n");
    ::chmod(dir.file("locked").c_str(), 0);
    EXPECT_EQ(load_drop_file(dir.file("locked")).problem, dir.file("locked") + " cannot be read: Permission denied");
  }
  // Line ends of every kind; the end-of-file mark ends the text.
  dir.write("ends", "A\r\nB\nC\rD\r\n\r\nF\x1aG\r\n");
  DropFileText t = load_drop_file(dir.file("ends"));
  EXPECT_EQ(t.problem, "");
  // A lone CR ends a line too, and the blank line between D and F is kept, because fields are
  // found by line number. The G after the mark is gone.
  EXPECT_EQ(t.lines, (std::vector<std::string>{"A", "B", "C", "D", "", "F"}));
  // forget empties the text it is given, so whatever is still needed must be taken from the lines
  // first.
  forget(t);
  EXPECT_TRUE(t.lines.empty());
}

// A directory is searched for the node's DORINFO file first, then DOOR32.SYS, then DOOR.SYS; node
// 0 looks for node 1's file. Names match in any case, and path gives the spelling on disk. A
// trailing slash on the directory is not doubled.
TEST(FindDropFile, FileOrDirectory) {
  TempDir dir;
  auto sub = [&](const std::string& name) {
    ::mkdir(dir.file(name).c_str(), 0755);
    return dir.file(name);
  };
  const std::string a = sub("a"), b = sub("b"), c = sub("c"), d = sub("d"), e = sub("e");
  dir.write("a/door32.sys", joined(door32(), "\n"));
  dir.write("b/DORINFO1.DEF", "x\r\n");
  dir.write("b/DOOR32.SYS", "x\r\n");
  // Three spellings of the node: a digit for 3, the letter A for 10, and the number as extension
  // for 12.
  dir.write("c/DORINFO3.DEF", "x\r\n");
  dir.write("c/DORINFOA.DEF", "x\r\n");
  dir.write("c/dorinfo.12", "x\r\n");
  dir.write("d/DORINFO1.DEF", "x\r\n");
  ::mkdir(dir.file("e/DOOR32.SYS").c_str(), 0755);  // a directory, not the file
  dir.write("e/Door.Sys", "x\r\n");
  dir.write("caller.drop", "x\r\n");
  struct Case {
    std::string named;
    int node;
    std::string path;
    Dialect dialect;
    int node_from_name;
  } cases[] = {
      {a, 0, a + "/door32.sys", Dialect::Door32, 0},
      {a + "/", 3, a + "/door32.sys", Dialect::Door32, 0},
      {b, 0, b + "/DORINFO1.DEF", Dialect::Dorinfo, 1},
      {c, 3, c + "/DORINFO3.DEF", Dialect::Dorinfo, 3},
      {c, 10, c + "/DORINFOA.DEF", Dialect::Dorinfo, 10},
      {c, 12, c + "/dorinfo.12", Dialect::Dorinfo, 12},
      {e, 0, e + "/Door.Sys", Dialect::DoorSys, 0},
      {a + "/DOOR32.SYS", 0, a + "/door32.sys", Dialect::Door32, 0},
      {dir.file("caller.drop"), 0, dir.file("caller.drop"), Dialect::Dorinfo, 0},
  };
  for (const Case& x : cases) {
    const FoundDropFile f = find_drop_file(x.named, x.node);
    EXPECT_EQ(f.code, 0) << x.named << ": " << f.problem;
    EXPECT_EQ(f.path, x.path) << x.named;
    EXPECT_EQ(f.dialect, x.dialect) << x.named;
    EXPECT_EQ(f.node_from_name, x.node_from_name) << x.named;
  }
  // Node 3's caller is never taken from node 1's file.
  FoundDropFile f = find_drop_file(d, 3);
  // d holds just DORINFO1.DEF, so asking for node 3 must fail rather than hand over another
  // caller's data. The message lists the names tried, in order.
  EXPECT_EQ(f.code, kNoDropFile);
  EXPECT_EQ(f.problem, d + " holds no drop file (looked for DORINFO3.DEF, DORINFO.3, DOOR32.SYS, DOOR.SYS)");
  f = find_drop_file(dir.file("gone/door32.sys"), 0);
  EXPECT_EQ(f.code, kNoDropFile);
  EXPECT_EQ(f.problem, dir.file("gone/door32.sys") + " does not exist");
}

// Goes through finding, loading and parsing in one call; a problem from the parser gets the file's
// path put in front.
TEST(ReadDropFile, ProblemsNameTheFile) {
  TempDir dir;
  dir.write("DOOR32.SYS", joined(door32({"=", "=", "=", "=", "=", "=", "=", "=", "=", "=", "0"})));
  EXPECT_EQ(read_drop_file(dir.file("DOOR32.SYS"), std::nullopt).problem,
            dir.file("DOOR32.SYS") + ": line 11 (node) is 0; nodes are 1 to 999");
  dir.write("DOOR.SYS", "COM0:\r\n38400\r\n8\r\n1\r\n");
  EXPECT_EQ(read_drop_file(dir.file("DOOR.SYS"), std::nullopt).problem,
            dir.file("DOOR.SYS") + " gives no caller's name (lines 10 and 36 are empty)");
  // A name that says nothing: the contents tell.
  dir.write("node7.drop", joined(doorsys52(), "\n"));
  const DropFileRead r = read_drop_file(dir.file("node7.drop"), std::nullopt);
  EXPECT_EQ(r.problem, "");
  EXPECT_EQ(r.dialect, Dialect::DoorSys);
  EXPECT_EQ(r.caller.user_first, "JOHN");
}

}  // namespace
