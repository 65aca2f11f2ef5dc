// fsnode: a node for the tests, doing through the record layer what a
// door's shops and cargo company do to shared records, as fast as it can
// and from its own process, so that several of them (and real doors) can be
// set against each other on one game directory.
//
//   fsnode play N  buy PLANET COMMODITY TIMES PRICE  give N MONEY COMMODITY UNITS TIMES
//          spend MONEY TIMES  ready  await  sleep MS
//
// At the end it says how long it held a record lock at the most.
// The commands run in order, each answered by a line on standard output;
// the node joins the game first, as a call does ("maintained" and exit 0
// while the game is maintained). play claims captain N for the node
// ("busy" and exit 3 when another program plays him).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "comkit/ending.h"
#include "comkit/memory_line.h"
#include "globals/context.h"
#include "globals/nodes.h"

namespace {

using globals::PLANETREC;
using globals::PLAYREC;

void say(const std::string& line) {
  std::cout << line << std::endl;
}

// The longest a record lock of this node was held: from the moment the
// change starts (the lock just taken) to the return of modify_* (written
// and released). The own captain's merged write holds its record the same
// way, around one read and one write.
using Clock = std::chrono::steady_clock;
Clock::duration longest_hold{};
Clock::time_point change_started;

void started() { change_started = Clock::now(); }
void ended() { longest_hold = std::max(longest_hold, Clock::now() - change_started); }

void write_own(globals::Context& ctx) { globals::UPDATEPLAYER(ctx, ctx.CURRENTPLYR, ctx.PLAYERNUM); }

int number(const std::vector<std::string>& args, size_t& i) {
  if (i >= args.size()) throw std::runtime_error("a number is missing");
  return std::stoi(args[i++]);
}

// One unit bought at a time, as a caller buying the last units would: the
// planet's stock as it is now, the owner paid, the buyer's own record
// merged with whatever other nodes did to him.
void buy(globals::Context& ctx, int planet, int commodity, int times, int price) {
  const auto c = static_cast<size_t>(commodity);
  int bought = 0;
  for (int k = 0; k < times; ++k) {
    PLANETREC rec;
    const bool got = globals::modify_planet(ctx, planet, rec, [&](PLANETREC& p) {
      started();
      if (p.COMMODITIES[c] <= 0) return false;
      --p.COMMODITIES[c];
      return true;
    });
    ended();
    if (!got) break;
    ++bought;
    const int owner = rec.CONTROL;
    if (owner >= 1 && owner <= globals::MAXPLYRS && owner != ctx.PLAYERNUM) {
      globals::modify_player(ctx, owner, ctx.PLAYER2, [&](PLAYREC& p) {
        started();
        p.MONEY += price;
        return true;
      });
      ended();
    }
    ctx.CURRENTPLYR.COMMODITIES[c] += 1;
    if (owner != ctx.PLAYERNUM) ctx.CURRENTPLYR.MONEY -= price;
    write_own(ctx);
  }
  say("bought " + std::to_string(bought));
}

// Goods ported to captain n, the receiver first, as the cargo company does.
void give(globals::Context& ctx, int n, int money, int commodity, int units, int times) {
  const auto c = static_cast<size_t>(commodity);
  for (int k = 0; k < times; ++k) {
    globals::modify_player(ctx, n, ctx.PLAYER2, [&](PLAYREC& p) {
      started();
      p.MONEY += money;
      p.COMMODITIES[c] += units;
      return true;
    });
    ended();
    ctx.CURRENTPLYR.MONEY -= money;
    ctx.CURRENTPLYR.COMMODITIES[c] -= units;
    write_own(ctx);
  }
  say("given");
}

void spend(globals::Context& ctx, int money, int times) {
  for (int k = 0; k < times; ++k) {
    ctx.CURRENTPLYR.MONEY -= money;
    write_own(ctx);
  }
  say("spent");
}

int run(globals::Context& ctx, const std::vector<std::string>& args) {
  if (ctx.node_locks.join_game() != globals::NodeLocks::Join::Joined) {
    say("maintained");
    return 0;
  }
  if (!ctx.PLAYERS.open(globals::kPlayersFile) || !ctx.PLANETFILE.open(globals::kPlanetFile)) {
    say("no universe");
    return 4;
  }
  globals::INITPLAYERS(ctx);
  for (size_t i = 0; i < args.size();) {
    const std::string cmd = args[i++];
    if (cmd == "play") {
      const int n = number(args, i);
      if (!ctx.node_locks.claim_captain(n)) {
        say("busy");
        return 3;
      }
      ctx.PLAYERNUM = static_cast<int16_t>(n);
      ctx.PLAYERS.read(static_cast<size_t>(n), ctx.CURRENTPLYR);
      globals::play_captain(ctx, n);
      say("playing " + std::to_string(n));
    } else if (cmd == "buy") {
      const int planet = number(args, i), commodity = number(args, i), times = number(args, i);
      buy(ctx, planet, commodity, times, number(args, i));
    } else if (cmd == "give") {
      const int n = number(args, i), money = number(args, i), commodity = number(args, i);
      const int units = number(args, i);
      give(ctx, n, money, commodity, units, number(args, i));
    } else if (cmd == "spend") {
      const int money = number(args, i);
      spend(ctx, money, number(args, i));
    } else if (cmd == "ready") {
      say("ready");
    } else if (cmd == "await") {
      std::string line;
      std::getline(std::cin, line);
      say("go");
    } else if (cmd == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(number(args, i)));
      say("slept");
    } else {
      say("unknown command " + cmd);
      return 2;
    }
  }
  say("longest hold " + std::to_string(std::chrono::duration<double, std::milli>(longest_hold).count()) + " ms");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  globals::Context ctx(comkit::Hooks{}, std::make_unique<comkit::MemoryLine>());
  int code = 0;
  const comkit::Ending ending = comkit::run_guarded([&] { code = run(ctx, std::vector<std::string>(argv + 1, argv + argc)); });
  if (ending.runtime_error) {
    std::cerr << "fsnode: " << ending.what << std::endl;
    return comkit::exit_code_of(ending);
  }
  return ending.code != 0 ? ending.code : code;
}
