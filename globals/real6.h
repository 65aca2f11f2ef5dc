// The 6-byte real of the data files, as a value type. Arithmetic is done on
// the 40-bit mantissa with integers: products, quotients and sums are chopped
// (truncated toward zero in the last bit), so results never depend on the
// host's floating point. Conversion to and from double happens only at the
// edges.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace globals {

// The programs' whole numbers are longints (32-bit): a sum or product that
// would leave their range (only damaged records produce one) stops at the
// nearest limit instead of wrapping.
constexpr int32_t saturate_longint(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

class Real6 {
 public:
  // Byte 0: exponent biased by 129 (0 means the value 0); bytes 1..5: the
  // 39-bit fraction, little-endian, sign in the top bit of byte 5.
  using Bytes = std::array<uint8_t, 6>;

  constexpr Real6() = default;
  // Whole numbers convert exactly (up to 2^40), beyond that chopped.
  Real6(int64_t whole);  // NOLINT(google-explicit-constructor): as in the formulas
  Real6(int whole) : Real6(static_cast<int64_t>(whole)) {}
  Real6(double) = delete;  // constants go through from_double (R6) on purpose
  // Nearest 40-bit mantissa: 0.9 becomes 0.8999999999996362.
  static Real6 from_double(double value);
  static constexpr Real6 from_bytes(const Bytes& b) {
    Real6 r;
    r.bytes_ = b;
    return r;
  }

  constexpr const Bytes& bytes() const { return bytes_; }
  double to_double() const;  // exact
  bool is_zero() const { return bytes_[0] == 0; }
  bool negative() const { return !is_zero() && (bytes_[5] & 0x80); }

  // The whole part toward zero (Trunc). The programs' whole numbers are
  // longints: a value beyond their range (only a damaged record holds one)
  // saturates at the longint limits, so sums made of it cannot overflow.
  int64_t trunc() const;
  // Nearest whole number, halves away from zero (Round), saturated the same way.
  int64_t round() const;
  // The whole part as a real (Int) and the fraction (Frac).
  Real6 int_part() const;
  Real6 frac() const;

  friend Real6 operator+(const Real6& a, const Real6& b);
  friend Real6 operator-(const Real6& a, const Real6& b);
  friend Real6 operator*(const Real6& a, const Real6& b);
  friend Real6 operator/(const Real6& a, const Real6& b);
  Real6 operator-() const;
  Real6& operator+=(const Real6& o) { return *this = *this + o; }
  Real6& operator-=(const Real6& o) { return *this = *this - o; }
  Real6& operator*=(const Real6& o) { return *this = *this * o; }
  Real6& operator/=(const Real6& o) { return *this = *this / o; }

  friend bool operator==(const Real6& a, const Real6& b) { return a.to_double() == b.to_double(); }
  friend auto operator<=>(const Real6& a, const Real6& b) { return a.to_double() <=> b.to_double(); }

  std::string debug_string() const;

 private:
  Bytes bytes_{};
};

// Division by zero is a run-time error (code 200) in the programs.
inline Real6 R6(double v) { return Real6::from_double(v); }

}  // namespace globals
