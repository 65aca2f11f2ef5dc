/*
 * Plays one queue of scripted bytes as either the caller's input or the local keys, the other side
 * giving -1.
 */
#include "comkit/memory_line.h"

namespace comkit {

MemoryLine::MemoryLine(std::string keys, bool keys_are_local)
    : keys_(keys.begin(), keys.end()), local_keys_(keys_are_local) {}

int MemoryLine::receive() {
  if (local_keys_ || keys_.empty()) return -1;
  // Through unsigned char, so that byte 0xFF gives 255 and not -1.
  int c = static_cast<unsigned char>(keys_.front());
  keys_.pop_front();
  return c;
}

int MemoryLine::local_key() {
  if (!local_keys_ || keys_.empty()) return -1;
  int c = static_cast<unsigned char>(keys_.front());
  keys_.pop_front();
  return c;
}

void MemoryLine::wait(int timeout_ms) {
  ++flushes;
  ++waits;
  waited_ms += timeout_ms;
  if (on_wait) {
    on_wait(timeout_ms);
  } else if (keys_.empty()) {
    dropped_ = true;
  }
}

}  // namespace comkit
