// The two shared routines the set-up program takes from this unit: the race
// draw for a new captain or planet, and the local-use defaults for a sysop
// at the console.
#include <cstdint>

#include "utility/prompts.h"

namespace utility {

namespace {

// The seed the last re-seed from the clock produced, per generator. The
// clock's reading moves on only every hundredth of a second, far slower than
// a universe is generated, so re-seeding to the same value again would make
// every record drawn within one tick identical. A re-seed that would give the
// seed the previous one gave continues the running sequence instead: each
// draw is still a uniform draw of the generator, records differ.
struct LastReseed {
  const comkit::Rng* rng = nullptr;
  uint32_t seed = 0;
};
LastReseed last_reseed;

}  // namespace

// Declared for the set-up program in setup/universe.h.
void RESEED(comkit::Comkit& ck) {
  const uint32_t before = ck.rng.seed();
  ck.rng.randomize(ck.clock);
  const uint32_t now = ck.rng.seed();
  if (last_reseed.rng == &ck.rng && now == last_reseed.seed && now != before) {
    ck.rng.set_seed(before);
    return;
  }
  last_reseed = {&ck.rng, now};
}

int NEWRACE(comkit::Comkit& ck) {
  RESEED(ck);
  int race;
  do {
    // A fraction of at most 32 significant bits times 10 is exact, so this
    // is the whole part of the product as the real arithmetic gives it.
    race = static_cast<int>(ck.rng.random_real() * 10.0);
  } while (race == 1);
  return race;
}

void LOCALUSEAGE(comkit::Comkit& ck) {
  ck.ANSI = 1;
  ck.BAUDSTRING.clear();
  ck.EXTENDEDCHARS = false;
  ck.INACTIVEVAL = 5;
  ck.LOCAL = true;
  ck.PORTNUM = 0;
  ck.SNOOP = true;
  ck.TIMEREMAINING = 100;
  ck.USERCITYSTATE.clear();
  ck.USERFIRST = "SYSOP";
  ck.USERLAST.clear();
  ck.USERNAME = "SYSOP";
  ck.USERSECURITY = 32000;
}

}  // namespace utility
