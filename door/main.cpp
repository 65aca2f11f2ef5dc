// farspan: the game door, started by the BBS once per caller in the game
// directory. Only the line options are read from the command line.
#include <cstdio>

#include "comkit/session.h"
#include "door/call/call.h"

int main(int argc, char** argv) {
  auto parsed = comkit::parse_session_args(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "farspan: %s\n", parsed.error.c_str());
    return door::kCarrierLost;
  }
  door::DoorContext ctx(comkit::Hooks::from_environment());
  return door::call::RUNDOOR(ctx, parsed.options);
}
