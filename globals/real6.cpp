/*
 * Does the arithmetic of the 6-byte real in integers. Operands are split by unpack() into sign,
 * exponent and 40-bit mantissa, combined in 128 bits, and handed to pack(), which normalises,
 * chops and checks the range. round(), int_part() and frac() go through double instead, which
 * holds a 40-bit mantissa exactly.
 */
#include "globals/real6.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "comkit/platform.h"

namespace globals {

namespace {

using u128 = unsigned __int128;
constexpr uint64_t kHidden = uint64_t{1} << 39;  // the mantissa's leading 1
constexpr uint64_t kMantMask = (uint64_t{1} << 40) - 1;

// A real taken apart: value = (neg ? -1 : 1) × mant × 2^exp, with mant holding
// 40 significant bits (bit 39 set) or 0 for zero.
struct Parts {
  bool neg = false;
  int exp = 0;
  uint64_t mant = 0;
};

Parts unpack(const Real6::Bytes& b) {
  Parts p;
  if (b[0] == 0) return p;
  uint64_t frac = 0;
  for (int i = 5; i >= 1; --i) frac = (frac << 8) | b[static_cast<size_t>(i)];
  p.neg = (frac >> 39) & 1;
  p.mant = (frac & (kHidden - 1)) | kHidden;
  // 129 is the bias, and 39 puts the binary point after the last mantissa bit: 1.0 has byte 0 =
  // 129 and mant = 2^39, so exp = -39.
  p.exp = static_cast<int>(b[0]) - 129 - 39;
  return p;
}

// Normalises a wide mantissa to 40 bits, dropping the bits below (chopping),
// and packs it. Values too small for the format become 0; too large ones are
// the classic floating-point overflow (run-time error 205).
Real6 pack(bool neg, int exp, u128 mant) {
  Real6::Bytes b{};
  if (mant == 0) return Real6::from_bytes(b);
  int top = 127;
  while (!((mant >> top) & 1)) --top;
  if (top > 39) {
    mant >>= (top - 39);
    exp += top - 39;
  } else if (top < 39) {
    mant <<= (39 - top);
    exp -= 39 - top;
  }
  // Reverses unpack(): a mantissa of 1 with exp 0 is shifted up to 2^39, leaving exp -39 and a
  // biased 129.
  int biased = exp + 39 + 129;
  if (biased <= 0) return Real6::from_bytes(b);
  if (biased > 255) throw comkit::RunTimeError(comkit::kFloatOverflow, "floating point overflow");
  // A nonzero exponent byte implies the leading 1, so its bit is free to hold the sign.
  auto m = static_cast<uint64_t>(mant) & (kHidden - 1);
  if (neg) m |= kHidden;
  b[0] = static_cast<uint8_t>(biased);
  for (size_t i = 1; i <= 5; ++i) {
    b[i] = static_cast<uint8_t>(m);
    m >>= 8;
  }
  return Real6::from_bytes(b);
}

Real6 add_parts(Parts a, Parts b) {
  if (a.mant == 0) return pack(b.neg, b.exp, b.mant);
  if (b.mant == 0) return pack(a.neg, a.exp, a.mant);
  if (a.exp < b.exp) std::swap(a, b);
  // Align with 60 guard bits; what falls below them is dropped.
  constexpr int kGuard = 60;
  int d = a.exp - b.exp;
  u128 ma = static_cast<u128>(a.mant) << kGuard;
  // mb is below 2^100, so a shift of 100 or more leaves nothing; one of 128 or more would be
  // undefined.
  u128 mb = d >= 100 ? 0 : (static_cast<u128>(b.mant) << kGuard) >> d;
  int exp = a.exp - kGuard;
  if (a.neg == b.neg) return pack(a.neg, exp, ma + mb);
  // The magnitudes are unsigned, so the smaller is taken from the larger, whose sign the result
  // keeps.
  if (ma >= mb) return pack(a.neg, exp, ma - mb);
  return pack(b.neg, exp, mb - ma);
}

}  // namespace

Real6::Real6(int64_t whole) {
  bool neg = whole < 0;
  // Adding 1 before negating keeps INT64_MIN from overflowing.
  u128 mag = neg ? static_cast<u128>(-(whole + 1)) + 1 : static_cast<u128>(whole);
  *this = pack(neg, 0, mag);
}

Real6 Real6::from_double(double value) {
  if (value == 0 || !std::isfinite(value)) return Real6{};
  bool neg = value < 0;
  int k = 0;
  double f = std::frexp(std::fabs(value), &k);  // f in [0.5, 1)
  auto m = static_cast<uint64_t>(std::nearbyint(std::ldexp(f, 40)));
  // Rounding can carry up to 2^40, a 41st bit; half of that with the exponent one higher is the
  // same value.
  if (m > kMantMask) {
    m >>= 1;
    ++k;
  }
  return pack(neg, k - 40, m);
}

double Real6::to_double() const {
  Parts p = unpack(bytes_);
  if (p.mant == 0) return 0.0;
  double v = std::ldexp(static_cast<double>(p.mant), p.exp);
  return p.neg ? -v : v;
}

int64_t Real6::trunc() const {
  Parts p = unpack(bytes_);
  if (p.mant == 0) return 0;
  int64_t mag;
  if (p.exp >= 0) {
    // A mantissa below 2^40 shifted by 23 still fits int64_t; beyond that 2^31 stands in, which
    // saturates to the limit its sign calls for.
    mag = p.exp > 23 ? int64_t{INT32_MAX} + 1 : static_cast<int64_t>(p.mant << p.exp);
  } else {
    mag = -p.exp >= 64 ? 0 : static_cast<int64_t>(p.mant >> (-p.exp));
  }
  return saturate_longint(p.neg ? -mag : mag);
}

int64_t Real6::round() const {
  double v = std::round(to_double());
  // The limits are tested before the cast, because converting an out-of-range double to an integer
  // is undefined.
  if (v >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (v <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int64_t>(v);
}

Real6 Real6::int_part() const { return from_double(std::trunc(to_double())); }

Real6 Real6::frac() const { return from_double(to_double() - std::trunc(to_double())); }

Real6 Real6::operator-() const {
  if (is_zero()) return *this;
  Bytes b = bytes_;
  b[5] ^= 0x80;
  return from_bytes(b);
}

Real6 operator+(const Real6& a, const Real6& b) { return add_parts(unpack(a.bytes_), unpack(b.bytes_)); }

Real6 operator-(const Real6& a, const Real6& b) { return a + (-b); }

Real6 operator*(const Real6& a, const Real6& b) {
  Parts x = unpack(a.bytes_), y = unpack(b.bytes_);
  if (x.mant == 0 || y.mant == 0) return Real6{};
  return pack(x.neg != y.neg, x.exp + y.exp, static_cast<u128>(x.mant) * y.mant);
}

Real6 operator/(const Real6& a, const Real6& b) {
  Parts x = unpack(a.bytes_), y = unpack(b.bytes_);
  if (y.mant == 0) throw comkit::RunTimeError(comkit::kDivisionByZero, "division by zero");
  if (x.mant == 0) return Real6{};
  // The mantissas' ratio lies between 1/2 and 2, so 64 extra bits give q at least 63 bits, more
  // than the 40 pack() keeps.
  u128 q = (static_cast<u128>(x.mant) << 64) / y.mant;
  return pack(x.neg != y.neg, x.exp - y.exp - 64, q);
}

std::string Real6::debug_string() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", to_double());
  return buf;
}

}  // namespace globals
