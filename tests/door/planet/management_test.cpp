// The control facility of one's own planet and the production choice.
#include <gtest/gtest.h>

#include <string>

#include "door/planet/planet.h"
#include "door/planet/rules.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using globals::Real6;
using testing_support::DoorHarness;

// SetUp gives this planet to captain 5 and run() puts the caller on it, so both have to use the
// same number.
constexpr int kPlanet = 200;

// u is the starting state and h the door opened on it. Tests alter u through me and planet before
// a run and read results from h afterwards; a run leaves u untouched, so the next one starts from
// the same planet again.
class Facility : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    me = &testing_support::make_captain(u, 5, "BOB");
    planet = &u.planets[kPlanet];
    // Must equal the number of the captain who plays, since the routines check ownership again
    // before they change anything.
    planet->CONTROL = 5;
    planet->FORTS = 3;
    planet->CRUISERS = 12;
    // 100.75 troops: the screens show 100, while additions must keep the fraction that is not
    // shown.
    planet->TROOPS = Real6(100) + globals::R6(0.75);
    planet->POPULATION = Real6(2500);
  }
  // Runs `routine` on the planet landed on.
  std::string run(void (*routine)(door::DoorContext&), const std::string& keys) {
    // Closes the previous door before a new one is opened on the same starting state.
    h.reset();
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
    h->play_as(5);
    h->keys(keys);
    EXPECT_EQ(h->run([&](door::DoorContext& ctx) {
      // Stands in for a landing. The number and the loaded record belong together, because the
      // routines use the first to reach the file and the second for what they show.
      ctx.PLANETNUM = kPlanet;
      globals::GETPLANETINFO(ctx, kPlanet);
      routine(ctx);
    }),
              -1);
    return h->take();
  }
  testing_support::MiniUniverse u;
  PLAYREC* me = nullptr;
  PLANETREC* planet = nullptr;
  std::unique_ptr<DoorHarness> h;
};

const std::string kRule(76, '_');

// The counts come in already padded to ten places and with thousands separators, so the tests fix
// the column layout as well as the values.
std::string panel(const std::string& forts, const std::string& troops, const std::string& cruisers,
                  const std::string& people) {
  const std::string in(25, ' ');
  return "\r\n" + kRule + "\r\n                   Current Planetary Status:\r\n" + in + forts + " Forts in defense\r\n" +
         in + troops + " solders in defense\r\n" + in + cruisers + " Cruisers in defense\r\n" + in + people +
         " COLONISTS residing on this planet\r\n" + kRule + "\r\n";
}

// Ends at the command prompt without a line end, since the echo of the key comes next.
const std::string kMenu =
    "\r\n                     Planetary Control Facility\r\n\r\n"
    "          <B>uild Defense Fortress\r\n"
    "          <C>ruiser Additions \r\n"
    "          <S>older Additions \r\n"
    "          <I>ncrease Population\r\n"
    "          <Q>uit\r\n"
    "\r\n         COMMAND? ";

// The screen is cleared once on entry. An unknown key only repeats panel and menu below what is
// there, and q leaves.
TEST_F(Facility, PanelAndMenu) {
  const std::string p = panel("         3", "       100", "        12", "     2,500");
  EXPECT_EQ(run(door::planet::MANAGEMENT, "xq"), "\x1b[2J\r\n" + p + kMenu + "X\r\n" + p + kMenu + "Q\r\n");
}

// With 3 forts standing, the next costs 25000 + 3 * 1000 = 28000. The captain has exactly that, so
// the test also shows that spending the last credit is allowed.
TEST_F(Facility, FortsCostMoreEachTime) {
  me->MONEY = 28000;
  const std::string screen = run(door::planet::BUILDFORT, "y");
  EXPECT_EQ(screen,
            "BUILD DEFENSE FORTS: \r\nThere are currently          3 Forts in defense\r\n"
            "Each additional Fort will cost you     28,000cr's\r\n\r\n"
            "Shall we build a Fortress at this time? Y\r\n"
            "Crews will start construction Immediately Captain!\r\n");
  EXPECT_EQ(h->player(5).MONEY, 0);
  EXPECT_EQ(h->planet(kPlanet).FORTS, 4);
  // File and loaded copy must both be raised; otherwise the panel would go on showing 3 forts
  // until the planet is loaded again.
  EXPECT_EQ(h->ctx().PLANETINFO.FORTS, 4);

  // One credit short, and the question is not even asked. The count on the screen is 3 again
  // because this run starts from u, not from the fort built above.
  me->MONEY = 27999;
  EXPECT_EQ(run(door::planet::BUILDFORT, ""),
            "BUILD DEFENSE FORTS: \r\nThere are currently          3 Forts in defense\r\n"
            "Each additional Fort will cost you     28,000cr's\r\n\r\n"
            "You can' Afford any more fortress' at this time!\r\n\r\n");
  me->MONEY = 90000;
  run(door::planet::BUILDFORT, "\r");  // Return is no
  EXPECT_EQ(h->player(5).MONEY, 90000);
  EXPECT_EQ(h->planet(kPlanet).FORTS, 3);
}

// The price is 25000 plus 1000 for each fort standing. It stays within its limits at both ends: a
// negative count is taken as 0, and a price too large for 32 bits stops at INT32_MAX and does not
// wrap round to a negative one.
TEST_F(Facility, FortPriceRules) {
  EXPECT_EQ(door::planet::fort_price(0), 25000);
  EXPECT_EQ(door::planet::fort_price(3), 28000);
  EXPECT_EQ(door::planet::fort_price(-100), 25000);  // a damaged count builds no discount
  EXPECT_EQ(door::planet::fort_price(INT32_MAX), INT32_MAX);
}

// 40 solders are aboard, so 41 is one too many. A reply that is not wholly a number is refused,
// such as 4O with the letter O, which must not pass as 4, and so is an empty one.
TEST_F(Facility, SoldiersLeftInDefence) {
  me->SOLDERS = 40;
  const std::string head =
      "ADD SOLDER DEFENSES: \r\nThere are currently        100 solders in defense\r\n"
      "You have         40 solders in your fleet\r\n\r\nHow Many solders would you like to ADD: ";
  EXPECT_EQ(run(door::planet::SOLDERADD, "41\r"), head + "41\r\nYou don't have that Many!\r\n\r\n");
  EXPECT_EQ(run(door::planet::SOLDERADD, "4O\r"), head + "4O\r\nWhat did you say captain, I didn't Hear ya!!\r\n");
  EXPECT_EQ(run(door::planet::SOLDERADD, "\r"), head + "\r\nWhat did you say captain, I didn't Hear ya!!\r\n");
  // Checked after the empty reply: fleet and planet are as before.
  EXPECT_EQ(h->player(5).SOLDERS, 40);
  EXPECT_EQ(h->planet(kPlanet).TROOPS, planet->TROOPS);
  // All of them: the fleet keeps none; the planet's troops keep their fraction.
  EXPECT_EQ(run(door::planet::SOLDERADD, "-40\r"), head + "-40\r\n40 Additional solders have been left in defense!\r\n\r\n");
  EXPECT_EQ(h->player(5).SOLDERS, 0);
  // The exact sum is 100.75 + 40 = 140.75, so the troops must not be rounded to a whole number on
  // the way.
  EXPECT_EQ(h->planet(kPlanet).TROOPS, planet->TROOPS + Real6(40));
  // With an empty fleet the routine stops before the question, so no key is needed.
  me->SOLDERS = 0;
  EXPECT_EQ(run(door::planet::SOLDERADD, ""),
            "ADD SOLDER DEFENSES: \r\nThere are currently        100 solders in defense\r\n"
            "You have          0 solders in your fleet\r\n\r\nSorry, You Haven't Got any to ADD!!\r\n\r\n");
}

// 0 is a valid number here and is confirmed like any other, unlike the empty reply to the solder
// question. Then 25 of 30 cruisers move, leaving 5 and raising the planet from 12 to 37.
TEST_F(Facility, CruisersAndColonists) {
  me->CRUISERS = 30;
  me->COLONISTS = 7;
  EXPECT_EQ(run(door::planet::CRUISERADD, "0\r"),
            "ADD CRUISER DEFENSES: \r\nThere are currently         12 Cruisers in defense\r\n"
            "You have         30 cruisers in your fleet\r\n\r\nHow Many Cruisers would you like to ADD: 0\r\n"
            "0 Additional cruisers have been left in defense!\r\n\r\n");
  // Only the end of the screen is compared, as the part before the reply was checked with the 0
  // above.
  const std::string done = "ADD: 25\r\n25 Additional cruisers have been left in defense!\r\n\r\n";
  const std::string screen = run(door::planet::CRUISERADD, "25\r");
  EXPECT_EQ(screen.substr(screen.size() - done.size()), done);
  EXPECT_EQ(h->player(5).CRUISERS, 5);
  EXPECT_EQ(h->planet(kPlanet).CRUISERS, 37);
  EXPECT_EQ(run(door::planet::ADDCOLONISTS, "7\r"),
            "INCREASE PLANETARY POPULATION: \r\nThere are currently      2,500 COLONISTS in defense\r\n"
            "You have          7 COLONISTS in your fleet\r\n\r\nHow Many COLONISTS would you like to ADD: 7\r\n"
            "7 Additional COLONISTS have been left in defense!\r\n\r\n");
  // Giving up the last colonists is allowed: 7 - 7 = 0 aboard and 2500 + 7 = 2507 on the planet.
  EXPECT_EQ(h->player(5).COLONISTS, 0);
  EXPECT_EQ(h->planet(kPlanet).POPULATION, Real6(2507));
}

// The planet is re-read at the moment of the change: taken meanwhile by
// someone else (on another node), nothing is left on it and nothing is paid.
TEST_F(Facility, NothingLeftOnAPlanetLostMeanwhile) {
  me->CRUISERS = 30;
  me->MONEY = 100000;
  h.reset();
  // run() is not used here because the file has to change between loading the planet and calling
  // the routine.
  h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = 0});
  h->play_as(5);
  h->keys("10\r");
  std::string screen;
  EXPECT_EQ(h->run([&](door::DoorContext& ctx) {
    ctx.PLANETNUM = kPlanet;
    globals::GETPLANETINFO(ctx, kPlanet);
    // Copies the loaded record and writes it with a new owner and garrison. The context goes on
    // believing in owner 5 and 12 cruisers.
    PLANETREC taken = ctx.PLANETINFO;
    taken.CONTROL = 9;
    taken.CRUISERS = 500;
    ctx.PLANETFILE.write(kPlanet, taken);
    door::planet::CRUISERADD(ctx);
  }),
            -1);
  // The number is asked for and read as usual; the loss is noticed only after the reply.
  EXPECT_NE(h->take().find("10\r\nCaptain, this planet is no longer under our control!\r\n"), std::string::npos);
  EXPECT_EQ(h->player(5).CRUISERS, 30);
  // Still the new owner's 500. Adding 10 to the stale count and writing that back would have left
  // 22 and undone the conquest.
  EXPECT_EQ(h->planet(kPlanet).CRUISERS, 500);
  EXPECT_EQ(h->planet(kPlanet).CONTROL, 9);
  // The context takes over the record from the file, so that later steps see the new owner.
  EXPECT_EQ(h->ctx().PLANETINFO.CONTROL, 9);
}

// The question is repeated until the reply is 1, 2 or 3. Five replies are turned down, among them
// 0 and 4 just outside the range and an empty one, before 2 is accepted.
TEST_F(Facility, ProductionAskedUntilValid) {
  const std::string ask =
      "\r\nCaptain, Please set Planetary Production type:\r\n   <1.> Cruisers\r\n   <2.> Freighters\r\n"
      "   <3.> Carriers\r\n TYPE? ";
  const std::string again = "Unknown Type captain, please re-enter\r\n";
  // Freighters in stock and a different production type, so that both the reset to 0 and the
  // change can be seen.
  planet->AVFREIGHT = 44;
  planet->PRODUCTION = 1;
  EXPECT_EQ(run(door::planet::SETPRODUCES, "0\r4\r9\rx\r\r2\r"),
            ask + "0\r\n" + again + ask + "4\r\n" + again + ask + "9\r\n" + again + ask + "X\r\n" + again + ask + "\r\n" +
                again + ask + "2\r\n");
  // Refers to the record inside the harness, so it must not be used after another run().
  const PLANETREC& p = h->ctx().PLANETINFO;
  EXPECT_EQ(p.PRODUCTION, 3);
  EXPECT_EQ(p.AVFREIGHT, 0);
  EXPECT_EQ(p.FPRICE, 5000);
  // In memory only: the caller writes the planet.
  EXPECT_EQ(h->planet(kPlanet).PRODUCTION, 1);
  EXPECT_EQ(h->planet(kPlanet).AVFREIGHT, 44);
}

// The stored type is one above the choice: 1, 2, 3 become 2, 3, 4. Only the chosen ship type has
// its stock emptied and its price set, while the other two keep their 9 ships and their price of
// 0.
TEST(ProductionRules, EachChoice) {
  struct Case {
    int choice;
    uint8_t production;
  };
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}}) {
    // A new record for each case, so that a price set by one choice cannot show up in the next.
    PLANETREC p;
    p.AVCRUISER = p.AVFREIGHT = p.AVCARRIERS = 9;
    door::planet::set_production(p, c.choice);
    EXPECT_EQ(p.PRODUCTION, c.production);
    EXPECT_EQ(p.AVCRUISER, c.choice == 1 ? 0 : 9);
    EXPECT_EQ(p.AVFREIGHT, c.choice == 2 ? 0 : 9);
    EXPECT_EQ(p.AVCARRIERS, c.choice == 3 ? 0 : 9);
    EXPECT_EQ(p.CPRICE, c.choice == 1 ? 900 : 0);
    EXPECT_EQ(p.FPRICE, c.choice == 2 ? 5000 : 0);
    EXPECT_EQ(p.PCPRICE, c.choice == 3 ? 20000 : 0);
  }
}

}  // namespace
