/*
 * Builds the blank captain record and the in-memory summary, and recognises free records.
 */
#include "globals/records.h"

#include <string>

namespace globals {

PLAYREC blank_player() {
  PLAYREC p;
  const std::string spaces(35, ' ');
  p.NAME = spaces;
  p.ALIAS = spaces;
  return p;
}

MEMPLR summary_of(const PLAYREC& p) {
  MEMPLR m;
  m.PNAME = p.NAME;
  m.PALIAS = p.ALIAS;
  m.PLASTPLAY = p.LASTPLAY;
  m.PXLOC = p.XLOC;
  m.PYLOC = p.YLOC;
  m.PTURNS = p.TURNS;
  m.PDEAD = p.DEAD;
  m.PTEAM = p.TEAM;
  return m;
}

// Only NAME is tested; an empty one counts as free, just like 35 spaces.
bool is_free_record(const PLAYREC& p) {
  return p.NAME.str().find_first_not_of(' ') == std::string::npos;
}

}  // namespace globals
