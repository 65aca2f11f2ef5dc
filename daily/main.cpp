// fsdaily: the nightly maintenance run, in the game directory.
#include "daily/daily.h"

int main() {
  daily::DailyContext ctx(comkit::Hooks::from_environment());
  return daily::main_program(ctx);
}
