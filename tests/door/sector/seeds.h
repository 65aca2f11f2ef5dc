// Picking a generator seed for a test: the first seed from which the draws
// a test describes come out as it needs them.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>

#include "comkit/platform.h"

namespace sector_testing {

// The first seed s (from 1) for which `wanted` holds of a generator started
// at s.
inline uint32_t seed_where(const std::function<bool(comkit::Rng&)>& wanted) {
  for (uint32_t s = 1; s < 10000000; ++s) {
    comkit::Rng r;
    r.set_seed(s);
    if (wanted(r)) return s;
  }
  throw std::runtime_error("no seed gives those draws");
}

// A draw of 1..100, as the dispatcher draws.
inline int percent(comkit::Rng& r) { return static_cast<int>(r.random(100)) + 1; }

// The generator advanced by n draws.
inline uint32_t after_draws(uint32_t seed, int n) {
  comkit::Rng r;
  r.set_seed(seed);
  for (int i = 0; i < n; ++i) r.random(2);
  return r.seed();
}

}  // namespace sector_testing
