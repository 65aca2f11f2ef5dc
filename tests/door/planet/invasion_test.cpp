// Invasion with its siege, and colonising: the refusals, the siege round by
// round against a model written from the rules, the planet taken, and the
// colonies founded, with the records, the news and the notices after.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "door/planet/planet.h"
#include "door/planet/rules.h"
#include "tests/support/door_harness.h"
#include "utility/prompts.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using globals::Real6;
using testing_support::DoorHarness;

constexpr int kTarget = 160;  // one of the empire's planets
constexpr int kFood = 177, kEnergy = 178, kOre = 179;  // uncontrolled, by type

// Tests build two generators from one seed: the code under test draws from one, the check from the
// other. They agree only while both make the same draws, with the same ranges, in the same order.
comkit::Rng seeded(uint32_t seed) {
  comkit::Hooks h;
  h.seed = seed;
  return comkit::Rng(h);
}

// Splits on CR LF and drops the terminators, so "a\r\n\r\n" gives "a" and an empty string. The
// text must end with CR LF; empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find("\r\n", pos);
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// `u` holds the starting state, and each harness is built from it. What a routine does is read
// back through `h`, while edits to `u` shape the next run. Results do not flow back into `u`, so a
// test can call run several times and start each from the records it has set there.
class Planets : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    me = &testing_support::make_captain(u, 5, "BOB");
    me->RACE = 4;
    // NAME is made to differ from the name given to make_captain, because the news expected below
    // says "controlled by OWNER". Output that used NAME instead would fail the comparison.
    testing_support::make_captain(u, 7, "OWNER").NAME = "OWNER NAME";
    PLANETREC& t = u.planets[kTarget];
    t.CONTROL = 7;
    t.RACE = 6;
    t.FORTS = 2;
    t.CRUISERS = 30;
    t.TROOPS = Real6(400);
    t.POPULATION = Real6(5000);
    t.GROWTH = 41;
    t.PRODUCTION = 3;
  }
  // Runs `routine` with planet n in the caller's sector.
  std::string run(void (*routine)(door::DoorContext&), int n, const std::string& keys, int expected_code = -1,
                  uint32_t seed = 1) {
    // The old harness must go first: the assignment alone would build the new one while the old
    // one was still alive.
    h.reset();
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.seed = seed, .ansi = 0});
    h->play_as(5);
    h->keys(keys);
    // An expected code of -1 stands for a routine that returned to its caller, as after a
    // conquest, a retreat or a refusal. The tests where the captain dies expect 0.
    EXPECT_EQ(h->run([&](door::DoorContext& ctx) {
      ctx.PLANETNUM = static_cast<int16_t>(n);
      // A negative n means there is no planet in the sector, so there is no record to load.
      if (n >= 0) globals::GETPLANETINFO(ctx, static_cast<uint16_t>(n));
      routine(ctx);
    }),
              expected_code);
    return h->take();
  }
  // Drops the first five lines of the news file so that tests compare just the entries after them.
  // A file with fewer than five lines comes back whole.
  std::vector<std::string> news() const {
    auto all = lines_of(h->dir().read("FSNEWS.ASC"));
    if (all.size() >= 5) all.erase(all.begin(), all.begin() + 5);
    return all;
  }
  std::string notices(int n) const { return h->dir().read("PLAYERS." + std::to_string(n)); }
  // A harness for the caller in which another node changes planet n at the
  // first wait for keys, after which `keys` come.
  void changed_meanwhile(int n, std::function<void(PLANETREC&)> change, std::string keys) {
    // This only prepares the harness. The caller must still queue the keys that lead up to the
    // chosen prompt and then run the routine; the wait fires once those keys are used up. `change`
    // and `keys` are moved into the callback because it runs after this method has returned.
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
    h->play_as(5);
    h->line().on_wait = [this, n, change = std::move(change), keys = std::move(keys)](int) {
      PLANETREC other;
      // The change goes through the planet file alone, so a record the routine already holds in
      // memory is out of date from here on, just as with a second node.
      ASSERT_TRUE(h->ctx().PLANETFILE.read(static_cast<size_t>(n), other));
      change(other);
      h->ctx().PLANETFILE.write(static_cast<size_t>(n), other);
      h->keys(keys);
      h->line().on_wait = nullptr;  // last: it ends this very function object
    };
  }
  testing_support::MiniUniverse u;
  PLAYREC* me = nullptr;
  std::unique_ptr<DoorHarness> h;
};

TEST_F(Planets, InvasionRefusalsChangeNothing) {
  u.planets[kFood].CONTROL = 0;
  EXPECT_EQ(run(door::planet::INVASION, -1, ""), "\r\nHey DILDO, THERE'S NO PLANET HERE TO INVADE!\r\n\r\n");
  EXPECT_EQ(run(door::planet::INVASION, kFood, ""),
            "\r\nHey DILDO, THERE'S NO CONTROLLED PLANET HERE TO INVADE!\r\n\r\n");
  EXPECT_EQ(run(door::planet::INVASION, 12, ""),
            "\r\nSORRY! you KNOW it's against Galatic Law to Invade an ACME Planet!\r\n\r\n");
  u.planets[kTarget].CONTROL = 5;
  EXPECT_EQ(run(door::planet::INVASION, kTarget, ""),
            "\r\nWHY IN THE GALAXY WOULD YOU WANT TO INVADE A PLANET YOU CONTROL???\r\n\r\n");
  u.planets[kTarget].CONTROL = 7;
  EXPECT_EQ(run(door::planet::INVASION, kTarget, "n"), "\r\nINVADE PLANET 160 ARE YOU SURE? N\r\n\r\n");
  // run replaces the harness each time, so these checks look at the directory of the last run, the
  // declined attack: answering N must come before any news or notice is written.
  EXPECT_FALSE(h->dir().exists("FSNEWS.ASC"));
  EXPECT_FALSE(h->dir().exists("PLAYERS.7"));
  EXPECT_EQ(h->planet(kTarget).CONTROL, 7);
}

TEST_F(Planets, LostColonyTakenForFree) {
  for (uint8_t lost : {uint8_t{255}, uint8_t{200}}) {  // 255 is written; anything above 100 is lost
    u.planets[kTarget].CONTROL = lost;
    // No keys are queued, because a lost colony is taken without the confirmation question.
    EXPECT_EQ(run(door::planet::INVASION, kTarget, ""),
              "\r\nNo need to invade this LOST COLONY!, You succeed automatically!\r\n"
              "\r\n\r\nThis Planet is desperate for some leadership--EVEN YOURS!\r\n"
              "thus they relucantly accept you!\r\n\r\n");
    const PLANETREC p = h->planet(kTarget);
    EXPECT_EQ(p.CONTROL, 5);
    EXPECT_EQ(p.RACE, 4);
    EXPECT_EQ(p.FORTS, 2);          // everything else stays
    EXPECT_EQ(p.PRODUCTION, 3);
    EXPECT_EQ(p.POPULATION, Real6(5000));
    // Ownership is kept twice, in the planet's record and in the context's PLANETDATA table. Both
    // must change together, so both are checked.
    EXPECT_EQ(h->ctx().PLANETDATA[kTarget].PL_CONTROL, 5);
    EXPECT_EQ(h->ctx().PLANETDATA[kTarget].PL_RACE, 4);
    EXPECT_EQ(h->player(5).MONEY, 1234);
    EXPECT_EQ(news(), (std::vector<std::string>{"BOB Today extended his guidance to the LOST COLONY of",
                                                "PLANET 160 which accepted their guidance with misgivings!", ""}));
  }
}

// --- the siege ---

// The siege as the rules tell it for sound records: the screen, the two
// records and the ending (-1: the planet fell or the attacker retreated on
// "R" after `rounds_before_retreat` rounds; 0: the attacker died).
struct Siege {
  // Starts after the confirmation and the launch message, which the tests put in front themselves.
  std::string screen;
  PLAYREC captain;
  PLANETREC planet;
  int exit_code = -1;
  bool fell = false;
  int rounds = 0;
};

// The records are taken by value, so the caller's stay as they were for the real run. Draws must
// come in the routine's order: the fleet's strike, the planet's strike, the forts if the strike
// gets that far, then the civilian losses on a fall. One draw more or less shifts all that follow.
// With `continuous` set, rounds_before_retreat has no effect.
Siege siege_model(uint32_t seed, PLAYREC c, PLANETREC p, bool continuous, int rounds_before_retreat = 1000) {
  Siege s;
  comkit::Rng r = seeded(seed);
  auto line = [&](const std::string& t) { s.screen += t + "\r\n"; };
  auto pic = [](int64_t v) { return utility::PIC(v); };
  line("");
  // Share of the drawn strike that lands. It grows by 0.125 a round, so 0.1, 0.225, 0.35 and so
  // on, which makes a long siege deadlier for both sides.
  Real6 delta = globals::R6(0.1);
  for (;;) {
    ++s.rounds;
    const Real6 eff = Real6(c.WEAPON_EFFECT) / Real6(100);
    // Soldiers, twice the effective cruisers and experience are added, then multiplied by weapon
    // type times efficiency. With 2000 soldiers, 500 cruisers, experience 3, type 7 and 100
    // percent: (2000 + 1000 + 3) x 7 = 21021. Weapon type 0 gives a range of 0.
    const int64_t range1 =
        (Real6(c.SOLDERS + (eff * Real6(c.CRUISERS) * Real6(2)).trunc() + c.EXPERIENCE) * (eff * Real6(c.WEAPONTYPE)))
            .trunc();
    // Widened to 64 bits before multiplying. The fixture's planet gives 2 x 950 + 400 x 9 + 30 x
    // 17 = 6010.
    const int64_t range2 = int64_t{p.FORTS} * 950 + (p.TROOPS * Real6(9)).trunc() + int64_t{p.CRUISERS} * 17;
    // A draw below the range plus one gives 1 up to the range. Both strikes are drawn before
    // either side takes damage, so the planet hits back with the garrison it had when the round
    // began.
    int64_t d1 = (Real6(static_cast<int64_t>(r.random(static_cast<uint32_t>(range1))) + 1) * delta).trunc();
    int64_t d2 = (Real6(static_cast<int64_t>(r.random(static_cast<uint32_t>(range2))) + 1) * delta).trunc();
    // The least strike is 100, even from a side whose range is 0. This is what lets an unarmed
    // fleet wear a planet down.
    d1 = std::max<int64_t>(d1, 100);
    d2 = std::max<int64_t>(d2, 100);
    delta += globals::R6(0.125);
    int64_t l1, l2, l3 = 0;
    // Troops take the blow first and what is left passes on. The comparison includes the fraction:
    // against 400.5 troops a strike of 400 leaves 0 troops and nothing over, while 401 kills 400
    // and passes 1 on to the cruisers.
    if (Real6(d1) >= p.TROOPS) {
      l1 = p.TROOPS.trunc();
      d1 -= l1;
      p.TROOPS = Real6(0);
    } else {
      l1 = d1;
      p.TROOPS = Real6(p.TROOPS.trunc() - d1);
      d1 = 0;
    }
    if (d1 >= p.CRUISERS) {
      l2 = p.CRUISERS;
      d1 -= p.CRUISERS;
      p.CRUISERS = 0;
    } else {
      l2 = d1;
      p.CRUISERS -= static_cast<int32_t>(d1);
      d1 = 0;
    }
    // Forts fall by a draw of 5 to 24, however large the remaining strike is. The draw is made
    // even when no forts are left, so it still moves the generator on before the civilian losses
    // are drawn.
    if (d1 > 0) {
      const int64_t tmp = r.random(20) + 5;
      l3 = std::min<int64_t>(tmp, p.FORTS);
      p.FORTS -= static_cast<int32_t>(l3);
    }
    line("Captain, Scanners indicate the following damage from attack:");
    line(pic(l1) + " Troops  " + pic(l2) + " CRUISERS " + pic(l3) + " Fort's ");
    line("were destroyed from our attack!!");
    line("");
    bool dead = false;
    // The fleet is struck in the same layered way: soldiers, then cruisers, then shields. l1 to l3
    // are reused here, which is why the planet's losses had to be printed first.
    if (d2 >= c.SOLDERS) {
      l1 = c.SOLDERS;
      d2 -= c.SOLDERS;
      c.SOLDERS = 0;
    } else {
      l1 = d2;
      c.SOLDERS -= static_cast<int32_t>(d2);
      d2 = 0;
    }
    if (d2 >= c.CRUISERS) {
      l2 = c.CRUISERS;
      d2 -= c.CRUISERS;
      c.CRUISERS = 0;
    } else {
      l2 = d2;
      c.CRUISERS -= static_cast<int32_t>(d2);
      d2 = 0;
    }
    // Reaching the shields' exact value is enough to kill. With shields at 0 the captain dies even
    // if nothing of the strike is left, since 0 >= 0.
    if (d2 >= c.SHIELDS) {
      l3 = c.SHIELDS;
      c.SHIELDS = 0;
      c.DEAD = dead = true;
    } else {
      l3 = d2;
      c.SHIELDS -= static_cast<int32_t>(d2);
    }
    line("DAMAGE CONTROL REPORT:");
    line(pic(l1) + " Troops  " + pic(l2) + " CRUISERS " + pic(l3) + " Shields ");
    line("were lost, Damaged or Destroyed!!");
    line("");
    // Death is settled before the planet's state is looked at, so a captain who dies in the round
    // that clears the last defenders does not get the planet.
    if (dead) {
      line("SORRY CAPTAIN, You just BLEW UP and DIED!!");
      s.exit_code = 0;
      break;
    }
    line(p.NAME.str() + " Current Status:");
    line(pic(p.FORTS) + " FORT'S  " + pic(p.CRUISERS) + " CRUISERS " + pic(p.TROOPS.trunc()) + " TROOPS ");
    // The same weighing as planet_force, where 0 means no defence is left. Cruisers are widened
    // before doubling so that a large count cannot overflow.
    if (p.TROOPS.trunc() + p.FORTS + int64_t{p.CRUISERS} * 2 <= 0) {
      line("Tatical here captain, All remaining planetary defenses have been destroyed!");
      line("The Planet is successfully under our benevolent guidance!");
      line("");
      // The population is divided by 1 to 10, plus one. From 5000 the dead number between 501 and
      // 5001; the upper end is more than lived there, hence the floor of 1 below.
      const int64_t losses = p.POPULATION.trunc() / (r.random(10) + 1) + 1;
      p.POPULATION = p.POPULATION - Real6(losses);
      if (p.POPULATION < Real6(1)) p.POPULATION = Real6(1);
      p.PRODUCTION = 0;
      p.GROWTH = static_cast<int16_t>(p.GROWTH / 2);
      p.CONTROL = 5;
      p.RACE = c.RACE;
      line("Damage to planet however results in " + std::to_string(losses) + " civilian casualities, and ");
      line("loss of all productivity!!");
      line("");
      s.fell = true;
      break;
    }
    line("");
    if (continuous) {
      line("");
      line("Kamikaze attack in progress, No Abort Possible!");
      line("");
      continue;
    }
    // The captain continues until this round and then retreats. The break leaves exit_code at -1
    // and `fell` false, which tells a retreat from both a conquest and a death.
    const bool retreat = s.rounds == rounds_before_retreat;
    line("");
    line("BOB ATTACK OPTIONS: ");
    line("     [R]etreat        [C]ontinue        [S]tatus      [T]O THE DEATH!");
    line(retreat ? "R" : "C");
    line("");
    if (retreat) break;
  }
  s.captain = c;
  s.planet = p;
  return s;
}

struct Garrisons {
  int32_t soldiers, cruisers, shields;
  int type, efficiency;
  int32_t forts, planet_cruisers, troops;
};

class SiegeCourse : public Planets, public ::testing::WithParamInterface<std::tuple<Garrisons, uint32_t>> {};

TEST_P(SiegeCourse, RoundByRoundAsTheRulesTell) {
  const auto& [g, seed] = GetParam();
  me->SOLDERS = g.soldiers;
  me->CRUISERS = g.cruisers;
  me->SHIELDS = g.shields;
  me->WEAPONTYPE = static_cast<uint8_t>(g.type);
  me->WEAPON_EFFECT = static_cast<uint8_t>(g.efficiency);
  me->EXPERIENCE = 3;
  PLANETREC& t = u.planets[kTarget];
  t.FORTS = g.forts;
  t.CRUISERS = g.planet_cruisers;
  // The half troop makes the handling of fractions matter: it counts in the planet's range and in
  // the comparison with the strike, but must be gone from the record after the first round.
  t.TROOPS = Real6(g.troops) + globals::R6(0.5);
  const Siege want = siege_model(seed, *me, t, true);
  const std::string head =
      "\r\nINVADE PLANET 160 ARE YOU SURE? Y\r\nTATICAL Here Captain, Preparing to Launch Invasion!\r\n";
  // To the death from the first round's options on.
  const std::string screen = run(door::planet::INVASION, kTarget, "yT\rY", want.exit_code, seed);
  const std::string first_options =
      "\r\nBOB ATTACK OPTIONS: \r\n     [R]etreat        [C]ontinue        [S]tatus      [T]O THE DEATH!\r\n"
      "T\r\nTO THE DEATH!, Are you SURE Captain? [y/N] Y\r\n\r\n";
  // The model fights to the death from the start: its first round's
  // kamikaze lines stand where the options were asked.
  std::string expected = head + want.screen;
  const std::string kamikaze = "\r\n\r\nKamikaze attack in progress, No Abort Possible!\r\n\r\n";
  // A siege that ends in its first round never reaches the options, so there is nothing to
  // replace.
  if (want.rounds > 1 || (!want.fell && want.exit_code == -1)) {
    // find returns the first match, so the kamikaze lines of later rounds stay, as they should
    // once the captain has chosen to fight to the death.
    const size_t at = expected.find(kamikaze);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, kamikaze.size(), "\r\n" + first_options);
  }
  EXPECT_EQ(screen, expected);
  const PLAYREC c = h->player(5);
  EXPECT_EQ(c.SOLDERS, want.captain.SOLDERS);
  EXPECT_EQ(c.CRUISERS, want.captain.CRUISERS);
  EXPECT_EQ(c.SHIELDS, want.captain.SHIELDS);
  EXPECT_EQ(c.DEAD, want.captain.DEAD);
  const PLANETREC p = h->planet(kTarget);
  EXPECT_EQ(p.FORTS, want.planet.FORTS);
  EXPECT_EQ(p.CRUISERS, want.planet.CRUISERS);
  EXPECT_EQ(p.TROOPS, want.planet.TROOPS);
  EXPECT_EQ(p.POPULATION, want.planet.POPULATION);
  EXPECT_EQ(p.CONTROL, want.planet.CONTROL);
  EXPECT_EQ(p.GROWTH, want.planet.GROWTH);
  EXPECT_EQ(p.PRODUCTION, want.planet.PRODUCTION);
  EXPECT_EQ(p.RACE, want.planet.RACE);
  const std::vector<std::string> opening = {"BOB Today attempted an invasion of PLANET 160",
                                            "which is controlled by OWNER...", ""};
  // Leaves out the closing blank entry, because the outcome follows directly on the two opening
  // lines.
  std::vector<std::string> want_news(opening.begin(), opening.end() - 1);
  std::string want_notices = "BOB ATTEMPTED Invasion of PLANET 160\r\n";
  if (want.fell) {
    want_news.push_back("After a fierce and prolonged siege, the planetary defenses were overcome!");
    want_news.push_back("BOB has gained control of yet one more planet!");
    want_notices += "   ...Their Invasion was SUCCESSFUL! you lost control!\r\n";
    EXPECT_EQ(h->ctx().PLANETDATA[kTarget].PL_CONTROL, 5);
  } else {
    want_news.push_back("The forces of the Planet were FAR to strong however and EASILY destroyed the");
    want_news.push_back("invading forces!");
    want_notices += "You DESTROYED THE INVADING FORCES!\r\n";
    EXPECT_EQ(h->ctx().PLANETDATA[kTarget].PL_CONTROL, 7);
  }
  EXPECT_EQ(news(), want_news);
  EXPECT_EQ(notices(7), want_notices);
}

// The unarmed fleet needs two rounds: 150.5 troops drop to 50, then to 0. The 40 forts need at
// least two as well, since a round destroys 24 at most.
const Garrisons kGarrisons[] = {
    {500, 200, 300, 5, 90, 2, 30, 400},      // a strong fleet against a fair garrison
    {50, 20, 40, 2, 70, 10, 80, 2000},       // a weak fleet against a fortress
    {0, 0, 500, 0, 100, 0, 0, 150},          // no weapons: 100 a round all the same
    {2000, 500, 1000, 7, 100, 40, 0, 0},     // forts alone
};

// Every garrison meets every seed, 4 x 3 = 12 sieges.
INSTANTIATE_TEST_SUITE_P(Seeds, SiegeCourse,
                         ::testing::Combine(::testing::ValuesIn(kGarrisons), ::testing::Values(1u, 5u, 77u)));

// Guards the table above: if no row led to a conquest, or none to a death, that branch of the
// round by round test would pass without having been run.
TEST_F(Planets, SiegeModelReachesBothEndings) {
  bool fell = false, died = false;
  for (const Garrisons& g : kGarrisons) {
    for (uint32_t seed : {1u, 5u, 77u}) {
      PLAYREC c = *me;
      c.SOLDERS = g.soldiers;
      c.CRUISERS = g.cruisers;
      c.SHIELDS = g.shields;
      c.WEAPONTYPE = static_cast<uint8_t>(g.type);
      c.WEAPON_EFFECT = static_cast<uint8_t>(g.efficiency);
      PLANETREC p = u.planets[kTarget];
      p.FORTS = g.forts;
      p.CRUISERS = g.planet_cruisers;
      p.TROOPS = Real6(g.troops);
      const Siege s = siege_model(seed, c, p, true);
      fell |= s.fell;
      died |= s.exit_code == 0;
    }
  }
  EXPECT_TRUE(fell);
  EXPECT_TRUE(died);
}

// Without shields the captain dies at the end of the first exchange, even
// when his soldiers took the whole of the planet's strike.
TEST_F(Planets, NoShieldsNoSiege) {
  // The planet's range is 6010 and the first round lands a tenth of it, 601 at most, so the
  // soldiers absorb the whole strike and nothing reaches the shields.
  me->SOLDERS = 100000;
  me->SHIELDS = 0;
  me->WEAPONTYPE = 3;
  const std::string screen = run(door::planet::INVASION, kTarget, "y", 0);
  const auto lines = lines_of(screen);
  ASSERT_GE(lines.size(), 4u);
  // Counted from the end, since the losses reported earlier depend on the draw. The last five
  // lines are the damage heading, the losses, the closing phrase, a blank and the death message.
  EXPECT_EQ(lines[lines.size() - 5], "DAMAGE CONTROL REPORT:");
  // Skips the soldiers' count, ten characters wide, and the nine of " Troops  ", because that
  // number is random.
  EXPECT_EQ(lines[lines.size() - 4].substr(19), "         0 CRUISERS          0 Shields ");
  EXPECT_EQ(lines.back(), "SORRY CAPTAIN, You just BLEW UP and DIED!!");
  EXPECT_TRUE(h->player(5).DEAD);
  EXPECT_LT(h->player(5).SOLDERS, 100000);
  EXPECT_EQ(h->planet(kTarget).CONTROL, 7);
}

TEST_F(Planets, SiegeRetreat) {
  // The fleet is weak enough for the planet to outlast both rounds, and the shields are large
  // enough that the captain cannot die: each strike is the least one, so the 400 troops go to 300
  // and then 200.
  me->SOLDERS = 100;
  me->CRUISERS = 50;
  me->SHIELDS = 100000;
  me->WEAPONTYPE = 1;
  const Siege want = siege_model(1, *me, u.planets[kTarget], false, 2);
  // If the siege had ended sooner, the R would not have been used and the comparison below would
  // prove nothing about retreating.
  ASSERT_EQ(want.rounds, 2);
  const std::string screen = run(door::planet::INVASION, kTarget, "yC\rR\r");
  EXPECT_EQ(screen, "\r\nINVADE PLANET 160 ARE YOU SURE? Y\r\nTATICAL Here Captain, Preparing to Launch Invasion!\r\n" +
                        want.screen);
  EXPECT_EQ(news(), (std::vector<std::string>{"BOB Today attempted an invasion of PLANET 160",
                                              "which is controlled by OWNER...",
                                              "Apparently, BOB was forced to retreat from ",
                                              "the vastly superior fire power of their opponent!", ""}));
  EXPECT_EQ(notices(7),
            "BOB ATTEMPTED Invasion of PLANET 160\r\n   ...You successfully drove them off, they retreated!\r\n");
  EXPECT_EQ(h->planet(kTarget).CONTROL, 7);
  EXPECT_EQ(h->planet(kTarget).CRUISERS, want.planet.CRUISERS);
  EXPECT_EQ(h->player(5).SHIELDS, want.captain.SHIELDS);
}

// The planet is re-read at every round and changed as it stands then: what
// another node changed while the attacker chose (a market sale, a garrison
// reinforced) is kept, and the next strike lands on it.
TEST_F(Planets, SiegeReReadsThePlanetEachRound) {
  me->SOLDERS = 100;
  me->CRUISERS = 50;
  me->SHIELDS = 100000;
  me->WEAPONTYPE = 1;
  h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
  h->play_as(5);
  int waits = 0;
  h->line().on_wait = [&](int) {
    // The single "y" is used up by the confirmation, so the first wait falls at round 1's options
    // and the second at round 2's.
    if (++waits == 1) {
      PLANETREC elsewhere;
      ASSERT_TRUE(h->ctx().PLANETFILE.read(kTarget, elsewhere));
      elsewhere.COMMODITIES[3] = 4242;
      elsewhere.TROOPS = Real6(9000);
      h->ctx().PLANETFILE.write(kTarget, elsewhere);
      h->keys("C\r");
    } else {
      h->keys("R\r");
    }
  };
  h->keys("y");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) {
    ctx.PLANETNUM = kTarget;
    door::planet::INVASION(ctx);
  }),
            -1);
  // Exactly two waits show that the options were asked once a round and that R ended the siege.
  EXPECT_EQ(waits, 2);
  const PLANETREC p = h->planet(kTarget);
  // A routine that wrote back the record it had read in round 1 would lose this value.
  EXPECT_EQ(p.COMMODITIES[3], 4242);
  // Round 2 struck the new troops, with the least strike there is (the
  // fleet's range of 200 gives no more than 45 in round 2).
  EXPECT_EQ(p.TROOPS, Real6(8900));
  EXPECT_NE(h->take().find("PLANET 160 Current Status:\r\n         2 FORT'S          30 CRUISERS "),
            std::string::npos);
}

// Another captain's siege took the planet while the attacker chose: the
// planet falls to the attacker from him, and he is the one told.
TEST_F(Planets, APlanetTakenMeanwhileFallsFromItsNewOwner) {
  me->SOLDERS = 100;
  me->CRUISERS = 50;
  me->SHIELDS = 100000;
  me->WEAPONTYPE = 1;
  testing_support::make_captain(u, 8, "RIVAL");
  changed_meanwhile(
      kTarget,
      [](PLANETREC& taken) {
        taken.CONTROL = 8;
        taken.FORTS = 0;
        taken.CRUISERS = 0;
        taken.TROOPS = Real6(0);
      },
      "C\r");
  // Confirms the invasion and leaves the queue empty, so the change of owner happens at the first
  // round's options.
  h->keys("y");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) {
    ctx.PLANETNUM = kTarget;
    door::planet::INVASION(ctx);
  }),
            -1);
  EXPECT_NE(h->take().find("The Planet is successfully under our benevolent guidance!"), std::string::npos);
  EXPECT_EQ(h->planet(kTarget).CONTROL, 5);
  EXPECT_EQ(h->ctx().PLANETDATA[kTarget].PL_CONTROL, 5);
  // The captain who owned the planet at the start has already been told of the attempt. The
  // outcome goes to whoever controls it when it falls, so each of the two gets one half of the
  // message.
  EXPECT_EQ(notices(8), "   ...Their Invasion was SUCCESSFUL! you lost control!\r\n");
  EXPECT_EQ(notices(7), "BOB ATTEMPTED Invasion of PLANET 160\r\n");
}

TEST(SiegeRules, Strikes) {
  PLAYREC c;
  c.SOLDERS = 100;
  c.CRUISERS = 50;
  c.EXPERIENCE = 4;
  c.WEAPONTYPE = 2;
  c.WEAPON_EFFECT = 50;
  // (100 + Trunc(0.5 x 50 x 2) + 4) x (0.5 x 2) = 154
  EXPECT_EQ(door::planet::siege_attack_range(c), 154);
  c.WEAPONTYPE = 0;
  EXPECT_EQ(door::planet::siege_attack_range(c), 0);
  c.WEAPONTYPE = 9;  // past the last weapon: fights as 7
  c.WEAPON_EFFECT = 255;
  // An efficiency above 100 percent counts as 100, so the result is 204 x 7 = 1428.
  EXPECT_EQ(door::planet::siege_attack_range(c), (100 + 100 + 4) * 7);
  PLANETREC p;
  p.FORTS = 2;
  p.CRUISERS = 3;
  p.TROOPS = Real6(10) + globals::R6(0.5);
  // 10.5 troops give 94.5, cut to 94; the total is 1900 + 94 + 51 = 2045.
  EXPECT_EQ(door::planet::siege_defence_range(p), 2 * 950 + 94 + 51);
  p.FORTS = -7;
  p.CRUISERS = -1;
  // Negative forts and cruisers count as none instead of lowering the range, which leaves the
  // troops' 94.
  EXPECT_EQ(door::planet::siege_defence_range(p), 94);
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    comkit::Rng r = seeded(seed), hand = seeded(seed);
    EXPECT_EQ(door::planet::siege_strike(r, 0, globals::R6(0.1)), 100);
    // A strike with range 0 still takes a draw. Without this call the two generators would be out
    // of step for the next comparison.
    hand.random(0);
    const int32_t s = door::planet::siege_strike(r, 50000, globals::R6(0.35));
    EXPECT_EQ(s, std::max<int64_t>(100, (Real6(static_cast<int64_t>(hand.random(50000)) + 1) * globals::R6(0.35)).trunc()));
  }
}

TEST(SiegeRules, LayersOfThePlanet) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    PLANETREC p;
    p.TROOPS = Real6(40);
    p.CRUISERS = 10;
    p.FORTS = 100;
    comkit::Rng r = seeded(seed), hand = seeded(seed);
    // Troops and cruisers overwhelmed: the forts lose 5..24, whatever is left.
    const auto l = door::planet::strike_planet(r, p, 100000);
    // The troops and cruisers take 50 of the 100000, and the first draw of the generator is the
    // one for the forts.
    const int64_t tmp = hand.random(20) + 5;
    EXPECT_EQ(l.LOST1, 40);
    EXPECT_EQ(l.LOST2, 10);
    EXPECT_EQ(l.LOST3, tmp);
    EXPECT_EQ(p.FORTS, 100 - tmp);
    EXPECT_EQ(p.TROOPS, Real6(0));
  }
  // Troops that hold keep no fraction; cruisers and forts are untouched.
  PLANETREC p;
  p.TROOPS = Real6(150) + globals::R6(0.25);
  p.CRUISERS = 10;
  p.FORTS = 3;
  comkit::Rng r = seeded(1), untouched = seeded(1);
  const auto l = door::planet::strike_planet(r, p, 100);
  EXPECT_EQ(l.LOST1, 100);
  EXPECT_EQ(l.LOST2, 0);
  EXPECT_EQ(l.LOST3, 0);
  EXPECT_EQ(p.TROOPS, Real6(50));
  // Equal next draws prove that strike_planet left the generator alone. An extra draw here would
  // shift the planet's later strikes.
  EXPECT_EQ(r.random(1000), untouched.random(1000));  // no fort draw
  // Fewer forts than the draw: all of them.
  PLANETREC few;
  // With no troops or cruisers the whole strike reaches the forts. The smallest draw is 5, so the
  // loss has to be capped at the 2 that exist.
  few.FORTS = 2;
  comkit::Rng r2 = seeded(3);
  EXPECT_EQ(door::planet::strike_planet(r2, few, 100).LOST3, 2);
  EXPECT_EQ(few.FORTS, 0);
  EXPECT_EQ(door::planet::planet_force(few), 0);
}

TEST(SiegeRules, LayersOfTheFleet) {
  PLAYREC c;
  c.SOLDERS = 30;
  c.CRUISERS = 20;
  c.SHIELDS = 50;
  // 100 - 30 soldiers - 20 cruisers leaves 50 for the shields.
  auto l = door::planet::strike_fleet(c, 100);
  EXPECT_EQ(l.LOST1, 30);
  EXPECT_EQ(l.LOST2, 20);
  EXPECT_EQ(l.LOST3, 50);  // exactly the shields: destroyed
  EXPECT_TRUE(l.killed);
  PLAYREC d;
  d.SOLDERS = 30;
  d.SHIELDS = 51;
  // 80 - 30 soldiers leaves 50 against shields of 51, so one point keeps the captain alive.
  l = door::planet::strike_fleet(d, 80);
  EXPECT_FALSE(l.killed);
  EXPECT_EQ(d.SHIELDS, 1);
  EXPECT_EQ(l.LOST3, 50);
}

TEST(SiegeRules, TheFall) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    PLANETREC p;
    p.POPULATION = Real6(1000);
    p.GROWTH = 41;
    p.PRODUCTION = 2;
    PLAYREC c;
    c.RACE = 9;
    comkit::Rng r = seeded(seed), hand = seeded(seed);
    const int32_t dead = door::planet::take_planet(r, p, c, 5);
    EXPECT_EQ(dead, 1000 / (static_cast<int32_t>(hand.random(10)) + 1) + 1);
    // The largest divisor is 10: 1000 / 10 + 1 = 101.
    EXPECT_GE(dead, 101);
    // A divisor of 1 gives 1001 dead, more than the population, and the planet keeps a single
    // inhabitant.
    EXPECT_EQ(p.POPULATION, dead > 1000 ? Real6(1) : Real6(1000 - dead));
    EXPECT_EQ(p.GROWTH, 20);
    EXPECT_EQ(p.PRODUCTION, 0);
    EXPECT_EQ(p.CONTROL, 5);
    EXPECT_EQ(p.RACE, 9);
  }
}

// --- colonising ---

TEST_F(Planets, ColonyOnAFoodPlanetWithExactlyEnough) {
  // Money and colonists equal the price exactly, so a check that asked for more than the price
  // would refuse here. Both must end at 0.
  me->MONEY = 100000;
  me->COLONISTS = 10;
  u.planets[kFood].POPULATION = Real6(77);
  const std::string screen = run(door::planet::COLONIZE, kFood, "y3\r");
  EXPECT_EQ(screen,
            "\r\n\r\n         ESTABLISH COLONY on PLANET 177\r\n\r\n"
            "Since this is a FOOD type planet it will require 10 groups of colonists\r\n"
            "and 100,000 credits\r\n\r\n"
            "First Mate Here Captain, Please confirm orders to land colonists\r\n"
            "on PLANET 177? [y/N] Y\r\n\r\n\r\n"
            "First Mate Here Captain, Landing ships launched...\r\n"
            "\r\nCaptain, Please set Planetary Production type:\r\n   <1.> Cruisers\r\n   <2.> Freighters\r\n"
            "   <3.> Carriers\r\n TYPE? 3\r\n"
            "Landings successfully accomplished!\r\n\r\n");
  const PLAYREC c = h->player(5);
  EXPECT_EQ(c.MONEY, 0);
  EXPECT_EQ(c.COLONISTS, 0);
  const PLANETREC p = h->planet(kFood);
  EXPECT_EQ(p.CONTROL, 5);
  EXPECT_EQ(p.POPULATION, Real6(10));  // the colonists replace whoever lived there
  EXPECT_EQ(p.RACE, 4);
  // The production menu's choice 3 is stored as 4, one above the number typed.
  EXPECT_EQ(p.PRODUCTION, 4);
  EXPECT_EQ(p.PCPRICE, 20000);
  EXPECT_EQ(h->ctx().PLANETDATA[kFood].PL_CONTROL, 5);
  EXPECT_EQ(h->ctx().PLANETDATA[kFood].PL_RACE, 4);
  EXPECT_EQ(news(), (std::vector<std::string>{"On this day and date in history, let it be know that a New Colony",
                                              "has been established on PLANET 177 by the ", "forces of BOB", ""}));
}

TEST_F(Planets, ColonyPricesByType) {
  // One credit short of the 200,000, with more than the 20 groups needed, so money alone is the
  // reason for the refusal.
  me->MONEY = 199999;
  me->COLONISTS = 25;
  EXPECT_EQ(run(door::planet::COLONIZE, kEnergy, ""),
            "\r\n\r\n         ESTABLISH COLONY on PLANET 178\r\n\r\n"
            "Since this is a ENERGY type planet it will require 20 groups of colonists\r\n"
            "and 200,000 credits\r\n\r\nYou Can't afford a colony on this planet!\r\n\r\n");
  // Now the money is exactly enough and the 25 groups fall short of 30.
  me->MONEY = 300000;
  EXPECT_EQ(run(door::planet::COLONIZE, kOre, ""),
            "\r\n\r\n         ESTABLISH COLONY on PLANET 179\r\n\r\n"
            "Since this is a GYNO ORE type planet it will require 30 groups of colonists\r\n"
            "and 300,000 credits\r\n\r\nYou'll Need more COLONISTS to establish this colony!\r\n\r\n");
  me->COLONISTS = 30;
  // Both amounts now just suffice, so the landing is offered; declining it must cost nothing.
  EXPECT_EQ(run(door::planet::COLONIZE, kOre, "n"),
            "\r\n\r\n         ESTABLISH COLONY on PLANET 179\r\n\r\n"
            "Since this is a GYNO ORE type planet it will require 30 groups of colonists\r\n"
            "and 300,000 credits\r\n\r\n"
            "First Mate Here Captain, Please confirm orders to land colonists\r\n"
            "on PLANET 179? [y/N] N\r\n\r\n\r\n"
            "First Mate to Captain: ROGER that ABORTING colonization!\r\n"
            "all colonists debarking from landing ships and returning to quarters\r\n");
  EXPECT_EQ(h->player(5).MONEY, 300000);
  EXPECT_EQ(h->planet(kOre).CONTROL, 0);
  EXPECT_FALSE(h->dir().exists("FSNEWS.ASC"));
}

TEST_F(Planets, ColonisingRefused) {
  // More than any colony costs, so each refusal below comes from the planet and not from the
  // captain's means.
  me->MONEY = 1000000;
  me->COLONISTS = 100;
  const std::string none = "\r\n\r\nHey DILDO, THERE'S NO UNCONTROLLED PLANET HERE TO COLONIZE!\r\n\r\n";
  EXPECT_EQ(run(door::planet::COLONIZE, -1, ""), none);
  EXPECT_EQ(run(door::planet::COLONIZE, kTarget, ""), none);
  u.planets[0].CONTROL = 255;  // planet 0 is never a lost colony
  EXPECT_EQ(run(door::planet::COLONIZE, 0, ""), none);
  const std::string nuts = "\r\nARE YOU NUTS CAPTAIN??  Trying to establish a colony here would be FOOLISH!\r\n";
  EXPECT_EQ(run(door::planet::COLONIZE, 351, ""), nuts);
  u.planets[kFood].PTYPE = 9;  // a type no colony can live on
  EXPECT_EQ(run(door::planet::COLONIZE, kFood, ""), nuts);
  EXPECT_EQ(h->player(5).MONEY, 1000000);
  EXPECT_EQ(h->planet(kFood).CONTROL, 0);
}

// The planet is re-read when the colonists land: colonised meanwhile by
// another captain (on another node), nothing lands and nothing is paid.
TEST_F(Planets, NoColonyOnAPlanetTakenMeanwhile) {
  me->MONEY = 100000;
  me->COLONISTS = 10;
  // At the production prompt, another captain's colony lands first.
  changed_meanwhile(kFood, [](PLANETREC& other) { other.CONTROL = 9; }, "1\r");
  // Answers the landing question and nothing more, so the wait, and with it the rival colony,
  // comes at the production prompt.
  h->keys("y");
  EXPECT_EQ(h->run([](door::DoorContext& ctx) {
    ctx.PLANETNUM = kFood;
    door::planet::COLONIZE(ctx);
  }),
            -1);
  const std::string screen = h->take();
  const std::string tail =
      " TYPE? 1\r\nFirst Mate to Captain: ROGER that ABORTING colonization!\r\n"
      "all colonists debarking from landing ships and returning to quarters\r\n";
  EXPECT_EQ(screen.substr(screen.size() - tail.size()), tail);
  // Payment has to follow the second look at the planet: taken before it, the price would be lost
  // along with the landing.
  EXPECT_EQ(h->player(5).MONEY, 100000);
  EXPECT_EQ(h->player(5).COLONISTS, 10);
  EXPECT_EQ(h->planet(kFood).CONTROL, 9);
}

}  // namespace

namespace {

// A damaged planet record: negative garrisons fall at once; a huge one
// holds, its strikes growing until the invader is destroyed.
TEST_F(Planets, DamagedPlanetsBesiegedSoundly) {
  me->SOLDERS = 1000;
  me->SHIELDS = 5000;
  // Weapon type and efficiency are out of range as well, and are fought as type 7 at 100 percent.
  me->WEAPONTYPE = 9;
  me->WEAPON_EFFECT = 255;
  PLANETREC& t = u.planets[kTarget];
  t.FORTS = -3;
  t.CRUISERS = -7;
  t.TROOPS = -Real6(500);
  t.POPULATION = -Real6(20);
  t.GROWTH = -9;
  run(door::planet::INVASION, kTarget, "y");
  PLANETREC p = h->planet(kTarget);
  EXPECT_EQ(p.CONTROL, 5);
  EXPECT_EQ(p.POPULATION, Real6(1));
  EXPECT_EQ(p.FORTS, 0);
  // Halving cuts towards zero: -9 / 2 is -4, not -5.
  EXPECT_EQ(p.GROWTH, -4);

  // `t` still refers to the starting state, where captain 7 holds the planet, so the conquest
  // above does not carry over. At these sizes the weighted garrison goes far beyond 32 bits: the
  // forts alone give 2147483647 x 950, over two million million.
  t.FORTS = INT32_MAX;
  t.CRUISERS = INT32_MAX;
  t.TROOPS = Real6(int64_t{1} << 40);
  run(door::planet::INVASION, kTarget, "yTY", 0);
  p = h->planet(kTarget);
  EXPECT_EQ(p.CONTROL, 7);
  // Many rounds of fort losses, or a sum that wrapped round, must not leave a negative count in
  // the record.
  EXPECT_GE(p.FORTS, 0);
  EXPECT_TRUE(h->player(5).DEAD);
}

}  // namespace
