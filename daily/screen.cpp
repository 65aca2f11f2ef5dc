// The nightly run's local screen: a progress line per step, a spinner at its
// end that turns by one character per record, and the step's result written
// over the spinner.
#include <string>

#include "comkit/comkit.h"
#include "daily/daily.h"

namespace daily {

namespace {

constexpr std::string_view kSpinner = "\\|/-";
constexpr std::string_view kMarker = "   \xAF\xAF";  // two » in code page 437

void out(DailyContext& ctx, std::string_view text) { comkit::SDISPLAY(ctx, 0, 15, 0, text); }

}  // namespace

void progress(DailyContext& ctx, std::string_view text) {
  if (ctx.quiet) return;
  if (ctx.mid_line) comkit::CRLF(ctx);
  ctx.progress_text = std::string(kMarker) + std::string(text);
  out(ctx, ctx.progress_text);
  ctx.mid_line = true;
  ctx.spun = false;
  ctx.spin_index = 0;
}

void spin(DailyContext& ctx) {
  if (!ctx.mid_line || !ctx.line->local_is_terminal()) return;
  // The cursor stands right after the spinner character: step back onto it.
  if (ctx.spun) out(ctx, "\b");
  out(ctx, kSpinner.substr(static_cast<size_t>(ctx.spin_index), 1));
  ctx.spin_index = (ctx.spin_index + 1) % static_cast<int>(kSpinner.size());
  ctx.spun = true;
}

void done(DailyContext& ctx, std::string_view text) {
  if (ctx.quiet) return;
  if (ctx.mid_line && ctx.spun) out(ctx, "\b");
  comkit::DISPLAY(ctx, 0, 15, 0, text);
  ctx.mid_line = false;
  ctx.spun = false;
}

void say(DailyContext& ctx, std::string_view text) {
  if (ctx.quiet) return;
  if (ctx.mid_line) {
    comkit::CRLF(ctx);
    ctx.mid_line = false;
    ctx.spun = false;
  }
  comkit::DISPLAY(ctx, 0, 15, 0, text);
}

void warn(DailyContext& ctx, std::string_view text) {
  if (!ctx.mid_line) {
    comkit::DISPLAY(ctx, 0, 14, 0, text);
    return;
  }
  // The step goes on: its progress line is shown again below the warning.
  comkit::CRLF(ctx);
  comkit::DISPLAY(ctx, 0, 14, 0, text);
  out(ctx, ctx.progress_text);
  ctx.spun = false;
}

void DailyContext::report_fault(std::string_view text) {
  if (mid_line) {
    comkit::CRLF(*this);
    mid_line = false;
  }
  comkit::DISPLAY(*this, 0, comkit::colours::kYellow, 0, text);
}

void fail(DailyContext& ctx, std::string_view text, int code) {
  ctx.report_fault(text);
  comkit::HALT(code);
}

}  // namespace daily
