#include "tutor/problem/numbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tutor/plain_math.h"

namespace tutor {

namespace {

// A non-negative integer of any size, just large enough an arithmetic for exact decimal
// expansions and exact powers of five.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t value) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    limbs_.push_back(static_cast<std::uint32_t>(value >> 32));
    Trim();
  }

  void MultiplySmall(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    Trim();
  }

  void MultiplyByPowerOfFive(std::uint64_t power) {
    constexpr std::uint32_t kFiveTo13 = 1220703125;  // the largest power of 5 below 2^32
    for (; power >= 13; power -= 13) MultiplySmall(kFiveTo13);
    std::uint32_t rest = 1;
    for (; power > 0; --power) rest *= 5;
    MultiplySmall(rest);
  }

  void MultiplyByPowerOfTwo(std::uint64_t power) {
    for (; power >= 31; power -= 31) MultiplySmall(std::uint32_t{1} << 31);
    MultiplySmall(std::uint32_t{1} << power);
  }

  void MultiplyByPowerOfTen(std::uint64_t power) {
    MultiplyByPowerOfFive(power);
    MultiplyByPowerOfTwo(power);
  }

  void AddSmall(std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < limbs_.size() && carry != 0; ++i) {
      const std::uint64_t sum = std::uint64_t{limbs_[i]} + carry;
      limbs_[i] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }

  // Subtracts `other`, which must not be larger.
  void Subtract(const BigUnsigned& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      std::int64_t difference = std::int64_t{limbs_[i]} - borrow -
                                (i < other.limbs_.size() ? std::int64_t{other.limbs_[i]} : 0);
      borrow = difference < 0 ? 1 : 0;
      if (difference < 0) difference += std::int64_t{1} << 32;
      limbs_[i] = static_cast<std::uint32_t>(difference);
    }
    Trim();
  }

  friend bool operator<(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size();
    for (std::size_t i = a.limbs_.size(); i-- > 0;) {
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i];
    }
    return false;
  }

  bool IsZero() const { return limbs_.empty(); }

  std::uint64_t BitLength() const {
    if (limbs_.empty()) return 0;
    std::uint32_t top = limbs_.back();
    std::uint64_t bits = 32 * (limbs_.size() - 1);
    while (top != 0) {
      ++bits;
      top >>= 1;
    }
    return bits;
  }

  bool Bit(std::uint64_t index) const {
    const std::uint64_t limb = index / 32;
    return limb < limbs_.size() && ((limbs_[limb] >> (index % 32)) & 1u) != 0;
  }

  // True when any bit below `index` is set.
  bool AnyBitBelow(std::uint64_t index) const {
    const std::uint64_t whole = std::min<std::uint64_t>(index / 32, limbs_.size());
    for (std::uint64_t i = 0; i < whole; ++i) {
      if (limbs_[i] != 0) return true;
    }
    if (whole < limbs_.size() && index % 32 != 0) {
      return (limbs_[whole] & ((std::uint32_t{1} << (index % 32)) - 1)) != 0;
    }
    return false;
  }

  // The decimal digits, most significant first, without leading zeros ("0" for zero).
  std::string ToDecimal() const {
    if (limbs_.empty()) return "0";
    std::vector<std::uint32_t> n = limbs_;
    std::string reversed;
    while (!n.empty()) {
      std::uint64_t remainder = 0;
      for (std::size_t i = n.size(); i-- > 0;) {
        const std::uint64_t current = (remainder << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(current / 1000000000u);
        remainder = current % 1000000000u;
      }
      while (!n.empty() && n.back() == 0) n.pop_back();
      for (int i = 0; i < 9; ++i) {
        reversed.push_back(static_cast<char>('0' + remainder % 10));
        remainder /= 10;
      }
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
  }

 private:
  void Trim() {
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
  }

  std::vector<std::uint32_t> limbs_;  // least significant first
};

// The 12 significant decimal digits of a magnitude, cut (not rounded) from its exact decimal
// expansion: magnitude = d[0].d[1]d[2]... x 10^exponent, d[0] non-zero unless the value is 0.
struct DecimalExpansion {
  std::array<int, 12> digits{};
  int exponent = 0;
};

DecimalExpansion Expand(Real6 value) {
  DecimalExpansion e;
  if (!value.IsValid() || value.IsZero()) return e;
  // magnitude = significand * 2^scale = n * 10^-shift with n an integer.
  BigUnsigned n(value.Significand());
  const int scale = value.ScaleExponent();
  int shift = 0;
  if (scale >= 0) {
    n.MultiplyByPowerOfTwo(static_cast<std::uint64_t>(scale));
  } else {
    n.MultiplyByPowerOfFive(static_cast<std::uint64_t>(-scale));
    shift = -scale;
  }
  const std::string decimal = n.ToDecimal();
  for (std::size_t i = 0; i < e.digits.size() && i < decimal.size(); ++i) {
    e.digits[i] = decimal[i] - '0';
  }
  e.exponent = static_cast<int>(decimal.size()) - 1 - shift;
  return e;
}

// Adds one unit at digits[count - 1] with carry. A carry out of the first digit (or any round up
// of no digits at all) leaves the digits 1000... and raises the exponent by one. Returns the
// number of digits that now carry the value (count, or 1 when count was 0).
template <std::size_t N>
int RoundUp(std::array<int, N>& digits, int count, int& exponent) {
  for (int i = count - 1; i >= 0; --i) {
    if (digits[static_cast<std::size_t>(i)] < 9) {
      ++digits[static_cast<std::size_t>(i)];
      return count;
    }
    digits[static_cast<std::size_t>(i)] = 0;
  }
  digits.fill(0);
  digits[0] = 1;
  ++exponent;
  return std::max(count, 1);
}

std::string FormatFixed(Real6 value, int decimals) {
  decimals = std::clamp(decimals, 1, 7);
  DecimalExpansion e = Expand(value);
  int kept = std::min(decimals + e.exponent + 1, 11);
  if (kept < 0) {
    kept = 0;  // far below the last decimal place: all zeros, no rounding
  } else if (e.digits[static_cast<std::size_t>(kept)] >= 5) {
    kept = RoundUp(e.digits, kept, e.exponent);
  }
  // The digit standing for 10^power.
  auto digitAt = [&](int power) {
    const int i = e.exponent - power;
    return i >= 0 && i < kept ? e.digits[static_cast<std::size_t>(i)] : 0;
  };
  std::string text;
  if (value.IsNegative()) text.push_back('-');
  if (e.exponent < 0) {
    text.push_back('0');
  } else {
    for (int power = e.exponent; power >= 0; --power) {
      text.push_back(static_cast<char>('0' + digitAt(power)));
    }
  }
  text.push_back('.');
  for (int power = -1; power >= -decimals; --power) {
    text.push_back(static_cast<char>('0' + digitAt(power)));
  }
  return text;
}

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

}  // namespace

std::string FormatExponential(Real6 value) {
  if (!value.IsValid()) return std::string(kOutOfRangeText);
  DecimalExpansion e = Expand(value);
  if (e.digits[11] >= 5) RoundUp(e.digits, 11, e.exponent);
  std::string text;
  text.push_back(value.IsNegative() ? '-' : ' ');
  text.push_back(static_cast<char>('0' + e.digits[0]));
  text.push_back('.');
  for (std::size_t i = 1; i <= 10; ++i) text.push_back(static_cast<char>('0' + e.digits[i]));
  text.push_back('E');
  text.push_back(e.exponent < 0 ? '-' : '+');
  const int magnitude = std::min(e.exponent < 0 ? -e.exponent : e.exponent, 99);
  text.push_back(static_cast<char>('0' + magnitude / 10));
  text.push_back(static_cast<char>('0' + magnitude % 10));
  return text;
}

std::string FormatNumber(Real6 value, const NumberFormat& format) {
  if (!value.IsValid()) {
    std::string_view text = kOutOfRangeText;
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    return std::string(format.exponential ? text : text.substr(1));
  }
  return format.exponential ? FormatExponential(value) : FormatFixed(value, format.decimals);
}

std::string FormatNumberToFit(Real6 value, const NumberFormat& format, std::size_t width) {
  std::string text = FormatNumber(value, format);
  if (format.exponential || !value.IsValid()) return text;
  const bool noDigit = !value.IsZero() && text.find_first_of("123456789") == std::string::npos;
  if (text.size() > width || noDigit) text = FormatExponential(value);
  return text;
}

ParsedNumber ParseNumber(std::string_view line) {
  constexpr ParsedNumber kError{Real6{}, true};
  constexpr std::int64_t kExponentSaturation = 1000000;
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
    negative = line[i] == '-';
    ++i;
  }

  // The digits as one integer, exactly: value * 10 + digit for the first kKeptDigits significant
  // digits. Those beyond only raise the power of ten, and one of them that is not zero stands as
  // a last digit 1 (between the digits kept and the next integer, as the whole number is).
  BigUnsigned digits(0);
  int figures = 0;
  std::int64_t dropped = 0;
  bool droppedNonZero = false;
  auto takeDigits = [&]() {
    const std::size_t start = i;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
      if (figures > 0 || line[i] != '0') ++figures;
      if (figures <= kKeptDigits) {
        digits.MultiplySmall(10);
        digits.AddSmall(static_cast<std::uint32_t>(line[i] - '0'));
      } else {
        ++dropped;
        droppedNonZero = droppedNonZero || line[i] != '0';
      }
    }
    return static_cast<std::int64_t>(i - start);
  };
  const std::size_t wholeStart = i;
  if (takeDigits() == 0) return kError;
  int trailingZeros = 0;
  for (std::size_t k = i; k > wholeStart && line[k - 1] == '0'; --k) ++trailingZeros;
  std::int64_t decimals = 0;
  if (i < line.size() && line[i] == '.') {
    ++i;
    decimals = takeDigits();
    if (decimals == 0) return kError;
    trailingZeros = 0;
  }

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
    if (i == start) return kError;
    if (exponentNegative) exponent = -exponent;
  }
  if (i != line.size()) return kError;
  constexpr ParsedNumber kOutOfRange{Real6{}, true, true};
  if (exponent < -63 || exponent > 63) return digits.IsZero() ? kError : kOutOfRange;
  if (digits.IsZero()) return ParsedNumber{};

  // The typed power of the last digit, and the power of the last digit kept.
  const std::int64_t power = exponent - decimals;
  std::int64_t scale = power + dropped;
  if (droppedNonZero) {
    digits.MultiplySmall(10);
    digits.AddSmall(1);
    --scale;
  }
  // The magnitude lies in [10^(top - 1), 10^top): far outside the range, nothing to round.
  const std::int64_t kept = std::min(figures, kKeptDigits) + (droppedNonZero ? 1 : 0);
  const std::int64_t top = kept + scale;
  if (top > 40 || top < -39) return kOutOfRange;
  UnboundedReal6 value;
  if (scale >= 0) {
    digits.MultiplyByPowerOfTen(static_cast<std::uint64_t>(scale));
    value = RoundBig(digits, 0);
  } else {
    BigUnsigned ten(1);
    ten.MultiplyByPowerOfTen(static_cast<std::uint64_t>(-scale));
    value = RoundQuotient(digits, ten);
  }
  const Real6 result = value.ToReal6();
  if (!result.IsValid() || result.IsZero()) return kOutOfRange;
  ParsedNumber parsed{negative ? -result : result, false};
  parsed.halfUnit = 0.5 * PowerOfTenDouble(static_cast<int>(power));
  parsed.figures = figures;
  parsed.trailingZeros = std::min(trailingZeros, figures - 1);
  return parsed;
}

Precision AnswerPrecision(const ParsedNumber& number) {
  if (number.figures <= 0) return {number.halfUnit, number.figures};
  return {number.halfUnit * PowerOfTenDouble(number.trailingZeros),
          number.figures - number.trailingZeros};
}

}  // namespace tutor
