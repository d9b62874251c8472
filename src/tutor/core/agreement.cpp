#include "tutor/core/agreement.h"

#include <algorithm>
#include <cmath>

namespace tutor::solving {
namespace {

using Q = Quantity;

Interval P(double x) {
  return Interval::Point(x);
}

// The real roots of c0 + c1 x + c2 x^2 and its vertex, appended to `out` (the caller keeps those
// that fall where it looks).
void RootsAndVertex(double c0, double c1, double c2, std::vector<double>& out) {
  const double size = std::max({std::abs(c0), std::abs(c1), std::abs(c2)});
  if (size == 0) return;
  if (std::abs(c2) <= 1e-14 * size) {
    if (c1 != 0) out.push_back(-c0 / c1);
    return;
  }
  out.push_back(-c1 / (2 * c2));
  const double d = c1 * c1 - 4 * c2 * c0;
  if (d < 0) return;
  const double q = -0.5 * (c1 + std::copysign(std::sqrt(d), c1));
  out.push_back(q / c2);
  if (q != 0) out.push_back(c0 / q);
}

// S = X T + c A T^2 for some values: X is the velocity the relation holds with, c is 1/2 or -1/2.
// At a given T the relation is linear in X, A and S.
bool DisplacementInTime(const Box& b, Interval x, double c) {
  const Interval a = b.a(), s = b.s(), t = b.t();
  const double scale =
      std::max({s.Magnitude(), (x * t).Magnitude(), (a * Square(t)).Magnitude() * std::abs(c)});
  return SomeValueMeetsZero(t, {0}, scale,
                            [&](double time) { return x * P(time) + P(c * time * time) * a - s; });
}

// A velocity by V^2 = U^2 + 2AS with the sign `root` (the unknown V, from U; or the unknown U,
// from V: `fromV`) against the one by av V = (V + U) / 2. With W = 2 av V and X the velocity
// given with A S: W - X = root x sqrt(X^2 +- 2AS), that is W^2 - 2WX -+ 2AS = 0 with
// root x (W - X) not below zero (either sign for a root of zero). At a given W that is linear in
// X and in AS.
bool RootVelocityMeetsAverage(const Box& b, int root, bool fromV) {
  if (root == kEitherSign) {
    return RootVelocityMeetsAverage(b, 1, fromV) || RootVelocityMeetsAverage(b, -1, fromV);
  }
  const Interval w = P(2) * b.av(), x = fromV ? b.v() : b.u(), product = b.a() * b.s();
  const double sign = fromV ? 2 : -2;
  const double scale =
      std::max({Square(w).Magnitude(), (P(2) * w * x).Magnitude(), 2 * product.Magnitude()});
  return SomeValueMeetsZero(w, {0, x.lo, x.hi}, scale, [&](double twice) {
    const Interval cut =
        root > 0 ? Interval{x.lo, std::min(x.hi, twice)} : Interval{std::max(x.lo, twice), x.hi};
    if (cut.IsEmpty()) return Interval::Empty();
    return P(twice * twice) - P(2 * twice) * cut + P(sign) * product;
  });
}

// A time by S = UT + AT^2 / 2 with the sign `root` before its square root, against the one by
// av V = S / T. At S = 0 both give T = 0 where that root is 0 (root x U not below zero), or any
// time where av V = 0 too. Otherwise T = S / av V makes A S = 2 av V^2 - 2 U av V, with the root's
// sign root x (2 av V - U) not below zero; at a given av V that is linear in U and in AS.
bool RootTimeMeetsAverage(const Box& b, int root) {
  const Interval u = b.u(), s = b.s(), w = b.av();
  if (s.Contains(0)) {
    if (w.Contains(0)) return true;
    if (root > 0 ? u.hi >= 0 : u.lo <= 0) return true;
  }
  const Interval product = b.a() * s;
  const double scale =
      std::max({2 * Square(w).Magnitude(), (P(2) * u * w).Magnitude(), product.Magnitude()});
  return SomeValueMeetsZero(w, {0, u.lo / 2, u.hi / 2}, scale, [&](double average) {
    const Interval cut = root > 0 ? Interval{u.lo, std::min(u.hi, 2 * average)}
                                  : Interval{std::max(u.lo, 2 * average), u.hi};
    if (cut.IsEmpty()) return Interval::Empty();
    return P(2 * average * average) - P(2 * average) * cut - product;
  });
}

// S = (U + V) T / 2.
bool AverageTimesTime(const Box& b) {
  return Overlap(b.s(), (b.u() + b.v()) * b.t() * P(0.5));
}

}  // namespace

Interval Widened(double value, double halfUnit) {
  const double width = std::abs(halfUnit) + kRoundingFloor * std::abs(value);
  return Interval::Around(value, width);
}

bool SomeValueMeetsZero(Interval param, std::vector<double> breaks, double scale,
                        const std::function<Interval(double)>& at) {
  if (param.IsEmpty()) return false;
  const double tolerance = 1e-12 * scale;
  const auto meets = [&](double p) {
    const Interval r = at(p);
    return !r.IsEmpty() && r.lo <= tolerance && r.hi >= -tolerance;
  };
  std::vector<double> points = {param.lo, param.hi};
  for (const double b : breaks) {
    if (b > param.lo && b < param.hi) points.push_back(b);
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  for (const double p : points) {
    if (meets(p)) return true;
  }
  // Between two points each bound of the range is one quadratic: fitted through three inner
  // points, zero is met, if anywhere, at an end (tested above), a root of a bound, or the
  // vertex of one that only touches it.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const double p0 = points[i], p1 = points[i + 1];
    const double middle = p0 + (p1 - p0) / 2, step = (p1 - p0) / 4;
    const Interval left = at(middle - step), centre = at(middle), right = at(middle + step);
    if (left.IsEmpty() || centre.IsEmpty() || right.IsEmpty()) continue;
    std::vector<double> xs;
    for (const auto& [y0, y1, y2] :
         {std::array<double, 3>{left.lo, centre.lo, right.lo}, {left.hi, centre.hi, right.hi}}) {
      RootsAndVertex(y1, (y2 - y0) / 2, (y2 + y0) / 2 - y1, xs);
    }
    for (const double x : xs) {
      if (!std::isfinite(x)) continue;
      if (meets(std::clamp(middle + step * x, p0, p1))) return true;
    }
  }
  return false;
}

bool LaterAgrees(Quantity unknown, FirstFormula first, EquationId later, const Box& b) {
  const Interval half = P(0.5);
  const auto pair = [&](EquationId f, EquationId l) { return first.digit == f && later == l; };
  switch (unknown) {
    case Q::Acceleration:
      // A = (V - U) / T.
      if (pair('3', '4')) return Overlap(b.u(), b.v()) || AverageTimesTime(b);
      if (pair('3', '5')) return AverageTimesTime(b);
      break;
    case Q::InitialVelocity:
      // U = V - AT; equation 4 compares squares: A = 0 or S = VT - AT^2 / 2.
      if (pair('3', '4')) return b.a().Contains(0) || DisplacementInTime(b, b.v(), -0.5);
      if (pair('3', '5')) return DisplacementInTime(b, b.v(), -0.5);
      if (pair('3', '1')) return Overlap(b.av(), b.v() - b.a() * b.t() * half);
      if (pair('4', '1')) {
        if (first.root == 0) return Overlap(b.av(), b.v());  // A = 0: U = V
        return RootVelocityMeetsAverage(b, first.root, true);
      }
      break;
    case Q::FinalVelocity:
      if (pair('3', '4')) return b.a().Contains(0) || DisplacementInTime(b, b.u(), 0.5);
      if (pair('3', '1')) return Overlap(b.av(), b.u() + b.a() * b.t() * half);
      if (pair('4', '1')) {
        if (first.root == 0) return Overlap(b.av(), b.u());  // A = 0: V = U
        return RootVelocityMeetsAverage(b, first.root, false);
      }
      break;
    case Q::Displacement:
      // S = (V^2 - U^2) / 2A: with S = UT + AT^2/2, V = +-(U + AT).
      if (pair('4', '5')) {
        const Interval v = b.u() + b.a() * b.t();
        return Overlap(b.v(), v) || Overlap(-b.v(), v);
      }
      if (pair('4', '2'))
        return Overlap(Square(b.v()) - Square(b.u()), P(2) * b.a() * b.av() * b.t());
      // S = UT + AT^2 / 2 = av V x T: T = 0 or av V = U + AT / 2.
      if (pair('5', '2')) return b.t().Contains(0) || Overlap(b.av(), b.u() + b.a() * b.t() * half);
      break;
    case Q::Time:
      // T = (V - U) / A.
      if (pair('3', '5')) return Overlap(P(2) * b.a() * b.s(), Square(b.v()) - Square(b.u()));
      if (pair('3', '2')) return Overlap((b.v() - b.u()) * b.av(), b.a() * b.s());
      if (pair('5', '2')) {
        if (first.root == 0) return b.s().Contains(0) || Overlap(b.u(), b.av());  // T = S / U
        return RootTimeMeetsAverage(b, first.root);
      }
      break;
    case Q::AverageVelocity:
      if (pair('1', '2')) return AverageTimesTime(b);
      break;
  }
  return true;
}

Interval EquationDifference(EquationId digit, const Box& b) {
  const Interval two = P(2), half = P(0.5);
  switch (digit) {
    case '1':
      return two * b.av() - b.v() - b.u();
    case '2':
      return b.s() - b.av() * b.t();
    case '3':
      return b.v() - b.u() - b.a() * b.t();
    case '4':
      return Square(b.v()) - Square(b.u()) - (two * b.a()) * b.s();
    case '5':
      return b.s() - b.u() * b.t() - (b.a() * Square(b.t())) * half;
    default:
      return P(0);
  }
}

std::vector<Quantity> EquationQuantities(EquationId digit) {
  switch (digit) {
    case '1':
      return {Q::InitialVelocity, Q::FinalVelocity, Q::AverageVelocity};
    case '2':
      return {Q::Displacement, Q::Time, Q::AverageVelocity};
    case '3':
      return {Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity, Q::Time};
    case '4':
      return {Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity, Q::Displacement};
    case '5':
      return {Q::Acceleration, Q::InitialVelocity, Q::Displacement, Q::Time};
    default:
      return {};
  }
}

}  // namespace tutor::solving
