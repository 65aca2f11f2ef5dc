// The common prompts, number and string formatting, race attitudes and the
// status report, driven through the in-memory line.
#include <ctime>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "comkit/memory_line.h"
#include "globals/context.h"
#include "tests/support/support.h"
#include "utility/prompts.h"

namespace {

using comkit::MemoryLine;

// A local context whose keyboard replays `keys`.
struct Local {
  // The context owns the line, so the raw pointer is taken before the move and stays valid only as
  // long as ctx.line is not replaced. Tests read the output and the remaining keys through it.
  explicit Local(const std::string& keys = {}) {
    auto l = std::make_unique<MemoryLine>(keys, true);
    line = l.get();
    ctx.line = std::move(l);
  }
  globals::Context ctx;
  MemoryLine* line;
};

// The ten-column padding is a minimum, not a limit: 1234567890 becomes thirteen characters with
// its commas and comes back whole, with no blanks in front.
TEST(PicTest, GroupsDigitsAndPadsToTen) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"0", "         0"},
      {"999", "       999"},
      {"1000", "     1,000"},
      {"123456", "   123,456"},
      {"1234567", " 1,234,567"},
      {"1234567890", "1,234,567,890"},
      {"-123", "     -,123"},
      {"-1000", "    -1,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(utility::PIC(c.in), c.out) << c.in;
  // This goes through the 64-bit overload with the smallest 32-bit value, and again the result, at
  // fourteen characters, is wider than ten.
  EXPECT_EQ(utility::PIC(int64_t{-2147483647} - 1), "-2,147,483,648");
}

// Text that fits is filled to one more than the width, while longer text is cut to the width
// itself with no blank after it. So "abcde" at width 5 gives six characters and "abcdef" gives
// five. Width 80 is still taken as it is and gives 81 characters; 81 drops to 79 and gives 80.
TEST(PadStringTest, CutsOrFillsToWidthPlusOne) {
  struct Case {
    std::string in;
    int width;
    std::string out;
  } cases[] = {
      {"abc", 5, "abc   "},
      {"abcdef", 5, "abcde"},
      {"abcde", 5, "abcde "},
      {"", 0, " "},
      {"x", 80, "x" + std::string(80, ' ')},
      {"x", 81, "x" + std::string(79, ' ')},  // widths above 80 count as 79
      {std::string(85, 'y'), 90, std::string(79, 'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(utility::PADSTRING(c.in, c.width), c.out) << c.in << "/" << c.width;
}

// Inner blanks and those on the other side must survive. The all-blank string checks that trimming
// stops at length zero, and the count of 0 that REPLICATE returns an empty string.
TEST(TrimTest, RemovesSpacesOnOneSideOnly) {
  EXPECT_EQ(utility::LTRIM("  a b  "), "a b  ");
  EXPECT_EQ(utility::RTRIM("  a b  "), "  a b");
  EXPECT_EQ(utility::RTRIM("   "), "");
  EXPECT_EQ(utility::REPLICATE('-', 3), "---");
  EXPECT_EQ(utility::REPLICATE('-', 0), "");
}

// A bounty of 150 shifts the relation by 15: 40 rises to 55 and 60 falls to 45. The rows with 50
// and 49 pin the turning point, since 50 still counts as the upper half and goes down to 49. A
// bounty of 2000 shifts by 200 and runs into the bounds 0 and 100. Races 11 and 200, on either
// side, give 50 whatever the relation, and a negative bounty shifts nothing.
TEST(RaceAdjustmentTest, RelationMovedByBountyAndBounded) {
  struct Case {
    int relation, bounty, race;
    int captain_race;
    int out;
  } cases[] = {
      {40, 150, 4, 3, 55}, {60, 150, 4, 3, 45}, {95, 0, 4, 3, 95},  {50, 10, 4, 3, 49},
      {49, 10, 4, 3, 50},  {10, 2000, 4, 3, 100}, {90, 2000, 4, 3, 0}, {5, 0, 11, 3, 50},
      {5, 0, 200, 3, 50},  {5, 0, 4, 200, 50},  {70, -50, 4, 3, 70},
  };
  for (const Case& c : cases) {
    Local l;
    // With the other cells at zero, a lookup with its two indexes swapped would show: the first
    // row would give 0 + 15 = 15 instead of 55.
    for (auto& r : l.ctx.RACE) r.RELATION.fill(0);
    // Races above 10 have no cell to fill; those rows expect the fixed 50.
    if (c.race <= 10 && c.captain_race <= 10)
      l.ctx.RACE[static_cast<size_t>(c.race)].RELATION[static_cast<size_t>(c.captain_race)] =
          static_cast<uint8_t>(c.relation);
    l.ctx.CURRENTPLYR.RACE = static_cast<uint8_t>(c.captain_race);
    l.ctx.CURRENTPLYR.BOUNTY = c.bounty;
    EXPECT_EQ(utility::RACEADJUSTMENT(l.ctx, c.race), c.out)
        << "relation " << c.relation << " bounty " << c.bounty << " race " << c.race;
  }
}

// The field left counts the keys not yet taken, which shows that reading stops at the deciding
// key. In the last row q, 1 and the blank are dropped without echo, N answers, and z remains for
// the next prompt.
TEST(YesNoTest, ReadsUntilYesNoOrReturn) {
  struct Case {
    std::string keys, answer, echo;
    size_t left;
  } cases[] = {
      {"xy", "Y", "Y\r\n", 0},
      {"n", "N", "N\r\n", 0},
      {"\rY", "N", "N\r\n", 1},  // Return means No
      {"q1 Nz", "N", "N\r\n", 1},
  };
  for (const Case& c : cases) {
    Local l(c.keys);
    EXPECT_EQ(utility::YES_NO(l.ctx), c.answer) << c.keys;
    EXPECT_EQ(l.line->local_out, c.echo) << c.keys;
    EXPECT_EQ(l.line->keys_left(), c.left) << c.keys;
  }
}

// A line that is not wholly a number gives 0, so 12X is not read as 12. With a length of 3, 123456
// yields 123. The value 2147483648 is one above the 32-bit range and also gives 0, and the
// backspace removes the 2, leaving 13.
TEST(GetNumberTest, ValueOfTheLineOrZero) {
  struct Case {
    std::string keys;
    int maxlen;
    int32_t value;
  } cases[] = {
      {"123\r", 5, 123}, {"12X\r", 5, 0},       {"\r", 5, 0},         {"-45\r", 5, -45},
      {"123456\r", 3, 123}, {"2147483648\r", 10, 0}, {"12\b3\r", 5, 13},
  };
  for (const Case& c : cases) {
    Local l(c.keys);
    EXPECT_EQ(utility::GETNUMBER(l.ctx, c.maxlen), c.value) << c.keys;
  }
}

// The key itself must not be echoed: only the prompt and the line end that follows the key are
// expected.
TEST(WaitTest, PromptKeyAndLineEnd) {
  Local l("k");
  utility::WAIT(l.ctx);
  EXPECT_EQ(l.line->local_out, "                     [Press any key to CONTINUE]\r\n");
}

// The erase sequence is expected in both contexts, the colour and cursor sequences only where ANSI
// is 1. CURRENTFORE is set to white beforehand, so it differs from the cyan that CLEARSCREEN asks
// for.
TEST(ClearScreenTest, SendsTheEraseWhateverTheTerminal) {
  Local plain;
  utility::CLEARSCREEN(plain.ctx);
  EXPECT_EQ(plain.line->local_out, "\x1b[2J\r\n");
  Local ansi;
  ansi.ctx.ANSI = 1;
  ansi.ctx.CURRENTFORE = 15;
  utility::CLEARSCREEN(ansi.ctx);
  EXPECT_EQ(ansi.line->local_out, "\x1b[0;0;36;40m\x1b[2J\r\n\x1b[0;0;H");
}

// The fixed seed makes the run repeatable. About one raw draw in a hundred would be zero, so 2000
// rounds would almost surely expose a zero that was let through.
TEST(RndTest, NeverZeroNorAbove99) {
  Local l;
  l.ctx.rng.set_seed(12345);
  for (int i = 0; i < 2000; ++i) {
    int r = utility::RND(l.ctx);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 99);
  }
}

// Puts a captain with every optional part of the report into record 5 of a player file and opens
// that file in the context. SHOWSTATS takes the captain from the file but his leader's alias from
// PLAYERDATA, so SetUp has to fill both. A failed open is a fatal failure in SetUp, and the test
// body is then not run.
class StatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto u = testing_support::mini_universe();
    globals::PLAYREC& p = u.players[5];
    p.ALIAS = "Bob";
    p.BOUNTY = 3;
    p.RACE = 4;
    p.TEAM = 2;
    p.TEAMNAME = "RAIDERS";
    // Leads to PLAYERDATA[7], whose alias KIRK is set below and appears in the TEAM line.
    p.TEAMLEADER = 7;
    p.XLOC = 12;
    p.YLOC = 345;
    p.MONEY = 1234567;
    p.TURNS = 42;
    p.SHIELDS = 5000;
    p.TRANSPORTS = 12;
    p.COLONISTS = 1000000;
    p.CRUISERS = 250;
    p.FREIGHTERS = 3;
    p.ENGINETYPE = 9;
    p.WEAPONTYPE = 7;
    p.ENG_EFFECT = 97;
    p.WEAPON_EFFECT = 88;
    p.EXPERIENCE = 5;
    p.SCANNER = 3;
    p.MINES = 2;
    p.HOMERS = 4;
    // Two flags far apart, so the report must say 2 Placed; HOMERS is 4 to keep the two numbers
    // distinct.
    p.VISIT[0] = p.VISIT[351] = true;
    // Device 2 stays unset between two owned ones, so the list has to skip it without leaving a
    // gap.
    p.SPECIAL[1] = p.SPECIAL[3] = true;
    // Each commodity gets an amount of its own, so a swapped column would show in the report.
    for (int i = 0; i < 14; ++i) p.COMMODITIES[static_cast<size_t>(i)] = i * 1000;
    p.PROTECT = 2;
    dir.write("PLAYERS.DAT", testing_support::encode_all(u.players));
    ASSERT_TRUE(l.ctx.PLAYERS.open(dir.file("PLAYERS.DAT")));
    l.ctx.PLAYERDATA[7].PALIAS = "KIRK";
  }
  // Declared before the context, and therefore destroyed after it: the directory outlives the
  // player file opened inside it.
  testing_support::TempDir dir;
  // The single key answers the WAIT that ends the report.
  Local l{" "};
};

// Some figures are derived: bounty 3 times 50 is 150, and scanner level 3 gives 3 * 5 + 10 = 25
// sectors. The alias Bob is shown in capitals.
TEST_F(StatusTest, ReportOfACaptainWithEverything) {
  utility::SHOWSTATS(l.ctx, 5);
  const std::string eq(78, '=');
  EXPECT_EQ(l.line->local_out,
            eq + "\r\n"
            "   Status report of:  BOB  WANTED BOUNTY:        150cr's\r\n"
            "             Belonging to the alien race of: VULCAN\r\n" +
            eq + "\r\n"
            "TEAM: RAIDERS                         LEADER: KIRK\r\n"
            "SECTOR: 12/345       FUNDS  1,234,567cr's     REMAINING TURNS 42\r\n"
            "--------------------------------Fleet Data------------------------------------\r\n"
            "  SHIELDS:      5,000          TRANSPORTS:         12  COLONISTS:  1,000,000\r\n"
            " CRUISERS:        250          FREIGHTERS:          3    SOLDERS:          0\r\n"
            "Engineers Report: ALIEN OVERDRIVE at an efficiency of 97%\r\n"
            "First Gunners Report: ALIEN DESTRO-RAY at an efficiency of 88%\r\n"
            "Morale Officer reports crew efficiency bonus of 5 Point(s)\r\n"
            "Scanner Level: 3 (25 sector radius)\r\n"
            " Sector Mines: 2 (A.K.A DoomsDay Devices) \r\n"
            "       Homers: 4 (with 2 Placed at various planets)\r\n"
            "Special Devices owned: \r\n"
            "     BLACK HOLE SCANNER       PIRATE CLOAKING     \r\n"
            "---------------------------------Cargo Data-----------------------------------\r\n"
            "ORE                     0 ENERGY              1,000 FOOD                2,000 \r\n"
            "AGRICOMPS           3,000 COMPUTRONICS        4,000 MATRONICS           5,000 \r\n"
            "WEAPONS             6,000 DRUGS               7,000 SLAVES              8,000 \r\n"
            "ENTERTAINMENT       9,000 CRYONICS           10,000 MEDICINES          11,000 \r\n"
            "ALIEN ARTIFACTS    12,000 CRYSTALIS          13,000 \r\n" +
            std::string(77, '-') + "\r\n"
            "              You Have 2 days of PROTECTION Remaining!\r\n"
            "\r\n"
            "                     [Press any key to CONTINUE]\r\n");
}

TEST_F(StatusTest, PlainCaptainHasABlankLineForTheBounty) {
  utility::SHOWSTATS(l.ctx, 3);  // a free record: nothing optional
  const std::string& out = l.line->local_out;
  // The lengths are the rule of 78 with its line end (80), the label (22), an alias of 35 blanks
  // and the line end (2) that stands in for the bounty text.
  EXPECT_EQ(out.substr(0, 80 + 22 + 35 + 2),
            std::string(78, '=') + "\r\n   Status report of:  " + std::string(35, ' ') + "\r\n");
  EXPECT_EQ(out.find("TEAM: "), std::string::npos);
  EXPECT_EQ(out.find("Special Devices"), std::string::npos);
  EXPECT_EQ(out.find("PROTECTION"), std::string::npos);
  // The prompt must follow the closing rule directly, which also excludes the blank line that goes
  // with the protection notice.
  EXPECT_NE(out.find("\r\n" + std::string(77, '-') + "\r\n                     [Press any key"), std::string::npos);
}

TEST_F(StatusTest, RecordPastTheEndIsARunTimeError) {
  EXPECT_THROW(utility::SHOWSTATS(l.ctx, 150), comkit::RunTimeError);
}

// Each captain left out has a different reason: 1 lies below the first number listed, 3 is the
// player himself, 4 has a name of one letter despite his long alias, and 5 is dead. Captain 100
// checks that the last entry is still reached.
TEST(ListPlayersTest, OtherLivingCaptainsOnly) {
  Local l;
  auto name = [&](int n, const char* pname, const char* alias) {
    l.ctx.PLAYERDATA[static_cast<size_t>(n)].PNAME = pname;
    l.ctx.PLAYERDATA[static_cast<size_t>(n)].PALIAS = alias;
  };
  name(1, "Acme Humanities", "Acme Humanities");
  name(3, "ME", "MYSELF");
  name(4, "X", "TOOSHORT");
  name(5, "DEAD ONE", "GHOST");
  l.ctx.PLAYERDATA[5].PDEAD = true;
  name(7, "ANN LEE", "ANN");
  name(100, "LAST ONE", "OMEGA");
  l.ctx.PLAYERNUM = 3;
  utility::LISTPLAYERS(l.ctx);
  EXPECT_EQ(l.line->local_out,
            "\r\nother Captaincy listing...\r\n"
            "  7.  ANN...With a fleet of ???? Cruisers\r\n"
            "  100.  OMEGA...With a fleet of ???? Cruisers\r\n");
}

TEST(EndPlayTest, EndsTheCallNormallyWithTheLogLine) {
  testing_support::TempDir dir;
  Local l;
  // Opened here so that WRITESYSOP finds the log open and writes into the temporary directory;
  // with it closed it would open FS_SYSOP.ASC instead.
  l.ctx.SYSOPFILE = comkit::TextFile::create(dir.file("log"));
  // ENDPLAY leaves by an exception carrying the exit code, so reaching the next statement is a
  // failure.
  try {
    utility::ENDPLAY(l.ctx);
    FAIL() << "ENDPLAY returned";
  } catch (const comkit::ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  // Closed before it is read back, so that the whole line is in the file.
  l.ctx.SYSOPFILE.close();
  EXPECT_EQ(l.line->local_out,
            "\r\n\r\nWell Captain, It appears that Your daily turns are expired,\r\n"
            "See You tomorrow...Now returning you to reality...\r\n");
  EXPECT_EQ(dir.read("log"), "   ===================All turns used, game completed normally==============\r\n");
}

}  // namespace
