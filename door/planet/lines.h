// The planet screens speak in the battle screens' lines: narration in cyan,
// names and numbers in white.
#pragma once

#include "door/combat/lines.h"

namespace door::planet {

using combat::ask;
using combat::say;
using combat::text;
using combat::value;
using comkit::CRLF;

}  // namespace door::planet
