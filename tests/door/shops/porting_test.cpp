// The cargo company: choosing the receiver, the sheet with the receiver's
// room shared over the commodities, the fee, every good conserved, the
// receiver's notice, and a receiver gone before the goods leave.
#include <gtest/gtest.h>

#include "tests/door/shops/fixture.h"

namespace {

using globals::PLAYREC;
using trade_test::kMe;
using trade_test::universe;

// This number is also what the sender types to choose him, and the ending of his notice file,
// PLAYERS.5.
constexpr int kBob = 5;

// ZED (3) sends; BOB (5) receives, with one freighter holding 60 ORE: room 40.
testing_support::MiniUniverse port_universe() {
  auto u = universe();
  PLAYREC& me = u.players[kMe];
  me.MONEY = 100000;
  // Ten tons more than the receiver has room for, so a full shipment of ORE must be cut to 40 and
  // leaves no room for the FOOD at index 2.
  me.COMMODITIES[0] = 50;
  me.COMMODITIES[2] = 30;
  me.MINES = 2;
  me.HOMERS = 3;
  PLAYREC& bob = testing_support::make_captain(u, kBob, "BOB");
  bob.NAME = "BOB BROWN";
  // A freighter carries 100 tons, so one freighter with 60 aboard leaves 40.
  bob.COMMODITIES[0] = 60;
  return u;
}

// Builds a fresh harness from the universe as it stands. A later change to the universe reaches
// the game only through another call.
std::unique_ptr<testing_support::DoorHarness> office(const testing_support::MiniUniverse& u) {
  auto h = std::make_unique<testing_support::DoorHarness>(u, testing_support::DoorHarness::Options{.ansi = 0});
  h->play_as(kMe);
  return h;
}

// The first draw of 0..9999 of the harness's generator: the fee's random part.
int32_t fee_draw() {
  comkit::Hooks hooks;
  // Has to equal the seed the harness uses when none is given, as in office. The fee's random part
  // must also be the first draw of the run, or the expected fees would be off.
  hooks.seed = 1;
  comkit::Rng rng(hooks);
  return static_cast<int32_t>(rng.random(10000));
}

// The caller's own number, 3, is missing from the listing: he cannot ship to himself.
const std::string kChoice =
    "ACME Cargo Company here captain, Our Motto: We Port ANYTHING, ANYWHERES!\r\n"
    "\r\n"
    "other Captaincy listing...\r\n"
    "  2.  MALACHI...With a fleet of ???? Cruisers\r\n"
    "  5.  BOB...With a fleet of ???? Cruisers\r\n"
    "\r\n"
    " PORT Goods to Which captain? [RETURN or 0 to ABORT] ";

// Every count a shipment moves, summed over sender and receiver.
std::vector<int64_t> goods(const PLAYREC& a, const PLAYREC& b) {
  // Widened before adding so that two large 32-bit counts cannot overflow. Money comes first, and
  // the whole shipment test relies on that to put the fee back.
  std::vector<int64_t> g = {int64_t{a.MONEY} + b.MONEY,           int64_t{a.CRUISERS} + b.CRUISERS,
                            int64_t{a.FREIGHTERS} + b.FREIGHTERS, int64_t{a.COLONISTS} + b.COLONISTS,
                            int64_t{a.SOLDERS} + b.SOLDERS,       int64_t{a.TRANSPORTS} + b.TRANSPORTS,
                            int64_t{a.MINES} + b.MINES,           int64_t{a.HOMERS} + b.HOMERS};
  for (size_t i = 0; i < 14; ++i) g.push_back(int64_t{a.COMMODITIES[i]} + b.COMMODITIES[i]);
  return g;
}

TEST(Porting, AWholeShipmentConservesEveryGood) {
  auto h = office(port_universe());
  const auto before = goods(h->player(kMe), h->player(kBob));
  // Receiver, credits, cruisers, no freighters, ORE, mines, homers, then the confirmation. FOOD
  // gets no prompt, since the ORE has used up the room.
  h->keys("5\r20000\r10\r\r50\r2\r3\ry");
  EXPECT_EQ(h->run(door::shops::PORTING), -1);
  // 5000 for the credits, 50 for the cruisers, 10000 for the ORE, 20000 for the mines and 1500
  // fixed make 36550, plus the random part. The ORE is charged at the 40 tons accepted, not the 50
  // asked for.
  const int32_t fee = 20000 / 4 + 10 * 5 + 40 * 250 + 2 * 10000 + fee_draw() + 1500;
  EXPECT_EQ(h->take(), kChoice +
                           "5\r\n"
                           "\r\n"
                           " PORTING TO BOB\r\n"
                           "\r\n"
                           "Records indicate you may port a maximum tonnage of 40 tons\r\n"
                           "\r\n"
                           "You have 100000 Credits, How many will you port? [RETURN=NONE] 20000\r\n"
                           "You have 100 Cruisers, How many will you port? [RETURN=NONE] 10\r\n"
                           "You have 1 Freighters, How many will you port? [RETURN=NONE] \r\n"
                           "\r\n"
                           "....The receiving party may carry 40 tons.\r\n"
                           "You have 50 Tons of ORE            , How many will you port? [RETURN=NONE] 50\r\n"
                           "   ...sorry Captain they could not carry that much!...\r\n"
                           "You have 2 Sector Mines, How many will you port? [RETURN=NONE] 2\r\n"
                           "You have 3 transmitting devices, How many will you port? [RETURN=NONE] 3\r\n"
                           "\r\n"
                           "Cargo Officer to Captain, Please confirm release of these goods:\r\n"
                           "          20,000 Credits\r\n"
                           "              10 Cruisers\r\n"
                           "              40 Tons of ORE            \r\n"
                           "               2 Sector Mines\r\n"
                           "               3 Planetary transmitting devices\r\n"
                           "TOTAL FEE FOR PORTING These will be " +
                           trade_test::shown(fee) +
                           "Cr's\r\n"
                           "Confirmed? [y/N] Y\r\n"
                           "Roger Captain, Sending Ordered cargo over to shipping...Porting Now complete.\r\n");
  const PLAYREC me = h->player(kMe), bob = h->player(kBob);
  // The fee is paid on top of the credits sent, and the receiver gets his 20000 in full.
  EXPECT_EQ(me.MONEY, 100000 - 20000 - fee);
  EXPECT_EQ(bob.MONEY, 1234 + 20000);
  EXPECT_EQ(me.CRUISERS, 90);
  EXPECT_EQ(bob.CRUISERS, 110);
  EXPECT_EQ(me.COMMODITIES[0], 10);
  EXPECT_EQ(bob.COMMODITIES[0], 100);
  EXPECT_EQ(bob.MINES, 2);
  EXPECT_EQ(bob.HOMERS, 3);
  auto after = goods(me, bob);
  after[0] += fee;  // the fee goes to the company
  EXPECT_EQ(after, before);
  // The notice repeats the goods of the confirmation sheet but leaves out the fee.
  EXPECT_EQ(h->dir().read("PLAYERS.5"),
            "ZED PORTED you the following goods:\r\n"
            "          20,000 Credits\r\n"
            "              10 Cruisers\r\n"
            "              40 Tons of ORE            \r\n"
            "               2 Sector Mines\r\n"
            "               3 Planetary transmitting devices\r\n");
}

TEST(Porting, NoSuchCaptain) {
  auto u = port_universe();
  // A copy of a valid receiver, so being dead is the one thing that can rule him out.
  u.players[7] = u.players[kBob];
  u.players[7].DEAD = true;
  u.players[8].NAME = "X";  // too short to be anybody
  // Answers that are no number or out of range end at once. The numbers 3, 7, 8 and 9 name a slot
  // that turns out unfit, and their refusal is followed by a blank line.
  const struct {
    std::string keys, answer;
  } cases[] = {
      {"\r", "\r\nSorry, No such captain found!\r\n"},      {"0\r", "0\r\nSorry, No such captain found!\r\n"},
      {"100\r", "100\r\nSorry, No such captain found!\r\n"}, {"-5\r", "-5\r\nSorry, No such captain found!\r\n"},
      {"bob\r", "BOB\r\nSorry, No such captain found!\r\n"}, {"3\r", "3\r\nSorry, No such captain found!\r\n\r\n"},
      {"7\r", "7\r\nSorry, No such captain found!\r\n\r\n"}, {"8\r", "8\r\nSorry, No such captain found!\r\n\r\n"},
      {"9\r", "9\r\nSorry, No such captain found!\r\n\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    auto h = office(u);
    h->keys(c.keys);
    EXPECT_EQ(h->run(door::shops::PORTING), -1);
    const std::string out = h->take();
    EXPECT_TRUE(out.ends_with(" PORT Goods to Which captain? [RETURN or 0 to ABORT] " + c.answer)) << out;
  }
}

// Skips the choice of receiver, so the keys begin with the credits prompt.
std::string run_doport(testing_support::DoorHarness& h, const std::string& keys) {
  h.keys(keys);
  EXPECT_EQ(h.run([](door::DoorContext& ctx) { door::shops::DOPORT(ctx, kBob); }), -1);
  return h.take();
}

TEST(Porting, NothingChosenEndsSilently) {
  auto h = office(port_universe());
  // Zero, a negative number and a bare Enter all count as none. With no ORE taken the room stays
  // open, so FOOD is asked for as well, making seven prompts. The run stops after the last,
  // without a sheet or a confirmation.
  const std::string out = run_doport(*h, "0\r-4\r\r\r\r\r\r");
  EXPECT_TRUE(out.ends_with("You have 3 transmitting devices, How many will you port? [RETURN=NONE] \r\n")) << out;
  EXPECT_EQ(h->player(kMe).MONEY, 100000);
  EXPECT_FALSE(h->dir().exists("PLAYERS.5"));
}

TEST(Porting, AllOnesCreditsLeaveNothingForTheFee) {
  auto h = office(port_universe());
  // The credits alone cost 100000 / 4 = 25000 and the fixed part 1500, while nothing is left once
  // they are set aside. The refusal comes before any confirmation and moves nothing.
  const std::string out = run_doport(*h, "100000\r\r\r\r\r\r\r");
  EXPECT_TRUE(out.ends_with("         100,000 Credits\r\nSorry, You can't Afford our fees!!...\r\n")) << out;
  EXPECT_EQ(h->player(kMe).MONEY, 100000);
  EXPECT_EQ(h->player(kBob).MONEY, 1234);
}

TEST(Porting, OnlyYesConfirms) {
  // A bare Enter takes the default shown in capitals, and both answers are echoed as N.
  for (const std::string answer : {"\r", "n"}) {
    auto h = office(port_universe());
    // Homers alone are enough to bring up the sheet and the question.
    const std::string out = run_doport(*h, "\r\r\r\r\r\r3\r" + answer);
    EXPECT_TRUE(out.ends_with("Confirmed? [y/N] N\r\n"
                              "Changed your mind at the last moment, Huh, Captain?\r\n"
                              "Very Well, If you need us again, just shout...\r\n\r\n"))
        << out;
    EXPECT_EQ(h->player(kMe).HOMERS, 3);
    EXPECT_EQ(h->player(kMe).MONEY, 100000);
  }
}

TEST(Porting, HomersAloneCostTheFixedFeeAndTheRandomPart) {
  auto h = office(port_universe());
  run_doport(*h, "\r\r\r\r\r\r3\ry");
  // The homers add nothing to the fee themselves.
  EXPECT_EQ(h->player(kMe).MONEY, 100000 - 1500 - fee_draw());
  EXPECT_EQ(h->player(kMe).HOMERS, 0);
  EXPECT_EQ(h->player(kBob).HOMERS, 3);
}

TEST(Porting, TheReceiversRoomAndFreightersSentWithTheCargo) {
  // No freighters at the other end and none sent: no commodity prompts.
  auto u = port_universe();
  u.players[kBob].FREIGHTERS = 0;
  // No freighters and no cargo: the room is exactly 0, the limit at which commodities stop being
  // offered.
  u.players[kBob].COMMODITIES[0] = 0;
  auto h = office(u);
  // Five prompts remain: credits, cruisers, freighters, mines and homers.
  std::string out = run_doport(*h, "\r\r\r\r\r");
  EXPECT_NE(out.find("maximum tonnage of 0 tons"), std::string::npos);
  EXPECT_EQ(out.find("Tons of"), std::string::npos);

  // More cargo than holds: a negative tonnage, and still no prompt.
  u.players[kBob].COMMODITIES[0] = 120;
  // One freighter carries 100 against 120 aboard, so the room comes out as -20.
  u.players[kBob].FREIGHTERS = 1;
  h = office(u);
  out = run_doport(*h, "\r\r\r\r\r");
  EXPECT_NE(out.find("maximum tonnage of -20 tons"), std::string::npos);
  EXPECT_EQ(out.find("Tons of"), std::string::npos);

  // Three freighters sent to a full receiver carry 300 tons, from ORE on.
  u.players[kBob].COMMODITIES[0] = 100;
  u.players[kMe].FREIGHTERS = 5;
  u.players[kMe].COMMODITIES[0] = 250;
  u.players[kMe].COMMODITIES[2] = 70;
  h = office(u);
  // Room counts the freighters sent: (1 + 3) * 100 - 100 = 300. The 500 ORE is cut to the 250
  // aboard, which leaves 50. The 80 FOOD is cut twice, to the 70 aboard and then to that 50.
  out = run_doport(*h, "\r\r3\r500\r80\r\r\ry");
  EXPECT_NE(out.find("....The receiving party may carry 300 tons.\r\n"
                     "You have 250 Tons of ORE            , How many will you port? [RETURN=NONE] 500\r\n"
                     "   ...sorry captain, you only had 250 to port...\r\n"
                     "\r\n"
                     "....The receiving party may carry 50 tons.\r\n"
                     "You have 70 Tons of FOOD           , How many will you port? [RETURN=NONE] 80\r\n"
                     "   ...sorry captain, you only had 70 to port...\r\n"
                     "   ...sorry Captain they could not carry that much!...\r\n"
                     "You have 2 Sector Mines"),
            std::string::npos)
      << out;
  const PLAYREC me = h->player(kMe), bob = h->player(kBob);
  EXPECT_EQ(me.FREIGHTERS, 2);
  EXPECT_EQ(bob.FREIGHTERS, 4);
  // 100 + 250 ORE and 50 FOOD come to 400, just what his four freighters carry.
  EXPECT_EQ(bob.COMMODITIES[0], 350);
  EXPECT_EQ(bob.COMMODITIES[2], 50);
  EXPECT_EQ(me.COMMODITIES[2], 20);
  // He keeps cargo beyond what his two freighters hold.
  EXPECT_EQ(me.COMMODITIES[0], 0);
}

TEST(Porting, AReceiverWhoDiedOrWasFreedMeanwhileGetsNothingAndNothingLeaves) {
  // Three ways the chosen slot can stop being the same captain. In the last one the slot holds a
  // living captain, so the name has to be compared as well.
  const std::function<void(PLAYREC&)> changes[] = {
      [](PLAYREC& p) { p.DEAD = true; },
      [](PLAYREC& p) { p = globals::blank_player(); },
      [](PLAYREC& p) { p.NAME = "NEW CALLER"; },  // freed and taken by someone else
  };
  for (const auto& change : changes) {
    auto h = office(port_universe());
    const PLAYREC me_before = h->player(kMe);
    h->keys("20000\r\r\r\r\r\r");
    // The change falls at the last prompt, before the confirmation, so the shipment passes this
    // test only if the receiver is read again before anything moves.
    trade_test::meanwhile(*h, [&] { trade_test::rewrite_player(*h, kBob, change); }, "\ry");
    // Worked out before the run, from the record as it still stands, so that it holds the change
    // alone and nothing the shipment might add.
    const PLAYREC bob_before = [&] {
      PLAYREC p = h->player(kBob);
      change(p);
      return p;
    }();
    EXPECT_EQ(h->run([](door::DoorContext& ctx) { door::shops::DOPORT(ctx, kBob); }), -1);
    EXPECT_TRUE(h->take().ends_with(
        "Roger Captain, Sending Ordered cargo over to shipping...\r\n"
        "Sorry, the receiving party can no longer be found, the goods stay aboard!\r\n"));
    // The empty second record adds the same to both sides, so this compares the sender's own
    // goods. Money is among them, which shows that no fee was taken.
    EXPECT_EQ(goods(h->player(kMe), {}), goods(me_before, {}));
    EXPECT_EQ(h->ctx().CURRENTPLYR.MONEY, 100000);
    // Comparing the encoded records covers all stored fields, including those that goods leaves
    // out.
    EXPECT_EQ(globals::encode_record(h->player(kBob)), globals::encode_record(bob_before));
    EXPECT_FALSE(h->dir().exists("PLAYERS.5"));
  }
}

TEST(Porting, AShipmentTheReceiverCannotCountIsRefusedWhole) {
  auto u = port_universe();
  // Leaves space for 10 more credits, so the 11 sent below are one too many for a 32-bit count.
  u.players[kBob].MONEY = INT32_MAX - 10;
  auto h = office(u);
  const std::string out = run_doport(*h, "11\r5\r\r\r\r\r\ry");
  EXPECT_TRUE(out.ends_with("Sorry, the receiving party can not hold that much, the goods stay aboard!\r\n")) << out;
  EXPECT_EQ(h->player(kBob).MONEY, INT32_MAX - 10);
  // The five cruisers would have fitted, but they stay behind too: all goods are checked before
  // the first is moved.
  EXPECT_EQ(h->player(kBob).CRUISERS, 100);
  EXPECT_EQ(h->player(kMe).MONEY, 100000);
  EXPECT_EQ(h->player(kMe).CRUISERS, 100);
}

}  // namespace
