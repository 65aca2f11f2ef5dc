/*
 * Checks how typed bytes become keys, edited strings and wrapped lines, with the echo compared
 * byte for byte. A test scripts keys into a line held in memory, calls GETINPUT, GETLINE or
 * GETCHAR on a unit, then reads back the result, the bytes sent and the state left behind. GETLINE
 * hands a wrapped word to the next call through SCRAP_ENTRY, so the order of its calls matters.
 * The GETCHAR tests swap the line or the clock to decide what arrives during a wait.
 */
#include <gtest/gtest.h>

#include "comkit/comkit.h"
#include "fixture.h"

using namespace comkit;
using comkit_test::Unit;

namespace {

// The echo string replaces each typed character on the line but not in the result. Keys 0x08, 0x7f
// and 0x10 all erase, and do nothing on an empty entry. With maxlen 2, "abcd" keeps "ab" and rings
// once each for c and d.
TEST(GetInput, Table) {
  struct Case {
    const char* name;
    std::string keys, echo;
    int upper, maxlen;
    std::string result, sent;
  } cases[] = {
      {"plain", "abc\r", "", 0, 10, "abc", "abc\r\n"},
      {"upper", "aBz1\r", "", 1, 10, "ABZ1", "ABZ1\r\n"},
      {"echo string", "pw\r", "*", 0, 10, "pw", "**\r\n"},
      {"backspace on empty", "\b\x7f" "a\x10" "b\r", "", 0, 10, "b", "a\b \bb\r\n"},
      {"ignored", "\x01\t\x0e\x0f\x11\x1c\x80\xff" "a\x1d\r", "", 0, 10, "a\x1d", "a\x1d\r\n"},
      {"full line rings", "abcd\r", "", 0, 2, "ab", "ab\a\a\r\n"},
  };
  for (const Case& c : cases) {
    Unit u(c.keys);
    u.ck.CURRENTFORE = 15;
    EXPECT_EQ(GETINPUT(u.ck, c.echo, c.upper, c.maxlen), c.result) << c.name;
    EXPECT_EQ(u.line->remote_out, c.sent) << c.name;
  }
}

TEST(GetInput, ThirtyFifthCharacterRings) {
  std::string keys(35, 'x');
  Unit u(keys + "\r");
  EXPECT_EQ(GETINPUT(u.ck, "", 0, 34), std::string(34, 'x'));
  EXPECT_EQ(u.line->remote_out, std::string(34, 'x') + "\a\r\n");
  EXPECT_EQ(u.line->local_out, std::string(34, 'x') + "\r\n");  // bells stay off the local screen
}

TEST(GetInput, ExtendedCharsAccepted) {
  Unit u("\x01\x81\r");
  u.ck.EXTENDEDCHARS = true;
  EXPECT_EQ(GETINPUT(u.ck, "", 0, 10), "\x01\x81");
}

// The wrap happens on the 77th character, so w is never echoed on the first line. The six erasures
// cover columns 71 to 76, which is the space and "hello", yet the returned line keeps its space.
TEST(GetLine, WordMovesToTheNextLine) {
  // 70 x's, a space, then "hello" crosses the margin of 76.
  std::string first = std::string(70, 'x') + " hello";
  Unit u(first + "w");
  u.ck.ANSI = 0;
  std::string line = GETLINE(u.ck, 76, 8, 15);
  EXPECT_EQ(line, std::string(70, 'x') + " ");
  EXPECT_EQ(u.ck.SCRAP_ENTRY, "hellow");
  std::string erase;
  for (int i = 0; i < 76 - 71 + 1; ++i) erase += "\b \b";
  EXPECT_EQ(u.line->remote_out, first + erase + "\r\n");

  // The next line starts with the carried word, shown first.
  u.line->remote_out.clear();
  u.line->add_keys("!\r");
  EXPECT_EQ(GETLINE(u.ck, 76, 8, 15), "hellow!");
  EXPECT_EQ(u.line->remote_out, "hellow!\r\n");
  EXPECT_EQ(u.ck.SCRAP_ENTRY, "");
}

// With no space to break at, the seventh character is echoed and returned too, and nothing is
// carried over.
TEST(GetLine, NoSpaceGivesOneExtraCharacter) {
  Unit u(std::string(6, 'a') + "b");
  u.ck.ANSI = 0;
  EXPECT_EQ(GETLINE(u.ck, 6, 8, 15), "aaaaaab");
  EXPECT_EQ(u.ck.SCRAP_ENTRY, "");
  EXPECT_EQ(u.line->remote_out, "aaaaaab\r\n");
}

TEST(GetLine, SpaceAtPositionOneDoesNotCount) {
  Unit u(" abcde");
  u.ck.ANSI = 0;
  EXPECT_EQ(GETLINE(u.ck, 5, 8, 15), " abcde");
  EXPECT_EQ(u.ck.SCRAP_ENTRY, "");
}

// A tab adds eight spaces wherever it starts, so the entry is ten characters long. Four erasures
// with 0x0f leave a and five spaces before z.
TEST(GetLine, TabsBackspaceAndDefaults) {
  Unit u("a\tb\x0f\x0f\x0f\x0fz\r");
  // Tab width 40 becomes 8, colour 20 becomes light grey, maxlen 0 becomes 77.
  EXPECT_EQ(GETLINE(u.ck, 0, 40, 20), "a     z");
  EXPECT_EQ(u.line->remote_out,
            "\x1b[0;0;37;40ma" + std::string(8, ' ') + "b\b \b\b \b\b \b\b \bz\r\n");
}

TEST(GetLine, TabStopsAtTheMargin) {
  Unit u("ab\t\r");
  u.ck.ANSI = 0;
  EXPECT_EQ(GETLINE(u.ck, 4, 8, 15), "ab  ");
}

TEST(GetChar, CallerKeyWinsOverLocalKeyInTheSamePass) {
  // Both keys arrive while the unit waits; the local one is dropped.
  struct Both : MemoryLine {
    bool local_pending = false, remote_pending = false;
    bool data_ready() override { return remote_pending; }
    int receive() override { remote_pending = false; return 'R'; }
    bool local_key_ready() override { return local_pending; }
    int local_key() override { local_pending = false; return 'L'; }
    // Nothing is ready until the first wait, so GETCHAR has to sleep once and then finds both keys
    // together.
    void wait(int) override { local_pending = remote_pending = true; }
  };
  Unit u;
  auto both = std::make_unique<Both>();
  Both* b = both.get();
  u.ck.line = std::move(both);
  EXPECT_EQ(GETCHAR(u.ck), 'R');
  EXPECT_FALSE(b->local_pending);
  EXPECT_FALSE(u.ck.CHECKACTIVITY);
}

TEST(GetChar, SysopMayTypeForTheCaller) {
  struct LocalKey : MemoryLine {
    bool pending = true;
    bool local_key_ready() override { return pending; }
    int local_key() override { pending = false; return 'S'; }
  };
  Unit u;
  u.ck.line = std::make_unique<LocalKey>();
  EXPECT_EQ(GETCHAR(u.ck), 'S');
}

TEST(GetChar, LocalKeyboardThatEndsIsADroppedLine) {
  Unit u("a", false);
  EXPECT_EQ(GETCHAR(u.ck), 'a');
  try {
    GETCHAR(u.ck);
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
}

TEST(GetChar, WaitsSleepUntilTheNextMinute) {
  Unit u("");
  // The fixture's clock runs a thousand times slow and would stretch the 15 seconds left, so this
  // test sets its own.
  u.ck.clock = Clock(Hooks{.nodelay = true, .seed = std::nullopt, .start_time = comkit_test::kNoon + 45});
  u.line->on_wait = [&](int) { u.line->add_keys("k"); };
  EXPECT_EQ(GETCHAR(u.ck), 'k');
  EXPECT_EQ(u.line->waits, 1);
  // One sleep to just past the minute, 15 seconds away.
  EXPECT_GT(u.line->waited_ms, 14000);
  EXPECT_LE(u.line->waited_ms, 15010);
}

}  // namespace

namespace {

TEST(GetChar, LocalModeWithOnlyCallerKeysEndsInsteadOfHanging) {
  Unit u("abc", true);
  // The keys were scripted as the caller's, and local mode reads only the local keyboard, which
  // has none to give.
  u.ck.LOCAL = true;
  try {
    GETCHAR(u.ck);
    FAIL() << "no exit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
}

}  // namespace
