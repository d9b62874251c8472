#include "tutor/core/real6.h"

#include <bit>
#include <limits>

namespace tutor {

namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr int kSignificandBits = 40;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << (kSignificandBits - 1);
constexpr std::uint64_t kFractionMask = kHiddenBit - 1;
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 40;
// Unbounded exponents of the smallest and largest Real6 significands' last bit.
constexpr std::int64_t kMinExponent = 1 - (129 + 39);
constexpr std::int64_t kMaxExponent = 255 - (129 + 39);

// 2 to the power `exponent`, for the exponents of normal doubles (-1022 to 1023). Scaling by it
// rather than by std::ldexp keeps the programs from loading the maths library for one call.
// (__builtin_bit_cast: the libc++ of the WebAssembly build has no std::bit_cast yet.)
constexpr double PowerOfTwo(int exponent) {
  return __builtin_bit_cast(double, static_cast<std::uint64_t>(exponent + 1023) << 52);
}
static_assert(PowerOfTwo(0) == 1.0 && PowerOfTwo(-3) == 0.125 && PowerOfTwo(10) == 1024.0);

int BitLength(Uint128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

UnboundedReal6 InvalidUnbounded() {
  UnboundedReal6 r;
  r.valid = false;
  return r;
}

// Rounds (-1)^negative * (sig * 2^exponent + sticky part) to 40 bits, ties to even. When sig
// has no more than 40 significant bits, sticky must be false (the value is then exact).
UnboundedReal6 RoundWide(bool negative, Uint128 sig, std::int64_t exponent, bool sticky) {
  if (sig == 0) return UnboundedReal6{};
  const int length = BitLength(sig);
  if (length > kSignificandBits) {
    const int shift = length - kSignificandBits;
    const Uint128 rest = sig & ((Uint128{1} << shift) - 1);
    const Uint128 half = Uint128{1} << (shift - 1);
    sig >>= shift;
    exponent += shift;
    if (rest > half || (rest == half && (sticky || (sig & 1) != 0))) {
      ++sig;
      if (sig >> kSignificandBits != 0) {
        sig >>= 1;
        ++exponent;
      }
    }
  } else {
    sig <<= kSignificandBits - length;
    exponent -= kSignificandBits - length;
  }
  if (exponent > kExponentLimit) return InvalidUnbounded();
  if (exponent < -kExponentLimit) return UnboundedReal6{};
  UnboundedReal6 r;
  r.negative = negative;
  r.significand = static_cast<std::uint64_t>(sig);
  r.exponent = exponent;
  return r;
}

// Integer square root of x, with the remainder x - root^2.
Uint128 SquareRoot(Uint128 x, Uint128& remainder) {
  Uint128 root = 0;
  Uint128 bit = Uint128{1} << 126;
  while (bit > x) bit >>= 2;
  while (bit != 0) {
    if (x >= root + bit) {
      x -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
    bit >>= 2;
  }
  remainder = x;
  return root;
}

}  // namespace

UnboundedReal6 UnboundedReal6::Round(bool negative, std::uint64_t significand,
                                     std::int64_t exponent, bool sticky) {
  return RoundWide(negative, significand, exponent, sticky);
}

UnboundedReal6 UnboundedReal6::Add(const UnboundedReal6& a, const UnboundedReal6& b) {
  if (!a.valid || !b.valid) return InvalidUnbounded();
  if (a.significand == 0) return b;
  if (b.significand == 0) return a;
  // big has the larger magnitude.
  const bool aIsBigger =
      a.exponent > b.exponent || (a.exponent == b.exponent && a.significand >= b.significand);
  const UnboundedReal6& big = aIsBigger ? a : b;
  const UnboundedReal6& small = aIsBigger ? b : a;
  // 64 guard bits below big's significand. A part of small's significand shifted out is kept
  // only as a sticky bit; it exists only when the exponents differ by more than 64, so the
  // result keeps at least 103 significant bits and the sticky bit decides no tie wrongly.
  const Uint128 bigWide = Uint128{big.significand} << 64;
  const Uint128 smallWide = Uint128{small.significand} << 64;
  const std::int64_t distance = big.exponent - small.exponent;
  Uint128 aligned = 0;
  bool sticky = false;
  if (distance >= 128) {
    sticky = true;
  } else {
    const int shift = static_cast<int>(distance);
    aligned = smallWide >> shift;
    sticky = shift != 0 && (smallWide & ((Uint128{1} << shift) - 1)) != 0;
  }
  const std::int64_t exponent = big.exponent - 64;
  if (big.negative == small.negative) {
    return RoundWide(big.negative, bigWide + aligned, exponent, sticky);
  }
  // big - (aligned + f) with 0 < f < 1 is (big - aligned - 1) + (1 - f).
  Uint128 difference = bigWide - aligned;
  if (sticky) --difference;
  return RoundWide(big.negative, difference, exponent, sticky);
}

UnboundedReal6 UnboundedReal6::Multiply(const UnboundedReal6& a, const UnboundedReal6& b) {
  if (!a.valid || !b.valid) return InvalidUnbounded();
  if (a.significand == 0 || b.significand == 0) return UnboundedReal6{};
  return RoundWide(a.negative != b.negative, Uint128{a.significand} * b.significand,
                   a.exponent + b.exponent, false);
}

UnboundedReal6 UnboundedReal6::Divide(const UnboundedReal6& a, const UnboundedReal6& b) {
  if (!a.valid || !b.valid || b.significand == 0) return InvalidUnbounded();
  if (a.significand == 0) return UnboundedReal6{};
  // A quotient of at least 63 bits; the remainder becomes the sticky bit.
  const Uint128 numerator = Uint128{a.significand} << 64;
  const Uint128 quotient = numerator / b.significand;
  const bool sticky = numerator % b.significand != 0;
  return RoundWide(a.negative != b.negative, quotient, a.exponent - 64 - b.exponent, sticky);
}

UnboundedReal6 UnboundedReal6::Sqrt(const UnboundedReal6& a) {
  if (!a.valid || (a.negative && a.significand != 0)) return InvalidUnbounded();
  if (a.significand == 0) return UnboundedReal6{};
  // Make the exponent even, then take the root of a 105- or 106-bit integer: a root of at
  // least 52 bits, whose remainder becomes the sticky bit.
  Uint128 sig = a.significand;
  std::int64_t exponent = a.exponent;
  if ((exponent & 1) != 0) {
    sig <<= 1;
    exponent -= 1;
  }
  sig <<= 64;
  exponent -= 64;
  Uint128 remainder = 0;
  const Uint128 root = SquareRoot(sig, remainder);
  return RoundWide(false, root, exponent / 2, remainder != 0);
}

Real6 UnboundedReal6::ToReal6() const {
  if (!valid) return Real6::Invalid();
  if (significand == 0 || exponent < kMinExponent) return Real6{};
  if (exponent > kMaxExponent) return Real6::Invalid();
  Real6 r;
  r.significand_ = significand;
  r.exponent_ = static_cast<std::uint8_t>(exponent + Real6::kScaleBias);
  r.negative_ = negative;
  return r;
}

Real6 Real6::FromInt(long long value) {
  const bool negative = value < 0;
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                                : static_cast<unsigned long long>(value);
  return UnboundedReal6::Round(negative, magnitude, 0, false).ToReal6();
}

Real6 Real6::FromBytes(std::array<std::uint8_t, 6> bytes) {
  Real6 r;
  if (bytes[0] == 0) return r;
  std::uint64_t fraction = std::uint64_t{bytes[5] & 0x7Fu} << 32;
  for (std::size_t i = 1; i <= 4; ++i) fraction |= std::uint64_t{bytes[i]} << (8 * (i - 1));
  r.exponent_ = bytes[0];
  r.significand_ = kHiddenBit | fraction;
  r.negative_ = (bytes[5] & 0x80u) != 0;
  return r;
}

Real6 Real6::Invalid() {
  Real6 r;
  r.valid_ = false;
  return r;
}

Real6 Real6::Max() {
  Real6 r;
  r.exponent_ = 255;
  r.significand_ = kHiddenBit | kFractionMask;
  return r;
}

Real6 Real6::MinPositive() {
  Real6 r;
  r.exponent_ = 1;
  r.significand_ = kHiddenBit;
  return r;
}

std::array<std::uint8_t, 6> Real6::Bytes() const {
  std::array<std::uint8_t, 6> bytes{};
  if (!valid_ || exponent_ == 0) return bytes;
  const std::uint64_t fraction = significand_ & kFractionMask;
  bytes[0] = exponent_;
  for (std::size_t i = 1; i <= 4; ++i) {
    bytes[i] = static_cast<std::uint8_t>(fraction >> (8 * (i - 1)));
  }
  bytes[5] = static_cast<std::uint8_t>(((fraction >> 32) & 0x7Fu) | (negative_ ? 0x80u : 0u));
  return bytes;
}

UnboundedReal6 Real6::Unbounded() const {
  if (!valid_) return InvalidUnbounded();
  UnboundedReal6 r;
  if (exponent_ == 0) return r;
  r.negative = negative_;
  r.significand = significand_;
  r.exponent = exponent_ - kScaleBias;
  return r;
}

double Real6::ToDouble() const {
  if (!valid_) return std::numeric_limits<double>::quiet_NaN();
  if (exponent_ == 0) return 0.0;
  // Exact: the significand has fewer than 53 bits and every scale here is a normal double.
  const double magnitude = static_cast<double>(significand_) * PowerOfTwo(exponent_ - kScaleBias);
  return negative_ ? -magnitude : magnitude;
}

Real6 Real6::operator-() const {
  Real6 r = *this;
  if (valid_ && exponent_ != 0) r.negative_ = !negative_;
  return r;
}

Real6 operator+(Real6 a, Real6 b) {
  return UnboundedReal6::Add(a.Unbounded(), b.Unbounded()).ToReal6();
}

Real6 operator-(Real6 a, Real6 b) {
  return a + -b;
}

Real6 operator*(Real6 a, Real6 b) {
  return UnboundedReal6::Multiply(a.Unbounded(), b.Unbounded()).ToReal6();
}

Real6 operator/(Real6 a, Real6 b) {
  return UnboundedReal6::Divide(a.Unbounded(), b.Unbounded()).ToReal6();
}

Real6 Sqrt(Real6 a) {
  return UnboundedReal6::Sqrt(a.Unbounded()).ToReal6();
}

bool operator==(Real6 a, Real6 b) {
  return a.valid_ && b.valid_ && a.exponent_ == b.exponent_ && a.significand_ == b.significand_ &&
         a.negative_ == b.negative_;
}

std::partial_ordering operator<=>(Real6 a, Real6 b) {
  if (!a.valid_ || !b.valid_) return std::partial_ordering::unordered;
  if (a.negative_ != b.negative_) {
    // Zero is never negative, so differing signs mean two non-zero values or zero and a
    // negative value: either way the negative one is smaller.
    return a.negative_ ? std::partial_ordering::less : std::partial_ordering::greater;
  }
  // Same sign: order the magnitudes, biased exponent first (zero has exponent 0).
  std::partial_ordering magnitude = std::partial_ordering::equivalent;
  if (a.exponent_ != b.exponent_) {
    magnitude =
        a.exponent_ < b.exponent_ ? std::partial_ordering::less : std::partial_ordering::greater;
  } else if (a.significand_ != b.significand_) {
    magnitude = a.significand_ < b.significand_ ? std::partial_ordering::less
                                                : std::partial_ordering::greater;
  }
  if (!a.negative_) return magnitude;
  return 0 <=> magnitude;
}

}  // namespace tutor
