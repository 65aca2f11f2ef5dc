// Loading PLAYERS.DAT and writing captain records through UPDATEPLAYER.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "comkit/memory_line.h"
#include "globals/context.h"
#include "tests/support/support.h"

namespace {

using globals::PLAYREC;
using testing_support::decode_all;

// A caller on the in-memory line with colour, in a game directory.
struct Loader {
  Loader() {
    auto l = std::make_unique<comkit::MemoryLine>();
    // The context takes ownership of the line, so the raw pointer is taken before the move and
    // stays good only while ctx holds that line.
    line = l.get();
    ctx.line = std::move(l);
    ctx.LOCAL = false;
    ctx.ANSI = 1;
    ctx.TIMEREMAINING = 60;
  }
  // INITPLAYERS ends a failed load by throwing ProgramExit, whose code is handed back here. A
  // normal return gives -1, which no failing case uses as its exit code, so the two outcomes stay
  // apart.
  int load() {
    try {
      globals::INITPLAYERS(ctx);
    } catch (const comkit::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }
  testing_support::GameDir dir;
  globals::Context ctx;
  comkit::MemoryLine* line = nullptr;
};

// The failing cases expect this text as well, so it has to go out before the file is found missing
// or too short.
const std::string kLoading = "\x1b[15;15;H\x1b[0;1;33;40mINITALIZING: <players.dat>\r\n";

TEST(InitPlayers, NeedsTheRecordsOfAllHundredAndOneCaptains) {
  struct Case {
    int records;  // -1: no file
    int code;     // -1: loaded
    std::string said;
  } cases[] = {
      {-1, 4, "PLAYER.DAT file missing! Please inform SYSOP!\r\n"},
      {0, 4, "PLAYERS.DAT is damaged (0 of 101 records)! Please inform SYSOP!\r\n"},
      {100, 4, "PLAYERS.DAT is damaged (100 of 101 records)! Please inform SYSOP!\r\n"},
      {101, -1, ""},
      {102, -1, ""},
  };
  for (const Case& c : cases) {
    Loader l;
    auto u = testing_support::mini_universe();
    u.players[100].ALIAS = "LAST ONE";
    u.players[0].XLOC = 321;
    // Records 100 and 0 are edited first because shrinking the vector may remove them. The case of
    // -1 is clamped to 0, as a negative count cast to size_t would ask for a huge vector.
    u.players.resize(static_cast<size_t>(std::max(c.records, 0)));
    if (c.records >= 0) l.dir.write("PLAYERS.DAT", testing_support::encode_all(u.players));
    EXPECT_EQ(l.load(), c.code) << c.records;
    EXPECT_EQ(l.line->remote_out, kLoading + c.said) << c.records;
    if (c.code != -1) continue;
    EXPECT_EQ(l.ctx.PLAYERDATA[100].PALIAS.str(), "LAST ONE");
    EXPECT_EQ(l.ctx.CURRENTPLYR.ALIAS.str(), "LAST ONE");  // left holding record 100
    // HORDEX takes the XLOC of record 0, here 321.
    EXPECT_EQ(l.ctx.HORDEX, 321);
    EXPECT_EQ(l.ctx.PLAYERNUM, 0);
  }
}

TEST(UpdatePlayer, RefreshesTheSummaryButNotItsStartUpFields) {
  Loader l;
  auto u = testing_support::mini_universe();
  PLAYREC& p = u.players[5];
  p.NAME = "MARY JONES";
  p.ALIAS = "MARY";
  p.TURNS = 20;
  p.TEAM = 2;
  p.LASTPLAY = "2/28/24";
  l.dir.write("PLAYERS.DAT", testing_support::encode_all(u.players));
  ASSERT_EQ(l.load(), -1);
  ASSERT_FALSE(l.ctx.PLAYERDATA[5].PDEAD);

  PLAYREC changed = p;
  changed.DEAD = true;
  changed.NAME = "MARY SMITH";
  changed.ALIAS = "RED MARY";
  changed.XLOC = 44;
  changed.YLOC = 55;
  changed.TURNS = 0;
  changed.TEAM = 0;
  changed.LASTPLAY = "3/1/24";
  globals::UPDATEPLAYER(l.ctx, changed, 5);

  const globals::MEMPLR& m = l.ctx.PLAYERDATA[5];
  EXPECT_TRUE(m.PDEAD);
  EXPECT_EQ(m.PNAME.str(), "MARY SMITH");
  EXPECT_EQ(m.PALIAS.str(), "RED MARY");
  EXPECT_EQ(m.PXLOC, 44);
  EXPECT_EQ(m.PYLOC, 55);
  // These three keep what the load put there, although the record passed in held 0 turns, team 0
  // and a later date.
  EXPECT_EQ(m.PTURNS, 20);
  EXPECT_EQ(m.PTEAM, 2);
  EXPECT_EQ(m.PLASTPLAY.str(), "2/28/24");
  // Decoding the file again shows that the full record was written: 0 turns on disk beside 20 in
  // memory.
  const PLAYREC stored = decode_all<PLAYREC>(l.dir.read("PLAYERS.DAT"))[5];
  EXPECT_TRUE(stored.DEAD);
  EXPECT_EQ(stored.TURNS, 0);

  // Alive again (a record freed and taken by a new captain).
  changed.DEAD = false;
  globals::UPDATEPLAYER(l.ctx, changed, 5);
  EXPECT_FALSE(l.ctx.PLAYERDATA[5].PDEAD);
}

}  // namespace
