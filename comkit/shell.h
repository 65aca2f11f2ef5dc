// The frame every program's main runs in, so that each program starts and
// ends the same way:
//
//   int main(int argc, char** argv) {
//     revolve::RevolveContext ctx(comkit::Hooks::from_environment());
//     const std::vector<std::string> args(argv + 1, argv + argc);
//     return comkit::run_program(ctx, {}, [&] { revolve::MOVE(ctx); },
//                                [&](const comkit::Ending& e) { return my_exit_handler(ctx, e); });
//   }
//
// The program's own texts (its exit handler's report) stay with the program;
// the shell only runs them at the right moment.
#pragma once

#include <functional>

#include "comkit/comkit.h"
#include "comkit/ending.h"

namespace comkit {

struct ShellOptions {
  SessionOptions session;  // the caller's line, from the command line's mode options
  // The program reads keys: a terminal standard input goes into raw mode
  // while it runs. A program that reads none (the nightly run) leaves the
  // terminal as it is, so that Ctrl-C still stops it.
  bool raw_keyboard = true;
};

// Runs a program and returns its process exit code:
// 1. the caller's line is opened (start_session): SIGHUP and SIGTERM from
//    now on end the program like a dropped line, SIGPIPE is ignored;
// 2. `body` runs guarded, so that every way out (a halt, a run-time error,
//    any other failure) becomes an Ending;
// 3. `exit_handler` reports the ending on the local console, closes the
//    program's files and returns the exit code; should the report itself
//    fail (the console is gone), the Ending's own code stands;
// 4. what is still queued is sent and the terminal gets its mode back.
int run_program(Comkit& ck, const ShellOptions& options, const std::function<void()>& body,
                const std::function<int(const Ending&)>& exit_handler);

}  // namespace comkit
