// RBBS writes its graphics setting differently: 2 means ANSI colour there,
// 1 plain IBM graphics.
#include <string>

#include "door/call/call.h"
#include "utility/prompts.h"

namespace door::call {

void RBBS_INFO(DoorContext& ctx) {
  add_backslash(ctx);
  auto lines = comkit::read_text_lines(drop_file_path(ctx));
  if (!lines) {
    comkit::DISPLAY(ctx, 0, comkit::colours::kBlue, 0, "DoorInfo File Not Located!, ABORTED");
    comkit::HALT(kCarrierLost);
  }
  std::string graphics = lines->size() >= 10 ? (*lines)[9] : std::string();
  if (auto value = utility::parse_longint(utility::LTRIM(graphics))) ctx.ANSI = *value == 2 ? 1 : 0;
}

}  // namespace door::call
