/*
 * Pins the byte layout of the game's data records and the behaviour of the RecordFile that stores
 * them. The layout tests fill a record, encode it and compare single bytes at fixed offsets, so a
 * checked field that moves shows up as a wrong byte. Others feed in damaged strings and booleans
 * to see how decoding bounds them. The RecordFile tests then open, create, append to, cut short
 * and rewrite real files in a temporary directory.
 */
#include "globals/records.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "comkit/platform.h"
#include "globals/recfile.h"
#include "tests/support/support.h"

namespace globals {
namespace {

template <class R>
std::array<uint8_t, R::kSize> bytes_of(const R& r) {
  return encode_record(r);
}

TEST(Records, CaptainFieldsLieAtTheirOffsets) {
  PLAYREC p;
  p.NAME = "JOHN DOE";
  p.ALIAS = "ZAP";
  p.LASTPLAY = "3/1/90";
  p.XLOC = 0x1234;
  p.TURNS = 50;
  p.DEAD = true;
  p.MONEY = -2;
  p.ENGINETYPE = 9;
  p.BOUNTY = 0x01020304;
  p.MINES = 7;
  p.COMMODITIES[13] = 5;
  p.SCANNER = 3;
  p.SPECIAL[3] = true;
  p.PROTECT = 4;
  p.VISIT[351] = true;
  p.LASTREAD = 9;
  p.VIEWED = true;
  p.TEAM = -1;
  p.TEAMLEADER = 5;
  p.TEAMNAME = "ACES";
  p.RACE = 10;
  auto b = bytes_of(p);
  // A string starts with its length byte and its text follows: JOHN DOE has 8 characters, so byte
  // 0 is 8 and byte 1 is J.
  EXPECT_EQ(b[0], 8);
  EXPECT_EQ(b[1], 'J');
  EXPECT_EQ(b[36], 3);
  EXPECT_EQ(b[72], 6);
  // Numbers are stored low byte first, so 0x1234 gives 0x34 and then 0x12.
  EXPECT_EQ(b[81], 0x34);
  EXPECT_EQ(b[82], 0x12);
  EXPECT_EQ(b[85], 50);
  EXPECT_EQ(b[87], 1);
  EXPECT_EQ(b[88], 0xFE);
  EXPECT_EQ(b[91], 0xFF);
  EXPECT_EQ(b[112], 9);
  EXPECT_EQ(b[117], 0x04);
  EXPECT_EQ(b[120], 0x01);
  EXPECT_EQ(b[141], 7);
  // Each commodity takes four bytes, so the entry with index 13 begins at 145 + 52 = 197.
  EXPECT_EQ(b[145 + 13 * 4], 5);
  EXPECT_EQ(b[209], 3);
  EXPECT_EQ(b[210 + 3], 1);
  EXPECT_EQ(b[221], 4);
  EXPECT_EQ(b[226 + 351], 1);
  EXPECT_EQ(b[578], 9);
  EXPECT_EQ(b[582], 1);
  EXPECT_EQ(b[583], 0xFF);
  EXPECT_EQ(b[584], 0xFF);
  EXPECT_EQ(b[585], 5);
  EXPECT_EQ(b[587], 4);
  EXPECT_EQ(b[588], 'A');
  EXPECT_EQ(b[618], 10);

  PLAYREC back = decode_record<PLAYREC>(b.data());
  // Encoding the decoded record again covers the bytes not looked at above, since the arrays must
  // match in full.
  EXPECT_EQ(bytes_of(back), b);
  EXPECT_EQ(back.NAME.str(), "JOHN DOE");
  EXPECT_EQ(back.TEAM, -1);
}

TEST(Records, PlanetFieldsLieAtTheirOffsets) {
  PLANETREC pl;
  pl.NAME = "TERRA";
  pl.PTYPE = 4;
  pl.XLOC = 1000;
  pl.STARTX = -1;
  pl.YMOVE = 3;
  pl.CONTROL = 255;
  pl.FORTS = 2;
  pl.POPULATION = Real6(1);
  pl.TROOPS = R6(-2.5);
  pl.COMMODITIES[0] = -5;
  pl.PRICELIST[13] = 77;
  pl.GROWTH = 100;
  pl.PCPRICE = 6;
  pl.PRODUCTION = 2;
  pl.RACE = 11;
  pl.SALES = 1;
  auto b = bytes_of(pl);
  EXPECT_EQ(b[36], 4);
  EXPECT_EQ(b[37], 0xE8);
  EXPECT_EQ(b[38], 0x03);
  EXPECT_EQ(b[41], 0xFF);
  EXPECT_EQ(b[53], 3);
  EXPECT_EQ(b[57], 255);
  EXPECT_EQ(b[59], 2);
  EXPECT_EQ(b[67], 0x81);
  EXPECT_EQ(b[73], 0x82);
  // TROOPS fills bytes 73 to 78, and the sign is the top bit of the last one.
  EXPECT_EQ(b[78], 0xA0);
  EXPECT_EQ(b[79], 0xFB);
  // Fourteen four-byte commodities from byte 79 end at 134, so the price list begins at 135 and
  // GROWTH follows at 135 + 56 = 191.
  EXPECT_EQ(b[135 + 13 * 4], 77);
  EXPECT_EQ(b[191], 100);
  EXPECT_EQ(b[217], 6);
  EXPECT_EQ(b[221], 2);
  EXPECT_EQ(b[222], 11);
  EXPECT_EQ(b[223], 1);
}

TEST(Records, SmallRecordsAndTheDefaultFile) {
  // The defaults file is exactly these 13 bytes.
  auto d = bytes_of(DFLTREC{});
  const std::array<uint8_t, 13> expected = {0x03, 0x01, 0x00, 0xA8, 0x61, 0x00, 0x00,
                                            0x32, 0x00, 0x64, 0x00, 0x01, 0x00};
  EXPECT_EQ(d, expected);

  CONFIGREC c;
  c.DATAPATH = "C:\\BBS";
  c.BBSTYPE = 2;
  c.RESERVED3 = 0x11223344;
  c.BBS = "QBBS";
  auto cb = bytes_of(c);
  EXPECT_EQ(cb[0], 6);
  EXPECT_EQ(cb[61], 2);
  EXPECT_EQ(cb[125], 0x44);
  EXPECT_EQ(cb[129], 4);
  EXPECT_EQ(cb[130], 'Q');

  SPACEJUNK j;
  j.DEBRISY = 2;
  j.item(18) = 9;
  j.ACTIVE = true;
  auto jb = bytes_of(j);
  EXPECT_EQ(jb[2], 2);
  // item counts from 1, so item 18 lies at 4 + 17 * 4 = 72, right before ACTIVE at 76.
  EXPECT_EQ(jb[4 + 17 * 4], 9);
  EXPECT_EQ(jb[76], 1);

  RACEREC r;
  r.RELATION[10] = 100;
  EXPECT_EQ(bytes_of(r)[41], 100);
  TREC t;
  t.PLYRS = {3, 4};
  t.LEADER = 3;
  t.ACTIVE = true;
  t.CONTROLLED = 12;
  auto tb = bytes_of(t);
  EXPECT_EQ(tb[31], 3);
  EXPECT_EQ(tb[32], 4);
  EXPECT_EQ(tb[33], 3);
  EXPECT_EQ(tb[34], 1);
  EXPECT_EQ(tb[35], 12);
  LOTOREC l;
  l.OWNER = 7;
  l.NUMBERS[23] = true;
  l.ACTIVE = true;
  auto lb = bytes_of(l);
  EXPECT_EQ(lb[0], 7);
  EXPECT_EQ(lb[24], 1);
  EXPECT_EQ(lb[27], 1);
  // Two 16-bit numbers and a boolean make five bytes, with no padding between or after them.
  EXPECT_EQ(bytes_of(MINES{1, 2, true}), (std::array<uint8_t, 5>{1, 0, 2, 0, 1}));
}

TEST(Records, StringsKeepTheirBytesAndDamagedLengthsAreBounded) {
  std::array<uint8_t, 9> raw = {200, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  PString<8> p;
  Decoder dec(raw.data());
  dec(p);
  EXPECT_EQ(p.str(), "ABCDEFGH");  // a length of 200 reads as the full 8
  // The new text replaces the first two characters; the third, read earlier as C, is left in
  // place.
  p = "XY";
  std::array<uint8_t, 9> out{};
  Encoder enc(out.data());
  enc(p);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[3], 'C');  // bytes past the length are kept
}

TEST(Records, AnyNonZeroBooleanByteReadsTrueAndIsWrittenBackAsOne) {
  PLAYREC p;
  auto b = bytes_of(p);
  b[87] = 2;   // DEAD
  b[582] = 2;  // VIEWED
  b[210 + 3] = 0xFF;  // SPECIAL[3]
  const PLAYREC back = decode_record<PLAYREC>(b.data());
  EXPECT_TRUE(back.DEAD);
  EXPECT_TRUE(back.VIEWED);
  EXPECT_TRUE(back.SPECIAL[3]);
  EXPECT_FALSE(back.SPECIAL[2]);
  // The bytes 2 and 0xFF do not survive the round trip, so a record read and written back may
  // differ from the bytes it came from.
  const auto again = bytes_of(back);
  EXPECT_EQ(again[87], 1);
  EXPECT_EQ(again[582], 1);
  EXPECT_EQ(again[210 + 3], 1);
}

TEST(RecordFile, ReadsWritesAndStopsAtAShortRecord) {
  testing_support::TempDir dir;
  RecordFile<MINES> f;
  EXPECT_FALSE(f.open(dir.file("MINED.DAT")));
  EXPECT_FALSE(dir.exists("MINED.DAT"));  // opening as it is creates nothing
  f.create(dir.file("MINED.DAT"));
  f.append(MINES{1, 1, true});
  f.append(MINES{2, 2, false});
  EXPECT_EQ(f.count(), 2u);
  MINES m;
  ASSERT_TRUE(f.read(1, m));
  EXPECT_EQ(m.MINEDX, 2);
  f.close();
  // Cut the file in the middle of its second record.
  dir.write("MINED.DAT", dir.read("MINED.DAT").substr(0, 7));
  ASSERT_TRUE(f.open(dir.file("mined.dat")));  // case does not matter
  // A MINES record has 5 bytes, so the 7 left hold one whole record and 2 bytes of a second.
  EXPECT_EQ(f.count(), 1u);
  EXPECT_FALSE(f.read(1, m));
  const std::vector<MINES> all = f.read_all();
  ASSERT_EQ(all.size(), 1u);  // the partial record is left out
  EXPECT_EQ(all[0].MINEDX, 1);
  EXPECT_TRUE(all[0].ACTIVE);
}

TEST(RecordFile, ReadAllStopsAtItsLimit) {
  testing_support::TempDir dir;
  RecordFile<MINES> f;
  f.rewrite(dir.file("MINED.DAT"));
  for (uint16_t i = 0; i < 5; ++i) f.append(MINES{i, static_cast<uint16_t>(i * 2), true});
  const std::vector<MINES> first = f.read_all(3);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[2].MINEDY, 4);
  // read_all starts from the first record again, wherever the earlier limited read stopped.
  EXPECT_EQ(f.read_all().size(), 5u);
  f.rewrite(dir.file("MINED.DAT"));  // rewriting empties the file
  EXPECT_EQ(f.count(), 0u);
  EXPECT_TRUE(f.read_all().empty());
}

TEST(RecordFile, OpeningReturnsFalseWhileCreatingThrows) {
  testing_support::TempDir dir;
  // A directory under the file's name makes sure that neither open nor rewrite can succeed there.
  ASSERT_EQ(::mkdir(dir.file("TEAM.DAT").c_str(), 0755), 0);
  RecordFile<TREC> f;
  EXPECT_FALSE(f.open(dir.file("TEAM.DAT")));  // a directory is no record file
  // The length of 8 keeps the zero byte inside the string; without it the name would end at BAD.
  EXPECT_FALSE(f.open(std::string("BAD\0NAME", 8)));
  try {
    f.rewrite(dir.file("TEAM.DAT"));
    ADD_FAILURE() << "a directory was rewritten";
  } catch (const comkit::RunTimeError& e) {
    EXPECT_EQ(e.code, comkit::kFileNotFound);
  }
  try {
    f.create(dir.file("NOWHERE/TEAM.DAT"));
    ADD_FAILURE() << "a file was created in a missing directory";
  } catch (const comkit::RunTimeError& e) {
    EXPECT_EQ(e.code, comkit::kFileNotFound);
  }
  EXPECT_FALSE(f.is_open());
}

}  // namespace
}  // namespace globals
