// The two renderings of a Real6 and the number syntax accepted from the keyboard.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tutor/problem/problem.h"
#include "tutor/problem/real6.h"

namespace tutor {

// The text of an invalid (out of range) value in the exponential form. The tutor never shows an
// invalid value as a result; this keeps the 17-character layout if one reaches a writer.
inline constexpr std::string_view kOutOfRangeText = " Out of range    ";

// The exponential form, exactly 17 characters: a space (zero or positive) or "-", then the value
// rounded to 11 significant digits as d.dddddddddd, "E", the exponent's sign and two digits, for
// example " 1.2500000000E+01". The digits come from the exact decimal expansion of the binary
// value, cut after 12 significant digits and then rounded half away from zero at the 12th.
// An invalid value gives kOutOfRangeText.
std::string FormatExponential(Real6 value);

// The value in `format`: the exponential form, or the fixed form with format.decimals places
// (clamped to 1..7), rounded half away from zero on the exact decimal expansion, with at most 11
// significant digits (further integer digits print as 0). A negative value keeps its "-" also
// when every printed digit is 0. Never has trailing spaces: an invalid value gives
// " Out of range" in exponential mode and "Out of range" in fixed mode.
std::string FormatNumber(Real6 value, const NumberFormat& format);

// FormatNumber, except that a fixed form longer than `width` characters (a field on the screen),
// or one that shows no significant digit of a value that is not zero (0.000 or -0.000 for
// 8.00E-5 with 3 decimals), gives the exponential form instead.
std::string FormatNumberToFit(Real6 value, const NumberFormat& format, std::size_t width);

struct ParsedNumber {
  Real6 value;  // 0 on error
  bool error = false;
  // With error: the text is a number, but one beyond the Real6 range (above about 1.7E38, or not
  // zero and below about 2.9E-39, or with a written exponent beyond -63..63).
  bool outOfRange = false;
  // What the typing says of the value's precision, for judging only (the value stays what was
  // typed): half a unit of the last digit typed, so that the typed text stands for every number
  // that rounds to it (11.5 gives 0.05, 3.33E-2 gives 0.00005, 402 gives 0.5). A typed zero is
  // exact: 0. Also 0 on error.
  double halfUnit = 0;
  // The significant figures typed: the digits from the first non-zero one to the last one typed
  // (0.300 gives 3, 402 gives 3, 007.50 gives 3); 0 for a zero or on error.
  int figures = 0;
  // The zeros that end the digits of a number typed without a point (2 for 7100 and 7100E3, 0
  // for 7100.0 and 7.100E3); 0 for a zero or on error.
  int trailingZeros = 0;
};

// The precision of a typed answer as textbooks read it: the trailing zeros of a number typed
// without a point are not significant, so 7130 has 3 figures and stands for 7125..7135, and 7100
// has 2; the E form says the rest (7.130E3 has 4). A zero stays exact. `halfUnit` is the
// number's own (in the unit it was converted to, if any).
struct Precision {
  double halfUnit = 0;
  int figures = 0;
};
Precision AnswerPrecision(const ParsedNumber& number);

// Reads a number typed on one line: leading spaces, an optional sign, one or more digits,
// optionally "." and one or more digits, optionally "E" or "e" with an optional sign and one or
// more digits; nothing after it. The written exponent must lie in -63..63 and the value within
// the Real6 range: a value that is not zero must not round below 2^-128, nor above the largest
// Real6 (both errors with outOfRange). The value is the exact value of the digits times the
// power of ten of the exponent less the number of decimals, rounded once to the nearest Real6,
// ties to even: the digits are accumulated as value * 10 + digit in an integer of any size (past
// 200 significant digits only whether a later one is not zero counts), then scaled exactly.
// Reads nothing past `line`; never throws.
ParsedNumber ParseNumber(std::string_view line);

}  // namespace tutor
