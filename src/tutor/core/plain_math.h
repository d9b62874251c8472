// Rounding, powers of ten and decimal exponents for the tutor's texts, written without the C
// maths library: one call into libm makes the program map the whole library at every start, a
// third of its resident memory at the first screen. (Square roots need no library call: the
// tutor is compiled with -fno-math-errno, so they are one instruction.)
#pragma once

namespace tutor {

// `x` rounded to the nearest integer, halves away from zero, as std::lround does.
// Precondition: |x| well inside the int range.
inline int RoundToInt(double x) {
  int n = static_cast<int>(x);  // towards zero; x - n is then exact
  const double rest = x - n;
  if (rest >= 0.5) ++n;
  if (rest <= -0.5) --n;
  return n;
}

// `x` rounded up to an integer. Precondition: |x| well inside the long long range.
inline double CeilOf(double x) {
  const auto n = static_cast<double>(static_cast<long long>(x));  // towards zero
  return n < x ? n + 1 : n;
}

// 10 to the power `exponent` (|exponent| up to 330), correctly rounded to a double but where
// the exact value lies within a few parts in 10^19 of a tie (none from 10^-100 to 10^100): the
// products are carried in long double, exact up to 10^27 and then 11 bits finer than a double.
inline double PowerOfTenDouble(int exponent) {
  long double power = 1;
  for (int i = 0; i < (exponent < 0 ? -exponent : exponent); ++i) power *= 10;
  return static_cast<double>(exponent < 0 ? 1 / power : power);
}

// The power of ten of the leading digit of `x` (x > 0 and finite): floor(log10(x)), for example
// 2 for 402, -2 for 0.0333 and 0 for 1.
inline int DecimalExponent(double x) {
  int exponent = 0;
  while (exponent < 400 && x >= PowerOfTenDouble(exponent + 1)) ++exponent;
  while (exponent > -400 && x < PowerOfTenDouble(exponent)) --exponent;
  return exponent;
}

// The power of ten nearest to `x` (x > 0 and finite) on the log scale: round(log10(x)), for
// example -1 for 0.1 also where 0.1 is a little off.
inline int NearestDecimalExponent(double x) {
  return DecimalExponent(x * 3.1622776601683795);  // sqrt(10): floor(log10(x) + 1/2)
}

}  // namespace tutor
