// The message base with several nodes posting at once: every message keeps
// its own lines, none is written over another.
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "comkit/memory_line.h"
#include "door/galcom/message_base.h"
#include "tests/support/support.h"

namespace {

using door::galcom::MessageBase;

// Four threads each open a MessageBase of their own and append 40 three-line messages, so they
// meet only in the stored files. Once all have joined, a fresh base must count 160 messages, and
// each is checked against itself: its lines repeat the writer in WHOTO and the number in SUBJECT.
// The order in which the threads interleave is left open.
TEST(MessageBaseNodes, MessagesPostedTogetherStayWholeAndApart) {
  testing_support::GameDir dir;
  constexpr int kNodes = 4, kEach = 40, kLines = 3;
  std::vector<std::thread> nodes;
  for (int w = 0; w < kNodes; ++w) {
    nodes.emplace_back([w] {
      comkit::Comkit ck(comkit::Hooks{}, std::make_unique<comkit::MemoryLine>());
      MessageBase base;
      base.open(ck);
      for (int k = 0; k < kEach; ++k) {
        globals::HEADREC h;
        h.WHOTO = "NODE " + std::to_string(w);
        h.SUBJECT = std::to_string(k);
        std::vector<std::string> text;
        for (int l = 0; l < kLines; ++l) text.push_back(std::to_string(w) + "/" + std::to_string(k) + "/" + std::to_string(l));
        base.append(h, text);
      }
    });
  }
  for (auto& t : nodes) t.join();
  comkit::Comkit ck(comkit::Hooks{}, std::make_unique<comkit::MemoryLine>());
  MessageBase base;
  base.open(ck);
  ASSERT_EQ(base.count(), static_cast<size_t>(kNodes * kEach));
  const auto index = base.index_from(0);
  ASSERT_EQ(index.size(), base.count());
  for (size_t n = 0; n < base.count(); ++n) {
    globals::HEADREC h;
    ASSERT_TRUE(base.header(n, h));
    // HEADREC is a zero-based header position, so entry n must name header n whichever thread
    // added it.
    EXPECT_EQ(index[n].HEADREC, static_cast<int32_t>(n));
    EXPECT_EQ(index[n].WHOTO.str(), h.WHOTO.str());
    // Skips the five characters of "NODE ": "NODE 3" gives "3", which begins the lines of that
    // message.
    const std::string who = h.WHOTO.str().substr(5);
    const auto lines = base.lines(h);
    ASSERT_EQ(lines.size(), static_cast<size_t>(kLines));
    for (int l = 0; l < kLines; ++l)
      EXPECT_EQ(lines[static_cast<size_t>(l)], who + "/" + h.SUBJECT.str() + "/" + std::to_string(l));
  }
}

}  // namespace
