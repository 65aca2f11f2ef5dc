// A line that replays scripted keys and records what was sent, for tests.
// When the script runs out the caller is gone: carrier drops (remote) or the
// local keyboard closes (local), so a test never hangs.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "comkit/line.h"

namespace comkit {

class MemoryLine : public Line {
 public:
  explicit MemoryLine(std::string keys = {}, bool keys_are_local = false);

  void send(std::string_view bytes) override { remote_out += bytes; }
  bool data_ready() override { return !local_keys_ && !keys_.empty(); }
  int receive() override;
  bool carrier() override { return !dropped_; }

  void local_write(std::string_view bytes) override { local_out += bytes; }
  bool local_key_ready() override { return local_keys_ && !keys_.empty(); }
  int local_key() override;
  // Scripted caller keys mean no local keyboard, which never gives a key: a
  // local-mode read then ends the call instead of waiting for ever.
  bool local_input_closed() override { return !local_keys_ || keys_.empty(); }

  void flush() override { ++flushes; }
  // With no keys left and no on_wait hook, the caller is gone.
  void wait(int timeout_ms) override;
  // Called by wait() instead, for tests that let time pass while idle.
  std::function<void(int timeout_ms)> on_wait;
  bool mirrors_caller() const override { return mirror; }
  bool local_is_terminal() const override { return terminal; }

  // False makes it behave like a stdio line, whose local screen takes only
  // sysop-only text.
  bool mirror = true;
  // True makes the local screen a terminal.
  bool terminal = false;

  void add_keys(std::string_view keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  size_t keys_left() const { return keys_.size(); }

  std::string remote_out;  // everything sent to the caller
  std::string local_out;   // everything written to the local screen
  int flushes = 0;
  int waits = 0;
  long waited_ms = 0;      // sum of the timeouts slept in wait()

 private:
  std::deque<char> keys_;
  bool local_keys_;
  bool dropped_ = false;
};

}  // namespace comkit
