// The cargo company: credits, ships, people, cargo, mines and homers sent to
// another captain wherever he is, for a fee.
#include <string>

#include "door/shops/rules.h"
#include "door/shops/screen.h"
#include "door/shops/shops.h"
#include "utility/logs.h"
#include "utility/prompts.h"

namespace door::shops {

using globals::PLAYREC;
using globals::PORTREC;
using utility::PIC;
using namespace screen;

namespace {

void say(DoorContext& ctx, std::string_view text) { line(ctx, kWhite, text); }

// One DOPORT call: the transfer sheet and the running figures its nested
// steps share.
class Shipment {
 public:
  // Keeps a reference to the context, so the shipment must not outlive the call that made it;
  // DOPORT uses it as a temporary.
  Shipment(DoorContext& ctx, int to) : ctx_(ctx), TOPLAYER(to) {}
  void run();

 private:
  // The receiver, read into PLAYER2, and his free cargo room (may be 0 or less).
  int32_t GETAVAILPORT();
  // Assigning a fresh record clears the sheet, so items that are skipped for lack of room count as
  // nothing sent.
  void INITPORT() { PORTED = PORTREC{}; }
  // How many of `held` units of an item to send.
  int32_t GETPORTED(std::string_view item, int32_t held);
  // The same for a commodity, which the receiver has room left for.
  int32_t GETPORTED2(std::string_view item, int32_t held, int32_t MAXLEFT);
  void SHOWPORTED(std::string_view item, int32_t PORTITEM);
  void PORTMSG(std::string_view item, int32_t PORTITEM);
  // Draws on the random generator, so a second call may give another fee. run() calls it once and
  // keeps the result in PORTCOST.
  int32_t GETCOSTS() { return port_fee(PORTED, ctx_.rng, ctx_.clock); }
  // Every line of the sheet in order, for the confirmation and the notice.
  template <class Each>
  void each_item(Each each) const;
  // Whether the receiver chosen is still the captain in his record.
  bool still_there(const PLAYREC& rec) const;

  DoorContext& ctx_;
  const int TOPLAYER;
  PORTREC PORTED;
  // Adds up unlike things, credits with ships and tons, so it serves just to tell whether anything
  // was chosen at all.
  int64_t TOTALPORTED = 0;
  int32_t MAXPORT = 0;
  // Room the receiver still has while the sheet is filled in; it grows with freighters sent and
  // shrinks with each cargo.
  int32_t LEFTPORT = 0;
  int32_t PORTCOST = 0;
  // Copy of the name taken at the start, since PLAYER2 is a shared buffer that is handed out again
  // at delivery.
  globals::PString<35> receiver_name_;
};

// The narrowing cast relies on PORTING having let through only numbers from 1 to 99.
int32_t Shipment::GETAVAILPORT() {
  globals::FPLAYER2(ctx_, static_cast<uint8_t>(TOPLAYER));
  return free_room(ctx_.PLAYER2);
}

// Asks nothing when there is none to send. The result always lies between 0 and held, and is added
// to the running total.
int32_t Shipment::GETPORTED(std::string_view item, int32_t held) {
  if (held <= 0) return 0;
  part(ctx_, kCyan, "You have " + num(held) + " " + std::string(item) + ", How many will you port? [RETURN=NONE] ");
  int32_t answer = std::max(utility::GETNUMBER(ctx_, digits(held)), 0);
  // An answer of the right length can still be too large: 999 has as many digits as a stock of
  // 500.
  if (answer > held) {
    say(ctx_, "   ...sorry captain, you only had " + num(held) + " to port...");
    answer = held;
  }
  TOTALPORTED += answer;
  return answer;
}

// Limits the answer twice, to what the sender holds and then to what the receiver can carry. With
// 300 held and room for 120, an answer of 500 becomes 300 and then 120.
int32_t Shipment::GETPORTED2(std::string_view item, int32_t held, int32_t MAXLEFT) {
  if (held <= 0 || MAXLEFT <= 0) return 0;
  blank(ctx_);
  line(ctx_, kCyan, "....The receiving party may carry " + num(MAXLEFT) + " tons.");
  part(ctx_, kCyan, "You have " + num(held) + " " + std::string(item) + ", How many will you port? [RETURN=NONE] ");
  int32_t answer = std::max(utility::GETNUMBER(ctx_, digits(held)), 0);
  if (answer > held) {
    say(ctx_, "   ...sorry captain, you only had " + num(held) + " to port...");
    answer = held;
  }
  if (answer > MAXLEFT) {
    say(ctx_, "   ...sorry Captain they could not carry that much!...");
    answer = MAXLEFT;
  }
  TOTALPORTED += answer;
  return answer;
}

// Shows one line of the sheet to the sender. Zero amounts are dropped here, as in PORTMSG, because
// each_item passes every item whether chosen or not.
void Shipment::SHOWPORTED(std::string_view item, int32_t PORTITEM) {
  if (PORTITEM > 0) line(ctx_, kCyan, "      " + PIC(PORTITEM) + " " + std::string(item));
}

void Shipment::PORTMSG(std::string_view item, int32_t PORTITEM) {
  if (PORTITEM > 0) utility::HAPPANED(ctx_, TOPLAYER, "      " + PIC(PORTITEM) + " " + std::string(item));
}

// Both the confirmation and the receiver's notice walk the sheet through here, so an item added to
// it must be added here to appear in either.
template <class Each>
void Shipment::each_item(Each each) const {
  each("Credits", PORTED.MONEY);
  each("Cruisers", PORTED.CRUISERS);
  each("Freighters", PORTED.FREIGHTERS);
  each("Colonists", PORTED.COLONISTS);
  each("Solders", PORTED.SOLDERS);
  each("Troop Transports", PORTED.TRANSPORTS);
  for (int i = 0; i < 14; ++i)
    each("Tons of " + std::string(globals::commodity_name(i)), PORTED.COMMODITIES[static_cast<size_t>(i)]);
  each("Sector Mines", PORTED.MINES);
  each("Planetary transmitting devices", PORTED.HOMERS);
}

// The name is compared because a player number can pass to a new captain, who must not receive
// goods meant for the old one.
bool Shipment::still_there(const PLAYREC& rec) const {
  return !rec.DEAD && !globals::is_free_record(rec) && rec.NAME == receiver_name_;
}

// Fills in the sheet, quotes the fee, asks for confirmation, delivers to the receiver and then
// takes goods and fee from the sender. Every early return comes before the first change to either
// record.
void Shipment::run() {
  PLAYREC& me = ctx_.CURRENTPLYR;
  INITPORT();
  MAXPORT = LEFTPORT = GETAVAILPORT();
  receiver_name_ = ctx_.PLAYER2.NAME;
  blank(ctx_);
  say(ctx_, "Records indicate you may port a maximum tonnage of " + num(MAXPORT) + " tons");
  TOTALPORTED = 0;
  blank(ctx_);
  PORTED.MONEY = GETPORTED("Credits", me.MONEY);
  PORTED.CRUISERS = GETPORTED("Cruisers", me.CRUISERS);
  PORTED.FREIGHTERS = GETPORTED("Freighters", me.FREIGHTERS);
  PORTED.COLONISTS = GETPORTED("Colonists", me.COLONISTS);
  PORTED.SOLDERS = GETPORTED("Solders", me.SOLDERS);
  PORTED.TRANSPORTS = GETPORTED("Troop Transports", me.TRANSPORTS);
  // Freighters sent bring their holds with them.
  LEFTPORT = globals::saturate_longint(int64_t{LEFTPORT} + int64_t{PORTED.FREIGHTERS} * 100);
  // Stops asking once the receiver is full. GETPORTED2 keeps each amount within LEFTPORT, so the
  // subtraction cannot take it below zero.
  for (int i = 0; i < 14 && LEFTPORT > 0; ++i) {
    const auto n = static_cast<size_t>(i);
    PORTED.COMMODITIES[n] =
        GETPORTED2("Tons of " + std::string(globals::commodity_name(i)), me.COMMODITIES[n], LEFTPORT);
    LEFTPORT -= PORTED.COMMODITIES[n];
  }
  PORTED.MINES = GETPORTED("Sector Mines", me.MINES);
  PORTED.HOMERS = GETPORTED("transmitting devices", me.HOMERS);
  if (TOTALPORTED <= 0) return;

  blank(ctx_);
  PORTCOST = GETCOSTS();
  say(ctx_, "Cargo Officer to Captain, Please confirm release of these goods:");
  each_item([&](std::string_view item, int32_t amount) { SHOWPORTED(item, amount); });
  // The fee is paid from what remains after the credits being sent: with 10000 aboard and 9500 on
  // the sheet, a fee of 600 is refused.
  if (int64_t{me.MONEY} - PORTED.MONEY < PORTCOST) {
    say(ctx_, "Sorry, You can't Afford our fees!!...");
    return;
  }
  say(ctx_, "TOTAL FEE FOR PORTING These will be " + PIC(PORTCOST) + "Cr's");
  part(ctx_, kCyan, "Confirmed? [y/N] ");
  // Anything but Y calls the shipment off, RETURN included, as the [y/N] prompt promises.
  if (utility::YES_NO(ctx_) != "Y") {
    say(ctx_, "Changed your mind at the last moment, Huh, Captain?");
    say(ctx_, "Very Well, If you need us again, just shout...");
    blank(ctx_);
    return;
  }
  part(ctx_, kWhite, "Roger Captain, Sending Ordered cargo over to shipping...");

  // The receiver as he is in the file now: one who died or whose record was
  // freed meanwhile receives nothing, and nothing leaves the caller's ship.
  bool gone = false;
  const bool delivered = globals::modify_player(ctx_, TOPLAYER, ctx_.PLAYER2, [&](PLAYREC& rec) {
    // Set inside the callback so that the failure message can tell a vanished captain from one
    // whose record could not take the goods.
    gone = !still_there(rec);
    return !gone && receive_sheet(rec, PORTED);
  });
  if (!delivered) {
    blank(ctx_);
    say(ctx_, gone ? "Sorry, the receiving party can no longer be found, the goods stay aboard!"
                   : "Sorry, the receiving party can not hold that much, the goods stay aboard!");
    return;
  }
  utility::HAPPANED(ctx_, TOPLAYER, comkit::CHANGECASE(me.ALIAS.str()) + " PORTED you the following goods:");
  each_item([&](std::string_view item, int32_t amount) { PORTMSG(item, amount); });
  // Uses the sheet and fee exactly as confirmed, and runs only after delivery succeeded, so a
  // refused shipment costs the sender nothing.
  send_sheet(me, PORTED, PORTCOST);
  globals::UPDATEPLAYER(ctx_, me, ctx_.PLAYERNUM);
  say(ctx_, "Porting Now complete.");
}

}  // namespace

void DOPORT(DoorContext& ctx, int TOPLAYER) { Shipment(ctx, TOPLAYER).run(); }

// Chooses the receiver and checks him against the player list in memory; the record itself is
// checked again at delivery.
void PORTING(DoorContext& ctx) {
  say(ctx, "ACME Cargo Company here captain, Our Motto: We Port ANYTHING, ANYWHERES!");
  utility::LISTPLAYERS(ctx);
  blank(ctx);
  part(ctx, kCyan, " PORT Goods to Which captain? [RETURN or 0 to ABORT] ");
  const int32_t to = utility::GETNUMBER(ctx, 3);
  // The range must be checked before the number indexes PLAYERDATA. A 0 or an empty answer ends
  // here as well.
  if (to < 1 || to > 99) {
    say(ctx, "Sorry, No such captain found!");
    return;
  }
  const globals::MEMPLR& m = ctx.PLAYERDATA[static_cast<size_t>(to)];
  // Slots with a name shorter than two characters, the caller himself and dead captains all get
  // the same answer.
  if (utility::RTRIM(m.PNAME.str()).size() < 2 || to == ctx.PLAYERNUM || m.PDEAD) {
    say(ctx, "Sorry, No such captain found!");
    blank(ctx);
    return;
  }
  blank(ctx);
  say(ctx, " PORTING TO " + m.PALIAS.str());
  DOPORT(ctx, to);
}

}  // namespace door::shops
