// A whole trading call through the built door on the stdio line: land on a
// federation planet, buy cargo, launch, move to another planet, land, sell
// it there, launch and quit; then the records of the captain, both planets
// and the federation that was paid.
#include <gtest/gtest.h>

#include "tests/door/sector/seeds.h"
#include "tests/support/door_harness.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;
using testing_support::decode_all;

TEST(TradingRun, LandBuyMoveSell) {
  testing_support::TempDir dir;
  auto u = testing_support::mini_universe();
  PLAYREC& bob = testing_support::make_captain(u, 5, "BOB");  // 1234 cr, one freighter, 30 turns
  bob.YLOC = 22;  // on planet 5
  bob.SCANNER = 2;
  bob.PROTECT = 1;  // no pirates and no black holes
  // Planet 5 sells COMPUTRONICS at 14; planet 6, at 12/25, wants 80 at 30.
  PLANETREC& buyer = u.planets[6];
  buyer.COMMODITIES[4] = -80;
  buyer.PRICELIST[4] = 30;
  testing_support::write_universe(dir, u);
  dir.write("DORINFO1.DEF", testing_support::dorinfo("JOHN", "SMITH", "COM1", 10, 60, "0"));

  // Three steps' draws, then nothing on arrival.
  const uint32_t seed = sector_testing::seed_where([](comkit::Rng& r) {
    r.random(1000), r.random(1000), r.random(1000);
    sector_testing::percent(r);
    return sector_testing::percent(r) > 5 && sector_testing::percent(r) > 8;
  });
  testing_support::RunOptions o;
  o.args = {"--stdio"};
  o.input = " " "L" "B" "1\r" "50\r" "\r" "L" "M12/25\rY" "L" "S" "1\r" "50\r" "\r" "L" "Q";
  o.env = {{"FARSPAN_NOW", "2024-03-01 12:00:05"}, {"FARSPAN_SEED", std::to_string(seed)}};
  const testing_support::RunResult r = testing_support::run_program("farspan", dir.path(), o);
  ASSERT_EQ(r.exit_code, 0) << r.err;

  const std::string bought =
      "PURCHASE WHICH COMMODITY (by NUMBER, RETURN to ABORT)1\r\n\r\n"
      "\r\n"
      "Purchase of COMPUTRONICS    in Process...\r\n"
      "We will SELL up to        100,  You may afford a maximum of 88\r\n"
      "You may Only carry an additonal 100 units of freight\r\n"
      "\r\n"
      "How many will you buy today? 50\r\n"
      "                    --PLANET 5 Commodities PURCHASE--\r\n";
  EXPECT_NE(r.out.find(bought), std::string::npos) << r.out;
  const std::string sold =
      "                    --PLANET 6 Commodities SALE--\r\n"
      "\r\n"
      "#  Classification     BUYING        Price               Carried\r\n" +
      std::string(69, '-') +
      "\r\n"
      "1   COMPUTRONICS           80           30 cr's                      50\r\n"
      "\r\n"
      "SELL WHICH COMMODITY (by NUMBER, RETURN to ABORT)1\r\n"
      "\r\n"
      "SALE of COMPUTRONICS at 30cr's in progress!\r\n"
      "We will BUY up to 80,  You are carrying 50\r\n"
      "\r\n"
      "How many will you SELL today? 50\r\n"
      "Sale Completed,      1,500cr's Deposited in Account\r\n";
  EXPECT_NE(r.out.find(sold), std::string::npos) << r.out;
  const size_t moved = r.out.find("MOVING to 12.25");
  ASSERT_NE(moved, std::string::npos);
  EXPECT_LT(r.out.find(bought), moved);
  EXPECT_GT(r.out.find(sold), moved);

  const auto players = decode_all<PLAYREC>(dir.read("PLAYERS.DAT"));
  const auto planets = decode_all<PLANETREC>(dir.read("PLANET.DAT"));
  ASSERT_EQ(players.size(), 102u);
  ASSERT_EQ(planets.size(), 352u);
  const PLAYREC& after = players[5];
  EXPECT_EQ(after.MONEY, 1234 - 50 * 14 + 50 * 30);
  EXPECT_EQ(after.COMMODITIES, bob.COMMODITIES);
  EXPECT_EQ(after.XLOC, 12);
  EXPECT_EQ(after.YLOC, 25);
  EXPECT_EQ(after.BOUNTY, 0);
  EXPECT_EQ(after.TURNS, 30 - 1 - 2 - 1);  // two landings and a move of two turns
  EXPECT_EQ(planets[5].COMMODITIES[4], 50);
  EXPECT_EQ(planets[6].COMMODITIES[4], -30);
  // Every other commodity of both planets is as it was.
  for (size_t p : {5u, 6u}) {
    for (size_t c = 0; c < 14; ++c) {
      if (c == 4) continue;
      EXPECT_EQ(planets[p].COMMODITIES[c], u.planets[p].COMMODITIES[c]);
    }
  }
  // The federation controls planet 5 and was paid for the cargo.
  EXPECT_EQ(players[1].MONEY, u.players[1].MONEY + 700);
  EXPECT_EQ(dir.read("PLAYERS.1"), "$  BOB BOUGHT 50 units of COMPUTRONICS   , YOU RECEIVED 700\r\n");
}

}  // namespace
