// Small screen helpers shared by the GALCOM screens.
#pragma once

#include <string>
#include <string_view>

#include "comkit/comkit.h"
#include "door/door.h"

namespace door::galcom {

using namespace comkit::colours;

// Narration, labels and menus in cyan; names and values in white.
inline void say(DoorContext& ctx, std::string_view text) { comkit::DISPLAY(ctx, 0, kCyan, 0, text); }
inline void say_part(DoorContext& ctx, std::string_view text) { comkit::SDISPLAY(ctx, 0, kCyan, 0, text); }
inline void value(DoorContext& ctx, std::string_view text) { comkit::DISPLAY(ctx, 0, kWhite, 0, text); }
inline void value_part(DoorContext& ctx, std::string_view text) { comkit::SDISPLAY(ctx, 0, kWhite, 0, text); }
inline void warn(DoorContext& ctx, std::string_view text) { comkit::DISPLAY(ctx, 0, kYellow, 0, text); }

// One command key: read, upper-cased (a to z), echoed in white with a line
// end and returned. A control key (Return) is echoed as nothing.
inline char menu_key(DoorContext& ctx) {
  char c = comkit::GETCHAR(ctx);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const auto u = static_cast<unsigned char>(c);
  comkit::DISPLAY(ctx, 0, kWhite, 0, (u < 32 || u == 127) ? std::string() : std::string(1, c));
  return c;
}

}  // namespace door::galcom
