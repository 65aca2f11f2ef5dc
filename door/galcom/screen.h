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
// Warnings, refusals and errors in yellow.
inline void warn(DoorContext& ctx, std::string_view text) { comkit::DISPLAY(ctx, 0, kYellow, 0, text); }
inline void warn_part(DoorContext& ctx, std::string_view text) { comkit::SDISPLAY(ctx, 0, kYellow, 0, text); }

// One command key: read, upper-cased (a to z), echoed as it is in white
// with a line end, as every menu of the door does, and returned.
inline char menu_key(DoorContext& ctx) {
  char c = comkit::GETCHAR(ctx);
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  comkit::DISPLAY(ctx, 0, kWhite, 0, std::string(1, c));
  return c;
}

}  // namespace door::galcom
