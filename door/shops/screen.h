// Small pieces the trade screens share: lines in a colour, the amounts and
// keys typed, and the planet record read fresh when a shop opens.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"

namespace door::shops::screen {

using namespace comkit::colours;

inline void line(DoorContext& ctx, int colour, std::string_view text) { comkit::DISPLAY(ctx, 0, colour, 0, text); }
inline void part(DoorContext& ctx, int colour, std::string_view text) { comkit::SDISPLAY(ctx, 0, colour, 0, text); }
inline void blank(DoorContext& ctx) { comkit::CRLF(ctx); }

inline std::string num(int64_t v) { return std::to_string(v); }

// An amount typed at a prompt, upper-cased, at most maxlen characters: the
// number, or nullopt when the text is not a whole number.
std::optional<int32_t> read_amount(DoorContext& ctx, int maxlen);
// One key typed at a menu prompt and ended with Return; empty for Return alone.
std::string read_key(DoorContext& ctx);
// The digit 0..9 of a key, or -1.
int digit_of(std::string_view key);
// How many characters the decimal form of n has: the longest answer a
// prompt for up to n units accepts.
int digits(int32_t n);

// Reads the planet landed on into PLANETINFO as it is in the file now, so a
// shop opens on the stock and prices of the moment; false when no planet is
// known (nothing to trade with).
bool open_planet(DoorContext& ctx);

// The market's answer on an uncontrolled planet, which neither sells nor
// buys: shown, and true, when PLANETINFO is uncontrolled.
bool refuse_uncontrolled(DoorContext& ctx);

// One pass of a market menu: the title line, a blank line, the heading and
// a rule of 69 "-", then the rows (white). With no row: the `none` line
// between blank lines, and nullopt. Otherwise a blank line, the prompt, and
// the key typed (empty for Return alone).
struct MarketMenu {
  std::string title;
  std::string_view heading, none, prompt;
};
std::optional<std::string> market_menu(DoorContext& ctx, const MarketMenu& menu, const std::vector<std::string>& rows);

// A commodity's row label: its menu digit, three blanks and its stored name.
std::string commodity_row(int product);

}  // namespace door::shops::screen
