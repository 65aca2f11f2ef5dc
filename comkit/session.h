// How a program reaches its caller: the line opened at start (from the
// command line's mode options, comkit/command_line.h) and the mode settled
// once the drop file is read.
//
//   // in the program's body, once it has read the drop file:
//   //   GETDORINFO(ctx, path); comkit::settle_session(ctx); ...
#pragma once

#include <string>

#include "comkit/comkit.h"

namespace comkit {

// Opens the line the options name (the local console without any), puts a
// terminal standard input into raw mode (unless raw_keyboard is false) and
// installs the hang-up signals. A --socket descriptor that is not open, or
// not a socket, ends the program with kCarrierLost: there is no caller's
// line. Programs call it through run_program (comkit/shell.h).
void start_session(Comkit& ck, const SessionOptions& options, bool raw_keyboard = true);

// Right after the drop file is read: with --stdio or --socket the caller is
// remote whatever the drop file said; without one, a DOOR32.SYS comm handle
// (a socket, or a serial device) becomes the caller's line, and a drop file
// naming COM1..COM4 opens that serial port (FARSPAN_COM1..4, else
// /dev/ttyS0..3). A handle that is not open, or not what its comm type
// says, and a port that cannot be opened, end the program with code 1 and a
// message for the sysop.
void settle_session(Comkit& ck);

// Why descriptor fd cannot carry a caller of the given kind (Socket or
// Serial); empty when it can.
std::string handle_problem(int fd, LineKind kind);

// The device standing for COM(portnum + 1).
std::string serial_device(int portnum);

}  // namespace comkit
