#include "tutor/core/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tutor/core/big_unsigned.h"
#include "tutor/core/plain_math.h"

namespace tutor {

namespace {

// n * 2^shift rounded to a Real6 significand, for an integer n of any size.
UnboundedReal6 RoundBig(const BigUnsigned& n, std::int64_t shift) {
  const std::uint64_t length = n.BitLength();
  if (length <= 64) {
    std::uint64_t low = 0;
    for (std::uint64_t i = 0; i < length; ++i) low |= std::uint64_t{n.Bit(i)} << i;
    return UnboundedReal6::Round(false, low, shift, false);
  }
  std::uint64_t top = 0;
  for (std::uint64_t i = 0; i < 64; ++i) top |= std::uint64_t{n.Bit(length - 64 + i)} << i;
  return UnboundedReal6::Round(false, top, shift + static_cast<std::int64_t>(length - 64),
                               n.AnyBitBelow(length - 64));
}

// numerator / denominator rounded once to a Real6 significand (both positive): the quotient is
// taken to 64 bits by long division, its remainder kept as the sticky bit.
UnboundedReal6 RoundQuotient(BigUnsigned numerator, BigUnsigned denominator) {
  // Scale one side by a power of two so that the numerator has 63 bits more than the
  // denominator: the quotient then lies in (2^62, 2^64).
  const std::int64_t shift = static_cast<std::int64_t>(denominator.BitLength()) + 63 -
                             static_cast<std::int64_t>(numerator.BitLength());
  if (shift >= 0) {
    numerator.MultiplyByPowerOfTwo(static_cast<std::uint64_t>(shift));
  } else {
    denominator.MultiplyByPowerOfTwo(static_cast<std::uint64_t>(-shift));
  }
  std::uint64_t quotient = 0;
  for (int bit = 63; bit >= 0; --bit) {
    BigUnsigned part = denominator;
    part.MultiplyByPowerOfTwo(static_cast<std::uint64_t>(bit));
    if (!(numerator < part)) {
      numerator.Subtract(part);
      quotient |= std::uint64_t{1} << bit;
    }
  }
  const std::int64_t exponent = -shift;
  return UnboundedReal6::Round(false, quotient, exponent, !numerator.IsZero());
}

// The significant digits a typed number is read to exactly. Every value at which rounding to a
// Real6 changes (the midpoints between neighbours, from 2^-169 up to 2^127) has fewer significant
// digits than this, so the digits past it can only tell which side of such a point the number
// lies on, and a last digit 1 in their place does the same.
constexpr int kKeptDigits = 200;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits of a typed number as one integer, exactly: value * 10 + digit for the first
// kKeptDigits significant digits. Those beyond only raise the power of ten, and one of them that
// is not zero stands as a last digit 1 (between the digits kept and the next integer, as the whole
// number is).
struct Digits {
  BigUnsigned value{0};
  int figures = 0;
  std::int64_t dropped = 0;
  bool droppedNonZero = false;

  // Takes the digits of `line` from `i` on, `i` moved past them; how many there were.
  std::int64_t Take(std::string_view line, std::size_t& i) {
    const std::size_t start = i;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
      if (figures > 0 || line[i] != '0') ++figures;
      if (figures <= kKeptDigits) {
        value.MultiplySmall(10);
        value.AddSmall(static_cast<std::uint32_t>(line[i] - '0'));
      } else {
        ++dropped;
        droppedNonZero = droppedNonZero || line[i] != '0';
      }
    }
    return static_cast<std::int64_t>(i - start);
  }
};

// The power of ten an E at `i` gives (none: 0), `i` moved past it; saturated far beyond the range.
// None where the E has no digits.
std::optional<std::int64_t> ReadExponent(std::string_view line, std::size_t& i) {
  constexpr std::int64_t kExponentSaturation = 1000000;
  std::int64_t exponent = 0;
  if (i < line.size() && (line[i] == 'E' || line[i] == 'e')) {
    ++i;
    bool exponentNegative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
      exponentNegative = line[i] == '-';
      ++i;
    }
    const std::size_t start = i;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
      exponent = std::min(exponent * 10 + (line[i] - '0'), kExponentSaturation);
    }
    if (i == start) return std::nullopt;
    if (exponentNegative) exponent = -exponent;
  }
  return exponent;
}

// The digits (not zero) times 10^power, the power of their last digit typed, rounded once to a
// Real6; none beyond the range.
std::optional<Real6> Rounded(Digits& digits, std::int64_t power) {
  std::int64_t scale = power + digits.dropped;
  if (digits.droppedNonZero) {
    digits.value.MultiplySmall(10);
    digits.value.AddSmall(1);
    --scale;
  }
  // The magnitude lies in [10^(top - 1), 10^top): far outside the range, nothing to round.
  const std::int64_t kept = std::min(digits.figures, kKeptDigits) + (digits.droppedNonZero ? 1 : 0);
  const std::int64_t top = kept + scale;
  if (top > 40 || top < -39) return std::nullopt;
  UnboundedReal6 value;
  if (scale >= 0) {
    digits.value.MultiplyByPowerOfTen(static_cast<std::uint64_t>(scale));
    value = RoundBig(digits.value, 0);
  } else {
    BigUnsigned ten(1);
    ten.MultiplyByPowerOfTen(static_cast<std::uint64_t>(-scale));
    value = RoundQuotient(digits.value, ten);
  }
  const Real6 result = value.ToReal6();
  if (!result.IsValid() || result.IsZero()) return std::nullopt;
  return result;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view line) {
  constexpr ParsedNumber kError{Real6{}, true};
  constexpr ParsedNumber kOutOfRange{Real6{}, true, true};
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }

  Digits digits;
  const std::size_t wholeStart = i;
  if (digits.Take(line, i) == 0) return kError;
  int trailingZeros = 0;
  for (std::size_t k = i; k > wholeStart && line[k - 1] == '0'; --k) ++trailingZeros;
  std::int64_t decimals = 0;
  if (i < line.size() && line[i] == '.') {
    ++i;
    decimals = digits.Take(line, i);
    if (decimals == 0) return kError;
    trailingZeros = 0;
  }
  const std::optional<std::int64_t> exponent = ReadExponent(line, i);
  if (!exponent || i != line.size()) return kError;
  if (*exponent < -63 || *exponent > 63) return digits.value.IsZero() ? kError : kOutOfRange;
  if (digits.value.IsZero()) return ParsedNumber{};

  // The typed power of the last digit.
  const std::int64_t power = *exponent - decimals;
  const std::optional<Real6> result = Rounded(digits, power);
  if (!result) return kOutOfRange;
  ParsedNumber parsed{negative ? -*result : *result, false};
  parsed.halfUnit = 0.5 * PowerOfTenDouble(static_cast<int>(power));
  parsed.figures = digits.figures;
  parsed.trailingZeros = std::min(trailingZeros, digits.figures - 1);
  return parsed;
}

Precision AnswerPrecision(const ParsedNumber& number) {
  if (number.figures <= 0) return {number.halfUnit, number.figures};
  return {number.halfUnit * PowerOfTenDouble(number.trailingZeros),
          number.figures - number.trailingZeros};
}

}  // namespace tutor
