// The sysop's captain editor in-process: the captain list and its refusals,
// every command key with the record after Q, Z leaving it alone, values
// redrawn at their places on the screen.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>

#include "door/galcom/galcom.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLAYREC;
using testing_support::DoorHarness;

// Exercises the captain editor at two levels: USEREDIT, which lists the captains and asks for a
// number, and EDITPLAYER, which edits one captain by command keys until Q saves or Z drops the
// changes. Most tests go through edit(), which builds a new harness from the fixture's universe,
// types the keys and returns it for a look at the record, the screen and the notice file. The
// universe is thus the starting state, and what an edit stores does not flow back into it. The
// strings here are the colour sequences expected in the output.
const std::string kEsc = "\x1b";
// kOnCyan is the colour of the value inside an input field; the others colour labels, values and
// messages.
const std::string kCyan = kEsc + "[0;0;36;40m", kWhite = kEsc + "[0;1;37;40m", kYellow = kEsc + "[0;1;33;40m",
                  kLightCyan = kEsc + "[0;1;36;40m", kOnCyan = kEsc + "[0;1;37;46m";

// A screen position, row first. The semicolon before the H is part of what the editor sends, so
// the comparisons need it.
std::string at(int row, int col) { return kEsc + "[" + std::to_string(row) + ";" + std::to_string(col) + ";H"; }

class EditorTest : public ::testing::Test {
 protected:
  // The captains cover a dead one and the number 100, which is the highest that USEREDIT accepts
  // and takes all three columns of the list.
  EditorTest() : u(testing_support::mini_universe()) {
    testing_support::make_captain(u, 5, "BOB");
    testing_support::make_captain(u, 6, "ANN");
    testing_support::make_captain(u, 100, "LAST");
    u.players[100].NAME = "LAST ONE";
    testing_support::make_captain(u, 7, "GONE").DEAD = true;
    u.players[7].NAME = "GONE AWAY";
  }
  // Edits captain n with `keys` (ending with Q or Z) from a sysop playing
  // captain 5.
  DoorHarness& edit(int n, const std::string& keys, bool ansi = true) {
    h.reset();  // its directory is left before the next one is entered
    // The harness is kept in the fixture so that the returned reference stays valid after this
    // method, but only until the next call to edit(), which destroys it.
    h = std::make_unique<DoorHarness>(u, DoorHarness::Options{.ansi = ansi ? 1 : 0});
    h->play_as(5);
    h->keys(keys);
    // EDITPLAYER is called directly, so the keys need no captain number and no Return to leave the
    // list. A normal return gives -1.
    EXPECT_EQ(h->run([n](door::DoorContext& c) { door::galcom::EDITPLAYER(c, n); }), -1);
    return *h;
  }
  testing_support::MiniUniverse u;
  // Empty until the first edit(). Being declared after u, it is destroyed before it.
  std::unique_ptr<DoorHarness> h;
};

TEST_F(EditorTest, RefusedWithoutAnsi) {
  DoorHarness d(u, {.ansi = 0});
  d.play_as(5);
  EXPECT_EQ(d.run(door::galcom::USEREDIT), -1);
  EXPECT_EQ(d.take(), "Sorry, Your TERMINAL TYPE is set to NON-ANSI, Please change this!\r\n");
}

// 101 is out of range, 40 is in range but unused, and 1 is a captain that may not be edited. After
// each refusal the whole list comes again, and an empty answer leaves.
TEST_F(EditorTest, TheCaptainListAndItsRefusals) {
  DoorHarness d(u);
  d.play_as(5);
  d.keys("101\r40\r1\r\r");
  EXPECT_EQ(d.run(door::galcom::USEREDIT), -1);
  // The alias is filled to 31 columns so that a second entry can stand beside it. An alias longer
  // than that would make the count wrap round.
  auto entry = [](const std::string& number, const std::string& mark, const std::string& alias) {
    return kCyan + " " + number + mark + kWhite + alias + std::string(31 - alias.size(), ' ');
  };
  // The heading has already switched to cyan and the colour is not sent again, so the first entry
  // is expected without its leading sequence.
  const std::string list = "\r\n" + kCyan + "other Captaincy listing...(NOTE: '*'denotes a DEAD PLAYER)\r\n" +
                           entry("  2", ". ", "MALACHI").substr(kCyan.size()) + entry("  5", ". ", "BOB") + "\r\n" +
                           entry("  6", ". ", "ANN") + entry("  7", "* ", "GONE") + "\r\n" +
                           entry("100", ". ", "LAST") + "\r\n" + kCyan + "Edit Player #: [RETURN to EXIT] ";
  const std::string out = d.take();
  EXPECT_EQ(out, list + "101\r\n" + kYellow + "NO SUCH PLAYER NUMBER!\r\n" + list +
                     "40\r\n" + kYellow + "NO SUCH PLAYER!\r\n" + list + "1\r\n" + kYellow +
                     "Sorry, You can't Edit the ACME Player!\r\n" + list + "\r\n");
}

struct KeyCase {
  std::string keys;  // after the command key
  char key;
  // Reads the field back as a 64-bit number, so bytes, words and longer fields can share one table
  // and an unsigned 65535 stays distinct from -1.
  std::function<int64_t(const PLAYREC&)> field;
  int64_t expected;
};

TEST_F(EditorTest, EveryNumberKeyStoresItsField) {
  // Numbers above a field's maximum are cut to it, as 30 becomes 25 for B and 40000 becomes 32767
  // for T. There is no such limit below, so -1 is stored as whatever fits the field. Text that is
  // no number counts as 0, while an empty answer changes nothing.
  const KeyCase cases[] = {
      {"12\r", 'B', [](const PLAYREC& p) { return p.BOUNTY; }, 12},
      {"30\r", 'B', [](const PLAYREC& p) { return p.BOUNTY; }, 25},  // above the maximum
      {"ABC\r", 'C', [](const PLAYREC& p) { return p.COLONISTS; }, 0},
      {"999\r", 'C', [](const PLAYREC& p) { return p.COLONISTS; }, 999},
      {"55\r", 'D', [](const PLAYREC& p) { return p.COMMODITIES[2]; }, 55},
      {"7\r", 'E', [](const PLAYREC& p) { return p.FREIGHTERS; }, 7},
      {"999999\r", 'F', [](const PLAYREC& p) { return p.MONEY; }, 999999},
      {"-5\r", 'F', [](const PLAYREC& p) { return p.MONEY; }, -5},  // no lower bound
      {"9\r", 'G', [](const PLAYREC& p) { return p.ENGINETYPE; }, 9},
      {"-\r", 'G', [](const PLAYREC& p) { return p.ENGINETYPE; }, 0},
      {"42\r", 'H', [](const PLAYREC& p) { return p.HOMERS; }, 42},
      {"99\r", 'I', [](const PLAYREC& p) { return p.EXPERIENCE; }, 99},
      {"-1\r", 'I', [](const PLAYREC& p) { return p.EXPERIENCE; }, 255},  // a byte keeps the low part
      {"1000\r", 'M', [](const PLAYREC& p) { return p.MINES; }, 1000},
      {"1001\r", 'O', [](const PLAYREC& p) { return p.SOLDERS; }, 1000},
      {"7\r", 'P', [](const PLAYREC& p) { return p.WEAPONTYPE; }, 7},
      {"8\r", 'P', [](const PLAYREC& p) { return p.WEAPONTYPE; }, 7},
      {"300\r", 'R', [](const PLAYREC& p) { return p.TRANSPORTS; }, 300},
      {"123456\r", 'S', [](const PLAYREC& p) { return p.SHIELDS; }, 123456},
      {"40000\r", 'T', [](const PLAYREC& p) { return p.TURNS; }, 32767},
      {"-1\r", 'T', [](const PLAYREC& p) { return p.TURNS; }, 65535},  // a word keeps the low part
      {"5000\r", 'U', [](const PLAYREC& p) { return p.CRUISERS; }, 5000},
      {"25\r", 'V', [](const PLAYREC& p) { return p.SCANNER; }, 25},
      {"14\r", 'X', [](const PLAYREC& p) { return p.PROTECT; }, 14},
      {"66\r", 'Y', [](const PLAYREC& p) { return p.COMMODITIES[1]; }, 66},
      {"77\r", '*', [](const PLAYREC& p) { return p.COMMODITIES[0]; }, 77},
      {"11\r", '1', [](const PLAYREC& p) { return p.COMMODITIES[3]; }, 11},
      {"19\r", '9', [](const PLAYREC& p) { return p.COMMODITIES[11]; }, 19},
      {"20\r", '0', [](const PLAYREC& p) { return p.COMMODITIES[12]; }, 20},
      {"\r", 'M', [](const PLAYREC& p) { return p.MINES; }, 321},  // Return keeps the value
  };
  // Set once for all cases: it is the value the last one must find unchanged, and the other M case
  // overwrites it just in its own harness.
  u.players[6].MINES = 321;
  for (const KeyCase& c : cases) {
    // Command keys are typed in lower case, which the editor has to accept; digits and the
    // asterisk are unaffected by tolower.
    edit(6, std::string(1, static_cast<char>(std::tolower(c.key))) + c.keys + "q");
    EXPECT_EQ(c.field(h->player(6)), c.expected) << c.key << " " << c.keys;
    // Q leaves a notice even when the value was kept, as in the last case. The directory is new
    // for each case, so exactly one line is expected.
    EXPECT_EQ(h->dir().read("PLAYERS.6"), "####### YOU'VE BEEN EDITED BY THE GREAT SYSOP!!\r\n") << c.key;
  }
}

TEST_F(EditorTest, NamesLocationAndKill) {
  // L asks for two numbers, one after the other. The first k is answered n and the second y, so
  // the captain ends up dead although the first question was declined. Names typed in lower case
  // are stored in capitals.
  DoorHarness& d = edit(6, "aann the bold\rnann smith\rl123\r456\rkn" "kyq");
  // Copied now, because the second edit() below destroys this harness.
  const PLAYREC p = d.player(6);
  EXPECT_EQ(p.ALIAS.str(), "ANN THE BOLD");
  EXPECT_EQ(p.NAME.str(), "ANN SMITH");
  EXPECT_EQ(p.XLOC, 123);
  EXPECT_EQ(p.YLOC, 456);
  EXPECT_TRUE(p.DEAD);
  EXPECT_NE(d.take().find("KILL PLAYER! Are you SURE [y/N] " + kWhite + "N\r\n"), std::string::npos);

  // A dead captain is revived at once, without a question.
  DoorHarness& e = edit(7, "kq");
  EXPECT_FALSE(e.player(7).DEAD);
  EXPECT_EQ(e.take().find("KILL PLAYER!"), std::string::npos);
}

// Funds, turns, alias and the kill are all changed before Z, so the comparison would show if any
// of them reached the stored record. No notice is written either.
TEST_F(EditorTest, ZLeavesTheRecordAsItWas) {
  const auto before = globals::encode_record(u.players[6]);
  DoorHarness& d = edit(6, "f5\rt9\raX\rkyz");
  EXPECT_EQ(globals::encode_record(d.player(6)), before);
  EXPECT_FALSE(d.dir().exists("PLAYERS.6"));
}

// Q still saves here, which shows that saving without a change gives back the same bytes.
TEST_F(EditorTest, OtherKeysAreIgnored) {
  DoorHarness& d = edit(6, "j!wq");
  EXPECT_EQ(globals::encode_record(d.player(6)), globals::encode_record(u.players[6]));
}

// The sysop is captain 5 himself, so the new funds must reach the session's CURRENTPLYR as well as
// the stored record; otherwise the two would disagree for the rest of the visit.
TEST_F(EditorTest, EditingOneselfChangesTheCallersRecord) {
  DoorHarness& d = edit(5, "f777\rq");
  EXPECT_EQ(d.player(5).MONEY, 777);
  EXPECT_EQ(d.ctx().CURRENTPLYR.MONEY, 777);
  EXPECT_FALSE(d.dir().exists("PLAYERS.5"));  // no notice to oneself
}

// While the sysop edits Ann, she plays on another node: she lands (a turn)
// and buys 100 units (money and cargo). Saving the edit writes the shields
// the sysop set and keeps what she did.
TEST_F(EditorTest, WhatTheCaptainDidMeanwhileIsKeptWhenTheEditIsSaved) {
  u.players[6].MONEY = 50000;
  DoorHarness d(u);
  d.play_as(5);
  d.keys("s2000\r");
  // Runs when the queued keys are used up, that is after the shields were entered but before the
  // edit is saved. The editor has loaded its copy of the record by then.
  d.line().on_wait = [&](int) {
    d.line().on_wait = nullptr;
    PLAYREC ann = d.player(6);
    --ann.TURNS;
    ann.MONEY -= 17900;
    ann.COMMODITIES[3] += 100;
    // Opening for both reading and writing keeps the other captains' records; output alone would
    // empty the file.
    std::fstream f(d.dir().file("PLAYERS.DAT"), std::ios::in | std::ios::out | std::ios::binary);
    // Captain n stands at n times the record size, since the file begins with a record 0.
    f.seekp(6 * static_cast<std::streamoff>(PLAYREC::kSize));
    const auto bytes = globals::encode_record(ann);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the bytes, so the editor finds them when q makes it save.
    f.close();
    d.keys("q");
  };
  EXPECT_EQ(d.run([](door::DoorContext& c) { door::galcom::EDITPLAYER(c, 6); }), -1);
  const PLAYREC ann = d.player(6);
  // The shields come from the edit and the rest from Ann's own record: 30 - 1 turns, 50000 - 17900
  // funds and 100 units. Writing back the editor's whole copy would undo her three changes.
  EXPECT_EQ(ann.SHIELDS, 2000);
  EXPECT_EQ(ann.TURNS, 29);
  EXPECT_EQ(ann.MONEY, 32100);
  EXPECT_EQ(ann.COMMODITIES[3], 100);
}

// The counterpart of the refused 101. The final Return is for the captain list, which comes back
// after Q.
TEST_F(EditorTest, CaptainHundredCanBeEdited) {
  DoorHarness d(u);
  d.play_as(5);
  d.keys("100\rt3\rq\r");
  EXPECT_EQ(d.run(door::galcom::USEREDIT), -1);
  EXPECT_EQ(d.player(100).TURNS, 3);
}

TEST_F(EditorTest, TheScreenAndAValueRedrawnInPlace) {
  u.players[6].MONEY = 1234;
  u.players[6].COMMODITIES[1] = 5;
  DoorHarness& d = edit(6, "f98765\ry\rz");
  const std::string out = d.take();
  // The screen: line 5 holds location, funds and turns.
  EXPECT_NE(out.find(std::string(78, '=') + "\r\n[" + kYellow + "L" + kCyan + "]OC: " + kWhite + "10/20       " + kCyan + "[" + kYellow +
                     "F" + kCyan + "]UNDS " + kWhite + "     1,234cr's" + kCyan + "     REMAINING [" + kYellow + "T" +
                     kCyan + "]URNS " + kWhite + "30\r\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(kYellow + "0" + kCyan + ". ALIEN ARTIF*" + kWhite + "         0 "), std::string::npos);
  const std::string blank(78, ' ');
  // Rows 22 and 23 are wiped by writing 78 blanks over each, not by an erase sequence.
  const std::string clear = at(22, 1) + blank + at(23, 1) + blank;
  const std::string commands = at(22, 1) + "COMMANDS: 'ABCDEFGHILMNOPRSTUVY1234567890*' [X] PROTECTION" + at(23, 1) +
                               "K to (UN)KILL CHARARACTER     Q to QUIT and SAVE   Z to ABORT: ";
  // F: the field on row 23 after its label, the value redrawn where the
  // funds stand (row 5, column 28).
  EXPECT_NE(out.find(commands + clear + at(23, 4) + "Player MONEY [999999 Max] " + at(23, 30) +
                     kCyan + "\xB0\xB0\xB0\xB0\xB0\xB0" + at(23, 30) + kOnCyan + "1234" + at(23, 30) + "98765\r\n" +
                     at(5, 28) + kWhite + "    98,765cr's" + at(22, 1) + kLightCyan + blank + at(23, 1) + blank +
                     commands),
            std::string::npos)
      << out;
  // Y: energy stands past the 80th column of line 19, so on row 20.
  EXPECT_NE(out.find("Player ENERGY [1000 Max] " + at(23, 29) + kCyan + "\xB0\xB0\xB0\xB0" + at(23, 29) + kOnCyan +
                     "5" + at(23, 29) + "\r\n" + at(20, 14) + kWhite + "         5"),
            std::string::npos)
      << out;
}

}  // namespace
