// Field-by-field little-endian encoding of the record files. Each record type
// lists its fields once, in file order, in a `fields(V&)` member; the same list
// drives decoding, encoding and the compile-time size check.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "globals/real6.h"

namespace globals {

// string[N]: a length byte and N character bytes. The bytes past the length
// are kept as read, so a record round-trips byte for byte.
template <size_t N>
struct PString {
  uint8_t len = 0;
  std::array<uint8_t, N> chars{};

  constexpr PString() = default;
  PString(std::string_view s) { set(s); }  // NOLINT: strings assign naturally

  // A length byte above N (a damaged file) reads as N.
  size_t size() const { return std::min<size_t>(len, N); }
  std::string str() const { return std::string(reinterpret_cast<const char*>(chars.data()), size()); }
  operator std::string() const { return str(); }  // NOLINT
  // Cuts to N characters.
  void set(std::string_view s) {
    len = static_cast<uint8_t>(std::min(s.size(), N));
    std::copy_n(s.begin(), len, chars.begin());
  }
  PString& operator=(std::string_view s) {
    set(s);
    return *this;
  }
  PString& operator=(const std::string& s) {
    set(s);
    return *this;
  }
  PString& operator=(const char* s) {
    set(s);
    return *this;
  }
  friend bool operator==(const PString& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const PString& a, const PString& b) { return a.str() == b.str(); }
};

template <class T>
struct FieldWidth;
template <>
struct FieldWidth<uint8_t> : std::integral_constant<size_t, 1> {};
template <>
struct FieldWidth<bool> : std::integral_constant<size_t, 1> {};
template <>
struct FieldWidth<uint16_t> : std::integral_constant<size_t, 2> {};
template <>
struct FieldWidth<int16_t> : std::integral_constant<size_t, 2> {};
template <>
struct FieldWidth<int32_t> : std::integral_constant<size_t, 4> {};
template <>
struct FieldWidth<Real6> : std::integral_constant<size_t, 6> {};
template <size_t N>
struct FieldWidth<PString<N>> : std::integral_constant<size_t, N + 1> {};
template <class T, size_t N>
struct FieldWidth<std::array<T, N>> : std::integral_constant<size_t, N * FieldWidth<T>::value> {};

// Counts bytes at compile time.
struct SizeCounter {
  size_t size = 0;
  template <class T>
  constexpr void operator()(const T&) {
    size += FieldWidth<T>::value;
  }
};

template <class R>
constexpr size_t record_size() {
  SizeCounter c;
  R r{};
  r.fields(c);
  return c.size;
}

class Decoder {
 public:
  explicit Decoder(const uint8_t* p) : p_(p) {}
  void operator()(uint8_t& v) { v = *p_++; }
  // Any non-zero byte reads as true.
  void operator()(bool& v) { v = *p_++ != 0; }
  void operator()(uint16_t& v) {
    v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
  }
  void operator()(int16_t& v) {
    uint16_t u;
    (*this)(u);
    v = static_cast<int16_t>(u);
  }
  void operator()(int32_t& v) {
    v = static_cast<int32_t>(static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) |
                             (static_cast<uint32_t>(p_[2]) << 16) | (static_cast<uint32_t>(p_[3]) << 24));
    p_ += 4;
  }
  void operator()(Real6& v) {
    Real6::Bytes b;
    std::copy_n(p_, 6, b.begin());
    v = Real6::from_bytes(b);
    p_ += 6;
  }
  template <size_t N>
  void operator()(PString<N>& v) {
    v.len = *p_++;
    std::copy_n(p_, N, v.chars.begin());
    p_ += N;
  }
  template <class T, size_t N>
  void operator()(std::array<T, N>& a) {
    for (auto& e : a) (*this)(e);
  }

 private:
  const uint8_t* p_;
};

class Encoder {
 public:
  explicit Encoder(uint8_t* p) : p_(p) {}
  void operator()(const uint8_t& v) { *p_++ = v; }
  void operator()(const bool& v) { *p_++ = v ? 1 : 0; }
  void operator()(const uint16_t& v) {
    *p_++ = static_cast<uint8_t>(v);
    *p_++ = static_cast<uint8_t>(v >> 8);
  }
  void operator()(const int16_t& v) { (*this)(static_cast<uint16_t>(v)); }
  void operator()(const int32_t& v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) *p_++ = static_cast<uint8_t>(u >> (8 * i));
  }
  void operator()(const Real6& v) { p_ = std::copy(v.bytes().begin(), v.bytes().end(), p_); }
  template <size_t N>
  void operator()(const PString<N>& v) {
    *p_++ = v.len;
    p_ = std::copy(v.chars.begin(), v.chars.end(), p_);
  }
  template <class T, size_t N>
  void operator()(const std::array<T, N>& a) {
    for (const auto& e : a) (*this)(e);
  }

 private:
  uint8_t* p_;
};

template <class R>
R decode_record(const uint8_t* bytes) {
  R r{};
  Decoder d(bytes);
  r.fields(d);
  return r;
}

template <class R>
std::array<uint8_t, R::kSize> encode_record(const R& r) {
  std::array<uint8_t, R::kSize> out{};
  Encoder e(out.data());
  const_cast<R&>(r).fields(e);  // fields() only reads through an Encoder
  return out;
}

}  // namespace globals
