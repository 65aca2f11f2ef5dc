// fsdaily: the nightly maintenance run, in the game directory. The command
// line holds at most --wait SECONDS: how long to wait for callers to leave.
#include <cstdio>

#include "comkit/session.h"
#include "daily/daily.h"

int main(int argc, char** argv) {
  const comkit::SessionArgs parsed = comkit::parse_session_args(argc, argv);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "fsdaily: %s\n", parsed.error.c_str());
    return comkit::kBadCommandLine;
  }
  daily::DailyContext ctx(comkit::Hooks::from_environment());
  if (parsed.wait_seconds) ctx.wait_seconds = *parsed.wait_seconds;
  return daily::main_program(ctx);
}
