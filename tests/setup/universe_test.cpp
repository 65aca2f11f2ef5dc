// The universe reset, through the files `farspcfg -R` writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "globals/records.h"
#include "setup/universe.h"
#include "tests/support/support.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using globals::RACEREC;
using globals::SPACEJUNK;
using testing_support::decode_all;
using testing_support::RunResult;
using testing_support::TempDir;

// Binary mode keeps the line ends as they are in the file. If the file can't be opened the result
// is an empty string, without an error here.
std::string shipped_names() {
  std::ifstream in(std::string(FARSPAN_SOURCE_DIR) + "/data/PL_NAME.SYS", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string defaults_bytes(const globals::DFLTREC& d) {
  auto b = globals::encode_record(d);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// Despite its name this resets only if the arguments ask for it; the command-line tests also pass
// lists that must not reset anything.
RunResult reset(const TempDir& dir, std::vector<std::string> args = {"-R"}) {
  testing_support::RunOptions o;
  o.args = std::move(args);
  return testing_support::run_program("farspcfg", dir.path(), o);
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
int count_of(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
  return n;
}

// Race 1 is left out because the draw skips it; it belongs to Malachi's record and planets.
bool new_race(int r) { return r == 0 || (r >= 2 && r <= 9); }

// A universe reset once with non-default defaults, shared by the checks below.
class ResetUniverse : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite. Names and defaults must be in place before the
  // reset reads them, and the files are decoded after it. The tests share the result and must not
  // change it. The defaults differ from the built-in ones, such as 77 turns against 50, so a value
  // from the wrong source shows.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    dir_->write("PL_NAME.SYS", shipped_names());
    globals::DFLTREC d;
    d.BEGINMONEY = 31234;
    d.DAYTURNS = 77;
    d.BEGINCRUISER = 12;
    d.BEGINFREIGHTERS = 3;
    d.BEGINENGINE = 2;
    d.BEGINWEAPON = 1;
    dir_->write("FARSPAN.DEF", defaults_bytes(d));
    result_ = new RunResult(reset(*dir_));
    players_ = decode_all<PLAYREC>(dir_->read("PLAYERS.DAT"));
    planets_ = decode_all<PLANETREC>(dir_->read("PLANET.DAT"));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }
  // Static because SetUpTestSuite has no fixture object to work on; the tests reach the same data
  // through their own objects.
  static TempDir* dir_;
  static RunResult* result_;
  static std::vector<PLAYREC> players_;
  static std::vector<PLANETREC> planets_;
};
TempDir* ResetUniverse::dir_ = nullptr;
RunResult* ResetUniverse::result_ = nullptr;
std::vector<PLAYREC> ResetUniverse::players_;
std::vector<PLANETREC> ResetUniverse::planets_;

TEST_F(ResetUniverse, WritesFilesOfTheirExactSizes) {
  EXPECT_EQ(result_->exit_code, 0) << result_->out;
  // The sizes are whole records: 102 captains of 619 bytes, 352 planets of 224, 51 debris patches
  // of 77 and 11 races of 42.
  EXPECT_EQ(dir_->size("PLAYERS.DAT"), 63138);
  EXPECT_EQ(dir_->size("PLANET.DAT"), 78848);
  EXPECT_EQ(dir_->size("DEBRIS.DAT"), 3927);
  EXPECT_EQ(dir_->size("RACE.SYS"), 462);
  EXPECT_NE(result_->out.find("ALL DATA FILES RECREATED, GAME NOW READY FOR PLAY!!"), std::string::npos);
  EXPECT_NE(result_->out.find("Program terminated\r\nHalt code = 0\r\nNormal termination"), std::string::npos);
}

TEST_F(ResetUniverse, BlankCaptainsTakeTheDefaults) {
  ASSERT_EQ(players_.size(), 102u);
  // Records 0 to 2 are special and have their own test; 3 to 101 are the ordinary captains.
  for (int n = 3; n <= 101; ++n) {
    const PLAYREC& p = players_[n];
    SCOPED_TRACE(n);
    // An unused name is 35 spaces, not an empty string, so code that looks for a free record must
    // not test for length zero.
    EXPECT_EQ(p.NAME.str(), std::string(35, ' '));
    EXPECT_EQ(p.ALIAS.str(), std::string(35, ' '));
    EXPECT_EQ(p.LASTPLAY.str(), "00/00/00");
    EXPECT_EQ(p.XLOC, 500);
    EXPECT_EQ(p.YLOC, 500);
    EXPECT_EQ(p.TURNS, 77);
    EXPECT_EQ(p.MONEY, 31234);
    EXPECT_EQ(p.CRUISERS, 12);
    EXPECT_EQ(p.FREIGHTERS, 3);
    EXPECT_EQ(p.ENGINETYPE, 2);
    EXPECT_EQ(p.WEAPONTYPE, 1);
    EXPECT_EQ(p.ENG_EFFECT, 100);
    EXPECT_EQ(p.WEAPON_EFFECT, 100);
    EXPECT_EQ(p.EXPERIENCE, 0);
    EXPECT_EQ(p.BOUNTY, 0);
    EXPECT_EQ(p.SHIELDS, 0);
    EXPECT_EQ(p.PROTECT, 0);
    EXPECT_EQ(p.TEAM, -1);
    EXPECT_EQ(p.TEAMLEADER, -1);
    EXPECT_EQ(p.TEAMNAME.str(), std::string(30, ' '));
    EXPECT_TRUE(new_race(p.RACE)) << int(p.RACE);
    EXPECT_FALSE(p.DEAD || p.VIEWED);
    EXPECT_TRUE(std::none_of(p.VISIT.begin(), p.VISIT.end(), [](bool v) { return v; }));
    EXPECT_TRUE(std::all_of(p.COMMODITIES.begin(), p.COMMODITIES.end(), [](int32_t c) { return c == 0; }));
  }
}

TEST_F(ResetUniverse, SpecialCaptains) {
  const PLAYREC& acme = players_[1];
  EXPECT_EQ(acme.NAME.str(), "Acme Humanities");
  EXPECT_EQ(acme.ALIAS.str(), "Acme Humanities");
  EXPECT_EQ(acme.XLOC, 0);
  EXPECT_EQ(acme.TURNS, 50);
  EXPECT_EQ(acme.MONEY, 1000000);
  EXPECT_EQ(acme.CRUISERS, 1000000);
  EXPECT_EQ(acme.FREIGHTERS, 50000);
  EXPECT_EQ(acme.ENGINETYPE, 10);
  EXPECT_EQ(acme.WEAPONTYPE, 7);
  EXPECT_EQ(acme.EXPERIENCE, 100);
  EXPECT_EQ(acme.SHIELDS, 5000);
  EXPECT_EQ(acme.PROTECT, 200);
  EXPECT_EQ(acme.RACE, 0);
  EXPECT_EQ(acme.TEAM, -1);

  const PLAYREC& horde = players_[2];
  EXPECT_EQ(horde.NAME.str(), "MALACHI");
  EXPECT_EQ(horde.TURNS, 0);
  EXPECT_EQ(horde.MONEY, 100000);
  EXPECT_EQ(horde.CRUISERS, 10000);
  EXPECT_EQ(horde.FREIGHTERS, 500);
  EXPECT_EQ(horde.ENGINETYPE, 9);
  EXPECT_EQ(horde.EXPERIENCE, 20);
  EXPECT_EQ(horde.BOUNTY, 25);
  EXPECT_EQ(horde.SHIELDS, 1000);
  EXPECT_EQ(horde.PROTECT, 0);
  EXPECT_EQ(horde.RACE, 1);
  for (int32_t c : horde.COMMODITIES) EXPECT_EQ(c, 1500);

  // Record 0 mixes both sources: turns, money and ships follow the defaults file, while engine,
  // weapon and experience are fixed. Its position is Malachi's home, which the planet tests below
  // read from here.
  const PLAYREC& sys = players_[0];
  EXPECT_EQ(sys.NAME.str(), "SYSTEM RECORD");
  EXPECT_EQ(sys.TURNS, 77);
  EXPECT_EQ(sys.MONEY, 31234);
  EXPECT_EQ(sys.CRUISERS, 12);
  EXPECT_EQ(sys.FREIGHTERS, 3);
  EXPECT_EQ(sys.ENGINETYPE, 10);
  EXPECT_EQ(sys.WEAPONTYPE, 7);
  EXPECT_EQ(sys.EXPERIENCE, 100);
  EXPECT_EQ(sys.BOUNTY, 25);
  EXPECT_EQ(sys.SHIELDS, 0);
  EXPECT_EQ(sys.SCANNER, 1);
  EXPECT_EQ(sys.PROTECT, 250);
  EXPECT_EQ(sys.RACE, 1);
  for (int32_t c : sys.COMMODITIES) EXPECT_EQ(c, 0);
  // Engine type 10 lies past the engine table; lookups of it are bounded.
  for (const PLAYREC* p : {&acme, &sys}) {
    EXPECT_EQ(globals::engine_name(p->ENGINETYPE), "unknown??");
    EXPECT_EQ(globals::engine_cost(p->ENGINETYPE), 0);
  }
  // Malachi's home lies on an edge of the map.
  const bool on_edge = (sys.YLOC == 0 && sys.XLOC < 950) || (sys.XLOC == 950 && sys.YLOC < 950) ||
                       (sys.YLOC == 950 && sys.XLOC < 950) || (sys.XLOC == 0 && sys.YLOC < 950);
  // There is one term for each side of the square from 0 to 950. The running coordinate stays
  // below 950 because it comes from a draw of 0 to 949: 950/300 lies on the second side, while
  // 950/950 is on none.
  EXPECT_TRUE(on_edge) << sys.XLOC << "/" << sys.YLOC;
}

TEST_F(ResetUniverse, HomePlanetOfTheCompany) {
  const PLANETREC& p = planets_[0];
  EXPECT_EQ(p.NAME.str(), "Greater Belultar Prime");
  EXPECT_EQ(p.CONTROL, 1);
  EXPECT_EQ(p.XLOC, 500);
  EXPECT_EQ(p.YLOC, 500);
  EXPECT_EQ(p.STARTX, 500);
  EXPECT_EQ(p.STARTY, 500);
  EXPECT_EQ(p.XMOVE, 0);
  EXPECT_EQ(p.YMOVE, 1);
  // The population is a real number, so its whole part is compared.
  EXPECT_EQ(p.POPULATION.trunc(), 1000);
  EXPECT_EQ(p.GROWTH, 100);
  EXPECT_EQ(p.AVCRUISER, 5000);
  EXPECT_EQ(p.CPRICE, 402);
  EXPECT_EQ(p.AVFREIGHT, 1500);
  EXPECT_EQ(p.FPRICE, 2320);
  EXPECT_EQ(p.AVCARRIERS, 2400);
  EXPECT_EQ(p.PCPRICE, 9100);
  EXPECT_EQ(p.AVMINES, 250);
  EXPECT_EQ(p.PRODUCTION, 0);
  EXPECT_EQ(p.RACE, 0);
  EXPECT_EQ(p.SALES, 255);
}

// Checks the price list against the stock of the same planet. Prices 0 to 12 are worked out with
// the program's own PRICED, whose figures the last tests pin down; commodity 13 has a fixed stock
// and price. Call it under a SCOPED_TRACE, or a failure won't say which planet it was.
void expect_priced(const PLANETREC& p) {
  for (int c = 0; c <= 12; ++c)
    EXPECT_EQ(p.PRICELIST[c], setup::PRICED(p.COMMODITIES[c], globals::BASEPRICE[c])) << "commodity " << c;
  EXPECT_EQ(p.COMMODITIES[13], 25000);
  EXPECT_EQ(p.PRICELIST[13], 1000);
}

TEST_F(ResetUniverse, CompanyPlanets) {
  std::set<int32_t> forts;
  for (int i = 1; i < 150; ++i) {
    const PLANETREC& p = planets_[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.CONTROL, 1);
    EXPECT_TRUE(p.XLOC >= 250 && p.XLOC <= 749 && p.YLOC >= 250 && p.YLOC <= 749);
    EXPECT_TRUE(p.FORTS >= 75 && p.FORTS <= 474);
    EXPECT_TRUE(p.CRUISERS >= 10000 && p.CRUISERS <= 34999);
    const int64_t pop = p.POPULATION.trunc();
    EXPECT_TRUE(pop >= 750 && pop <= 999);
    // Growth follows the population: a tenth of it in whole numbers, less 6 to plus 8. For 750
    // people that allows 69 to 83.
    EXPECT_TRUE(p.GROWTH >= pop / 10 - 6 && p.GROWTH <= pop / 10 + 8) << p.GROWTH;
    const int64_t troops = p.TROOPS.trunc();
    EXPECT_TRUE(troops >= 2000 && troops <= 2999);
    EXPECT_LE(p.COMMODITIES[9], 0);  // the company always buys entertainment
    expect_priced(p);
    EXPECT_TRUE(new_race(p.RACE));
    EXPECT_EQ(p.AVMINES, 0);
    ASSERT_TRUE(p.PRODUCTION >= 1 && p.PRODUCTION <= 4);
    // The kind of production decides which one of the three ship stocks is filled. Kind 1 leaves
    // all of them at zero, and a ship type that isn't made keeps its base price.
    EXPECT_EQ(p.AVCRUISER != 0, p.PRODUCTION == 2);
    EXPECT_EQ(p.AVFREIGHT != 0, p.PRODUCTION == 3);
    EXPECT_EQ(p.AVCARRIERS != 0, p.PRODUCTION == 4);
    if (p.PRODUCTION == 2) {
      EXPECT_TRUE(p.AVCRUISER >= 2000 && p.AVCRUISER <= 4999);
      EXPECT_EQ(p.CPRICE, setup::PRICE_IT(p.AVCRUISER, 3000, 450));
    } else {
      EXPECT_EQ(p.CPRICE, globals::kCruiserBasePrice);
    }
    EXPECT_EQ(p.FPRICE, p.PRODUCTION == 3 ? setup::PRICE_IT(p.AVFREIGHT, 1000, 2500) : globals::kFreighterBasePrice);
    EXPECT_EQ(p.PCPRICE, p.PRODUCTION == 4 ? setup::PRICE_IT(p.AVCARRIERS, 1000, 10000) : globals::kCarrierBasePrice);
    // 149 draws from 400 possible values should give about 125 different ones, so the limit of 60
    // below leaves plenty of room for chance while still catching planets that repeat.
    forts.insert(p.FORTS);
  }
  // Planets made within one tick of the clock still differ.
  EXPECT_GT(forts.size(), 60u);
}

TEST_F(ResetUniverse, MalachiPlanetsAndHome) {
  // The home was drawn at random, so the expected area is taken from record 0 rather than written
  // as numbers.
  const int hx = players_[0].XLOC, hy = players_[0].YLOC;
  for (int i = 150; i < 176; ++i) {
    const PLANETREC& p = planets_[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.CONTROL, 2);
    // The planets lie 0 to 24 steps from the home in both directions. With the home at 950/300
    // that is 950 to 974 by 300 to 324.
    EXPECT_TRUE(p.XLOC >= hx && p.XLOC <= hx + 24 && p.YLOC >= hy && p.YLOC <= hy + 24);
    EXPECT_TRUE(p.FORTS >= 50 && p.FORTS <= 124);
    EXPECT_TRUE(p.CRUISERS >= 2500 && p.CRUISERS <= 17499);
    const int64_t pop = p.POPULATION.trunc();
    // The population comes from one of two separate bands; values between them, such as 300, are
    // wrong.
    EXPECT_TRUE((pop >= 350 && pop <= 359) || (pop >= 240 && pop <= 279)) << pop;
    EXPECT_LE(p.COMMODITIES[10], 0);  // Malachi always buys cryonics
    expect_priced(p);
    EXPECT_TRUE(p.GROWTH >= 5 && p.GROWTH <= 54);
    EXPECT_EQ(p.AVCRUISER, 500);
    EXPECT_EQ(p.AVFREIGHT, 150);
    EXPECT_EQ(p.AVCARRIERS, 0);
    EXPECT_EQ(p.TROOPS.trunc(), 500);
    EXPECT_EQ(p.RACE, 1);
    EXPECT_EQ(p.PRODUCTION, 0);
    EXPECT_EQ(p.CPRICE, globals::kCruiserBasePrice);
    EXPECT_EQ(p.FPRICE, globals::kFreighterBasePrice);
    EXPECT_EQ(p.PCPRICE, globals::kCarrierBasePrice);
  }
}

TEST_F(ResetUniverse, UnownedPlanetsAndTheRogue) {
  const int hx = players_[0].XLOC, hy = players_[0].YLOC;
  for (int i = 176; i <= 351; ++i) {
    const PLANETREC& p = planets_[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(p.CONTROL, 0);
    EXPECT_TRUE(p.XLOC <= 1000 && p.YLOC <= 1000);
    EXPECT_TRUE(std::all_of(p.COMMODITIES.begin(), p.COMMODITIES.end(), [](int32_t c) { return c == 0; }));
    EXPECT_EQ(p.FORTS, 0);
    EXPECT_EQ(p.POPULATION.trunc(), 0);
    EXPECT_EQ(p.CPRICE, globals::kCruiserBasePrice);
    EXPECT_EQ(p.SALES, 255);
    EXPECT_EQ(p.STARTX, p.XLOC);
    EXPECT_EQ(p.STARTY, p.YLOC);
    // The rogue shares the checks above, but its type is 4 and its place isn't held to the areas
    // kept free below, so it leaves the loop here.
    if (i == 351) continue;
    EXPECT_TRUE(new_race(p.RACE));
    EXPECT_TRUE(p.PTYPE >= 1 && p.PTYPE <= 3);
    // The two axes differ by one: an X of 250 is still outside the company's area, while a Y of
    // 250 is inside it.
    const bool central = p.XLOC >= 251 && p.XLOC <= 750 && p.YLOC >= 250 && p.YLOC <= 750;
    // The area kept free reaches to 25, one step past the 24 that Malachi's own planets use.
    const bool malachi = p.XLOC >= hx && p.XLOC <= hx + 25 && p.YLOC >= hy && p.YLOC <= hy + 25;
    EXPECT_FALSE(central || malachi) << p.XLOC << "/" << p.YLOC;
  }
  const PLANETREC& rogue = planets_[351];
  EXPECT_EQ(rogue.NAME.str(), "THE ROGUE");
  EXPECT_EQ(rogue.PTYPE, 4);
  EXPECT_EQ(rogue.RACE, 0);
}

TEST_F(ResetUniverse, NoTwoPlanetsShareASpotAndNamesFollowTheFile) {
  std::set<std::pair<int, int>> spots;
  for (const PLANETREC& p : planets_) spots.insert({p.XLOC, p.YLOC});
  // The set drops equal pairs, so 352 entries means that no position occurs twice, the rogue's
  // included.
  EXPECT_EQ(spots.size(), 352u);
  std::istringstream names(shipped_names());
  std::string line;
  for (int i = 0; i < 351 && std::getline(names, line); ++i) {
    // getline takes off the line feed but leaves the carriage return. On a line holding nothing
    // else the search gives npos, npos + 1 wraps to 0, and the whole line is erased.
    line.erase(line.find_last_not_of("\r") + 1);
    EXPECT_EQ(planets_[i].NAME.str(), line);
  }
}

TEST_F(ResetUniverse, DebrisPatches) {
  auto junk = decode_all<SPACEJUNK>(dir_->read("DEBRIS.DAT"));
  ASSERT_EQ(junk.size(), 51u);
  for (const SPACEJUNK& j : junk) {
    EXPECT_TRUE(j.ACTIVE);
    EXPECT_LT(j.DEBRISX, 1000);
    EXPECT_LT(j.DEBRISY, 1000);
    // Items count from 1, not 0. A fresh patch holds something in items 1, 5 to 7 and 17, and the
    // other thirteen must be zero.
    for (int item = 1; item <= 18; ++item) {
      const int32_t v = j.item(item);
      if (item == 1)
        EXPECT_TRUE(v >= 1 && v <= 5);
      else if (item >= 5 && item <= 7)
        EXPECT_TRUE(v >= 1 && v <= 20);
      else if (item == 17)
        EXPECT_TRUE(v >= 5 && v <= 44);
      else
        EXPECT_EQ(v, 0) << "item " << item;
    }
  }
}

TEST_F(ResetUniverse, RaceMatrix) {
  auto races = decode_all<RACEREC>(dir_->read("RACE.SYS"));
  ASSERT_EQ(races.size(), 11u);
  for (int j = 0; j <= 10; ++j) {
    EXPECT_EQ(races[j].NAME.str(), std::string(globals::RACELIST[j]));
    for (int k = 0; k <= 10; ++k) {
      const int v = races[j].RELATION[k];
      // The relation must be the same from both sides, so a change to one cell has to be made to
      // its mirror cell too.
      EXPECT_EQ(v, races[k].RELATION[j]) << j << "," << k;
      // The order of these cases matters. Race 1 gets 100 with itself before the zero rule
      // applies, and races 0 and 1 give 0 before the rule for 50.
      if (j == k)
        EXPECT_EQ(v, 100);
      else if (j == 1 || k == 1)
        EXPECT_EQ(v, 0);
      else if (j == 0 || k == 0)
        EXPECT_EQ(v, 50);
      else
        EXPECT_LE(v, 99);
    }
  }
}

// --- what the sysop sees ---

TEST(ResetScreen, HeadingsAndOneDotPerRecordWritten) {
  TempDir dir;
  dir.write("PL_NAME.SYS", shipped_names());
  RunResult r = reset(dir);
  ASSERT_EQ(r.exit_code, 0);
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  struct Step {
    std::string heading;
    size_t dots;
  };
  // The headings give round numbers but the dots count the records written: 102 for "100 players",
  // 352 for "350 Planets" and 51 for "50 starting locations".
  for (const Step& s : std::vector<Step>{{"RESTARTING PLAYERS DATA (for 100 players)", 102},
                                        {"PLANETS DATA (for 350 Planets)", 352},
                                        {"Some SPACE DEBRIS (for 50 starting locations)", 51},
                                        {"Alien Race Matrix! ", 11}})
    EXPECT_NE(r.out.find(cyan + s.heading + "\r\n" + white + std::string(s.dots, '.') + "\r\n"), std::string::npos)
        << s.heading;
  // Begins with the eleven dots of the race matrix, which ties the clean-up to the place right
  // after it.
  EXPECT_NE(r.out.find(std::string(11, '.') + "\r\nDone!\r\n" + cyan +
                       "CLEANING UP OLD LOTTERY, MESSAGE, and PLAYER FILES...\r\n" + white + "DONE!\r\n\r\n\r\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("         pausing for a few seconds...\r\n"), std::string::npos);
}

// --- the order of the draws, replayed from a fixed seed ---

int replay_newrace(comkit::Rng& rng) {
  // Repeats the program's draw: a fraction times 10, chopped to 0 to 9, and drawn again on a 1. So
  // 0.57 gives race 5, and 0.15 gives 1 and costs a further draw. Those extra draws count, as all
  // later values depend on how many numbers were used.
  int race;
  do race = static_cast<int>((globals::Real6::from_double(rng.random_real()) * globals::Real6(10)).trunc());
  while (race == 1);
  return race;
}

TEST(ResetDraws, CaptainRacesMalachisHomeAndTheHomePlanetFollowOneSequence) {
  for (uint32_t seed : {1u, 4242u}) {
    TempDir dir;
    dir.write("PL_NAME.SYS", shipped_names());
    testing_support::RunOptions o;
    o.args = {"-R"};
    o.env["FARSPAN_SEED"] = std::to_string(seed);
    ASSERT_EQ(testing_support::run_program("farspcfg", dir.path(), o).exit_code, 0);
    auto players = decode_all<PLAYREC>(dir.read("PLAYERS.DAT"));
    auto planets = decode_all<PLANETREC>(dir.read("PLANET.DAT"));
    ASSERT_EQ(players.size(), 102u);
    ASSERT_EQ(planets.size(), 352u);

    // A second generator with the program's seed. From here on each draw must come in the
    // program's order and with the same limit, or everything after it is off.
    comkit::Rng rng;
    rng.set_seed(seed);
    // Records 0 to 2 use up draws as well, although their race is fixed afterwards. Leaving them
    // out would shift all the captains that follow.
    for (int n = 0; n <= 101; ++n) {
      const int race = replay_newrace(rng);
      if (n >= 3) {
        EXPECT_EQ(players[n].RACE, race) << "captain " << n;
      }
    }
    int hx = 0, hy = 0;
    // The first draw picks the side and the second the place along it. The coordinate a case
    // doesn't set stays 0, so case 0 has Y at 0 and the default has X at 0.
    switch (rng.random(4)) {
      case 0: hx = static_cast<int>(rng.random(950)); break;
      case 1: hx = 950, hy = static_cast<int>(rng.random(950)); break;
      case 2: hx = static_cast<int>(rng.random(950)), hy = 950; break;
      default: hy = static_cast<int>(rng.random(950)); break;
    }
    EXPECT_EQ(players[0].XLOC, hx);
    EXPECT_EQ(players[0].YLOC, hy);

    // Planet 0: its first position (replaced by 500/500), its type, then the
    // company's values; it draws no race.
    rng.random(1000), rng.random(1000);
    const PLANETREC& home = planets[0];
    EXPECT_EQ(home.PTYPE, rng.random(3) + 1);
    EXPECT_EQ(home.FORTS, static_cast<int32_t>(rng.random(400)) + 75);
    EXPECT_EQ(home.CRUISERS, static_cast<int32_t>(rng.random(25000)) + 10000);
    rng.random(250);  // the population, overridden by 1000
    for (int c = 0; c <= 12; ++c) {
      int32_t q = setup::QUANITY(rng, setup::kCompanyBaseQnty[c]);
      // Commodity 9 is turned into demand after the draw, so a stock of 3000 becomes -3000 and the
      // number of draws stays the same.
      if (c == 9 && q > 0) q = -q;
      EXPECT_EQ(home.COMMODITIES[c], q) << "commodity " << c;
    }
    rng.random(1000), rng.random(8);  // the growth, overridden by 100
    EXPECT_EQ(home.TROOPS.trunc(), static_cast<int64_t>(rng.random(1000)) + 2000);
  }
}

// --- which files a reset removes ---

struct CleanupCase {
  // Written before the reset. The other two lists divide these files between them, so that none
  // goes unchecked.
  std::vector<std::string> present;
  std::vector<std::string> deleted;
  std::vector<std::string> kept;
};

TEST(ResetCleanup, DeletesTheOldGameAndKeepsTheLogsAndSettings) {
  // The first case shows the limits: player files 0 to 100 go, whatever the case of their letters,
  // and 101 stays. The other two show that the lottery file goes only when a message file is there
  // as well.
  const std::vector<CleanupCase> cases = {
      {{"MINED.DAT", "MSGHDR.DAT", "LOTTERY.DAT", "WINNING.TXT", "TEAM.DAT", "PLAYERS.0", "players.57", "PLAYERS.100",
        "PLAYERS.101", "FSNEWS.ASC", "FS_SYSOP.ASC", "FARSPAN.CFG"},
       {"MINED.DAT", "MSGHDR.DAT", "LOTTERY.DAT", "WINNING.TXT", "TEAM.DAT", "PLAYERS.0", "players.57", "PLAYERS.100"},
       {"PLAYERS.101", "FSNEWS.ASC", "FS_SYSOP.ASC", "FARSPAN.CFG"}},
      // Without a message base the lottery file stays.
      {{"LOTTERY.DAT", "MSGTEXT.DAT"}, {"LOTTERY.DAT", "MSGTEXT.DAT"}, {}},
      {{"LOTTERY.DAT"}, {}, {"LOTTERY.DAT"}},
  };
  for (const CleanupCase& c : cases) {
    TempDir dir;
    dir.write("PL_NAME.SYS", shipped_names());
    for (const auto& f : c.present) dir.write(f, "old game\r\n");
    ASSERT_EQ(reset(dir).exit_code, 0);
    for (const auto& f : c.deleted) EXPECT_FALSE(dir.exists(f)) << f;
    for (const auto& f : c.kept) EXPECT_EQ(dir.read(f), "old game\r\n") << f;
    // No defaults file was written beforehand, so the reset must have created one with the
    // built-in values.
    EXPECT_EQ(dir.read("FARSPAN.DEF"), defaults_bytes(globals::DFLTREC{}));
  }
}

// --- the command line ---

TEST(ResetCommandLine, ResetsOncePerRArgumentAndNeverShowsTheMenu) {
  // Each list is paired with the number of resets expected. Either case of the letter works, a
  // repeated option resets again, and "/R" or an unknown word does nothing but still ends with
  // code 0.
  const std::vector<std::pair<std::vector<std::string>, int>> cases = {
      {{"-r"}, 1}, {{"-R", "-r"}, 2}, {{"-R", "other"}, 1}, {{"other"}, 0}, {{"/R"}, 0}};
  for (const auto& [args, resets] : cases) {
    TempDir dir;
    dir.write("PL_NAME.SYS", shipped_names());
    RunResult r = reset(dir, args);
    SCOPED_TRACE(args.front());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(count_of(r.out, "RESTARTING CURRENT GAME!"), resets);
    // This heading belongs to the last data file, the one counted above to the start. Equal counts
    // show that each reset went through to the end.
    EXPECT_EQ(count_of(r.out, "Alien Race Matrix! "), resets);
    EXPECT_EQ(r.out.find("A: select BBS PATH"), std::string::npos);
    EXPECT_EQ(dir.exists("PLAYERS.DAT"), resets > 0);
  }
}

TEST(ResetCommandLine, EndsWithAClearedScreenAndTheNormalReport) {
  const std::string report = "Program terminated\r\nHalt code = 0\r\nNormal termination\r\n";
  {
    TempDir dir;
    RunResult r = reset(dir, {"other"});
    EXPECT_EQ(r.out, "C:\\QUICKBBS\\FARSPAN Dorinfo1.def-not located!, Local Useage Assummed!\r\n\x1b[2J" + report);
  }
  {
    TempDir dir;
    dir.write("PL_NAME.SYS", shipped_names());
    RunResult r = reset(dir, {"-r"});
    const std::string tail = "\x1b[0;0;36;40m         pausing for a few seconds...\r\n\x1b[0;1;37;40m\x1b[2J" + report;
    // Without this check a shorter output would make the unsigned subtraction below wrap, and
    // substr would throw instead of reporting a failure.
    ASSERT_GE(r.out.size(), tail.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
  }
}

// --- bad input ---

TEST(ResetInput, MissingNameFileIsReportedBeforeAnythingIsRewritten) {
  TempDir dir;
  // Old contents that no reset would write, so even a partial rewrite before the missing file is
  // noticed would show.
  dir.write("PLAYERS.DAT", "the old captains");
  dir.write("MINED.DAT", "old mines");
  RunResult r = reset(dir);
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_NE(r.out.find("PL_NAME.SYS file missing! Please inform SYSOP!"), std::string::npos);
  EXPECT_NE(r.out.find("Halt code = 4"), std::string::npos);
  EXPECT_EQ(dir.read("PLAYERS.DAT"), "the old captains");
  EXPECT_EQ(dir.read("MINED.DAT"), "old mines");
  EXPECT_FALSE(dir.exists("PLANET.DAT"));
}

TEST(ResetInput, ShortNameFileWithLongLinesAndBareLineFeeds) {
  TempDir dir;
  const std::string long_name = "An Uncommonly Long Planet Name Beyond Reason";
  // Covers four things at once: a lower-case file name, bare line feeds, a name of 44 characters,
  // and a last line without a line end.
  dir.write("pl_name.sys", "Alpha\n" + long_name + "\nGamma");
  ASSERT_EQ(reset(dir).exit_code, 0);
  auto planets = decode_all<PLANETREC>(dir.read("PLANET.DAT"));
  ASSERT_EQ(planets.size(), 352u);
  EXPECT_EQ(planets[0].NAME.str(), "Alpha");
  // Longer names are cut at the 35 characters of the field, here after "Beyo".
  EXPECT_EQ(planets[1].NAME.str(), long_name.substr(0, 35));
  EXPECT_EQ(planets[2].NAME.str(), "Gamma");
  for (int i = 3; i <= 350; ++i) EXPECT_EQ(planets[i].NAME.str(), "") << i;
  EXPECT_EQ(planets[351].NAME.str(), "THE ROGUE");
}

TEST(ResetInput, DefaultsFileOfTheWrongSize) {
  TempDir dir;
  dir.write("PL_NAME.SYS", shipped_names());
  // The length is given because the text holds a NUL, at which the string would otherwise end. A
  // full file has 13 bytes.
  dir.write("FARSPAN.DEF", std::string("\x05\x01\x00", 3));
  RunResult r = reset(dir);
  EXPECT_EQ(r.exit_code, 0);
  // The cut-short file is not taken for values: the built-in defaults are.
  auto players = decode_all<PLAYREC>(dir.read("PLAYERS.DAT"));
  ASSERT_EQ(players.size(), 102u);
  EXPECT_EQ(players[50].MONEY, 25000);
  EXPECT_EQ(players[50].TURNS, 50);
}

// --- the generation rules themselves ---

TEST(GenerationRules, PricesChopAndRoundAsTheRealArithmeticDoes) {
  struct Priced {
    int32_t amount, base, expected;
  };
  // The cases fit base * (2 - |amount| / 10000): stock and demand of the same size cost the same.
  // For -2500 at base 150 that is 150 * 1.75 = 262.5, rounded up to 263; for 12000 at 100 it is
  // 100 * 0.8 = 80.
  for (const Priced& c : std::vector<Priced>{
           {0, 250, 500}, {5000, 200, 300}, {-5000, 200, 300}, {-2500, 150, 263}, {12000, 100, 80}, {10000, 75, 75}})
    EXPECT_EQ(setup::PRICED(c.amount, c.base), c.expected) << c.amount << " " << c.base;
  struct PriceIt {
    int32_t quantity, base, price, expected;
  };
  // Two rules meet at the base quantity. Below it the price grows as price * base / quantity, so
  // 500 of 1000 doubles 2500 to 5000. Above it the price falls as price * (2 - quantity / base),
  // so 1250 of 1000 gives 10000 * 0.75 = 7500.
  for (const PriceIt& c : std::vector<PriceIt>{{1500, 1000, 2500, 1250},
                                               {500, 1000, 2500, 5000},
                                               {250, 1000, 10000, 40000},
                                               {3000, 3000, 450, 450},
                                               {1250, 1000, 10000, 7500}})
    EXPECT_EQ(setup::PRICE_IT(c.quantity, c.base, c.price), c.expected) << c.quantity;
}

TEST(GenerationRules, QuantityIsStockOrDemand) {
  comkit::Rng rng;
  rng.set_seed(12345);
  bool stock = false, demand = false;
  for (int i = 0; i < 200; ++i) {
    const int32_t q = setup::QUANITY(rng, 2000);
    // For a base of 2000 the result is either stock, 2000 to 4999, or demand from -2000, which can
    // still end as a small stock of up to 499. Nothing falls between 500 and 1999, so 2000
    // separates the two kinds.
    EXPECT_TRUE((q >= 2000 && q <= 4999) || (q >= -2000 && q <= 499)) << q;
    (q >= 2000 ? stock : demand) = true;
  }
  // The range check would pass with one kind alone, so both must have turned up within the 200
  // draws.
  EXPECT_TRUE(stock && demand);
}

}  // namespace
