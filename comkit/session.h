// How a program reaches its caller: the mode options of the command line,
// the line opened at start and the mode settled once the drop file is read.
//
//   int main(int argc, char** argv) {
//     Context ctx(comkit::Hooks::from_environment());
//     auto parsed = comkit::parse_session_args(argc, argv);
//     if (!parsed.error.empty()) { /* report, exit 1 */ }
//     return comkit::run_program(ctx, {parsed.options}, body, exit_handler);
//     // where body, once it has read the drop file:
//     //   GETDORINFO(ctx, path); comkit::settle_session(ctx); ...
//   }
#pragma once

#include <string>
#include <vector>

#include "comkit/comkit.h"

namespace comkit {

// The exit code of a command line whose mode options are wrong.
inline constexpr int kBadCommandLine = 1;

struct SessionArgs {
  SessionOptions options;
  std::vector<std::string> rest;  // the other arguments, in order, without argv[0]
  std::string error;              // a mode option given wrongly; empty when all is well
};

// Takes --stdio, --socket FD (or --socket=FD), --telnet and --utf8 out of
// the command line.
SessionArgs parse_session_args(int argc, const char* const* argv);

// Opens the line the options name (the local console without any), puts a
// terminal standard input into raw mode (unless raw_keyboard is false) and
// installs the hang-up signals. A --socket descriptor that is not open ends
// the program with kCarrierLost. Programs call it through run_program
// (comkit/shell.h).
void start_session(Comkit& ck, const SessionOptions& options, bool raw_keyboard = true);

// Right after GETDORINFO: with --stdio or --socket the caller is remote
// whatever line 4 said; without an option, a drop file naming COM1..COM4
// opens that serial port (FARSPAN_COM1..4, else /dev/ttyS0..3), and a port
// that cannot be opened ends the program with code 1 and a local message.
void settle_session(Comkit& ck);

// The device standing for COM(portnum + 1).
std::string serial_device(int portnum);

}  // namespace comkit
