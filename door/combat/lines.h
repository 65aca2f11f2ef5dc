// The lines of the battle, siege and planet screens: narration, labels and
// menus in cyan, the names and numbers set into them in white, on black.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "comkit/comkit.h"

namespace door::combat {

struct Piece {
  int colour;
  std::string_view text;
};
inline Piece text(std::string_view t) { return {comkit::colours::kCyan, t}; }
inline Piece value(std::string_view t) { return {comkit::colours::kWhite, t}; }

// The pieces in their colours, then the line end.
inline void say(comkit::Comkit& ck, std::initializer_list<Piece> pieces) {
  for (const Piece& p : pieces) comkit::SDISPLAY(ck, 0, p.colour, 0, p.text);
  comkit::CRLF(ck);
}
// A whole line of narration.
inline void say(comkit::Comkit& ck, std::string_view line) { comkit::DISPLAY(ck, 0, comkit::colours::kCyan, 0, line); }
// A prompt: narration without line end.
inline void ask(comkit::Comkit& ck, std::string_view prompt) {
  comkit::SDISPLAY(ck, 0, comkit::colours::kCyan, 0, prompt);
}
inline void ask(comkit::Comkit& ck, std::initializer_list<Piece> pieces) {
  for (const Piece& p : pieces) comkit::SDISPLAY(ck, 0, p.colour, 0, p.text);
}

}  // namespace door::combat
