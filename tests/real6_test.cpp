// Real6 arithmetic, comparison and conversion against GNU MPFR at 40 bits, over random and edge
// operands, plus the byte layout and the invalid value.
#include "tutor/core/real6.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "real6_mpfr.h"

namespace {

using real6_testing::Describe;
using real6_testing::kHidden;
using real6_testing::kScaleBias;
using real6_testing::Make;
using real6_testing::Mpfr;
using real6_testing::Same;
using tutor::Real6;
using Bytes = std::array<std::uint8_t, 6>;

// The numeric values appear in failure messages after "op": 0 is Add, 1 Subtract, 2 Multiply, 3
// Divide.
enum class Op { Add, Subtract, Multiply, Divide };

Real6 Ours(Op op, Real6 a, Real6 b) {
  switch (op) {
    case Op::Add:
      return a + b;
    case Op::Subtract:
      return a - b;
    case Op::Multiply:
      return a * b;
    case Op::Divide:
      return a / b;
  }
  // Reached only if op holds none of the four enumerators; it gives every path a return value.
  return Real6::Invalid();
}

// Both operands enter MPFR exactly, since a Real6 significand fits in 40 bits. The operation is
// thus the only rounding, and ToReal6 copies the 40-bit result unchanged before applying the
// range. Division by zero yields an infinity or NaN, which becomes Invalid. Pass valid operands
// only: the Mpfr constructor reads significand and scale without checking validity.
Real6 Reference(Op op, Real6 a, Real6 b) {
  Mpfr x(a), y(b), r;
  switch (op) {
    case Op::Add:
      mpfr_add(r.get(), x.get(), y.get(), MPFR_RNDN);
      break;
    case Op::Subtract:
      mpfr_sub(r.get(), x.get(), y.get(), MPFR_RNDN);
      break;
    case Op::Multiply:
      mpfr_mul(r.get(), x.get(), y.get(), MPFR_RNDN);
      break;
    case Op::Divide:
      mpfr_div(r.get(), x.get(), y.get(), MPFR_RNDN);
      break;
  }
  return r.ToReal6();
}

// A negative operand makes mpfr_sqrt return NaN, so the expected result is then Invalid.
Real6 ReferenceSqrt(Real6 a) {
  Mpfr x(a), r;
  mpfr_sqrt(r.get(), x.get(), MPFR_RNDN);
  return r.ToReal6();
}

// Operands that reach every path: random fractions and fractions made of long runs of zeros or
// ones (ties and carries), exponents anywhere or close to a partner's (cancellation), zero.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : rng_(seed) {}

  // Returns the 39 bits below the hidden bit, so the result is always less than kHidden and can be
  // combined with it by OR.
  std::uint64_t Fraction() {
    switch (Pick(4)) {
      case 0:
        return rng_() & (kHidden - 1);
      case 1:  // a few set bits
        return (std::uint64_t{1} << Pick(39)) | (static_cast<std::uint64_t>(Pick(2)) << Pick(39));
      case 2:  // all ones but a few
        return (kHidden - 1) & ~(std::uint64_t{1} << Pick(39));
      // With run = 3 and a tail of 5 bits, bits 38 to 36 are ones, bits 35 to 5 zeros and the low
      // 5 random. A long tail may overlap the run.
      default: {  // a run of ones followed by a random tail
        const int run = Pick(40);
        const std::uint64_t ones = ((std::uint64_t{1} << run) - 1) << (39 - run);
        return (ones | (rng_() & ((std::uint64_t{1} << Pick(39)) - 1))) & (kHidden - 1);
      }
    }
  }

  Real6 Any() { return WithExponent(1 + Pick(255)); }

  // Adding kScaleBias recovers the partner's exponent byte, which then moves by -45 to 45. That
  // goes past the 40-bit significand, so the smaller operand can also lie wholly below the larger
  // one's last bit. A partner of 1 has byte 129 and gives 84 to 174.
  Real6 Near(Real6 partner) {
    if (partner.IsZero()) return Any();
    int exponent = partner.ScaleExponent() + kScaleBias + Pick(91) - 45;
    // Make stores the exponent in one byte: 0 would mean zero and 256 would wrap to 0.
    exponent = std::clamp(exponent, 1, 255);
    return WithExponent(exponent);
  }

  // Needs an exponent byte from 1 to 255. About one call in a hundred ignores it and returns zero.
  Real6 WithExponent(int biasedExponent) {
    if (Pick(100) == 0) return Real6{};
    return Make(Pick(2) == 1, kHidden | Fraction(), biasedExponent - kScaleBias);
  }

  // Uniform enough for tests, from 0 to n - 1; n must be positive, as it is the divisor.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

// A list of edge values: zero, the extremes, values around 1 and 2, around the ends of the range.
std::vector<Real6> EdgeValues() {
  const std::uint64_t allOnes = 2 * kHidden - 1;
  std::vector<Real6> v = {Real6{}, Real6::MinPositive(), Real6::Max()};
  // Scale -167 is exponent byte 1 and 87 is byte 255. Scales -40, -39 and -38 cover [0.5, 1), [1,
  // 2) and [2, 4).
  for (int scale : {-167, -166, -128, -40, -39, -38, 0, 1, 40, 86, 87}) {
    for (std::uint64_t sig : {kHidden, kHidden + 1, kHidden + 2, allOnes, allOnes - 1,
                              kHidden | (kHidden >> 1), kHidden | 0x5555555555u}) {
      v.push_back(Make(false, sig | kHidden, scale));
    }
  }
  // The size is fixed before the loop because push_back grows the vector. Starting at 1 skips
  // zero, which has no separate negative. The 80 entries become 159.
  const std::size_t positives = v.size();
  for (std::size_t i = 1; i < positives; ++i) v.push_back(-v[i]);
  return v;
}

// Byte 0 is the exponent, 0x81 for values in [1, 2). Bytes 1 to 5 hold the fraction, lowest byte
// first, with the sign in the top bit of byte 5. So 10 = 1.25 × 2^3 has exponent 0x81 + 3 = 0x84,
// and its fraction 0.25 sets 0x20 in byte 5.
TEST(Real6Layout, BytesOfKnownValues) {
  const Real6 one = Real6::FromInt(1);
  struct Case {
    Real6 value;
    Bytes bytes;
  } cases[] = {
      {Real6{}, {0, 0, 0, 0, 0, 0}},
      {one, {0x81, 0, 0, 0, 0, 0}},
      {-one, {0x81, 0, 0, 0, 0, 0x80}},
      {Real6::FromInt(10), {0x84, 0, 0, 0, 0, 0x20}},
      {one / Real6::FromInt(2), {0x80, 0, 0, 0, 0, 0}},
      {Real6::FromInt(-3), {0x82, 0, 0, 0, 0, 0xC0}},
      {Real6::FromInt(1) + Real6::FromBytes({0x5A, 0, 0, 0, 0, 0}), {0x81, 1, 0, 0, 0, 0}},
      {Real6::Max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
      {Real6::MinPositive(), {0x01, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.Bytes(), c.bytes) << Describe(c.value);
    EXPECT_TRUE(c.value.IsValid());
  }
  EXPECT_EQ(Real6::Max().ToDouble(), 0x1.fffffffffep126);
  EXPECT_EQ(Real6::MinPositive().ToDouble(), 0x1p-128);
}

TEST(Real6Layout, FromBytesReadsEveryPattern) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    Bytes b;
    for (auto& byte : b) byte = static_cast<std::uint8_t>(rng());
    const Real6 x = Real6::FromBytes(b);
    ASSERT_TRUE(x.IsValid());
    // With exponent byte 0 the other bytes, sign included, are ignored, so the value reads back as
    // six zero bytes rather than the input.
    if (b[0] == 0) {
      EXPECT_TRUE(x.IsZero());
      EXPECT_FALSE(x.IsNegative());
      EXPECT_EQ(x.Bytes(), Bytes{});
      EXPECT_TRUE(x == Real6{});
    } else {
      EXPECT_EQ(x.Bytes(), b);
      EXPECT_EQ(x.IsNegative(), (b[5] & 0x80) != 0);
    }
  }
}

TEST(Real6Arithmetic, RandomOperandsMatchMpfr) {
  OperandSource source(20240611);
  const Op ops[] = {Op::Add, Op::Subtract, Op::Multiply, Op::Divide};
  for (int i = 0; i < 150000; ++i) {
    const Real6 a = source.Any();
    const Real6 b = source.Pick(10) < 7 ? source.Near(a) : source.Any();
    for (Op op : ops) {
      // Same also compares bytes and decoded parts of invalid values, so an invalid result must
      // match Real6::Invalid() in full.
      ASSERT_TRUE(Same(Reference(op, a, b), Ours(op, a, b)))
          << "op " << static_cast<int>(op) << " on " << Describe(a) << ", " << Describe(b);
    }
    ASSERT_TRUE(Same(ReferenceSqrt(a), Sqrt(a))) << "sqrt " << Describe(a);
  }
}

TEST(Real6Arithmetic, EdgeValuesMatchMpfr) {
  const std::vector<Real6> values = EdgeValues();
  for (Real6 a : values) {
    ASSERT_TRUE(Same(ReferenceSqrt(a), Sqrt(a))) << "sqrt " << Describe(a);
    // Visits every ordered pair, so both operand orders, a value with itself and division by zero
    // are covered.
    for (Real6 b : values) {
      for (Op op : {Op::Add, Op::Subtract, Op::Multiply, Op::Divide}) {
        ASSERT_TRUE(Same(Reference(op, a, b), Ours(op, a, b)))
            << "op " << static_cast<int>(op) << " on " << Describe(a) << ", " << Describe(b);
      }
    }
  }
}

TEST(Real6Arithmetic, RoundingTiesAndCarries) {
  const Real6 one = Real6::FromInt(1);
  const Real6 ulpOfOne = Make(false, kHidden, -78);  // 2^-39
  const Real6 halfUlp = Make(false, kHidden, -79);   // 2^-40
  // This is 2 - 2^-39, with the odd significand 2^40 - 1. Adding 2^-40 is a tie that rounds to
  // 2^40, which must be stored as 2^39 with the scale raised by one.
  const Real6 twoLessUlp = Make(false, 2 * kHidden - 1, -39);
  // A tie goes to the even neighbour: down from 1, up from 1 + 2^-39.
  EXPECT_TRUE(Same(one, one + halfUlp));
  EXPECT_TRUE(Same(one + ulpOfOne + ulpOfOne, (one + ulpOfOne) + halfUlp));
  // The carry of a round up moves into the exponent.
  EXPECT_TRUE(Same(Real6::FromInt(2), twoLessUlp + halfUlp));
  // Cancellation is exact.
  EXPECT_TRUE(Same(ulpOfOne, (one + ulpOfOne) - one));
  EXPECT_TRUE(Same(Real6{}, twoLessUlp - twoLessUlp));
  EXPECT_FALSE((twoLessUlp - twoLessUlp).IsNegative());
  // 1/3 is 0.0101...; its first 40 significant bits 1010...10 are followed by 1010..., above
  // half an ulp, so the last bit rounds up.
  EXPECT_EQ((one / Real6::FromInt(3)).Significand(), 0xAAAAAAAAABu);
  EXPECT_TRUE(Same(Real6::FromInt(3), Sqrt(Real6::FromInt(9))));
  EXPECT_TRUE(Same(Real6::FromInt(12), Real6::FromInt(3) * Real6::FromInt(4)));
  EXPECT_TRUE(Same(Real6::FromInt(-2) / Real6::FromInt(8), Make(true, kHidden, -41)));
}

TEST(Real6Arithmetic, RangeEnds) {
  // Max is (2^40 - 1) × 2^87, so its ulp is 2^87 and half of it, 2^86, is kHidden at scale 47.
  const Real6 max = Real6::Max();
  const Real6 min = Real6::MinPositive();
  const Real6 two = Real6::FromInt(2);
  // Above the largest value: invalid.
  EXPECT_FALSE((max + max).IsValid());
  EXPECT_FALSE((max * two).IsValid());
  EXPECT_FALSE((max / (Real6::FromInt(1) / two)).IsValid());
  // Half an ulp above the largest value is a tie that rounds up (the significand is odd).
  EXPECT_FALSE((max + Make(false, kHidden, 47)).IsValid());
  // The addend is just over 2^84, an eighth of an ulp, so the sum rounds back to max.
  EXPECT_TRUE(Same(max, max + Make(false, kHidden + 1, 45)));
  // Below 2^-128: zero, never a subnormal.
  EXPECT_TRUE(Same(Real6{}, min / two));
  EXPECT_TRUE(Same(Real6{}, -min / two));
  // The exact product already fits in 40 bits, so no rounding can lift it to 2^-128.
  EXPECT_TRUE(Same(Real6{}, min * Make(false, 2 * kHidden - 1, -40)));  // min × (1 - 2^-40)
  EXPECT_TRUE(Same(min, (min * two) / two));
  // A product just below 2^-128 that rounds up to 2^-128 is kept.
  const Real6 a = Make(false, 901519766329u, -104);
  // The scales add up to -207, so a significand product rounded up to 2^79 gives exactly 2^-128.
  // The range check must therefore follow the rounding; done first, it would turn this into zero.
  const Real6 b = Make(false, 670493240840u, -103);
  EXPECT_TRUE(Same(min, a * b));
  // The same product just below 2^127 rounds up beyond the largest value.
  EXPECT_FALSE((Make(false, 901519766329u, 24) * Make(false, 670493240840u, 24)).IsValid());
}

TEST(Real6Arithmetic, InvalidResultsPropagate) {
  const Real6 one = Real6::FromInt(1);
  const Real6 zero;
  const Real6 invalids[] = {one / zero, zero / zero, Sqrt(-one), Real6::Max() * Real6::Max(),
                            Real6::Invalid()};
  for (Real6 bad : invalids) {
    EXPECT_FALSE(bad.IsValid());
    EXPECT_FALSE(bad.IsZero());
    EXPECT_FALSE(bad.IsNegative());
    // A zero operand does not absorb the invalid value: bad * zero and zero / bad stay invalid.
    for (Real6 r : {bad + one, one - bad, bad * zero, zero / bad, bad / one, -bad, Sqrt(bad)}) {
      EXPECT_FALSE(r.IsValid());
    }
    // An invalid value is unordered and unequal even to itself, like a NaN. Only != is true, so
    // !(a < b) does not imply a >= b.
    for (Real6 other : {one, zero, bad, Real6::Invalid()}) {
      EXPECT_FALSE(bad == other);
      EXPECT_FALSE(other == bad);
      EXPECT_TRUE(bad != other);
      EXPECT_FALSE(bad < other);
      EXPECT_FALSE(bad <= other);
      EXPECT_FALSE(bad > other);
      EXPECT_FALSE(bad >= other);
      EXPECT_FALSE(other < bad);
      EXPECT_FALSE(other >= bad);
    }
  }
  EXPECT_TRUE(Same(zero, Sqrt(zero)));
  EXPECT_TRUE(Same(zero, zero / one));
}

TEST(Real6Compare, MatchesMpfr) {
  OperandSource source(99);
  std::vector<Real6> values = EdgeValues();
  for (int i = 0; i < 20000; ++i) {
    const Real6 a = source.Any();
    values.push_back(a);
    values.push_back(source.Near(a));
  }
  for (std::size_t i = 0; i + 1 < values.size(); ++i) {
    // Compares each value with itself, with its successor (for random values often its Near
    // partner) and with its mirror from the other end of the list. The loop bound keeps i + 1 in
    // range.
    for (std::size_t j : {i, i + 1, values.size() - 1 - i}) {
      const Real6 a = values[i];
      const Real6 b = values[j];
      Mpfr x(a), y(b);
      const int c = mpfr_cmp(x.get(), y.get());
      ASSERT_EQ(a == b, c == 0) << Describe(a) << " vs " << Describe(b);
      ASSERT_EQ(a != b, c != 0);
      ASSERT_EQ(a < b, c < 0);
      ASSERT_EQ(a <= b, c <= 0);
      ASSERT_EQ(a > b, c > 0);
      ASSERT_EQ(a >= b, c >= 0);
    }
  }
  EXPECT_TRUE(-Real6{} == Real6{});
  EXPECT_FALSE((-Real6{}).IsNegative());
}

TEST(Real6Convert, FromIntMatchesMpfr) {
  std::mt19937_64 rng(5);
  // LLONG_MIN is here because its magnitude does not fit in a long long. Between 2^40 and 2^41
  // representable integers are 2 apart, so odd ones are ties.
  std::vector<long long> values = {0,
                                   1,
                                   -1,
                                   LLONG_MAX,
                                   LLONG_MIN,
                                   LLONG_MIN + 1,
                                   (1LL << 40) - 1,
                                   1LL << 40,
                                   (1LL << 40) + 1,  // tie, rounds to even (down)
                                   (1LL << 40) + 3,  // tie, rounds to even (up)
                                   (1LL << 41) - 1,  // tie with a carry into the exponent
                                   -((1LL << 41) - 1)};
  for (int i = 0; i < 100000; ++i) {
    // Choosing the bit length first spreads the magnitudes; plain 64-bit draws would nearly all be
    // huge. At most 63 bits remain, so v is non-negative and can be negated without overflow.
    const int bits = 1 + static_cast<int>(rng() % 63);
    long long v = static_cast<long long>(rng() >> (64 - bits));
    if (rng() % 2 != 0) v = -v;
    values.push_back(v);
  }
  for (long long v : values) {
    Mpfr r;
    mpfr_set_si(r.get(), v, MPFR_RNDN);
    ASSERT_TRUE(Same(r.ToReal6(), Real6::FromInt(v))) << v;
    // Integers up to 2^40 in magnitude fit the significand exactly, so they must survive the round
    // trip. Beyond that, 2^40 + 1 already becomes 2^40.
    if (v >= -(1LL << 40) && v <= (1LL << 40)) {
      ASSERT_EQ(Real6::FromInt(v).ToDouble(), static_cast<double>(v));
    }
  }
}

}  // namespace
