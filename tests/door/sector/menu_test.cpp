// The sector menu's loop driven in-process: scripted keys, the bytes sent.
#include <gtest/gtest.h>

#include "door/sector/sector.h"
#include "tests/support/door_harness.h"

namespace {

using testing_support::DoorHarness;

const std::string kPass =
    "\r\nCurrent sector Location: 10/20           Remaining Turns: 30\r\n"
    "BOB, Your Crew Awaits!  <'?'=HELP>";

TEST(SectorMenu, UnknownKeyHelpAndQuit) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB");
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("x?q");
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  // x does nothing: the next pass follows at once. The game's screen clear
  // sends its sequence whether or not ANSI is on.
  EXPECT_EQ(h.take(), kPass + "X\r\n" + kPass + "?\r\n\x1b[2J\r\n"
                "\r\n"
                "                   ---SECTOR MENU HELP---\r\n"
                "\r\n"
                " ======Miscellaneous=====           =====NAVIGATION=====\r\n"
                "  <Q>uit to LOG OFF                   <L>and on Planet\r\n"
                "  <?> this screen                     <M>ove to new sector\r\n"
                "  <I>nfo on status                    <C>urrent sector info\r\n"
                "  <E>stablish Colonies                <S>ector Scan \r\n"
                "  <T>eleCommunications                \r\n"
                "  <!> Toggle Terminal Type\r\n"
                "\r\n"
                " =======Tatical============\r\n"
                "  <A>ttack other Fleets\r\n"
                "  <D>rop Sector Mine in sector\r\n"
                "  <B>attle Stations!--INVADE PLANET\r\n"
                "  <J>ettison Cargos--Dump cargoes\r\n"
                "  <P>ort goods to other captain\r\n"
                "\r\n" + kPass + "Q\r\n");
}

TEST(SectorMenu, ToggleTurnsColoursOnFromTheNextChange) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB");
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("!!");
  // Turned off before its cyan text, no colour is sent for it. Out of keys,
  // the caller is gone.
  EXPECT_EQ(h.run(door::sector::SECTORMENU), 1);
  const std::string cyan = "\x1b[0;0;36;40m", white = "\x1b[0;1;37;40m";
  EXPECT_EQ(h.take(), kPass + "!\r\n\r\n" + cyan + "              ANSI GRAPHICS are turned ON!\r\n\r\n" +
                          "\r\nCurrent sector Location: " + white + "10/20" + cyan + "           Remaining Turns: " +
                          white + "30\r\nBOB" + cyan + ", Your Crew Awaits!  <'?'=HELP>" + white + "!\r\n\r\n" +
                          "              ANSI GRAPHICS are turned OFF!\r\n\r\n" + kPass);
  EXPECT_EQ(h.ctx().ANSI, 0);
}

TEST(SectorMenu, NoTurnsMeansNoMenu) {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, 5, "BOB").TURNS = 0;
  DoorHarness h(u);
  h.play_as(5);
  EXPECT_EQ(h.run(door::sector::SECTORMENU), -1);
  EXPECT_EQ(h.take(), "");
}

}  // namespace
