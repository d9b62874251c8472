// A range of reals, [lo, hi] in double, and its arithmetic: what a typed value stands for (every
// number that rounds to it) and what the values computed from such ranges may be.
#pragma once

namespace tutor {

// Two results whose difference is at most this part of the largest term agree: the rounding of
// the 40-bit arithmetic, and the floor under the ranges of exact data.
inline constexpr double kRoundingFloor = 1e-9;

// A closed range [lo, hi] of reals in double; empty when lo > hi (or a bound is NaN). Bounds may
// be infinite: a quotient whose divisor's range holds zero is the whole line.
struct Interval {
  double lo = 0;
  double hi = 0;

  static Interval Point(double x) { return {x, x}; }
  // [x - halfWidth, x + halfWidth].
  static Interval Around(double x, double halfWidth) { return {x - halfWidth, x + halfWidth}; }
  static Interval Empty();
  static Interval Whole();
  bool IsEmpty() const { return !(lo <= hi); }
  bool Contains(double x) const { return lo <= x && x <= hi; }
  double Middle() const;
  double Width() const { return hi - lo; }
  // The largest magnitude in the range (0 for an empty range).
  double Magnitude() const;
};

Interval operator+(Interval a, Interval b);
Interval operator-(Interval a, Interval b);
Interval operator-(Interval a);
Interval operator*(Interval a, Interval b);
Interval operator/(Interval a, Interval b);
// x * x for every x of the range: never below zero.
Interval Square(Interval a);
// The square roots of the range's part not below zero; empty when the range is wholly negative.
Interval Sqrt(Interval a);
// Whether the two ranges have a number in common.
bool Overlap(Interval a, Interval b);
// Whether they meet allowing kRoundingFloor of the larger magnitude for the rounding of the
// arithmetic: the one rule by which a typed value agrees with a value or a range.
bool MeetWithinRounding(Interval a, Interval b);
// Whether a difference whose range is `difference` may be zero, its terms being at most `scale`
// in magnitude: the range reaches within kRoundingFloor * scale of zero.
bool MayBeZero(Interval difference, double scale);

}  // namespace tutor
