// Two game days played through the four programs as callers and a sysop
// play them, across the domains: shopping and hiring at the home planet, a
// colony founded and garrisoned, a team and lottery tickets, the sysop's
// editor lifting a captain's protection, a battle that kills the colony's
// founder, the night that frees him (his planet a lost colony, his team's
// member promoted, his tickets voided), the lost colony taken over, credits
// ported, a newcomer in the freed record, and the next night's taxes and
// reports. Each step checks the records and files the next step relies on.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "globals/records.h"
#include "tests/support/support.h"

namespace {

using globals::LOTOREC;
using globals::PLANETREC;
using globals::PLAYREC;
using globals::TREC;
using testing_support::decode_all;
using testing_support::encode_all;
using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

constexpr const char* kDay1 = "2025-06-01 10:00:00";
constexpr const char* kNight1 = "2025-06-02 00:05:00";
constexpr const char* kDay2 = "2025-06-02 10:00:00";
constexpr const char* kNight2 = "2025-06-03 00:05:00";


bool has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

// The number written right after `label` (commas skipped), -1 when absent.
long number_after(const std::string& s, const std::string& label) {
  size_t at = s.find(label);
  if (at == std::string::npos) return -1;
  at += label.size();
  while (at < s.size() && s[at] == ' ') ++at;
  std::string digits;
  for (; at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == ','); ++at)
    if (s[at] != ',') digits += s[at];
  return digits.empty() ? -1 : std::stol(digits);
}

class Campaign : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("PL_NAME.SYS", testing_support::source_file("data/PL_NAME.SYS"));
    testing_support::write_config(dir, dir.path());
    // The sysop's defaults: no pirates, a light-speed engine, rich newcomers
    // with five freighters and a hundred turns a day.
    globals::DFLTREC d;
    d.PIRATEPER = 0;
    d.BEGINENGINE = 4;
    d.BEGINWEAPON = 0;
    d.BEGINMONEY = 999999;
    d.DAYTURNS = 100;
    d.BEGINCRUISER = 100;
    d.BEGINFREIGHTERS = 5;
    dir.write("FARSPAN.DEF", encode_all(std::vector<globals::DFLTREC>{d}));
  }

  RunResult run(const std::string& program, std::vector<std::string> args, const std::string& input,
                const std::string& now) {
    RunOptions o;
    o.args = std::move(args);
    o.input = input;
    o.env["FARSPAN_SEED"] = "4242";
    o.env["FARSPAN_NOW"] = now;
    return testing_support::run_program(program, dir.path(), o);
  }
  // A call of the door by a caller (a local one: his keys on standard input).
  RunResult call(const std::string& first, const std::string& last, const std::string& keys, const std::string& now,
                 int security = 10, const std::string& ansi = "0") {
    dir.write("DORINFO1.DEF", testing_support::dorinfo(first, last, "COM0", security, 60, ansi));
    return run("farspan", {}, keys, now);
  }
  void night(const std::string& now) {
    RunResult daily = run("fsdaily", {"--quiet"}, {}, now);
    ASSERT_EQ(daily.exit_code, 0) << daily.out << daily.err;
    RunResult moved = run("revolve", {"--quiet", "1"}, {}, now);
    ASSERT_EQ(moved.exit_code, 0) << moved.out << moved.err;
  }

  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }
  std::vector<PLANETREC> planets() const { return decode_all<PLANETREC>(dir.read("PLANET.DAT")); }
  int captain_named(const std::string& alias) const {
    const auto all = players();
    for (size_t n = 3; n < all.size(); ++n)
      if (all[n].ALIAS.str() == alias) return static_cast<int>(n);
    return -1;
  }
  // The keys of a move to planet n as it stands now, confirmed; an "N" after
  // it declines a merchant's or the gypsies' hail and is a no-op at the
  // sector prompt otherwise.
  std::string move_to(int n) const {
    const PLANETREC p = planets()[static_cast<size_t>(n)];
    return "M" + std::to_string(p.XLOC) + "/" + std::to_string(p.YLOC) + "\rYN";
  }

  TempDir dir;
};

TEST_F(Campaign, TwoDaysOfTradeConquestTeamsAndTheNights) {
  ASSERT_EQ(run("farspcfg", {"-R"}, {}, kDay1).exit_code, 0);
  const PLAYREC system = players()[0];

  // The colony to be: the nearest uncontrolled FOOD planet, outside the
  // empire's home galaxy.
  int colony = -1;
  long best = 1 << 30;
  const auto all = planets();
  for (int n = 176; n <= 350; ++n) {
    const PLANETREC& p = all[static_cast<size_t>(n)];
    const bool in_home = p.XLOC >= system.XLOC && p.XLOC <= system.XLOC + 35 && p.YLOC >= system.YLOC &&
                         p.YLOC <= system.YLOC + 35;
    const long distance = std::labs(p.XLOC - 500L) + std::labs(p.YLOC - 500L);
    if (p.CONTROL == 0 && p.PTYPE == 1 && !in_home && distance < best) {
      best = distance;
      colony = n;
    }
  }
  ASSERT_GE(colony, 176);

  // --- Day one ---
  // ANN shops at the home planet (two carriers, twelve groups of colonists),
  // flies to the colony, founds it (producing cruisers), leaves all her
  // cruisers in its defence, forms a team and buys three lottery tickets.
  RunResult ann = call("ANN", "ALPHA",
                       "ann\r LP2\r112\rL" + move_to(colony) + "EY1\r" + "LZC100\rQL" +
                           "TTFYANNS\rELY3\rQQ",
                       kDay1);
  ASSERT_EQ(ann.exit_code, 0) << ann.out;
  EXPECT_TRUE(has(ann.out, "An additional 12 Group(s) of colonists have been Hired")) << ann.out;
  EXPECT_TRUE(has(ann.out, "Landings successfully accomplished!")) << ann.out;
  EXPECT_TRUE(has(ann.out, "100 Additional cruisers have been left in defense!")) << ann.out;
  EXPECT_TRUE(has(ann.out, "TEAM ANNS has now been formed, Good Luck!")) << ann.out;
  EXPECT_TRUE(has(ann.out, "Tickets have been generated, GOOD LUCK ANN")) << ann.out;
  const int a = captain_named("ANN");
  ASSERT_EQ(a, 3);
  {
    const PLAYREC p = players()[3];
    EXPECT_EQ(p.COLONISTS, 2);
    EXPECT_EQ(p.CRUISERS, 0);
    EXPECT_EQ(p.TRANSPORTS, 2);
    EXPECT_EQ(p.TEAM, 1);
    EXPECT_EQ(p.TICKETS, 3);
    const PLANETREC c = planets()[static_cast<size_t>(colony)];
    EXPECT_EQ(c.CONTROL, 3);
    EXPECT_EQ(c.CRUISERS, 100);
    EXPECT_EQ(c.PRODUCTION, 2);
    EXPECT_EQ(c.POPULATION.to_double(), 10.0);
  }

  // BOB buys cannons and flies to the colony too; CY joins ANN's team.
  RunResult bob = call("BOB", "BRAVO", "bob\r LW2\rL" + move_to(colony) + "Q", kDay1);
  ASSERT_EQ(bob.exit_code, 0) << bob.out;
  EXPECT_TRUE(has(bob.out, "Purchase of CANNONS WEAPONS COMPLETED! ")) << bob.out;
  EXPECT_TRUE(has(bob.out, "  3.  ANN...With a fleet of 0 Cruisers")) << bob.out;
  RunResult cy = call("CY", "CHARLIE", "cy\r TTJ1\rEQQ", kDay1);
  ASSERT_EQ(cy.exit_code, 0) << cy.out;
  EXPECT_TRUE(has(cy.out, "You have now joined the team of ANNS")) << cy.out;
  const int b = captain_named("BOB"), c = captain_named("CY");
  ASSERT_EQ(b, 4);
  ASSERT_EQ(c, 5);

  // The sysop lifts BOB's protection in the captain editor.
  RunResult sysop =
      call("SAM", "SYSOP", "sam\r TU" + std::to_string(b) + "\rX0\rQ\rQQ", kDay1, 32000, "1");
  ASSERT_EQ(sysop.exit_code, 0) << sysop.out;
  EXPECT_EQ(players()[static_cast<size_t>(b)].PROTECT, 0);

  // BOB, told of the edit, attacks ANN, who has neither cruisers nor weapons
  // nor shields: her command ship blows up in the first round.
  bob = call("BOB", "BRAVO", "  AYQ", kDay1);
  ASSERT_EQ(bob.exit_code, 0) << bob.out;
  EXPECT_TRUE(has(bob.out, "####### YOU'VE BEEN EDITED BY THE GREAT SYSOP!!")) << bob.out;
  EXPECT_TRUE(has(bob.out, "   Captain, THEIR COMMAND SHIP JUST BLEW UP, WE'VE WON!")) << bob.out;
  {
    const auto p = players();
    EXPECT_TRUE(p[3].DEAD);
    EXPECT_EQ(p[4].FREIGHTERS, 6);  // salvage: the share of nothing, plus one
    EXPECT_EQ(p[4].TRANSPORTS, 1);
    EXPECT_EQ(p[4].EXPERIENCE, 1);
    EXPECT_EQ(dir.read("PLAYERS.3"), "EFFECTIVE IMMEDIATELY:\r\n   CY JOINED TEAM ANNS\r\n"
                                     "YOU were Unjustifiably ATTACKED by BOB\r\n");
  }
  EXPECT_TRUE(has(dir.read("FSNEWS.ASC"), "BATTLE between the forces of BOB and ANN\r\n"));
  // She is turned away for the rest of the day.
  RunResult again = call("ANN", "ALPHA", " ", kDay1);
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_TRUE(has(again.out, "You DIED earlier today, please come back tomorrow!")) << again.out;

  // --- The night ---
  night(kNight1);
  {
    const auto p = players();
    EXPECT_EQ(p[3].NAME.str(), std::string(35, ' '));
    EXPECT_EQ(p[3].TEAM, -1);
    EXPECT_FALSE(p[3].DEAD);
    EXPECT_EQ(p[5].TEAMLEADER, 5);  // CY leads the team now
    EXPECT_EQ(p[5].TEAM, 1);
    EXPECT_EQ(p[4].PROTECT, 0);
    EXPECT_EQ(p[5].PROTECT, 6);
    EXPECT_EQ(dir.read("PLAYERS.5"), "Due to the untimely death of your team leader, you have been Promoted!\r\n");
    const auto teams = decode_all<TREC>(dir.read("TEAM.DAT"));
    ASSERT_EQ(teams.size(), 1u);
    EXPECT_EQ(teams[0].PLYRS[0], 5);
    EXPECT_EQ(teams[0].PLYRS[1], 0);
    const auto tickets = decode_all<LOTOREC>(dir.read("LOTTERY.DAT"));
    ASSERT_GE(tickets.size(), 3u + 11u);  // hers, then the empire's night purchase
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(tickets[static_cast<size_t>(k)].OWNER, 3);
      EXPECT_FALSE(tickets[static_cast<size_t>(k)].ACTIVE);
    }
    EXPECT_EQ(tickets[3].OWNER, 0);
    const PLANETREC lost = planets()[static_cast<size_t>(colony)];
    EXPECT_EQ(lost.CONTROL, 255);
    EXPECT_EQ(lost.CRUISERS, 100);
  }
  const std::string news = dir.read("FSNEWS.ASC");
  EXPECT_TRUE(has(news, "TODAYS WINNING LOTTERY TICKETS WERE: \r\n")) << news;
  // Her voided tickets still count towards the jackpot, and cannot win.
  EXPECT_TRUE(has(news, "Nobody had Any Matching entries! Current JackPot is      3,000cr's\r\n")) << news;
  EXPECT_FALSE(has(news, "BATTLE between"));
  EXPECT_TRUE(has(dir.read("Planets.ASC"), "CONTROLLED BY:     **LOST COLONY**")) << dir.read("Planets.ASC");
  const std::string report = dir.read("PLAYERS.ASC");
  EXPECT_TRUE(has(report, "{BOB BRAVO}"));
  EXPECT_TRUE(has(report, "{CY CHARLIE}"));
  EXPECT_FALSE(has(report, "{ANN ALPHA}")) << report;

  // --- Day two ---
  // BOB takes the lost colony, free of charge, and ports 1000 credits to CY.
  const PLAYREC bob_before = players()[4];
  const PLAYREC cy_before = players()[5];
  std::string keys = " ";                           // the status screen
  if (dir.exists("SALES.ASC")) keys = "  ";         // the night's sales first
  keys += move_to(colony) + "E";
  keys += "P" + std::to_string(c) + "\r1000\r\r\r";  // credits, cruisers, freighters
  if (bob_before.TRANSPORTS > 0) keys += "\r";
  const int32_t room = cy_before.FREIGHTERS * 100 - [&] {
    int32_t sum = 0;
    for (int32_t t : cy_before.COMMODITIES) sum += t;
    return sum;
  }();
  // None of what he carries: each commodity he has is asked for while the
  // receiver has room.
  for (int32_t tons : bob_before.COMMODITIES)
    if (room > 0 && tons > 0) keys += "\r";
  keys += "YQ";
  bob = call("BOB", "BRAVO", keys, kDay2);
  ASSERT_EQ(bob.exit_code, 0) << bob.out;
  EXPECT_TRUE(has(bob.out, "No need to invade this LOST COLONY!, You succeed automatically!") ||
              has(bob.out, "This Planet is desperate for some leadership--EVEN YOURS!"))
      << bob.out;
  EXPECT_EQ(planets()[static_cast<size_t>(colony)].CONTROL, 4);
  ASSERT_TRUE(has(bob.out, "Porting Now complete.")) << bob.out;
  const long fee = number_after(bob.out, "TOTAL FEE FOR PORTING These will be");
  ASSERT_GT(fee, 1500);
  {
    const auto p = players();
    EXPECT_EQ(p[4].MONEY, bob_before.MONEY - 1000 - fee);
    EXPECT_EQ(p[5].MONEY, cy_before.MONEY + 1000);
    EXPECT_TRUE(has(dir.read("PLAYERS.5"), "BOB PORTED you the following goods:\r\n           1,000 Credits\r\n"));
  }
  EXPECT_TRUE(has(dir.read("FSNEWS.ASC"), "BOB Today extended his guidance to the LOST COLONY of\r\n"));

  // A newcomer is given ANN's freed record, and nothing of hers.
  RunResult dee = call("DEE", "DELTA", dir.exists("SALES.ASC") ? "dee\r  Q" : "dee\r Q", kDay2);
  ASSERT_EQ(dee.exit_code, 0) << dee.out;
  EXPECT_EQ(captain_named("DEE"), 3);
  EXPECT_FALSE(has(dee.out, "Unjustifiably")) << dee.out;
  EXPECT_FALSE(dir.exists("PLAYERS.3"));
  EXPECT_EQ(players()[3].TEAM, 0);
  EXPECT_EQ(players()[3].TICKETS, 0);

  // --- The second night: BOB's colony pays him taxes, and is his in the
  // planet report.
  const int32_t bob_money = players()[4].MONEY;
  night(kNight2);
  const std::string notices = dir.read("PLAYERS.4");
  ASSERT_TRUE(has(notices, "   Daily Planetary taxation results in the following Revenues: \r\n")) << notices;
  const long taxes = number_after(notices, "                      TOTAL TAXES RAISED : ");
  ASSERT_GE(taxes, 0) << notices;
  EXPECT_EQ(players()[4].MONEY, bob_money + taxes);
  EXPECT_TRUE(has(dir.read("Planets.ASC"), "CONTROLLED BY: BOB   TECH LEVEL: ")) << dir.read("Planets.ASC");
  EXPECT_TRUE(has(dir.read("PLAYER.ASC"), "BOB                            "));
}

// A team whose two captains hold 86 developed planets between them wins at
// night; the door then turns every caller away with code 10 until the
// sysop resets the universe, after which the game is played again.
TEST_F(Campaign, ATeamWinsAndTheGameIsOverUntilTheReset) {
  ASSERT_EQ(run("farspcfg", {"-R"}, {}, kDay1).exit_code, 0);
  ASSERT_EQ(call("ANN", "ALPHA", "ann\r TTFYANNS\rEQQ", kDay1).exit_code, 0);
  ASSERT_EQ(call("BOB", "BRAVO", "bob\r TTJ1\rEQQ", kDay1).exit_code, 0);
  ASSERT_EQ(players()[3].TEAM, 1);
  ASSERT_EQ(players()[4].TEAM, 1);
  // Their conquests: 50 and 36 of the federation's populous planets, which
  // the night rates developed.
  std::string bytes = dir.read("PLANET.DAT");
  for (int n = 1; n <= 86; ++n) bytes[static_cast<size_t>(n) * PLANETREC::kSize + 57] = n <= 50 ? 3 : 4;
  dir.write("PLANET.DAT", bytes);

  night(kNight1);
  EXPECT_EQ(dir.read("WINNING.TXT").substr(0, 1), "\xDA");
  EXPECT_TRUE(has(dir.read("WINNING.TXT"), "\r\n\r\nTEAM ANNS has satisified the ruling\r\n")) << dir.read("WINNING.TXT");
  const auto teams = decode_all<TREC>(dir.read("TEAM.DAT"));
  ASSERT_EQ(teams.size(), 1u);
  EXPECT_EQ(teams[0].CONTROLLED, 86);
  const std::string standings = dir.read("PLAYER.ASC");
  EXPECT_TRUE(has(standings, "ANN" + std::string(27, ' ') + "   " + "        50\r\n")) << standings;
  EXPECT_TRUE(has(standings, "BOB" + std::string(27, ' ') + "   " + "        36\r\n")) << standings;

  RunResult refused = call("BOB", "BRAVO", " ", kDay2);
  EXPECT_EQ(refused.exit_code, 10) << refused.out;
  EXPECT_TRUE(has(refused.out, "TEAM ANNS has satisified the ruling")) << refused.out;
  EXPECT_TRUE(has(dir.read("FS_SYSOP.ASC"), "**ENTRY REFUSED** GAME OVER PLEASE RESET!"));
  // The nights go on and the notice stays.
  night(kNight2);
  EXPECT_TRUE(dir.exists("WINNING.TXT"));

  ASSERT_EQ(run("farspcfg", {"-R"}, {}, kNight2).exit_code, 0);
  EXPECT_FALSE(dir.exists("WINNING.TXT"));
  EXPECT_FALSE(dir.exists("TEAM.DAT"));
  RunResult fresh = call("BOB", "BRAVO", "bob\r Q", kNight2);
  EXPECT_EQ(fresh.exit_code, 0) << fresh.out;
  EXPECT_TRUE(has(fresh.out, "WELCOME! BOB BRAVO of the noble ")) << fresh.out;
  EXPECT_EQ(players()[3].ALIAS.str(), "BOB");
  EXPECT_EQ(players()[3].TEAM, 0);
}

}  // namespace
