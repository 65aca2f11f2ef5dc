/*
 * Checks the text helpers, the victory check and the planet, player and standings reports down to
 * the single column. The win tests hand out planets, run WINCHECK and look at its verdict, its
 * counts and WINNING.TXT. The report tests fill a few records with distinct values, write them to
 * disk, run the report and compare its lines with a full expected text. Clock times are masked
 * first, since they differ in each run. Where a later record repeats a known layout, only the
 * number of its lines or a few of them are checked.
 */
#include <regex>

#include "tests/daily/fixture.h"
#include "utility/files.h"

namespace daily_test {
namespace {

TEST(Formatting, PadsAndCentres) {
  // Up to a limit of 30, PAD gives one column more than asked for: width 5 turns "abc" into six
  // characters, while width 30 gives exactly 30 and cuts longer text.
  EXPECT_EQ(daily::PAD("abc", 5), "abc   ");
  EXPECT_EQ(daily::PAD("abcdef", 5), "abcdef");
  EXPECT_EQ(daily::PAD("abc", 30), "abc" + std::string(27, ' '));
  EXPECT_EQ(daily::PAD(std::string(40, 'x'), 30), std::string(30, 'x'));
  // NPAD also yields one column more than its width, so 1000 still fits a width of 3. The last
  // argument picks the side: 1 aligns right, 0 aligns left.
  EXPECT_EQ(daily::NPAD(5, 3, 1), "   5");
  EXPECT_EQ(daily::NPAD(5, 3, 0), "5   ");
  EXPECT_EQ(daily::NPAD(500, 3, 1), " 500");
  EXPECT_EQ(daily::NPAD(1000, 3, 1), "1000");
  // LEFTPAD keeps to the exact width, turns the text to capitals and leaves longer text whole.
  EXPECT_EQ(daily::LEFTPAD("abc", 5), "  ABC");
  EXPECT_EQ(daily::LEFTPAD("abcdef", 5), "ABCDEF");
  // The indent is 40 less half the length, rounded down: 40 - 1 = 39 for "abc". Text of 80 is
  // first cut to 76, which gives 40 - 38 = 2.
  EXPECT_EQ(daily::CENTER("abc"), std::string(39, ' ') + "abc");
  EXPECT_EQ(daily::CENTER(std::string(80, 'x')), std::string(2, ' ') + std::string(76, 'x'));
}

// The box is drawn with line characters of code page 437. Its middle row must fill the same 76
// columns as the borders: 11 blanks, 52 characters of text and 13 blanks.
const std::vector<std::string> kWinFrame = {
    "\xDA" + std::string(76, '\xC4') + "\xBF",
    "\xB3" + std::string(11, ' ') + "WINNING CONDITIONS HAVE BEEN SATISIFIED!  GAME OVER!" + std::string(13, ' ') + "\xB3",
    "\xC0" + std::string(76, '\xC4') + "\xD9",
    "",
};
const std::vector<std::string> kWinTail = {
    "powers-that-be and thus has been granted a monoply over the FARSPAN",
    "                      ALL HAIL TO THE VICTOR!",
    "",
    "PLEASE INFORM YOUR SYSOP OF THIS OCCURRANCE SO THEY CAN RESET THE GAME ",
    "AND YOU CAN CONTINUE YOUR EXPLORATIONS!--THANK YOU FOR PLAYING",
    "",
};

// Sets up who holds which planets and builds the victory notice to expect. Planets from 176 up are
// handed out because they have no holder in the small universe.
class WinTest : public DailyTest {
 protected:
  // Gives captain n `count` planets from 176 up (after `first` planets used).
  void hold(int n, int count, int first, int growth = 15) {
    for (int k = 0; k < count; ++k) {
      // `first` is itself the index of the first planet: hold(4, 40, 226) gives away 226 to 265.
      // The ranges of two captains must not overlap, or the later call takes planets from the
      // earlier one.
      PLANETREC& p = u.planets[static_cast<size_t>(first + k)];
      p.CONTROL = static_cast<uint8_t>(n);
      // The default growth of 15 is the lowest that counts towards a win.
      p.GROWTH = static_cast<int16_t>(growth);
    }
  }
  std::vector<std::string> notice_for(const std::string& who) {
    auto all = kWinFrame;
    // The winner's line follows the four lines of the frame, so it has index 4 in the file.
    all.push_back(who + " has satisified the ruling");
    all.insert(all.end(), kWinTail.begin(), kWinTail.end());
    return all;
  }
};

TEST_F(WinTest, CaptainThreshold) {
  struct Case {
    int planets, growth;
    bool wins;
  } cases[] = {{85, 15, false}, {86, 15, true}, {100, 14, false}};
  for (const auto& c : cases) {
    reset_context(1);
    // reset_context leaves the universe in memory alone, so without this the planets of the
    // previous case would still belong to captain 3.
    u = testing_support::mini_universe();
    // A notice left by the winning case would make the next check for the file fail.
    std::remove("WINNING.TXT");
    captain(3, "Conqueror");
    hold(3, c.planets, 176, c.growth);
    write();
    daily::WINCHECK(*ctx);
    EXPECT_EQ(ctx->GAMEWON, c.wins) << c.planets << " " << c.growth;
    EXPECT_EQ(dir.exists("WINNING.TXT"), c.wins);
    if (c.wins) {
      EXPECT_EQ(lines("WINNING.TXT"), notice_for("CAPTAIN Conqueror"));
      EXPECT_NE(screen->local_out.find("\bWINNING CONDITION MET!!--GAME OVER\r\n"),
                std::string::npos);
    } else {
      EXPECT_NE(screen->local_out.find("\bNONE FOUND!\r\n"), std::string::npos);
      // The count covers developed planets only: 85 for the first case, 0 for the hundred with
      // growth 14.
      EXPECT_EQ(ctx->PDATA[3].CONTROL, c.growth >= 15 ? c.planets : 0);
    }
  }
}

TEST_F(WinTest, FederationNeverWinsButTheEmpireCan) {
  write();
  // Its 150 planets are well over the 86 that a captain needs, so it is the holder and not the
  // number that rules out a win.
  daily::WINCHECK(*ctx);  // the federation holds 150 developed planets
  EXPECT_FALSE(ctx->GAMEWON);
  EXPECT_EQ(ctx->PDATA[1].CONTROL, 150);

  // Hands each planet without a holder to the empire, whose victory is announced like that of a
  // captain.
  for (auto& p : u.planets)
    if (p.CONTROL == 0) p.CONTROL = 2;
  write();
  daily::WINCHECK(*ctx);
  EXPECT_TRUE(ctx->GAMEWON);
  EXPECT_EQ(lines("WINNING.TXT")[4], "CAPTAIN MALACHI has satisified the ruling");
}

TEST_F(WinTest, TeamOfTwoWinsTogether) {
  // Team numbers start at 1: TEAM 2 is the second record in the file, b.
  captain(3, "Left").TEAM = 2;
  captain(4, "Right").TEAM = 2;
  // 50 and 40 planets are each too few for a win, but 90 together are enough.
  hold(3, 50, 176);
  hold(4, 40, 226);
  write();
  TREC a, b;
  a.NAME = "FIRST";
  a.ACTIVE = true;
  a.CONTROLLED = 999;  // last night's count is not carried over
  b.NAME = "PAIR";
  b.PLYRS = {3, 4};
  b.LEADER = 3;
  b.ACTIVE = true;
  write_teams({a, b});
  utility::TEAMINIT(*ctx);
  daily::WINCHECK(*ctx);
  EXPECT_TRUE(ctx->GAMEWON);
  EXPECT_EQ(lines("WINNING.TXT"), notice_for("TEAM PAIR"));
  const auto t = teams();
  ASSERT_EQ(t.size(), 2u);
  // The counts are written back to the team file. The team without players falls from 999 to 0, so
  // each night counts afresh.
  EXPECT_EQ(t[0].CONTROLLED, 0);
  EXPECT_EQ(t[1].CONTROLLED, 90);
  EXPECT_NE(screen->local_out.find("TEAM WINNING CONDITION MET!!--GAME OVER"), std::string::npos);
}

// Gives the report tests a way to compare a whole file although one of its lines shows the current
// time.
class ReportTest : public DailyTest {
 protected:
  // The lines of a report whose second line carries the date, with that
  // line checked and replaced by "DATE".
  std::vector<std::string> dated(const std::string& name) {
    auto all = lines(name);
    EXPECT_GE(all.size(), 2u);
    // The pattern pins down the layout of date and time, and the mask then lets the remaining
    // lines be compared exactly.
    EXPECT_TRUE(std::regex_match(all[1], std::regex("                          as of: "
                                                    "\\d\\d/\\d\\d/\\d{4} @ \\d\\d:\\d\\d:\\d\\d")))
        << all[1];
    all[1] = "DATE";
    return all;
  }
};

TEST_F(ReportTest, PlanetReportLineForLine) {
  captain(3, "Blackbeard");
  PLANETREC& owned = u.planets[200];
  owned.NAME = "Port Royal";
  owned.CONTROL = 3;
  owned.XLOC = 5;
  owned.YLOC = 42;
  owned.PTYPE = 2;
  owned.GROWTH = 37;
  owned.POPULATION = Real6(1234);
  owned.PRODUCTION = 3;
  owned.AVFREIGHT = 55;
  owned.FPRICE = 4321;
  for (int j = 0; j < 14; ++j) {
    // Even goods are in stock and odd ones in demand, so both columns get used: item 2 has 2400 to
    // sell, item 3 is short of 4500. Item 0 has zero stock and still appears under SELLING.
    owned.COMMODITIES[static_cast<size_t>(j)] = j % 2 ? -1500 * j : 1200 * j;
    owned.PRICELIST[static_cast<size_t>(j)] = 100 * j + 1;
  }
  // A lost colony has its own wording for the holder, and this one has no freighters on offer, so
  // the block for them is left out.
  PLANETREC& lost = u.planets[351];
  lost.NAME = "Rogue";
  lost.CONTROL = 255;
  lost.XLOC = 1000;
  lost.YLOC = 7;
  lost.PTYPE = 4;
  lost.GROWTH = 1;
  lost.POPULATION = Real6(9);
  u.planets[202].CONTROL = 99;  // captains 99 and 100 are not listed
  write();
  daily::PLANET_REPORT(*ctx);

  const std::string dashes(69, '-');
  const std::string sp24(24, ' ');
  // The name is in capitals and filled to 32 columns: 10 + 22 for PORT ROYAL, 5 + 27 for ROGUE.
  // Each coordinate takes four columns, X aligned right and Y aligned left, so 5/42 and 1000/7 put
  // the planet type in the same place.
  std::vector<std::string> expected = {
      "                          PLANETARY STATUS REPORT",
      std::string(76, '='),
      "status report for: PORT ROYAL" + std::string(22, ' ') + "Loc.:    5/42    (ENERGY)",
      "CONTROLLED BY: Blackbeard   TECH LEVEL: 37      POP: 1234",
      dashes,
      "****SELLING FREIGHTERS (55) AT  4321 cr's each!",
      dashes,
      "   Classification          SELLING           BUYING            Price",
      dashes,
  };
  // name, 9 spaces, then PIC(stock) and 24 spaces, or 24 spaces, the demand
  // and 6 spaces; then PIC(price) and " cr's".
  const std::vector<std::string> goods = {
      "         0" + sp24, sp24 + "1500      ", "     2,400" + sp24, sp24 + "4500      ",
      "     4,800" + sp24, sp24 + "7500      ", "     7,200" + sp24, sp24 + "10500      ",
      "     9,600" + sp24, sp24 + "13500      ", "    12,000" + sp24, sp24 + "16500      ",
      "    14,400" + sp24, sp24 + "19500      ",
  };
  // Prices are 100 × j + 1 in a field of ten, so from item 10 on they reach 1,001 and need a
  // comma.
  const std::vector<std::string> prices = {"         1", "       101", "       201", "       301", "       401",
                                           "       501", "       601", "       701", "       801", "       901",
                                           "     1,001", "     1,101", "     1,201", "     1,301"};
  for (size_t j = 0; j < 14; ++j)
    expected.push_back(std::string(globals::COMMODITY[j]) + std::string(9, ' ') + goods[j] + prices[j] + " cr's");
  expected.push_back(std::string(75, '*'));
  expected.push_back("");
  const std::vector<std::string> rogue = {
      "status report for: ROGUE" + std::string(27, ' ') + "Loc.: 1000/7     (CRYSTALIS)",
      "CONTROLLED BY:     **LOST COLONY**" + std::string(15, ' ') + "TECH LEVEL: 1      POP: 9",
      "   Classification          SELLING           BUYING            Price",
      dashes,
  };
  expected.insert(expected.end(), rogue.begin(), rogue.end());
  auto got = lines("Planets.ASC");
  // The 16 further lines are the 14 goods of the lost colony, the row of stars and the blank line.
  // They are counted here and then cut off, as the first planet has already shown their layout.
  EXPECT_EQ(got.size(), expected.size() + 16);
  got.resize(expected.size());
  EXPECT_EQ(got, expected);
}

TEST_F(ReportTest, NoControlledPlanets) {
  // The planets of the federation and the empire do not count as controlled in this report, so an
  // untouched universe gives the short form.
  write();
  daily::PLANET_REPORT(*ctx);
  EXPECT_EQ(lines("Planets.ASC"), (std::vector<std::string>{"                          PLANETARY STATUS REPORT",
                                                            std::string(76, '='),
                                                            "           **NO CONTROLLED PLANETS**"}));
}

TEST_F(ReportTest, PlayerReportAndStandingsLineForLine) {
  PLAYREC& a = captain(3, "Anne Bonny");
  // The alias differs from the name to show where each goes: the alias in capitals at the start,
  // the name in braces.
  a.ALIAS = "Queen Anne";
  a.MONEY = 1234567;
  a.SHIELDS = 10;
  a.TRANSPORTS = 2;
  a.COLONISTS = 30;
  a.CRUISERS = 400;
  a.FREIGHTERS = 5;
  a.SOLDERS = 6000;
  a.ENGINETYPE = 3;
  a.WEAPONTYPE = 2;
  a.ENG_EFFECT = 90;
  a.WEAPON_EFFECT = 80;
  a.EXPERIENCE = 7;
  a.SCANNER = 2;
  a.MINES = 11;
  for (int j = 0; j < 14; ++j) a.COMMODITIES[static_cast<size_t>(j)] = j * 1000;
  // Any days of protection add a line of their own, which the second captain's entry lacks.
  a.PROTECT = 3;
  captain(4, "Plain Jack");
  u.planets[200].CONTROL = 3;
  u.planets[200].GROWTH = 20;
  write();
  // WINCHECK comes first because it leaves the planet counts in PDATA. Planet 200 was given growth
  // 20, enough to be counted there.
  daily::WINCHECK(*ctx);
  daily::PLAYER_REPORT(*ctx);

  // One cargo cell: the name of the goods, the amount in ten columns and a blank. Three cells make
  // a row, so the 14 goods fill four rows and leave two for the fifth.
  auto cargo = [](size_t j, const std::string& pic) { return std::string(globals::COMMODITY[j]) + pic + " "; };
  const std::vector<std::string> expected = {
      "                          PLAYER STATUS REPORT",
      "DATE",
      std::string(76, '='),
      "QUEEN ANNE" + std::string(23, ' ') + "{Anne Bonny}",
      "Current Funds  1,234,567cr's",
      "--------------------------------Fleet Data------------------------------------",
      "  SHIELDS:         10          TRANSPORTS:          2  COLONISTS:         30",
      " CRUISERS:        400          FREIGHTERS:          5    SOLDERS:      6,000",
      "Engineers Report: SUB-WARP at an efficiency of 90%",
      "First Gunners Report: CANNONS at an efficiency of 80%",
      "Morale Officer reports crew efficiency bonus of 7 Point(s)",
      "Scanner Level: 2 (20 sector radius)",
      " Sector Mines: 11 (A.K.A DoomsDay Devices) ",
      "---------------------------------Cargo Data-----------------------------------",
      cargo(0, "         0") + cargo(1, "     1,000") + cargo(2, "     2,000") + " ",
      cargo(3, "     3,000") + cargo(4, "     4,000") + cargo(5, "     5,000") + " ",
      cargo(6, "     6,000") + cargo(7, "     7,000") + cargo(8, "     8,000") + " ",
      cargo(9, "     9,000") + cargo(10, "    10,000") + cargo(11, "    11,000") + " ",
      cargo(12, "    12,000") + cargo(13, "    13,000") + " ",
      "               Player has 3 days of PROTECTION Remaining!",
      "#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#",
      "",
      "PLAIN JACK" + std::string(23, ' ') + "{Plain Jack}",
  };
  auto got = dated("PLAYERS.ASC");
  // The expected text stops at the second captain's name. The 17 lines after it are ten of fleet
  // and crew data with the cargo heading, five rows of cargo, the closing rule and a blank line.
  ASSERT_EQ(got.size(), expected.size() + 17);
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<long>(expected.size())), expected);
  // Without protection there is no protection line.
  EXPECT_EQ(got[got.size() - 3], cargo(12, "         0") + cargo(13, "         0") + " ");
  // Counted from the end: the blank line is last, this rule stands before it and the last cargo
  // row before that.
  EXPECT_EQ(got[got.size() - 2], "#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#-#");

  // The empire is listed with the captains, the federation is not, and a captain without planets
  // still gets a line with 0.
  EXPECT_EQ(dated("PLAYER.ASC"), (std::vector<std::string>{
                                     "                          PLAYER STANDINGS REPORT",
                                     "DATE",
                                     std::string(76, '='),
                                     "   Captain:              Controlled Planets",
                                     std::string(76, '='),
                                     "MALACHI" + std::string(26, ' ') + "        26",
                                     "QUEEN ANNE" + std::string(23, ' ') + "         1",
                                     "PLAIN JACK" + std::string(23, ' ') + "         0",
                                 }));
}

}  // namespace
}  // namespace daily_test
