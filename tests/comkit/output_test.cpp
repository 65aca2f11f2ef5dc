/*
 * Checks the exact bytes that the output calls put on the caller's line and on the local screen.
 * Text, colour, cursor and clear calls act on a unit over a line held in memory, and its two
 * output strings are then compared. The current colour is remembered in the unit, so what a call
 * sends depends on the calls before it, and several tests set CURRENTFORE first to control that.
 * The mirror flag, local mode and the ANSI setting decide which side gets which bytes.
 */
#include <gtest/gtest.h>

#include "comkit/comkit.h"
#include "fixture.h"
#include "tests/support/support.h"

using namespace comkit;
using comkit_test::Unit;

namespace {

const std::string ESC = "\x1b";

// Colours use the DOS numbering, where blue is 1 and red 4, and sequences the ANSI one, where red
// is 1 and blue 4. Fore 9 is bright blue, so it gives 34 plus the bright attribute. The first two
// fields hold brightness and blinking: 0;1 is bright, 0;5 blinking, 1;5 both and 0;0 neither.
TEST(SetColor, Sequences) {
  struct Case {
    int back, fore, blink;
    std::string bytes;
  } cases[] = {
      {0, 15, 0, ESC + "[0;1;37;40m"},  // white on black
      {0, 3, 1, ESC + "[0;5;36;40m"},   // blinking cyan
      {0, 14, 0, ESC + "[0;1;33;40m"},  // yellow
      {0, 7, 0, ESC + "[0;0;37;40m"},
      {1, 4, 0, ESC + "[0;0;31;44m"},   // red on blue
      {6, 9, 1, ESC + "[1;5;34;43m"},   // blinking light blue on brown
      {0, 2, 0, ESC + "[0;0;32;40m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(color_sequence(c.back, c.fore, c.blink), c.bytes) << c.back << "/" << c.fore << "/" << c.blink;
    Unit u;
    // SETCOLOR sends its sequence even for white on black, the colour a new unit starts with.
    // Leaving out a repeated colour is the work of the display calls.
    SETCOLOR(u.ck, c.back, c.fore, c.blink);
    EXPECT_EQ(u.line->remote_out, c.bytes);
    EXPECT_EQ(u.line->local_out, c.bytes);
  }
}

TEST(WriteOut, SendsEachColourOnce) {
  Unit u;
  SDISPLAY(u.ck, 0, 3, 0, "ab");
  SDISPLAY(u.ck, 0, 3, 0, "c");
  DISPLAY(u.ck, 0, 15, 0, "d");  // white on black is the starting colour, but 3 came between
  DISPLAY(u.ck, 0, 15, 0, "e");
  // "c" reuses the cyan of "ab", and "e" the white of "d". DISPLAY ends its text with CR LF and
  // SDISPLAY does not.
  std::string want = ESC + "[0;0;36;40mabc" + ESC + "[0;1;37;40md\r\ne\r\n";
  EXPECT_EQ(u.line->remote_out, want);
  EXPECT_EQ(u.line->local_out, want);  // the local screen shows a copy
}

TEST(WriteOut, NoSequencesWithoutAnsiButTheCacheMoves) {
  Unit u("", true, 0);
  SDISPLAY(u.ck, 0, 3, 0, "x");
  CURSORPOS(u.ck, 5, 5);
  CLEARSCREEN(u.ck);
  EXPECT_EQ(u.line->remote_out, "x\f");
  EXPECT_EQ(u.ck.CURRENTFORE, 15);  // CLEARSCREEN wrote in white
  // Turning ANSI on later: the cached colour is not sent again.
  u.ck.ANSI = 1;
  SDISPLAY(u.ck, 0, 15, 0, "y");
  EXPECT_EQ(u.line->remote_out, "x\fy");
}

// In remote mode the bell is meant for the caller alone. In local mode the local screen is the
// user's, and there the bell does go out, as the next test shows.
TEST(WriteOut, BellIsNotCopiedToTheLocalScreen) {
  Unit u;
  u.ck.CURRENTFORE = 3;
  SDISPLAY(u.ck, 0, 3, 0, "a\ab");
  EXPECT_EQ(u.line->remote_out, "a\ab");
  EXPECT_EQ(u.line->local_out, "ab");
}

TEST(WriteOut, LocalModeWritesTheLocalScreenOnly) {
  Unit u("", false);
  SDISPLAY(u.ck, 0, 15, 0, "a\a");
  CRLF(u.ck);
  BACKSPACE(u.ck);
  EXPECT_EQ(u.line->remote_out, "");
  EXPECT_EQ(u.line->local_out, "a\a\r\n\b \b");
  EXPECT_EQ(u.ck.TIMEREMAINING, 60);  // no time charged locally
}

TEST(WriteOut, SysopOnlyScreenGetsNoCopy) {
  Unit u;
  u.line->mirror = false;  // as on a stdio line
  DISPLAY(u.ck, 0, 14, 0, "hi");
  BACKSPACE(u.ck);
  // The sysop's own messages still reach the local screen when the caller's output is not copied
  // to it.
  LOCALWRITELN(u.ck, "Program terminated");
  EXPECT_EQ(u.line->remote_out, ESC + "[0;1;33;40mhi\r\n\b \b");
  EXPECT_EQ(u.line->local_out, "Program terminated\r\n");
}

TEST(WriteOut, SysopOnlyScreenGetsNothingInLocalModeEither) {
  // A stdio line before the drop file is read: local mode, standard error
  // as the local screen. Only the sysop's own lines may reach it.
  Unit u("", false);
  u.line->mirror = false;
  SETCOLOR(u.ck, 0, 3, 0);
  DISPLAY(u.ck, 0, 3, 0, "\x1b[2J");
  SDISPLAY(u.ck, 0, 1, 0, "x\a");
  CRLF(u.ck);
  BACKSPACE(u.ck);
  CLEARSCREEN(u.ck);
  CURSORPOS(u.ck, 1, 1);
  LOCALWRITELN(u.ck, "Searching for Doorinfo1.def in: C:\\BBS\\");
  EXPECT_EQ(u.line->remote_out, "");
  EXPECT_EQ(u.line->local_out, "Searching for Doorinfo1.def in: C:\\BBS\\\r\n");
}

// Both conditions must hold: the screen shows the session and it is a terminal. Otherwise escape
// bytes would end up in a captured file or among the sysop's messages.
TEST(LocalClear, OnlyATerminalIsCleared) {
  struct Case {
    bool mirror, terminal;
    std::string bytes;
  } cases[] = {
      {true, true, ESC + "[H" + ESC + "[2J"},
      {true, false, ""},   // local output caught in a file or pipe
      {false, true, ""},   // a sysop-only screen
  };
  for (const Case& c : cases) {
    Unit u("", false);
    u.line->mirror = c.mirror;
    u.line->terminal = c.terminal;
    LOCALCLEAR(u.ck);
    EXPECT_EQ(u.line->local_out, c.bytes) << c.mirror << c.terminal;
    EXPECT_EQ(u.line->remote_out, "");
  }
}

// Row 25 and column 80 are still accepted and so is zero, while 26 or 81 sends nothing at all
// instead of being clamped. The semicolon before H is part of the expected bytes.
TEST(CursorPos, Bounds) {
  struct Case {
    int row, col;
    std::string bytes;
  } cases[] = {
      {6, 34, ESC + "[6;34;H"}, {0, 0, ESC + "[0;0;H"}, {25, 80, ESC + "[25;80;H"},
      {26, 1, ""},              {1, 81, ""},
  };
  for (const Case& c : cases) {
    Unit u;
    CURSORPOS(u.ck, c.row, c.col);
    EXPECT_EQ(u.line->remote_out, c.bytes) << c.row << "," << c.col;
  }
}

TEST(ClearScreen, AnsiOrFormFeedInWhite) {
  Unit u;
  // Starting from cyan makes the switch to white show up in the output. From white there would be
  // no sequence to see.
  u.ck.CURRENTFORE = 3;
  CLEARSCREEN(u.ck);
  EXPECT_EQ(u.line->remote_out, ESC + "[0;1;37;40m" + ESC + "[2J");
}

// The prompt is erased one character at a time, two erasures for "go", and the key that answered
// it is used up.
TEST(More, PromptKeyAndErase) {
  Unit u("x");
  MORE(u.ck, "go", 11);
  EXPECT_EQ(u.line->remote_out, ESC + "[0;1;36;40mgo\b \b\b \b");
  EXPECT_EQ(u.line->keys_left(), 0u);
}

std::string numbered_lines(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

std::string shown(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "L" + std::to_string(i) + "\r\n";
  return s;
}

// The bytes that wipe n characters to the left of the cursor. Both pause prompts below are 12
// characters long, counting the blank after "More? (Y,n)".
std::string erase(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\b \b";
  return s;
}

TEST(ShowTextFile, Modes) {
  testing_support::TempDir dir;
  dir.write("Text.ASC", numbered_lines(30));
  std::string file = dir.file("text.asc");  // found without regard to case
  std::string white = ESC + "[0;1;37;40m", cyan = ESC + "[0;1;36;40m";
  {
    Unit u("", true, 0);
    SHOWTEXTFILE(u.ck, 0, 7, file);  // colour 0 is white, mode 7 never pauses
    EXPECT_EQ(u.line->remote_out, shown(1, 30));
  }
  {
    Unit u("k");
    SHOWTEXTFILE(u.ck, 15, 1, file);
    EXPECT_EQ(u.line->remote_out, shown(1, 24) + cyan + "---PAUSED---" + erase(12) + white + shown(25, 30));
  }
  {
    Unit u("xn");  // x is ignored, n stops
    SHOWTEXTFILE(u.ck, 15, 2, file);
    EXPECT_EQ(u.line->remote_out, shown(1, 24) + "More? (Y,n) " + erase(12));
  }
  {
    Unit u("\r");  // Return goes on
    SHOWTEXTFILE(u.ck, 15, 2, file);
    EXPECT_EQ(u.line->remote_out, shown(1, 24) + "More? (Y,n) " + erase(12) + shown(25, 30));
  }
}

// A missing file is reported to the caller on the line, with the name in a second colour, and the
// call returns normally.
TEST(ShowTextFile, MissingFile) {
  Unit u;
  SHOWTEXTFILE(u.ck, 14, 0, "NOPE.ASC");
  EXPECT_EQ(u.line->remote_out,
            ESC + "[0;1;33;40mShowTextFile error: missing file: " + ESC + "[0;0;35;40mNOPE.ASC");
}

TEST(Utilities, ChangeCaseAndExist) {
  // Only a to z change. The brace, which follows z in ASCII, and the byte above 127 stay as they
  // are.
  EXPECT_EQ(CHANGECASE("abz AZ{}1\x81"), "ABZ AZ{}1\x81");
  testing_support::TempDir dir;
  dir.write("Players.Dat", "x");
  EXPECT_TRUE(EXIST(dir.file("PLAYERS.DAT")));
  // A directory counts as existing too.
  EXPECT_TRUE(EXIST(dir.path()));
  EXPECT_FALSE(EXIST(dir.file("nothing")));
  EXPECT_FALSE(EXIST(""));
}

}  // namespace
