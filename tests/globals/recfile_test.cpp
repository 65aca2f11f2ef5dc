// A record file started afresh replaces the old one in one step: until it is
// closed the old file stands, and a writer ended by an exception leaves it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "globals/data_files.h"
#include "globals/recfile.h"
#include "tests/support/support.h"

namespace {

using globals::TREC;
using testing_support::decode_all;
using testing_support::encode_all;

// Only the name varies between records, so names() is enough to tell the old file from the new.
TREC team(const std::string& name) {
  TREC t;
  t.NAME = name;
  t.PLYRS = {3, 0};
  t.LEADER = 3;
  t.ACTIVE = true;
  return t;
}

class RewriteTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("TEAM.DAT", encode_all(std::vector<TREC>{team("OLD ONE"), team("OLD TWO")})); }
  // Reads TEAM.DAT from disk apart from any RecordFile, so it shows what another reader would find
  // at that moment.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const TREC& t : decode_all<TREC>(dir.read("TEAM.DAT"))) out.push_back(t.NAME.str());
    return out;
  }
  testing_support::GameDir dir;
};

TEST_F(RewriteTest, TheOldFileStandsUntilTheNewOneIsClosed) {
  globals::RecordFile<TREC> file;
  file.rewrite(globals::kTeamFile);
  file.write(0, team("NEW"));
  EXPECT_EQ(file.count(), 1u);
  EXPECT_EQ(names(), (std::vector<std::string>{"OLD ONE", "OLD TWO"}));
  const auto temps = testing_support::temporary_files(dir);
  ASSERT_EQ(temps.size(), 1u);
  // The single record is in the temporary file before close, so write does not hold it back until
  // then.
  EXPECT_EQ(dir.size(temps[0]), static_cast<long>(TREC::kSize));
  file.close();
  EXPECT_EQ(names(), std::vector<std::string>{"NEW"});
  EXPECT_TRUE(testing_support::temporary_files(dir).empty());
}

TEST_F(RewriteTest, AWriterEndedByAnExceptionLeavesTheOldFile) {
  try {
    // Declared inside the try block, the file is destroyed while the exception unwinds, and its
    // destructor must then drop the temporary file instead of putting it in place.
    globals::RecordFile<TREC> file;
    file.rewrite(globals::kTeamFile);
    file.write(0, team("HALF"));
    throw std::runtime_error("ended half-way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"OLD ONE", "OLD TWO"}));
  EXPECT_TRUE(testing_support::temporary_files(dir).empty());
}

TEST_F(RewriteTest, OutOfScopeInTheOrdinaryWayTheNewFileIsComplete) {
  {
    // The inner block runs the destructor with no exception in flight and no call to close, and
    // the new file must still take the old one's place.
    globals::RecordFile<TREC> file;
    file.rewrite(globals::kTeamFile);
    file.write(0, team("NEW"));
  }
  EXPECT_EQ(names(), std::vector<std::string>{"NEW"});
}

}  // namespace
