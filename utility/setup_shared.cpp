// The two shared routines the set-up program takes from this unit: the race
// draw for a new captain or planet, and the local-use defaults for a sysop
// at the console.
#include <cstdint>

#include "globals/real6.h"
#include "utility/prompts.h"

namespace utility {

int NEWRACE(comkit::Comkit& ck) {
  ck.rng.randomize(ck.clock);
  int race;
  do {
    const globals::Real6 fraction = globals::Real6::from_double(ck.rng.random_real());
    race = static_cast<int>((fraction * globals::Real6(10)).trunc());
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
