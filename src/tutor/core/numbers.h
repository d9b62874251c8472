// The number syntax accepted from the keyboard: a typed number's value and what its typing says
// of its precision. Numbers as text are number_text.h's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace tutor {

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
