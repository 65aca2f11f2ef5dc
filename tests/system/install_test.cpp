// An installation into a temporary prefix, then a game created and played
// from the installed files alone: set-up without the menu, the reset taking
// the shared planet names, a call, the nightly run of the guide's cron line.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

// The cron line of the guide, without its schedule.
std::string cron_command() {
  const std::string text = slurp(std::string(FARSPAN_SOURCE_DIR) + "/docs/SYSOP.md");
  const size_t mark = text.find("<!-- nightly: cron -->");
  if (mark == std::string::npos) return {};
  size_t at = text.find('\n', text.find("```", mark)) + 1;
  std::string line = text.substr(at, text.find('\n', at) - at);
  for (int field = 0; field < 5; ++field) line = line.substr(line.find(' ') + 1);
  return line;
}

class Installed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    const std::string cmd = std::string(FARSPAN_CMAKE) + " --install " + FARSPAN_BUILD_DIR + " --prefix " +
                            prefix_->path() + " >" + prefix_->path() + "/install.log 2>&1";
    install_status_ = std::system(cmd.c_str());
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  std::string bin(const std::string& program) const { return prefix_->path() + "/bin/" + program; }
  RunResult run(const std::string& program, const std::string& dir, std::vector<std::string> args,
                const std::string& input = "") {
    RunOptions o;
    o.args = std::move(args);
    o.input = input;
    o.env = {{"FARSPAN_NOW", "2024-03-01 12:00:05"}, {"FARSPAN_SEED", "5"}};
    return testing_support::run_program(bin(program), dir, o);
  }
  static TempDir* prefix_;
  static int install_status_;
};

TempDir* Installed::prefix_ = nullptr;
int Installed::install_status_ = -1;

TEST_F(Installed, FilesInTheirPlaces) {
  ASSERT_EQ(install_status_, 0) << slurp(prefix_->path() + "/install.log");
  const std::string p = prefix_->path();
  for (const char* program : {"farspan", "fsdaily", "farspcfg", "revolve"})
    EXPECT_EQ(::access(bin(program).c_str(), X_OK), 0) << program;
  EXPECT_EQ(slurp(p + "/share/farspan/PL_NAME.SYS"), slurp(std::string(FARSPAN_SOURCE_DIR) + "/data/PL_NAME.SYS"));
  EXPECT_TRUE(fs::exists(p + "/share/farspan/PLAYERS.DOC"));
  for (const char* page : {"farspan.1", "fsdaily.1", "farspcfg.1", "revolve.1"})
    EXPECT_TRUE(fs::exists(p + "/share/man/man1/" + page)) << page;
  for (const char* doc : {"SYSOP.md", "README.md", "examples/crontab", "examples/farspan-nightly.service",
                          "examples/farspan-nightly.timer"})
    EXPECT_TRUE(fs::exists(p + "/share/doc/farspan/" + doc)) << doc;
  // Nothing but what is listed: no test programs, no libraries.
  for (const auto& e : fs::directory_iterator(p + "/bin")) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "farspan" || name == "fsdaily" || name == "farspcfg" || name == "revolve") << name;
  }
}

TEST_F(Installed, AGameCreatedAndPlayedFromTheInstalledFiles) {
  ASSERT_EQ(install_status_, 0);
  TempDir game;
  ASSERT_EQ(::mkdir(game.file("node1").c_str(), 0755), 0);

  // Set-up without the menu.
  RunResult r = run("farspcfg", game.path(), {"--datapath", game.file("node1"), "--bbs-type", "3", "--day-turns", "80"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const auto cfg = testing_support::decode_all<globals::CONFIGREC>(game.read("FARSPAN.CFG"));
  ASSERT_EQ(cfg.size(), 1u);
  EXPECT_EQ(cfg[0].DATAPATH.str(), game.file("node1"));
  EXPECT_EQ(cfg[0].BBSTYPE, 3);
  EXPECT_EQ(game.size("FARSPAN.CFG"), 190);
  const auto def = testing_support::decode_all<globals::DFLTREC>(game.read("FARSPAN.DEF"));
  ASSERT_EQ(def.size(), 1u);
  EXPECT_EQ(def[0].DAYTURNS, 80);
  EXPECT_EQ(def[0].BEGINMONEY, 25000);  // the rest as the defaults have it

  // The universe, from the shared planet names (the game directory has none).
  ASSERT_FALSE(game.exists("PL_NAME.SYS"));
  r = run("farspcfg", game.path(), {"-R"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const auto planets = testing_support::decode_all<globals::PLANETREC>(game.read("PLANET.DAT"));
  ASSERT_EQ(planets.size(), 352u);
  EXPECT_EQ(planets[0].NAME.str(), "Greater Belultar Prime");
  EXPECT_EQ(testing_support::decode_all<globals::PLAYREC>(game.read("PLAYERS.DAT"))[3].TURNS, 80);

  // A caller, who reads the installed players' guide from GALCOM's database
  // (the game directory has no copy of its own).
  ASSERT_FALSE(game.exists("PLAYERS.DOC"));
  game.write("node1/DORINFO1.DEF", testing_support::dorinfo("JOHN", "SMITH", "COM1", 10, 60, "1"));
  r = run("farspan", game.path(), {"--stdio"}, "ZED\r TD5");
  ASSERT_EQ(r.exit_code, 1) << r.err;  // the caller's keys end inside the guide
  EXPECT_NE(r.out.find("Your Crew Awaits!"), std::string::npos);
  EXPECT_NE(r.out.find("DBASE COMMAND [Q]=quit "), std::string::npos);
  EXPECT_NE(r.out.find("THE FARSPAN PLAYERS' GUIDE"), std::string::npos);
  EXPECT_EQ(r.out.find("MISSING PLAYER DOC FILE"), std::string::npos);

  // The night, by the guide's cron line, quietly.
  const std::string night = replace_all(replace_all(cron_command(), "/srv/bbs/farspan", game.path()),
                                        "/opt/farspan", prefix_->path());
  ASSERT_NE(night.find(" && "), std::string::npos) << night;
  RunOptions sh;
  sh.args = {"-c", night};
  sh.env = {{"FARSPAN_NOW", "2024-03-02 04:00:00"}, {"FARSPAN_SEED", "5"}};
  r = testing_support::run_program("/bin/sh", game.path(), sh);
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(game.exists("PLAYERS.ASC"));

  // The next day the captain is welcomed back (the night's sales bulletin
  // put aside: it would take a key of its own).
  ::unlink(game.file("SALES.ASC").c_str());
  r = run("farspan", game.path(), {"--stdio"}, " Q");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("WELCOME BACK! ZED"), std::string::npos);
}

TEST_F(Installed, AMovedInstallationStillFindsItsPlanetNames) {
  ASSERT_EQ(install_status_, 0);
  TempDir moved;
  const std::string to = moved.path() + "/farspan";
  fs::create_directories(to);
  fs::copy(prefix_->path() + "/bin", to + "/bin", fs::copy_options::recursive);
  fs::copy(prefix_->path() + "/share", to + "/share", fs::copy_options::recursive);
  TempDir game;
  RunOptions o;
  o.args = {"-R"};
  const RunResult r = testing_support::run_program(to + "/bin/farspcfg", game.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(testing_support::decode_all<globals::PLANETREC>(game.read("PLANET.DAT"))[1].NAME.str(), "New Wyrithris");
  // A game directory's own names win.
  TempDir own;
  own.write("PL_NAME.SYS", "HOME\r\nAWAY\r\n");
  ASSERT_EQ(testing_support::run_program(to + "/bin/farspcfg", own.path(), o).exit_code, 0);
  EXPECT_EQ(testing_support::decode_all<globals::PLANETREC>(own.read("PLANET.DAT"))[1].NAME.str(), "AWAY");
}

}  // namespace
