/*
 * Plays single nights of the empire kept in player record 2, whose TURNS field serves as a counter
 * of nights. Each test sets up the universe in memory, then night() stores the counter, writes
 * everything to disk and runs MALACHIMOVE. Below the tenth night the empire only grows and buys
 * lottery tickets; from then on it takes a planet and the counter returns to 0. Results are read
 * back from the files, not from the records in memory.
 */
#include "tests/daily/fixture.h"

namespace daily_test {
namespace {

class MalachiTest : public DailyTest {
 protected:
  PLAYREC& empire() { return u.players[2]; }
  void night(uint16_t counter) {
    empire().TURNS = counter;
    write();
    daily::MALACHIMOVE(*ctx);
  }
};

TEST_F(MalachiTest, GrowsAndWaitsUntilTheTenthNight) {
  empire().MONEY = 100;
  empire().COMMODITIES[13] = 7;
  // The counter goes from 8 to 9, one short of ten, so the message promises 1 more day and planet
  // 176 stays free.
  night(8);
  const PLAYREC m = players()[2];
  EXPECT_EQ(m.TURNS, 9);
  EXPECT_EQ(m.MONEY, 1600);
  EXPECT_EQ(m.CRUISERS, 25);
  EXPECT_EQ(m.ENG_EFFECT, 100);
  EXPECT_EQ(m.WEAPON_EFFECT, 100);
  EXPECT_EQ(m.BOUNTY, 1);
  // Each of the two goods checked gains 3: 7 becomes 10 and 0 becomes 3.
  EXPECT_EQ(m.COMMODITIES[13], 10);
  EXPECT_EQ(m.COMMODITIES[0], 3);
  EXPECT_EQ(m.SHIELDS, 10);
  EXPECT_NE(screen->local_out.find("MALACHI are on the March!...They do nothing for 1 more days!\r\n"),
            std::string::npos);
  const auto t = tickets();
  EXPECT_GE(t.size(), 11u);
  EXPECT_LE(t.size(), 25u);
  for (const auto& ticket : t) {
    EXPECT_EQ(ticket.OWNER, 0);
    EXPECT_TRUE(ticket.ACTIVE);
    // The empire's tickets all bear 1, 2 and 3 and belong to owner 0. NUMBERS holds one flag for
    // each number from 0 to 25.
    for (int k = 0; k <= 25; ++k) EXPECT_EQ(ticket.NUMBERS[static_cast<size_t>(k)], k >= 1 && k <= 3);
  }
  EXPECT_EQ(planets()[176].CONTROL, 0);
}

TEST_F(MalachiTest, SeizesAnUncontrolledPlanetWithNews) {
  u.planets[176].POPULATION = Real6(10);
  u.planets[176].FORTS = 4;
  night(9);
  EXPECT_EQ(players()[2].TURNS, 0);
  const PLANETREC p = planets()[176];
  EXPECT_EQ(p.CONTROL, 2);
  EXPECT_EQ(p.FORTS, 14);
  EXPECT_EQ(p.CRUISERS, 250);
  EXPECT_EQ(p.TROOPS.trunc(), 250);
  EXPECT_EQ(p.POPULATION.trunc(), 25);
  // One planet is taken in a night; the next free one has to wait.
  EXPECT_EQ(planets()[177].CONTROL, 0);
  EXPECT_EQ(news(), (std::vector<std::string>{" ",
                                              "On this day and date in history, let it be know that a New Colony",
                                              "has been established on PLANET 176 by the ",
                                              "forces of The MALACHI!",
                                              "They've Posted a NO-TRESPASSING SIGN so stay out!", ""}));
  EXPECT_NE(screen->local_out.find("COLONIZING ANOTHER PLANET!"), std::string::npos);
}

TEST_F(MalachiTest, DrivesCaptainsAndLostColoniesOff) {
  struct Case {
    uint8_t control;
    // The news names the former holder by its player record, while 255 has no record and stands
    // for the lost colony.
    std::string holder;
  } cases[] = {{4, "Captain Hook"}, {1, "Acme Humanities"}, {255, "the LOST COLONY"}};
  for (const auto& c : cases) {
    reset_context(1);
    // news() is compared as a whole, so the report of the previous case must be gone.
    std::remove("FSNEWS.ASC");
    captain(4, "Captain Hook");
    u.planets[150].CONTROL = c.control;
    u.planets[150].NAME = "Tortuga";
    // A counter already at 10 must trigger the move as well, not just the step from 9.
    night(10);
    EXPECT_EQ(planets()[150].CONTROL, 2);
    EXPECT_EQ(planets()[150].POPULATION.trunc(), 1005);
    EXPECT_EQ(news(), (std::vector<std::string>{"This is a dark day in the history of Tortuga, ",
                                                "as the MALACHI have driven the forces of " + c.holder + " off",
                                                "and consigned the population to eternal slavery!", ""}));
  }
}

TEST_F(MalachiTest, NothingLeftToTakeOrNoEmpire) {
  // Planets below 150 keep their holders, yet none is taken: they are out of the empire's reach.
  // The index is worked out from the address of the element.
  for (auto& p : u.planets)
    if (&p - u.planets.data() >= 150) p.CONTROL = 2;
  night(9);
  EXPECT_FALSE(dir.exists("FSNEWS.ASC"));
  EXPECT_EQ(players()[2].TURNS, 0);

  reset_context(1);
  // The empire is recognised by its alias. With another name in record 2 the night is skipped and
  // the counter stays at 9.
  empire().ALIAS = "Somebody Else";
  night(9);
  EXPECT_EQ(players()[2].TURNS, 9);
  EXPECT_NE(screen->local_out.find("They No Longer Exist!"), std::string::npos);
}

}  // namespace
}  // namespace daily_test
