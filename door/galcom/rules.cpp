/*
 * Works out the game's figures without touching screen or files: the bill and debts, lottery
 * tickets, team membership and the shaping of names and typed numbers. Most functions take plain
 * values and return a result for the caller to store. Those that leave a team or clear a
 * membership change the record handed to them, and saving it is left to the caller.
 */
#include "door/galcom/rules.h"

#include <algorithm>

#include "comkit/comkit.h"
#include "globals/real6.h"

namespace door::galcom {

// A `to` below `from` is read as one midnight passed: from kSecondsPerDay - 10 to 10 gives 20
// seconds.
int32_t elapsed_seconds(int32_t from, int32_t to) { return to < from ? to + kSecondsPerDay - from : to - from; }

Bill visit_bill(int32_t ontime, int32_t now, int32_t noncharge) {
  Bill b;
  b.connected = elapsed_seconds(ontime, now);
  // Free time is part of the visit; a visit read across more than one
  // midnight could make it look longer, and must never pay the captain.
  b.charged = std::max(0, b.connected - noncharge);
  b.charges = globals::saturate_longint(int64_t{b.charged} * kCreditsPerSecond);
  return b;
}

// A purse too small is emptied and the rest stays owed: 300 against 500 leaves 0 and a debt of
// 200.
Repayment repay(int32_t money, int32_t owed) {
  if (money >= owed) return {true, money - owed, 0};
  return {false, 0, globals::saturate_longint(int64_t{owed} - money)};
}

Settlement settle(int32_t money, int32_t owed, int32_t charges) {
  if (money >= charges) return {false, money - charges, owed};
  return {true, 0, globals::saturate_longint(int64_t{charges} - money)};
}

int32_t affordable_tickets(int32_t money) { return money / 1000; }

TicketOrder ticket_order(int32_t asked, int32_t money) {
  TicketOrder o{asked, false};
  // Widened to 64 bits because a large number asked for, times 1000, would overflow 32.
  if (int64_t{asked} * 1000 > money) {
    o.count = affordable_tickets(money);
    o.cut = true;
  }
  if (o.count < 1) o.count = 0;
  return o;
}

std::array<int, 3> draw_ticket(comkit::Rng& rng) {
  std::array<int, 3> n{};
  for (size_t k = 0; k < n.size(); ++k) {
    int x;
    do {
      x = static_cast<int>(rng.random(kTicketNumbers));
    } while (std::find(n.begin(), n.begin() + static_cast<std::ptrdiff_t>(k), x) != n.begin() + static_cast<std::ptrdiff_t>(k));
    n[k] = x;
  }
  return n;
}

globals::LOTOREC ticket_record(int owner, const std::array<int, 3>& numbers) {
  globals::LOTOREC t;
  t.OWNER = static_cast<uint8_t>(owner);
  // at() throws for a number outside NUMBERS instead of writing past it.
  for (int x : numbers) t.NUMBERS.at(static_cast<size_t>(x)) = true;
  t.ACTIVE = true;
  return t;
}

globals::TREC* team_of(std::array<globals::TREC, 51>& table, int32_t count, int16_t team) {
  if (team < 1 || team > count || team >= static_cast<int>(table.size())) return nullptr;
  return &table[static_cast<size_t>(team)];
}

JoinRefusal join_refusal(const std::array<globals::TREC, 51>& table, int32_t count, int32_t team) {
  if (team < 1 || team > count || team >= static_cast<int>(table.size())) return JoinRefusal::NoSuchTeam;
  if (table[static_cast<size_t>(team)].PLYRS[1] != 0) return JoinRefusal::Full;
  return JoinRefusal::None;
}

Leaving leave_team(globals::TREC& team, int quitter, bool leader) {
  Leaving l;
  if (leader) {
    l.disband = true;
    team.ACTIVE = false;
    // A 0 in PLYRS is an empty slot, so a leader alone in the team leaves nobody to clear or
    // notify.
    if (team.PLYRS[1] != 0 && team.PLYRS[1] != quitter) l.clear_member = l.notify = team.PLYRS[1];
    return l;
  }
  if (team.PLYRS[0] != 0 && team.PLYRS[0] != quitter) l.notify = team.PLYRS[0];
  // Only his own slot is emptied: a slot held by someone else stays theirs.
  if (team.PLYRS[1] == quitter) team.PLYRS[1] = 0;
  return l;
}

void clear_membership(globals::PLAYREC& p) {
  p.TEAM = -1;
  p.TEAMLEADER = -1;
  p.TEAMNAME = std::string(30, ' ');
}

std::string PADLENGTH(std::string_view name, int32_t number) {
  std::string s = std::to_string(number);
  if (s.size() < 5) s.append(5 - s.size(), ' ');
  s += name;
  s.resize(26, ' ');
  return s;
}

// The result is 12 characters long: "Nova" becomes "Nova********", and "ABCDEFGHIJKL" is cut to 11
// and becomes "ABCDEFGHIJK*".
std::string CHOP(std::string_view name) {
  std::string s(name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() >= 10) s = std::string(name.substr(0, 11));
  if (s.size() < 12) s.append(12 - s.size(), '*');
  return s;
}

// Text that is no number gives 0. Only the top is limited: 5000 with a maximum of 1000 gives 1000,
// while a negative number passes.
int32_t edited_number(std::string_view typed, int32_t maximum) {
  const std::optional<int64_t> v = comkit::parse_decimal(typed);
  if (!v) return 0;
  return globals::saturate_longint(std::min<int64_t>(*v, maximum));
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Without the cast, characters above 127 would be negative where char is signed, and would be
    // dropped.
    const auto u = static_cast<unsigned char>(c);
    if (u >= 32 && u != 127) out += c;
  }
  return out;
}

}  // namespace door::galcom
