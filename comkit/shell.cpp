/*
 * Runs start-up and body under one guard, then the exit handler, and gives the terminal back
 * before returning the code.
 */
#include "comkit/shell.h"

#include "comkit/session.h"

namespace comkit {

int run_program(Comkit& ck, const ShellOptions& options, const std::function<void()>& body,
                const std::function<int(const Ending&)>& exit_handler) {
  const Ending ending = run_guarded([&] {
    start_session(ck, options.session, options.raw_keyboard);
    body();
  });
  int code;
  try {
    code = exit_handler(ending);
    FLUSH(ck);
  } catch (...) {
    // A failing FLUSH lands here too and replaces the handler's code.
    code = exit_code_of(ending);
  }
  restore_terminal();
  return code;
}

}  // namespace comkit
