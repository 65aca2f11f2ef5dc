/*
 * Keeps messages in three record files: text lines, headers that point to them, and an index of
 * recipients. Opening the base counts the headers, and that count then bounds the lookups by
 * number. Index entry n is kept level with header n, by the repair on opening and by the place
 * where appending writes. Reading goes from an index entry to its header and from there to the
 * text, while appending writes in the opposite direction. The read functions return nothing, or
 * false, until the base has been opened.
 */
#include "door/galcom/message_base.h"

#include <algorithm>
#include <cstdio>

#include "comkit/platform.h"
#include "globals/data_files.h"

namespace door::galcom {

bool same_name(std::string_view whoto, std::string_view alias) {
  return comkit::CHANGECASE(whoto.substr(0, 30)) == comkit::CHANGECASE(alias.substr(0, 30));
}

bool to_everybody(const globals::HEADREC& h) { return h.BASENUM == kPublicArea && h.WHOTO.str() == "ALL"; }

// Prints month, day and year from DAYSENT, YEARSENT and MONTHSENT, the order in which SAVEMSG
// fills them.
std::string MSGDATE(const globals::HEADREC& h) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02u/%02u/%u", static_cast<unsigned>(h.DAYSENT), static_cast<unsigned>(h.YEARSENT),
                static_cast<unsigned>(h.MONTHSENT));
  return buf;
}

int CHECKMSG(const std::vector<std::string>& lines, int n) {
  n = std::min<int>(n, static_cast<int>(lines.size()));
  for (int i = n; i >= 1; --i)
    if (lines[static_cast<size_t>(i - 1)].empty()) n = i - 1;
  return n;
}

void MessageBase::open(comkit::Comkit& ck) {
  close();
  // Held to the end of the function, so the counts compared below cannot be changed by another
  // node's append during the repair.
  globals::ScopedLock held(locks_.fd(), globals::NodeLocks::kMessages, 1, "the message base");
  const bool all = header_.open(globals::kMessageHeaderFile) && index_.open(globals::kMessageIndexFile) &&
                   text_.open(globals::kMessageTextFile);
  if (!all) {
    // The chain above stops at the first file that fails; those opened before it are closed before
    // all three are created.
    close();
    header_.create_empty(globals::kMessageHeaderFile);
    index_.create_empty(globals::kMessageIndexFile);
    text_.create_empty(globals::kMessageTextFile);
  }
  messages_ = header_.count();
  const size_t entries = index_.count();
  if (entries < messages_) {
    comkit::LOCALWRITELN(ck, "MSGINDEX.DAT lacks " + std::to_string(messages_ - entries) +
                                 " entries of MSGHDR.DAT; they are rebuilt from the headers.");
    // With 5 entries and 7 headers, headers 5 and 6 are read and entries 5 and 6 written, each
    // naming the header of its own number.
    const std::vector<globals::HEADREC> missing = header_.read_range(entries, messages_ - entries);
    for (size_t k = 0; k < missing.size(); ++k) {
      globals::MSGTOREC e;
      e.WHOTO = missing[k].WHOTO.str();
      e.HEADREC = static_cast<int32_t>(entries + k);
      index_.write(entries + k, e);
    }
  } else if (entries > messages_) {
    comkit::LOCALWRITELN(ck, "MSGINDEX.DAT names " + std::to_string(entries - messages_) +
                                 " messages that MSGHDR.DAT does not hold; they are left out.");
  }
}

void MessageBase::close() {
  header_.close();
  index_.close();
  text_.close();
  messages_ = 0;
}

std::vector<globals::MSGTOREC> MessageBase::index_from(size_t first) const {
  return index_range(first, messages_);
}

std::vector<globals::MSGTOREC> MessageBase::index_range(size_t first, size_t limit) const {
  if (first >= messages_) return {};
  // The test above keeps messages_ - first from wrapping round below zero; the minimum keeps the
  // read from reaching entries past the last header.
  return index_.read_range(first, std::min(limit, messages_ - first));
}

std::vector<globals::HEADREC> MessageBase::header_range(size_t first, size_t limit) const {
  if (first >= messages_) return {};
  return header_.read_range(first, std::min(limit, messages_ - first));
}

bool MessageBase::header(size_t n, globals::HEADREC& h) const { return n < messages_ && header_.read(n, h); }

void MessageBase::rewrite_header(size_t n, const globals::HEADREC& h) {
  if (n < messages_) header_.write(n, h);
}

std::optional<size_t> MessageBase::message_of(const globals::MSGTOREC& entry) const {
  if (entry.HEADREC < 0 || static_cast<size_t>(entry.HEADREC) >= messages_) return std::nullopt;
  return static_cast<size_t>(entry.HEADREC);
}

std::vector<std::string> MessageBase::lines(const globals::HEADREC& h, bool* complete) const {
  std::vector<std::string> out;
  // LASTREC holds the number of lines, not the last record: FIRSTREC 120 with LASTREC 3 means
  // records 120 to 122. The clamp keeps a damaged header from asking for more than kMaxLines.
  const int32_t wanted = std::clamp<int32_t>(h.LASTREC, 0, kMaxLines);
  if (h.FIRSTREC >= 0 && wanted > 0)
    for (const globals::TEXTREC& t : text_.read_range(static_cast<size_t>(h.FIRSTREC), static_cast<size_t>(wanted)))
      out.push_back(t.LINE.str());
  if (complete) *complete = static_cast<int32_t>(out.size()) == wanted && h.FIRSTREC >= 0;
  return out;
}

size_t MessageBase::append(globals::HEADREC h, const std::vector<std::string>& text) {
  globals::ScopedLock held(locks_.fd(), globals::NodeLocks::kMessages, 1, "the message base");
  // Counted now, not at opening: another node may have written meanwhile.
  const size_t first = text_.count();
  for (size_t k = 0; k < text.size(); ++k) {
    globals::TEXTREC line;
    line.LINE = text[k];
    text_.write(first + k, line);
  }
  const size_t n = header_.count();
  h.FIRSTREC = static_cast<int32_t>(first);
  h.LASTREC = static_cast<int32_t>(text.size());
  header_.write(n, h);
  globals::MSGTOREC entry;
  entry.WHOTO = h.WHOTO.str();
  entry.HEADREC = static_cast<int32_t>(n);
  // Written at the header's number, not at the end of the index, so a surplus entry left there is
  // replaced and the two files stay level.
  index_.write(n, entry);
  messages_ = n + 1;
  return n;
}

std::vector<size_t> addressed_to(const MessageBase& base, std::string_view alias) {
  std::vector<size_t> found;
  for (const globals::MSGTOREC& e : base.index_from(0))
    if (same_name(e.WHOTO.str(), alias))
      if (std::optional<size_t> n = base.message_of(e)) found.push_back(*n);
  return found;
}

}  // namespace door::galcom
