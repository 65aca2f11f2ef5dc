// The rules of GALCOM that compute, apart from the screens that show them:
// the bill of a visit, lottery orders and ticket numbers, team membership
// changes, and the small text rules of the displays and the sysop's editor.
// They take records, numbers and the random generator and return results.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "comkit/platform.h"
#include "globals/records.h"

namespace door::galcom {

// --- billing ---

inline constexpr int32_t kSecondsPerDay = 86400;
inline constexpr int32_t kCreditsPerSecond = 7;

// Seconds from one clock reading (seconds since midnight) to a later one; a
// later reading that is smaller crossed midnight.
int32_t elapsed_seconds(int32_t from, int32_t to);

struct Bill {
  int32_t connected = 0;  // seconds since entering
  int32_t charged = 0;    // of those, the billed ones (never below 0)
  int32_t charges = 0;    // credits for them
};
Bill visit_bill(int32_t ontime, int32_t now, int32_t noncharge);

// Collecting a debt (OWED above 0) on entering.
struct Repayment {
  bool granted = false;
  int32_t money = 0;
  int32_t owed = 0;
};
Repayment repay(int32_t money, int32_t owed);

// Paying the bill on leaving: what is left, and the debt when the money
// does not cover it.
struct Settlement {
  bool in_debt = false;
  int32_t money = 0;
  int32_t owed = 0;
};
Settlement settle(int32_t money, int32_t owed, int32_t charges);

// --- lottery tickets ---

inline constexpr uint32_t kTicketNumbers = 24;  // a ticket's numbers are 0..23

// Tickets the money pays for.
int32_t affordable_tickets(int32_t money);
struct TicketOrder {
  int32_t count = 0;  // tickets to issue, 0 or more
  bool cut = false;   // fewer than asked: the money ran short
};
TicketOrder ticket_order(int32_t asked, int32_t money);
// Three different numbers 0..23, in the order drawn.
std::array<int, 3> draw_ticket(comkit::Rng& rng);
globals::LOTOREC ticket_record(int owner, const std::array<int, 3>& numbers);

// --- teams ---

// The team a captain's TEAM field names, when the table holds it.
globals::TREC* team_of(std::array<globals::TREC, 51>& table, int32_t count, int16_t team);

enum class JoinRefusal { None, NoSuchTeam, Full };
JoinRefusal join_refusal(const std::array<globals::TREC, 51>& table, int32_t count, int32_t team);

// What leaving a team changes: the team's slots and state, and which other
// captain is cleared or told.
struct Leaving {
  bool disband = false;     // the leader leaves: the team is marked inactive
  int clear_member = 0;     // a captain whose membership ends with it (0: none)
  int notify = 0;           // the captain told about it (0: none)
};
// Applies captain `quitter` leaving to `team` (as leader when `leader`).
Leaving leave_team(globals::TREC& team, int quitter, bool leader);

// A captain record's membership fields for "no team".
void clear_membership(globals::PLAYREC& p);

// --- texts ---

// "7    " + name, cut or filled to 26 characters.
std::string PADLENGTH(std::string_view name, int32_t number);
// The sysop editor's cargo label: 12 characters, filled with "*".
std::string CHOP(std::string_view name);
// What the sysop editor stores for a typed number: a non-number is 0, a
// number above the maximum the maximum; no lower bound.
int32_t edited_number(std::string_view typed, int32_t maximum);
// Text as stored and shown: control characters (below 32, and 127) are
// dropped, so that nothing typed or read from a file can move the cursor,
// ring bells or clear another caller's screen.
std::string printable(std::string_view text);

}  // namespace door::galcom
