// Several nodes on one game directory, as processes: doors of new and
// returning callers started together, a call killed while it holds its
// captain, the nightly run, the planets' motion and the reset against calls
// in progress, and nodes changing the same planet and captains at once
// through the record layer (fsnode).
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "globals/records.h"
#include "tests/support/spawn.h"
#include "tests/support/support.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using testing_support::decode_all;
using testing_support::RunOptions;
using testing_support::Spawned;
using testing_support::TempDir;

constexpr const char* kNow = "2024-03-01 12:00:05";
const std::string kPrompt = "Your Crew Awaits!";
const std::string kAskAlias = "FIRST: what ALIAS are you known by? ";

class NodesTest : public ::testing::Test {
 protected:
  void SetUp() override { u = testing_support::mini_universe(); }
  // The drop-file search goes to drive N:, which each door's environment
  // maps to a directory of its own (-D names the same file).
  void save() {
    testing_support::write_universe(dir, u);
    testing_support::write_config(dir, "N:\\");
  }

  // A playable captain of the harness's kind under another name, still
  // protected: no pirates, police or black holes on his moves.
  PLAYREC& captain(int n, const std::string& name, const std::string& alias) {
    PLAYREC& p = testing_support::make_captain(u, n, alias);
    p.NAME = name;
    p.PROTECT = 5;
    return p;
  }

  // A captain armed for a battle: cruisers, shields and weapon type, and
  // free to attack and be attacked by police and pirates unless protected.
  PLAYREC& fighter(int n, const std::string& name, const std::string& alias, int32_t cruisers, int32_t shields,
                   uint8_t weapon, uint8_t protect = 0) {
    PLAYREC& p = captain(n, name, alias);
    p.CRUISERS = cruisers;
    p.SHIELDS = shields;
    p.WEAPONTYPE = weapon;
    p.PROTECT = protect;
    return p;
  }

  // Each node's drop file in a directory of its own, named with -D.
  std::string dropfile(const std::string& node, const std::string& first, const std::string& last) {
    const std::string sub = "node-" + node;
    std::filesystem::create_directory(dir.file(sub));
    dir.write(sub + "/DORINFO1.DEF", testing_support::dorinfo(first, last, "COM0", 10, 60, "0"));
    return dir.file(sub + "/DORINFO1.DEF");
  }
  std::unique_ptr<Spawned> door(const std::string& drop, const std::string& keys = "",
                                std::map<std::string, std::string> env = {}) {
    RunOptions o;
    o.args = {"--stdio", "-D", drop};
    o.input = keys;
    o.env = std::move(env);
    o.env["FARSPAN_NOW"] = kNow;
    o.env["FARSPAN_DRIVE_N"] = std::filesystem::path(drop).parent_path().string();
    return std::make_unique<Spawned>("farspan", dir.path(), o);
  }
  std::unique_ptr<Spawned> program(const std::string& name, std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    o.env["FARSPAN_NOW"] = kNow;
    return std::make_unique<Spawned>(name, dir.path(), o);
  }
  std::unique_ptr<Spawned> node(std::vector<std::string> args) {
    RunOptions o;
    o.args = std::move(args);
    return std::make_unique<Spawned>(testing_support::program_path("fsnode"), dir.path(), o);
  }

  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }
  std::vector<PLANETREC> planets() const { return decode_all<PLANETREC>(dir.read("PLANET.DAT")); }
  // Every file of the game directory (the nodes' drop files left out) with
  // its bytes.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      if (e.is_regular_file()) files[e.path().filename().string()] = dir.read(e.path().filename().string());
    return files;
  }

  TempDir dir;
  testing_support::MiniUniverse u;
};

int record_of(const std::vector<PLAYREC>& all, const std::string& name) {
  int found = -1;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].NAME.str() == name) found = found < 0 ? static_cast<int>(i) : -2;
  return found;
}

TEST_F(NodesTest, SixteenNewCallersArrivingTogetherGetSixteenRecords) {
  save();
  std::vector<std::unique_ptr<Spawned>> doors;
  for (int k = 0; k < 16; ++k)
    doors.push_back(door(dropfile(std::to_string(k), "CALLER", "NUMBER" + std::to_string(k)),
                         "ALIAS" + std::to_string(k) + "\r Q"));
  for (auto& d : doors) EXPECT_EQ(d->wait(), 0) << d->out();
  const auto all = players();
  ASSERT_EQ(all.size(), 102u);
  std::set<int> records;
  for (int k = 0; k < 16; ++k) {
    const int n = record_of(all, "CALLER NUMBER" + std::to_string(k));
    ASSERT_GE(n, 3) << "caller " << k << " has no record of his own";
    EXPECT_EQ(all[static_cast<size_t>(n)].ALIAS.str(), "ALIAS" + std::to_string(k));
    records.insert(n);
  }
  EXPECT_EQ(records.size(), 16u);
  // The system record, the federation and the empire are untouched.
  for (int n = 0; n <= 2; ++n)
    EXPECT_EQ(globals::encode_record(all[static_cast<size_t>(n)]), globals::encode_record(u.players[static_cast<size_t>(n)]));
}

TEST_F(NodesTest, AFullUniverseRefusesTheSeventeenthCleanly) {
  for (int n = 19; n <= 99; ++n) captain(n, "SETTLED " + std::to_string(n), "S" + std::to_string(n));
  // Records 1 and 2 marked dead and record 0 blank are still nobody's to take.
  u.players[1].DEAD = true;
  u.players[2].DEAD = true;
  save();
  std::vector<std::unique_ptr<Spawned>> doors;
  for (int k = 0; k < 17; ++k)
    doors.push_back(door(dropfile(std::to_string(k), "CALLER", "NUMBER" + std::to_string(k)),
                         "ALIAS" + std::to_string(k) + "\r Q"));
  int refused = 0;
  for (auto& d : doors) {
    EXPECT_EQ(d->wait(), 0) << d->out();
    if (d->out().find("Sorry, every captain's berth in this universe is taken: there is no room for you!") !=
        std::string::npos) {
      ++refused;
      EXPECT_EQ(d->out().find(kPrompt), std::string::npos);
    }
  }
  EXPECT_EQ(refused, 1);
  const auto all = players();
  int created = 0;
  for (int k = 0; k < 17; ++k) created += record_of(all, "CALLER NUMBER" + std::to_string(k)) >= 3;
  EXPECT_EQ(created, 16);
  for (int n = 0; n <= 2; ++n) EXPECT_EQ(all[static_cast<size_t>(n)].NAME.str(), u.players[static_cast<size_t>(n)].NAME.str());
  EXPECT_TRUE(globals::is_free_record(all[100]));
}

TEST_F(NodesTest, ACallerWaitingAtTheAliasPromptKeepsTheRecordHeGets) {
  save();
  auto first = door(dropfile("a", "FIRST", "CALLER"));
  ASSERT_TRUE(first->wait_for(kAskAlias)) << first->out();
  // Another new caller comes and goes while the first one thinks.
  auto second = door(dropfile("b", "SECOND", "CALLER"), "BEE\r Q");
  EXPECT_EQ(second->wait(), 0) << second->out();
  first->send("AYE\r Q");
  EXPECT_EQ(first->wait(), 0) << first->out();
  const auto all = players();
  const int a = record_of(all, "FIRST CALLER"), b = record_of(all, "SECOND CALLER");
  ASSERT_GE(a, 3);
  ASSERT_GE(b, 3);
  EXPECT_NE(a, b);
  EXPECT_EQ(all[static_cast<size_t>(a)].ALIAS.str(), "AYE");
  EXPECT_EQ(all[static_cast<size_t>(b)].ALIAS.str(), "BEE");
}

TEST_F(NodesTest, TwoNewCallersChoosingOneAliasAtOnceGetOneEach) {
  save();
  auto a = door(dropfile("a", "FIRST", "CALLER"));
  auto b = door(dropfile("b", "SECOND", "CALLER"));
  ASSERT_TRUE(a->wait_for(kAskAlias));
  ASSERT_TRUE(b->wait_for(kAskAlias));
  a->send("ZED\r");
  b->send("ZED\r");
  const std::string taken = "Sorry, ZED has already been used!";
  const std::string thanks = "Thank you Capt'n ZED,";
  auto has = [](const Spawned& d, const std::string& text) { return d.out().find(text) != std::string::npos; };
  int refused = 0;
  for (Spawned* d : {a.get(), b.get()}) {
    for (int i = 0; i < 200 && !has(*d, thanks) && !has(*d, taken); ++i) d->wait_for(taken, 50);
    ASSERT_TRUE(has(*d, thanks) || has(*d, taken)) << d->out();
    if (has(*d, taken)) {
      EXPECT_FALSE(has(*d, thanks));
      ++refused;
      d->send("ZOE\r");
    }
  }
  EXPECT_EQ(refused, 1);
  a->send(" Q");
  b->send(" Q");
  EXPECT_EQ(a->wait(), 0) << a->out();
  EXPECT_EQ(b->wait(), 0) << b->out();
  const auto all = players();
  std::set<std::string> aliases = {all[static_cast<size_t>(record_of(all, "FIRST CALLER"))].ALIAS.str(),
                                   all[static_cast<size_t>(record_of(all, "SECOND CALLER"))].ALIAS.str()};
  EXPECT_EQ(aliases, (std::set<std::string>{"ZED", "ZOE"}));
}

TEST_F(NodesTest, ACaptainIsPlayedOnOneNodeAtATime) {
  captain(3, "JOHN SMITH", "ZED");
  save();
  const std::string drop = dropfile("1", "JOHN", "SMITH");
  auto first = door(drop, " ");
  ASSERT_TRUE(first->wait_for(kPrompt)) << first->out() << first->err();
  auto second = door(dropfile("2", "JOHN", "SMITH"), " Q");
  EXPECT_EQ(second->wait(), 0);
  EXPECT_NE(second->out().find("\r\nYou are already playing on another node!\r\n\r\n"), std::string::npos) << second->out();
  EXPECT_EQ(second->out().find(kPrompt), std::string::npos);
  // The first call goes on untouched.
  first->send("I Q");
  EXPECT_EQ(first->wait(), 0);
  EXPECT_NE(first->err().find("Normal termination"), std::string::npos);
  EXPECT_NE(dir.read("FS_SYSOP.ASC").find(" REFUSED: JOHN SMITH is already playing on another node\r\n"),
            std::string::npos);
  // Not a new captain either.
  EXPECT_EQ(record_of(players(), "JOHN SMITH"), 3);
}

TEST_F(NodesTest, ACallKilledWhileHoldingItsCaptainLeavesHimFreeAtOnce) {
  captain(3, "JOHN SMITH", "ZED");
  save();
  auto first = door(dropfile("1", "JOHN", "SMITH"), " ", {{"FARSPAN_SEED", "7"}});
  ASSERT_TRUE(first->wait_for(kPrompt));
  first->kill(SIGKILL);
  EXPECT_EQ(first->wait(), -1);
  auto again = door(dropfile("2", "JOHN", "SMITH"), " Q");
  EXPECT_EQ(again->wait(), 0);
  EXPECT_NE(again->out().find(kPrompt), std::string::npos) << again->out();
}

TEST_F(NodesTest, ANodeKilledInTheMiddleOfItsWritesLeavesEveryRecordWhole) {
  captain(3, "JOHN SMITH", "ZED").MONEY = 1000000;
  captain(4, "MARY JONES", "MAY").MONEY = 0;
  save();
  auto busy = node({"play", "3", "ready", "give", "4", "1", "0", "0", "1000000"});
  ASSERT_TRUE(busy->wait_for("ready"));
  ASSERT_TRUE(busy->running_after(200));
  busy->kill(SIGKILL);
  busy->wait();
  ASSERT_EQ(dir.size("PLAYERS.DAT"), 102 * 619);
  const auto all = players();
  // Whatever moment it died at, no credit was lost or made but the one in
  // flight, and each record is one of its versions.
  const int64_t sum = int64_t{all[3].MONEY} + all[4].MONEY;
  EXPECT_TRUE(sum == 1000000 || sum == 1000001) << sum;
  EXPECT_EQ(all[3].NAME.str(), "JOHN SMITH");
  EXPECT_EQ(all[4].NAME.str(), "MARY JONES");
  // Both captains and their records are free for the next node.
  auto next = node({"play", "3", "give", "4", "1", "0", "0", "1", "play", "4", "spend", "1", "1"});
  EXPECT_EQ(next->wait(), 0) << next->out() << next->err();
}

TEST_F(NodesTest, TheNightlyRunWaitsForTheCallAndNobodyNewComesInMeanwhile) {
  captain(3, "JOHN SMITH", "ZED").TURNS = 10;
  save();
  auto call = door(dropfile("1", "JOHN", "SMITH"), " ");
  ASSERT_TRUE(call->wait_for(kPrompt));
  auto daily = program("fsdaily", {"--wait", "20"});
  ASSERT_TRUE(daily->wait_for("Callers are in FARSPAN: waiting up to 20 seconds for them to leave...")) << daily->out();
  EXPECT_TRUE(daily->running_after(300));
  const auto before = snapshot();
  auto late = door(dropfile("2", "LATE", "CALLER"), "LATE\r Q");
  EXPECT_EQ(late->wait(), 0);
  EXPECT_NE(late->out().find("The FARSPAN universe is being maintained right now, please call back in a few minutes!"),
            std::string::npos)
      << late->out();
  EXPECT_EQ(late->out().find(kAskAlias), std::string::npos);
  EXPECT_EQ(snapshot(), before);
  // The call ends; the run goes ahead.
  call->send("Q");
  EXPECT_EQ(call->wait(), 0);
  EXPECT_EQ(daily->wait(), 0) << daily->out() << daily->err();
  EXPECT_EQ(players()[3].TURNS, 60);
  EXPECT_TRUE(dir.exists("PLAYERS.ASC"));
}

TEST_F(NodesTest, MaintenanceRefusesAfterItsWaitChangingNothing) {
  captain(3, "JOHN SMITH", "ZED");
  save();
  std::filesystem::copy_file(std::string(FARSPAN_SOURCE_DIR) + "/data/PL_NAME.SYS", dir.file("PL_NAME.SYS"));
  auto call = door(dropfile("1", "JOHN", "SMITH"), " ");
  ASSERT_TRUE(call->wait_for(kPrompt));
  const auto before = snapshot();
  struct Case {
    const char* program;
    std::vector<std::string> args;
  };
  const Case cases[] = {{"fsdaily", {"--wait", "1"}}, {"revolve", {"--wait", "1", "3"}}, {"farspcfg", {"--wait", "1", "-R"}}};
  for (const Case& c : cases) {
    auto m = program(c.program, c.args);
    EXPECT_EQ(m->wait(10000), 11) << c.program << m->out() << m->err();
    EXPECT_NE(m->out().find("Callers are still in FARSPAN: nothing was changed. Run again once they have left."),
              std::string::npos)
        << c.program << ": " << m->out();
    EXPECT_EQ(snapshot(), before) << c.program;
  }
  // Quiet, only the refusal is said.
  auto quiet = program("fsdaily", {"--quiet", "--wait", "1"});
  EXPECT_EQ(quiet->wait(10000), 11);
  EXPECT_EQ(quiet->out().find("waiting"), std::string::npos) << quiet->out();
  EXPECT_NE(quiet->out().find("Callers are still in FARSPAN: nothing was changed."), std::string::npos);
  call->send("Q");
  EXPECT_EQ(call->wait(), 0);
  // Alone, each runs.
  for (const Case& c : cases) {
    auto m = program(c.program, c.args);
    EXPECT_EQ(m->wait(30000), 0) << c.program << m->out() << m->err();
  }
}

TEST_F(NodesTest, TheSetUpMenusResetWaitsForTheCallAndGoesBackToTheMenu) {
  captain(3, "JOHN SMITH", "ZED");
  save();
  std::filesystem::copy_file(std::string(FARSPAN_SOURCE_DIR) + "/data/PL_NAME.SYS", dir.file("PL_NAME.SYS"));
  auto call = door(dropfile("1", "JOHN", "SMITH"), " ");
  ASSERT_TRUE(call->wait_for(kPrompt));
  const std::string players_before = dir.read("PLAYERS.DAT"), planets_before = dir.read("PLANET.DAT");
  auto setup = program("farspcfg", {"--wait", "1"});
  setup->send("D\rF\r");
  EXPECT_EQ(setup->wait(), 0) << setup->out();
  EXPECT_NE(setup->out().find("Callers are still in FARSPAN: nothing was changed."), std::string::npos) << setup->out();
  EXPECT_EQ(setup->out().find("RESTARTING"), std::string::npos);
  EXPECT_EQ(dir.read("PLAYERS.DAT"), players_before);
  EXPECT_EQ(dir.read("PLANET.DAT"), planets_before);
  call->send("Q");
  EXPECT_EQ(call->wait(), 0);
  // Alone, the reset runs, and gives the game back while the menu stays.
  auto alone = program("farspcfg", {"--wait", "1"});
  alone->send("D\r");
  ASSERT_TRUE(alone->wait_for("RESTARTING", 20000)) << alone->out();
  auto menu_again = [&] { return alone->out().find("F: Quit", alone->out().find("RESTARTING")) != std::string::npos; };
  for (int i = 0; i < 400 && !menu_again(); ++i) alone->wait_for("\x01", 50);
  ASSERT_TRUE(menu_again()) << alone->out();
  auto next = door(dropfile("2", "NEW", "CALLER"), "NEWBIE\r Q");
  EXPECT_EQ(next->wait(), 0);
  EXPECT_NE(next->out().find(kAskAlias), std::string::npos) << next->out();
  alone->send("F\r");
  EXPECT_EQ(alone->wait(), 0);
  EXPECT_NE(dir.read("PLAYERS.DAT"), players_before);
}

// --- the record layer from several processes (fsnode) ---

TEST_F(NodesTest, TwoNodesBuyingTheLastUnitsNeverTakeMoreThanThereIs) {
  captain(3, "JOHN SMITH", "ZED").MONEY = 10000;
  captain(4, "MARY JONES", "MAY").MONEY = 10000;
  captain(5, "PLANET OWNER", "OWN").MONEY = 5000;
  u.planets[7].COMMODITIES[4] = 30;
  u.planets[7].CONTROL = 5;
  save();
  // The owner is on line too, spending while he is paid.
  auto a = node({"play", "3", "buy", "7", "4", "50", "10"});
  auto b = node({"play", "4", "buy", "7", "4", "50", "10"});
  auto owner = node({"play", "5", "spend", "1", "300"});
  for (Spawned* n : {a.get(), b.get(), owner.get()}) EXPECT_EQ(n->wait(), 0) << n->out() << n->err();
  const auto all = players();
  EXPECT_EQ(planets()[7].COMMODITIES[4], 0);
  EXPECT_EQ(all[3].COMMODITIES[4] + all[4].COMMODITIES[4], 30);
  EXPECT_EQ(all[3].MONEY, 10000 - 10 * all[3].COMMODITIES[4]);
  EXPECT_EQ(all[4].MONEY, 10000 - 10 * all[4].COMMODITIES[4]);
  EXPECT_EQ(all[5].MONEY, 5000 + 300 - 300);
}

TEST_F(NodesTest, GoodsPortedToACaptainWhileHePlaysAreKeptWhenHisCallWrites) {
  captain(3, "JOHN SMITH", "ZED").MONEY = 2000;
  PLAYREC& giver = captain(4, "MARY JONES", "MAY");
  giver.MONEY = 3000;
  giver.COMMODITIES[2] = 10;
  save();
  auto playing = node({"play", "3", "ready", "await", "spend", "300", "1"});
  ASSERT_TRUE(playing->wait_for("ready"));
  auto porting = node({"play", "4", "give", "3", "1000", "2", "5", "1"});
  EXPECT_EQ(porting->wait(), 0) << porting->out();
  playing->send("\n");
  EXPECT_EQ(playing->wait(), 0) << playing->out();
  const auto all = players();
  EXPECT_EQ(all[3].MONEY, 2000 + 1000 - 300);
  EXPECT_EQ(all[3].COMMODITIES[2], 5);
  EXPECT_EQ(all[4].MONEY, 3000 - 1000);
  EXPECT_EQ(all[4].COMMODITIES[2], 5);
}

TEST_F(NodesTest, ManyPortsToACaptainWritingAllTheTimeAreEveryOneKept) {
  captain(3, "JOHN SMITH", "ZED").MONEY = 2000;
  captain(4, "MARY JONES", "MAY").MONEY = 2000;
  captain(5, "BOB BROWN", "BOB").MONEY = 2000;
  save();
  auto spender = node({"play", "3", "spend", "1", "400"});
  auto giver1 = node({"play", "4", "give", "3", "1", "0", "0", "400"});
  auto giver2 = node({"play", "5", "give", "3", "2", "0", "0", "400"});
  for (Spawned* n : {spender.get(), giver1.get(), giver2.get()}) EXPECT_EQ(n->wait(), 0) << n->out() << n->err();
  const auto all = players();
  EXPECT_EQ(all[3].MONEY, 2000 - 400 + 400 + 800);
  EXPECT_EQ(all[4].MONEY, 2000 - 400);
  EXPECT_EQ(all[5].MONEY, 2000 - 800);
}

TEST_F(NodesTest, GoodsPortedToACallerInTheDoorAreKeptWhenHeMoves) {
  captain(3, "JOHN SMITH", "ZED");
  captain(4, "MARY JONES", "MAY").MONEY = 5000;
  save();
  auto call = door(dropfile("1", "JOHN", "SMITH"), " ", {{"FARSPAN_SEED", "7"}});
  ASSERT_TRUE(call->wait_for(kPrompt));
  auto porting = node({"play", "4", "give", "3", "1000", "0", "0", "1"});
  EXPECT_EQ(porting->wait(), 0) << porting->out();
  call->send("M11/20\rY");
  ASSERT_TRUE(call->wait_for("Current sector Location: 11/20")) << call->out();
  call->send("Q");
  EXPECT_EQ(call->wait(), 0) << call->out();
  const PLAYREC me = players()[3];
  EXPECT_EQ(me.XLOC, 11);
  EXPECT_LT(me.TURNS, 30);
  EXPECT_EQ(me.MONEY, 1234 + 1000);
}


// --- encounters, kills and mines while other nodes play ---

// The shields shown for an opponent in each status report of a battle, in
// order ("<alias> STATUS: " and then "<cruisers> CRUISERS  <shields> SHIELDS  ").
std::vector<int64_t> shields_reported(const std::string& out, const std::string& alias) {
  std::vector<int64_t> shields;
  const std::string head = alias + " STATUS: ";
  for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1)) {
    const size_t cruisers = out.find(" CRUISERS  ", at);
    const size_t end = out.find(" SHIELDS", cruisers);
    if (cruisers == std::string::npos || end == std::string::npos) break;
    std::string digits;
    for (size_t i = cruisers + 11; i < end; ++i)
      if (out[i] >= '0' && out[i] <= '9') digits += out[i];
    shields.push_back(std::stoll(digits));
  }
  return shields;
}

size_t times_in(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// Waits until the program's output holds `what` `times` times.
bool wait_for_times(Spawned& p, const std::string& what, size_t times, int timeout_ms) {
  for (int waited = 0; times_in(p.out(), what) < times && waited < timeout_ms; waited += 50)
    p.wait_for("\x01", 50);
  return times_in(p.out(), what) >= times;
}

TEST_F(NodesTest, TwoPoliceBattlesAtOnceEachFightTheirOwnPolice) {
  // Two wanted captains, each met at planet 5 (10/22, the federation's) by
  // police the size his bounty makes: 500,000 shields for the first,
  // 6,300,000 for the second. Neither side can break the other's shields in
  // twenty rounds.
  fighter(3, "JOHN SMITH", "ZED", 10, 1000000, 1).BOUNTY = 500;
  fighter(4, "MARY JONES", "MAY", 10, 7000000, 1).BOUNTY = 900;
  save();
  const std::string police = "FEDERAL SPACE POLICE";
  const std::string kamikaze = "Kamikaze attack in progress";
  // The first fights with the battle's four-second pauses; the second, at
  // full speed, fights his whole battle while the first waits for his
  // second round.
  auto slow = door(dropfile("1", "JOHN", "SMITH"), " M10/22\rY", {{"FARSPAN_SEED", "7"}, {"FARSPAN_NODELAY", "0"}});
  ASSERT_TRUE(slow->wait_for(kamikaze)) << slow->out();
  auto fast = door(dropfile("2", "MARY", "JONES"), " M10/22\rY", {{"FARSPAN_SEED", "7"}});
  ASSERT_TRUE(fast->wait_for("retreat and lick your wounds!")) << fast->out();
  fast->send("Q");
  EXPECT_EQ(fast->wait(), 0) << fast->out();
  ASSERT_TRUE(wait_for_times(*slow, kamikaze, 2, 10000)) << slow->out();
  slow->kill(SIGKILL);
  slow->wait();

  const auto first = shields_reported(slow->out(), police);
  const auto second = shields_reported(fast->out(), police);
  ASSERT_GE(first.size(), 2u) << slow->out();
  ASSERT_EQ(second.size(), 20u) << fast->out();
  // Each battle's police only ever lose shields, from the strength they
  // came with: the first's second round is still fought against his own.
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_LE(first[i], i == 0 ? 500000 : first[i - 1]) << "round " << i + 1;
    EXPECT_GT(first[i], 490000) << "round " << i + 1;
  }
  for (size_t i = 0; i < second.size(); ++i) {
    EXPECT_LE(second[i], i == 0 ? 6300000 : second[i - 1]) << "round " << i + 1;
    EXPECT_GT(second[i], 6290000) << "round " << i + 1;
  }
  // The spare record received each round's police as ever: it holds the
  // first's, written last.
  EXPECT_EQ(players()[101].SHIELDS, first.back());
  EXPECT_EQ(players()[101].ALIAS.str(), police);
}

TEST_F(NodesTest, AMineIsHitByTheFirstFleetOnlyWhileOtherNodesKnewItArmed) {
  // Three captains on line at 10/20, each door having loaded the mine at
  // 10/21 armed; two of them lack the scanners to avoid it, one would
  // recover it. (Under seed 7 a move of one step meets nobody on arrival.)
  captain(3, "JOHN SMITH", "ZED");
  captain(4, "MARY JONES", "MAY");
  captain(5, "BOB BROWN", "BOB").SCANNER = 20;
  save();
  dir.write("MINED.DAT", testing_support::encode_all(std::vector<globals::MINES>{{10, 21, true}}));
  auto first = door(dropfile("1", "JOHN", "SMITH"), " ", {{"FARSPAN_SEED", "7"}});
  auto second = door(dropfile("2", "MARY", "JONES"), " ", {{"FARSPAN_SEED", "7"}});
  auto third = door(dropfile("3", "BOB", "BROWN"), " ", {{"FARSPAN_SEED", "7"}});
  for (Spawned* d : {first.get(), second.get(), third.get()}) ASSERT_TRUE(d->wait_for(kPrompt)) << d->out();
  const std::string arrived = "Current sector Location: 10/21";
  for (Spawned* d : {first.get(), second.get(), third.get()}) {
    d->send("M10/21\rY");
    ASSERT_TRUE(d->wait_for(arrived)) << d->out();
    d->send("Q");
    EXPECT_EQ(d->wait(), 0) << d->out();
  }
  EXPECT_NE(first->out().find("BOOOM!! You've just hit a space mine!!"), std::string::npos) << first->out();
  for (Spawned* d : {second.get(), third.get()}) {
    EXPECT_EQ(d->out().find("BOOOM!!"), std::string::npos) << d->out();
    EXPECT_EQ(d->out().find("YOU NARROWLY MISS a SECTOR MINE!"), std::string::npos) << d->out();
  }
  const auto all = players();
  EXPECT_EQ(all[3].CRUISERS, 50);
  EXPECT_EQ(all[4].CRUISERS, 100);
  EXPECT_EQ(all[5].CRUISERS, 100);
  EXPECT_EQ(all[5].MINES, 0);
  const auto mines = decode_all<globals::MINES>(dir.read("MINED.DAT"));
  ASSERT_EQ(mines.size(), 1u);
  EXPECT_FALSE(mines[0].ACTIVE);
  EXPECT_EQ(mines[0].MINEDX, 10);
  EXPECT_EQ(mines[0].MINEDY, 21);
  EXPECT_EQ(times_in(dir.read("FS_SYSOP.ASC"), "-->TAKES massive Damage from SPACE MINE but Survives!"), 1u);
}

TEST_F(NodesTest, ACaptainDestroyedByAnotherNodeWhilePlayingEndsHisCallAtHisNextWrite) {
  // The first plays a fleet without cruisers, weapons or shields, which the
  // second, in the same sector, destroys in the first round.
  fighter(3, "JOHN SMITH", "ZED", 0, 0, 0, 5);
  fighter(4, "MARY JONES", "MAY", 100, 0, 1);
  save();
  auto playing = door(dropfile("1", "JOHN", "SMITH"), " ", {{"FARSPAN_SEED", "7"}});
  ASSERT_TRUE(playing->wait_for(kPrompt)) << playing->out();
  auto attacking = door(dropfile("2", "MARY", "JONES"), " AY", {{"FARSPAN_SEED", "7"}});
  ASSERT_TRUE(attacking->wait_for("THEIR COMMAND SHIP JUST BLEW UP, WE'VE WON!")) << attacking->out();
  attacking->send("Q");
  EXPECT_EQ(attacking->wait(), 0) << attacking->out();
  ASSERT_TRUE(players()[3].DEAD);

  // Looking around writes nothing: he plays on until his record is next
  // written, by his move, which is merged with his death and ends the call.
  const size_t before = playing->out().size();
  playing->send("I");
  ASSERT_TRUE(playing->wait_for("Scanner Level")) << playing->out();
  playing->send(" M11/20\rY");
  EXPECT_EQ(playing->wait(), 0) << playing->out();
  const std::string after = playing->out().substr(before);
  const std::string told =
      "\r\nDamage Control to Captain: our COMMAND SHIP has just been DESTROYED!!\r\n"
      "please try again tomorrow....\r\n\r\n";
  const size_t end = after.find(told);
  ASSERT_NE(end, std::string::npos) << after;
  EXPECT_EQ(after.find(kPrompt, end), std::string::npos) << after;
  EXPECT_EQ(after.find("Current sector Location: 11/20"), std::string::npos) << after;
  EXPECT_NE(playing->err().find("Normal termination"), std::string::npos) << playing->err();
  // The move is kept, and nothing brought him back to life.
  const PLAYREC dead = players()[3];
  EXPECT_TRUE(dead.DEAD);
  EXPECT_EQ(dead.XLOC, 11);
  EXPECT_EQ(dead.TURNS, 28);
  EXPECT_EQ(times_in(dir.read("FS_SYSOP.ASC"), "   -->IS DESTROYED BY ANOTHER NODE WHILE ON LINE, CALL ENDED!\r\n"), 1u);
  // The next call finds him dead, as after any death.
  auto again = door(dropfile("3", "JOHN", "SMITH"), " Q");
  EXPECT_EQ(again->wait(), 0);
  EXPECT_NE(again->out().find("You DIED earlier today, please come back tomorrow!"), std::string::npos) << again->out();
}

TEST_F(NodesTest, AFleetDestroyedByAnotherNodeInTheMiddleOfABattleIsNotDestroyedTwice) {
  // The first attacker's fleet is too small to harm the defender much; the
  // second one's destroys him in one round.
  fighter(3, "JOHN SMITH", "ZED", 1, 1000, 1);
  fighter(4, "MARY JONES", "MAY", 100000, 0, 7).EXPERIENCE = 255;
  PLAYREC& defender = fighter(5, "BOB BROWN", "BOB", 10, 1000, 0, 5);
  defender.FREIGHTERS = 50;
  defender.COMMODITIES[3] = 500;
  save();
  const std::string options = "ZED ATTACK OPTIONS:";
  const std::string won = "THEIR COMMAND SHIP JUST BLEW UP, WE'VE WON!";
  auto first = door(dropfile("1", "JOHN", "SMITH"), " A5\rY", {{"FARSPAN_SEED", "7"}});
  ASSERT_TRUE(first->wait_for(options)) << first->out();
  ASSERT_EQ(first->out().find(won), std::string::npos) << first->out();
  auto second = door(dropfile("2", "MARY", "JONES"), " A5\rY", {{"FARSPAN_SEED", "7"}});
  ASSERT_TRUE(second->wait_for(won)) << second->out();
  second->send("Q");
  EXPECT_EQ(second->wait(), 0) << second->out();
  ASSERT_TRUE(players()[5].DEAD);
  const PLAYREC before = players()[3];

  // The first fights on: his opponent is gone.
  const size_t round_two = first->out().size();
  first->send("C\r");
  ASSERT_TRUE(first->wait_for(kPrompt.substr(0, 5), 10000)) << first->out();
  first->send("Q");
  EXPECT_EQ(first->wait(), 0) << first->out();
  const std::string after = first->out().substr(round_two);
  EXPECT_NE(after.find("TAC Officer to Captain, their COMMAND SHIP has already been destroyed by another fleet!"),
            std::string::npos)
      << after;
  EXPECT_EQ(after.find(won), std::string::npos) << after;
  EXPECT_EQ(after.find("shot goes wide"), std::string::npos) << after;
  const auto all = players();
  EXPECT_EQ(all[3].FREIGHTERS, before.FREIGHTERS);
  EXPECT_EQ(all[3].COMMODITIES[3], 0);
  EXPECT_EQ(all[3].EXPERIENCE, before.EXPERIENCE);
  EXPECT_EQ(all[3].SHIELDS, before.SHIELDS);
  EXPECT_GT(all[4].FREIGHTERS, 1);
  EXPECT_EQ(times_in(dir.read("FS_SYSOP.ASC"), "-->BLOWS OPPONENT TO SMITHEREENS!!"), 1u);
}

}  // namespace
