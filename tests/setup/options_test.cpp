// The set-up program from its command line: its settings written without
// the menu, as the menu writes them, and the drop file named with -D.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "globals/records.h"
#include "tests/support/support.h"

namespace {

using globals::CONFIGREC;
using globals::DFLTREC;
using testing_support::decode_all;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// The input stands for the sysop's keys. Runs that are settled by their options leave it out.
RunResult setup(const TempDir& dir, std::vector<std::string> args, const std::string& input = "") {
  RunOptions o;
  o.args = std::move(args);
  o.input = input;
  return testing_support::run_program("farspcfg", dir.path(), o);
}

TEST(SetupOptions, ConfigurationAsTheMenusF) {
  // The same configuration written through the menu and through options.
  TempDir by_menu, by_options;
  // A takes the path, B the type, and F saves and quits. The path is in capitals because the menu
  // turns typed letters into capitals; a lower-case one would make the two files differ.
  RunResult m = setup(by_menu, {}, "A\r/SRV/BBS/NODE1\rB\r2\rF\r");
  ASSERT_EQ(m.exit_code, 0) << m.out;
  RunResult o = setup(by_options, {"--datapath", "/SRV/BBS/NODE1", "--bbs-type", "2"});
  ASSERT_EQ(o.exit_code, 0) << o.out;
  // Comparing whole files also covers the fields that neither run names, such as the reserved
  // ones.
  EXPECT_EQ(by_options.read("FARSPAN.CFG"), by_menu.read("FARSPAN.CFG"));
  EXPECT_EQ(by_options.size("FARSPAN.CFG"), 190);
  // No menu, no drop-file search, no reset.
  EXPECT_EQ(o.out.find("F: Quit"), std::string::npos);
  EXPECT_EQ(o.out.find("Dorinfo1.def"), std::string::npos);
  EXPECT_FALSE(by_options.exists("PLAYERS.DAT"));
  EXPECT_EQ(o.out, "Program terminated\r\nHalt code = 0\r\nNormal termination\r\n");

  // The reserved fields and the BBS tag of an existing file come back as they were.
  CONFIGREC c = decode_all<CONFIGREC>(by_options.read("FARSPAN.CFG"))[0];
  // The tag is changed in the decoded record and written back. The next run names the type alone,
  // so tag and path can only come from the file.
  c.BBS = "SBBS";
  by_options.write("FARSPAN.CFG", testing_support::encode_all(std::vector<CONFIGREC>{c}));
  ASSERT_EQ(setup(by_options, {"--bbs-type", "3"}).exit_code, 0);
  c = decode_all<CONFIGREC>(by_options.read("FARSPAN.CFG"))[0];
  EXPECT_EQ(c.BBS.str(), "SBBS");
  EXPECT_EQ(c.DATAPATH.str(), "/SRV/BBS/NODE1");
  EXPECT_EQ(c.BBSTYPE, 3);
}

TEST(SetupOptions, DefaultsAsTheDefaultsEditor) {
  TempDir dir;
  // The values differ from the built-in ones, for example 120 turns against 50, so a setting that
  // was dropped would show.
  const RunResult r = setup(dir, {"--pirates", "7", "--day-turns", "120", "--cruisers", "250", "--freighters", "3",
                                  "--money", "50000", "--engine", "2", "--weapon", "1"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto d = decode_all<DFLTREC>(dir.read("FARSPAN.DEF"));
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(dir.size("FARSPAN.DEF"), 13);
  EXPECT_EQ(d[0].PIRATEPER, 7);
  EXPECT_EQ(d[0].DAYTURNS, 120);
  EXPECT_EQ(d[0].BEGINCRUISER, 250);
  EXPECT_EQ(d[0].BEGINFREIGHTERS, 3);
  EXPECT_EQ(d[0].BEGINMONEY, 50000);
  EXPECT_EQ(d[0].BEGINENGINE, 2);
  EXPECT_EQ(d[0].BEGINWEAPON, 1);
  EXPECT_FALSE(dir.exists("FARSPAN.CFG"));  // no configuration setting given: not written
  // One setting changes that setting alone.
  ASSERT_EQ(setup(dir, {"--money", "0"}).exit_code, 0);
  // The 120 turns come from the file of the first run; a program starting again from its built-in
  // values would give 50.
  const auto e = decode_all<DFLTREC>(dir.read("FARSPAN.DEF"));
  EXPECT_EQ(e[0].BEGINMONEY, 0);
  EXPECT_EQ(e[0].DAYTURNS, 120);
}

TEST(SetupOptions, SettingsThenTheReset) {
  TempDir dir;
  // The reset stops with exit code 4 if this file is missing. One name is enough, as planets past
  // the end of the list get an empty name.
  dir.write("PL_NAME.SYS", "EARTH\r\n");
  const RunResult r = setup(dir, {"--day-turns", "60", "-R"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("RESTARTING CURRENT GAME!"), std::string::npos);
  // Captain 3 is the first ordinary record, and 1 and 2 have fixed turns. The 60 arrives here only
  // if the settings are applied before the reset uses them.
  EXPECT_EQ(decode_all<globals::PLAYREC>(dir.read("PLAYERS.DAT"))[3].TURNS, 60);
}

TEST(SetupOptions, NamedDropFile) {
  TempDir dir;
  ASSERT_EQ(::mkdir(dir.file("node2").c_str(), 0755), 0);
  dir.write("node2/door32.sys", "0\n0\n38400\nBBS\n1\nJane Doe\nJD\n100\n60\n1\n2\n");
  RunResult r = setup(dir, {"--stdio", "-D", "node2"}, "F\r");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // With --stdio the menu goes to standard output and the reports go to standard error, so the two
  // are checked apart.
  EXPECT_NE(r.err.find("Fossil Active\r\nSearching for a drop file in: node2\r\n"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("          F: Quit\r\n"), std::string::npos);
  r = setup(dir, {"--stdio", "-D", "node7"}, "F\r");
  // A drop file named with -D must be found: the run ends with code 5 before the menu instead of
  // falling back to local use.
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_NE(r.err.find("Drop file refused: " + dir.file("node7") + " does not exist! Aborting...\r\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
