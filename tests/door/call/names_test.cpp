// Names from outside at the door: the drop file's names made safe before
// they are compared, stored, shown or logged; names stored before keep their
// bytes and still find their captain; an alias may not start with a space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globals/records.h"
#include "tests/support/support.h"

namespace {

using globals::PLAYREC;
using testing_support::decode_all;
using testing_support::RunResult;

const std::string kEsc = "\x1b[2J";

class NamesTest : public ::testing::Test {
 protected:
  void SetUp() override { u = testing_support::mini_universe(); }
  void save() { testing_support::write_universe(dir, u); }
  // A call of the caller the drop file names, without colours.
  RunResult call(const std::string& first, const std::string& last, const std::string& keys) {
    dir.write("DORINFO1.DEF", testing_support::dorinfo(first, last, "COM0", 10, 60, "0"));
    testing_support::RunOptions o;
    o.input = keys;
    o.env["FARSPAN_NOW"] = "2024-03-01 12:00:05";
    return testing_support::run_program("farspan", dir.path(), o);
  }
  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }

  testing_support::TempDir dir;
  testing_support::MiniUniverse u;
};

TEST_F(NamesTest, AnAliasStartingWithASpaceIsRefused) {
  save();
  const RunResult r = call("JOHN", "SMITH", " MALACHI\r" "  zed\r" "zed\r" " Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string ask = "FIRST: what ALIAS are you known by? ";
  EXPECT_NE(r.out.find(ask + " MALACHI\r\nSorry, an ALIAS can't start with a space!!\r\n\r\n" + ask +
                       "  zed\r\nSorry, an ALIAS can't start with a space!!\r\n\r\n" + ask + "zed\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(players()[3].ALIAS.str(), "ZED");
}

TEST_F(NamesTest, ControlCharactersInTheDropFilesNamesAreNeverStoredShownOrLogged) {
  save();
  const RunResult r = call("JO" + kEsc + "HN", "SM\x7fITH\x07", "ZED\r Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string safe = "JO?[2JHN SM?ITH?";
  EXPECT_EQ(players()[3].NAME.str(), safe);
  EXPECT_NE(r.out.find("WELCOME! " + safe + " of the noble "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("JO\x1b"), std::string::npos);
  const std::string log = dir.read("FS_SYSOP.ASC");
  EXPECT_NE(log.find(safe + " (ZED) Entered the FARSPAN on "), std::string::npos) << log;
  EXPECT_EQ(log.find('\x1b'), std::string::npos);
  EXPECT_EQ(log.find('\x7f'), std::string::npos);
  // The next call with the same drop file finds the same captain.
  const RunResult again = call("JO" + kEsc + "HN", "SM\x7fITH\x07", "   Q");
  ASSERT_EQ(again.exit_code, 0) << again.out;
  EXPECT_NE(again.out.find("WELCOME BACK! ZED"), std::string::npos) << again.out;
}

TEST_F(NamesTest, ANameStoredWithControlCharactersKeepsItsBytesAndItsCaptain) {
  PLAYREC& p = u.players[3];
  p.NAME = "JO\x1bHN SMITH";
  p.ALIAS = "OLDTIMER";
  p.TURNS = 30;
  p.LASTPLAY = "2/28/24";
  save();
  const RunResult r = call("JO\x1bHN", "SMITH", "   Q");
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_NE(r.out.find("WELCOME BACK! OLDTIMER"), std::string::npos) << r.out;
  const PLAYREC after = players()[3];
  EXPECT_EQ(after.NAME.str(), "JO\x1bHN SMITH");
  EXPECT_EQ(after.LASTPLAY.str(), "3/1/24");
  // No second captain was made for him.
  EXPECT_EQ(players()[4].NAME.str(), u.players[4].NAME.str());
}

TEST_F(NamesTest, ANulInTheDropFileRefusesItWithNothingStored) {
  save();
  const std::string before = dir.read("PLAYERS.DAT");
  const RunResult r = call(std::string("JO\0HN", 5), "SMITH", "ZED\r Q");
  EXPECT_NE(r.exit_code, 0);
  EXPECT_EQ(dir.read("PLAYERS.DAT"), before);
}

}  // namespace
