// The small shared routines every screen uses: prompts, number formatting,
// string filling, the game's screen clear, random helpers, race attitudes,
// the status report and the end of play.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "globals/context.h"

namespace utility {

std::string YES_NO(globals::Context& ctx);
int32_t GETNUMBER(globals::Context& ctx, int maxlen);
void WAIT(globals::Context& ctx);
// Thousands separators, padded on the left to 10 characters.
std::string PIC(std::string_view digits);
std::string PIC(int64_t value);
std::string PADSTRING(std::string_view text, int width);
std::string LTRIM(std::string_view text);
std::string RTRIM(std::string_view text);
// The game's screen clear, in cyan with the cursor sent home; not the
// unit's comkit::CLEARSCREEN. Always called qualified.
void CLEARSCREEN(globals::Context& ctx);
int RND(globals::Context& ctx);
// The same draw from a generator of its own.
int RND(comkit::Rng& rng);
int NEWRACE(comkit::Comkit& ck);
int RACEADJUSTMENT(const globals::Context& ctx, int race);
void SHOWSTATS(globals::Context& ctx, int n);
void LISTPLAYERS(globals::Context& ctx);
[[noreturn]] void ENDPLAY(globals::Context& ctx);
// The local-use defaults of the set-up program when there is no drop file.
void LOCALUSEAGE(comkit::Comkit& ck);
// The character repeated count times.
std::string REPLICATE(char c, int count);
// A whole decimal number as the input routines accept it: an optional sign
// and digits, nothing else, within the 32-bit range; nullopt otherwise (an
// empty text included).
std::optional<int32_t> parse_longint(std::string_view text);

}  // namespace utility
