// The libm-free rounding and decimal exponents against the C maths library's own answers.
#include "tutor/core/plain_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Over the tutor's numbers (about 2.9E-39 to 1.7E38) and well beyond, for the half units of long
// typed decimals.
TEST(PlainMath, DecimalExponentsOfPowersAndBetween) {
  for (int e = -100; e <= 100; ++e) {
    const double power = std::pow(10.0, e);
    EXPECT_EQ(tutor::DecimalExponent(power), e) << "10^" << e;
    EXPECT_EQ(tutor::DecimalExponent(power * 3.7), e) << "3.7 x 10^" << e;
    EXPECT_EQ(tutor::DecimalExponent(power * 9.99), e) << "9.99 x 10^" << e;
    // A half unit such as 0.5E-2 doubled: the place of the last digit typed, also when the
    // product is a little off the power.
    EXPECT_EQ(tutor::NearestDecimalExponent(power * (1 - 1e-12)), e) << "10^" << e << " less";
    EXPECT_EQ(tutor::NearestDecimalExponent(power * (1 + 1e-12)), e) << "10^" << e << " more";
  }
  EXPECT_EQ(tutor::PowerOfTenDouble(22), 1e22);
  EXPECT_EQ(tutor::PowerOfTenDouble(-3), 0.001);
}

TEST(PlainMath, RoundingAsTheLibraryRounds) {
  const double cases[] = {0.0, 0.49, 0.5, 1.5, 2.5, -0.5, -1.5, -2.49, 7.999, 123456.5, -98.5};
  for (const double x : cases) {
    EXPECT_EQ(tutor::RoundToInt(x), std::lround(x)) << x;
    EXPECT_EQ(tutor::CeilOf(x), std::ceil(x)) << x;
    EXPECT_EQ(tutor::CeilOf(x + 0.25), std::ceil(x + 0.25)) << x;
  }
}

}  // namespace
