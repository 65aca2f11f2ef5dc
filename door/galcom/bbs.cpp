// The GALCOM visit: the connection screens, the debt collected on entering,
// the command loop with its free intervals, and the bill on leaving.
#include <string>

#include "door/galcom/galcom.h"
#include "door/galcom/rules.h"
#include "door/galcom/screen.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::galcom {

using comkit::CRLF;

namespace {

// Counted from ONTIME without taking off NONCHARGE, so the figure at the prompt also includes free
// intervals and can exceed the charged time in the bill.
int32_t connected_now(const DoorContext& ctx) { return elapsed_seconds(ctx.ONTIME, utility::CALCTIME(ctx)); }

// Only prints the bill it is handed. USERDATA uses it for an interim bill and ENTER_BBS for the
// final one; payment is left to pay.
void bill_lines(DoorContext& ctx, const Bill& b) {
  say_part(ctx, "Total Connect time: ");
  value_part(ctx, std::to_string(b.connected));
  say(ctx, " seconds,");
  say_part(ctx, "Total Time CHARGED: ");
  value_part(ctx, std::to_string(b.charged));
  say(ctx, " seconds");
  say_part(ctx, "Total On-Line charges: ");
  value_part(ctx, std::to_string(b.charges));
  say(ctx, "Cr's");
}

// Runs an item whose time is not billed: the interval from the clock
// reading before it to the one after it is added to NONCHARGE.
template <class Item>
void free_of_charge(DoorContext& ctx, bool& in_free, const Item& item) {
  // NONSTART is set before the flag goes up, so whenever in_free is true ENTER_BBS can count the
  // open interval from it. With readings of 1000 before the item and 1060 after it, 60 seconds are
  // added to NONCHARGE.
  ctx.NONSTART = ctx.NONEND = utility::CALCTIME(ctx);
  in_free = true;
  item(ctx);
  // Not reached when the item throws: the flag then stays true and ENTER_BBS adds the unfinished
  // interval itself. On a normal return the interval is added here and must not be counted again.
  in_free = false;
  ctx.NONEND = utility::CALCTIME(ctx);
  ctx.NONCHARGE += elapsed_seconds(ctx.NONSTART, ctx.NONEND);
}

// The bill paid from the money, or left as a debt.
Settlement pay(DoorContext& ctx, const Bill& b) {
  globals::PLAYREC& me = ctx.CURRENTPLYR;
  const Settlement s = settle(me.MONEY, me.OWED, b.charges);
  me.MONEY = s.money;
  me.OWED = s.owed;
  // Money and debt are both set before the record is written, so the two sides of the settlement
  // go out together.
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  return s;
}

// Returns only on Q; a call that ends here leaves by exception instead. in_free is a reference so
// that the caller can still read it after such an exit.
void command_loop(DoorContext& ctx, bool& in_free) {
  for (;;) {
    const std::string key = BBS_PROMPT(ctx, "GALCOM COMMAND ['?'=help] ");
    // BBS_PROMPT returns exactly one character, so key[0] always exists.
    switch (key[0]) {
      case '?': BBSMENU(ctx); break;
      case 'C': USERDATA(ctx); break;
      case 'D': DATABASE(ctx); break;
      case 'L': BUYLOTTERY(ctx); break;
      case 'T': TEAM_MENU(ctx); break;
      case 'M': free_of_charge(ctx, in_free, MSGMENU); break;
      case 'U':
      case 'P':
        // The menu hides the sysop keys from other callers, but they can still be typed, so the
        // right is tested again here.
        if (ctx.USERSYSOP) free_of_charge(ctx, in_free, USEREDIT);
        break;
      case 'Q': return;
      default: break;
    }
  }
}

}  // namespace

std::string BBS_PROMPT(DoorContext& ctx, const std::string& prompt) {
  say(ctx, "Connected " + std::to_string(connected_now(ctx)) + " seconds");
  say_part(ctx, prompt);
  return std::string(1, menu_key(ctx));
}

bool REPAY(DoorContext& ctx) {
  globals::PLAYREC& me = ctx.CURRENTPLYR;
  // Kept aside because OWED is overwritten below, while the message must name the debt as it stood
  // before repayment.
  const int32_t owed = me.OWED;
  const Repayment r = repay(me.MONEY, owed);
  me.MONEY = r.money;
  me.OWED = r.owed;
  // Written whether or not access is granted, so the record holds what repay made of money and
  // debt in either case.
  globals::UPDATEPLAYER(ctx, me, ctx.PLAYERNUM);
  say_part(ctx, "Captain, records indicate a balance owed us of ");
  value_part(ctx, std::to_string(owed));
  say(ctx, "Cr's");
  if (r.granted)
    say(ctx, "Your current funds are sufficient to repay this however");
  else
    warn(ctx, "You have insufficient funds to repay us, ACCESS DENIED!!");
  return r.granted;
}

void ENTER_BBS(DoorContext& ctx) {
  say(ctx, "Communications here Capt'n,  One Moment while I establish Connection");
  comkit::DELAY(ctx, 3000);
  say(ctx, "Galcom Coming On-Line Capt'n, and is now available on your Personnel VidMon");
  comkit::DELAY(ctx, 3000);
  utility::CLEARSCREEN(ctx);
  say(ctx, "115,000 BAUD, 16 BIT, NO PARITY CONNECT");
  CRLF(ctx);
  // Billing starts here, after both delays, so the connection screens cost nothing.
  ctx.ONTIME = utility::CALCTIME(ctx);
  // The context outlives the visit: without this reset, free seconds of an earlier visit in the
  // same call would count in this one.
  ctx.NONCHARGE = 0;
  say_part(ctx, "Welcome, ");
  value_part(ctx, ctx.CURRENTPLYR.ALIAS.str());
  say(ctx, " to GalCom On-Line PAY service");
  say(ctx, "One Moment while I check your status..");
  // REPAY runs only when something is owed. A refused captain skips the whole visit, bill
  // included, and goes straight to the disconnect lines.
  if (ctx.CURRENTPLYR.OWED <= 0 || REPAY(ctx)) {
    say_part(ctx, "Logon Confirmed and granted at: ");
    value_part(ctx, std::to_string(ctx.ONTIME));
    say(ctx, " ZULU");
    CRLF(ctx);
    say(ctx, "Checking for any new mail for You...");
    MAILCHECK(ctx);
    // Declared outside the try block so that the handler can see whether a free item was
    // interrupted.
    bool in_free = false;
    try {
      command_loop(ctx, in_free);
    } catch (const comkit::ProgramExit&) {
      // A call that ends inside GALCOM (a dropped line, the time limit)
      // still pays for the time used, silently: hanging up is no way to
      // use the service for nothing.
      if (in_free) ctx.NONCHARGE += elapsed_seconds(ctx.NONSTART, utility::CALCTIME(ctx));
      pay(ctx, visit_bill(ctx.ONTIME, utility::CALCTIME(ctx), ctx.NONCHARGE));
      // The exit must travel on to end the call; swallowing it would carry on with the normal bill
      // and charge the visit a second time.
      throw;
    }
    // Computed once and used for both display and payment, so the captain pays exactly the charges
    // he was shown.
    const Bill bill = visit_bill(ctx.ONTIME, utility::CALCTIME(ctx), ctx.NONCHARGE);
    bill_lines(ctx, bill);
    const Settlement s = pay(ctx, bill);
    if (s.in_debt) {
      CRLF(ctx);
      warn(ctx, "\aWARNING: Current Funds insufficient to cover your connect charges!");
      warn(ctx, "you now owe us " + std::to_string(s.owed) + "Cr's, You will not be allowed back on the system");
      warn(ctx, "until you are able to repay this! [repayment will be automatic at logon]");
    }
  }
  CRLF(ctx);
  say(ctx, "NO CARRIER DETECT");
  CRLF(ctx);
}

void BBSMENU(DoorContext& ctx) {
  CRLF(ctx);
  say(ctx, "                      GalCom Main Menu");
  say(ctx, "     [D]atabase                       [M]essage Section");
  say(ctx, "     [L]ottery                        [T]eam Management");
  say(ctx, "     [Q]uit-LOG-OFF                   [C]onnect Info");
  if (ctx.USERSYSOP) say(ctx, "     [U]ser Edit                      [P]lanet Edit");
  CRLF(ctx);
  say(ctx, "NOTE: Message Base access is FREE NON-CHARGED TIME");
}

void USERDATA(DoorContext& ctx) {
  CRLF(ctx);
  // An interim bill up to this moment; nothing is paid, and the final one is worked out afresh on
  // leaving.
  bill_lines(ctx, visit_bill(ctx.ONTIME, utility::CALCTIME(ctx), ctx.NONCHARGE));
}

void DATABASE(DoorContext& ctx) {
  // The log depends on the security level, 32000 or higher, and not on USERSYSOP. The same flag
  // guards both the menu line and key 6.
  const bool sysop_log = ctx.USERSECURITY > 31999;
  for (;;) {
    utility::CLEARSCREEN(ctx);
    say(ctx, "                           GALCOM Database Files");
    CRLF(ctx);
    say(ctx, "       [1]  Homing Device(s) Data");
    say(ctx, "       [2]  Daily News (as of " + utility::DATE_TIME(ctx) + ")");
    say(ctx, "       [3]  Daily Captains report");
    say(ctx, "       [4]  Controlled Planet Data");
    say(ctx, "       [5]  Player Documentation");
    if (sysop_log) say(ctx, "       [6]  SYSOP Log");
    say(ctx, "   ");
    say_part(ctx, "DBASE COMMAND [Q]=quit ");
    switch (menu_key(ctx)) {
      case '1': HOMERINFO(ctx); break;
      case '2': SHOWNEWS(ctx); break;
      case '3': SHOWCAPTAINS(ctx); break;
      case '4': SHOWPLANETS(ctx); break;
      case '5': SHOWDOCS(ctx); break;
      case '6':
        if (sysop_log) SHOWSYSOP(ctx);
        break;
      case 'Q': return;
      default: break;
    }
  }
}

}  // namespace door::galcom
