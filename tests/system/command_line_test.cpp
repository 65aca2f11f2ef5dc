// Every program's command line from outside: --help and --version, and each
// bad command line refused with one line on standard error and exit code 64
// before any file is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

// Every file of a directory with its bytes.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  // Keyed by file name, so two snapshots compare equal whatever order the directory is listed in;
  // a file added, removed or changed in its bytes makes them differ.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    files[e.path().filename().string()] = dir.read(e.path().filename().string());
  return files;
}

RunResult run(const std::string& program, const TempDir& dir, std::vector<std::string> args) {
  RunOptions o;
  o.args = std::move(args);
  // Keys for a program that starts in spite of its arguments, so that it has input to read.
  o.input = " Q";
  return testing_support::run_program(program, dir.path(), o);
}

TEST(ProgramCommandLine, HelpAndVersion) {
  for (const char* program : {"farspan", "fsdaily", "farspcfg", "revolve"}) {
    // Starts empty and serves both runs, so the one check at the end covers --help and --version
    // together.
    TempDir dir;
    RunResult r = run(program, dir, {"--help"});
    EXPECT_EQ(r.exit_code, 0) << program;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the space after the name stops a longer name from passing.
    EXPECT_EQ(r.out.rfind(std::string("Usage: ") + program + " ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("Exit codes:"), std::string::npos);
    EXPECT_EQ(r.err, "");
    r = run(program, dir, {"--version"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, std::string(program) + " (FARSPAN) 2.10\n");
    EXPECT_TRUE(snapshot(dir).empty()) << program << " wrote a file";
  }
}

TEST(ProgramCommandLine, BadOnesTouchNothing) {
  struct Case {
    std::string program;
    // Never empty, since the trace message below reads the first element.
    std::vector<std::string> args;
    std::string says;  // part of the one line on standard error
  } cases[] = {
      {"farspan", {"--bogus"}, "unknown option \"--bogus\""},
      {"farspan", {"-D"}, "-D needs a value"},
      {"farspan", {"-N", "0"}, "-N 0 is out of range (1 to 999)"},
      {"farspan", {"-N", "100000"}, "out of range"},
      {"farspan", {"--node", "two"}, "is not a whole number"},
      {"farspan", {"--socket", "x"}, "--socket needs the number of a connected socket"},
      {"farspan", {"--stdio", "--socket", "0"}, "cannot be used together"},
      {"farspan", {"--stdio", "--telnet"}, "--telnet applies to a socket line only"},
      {"farspan", {"--quiet"}, "--quiet is not an option of farspan"},
      {"farspan", {"Q"}, "unknown argument \"Q\""},
      {"farspan", {"--log", "no/such/dir/door.log"}, "--log no/such/dir/door.log cannot be opened"},
      {"farspcfg", {"--bogus", "-R"}, "unknown option \"--bogus\""},
      {"farspcfg", {"--bbs-type", "7"}, "--bbs-type 7 is out of range (1 to 3)"},
      {"farspcfg", {"--day-turns", "x", "-R"}, "--day-turns \"x\" is not a whole number"},
      {"farspcfg", {"--datapath"}, "--datapath needs a value"},
      {"farspcfg", {"--quiet", "-R"}, "--quiet is not an option of farspcfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.args[0]);
    TempDir dir;
    // With one file already there, the comparison at the end can show a deletion or a rewrite as
    // well as a new file.
    dir.write("PL_NAME.SYS", "EARTH\r\n");
    const auto before = snapshot(dir);
    const RunResult r = run(c.program, dir, c.args);
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.out, "");
    // One newline, the program's name at the very start and the expected words somewhere after it
    // together pin down a single message.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind(c.program + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // Cases that pair a bad option with -R also show here that the reset did not begin, whichever
    // of the two comes first.
    EXPECT_EQ(snapshot(dir), before);
  }
}

}  // namespace
