// Debris, mines and salvage in-process: the sector check, pick-ups, mine
// hits, laying mines, debris of a destroyed fleet and salvage, with the
// files they leave.
#include <gtest/gtest.h>

#include "door/sector/sector.h"
#include "tests/support/door_harness.h"
#include "utility/prompts.h"

namespace {

using globals::MINES;
using globals::PLAYREC;
using globals::SPACEJUNK;
using testing_support::decode_all;
using testing_support::DoorHarness;
using testing_support::encode_all;

// Comes before the list of items; a test adds one line for each item that is handed over.
const std::string kPickUp =
    "\r\nYou recover some Left over debris from a previous adventure!\r\n"
    "Specifically the following items look to be useable/marketable\r\n";
// The losses follow line by line, and only for what was actually hit.
const std::string kBoom =
    "\x1b[2J\r\nBOOOM!! You've just hit a space mine!!\r\nDAMAGE CONTROL reports the following losses:\r\n";
const std::string kMineLog = "      -->TAKES massive Damage from SPACE MINE but Survives!\r\n";

// The items start out empty, so a test fills in just those it wants found. With active false the
// record is one already picked up.
SPACEJUNK junk_at(uint16_t x, uint16_t y, bool active = true) {
  SPACEJUNK j;
  j.DEBRISX = x;
  j.DEBRISY = y;
  j.ACTIVE = active;
  return j;
}

MINES mine_at(uint16_t x, uint16_t y, bool active = true) { return MINES{x, y, active}; }

// A harness whose caller is captain 3 (BOB at 10/20, 100 cruisers, one
// freighter), with the debris and mine files given loaded as at start-up.
struct Game {
  // The files must be in place before reload() reads them into the context. An empty list writes
  // no file at all, which lets a test start without one.
  explicit Game(const std::vector<SPACEJUNK>& debris = {}, const std::vector<MINES>& mines = {},
                int ansi = 0, const std::function<void(PLAYREC&)>& setup = {})
      : h(universe(setup), {.ansi = ansi}) {
    if (!debris.empty()) h.dir().write("DEBRIS.DAT", encode_all(debris));
    if (!mines.empty()) h.dir().write("MINED.DAT", encode_all(mines));
    reload();
    h.play_as(3);
  }
  // Static because it is called while h is still being constructed. setup changes the captain
  // before the player file is written.
  static testing_support::MiniUniverse universe(const std::function<void(PLAYREC&)>& setup) {
    auto u = testing_support::mini_universe();
    PLAYREC& p = testing_support::make_captain(u, 3, "BOB");
    if (setup) setup(p);
    return u;
  }
  // Reads both files into the context's tables again. The tests use it to stand for the start of
  // the next call.
  void reload() {
    h.run([](door::DoorContext& c) {
      globals::INITDEBRIS(c);
      globals::INITMINES(c);
    });
  }
  // Decodes the file and not the table in the context, so tests can tell what was saved from what
  // is only in memory.
  std::vector<SPACEJUNK> debris() const { return decode_all<SPACEJUNK>(h.dir().read("DEBRIS.DAT")); }
  std::vector<MINES> mines() const { return decode_all<MINES>(h.dir().read("MINED.DAT")); }
  DoorHarness h;
};

// Items 1 to 4 are freighters, transports, colonists and marines; from 5 on, item i goes to
// COMMODITIES[i - 5], so 18 lands in slot 13. The 500 ore are taken in full although the hold
// grows to only 3 freighters.
TEST(Debris, PickedUpWholePastTheHoldAndOnlyOnce) {
  SPACEJUNK j = junk_at(10, 20);
  j.item(1) = 2;
  j.item(4) = 5;
  j.item(5) = 500;  // five times the one freighter's hold
  j.item(18) = 7;
  j.item(3) = -4;   // nothing below 1 is handed over
  // Shares the column but not the row, so both coordinates have to match before debris is found.
  SPACEJUNK elsewhere = junk_at(10, 21);
  elsewhere.item(5) = 9;
  Game g({j, elsewhere});
  EXPECT_EQ(g.h.run(door::sector::CHECKLOCAL), -1);
  EXPECT_EQ(g.h.take(), kPickUp +
                            "         2 FREIGHTERS     \r\n"
                            "         5 SPACE MARINES  \r\n"
                            "       500 ORE            \r\n"
                            "         7 CRYSTALIS\r\n"
                            "\r\nContinuing with Move.");
  PLAYREC p = g.h.player(3);
  EXPECT_EQ(p.FREIGHTERS, 3);
  EXPECT_EQ(p.SOLDERS, 5);
  EXPECT_EQ(p.COLONISTS, 0);
  EXPECT_EQ(p.COMMODITIES[0], 500);
  EXPECT_EQ(p.COMMODITIES[13], 7);
  // The record is rewritten in place as picked up, nothing else changed.
  auto files = g.debris();
  ASSERT_EQ(files.size(), 2u);
  SPACEJUNK taken = j;
  taken.ACTIVE = false;
  // The bytes are compared to make sure that only the ACTIVE flag changed: the items stay in the
  // record after they were handed over, so the flag alone keeps them from being found twice.
  EXPECT_EQ(globals::encode_record(files[0]), globals::encode_record(taken));
  EXPECT_EQ(globals::encode_record(files[1]), globals::encode_record(elsewhere));
  // The table in memory is marked along with the file, or a second check in the same call would
  // hand everything out again.
  EXPECT_FALSE(g.h.ctx().DINDEX[0].ACTIVE);

  // Gone for this call and for the next.
  g.h.run(door::sector::CHECKLOCAL);
  EXPECT_EQ(g.h.take(), "");
  g.reload();
  EXPECT_FALSE(g.h.ctx().DINDEX[0].ACTIVE);
  EXPECT_TRUE(g.h.ctx().DINDEX[1].ACTIVE);
  g.h.run(door::sector::CHECKLOCAL);
  EXPECT_EQ(g.h.take(), "");
}

// Debris and mine with the same record number are met as a pair: debris 0, mine 0, debris 1, mine
// 1. The order affects the result, since freighters picked up from debris 1 are already aboard
// when the second mine goes off.
TEST(Debris, MeetingsFollowRecordOrder) {
  SPACEJUNK d0 = junk_at(10, 20), d1 = junk_at(10, 20);
  d0.item(5) = 2;
  d1.item(1) = 4;
  d1.item(5) = 3;
  Game g({d0, d1}, {mine_at(10, 20), mine_at(10, 20)});
  EXPECT_EQ(g.h.run(door::sector::CHECKLOCAL), -1);
  EXPECT_EQ(g.h.take(), kPickUp + "         2 ORE            \r\n\r\nContinuing with Move." +  // debris 0
                            kBoom + "     50 Cruisers\r\n\r\nContinuing with move" +        // mine 0
                            kPickUp + "         4 FREIGHTERS     \r\n         3 ORE            \r\n"
                                      "\r\nContinuing with Move." +                       // debris 1
                            kBoom + "     25 Cruisers\r\n     2 Freighters \r\n\r\nContinuing with move");
  // Cruisers are halved twice, 100 to 50 to 25. Freighters go from 1 to 1 + 4 = 5 and are halved
  // to 2, rounding down.
  PLAYREC p = g.h.player(3);
  EXPECT_EQ(p.CRUISERS, 25);
  EXPECT_EQ(p.FREIGHTERS, 2);
  EXPECT_EQ(p.COMMODITIES[0], 5);  // ore is never damaged
  EXPECT_EQ(g.h.dir().read("FS_SYSOP.ASC"), kMineLog + kMineLog);
  for (const MINES& m : g.mines()) EXPECT_FALSE(m.ACTIVE);
  for (const SPACEJUNK& d : g.debris()) EXPECT_FALSE(d.ACTIVE);
}

// Level 19 is hit and level 20 is not. A hit halves what is aboard, rounding down: 7 cruisers
// leave 3 and 10 energy leave 5. The single freighter and the ore come through unharmed. A miss
// puts the mine into the captain's own stock.
TEST(Mines, ScannerLevelTwentyRecoversTheMineIntact) {
  const std::string missed =
      "\x1b[2J\r\nYOU NARROWLY MISS a SECTOR MINE!--Fortunately, your SCANNERS are advanced\r\n"
      "enough so that you avoided it and were able to recover it intact!\r\n\r\nContinuing with move";
  struct Case {
    int scanner;
    std::string screen;
    int32_t cruisers, mines;
  } cases[] = {
      {19, kBoom + "     3 Cruisers\r\n     5 Tons of ENERGY         \r\n\r\nContinuing with move", 3, 0},
      {20, missed, 7, 1},
      {255, missed, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scanner);
    // The mine that is met stands second in the list, so marking the wrong record or always the
    // first would show.
    Game g({}, {mine_at(10, 21), mine_at(10, 20)}, 0, [&](PLAYREC& p) {
      p.SCANNER = static_cast<uint8_t>(c.scanner);
      p.CRUISERS = 7;
      p.FREIGHTERS = 1;
      p.COMMODITIES[0] = 40;
      p.COMMODITIES[1] = 10;
    });
    g.h.run(door::sector::CHECKLOCAL);
    EXPECT_EQ(g.h.take(), c.screen);
    PLAYREC p = g.h.player(3);
    EXPECT_EQ(p.CRUISERS, c.cruisers);
    EXPECT_EQ(p.FREIGHTERS, 1);
    EXPECT_EQ(p.COMMODITIES[0], 40);
    EXPECT_EQ(p.MINES, c.mines);
    // Gone for everyone: in the table and in the file; the other mine stays.
    EXPECT_FALSE(g.h.ctx().MINEDATA[1].ACTIVE);
    auto m = g.mines();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_TRUE(m[0].ACTIVE);
    EXPECT_FALSE(m[1].ACTIVE);
    // Only a hit is logged; a mine taken aboard leaves no trace there.
    EXPECT_EQ(g.h.dir().read("FS_SYSOP.ASC"), c.scanner < 20 ? kMineLog : "");
  }
}

// Laying a mine changes both the file and the table. A mine that has gone off stays as an inactive
// record, so the count is still 1 at the end.
TEST(Mines, LaidMinesAreMetInTheSameCallAndSurviveIt) {
  Game g({}, {}, 0, [](PLAYREC& p) { p.MINES = 2; });
  ASSERT_FALSE(g.h.dir().exists("MINED.DAT"));
  EXPECT_EQ(g.h.run(door::sector::ADDMINE), -1);
  EXPECT_EQ(g.h.take(), "");
  // One record is five bytes: column 10 and row 20 as 16-bit numbers with the low byte first, then
  // the active flag. The file did not exist before and is created here.
  EXPECT_EQ(g.h.dir().read("MINED.DAT"), std::string("\x0a\x00\x14\x00\x01", 5));
  // The log keeps the place secret. The literal is split because two question marks followed by a
  // slash form a trigraph, which a compiler may read as a backslash.
  EXPECT_EQ(g.h.dir().read("FS_SYSOP.ASC"), "   -->Places a SPACE MINE in Sector ????" "/????\r\n");
  EXPECT_EQ(g.h.ctx().MINECNT, 1);

  // The next call loads it armed, and the first fleet there meets it.
  g.reload();
  EXPECT_EQ(g.h.ctx().MINECNT, 1);
  EXPECT_TRUE(g.h.ctx().MINEDATA[0].ACTIVE);
  g.h.run(door::sector::CHECKLOCAL);
  EXPECT_EQ(g.h.take(), kBoom + "     50 Cruisers\r\n\r\nContinuing with move");
  g.reload();
  EXPECT_EQ(g.h.ctx().MINECNT, 1);
  EXPECT_FALSE(g.h.ctx().MINEDATA[0].ACTIVE);
}

// Nothing is written and nothing logged when there is no room. The count going from 0 to 1 shows
// that ADDMINE itself puts the mine back aboard.
TEST(Mines, FullTableKeepsTheMineAboard) {
  // All 1001 are inactive, which shows that mines already gone off still take up their places in
  // the table.
  std::vector<MINES> full(1001, mine_at(1, 1, false));
  Game g({}, full, 0, [](PLAYREC& p) { p.MINES = 0; });
  const std::string before = g.h.dir().read("MINED.DAT");
  EXPECT_EQ(g.h.run(door::sector::ADDMINE), -1);
  EXPECT_EQ(g.h.take(),
            "Space is so thick with mines that there is no room for another, Captain!\r\nThe mine stays aboard.\r\n");
  EXPECT_EQ(g.h.dir().read("MINED.DAT"), before);
  EXPECT_EQ(g.h.player(3).MINES, 1);
  EXPECT_FALSE(g.h.dir().exists("FS_SYSOP.ASC"));
}

// A torn record at the end must not shift those written after it. The next record goes where the
// torn one began and overwrites its remains.
TEST(Mines, FilesCutMidRecordAreContinuedAtTheLastWholeRecord) {
  Game g;
  // Five bytes of a whole mine and two stray ones. The new mine is written at offset 5, giving 10
  // bytes.
  g.h.dir().write("MINED.DAT", std::string("\x0a\x00\x15\x00\x01\x07\x07", 7));
  SPACEJUNK old = junk_at(3, 3);
  g.h.dir().write("DEBRIS.DAT", encode_all(std::vector<SPACEJUNK>{old}) + std::string(30, '\x05'));
  g.reload();
  EXPECT_EQ(g.h.ctx().MINECNT, 1);
  // The two counters differ: MINECNT is the number of mines, while DEBRISCNT is the index of the
  // last debris record, so 0 here means one record.
  EXPECT_EQ(g.h.ctx().DEBRISCNT, 0);
  g.h.run(door::sector::ADDMINE);
  EXPECT_EQ(g.h.dir().read("MINED.DAT"), std::string("\x0a\x00\x15\x00\x01\x0a\x00\x14\x00\x01", 10));
  g.h.run(door::sector::MAKEDEBRIS);
  auto d = g.debris();
  // Two whole records of 77 bytes. The 30 stray bytes after the first were covered by the second.
  ASSERT_EQ(g.h.dir().size("DEBRIS.DAT"), 154);
  EXPECT_EQ(d[1].DEBRISX, 10);
  EXPECT_EQ(d[1].DEBRISY, 20);
  EXPECT_TRUE(d[1].ACTIVE);
}

// The limit applies to the table, not to the file: records 0 to 255 are found and give 1 ore each,
// 256 in all, while the remaining 44 stay active on disk.
TEST(Debris, OnlyTheFirst256RecordsAreIndexed) {
  std::vector<SPACEJUNK> many(300, junk_at(10, 20));
  for (auto& j : many) j.item(5) = 1;
  Game g(many);
  EXPECT_EQ(g.h.ctx().DEBRISCNT, 255);
  g.h.run(door::sector::CHECKLOCAL);
  EXPECT_EQ(g.h.player(3).COMMODITIES[0], 256);
  auto d = g.debris();
  ASSERT_EQ(d.size(), 300u);
  EXPECT_FALSE(d[255].ACTIVE);
  EXPECT_TRUE(d[256].ACTIVE);
}

// As with debris, mines beyond the table stay in the file untouched. Each of the 1001 held is
// recovered and adds one to the captain's stock, and the table stays full afterwards.
TEST(Mines, OnlyTheFirst1001MinesAreHeld) {
  std::vector<MINES> many(1100, mine_at(10, 20));
  Game g({}, many, 0, [](PLAYREC& p) {
    p.SCANNER = 20;  // each one taken intact
    p.MINES = 0;
  });
  EXPECT_EQ(g.h.ctx().MINECNT, 1001);
  g.h.run(door::sector::CHECKLOCAL);
  EXPECT_EQ(g.h.player(3).MINES, 1001);
  auto m = g.mines();
  ASSERT_EQ(m.size(), 1100u);
  EXPECT_FALSE(m[1000].ACTIVE);
  EXPECT_TRUE(m[1001].ACTIVE);
  EXPECT_TRUE(m[1099].ACTIVE);
  // And no room for one more.
  g.h.run(door::sector::ADDMINE);
  EXPECT_EQ(g.mines().size(), 1100u);
  // The refused mine comes back aboard, 1001 + 1, and the file has not grown.
  EXPECT_EQ(g.h.player(3).MINES, 1002);
}

// Each call appends one record and leaves the existing ones as they are. One freighter and one
// transport are added to what the fleet had, here 0, so the goods have to fit a single freighter's
// hold of 100.
TEST(Debris, DestroyedFleetLeavesTrimmedDebrisFoundFromTheNextCall) {
  Game g({junk_at(500, 500), junk_at(501, 501)}, {}, 0, [](PLAYREC& p) {
    p.FREIGHTERS = 0;
    p.TRANSPORTS = 0;
    p.COLONISTS = 0;
    p.SOLDERS = 0;
    p.COMMODITIES.fill(10000);
  });
  const std::string before = g.h.dir().read("DEBRIS.DAT");
  // A copy of the generator, taken before the run, foretells the draws without using them up.
  // MAKEDEBRIS draws once per item in order, so 17 are skipped to reach the divisor for item 18.
  comkit::Rng oracle = g.h.ctx().rng;
  for (int i = 0; i < 17; ++i) utility::RND(oracle);
  const int32_t crystalis = 10000 / utility::RND(oracle);

  EXPECT_EQ(g.h.run(door::sector::MAKEDEBRIS), -1);
  EXPECT_EQ(g.h.take(), "");
  EXPECT_EQ(g.h.run(door::sector::MAKEDEBRIS), -1);
  auto d = g.debris();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(g.h.dir().read("DEBRIS.DAT").substr(0, before.size()), before);
  // The first record made, the one the copied generator matches; the second used later draws.
  const SPACEJUNK& made = d[2];
  EXPECT_EQ(made.DEBRISX, 10);
  EXPECT_EQ(made.DEBRISY, 20);
  EXPECT_TRUE(made.ACTIVE);
  EXPECT_EQ(made.item(1), 1);
  EXPECT_EQ(made.item(2), 1);
  EXPECT_EQ(made.item(3), 0);
  EXPECT_EQ(made.item(4), 0);
  // Every share is at least 101 tons: trimmed from the front, only alien
  // artifacts keep the one freighter's 100; crystalis is not trimmed.
  for (int i = 5; i <= 16; ++i) EXPECT_EQ(made.item(i), 0) << i;
  EXPECT_EQ(made.item(17), 100);
  EXPECT_EQ(made.item(18), crystalis);
  EXPECT_TRUE(d[3].ACTIVE);

  // Not to be found in this call; from the next one on.
  EXPECT_EQ(g.h.ctx().DEBRISCNT, 3);
  g.h.run(door::sector::CHECKLOCAL);
  EXPECT_EQ(g.h.take(), "");
  g.reload();
  g.h.run(door::sector::CHECKLOCAL);
  // A position of 0 means the screen starts with this text. The goods that follow are left out of
  // the comparison.
  EXPECT_EQ(g.h.take().find(kPickUp + "         1 FREIGHTERS     \r\n         1 TRANSPORTS     \r\n"), 0u);
}

// A share above 1 is cut to everything the opponent had: at 1.5 the 12 colonists stay 12 and do
// not become 18. One freighter and one transport come on top, so 3 + 1 = 4 freighters are found
// and the fleet has 5.
TEST(Salvage, RecoveryTwoAtMoreThanAllTakesAllPlusAShipOfEach) {
  // Colour is on here, unlike in the other tests, so the expected screen holds the colour sequence
  // ahead of the list.
  Game g({}, {}, 1);
  door::DoorContext& c = g.h.ctx();
  // Starts from an empty record, so that only the four holdings set below can be salvaged. Items
  // of which there are none get no line.
  c.PLAYER2 = PLAYREC{};
  c.PLAYER2.FREIGHTERS = 3;
  c.PLAYER2.COLONISTS = 12;
  c.PLAYER2.COMMODITIES[0] = 40;
  c.PLAYER2.COMMODITIES[13] = 2;
  EXPECT_EQ(g.h.run([](door::DoorContext& ctx) {
              door::sector::RECOVERY2(ctx, globals::Real6(3) / globals::Real6(2));
            }),
            -1);
  EXPECT_EQ(g.h.take(), "Tatical officer Capt'n, scanning opponents debris for any useable items..\r\n"
                        "\x1b[0;0;36;40m         4 FREIGHTERS     \r\n"
                        "         1 TRANSPORTS     \r\n"
                        "        12 COLONISTS      \r\n"
                        "        40 ORE            \r\n"
                        "         2 CRYSTALIS\r\n");
  PLAYREC p = g.h.player(3);
  EXPECT_EQ(p.FREIGHTERS, 5);
  EXPECT_EQ(p.TRANSPORTS, 1);
  EXPECT_EQ(p.COLONISTS, 12);
  EXPECT_EQ(p.COMMODITIES[0], 40);
  EXPECT_EQ(p.COMMODITIES[13], 2);
  // Warships are no part of the salvage.
  EXPECT_EQ(p.CRUISERS, 100);
  EXPECT_EQ(g.h.dir().read("FS_SYSOP.ASC"), "      --->Recovers Debris from opponent!\r\n");
}

// The reverse direction: the other captain gets a share of what the caller has. Nothing is shown,
// the caller's own holdings are not reduced, and saving the other captain is left to whoever calls
// RECOVERY.
TEST(Salvage, RecoveryGivesTheOtherCaptainSharesInMemoryOnly) {
  Game g({}, {}, 0, [](PLAYREC& p) {
    p.COLONISTS = 500;
    p.COMMODITIES[2] = 9900;
  });
  door::DoorContext& c = g.h.ctx();
  // Loads captain 1 as the opponent. The copies of record and file taken next must come before the
  // run, as they are what the results are measured against.
  globals::FPLAYER2(c, 1);
  const PLAYREC before = c.PLAYER2;
  const std::string file = g.h.dir().read("PLAYERS.DAT");
  // Drawing from a copy leaves the game's generator where it was, so RECOVERY draws the same 18
  // numbers.
  comkit::Rng oracle = c.rng;
  std::array<int, 18> d{};
  // One draw for each item in order, so d[i] is the divisor of item i + 1: d[2] belongs to the
  // colonists and d[6] to COMMODITIES[2].
  for (int& x : d) x = utility::RND(oracle);
  g.h.run(door::sector::RECOVERY);
  EXPECT_EQ(g.h.take(), "");
  // Both divisions drop the remainder before the extra freighter is added, so the gain is at least
  // one whatever was drawn.
  EXPECT_EQ(c.PLAYER2.FREIGHTERS, before.FREIGHTERS + 1 / d[0] + 1);
  EXPECT_EQ(c.PLAYER2.TRANSPORTS, before.TRANSPORTS + 1);
  EXPECT_EQ(c.PLAYER2.COLONISTS, before.COLONISTS + 500 / d[2]);
  EXPECT_EQ(c.PLAYER2.COMMODITIES[2], 9900 / d[6]);
  EXPECT_EQ(c.PLAYER2.CRUISERS, before.CRUISERS);
  EXPECT_EQ(c.CURRENTPLYR.COLONISTS, 500);
  EXPECT_EQ(g.h.dir().read("PLAYERS.DAT"), file);
}

}  // namespace
