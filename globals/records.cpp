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

bool is_free_record(const PLAYREC& p) {
  return p.NAME.str().find_first_not_of(' ') == std::string::npos;
}

}  // namespace globals
