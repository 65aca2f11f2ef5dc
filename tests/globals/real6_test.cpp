/*
 * Checks the six-byte real type Real6 down to its last bits, since whole numbers cut from its
 * results depend on tiny rounding errors. Values enter as whole numbers, through R6 or as raw
 * bytes, pass through the operators, and leave through to_double, trunc, round or bytes. At the
 * limits, conversion to a whole number saturates, but arithmetic that overflows or divides by zero
 * throws.
 */
#include "globals/real6.h"

#include <gtest/gtest.h>

#include "comkit/platform.h"

namespace globals {
namespace {

TEST(Real6, ConstantsTakeTheNearestFortyBitMantissa) {
  struct Case {
    double in;
    double stored;
  };
  const Case cases[] = {{0.9, 0.8999999999996362}, {0.8, 0.8000000000001819}, {0.7, 0.6999999999998181},
                        {1.1, 1.1000000000003638}, {0.66, 0.6599999999998545}, {1.33, 1.3299999999999272}};
  // Neighbouring doubles between 0.5 and 1 lie about 1.1e-16 apart, so this tolerance accepts just
  // the one stored value.
  for (const auto& c : cases) EXPECT_NEAR(R6(c.in).to_double(), c.stored, 5e-17) << c.in;
}

// 0.9 is stored as 0.8999999999996362, so 100 times it stays just under 90 and truncates to 89. A
// third times 3 falls short of 1 in the same way and gives 0.
TEST(Real6, ProductsAndQuotientsAreChoppedThenTruncated) {
  struct Case {
    Real6 value;
    int64_t whole;
  };
  const Case cases[] = {
      {Real6(100) * R6(0.9), 89},  {Real6(100) * R6(0.66), 65}, {Real6(250) * R6(0.9), 224},
      {Real6(250) * R6(0.66), 164}, {Real6(100) * R6(1.33), 132}, {R6(0.7) * Real6(10), 6},
      {R6(0.7) * Real6(100), 69},   {Real6(1) / Real6(3) * Real6(3), 0},
      {Real6(100) + Real6(100) * (Real6(1) / Real6(100)), 100},  // troops gaining one per cent
      {Real6(7) / Real6(2), 3},     {Real6(-7) / Real6(2), -3},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].value.trunc(), cases[i].whole) << "case " << i;
}

TEST(Real6, FileBytesRoundTrip) {
  // 1.0: exponent 129, fraction 0; -2.5: exponent 130, fraction .25, sign set.
  EXPECT_EQ(Real6(1).bytes(), (Real6::Bytes{0x81, 0, 0, 0, 0, 0}));
  // 5 is 1.25 times 2 squared, so the exponent byte is 129 + 2 = 131, or 0x83.
  EXPECT_EQ(Real6(-5).bytes()[0], 0x83);
  Real6 m = R6(-2.5);
  EXPECT_EQ(m.bytes(), (Real6::Bytes{0x82, 0, 0, 0, 0, 0xA0}));
  EXPECT_EQ(Real6::from_bytes(m.bytes()).to_double(), -2.5);
  EXPECT_TRUE(Real6().is_zero());
  // Zero is stored as six zero bytes, without the bias of 129 in the exponent byte.
  EXPECT_EQ(Real6(0).bytes(), (Real6::Bytes{}));
  EXPECT_EQ(Real6(123456789).trunc(), 123456789);
}

TEST(Real6, SumsAndRoundingOfWholeNumbers) {
  EXPECT_EQ((Real6(5) - Real6(8)).trunc(), -3);
  // Halves round away from zero on both sides, while trunc drops the fraction towards zero.
  EXPECT_EQ(R6(2.5).round(), 3);
  EXPECT_EQ(R6(-2.5).round(), -3);
  EXPECT_EQ(R6(-2.7).trunc(), -2);
  EXPECT_DOUBLE_EQ(R6(3.75).frac().to_double(), 0.75);
  EXPECT_DOUBLE_EQ(R6(3.75).int_part().to_double(), 3.0);
  EXPECT_LT(Real6(1), Real6(2));
  // Whole parts are longints: a damaged record's huge value saturates.
  EXPECT_EQ(R6(1e30).trunc(), 2147483647);
  EXPECT_EQ(R6(-1e30).trunc(), -2147483648LL);
  EXPECT_EQ(R6(-3e9).round(), -2147483648LL);
  EXPECT_EQ(R6(2147483647.0).trunc(), 2147483647);
}

TEST(Real6, DivisionByZeroIsARunTimeError) {
  EXPECT_THROW(Real6(1) / Real6(0), comkit::RunTimeError);
}

TEST(Real6, OverflowIsRunTimeError205) {
  // The largest value has exponent byte 255; twice it does not fit.
  const Real6 largest = Real6::from_bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_GT(largest.to_double(), 1.7e38);
  struct Case {
    const char* what;
    Real6 (*f)(const Real6&);
  } cases[] = {
      {"product", [](const Real6& x) { return x * Real6(2); }},
      {"sum", [](const Real6& x) { return x + x; }},
      {"difference", [](const Real6& x) { return -x - x; }},
      {"quotient", [](const Real6& x) { return x / R6(0.5); }},
  };
  // Dividing by 0.5 doubles the value just as the other three do, so one expected code serves all
  // four.
  for (const Case& c : cases) {
    try {
      c.f(largest);
      ADD_FAILURE() << c.what << " did not overflow";
    } catch (const comkit::RunTimeError& e) {
      EXPECT_EQ(e.code, 205) << c.what;
    }
  }
  // Just below the edge nothing overflows.
  EXPECT_NO_THROW(largest * R6(0.9));
  EXPECT_NO_THROW(largest - largest);
}

}  // namespace
}  // namespace globals
