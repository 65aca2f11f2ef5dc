// Landing and the planet menu in-process: the permission at its band edges,
// the turn it costs, the commands and help each planet offers, the ships
// waiting on one's own planet and the homers.
#include <cctype>

#include <gtest/gtest.h>

#include "door/planet/planet.h"
#include "door/sector/sector.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using testing_support::DoorHarness;
using testing_support::MiniUniverse;

// BOB (captain 3, race GORN) at 10/20, where planet n is put; every other
// planet lies at 1000/1000.
MiniUniverse universe(int n, const std::function<void(MiniUniverse&, PLAYREC&, PLANETREC&)>& setup = {}) {
  // The order matters: every planet is moved away first, then planet n is put on BOB's 10/20, and
  // setup comes last so that a test can override anything set here. The references handed to setup
  // point into u and are meant to be used only while it runs; the finished universe is returned by
  // value.
  auto u = testing_support::mini_universe();
  // With the others far off, LOOKFORPLANET can find no planet but n at BOB's place.
  for (auto& p : u.planets) p.XLOC = p.YLOC = 1000;
  PLANETREC& planet = u.planets[static_cast<size_t>(n)];
  planet.XLOC = 10;
  planet.YLOC = 20;
  PLAYREC& bob = testing_support::make_captain(u, 3, "BOB");
  // An empty std::function tests as false, so a test that needs no changes can leave the argument
  // out.
  if (setup) setup(u, bob, planet);
  return u;
}

// The caller arrives, the sector is described (as every pass of the sector
// menu does), and L is pressed.
int land(DoorHarness& h, const std::string& keys) {
  // LOOKFORPLANET has to run before PMENU, because PMENU lands on the planet held in the context
  // and does not search for one. The result is what PMENU's run returns: -1 when the call goes on,
  // 0 when the landing used up the last turn.
  h.play_as(3);
  h.run(door::sector::LOOKFORPLANET);
  // Drops the sector description, so that the next take() in a test holds the landing screens
  // alone.
  h.take();
  h.keys(keys);
  return h.run(door::planet::PMENU);
}

// The text stops right after the prompt without a line end, since the echo of the key pressed
// follows on the same line. Tests append that echo themselves.
std::string prompt(const std::string& planet) {
  return "\r\nBOB, the population of " + planet + "\r\nAwaits your desire  <'?' for HELP>";
}

// Everything shown between a granted permission and the first prompt, with the turn already
// deducted. The screen clear is part of it even though the tests here run with ansi = 0.
const std::string kLanding = "Landing Permission Granted.\r\n\x1b[2J\r\nLanding on Planet" + std::string(26, '>') +
                             "ONE TURN DEDUCTED\r\n\r\n";

// A relation of 25 still refuses and 26 grants. The bounty cases are worth 26 points each: 50 - 26
// = 24 falls below the edge, 24 + 26 = 50 rises above it, so a bounty hurts with friends and helps
// with enemies.
TEST(Landing, PermissionAtTheBandEdges) {
  struct Case {
    uint8_t relation;
    int32_t bounty;
    bool granted;
  } cases[] = {{25, 0, false}, {26, 0, true}, {100, 0, true}, {0, 0, false},
               // A bounty of 260 moves a friendly 50 down to 24; an unfriendly 24 up to 50.
               {50, 260, false}, {24, 260, true}};
  // Each case builds its own harness, so that turns and log entries from one cannot leak into the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.relation) + " bounty " + std::to_string(c.bounty));
    DoorHarness h(universe(5, [&](MiniUniverse& u, PLAYREC& p, PLANETREC&) {
                    u.races[0].RELATION[3] = c.relation;  // the federation's HUMANs toward GORNs
                    p.BOUNTY = c.bounty;
                  }),
                  {.ansi = 0});
    // The key is queued in both outcomes, but only a granted landing reaches the prompt that reads
    // it. A refusal also returns -1, so the screen has to tell the two apart.
    EXPECT_EQ(land(h, "l"), -1);
    EXPECT_EQ(h.take(), c.granted ? kLanding + prompt("PLANET 5") + "L\r\n\r\n\r\n"
                                  : "Landing Permission REFUSED!!\r\n"
                                    "BUZZ OFF! GORN We don't want your kind hanging\r\n"
                                    "around here!! \r\n\r\nONE TURN DEDUCTED\r\n\r\n");
    // The turn is charged for the attempt: 30 becomes 29 whether the landing is granted or
    // refused.
    EXPECT_EQ(h.player(3).TURNS, 29);
    // Only a real landing is logged; a refusal leaves the log empty.
    EXPECT_EQ(h.dir().read("FS_SYSOP.ASC"), c.granted ? "   -->Lands on PLANET 5\r\n" : "");
  }
}

// The first landing is judged by race 4, which the planet was loaded with, and refused. It also
// writes race 11 to the planet record, so after a reload the same captain is let in.
TEST(Landing, AnUncontrolledPlanetsPeopleAreNobodysFromTheNextCall) {
  // The relation of 10 lies well under the edge of 26, so the first refusal rests on race 4 alone.
  const auto u = universe(200, [](MiniUniverse& u, PLAYREC&, PLANETREC& planet) {
    planet.RACE = 4;
    u.races[4].RELATION[3] = 10;
  });
  DoorHarness h(u, {.ansi = 0});
  // No key is queued because a refusal asks for none.
  EXPECT_EQ(land(h, ""), -1);
  // 28 is the length of the refusal's first line without its line end; the rest of the text
  // depends on the race and is checked elsewhere.
  EXPECT_EQ(h.take().substr(0, 28), "Landing Permission REFUSED!!");
  // The record already has the new race here, although the refusal just shown was still decided by
  // the old one.
  EXPECT_EQ(h.planet(200).RACE, 11);
  // The next call loads the planet with the race written.
  h.run([](door::DoorContext& c) { globals::INITPLANETS(c); });
  // Only the start of the screen is compared, which is enough to show that permission was granted
  // this time.
  EXPECT_EQ(land(h, "l"), -1);
  EXPECT_EQ(h.take().substr(0, kLanding.size()), kLanding);
  // The refused and the granted landing cost one turn each, 30 - 2 = 28.
  EXPECT_EQ(h.player(3).TURNS, 28);
}

// Landing with one turn left takes the count to 0. The farewell follows the landing text directly,
// without the planet prompt, and the run returns 0 where other landings return -1.
TEST(Landing, TheLandingTurnCanBeTheLast) {
  DoorHarness h(universe(5, [](MiniUniverse&, PLAYREC& p, PLANETREC&) { p.TURNS = 1; }), {.ansi = 0});
  EXPECT_EQ(land(h, "l"), 0);
  EXPECT_EQ(h.take(), kLanding + "\r\n\r\n\r\nWell Captain, It appears that Your daily turns are expired,\r\n"
                                 "See You tomorrow...Now returning you to reality...\r\n");
  EXPECT_EQ(h.player(3).TURNS, 0);
}

// The check for a planet comes before the deduction, so pressing L in empty space leaves all 30
// turns.
TEST(Landing, NoPlanetCostsNothing) {
  DoorHarness h(universe(5), {.ansi = 0});
  h.play_as(3);
  // -1 stands for no planet here. It is set by hand in place of a LOOKFORPLANET that finds
  // nothing.
  h.ctx().PLANETNUM = -1;
  EXPECT_EQ(h.run(door::planet::PMENU), -1);
  EXPECT_EQ(h.take(), "\r\nHEY DILDO!, there's no planet to land on here!\r\n\r\n");
  EXPECT_EQ(h.player(3).TURNS, 30);
}

// The part of the help that is the same on every planet tested. It ends just before the line that
// may offer <Z>, because from there on the text depends on the planet, its owner and its stock.
const std::string kHelpTop =
    "\x1b[2J\r\n\r\n                   ---PLANETARY MENU HELP---\r\n\r\n"
    " ======Miscellaneous=====              =====COMMODITIES=====\r\n"
    "  <L>aunch-Leave Planet                  <R>eport BUY/SELL Status\r\n"
    "  <?> this screen                        <B>uy Commodities\r\n"
    "  <I>nfo on status                       <S>ell Commodities\r\n"
    "  <T>ransmitting Device Placement        <H>arvest Raw Materials\r\n";

// Three things shape the rest of the help. Planet 0 adds the shipyard lines, the hiring lines
// appear on 0 and 149 but no longer on 150, and <Z> appears when the caller controls the planet.
TEST(PlanetMenu, HelpShowsWhatEachPlanetOffers) {
  struct Case {
    int planet;
    int control;  // -1: as the universe has it
    // A ship type gets its purchase line only when some are in stock: 5, 0 and 1 show cruisers and
    // personnel carriers but no freighters, while 0, 2 and 0 show freighters alone.
    int32_t cruisers, freighters, carriers;
    std::string rest;
  } cases[] = {
      {0, -1, 5, 0, 1,
       "                                          <M>arket (SELL) Raw materials\r\n\r\n"
       " ===Ship Yard [if available]===      \r\n"
       "  <E>ngineering-Purchase Engines      \r\n  <W>eaponery Purchases\r\n  <A>dd shield units\r\n"
       "  <Y>early Maintaince-Repair Damage \r\n  <J>unk Yard-Sell Equiptment\r\n"
       "  <C>ruiser Purchases\r\n  <P>ersonnel Carriers\r\n  <D>ooms-Day Devices\r\n\r\n"
       "  ===Personnel Options===\r\n  <1.> Hire COLONISTS\r\n  <2.> Hire SOLDERS\r\n\r\n"},
      {149, -1, 0, 2, 0,
       "                                          <M>arket (SELL) Raw materials\r\n\r\n"
       " ===Ship Yard [if available]===      \r\n  <F>reighter Purchases\r\n\r\n"
       "  ===Personnel Options===\r\n  <1.> Hire COLONISTS\r\n  <2.> Hire SOLDERS\r\n\r\n"},
      {150, 3, 0, 0, 0,
       "  <Z>-Management Facilities               <M>arket (SELL) Raw materials\r\n\r\n"
       " ===Ship Yard [if available]===      \r\n\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.planet);
    DoorHarness h(universe(c.planet, [&](MiniUniverse&, PLAYREC&, PLANETREC& planet) {
                    // The guard keeps -1 from being cast, which would turn it into owner 255.
                    if (c.control >= 0) planet.CONTROL = static_cast<uint8_t>(c.control);
                    planet.AVCRUISER = c.cruisers;
                    planet.AVFREIGHT = c.freighters;
                    planet.AVCARRIERS = c.carriers;
                  }),
                  {.ansi = 0});
    h.play_as(3);
    // PLANETHELP is called directly, without the menu around it, so the planet must be loaded into
    // the context first.
    h.run(door::sector::LOOKFORPLANET);
    h.take();
    EXPECT_EQ(h.run(door::planet::PLANETHELP), -1);
    EXPECT_EQ(h.take(), kHelpTop + c.rest);
  }
}

// Off planet 0 the shipyard's keys, and off the first 150 the hiring keys,
// do nothing: the prompt follows at once.
TEST(PlanetMenu, KeysAPlanetDoesNotOfferDoNothing) {
  // No owner is set for planet 200, so <Z> belongs to the keys that do nothing here, next to those
  // of the shipyard and of hiring.
  DoorHarness h(universe(200), {.ansi = 0});
  h.play_as(3);
  h.run(door::sector::LOOKFORPLANET);
  h.take();
  // The final x is no command on any planet. Being lower case, it also shows that the echo is
  // turned into upper case.
  const std::string keys = "EWAJYDCFP12Zx";
  h.keys(keys + "L");
  // ONPLANET is the command loop without the permission check and the deduction that PMENU puts
  // before it. That is why the turns are still 30 at the end.
  EXPECT_EQ(h.run(door::planet::ONPLANET), -1);
  std::string expected;
  // Each of the 13 keys yields one prompt, its echo and a line end, with nothing in between.
  // toupper leaves the digits as they are.
  for (char k : keys) expected += prompt("PLANET 200") + std::string(1, static_cast<char>(std::toupper(k))) + "\r\n";
  // Leaving through ONPLANET ends one line end earlier than leaving through PMENU, which adds its
  // own.
  EXPECT_EQ(h.take(), expected + prompt("PLANET 200") + "L\r\n\r\n");
  EXPECT_EQ(h.player(3).TURNS, 30);
}

// The offer is made on landing, before the first prompt, and only for ship types that are there. A
// yes moves the whole stock to the fleet, a no leaves it on the planet.
TEST(PlanetMenu, ShipsWaitingOnOnesOwnPlanet) {
  DoorHarness h(universe(200, [](MiniUniverse&, PLAYREC& p, PLANETREC& planet) {
                  // The number of the captain who plays; the ships are free for the taking only on
                  // a planet of one's own.
                  planet.CONTROL = 3;
                  planet.AVCRUISER = 10;
                  planet.AVFREIGHT = 3;
                  // With none waiting, no question about carriers may appear on the screen below.
                  planet.AVCARRIERS = 0;
                  p.CRUISERS = 100;
                  p.FREIGHTERS = 1;
                }),
                {.ansi = 0});
  // y takes the cruisers, x is no answer to the second question and is skipped without an echo, n
  // declines the freighters, and L leaves.
  EXPECT_EQ(land(h, "yxnL"), -1);
  EXPECT_EQ(h.take(), kLanding +
                          "\r\nCaptain, there are 10 Cruisers here for the taking!\r\nShall we take them? [y/N] Y\r\n"
                          "\r\nCaptain, there are 3 Freighters here for the taking!\r\nShall we take them? [y/N] N\r\n" +
                          prompt("PLANET 200") + "L\r\n\r\n\r\n");
  PLAYREC p = h.player(3);
  // 100 + 10 cruisers, with the planet's stock down to 0 below, so the ships are moved and not
  // copied.
  EXPECT_EQ(p.CRUISERS, 110);
  EXPECT_EQ(p.FREIGHTERS, 1);
  EXPECT_EQ(p.TURNS, 29);
  PLANETREC planet = h.planet(200);
  EXPECT_EQ(planet.AVCRUISER, 0);
  EXPECT_EQ(planet.AVFREIGHT, 3);
}

// The context still holds 10 cruisers when the answer comes, while the file holds 4. TAKEGOODS
// must go by the file: the fleet gets 100 + 4, not 110.
TEST(PlanetMenu, ShipsTakenMeanwhileAreNotHandedOutTwice) {
  DoorHarness h(universe(200, [](MiniUniverse&, PLAYREC&, PLANETREC& planet) {
                  planet.CONTROL = 3;
                  planet.AVCRUISER = 10;
                }),
                {.ansi = 0});
  h.play_as(3);
  // Loads the planet with its 10 cruisers into the context; this copy goes stale with the write
  // below.
  h.run(door::sector::LOOKFORPLANET);
  // Another node takes 6 of them while the question is asked.
  PLANETREC now = h.planet(200);
  now.AVCRUISER = 4;
  // Written straight to the file, so the context's own copy of the planet stays as it was.
  h.ctx().PLANETFILE.write(200, now);
  h.keys("y");
  h.run(door::planet::TAKEGOODS);
  EXPECT_EQ(h.player(3).CRUISERS, 104);
  EXPECT_EQ(h.planet(200).AVCRUISER, 0);
}

// Ownership is looked at again when the ships are moved. After a yes to both questions neither the
// fleet nor the planet changes, since the file now names captain 4 as owner.
TEST(PlanetMenu, ShipsOfAPlanetConqueredMeanwhileAreTheConquerors) {
  DoorHarness h(universe(200, [](MiniUniverse& u, PLAYREC&, PLANETREC& planet) {
                  testing_support::make_captain(u, 4, "MAY");
                  planet.CONTROL = 3;
                  planet.AVCRUISER = 10;
                  planet.AVFREIGHT = 2;
                }),
                {.ansi = 0});
  h.play_as(3);
  h.run(door::sector::LOOKFORPLANET);
  h.take();
  // Another node's siege takes the planet while the questions are asked.
  PLANETREC now = h.planet(200);
  now.CONTROL = 4;
  h.ctx().PLANETFILE.write(200, now);
  // One yes for the cruisers and one for the freighters; there are no carriers to ask about.
  h.keys("yy");
  h.run(door::planet::TAKEGOODS);
  // The questions still quote the counts loaded earlier, 10 and 2, and the screen says nothing
  // about the loss of the planet.
  EXPECT_EQ(h.take(),
            "\r\nCaptain, there are 10 Cruisers here for the taking!\r\nShall we take them? [y/N] Y\r\n"
            "\r\nCaptain, there are 2 Freighters here for the taking!\r\nShall we take them? [y/N] Y\r\n");
  EXPECT_EQ(h.player(3).CRUISERS, 100);
  EXPECT_EQ(h.player(3).FREIGHTERS, 1);
  EXPECT_EQ(h.planet(200).AVCRUISER, 10);
  EXPECT_EQ(h.planet(200).AVFREIGHT, 2);
  // Shows that the stale copy, which still names captain 3, was not written back over the
  // conquest.
  EXPECT_EQ(h.planet(200).CONTROL, 4);
}

// A homer is used up only when it is really placed: 2 becomes 1, the planet is marked and the log
// gets a line. The other cases change neither count nor mark and log nothing, and no case costs a
// turn.
TEST(PlanetMenu, HomersPlacedOnceAndNotOnTheRogue) {
  struct Case {
    int planet;
    int32_t homers;
    bool placed_before;
    std::string screen;
    int32_t homers_after;
    bool placed_after;
    std::string log;
  } cases[] = {
      {7, 2, false, "\r\nCommunications here Capt'n, Homing Device now placed\r\n\r\n", 1, true,
       "   -->Placed Homing device on PLANET 7\r\n"},
      {7, 2, true,
       "\r\nCommunications here Capt'n, records indicate that we have already placed\r\n"
       "a homer on this planet.\r\n\r\n",
       2, true, ""},
      {351, 2, false,
       "Captain, Due to Unique conditions found on this planet, Transmitting \r\n"
       "devices will NOT function properly...\r\n\r\n",
       2, false, ""},
      {7, 0, false,
       "\r\nCommunications here Capt'n, We are all out of Homers, maybe the next\r\n"
       "merchant we meet will have some to sell...\r\n",
       0, false, ""},
  };
  for (const Case& c : cases) {
    // Puts planet and homers into one number, so planet 7 with 2 homers shows as 72 and planet 351
    // with 2 as 3512.
    SCOPED_TRACE(c.planet * 10 + c.homers);
    DoorHarness h(universe(c.planet, [&](MiniUniverse&, PLAYREC& p, PLANETREC&) {
                    p.HOMERS = c.homers;
                    // VISIT is indexed by planet number and records that this captain already has
                    // a homer there.
                    p.VISIT[static_cast<size_t>(c.planet)] = c.placed_before;
                  }),
                  {.ansi = 0});
    h.play_as(3);
    h.run(door::sector::LOOKFORPLANET);
    h.take();
    EXPECT_EQ(h.run(door::planet::PLACEHOMER), -1);
    EXPECT_EQ(h.take(), c.screen);
    PLAYREC p = h.player(3);
    EXPECT_EQ(p.HOMERS, c.homers_after);
    EXPECT_EQ(p.VISIT[static_cast<size_t>(c.planet)], c.placed_after);
    EXPECT_EQ(p.TURNS, 30);
    EXPECT_EQ(h.dir().read("FS_SYSOP.ASC"), c.log);
  }
}

}  // namespace
