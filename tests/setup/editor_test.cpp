// The configuration and defaults editor, driven through standard input.
#include <gtest/gtest.h>

#include "globals/records.h"
#include "tests/support/support.h"

namespace {

using globals::CONFIGREC;
using globals::DFLTREC;
using testing_support::RunResult;
using testing_support::TempDir;

RunResult menu(const TempDir& dir, const std::string& keys) {
  testing_support::RunOptions o;
  o.input = keys;
  return testing_support::run_program("farspcfg", dir.path(), o);
}

template <class R>
std::string bytes_of(const R& rec) {
  auto b = globals::encode_record(rec);
  return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

template <class R>
R record_of(const std::string& bytes) {
  EXPECT_EQ(bytes.size(), R::kSize);
  if (bytes.size() < R::kSize) return R{};
  return globals::decode_record<R>(reinterpret_cast<const uint8_t*>(bytes.data()));
}

TEST(DefaultsEditor, FieldsEditInPlaceAndClamp) {
  TempDir dir;
  // Pirates: Enter keeps 3. Turns: back to the first cell, blank the field,
  // 5 (stored as 25). Cruisers: 7 overwrites the last cell (107).
  // Freighters: 9 9 (99). Money: Space blanks the last cell (2500).
  // Engine: 9 (stored as 4). Weapon: a letter is ignored (0). Then quit.
  RunResult r = menu(dir, "E\r" "\r" "\b 5\r" "7\r" "99\r" " \r" "9\r" "x\r" "F\r");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  DFLTREC d = record_of<DFLTREC>(dir.read("FARSPAN.DEF"));
  EXPECT_EQ(d.PIRATEPER, 3);
  EXPECT_EQ(d.DAYTURNS, 25);
  EXPECT_EQ(d.BEGINCRUISER, 107);
  EXPECT_EQ(d.BEGINFREIGHTERS, 99);
  EXPECT_EQ(d.BEGINMONEY, 2500);
  EXPECT_EQ(d.BEGINENGINE, 4);
  EXPECT_EQ(d.BEGINWEAPON, 0);
  EXPECT_NE(r.out.find("--Press <ESC> to ABORT--"), std::string::npos);
  // The field of the turns: three shaded cells, the value in yellow, the
  // cursor back on its last digit.
  EXPECT_NE(r.out.find("TURNS Per Day: [25 to 199] \x1b[0;0;30;47m\xB1\xB1\xB1\b\b\b\x1b[0;1;33;40m50\b"),
            std::string::npos);
}

TEST(DefaultsEditor, FieldKeysRedrawTheirCells) {
  const std::string shade = "\x1b[0;0;30;47m", yellow = "\x1b[0;1;33;40m";
  const std::string prompt = "     99 to attack EVERY TURN] " + shade + "\xB1\xB1\xB1\b\b\b" + yellow + "3\b";
  struct Case {
    std::string keys;
    std::string screen;  // what follows the drawn field
  };
  const std::vector<Case> cases = {
      // A digit overwrites and moves right; on the last cell it stays there.
      {"45", "45\b"},
      // Backspace goes back one cell and shows its digit again; not before the first.
      {"4\b\b", "4\b4\b"},
      // Space blanks from the cursor to the end, the cursor staying put.
      {"4 ", "4" + shade + "\xB1\b"},
      // Other keys change nothing.
      {"x-", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    RunResult r = menu(dir, "E\r" + c.keys + "\x1b" "F\r");
    EXPECT_EQ(r.exit_code, 0);
    const size_t at = r.out.find(prompt);
    ASSERT_NE(at, std::string::npos) << c.keys;
    // Escape leaves the field at once: the menu's screen clear comes next.
    const std::string expected = c.screen + "\x1b[0;1;37;40m\x1b[2J";
    EXPECT_EQ(r.out.substr(at + prompt.size(), expected.size()), expected) << c.keys;
    EXPECT_EQ(dir.read("FARSPAN.DEF"), bytes_of(DFLTREC{}));
  }
}

TEST(DefaultsEditor, HighTurnsClampAndEscapeAbandonsTheWholeEdit) {
  struct Case {
    std::string keys;
    int16_t turns;
  };
  // Escape in the third field leaves the file as it was, turns included.
  for (const Case& c : std::vector<Case>{{"E\r" "99\r" "\b\b999\r" "\x1b" "F\r", 50},
                                         {"E\r" "\r" "\b\b999\r" "\r\r\r\r\r" "F\r", 199}}) {
    TempDir dir;
    RunResult r = menu(dir, c.keys);
    EXPECT_EQ(r.exit_code, 0);
    DFLTREC d = record_of<DFLTREC>(dir.read("FARSPAN.DEF"));
    EXPECT_EQ(d.DAYTURNS, c.turns);
    if (c.turns == 50) {
      EXPECT_EQ(dir.read("FARSPAN.DEF"), bytes_of(DFLTREC{}));
    }
  }
}

TEST(ConfigEditor, BbsTypeEntry) {
  struct Case {
    std::string keys;
    int16_t type;
  };
  // The stored type is 2; its one-digit field starts on that digit.
  for (const Case& c : std::vector<Case>{{"0\r", 1}, {"3\r", 3}, {"7\r", 1}, {"\x1b", 2}, {" \r", 2}, {"\r", 2}}) {
    TempDir dir;
    testing_support::write_config(dir, "/nowhere", 2);
    RunResult r = menu(dir, "B\r" + c.keys + "F\r");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(record_of<CONFIGREC>(dir.read("FARSPAN.CFG")).BBSTYPE, c.type) << c.keys;
  }
}

TEST(ConfigEditor, ForeignBbsTypeIsShownAsANumber) {
  TempDir dir;
  testing_support::write_config(dir, "/nowhere", 7);
  RunResult r = menu(dir, "F\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("B: BBS Type >\x1b[0;1;37;40mUNKNOWN (7)"), std::string::npos);
  EXPECT_EQ(record_of<CONFIGREC>(dir.read("FARSPAN.CFG")).BBSTYPE, 7);  // kept until the sysop picks one
}

TEST(ConfigEditor, PathEntryAndSaveKeepReservedBytes) {
  TempDir dir;
  CONFIGREC cfg;
  cfg.DATAPATH = "/nowhere";
  cfg.BBSTYPE = 3;
  cfg.RESERVED1 = "first reserved";
  cfg.RESERVED2 = "second";
  cfg.RESERVED3 = 0x12345678;
  cfg.BBS = "SOMEBBS";
  const std::string before = bytes_of(cfg);
  dir.write("FARSPAN.CFG", before);
  RunResult r = menu(dir, "A\rc:\\bbs\\door\rF\r");
  EXPECT_EQ(r.exit_code, 0);
  const std::string after = dir.read("FARSPAN.CFG");
  ASSERT_EQ(after.size(), 190u);
  EXPECT_EQ(record_of<CONFIGREC>(after).DATAPATH.str(), "C:\\BBS\\DOOR");
  EXPECT_EQ(after.substr(61), before.substr(61));  // type, reserved fields and BBS tag untouched

  // An empty entry stores an empty path.
  RunResult again = menu(dir, "A\r\rF\r");
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_EQ(record_of<CONFIGREC>(dir.read("FARSPAN.CFG")).DATAPATH.str(), "");
}

TEST(ConfigEditor, QuitWritesTheConfigurationAndAnAbruptEndDoesNot) {
  TempDir dir;
  RunResult ended = menu(dir, "A\rc:\\x\r");  // input ends inside the menu
  EXPECT_EQ(ended.exit_code, 1);
  EXPECT_NE(ended.out.find("Halt code = 1\r\nCarrier lost"), std::string::npos);
  EXPECT_FALSE(dir.exists("FARSPAN.CFG"));

  RunResult quit = menu(dir, "Q\rF\r");
  EXPECT_EQ(quit.exit_code, 0);
  CONFIGREC cfg = record_of<CONFIGREC>(dir.read("FARSPAN.CFG"));
  EXPECT_EQ(cfg.DATAPATH.str(), "C:\\QUICKBBS\\FARSPAN");
  EXPECT_EQ(cfg.BBSTYPE, 1);
  EXPECT_EQ(cfg.BBS.str(), "QBBS");
  EXPECT_NE(quit.out.find("C:\\QUICKBBS\\FARSPAN Dorinfo1.def-not located!, Local Useage Assummed!"),
            std::string::npos);
  EXPECT_NE(quit.out.find("          B: BBS Type >\x1b[0;1;37;40mQUICKBBS/REMOTE"), std::string::npos);
}

TEST(ConfigEditor, ConfigurationOfTheWrongSizeIsReplacedOnSave) {
  TempDir dir;
  dir.write("FARSPAN.CFG", "short");
  RunResult r = menu(dir, "F\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(record_of<CONFIGREC>(dir.read("FARSPAN.CFG")).DATAPATH.str(), "C:\\QUICKBBS\\FARSPAN");
}

TEST(ConfigEditor, DropFileInTheBbsDirectoryIsRead) {
  TempDir dir;
  testing_support::write_config(dir, dir.path());
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JANE", "DOE"));
  RunResult r = menu(dir, "F\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.out.find("Fossil Active"), std::string::npos);
  EXPECT_NE(r.out.find("Searching for Doorinfo1.def in: " + dir.path()), std::string::npos);
}

TEST(ConfigEditor, EmptyBbsDirectoryNamesTheRootNotTheGameDirectory) {
  // The drop file is looked for under "\Dorinfo1.def", where the door looks
  // too; one lying in the game directory does not count.
  TempDir dir;
  testing_support::write_config(dir, "");
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JANE", "DOE", "COM0", 10, 60, "0"));
  RunResult r = menu(dir, "F\r");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out.rfind(" Dorinfo1.def-not located!, Local Useage Assummed!\r\n\x1b[2J", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find("Fossil Active"), std::string::npos);
}

TEST(ConfigEditor, BbsDirectoryWithNulCharactersFindsNoDropFile) {
  // A damaged configuration: a length byte over the field's 60 characters,
  // the characters after "." all NUL. The program still reaches its menu.
  TempDir dir;
  CONFIGREC cfg;
  cfg.DATAPATH = ".";
  cfg.DATAPATH.len = 200;
  cfg.BBSTYPE = 1;
  dir.write("FARSPAN.CFG", bytes_of(cfg));
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JANE", "DOE"));
  RunResult r = menu(dir, "F\r");
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out.find("Fossil Active"), std::string::npos);
  EXPECT_NE(r.out.find(std::string(".") + std::string(59, '\0') + " Dorinfo1.def-not located!"), std::string::npos);
  EXPECT_EQ(dir.read("FARSPAN.CFG"), bytes_of(cfg));  // saved as it was read
}

TEST(ConfigEditor, StdioLineWithoutDropFileCarriesTheMenu) {
  TempDir dir;
  testing_support::RunOptions o;
  o.args = {"--stdio"};
  o.input = "F\r";
  RunResult r = testing_support::run_program("farspcfg", dir.path(), o);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("          F: Quit\r\n"), std::string::npos);
  EXPECT_NE(r.err.find("Local Useage Assummed!\r\nProgram terminated\r\nHalt code = 0"), std::string::npos) << r.err;
  EXPECT_TRUE(dir.exists("FARSPAN.CFG"));
}

}  // namespace
