/*
 * Gives the trade screens their shared input and menu steps. A shop calls open_planet first, since
 * the later checks and rows read PLANETINFO, and then passes its rows to market_menu and
 * interprets the returned key with digit_of.
 */
#include "door/shops/screen.h"

#include "utility/prompts.h"

namespace door::shops::screen {

std::optional<int32_t> read_amount(DoorContext& ctx, int maxlen) {
  return utility::parse_longint(comkit::GETINPUT(ctx, "", 1, maxlen));
}

std::string read_key(DoorContext& ctx) { return comkit::GETINPUT(ctx, "", 1, 1); }

int digit_of(std::string_view key) {
  return key.size() == 1 && key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : -1;
}

int digits(int32_t n) { return static_cast<int>(std::to_string(n).size()); }

bool open_planet(DoorContext& ctx) {
  // The range test must precede the cast, which would turn a negative number into a large
  // valid-looking one.
  if (ctx.PLANETNUM < 0 || ctx.PLANETNUM > globals::MAXPLANET) return false;
  globals::GETPLANETINFO(ctx, static_cast<uint16_t>(ctx.PLANETNUM));
  return true;
}

bool refuse_uncontrolled(DoorContext& ctx) {
  if (ctx.PLANETINFO.CONTROL != 0) return false;
  line(ctx, kCyan, "Sorry captain, This is an uncontrolled planet, No commodities available");
  line(ctx, kCyan, "or currently wanted!--Please come back after this planet has been ");
  line(ctx, kCyan, "properly settled...");
  return true;
}

std::optional<std::string> market_menu(DoorContext& ctx, const MarketMenu& menu, const std::vector<std::string>& rows) {
  line(ctx, kCyan, menu.title);
  blank(ctx);
  line(ctx, kCyan, menu.heading);
  line(ctx, kCyan, utility::REPLICATE('-', 69));
  for (const std::string& row : rows) line(ctx, kWhite, row);
  // nullopt means no menu was offered, which callers can tell from the empty string of Return
  // alone.
  if (rows.empty()) {
    blank(ctx);
    line(ctx, kCyan, menu.none);
    blank(ctx);
    return std::nullopt;
  }
  blank(ctx);
  part(ctx, kCyan, menu.prompt);
  return read_key(ctx);
}

std::string commodity_row(int product) {
  // Products 3..12 show as 0..9; SELL adds the 3 back.
  return num(product - 3) + "   " + std::string(globals::commodity_name(product));
}

}  // namespace door::shops::screen
