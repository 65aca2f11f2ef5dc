// The colours the trade screens name: the merchant's list in green and
// magenta beside his cyan narration, the cargo company's cyan prompts and
// item lines beside its white messages, the market's green warning, and the
// white lines of the shipyard, the harvest and the junkyard. The harness
// starts in white, so a white line after it shows no colour sequence.
#include <gtest/gtest.h>

#include "tests/door/shops/fixture.h"

namespace {

using trade_test::kMe;

// Each sequence begins with 0, which resets the attributes, so a match fixes the whole look of the
// text after it and not just the foreground. White alone adds the bold attribute 1.
const std::string kCyan = "\x1b[0;0;36;40m", kWhite = "\x1b[0;1;37;40m", kGreen = "\x1b[0;0;32;40m",
                  kMagenta = "\x1b[0;0;35;40m";

// One screen to check. `setup` alters the universe before the harness is built from it. `routine`
// is a plain function pointer, so a lambda given for it must capture nothing, as the contraband
// case does to pass planet 7.
struct ColourCase {
  std::string what;
  std::function<void(testing_support::MiniUniverse&)> setup;
  int planet;
  void (*routine)(door::DoorContext&);
  std::string keys;
  // Fragments may have other text between them, but inside a fragment a colour sequence must stand
  // exactly where it is written.
  std::vector<std::string> shown;  // in this order
};

TEST(TradeColours, AsTheScreensNameThem) {
  const ColourCase cases[] = {
      {"merchant", [](auto&) {}, 7, door::shops::TRADE, "9\r0\r",
       {kCyan + "Thank you for this priviledge",
        "Just let me know what you'd like!\r\n" + kGreen +
            "  #         Item               DESCRIPTION                         Price \r\n" +
            std::string(75, '-') + "\r\n0  Nothing                 Nothing today thanks!           " + kMagenta +
            "            0cr's\r\n" + kGreen,
        kCyan + "Your Current Funds are: " + trade_test::shown(1234) + "Cr's\r\nWhich would you care to Purchase today, Capt'n? [0-7]9\r\n" +
            kGreen + "What was that Capt'n? you seem to have a habit of mumbling to yourself!\r\n" + kCyan +
            "Just let me know"}},
      {"cargo company",
       [](auto& u) {
         // The money reappears in the prompt as "You have 100000 Credits". Captain 5 must exist to
         // be chosen with the key 5, and his name differs from his alias so that "PORTING TO BOB"
         // shows which of the two is printed.
         u.players[kMe].MONEY = 100000;
         testing_support::make_captain(u, 5, "BOB").NAME = "BOB BROWN";
       },
       7, door::shops::PORTING, "5\r1\r\r\ry",
       {"ACME Cargo Company here captain, Our Motto: We Port ANYTHING, ANYWHERES!\r\n",
        kCyan + "...With a fleet of ???? Cruisers\r\n\r\n PORT Goods to Which captain? [RETURN or 0 to ABORT] 5\r\n\r\n" + kWhite + " PORTING TO BOB\r\n\r\n" +
            "Records indicate you may port a maximum tonnage of 100 tons\r\n\r\n" + kCyan +
            "You have 100000 Credits, How many will you port? [RETURN=NONE] 1\r\n",
        "\r\n" + kWhite + "Cargo Officer to Captain, Please confirm release of these goods:\r\n" + kCyan +
            "               1 Credits\r\n" + kWhite + "TOTAL FEE FOR PORTING These will be ",
        kCyan + "Confirmed? [y/N] " + kWhite + "Y\r\nRoger Captain, Sending Ordered cargo over to shipping..."}},
      {"contraband", [](auto&) {}, 7, [](door::DoorContext& ctx) { door::shops::BUYSOMETHING(ctx, 7); }, "5\r",
       {"How many will you buy today? 5\r\n" + kGreen +
        " **WARNING Your Name has been added to the Federal Most Wanted List**!!\r\n"}},
      {"shields", [](auto&) {}, 0, door::shops::ADDSHIELDS, "5\r",
       {"units....\r\n\r\n" + kWhite + "How many shall we add? 5\r\n" + kCyan + "An additional"}},
      {"harvest", [](auto& u) { u.planets[200].PTYPE = 1; }, 200, door::shops::HARVEST, "1\r",
       {"\r\nEngineering reports that we can obtain 3 FOOD            per Turn spent\r\n\r\n" + kCyan +
        "How Many turns shall we spend Harvesting? 1\r\n"}},
      {"junkyard", [](auto&) {}, 0, door::shops::JUNKYARD, "n",
       {"\r\nWelcome to Fearless Freddies used Equiptment Emporium!\r\n" + kCyan + "We'll Take Your SUB-SPACE",
        "is this agreeable? [y/N] " + kWhite + "N\r\n"}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto u = trade_test::universe();
    c.setup(u);
    // The last argument turns colours on; with the default of 0 there would be no sequences to
    // find.
    auto h = trade_test::landed(u, c.planet, 1);
    h->keys(c.keys);
    EXPECT_EQ(h->run(c.routine), -1);
    const std::string out = h->take();
    size_t at = 0;
    for (const std::string& s : c.shown) {
      // The search resumes behind the previous match, so the order counts and a repeated text must
      // really occur twice: the merchant's "Just let me know" is found once before the list and
      // again after the 9 is refused.
      const size_t found = out.find(s, at);
      // This has to be an ASSERT: going on with npos would make `at` wrap round to a meaningless
      // position. It leaves the whole test, so the cases after a failing one do not run.
      ASSERT_NE(found, std::string::npos) << s << "\n--- in ---\n" << out.substr(at);
      at = found + s.size();
    }
  }
}

}  // namespace
