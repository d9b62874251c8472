// Numbers as text: every form in which the tutor writes a number, each under its name.
//
// The student's formats of a Real6 (the answers screen's, the values window's, the file of the
// graphs'), their shorter forms where room is short, a value to the figures it was typed with,
// a graph's label; and the forms of the judge's sentences, which speak of ratios and percentages
// of doubles, and of the practice bank's counts of steps.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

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

// FormatNumber without the blank that the exponential form puts before a value that is not
// negative: a value inside a sentence.
std::string FormatNumberPlain(Real6 value, const NumberFormat& format);

// A value for a line of text: with `figures` 0, FormatNumberToFit within 17 characters without
// the leading blank; else FiguresText of the value with up to `figures` significant digits.
std::string CompactNumber(Real6 value, const NumberFormat& format, int figures);

// A value written to the figures of a typed value whose last digit's half unit is `halfUnit`
// (11.5 for 11.475 and 0.05); a half unit of 0 writes the value with up to 11 significant digits.
// Exponential ("1.20E+04") where the fixed form would need digits the typing did not give, or for
// magnitudes below 1E-4 or from 1E9. At most `maxFigures` significant digits.
std::string FiguresText(Real6 value, double halfUnit, int maxFigures = 11);

// The most characters a label of a graph takes.
inline constexpr std::size_t kGraphLabelWidth = 9;

// `value` as a label of a graph, at most kGraphLabelWidth characters, no blanks, "-" when
// negative:
// - in the exponential format, the answers screen's value rounded (half away from zero) to
//   three significant digits: "1.28E+02", "-1.98E+01", "9.00E-01";
// - in the fixed format, FormatNumber's text (0.90, 128.00, -19.80) when it fits; else the same
//   with fewer decimals, down to one; else the exponential label.
// An invalid value gives "?".
std::string GraphLabel(Real6 value, const NumberFormat& format);

// `x` (positive) rounded to two significant digits, without trailing zeros: 38, 4.2, 0.042,
// 12000.
std::string TwoFigures(double x);

// `percent` (above 0, at most 1) rounded up to one significant digit, at least 0.01: an upper
// bound, so that "within" stays true of it ("0.3", "0.01", "1").
std::string PercentBound(double percent);

// `x` with `figures` (1 to 17) significant digits, the shorter of the fixed and exponential
// forms of the C library's %g: "1.5", "1.23e+06".
std::string SignificantText(double x, int figures);

// `steps` units of the last of `decimals` decimal places as decimal text: 1234 with 2 decimals
// is "12.34", -5 with 2 is "-0.05", 7 with 0 is "7".
std::string StepsText(long long steps, int decimals);

}  // namespace tutor
