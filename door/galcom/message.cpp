// The message base's screens: the menus, choosing a recipient, the line
// editor, reading private mail and public messages, replying, and the mail
// check on entering GALCOM. The files and lookups are message_base.h's; the
// files are opened for each action and closed when it ends.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "door/galcom/galcom.h"
#include "door/galcom/message_base.h"
#include "door/galcom/rules.h"
#include "door/galcom/screen.h"
#include "utility/prompts.h"

namespace door::galcom {

using comkit::CRLF;

namespace {

// What READMSG tells walk after a message: Go moves on to the next one, Stop ends the whole walk.
enum class Answer { Go, Stop };

std::string my_alias(const DoorContext& ctx) { return ctx.CURRENTPLYR.ALIAS.str(); }

void MSGHELP(DoorContext& ctx) {
  constexpr size_t kInner = 70;
  auto boxed = [&](std::string_view text) {
    std::string line(text);
    // Pads each text to the inner width so that the right border lines up; a text longer than
    // kInner would be cut.
    line.resize(kInner, ' ');
    return "\xB3" + line + "\xB3";
  };
  value(ctx, "\xDA" + std::string(kInner, '\xC4') + "\xBF");
  value(ctx, boxed("            MESSAGE COMMANDS: (enter on a BLANK line)"));
  value(ctx, boxed(" /S Save Message   /A Abort Message   /L List Message  /? this screen"));
  value(ctx, boxed(" /G GOTO Line #    /T Top of Message  /B Bottom of Message"));
  value(ctx, "\xC0" + std::string(kInner, '\xC4') + "\xD9");
}

void line_prompt(DoorContext& ctx, int i) {
  value_part(ctx, std::to_string(i));
  comkit::SDISPLAY(ctx, 0, kGreen, 0, "> ");
}

// Recounts the lines, stamps the header and hands both to MessageBase::append, which fills in
// where the text lies. The base is opened only here, after the typing is done, so a slow writer
// holds no files.
void SAVEMSG(DoorContext& ctx, const std::vector<std::string>& msg, int n, int area, const std::string& subject,
             const std::string& recipient) {
  n = CHECKMSG(msg, n);
  if (n == 0) {
    warn(ctx, "BLANK MESSAGE ABORTED!");
    utility::WAIT(ctx);
    return;
  }
  MessageBase base;
  base.open(ctx);
  say(ctx, "One Moment, Saving your message to disk...");
  const comkit::DateTime now = ctx.clock.now();
  globals::HEADREC h;
  // The three date fields are filled in the order year, month, day, whatever their names say: 7
  // March 1991 gives MONTHSENT 1991, DAYSENT 3, YEARSENT 7. MSGDATE reads them back in the same
  // way, so the two must change together.
  h.MONTHSENT = static_cast<uint16_t>(now.year);
  h.DAYSENT = static_cast<uint16_t>(now.month);
  h.YEARSENT = static_cast<uint16_t>(now.day);
  h.BASENUM = static_cast<uint8_t>(area);
  h.WHOTO = recipient;
  h.WHOFROM = my_alias(ctx);
  h.SUBJECT = subject;
  h.RECEIVED = false;
  base.append(h, std::vector<std::string>(msg.begin(), msg.begin() + n));
  base.close();
  say(ctx, "DONE!!");
}

// The "/G" command: a line number after it, or asked for.
void goto_line(DoorContext& ctx, const std::string& command, int& i) {
  // With the number on the same line, "/G 12" leaves " 12" after the first two characters and sets
  // i to 12; a text that is no number in range leaves i as it was, without a warning.
  if (command.size() >= 3) {
    const std::optional<int32_t> k = utility::parse_longint(utility::LTRIM(command.substr(2)));
    if (k && *k >= 1 && *k <= 99) i = *k;
    return;
  }
  say_part(ctx, "GoTo Line Number [1-10] ");
  const std::optional<int32_t> k = utility::parse_longint(comkit::GETINPUT(ctx, "", 1, 2));
  if (!k) return;
  if (*k >= 1 && *k <= kMaxLines)
    i = *k;
  else
    warn(ctx, "ERROR...Please enter line number in range 1 to 100");
}

// The editor's loop. `i` is the line being entered, counted from 1, and `n` the highest line
// entered so far; i - 1 indexes msg. Once line kMaxLines is filled, i stands at kMaxLines + 1,
// where only commands are taken. The loop ends by /S, which saves, or /A, which drops everything
// typed.
void GETMESSAGE(DoorContext& ctx, const std::string& recipient, const std::string& subject, int area) {
  std::vector<std::string> msg(kMaxLines);
  ctx.SCRAP_ENTRY.clear();
  int i = 1, n = 0;
  for (;;) {
    line_prompt(ctx, i);
    // On a line that already has text, the old text is shown first and the prompt repeated below
    // it for the replacement.
    if (i <= n) {
      comkit::DISPLAY(ctx, 0, kLightCyan, 0, msg[static_cast<size_t>(i - 1)]);
      line_prompt(ctx, i);
    }
    std::string in = comkit::GETLINE(ctx, 76, 5, kWhite);
    // RETURN on an existing line keeps its text, so a captain can step through the message without
    // retyping it. On a new line it stores an empty line, and SAVEMSG will cut the message there.
    if (i <= n && in.empty()) in = msg[static_cast<size_t>(i - 1)];
    // Anything starting with a slash is taken as a command and never stored; an unknown one just
    // brings the prompt back.
    if (!in.empty() && in[0] == '/') {
      const std::string command = utility::RTRIM(comkit::CHANGECASE(in));
      if (command == "/S") {
        SAVEMSG(ctx, msg, n, area, subject, recipient);
        return;
      }
      if (command == "/A") return;
      if (command == "/?") {
        MSGHELP(ctx);
      } else if (command == "/L" && n > 0) {
        for (int k = 1; k <= n; ++k) {
          line_prompt(ctx, k);
          comkit::DISPLAY(ctx, 0, kLightCyan, 0, msg[static_cast<size_t>(k - 1)]);
        }
      } else if (command == "/T") {
        i = 1;
      } else if (command == "/B" && n > 0) {
        i = n;
      } else if (command.starts_with("/G")) {
        goto_line(ctx, command, i);
      }
      continue;
    }
    // Guards the store below: with i at kMaxLines + 1 the index would lie one past the end of msg.
    if (i > kMaxLines) {
      say(ctx, "          **END OF MESSAGE  enter COMMAND BELOW:**");
      continue;
    }
    // Unprintable characters go before the cut, so they do not use up any of the kStoredWidth
    // characters.
    msg[static_cast<size_t>(i - 1)] = printable(in).substr(0, kStoredWidth);
    n = std::max(n, i);
    ++i;
    if (i > kMaxLines) {
      MSGHELP(ctx);
      say(ctx, "          **END OF MESSAGE  enter COMMAND BELOW:**");
    }
  }
}

void GETMSG(DoorContext& ctx, const std::string& recipient, const std::string& subject, int area) {
  say(ctx, "-----------------------------File Message ---------------------------");
  say_part(ctx, "     TO: ");
  value(ctx, recipient);
  say_part(ctx, "   FROM: ");
  value(ctx, my_alias(ctx));
  say_part(ctx, "SUBJECT:");
  value(ctx, subject);
  MSGHELP(ctx);
  GETMESSAGE(ctx, recipient, subject, area);
}

// An empty subject abandons the message before the editor is started.
void MSGSUB(DoorContext& ctx, const std::string& recipient, int area) {
  say_part(ctx, "SUBJECT: ");
  const std::string subject = printable(comkit::GETINPUT(ctx, "", 1, 30));
  if (subject.empty()) return;
  GETMSG(ctx, recipient, subject, area);
}

void LISTCAPTAINS(DoorContext& ctx) {
  say(ctx, "      Current Captaincy Listing");
  for (int c = 2; c <= globals::MAXPLYRS; ++c) {
    const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(c)];
    // Dead captains and blank aliases are passed over, but the number shown stays the slot in
    // PLAYERDATA, which is what FINDCAPTAIN expects to be typed.
    if (m.PDEAD || utility::RTRIM(m.PALIAS.str()).empty()) continue;
    std::string number = std::to_string(c);
    number.insert(0, 3 - number.size(), ' ');
    say_part(ctx, "     " + number + " ");
    value(ctx, m.PALIAS.str());
  }
}

// The range is tested before the number is used as an index. A dead captain or a blank alias
// returns to the menu without a word.
void FINDCAPTAIN(DoorContext& ctx, int32_t number, int area) {
  if (number < 0 || number > 102) return;
  const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(number)];
  if (m.PDEAD || utility::RTRIM(m.PALIAS.str()).empty()) return;
  say_part(ctx, "Message is to: ");
  value(ctx, m.PALIAS.str());
  MSGSUB(ctx, m.PALIAS.str(), area);
}

void LOCATE(DoorContext& ctx, const std::string& name, int area) {
  // "ALL" means everybody only in the public area; in the private one it is looked up like any
  // other alias.
  if (area == kPublicArea && name == "ALL") {
    MSGSUB(ctx, name, area);
    return;
  }
  for (int c = 2; c <= globals::MAXPLYRS; ++c) {
    if (same_name(ctx.PLAYERDATA[static_cast<size_t>(c)].PALIAS.str(), name)) {
      MSGSUB(ctx, name, area);
      return;
    }
  }
  warn(ctx, name + " NOT FOUND!");
}

// Asks until it has something other than "?", then goes through MSGSUB to the editor or back to
// the menu. An empty answer means "ALL" in the public area and gives up in the private one.
void GET_TO(DoorContext& ctx, int area) {
  for (;;) {
    say_part(ctx, "WHO is this message to? ('?' to LIST Captains): ");
    const std::string to = printable(comkit::GETINPUT(ctx, "", 1, 30));
    if (to.empty()) {
      if (area == kPublicArea) MSGSUB(ctx, "ALL", area);
      return;
    }
    if (to == "?") {
      LISTCAPTAINS(ctx);
      continue;
    }
    // Numbers are tried before names, so an alias made only of digits cannot be reached by typing
    // it; its captain number can.
    if (const std::optional<int32_t> number = utility::parse_longint(to)) {
      FINDCAPTAIN(ctx, *number, area);
      return;
    }
    LOCATE(ctx, to, area);
    return;
  }
}

void POSTTO(DoorContext& ctx, int area) {
  say(ctx, "This will be a PRIVATE MESSAGE!");
  GET_TO(ctx, area);
}

void POSTMSG(DoorContext& ctx, int area) {
  say(ctx, "Press [RETURN] to send to 'ALL'");
  GET_TO(ctx, area);
}

// Names, subject and text pass through printable again on the way out, because what the files hold
// need not have come through this editor. The number shown is one higher than the record number:
// record 0 is message 1.
void show_message(DoorContext& ctx, const MessageBase& base, size_t number, const globals::HEADREC& h) {
  bool complete = true;
  const std::vector<std::string> lines = base.lines(h, &complete);
  utility::CLEARSCREEN(ctx);
  say_part(ctx, "Message #: ");
  value_part(ctx, std::to_string(number + 1));
  say(ctx, h.BASENUM == kPublicArea ? " PUBLIC Message Base" : " PRIVATE E-Mail");
  say_part(ctx, "SUBJECT: ");
  value(ctx, printable(h.SUBJECT.str()));
  say_part(ctx, "   DATE: ");
  value(ctx, MSGDATE(h));
  say_part(ctx, "   FROM: ");
  value(ctx, printable(h.WHOFROM.str()));
  say_part(ctx, "     TO: ");
  value(ctx, printable(h.WHOTO.str()) + (h.RECEIVED ? " (RECEIVED)" : ""));
  for (const std::string& line : lines) comkit::DISPLAY(ctx, 0, kLightCyan, 0, printable(line));
  if (!complete) warn(ctx, "...the rest of this message has been lost...");
}

void MSGREPLY(DoorContext& ctx, MessageBase& base, const globals::HEADREC& h) {
  // Closed first because SAVEMSG opens the base through a MessageBase of its own. Opening it again
  // afterwards refreshes count(), which is how the walk comes to include the reply.
  base.close();
  utility::CLEARSCREEN(ctx);
  // The reply stays in the area of the message it answers and goes to that message's sender.
  GETMSG(ctx, h.WHOFROM.str(), "RE: " + h.SUBJECT.str(), h.BASENUM == kPublicArea ? kPublicArea : kPrivateArea);
  base.open(ctx);
}

// Shows message `number`; `replied` tells the walk that the base was
// opened again.
Answer READMSG(DoorContext& ctx, MessageBase& base, size_t number, globals::HEADREC h, bool& replied) {
  globals::PLAYREC& me = ctx.CURRENTPLYR;
  // LASTREAD only moves up, and only for public messages: with LASTREAD 9, reading record 4 again
  // changes nothing. It is stored at once, so stopping halfway keeps what was read.
  if (h.BASENUM == kPublicArea && static_cast<int64_t>(number) > me.LASTREAD) {
    me.LASTREAD = static_cast<int32_t>(number);
    globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  }
  // Marks mail received when it is opened, before it is shown; a public message addressed to this
  // captain by name counts as well.
  if (!to_everybody(h) && same_name(h.WHOTO.str(), me.ALIAS.str())) {
    // The header as it is on disk now, with its flag set.
    globals::HEADREC fresh;
    // The header passed in may come from a chunk that walk read some time ago. Rewriting that
    // older copy could undo a change another node has made since; if the fresh read fails, the
    // older copy is used.
    if (base.header(number, fresh)) h = fresh;
    if (!h.RECEIVED) {
      h.RECEIVED = true;
      base.rewrite_header(number, h);
    }
  }
  // The outer loop shows the message again for A; the inner one repeats only the prompt when a key
  // is not known.
  for (;;) {
    show_message(ctx, base, number, h);
    for (;;) {
      say_part(ctx, "[R]eply   [A]gain   [N]ext   [S]top");
      const char key = menu_key(ctx);
      if (key == 'N' || key == '\r') return Answer::Go;
      if (key == 'S') return Answer::Stop;
      if (key == 'A') break;
      if (key == 'R') {
        MSGREPLY(ctx, base, h);
        replied = true;
        return Answer::Go;
      }
    }
  }
}

// Walks the base from message `first` to its end (the end as it is after
// a reply, too), showing the messages `wanted` picks.
template <class Wanted>
void walk(DoorContext& ctx, MessageBase& base, size_t first, const Wanted& wanted) {
  // Entries and headers are read 256 at a time, so a long base is not read record by record, nor
  // held in memory whole.
  constexpr size_t kChunk = 256;
  std::vector<globals::MSGTOREC> entries;
  std::vector<globals::HEADREC> headers;
  size_t chunk = 0;  // message number of entries[0]
  // count() is asked for on each pass, not kept, because a reply may have raised it.
  for (size_t p = first; p < base.count(); ++p) {
    // Reads a new chunk when none is held or p has left the one that is: after records 0 to 255, p
    // = 256 starts the next.
    if (entries.empty() || p < chunk || p >= chunk + entries.size()) {
      chunk = p;
      entries = base.index_range(p, kChunk);
      headers = base.header_range(p, kChunk);
      if (entries.empty()) break;
    }
    const globals::MSGTOREC& e = entries[p - chunk];
    // An entry that names no message of this base is skipped and the walk goes on.
    const std::optional<size_t> n = base.message_of(e);
    if (!n) continue;
    globals::HEADREC h;
    // An entry normally names the header of its own number, which is already in the chunk: with
    // chunk 256, message 300 is headers[44]. A header outside the chunk is read by itself, and the
    // entry is skipped when that fails.
    if (*n >= chunk && *n - chunk < headers.size())
      h = headers[*n - chunk];
    else if (!base.header(*n, h))
      continue;
    if (!wanted(e, h)) continue;
    bool replied = false;
    if (READMSG(ctx, base, *n, h, replied) == Answer::Stop) return;
    // The base was closed and opened again, so the chunk is dropped and read afresh at the next p.
    // Messages already shown are not repeated, since p still moves on.
    if (replied) entries.clear();
  }
}

void READTO(DoorContext& ctx) {
  MessageBase base;
  base.open(ctx);
  const std::string alias = my_alias(ctx);
  // The name comes from the index, the area and the flag from the header. READMSG sets RECEIVED,
  // so a letter is offered here only once.
  walk(ctx, base, 0, [&](const globals::MSGTOREC& e, const globals::HEADREC& h) {
    return same_name(e.WHOTO.str(), alias) && h.BASENUM == kPrivateArea && !h.RECEIVED;
  });
  base.close();
}

bool is_public(const globals::MSGTOREC&, const globals::HEADREC& h) { return h.BASENUM == kPublicArea; }

// Starts just after the highest public message read. With LASTREAD 4 and 7 messages, last is 6 and
// the walk begins at record 5, shown as message 6. New private messages count towards `last`, but
// is_public keeps them off the screen.
void READNEW(DoorContext& ctx) {
  MessageBase base;
  base.open(ctx);
  const int64_t last = static_cast<int64_t>(base.count()) - 1;
  const int64_t lastread = ctx.CURRENTPLYR.LASTREAD;
  if (last <= lastread) {
    say(ctx, "Sorry No NEW Messages Found!");
  } else {
    // The lower bound of 0 keeps a negative LASTREAD from turning into a huge unsigned record
    // number.
    walk(ctx, base, static_cast<size_t>(std::max<int64_t>(0, lastread + 1)), is_public);
  }
  base.close();
}

void READFORWARD(DoorContext& ctx) {
  MessageBase base;
  base.open(ctx);
  const size_t count = base.count();
  if (count == 0) {
    say(ctx, "Sorry, NO MESSAGES in this base! try LEAVING one instead!");
    base.close();
    return;
  }
  say_part(ctx, "HIGH MESSAGE # is ");
  value(ctx, std::to_string(count));
  say_part(ctx, "Start at MSG # [RETURN=FIRST] ");
  // The field is as wide as the highest number: 3 digits for 250 messages.
  const int32_t k = utility::GETNUMBER(ctx, static_cast<int>(std::to_string(count).size()));
  if (k >= 0 && static_cast<size_t>(k) <= count) {
    // Turns the number typed into a record number: 5 starts at record 4, and 0 at the first
    // message. A number above the count reads nothing.
    const size_t start = k == 0 ? 0 : static_cast<size_t>(k - 1);
    say_part(ctx, "Read messages starting at ");
    value_part(ctx, std::to_string(start + 1));
    say(ctx, "...");
    walk(ctx, base, start, is_public);
  }
  base.close();
}

void GETREAD(DoorContext& ctx) {
  say(ctx, "              PUBLIC Message Base READ COMMANDS:");
  say(ctx, "  [N]ew Messages    [F]orward");
  switch (menu_key(ctx)) {
    case 'N': READNEW(ctx); break;
    case 'F': READFORWARD(ctx); break;
    default: break;
  }
}

}  // namespace

void MSGMENU(DoorContext& ctx) {
  for (;;) {
    utility::CLEARSCREEN(ctx);
    say(ctx, "                    GALCOM Message Base Menu");
    CRLF(ctx);
    say(ctx, "      <1.> Private E-MAIL to other Captain");
    say(ctx, "      <2.> Public Messages and FeedBack");
    say_part(ctx, "  SELECT BASE # ['Q' to EXIT]> ");
    switch (menu_key(ctx)) {
      case '1': BASEMENU(ctx, kPrivateArea); break;
      case '2': BASEMENU(ctx, kPublicArea); break;
      case 'Q': return;
      default: break;
    }
  }
}

// One menu serves both areas; `area` picks the title and the routines behind A and B, and is
// passed on to be stored in the header.
void BASEMENU(DoorContext& ctx, int area) {
  for (;;) {
    utility::CLEARSCREEN(ctx);
    say(ctx, area == kPrivateArea ? "                Private E-MAIL Message Base"
                                  : "                    Public Message Base");
    say(ctx, "   <A.> Send a Message");
    say(ctx, "   <B.> Read Messages");
    say(ctx, "   <Q.> QUIT ");
    say_part(ctx, "Message Base Command: ");
    switch (menu_key(ctx)) {
      case 'A':
        if (area == kPrivateArea)
          POSTTO(ctx, area);
        else
          POSTMSG(ctx, area);
        break;
      case 'B':
        if (area == kPrivateArea)
          READTO(ctx);
        else
          GETREAD(ctx);
        break;
      case 'Q': return;
      default: break;
    }
  }
}

// Only lists what is waiting and marks nothing as received, so the same messages are listed on the
// next check until they are read.
void MAILCHECK(DoorContext& ctx) {
  MessageBase base;
  base.open(ctx);
  bool any = false;
  for (size_t n : addressed_to(base, my_alias(ctx))) {
    globals::HEADREC h;
    // The index gives just the recipient, so the header is needed to leave out mail already
    // received and public messages to "ALL".
    if (!base.header(n, h) || h.RECEIVED || to_everybody(h)) continue;
    std::string number = std::to_string(n + 1);
    if (number.size() < 4) number.append(4 - number.size(), ' ');
    say_part(ctx, "   Message #" + number +
                      (h.BASENUM == kPublicArea ? "in area: [PUBLIC MESSAGES] from: " : "in AREA: [E-MAIL] from "));
    value(ctx, printable(h.WHOFROM.str()));
    any = true;
  }
  say(ctx, any ? "USE 'N'EW MESSAGES READ COMMAND IN APPROPRIATE AREAS TO ACCESS" : "   Sorry, No New mail found!");
  base.close();
}

}  // namespace door::galcom
