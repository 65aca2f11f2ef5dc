// The players' guide as installed: plain text of at most 79 columns with
// CR LF line ends, naming every command of the menus it describes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace {

// Checks the guide in the source tree as text, without starting the door: first its bytes and line
// lengths, then whether the command keys named here appear in the sections on the sector menu,
// landing and GALCOM.
std::string guide() { return testing_support::source_file("data/PLAYERS.DOC"); }

// Text after the last CR LF would be left out, so the caller first makes sure that the file ends
// with one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

TEST(PlayersGuide, PlainTextOfAtMost79ColumnsWithCrLf) {
  const std::string text = guide();
  // Keeps an empty or cut-off file from passing the loops below with nothing to check.
  ASSERT_GT(text.size(), 10000u);
  ASSERT_TRUE(text.ends_with("\r\n"));
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r') {
      ASSERT_EQ(text[i + 1], '\n') << "a CR without LF at byte " << i;
    } else if (c == '\n') {
      ASSERT_EQ(text[i - 1], '\r') << "an LF without CR at byte " << i;
    } else {
      // Printable ASCII alone is allowed, which also rules out tabs, whose width would upset the
      // column count.
      ASSERT_TRUE(c >= 32 && c < 127) << "byte " << int(c) << " at " << i;
    }
  }
  int n = 0;
  for (const std::string& line : lines_of(text)) {
    ++n;
    EXPECT_LE(line.size(), 79u) << "line " << n;
  }
}

// Each command appears as an entry "    K   " of the guide's lists.
TEST(PlayersGuide, NamesEveryCommand) {
  const std::string text = guide();
  auto listed = [&](const std::string& section, char key) {
    const size_t from = text.find(section);
    if (from == std::string::npos) return false;
    // Two blank lines end a section. If none follow, the subtraction still gives a huge count and
    // the part runs to the end of the text.
    const size_t to = text.find("\r\n\r\n\r\n", from);
    const std::string part = text.substr(from, to - from);
    // The spaces on both sides keep a letter within a word from counting as a listed command.
    return part.find(std::string("\r\n    ") + key + "   ") != std::string::npos ||
           part.find(std::string("   ") + key + "   ") != std::string::npos;
  };
  for (char key : std::string("MCSLIAEBDJPT!?Q")) EXPECT_TRUE(listed("4. THE SECTOR MENU", key)) << key;
  for (char key : std::string("RBSMHTIL?CFP12EWADJYZ")) EXPECT_TRUE(listed("7. LANDING", key)) << key;
  for (char key : std::string("DMLTC?QU")) EXPECT_TRUE(listed("13. GALCOM", key)) << key;
  // The slash commands may stand anywhere in the guide, so the whole text is searched.
  for (const char* command : {"/S", "/A", "/L", "/T", "/B", "/G", "/?"})
    EXPECT_NE(text.find(command), std::string::npos) << command;
}

}  // namespace
