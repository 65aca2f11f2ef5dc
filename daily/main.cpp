// fsdaily: the nightly maintenance run, in the game directory.
#include "comkit/command_line.h"
#include "daily/daily.h"

int main(int argc, char** argv) {
  comkit::CommandLine cl = comkit::parse_command_line(comkit::Program::Daily, argc, argv);
  if (const auto code = comkit::answer_command_line(cl)) return *code;
  daily::DailyContext ctx(comkit::Hooks::from_environment());
  return daily::main_program(ctx, cl);
}
