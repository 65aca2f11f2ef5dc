// End-to-end calls of the door: a temporary game directory with a small
// universe and a drop file, scripted keys in, screens, files and exit codes
// out.
#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "globals/tables.h"
#include "tests/support/support.h"

namespace {

using globals::PLAYREC;
using testing_support::decode_all;
using testing_support::dorinfo;
using testing_support::encode_all;
using testing_support::MiniUniverse;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// Log stamps are matched only up to "12:00:0", without the last digit of the seconds. Starting at
// second 05 leaves the door until second 09 to write them.
constexpr const char* kNow = "2024-03-01 12:00:05";  // PLAYDATE 3/1/24
constexpr const char* kToday = "3/1/24";

// The closing report of a call that ends with code 0 after the game files were opened. A call that
// stops earlier, for want of a drop file, lacks the line about closed files.
const std::string kReportNormal =
    "Program terminated\r\nHalt code = 0\r\nALL FILES PROPERLY CLOSED\r\nNormal termination\r\n";

// Gives each test its own directory, universe and drop file. The universe exists twice: u in
// memory and the files in dir. Changes to u reach the door only through save(), and what the door
// did is seen only by reading the files again, so a test goes edit, save(), run(), players().
class DoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    testing_support::write_universe(dir, u);
    // A local caller (COM0) with security 10, 60 minutes and no graphics. Tests that need another
    // caller overwrite this file before they run the door.
    dir.write("DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM0", 10, 60, "0"));
  }

  // A captain of JOHN SMITH in record n.
  PLAYREC& add_captain(int n, const std::string& alias, const std::string& lastplay = "2/28/24") {
    PLAYREC& p = u.players[static_cast<size_t>(n)];
    p.NAME = "JOHN SMITH";
    p.ALIAS = alias;
    p.LASTPLAY = lastplay;
    p.XLOC = 10;
    p.YLOC = 20;
    p.TURNS = 30;
    p.MONEY = 1234;
    p.ENGINETYPE = 1;
    p.ENG_EFFECT = 100;
    p.RACE = 3;
    return p;
  }
  // Writes all of u, so it also undoes what an earlier run changed in these files, unless the test
  // first copies the result back into u.
  void save() { testing_support::write_universe(dir, u); }

  // The door sees the end of its input once `keys` is used up and treats that as a lost carrier,
  // exit code 1. Keys for a normal call must therefore answer each prompt and finish with Q.
  RunResult run(const std::string& keys, std::vector<std::string> args = {}) {
    RunOptions o;
    o.input = keys;
    o.args = std::move(args);
    o.env["FARSPAN_NOW"] = kNow;
    return testing_support::run_program("farspan", dir.path(), o);
  }
  // Decodes the file anew at each call, so it shows the state after the latest run and not what u
  // holds.
  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }

  TempDir dir;
  MiniUniverse u;
};

// The bytes between the start of `from` and the start of `to` in `s`.
std::string between(const std::string& s, const std::string& from, const std::string& to) {
  size_t a = s.find(from);
  // A missing marker comes back as text, so the caller's EXPECT_EQ fails and prints which marker
  // was not found. The search for `to` starts behind `from`, so the two cannot overlap.
  if (a == std::string::npos) return "<" + from + " missing>";
  size_t b = s.find(to, a + from.size());
  if (b == std::string::npos) return "<" + to + " missing>";
  return s.substr(a, b - a);
}

// An active team led by its founder.
globals::TREC team(const std::string& name, int founder, int member) {
  globals::TREC t;
  t.NAME = name;
  // The slots are single bytes holding record numbers; a member of 0 means an open slot.
  t.PLYRS = {static_cast<uint8_t>(founder), static_cast<uint8_t>(member)};
  t.LEADER = static_cast<uint8_t>(founder);
  t.ACTIVE = true;
  return t;
}

bool ends_with(const std::string& s, const std::string& tail) {
  // The length is compared first, because the unsigned subtraction would wrap if `tail` were
  // longer than `s`.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(DoorTest, NewCaptainIsCreatedAfterTheAliasRefusals) {
  // Renaming the owner does three things: JOHN SMITH has no captain and must create one, the alias
  // Bob is taken, and record 3 is occupied so that the newcomer lands in record 4.
  add_captain(3, "Bob").NAME = "MARY JONES";
  save();
  // Empty, reserved, taken in another case, a bell inside, then accepted;
  // then the status screen's key and Q at the sector prompt.
  RunResult r = run("\r" "acme\r" "bob\r" "B\aD\r" "zed \r" " Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;

  const std::string ask = "FIRST: what ALIAS are you known by? ";
  // The race differs from call to call, so its name is looked up from the record the door has just
  // written. The echo keeps the keys as typed, while the refusal names the alias in capitals, and
  // "zed " loses its trailing blank once accepted.
  EXPECT_EQ(between(r.out, "WELCOME! ", "Thank you"),
            "WELCOME! JOHN SMITH of the noble " + std::string(globals::race_name(players()[4].RACE)) +
                " race, You must\r\n"
                "be a recent grad of the captains academy, so before you can begin your mission\r\n"
                "we must complete the requisiste paperwork (this won't take\r\n"
                "TOO Long, I promise!\r\n"
                "\r\n" + ask + "\r\nCome, Come, Captain, I NEED YOUR NAME!! \r\n"
                "\r\n" + ask + "acme\r\nSorry, You Can't use That Name!!\r\n"
                "\r\n" + ask + "bob\r\nSorry, BOB has already been used!\r\n"
                "\r\n" + ask + "B\aD\r\nSorry, an ALIAS can't hold control characters!!\r\n"
                "\r\n" + ask + "zed \r\n\r\n");
  EXPECT_NE(r.out.find("Thank you Capt'n ZED, Now one moment please and \r\n"
                       "I'll see about getting your ship ready for you...\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("ZED, Your Crew Awaits!  <'?'=HELP>Q\r\n"), std::string::npos);
  EXPECT_TRUE(ends_with(r.out, kReportNormal));

  auto p = players();
  ASSERT_EQ(p.size(), 102u);
  const PLAYREC& c = p[4];  // the first free record after MARY JONES's
  EXPECT_EQ(c.NAME.str(), "JOHN SMITH");
  EXPECT_EQ(c.ALIAS.str(), "ZED");
  EXPECT_EQ(c.LASTPLAY.str(), kToday);
  EXPECT_EQ(c.TURNS, 50);  // DAYTURNS: a new captain plays on the day it is made
  EXPECT_EQ(c.MONEY, 25000);
  EXPECT_EQ(c.CRUISERS, 100);
  EXPECT_EQ(c.FREIGHTERS, 1);
  EXPECT_EQ(c.ENGINETYPE, 1);
  EXPECT_EQ(c.PROTECT, 7);
  EXPECT_EQ(c.XLOC, 500);
  EXPECT_EQ(c.SCANNER, 2);
  EXPECT_EQ(c.ENG_EFFECT, 100);
  EXPECT_EQ(c.TEAMNAME.str(), std::string(30, ' '));
  // The race is not fixed by the test, only its range: below 10 and not 1.
  EXPECT_NE(c.RACE, 1);
  EXPECT_LT(c.RACE, 10);
  // Byte for byte, the record is a free record of a fresh universe (the
  // unused bytes of its strings included) with the starting values filled in.
  PLAYREC e = u.players[4];
  e.NAME = "JOHN SMITH";
  e.ALIAS = "ZED";
  e.LASTPLAY = kToday;
  e.XLOC = e.YLOC = 500;
  e.TURNS = 50;
  e.MONEY = 25000;
  e.CRUISERS = 100;
  e.FREIGHTERS = 1;
  e.ENGINETYPE = 1;
  e.ENG_EFFECT = e.WEAPON_EFFECT = 100;
  e.SCANNER = 2;
  e.PROTECT = 7;
  e.TEAM = 0;
  e.LASTREAD = -1;  // no public message read yet, not even the first
  // Copied from the result, as this is the one field whose value the test cannot know beforehand.
  e.RACE = c.RACE;
  auto got = globals::encode_record(c), want = globals::encode_record(e);
  // Comparing byte by byte names the offset of each difference, which leads to the field at fault.
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]) << "byte " << i;

  std::string log = dir.read("FS_SYSOP.ASC");
  const std::string head = "                          FARSPAN SYSOP LOG FILE\r\n"
                           "                          created: 03/01/2024 @ 12:00:0";
  EXPECT_EQ(log.substr(0, head.size()), head);
  EXPECT_NE(log.find(std::string(76, '-') + "\r\n \r\nJOHN SMITH (ZED) Entered the FARSPAN on 03/01/2024 @ 12:00:"),
            std::string::npos);
  EXPECT_TRUE(ends_with(log, "\r\nGAME COMPLETED NORMALLY"));
  // No FARSPAN.DEF existed: the door created it with the default bytes.
  EXPECT_EQ(dir.read("FARSPAN.DEF"), std::string("\x03\x01\x00\xA8\x61\x00\x00\x32\x00\x64\x00\x01\x00", 13));
}

TEST_F(DoorTest, FullUniverseRefusesANewCallerAndWritesNothing) {
  // Filling 3 to 99 is enough to make the universe full: records 0 to 2 and 100 to 101 are not
  // given to callers.
  for (int n = 3; n <= 99; ++n) u.players[static_cast<size_t>(n)].NAME = "OTHER " + std::to_string(n);
  save();
  std::string before = dir.read("PLAYERS.DAT");
  RunResult r = run("ZED\r Q");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("there is no room for you!"), std::string::npos);
  // The refusal comes before the alias is asked for, so the caller is not made to type a name for
  // nothing. The unused keys do no harm.
  EXPECT_EQ(r.out.find("FIRST: what ALIAS"), std::string::npos);
  EXPECT_EQ(dir.read("PLAYERS.DAT"), before);
  EXPECT_FALSE(dir.exists("FS_SYSOP.ASC"));
}

TEST_F(DoorTest, DeadCaptainsRecordGoesToTheNextNewCaller) {
  for (int n = 3; n <= 99; ++n) u.players[static_cast<size_t>(n)].NAME = "OTHER " + std::to_string(n);
  // Names are compared with their case. If they were not, JOHN SMITH would be taken for the owner
  // of record 3 and welcomed back instead of getting record 60.
  u.players[3].NAME = "john smith";  // another case: another caller
  u.players[60].DEAD = true;
  u.players[60].ALIAS = "GHOST";
  save();
  RunOptions o;
  o.input = "zed\r Q";
  // A date of its own, which run() cannot give, shows that LASTPLAY keeps two digits of the year:
  // 1999 is stored as 99.
  o.env["FARSPAN_NOW"] = "1999-12-31 23:00:00";
  RunResult r = testing_support::run_program("farspan", dir.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  auto p = players();
  EXPECT_EQ(p[60].NAME.str(), "JOHN SMITH");
  EXPECT_EQ(p[60].ALIAS.str(), "ZED");
  EXPECT_FALSE(p[60].DEAD);
  EXPECT_EQ(p[60].LASTPLAY.str(), "12/31/99");
  EXPECT_EQ(p[3].NAME.str(), "john smith");
}

// The record of a captain who died today goes to a new caller before the
// night has freed it: the newcomer gets the record, not what the dead captain
// left in it (his planets, his team, his tickets, his notices).
TEST_F(DoorTest, NewCaptainInADeadCaptainsRecordInheritsNothingOfHis) {
  // With the other records occupied, the dead captain's record 60 is the only one the newcomer can
  // get.
  for (int n = 3; n <= 99; ++n) u.players[static_cast<size_t>(n)].NAME = "OTHER " + std::to_string(n);
  PLAYREC& ghost = u.players[60];
  ghost.NAME = "GHOST OWNER";
  ghost.ALIAS = "GHOST";
  ghost.DEAD = true;
  // Team 2 is the second record of TEAM.DAT, GHOSTS. OTHERS stands before it to show that the
  // right team is settled and the other one is left alone.
  ghost.TEAM = 2;
  ghost.TEAMLEADER = 60;
  u.players[61].ALIAS = "MATE";
  u.players[61].TEAM = 2;
  u.players[61].TEAMLEADER = 60;
  u.planets[200].CONTROL = 60;
  u.planets[201].CONTROL = 60;
  // The team mate's planet lies next to the dead captain's two, and must keep its owner while they
  // go to 255.
  u.planets[202].CONTROL = 61;
  save();
  dir.write("TEAM.DAT", encode_all(std::vector<globals::TREC>{team("OTHERS", 5, 0), team("GHOSTS", 60, 61)}));
  globals::LOTOREC mine, theirs;
  mine.OWNER = 60;
  mine.NUMBERS[1] = mine.NUMBERS[2] = mine.NUMBERS[3] = true;
  mine.ACTIVE = true;
  theirs = mine;
  theirs.OWNER = 5;
  // Another captain's ticket between two of the dead captain's shows that the search goes on after
  // the first hit and picks by owner.
  dir.write("LOTTERY.DAT", encode_all(std::vector<globals::LOTOREC>{mine, theirs, mine}));
  // The notice is addressed by record number, so without a clean-up the new owner of record 60
  // would be shown it as his own.
  dir.write("PLAYERS.60", "YOU were Unjustifiably ATTACKED by SAM\r\n");

  RunResult r = run("zed\r Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out.find("The Following has happaned since you last Played:"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Unjustifiably"), std::string::npos);
  EXPECT_FALSE(dir.exists("PLAYERS.60"));

  auto p = players();
  EXPECT_EQ(p[60].ALIAS.str(), "ZED");
  // A new captain starts with TEAM 0, unlike a record freed by the daily upkeep, which holds -1.
  EXPECT_EQ(p[60].TEAM, 0);
  // The mate is promoted in both places that name a leader: here in his own record, and below in
  // the team's LEADER. His team number stays 2, since the team lives on.
  EXPECT_EQ(p[61].TEAMLEADER, 61);
  EXPECT_EQ(p[61].TEAM, 2);
  EXPECT_EQ(dir.read("PLAYERS.61"), "Due to the untimely death of your team leader, you have been Promoted!\r\n");

  auto planets = decode_all<globals::PLANETREC>(dir.read("PLANET.DAT"));
  EXPECT_EQ(planets[200].CONTROL, 255);
  EXPECT_EQ(planets[201].CONTROL, 255);
  EXPECT_EQ(planets[202].CONTROL, 61);

  auto teams = decode_all<globals::TREC>(dir.read("TEAM.DAT"));
  ASSERT_EQ(teams.size(), 2u);
  EXPECT_EQ(teams[0].NAME.str(), "OTHERS");
  // The survivor moves up from the second slot to the first, and the second becomes open.
  EXPECT_EQ(teams[1].PLYRS[0], 61);
  EXPECT_EQ(teams[1].PLYRS[1], 0);
  EXPECT_EQ(teams[1].LEADER, 61);

  auto tickets = decode_all<globals::LOTOREC>(dir.read("LOTTERY.DAT"));
  ASSERT_EQ(tickets.size(), 3u);
  EXPECT_FALSE(tickets[0].ACTIVE);
  EXPECT_TRUE(tickets[1].ACTIVE);
  EXPECT_FALSE(tickets[2].ACTIVE);
}

// A record the night freed keeps its former captain's event file; the new
// captain given the record is not shown it.
TEST_F(DoorTest, NewCaptainIsNotShownTheFormerCaptainsNotices) {
  // Record 3 is the first free one here, so the newcomer is certain to get the record this notice
  // belongs to.
  dir.write("PLAYERS.3", "EFFECTIVE IMMEDIATELY:\r\n   BOB JOINED TEAM REDS\r\n");
  RunResult r = run("zed\r Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(players()[3].ALIAS.str(), "ZED");
  EXPECT_EQ(r.out.find("JOINED TEAM"), std::string::npos) << r.out;
  EXPECT_FALSE(dir.exists("PLAYERS.3"));
}

// A dead captain alone in his team leaves no team behind; a dead member
// leaves his leader a notice and an open slot.
TEST_F(DoorTest, DeadCaptainsTeamIsSettledWhenHisRecordIsTaken) {
  for (int n = 3; n <= 99; ++n) u.players[static_cast<size_t>(n)].NAME = "OTHER " + std::to_string(n);
  u.players[60].DEAD = true;
  // Team 1 is the file's only record, and captain 60 is its only member. Once he is taken out no
  // team is left, and the file itself goes.
  u.players[60].TEAM = 1;
  save();
  dir.write("TEAM.DAT", encode_all(std::vector<globals::TREC>{team("ALONE", 60, 0)}));
  ASSERT_EQ(run("zed\r Q").exit_code, 0);
  EXPECT_FALSE(dir.exists("TEAM.DAT"));

  // Takes the outcome of the first call into u. Without this the save() below would put the dead
  // captain back into record 60.
  u.players = players();
  u.players[70].DEAD = true;
  u.players[70].TEAM = 1;
  // Gives the first newcomer another name and alias. Otherwise the second call would find JOHN
  // SMITH in record 60 and welcome him back, and ZED would be refused as already used.
  u.players[60].NAME = "OTHER 60";
  u.players[60].ALIAS = "OTHER 60";
  save();
  dir.write("TEAM.DAT", encode_all(std::vector<globals::TREC>{team("PAIR", 8, 70)}));
  ASSERT_EQ(run("zed\r Q").exit_code, 0);
  EXPECT_EQ(players()[70].ALIAS.str(), "ZED");
  auto teams = decode_all<globals::TREC>(dir.read("TEAM.DAT"));
  ASSERT_EQ(teams.size(), 1u);
  // The leader keeps his slot when the second member goes, so nobody is promoted and the notice
  // speaks of a lost member.
  EXPECT_EQ(teams[0].PLYRS[0], 8);
  EXPECT_EQ(teams[0].PLYRS[1], 0);
  EXPECT_EQ(dir.read("PLAYERS.8"), "One of the members of your Team was Eliminated!\r\n");
}

TEST_F(DoorTest, CallerNamedLikeTheEmpireGetsACaptainOfHisOwn) {
  // An empty last name must leave no trailing blank: the record below is expected to read exactly
  // MALACHI.
  dir.write("DORINFO1.DEF", dorinfo("MALACHI", "", "COM0", 10, 60, "0"));
  RunResult r = run("ZED\r Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("WELCOME! MALACHI of the noble "), std::string::npos);
  auto p = players();
  // Record 2 is the empire's. Had the caller been matched to it by name, the login would have
  // changed its LASTPLAY, so comparing the whole record catches even that.
  EXPECT_EQ(globals::encode_record(p[2]), globals::encode_record(u.players[2]));
  EXPECT_EQ(p[3].NAME.str(), "MALACHI");
  EXPECT_EQ(p[3].ALIAS.str(), "ZED");
}

TEST_F(DoorTest, CallEndingBeforeTheAliasLeavesTheRecordFree) {
  std::string before = dir.read("PLAYERS.DAT");
  // No carriage return follows, so the alias is never finished. The record is written only after
  // an alias is accepted, which is why the player file stays as it was.
  RunResult r = run("ZE");  // the line drops while the alias is typed
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(ends_with(r.out, "Program terminated\r\nHalt code = 1\r\nALL FILES PROPERLY CLOSED\r\nCarrier lost\r\n"));
  EXPECT_EQ(dir.read("PLAYERS.DAT"), before);
}

TEST_F(DoorTest, ReturningCaptainIsWelcomedBack) {
  add_captain(5, "BOB");
  save();
  // The blank leaves the status screen and Q quits at the sector prompt.
  RunResult r = run(" Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("\r\nWELCOME BACK! BOB\r\nYour last contact was on 2/28/24\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("SECTOR: 10/20       FUNDS      1,234cr's     REMAINING TURNS 30\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("\r\nCurrent sector Location: 10/20           Remaining Turns: 30\r\n"
                       "BOB, Your Crew Awaits!  <'?'=HELP>Q\r\n"),
            std::string::npos);
  auto p = players();
  EXPECT_EQ(p[5].LASTPLAY.str(), kToday);
  // Comparing against the saved record with only LASTPLAY changed proves that a call without any
  // action alters nothing else.
  PLAYREC expected = u.players[5];
  expected.LASTPLAY = kToday;
  EXPECT_EQ(globals::encode_record(p[5]), globals::encode_record(expected));
}

TEST_F(DoorTest, CaptainWhoDiedTodayIsRefusedAfterTheLogEntry) {
  // LASTPLAY decides which refusal a dead captain gets. With today's date the entry is logged
  // first and the denial is added to the log; the next test covers an earlier date.
  add_captain(5, "BOB", kToday).DEAD = true;
  save();
  RunResult r = run(" Q");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("\r\nYou DIED earlier today, please come back tomorrow!\r\n\r\n" + kReportNormal),
            std::string::npos);
  std::string log = dir.read("FS_SYSOP.ASC");
  EXPECT_NE(log.find("JOHN SMITH (BOB) Entered the FARSPAN on "), std::string::npos);
  EXPECT_TRUE(ends_with(log, "\r\n   -->THEY DIED EARLIER TODAY,ACCESS DENIED\r\n"));
}

TEST_F(DoorTest, DeadCaptainOfAnEarlierDayIsRefusedBeforeTheLog) {
  add_captain(5, "BOB", "2/29/24").DEAD = true;
  save();
  // This refusal comes before anything is written, so LASTPLAY keeps the old date and no log file
  // is created.
  std::string before = dir.read("PLAYERS.DAT");
  RunResult r = run(" Q");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("\x1b[2J\r\n\r\nSorry JOHN SMITH You've already died once today!\r\n"
                       "Please come back tomorrow!\r\n\r\n" + kReportNormal),
            std::string::npos);
  EXPECT_FALSE(dir.exists("FS_SYSOP.ASC"));
  EXPECT_EQ(dir.read("PLAYERS.DAT"), before);
}

TEST_F(DoorTest, GameOverEndsWithCodeTenBeforeAnyBulletin) {
  add_captain(5, "BOB");
  save();
  // The presence of this file is what marks the game as over; its text is shown to the caller
  // before the call ends.
  dir.write("winning.txt", "BOB WON THE GAME\r\n");
  dir.write("SALES.ASC", "SALE TODAY\r\n");
  RunResult r = run(" ");
  EXPECT_EQ(r.exit_code, 10);
  EXPECT_NE(r.out.find("BOB WON THE GAME\r\n                     [Press any key to CONTINUE]\r\n"
                       "Program terminated\r\nHalt code = 10\r\nALL FILES PROPERLY CLOSED\r\n"),
            std::string::npos);
  // SALES.ASC exists but is not reached. The login before it does count, as the LASTPLAY check
  // below shows.
  EXPECT_EQ(r.out.find("SALE TODAY"), std::string::npos);
  EXPECT_EQ(r.out.find("Status report"), std::string::npos);
  EXPECT_EQ(players()[5].LASTPLAY.str(), kToday);
  std::string log = dir.read("FS_SYSOP.ASC");
  EXPECT_NE(log.find("\r\nJOHN SMITH (BOB) Entered the FARSPAN on 03/01/2024 @ 12:00:"), std::string::npos);
  EXPECT_TRUE(ends_with(log, "\r\n**ENTRY REFUSED** GAME OVER PLEASE RESET!"));
}

TEST_F(DoorTest, MissingDataFileEndsWithCodeFour) {
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {{"PLAYERS.DAT", "PLAYER.DAT file missing! Please inform SYSOP!\r\n"},
               {"PLANET.DAT", "PLANET.DAT file missing! Please inform SYSOP!\r\n"},
               {"RACE.SYS", "RACE.SYS file missing! Please inform SYSOP!\r\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Puts back the file that the case before removed, so that exactly one file is missing each
    // time.
    save();
    ::unlink(dir.file(c.file).c_str());
    RunResult r = run(" Q");
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_NE(r.out.find(std::string(c.message) + "Program terminated\r\nHalt code = 4\r\n"), std::string::npos);
  }
}

TEST_F(DoorTest, MissingDropFileEndsNormallyWithTwoLogLines) {
  ::unlink(dir.file("DORINFO1.DEF").c_str());
  RunResult r = run("");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Searching for Doorinfo1.def in: " + dir.path() + "\r\n"), std::string::npos);
  // No game file has been opened at this point, so the report has no line about closed files.
  EXPECT_TRUE(ends_with(r.out, "DoorInfo File Not Located!, ABORTED\r\nProgram terminated\r\nHalt code = 0\r\n"
                               "Normal termination\r\n"));
  std::string log = dir.read("FS_SYSOP.ASC");
  std::string stamp = "03/01/2024 @ 12:00:0";
  // The caller is not known yet, so name and alias are both empty in the entry line.
  size_t a = log.find(" \r\n () Entered the FARSPAN on " + stamp);
  ASSERT_NE(a, std::string::npos) << log;
  // a + 3 steps over the blank and the line end before the entry, so the next line end found is
  // the entry's own. The tail then starts with the first line after it.
  std::string tail = log.substr(log.find("\r\n", a + 3) + 2);
  // Each line begins with 3 blanks and a stamp of 21 characters. The first goes on with 26
  // characters and a line end, 52 in all, so the second starts at 52 and its text at 76. Asserting
  // the size first keeps the substr calls below within the string.
  ASSERT_EQ(tail.size(), 3 + 21 + 26 + 2 + 3 + 21 + 7 + dir.path().size() + 1 + 2) << tail;
  // 23 is the 3 blanks and 20 of the stamp's 21 characters; the last digit of the seconds, at 23,
  // is skipped.
  EXPECT_EQ(tail.substr(0, 23), "   " + stamp);
  EXPECT_EQ(tail.substr(24, 28), " ABORT: No Dorinfo found! \r\n");
  EXPECT_EQ(tail.substr(52, 23), "   " + stamp);
  EXPECT_EQ(tail.substr(76), " PATH: " + dir.path() + "\\\r\n");

  // With the caller on standard input and output, the BBS's log (standard
  // error) gets the reason; the caller, not yet known, gets nothing.
  RunResult s = run("", {"--stdio"});
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(s.err, "Searching for Doorinfo1.def in: " + dir.path() +
                       "\r\nDoorInfo File Not Located!, ABORTED\r\nProgram terminated\r\nHalt code = 0\r\n"
                       "Normal termination\r\n");
}

TEST_F(DoorTest, GraphicsLineIsReadByTheBbsType) {
  const std::string ansi_title = "\x1b[6;34;H\x1b[0;0;32;40mVersion 2.10\r\n"
                                 "\x1b[8;17;H\x1b[0;0;36;40m          Welcome to the \x1b[0;5;36;40mFARSPAN!\r\n"
                                 "\x1b[12;17;H\x1b[0;1;34;40mone moment please whilst I rebuild the Universe...\r\n"
                                 "\x1b[15;15;H\x1b[0;1;37;40m";
  const std::string plain_title = "\x1b[2J\r\n\r\n\r\n\r\n                         Welcome to the FARSPAN!\r\n"
                                  "                         Version 2.10\r\n\r\n\r\n"
                                  "One Moment Please While I rebuild the Universe....\r\n";
  // The same digit means different things: for types 0 and 1 a "1" turns colours on, for type 2 it
  // takes a "2". The case " 2" shows that a leading blank does not spoil the reading.
  struct Case {
    int bbstype;
    std::string graphics;
    bool ansi;
  } cases[] = {{1, "1", true}, {1, "2", false}, {0, "1", true}, {3, " 1", false},
               {2, " 2", true}, {2, "1", false}, {2, "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bbstype) + " '" + c.graphics + "'");
    testing_support::write_config(dir, dir.path(), c.bbstype);
    dir.write("DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM0", 10, 60, c.graphics));
    // No keys are needed: the title is sent before the first prompt. The call then ends for lack
    // of input, so its exit code is not checked.
    RunResult r = run("");
    EXPECT_EQ(r.out.find(ansi_title) != std::string::npos, c.ansi);
    EXPECT_EQ(r.out.find(plain_title) != std::string::npos, !c.ansi);
  }
}

TEST_F(DoorTest, DosStyleDataPathNamesADriveDirectory) {
  // The directory and the drop file are both in small letters while the path and the usual file
  // name are in capitals, so the call succeeds only if names are matched without regard to case.
  ASSERT_EQ(::mkdir(dir.file("bbs").c_str(), 0755), 0);
  ::rename(dir.file("DORINFO1.DEF").c_str(), dir.file("bbs/dorinfo1.def").c_str());
  testing_support::write_config(dir, "D:\\BBS", 1);
  RunOptions o;
  o.input = "ZED\r Q";
  // Drive D is mapped to the temporary directory by the environment, so D:\BBS leads to its bbs
  // subdirectory. The screen still shows the path as configured.
  o.env = {{"FARSPAN_NOW", kNow}, {"FARSPAN_DRIVE_D", dir.path()}};
  RunResult r = testing_support::run_program("farspan", dir.path(), o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Searching for Doorinfo1.def in: D:\\BBS\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("ZED, Your Crew Awaits!"), std::string::npos);
}

TEST_F(DoorTest, SectorMenuShowsTheStatusReport) {
  add_captain(5, "BOB");
  save();
  RunResult r = run(" X?!I Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  // X does nothing: the next pass follows at once.
  EXPECT_NE(r.out.find("HELP>X\r\n\r\nCurrent sector Location: 10/20           Remaining Turns: 30\r\n"
                       "BOB, Your Crew Awaits!  <'?'=HELP>?\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("HELP>?\r\n\x1b[2J\r\n\r\n                   ---SECTOR MENU HELP---\r\n\r\n"
                       " ======Miscellaneous=====           =====NAVIGATION=====\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("  <P>ort goods to other captain\r\n\r\n\r\nCurrent sector"), std::string::npos);
  // Turned on, colours flow from the next change of colour on.
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  EXPECT_NE(r.out.find("HELP>!\r\n\r\n" + cyan + "              ANSI GRAPHICS are turned ON!\r\n\r\n\r\n"
                       "Current sector Location: " + white + "10/20" + cyan + "           Remaining Turns: " +
                       white + "30\r\nBOB" + cyan + ", Your Crew Awaits!  <'?'=HELP>" + white + "I\r\n" + cyan +
                       std::string(78, '=') + "\r\n" + white + "   Status report of:  BOB\r\n"),
            std::string::npos);
}

TEST_F(DoorTest, CaptainWithoutTurnsIsOfferedGalcomOnly) {
  add_captain(5, "BOB").TURNS = 0;
  u.players[5].MONEY = -500;
  save();
  // Neither the x nor the return key is a yes, so the question is answered with N and the call
  // ends without reaching the sector prompt.
  RunResult r = run(" x\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("\r\nYou have NO TURNS left for Today! Do you wish to use the GALCOM \r\n"
                       "Telecom services however? [y/N] N\r\n"),
            std::string::npos);
  EXPECT_EQ(r.out.find("Your Crew Awaits"), std::string::npos);
  // The balance of -500 is stored as 500 after the call: the sign goes, the amount stays.
  EXPECT_EQ(players()[5].MONEY, 500);
  EXPECT_TRUE(ends_with(dir.read("FS_SYSOP.ASC"), "GAME COMPLETED NORMALLY"));
}

TEST_F(DoorTest, SysopIsRecognisedBySecurityOrSysopFile) {
  const std::string welcome = "Welcome Fellow SYSOP, You've been granted great abilities, use them wisely!";
  struct Case {
    int security;
    std::string first, last, sysop_dat;
    // 32000 is the lowest security that makes a sysop. A small-letter line in the file matches
    // JOHN SMITH but not John Smith: the letters of the line do not matter, while the caller's
    // name has to be in capitals.
    bool sysop;
  } cases[] = {
      {31999, "JOHN", "SMITH", "", false},
      {32000, "JOHN", "SMITH", "", true},
      {10, "JOHN", "SMITH", "someone else\r\njohn smith\r\n", true},
      {10, "John", "Smith", "john smith\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.security);
    // The captain is renamed along with the caller. If he were not, John Smith would be a new
    // caller and the keys would go to the alias question.
    add_captain(5, "BOB").NAME = c.first + " " + c.last;
    save();
    ::unlink(dir.file("SYSOP.DAT").c_str());
    if (!c.sysop_dat.empty()) dir.write("sysop.dat", c.sysop_dat);
    dir.write("DORINFO1.DEF", dorinfo(c.first, c.last, "COM0", c.security, 60, "0"));
    RunResult r = run(" Q");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out.find(welcome) != std::string::npos, c.sysop);
  }
}

TEST_F(DoorTest, BulletinsAndEventsAreShownInOrder) {
  add_captain(5, "BOB");
  save();
  dir.write("FEATURES.ASC", "NEW FEATURE\r\n");
  // Ends in a bare line feed, yet the screen gets a carriage return as well.
  dir.write("SALES.ASC", "SALE TODAY\n");
  dir.write("PLAYERS.5", "YOU WERE ATTACKED\r\nBY PIRATES\r\n");
  // One blank each for the features, the notices, the sales and the status screen, then Q. The
  // notices come between the two bulletins.
  RunResult r = run("    Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string wait = "                     [Press any key to CONTINUE]\r\n";
  EXPECT_NE(r.out.find("NEW FEATURE\r\n" + wait +
                       "The Following has happaned since you last Played:\r\nYOU WERE ATTACKED\r\nBY PIRATES\r\n" + wait +
                       "\x1b[2J\r\nSALE TODAY\r\n" + wait + std::string(78, '=')),
            std::string::npos);
  // Notices are shown once: the file is removed, or the next call would repeat them.
  EXPECT_FALSE(dir.exists("PLAYERS.5"));
  EXPECT_TRUE(players()[5].VIEWED);
}

TEST_F(DoorTest, DamagedValuesAreShownWithinTheTables) {
  PLAYREC& p = add_captain(5, "BOB");
  p.ENGINETYPE = 10;
  p.WEAPONTYPE = 200;
  p.RACE = 200;
  p.TEAM = 1;
  // Far beyond the 102 records of the player file, so the leader's alias cannot be looked up; the
  // call must still end normally.
  p.TEAMLEADER = 3000;
  save();
  RunResult r = run(" Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("Belonging to the alien race of: unknown??\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("Engineers Report: unknown?? at an efficiency of 100%\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("First Gunners Report: unknown?? at an efficiency of 0%\r\n"), std::string::npos);
}

TEST_F(DoorTest, OddDropFilesAreReadOrRefused) {
  add_captain(5, "BOB");
  save();
  // Eight lines: no graphics, security or minutes; a local caller plays on.
  dir.write("DORINFO1.DEF", "BBS\r\nA\r\nB\r\nCOM0\r\n300\r\n\r\nJOHN\r\nSMITH\r\n");
  RunResult r = run(" Q");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("BOB, Your Crew Awaits!"), std::string::npos);
  // A name line far too long is cut to 35 characters: a new caller.
  dir.write("DORINFO1.DEF", dorinfo(std::string(300, 'Q'), "SMITH", "COM0", 10, 60, "0"));
  r = run("LONG\r Q");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(players()[3].NAME.str(), std::string(35, 'Q'));
  // No name at all: nobody to find or create, so no usable drop file.
  std::string before = dir.read("PLAYERS.DAT");
  dir.write("DORINFO1.DEF", "BBS\r\nA\r\nB\r\nCOM0\r\n");
  r = run("ZED\r Q");
  EXPECT_EQ(r.exit_code, 5);
  // One sentence serves both screen and log, and names the lines of the drop file that the sysop
  // has to look at.
  const std::string reason = dir.path() + "/DORINFO1.DEF gives no caller's name (lines 7 and 8 are empty)";
  EXPECT_NE(r.out.find("Drop file refused: " + reason + "! Aborting...\r\n"), std::string::npos) << r.out;
  EXPECT_NE(dir.read("FS_SYSOP.ASC").find(" ABORT: " + reason + "\r\n"), std::string::npos);
  EXPECT_EQ(dir.read("PLAYERS.DAT"), before);
}

TEST_F(DoorTest, RunTimeErrorIsReportedWithItsOwnCode) {
  add_captain(5, "BOB");
  save();
  ::mkdir(dir.file("FS_SYSOP.ASC").c_str(), 0755);  // the log cannot be opened
  RunResult r = run(" Q");
  // Run-time errors use codes from 100 up, apart from the door's own small halt codes. The exact
  // number is left open, but the report must show the same one the process returned.
  EXPECT_GE(r.exit_code, 100);
  EXPECT_TRUE(ends_with(r.out, "Program terminated\r\nRun-time error occurred\r\nExitcode = " +
                                   std::to_string(r.exit_code) +
                                   "\r\nAddress of error:\r\n  Segment: 0000\r\n  Offset:  0000\r\n"));
}

// The caller's whole screen and the sysop's, byte for byte: an ANSI caller
// on a line, a returning sysop captain with everything optional shown.
TEST_F(DoorTest, StdioCallIsSentByteForByte) {
  // The values are chosen to bring out the optional parts of the status screen: bounty 2 prints as
  // 100cr's, SPECIAL[2] as the planetary scanner, and COMMODITIES[13] as the last cargo,
  // CRYSTALIS, with a comma in its amount.
  PLAYREC& p = add_captain(5, "Bob");
  p.MONEY = -500;
  p.BOUNTY = 2;
  p.TEAM = 1;
  p.TEAMNAME = "RAIDERS";
  p.TEAMLEADER = 5;
  p.SPECIAL[2] = true;
  p.PROTECT = 3;
  p.COMMODITIES[13] = 1500;
  save();
  // COM1 makes him a caller on a line, and security 32000 brings the sysop's greeting.
  dir.write("DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM1", 32000, 60, "1"));
  RunOptions o;
  o.input = " q";
  o.args = {"--stdio"};
  o.env = {{"FARSPAN_NOW", kNow}};
  RunResult r = testing_support::run_program("farspan", dir.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  // A colour sequence is sent only where the colour changes, so the expected text names a colour
  // once and not on every line.
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m", green = "\x1b[0;0;32;40m",
                    yellow = "\x1b[0;1;33;40m", home = "\x1b[0;0;H";
  const std::string title = white + "\x1b[2J\r\n" + home + home + "\r\n\r\n\r\n\r\n\r\n\r\n" + "\x1b[6;34;H" + green +
                            "Version 2.10\r\n\x1b[8;17;H" + cyan + "          Welcome to the \x1b[0;5;36;40mFARSPAN!\r\n" +
                            "\x1b[12;17;H\x1b[0;1;34;40mone moment please whilst I rebuild the Universe...\r\n" +
                            "\x1b[15;15;H" + white;
  const std::string loading = "\x1b[15;15;H" + yellow + "INITALIZING: <players.dat>\r\n" +
                              "\x1b[15;15;HINITALIZING: <planet.dat>\r\n\x1b[15;15;HINITALIZING: <race.sys>\r\n";
  const std::string login = cyan + "\x1b[2J\r\n" + home + "\r\nWELCOME BACK! Bob\r\nYour last contact was on 2/28/24\r\n";
  const std::string eq(78, '=');
  // Each cargo name is cyan, its amount white; the first follows cyan text.
  auto cargo = [&](const char* name, const char* amount) { return cyan + name + white + amount + " "; };
  const std::string status =
      eq + "\r\n" + white + "   Status report of:  BOB  WANTED BOUNTY:        100cr's\r\n" +
      "             Belonging to the alien race of: GORN\r\n" + cyan + eq + "\r\n" +
      "TEAM: RAIDERS                         LEADER: Bob\r\n" +
      "SECTOR: 10/20       FUNDS      -,500cr's     REMAINING TURNS 30\r\n" +
      "--------------------------------Fleet Data------------------------------------\r\n" +
      "  SHIELDS: " + white + "         0" + cyan + "          TRANSPORTS:          0  COLONISTS:          0\r\n" +
      " CRUISERS:          0          FREIGHTERS:          0    SOLDERS:          0\r\n" +
      "Engineers Report: SUB-SPACE at an efficiency of 100%\r\n" +
      "First Gunners Report: NO WEAPONS! at an efficiency of 0%\r\n" +
      "Morale Officer reports crew efficiency bonus of 0 Point(s)\r\n" + "Scanner Level: 0 (10 sector radius)\r\n" +
      " Sector Mines: 0 (A.K.A DoomsDay Devices) \r\n" + "       Homers: 0 (with 0 Placed at various planets)\r\n" +
      "Special Devices owned: \r\n" + "     PLANETARY SCANNER   \r\n" +
      "---------------------------------Cargo Data-----------------------------------\r\n" +
      cargo("ORE            ", "         0").substr(cyan.size()) + cargo("ENERGY         ", "         0") +
      cargo("FOOD           ", "         0") + "\r\n" + cargo("AGRICOMPS      ", "         0") +
      cargo("COMPUTRONICS   ", "         0") + cargo("MATRONICS      ", "         0") + "\r\n" +
      cargo("WEAPONS        ", "         0") + cargo("DRUGS          ", "         0") +
      cargo("SLAVES         ", "         0") + "\r\n" + cargo("ENTERTAINMENT  ", "         0") +
      cargo("CRYONICS       ", "         0") + cargo("MEDICINES      ", "         0") + "\r\n" +
      cargo("ALIEN ARTIFACTS", "         0") + cargo("CRYSTALIS      ", "     1,500") + "\r\n" + cyan +
      std::string(77, '-') + "\r\n" + yellow + "              You Have 3 days of PROTECTION Remaining!\r\n\r\n" + green +
      "                     [Press any key to CONTINUE]\r\n";
  // The q typed in small is echoed as a capital. The last sequence puts the caller's terminal back
  // to plain white on black.
  const std::string play =
      yellow + "Welcome Fellow SYSOP, You've been granted great abilities, use them wisely!\r\n" + "\r\n" + cyan +
      "Current sector Location: " + white + "10/20" + cyan + "           Remaining Turns: " + white + "30\r\n" +
      "Bob" + cyan + ", Your Crew Awaits!  <'?'=HELP>" + white + "Q\r\n" + "\x1b[0;0;37;40m";
  EXPECT_EQ(r.out, title + loading + login + status + play);
  // With the caller on standard output, the search line and the closing report go to standard
  // error alone.
  EXPECT_EQ(r.err, "Searching for Doorinfo1.def in: " + dir.path() + "\r\n\r\n" + kReportNormal);
  EXPECT_EQ(players()[5].MONEY, 500);
}

// --- stdio mode with a running clock ---

struct HeldRun {
  // Remains -1 when there is no exit code to give: the pipe or the write failed, the time ran out,
  // or a signal ended the process.
  int exit_code = -1;
  std::string out, err;
};

// Runs the door in stdio mode with its input held open after `keys`, so
// only the clock can end the call (or `timeout_s`).
HeldRun run_held(const TempDir& dir, const std::string& keys, const std::string& now, int timeout_s = 20,
                 int hangup_after_ms = -1) {
  // The parent keeps the writing end open until the door has ended. The door therefore never sees
  // the end of its input, which it would take for a dropped line.
  int in[2];
  if (::pipe(in) != 0) return {};
  // Files and not pipes, since nobody reads while the door runs and a full pipe would block it.
  std::string out_file = dir.file("held.out"), err_file = dir.file("held.err");
  std::string prog = testing_support::program_path("farspan");
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    int o = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(o, 1);
    ::dup2(e, 2);
    // The child leaves with _exit, so it never returns into the test program or runs its exit
    // handlers. The clock rate of 60 set below lets minutes of play pass within the seconds of the
    // timeout.
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    ::setenv("FARSPAN_NODELAY", "1", 1);
    ::setenv("FARSPAN_NOW", now.c_str(), 1);
    ::setenv("FARSPAN_CLOCK_RATE", "60", 1);
    ::setenv("LANG", "C", 1);
    ::execl(prog.c_str(), prog.c_str(), "--stdio", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::signal(SIGPIPE, SIG_IGN);
  // SIGPIPE is ignored by now, so a door that has already died makes the write fail instead of
  // killing the tests. A short write counts as a failure too, and the child is killed and reaped
  // either way.
  if (!keys.empty() && ::write(in[1], keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(in[1]);
    return {};
  }
  HeldRun r;
  int status = 0;
  // A steady clock keeps the timeout right even if the system's time is changed meanwhile.
  auto started = std::chrono::steady_clock::now();
  auto deadline = started + std::chrono::seconds(timeout_s);
  bool hung_up = false;
  // WNOHANG returns 0 while the door is running. The loop ends when it has been reaped, and
  // `status` is then valid.
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // The door did not end by itself: it is killed and reaped, and the result keeps its -1 and
    // empty texts, which fails the test.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      ::close(in[1]);
      return r;
    }
    // A negative delay means no hangup. The flag makes sure the signal is sent only once, although
    // the loop comes by here every 10 milliseconds.
    if (hangup_after_ms >= 0 && !hung_up &&
        std::chrono::steady_clock::now() > started + std::chrono::milliseconds(hangup_after_ms)) {
      ::kill(pid, SIGHUP);
      hung_up = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::close(in[1]);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = dir.read("held.out");
  r.err = dir.read("held.err");
  return r;
}

// Adds a returning captain in record 5 and the record he should have after a call that was cut
// off. Whatever ends the call, only the login may have changed him.
class StdioDoorTest : public DoorTest {
 protected:
  void SetUp() override {
    // Has to come first, as it fills u; adding a captain before it would have no record to write
    // to.
    DoorTest::SetUp();
    add_captain(5, "BOB");
    save();
    // Copied from u before the door runs, with the login's date as the only difference.
    expected = u.players[5];
    expected.LASTPLAY = kToday;
  }
  void expect_record_intact() {
    auto p = players();
    // The size is asserted first, so a file cut short stops here and p[5] is not read beyond the
    // end.
    ASSERT_EQ(p.size(), 102u);
    EXPECT_EQ(globals::encode_record(p[5]), globals::encode_record(expected));
  }
  PLAYREC expected;
};

TEST_F(StdioDoorTest, TimeLimitEndsTheCallWithCodeTwo) {
  dir.write("DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM1", 10, 2, "0"));
  // Two minutes: the first check charges one, the next minute boundary the other.
  HeldRun r = run_held(dir, " ", "2024-03-01 12:00:40");
  EXPECT_EQ(r.exit_code, 2) << r.err;
  // The prompt is the last thing the caller gets; the reason for the end goes to standard error
  // only.
  EXPECT_TRUE(ends_with(r.out, "BOB, Your Crew Awaits!  <'?'=HELP>"));
  EXPECT_EQ(r.err.find("BOB"), std::string::npos);  // the caller's screen stays off the BBS log
  EXPECT_TRUE(ends_with(r.err, "Program terminated\r\nHalt code = 2\r\nALL FILES PROPERLY CLOSED\r\n"
                               "Time limit exceeded\r\n"));
  expect_record_intact();
}

TEST_F(StdioDoorTest, IdleCallerIsCutOffWithCodeThree) {
  // With 60 minutes allowed, the time limit cannot come before the cut for idleness.
  dir.write("DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM1", 10, 60, "0"));
  HeldRun r = run_held(dir, " ", "2024-03-01 12:00:40");
  EXPECT_EQ(r.exit_code, 3) << r.err;
  // One warning bell at the first minute boundary, three at the second.
  EXPECT_TRUE(ends_with(r.out, "BOB, Your Crew Awaits!  <'?'=HELP>\a\a\a\a"));
  EXPECT_TRUE(ends_with(r.err, "Halt code = 3\r\nALL FILES PROPERLY CLOSED\r\nUser inactive for 5+ minutes\r\n"));
  expect_record_intact();
}

TEST_F(StdioDoorTest, DroppedLineEndsWithCodeOne) {
  dir.write("DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM1", 10, 60, "0"));
  RunOptions o;
  // The input ends after this key, unlike in run_held, and that end is the dropped line.
  o.input = " ";
  o.args = {"--stdio"};
  o.env = {{"FARSPAN_NOW", kNow}, {"FARSPAN_CLOCK_RATE", "60"}};
  RunResult r = testing_support::run_program("farspan", dir.path(), o);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_NE(r.out.find("BOB, Your Crew Awaits!"), std::string::npos);
  EXPECT_TRUE(ends_with(r.err, "Halt code = 1\r\nALL FILES PROPERLY CLOSED\r\nCarrier lost\r\n"));
  // The entry was logged at the start of the call and must survive its abrupt end.
  EXPECT_NE(dir.read("FS_SYSOP.ASC").find("JOHN SMITH (BOB) Entered"), std::string::npos);
  expect_record_intact();
}

TEST_F(StdioDoorTest, HangupSignalEndsLikeADroppedLine) {
  dir.write("DORINFO1.DEF", dorinfo("JOHN", "SMITH", "COM1", 10, 60, "0"));
  // The signal comes after 300 milliseconds, 18 seconds of play at rate 60. Starting at second 01,
  // that is before the first minute boundary, so no warning bell follows the prompt.
  HeldRun r = run_held(dir, " ", "2024-03-01 12:00:01", 20, 300);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_TRUE(ends_with(r.out, "BOB, Your Crew Awaits!  <'?'=HELP>"));
  EXPECT_TRUE(ends_with(r.err, "Halt code = 1\r\nALL FILES PROPERLY CLOSED\r\nCarrier lost\r\n"));
  expect_record_intact();
}

}  // namespace
