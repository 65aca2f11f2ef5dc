// A small model of the battle, written from the rules round by round: for
// sound records and a fixed seed it gives the screen (without colours), the
// records and the news the battle must leave. The attacker answers "C"
// (and Return) whenever asked.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "comkit/platform.h"
#include "globals/records.h"
#include "tests/support/door_harness.h"
#include "utility/prompts.h"

namespace battle_model {

using globals::PLAYREC;
using globals::Real6;

inline const std::string kOnline =
    "\r\n                          WEAPONS coming ON-LINE!\r\n"
    "                ****SHIELDS Powered UP, ATTACK COMMENCING!!*4***\r\n\r\n";
inline const std::string kClear = "\x1b[2J\r\n";
inline const std::string kWait = "                     [Press any key to CONTINUE]\r\n";
// The options asked and answered "C": the answer is a line of one character,
// echoed and ended by Return.
inline const std::string kOptionsC =
    "\r\nATT ATTACK OPTIONS: \r\n     [R]etreat        [C]ontinue        [S]tatus      [T]O THE DEATH!\r\nC\r\n\r\n";

struct Fleet {
  int32_t cruisers, shields;
  int type, efficiency, experience;
};

inline PLAYREC& captain(testing_support::MiniUniverse& u, int n, const std::string& alias, const Fleet& f) {
  PLAYREC& p = testing_support::make_captain(u, n, alias);
  p.NAME = alias + " NAME";
  p.CRUISERS = f.cruisers;
  p.SHIELDS = f.shields;
  p.WEAPONTYPE = static_cast<uint8_t>(f.type);
  p.WEAPON_EFFECT = static_cast<uint8_t>(f.efficiency);
  p.EXPERIENCE = static_cast<uint8_t>(f.experience);
  return p;
}

struct Course {
  std::string screen;
  PLAYREC attacker, defender;
  std::vector<std::string> news;
  int exit_code = -1;
  int rounds = 0;
  int waits = 0;  // keys the misfires' pauses take before the first round
};

// Item i (0..17) of the salvage order: freighters, transports, colonists,
// soldiers, commodities 0 to 13.
inline int32_t& item(PLAYREC& p, int i) {
  switch (i) {
    case 0: return p.FREIGHTERS;
    case 1: return p.TRANSPORTS;
    case 2: return p.COLONISTS;
    case 3: return p.SOLDERS;
    default: return p.COMMODITIES[static_cast<size_t>(i - 4)];
  }
}

// `d_is_stored`: the defender is a captain of the file (not the police or
// pirates' spare record).
inline Course model(comkit::Rng& r, PLAYREC a, PLAYREC d, bool continuous, bool d_is_stored = true) {
  Course c;
  std::string& out = c.screen;
  auto line = [&](const std::string& s) { out += s + "\r\n"; };
  auto factor = [](const PLAYREC& p, int base) -> int32_t {
    if (p.WEAPONTYPE == 0) return 0;
    return static_cast<int32_t>((Real6(p.EXPERIENCE) + Real6(p.WEAPON_EFFECT) / Real6(100) * Real6(10) *
                                     Real6(p.WEAPONTYPE) + Real6(base))
                                    .trunc());
  };
  // Cruisers first, then shields; true when the target is destroyed.
  auto land = [](PLAYREC& t, int64_t h, int64_t& lost_c, int64_t& lost_s) {
    if (t.CRUISERS > h) {
      lost_c = h;
      t.CRUISERS -= static_cast<int32_t>(h);
      h = 0;
    } else {
      lost_c = t.CRUISERS;
      h -= t.CRUISERS;
      t.CRUISERS = 0;
    }
    if (t.SHIELDS >= h) {
      lost_s = h;
      t.SHIELDS -= static_cast<int32_t>(h);
      return false;
    }
    lost_s = t.SHIELDS;
    t.SHIELDS = 0;
    t.DEAD = true;
    return true;
  };
  out += kOnline;
  c.news = {"From the farthest reaches of the FARSPAN comes a report of a MAJOR ",
            "BATTLE between the forces of " + a.ALIAS.str() + " and " + d.ALIAS.str()};
  auto misfire = [&](PLAYREC& p, const std::string& first, const std::string& second) {
    if (static_cast<int>(r.random(100)) + 1 > 100 - p.WEAPON_EFFECT) return;
    line("");
    line(first);
    line(second);
    p.WEAPONTYPE = p.WEAPON_EFFECT = 0;
    out += kWait;
    ++c.waits;
  };
  misfire(a, "You Feel a Rumble coming from the weapons section of your ship as your poorly",
          "maintained Weapons Explode while coming on-Line!!");
  const int32_t F1 = factor(a, 25);
  misfire(d, "You see a Brilliant ball of flame as your opponents",
          "poorly maintained Weapons Explode while coming on-Line!!");
  const int32_t F2 = factor(d, 30);
  a.WEAPON_EFFECT = a.WEAPON_EFFECT > a.WEAPONTYPE ? a.WEAPON_EFFECT - a.WEAPONTYPE : 0;
  d.WEAPON_EFFECT = d.WEAPON_EFFECT > 1 ? d.WEAPON_EFFECT - 1 : 0;
  int won = 0;
  while (!d.DEAD) {
    out += kClear;
    if (c.rounds == 20) {
      line("");
      line("Exhausted from a LONG and generally Fruitless battle, You both decide to");
      line("retreat and lick your wounds!");
      break;
    }
    ++c.rounds;
    int64_t d1 = 0, d2 = 0;
    if (static_cast<int32_t>(r.random(100)) <= F1) {
      const int64_t x = r.random(50);
      const int64_t y = r.random(a.WEAPONTYPE * a.WEAPONTYPE * a.WEAPONTYPE + 40);
      d2 = (Real6(x + a.EXPERIENCE) / Real6(100) * Real6(a.CRUISERS)).trunc() + a.WEAPONTYPE * y;
    }
    if (static_cast<int32_t>(r.random(100)) <= F2) {
      const int64_t x = r.random(60);
      const int64_t y = r.random(d.WEAPONTYPE * d.WEAPONTYPE * d.WEAPONTYPE + 40);
      d1 = (Real6(x + d.EXPERIENCE + 5) / Real6(100) * Real6(d.CRUISERS)).trunc() + d.WEAPONTYPE * y;
    }
    if (a.CRUISERS <= 0) d1 *= 3;
    if (d.CRUISERS <= 0) d2 *= 3;
    d1 = (Real6(d1 * d.WEAPON_EFFECT) / Real6(100)).trunc();
    d2 = (Real6(d2 * a.WEAPON_EFFECT) / Real6(100)).trunc();
    if (a.CRUISERS <= 0 && a.WEAPONTYPE == 0) d1 = a.SHIELDS + 100;
    if (d.CRUISERS <= 0 && d.WEAPONTYPE == 0) d2 = d.SHIELDS + 100;
    int64_t lc = 0, ls = 0;
    if (d2 == 0) {
      line(a.ALIAS.str() + " shot goes wide, NO DAMAGE!");
    } else {
      const bool killed = land(d, d2, lc, ls);
      line("TAC OFFICER Reports the Following Results:");
      if (lc > 0) line("   We have hit and destroyed " + std::to_string(lc) + " of their Cruisers");
      if (ls > 0) line("   Their shields show definite signs of damage!");
      if (killed) {
        won = 1;
        line("   Captain, THEIR COMMAND SHIP JUST BLEW UP, WE'VE WON!");
        // The salvage: FACTOR2 / FACTOR1 of each item, at most all of it (and
        // all of it against an attacker without a factor), one freighter and
        // one transport more.
        Real6 f = F1 == 0 ? Real6(1) : Real6(F2) / Real6(F1);
        if (f > Real6(1)) f = Real6(1);
        line("Tatical officer Capt'n, scanning opponents debris for any useable items..");
        for (int i = 0; i < 18; ++i) {
          const int32_t got = static_cast<int32_t>((Real6(item(d, i)) * f).trunc()) + (i < 2 ? 1 : 0);
          if (got > 0) line(utility::PIC(got) + " " + std::string(globals::DEBRISLIST[static_cast<size_t>(i + 1)]));
          item(a, i) += got;
        }
        c.news.push_back("With their superior tatics and weaponery, this opponent proved to ");
        c.news.push_back("no match for " + a.ALIAS.str() + " WILL Anybody be able to stop them?");
        c.news.push_back("");
      }
    }
    line("");
    if (d1 == 0) {
      line(d.ALIAS.str() + " shot goes wide, NO DAMAGE!");
    } else {
      const bool killed = land(a, d1, lc, ls);
      line("Damage Control Reports the Following Results:");
      if (lc > 0) line("   We Have bee hit and Lost " + std::to_string(lc) + " Cruisers");
      if (ls > 0) line("   Our shields are hit for " + std::to_string(ls) + " Units!");
      if (killed) {
        d.EXPERIENCE = static_cast<uint8_t>(std::min(255, d.EXPERIENCE + 2));
        // A stored captain salvages 1/RND of each item of the wreck, one
        // freighter and one transport more; police and pirates leave the
        // same shares as debris.
        for (int i = 0; i < 18; ++i) {
          int draw = 0;
          while (draw == 0) draw = static_cast<int>(r.random(100));
          const int32_t share = static_cast<int32_t>((Real6(item(a, i)) / Real6(draw)).trunc()) + (i < 2 ? 1 : 0);
          if (d_is_stored) item(d, i) += share;
        }
        line("   TOO BAD SUCKER, YOU JUST BLEW UP!");
        line("   please try again tomorrow....");
        c.news.push_back("This proved to be the most foolish action that " + a.ALIAS.str());
        c.news.push_back("could have taken as they were destroyed with no problems!");
        c.news.push_back("");
        line("");
        c.exit_code = 0;
        break;
      }
    }
    if (d.DEAD) break;
    if (continuous) {
      line(a.ALIAS.str() + " STATUS: ");
      line(utility::PIC(a.CRUISERS) + " CRUISERS  " + utility::PIC(a.SHIELDS) + " SHIELDS  ");
      line(d.ALIAS.str() + " STATUS: ");
      line(utility::PIC(d.CRUISERS) + " CRUISERS  " + utility::PIC(d.SHIELDS) + " SHIELDS  ");
      line("Kamikaze attack in progress, No Abort Possible!");
      line("");
    } else {
      line("");
      line(a.ALIAS.str() + " ATTACK OPTIONS: ");
      line("     [R]etreat        [C]ontinue        [S]tatus      [T]O THE DEATH!");
      line("C");
      line("");
    }
  }
  if (d.DEAD && c.exit_code == -1) a.EXPERIENCE = static_cast<uint8_t>(std::min(255, a.EXPERIENCE + won));
  c.attacker = a;
  c.defender = d;
  return c;
}

// The news items after the paper's heading.
inline std::vector<std::string> news_items(const testing_support::DoorHarness& h) {
  std::vector<std::string> lines;
  std::string all = h.dir().read("FSNEWS.ASC");
  size_t pos = 0;
  while (pos < all.size()) {
    size_t end = all.find("\r\n", pos);
    lines.push_back(all.substr(pos, end - pos));
    pos = end + 2;
  }
  // The five lines of the paper's heading.
  if (lines.size() >= 5) lines.erase(lines.begin(), lines.begin() + 5);
  return lines;
}

inline Course model(uint32_t seed, const PLAYREC& a, const PLAYREC& d, bool continuous, bool d_is_stored = true) {
  comkit::Hooks hooks;
  hooks.seed = seed;
  comkit::Rng r(hooks);
  return model(r, a, d, continuous, d_is_stored);
}

}  // namespace battle_model
