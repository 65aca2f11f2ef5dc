// Programs started the way BBS packages start doors: on a pseudo-terminal
// that starts in cooked mode (standard input, output and error all on it, so
// whatever the program writes to any of them reaches the caller), or with
// the caller on an inherited socket. The test plays the caller: it types
// keys once the program has its terminal in raw mode, may hang up, and gets
// back everything the caller received.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct LaunchOptions {
  // Pty: the program's standard input, output and error on a pseudo-terminal
  // (its controlling terminal). Socket: the caller on a socket at socket_fd.
  // Serial: the caller on a pseudo-terminal handed over at socket_fd as a
  // serial device's descriptor would be.
  enum class Via { Pty, Socket, Serial };
  Via via = Via::Pty;
  // The arguments; "{SOCKET}" in any of them stands for the number of the
  // socket's descriptor in the program.
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // added to FARSPAN_NODELAY=1 and LANG=C
  // What the caller types, sent once the program is ready for it (on a
  // pseudo-terminal: once it has switched the terminal out of cooked mode).
  std::string keys;
  // Hang up (close the pseudo-terminal's master, or the socket) once the
  // caller has received this text; empty: never.
  std::string hang_up_after;
  // The descriptor number the program gets the socket (or serial device) at.
  int socket_fd = 5;
  // Socket and serial modes: where the program's own standard output and
  // error go (a BBS keeps them apart from the caller). Files in the game
  // directory.
  std::string stdout_file = "launch.out", stderr_file = "launch.err";
  int timeout_seconds = 30;
};

struct LaunchResult {
  int exit_code = -1;   // -1: killed by a signal, or did not end in time
  std::string caller;   // everything the caller received
  std::string out, err; // socket mode: the program's standard output and error
  bool was_cooked = false;  // the pseudo-terminal was in cooked mode when the program started
};

// Runs build/bin/<program> in `dir`.
LaunchResult launch(const std::string& program, const std::string& dir, const LaunchOptions& options);

}  // namespace testing_support
