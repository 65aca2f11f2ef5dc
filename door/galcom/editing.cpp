// The sysop's full-screen captain editor: the captain list, the editing
// screen with the position of every value remembered, one value edited on
// the command rows and redrawn in place, the record saved only with Q.
#include <array>
#include <optional>
#include <string>

#include "door/galcom/galcom.h"
#include "door/galcom/rules.h"
#include "door/galcom/screen.h"
#include "globals/nodes.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::galcom {

using comkit::CRLF;

namespace {

// A cursor position counted from 1, X the column and Y the row. EDITSTATS starts with all entries
// at 0/0, which marks a value not yet placed.
struct ScreenPos {
  int16_t X = 0, Y = 0;
};
using MenuLocations = std::array<ScreenPos, 41>;  // MENULOC

// The editing screen fills rows 1 to 20 as long as no line wraps, which leaves these two rows free
// for commands and input. Adding rows to EDITSTATS means moving them.
inline constexpr int kMenuRow = 22;
inline constexpr int kInputRow = 23;
inline constexpr int kScreenWidth = 80;

// Writes the editing screen and keeps track of the cursor as the caller's
// terminal moves it: a line longer than the screen wraps onto the next row.
class Canvas {
 public:
  // Must be created straight after a screen clear, since counting starts at row 1, column 1 and
  // the real cursor is never asked for.
  explicit Canvas(DoorContext& ctx) : ctx_(ctx) {}
  // Every byte counts as one column, so text passed here must hold printable characters only; a
  // control code would put all later positions out of step.
  void put(int fore, std::string_view text) {
    comkit::SDISPLAY(ctx_, 0, fore, 0, text);
    for (size_t i = 0; i < text.size(); ++i) {
      // Three characters written from column 79 fill columns 79 and 80 and column 1 of the next
      // row, leaving the cursor at column 2.
      if (++col_ > kScreenWidth) {
        col_ = 1;
        ++row_;
      }
    }
  }
  void end_line() {
    CRLF(ctx_);
    col_ = 1;
    ++row_;
  }
  void line(std::string_view text) {
    put(kCyan, text);
    end_line();
  }
  // The place where the next character will go, so it has to be read just before a value is
  // written to get the value's start.
  ScreenPos here() const { return {static_cast<int16_t>(col_), static_cast<int16_t>(row_)}; }

 private:
  DoorContext& ctx_;
  int row_ = 1, col_ = 1;  // where the screen clear leaves the cursor
};

// The value shown for display item `item`.
std::string item_text(const globals::PLAYREC& p, int item, bool redraw) {
  using utility::PIC;
  auto n = [](int64_t v) { return std::to_string(v); };
  switch (item) {
    // The notice takes the name's place for a dead captain, which is why the K command redraws
    // item 0.
    case 0: return utility::PADSTRING(p.DEAD ? "***EDITING A DEAD PLAYER***" : printable(p.NAME.str()), 29);
    case 1: return utility::PADSTRING(printable(p.ALIAS.str()), 29);
    // The trailing blanks wipe what a longer location leaves behind: 1/1 with its blanks takes 10
    // columns and covers the 9 of 1000/1000.
    case 2: return n(p.XLOC) + "/" + n(p.YLOC) + "       ";
    case 3: return PIC(p.MONEY) + "cr's";
    // The one value whose form depends on redraw: plain digits on the first drawing, PIC when it
    // is drawn again after an edit.
    case 4: return redraw ? PIC(p.TURNS) : n(p.TURNS);
    case 5: return PIC(p.SHIELDS);
    case 6: return PIC(p.TRANSPORTS);
    case 7: return PIC(p.COLONISTS);
    case 8: return PIC(p.CRUISERS);
    case 9: return PIC(p.FREIGHTERS);
    case 10: return PIC(p.SOLDERS);
    case 11: return n(p.ENGINETYPE) + "  {" + std::string(globals::engine_name(p.ENGINETYPE)) + "}";
    case 12: return n(p.WEAPONTYPE) + "  {" + std::string(globals::weapon_name(p.WEAPONTYPE)) + "}";
    case 13: return n(p.EXPERIENCE) + " Point(s)";
    // The radius is derived from the level: level 1 shows 15 sectors and level 25 shows 135.
    case 14: return n(p.SCANNER) + " (" + n(p.SCANNER * 5 + 10) + " sector radius)";
    case 15: return n(p.MINES);
    case 16: return n(p.HOMERS);
    // Items 27 to 29 follow the screen order ore, food, energy, while the record holds energy at 1
    // and food at 2; hence the crossed indexes.
    case 27: return PIC(p.COMMODITIES[0]);
    case 28: return PIC(p.COMMODITIES[2]);
    case 29: return PIC(p.COMMODITIES[1]);
    default:
      // Undoes the commodity + 14 used by EDITSTATS and EDITPLAYER: item 17 is commodity 3 and
      // item 26 is commodity 12. An item outside the known range gives an empty text.
      if (item >= 17 && item <= 26) return PIC(p.COMMODITIES[static_cast<size_t>(item - 14)]) + " ";
      return std::string();
  }
}

// A label in three pieces, its command letter in yellow; the value's
// position is remembered, then the value follows in white.
void labelled(Canvas& c, MenuLocations& loc, const globals::PLAYREC& p, std::string_view before, std::string_view key,
              std::string_view after, int item) {
  c.put(kCyan, before);
  c.put(kYellow, key);
  c.put(kCyan, after);
  // A negative item draws the label alone, as for the bounty, which is edited but has no value on
  // this screen.
  if (item < 0) return;
  loc[static_cast<size_t>(item)] = c.here();
  c.put(kWhite, item_text(p, item, false));
}

// Draws the whole screen once and fills loc on the way. UPDATESTATS depends on those positions, so
// this has to run before any value is redrawn.
void EDITSTATS(DoorContext& ctx, const globals::PLAYREC& p, MenuLocations& loc) {
  utility::CLEARSCREEN(ctx);
  Canvas c(ctx);
  const std::string rule(78, '=');
  c.line(rule);
  labelled(c, loc, p, "[", "N", "]AME ", 0);
  labelled(c, loc, p, " [", "A", "]LIAS ", 1);
  c.end_line();
  labelled(c, loc, p, "                                  [", "B", "]OUNTY", -1);
  c.end_line();
  c.line(rule);
  labelled(c, loc, p, "[", "L", "]OC: ", 2);
  labelled(c, loc, p, "[", "F", "]UNDS ", 3);
  labelled(c, loc, p, "     REMAINING [", "T", "]URNS ", 4);
  c.end_line();
  c.line("--------------------------------Fleet Data------------------------------------");
  labelled(c, loc, p, "[", "S", "]HIELDS: ", 5);
  labelled(c, loc, p, "      T[", "R", "]ANSPORTS: ", 6);
  labelled(c, loc, p, "  [", "C", "]OLONISTS: ", 7);
  c.end_line();
  labelled(c, loc, p, "CR[", "U", "]ISERS: ", 8);
  labelled(c, loc, p, "     FR[", "E", "]IGHTERS: ", 9);
  labelled(c, loc, p, "  S[", "O", "]LDERS:   ", 10);
  c.end_line();
  labelled(c, loc, p, " EN[", "G", "]INE # {0 to 9}: ", 11);
  c.end_line();
  labelled(c, loc, p, "WEA[", "P", "]ONS # {0 TO 7}: ", 12);
  c.end_line();
  labelled(c, loc, p, "EFF[", "I", "]CIENCY BONUS {0 to 100} ", 13);
  c.end_line();
  labelled(c, loc, p, "  SCANNER LE[", "V", "]EL  {1 to 25}: ", 14);
  c.end_line();
  labelled(c, loc, p, "              SECTOR [", "M", "]INES: ", 15);
  c.end_line();
  labelled(c, loc, p, "                    [", "H", "]OMERS: ", 16);
  c.end_line();
  c.line("---------------------------------Cargo Data-----------------------------------");
  for (int commodity = 3; commodity <= 12; ++commodity) {
    const int item = commodity + 14;
    // The key shown must match cargo_of: commodity 3 gets 1, commodity 11 gets 9, and commodity 12
    // gets 0.
    c.put(kYellow, std::string(1, commodity == 12 ? '0' : static_cast<char>('0' + commodity - 2)));
    c.put(kCyan, ". " + CHOP(globals::commodity_name(commodity)));
    loc[static_cast<size_t>(item)] = c.here();
    c.put(kWhite, item_text(p, item, false));
    // Breaks the line after commodities 5, 8 and 11, three to a row. Commodity 12 is left on an
    // open line that the ore, food and energy values below complete.
    if (commodity % 3 == 2) c.end_line();
  }
  labelled(c, loc, p, "   ORE [", "*", "]    ", 27);
  labelled(c, loc, p, "    FOO[", "D", "]       ", 28);
  labelled(c, loc, p, "    ENERG[", "Y", "]    ", 29);
  c.end_line();
  c.line(std::string(77, '-'));
}

// Moves to the remembered start of one value and writes it over the old one, leaving the rest of
// the screen alone. CURSORPOS takes the row first, so Y is passed before X.
void UPDATESTATS(DoorContext& ctx, const globals::PLAYREC& p, const MenuLocations& loc, int item) {
  const ScreenPos at = loc[static_cast<size_t>(item)];
  comkit::CURSORPOS(ctx, at.Y, at.X);
  comkit::SDISPLAY(ctx, 0, kWhite, 0, item_text(p, item, true));
}

// The prompts differ in length, so both command rows are blanked before each new one; otherwise
// the tail of a longer prompt would stay visible.
void CLEARMENU(DoorContext& ctx) {
  const std::string blank(78, ' ');
  comkit::CURSORPOS(ctx, kMenuRow, 1);
  comkit::SDISPLAY(ctx, 0, kLightCyan, 0, blank);
  comkit::CURSORPOS(ctx, kInputRow, 1);
  comkit::SDISPLAY(ctx, 0, kLightCyan, 0, blank);
}

// The input row is written last so that the cursor waits right after its text for the command key.
void PRINTMENU(DoorContext& ctx) {
  comkit::CURSORPOS(ctx, kMenuRow, 1);
  comkit::SDISPLAY(ctx, 0, kLightCyan, 0, "COMMANDS: 'ABCDEFGHILMNOPRSTUVY1234567890*' [X] PROTECTION");
  comkit::CURSORPOS(ctx, kInputRow, 1);
  comkit::SDISPLAY(ctx, 0, kLightCyan, 0, "K to (UN)KILL CHARARACTER     Q to QUIT and SAVE   Z to ABORT: ");
}

// The input field at column X of row Y: width cells of character 176, the
// current value on a cyan background, then the typed value (upper case,
// trailing blanks trimmed). Nothing typed keeps the current value.
std::optional<std::string> SGET(DoorContext& ctx, int X, int Y, int width, const std::string& text) {
  // The cursor is set to the field's start three times: for the filler cells, for the current
  // value over them, and for the typing that replaces it.
  comkit::CURSORPOS(ctx, Y, X);
  comkit::SDISPLAY(ctx, 0, kCyan, 0, std::string(static_cast<size_t>(width), '\xB0'));
  comkit::CURSORPOS(ctx, Y, X);
  comkit::SDISPLAY(ctx, kCyan, kWhite, 0, text);
  comkit::CURSORPOS(ctx, Y, X);
  // Trimming comes before the empty test, so an answer of blanks alone also keeps the current
  // value. A name or alias therefore cannot be blanked here.
  const std::string typed = utility::RTRIM(printable(comkit::GETINPUT(ctx, "", 1, width)));
  if (typed.empty()) return std::nullopt;
  return typed;
}

// The label brings its own blanks, and the field starts where the prompt ends: "Player " and "
// Alias " make 14 characters from column 4, so input begins at column 18.
std::string EDITSTRING(DoorContext& ctx, int width, std::string_view label, const std::string& text) {
  CLEARMENU(ctx);
  comkit::CURSORPOS(ctx, kInputRow, 4);
  const std::string prompt = "Player " + std::string(label);
  comkit::SDISPLAY(ctx, 0, kLightCyan, 0, prompt);
  return SGET(ctx, 4 + static_cast<int>(prompt.size()), kInputRow, width, text).value_or(text);
}

// Shows the limit in the prompt and puts the field behind it: for turns the prompt is 25
// characters long, so the field starts at column 29.
int32_t EDITNUMBER(DoorContext& ctx, int width, int32_t maximum, std::string_view label, int32_t number) {
  CLEARMENU(ctx);
  comkit::CURSORPOS(ctx, kInputRow, 4);
  const std::string prompt = "Player" + std::string(label) + "[" + std::to_string(maximum) + " Max] ";
  comkit::SDISPLAY(ctx, 0, kLightCyan, 0, prompt);
  const std::optional<std::string> typed =
      SGET(ctx, 4 + static_cast<int>(prompt.size()), kInputRow, width, std::to_string(number));
  // The maximum is applied only to a typed number. Pressing ENTER returns the old value untouched,
  // even one above the maximum.
  return typed ? edited_number(*typed, maximum) : number;
}

// One number of the record: its key, label, field width, maximum, the item
// redrawn (-1: none), and where it lies in the record. Byte and 16-bit
// fields take the number's low part.
struct NumberField {
  char key;
  const char* label;
  int width;
  int32_t maximum;
  int item;
  // Plain function pointers, filled from lambdas without captures, let fields of different types
  // share one table with int32_t as the common form.
  int32_t (*get)(const globals::PLAYREC&);
  void (*set)(globals::PLAYREC&, int32_t);
};

// The member is pasted in as text, so an entry can name an array element such as COMMODITIES[2],
// which a pointer to member could not. The cast narrows to the field's own type, so an entry's
// maximum must fit that type.
#define FIELD(key, label, width, maximum, item, member, type)                                 \
  NumberField {                                                                               \
    key, label, width, maximum, item, [](const globals::PLAYREC& p) -> int32_t { return p.member; }, \
        [](globals::PLAYREC& p, int32_t v) { p.member = static_cast<type>(v); }               \
  }

// A key must occur once, since number_field takes the first match, and must also stand in
// EDITPLAYER's list of keys or it never gets this far. The table is searched before the other
// commands, so using A, N, L, K, Q, Z or a digit here would hide that command.
const NumberField kNumberFields[] = {
    FIELD('B', " BOUNTY ", 2, 25, -1, BOUNTY, int32_t),
    FIELD('C', " COLONISTS ", 3, 999, 7, COLONISTS, int32_t),
    FIELD('D', " FOOD STUFFS ", 3, 999, 28, COMMODITIES[2], int32_t),
    FIELD('E', " FREIGHTERS ", 3, 999, 9, FREIGHTERS, int32_t),
    FIELD('F', " MONEY ", 6, 999999, 3, MONEY, int32_t),
    FIELD('G', " ENGINE TYPE ", 1, 9, 11, ENGINETYPE, uint8_t),
    FIELD('H', " HOMERS ", 2, 99, 16, HOMERS, int32_t),
    FIELD('I', " EXPERIENCE ", 2, 99, 13, EXPERIENCE, uint8_t),
    FIELD('M', " SECTOR MINES ", 4, 1000, 15, MINES, int32_t),
    FIELD('O', " MARINES ", 4, 1000, 10, SOLDERS, int32_t),
    FIELD('P', " WEAPON TYPE ", 1, 7, 12, WEAPONTYPE, uint8_t),
    FIELD('R', " PERSONNEL CARRIERS ", 4, 1000, 6, TRANSPORTS, int32_t),
    FIELD('S', " SHIELDS ", 6, 999999, 5, SHIELDS, int32_t),
    FIELD('T', " TURNS ", 5, 32767, 4, TURNS, uint16_t),
    FIELD('U', " CRUISERS ", 6, 999999, 8, CRUISERS, int32_t),
    FIELD('V', " SCANNER ", 2, 25, 14, SCANNER, uint8_t),
    FIELD('X', " PROTECTION ", 2, 99, -1, PROTECT, uint8_t),
    FIELD('Y', " ENERGY ", 4, 1000, 29, COMMODITIES[1], int32_t),
    FIELD('*', " GYNO ORE ", 4, 1000, 27, COMMODITIES[0], int32_t),
};

#undef FIELD

// Null means the key is not a plain number field, and EDITPLAYER goes on to its cargo, text and
// command keys.
const NumberField* number_field(char key) {
  for (const NumberField& f : kNumberFields)
    if (f.key == key) return &f;
  return nullptr;
}

// Commodity 3..12 for the keys "1" to "9" and "0"; -1 for other keys.
int cargo_of(char key) {
  // Key 1 gives commodity 3 and key 9 gives 11; commodities 0 to 2 are reached through the keys *,
  // Y and D of the table.
  if (key >= '1' && key <= '9') return key - '1' + 3;
  if (key == '0') return 12;
  return -1;
}

}  // namespace

void LISTPLYRS(DoorContext& ctx) {
  CRLF(ctx);
  say(ctx, "other Captaincy listing...(NOTE: '*'denotes a DEAD PLAYER)");
  int shown = 0;
  // Starts at 2 because captain 1 is the ACME player, whom USEREDIT refuses to edit.
  for (int c = 2; c <= globals::MAXPLYRS; ++c) {
    const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(c)];
    // A name of fewer than two characters marks an unused place. USEREDIT applies the same test,
    // so a number left out of this list is refused there too.
    if (utility::RTRIM(m.PNAME.str()).size() < 2) continue;
    std::string number = std::to_string(c);
    // Right-aligns the number in three columns, so 7 gets two blanks in front. The count is
    // unsigned, so MAXPLYRS must stay below 1000.
    number.insert(0, 3 - number.size(), ' ');
    say_part(ctx, " " + number + (m.PDEAD ? "* " : ". "));
    value_part(ctx, utility::PADSTRING(printable(m.PALIAS.str()), 30));
    if (++shown % 2 == 0) CRLF(ctx);
  }
  CRLF(ctx);
}

void USEREDIT(DoorContext& ctx) {
  // The editor places everything by cursor position, so it is refused before any list is shown
  // unless ANSI is 1.
  if (ctx.ANSI != 1) {
    warn(ctx, "Sorry, Your TERMINAL TYPE is set to NON-ANSI, Please change this!");
    return;
  }
  for (;;) {
    LISTPLYRS(ctx);
    say_part(ctx, "Edit Player #: [RETURN to EXIT] ");
    const int32_t n = utility::GETNUMBER(ctx, 3);
    if (n == 0) return;
    // The range test has to come first, because the tests after it use n as an index into
    // PLAYERDATA.
    if (n < 0 || n > globals::MAXPLYRS)
      warn(ctx, "NO SUCH PLAYER NUMBER!");
    else if (utility::RTRIM(ctx.PLAYERDATA[static_cast<size_t>(n)].PNAME.str()).size() < 2)
      warn(ctx, "NO SUCH PLAYER!");
    else if (n == 1)
      warn(ctx, "Sorry, You can't Edit the ACME Player!");
    else
      EDITPLAYER(ctx, n);
  }
}

// Edits the shared PLAYER2 in memory; the stored record is changed only by Q. The caller has
// already checked that n is a used number and not 1.
void EDITPLAYER(DoorContext& ctx, int n) {
  globals::FPLAYER2(ctx, static_cast<uint8_t>(n));
  globals::PLAYREC& p = ctx.PLAYER2;
  // A copy from before the first edit. On saving, merge_captain compares it with p to tell the
  // sysop's changes from the captain's own.
  const globals::PLAYREC loaded = p;
  MenuLocations MENULOC{};
  EDITSTATS(ctx, p, MENULOC);
  const std::string_view keys = "ABCDEFGHILMNOPRSTUVY1234567890*KQXZ";
  for (;;) {
    CLEARMENU(ctx);
    PRINTMENU(ctx);
    char key = comkit::GETCHAR(ctx);
    if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
    // A key outside the list changes nothing; the loop clears the command rows and asks again.
    if (keys.find(key) == std::string_view::npos) continue;
    if (const NumberField* f = number_field(key)) {
      f->set(p, EDITNUMBER(ctx, f->width, f->maximum, f->label, f->get(p)));
      // Bounty and protection have item -1: they are changed in the record, but there is no place
      // on the screen to redraw.
      if (f->item >= 0) UPDATESTATS(ctx, p, MENULOC, f->item);
    } else if (const int commodity = cargo_of(key); commodity >= 0) {
      const std::string label = " " + std::string(globals::commodity_name(commodity)) + " ";
      // A reference into PLAYER2, so the assignment below changes the record itself and the redraw
      // already shows the new amount.
      auto& amount = p.COMMODITIES[static_cast<size_t>(commodity)];
      amount = EDITNUMBER(ctx, 4, 1000, label, amount);
      UPDATESTATS(ctx, p, MENULOC, commodity + 14);
    } else if (key == 'A') {
      p.ALIAS = EDITSTRING(ctx, 30, " Alias ", p.ALIAS.str());
      UPDATESTATS(ctx, p, MENULOC, 1);
    } else if (key == 'N') {
      p.NAME = EDITSTRING(ctx, 30, " NAME ", p.NAME.str());
      UPDATESTATS(ctx, p, MENULOC, 0);
    } else if (key == 'L') {
      // The two coordinates are asked for one after the other but share item 2, so a single redraw
      // after the second shows both.
      p.XLOC = static_cast<uint16_t>(EDITNUMBER(ctx, 4, 1000, " X COORDINATE ", p.XLOC));
      p.YLOC = static_cast<uint16_t>(EDITNUMBER(ctx, 4, 1000, " Y COORDINATE ", p.YLOC));
      UPDATESTATS(ctx, p, MENULOC, 2);
    } else if (key == 'K') {
      // One key works both ways: a dead captain is revived at once, while killing a living one
      // needs a Y, and any other answer leaves him alive.
      if (p.DEAD) {
        p.DEAD = false;
      } else {
        CLEARMENU(ctx);
        comkit::CURSORPOS(ctx, kInputRow, 4);
        comkit::SDISPLAY(ctx, 0, kLightCyan, 0, "KILL PLAYER! Are you SURE [y/N] ");
        if (utility::YES_NO(ctx) == "Y") p.DEAD = true;
      }
      UPDATESTATS(ctx, p, MENULOC, 0);
    } else if (key == 'Q') {
      // What the sysop changed is written, and only that: what the captain
      // did meanwhile on another node (a purchase, a move, goods ported to
      // him) stays, merged as a captain's own writes are. The caller's own
      // record becomes the one the call goes on with; anyone else is told.
      globals::PLAYREC saved;
      // The merge runs on the record as it stands at saving time. If money was 500 when loaded,
      // the sysop left it alone and the captain has since spent 200, the 300 now on record stays.
      // The result is left in saved.
      globals::modify_player(ctx, n, saved, [&](globals::PLAYREC& now) {
        now = globals::merge_captain(loaded, p, now);
        return true;
      });
      // The bill on leaving GALCOM is settled from the money and debt in CURRENTPLYR, so a sysop
      // who edits himself must carry on with the saved record.
      if (n == ctx.PLAYERNUM)
        ctx.CURRENTPLYR = saved;
      else
        utility::HAPPANED(ctx, n, "####### YOU'VE BEEN EDITED BY THE GREAT SYSOP!!");
      return;
    } else if (key == 'Z') {
      // Leaves without writing. The edits remain only in PLAYER2, which the next EDITPLAYER loads
      // afresh.
      return;
    }
  }
}

}  // namespace door::galcom
