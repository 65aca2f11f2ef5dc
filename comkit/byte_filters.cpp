/*
 * Turns received bytes into plain data one byte at a time through three independent filters:
 * telnet command removal with option answers, UTF-8 decoding to code page 437, and folding of line
 * ends. Each filter keeps its position in member variables and appends to the strings passed in,
 * so input may be split at any byte between calls to feed. Escaping serves the outgoing direction
 * and keeps no state.
 */
#include "comkit/byte_filters.h"

#include "comkit/line.h"

namespace comkit {

namespace {

// What each side may do: the door echoes, suppresses go-ahead and sends
// binary; the peer may send binary and suppress go-ahead.
bool door_may(uint8_t option) {
  return option == TelnetFilter::kEcho || option == TelnetFilter::kSga || option == TelnetFilter::kBinary;
}
bool peer_may(uint8_t option) { return option == TelnetFilter::kSga || option == TelnetFilter::kBinary; }

std::string command(uint8_t verb, uint8_t option) {
  return std::string{char(TelnetFilter::kIac), char(verb), char(option)};
}

}  // namespace

// Both options count as on from the start, matching offer(), so the peer's DO ECHO is taken as
// acceptance and draws no second WILL.
TelnetFilter::TelnetFilter() {
  ours_[kEcho] = true;
  ours_[kSga] = true;
}

std::string TelnetFilter::offer() { return command(kWill, kEcho) + command(kWill, kSga); }

std::string TelnetFilter::escape(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    out += c;
    if (static_cast<uint8_t>(c) == kIac) out += c;
  }
  return out;
}

void TelnetFilter::feed(std::string_view in, std::string& data, std::string& reply) {
  for (char ch : in) {
    auto b = static_cast<uint8_t>(ch);
    switch (state_) {
      case State::Data:
        if (b == kIac) state_ = State::Command;
        else data += ch;
        break;
      case State::Command:
        if (b == kIac) {
          data += ch;  // an escaped 0xFF is data
          state_ = State::Data;
        } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
          verb_ = b;
          state_ = State::Option;
        } else if (b == kSb) {
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // NOP, GA, break and the like carry nothing
        }
        break;
      case State::Option:
        negotiate(b, reply);
        state_ = State::Data;
        break;
      case State::Sub:
        // Option bytes in here are discarded; only IAC SE ends the block. A doubled 255 passes
        // through SubCommand and back to Sub, so it cannot end it early.
        if (b == kIac) state_ = State::SubCommand;
        break;
      case State::SubCommand:
        state_ = (b == kSe) ? State::Data : State::Sub;
        break;
    }
  }
}

// Acceptances are remembered in ours_ and theirs_, refusals in refused_do_ and refused_will_; a
// repeated request finds its flag set and gets no answer.
void TelnetFilter::negotiate(uint8_t option, std::string& reply) {
  switch (verb_) {
    case kDo:
      if (door_may(option)) {
        if (!ours_[option]) reply += command(kWill, option);  // else the answer to our own offer
        ours_[option] = true;
      } else if (!refused_do_[option]) {
        refused_do_[option] = true;
        reply += command(kWont, option);
      }
      break;
    case kDont:
      if (ours_[option]) reply += command(kWont, option);
      ours_[option] = false;
      break;
    case kWill:
      if (peer_may(option)) {
        if (!theirs_[option]) reply += command(kDo, option);
        theirs_[option] = true;
      } else if (!refused_will_[option]) {
        refused_will_[option] = true;
        reply += command(kDont, option);
      }
      break;
    case kWont:
      if (theirs_[option]) reply += command(kDont, option);
      theirs_[option] = false;
      break;
    default:
      break;
  }
}

// The lead byte supplies the top bits and each continuation byte six more: C3 A9 gives 3, then 3 *
// 64 + 0x29 = 0xE9.
void Utf8ToCp437::feed(std::string_view in, std::string& out) {
  for (char ch : in) {
    auto b = static_cast<uint8_t>(ch);
    if (pending_ > 0) {
      if ((b & 0xC0) == 0x80) {
        code_ = (code_ << 6) | (b & 0x3F);
        if (--pending_ == 0) {
          int c = unicode_to_cp437(code_);
          if (c >= 0) out += static_cast<char>(c);
        }
        continue;
      }
      // No continue here: the byte that broke the sequence is still examined below, so C3 41
      // yields "A".
      pending_ = 0;  // a broken sequence is dropped; this byte starts afresh
    }
    if (b < 0x80) {
      out += ch;
    } else if ((b & 0xE0) == 0xC0) {
      code_ = b & 0x1F;
      pending_ = 1;
    } else if ((b & 0xF0) == 0xE0) {
      code_ = b & 0x0F;
      pending_ = 2;
    } else if ((b & 0xF8) == 0xF0) {
      // Stray continuation bytes and 0xF8 upwards match no branch and are dropped.
      code_ = b & 0x07;
      pending_ = 3;
    }
  }
}

void ReturnFilter::feed(std::string_view in, std::string& out) {
  for (char ch : in) {
    if (after_cr_) {
      // Cleared before the test, so at most one byte is swallowed per CR: CR LF LF gives two CRs.
      after_cr_ = false;
      if (ch == '\n' || (telnet_ && ch == '\0')) continue;
    }
    if (ch == '\r') {
      out += '\r';
      after_cr_ = true;
    } else if (ch == '\n') {
      out += '\r';
    } else {
      out += ch;
    }
  }
}

}  // namespace comkit
