/*
 * Computes ranges bound by bound, so that a result encloses what its operands allow, up to double
 * rounding. Empty operands are tested first and give empty results, and the predicates then answer
 * no. Subtraction goes through negation and addition, division through multiplication, and the
 * rounding test through the overlap test.
 */
#include "tutor/core/interval.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace tutor {

namespace {
constexpr double kInfinity = std::numeric_limits<double>::infinity();
}  // namespace

Interval Interval::Empty() {
  return {kInfinity, -kInfinity};
}

Interval Interval::Whole() {
  return {-kInfinity, kInfinity};
}

double Interval::Middle() const {
  if (IsEmpty()) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(lo) && std::isinf(hi)) return 0;
  if (std::isinf(lo)) return hi;
  if (std::isinf(hi)) return lo;
  return lo + (hi - lo) / 2;
}

double Interval::Magnitude() const {
  if (IsEmpty()) return 0;
  return std::max(std::abs(lo), std::abs(hi));
}

Interval operator+(Interval a, Interval b) {
  if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
  Interval sum{a.lo + b.lo, a.hi + b.hi};
  // A NaN bound would make the sum read as empty, so opposite infinities widen it instead.
  if (std::isnan(sum.lo)) sum.lo = -kInfinity;
  if (std::isnan(sum.hi)) sum.hi = kInfinity;
  return sum;
}

Interval operator-(Interval a) {
  if (a.IsEmpty()) return a;
  return {-a.hi, -a.lo};
}

Interval operator-(Interval a, Interval b) {
  return a + -b;
}

Interval operator*(Interval a, Interval b) {
  if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
  // 0 x infinity stands for the limit of products of a bound near 0 and one growing: 0.
  auto times = [](double x, double y) {
    const double product = x * y;
    return std::isnan(product) ? 0.0 : product;
  };
  // Signs decide which corners are extreme: [-2, 3] x [4, 5] gives -8, -10, 12 and 15, hence [-10,
  // 15].
  const double products[] = {times(a.lo, b.lo), times(a.lo, b.hi), times(a.hi, b.lo),
                             times(a.hi, b.hi)};
  return {*std::min_element(std::begin(products), std::end(products)),
          *std::max_element(std::begin(products), std::end(products))};
}

Interval operator/(Interval a, Interval b) {
  if (a.IsEmpty() || b.IsEmpty()) return Interval::Empty();
  // Must precede the reciprocals: without zero inside, 1 / b.hi is the lower one. A bound at zero
  // counts too.
  if (b.Contains(0)) return Interval::Whole();
  return a * Interval{1 / b.hi, 1 / b.lo};
}

Interval Square(Interval a) {
  if (a.IsEmpty()) return a;
  const double low = a.lo * a.lo, high = a.hi * a.hi;
  // [-3, 2] gives [0, 9]; a * a would give [-6, 9], treating the factors as independent.
  if (a.Contains(0)) return {0, std::max(low, high)};
  return {std::min(low, high), std::max(low, high)};
}

Interval Sqrt(Interval a) {
  if (a.IsEmpty() || a.hi < 0) return Interval::Empty();
  return {std::sqrt(std::max(a.lo, 0.0)), std::sqrt(a.hi)};
}

bool MayBeZero(Interval difference, double scale) {
  if (difference.IsEmpty()) return false;
  const double floor = kRoundingFloor * scale;
  return difference.lo <= floor && difference.hi >= -floor;
}

bool MeetWithinRounding(Interval a, Interval b) {
  const double floor = kRoundingFloor * std::max(a.Magnitude(), b.Magnitude());
  // Widening one range by the whole floor is enough, since only the gap between them matters.
  return Overlap(Interval{a.lo - floor, a.hi + floor}, b);
}

bool Overlap(Interval a, Interval b) {
  return !a.IsEmpty() && !b.IsEmpty() && a.lo <= b.hi && b.lo <= a.hi;
}

}  // namespace tutor
