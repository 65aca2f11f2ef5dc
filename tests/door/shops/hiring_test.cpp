// The hiring offices: refusals in their order, group prices by race,
// carriers shared by colonists and soldiers, fractional pools.
#include <gtest/gtest.h>

#include "tests/door/shops/fixture.h"

namespace {

using globals::R6;
using globals::Real6;
using trade_test::kMe;
using trade_test::landed;
using trade_test::universe;

// The caller has 100000 cr and 3 carriers with 12 colonists and 15 soldiers
// aboard: 3 free places. Planet 7 has 1000 people and 100 troops.
testing_support::MiniUniverse office_universe() {
  auto u = universe();
  auto& me = u.players[kMe];
  // 100000 credits pay for 8 groups of colonists at 12,500 or 4 of soldiers at 25,000.
  me.MONEY = 100000;
  // A carrier takes ten groups of either kind: 3 * 10 - 12 - 15 leaves the 3 places named in the
  // offer.
  me.TRANSPORTS = 3;
  me.COLONISTS = 12;
  me.SOLDERS = 15;
  return u;
}

// The colonist screen for the unchanged office, without colour sequences, up to and including the
// prompt. Its figures follow from office_universe, so a change of money, carriers or people there
// must be carried over here.
const std::string kColonistOffer =
    "\r\n"
    "Welcome to the PLANET 7 Office of Emmigration\r\n"
    "\r\n"
    "There are currently 1000 Groups of Colonists who wish to emmigrate\r\n"
    "Each Group would cost you     12,500 Credits\r\n"
    "You can afford 8 additional groups, and can carry \r\n"
    "3 additional groups of colonists\r\n"
    "\r\n"
    "How Many would you like to Hire at this time? ";

// A minus sign is dropped: "-2" hires two groups. They cost 2 * 12,500, so 75000 credits remain,
// and the 2 colonists gained are the 2 people the planet loses, while the soldiers sharing the
// carriers stay at 15.
TEST(Hiring, ColonistsHiredIntoTheFreePlaces) {
  auto h = landed(office_universe(), 7, 1);
  h->keys("-2\r");
  EXPECT_EQ(h->run(door::shops::HIRECOLONISTS), -1);
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  // With colours on, a cyan sequence stands before the prompt. The prompt is the last 46
  // characters of the offer, so it is cut off and added again behind the sequence; rewording it
  // means changing the 46 too.
  EXPECT_EQ(h->take(), kColonistOffer.substr(0, kColonistOffer.size() - 46) + cyan +
                           "How Many would you like to Hire at this time? " + "-2\r\n" + white +
                           "An additional 2 Group(s) of colonists have been Hired\r\n"
                           "May they serve you well, Now get Outta here, I got paperwork to do!\r\n"
                           "\r\n");
  const auto me = h->player(kMe);
  EXPECT_EQ(me.MONEY, 75000);
  EXPECT_EQ(me.COLONISTS, 14);
  EXPECT_EQ(me.SOLDERS, 15);
  EXPECT_EQ(h->planet(7).POPULATION, Real6(998));
}

// Money is looked at before room: 9 groups would cost 112,500 and also exceed the 3 free places,
// yet only the money is named. 4 groups cost 50,000, which is affordable, and so fail on room.
// Text and an empty answer are both taken as not heard.
TEST(Hiring, RefusalsInTheirOrderChangeNothing) {
  struct Case {
    std::string keys, tail;
  } cases[] = {
      {"9\r", "9\r\nSorry Capt'n, you can not afford that many!\r\n\r\n"},
      {"4\r", "4\r\nSorry Capt'n,  You don't have enough room for that many!\r\n\r\n"},
      {"x\r", "X\r\nI didn't hear that right captain, care to repeat that?\r\n\r\n"},
      {"\r", "\r\nI didn't hear that right captain, care to repeat that?\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // A new universe and harness for each case, so the amounts checked below are the starting ones
    // and not what an earlier case left.
    auto h = landed(office_universe(), 7);
    h->keys(c.keys);
    EXPECT_EQ(h->run(door::shops::HIRECOLONISTS), -1);
    EXPECT_EQ(h->take(), kColonistOffer + c.tail);
    EXPECT_EQ(h->player(kMe).MONEY, 100000);
    EXPECT_EQ(h->player(kMe).COLONISTS, 12);
    EXPECT_EQ(h->planet(7).POPULATION, Real6(1000));
  }
}

// Each setup spoils one condition of an office that would otherwise deal, and the screens show how
// far the routine gets before it stops. The values sit on the edge: 0.99 troops make no whole
// group, 24999 credits are one short of a group, and 18 soldiers with 12 colonists fill all 30
// places. No keys are scripted, as none of these paths may reach the question.
TEST(Hiring, RefusalsBeforeThePrompt) {
  struct Case {
    std::function<void(testing_support::MiniUniverse&)> setup;
    std::string screen;
  } cases[] = {
      {[](auto& u) { u.planets[7].CONTROL = 0; },
       "\r\nSorry Capt'n, This is an uncontrolled planet, Thus\r\nThere are NO SOLDERS available for Hiring!\r\n\r\n"},
      {[](auto& u) { trade_test::relation_of(u, 7, 32); },
       "\r\nbuzz off, DUDE!, nobody here will serve under you!\r\n\r\n"},
      {[](auto& u) { u.planets[7].TROOPS = R6(0.99); },
       "\r\nWelcome to the PLANET 7 Office of Mercenaries\r\n\r\n"
       "Sorry Captain, Nobody wishes to work for you at this time...\r\nPlease come again.\r\n\r\n"},
      {[](auto& u) { u.players[kMe].TRANSPORTS = 0; },
       "\r\nWelcome to the PLANET 7 Office of Mercenaries\r\n\r\n"
       "There are currently 100 Groups of Solders who need some work\r\n"
       "Each Group would cost you     25,000 Credits\r\n"
       "However You'll have to purchase some PERSONNEL CARRIERS First!\r\n\r\n"},
      {[](auto& u) { u.players[kMe].MONEY = 24999; },
       "\r\nWelcome to the PLANET 7 Office of Mercenaries\r\n\r\n"
       "There are currently 100 Groups of Solders who need some work\r\n"
       "Each Group would cost you     25,000 Credits\r\n"
       "However, Capt'n, you can not afford any at this time!\r\n\r\n"},
      {[](auto& u) { u.players[kMe].SOLDERS = 18; },
       "\r\nWelcome to the PLANET 7 Office of Mercenaries\r\n\r\n"
       "There are currently 100 Groups of Solders who need some work\r\n"
       "Each Group would cost you     25,000 Credits\r\n"
       "However, Capt'n, You have no more Room in your transports\r\nPerhaps, you'd better buy some more?\r\n\r\n"},
  };
  for (const Case& c : cases) {
    auto u = office_universe();
    c.setup(u);
    auto h = landed(u, 7);
    EXPECT_EQ(h->run(door::shops::HIRETROOPS), -1);
    EXPECT_EQ(h->take(), c.screen);
    // Compared with the universe after setup rather than with fixed numbers, because two of the
    // setups change the soldiers or the troops themselves.
    EXPECT_EQ(h->player(kMe).SOLDERS, u.players[kMe].SOLDERS);
    EXPECT_EQ(h->planet(7).TROOPS, u.planets[7].TROOPS);
  }
}

// 33 is the lowest relation that deals, since 32 is turned away in the test above. Against the
// base of 25,000 a group costs half as much again at 33 and a quarter more at 40.
TEST(Hiring, RelationThirtyThreeDealsAtTheRacesPrice) {
  const struct {
    int relation;
    int32_t price;
    std::string shown;
  } prices[] = {{33, 37500, "37,500"}, {40, 31250, "31,250"}};
  for (const auto& [relation, price, shown] : prices) {
    auto u = office_universe();
    trade_test::relation_of(u, 7, relation);
    u.planets[7].CONTROL = kMe;  // the controller pays like anyone else
    auto h = landed(u, 7);
    h->keys("1\r");
    EXPECT_EQ(h->run(door::shops::HIRETROOPS), -1);
    EXPECT_NE(h->take().find("Each Group would cost you     " + shown + " Credits\r\n"), std::string::npos);
    EXPECT_EQ(h->player(kMe).MONEY, 100000 - price);
    EXPECT_EQ(h->player(kMe).SOLDERS, 16);
    EXPECT_EQ(h->planet(7).TROOPS, Real6(99));
  }
  // The quarter added at relation 40 holds for colonists too: 12,500 becomes 15,625, and 100000
  // credits then reach for 6 whole groups instead of 8.
  auto u = office_universe();
  trade_test::relation_of(u, 7, 40);
  auto h = landed(u, 7);
  h->keys("0\r");
  EXPECT_EQ(h->run(door::shops::HIRECOLONISTS), -1);
  // Nought groups still hire, with the success lines.
  EXPECT_TRUE(h->take().ends_with("Each Group would cost you     15,625 Credits\r\n"
                                  "You can afford 6 additional groups, and can carry \r\n"
                                  "3 additional groups of colonists\r\n\r\n"
                                  "How Many would you like to Hire at this time? 0\r\n"
                                  "An additional 0 Group(s) of colonists have been Hired\r\n"
                                  "May they serve you well, Now get Outta here, I got paperwork to do!\r\n\r\n"));
  EXPECT_EQ(h->player(kMe).MONEY, 100000);
}

// The same harness serves all three visits, so each one starts from the pool the last one left:
// 4.7 refuses 5 groups, then gives 4, and the 0.7 that remains is not a group and closes the
// office.
TEST(Hiring, AFractionalPoolIsHiredToItsWholeGroupsOnly) {
  auto u = office_universe();
  u.planets[7].POPULATION = R6(4.7);
  // Ten carriers leave 73 free places, and the money is enough for 8 groups, so 5 can be refused
  // for the pool alone.
  u.players[kMe].TRANSPORTS = 10;
  auto h = landed(u, 7);
  h->keys("5\r");
  EXPECT_EQ(h->run(door::shops::HIRECOLONISTS), -1);
  EXPECT_TRUE(h->take().ends_with("5\r\nSorry Capt'n, we don't have that many wishing to Emmigrate!\r\n\r\n"));
  h->keys("4\r");
  EXPECT_EQ(h->run(door::shops::HIRECOLONISTS), -1);
  EXPECT_NE(h->take().find("There are currently 4 Groups of Colonists"), std::string::npos);
  // The fraction has to survive the hiring. It is checked within a range because 4.7 has no exact
  // binary form, and the difference need not equal 0.7 to the last bit.
  const double left = h->planet(7).POPULATION.to_double();
  EXPECT_GT(left, 0.69);
  EXPECT_LT(left, 0.71);
  EXPECT_EQ(h->player(kMe).COLONISTS, 16);
  EXPECT_EQ(h->run(door::shops::HIRECOLONISTS), -1);
  EXPECT_TRUE(
      h->take().ends_with("Sorry Captain, Nobody wishes to emigrate at this time...\r\nPlease come again.\r\n\r\n"));
}

// The offer is made while the planet has 100 troops; by the time the answer comes the file holds
// 1. The answer must be measured against the file, and a refusal must leave the other node's 1 in
// place instead of writing the old count back.
TEST(Hiring, APoolHiredAwayByAnotherNodeMeanwhileIsNotOverdrawn) {
  auto h = landed(office_universe(), 7);
  // The answer is passed here and not through keys(), since the change runs only once the line has
  // no keys left. A "2" scripted beforehand would be read before the pool shrinks.
  trade_test::meanwhile(*h, [&] { trade_test::rewrite_planet(*h, 7, [](auto& p) { p.TROOPS = R6(1); }); }, "2\r");
  EXPECT_EQ(h->run(door::shops::HIRETROOPS), -1);
  EXPECT_TRUE(h->take().ends_with("2\r\nSorry Capt'n, we don't have that many looking for 'employment'\r\n\r\n"));
  EXPECT_EQ(h->planet(7).TROOPS, Real6(1));
  EXPECT_EQ(h->player(kMe).SOLDERS, 15);
  EXPECT_EQ(h->player(kMe).MONEY, 100000);
}

}  // namespace
