/*
 * Catches whatever leaves a program's body and records it as an Ending, whose code stays as thrown
 * until runtime_exit_code maps it for the report or the process exit.
 */
#include "comkit/ending.h"

#include <new>

namespace comkit {

Ending run_guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramExit& e) {
    return Ending{e.code, false, {}};
  } catch (const RunTimeError& e) {
    return Ending{e.code, true, e.what()};
  } catch (const std::bad_alloc&) {
    // Must stand before the std::exception handler, which would otherwise catch bad_alloc too and
    // report 217 instead of 203.
    return Ending{kOutOfMemory, true, "out of memory"};
  } catch (const std::exception& e) {
    return Ending{kOtherFailure, true, e.what()};
  } catch (...) {
    return Ending{kOtherFailure, true, "unknown failure"};
  }
  return Ending{};
}

int runtime_exit_code(int error_number) {
  // An exit status keeps only its low 8 bits, so 256 would read as 0, a normal end.
  if (error_number < 1 || error_number > 255) return kOtherFailure;
  if (error_number <= 10) return 150 + error_number;
  return error_number;
}

std::string_view halt_text(int code) {
  switch (code) {
    case kNormal: return "Normal termination";
    case kCarrierLost: return "Carrier lost";
    case kTimeLimit: return "Time limit exceeded";
    case kInactive: return "User inactive for 5+ minutes";
    default: return {};
  }
}

void report_runtime_error(Comkit& ck, const Ending& e) {
  LOCALWRITELN(ck, "Run-time error occurred");
  // Mapped as in exit_code_of, so error 2 shows as 152, matching the process's exit code.
  LOCALWRITELN(ck, "Exitcode = " + std::to_string(runtime_exit_code(e.code)));
  LOCALWRITELN(ck, "Address of error:");
  LOCALWRITELN(ck, "  Segment: 0000");
  LOCALWRITELN(ck, "  Offset:  0000");
}

}  // namespace comkit
