// fsdaily: the nightly maintenance run, in the game directory.
#include "comkit/line.h"
#include "daily/daily.h"

int main() {
  daily::DailyContext ctx;
  ctx.line = comkit::make_local_line(comkit::LineOptions{});
  return daily::main_program(ctx);
}
