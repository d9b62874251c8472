// Values of the solver: Real6 rounding with an exponent that does not overflow in between (Wide),
// and the six quantities as numbers of one type (Values), written once for values and ranges.
// Internal to the solver's files.
#pragma once

#include <array>

#include "tutor/core/interval.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace tutor::solving {

// Each operation rounded to 40 bits as Real6 does, with an exponent that does not overflow, so
// that an answer in range never fails on an intermediate result.
class Wide {
 public:
  Wide() = default;
  Wide(Real6 value) : x_(value.Unbounded()) {}  // NOLINT: a Real6 is a Wide
  explicit Wide(const UnboundedReal6& x) : x_(x) {}
  static Wide Of(int n) { return Wide(Real6::FromInt(n)); }

  bool IsValid() const { return x_.valid; }
  bool IsZero() const { return x_.IsZero(); }
  bool IsNegative() const { return x_.valid && x_.negative && !x_.IsZero(); }
  // The Real6 of the value: invalid beyond the range, and also below it for a value that is not
  // zero (a value kept must be shown as it is).
  Real6 Round() const {
    const Real6 r = x_.ToReal6();
    if (r.IsValid() && r.IsZero() && x_.valid && !x_.IsZero()) return Real6::Invalid();
    return r;
  }

  friend Wide operator+(const Wide& a, const Wide& b) {
    return Wide(UnboundedReal6::Add(a.x_, b.x_));
  }
  Wide operator-() const {
    Wide r = *this;
    if (!r.IsZero()) r.x_.negative = !r.x_.negative;
    return r;
  }
  friend Wide operator-(const Wide& a, const Wide& b) { return a + -b; }
  friend Wide operator*(const Wide& a, const Wide& b) {
    return Wide(UnboundedReal6::Multiply(a.x_, b.x_));
  }
  friend Wide operator/(const Wide& a, const Wide& b) {
    return Wide(UnboundedReal6::Divide(a.x_, b.x_));
  }
  friend Wide Sqrt(const Wide& a) { return Wide(UnboundedReal6::Sqrt(a.x_)); }

 private:
  UnboundedReal6 x_;
};

inline Wide Sq(const Wide& x) {
  return x * x;
}
// The square of a range: each number of it squared (never below zero), not a product of two.
inline Interval Sq(Interval x) {
  return Square(x);
}

template <class T>
T Constant(int n);
template <>
inline Wide Constant<Wide>(int n) {
  return Wide::Of(n);
}
template <>
inline Interval Constant<Interval>(int n) {
  return Interval::Point(n);
}

// The six quantities as numbers of type T: Wide for the values, Interval for their ranges.
template <class T>
struct Values {
  std::array<T, kQuantityCount> at{};
  T& operator[](Quantity q) { return at[Index(q)]; }
  const T& operator[](Quantity q) const { return at[Index(q)]; }
  const T& a() const { return at[0]; }
  const T& u() const { return at[1]; }
  const T& v() const { return at[2]; }
  const T& s() const { return at[3]; }
  const T& t() const { return at[4]; }
  const T& av() const { return at[5]; }
  static T K(int n) { return Constant<T>(n); }
};

using Box = Values<Interval>;

inline Values<Wide> WideValues(const ProblemState& p) {
  Values<Wide> q;
  for (const Quantity x : kQuantities) q[x] = Wide(p.value(x));
  return q;
}

inline Box BoxOf(const std::array<Interval, kQuantityCount>& ranges) {
  Box box;
  box.at = ranges;
  return box;
}

}  // namespace tutor::solving
