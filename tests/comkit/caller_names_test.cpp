// The caller's names come from outside: whatever dialect the drop file is
// of, a control character in them reaches no comparison, record, screen or
// log; it is "?" from the moment the names are the unit's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comkit/dropfile.h"
#include "tests/comkit/fixture.h"

namespace {

using comkit::CallerInfo;
using comkit::Dialect;

const std::string kEsc = "\x1b[2J";  // clears the screen of whoever reads it

TEST(CallerNames, ControlCharactersBecomeQuestionMarks) {
  EXPECT_EQ(comkit::safe_text("JO" + kEsc + "HN"), "JO?[2JHN");
  EXPECT_EQ(comkit::safe_text(std::string("A\0B", 3)), "A?B");
  EXPECT_EQ(comkit::safe_text("\x01\x07\x0a\x0d\x1f\x7f"), "??????");
  // Spaces, printable text and code page 437's letters stay.
  EXPECT_EQ(comkit::safe_text(" M\x81LLER ~"), " M\x81LLER ~");
}

TEST(CallerNames, EveryDialectGivesSafeNames) {
  struct Case {
    Dialect dialect;
    std::vector<std::string> lines;
  } cases[] = {
      {Dialect::Dorinfo,
       {"THE " + kEsc + "BBS", "SYS\aOP", "ONE", "COM0", "38400", " 0", "JO" + kEsc + "HN", "SM\x7fITH",
        "LEEDS\x08", "1", "10", "60"}},
      {Dialect::Door32,
       {"0", "0", "38400", "THE " + kEsc + "BBS", "12", "JO" + kEsc + "HN SM\x7fITH", "Z\aED", "10", "60", "1", "1"}},
  };
  // DOOR.SYS: the port in line 1, the caller's name in line 10, the city in
  // 11, the alias in 36; the rest plain.
  std::vector<std::string> doorsys(52, "0");
  doorsys[0] = "COM0:";
  doorsys[9] = "JO" + kEsc + "HN SM\x7fITH";
  doorsys[10] = "LEEDS\x08";
  doorsys[35] = "Z\aED";
  for (const auto& c : cases) {
    const CallerInfo info = comkit::read_caller(c.dialect, c.lines);
    comkit_test::Unit u("", false);
    comkit::apply_caller(u.ck, info);
    const std::string what(comkit::dialect_name(c.dialect));
    EXPECT_EQ(u.ck.USERNAME, "JO?[2JHN SM?ITH") << what;
    EXPECT_EQ(u.ck.SYSTEMNAME, "THE ?[2JBBS") << what;
    EXPECT_EQ(u.ck.USERCITYSTATE.find('\x08'), std::string::npos) << what;
    for (const std::string* s : {&u.ck.SYSTEMNAME, &u.ck.SYSOPFIRST, &u.ck.SYSOPLAST, &u.ck.SYSOPNAME,
                                 &u.ck.BAUDSTRING, &u.ck.USERFIRST, &u.ck.USERLAST, &u.ck.USERNAME,
                                 &u.ck.USERCITYSTATE, &u.ck.USERALIAS})
      EXPECT_EQ(*s, comkit::safe_text(*s)) << what << ": " << *s;
  }
  const CallerInfo info = comkit::read_caller(Dialect::DoorSys, doorsys);
  comkit_test::Unit u("", false);
  comkit::apply_caller(u.ck, info);
  EXPECT_EQ(u.ck.USERNAME, "JO?[2JHN SM?ITH");
  EXPECT_EQ(u.ck.USERCITYSTATE, "LEEDS?");
  EXPECT_EQ(u.ck.USERALIAS, "Z?ED");
}

TEST(CallerNames, ANulInANameIsAQuestionMarkToo) {
  CallerInfo info;
  info.user_first = std::string("JO\0HN", 5);
  info.user_last = "SMITH";
  info.alias = std::string("\0ZED", 4);
  comkit_test::Unit u("", false);
  comkit::apply_caller(u.ck, info);
  EXPECT_EQ(u.ck.USERNAME, "JO?HN SMITH");
  EXPECT_EQ(u.ck.USERALIAS, "?ZED");
}

}  // namespace
