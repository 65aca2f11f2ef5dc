// The message base's three files and the lookups on them, apart from the
// screens. A message's number is its header's record number; the index
// entry of the same number names its recipient, so that a recipient's mail
// is found by one read of the index, and its header and text are read only
// for the messages shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comkit/comkit.h"
#include "globals/lock.h"
#include "globals/recfile.h"
#include "globals/records.h"

namespace door::galcom {

inline constexpr int kPrivateArea = 0;
inline constexpr int kPublicArea = 1;
inline constexpr int kMaxLines = 100;      // lines of one message
inline constexpr int kStoredWidth = 74;    // characters the editor keeps of a line

// Two names are the same recipient when they are equal in upper case. A
// recipient field holds 30 characters, so a longer alias is compared by its
// first 30.
bool same_name(std::string_view whoto, std::string_view alias);
// A public message to "ALL" is everybody's and nobody's mail: it is never
// marked received, nor listed by the mail check, even for a captain whose
// alias happens to be "ALL".
bool to_everybody(const globals::HEADREC& h);
// "03/07/1991" for a message saved on 7 March 1991.
std::string MSGDATE(const globals::HEADREC& h);
// The lines a message keeps when saved: those before its first empty line.
int CHECKMSG(const std::vector<std::string>& lines, int n);

class MessageBase {
 public:
  // Opens the three files; when any of them is missing, all three are
  // created empty. A base whose files disagree is put right on the way in:
  // headers without an index entry get theirs (rebuilt from the header),
  // index entries past the last header are left out and overwritten by the
  // next message. What was put right is reported to the sysop's screen.
  void open(comkit::Comkit& ck);
  void close();
  bool is_open() const { return header_.is_open(); }

  // Messages in the base (the headers).
  size_t count() const { return messages_; }
  // The index entries first .. count() - 1, in one read.
  std::vector<globals::MSGTOREC> index_from(size_t first) const;
  // At most `limit` index entries, and headers, from `first` on, in one read.
  std::vector<globals::MSGTOREC> index_range(size_t first, size_t limit) const;
  std::vector<globals::HEADREC> header_range(size_t first, size_t limit) const;
  // The header of message n; false when there is none.
  bool header(size_t n, globals::HEADREC& h) const;
  // Rewrites the header of message n in place.
  void rewrite_header(size_t n, const globals::HEADREC& h);
  // The header an index entry names, when it names one of this base.
  std::optional<size_t> message_of(const globals::MSGTOREC& entry) const;
  // A message's text lines, at most 100; a header that names lines past the
  // end of the text file gets those that are there (`complete` tells).
  std::vector<std::string> lines(const globals::HEADREC& h, bool* complete = nullptr) const;
  // Appends a message: its text, then its header, then its index entry, one
  // whole record per write, so that a message is in the base (found through
  // the index) only once all of it is on disk. FIRSTREC, LASTREC and the
  // index entry are filled here. Returns the message's number.
  size_t append(globals::HEADREC h, const std::vector<std::string>& text);

 private:
  globals::RecordFile<globals::HEADREC> header_;
  globals::RecordFile<globals::MSGTOREC> index_;
  globals::RecordFile<globals::TEXTREC> text_;
  size_t messages_ = 0;
  // Opening (with its repairs) and appending take the base's lock: two
  // nodes posting at once would count the same free records.
  globals::NodeLocks locks_;
};

// The messages addressed to `alias`, by number, in index order.
std::vector<size_t> addressed_to(const MessageBase& base, std::string_view alias);

}  // namespace door::galcom
