// A small trading universe: captain 3 (ZED, race 3) landed on a planet whose
// race, stock and prices each test sets, and the harness driving the shops.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "door/shops/shops.h"
#include "tests/support/door_harness.h"

namespace trade_test {

inline constexpr int kMe = 3;

// The universe of the mini harness with captain 3 as the caller; every race
// at relation 50 toward everyone, so prices are the base prices.
inline testing_support::MiniUniverse universe() {
  auto u = testing_support::mini_universe();
  testing_support::make_captain(u, kMe, "ZED");
  return u;
}

// A number as the screens show it: a comma before every group of three
// digits from the right, padded on the left to 10 characters.
inline std::string shown(int64_t v) {
  std::string digits = std::to_string(v), out;
  while (digits.size() > 3) {
    out = "," + digits.substr(digits.size() - 3) + out;
    digits.resize(digits.size() - 3);
  }
  out = digits + out;
  return std::string(out.size() < 10 ? 10 - out.size() : 0, ' ') + out;
}

// Gives planet n race 4, whose relation toward the caller's race 3 is `relation`.
inline void relation_of(testing_support::MiniUniverse& u, int planet, int relation) {
  u.races[4].RELATION[3] = static_cast<uint8_t>(relation);
  u.planets[static_cast<size_t>(planet)].RACE = 4;
}

// The harness, captain 3 playing, landed on planet `planet`, no colours.
inline std::unique_ptr<testing_support::DoorHarness> landed(const testing_support::MiniUniverse& u, int planet,
                                                             int ansi = 0) {
  auto h = std::make_unique<testing_support::DoorHarness>(u, testing_support::DoorHarness::Options{.ansi = ansi});
  h->play_as(kMe);
  h->ctx().PLANETNUM = static_cast<int16_t>(planet);
  h->ctx().PLANETINFO = h->planet(planet);
  return h;
}

// Another node at work while the caller thinks: once the scripted keys run
// out, `meanwhile` runs (it may rewrite records in the files) and the keys
// `then` follow.
inline void meanwhile(testing_support::DoorHarness& h, std::function<void()> change, const std::string& then) {
  struct State {
    comkit::MemoryLine* line;
    std::function<void()> change;
    std::string then;
  };
  auto state = std::make_shared<State>(State{&h.line(), std::move(change), then});
  h.line().on_wait = [state](int) {
    auto s = state;  // the hook is dropped below: keep what it needs
    s->line->on_wait = nullptr;
    s->change();
    s->line->add_keys(s->then);
  };
}

// Rewrites planet n in the file, as another node would.
inline void rewrite_planet(testing_support::DoorHarness& h, int n, const std::function<void(globals::PLANETREC&)>& f) {
  globals::PLANETREC rec = h.planet(n);
  f(rec);
  h.ctx().PLANETFILE.write(static_cast<size_t>(n), rec);
}

inline void rewrite_player(testing_support::DoorHarness& h, int n, const std::function<void(globals::PLAYREC&)>& f) {
  globals::PLAYREC rec = h.player(n);
  f(rec);
  h.ctx().PLAYERS.write(static_cast<size_t>(n), rec);
}

}  // namespace trade_test
