/*
 * Checks how GETCONFIG fills a Context's DEFAULT and CONFIGDATA: from the stored records when they
 * are whole, from built-in values when a file is absent or cut short, and by throwing when the
 * defaults file cannot be opened. The cases also look at the files left behind, since what is
 * created or left alone matters as much as the values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "comkit/memory_line.h"
#include "globals/context.h"
#include "tests/support/support.h"

namespace globals {
namespace {

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { ctx.line = std::make_unique<comkit::MemoryLine>(); }

  testing_support::GameDir dir;
  Context ctx;
};

TEST_F(ConfigTest, MissingFilesGiveTheBuiltInValues) {
  // The expected bytes below carry their length, 13, because the zero bytes among them would
  // otherwise end the string after two.
  GETCONFIG(ctx, ConfigReader::Door);
  // The defaults file is created; the configuration is not.
  EXPECT_EQ(dir.read("FARSPAN.DEF"), std::string("\x03\x01\x00\xA8\x61\x00\x00\x32\x00\x64\x00\x01\x00", 13));
  EXPECT_FALSE(dir.exists("FARSPAN.CFG"));
  EXPECT_EQ(ctx.CONFIGDATA.DATAPATH.str(), "C:\\QUICKBBS\\FARSPAN");
  EXPECT_EQ(ctx.CONFIGDATA.BBS.str(), "QBBS");
  EXPECT_EQ(ctx.CONFIGDATA.BBSTYPE, 0);  // the door leaves it 0, the set-up program 1
  GETCONFIG(ctx, ConfigReader::Setup);
  EXPECT_EQ(ctx.CONFIGDATA.BBSTYPE, 1);
}

TEST_F(ConfigTest, StoredRecordsAreReadAndShortOnesReplaced) {
  DFLTREC d;
  d.DAYTURNS = 77;
  CONFIGREC c;
  c.DATAPATH = "D:\\BBS";
  c.BBSTYPE = 2;
  c.RESERVED3 = 5;
  dir.write("farspan.def", testing_support::encode_all(std::vector<DFLTREC>{d}));
  dir.write("Farspan.Cfg", testing_support::encode_all(std::vector<CONFIGREC>{c}));
  GETCONFIG(ctx, ConfigReader::Door);
  EXPECT_EQ(ctx.DEFAULT.DAYTURNS, 77);
  EXPECT_EQ(ctx.CONFIGDATA.DATAPATH.str(), "D:\\BBS");
  EXPECT_EQ(ctx.CONFIGDATA.RESERVED3, 5);

  // Cut short: reported, the built-in values used, nothing rewritten.
  dir.write("farspan.def", "\x05");
  // Split in two literals, as the hex escape would otherwise swallow ABC as further digits.
  dir.write("Farspan.Cfg", "\x03" "ABC");
  // ctx still holds 77 and D:\BBS from the first call, so the built-in values must be put back,
  // not just left.
  GETCONFIG(ctx, ConfigReader::Door);
  EXPECT_EQ(ctx.DEFAULT.DAYTURNS, 50);
  EXPECT_EQ(ctx.CONFIGDATA.DATAPATH.str(), "C:\\QUICKBBS\\FARSPAN");
  EXPECT_EQ(dir.read("farspan.def"), "\x05");
  auto* line = static_cast<comkit::MemoryLine*>(ctx.line.get());
  EXPECT_NE(line->local_out.find("FARSPAN.DEF is too short for its record"), std::string::npos);
}

TEST_F(ConfigTest, ADefaultsFileThatCannotBeOpenedIsAnInputOutputFailure) {
  // A directory under the file's name makes the open fail whatever the user's permissions.
  ASSERT_EQ(::mkdir(dir.file("FARSPAN.DEF").c_str(), 0755), 0);
  EXPECT_THROW(GETCONFIG(ctx, ConfigReader::Daily), comkit::RunTimeError);
}

}  // namespace
}  // namespace globals
