// The launch lines of the sysop's guide, each run the way its BBS package
// runs a door: the drop file written as that package writes it (its name's
// letter case, its line ends, its per-node directory, a node above 1), the
// package's substitutions filled in, the door on a pseudo-terminal that
// starts cooked or on the caller's socket. The caller must be found and play,
// a hang-up must end the call with code 1, and nothing meant for the sysop
// may reach the caller.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/launch.h"
#include "tests/support/support.h"

namespace {

using testing_support::LaunchOptions;
using testing_support::LaunchResult;
using testing_support::TempDir;

constexpr const char* kNow = "2024-03-01 12:00:05";
const std::string kBin = "/opt/farspan/bin/farspan";

// The guide's text.
std::string guide() {
  std::ifstream f(std::string(FARSPAN_SOURCE_DIR) + "/docs/SYSOP.md");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The lines of the code block after "<!-- launch: NAME -->" in the guide.
std::vector<std::string> block(const std::string& text, const std::string& name) {
  std::vector<std::string> lines;
  const size_t mark = text.find("<!-- launch: " + name + " -->");
  if (mark == std::string::npos) return lines;
  size_t at = text.find("```", mark);
  at = text.find('\n', at) + 1;
  const size_t end = text.find("```", at);
  std::istringstream in(text.substr(at, end - at));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The door's command line from a block: a shell line (the one starting the
// door, after "exec" in a script), or the cmd and args of an ENiGMA config.
std::vector<std::string> command(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const size_t args = line.find("args: [");
    if (args != std::string::npos) {
      std::vector<std::string> out = {kBin};
      std::string inside = line.substr(args + 7, line.find(']') - args - 7);
      for (size_t q = inside.find('"'); q != std::string::npos; q = inside.find('"', q)) {
        const size_t e = inside.find('"', q + 1);
        out.push_back(inside.substr(q + 1, e - q - 1));
        q = e + 1;
      }
      return out;
    }
  }
  for (const std::string& line : lines) {
    std::vector<std::string> w = words(line);
    if (!w.empty() && w[0] == "exec") w.erase(w.begin());
    if (!w.empty() && w[0] == kBin) return w;
  }
  return {};
}

std::string replace_all(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

std::string crlf(const std::vector<std::string>& lines, const std::string& end) {
  std::string s;
  for (const auto& l : lines) s += l + end;
  return s;
}

std::string door32(const std::string& type, const std::string& handle, const std::string& node,
                   const std::string& end) {
  return crlf({type, handle, "115200", "The BBS 1.0", "7", "John Smith", "Zed", "20", "45", "1", node}, end);
}

std::string doorsys(const std::string& node) {
  std::vector<std::string> l = {"COM1:", "115200", "8", node, "115200", "Y", "Y", "Y", "Y", "John Smith",
                                "Leeds", "555", "555", "caller's password", "20", "12", "03/01/24", "2700", "45",
                                "GR", "24", "N", "1", "1", "12/31/99", "7", "Z", "0", "0", "0", "9999", "01/01/80",
                                "/srv/bbs/wwiv/gfiles/", "/srv/bbs/wwiv/data/", "The Sysop", "Zed"};
  while (l.size() < 52) l.push_back("0");
  return crlf(l, "\r\n");
}

// How a package starts the door.
struct Package {
  std::string name;            // its launch block in the guide
  LaunchOptions::Via via;
  std::string drop_file;       // where it writes the drop file, under /srv/bbs
  std::string drop_bytes;      // as it writes it
  std::map<std::string, std::string> codes;  // its substitutions (paths under /srv/bbs)
  bool telnet = false;         // the caller's own telnet client is on the socket
};

const int kSocket = 5;

std::vector<Package> packages() {
  using Via = LaunchOptions::Via;
  return {
      {"synchronet-stdio", Via::Pty, "sbbs/node3/DOOR32.SYS", door32("2", "1428", "3", "\r\n"),
       {{"%f", "/srv/bbs/sbbs/node3/DOOR32.SYS"}, {"%#", "3"}, {"%h", "1428"}}},
      {"synchronet-socket", Via::Socket, "sbbs/node3/DOOR32.SYS", door32("2", std::to_string(kSocket), "3", "\r\n"),
       {{"%f", "/srv/bbs/sbbs/node3/DOOR32.SYS"}, {"%#", "3"}, {"%h", std::to_string(kSocket)}},
       true},
      {"mystic", Via::Pty, "mystic/temp2/door32.sys", door32("2", "9", "2", "\n"),
       {{"%P", "/srv/bbs/mystic/temp2/"}, {"%N", "2"}}},
      {"enigma", Via::Pty, "enigma/drop/node5/door32.sys", door32("2", "0", "5", "\r\n"),
       {{"{dropFilePath}", "/srv/bbs/enigma/drop/node5/door32.sys"}, {"{node}", "5"}}},
      {"wwiv", Via::Pty, "wwiv/e/4/temp/DOOR.SYS", doorsys("4"),
       {{"%R", "/srv/bbs/wwiv/e/4/temp/DOOR.SYS"}, {"%N", "4"}}},
      {"talisman", Via::Socket, "talisman/temp/7/door32.sys", door32("2", std::to_string(kSocket), "7", "\n"),
       {{"$1", "7"}},
       true},
      {"dorinfo-nodes", Via::Pty, "qbbs/DORINFOA.DEF",
       crlf({"THE BBS", "THE", "SYSOP", "COM1", "115200", " 0", "JOHN", "SMITH", "LEEDS", "1", "20", "45"}, "\r\n"),
       {{"%N", "10"}}},
  };
}

// What the sysop alone may see.
const std::vector<std::string> kSysopOnly = {"Searching for",      "Drop file",  "Program terminated", "Halt code",
                                             "ALL FILES PROPERLY", "termination", "Carrier lost",       "Aborting"};

struct Bbs {
  TempDir root;
  std::string game;
  explicit Bbs(const Package& p) {
    game = root.path() + "/srv/bbs/farspan";
    for (const char* d : {"sbbs/node3", "sbbs/data/logs", "mystic/temp2", "mystic/logs", "enigma/drop/node5",
                          "enigma/logs", "wwiv/e/4/temp", "wwiv/logs", "talisman/temp/7", "talisman/logs", "qbbs",
                          "farspan"})
      std::filesystem::create_directories(root.path() + "/srv/bbs/" + d);
    const auto u = testing_support::mini_universe();
    std::ofstream(game + "/PLAYERS.DAT", std::ios::binary) << testing_support::encode_all(u.players);
    std::ofstream(game + "/PLANET.DAT", std::ios::binary) << testing_support::encode_all(u.planets);
    std::ofstream(game + "/RACE.SYS", std::ios::binary) << testing_support::encode_all(u.races);
    globals::CONFIGREC c;
    c.DATAPATH = root.path() + "/srv/bbs/qbbs";
    c.BBSTYPE = 3;
    c.BBS = "QBBS";
    std::ofstream(game + "/FARSPAN.CFG", std::ios::binary)
        << testing_support::encode_all(std::vector<globals::CONFIGREC>{c});
    std::ofstream(root.path() + "/srv/bbs/" + p.drop_file, std::ios::binary) << p.drop_bytes;
    // Another node's caller, who must not be taken for this one.
    std::ofstream(root.path() + "/srv/bbs/qbbs/DORINFO1.DEF", std::ios::binary)
        << crlf({"THE BBS", "THE", "SYSOP", "COM1", "115200", " 0", "ANN", "OTHER", "X", "1", "20", "45"}, "\r\n");
  }
  std::string read(const std::string& path) const {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

// The package's launch: the guide's line with its codes and paths filled in.
LaunchOptions launch_options(const Package& p, const Bbs& bbs, const std::vector<std::string>& line) {
  LaunchOptions o;
  o.via = p.via;
  o.socket_fd = kSocket;
  o.env = {{"FARSPAN_NOW", kNow}};
  for (size_t i = 1; i < line.size(); ++i) {
    std::string a = line[i];
    for (const auto& [code, value] : p.codes) a = replace_all(a, code, value);
    o.args.push_back(replace_all(a, "/srv/bbs", bbs.root.path() + "/srv/bbs"));
  }
  return o;
}

// The telnet client's opening: it asks the door to echo and suppress
// go-ahead, offers to suppress go-ahead itself, asks for binary both ways,
// and offers its window size.
const std::string kClientHello = std::string{char(255), char(253), 1,   char(255), char(253), 3,   char(255),
                                             char(251), 3,         char(255), char(253), 0,   char(255), char(251),
                                             0,         char(255), char(251), 31};

std::string log_of(const LaunchOptions& o) {
  for (size_t i = 0; i + 1 < o.args.size(); ++i)
    if (o.args[i] == "--log") return o.args[i + 1];
  return {};
}

TEST(BbsLaunch, EveryLaunchLineOfTheGuide) {
  const std::string text = guide();
  ASSERT_FALSE(text.empty());
  for (const Package& p : packages()) {
    SCOPED_TRACE(p.name);
    const std::vector<std::string> line = command(block(text, p.name));
    ASSERT_GE(line.size(), 2u) << "no launch line for " << p.name;
    EXPECT_EQ(line[0], kBin);

    // A call played to the end: a new caller chooses his alias, reads his
    // status and quits.
    {
      Bbs bbs(p);
      LaunchOptions o = launch_options(p, bbs, line);
      o.keys = p.telnet ? kClientHello + "ZED\r" + std::string(1, '\0') + " Q" : "ZED\r Q";
      const LaunchResult r = testing_support::launch("farspan", bbs.game, o);
      EXPECT_EQ(r.exit_code, 0) << r.caller << r.out << r.err;
      if (p.via == LaunchOptions::Via::Pty) {
        EXPECT_TRUE(r.was_cooked);
      }
      EXPECT_NE(r.caller.find("ZED"), std::string::npos) << r.caller;
      EXPECT_NE(r.caller.find("Your Crew Awaits!"), std::string::npos) << r.caller;
      for (const std::string& s : kSysopOnly) EXPECT_EQ(r.caller.find(s), std::string::npos) << s;
      // Node 1's caller was not taken for this node's.
      EXPECT_EQ(r.caller.find("ANN"), std::string::npos);
      const std::string log = log_of(o);
      const std::string sysop = log.empty() ? r.out : bbs.read(log);
      EXPECT_NE(sysop.find("Halt code = 0\r\n"), std::string::npos) << sysop;
      if (p.telnet) {
        // The door's offer, then its answers: it suppresses go-ahead on the
        // client's side too, and agrees to binary both ways.
        const char iac = char(255), will = char(251), do_ = char(253), dont = char(254);
        EXPECT_EQ(r.caller.rfind(std::string{iac, will, 1, iac, will, 3}, 0), 0u);
        for (const std::string& answer : {std::string{iac, do_, 3}, std::string{iac, will, 0}, std::string{iac, do_, 0},
                                          std::string{iac, dont, 31}})
          EXPECT_NE(r.caller.find(answer), std::string::npos);
        EXPECT_EQ(r.caller.find(std::string{iac, char(252), 0}), std::string::npos);  // no WONT BINARY
      }
    }

    // The caller hangs up at the sector prompt.
    {
      Bbs bbs(p);
      LaunchOptions o = launch_options(p, bbs, line);
      o.keys = p.telnet ? kClientHello + "ZED\r" + std::string(1, '\0') + " " : "ZED\r ";
      o.hang_up_after = "Your Crew Awaits!";
      const LaunchResult r = testing_support::launch("farspan", bbs.game, o);
      EXPECT_EQ(r.exit_code, 1) << r.caller << r.out;
      const std::string log = log_of(o);
      const std::string sysop = log.empty() ? r.out : bbs.read(log);
      EXPECT_NE(sysop.find("Halt code = 1\r\nALL FILES PROPERLY CLOSED\r\nCarrier lost\r\n"), std::string::npos)
          << sysop;
    }
  }
}

// On a pseudo-terminal without --log, standard error is the caller's screen:
// the reason the guide gives every such line a log.
TEST(BbsLaunch, WithoutALogThePseudoTerminalShowsTheSysopsLines) {
  const Package p = packages()[0];
  Bbs bbs(p);
  LaunchOptions o;
  o.args = {"--stdio", "-D", bbs.root.path() + "/srv/bbs/" + p.drop_file};
  o.env = {{"FARSPAN_NOW", kNow}};
  o.keys = "ZED\r Q";
  const LaunchResult r = testing_support::launch("farspan", bbs.game, o);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.caller.find("Halt code = 0"), std::string::npos);
}

}  // namespace
