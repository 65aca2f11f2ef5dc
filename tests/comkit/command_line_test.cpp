// The one command-line parser: what each program takes, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comkit/command_line.h"

using namespace comkit;

namespace {

// Runs the real parser on a list of words. The pointers in argv borrow the text of args, which
// lives until this function returns. No null pointer follows the last entry, so the parser has to
// go by the count.
CommandLine parse(Program p, std::vector<std::string> args) {
  // A stand-alone program name takes slot 0, where main would find it, so the words under test
  // start at 1. The names in the expected messages come from the Program value instead.
  std::vector<const char*> argv = {"prog"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parse_command_line(p, static_cast<int>(argv.size()), argv.data());
}

// Names the failing row in a test report. The brackets make empty words and blanks visible, so "
// 7" is shown as [ 7].
std::string label(Program p, const std::vector<std::string>& args) {
  std::string s(program_name(p));
  for (const std::string& a : args) s += " [" + a + "]";
  return s;
}

// A socket_fd of -1 means that no socket was named, since 0 is a valid descriptor and has a row of
// its own. Repeating --stdio is allowed, and --telnet by itself does not count as choosing a line.
TEST(CommandLine, LineOptions) {
  struct Case {
    std::vector<std::string> args;
    LineKind kind;
    int fd;
    bool telnet, utf8, chosen;
  } cases[] = {
      {{}, LineKind::Local, -1, false, false, false},
      {{"--stdio", "--utf8"}, LineKind::Stdio, -1, false, true, true},
      {{"--socket", "5", "--telnet"}, LineKind::Socket, 5, true, false, true},
      {{"--socket=7"}, LineKind::Socket, 7, false, false, true},
      {{"--socket", "0"}, LineKind::Socket, 0, false, false, true},
      // --telnet alone: for the socket a DOOR32.SYS may name.
      {{"--telnet"}, LineKind::Local, -1, true, false, false},
      {{"--stdio", "--stdio"}, LineKind::Stdio, -1, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(label(Program::Door, c.args));
    CommandLine cl = parse(Program::Door, c.args);
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.session.kind, c.kind);
    EXPECT_EQ(cl.session.socket_fd, c.fd);
    EXPECT_EQ(cl.session.line.telnet, c.telnet);
    EXPECT_EQ(cl.session.line.utf8_remote, c.utf8);
    EXPECT_EQ(cl.line_chosen, c.chosen);
    EXPECT_TRUE(cl.rest.empty());
  }
}

// Covers the ways to give a value: as the next word, joined to a short option (-N12) or after an
// equals sign (--node=999). A node of 0 means none was given, as the accepted range starts at 1.
TEST(CommandLine, DropFileNodeAndLog) {
  struct Case {
    std::vector<std::string> args;
    std::string dropfile;
    int node;
    std::string log;
  } cases[] = {
      {{"-D", "/bbs/node3/door32.sys", "-N", "3"}, "/bbs/node3/door32.sys", 3, ""},
      {{"-D/bbs/node3", "-N12"}, "/bbs/node3", 12, ""},
      {{"--dropfile=/bbs/x", "--node=999"}, "/bbs/x", 999, ""},
      {{"--dropfile", "DORINFO4.DEF", "--node", "1", "--log", "door.log"}, "DORINFO4.DEF", 1, "door.log"},
      {{"--log=/var/log/farspan.log", "--stdio"}, "", 0, "/var/log/farspan.log"},
      {{"-N", " 7"}, "", 0, ""},  // not a number: see the errors
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(label(Program::Door, c.args));
    CommandLine cl = parse(Program::Door, c.args);
    // Picks out the one row that must fail. Every row has at least two words, so index 1 exists; a
    // new row with a single word would read past the end here.
    if (c.args[1] == " 7") {
      EXPECT_NE(cl.error, "");
      continue;
    }
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.dropfile, c.dropfile);
    EXPECT_EQ(cl.node, c.node);
    EXPECT_EQ(cl.log_file, c.log);
  }
}

// Words that are not options of the parser's own end up in rest, in their order and with their
// case kept, for the program to interpret. Options are taken out together with their values: "-Q
// -D bbs -R" leaves "-Q -R". A bare "--" is dropped, and what follows it is not read as an option,
// so "--anything" raises no error.
TEST(CommandLine, WordsThePartsGiveAMeaningAreLeftInOrder) {
  struct Case {
    Program program;
    std::vector<std::string> args;
    std::vector<std::string> rest;
  } cases[] = {
      {Program::Setup, {"-R"}, {"-R"}},
      {Program::Setup, {"--stdio", "-r", "other", "-R"}, {"-r", "other", "-R"}},
      {Program::Setup, {"-Q", "-D", "bbs", "-R"}, {"-Q", "-R"}},
      {Program::Setup, {"--", "--anything"}, {"--anything"}},
      {Program::Revolve, {"5", "/S"}, {"5", "/S"}},
      {Program::Revolve, {"--quiet", "/s", "150"}, {"/s", "150"}},
      {Program::Revolve, {"-5"}, {"-5"}},
      // The door's own short options mean nothing to revolve: its words.
      {Program::Revolve, {"-D", "x"}, {"-D", "x"}},
      {Program::Revolve, {"--wait", "10", "3"}, {"3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(label(c.program, c.args));
    CommandLine cl = parse(c.program, c.args);
    // Checked along with the words because setup and revolve accept leftovers that the door and
    // the nightly program refuse in BadCommandLines.
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.rest, c.rest);
  }
}

TEST(CommandLine, ProgramOptions) {
  CommandLine daily = parse(Program::Daily, {"--quiet", "--wait", "30", "--log", "night.log"});
  EXPECT_EQ(daily.error, "");
  EXPECT_TRUE(daily.quiet);
  EXPECT_EQ(daily.wait_seconds, 30);
  EXPECT_EQ(daily.log_file, "night.log");

  // Many of these values sit on the edge of their range: 999999, 999, 99 and 4 at the top, the
  // zeros at the bottom. BadCommandLines holds the neighbours just outside, so a limit moved by
  // one fails in one test or the other. Only --day-turns uses the equals form, which shows that
  // the two forms mix.
  CommandLine setup = parse(Program::Setup, {"--datapath", "/srv/bbs/node1", "--bbs-type", "2", "--day-turns=80",
                                             "--pirates", "0", "--money", "999999", "--engine", "4", "--weapon", "0",
                                             "--cruisers", "999", "--freighters", "99", "--wait", "0"});
  EXPECT_EQ(setup.error, "");
  EXPECT_EQ(setup.text("datapath"), "/srv/bbs/node1");
  EXPECT_EQ(setup.number("bbs-type"), 2);
  EXPECT_EQ(setup.number("day-turns"), 80);
  EXPECT_EQ(setup.number("pirates"), 0);
  EXPECT_EQ(setup.number("money"), 999999);
  EXPECT_EQ(setup.number("engine"), 4);
  EXPECT_EQ(setup.number("weapon"), 0);
  EXPECT_EQ(setup.number("cruisers"), 999);
  EXPECT_EQ(setup.number("freighters"), 99);
  EXPECT_EQ(setup.wait_seconds, 0);
  EXPECT_TRUE(setup.rest.empty());
  // An empty path is what the menu stores for an empty entry.
  EXPECT_EQ(parse(Program::Setup, {"--datapath", ""}).text("datapath"), "");
  // 60 characters is the longest path allowed; the row with 61 in BadCommandLines is refused.
  EXPECT_EQ(parse(Program::Setup, {"--datapath", std::string(60, 'P')}).error, "");
}

// The unknown option before --version would be an error by itself, yet the flag must still be set,
// so parsing may not give up at the first bad word.
TEST(CommandLine, HelpAndVersionWin) {
  for (Program p : {Program::Door, Program::Daily, Program::Setup, Program::Revolve}) {
    EXPECT_TRUE(parse(p, {"--help"}).help);
    EXPECT_TRUE(parse(p, {"--bogus", "--version"}).version);
  }
}

// Compares whole messages, so changing a wording means changing its row. An option is quoted back
// in the form it was typed, -N or --node. An option that belongs to another program gets "is not
// an option of", while one that no program has is "unknown". When two options conflict, the
// message starts with the later one.
TEST(CommandLine, BadCommandLines) {
  struct Case {
    Program program;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {Program::Door, {"--bogus"}, "unknown option \"--bogus\""},
      {Program::Door, {"--bogus=1"}, "unknown option \"--bogus\""},
      {Program::Door, {"-R"}, "unknown argument \"-R\""},
      {Program::Door, {"caller"}, "unknown argument \"caller\""},
      {Program::Door, {"--", "x"}, "unexpected argument \"x\""},
      {Program::Door, {"--socket"}, "--socket needs a value (FD)"},
      {Program::Door, {"--socket", "x1"}, "--socket needs the number of a connected socket: \"x1\" is not a whole number"},
      {Program::Door, {"--socket", "-1"},
       "--socket needs the number of a connected socket: -1 is out of range (0 to 2147483647)"},
      {Program::Door, {"--socket", "99999999999"},
       "--socket needs the number of a connected socket: 99999999999 is out of range (0 to 2147483647)"},
      {Program::Door, {"--stdio", "--socket", "3"}, "--socket cannot be used together with --stdio"},
      {Program::Door, {"--socket", "3", "--stdio"}, "--stdio cannot be used together with --socket"},
      {Program::Door, {"--stdio", "--telnet"},
       "--telnet applies to a socket line only (--socket FD, or a DOOR32.SYS of comm type 2)"},
      {Program::Door, {"--stdio=yes"}, "--stdio takes no value"},
      {Program::Door, {"-N", "0"}, "-N 0 is out of range (1 to 999)"},
      {Program::Door, {"--node", "100000"}, "--node 100000 is out of range (1 to 999)"},
      {Program::Door, {"-N", "-3"}, "-N -3 is out of range (1 to 999)"},
      {Program::Door, {"-N", "three"}, "-N \"three\" is not a whole number"},
      {Program::Door, {"-N"}, "-N needs a value (NUM)"},
      {Program::Door, {"-D"}, "-D needs a value (PATH)"},
      {Program::Door, {"--dropfile="}, "--dropfile needs the path of a drop file or of its directory"},
      {Program::Door, {"--log"}, "--log needs a value (FILE)"},
      {Program::Door, {"--log="}, "--log needs the name of a file"},
      {Program::Door, {"--quiet"}, "--quiet is not an option of farspan"},
      {Program::Door, {"--wait", "5"}, "--wait is not an option of farspan"},
      {Program::Door, {"--datapath", "x"}, "--datapath is not an option of farspan"},
      {Program::Daily, {"1"}, "unknown argument \"1\""},
      {Program::Daily, {"--stdio"}, "--stdio is not an option of fsdaily"},
      {Program::Daily, {"-D", "x"}, "-D is not an option of fsdaily"},
      {Program::Daily, {"--wait", "-1"}, "--wait -1 is out of range (0 to 86400)"},
      {Program::Daily, {"--wait", "86401"}, "--wait 86401 is out of range (0 to 86400)"},
      {Program::Daily, {"--quiet=1"}, "--quiet takes no value"},
      {Program::Setup, {"--bogus"}, "unknown option \"--bogus\""},
      {Program::Setup, {"--quiet"}, "--quiet is not an option of farspcfg"},
      {Program::Setup, {"--bbs-type", "0"}, "--bbs-type 0 is out of range (1 to 3)"},
      {Program::Setup, {"--bbs-type", "4"}, "--bbs-type 4 is out of range (1 to 3)"},
      {Program::Setup, {"--bbs-type", "RBBS"}, "--bbs-type \"RBBS\" is not a whole number"},
      {Program::Setup, {"--day-turns", "24"}, "--day-turns 24 is out of range (25 to 199)"},
      {Program::Setup, {"--day-turns", "200"}, "--day-turns 200 is out of range (25 to 199)"},
      {Program::Setup, {"--pirates", "100"}, "--pirates 100 is out of range (0 to 99)"},
      {Program::Setup, {"--money", "1000000"}, "--money 1000000 is out of range (0 to 999999)"},
      {Program::Setup, {"--cruisers", "1000"}, "--cruisers 1000 is out of range (0 to 999)"},
      {Program::Setup, {"--freighters", "-1"}, "--freighters -1 is out of range (0 to 99)"},
      {Program::Setup, {"--engine", "5"}, "--engine 5 is out of range (0 to 4)"},
      {Program::Setup, {"--weapon", "9"}, "--weapon 9 is out of range (0 to 4)"},
      {Program::Setup, {"--datapath", std::string(61, 'P')},
       "--datapath is 61 characters long; the most it can hold is 60"},
      {Program::Setup, {"--datapath"}, "--datapath needs a value (PATH)"},
      {Program::Revolve, {"--bogus", "5"}, "unknown option \"--bogus\""},
      {Program::Revolve, {"--stdio"}, "--stdio is not an option of revolve"},
      {Program::Revolve, {"--wait", "soon"}, "--wait \"soon\" is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(label(c.program, c.args));
    // Only the message is compared; the other fields of a refused command line are not checked
    // here.
    EXPECT_EQ(parse(c.program, c.args).error, c.error);
  }
}

// The expected pieces include their leading spaces, so the column layout is tested too: an option
// without a short form is indented by six, in line with the long names beside -D and -N.
TEST(CommandLine, HelpListsEachProgramsOwnOptions) {
  struct Case {
    Program program;
    std::vector<std::string> has, lacks;
  } cases[] = {
      {Program::Door,
       {"Usage: farspan [OPTION]...", "  -D, --dropfile PATH", "  -N, --node NUM", "      --stdio", "      --socket FD",
        "      --telnet", "      --utf8", "      --log FILE", "      --help", "      --version", " 64  a bad command line"},
       {"--quiet", "--wait", "--datapath"}},
      {Program::Daily, {"Usage: fsdaily [OPTION]...", "      --quiet", "      --wait SECONDS", "      --log FILE"},
       {"--stdio", "--dropfile", "--datapath"}},
      {Program::Setup,
       {"Usage: farspcfg [OPTION]... [-R]...", "  -R ", "      --datapath PATH", "      --bbs-type N",
        "      --day-turns N", "      --wait SECONDS", "      --stdio"},
       {"--quiet"}},
      {Program::Revolve, {"Usage: revolve [OPTION]... [LOOPS] [/S]", "  /S ", "      --quiet"}, {"--stdio", "--node"}},
  };
  for (const Case& c : cases) {
    const std::string text = usage_text(c.program);
    // Both loops are plain text searches over the whole help. An option in the second list may
    // therefore not be mentioned even in the description of another one.
    for (const std::string& s : c.has) EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    for (const std::string& s : c.lacks) EXPECT_EQ(text.find(s), std::string::npos) << s << "\n" << text;
  }
  // Holds the version number and the closing line break, so a new version number has to be entered
  // here as well.
  EXPECT_EQ(version_text(Program::Revolve), "revolve (FARSPAN) 2.10\n");
}

}  // namespace
