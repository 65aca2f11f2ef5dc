// A nightly-run context working in a fresh game directory, for calling the
// run's routines directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comkit/memory_line.h"
#include "daily/daily.h"
#include "tests/support/support.h"

namespace daily_test {

using globals::LOTOREC;
using globals::PLANETREC;
using globals::PLAYREC;
using globals::Real6;
using globals::TREC;
using testing_support::decode_all;
using testing_support::encode_all;

class DailyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_context(1);
    u = testing_support::mini_universe();
  }
  void TearDown() override {
    daily::close_files(*ctx);
    ctx.reset();
  }

  // A fresh context whose generator starts from `seed` and is never re-seeded.
  void reset_context(uint32_t seed) {
    if (ctx) daily::close_files(*ctx);
    ctx = std::make_unique<daily::DailyContext>();
    auto line = std::make_unique<comkit::MemoryLine>();
    line->terminal = true;  // the sysop's terminal, which shows the spinners
    screen = line.get();
    ctx->line = std::move(line);
    comkit::Hooks hooks;
    hooks.seed = seed;
    hooks.nodelay = true;
    ctx->rng = comkit::Rng(hooks);
  }

  // Writes the universe `u` and opens PLAYERS.DAT as the upkeep leaves it.
  void write(bool open_players = true) {
    ctx->PLAYERS.close();
    testing_support::write_universe(dir, u);
    if (open_players) {
      ASSERT_TRUE(ctx->PLAYERS.open(globals::kPlayersFile));
    }
  }
  void write_tickets(const std::vector<LOTOREC>& tickets) { dir.write("LOTTERY.DAT", encode_all(tickets)); }
  void write_teams(const std::vector<TREC>& teams) { dir.write("TEAM.DAT", encode_all(teams)); }

  std::vector<PLAYREC> players() const { return decode_all<PLAYREC>(dir.read("PLAYERS.DAT")); }
  std::vector<PLANETREC> planets() const { return decode_all<PLANETREC>(dir.read("PLANET.DAT")); }
  std::vector<LOTOREC> tickets() const { return decode_all<LOTOREC>(dir.read("LOTTERY.DAT")); }
  std::vector<TREC> teams() const { return decode_all<TREC>(dir.read("TEAM.DAT")); }

  // The lines of a text file, without their CR LF.
  std::vector<std::string> lines(const std::string& name) const {
    std::vector<std::string> out;
    const std::string text = dir.read(name);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(start, end - start));
      start = end + 2;
    }
    return out;
  }
  // The news items, after the paper's five header lines.
  std::vector<std::string> news() const {
    auto all = lines("FSNEWS.ASC");
    if (all.size() >= 5) all.erase(all.begin(), all.begin() + 5);
    return all;
  }

  // Sets a captain in record n of `u`.
  PLAYREC& captain(int n, const std::string& name) {
    PLAYREC& p = u.players[static_cast<size_t>(n)];
    p.NAME = name;
    p.ALIAS = name;
    return p;
  }

  static LOTOREC ticket(int owner, std::vector<int> numbers, bool active = true) {
    LOTOREC t;
    t.OWNER = static_cast<uint8_t>(owner);
    for (int x : numbers) t.NUMBERS[static_cast<size_t>(x)] = true;
    t.ACTIVE = active;
    return t;
  }

  testing_support::GameDir dir;
  testing_support::MiniUniverse u;
  std::unique_ptr<daily::DailyContext> ctx;
  comkit::MemoryLine* screen = nullptr;
};

}  // namespace daily_test
