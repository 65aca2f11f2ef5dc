// The police, the pirates with their bribe and the empire's home fleet,
// driven in-process under fixed seeds: the screen, the records and the logs.
#include <gtest/gtest.h>

#include <string>

#include "door/call/call.h"
#include "door/combat/combat.h"
#include "tests/door/combat/battle_model.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using globals::Real6;
using testing_support::DoorHarness;
using namespace battle_model;

// Equal seeds give equal streams. The tests rely on this to redo by hand the draws that a routine
// makes inside the harness.
comkit::Rng seeded(uint32_t seed) {
  comkit::Hooks h;
  h.seed = seed;
  return comkit::Rng(h);
}

// The first seed from 1 on whose first draw of 0..n-1 satisfies `want`.
template <class F>
uint32_t seed_where(uint32_t n, F want) {
  // The search has no upper limit, so `want` must accept at least one value in 0..n-1 or the loop
  // never ends.
  for (uint32_t s = 1;; ++s) {
    comkit::Rng r = seeded(s);
    // `n` has to be the bound of the routine's own first draw, as a draw with another bound says
    // nothing about what the routine will see. The bribe offer draws from 100, the cloaking device
    // from 101.
    if (want(r.random(n))) return s;
  }
}

// The search resumes one character after each hit, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + 1)) ++n;
  return n;
}

// The opponent the police or pirates bring, built by hand from the captain.
PLAYREC opponent(PLAYREC spare, const PLAYREC& c, int32_t cruisers, int32_t shields, const std::string& name,
                 const std::string& alias) {
  // `spare` is a by-value copy, and fields not set here keep what the record held before. That
  // matters when the same record serves for a second battle.
  spare.NAME = name;
  spare.ALIAS = alias;
  spare.CRUISERS = cruisers;
  spare.SHIELDS = shields;
  // A captain without weapons still meets type 3. Otherwise the captain's own type is used, capped
  // at 7, so 9 would become 7.
  spare.WEAPONTYPE = c.WEAPONTYPE == 0 ? 3 : std::min<uint8_t>(c.WEAPONTYPE, 7);
  spare.EXPERIENCE = c.EXPERIENCE;
  spare.WEAPON_EFFECT = 100;
  spare.DEAD = false;
  return spare;
}

// Fixture that plays one encounter routine as captain 3 and keeps the finished harness, so that a
// test can look at the records, flags and logs after the screen text. Tests edit `u`, directly or
// through `me`, and then call `run`; `h` is null until the first call and afterwards belongs to
// the latest one.
class Encounter : public ::testing::Test {
 protected:
  void SetUp() override {
    u = testing_support::mini_universe();
    me = &captain(u, 3, "ZED", {1000, 5000, 7, 100, 0});
  }
  // Passed as `expected_code` when a battle's outcome is not predicted; `run` then leaves the exit
  // code unchecked.
  static constexpr int kAnyEnd = -2;
  std::string run(uint32_t seed, void (*routine)(door::DoorContext&), const std::string& keys = "",
                  int ansi = 0, int expected_code = -1) {
    // The old harness is destroyed before the next is built. Assigning alone would construct the
    // new one while the old one was still alive.
    h.reset();
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.seed = seed, .ansi = ansi});
    h->play_as(3);
    door::call::PATCH(h->ctx());
    h->keys(keys);
    const int code = h->run(routine);
    // The default of -1 is the code of a captain who lives through the encounter. A test where he
    // may die passes the model's code or `kAnyEnd`.
    if (expected_code != kAnyEnd) {
      EXPECT_EQ(code, expected_code);
    }
    return h->take();
  }
  std::string sysop() const { return h->dir().read("FS_SYSOP.ASC"); }
  testing_support::MiniUniverse u;
  PLAYREC* me = nullptr;
  std::unique_ptr<DoorHarness> h;
};

const std::string kPolice =
    "This sector is controlled by the Federal enforcement office!\r\n"
    "your CRIMINAL PRESENCE is not desired here!...we have launched\r\n"
    "a massive attack to bring you to justice...\r\n\r\n";

TEST_F(Encounter, PoliceAttackOncePerFederationPlanetOfTheSector) {
  // Planet 5 lies at 10/22; planet 6 (the federation's) and planet 200
  // (nobody's) are moved there too.
  me->YLOC = 22;
  // A bounty of 500 brings police at half strength, which is where the divisions by 2 below come
  // from: 1000 cruisers meet 500.
  me->BOUNTY = 500;
  for (int n : {6, 200}) {
    u.planets[static_cast<size_t>(n)].XLOC = 10;
    u.planets[static_cast<size_t>(n)].YLOC = 22;
  }
  const PLAYREC start = *me;
  // Each battle meets police half the captain's size as he is then. The
  // first seed with which the captain lives through both battles:
  std::string want;
  PLAYREC c, spare;
  uint32_t seed = 0;
  // Each candidate seed starts again from the untouched captain and spare record, and is given up
  // as soon as a battle kills him.
  for (bool survived = false; !survived;) {
    // One generator serves both battles, because the second one continues the stream where the
    // first stopped.
    comkit::Rng r = seeded(++seed);
    want.clear();
    c = start;
    spare = u.players[101];
    survived = true;
    for (int battle = 0; battle < 2 && survived; ++battle) {
      // Built from `c` as the previous battle left him, so losses shrink the second police fleet
      // too: 801 remaining cruisers would meet 400.
      spare = opponent(spare, c, c.CRUISERS / 2, c.SHIELDS / 2, "ACME HUMANITIES", "FEDERAL SPACE POLICE");
      const Course course = model(r, c, spare, true, false);
      want += kPolice + course.screen;
      c = course.attacker;
      spare = course.defender;
      survived = course.exit_code == -1;
    }
  }
  // The default exit code of -1 holds here because the seed was chosen for survival.
  const std::string screen = run(seed, door::combat::CHECKPOLICE);
  EXPECT_EQ(screen, want);
  EXPECT_EQ(h->player(3).CRUISERS, c.CRUISERS);
  EXPECT_EQ(h->player(101).ALIAS.str(), "FEDERAL SPACE POLICE");
  EXPECT_EQ(h->player(101).NAME.str(), "ACME HUMANITIES");
  EXPECT_EQ(h->player(101).SHIELDS, spare.SHIELDS);
  EXPECT_EQ(count(sysop(), "      -->POLICE ATTACKS!!\r\n"), 2u);
  EXPECT_EQ(count(sysop(), "      --->ATTACKS FEDERAL SPACE POLICE {ACME HUMANITIES}\r\n"), 2u);
}

TEST_F(Encounter, NoPoliceAwayFromTheFederation) {
  // The high bounty makes the empty sector the only reason for the police to stay away.
  me->BOUNTY = 5000;  // 10/20 holds no planet
  EXPECT_EQ(run(1, door::combat::CHECKPOLICE), "");
  me->XLOC = 400;  // planet 200 lies at 400/607 and is nobody's
  me->YLOC = 607;
  EXPECT_EQ(run(1, door::combat::CHECKPOLICE), "");
  EXPECT_FALSE(h->dir().exists("FS_SYSOP.ASC"));
}

TEST_F(Encounter, PiratesWithoutABribe) {
  me->CRUISERS = 100;
  me->SHIELDS = 200;
  me->WEAPONTYPE = 3;
  me->MONEY = 1000;  // worth too little for a bribe offer
  const PLAYREC start = *me;
  const PLAYREC pirates =
      opponent(u.players[101], start, 69, 139, "SPACE BUCKANEERS", "SPACE BUCKANEERS");  // x 0.6999999999998181
  // Reckoned from the pirates' strength before the battle: 9035 + 2277 + 633 = 11945 credits.
  const int32_t reward = 139 * 65 + 69 * 33 + 3 * 211;
  int won = 0, lost = 0;
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    comkit::Rng r = seeded(seed);
    // The draw is made even though this captain is too poor for an offer. Without discarding it,
    // the model would be one draw behind the run.
    r.random(100);  // the bribe offer's draw
    const Course course = model(r, start, pirates, true, false);
    const std::string screen = run(seed, door::combat::CHECKPIRATES, "", 0, course.exit_code);
    std::string want = "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!\r\n\r\n" + course.screen;
    if (course.exit_code == -1)
      want += "\r\nCommunications here Capt'n,  I've informed the FED's of our great\r\n"
              "Victory! They have agreed to deposit " +
              std::to_string(reward) + " Credits in Your account!\r\n";
    SCOPED_TRACE(seed);
    EXPECT_EQ(screen, want);
    EXPECT_TRUE(h->ctx().NOPIRATE);
    EXPECT_NE(sysop().find("   -->SUFFERS ATTACK from PIRATES!!\r\n      --->ATTACKS SPACE BUCKANEERS {SPACE BUCKANEERS}"),
              std::string::npos);
    const PLAYREC after = h->player(3);
    EXPECT_EQ(after.CRUISERS, course.attacker.CRUISERS);
    EXPECT_EQ(h->player(101).SHIELDS, course.defender.SHIELDS);
    if (course.exit_code == -1) {
      ++won;
      EXPECT_EQ(after.MONEY, 1000 + reward);  // paid whether won or broken off
    } else {
      ++lost;
      EXPECT_TRUE(after.DEAD);
      EXPECT_EQ(after.MONEY, 1000);
      // Destroyed by pirates: the wreck's debris stays in the sector.
      EXPECT_EQ(h->dir().size("DEBRIS.DAT"), 77);
    }
  }
  // Makes sure the eight seeds include at least one survival, so that the reward checks above have
  // really been exercised.
  EXPECT_GT(won, 0);
}

// An unarmed captain meets pirates with type 3 weapons; they make short
// work of him, so the reward of nothing is never paid out (the reward rule
// itself is pinned with the rules).
TEST_F(Encounter, UnarmedCaptainMeetsTypeThreeWeapons) {
  me->CRUISERS = 10;
  me->SHIELDS = 100000;
  me->WEAPONTYPE = 0;
  me->MONEY = 1000;
  // Both sizes are truncated after scaling by just under 0.7: 10 gives 6, and 100000 gives 69999
  // rather than 70000.
  const PLAYREC pirates = opponent(u.players[101], *me, 6, 69999, "SPACE BUCKANEERS", "SPACE BUCKANEERS");
  comkit::Rng r = seeded(3);
  r.random(100);
  const Course course = model(r, *me, pirates, true, false);
  const std::string screen = run(3, door::combat::CHECKPIRATES, "", 0, course.exit_code);
  EXPECT_EQ(screen, "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!\r\n\r\n" + course.screen);
  EXPECT_EQ(h->player(101).WEAPONTYPE, 3);
  EXPECT_EQ(h->player(3).MONEY, 1000);
}

// Extends the fixture with a captain rich enough for a bribe offer, a seed that produces the
// offer, and the percentage that seed demands.
class Bribe : public Encounter {
 protected:
  void SetUp() override {
    Encounter::SetUp();
    me->MONEY = 100000;
    me->WEAPONTYPE = 1;
    me->ENGINETYPE = 1;
    me->COMMODITIES[4] = 10;
    me->COMMODITIES[13] = 3;
    me->EXPERIENCE = 2;
    offer_seed = seed_where(100, [](uint32_t d) { return d <= 50; });
    // Replays the run's first two draws in order, offer and then demand. The second is 0..49 plus
    // 25, so the demand lies between 25 and 74 per cent.
    comkit::Rng r = seeded(offer_seed);
    r.random(100);
    demand = static_cast<int32_t>(r.random(50)) + 25;
  }
  // Ends at the prompt; callers append the echoed answer and whatever follows it.
  std::string offer() const {
    return "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!\r\n"
           "\r\nCommunications officer to Capt'n, Incoming message from pirate vessel;\r\n"
           "\r\nGreetings, O' great Capt'n,  We have no Desire to defeat you in\r\n"
           "in open battle, therefore we offer you an opportunity to live a day\r\n"
           "more by simply paying us " +
           std::to_string(demand) + "% of your money and CARGO's...\r\nDo you agree to our terms? [y/N] ";
  }
  uint32_t offer_seed = 0;
  int32_t demand = 0;
};

TEST_F(Bribe, PaidAndTheThievesTakeTheirPick) {
  const std::string screen = run(offer_seed, door::combat::CHECKPIRATES, "y");
  comkit::Rng r = seeded(offer_seed);
  // The offer and demand draws are skipped so that the next draw is the one for the first
  // commodity.
  r.random(100);
  r.random(50);
  std::string thefts;
  // Commodities 0 to 12 get one draw each and are lost on 76..99. The message depends on the draw
  // alone, not on the stock. Number 13, the crystalis, has no draw and is always taken.
  for (int i = 0; i < 13; ++i)
    if (r.random(100) > 75)
      thefts += "CAPTAIN! The Thiefs just took all of our " + std::string(globals::COMMODITY[static_cast<size_t>(i)]) +
                "!!\r\n";
  EXPECT_EQ(screen, offer() + "Y\r\nA Wise Decision Capt'n!  Please send over the 'fee' (which you quickly do!)\r\n" +
                        thefts + "CAPTAIN!  The Thiefs just took ALL our CRYSTALIS!\r\n");
  const PLAYREC after = h->player(3);
  // Worked out in Real6, since a double could round differently and shift the truncated sum. A
  // demand of 25 keeps 0.75, or 75000 credits.
  const Real6 kept = Real6(1) - Real6(demand) / Real6(100);
  EXPECT_EQ(after.MONEY, (Real6(100000) * kept).trunc());
  EXPECT_EQ(after.CRUISERS, 1000);
  EXPECT_EQ(after.COMMODITIES[13], 0);
  // Paying halves the experience, here from 2 to 1.
  EXPECT_EQ(after.EXPERIENCE, 1);
  EXPECT_FALSE(h->ctx().NOPIRATE);  // no battle was fought
  EXPECT_NE(sysop().find("      -->PAYS a MASSIVE Bribe to Avoid Attack!\r\n"), std::string::npos);
  // The search is case-sensitive, so the "Attack!" in the bribe's own log line does not match.
  EXPECT_EQ(sysop().find("ATTACKS"), std::string::npos);
}

TEST_F(Bribe, RefusedMeansBattle) {
  // Only the screen up to the start of the battle is compared, so the outcome is left open.
  const std::string screen = run(offer_seed, door::combat::CHECKPIRATES, "n", 0, kAnyEnd);
  const std::string head = offer() + "N\r\nTruely a regrettable decision Capt'n!...Prepare to DIE!\r\n\r\n\r\n" + kOnline;
  EXPECT_EQ(screen.substr(0, head.size()), head);
  EXPECT_TRUE(h->ctx().NOPIRATE);
  EXPECT_NE(h->player(101).ALIAS.str().find("BUCKANEERS"), std::string::npos);
}

TEST_F(Bribe, NoOfferOnAHighDraw) {
  const uint32_t seed = seed_where(100, [](uint32_t d) { return d > 50; });
  const std::string screen = run(seed, door::combat::CHECKPIRATES, "", 0, kAnyEnd);
  const std::string head = "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!\r\n\r\n" + kOnline;
  EXPECT_EQ(screen.substr(0, head.size()), head);
}

TEST_F(Bribe, CloakingDevice) {
  me->SPECIAL[3] = true;
  // With the device fitted, the first draw is the cloak's, 0..100, and 15 or more evades. The
  // fixture's `offer_seed` was picked for a different first draw and is of no use here.
  const uint32_t away = seed_where(101, [](uint32_t d) { return d >= 15; });
  EXPECT_EQ(run(away, door::combat::CHECKPIRATES),
            "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!\r\n"
            "CLOAKING DEVICE ENGAGING...Evasion Manoever successful!--Attack avoided\r\n");
  EXPECT_FALSE(h->ctx().NOPIRATE);
  const uint32_t seen = seed_where(101, [](uint32_t d) { return d < 15; });
  // Once the cloak fails, a bribe may still be offered, depending on the later draws; the "n"
  // refuses it so that a battle follows.
  const std::string screen = run(seen, door::combat::CHECKPIRATES, "n", 0, kAnyEnd);
  const std::string head =
      "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!\r\n"
      "CLOAKING DEVICE ENGAGING...OH, OH! Their equipped with an ANTI-CLOAKING device!\r\n";
  EXPECT_EQ(screen.substr(0, head.size()), head);
  EXPECT_TRUE(h->ctx().NOPIRATE);
}

TEST_F(Encounter, ColoursOfThePoliceAndThePirates) {
  me->YLOC = 22;
  me->BOUNTY = 201;
  const std::string green = comkit::color_sequence(0, 2, 0), red = comkit::color_sequence(0, 4, 0);
  const std::string police = run(1, door::combat::CHECKPOLICE, "", 1, kAnyEnd);
  // 60 is the length of the sentence without its line end, just as 58 is for the pirates' line
  // below.
  EXPECT_EQ(police.substr(0, green.size() + 60), green + "This sector is controlled by the Federal enforcement office!");
  me->MONEY = 0;
  const std::string pirates = run(1, door::combat::CHECKPIRATES, "", 1, kAnyEnd);
  EXPECT_EQ(pirates.substr(0, red.size() + 58), red + "TATICAL TO CAPTAIN! EMERGENCY!!  INCOMING PIRATE ATTACKS!!");
}

// The fleet's numbers are part of the text, so a test comparing against it must give player 2
// exactly 500 cruisers and 800 shields.
const std::string kHorde =
    "Tatical to Capt'n, RED ALERT!!...We've entered the HOME GALAXY of the\r\n"
    "MALACHI!...Scanning shows attack with the following forces IMMINENT!\r\n"
    "500 Cruisers with 800 Shields and of course ALIEN weapon types!\r\n"
    "\r\nShall I issue a RETREAT ORDER? [y/N] ";

TEST_F(Encounter, HomeGalaxyRetreat) {
  u.players[2].CRUISERS = 500;
  u.players[2].SHIELDS = 800;
  me->EXPERIENCE = 4;
  EXPECT_EQ(run(1, door::combat::HORDEATTACK, "y"),
            kHorde + "Y\r\n\r\nRETREAT Successfully and narrowly carried out Capt'n\r\n");
  EXPECT_EQ(h->player(3).XLOC, 899);  // the galaxy starts at 900/900
  EXPECT_EQ(h->player(3).YLOC, 20);
  EXPECT_EQ(h->player(3).EXPERIENCE, 3);
  EXPECT_EQ(sysop(), "   -->ENCOUNTERS home Galaxy of the MALACHI and Suffers MASSIVE ATTACK!\r\n");
  // A galaxy at the map's edge: the retreat stays inside it.
  u.players[0].XLOC = 1;
  // Experience is already at its floor, so the retreat must leave it at 0 and not wrap below.
  me->EXPERIENCE = 0;
  run(1, door::combat::HORDEATTACK, "y");
  // One column left of 1 would be 0, off the map, so 27 is added; a galaxy at 0 likewise gives -1
  // + 27 = 26.
  EXPECT_EQ(h->player(3).XLOC, 27);
  EXPECT_EQ(h->player(3).EXPERIENCE, 0);
  u.players[0].XLOC = 0;
  run(1, door::combat::HORDEATTACK, "y");
  EXPECT_EQ(h->player(3).XLOC, 26);
}

TEST_F(Encounter, HomeGalaxyBattle) {
  u.players[2].CRUISERS = 500;
  u.players[2].SHIELDS = 800;
  u.players[2].WEAPON_EFFECT = 100;
  // Both sides are copied before the run, so the model starts from the same strengths as the
  // routine.
  const PLAYREC empire = u.players[2];
  const PLAYREC start = *me;
  // A bare Enter takes the prompt's default, N, and so starts the battle.
  const std::string screen = run(11, door::combat::HORDEATTACK, "\r", 0, kAnyEnd);
  // The model takes the seed itself, as nothing is drawn before this battle.
  const Course course = model(11, start, empire, true);
  EXPECT_EQ(screen, kHorde + "N\r\n" + course.screen);
  EXPECT_EQ(h->player(2).CRUISERS, course.defender.CRUISERS);
  // The empire's fleet stays off the sector listings after its record is written.
  EXPECT_EQ(h->ctx().PLAYERDATA[2].PXLOC, 2000);
  EXPECT_EQ(h->ctx().PLAYERDATA[2].PYLOC, 2000);
}

TEST_F(Encounter, NoEmpireNoHomeFleet) {
  // The alias has to match as a whole; merely containing the empire's name is not enough.
  u.players[2].ALIAS = "EVIL MALACHI";
  EXPECT_EQ(run(1, door::combat::HORDEATTACK), "");
  // The alias is restored so that only the DEAD flag can keep the fleet away in the second run.
  u.players[2].ALIAS = "MALACHI";
  u.players[2].DEAD = true;
  EXPECT_EQ(run(1, door::combat::HORDEATTACK), "");
  EXPECT_FALSE(h->dir().exists("FS_SYSOP.ASC"));
  EXPECT_EQ(h->player(3).XLOC, 10);
}

}  // namespace
