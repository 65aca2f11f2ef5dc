// How a program ended, for the exit handlers: every program runs its work
// through run_guarded, which turns each way out into an Ending.
#pragma once

#include <functional>
#include <string>

#include "comkit/comkit.h"

namespace comkit {

struct Ending {
  int code = 0;                // the halt code, or the run-time error number
  bool runtime_error = false;  // ended by an unexpected failure
  std::string what;            // the failure, for a run-time error
};

// Runs body; a ProgramExit, a RunTimeError or any other exception becomes
// the Ending (out of memory is error 203, anything else 217).
Ending run_guarded(const std::function<void()>& body);

// The process exit code of a run-time error. The error number is the exit
// code, except the operating system's small numbers (1..10: 2 file not
// found, 3 path not found, 5 access denied, ...), which a BBS would take for
// the programs' own codes; those exit as 150 + number. So a run-time error
// exits with one of: 100 read error, 101 write error, 102..106 file-state
// errors, 151..160 the operating-system errors, 200 division by zero,
// 201 range error, 203 out of memory, 205 floating-point overflow, 217 any
// other failure.
int runtime_exit_code(int error_number);

// The exit handlers' line for the unit's own halt codes ("Normal
// termination", "Carrier lost", "Time limit exceeded", "User inactive for 5+
// minutes"); empty for any other code.
std::string_view halt_text(int code);

// The exit code an Ending gives the process.
inline int exit_code_of(const Ending& e) { return e.runtime_error ? runtime_exit_code(e.code) : e.code; }

// The run-time error lines of the exit handlers' report, on the local
// console: "Run-time error occurred", "Exitcode = N", "Address of error:",
// and the segment and offset (always 0000 here: there is no fault address).
void report_runtime_error(Comkit& ck, const Ending& e);

}  // namespace comkit
