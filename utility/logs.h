// The news, the captains' event files and the sysop log, with their
// date-time stamp and the seconds-of-day clock.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "globals/context.h"

namespace utility {

// "03/01/1990 @ 09:05:07".
std::string DATE_TIME(const comkit::Comkit& ck);
// Seconds since midnight, 0..86399.
int32_t CALCTIME(const comkit::Comkit& ck);

// One line of news in FSNEWS.ASC (created with its header when missing).
void LOGIT(globals::Context& ctx, std::string_view text);
// One line in captain n's event file "PLAYERS.n".
void HAPPANED(globals::Context& ctx, int n, std::string_view text);
// Shows and deletes captain n's event file.
void SHOWHAPPENS(globals::Context& ctx, int n);
// Deletes captain n's event file unseen: what is in it was meant for the
// captain who held record n before.
void clear_events(int n);
// Opens the sysop log for the call and writes its entry lines.
void OPENSYSOP(globals::Context& ctx);
// Mode 0: an indented line; any other mode: the text without line end.
void WRITESYSOP(globals::Context& ctx, std::string_view text, int mode);
// Closes the sysop log if it is open.
void CLOSESYSOP(globals::Context& ctx);
// One dated line in the sysop log about the game's files themselves (what a
// program found and put right at its start), whether the log is open or not;
// a missing log is made with its header.
void SYSOPNOTE(globals::Context& ctx, std::string_view text);

}  // namespace utility
