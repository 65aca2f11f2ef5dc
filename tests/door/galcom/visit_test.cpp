// Whole calls of the door on the stdio line that go to GALCOM: a captain
// without turns at log-in, billing with the running clock of FARSPAN_NOW
// and FARSPAN_CLOCK_RATE, and the sysop's editor driven key by key.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using testing_support::decode_all;
using testing_support::TempDir;

struct Paced {
  int exit_code = -1;
  std::string out;
};

// A piece of the caller's typing: once the screen so far holds `after` (the
// prompt the keys answer; empty: at once), `pause` real milliseconds pass,
// then `keys` are typed.
struct Typed {
  std::string after;
  int pause = 0;
  std::string keys;
};

// Runs the door on the stdio line, typing each piece in turn; the input
// closes after the last piece. Waiting for the prompt first keeps a pause
// where it is meant to be however slowly the program starts.
Paced run_paced(const TempDir& dir, const std::vector<Typed>& typing,
                const std::vector<std::pair<std::string, std::string>>& env) {
  int in[2];
  if (::pipe(in) != 0) return {};
  const std::string out_file = dir.file("paced.out");
  const std::string prog = testing_support::program_path("farspan");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::close(in[0]);
    ::close(in[1]);
    const int o = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = ::open("/dev/null", O_WRONLY);
    ::dup2(o, 1);
    ::dup2(e, 2);
    if (::chdir(dir.path().c_str()) != 0) ::_exit(127);
    for (const char* v : {"FARSPAN_SEED", "FARSPAN_NOW", "FARSPAN_CLOCK_RATE"}) ::unsetenv(v);
    ::setenv("FARSPAN_NODELAY", "1", 1);
    ::setenv("LANG", "C", 1);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    ::execl(prog.c_str(), prog.c_str(), "--stdio", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(in[0]);
  ::signal(SIGPIPE, SIG_IGN);
  for (const Typed& t : typing) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!t.after.empty() && dir.read("paced.out").find(t.after) == std::string::npos &&
           std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(t.pause));
    if (::write(in[1], t.keys.data(), t.keys.size()) < 0) break;
  }
  ::close(in[1]);
  Paced r;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = dir.read("paced.out");
  return r;
}

// The number in `text` after `label`; -1 when it is not there.
long number_after(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  if (at == std::string::npos) return -1;
  return std::stol(text.substr(at + label.size()));
}

class VisitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    PLAYREC& p = testing_support::make_captain(u, 5, "BOB");
    p.TURNS = 0;
    p.MONEY = 50000;
    PLAYREC& ann = u.players[6];
    ann = p;
    ann.NAME = "ANN OTHER";
    ann.ALIAS = "ANN";
    ann.MONEY = 300;
    testing_support::write_universe(dir, u);
    dir.write("DORINFO1.DEF", testing_support::dorinfo("JOHN", "SMITH", "COM1", 10, 60, "1"));
  }
  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }

  TempDir dir;
  testing_support::MiniUniverse u;
};

TEST_F(VisitTest, ACaptainWithoutTurnsUsesGalcomAtLogIn) {
  // The status screen's key, yes to GALCOM, help, connect information, the
  // team menu, then leave.
  testing_support::RunOptions o;
  o.args = {"--stdio"};
  o.input = " y?cteq";
  o.env["FARSPAN_NOW"] = "2024-03-01 20:00:00";
  const testing_support::RunResult r = testing_support::run_program("farspan", dir.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  const std::string visit =
      "Telecom services however? [y/N] " + white + "Y\r\n" + cyan +
      "Communications here Capt'n,  One Moment while I establish Connection\r\n"
      "Galcom Coming On-Line Capt'n, and is now available on your Personnel VidMon\r\n"
      "\x1b[2J\r\n\x1b[0;0;H115,000 BAUD, 16 BIT, NO PARITY CONNECT\r\n\r\n"
      "Welcome, " + white + "BOB" + cyan + " to GalCom On-Line PAY service\r\n"
      "One Moment while I check your status..\r\n"
      "Logon Confirmed and granted at: " + white + "72000" + cyan + " ZULU\r\n\r\n"
      "Checking for any new mail for You...\r\n"
      "   Sorry, No New mail found!\r\n"
      "Connected 0 seconds\r\nGALCOM COMMAND ['?'=help] " + white + "?\r\n\r\n" + cyan +
      "                      GalCom Main Menu\r\n";
  EXPECT_NE(r.out.find(visit), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("GALCOM COMMAND ['?'=help] " + white + "C\r\n\r\n" + cyan + "Total Connect time: " + white +
                       "0" + cyan + " seconds,\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("T.M.S. OPTION> " + white + "E\r\n"), std::string::npos);
  EXPECT_NE(r.out.find("GALCOM COMMAND ['?'=help] " + white + "Q\r\n" + cyan + "Total Connect time: " + white + "0" +
                       cyan + " seconds,\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("\r\nNO CARRIER DETECT\r\n\r\n"), std::string::npos);
  EXPECT_EQ(r.out.find("Your Crew Awaits"), std::string::npos);
  EXPECT_EQ(players()[5].MONEY, 50000);
  EXPECT_NE(dir.read("FS_SYSOP.ASC").find("GAME COMPLETED NORMALLY"), std::string::npos);
  // Opening GALCOM looked for mail, so the message base exists now.
  EXPECT_TRUE(dir.exists("MSGHDR.DAT"));
}

TEST_F(VisitTest, BillingAcrossMidnightWithARunningClock) {
  // A minute of game time passes every real second.
  const Paced r = run_paced(dir, {{"", 0, " y"}, {"GALCOM COMMAND", 1000, "q"}},
                            {{"FARSPAN_NOW", "2024-03-01 23:59:30"}, {"FARSPAN_CLOCK_RATE", "60"}});
  ASSERT_EQ(r.exit_code, 0);
  const long ontime = number_after(r.out, "Logon Confirmed and granted at: \x1b[0;1;37;40m");
  const long connected = number_after(r.out, "Total Connect time: \x1b[0;1;37;40m");
  const long charged = number_after(r.out, "Total Time CHARGED: \x1b[0;1;37;40m");
  const long charges = number_after(r.out, "Total On-Line charges: \x1b[0;1;37;40m");
  ASSERT_GE(ontime, 86370);
  ASSERT_LT(ontime, 86400);
  EXPECT_GE(connected, 55);
  EXPECT_LE(connected, 600);
  EXPECT_GT(ontime + connected, 86400);  // the visit crossed midnight
  EXPECT_EQ(charged, connected);
  EXPECT_EQ(charges, 7 * charged);
  EXPECT_EQ(players()[5].MONEY, 50000 - charges);
}

TEST_F(VisitTest, FreeTimeInTheMessageBaseWithARunningClock) {
  const Paced r = run_paced(dir, {{"", 0, " ym"}, {"SELECT BASE # ['Q' to EXIT]> ", 1500, "q"}, {"", 0, "q"}},
                            {{"FARSPAN_NOW", "2024-03-01 10:00:00"}, {"FARSPAN_CLOCK_RATE", "60"}});
  ASSERT_EQ(r.exit_code, 0);
  const long connected = number_after(r.out, "Total Connect time: \x1b[0;1;37;40m");
  const long charged = number_after(r.out, "Total Time CHARGED: \x1b[0;1;37;40m");
  // The pause of 1.5 real seconds (90 at this rate) lies inside the message
  // base, so at least that much of the visit is free.
  EXPECT_GE(connected, 85);
  EXPECT_GE(connected - charged, 85);
  EXPECT_GE(charged, 0);
  EXPECT_EQ(players()[5].MONEY, 50000 - 7 * charged);
}

TEST_F(VisitTest, ACaptainWhoCannotPayLeavesADebtCollectedNextTime) {
  dir.write("DORINFO1.DEF", testing_support::dorinfo("ANN", "OTHER", "COM1", 10, 60, "1"));
  const Paced first = run_paced(dir, {{"", 0, " y"}, {"GALCOM COMMAND", 1500, "q"}},
                                {{"FARSPAN_NOW", "2024-03-01 10:00:00"}, {"FARSPAN_CLOCK_RATE", "60"}});
  ASSERT_EQ(first.exit_code, 0);
  EXPECT_NE(first.out.find("\aWARNING: Current Funds insufficient to cover your connect charges!"), std::string::npos);
  const PLAYREC after = players()[6];
  EXPECT_EQ(after.MONEY, 0);
  const long charges = number_after(first.out, "Total On-Line charges: \x1b[0;1;37;40m");
  EXPECT_EQ(after.OWED, charges - 300);
  ASSERT_GT(after.OWED, 0);
  // Next call: still no money, so no entry.
  testing_support::RunOptions o;
  o.args = {"--stdio"};
  o.input = " y";
  o.env["FARSPAN_NOW"] = "2024-03-01 11:00:00";
  const testing_support::RunResult second = testing_support::run_program("farspan", dir.path(), o);
  ASSERT_EQ(second.exit_code, 0);
  EXPECT_NE(second.out.find("You have insufficient funds to repay us, ACCESS DENIED!!"), std::string::npos);
  EXPECT_EQ(second.out.find("GALCOM COMMAND"), std::string::npos);
  EXPECT_EQ(players()[6].OWED, after.OWED);
}

// The sysop's editor through the stdio line: every command key, the record
// after Q, and after a Z the record untouched.
TEST_F(VisitTest, TheSysopsEditorKeyByKey) {
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JOHN", "SMITH", "COM1", 32000, 60, "1"));
  const std::string edits =
      "aann the great\r" "nann other\r" "b30\r" "c12\r" "d34\r" "e5\r" "f123456\r" "g3\r" "h9\r" "i8\r"
      "l300\r400\r" "m77\r" "o66\r" "p2\r" "r55\r" "s4444\r" "t99\r" "u8888\r" "v7\r" "y11\r" "1101\r"
      "2102\r" "3103\r" "4104\r" "5105\r" "6106\r" "7107\r" "8108\r" "9109\r" "0110\r" "*12\r" "x5\r";
  testing_support::RunOptions o;
  o.args = {"--stdio"};
  o.input = " yu6\r" + edits + "kYq\rq";
  o.env["FARSPAN_NOW"] = "2024-03-01 20:00:00";
  const testing_support::RunResult r = testing_support::run_program("farspan", dir.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const PLAYREC p = players()[6];
  EXPECT_EQ(p.ALIAS.str(), "ANN THE GREAT");
  EXPECT_EQ(p.NAME.str(), "ANN OTHER");
  EXPECT_EQ(p.BOUNTY, 25);
  EXPECT_EQ(p.COLONISTS, 12);
  EXPECT_EQ(p.COMMODITIES[2], 34);
  EXPECT_EQ(p.FREIGHTERS, 5);
  EXPECT_EQ(p.MONEY, 123456);
  EXPECT_EQ(p.ENGINETYPE, 3);
  EXPECT_EQ(p.HOMERS, 9);
  EXPECT_EQ(p.EXPERIENCE, 8);
  EXPECT_EQ(p.XLOC, 300);
  EXPECT_EQ(p.YLOC, 400);
  EXPECT_EQ(p.MINES, 77);
  EXPECT_EQ(p.SOLDERS, 66);
  EXPECT_EQ(p.WEAPONTYPE, 2);
  EXPECT_EQ(p.TRANSPORTS, 55);
  EXPECT_EQ(p.SHIELDS, 4444);
  EXPECT_EQ(p.TURNS, 99);
  EXPECT_EQ(p.CRUISERS, 8888);
  EXPECT_EQ(p.SCANNER, 7);
  EXPECT_EQ(p.COMMODITIES[1], 11);
  for (int c = 3; c <= 12; ++c) EXPECT_EQ(p.COMMODITIES[static_cast<size_t>(c)], 98 + c) << c;
  EXPECT_EQ(p.COMMODITIES[0], 12);
  EXPECT_EQ(p.PROTECT, 5);
  EXPECT_TRUE(p.DEAD);
  EXPECT_EQ(dir.read("PLAYERS.6"), "####### YOU'VE BEEN EDITED BY THE GREAT SYSOP!!\r\n");
  // Editor time is free: the sysop paid for none of it.
  EXPECT_EQ(players()[5].MONEY, 50000);

  // The same edits abandoned with Z leave the record as it is now.
  const auto before = globals::encode_record(players()[6]);
  o.input = " yu6\r" + edits + "z\rq";
  o.env["FARSPAN_NOW"] = "2024-03-01 21:00:00";
  const testing_support::RunResult z = testing_support::run_program("farspan", dir.path(), o);
  ASSERT_EQ(z.exit_code, 0) << z.err;
  EXPECT_EQ(globals::encode_record(players()[6]), before);
}

}  // namespace
