#include "tutor/core/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "tutor/core/big_unsigned.h"
#include "tutor/core/plain_math.h"

namespace tutor {

namespace {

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

// `value` with `digits` digits after the point, in the exponential or the fixed form.
std::string Printed(bool exponential, int digits, double value) {
  char text[400];
  if (exponential) {
    std::snprintf(text, sizeof text, "%.*E", digits, value);
  } else {
    std::snprintf(text, sizeof text, "%.*f", digits, value);
  }
  return text;
}

// The exponential form " d.ddddddddddE+xx" rounded to three significant digits, half away from
// zero, as "d.ddE+xx" with its sign when negative.
std::string ShortExponential(Real6 value) {
  const std::string full = FormatExponential(value);
  if (full.size() != 17 || full[13] != 'E') return "?";
  std::string digits = full.substr(1, 1) + full.substr(3, 10);  // 11 significant digits
  int exponent = (full[15] - '0') * 10 + (full[16] - '0');
  if (full[14] == '-') exponent = -exponent;
  int kept = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
  if (digits[3] >= '5') ++kept;
  if (kept == 1000) {
    kept = 100;
    ++exponent;
  }
  if (kept == 0) exponent = 0;  // zero is 0.00E+00
  std::string text = full[0] == '-' ? "-" : "";
  text += static_cast<char>('0' + kept / 100);
  text += '.';
  text += static_cast<char>('0' + kept / 10 % 10);
  text += static_cast<char>('0' + kept % 10);
  text += exponent < 0 ? "E-" : "E+";
  const int magnitude = exponent < 0 ? -exponent : exponent;
  text += static_cast<char>('0' + magnitude / 10 % 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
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

std::string FormatNumberPlain(Real6 value, const NumberFormat& format) {
  std::string text = FormatNumber(value, format);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

std::string CompactNumber(Real6 value, const NumberFormat& format, int figures) {
  if (figures == 0) {
    std::string text = FormatNumberToFit(value, format, 17);
    if (text.front() == ' ') text.erase(0, 1);
    return text;
  }
  return FiguresText(value, 0, figures);
}

std::string FiguresText(Real6 value, double halfUnit, int maxFigures) {
  const double x = value.ToDouble();
  if (value.IsZero() || !std::isfinite(x)) return "0";
  const double magnitude = std::abs(x);
  // Below half a unit of the typed place it rounds to zero there (-6E-11 against a value typed
  // to tenths).
  if (halfUnit > 0 && magnitude < halfUnit) return "0";
  const int leading = DecimalExponent(magnitude);
  int figures = maxFigures;
  int place = leading - maxFigures + 1;  // the power of ten of the last digit written
  if (halfUnit > 0) {
    place = NearestDecimalExponent(2 * halfUnit);
    figures = std::clamp(leading - place + 1, 1, maxFigures);
    place = leading - figures + 1;
  }
  std::string text;
  if (place > 0 || magnitude < 1e-4 || magnitude >= 1e9) {
    text = Printed(true, figures - 1, x);
  } else {
    text = Printed(false, -place, x);
    if (halfUnit <= 0 && text.find('.') != std::string::npos) {
      text.erase(text.find_last_not_of('0') + 1);
      if (text.back() == '.') text.pop_back();
    }
  }
  return text;
}

std::string GraphLabel(Real6 value, const NumberFormat& format) {
  if (!value.IsValid()) return "?";
  if (!format.exponential) {
    for (int decimals = format.decimals; decimals >= 1; --decimals) {
      const std::string text = FormatNumber(value, {false, decimals});
      if (text.size() <= kGraphLabelWidth) return text;
    }
  }
  return ShortExponential(value);
}

std::string TwoFigures(double x) {
  const int exponent = DecimalExponent(x);
  const double step = PowerOfTenDouble(exponent - 1);
  const double rounded = RoundToInt(x / step) * step;
  const int decimals = std::max(0, 1 - exponent);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  std::string out = text;
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

std::string PercentBound(double percent) {
  if (percent <= 0.01) return "0.01";
  const int exponent = DecimalExponent(percent);
  const double step = PowerOfTenDouble(exponent);
  const double up = CeilOf(percent / step * (1 - 1e-12)) * step;
  if (up >= 1) return "1";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", -exponent, up);
  return text;
}

std::string SignificantText(double x, int figures) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*g", figures, x);
  return text;
}

std::string StepsText(long long steps, int decimals) {
  const bool negative = steps < 0;
  std::string digits = std::to_string(negative ? 0 - static_cast<unsigned long long>(steps)
                                               : static_cast<unsigned long long>(steps));
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  }
  return negative ? "-" + digits : digits;
}

}  // namespace tutor
