// The battle played out in-process: the screen, the two records, the news
// and the sysop log after it. A small model of the battle, written from the
// rules round by round, gives the expected course for a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "door/combat/combat.h"
#include "tests/support/door_harness.h"
#include "tests/door/combat/battle_model.h"
#include "utility/prompts.h"

namespace {

using globals::PLAYREC;
using globals::Real6;
using testing_support::DoorHarness;
using namespace battle_model;

// ATT (record 3) fights DEF (record 4) in a fresh game directory.
std::unique_ptr<DoorHarness> fight(const Fleet& attacker, const Fleet& defender, bool continuous, int expected_code,
                                   const std::string& keys = "") {
  auto u = testing_support::mini_universe();
  captain(u, 3, "ATT", attacker);
  captain(u, 4, "DEF", defender);
  auto h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
  h->play_as(3);
  h->keys(keys);
  EXPECT_EQ(h->run([&](door::DoorContext& ctx) { door::combat::BATTLE(ctx, 4, continuous); }), expected_code);
  return h;
}

void expect_fleet(const PLAYREC& got, const PLAYREC& want) {
  EXPECT_EQ(got.CRUISERS, want.CRUISERS);
  EXPECT_EQ(got.SHIELDS, want.SHIELDS);
  EXPECT_EQ(got.WEAPONTYPE, want.WEAPONTYPE);
  EXPECT_EQ(got.WEAPON_EFFECT, want.WEAPON_EFFECT);
  EXPECT_EQ(got.EXPERIENCE, want.EXPERIENCE);
  EXPECT_EQ(got.DEAD, want.DEAD);
  EXPECT_EQ(got.FREIGHTERS, want.FREIGHTERS);
  EXPECT_EQ(got.TRANSPORTS, want.TRANSPORTS);
  EXPECT_EQ(got.COLONISTS, want.COLONISTS);
  EXPECT_EQ(got.SOLDERS, want.SOLDERS);
  EXPECT_EQ(got.COMMODITIES, want.COMMODITIES);
}

struct Matchup {
  Fleet attacker, defender;
};

class BattleCourse : public ::testing::TestWithParam<std::tuple<Matchup, uint32_t, bool>> {};

TEST_P(BattleCourse, RoundByRoundAsTheRulesTell) {
  const auto& [m, seed, continuous] = GetParam();
  auto u = testing_support::mini_universe();
  // Cargo and people aboard, for the salvage.
  PLAYREC& att = captain(u, 3, "ATT", m.attacker);
  att.FREIGHTERS = 3;
  att.COLONISTS = 40;
  att.COMMODITIES[2] = 150;
  att.COMMODITIES[13] = 7;
  PLAYREC& def = captain(u, 4, "DEF", m.defender);
  def.FREIGHTERS = 5;
  def.SOLDERS = 30;
  def.TRANSPORTS = 2;
  def.COMMODITIES[5] = 90;
  const PLAYREC a = att, d = def;
  DoorHarness h(u, {.seed = seed, .ansi = 0});
  h.play_as(3);
  const Course want = model(seed, a, d, continuous);
  // A key for each misfire's pause, then "C" and Return whenever asked.
  std::string answers(static_cast<size_t>(want.waits), ' ');
  for (int i = 0; i < 30; ++i) answers += "C\r";
  h.keys(answers);
  const int code = h.run([&](door::DoorContext& ctx) { door::combat::BATTLE(ctx, 4, continuous); });
  EXPECT_EQ(code, want.exit_code);
  EXPECT_EQ(h.take(), want.screen);
  expect_fleet(h.player(3), want.attacker);
  expect_fleet(h.player(4), want.defender);
  expect_fleet(h.ctx().CURRENTPLYR, want.attacker);
  EXPECT_EQ(news_items(h), want.news);
  // The whole records were written back: nothing else of them moved.
  EXPECT_EQ(h.player(4).MONEY, d.MONEY);
  EXPECT_EQ(h.player(4).NAME.str(), "DEF NAME");
  EXPECT_EQ(h.player(3).MONEY, a.MONEY);
}

const Matchup kMatchups[] = {
    {{50, 100, 3, 90, 5}, {40, 80, 2, 80, 2}},      // evenly matched
    {{5, 10, 7, 100, 0}, {200, 50, 5, 60, 9}},      // a small fleet with the best weapon
    {{0, 30, 4, 75, 1}, {10, 0, 0, 100, 0}},        // no cruisers against no weapons or shields
    {{300, 20, 1, 40, 0}, {20, 400, 6, 95, 30}},    // poorly kept weapons
    {{10, 100000, 1, 100, 0}, {10, 100000, 1, 100, 0}},  // nobody can win
};

INSTANTIATE_TEST_SUITE_P(Seeds, BattleCourse,
                         ::testing::Combine(::testing::ValuesIn(kMatchups), ::testing::Values(1u, 7u, 42u, 1234u),
                                            ::testing::Bool()));

TEST(Battle, ModelCoversEveryEnding) {
  // The cases above reach each way a battle ends.
  bool won = false, lost = false, exhausted = false;
  for (const Matchup& m : kMatchups) {
    for (uint32_t seed : {1u, 7u, 42u, 1234u}) {
      auto u = testing_support::mini_universe();
      const Course c = model(seed, captain(u, 3, "ATT", m.attacker), captain(u, 4, "DEF", m.defender), true);
      won |= c.defender.DEAD;
      lost |= c.exit_code == 0;
      exhausted |= c.rounds == 20 && !c.defender.DEAD && c.exit_code == -1;
    }
  }
  EXPECT_TRUE(won);
  EXPECT_TRUE(lost);
  EXPECT_TRUE(exhausted);
}

// The first round of a battle that the attacker wins at once, with the
// salvage's lines.
std::string won_at_once(const std::string& salvage) {
  return kOnline + kClear +
         "TAC OFFICER Reports the Following Results:\r\n"
         "   Their shields show definite signs of damage!\r\n"
         "   Captain, THEIR COMMAND SHIP JUST BLEW UP, WE'VE WON!\r\n"
         "Tatical officer Capt'n, scanning opponents debris for any useable items..\r\n" +
         salvage + "\r\n";
}

// A defender with neither cruisers nor weapons is destroyed in the first
// round whatever the draws; weapons at 100 per cent never misfire.
TEST(Battle, DefencelessDefenderFallsInTheFirstRound) {
  auto hp = fight({20, 50, 3, 100, 254}, {0, 60, 0, 100, 7}, false, -1);
  DoorHarness& h = *hp;
  // FACTOR2 / FACTOR1 is 0: one freighter and one transport.
  EXPECT_EQ(h.take(), won_at_once("         1 FREIGHTERS     \r\n"
                                  "         1 TRANSPORTS     \r\n") +
                          "DEF shot goes wide, NO DAMAGE!\r\n");
  const PLAYREC a = h.player(3), d = h.player(4);
  EXPECT_EQ(a.EXPERIENCE, 255);  // one more point, no further
  EXPECT_EQ(a.WEAPON_EFFECT, 97);
  EXPECT_EQ(a.FREIGHTERS, 2);
  EXPECT_EQ(a.TRANSPORTS, 1);
  EXPECT_TRUE(d.DEAD);
  EXPECT_EQ(d.SHIELDS, 0);
  EXPECT_EQ(d.WEAPON_EFFECT, 99);
  EXPECT_TRUE(h.ctx().PLAYERDATA[4].PDEAD);
  EXPECT_EQ(news_items(h), (std::vector<std::string>{
                               "From the farthest reaches of the FARSPAN comes a report of a MAJOR ",
                               "BATTLE between the forces of ATT and DEF",
                               "With their superior tatics and weaponery, this opponent proved to ",
                               "no match for ATT WILL Anybody be able to stop them?", ""}));
  EXPECT_EQ(h.dir().read("FS_SYSOP.ASC"),
            "      --->ATTACKS DEF {DEF NAME}\r\n"
            "   ATTACK Factor: 309           DEFENSE Factor: 0\r\n"
            "      --->Recovers Debris from opponent!\r\n"
            "      -->BLOWS OPPONENT TO SMITHEREENS!!\r\n");
}

// Weapons at 0 per cent always explode; without cruisers the attacker is
// then destroyed in the first round and the call ends.
TEST(Battle, MisfiredAttackerWithoutCruisersIsDestroyed) {
  auto hp = fight({0, 40, 5, 0, 0}, {30, 10, 2, 100, 254}, false, 0, " ");
  DoorHarness& h = *hp;
  EXPECT_EQ(h.take(), kOnline +
                          "\r\nYou Feel a Rumble coming from the weapons section of your ship as your poorly\r\n"
                          "maintained Weapons Explode while coming on-Line!!\r\n" +
                          kWait + kClear +
                          "ATT shot goes wide, NO DAMAGE!\r\n"
                          "\r\n"
                          "Damage Control Reports the Following Results:\r\n"
                          "   Our shields are hit for 40 Units!\r\n"
                          "   TOO BAD SUCKER, YOU JUST BLEW UP!\r\n"
                          "   please try again tomorrow....\r\n"
                          "\r\n");
  const PLAYREC a = h.player(3), d = h.player(4);
  EXPECT_TRUE(a.DEAD);
  EXPECT_EQ(a.WEAPONTYPE, 0);
  EXPECT_EQ(a.WEAPON_EFFECT, 0);
  EXPECT_FALSE(d.DEAD);
  EXPECT_EQ(d.EXPERIENCE, 255);
  EXPECT_EQ(d.CRUISERS, 30);
  const std::string log = h.dir().read("FS_SYSOP.ASC");
  EXPECT_NE(log.find("   ATTACK Factor: 0           DEFENSE Factor: 304\r\n"), std::string::npos);
  EXPECT_NE(log.find("      -->IS BLOWN TO BITS BY OVERWELMING FORCE!\r\n"), std::string::npos);
  const auto news = news_items(h);
  ASSERT_EQ(news.size(), 5u);
  EXPECT_EQ(news[2], "This proved to be the most foolish action that ATT");
  EXPECT_EQ(news[3], "could have taken as they were destroyed with no problems!");
}

// Both fleets defenceless: both are destroyed in one round, and the
// attacker's death is dealt with last.
TEST(Battle, BothDieInOneRound) {
  auto hp = fight({0, 5, 0, 100, 0}, {0, 8, 0, 100, 3}, true, 0);
  DoorHarness& h = *hp;
  // An attacker without a factor salvages all: the defender's freighter
  // and one more, and one transport.
  EXPECT_EQ(h.take(), won_at_once("         2 FREIGHTERS     \r\n"
                                  "         1 TRANSPORTS     \r\n") +
                          "Damage Control Reports the Following Results:\r\n"
                          "   Our shields are hit for 5 Units!\r\n"
                          "   TOO BAD SUCKER, YOU JUST BLEW UP!\r\n"
                          "   please try again tomorrow....\r\n"
                          "\r\n");
  EXPECT_TRUE(h.player(3).DEAD);
  EXPECT_TRUE(h.player(4).DEAD);
  EXPECT_EQ(h.player(4).EXPERIENCE, 5);
  EXPECT_EQ(h.player(3).EXPERIENCE, 0);  // the call ended before any gain
  EXPECT_EQ(h.player(3).FREIGHTERS, 3);   // the salvage was written with the death
  EXPECT_GE(h.player(4).FREIGHTERS, 2);   // and the defender salvaged from the wreck
  EXPECT_FALSE(h.dir().exists("DEBRIS.DAT"));
}

// Destroyed by the police or pirates (the spare record), the fleet leaves
// debris in its sector and they take nothing.
TEST(Battle, DestroyedByTheSpareRecordLeavesDebris) {
  auto u = testing_support::mini_universe();
  captain(u, 3, "ATT", {0, 5, 0, 100, 0}).FREIGHTERS = 4;
  PLAYREC& police = captain(u, 101, "FEDERAL SPACE POLICE", {10, 50, 3, 100, 0});
  police.FREIGHTERS = 0;
  DoorHarness h(u, {.ansi = 0});
  h.play_as(3);
  EXPECT_EQ(h.run([](door::DoorContext& ctx) { door::combat::BATTLE(ctx, 101, true); }), 0);
  const auto debris = testing_support::decode_all<globals::SPACEJUNK>(h.dir().read("DEBRIS.DAT"));
  ASSERT_EQ(debris.size(), 1u);
  EXPECT_EQ(debris[0].DEBRISX, 10);
  EXPECT_EQ(debris[0].DEBRISY, 20);
  EXPECT_TRUE(debris[0].ACTIVE);
  EXPECT_GE(debris[0].item(1), 1);
  EXPECT_EQ(h.player(101).FREIGHTERS, 0);
  EXPECT_EQ(h.player(101).EXPERIENCE, 2);
}

// Two fleets that cannot hurt each other: 20 rounds, then the "Exhausted"
// lines, no experience.
class Stalemate : public ::testing::Test {
 protected:
  void SetUp() override {
    auto u = testing_support::mini_universe();
    captain(u, 3, "ATT", {10, 100000, 1, 100, 0});
    captain(u, 4, "DEF", {10, 100000, 1, 100, 0});
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
    h->play_as(3);
  }
  std::string fight(const std::string& keys, int expected_code = -1) {
    h->keys(keys);
    EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::combat::BATTLE(ctx, 4, false); }), expected_code);
    return h->take();
  }
  static size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + 1)) ++n;
    return n;
  }
  std::unique_ptr<DoorHarness> h;
};

TEST_F(Stalemate, TwentyRoundsThenExhaustion) {
  std::string answers;
  for (int i = 0; i < 20; ++i) answers += "C\r";
  const std::string screen = fight(answers);
  EXPECT_EQ(count(screen, kClear), 21u);
  EXPECT_EQ(count(screen, kOptionsC), 20u);
  const std::string end =
      kClear + "\r\nExhausted from a LONG and generally Fruitless battle, You both decide to\r\n"
               "retreat and lick your wounds!\r\n";
  ASSERT_GE(screen.size(), end.size());
  EXPECT_EQ(screen.substr(screen.size() - end.size()), end);
  EXPECT_EQ(h->player(3).EXPERIENCE, 0);
  EXPECT_EQ(h->player(4).EXPERIENCE, 0);
  EXPECT_EQ(count(h->dir().read("FS_SYSOP.ASC"), "   -->The Battle CONTINUES...\r\n"), 20u);
}

TEST_F(Stalemate, ToTheDeathIsNeverAskedAgain) {
  // One confirmed "T": no more keys are needed for the remaining rounds.
  const std::string screen = fight("T\rY");
  EXPECT_EQ(count(screen, "ATTACK OPTIONS"), 1u);
  EXPECT_NE(screen.find("[T]O THE DEATH!\r\nT\r\nTO THE DEATH!, Are you SURE Captain? [y/N] Y\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(count(screen, "Kamikaze attack in progress, No Abort Possible!\r\n"), 19u);
  EXPECT_EQ(count(screen, "ATT STATUS: \r\n"), 19u);
  // Neither "R" nor "C" was chosen: nothing for the sysop but the kamikaze lines.
  const std::string log = h->dir().read("FS_SYSOP.ASC");
  EXPECT_EQ(count(log, "CONTINUES"), 0u);
  EXPECT_EQ(count(log, "   -->KAMIKAZE ATTACK IN PROGRESS...\r\n"), 19u);
}

TEST_F(Stalemate, OptionsUntilSettled) {
  // Another key, an empty answer, a "T" taken back and the status report all
  // ask again; "r" retreats at once. Each answer is echoed and ended by Return.
  const std::string screen = fight("x\r\rT\rNS\r r\r");
  const std::string options =
      "\r\nATT ATTACK OPTIONS: \r\n     [R]etreat        [C]ontinue        [S]tatus      [T]O THE DEATH!\r\n";
  EXPECT_EQ(count(screen, options), 5u);
  EXPECT_NE(screen.find(options + "X\r\n" + options + "\r\n" + options +
                        "T\r\nTO THE DEATH!, Are you SURE Captain? [y/N] N\r\n" + options + "S\r\n"),
            std::string::npos);
  EXPECT_NE(screen.find("   Status report of:  ATT"), std::string::npos);
  const std::string tail = kWait + options + "R\r\n\r\n";
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail);
  EXPECT_EQ(count(screen, kClear), 1u);
  const auto news = news_items(*h);
  ASSERT_EQ(news.size(), 5u);
  EXPECT_EQ(news[2], "Apparently, ATT was forced to retreat from ");
  EXPECT_EQ(news[3], "the vastly superior fire power of their opponent!");
  EXPECT_EQ(news[4], "");
  EXPECT_NE(h->dir().read("FS_SYSOP.ASC").find("   -->FORCED TO RETREAT BY OVERWEALMING FORCE!\r\n"),
            std::string::npos);
  EXPECT_EQ(h->player(3).EXPERIENCE, 0);
}

TEST(Battle, ADefenderAnotherNodeDestroyedSinceTheCallLookedIsNotFought) {
  auto u = testing_support::mini_universe();
  captain(u, 3, "ATT", {100, 100, 3, 100, 0});
  captain(u, 4, "DEF", {100, 100, 3, 100, 0});
  DoorHarness h(u, DoorHarness::Options{.ansi = 0});
  h.play_as(3);
  globals::Context other;  // the node whose battle destroyed him
  ASSERT_TRUE(other.PLAYERS.open(globals::kPlayersFile));
  globals::modify_player(other, 4, other.PLAYER2, [](PLAYREC& p) {
    p.DEAD = true;
    p.CRUISERS = p.SHIELDS = 0;
    return true;
  });
  const std::string dead_before = h.dir().read("PLAYERS.DAT");
  ASSERT_FALSE(h.ctx().PLAYERDATA[4].PDEAD);  // as the call loaded him
  EXPECT_EQ(h.run([](door::DoorContext& ctx) { door::combat::BATTLE(ctx, 4, false); }), -1);
  EXPECT_EQ(h.take(), "\r\nTAC Officer to Captain, their COMMAND SHIP has already been destroyed by another fleet!\r\n\r\n");
  EXPECT_EQ(h.dir().read("PLAYERS.DAT"), dead_before);
  EXPECT_FALSE(h.dir().exists("FS_SYSOP.ASC"));
  EXPECT_FALSE(h.dir().exists("FSNEWS.ASC"));
}

TEST(Battle, ScreenColours) {
  auto u = testing_support::mini_universe();
  captain(u, 3, "ATT", {20, 50, 3, 100, 0});
  captain(u, 4, "DEF", {0, 60, 0, 100, 0});
  DoorHarness h(u);
  h.play_as(3);
  EXPECT_EQ(h.run([](door::DoorContext& ctx) { door::combat::BATTLE(ctx, 4, false); }), -1);
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  const std::string screen = h.take();
  EXPECT_EQ(screen.substr(0, 2 + cyan.size()), "\r\n" + cyan);
  EXPECT_NE(screen.find("\r\n" + white + "DEF" + cyan + " shot goes wide, NO DAMAGE!\r\n"), std::string::npos);
}

TEST(Battle, OnlyAnotherRecordOfTheFileIsFought) {
  auto u = testing_support::mini_universe();
  captain(u, 3, "ATT", {20, 50, 3, 100, 0});
  DoorHarness h(u);
  h.play_as(3);
  EXPECT_EQ(h.run([](door::DoorContext& ctx) {
    door::combat::BATTLE(ctx, 3, false);
    door::combat::BATTLE(ctx, 102, false);
    door::combat::BATTLE(ctx, 255, true);
  }),
            -1);
  EXPECT_EQ(h.take(), "");
  EXPECT_FALSE(h.dir().exists("FSNEWS.ASC"));
}

// The defender is changed as his record stands in the file at that moment:
// what another node changed there while the attacker chose (a purchase, new
// shields) is kept and the next hit lands on it.
TEST_F(Stalemate, DefenderReReadBeforeEachChange) {
  int waits = 0;
  h->line().on_wait = [&](int) {
    if (++waits == 1) {
      PLAYREC elsewhere;
      ASSERT_TRUE(h->ctx().PLAYERS.read(4, elsewhere));
      elsewhere.MONEY = 999999;
      elsewhere.SHIELDS = 500000;
      h->ctx().PLAYERS.write(4, elsewhere);
      h->keys("C\r");
    } else {
      // Fight on until a hit has landed on the new shields.
      PLAYREC now;
      ASSERT_TRUE(h->ctx().PLAYERS.read(4, now));
      h->keys(now.SHIELDS < 500000 || waits == 19 ? "R\r" : "C\r");
    }
  };
  fight("");
  EXPECT_LT(waits, 19);
  const PLAYREC d = h->player(4);
  EXPECT_EQ(d.MONEY, 999999);
  EXPECT_GT(d.SHIELDS, 400000);
  EXPECT_LT(d.SHIELDS, 500000);  // round 2's hits landed on the new shields
}

}  // namespace

namespace {

// Damaged records (negative or huge counts, a weapon type past the table,
// an efficiency of 255) fight to an end without overflow: every count left
// is one the file can hold, and nobody is left with a negative fleet.
TEST(Battle, DamagedRecordsFightSoundly) {
  struct Damaged {
    Fleet attacker, defender;
  };
  const Damaged cases[] = {
      {{100, 100, 3, 100, 0}, {-50, -10, 2, 100, 0}},
      {{100, 100, 3, 100, 0}, {INT32_MAX, INT32_MAX, 9, 255, 255}},
      {{INT32_MAX, INT32_MAX, 9, 255, 255}, {INT32_MAX, INT32_MAX, 200, 255, 255}},
      {{-1, -1, 3, 100, 0}, {5, 5, 1, 100, 0}},
  };
  for (const Damaged& c : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      auto u = testing_support::mini_universe();
      captain(u, 3, "ATT", c.attacker);
      captain(u, 4, "DEF", c.defender);
      DoorHarness h(u, {.seed = seed, .ansi = 0});
      h.play_as(3);
      const int code = h.run([](door::DoorContext& ctx) { door::combat::BATTLE(ctx, 4, true); });
      EXPECT_TRUE(code == -1 || code == 0) << code;
      for (int n : {3, 4}) {
        const PLAYREC p = h.player(n);
        if (p.DEAD) {
          EXPECT_EQ(p.SHIELDS, 0);
        }
        // A count the battle touched is never left below zero.
        EXPECT_TRUE(p.CRUISERS >= 0 || p.CRUISERS == (n == 3 ? c.attacker.cruisers : c.defender.cruisers));
        EXPECT_TRUE(p.SHIELDS >= 0 || p.SHIELDS == (n == 3 ? c.attacker.shields : c.defender.shields));
      }
      EXPECT_EQ(code == 0, h.player(3).DEAD);
    }
  }
}

}  // namespace
