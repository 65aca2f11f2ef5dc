// Byte-in, bytes-out state machines for what arrives on a line: the telnet
// protocol, UTF-8 from terminals that send it, and the many ways a Return
// arrives. They do no input or output themselves.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace comkit {

// The door's side of a telnet connection: it offers to echo and to suppress
// go-ahead, agrees to binary transmission both ways (the door sends 8-bit
// bytes) and to the client's suppressing go-ahead, refuses every other
// option once, and strips commands and subnegotiations from the data.
// Answers are given only when an option changes state, so no negotiation
// loops.
class TelnetFilter {
 public:
  static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                           kSe = 240, kBinary = 0, kEcho = 1, kSga = 3;

  // The door has offered WILL ECHO and WILL SUPPRESS-GO-AHEAD (offer()).
  TelnetFilter();

  // What the door sends when the connection starts.
  static std::string offer();
  // Data for the wire: every 0xFF doubled.
  static std::string escape(std::string_view bytes);

  // Received bytes in; the data they carry is appended to `data` and any
  // answer owed to the peer to `reply`.
  void feed(std::string_view in, std::string& data, std::string& reply);

  // Whether an option is in force on the door's side (WILL) or the peer's (DO).
  bool ours(uint8_t option) const { return ours_[option]; }
  bool theirs(uint8_t option) const { return theirs_[option]; }

 private:
  enum class State { Data, Command, Option, Sub, SubCommand };
  void negotiate(uint8_t option, std::string& reply);
  State state_ = State::Data;
  uint8_t verb_ = 0;
  std::array<bool, 256> ours_{};
  std::array<bool, 256> theirs_{};
  std::array<bool, 256> refused_do_{};
  std::array<bool, 256> refused_will_{};
};

// UTF-8 in, code page 437 out; characters CP437 lacks are dropped.
class Utf8ToCp437 {
 public:
  void feed(std::string_view in, std::string& out);

 private:
  char32_t code_ = 0;
  int pending_ = 0;  // continuation bytes still expected
};

// Return arrives as CR, CR LF, LF or (telnet) CR NUL; the door sees one CR.
class ReturnFilter {
 public:
  explicit ReturnFilter(bool telnet = false) : telnet_(telnet) {}
  void feed(std::string_view in, std::string& out);

 private:
  bool telnet_;
  bool after_cr_ = false;
};

}  // namespace comkit
