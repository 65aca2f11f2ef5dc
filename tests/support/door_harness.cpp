/*
 * Runs door routines against a small universe on disk and an in-memory line. The constructor
 * writes the files, builds the context around the line and loads the tables; play_as then picks
 * the captain, run calls a routine and take hands over its output. The player and planet readers
 * decode the files afresh, so they show what was saved, not what the context holds.
 */
#include "tests/support/door_harness.h"

#include <stdexcept>

#include "door/call/call.h"

namespace testing_support {

DoorHarness::DoorHarness(const MiniUniverse& u) : DoorHarness(u, Options{}) {}

DoorHarness::DoorHarness(const MiniUniverse& u, const Options& o)
    : remote_(o.remote) {
  write_universe(dir_, u);
  auto line = std::make_unique<comkit::MemoryLine>(std::string(), !o.remote);
  line->mirror = !o.remote;  // a remote caller's copy would hide the sysop-only lines
  // Taken before the move below, after which the context owns the line.
  line_ = line.get();
  ctx_ = std::make_unique<door::DoorContext>(
      comkit::Hooks{.nodelay = true, .seed = o.seed, .start_time = o.now, .clock_rate = o.clock_rate},
      std::move(line));
  door::DoorContext& c = *ctx_;
  c.LOCAL = !o.remote;
  c.ANSI = static_cast<uint8_t>(o.ansi);
  c.TIMEREMAINING = static_cast<int16_t>(o.minutes);
  c.USERFIRST = "JOHN";
  c.USERLAST = "SMITH";
  c.USERNAME = "JOHN SMITH";

  const int code = run(door::call::load_universe);
  if (code != -1) throw std::runtime_error("the universe did not load: exit code " + std::to_string(code));
  take();
  take_local();
  c.CURRENTBACK = 0;
  c.CURRENTFORE = 15;
  c.CURRENTBLINKIT = 0;
}

DoorHarness::~DoorHarness() = default;

void DoorHarness::play_as(int n) {
  door::DoorContext& c = *ctx_;
  c.PLAYERNUM = static_cast<int16_t>(n);
  if (!c.PLAYERS.read(static_cast<size_t>(n), c.CURRENTPLYR)) throw std::runtime_error("no captain record");
}

int DoorHarness::run(const std::function<void(door::DoorContext&)>& f) {
  int code = -1;
  try {
    f(*ctx_);
  } catch (const comkit::ProgramExit& e) {
    code = e.code;
  }
  // Flushed after the catch, so text written before a ProgramExit still reaches take; any other
  // exception skips this.
  ctx_->line->flush();
  return code;
}

std::string DoorHarness::take() {
  std::string& out = remote_ ? line_->remote_out : line_->local_out;
  std::string s = std::move(out);
  // A moved-from string has an unspecified value, so clearing it makes the next take start empty.
  out.clear();
  return s;
}

std::string DoorHarness::take_local() {
  if (!remote_) return {};
  std::string s = std::move(line_->local_out);
  line_->local_out.clear();
  return s;
}

globals::PLAYREC DoorHarness::player(int n) const {
  return decode_all<globals::PLAYREC>(dir_.read("PLAYERS.DAT")).at(static_cast<size_t>(n));
}

globals::PLANETREC DoorHarness::planet(int n) const {
  return decode_all<globals::PLANETREC>(dir_.read("PLANET.DAT")).at(static_cast<size_t>(n));
}

}  // namespace testing_support
