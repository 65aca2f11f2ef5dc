// The message base in-process: writing with the line editor, the three
// files byte for byte, reading private mail and public messages, replying,
// the mail check, and damaged files.
#include <gtest/gtest.h>

#include "door/galcom/galcom.h"
#include "door/galcom/message_base.h"
#include "tests/support/door_harness.h"

namespace {

using globals::HEADREC;
using globals::MSGTOREC;
using globals::PLAYREC;
using globals::TEXTREC;
using testing_support::decode_all;
using testing_support::DoorHarness;
using testing_support::encode_all;

// Plays scripted keystrokes through BASEMENU and MAILCHECK, then compares the exact screen output
// and the contents of the three data files. A test changes the captains first, builds a harness
// from them, may seed the files with write_base, queues the keys and only then runs the door. The
// strings and builders at the top hold the expected screens, so one changed space in the door's
// text fails many tests at once. The decoding helpers of the fixture read the files back from disk
// after a run.
const std::string kClear = "\x1b[2J\r\n";

// Area 0 is the private base, any other value the public one. The text stops right after the
// prompt, without a line end, because the echo of the chosen key comes next: a test appends
// "Q\r\n" for a captain who quits.
std::string base_menu(int area) {
  return kClear +
         (area == 0 ? "                Private E-MAIL Message Base\r\n" : "                    Public Message Base\r\n") +
         "   <A.> Send a Message\r\n   <B.> Read Messages\r\n   <Q.> QUIT \r\nMessage Base Command: ";
}

// Each row has 70 characters between its borders, and the odd runs of spaces pad up to that: the
// first text is 53 characters long and gets 17 more. Whoever changes a command text must adjust
// its padding too.
const std::string kBox =
    "\xDA" + std::string(70, '\xC4') + "\xBF\r\n" + "\xB3" + "            MESSAGE COMMANDS: (enter on a BLANK line)" +
    std::string(17, ' ') + "\xB3\r\n" + "\xB3" + " /S Save Message   /A Abort Message   /L List Message  /? this screen" +
    " " + "\xB3\r\n" + "\xB3" + " /G GOTO Line #    /T Top of Message  /B Bottom of Message" + std::string(12, ' ') +
    "\xB3\r\n" + "\xC0" + std::string(70, '\xC4') + "\xD9\r\n";

std::string file_message(const std::string& to, const std::string& from, const std::string& subject) {
  return "-----------------------------File Message ---------------------------\r\n     TO: " + to +
         "\r\n   FROM: " + from + "\r\nSUBJECT:" + subject + "\r\n" + kBox;
}

const std::string kWho = "WHO is this message to? ('?' to LIST Captains): ";
const std::string kSaved = "One Moment, Saving your message to disk...\r\nDONE!!\r\n";
const std::string kReadPrompt = "[R]eply   [A]gain   [N]ext   [S]top";

HEADREC header(const std::string& to, const std::string& from, const std::string& subject, int area, int first,
               int lines, bool received = false) {
  HEADREC h;
  // These three fields hold year, month and day in this order, whatever their names say: 1991, 3,
  // 7 is shown as 03/07/1991.
  h.MONTHSENT = 1991;
  h.DAYSENT = 3;
  h.YEARSENT = 7;
  h.BASENUM = static_cast<uint8_t>(area);
  h.WHOTO = to;
  h.WHOFROM = from;
  h.SUBJECT = subject;
  h.RECEIVED = received;
  h.FIRSTREC = first;
  // LASTREC is a number of lines, not a position. The message covers the text records from
  // FIRSTREC on, counted from zero: first 1 with 2 lines means records 1 and 2.
  h.LASTREC = lines;
  return h;
}

class MessageTest : public ::testing::Test {
 protected:
  MessageTest() : u(testing_support::mini_universe()) {
    testing_support::make_captain(u, 5, "BOB");
    // Mixed case on purpose: mail addressed to "ANN" or "ann" must still reach this captain, and
    // the screens must show the name as it stands here.
    testing_support::make_captain(u, 6, "Ann");
    // A dead captain can't be written to and is missing from the listing, but messages from CY
    // that are already in the base are still shown.
    testing_support::make_captain(u, 7, "CY").DEAD = true;
  }
  // A base of messages written straight into the files.
  void write_base(const DoorHarness& h, const std::vector<HEADREC>& headers, const std::vector<std::string>& text) {
    // The index is derived from the headers, one entry for each in the same order, so a seeded
    // base starts out consistent. Tests of damaged files spoil it afterwards. The text isn't
    // checked against FIRSTREC and LASTREC, which lets a test name lines that don't exist.
    std::vector<MSGTOREC> index;
    for (size_t n = 0; n < headers.size(); ++n) {
      MSGTOREC e;
      e.WHOTO = headers[n].WHOTO.str();
      e.HEADREC = static_cast<int32_t>(n);
      index.push_back(e);
    }
    std::vector<TEXTREC> lines;
    for (const std::string& s : text) {
      TEXTREC t;
      t.LINE = s;
      lines.push_back(t);
    }
    h.dir().write("MSGHDR.DAT", encode_all(headers));
    h.dir().write("MSGINDEX.DAT", encode_all(index));
    h.dir().write("MSGTEXT.DAT", encode_all(lines));
  }
  // Decodes the file anew on each call. A vector taken before a run doesn't follow later changes,
  // so tests that run twice must fetch the headers again.
  std::vector<HEADREC> headers(const DoorHarness& h) { return decode_all<HEADREC>(h.dir().read("MSGHDR.DAT")); }
  std::vector<MSGTOREC> index(const DoorHarness& h) { return decode_all<MSGTOREC>(h.dir().read("MSGINDEX.DAT")); }
  std::vector<std::string> text(const DoorHarness& h) {
    std::vector<std::string> out;
    for (const TEXTREC& t : decode_all<TEXTREC>(h.dir().read("MSGTEXT.DAT"))) out.push_back(t.LINE.str());
    return out;
  }
  // Message `number` as READMSG shows it.
  static std::string shown(int number, const HEADREC& h, const std::vector<std::string>& lines, bool received) {
    // `number` counts from one over both areas together, so a private message leaves a gap in the
    // public numbers. `received` is separate from the header's own flag, and is true already on
    // the first showing of a message to the reader. The date is fixed text: the header must carry
    // the date that header() sets.
    std::string s = kClear + "Message #: " + std::to_string(number) +
                    (h.BASENUM == 1 ? " PUBLIC Message Base\r\n" : " PRIVATE E-Mail\r\n") + "SUBJECT: " +
                    h.SUBJECT.str() + "\r\n   DATE: 03/07/1991\r\n   FROM: " + h.WHOFROM.str() + "\r\n     TO: " +
                    h.WHOTO.str() + (received ? " (RECEIVED)" : "") + "\r\n";
    for (const std::string& l : lines) s += l + "\r\n";
    return s + kReadPrompt;
  }

  testing_support::MiniUniverse u;
};

TEST_F(MessageTest, APublicMessageIsWrittenByteForByte) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // Return at the recipient question of the public base means "ALL". The subject is turned into
  // capitals, while the message lines keep their case.
  h.keys("a\rHello\rFirst line\rSecond line\r/s\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  EXPECT_EQ(h.take(), base_menu(1) + "A\r\nPress [RETURN] to send to 'ALL'\r\n" + kWho + "\r\nSUBJECT: HELLO\r\n" +
                          file_message("ALL", "BOB", "HELLO") + "1> First line\r\n2> Second line\r\n3> /s\r\n" +
                          kSaved + base_menu(1) + "Q\r\n");
  const std::string hdr = h.dir().read("MSGHDR.DAT");
  // The record is packed: three 2-byte date fields and the area byte make 7, two names of 31 bytes
  // bring it to 69, the subject of 79 to 148, then come the received byte and two 4-byte numbers,
  // 157 in all. Numbers are stored low byte first, so E8 07 is 2024.
  ASSERT_EQ(hdr.size(), 157u);
  EXPECT_EQ(hdr.substr(0, 7), std::string("\xE8\x07\x03\x00\x01\x00\x01", 7));  // 2024, 3, 1, public
  // A text field starts with its length byte. The literal is split after it because a hex escape
  // takes in every hex digit that follows, and the A of ALL would become part of the number.
  EXPECT_EQ(hdr.substr(7, 4), std::string("\x03" "ALL"));
  EXPECT_EQ(hdr.substr(38, 4), std::string("\x03" "BOB"));
  EXPECT_EQ(hdr.substr(69, 6), std::string("\x05" "HELLO"));
  EXPECT_EQ(hdr[148], 0);                                      // not received
  EXPECT_EQ(hdr.substr(149, 8), std::string("\0\0\0\0\x02\0\0\0", 8));  // first line 0, two lines
  const std::string idx = h.dir().read("MSGINDEX.DAT");
  // An index entry is the 31-byte recipient field followed by the 4-byte header position, 0 for
  // the first message.
  ASSERT_EQ(idx.size(), 35u);
  EXPECT_EQ(idx.substr(0, 4), std::string("\x03" "ALL"));
  EXPECT_EQ(idx.substr(31, 4), std::string("\0\0\0\0", 4));
  const std::string txt = h.dir().read("MSGTEXT.DAT");
  ASSERT_EQ(txt.size(), 2u * 79);
  EXPECT_EQ(txt.substr(0, 11), std::string("\x0A" "First line"));
  EXPECT_EQ(txt.substr(79, 12), std::string("\x0B" "Second line"));
  EXPECT_EQ(txt[79 + 12], 0);  // the rest of the field is blank
}

TEST_F(MessageTest, TheWordWrapCarriesTheWordAcrossTheMargin) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // 70 letters, a space and a word crossing column 76; then a line of 77
  // letters without a space.
  const std::string first = std::string(70, 'x') + " abcdef";
  h.keys("a\rWrap\r" + first + "g\r" + std::string(77, 'y') + "/s\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  const std::string out = h.take();
  // The moved letters are erased from the first line and shown again on
  // the second.
  std::string erase;
  for (int k = 0; k < 6; ++k) erase += "\b \b";
  // The line without a space ends at its 77th letter, without Return.
  EXPECT_NE(out.find("1> " + std::string(70, 'x') + " abcde" + erase + "\r\n2> abcdefg\r\n3> " +
                     std::string(77, 'y') + "\r\n4> /s\r\n"),
            std::string::npos)
      << out;
  const std::vector<std::string> lines = text(h);
  ASSERT_EQ(lines.size(), 3u);
  // The space before the carried word stays at the end of the first line, so joining the stored
  // lines gives back the typed text.
  EXPECT_EQ(lines[0], std::string(70, 'x') + " ");
  EXPECT_EQ(lines[1], "abcdefg");
  EXPECT_EQ(lines[2], std::string(74, 'y'));  // the editor keeps 74 characters of a line
  EXPECT_EQ(headers(h)[0].LASTREC, 3);
}

TEST_F(MessageTest, TheMessageEndsAtItsFirstEmptyLine) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("a\rGaps\rone\rtwo\r\rfour\r/s\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  EXPECT_EQ(text(h), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(headers(h)[0].LASTREC, 2);
}

TEST_F(MessageTest, ABlankMessageIsAbortedAndChangesNoFile) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h, {header("ALL", "ANN", "OLD", 1, 0, 1)}, {"old text"});
  // Joining the three files lets one comparison cover them all. Sizes alone wouldn't do, since a
  // header rewritten in place keeps its length.
  const std::string before = h.dir().read("MSGHDR.DAT") + h.dir().read("MSGINDEX.DAT") + h.dir().read("MSGTEXT.DAT");
  h.play_as(5);
  // The space answers the "Press any key" pause after the abort. Without it the q would be used up
  // there and never reach the menu. The capital /S works like /s.
  h.keys("a\rEmpty\r/S\r q");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  EXPECT_NE(h.take().find("1> /S\r\nBLANK MESSAGE ABORTED!\r\n                     [Press any key to CONTINUE]\r\n"),
            std::string::npos);
  EXPECT_EQ(h.dir().read("MSGHDR.DAT") + h.dir().read("MSGINDEX.DAT") + h.dir().read("MSGTEXT.DAT"), before);
}

TEST_F(MessageTest, EditorCommands) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // Three lines, list them, go to the top and keep line 1 with Return,
  // rewrite line 2, go to the bottom, go to line 5 by /G5 and by asking,
  // an out-of-range line, help, an unknown command, then save.
  h.keys("a\rCmds\rl1\rl2\rl3\r/l\r/t\r\rL2B\r/b\rL3B\r/g\r7\r/G\r77\r/g\rx\r/?\r/x\r/g4\rl4\r/s\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  const std::string out = h.take();
  const std::string expected_editor =
      "1> l1\r\n2> l2\r\n3> l3\r\n4> /l\r\n1> l1\r\n2> l2\r\n3> l3\r\n"  // the list
      "4> /t\r\n1> l1\r\n1> \r\n"                                         // top: line 1 shown, kept
      "2> l2\r\n2> L2B\r\n"                                             // line 2 rewritten
      "3> l3\r\n3> /b\r\n3> l3\r\n3> L3B\r\n"                            // bottom is line 3
      "4> /g\r\nGoTo Line Number [1-10] 7\r\n"                          // asked: 7
      "7> /G\r\nGoTo Line Number [1-10] 77\r\n"                         // 77 in range
      "77> /g\r\nGoTo Line Number [1-10] X\r\n"                         // not a number: nothing
      "77> /?\r\n" + kBox + "77> /x\r\n77> /g4\r\n4> l4\r\n5> /s\r\n";
  EXPECT_NE(out.find(expected_editor), std::string::npos) << out;
  // The jumps to 7 and 77 stored nothing, and /g4 went back to the first free line, so four lines
  // without a gap are saved. The commands themselves are never part of the message.
  EXPECT_EQ(text(h), (std::vector<std::string>{"l1", "L2B", "L3B", "l4"}));
}

TEST_F(MessageTest, GotoOutOfRangeAndAbort) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("a\rX\rline\r/g\r0\r/g200\r/a\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  EXPECT_NE(h.take().find("2> /g\r\nGoTo Line Number [1-10] 0\r\nERROR...Please enter line number in range 1 to 100\r\n"
                          "2> /g200\r\n2> /a\r\n"),
            std::string::npos);
  // Opening the base creates its files, so their absence shows that an aborted message ends before
  // the base is opened.
  EXPECT_FALSE(h.dir().exists("MSGHDR.DAT"));
}

TEST_F(MessageTest, AfterLineOneHundredOnlyCommandsAreTaken) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  std::string keys = "a\rLong\r";
  for (int i = 1; i <= 100; ++i) keys += "line " + std::to_string(i) + "\r";
  keys += "more\r/s\rq";
  h.keys(keys);
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  const std::string end = "          **END OF MESSAGE  enter COMMAND BELOW:**\r\n";
  EXPECT_NE(h.take().find("100> line 100\r\n" + kBox + end + "101> more\r\n" + end + "101> /s\r\n"),
            std::string::npos);
  const std::vector<std::string> lines = text(h);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[99], "line 100");
}

TEST_F(MessageTest, ChoosingThePrivateRecipient) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // ALL is looked for as a captain; 103, a dead captain's number and an
  // unused one send nothing and say nothing; the list; then by number.
  h.keys("aall\ra103\ra7\ra40\ra\ra?\r6\rHi\rhello ann\r/s\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 0); }), -1);
  // A failed choice goes back to the menu, so each try repeats the menu, the notice and the
  // question. Only '?' asks again at once, which is why kWho stands alone after the listing.
  const std::string a = base_menu(0) + "A\r\nThis will be a PRIVATE MESSAGE!\r\n" + kWho;
  EXPECT_EQ(h.take(), a + "ALL\r\nALL NOT FOUND!\r\n" + a + "103\r\n" + a + "7\r\n" + a + "40\r\n" + a + "\r\n" +
                          a + "?\r\n      Current Captaincy Listing\r\n       2 MALACHI\r\n       5 BOB\r\n"
                          "       6 Ann\r\n" +
                          kWho + "6\r\nMessage is to: Ann\r\nSUBJECT: HI\r\n" + file_message("Ann", "BOB", "HI") +
                          "1> hello ann\r\n2> /s\r\n" + kSaved + base_menu(0) + "Q\r\n");
  ASSERT_EQ(headers(h).size(), 1u);
  // Chosen by number, the recipient is stored as the captain's own name, "Ann". A name typed in is
  // stored in capitals instead, as the next test shows, so readers of these fields must ignore
  // case.
  EXPECT_EQ(headers(h)[0].WHOTO.str(), "Ann");
  EXPECT_EQ(headers(h)[0].BASENUM, 0);
  EXPECT_EQ(index(h)[0].WHOTO.str(), "Ann");
}

TEST_F(MessageTest, ANameIsFoundInUpperCase) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  h.keys("aann\rHi\rx\r/s\rasue\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 0); }), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find(kWho + "ANN\r\nSUBJECT: HI\r\n" + file_message("ANN", "BOB", "HI")), std::string::npos);
  EXPECT_NE(out.find(kWho + "SUE\r\nSUE NOT FOUND!\r\n"), std::string::npos);
  EXPECT_EQ(headers(h)[0].WHOTO.str(), "ANN");  // the name as typed
}

TEST_F(MessageTest, ReadingPrivateMailMarksItReceived) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h,
             {header("ANN", "BOB", "ONE", 0, 0, 2), header("ALL", "BOB", "PUB", 1, 2, 1),
              header("ann", "CY", "TWO", 0, 3, 1), header("ANN", "BOB", "OLD", 0, 4, 1, true)},
             {"line a", "line b", "public", "from cy", "old"});
  h.play_as(6);
  // The private base goes straight to the unread mail without asking for a read command. N and
  // Return both move on: message 1, then 3, past the public one and the one already received. The
  // second b finds nothing left and returns to the menu.
  h.keys("bn\rbq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 0); }), -1);
  const std::vector<HEADREC> after = headers(h);
  EXPECT_EQ(h.take(), base_menu(0) + "B\r\n" + shown(1, after[0], {"line a", "line b"}, true) + "N\r\n" +
                          shown(3, after[2], {"from cy"}, true) + "\r\r\n" + base_menu(0) + "B\r\n" + base_menu(0) +
                          "Q\r\n");
  EXPECT_TRUE(after[0].RECEIVED);
  EXPECT_FALSE(after[1].RECEIVED);
  EXPECT_TRUE(after[2].RECEIVED);
  // Byte 148 of the first record is its received flag, here checked in the raw file as well as
  // through the decoder.
  EXPECT_EQ(h.dir().read("MSGHDR.DAT")[148], 1);
}

TEST_F(MessageTest, NewPublicMessagesFollowLastRead) {
  // LASTREAD is a zero-based position, so -1 stands before the first message and nothing counts as
  // read.
  u.players[6].LASTREAD = -1;  // a new captain
  DoorHarness h(u, {.ansi = 0});
  write_base(h,
             {header("ALL", "BOB", "FIRST", 1, 0, 1), header("ANN", "BOB", "SECRET", 0, 1, 1),
              header("ANN", "BOB", "FOR ANN", 1, 2, 1), header("ALL", "CY", "LAST", 1, 3, 1)},
             {"first", "secret", "for ann", "last"});
  h.play_as(6);
  h.keys("bnnsq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  std::vector<HEADREC> after = headers(h);
  const std::string read = "              PUBLIC Message Base READ COMMANDS:\r\n  [N]ew Messages    [F]orward\r\n";
  const std::string out = h.take();
  EXPECT_EQ(out, base_menu(1) + "B\r\n" + read + "N\r\n" + shown(1, after[0], {"first"}, false) + "N\r\n" +
                     shown(3, after[2], {"for ann"}, true) + "S\r\n" + base_menu(1) + "Q\r\n");
  // Message #3 sits at position 2. [N]ew therefore starts at position 3 next time, which is
  // message #4.
  EXPECT_EQ(h.player(6).LASTREAD, 2);
  EXPECT_FALSE(after[0].RECEIVED);  // to ALL: never received
  EXPECT_TRUE(after[2].RECEIVED);
  EXPECT_FALSE(after[1].RECEIVED);  // private: not shown here

  // The same harness goes on, so the LASTREAD saved by the first run decides what is new in this
  // one.
  h.keys("bn\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  after = headers(h);
  EXPECT_EQ(h.take(), base_menu(1) + "B\r\n" + read + "N\r\n" + shown(4, after[3], {"last"}, false) + "\r\r\n" +
                          base_menu(1) + "Q\r\n");
  h.keys("bnq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  EXPECT_EQ(h.take(), base_menu(1) + "B\r\n" + read + "N\r\nSorry No NEW Messages Found!\r\n" + base_menu(1) +
                          "Q\r\n");
  EXPECT_EQ(h.player(6).LASTREAD, 3);
}

TEST_F(MessageTest, ReadingForward) {
  // Three messages end at position 2, so 3 is already past them. Storing the last position shown
  // without comparing would lower it to 2.
  u.players[6].LASTREAD = 3;
  DoorHarness h(u, {.ansi = 0});
  write_base(h,
             {header("ALL", "BOB", "FIRST", 1, 0, 1), header("ANN", "BOB", "SECRET", 0, 1, 1),
              header("ALL", "BOB", "THIRD", 1, 2, 1)},
             {"first", "secret", "third"});
  h.play_as(6);
  // Four visits: from 1 with [N]ext and [A]gain, from 3 with [S]top, from 9, which is past the end
  // and returns to the menu without a word, and from the first message by a bare Return. The
  // private message 2 is passed over each time, yet it counts in the HIGH MESSAGE number.
  h.keys("bf1\rna\rbf3\rsbf9\rbf\r\r\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  const std::vector<HEADREC> hd = headers(h);
  const std::string read = "              PUBLIC Message Base READ COMMANDS:\r\n  [N]ew Messages    [F]orward\r\n";
  const std::string high = "HIGH MESSAGE # is 3\r\nStart at MSG # [RETURN=FIRST] ";
  EXPECT_EQ(h.take(), base_menu(1) + "B\r\n" + read + "F\r\n" + high + "1\r\nRead messages starting at 1...\r\n" +
                          shown(1, hd[0], {"first"}, false) + "N\r\n" + shown(3, hd[2], {"third"}, false) + "A\r\n" +
                          shown(3, hd[2], {"third"}, false) + "\r\r\n" + base_menu(1) + "B\r\n" + read + "F\r\n" +
                          high + "3\r\nRead messages starting at 3...\r\n" + shown(3, hd[2], {"third"}, false) +
                          "S\r\n" + base_menu(1) + "B\r\n" + read + "F\r\n" + high + "9\r\n" + base_menu(1) +
                          "B\r\n" + read + "F\r\n" + high + "\r\nRead messages starting at 1...\r\n" +
                          shown(1, hd[0], {"first"}, false) + "\r\r\n" + shown(3, hd[2], {"third"}, false) + "\r\r\n" +
                          base_menu(1) + "Q\r\n");
  EXPECT_EQ(h.player(6).LASTREAD, 3);  // only grows
}

TEST_F(MessageTest, AnEmptyBaseHasNothingToReadForward) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(6);
  // With no messages there is no starting number to ask for, so the q goes to the menu.
  h.keys("bfq");
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); });
  EXPECT_NE(h.take().find("F\r\nSorry, NO MESSAGES in this base! try LEAVING one instead!\r\n" + base_menu(1)),
            std::string::npos);
  // Opening created the three files.
  for (const char* f : {"MSGHDR.DAT", "MSGINDEX.DAT", "MSGTEXT.DAT"}) EXPECT_EQ(h.dir().size(f), 0) << f;
}

TEST_F(MessageTest, ReplyingGoesToTheSenderInTheSameArea) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h, {header("ANN", "BOB", "TRADE?", 0, 0, 1), header("ANN", "CY", "LATER", 0, 1, 1)},
             {"want ore?", "later"});
  h.play_as(6);
  // A reply asks for neither recipient nor subject, so the keys after r are already message text.
  // After saving, reading goes on with message 2, not with the one just answered.
  h.keys("brsure\r/s\rsq");
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 0); });
  const std::vector<HEADREC> hd = headers(h);
  ASSERT_EQ(hd.size(), 3u);
  EXPECT_EQ(h.take(), base_menu(0) + "B\r\n" + shown(1, hd[0], {"want ore?"}, true) + "R\r\n" + kClear +
                          file_message("BOB", "Ann", "RE: TRADE?") + "1> sure\r\n2> /s\r\n" + kSaved +
                          shown(2, hd[1], {"later"}, true) + "S\r\n" + base_menu(0) + "Q\r\n");
  EXPECT_EQ(hd[2].WHOTO.str(), "BOB");
  EXPECT_EQ(hd[2].WHOFROM.str(), "Ann");
  EXPECT_EQ(hd[2].SUBJECT.str(), "RE: TRADE?");
  EXPECT_EQ(hd[2].BASENUM, 0);
  // Two text lines were in the file before, so the reply's text starts at record 2.
  EXPECT_EQ(hd[2].FIRSTREC, 2);
  EXPECT_EQ(text(h)[2], "sure");
  EXPECT_EQ(index(h)[2].HEADREC, 2);
}

TEST_F(MessageTest, ASubjectOfSeventyEightCharactersAfterRe) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h, {header("ALL", "BOB", std::string(78, 'S'), 1, 0, 1)}, {"x"});
  h.play_as(6);
  h.keys("bf\rrok\r/s\rs");
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); });
  const std::vector<HEADREC> hd = headers(h);
  ASSERT_EQ(hd.size(), 2u);
  // "RE: " and 78 letters would make 82 characters. The field holds 78, so the last four letters
  // are cut and the prefix stays whole.
  EXPECT_EQ(hd[1].SUBJECT.str(), "RE: " + std::string(74, 'S'));
  EXPECT_EQ(hd[1].BASENUM, 1);
}

TEST_F(MessageTest, TheMailCheck) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(6);
  h.run(door::galcom::MAILCHECK);
  EXPECT_EQ(h.take(), "   Sorry, No New mail found!\r\n");
  // Only messages 1 and 3 are listed: 2 is addressed to everybody and 4 was received before. The
  // headers can share one text line because this test never opens a message.
  write_base(h,
             {header("ANN", "BOB", "A", 0, 0, 1), header("ALL", "BOB", "B", 1, 0, 1),
              header("Ann", "CY", "C", 1, 0, 1), header("ANN", "BOB", "D", 0, 0, 1, true)},
             {"x"});
  h.run(door::galcom::MAILCHECK);
  EXPECT_EQ(h.take(),
            "   Message #1   in AREA: [E-MAIL] from BOB\r\n"
            "   Message #3   in area: [PUBLIC MESSAGES] from: CY\r\n"
            "USE 'N'EW MESSAGES READ COMMAND IN APPROPRIATE AREAS TO ACCESS\r\n");
}

// Public messages to "ALL" are nobody's mail, also for a captain named ALL:
// they are never marked received, so listing them would list them for ever.
TEST_F(MessageTest, TheMailCheckOfACaptainNamedAllLeavesOutMessagesToEverybody) {
  testing_support::make_captain(u, 8, "ALL");
  DoorHarness h(u, {.ansi = 0});
  h.play_as(8);
  // The same recipient in both areas: message 1 is public and means everybody, message 2 is
  // private and means this captain.
  write_base(h, {header("ALL", "BOB", "A", 1, 0, 1), header("ALL", "BOB", "B", 0, 0, 1)}, {"x"});
  h.run(door::galcom::MAILCHECK);
  EXPECT_EQ(h.take(),
            "   Message #2   in AREA: [E-MAIL] from BOB\r\n"
            "USE 'N'EW MESSAGES READ COMMAND IN APPROPRIATE AREAS TO ACCESS\r\n");
  // Reading the public message must not mark it received. The second mail check then proves that
  // it stays off the list because of its address, not because of the flag.
  h.keys("BF\rNQ");
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); });
  EXPECT_NE(h.take().find(shown(1, header("ALL", "BOB", "A", 1, 0, 1), {"x"}, false)), std::string::npos);
  EXPECT_FALSE(headers(h)[0].RECEIVED);
  h.run(door::galcom::MAILCHECK);
  EXPECT_EQ(h.take(),
            "   Message #2   in AREA: [E-MAIL] from BOB\r\n"
            "USE 'N'EW MESSAGES READ COMMAND IN APPROPRIATE AREAS TO ACCESS\r\n");
}

TEST_F(MessageTest, TheDateIsSavedAsYearMonthDay) {
  // Sets the clock instead of using the harness's default date. Month 3 and day 7 differ, so a
  // swap of the two would show both in the stored fields and on the screen.
  DoorHarness h(u, {.now = comkit::clock_seconds(1991, 3, 7, 9, 0, 0), .ansi = 0});
  h.play_as(5);
  h.keys("a\rD\rx\r/s\rbf\rs");
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); });
  const HEADREC hd = headers(h).at(0);
  EXPECT_EQ(hd.MONTHSENT, 1991);
  EXPECT_EQ(hd.DAYSENT, 3);
  EXPECT_EQ(hd.YEARSENT, 7);
  EXPECT_NE(h.take().find("   DATE: 03/07/1991\r\n"), std::string::npos);
}

TEST_F(MessageTest, AMissingTextFileEmptiesTheWholeBase) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h, {header("ANN", "BOB", "A", 0, 0, 1)}, {"x"});
  ::unlink(h.dir().file("MSGTEXT.DAT").c_str());
  h.play_as(6);
  // Headers point into the text file by position, so with that file gone they have nothing to
  // point to. Opening the base then starts all three files afresh. A text file that is merely too
  // short is treated differently: its headers are kept.
  h.run(door::galcom::MAILCHECK);
  EXPECT_EQ(h.take(), "   Sorry, No New mail found!\r\n");
  for (const char* f : {"MSGHDR.DAT", "MSGINDEX.DAT", "MSGTEXT.DAT"}) EXPECT_EQ(h.dir().size(f), 0) << f;
}

// --- damaged files ---

TEST_F(MessageTest, FilesCutMidRecordAreCompletedByTheNextMessage) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h, {header("ALL", "BOB", "A", 1, 0, 1)}, {"x"});
  // A second message torn while being written: part of its header and of
  // its text line, no index entry.
  h.dir().write("MSGHDR.DAT", h.dir().read("MSGHDR.DAT") + std::string(60, 'h'));
  h.dir().write("MSGTEXT.DAT", h.dir().read("MSGTEXT.DAT") + std::string(20, 't'));
  h.play_as(5);
  h.keys("a\rNew\rfresh\r/s\rq");
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); });
  // Only whole records count. The header file had 157 + 60 bytes, so the new header goes in at
  // byte 157, over the torn part, and the file ends at 314. The text likewise goes from 99 bytes
  // to 158.
  EXPECT_EQ(h.dir().size("MSGHDR.DAT"), 2 * 157);
  EXPECT_EQ(h.dir().size("MSGINDEX.DAT"), 2 * 35);
  EXPECT_EQ(h.dir().size("MSGTEXT.DAT"), 2 * 79);
  const std::vector<HEADREC> hd = headers(h);
  EXPECT_EQ(hd[1].SUBJECT.str(), "NEW");
  EXPECT_EQ(hd[1].FIRSTREC, 1);
  EXPECT_EQ(text(h)[1], "fresh");
  EXPECT_EQ(hd[0].SUBJECT.str(), "A");  // nothing lost
}

TEST_F(MessageTest, IndexAndHeaderCountsThatDifferArePutRight) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h, {header("ANN", "BOB", "A", 0, 0, 1), header("ANN", "BOB", "B", 0, 1, 1)}, {"a", "b"});
  // The index lost its last entry.
  h.dir().write("MSGINDEX.DAT", h.dir().read("MSGINDEX.DAT").substr(0, 35));
  h.play_as(6);
  h.run(door::galcom::MAILCHECK);
  // The headers decide how many messages there are, and the lost entry is rebuilt from the
  // recipient in header 1. The caller sees only the normal list, while the report of the repair
  // goes to the local output.
  EXPECT_EQ(h.take(), "   Message #1   in AREA: [E-MAIL] from BOB\r\n   Message #2   in AREA: [E-MAIL] from BOB\r\n"
                      "USE 'N'EW MESSAGES READ COMMAND IN APPROPRIATE AREAS TO ACCESS\r\n");
  EXPECT_NE(h.take_local().find("MSGINDEX.DAT lacks 1 entries"), std::string::npos);
  ASSERT_EQ(index(h).size(), 2u);
  EXPECT_EQ(index(h)[1].HEADREC, 1);
  EXPECT_EQ(index(h)[1].WHOTO.str(), "ANN");

  // Now the index names a message with no header: it is left out, and the
  // next message takes its place.
  MSGTOREC ghost;
  ghost.WHOTO = "ANN";
  ghost.HEADREC = 2;
  h.dir().write("MSGINDEX.DAT", h.dir().read("MSGINDEX.DAT") + encode_all(std::vector<MSGTOREC>{ghost}));
  h.run(door::galcom::MAILCHECK);
  EXPECT_EQ(h.take().find("Message #3"), std::string::npos);
  h.play_as(5);
  h.keys("a\rC\rc\r/s\rq");
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); });
  // Three entries, not four: the new one was written over the ghost at position 2, so index and
  // headers have the same length again.
  ASSERT_EQ(index(h).size(), 3u);
  EXPECT_EQ(index(h)[2].WHOTO.str(), "ALL");
  EXPECT_EQ(headers(h).size(), 3u);
}

TEST_F(MessageTest, AHeaderNamingLinesPastTheTextShowsWhatIsThere) {
  DoorHarness h(u, {.ansi = 0});
  write_base(h,
             {header("ANN", "BOB", "CUT", 0, 1, 5), header("ANN", "BOB", "GONE", 0, 900, 2),
              header("ANN", "BOB", "ODD", 0, -4, 2000000000)},
             {"zero", "one", "two"});
  h.play_as(6);
  h.keys("bnnnq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 0); }), -1);
  const std::string out = h.take();
  // Takes the place of the missing lines. The first header wants records 1 to 5 and the file ends
  // at 2, so two lines come before it. A start at 900 or at -4 shows no line at all, and the huge
  // count of the third isn't worked through.
  const std::string lost = "...the rest of this message has been lost...\r\n";
  EXPECT_NE(out.find("     TO: ANN (RECEIVED)\r\none\r\ntwo\r\n" + lost + kReadPrompt), std::string::npos) << out;
  EXPECT_NE(out.find("SUBJECT: GONE\r\n   DATE: 03/07/1991\r\n   FROM: BOB\r\n     TO: ANN (RECEIVED)\r\n" + lost),
            std::string::npos);
  EXPECT_NE(out.find("SUBJECT: ODD\r\n   DATE: 03/07/1991\r\n   FROM: BOB\r\n     TO: ANN (RECEIVED)\r\n" + lost),
            std::string::npos);
  EXPECT_EQ(text(h).size(), 3u);
}

TEST_F(MessageTest, ControlCharactersNeitherStoredNorShown) {
  DoorHarness h(u, {.ansi = 0});
  // The bad bytes are written straight into the files, so this half tests the display alone.
  // Without its escape byte "[2J" is harmless text and is shown, and 0xFF passes because it is no
  // control character.
  write_base(h, {header("ANN", "B\x07OB", "S\x0cUB", 0, 0, 1)}, {std::string("clear\x0c\x1b[2J\x07") + "\xff"});
  h.play_as(6);
  h.keys("bsq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 0); }), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find("SUBJECT: SUB\r\n   DATE: 03/07/1991\r\n   FROM: BOB\r\n     TO: ANN (RECEIVED)\r\n"
                     "clear[2J\xff\r\n"),
            std::string::npos)
      << out;
  // Typed: a bell and a NUL in a line are not kept.
  h.play_as(5);
  // The length of 17 is needed because the keys contain a NUL, at which a plain literal would end.
  h.keys(std::string("a\rX\rbe\x07ll\0ed\r/s\rq", 17));
  h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); });
  EXPECT_EQ(text(h).back(), "belled");
}

}  // namespace

namespace {

TEST_F(MessageTest, VeryLongAndOddInputStaysWithinItsFields) {
  DoorHarness h(u, {.ansi = 0});
  h.play_as(5);
  // A recipient of 40 letters (the 31st on ring the bell), a subject with
  // 0xFF and a bell, a line of 300 letters with spaces.
  std::string line;
  // Fifty words of six characters, the space included, make 300. Twelve fill 72 columns and the
  // thirteenth reaches column 77 with its digit, so it moves down whole. No line gets as far as
  // the 74 characters the editor keeps, which is why the joined lines equal the input.
  for (int w = 0; w < 50; ++w) line += "word" + std::to_string(w % 10) + " ";
  h.keys("a" + std::string(40, 'z') + "\raall\r\xff" "AB\x07\r" + line + "\r/s\rq");
  EXPECT_EQ(h.run([](door::DoorContext& c) { door::galcom::BASEMENU(c, 1); }), -1);
  const std::string out = h.take();
  EXPECT_NE(out.find(kWho + std::string(30, 'Z') + std::string(10, '\a') + "\r\n" + std::string(30, 'Z') +
                     " NOT FOUND!\r\n"),
            std::string::npos);
  const std::vector<HEADREC> hd = headers(h);
  ASSERT_EQ(hd.size(), 1u);
  // The typed subject loses 0xFF as well as the bell, unlike stored text, where 0xFF is shown.
  EXPECT_EQ(hd[0].SUBJECT.str(), "AB");
  EXPECT_EQ(hd[0].WHOTO.str(), "ALL");
  // The 300 letters wrapped onto lines of at most 76, each kept whole.
  const std::vector<std::string> lines = text(h);
  ASSERT_EQ(static_cast<int32_t>(lines.size()), hd[0].LASTREC);
  std::string joined;
  for (const std::string& l : lines) {
    EXPECT_LE(l.size(), 74u);
    joined += l;
  }
  EXPECT_EQ(joined, line);
}

}  // namespace
