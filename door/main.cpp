// farspan: the game door, started by the BBS once per caller in the game
// directory.
#include "comkit/command_line.h"
#include "door/call/call.h"

int main(int argc, char** argv) {
  comkit::CommandLine cl = comkit::parse_command_line(comkit::Program::Door, argc, argv);
  if (const auto code = comkit::answer_command_line(cl)) return *code;
  door::DoorContext ctx(comkit::Hooks::from_environment());
  return door::call::RUNDOOR(ctx, cl);
}
