// The events of sector play in-process: the dispatcher's order and draws,
// the merchant's and gypsies' hails, the gypsies' information, sector mines
// and the federal police.
#include <gtest/gtest.h>

#include "door/sector/sector.h"
#include "tests/door/sector/seeds.h"
#include "tests/support/door_harness.h"

namespace {

using door::sector::Arrival;
using globals::PLAYREC;
using sector_testing::percent;
using sector_testing::seed_where;
using testing_support::DoorHarness;
using testing_support::MiniUniverse;

const std::string kWait = "                     [Press any key to CONTINUE]\r\n";

// The hook runs after captain 3 is made, so what it sets wins over the defaults; without a hook
// the plain captain comes back. The number 3 is the one play_as(3) takes up in the tests below.
MiniUniverse universe(const std::function<void(MiniUniverse&, PLAYREC&)>& setup = {}) {
  auto u = testing_support::mini_universe();
  PLAYREC& p = testing_support::make_captain(u, 3, "BOB");
  if (setup) setup(u, p);
  return u;
}

// --- the dispatcher ---

TEST(Arrival, OrderAndDrawsOfTheDispatcher) {
  using Draws = std::function<bool(comkit::Rng&)>;
  // For rows that must be settled before chance is asked: whatever seed comes first will do, and
  // the row's count of 0 shows that no draw was taken.
  const Draws any = [](comkit::Rng&) { return true; };
  // The makers below pin the first one, two or three percent draws. They capture by value because
  // the returned predicate outlives the call, and && keeps the draws in order.
  auto r1 = [](int v) { return Draws([v](comkit::Rng& r) { return percent(r) == v; }); };
  auto r12 = [](int a, int b) { return Draws([a, b](comkit::Rng& r) { return percent(r) == a && percent(r) == b; }); };
  auto r123 = [](int a, int b, int c) {
    return Draws([a, b, c](comkit::Rng& r) { return percent(r) == a && percent(r) == b && percent(r) == c; });
  };
  // Many rows come in pairs either side of a limit. With 3 as the basic chance, 400 crystalis
  // raise it to 13, as 13 meets pirates and 14 doesn't, which fits 3 + 400/40; 39 are too few for
  // a point, so 4 still passes. A row that bars pirates but draws a 1 needs two draws for its
  // merchant: the pirate draw is spent even when its result can't count.
  struct Case {
    const char* what;
    uint16_t x, y;
    int32_t bounty;
    uint8_t protect;
    int32_t crystalis;
    int pirateper;
    bool nopirate;
    Draws draws;
    Arrival expected;
    // Draws the dispatcher must have taken: 0 when place or bounty settles it, 1 for pirates, 2
    // for a merchant, 3 for gypsies or nothing.
    int used;
  } cases[] = {
      // The empire's home galaxy is the square 900..935 of both coordinates.
      {"home corner", 900, 900, 0, 0, 0, 3, false, any, Arrival::HomeGalaxy, 0},
      {"home far corner", 935, 935, 5000, 0, 0, 3, false, any, Arrival::HomeGalaxy, 0},
      {"past home", 936, 900, 0, 0, 0, 3, false, r123(50, 50, 50), Arrival::Nothing, 3},
      {"before home", 900, 899, 0, 0, 0, 3, false, r123(50, 50, 50), Arrival::Nothing, 3},
      // Police for a bounty above 200 unless protected.
      {"wanted", 10, 20, 201, 0, 0, 3, false, any, Arrival::Police, 0},
      {"bounty 200", 10, 20, 200, 0, 0, 3, false, r123(50, 50, 50), Arrival::Nothing, 3},
      {"wanted but protected", 10, 20, 201, 1, 0, 3, false, r123(50, 50, 50), Arrival::Nothing, 3},
      // Pirates by the chance, unless protected or already met.
      {"pirates", 10, 20, 0, 0, 0, 3, false, r1(3), Arrival::Pirates, 1},
      {"no pirates at 4", 10, 20, 0, 0, 0, 3, false, r123(4, 50, 50), Arrival::Nothing, 3},
      {"protected: a merchant", 10, 20, 201, 1, 0, 3, false, r12(1, 5), Arrival::Merchant, 2},
      {"pirates met: a merchant", 10, 20, 0, 0, 0, 3, true, r12(1, 5), Arrival::Merchant, 2},
      {"pirate chance 0", 10, 20, 0, 0, 0, 0, false, r123(1, 50, 50), Arrival::Nothing, 3},
      {"400 crystalis: 13", 10, 20, 0, 0, 400, 3, false, r1(13), Arrival::Pirates, 1},
      {"400 crystalis: not 14", 10, 20, 0, 0, 400, 3, false, r123(14, 50, 50), Arrival::Nothing, 3},
      {"39 crystalis add nothing", 10, 20, 0, 0, 39, 3, false, r123(4, 50, 50), Arrival::Nothing, 3},
      // The merchant at 5 or less, the gypsies at 8 or less.
      {"merchant", 10, 20, 0, 0, 0, 3, false, r12(50, 5), Arrival::Merchant, 2},
      {"gypsies", 10, 20, 0, 0, 0, 3, false, r123(50, 6, 8), Arrival::Gypsies, 3},
      {"nothing", 10, 20, 0, 0, 0, 3, false, r123(50, 6, 9), Arrival::Nothing, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PLAYREC p;
    p.XLOC = c.x;
    p.YLOC = c.y;
    p.BOUNTY = c.bounty;
    p.PROTECT = c.protect;
    p.COMMODITIES[13] = c.crystalis;
    // The search finds a seed whose next draws fit the row, so the table can speak of draws and
    // not of seeds.
    const uint32_t seed = seed_where(c.draws);
    comkit::Hooks fixed;
    fixed.seed = seed;
    comkit::Rng fixed_rng(fixed);  // re-seeding from the clock is skipped
    EXPECT_EQ(door::sector::choose_arrival(p, 900, 900, c.pirateper, c.nopirate, fixed_rng, comkit::Clock()),
              c.expected);
    // Comparing the generator's state catches a draw too many or too few, which the arrival alone
    // would hide. For "wanted" it must still be at the start, for "gypsies" three draws on.
    EXPECT_EQ(fixed_rng.seed(), sector_testing::after_draws(seed, c.used));
  }
}

// The pirate draw of 50 is above the chance, then 5 is the highest draw that still brings a
// merchant. The harness is built without turning ANSI off, so the colour changes are part of what
// is compared.
TEST(Arrival, MerchantsHailDeclinedOrAccepted) {
  DoorHarness h(universe());
  h.play_as(3);
  h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return percent(r) == 50 && percent(r) == 5; }));
  // x is no answer and leaves no trace in the output; Return takes the N offered in capitals.
  h.keys("x\r");
  EXPECT_EQ(h.run(door::sector::OTHER), -1);
  const std::string brown = "\x1b[0;0;33;40m", white = "\x1b[0;1;37;40m";
  const std::string hail = brown + "Communications Cap'n,  We've just received an incoming Commfax \r\n" +
                           "from a trader wishing to dock--shall we acknowledge \r\n" +
                           "their request and allow docking? [y/N] ";
  EXPECT_EQ(h.take(), hail + white + "N\r\n");
  // Accepted, the visit is the trade's.
  h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return percent(r) == 50 && percent(r) == 1; }));
  // No keys follow the y, so the visit itself gets no input. The result of the run is left
  // unchecked and only the start of the output is compared, the 3 below being the length of Y and
  // its line end.
  h.keys("y");
  h.run(door::sector::OTHER);
  EXPECT_EQ(h.take().substr(0, hail.size() + white.size() + 3), hail + white + "Y\r\n");
}

TEST(Arrival, GypsiesHailDeclined) {
  DoorHarness h(universe(), {.ansi = 0});
  h.play_as(3);
  h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return percent(r) == 50 && percent(r) == 50 && percent(r) == 1; }));
  h.keys("\r");
  EXPECT_EQ(h.run(door::sector::OTHER), -1);
  EXPECT_EQ(h.take(), "Communications Cap'n,  We've just received an incoming Commfax \r\n"
                      "from a Band of local GYPSIES offerring to sell us certain \r\n"
                      "information.  Shall we Acknowledge? [y/N] N\r\n");
  // The meeting is logged by the gypsies' own menu, so turning down the hail must leave no log
  // behind.
  EXPECT_FALSE(h.dir().exists("FS_SYSOP.ASC"));
}

// --- the gypsies ---

const std::string kGypsyMenu =
    "Greeting Noble captain!  we have Much extensive knowledge gained\r\n"
    "throughout our travels.\r\n"
    "We will gladly provide you with whatever you desire, provided you are\r\n"
    "You are able to meet our terms!\r\n\r\n"
    "[A.] Info on Other captains will cost you 50,000cr\r\n"
    "[B.] Info on Location of the ROGUE PLANET will cost you 75,000cr\r\n"
    "[C.] Info on HOME location of the MALACHI will cost you 25,000cr\r\n\r\n"
    "Your Desire, Oh Noble one? [RETURN to EXIT] ";
// Written even when nothing is bought. The spelling is what the door writes, so it has to stay as
// it is.
const std::string kGypsyLog = "   -->Meets Travleing GYPSY,....\r\n";

// The menu is printed once, and neither the ignored keys nor the Return add a byte. The empty key
// queue shows that all four keys were read, so it was Return that ended the meeting.
TEST(Gypsies, OtherKeysAreIgnoredUntilReturn) {
  DoorHarness h(universe(), {.ansi = 0});
  h.play_as(3);
  h.keys("Zz1\r");
  EXPECT_EQ(h.run(door::sector::GYPSYINFO), -1);
  EXPECT_EQ(h.take(), kGypsyMenu);
  EXPECT_EQ(h.line().keys_left(), 0u);
  EXPECT_EQ(h.dir().read("FS_SYSOP.ASC"), kGypsyLog);
}

TEST(Gypsies, PositionsForTheirPrice) {
  // Prices are tried at or near their edge: exactly 25,000cr buys C and leaves 0 while 24,999
  // doesn't, and 80,000 less 75,000 for B leaves 5,000. Small and capital letters must both work.
  struct Case {
    char key;
    int32_t money;
    bool far_out;  // the made-up column
    // Empty means a refusal for lack of money; the expected reply is chosen by it.
    std::string told;
    int32_t left;
  } cases[] = {
      {'c', 25000, false, "The location of the MALACHI Home Galaxy is approx. 900/900", 0},
      {'C', 24999, false, "", 24999},
      {'b', 80000, false, "{quietly wispering in your ear} the location of the ROGUE is 702/62", 5000},
      {'B', 74999, false, "", 74999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " " + std::to_string(c.money));
    // Planet 351 is the one whose place is sold under B, so it gets coordinates that can't be
    // mistaken for the home galaxy's 900/900.
    DoorHarness h(universe([&](MiniUniverse& u, PLAYREC& p) {
                    p.MONEY = c.money;
                    u.planets[351].XLOC = 702;
                    u.planets[351].YLOC = 62;
                  }),
                  {.ansi = 0});
    h.play_as(3);
    // A first draw of 50 would have the column made up, so one above it is chosen to have the true
    // place told.
    h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return r.random(1000) > 50; }));
    h.keys(std::string(1, c.key));
    EXPECT_EQ(h.run(door::sector::GYPSYINFO), -1);
    const std::string reply =
        c.told.empty() ? "FOOLISH! you aren't able to meet our terms and you knew that you Couldn't\r\n"
                         "all further discussions are USELESS!\r\n\r\n"
                       : "\r\nThank you captain, its been a real pleasure!\r\n" + c.told + "\r\n\r\n";
    // One sale or one refusal ends the meeting: a single key is enough, and the menu isn't printed
    // again.
    EXPECT_EQ(h.take(), kGypsyMenu + reply);
    EXPECT_EQ(h.player(3).MONEY, c.left);
  }
}

// A first draw of 50 still makes the gypsies lie, and the next draw, 123, is then told as the
// column. The row stays true at 900.
TEST(Gypsies, SometimesTheColumnIsMadeUp) {
  DoorHarness h(universe([](MiniUniverse&, PLAYREC& p) { p.MONEY = 30000; }), {.ansi = 0});
  h.play_as(3);
  const uint32_t seed = seed_where([](comkit::Rng& r) { return r.random(1000) == 50 && r.random(1000) == 123; });
  h.ctx().rng.set_seed(seed);
  h.keys("C");
  h.run(door::sector::GYPSYINFO);
  EXPECT_NE(h.take().find("The location of the MALACHI Home Galaxy is approx. 123/900\r\n"), std::string::npos);
}

// The captains the gypsies know of: by number, living, named, not the caller.
struct InfoGame {
  // The captains are added inside the member's initializer because the universe must be complete
  // before the harness takes it. The default purse covers four sales at 50,000.
  InfoGame(int32_t money = 200000)
      : h(universe([&](MiniUniverse& u, PLAYREC& p) {
            p.MONEY = money;
            auto add = [&](int n, const char* alias, bool dead) {
              // The record's index is the captain's number, the same that the list shows and the
              // caller types.
              PLAYREC& o = u.players[static_cast<size_t>(n)];
              o.NAME = std::string("PLAYER ") + alias;
              o.ALIAS = alias;
              o.DEAD = dead;
              // A sector other than BOB's, so that 7/8 in a report can only come from the captain
              // asked about.
              o.XLOC = 7;
              o.YLOC = 8;
            };
            add(4, "ALF", false);
            add(9, "DEADEYE", true);
            add(100, "LAST", false);
          }),
          {.ansi = 0}) {
    h.play_as(3);
  }
  DoorHarness h;
};

const std::string kInfoGreeting =
    "Greeting Noble captain!  we have Much extensive knowledge gained\r\n"
    "throughout our travels.  We will provide you with such data on other\r\n"
    "captains at 50,000 cr's each.\r\n\r\n";
// Only 4 and 100 are listed: 9 is dead, 3 is the caller and the other records have no captain.
// Each captain's number is filled up to three places and a blank, so the names line up.
const std::string kInfoList = "#          FLEET CAPTAIN\r\n" + std::string(38, '-') +
                              "\r\n0              DONE!\r\n4   ALF\r\n100 LAST\r\n"
                              "Enter the # to obtain info on [0=EXIT] ";

// A purse of 0 on the rows for 3, 2 and 101 proves an order: these refusals come before the check
// of money, or the message would be about the price. 259 would become 3 in a single byte (259 -
// 256), the caller's own number, yet it must be refused as out of range. Likewise -4 must not turn
// into captain 4.
TEST(Gypsies, CaptainInformationRefusalsInTheirOrder) {
  struct Case {
    std::string answer;
    int32_t money;
    std::string message;
  } cases[] = {
      {"XY", 200000, "QUIT MUMBLING AND SPEAK UP CAPTAIN!!"},
      {"3", 0, "we don't think you need information on YOURSELF!!"},
      {"2", 0, "NO SUCH PLAYER NUMBER!"},
      {"101", 0, "NO SUCH PLAYER NUMBER!"},
      {"-4", 200000, "NO SUCH PLAYER NUMBER!"},
      {"259", 200000, "NO SUCH PLAYER NUMBER!"},
      {"4", 49999, "You can't afford any info, better select '0'!"},
      {"50", 50000, "No Such Captain currently exists!"},
      {"9", 50000, "That Captain recently went to his/her great maker!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    InfoGame g(c.money);
    // The first Return ends the answer; the second is an empty answer to the list shown again, and
    // leaves just as 0 does.
    g.h.keys(c.answer + "\r\r");
    EXPECT_EQ(g.h.run(door::sector::GIVEINFO), -1);
    // After a refusal the list comes back without the greeting.
    EXPECT_EQ(g.h.take(), kInfoGreeting + kInfoList + c.answer + "\r\n\r\n" + c.message + "\r\n\r\n" + kInfoList +
                              "\r\n");
    EXPECT_EQ(g.h.player(3).MONEY, c.money);
  }
}

TEST(Gypsies, CaptainInformationIsSoldUntilDone) {
  InfoGame g;
  // a picks the information on captains, 100 is bought, the blank passes the pause after the
  // report and 0 leaves.
  g.h.keys("a" "100\r" " " "0\r");
  EXPECT_EQ(g.h.run(door::sector::GYPSYINFO), -1);
  const std::string out = g.h.take();
  EXPECT_EQ(out.substr(0, kGypsyMenu.size() + kInfoGreeting.size() + kInfoList.size()),
            kGypsyMenu + kInfoGreeting + kInfoList);
  // Captain 100's status report, then the list again; after 0 the meeting
  // is over and the menu is not offered again.
  EXPECT_NE(out.find("100\r\n" + std::string(78, '=') + "\r\n   Status report of:  LAST\r\n"), std::string::npos);
  EXPECT_NE(out.find("SECTOR: 7/8"), std::string::npos);
  // The size is tested first because the subtraction is unsigned: on shorter output it would wrap
  // round and substr would throw. The 3 is the length of the echoed 0 and its line end.
  EXPECT_TRUE(out.size() > kInfoList.size() + 3 &&
              out.substr(out.size() - kInfoList.size() - 3) == kInfoList + "0\r\n");
  EXPECT_EQ(g.h.player(3).MONEY, 150000);
  EXPECT_EQ(g.h.dir().read("FS_SYSOP.ASC"),
            kGypsyLog + "   -->Meets Travleing GYPSY, Requests info on player!....\r\n");
  EXPECT_EQ(g.h.line().keys_left(), 0u);
}

// --- sector mines and the federal police ---

TEST(MineSector, NoMinesOrNotSure) {
  DoorHarness h(universe(), {.ansi = 0});
  h.play_as(3);
  EXPECT_EQ(h.run(door::sector::MINESECTOR), -1);
  EXPECT_EQ(h.take(), "\r\nSorry, You Don't have any DoomsDay Devices!\r\n");
  h.ctx().CURRENTPLYR.MINES = 2;
  h.keys("x\r");
  EXPECT_EQ(h.run(door::sector::MINESECTOR), -1);
  EXPECT_EQ(h.take(), "\r\nAre You SURE you wish to place a sector mine in this Sector? N\r\n");
  EXPECT_EQ(h.ctx().CURRENTPLYR.MINES, 2);
  EXPECT_FALSE(h.dir().exists("MINED.DAT"));
}

// PLANETNUM -1 stands for a sector with no planet, the one row where the mine is laid. At a planet
// with control 1 the police step in, with 0 or 2 nothing is said, and yet the mine is spent in
// every row: 3 becomes 2.
TEST(MineSector, WhereTheMineGoes) {
  struct Case {
    int16_t planet;
    uint8_t control;
    bool laid, police;
  } cases[] = {{-1, 0, true, false}, {5, 1, false, true}, {5, 2, false, false}, {5, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planet * 1000 + c.control);
    DoorHarness h(universe([](MiniUniverse&, PLAYREC& p) { p.MINES = 3; }), {.ansi = 0});
    h.play_as(3);
    h.ctx().PLANETNUM = c.planet;
    // As a size_t, -1 would be a huge index, so a planet's record is touched only when there is
    // one.
    if (c.planet >= 0) h.ctx().PLANETDATA[static_cast<size_t>(c.planet)].PL_CONTROL = c.control;
    // With such a draw BOB outruns the police and keeps his remaining mines. A higher one would
    // mean an arrest, which takes them all, and the count of 2 below would fail for control 1.
    h.ctx().rng.set_seed(seed_where([](comkit::Rng& r) { return r.random(100) <= 40; }));
    h.keys("y");
    EXPECT_EQ(h.run(door::sector::MINESECTOR), -1);
    const std::string out = h.take();
    const std::string asked = "\r\nAre You SURE you wish to place a sector mine in this Sector? Y\r\n";
    EXPECT_EQ(out.substr(0, asked.size()), asked);
    EXPECT_EQ(h.player(3).MINES, 2);
    EXPECT_EQ(h.dir().exists("MINED.DAT"), c.laid);
    EXPECT_EQ(out.find("ACME FEDERAL POLICE") != std::string::npos, c.police);
    // Without the police the confirmed question is the whole output; whether the mine was laid
    // shows only in MINED.DAT.
    if (!c.police) {
      EXPECT_EQ(out, asked);
    }
  }
}

// A draw of 40 gets away, 41 and 99 are arrested. An arrest halves turns and credits, rounded
// down: 7 turns leave 3 and 1001 credits leave 500, the same figures the screen names as the fine.
// At 1 the half is 0, so no amount is printed and the 1 stays. Getting away spares turns, money
// and mines but brings a bounty of 25. Experience falls by 3 in all three rows.
TEST(Nullify, ArrestedOrOutRun) {
  const std::string head =
      "\x1b[2J\r\nOOPS!! Looks like ya Blew that one!!...This sector is patrolled by the\r\n"
      "ACME FEDERAL POLICE!...They Quickly recover the mine you just dropped \r\n";
  struct Case {
    uint32_t draw;
    uint16_t turns;
    int32_t money;
    uint8_t experience;
    std::string screen;
    uint16_t turns_after;
    int32_t money_after, mines_after, bounty_after;
    uint8_t experience_after;
  } cases[] = {
      {41, 7, 1001, 10,
       "And try to arrest you!  Unfortunately for you, their complete surprise\r\nallows them to easily succeed!\r\n"
       "As your fines & penalties, you are forced to pay:\r\n     3  Turns in the SLAMMER!\r\n"
       "     500  Credits in penalties\r\n",
       3, 500, 0, 0, 7},
      {99, 1, 1, 3,
       "And try to arrest you!  Unfortunately for you, their complete surprise\r\nallows them to easily succeed!\r\n"
       "As your fines & penalties, you are forced to pay:\r\n",
       1, 1, 0, 0, 0},
      {40, 7, 1001, 4,
       "And try to arrest you!  fortunately you are able to out-run them!--However,\r\n"
       "they DID get your LICENSE Number!!\r\n",
       7, 1001, 5, 25, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    DoorHarness h(universe([&](MiniUniverse&, PLAYREC& p) {
                    p.TURNS = c.turns;
                    p.MONEY = c.money;
                    p.EXPERIENCE = c.experience;
                    p.MINES = 5;
                  }),
                  {.ansi = 0});
    h.play_as(3);
    // Pinned to one value and not to a range, so that 40 and 41 test both sides of the limit.
    h.ctx().rng.set_seed(seed_where([&](comkit::Rng& r) { return r.random(100) == c.draw; }));
    EXPECT_EQ(h.run(door::sector::NULLIFY), -1);
    EXPECT_EQ(h.take(), head + c.screen);
    PLAYREC p = h.player(3);
    EXPECT_EQ(p.TURNS, c.turns_after);
    EXPECT_EQ(p.MONEY, c.money_after);
    EXPECT_EQ(p.MINES, c.mines_after);
    EXPECT_EQ(p.BOUNTY, c.bounty_after);
    EXPECT_EQ(p.EXPERIENCE, c.experience_after);
  }
}

}  // namespace
