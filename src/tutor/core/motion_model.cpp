#include "tutor/core/motion_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <limits>

#include "tutor/core/solver.h"

namespace tutor {
namespace {

using Q = Quantity;

constexpr std::uint8_t Bit(Quantity q) {
  return static_cast<std::uint8_t>(1u << Index(q));
}

constexpr std::uint8_t Bits(std::initializer_list<Quantity> quantities) {
  std::uint8_t bits = 0;
  for (const Quantity q : quantities) bits = static_cast<std::uint8_t>(bits | Bit(q));
  return bits;
}

// The quantities by letter, for the formulas.
struct Of {
  const QuantityRanges& r;
  Interval a() const { return r[Index(Q::Acceleration)]; }
  Interval u() const { return r[Index(Q::InitialVelocity)]; }
  Interval v() const { return r[Index(Q::FinalVelocity)]; }
  Interval s() const { return r[Index(Q::Displacement)]; }
  Interval t() const { return r[Index(Q::Time)]; }
  Interval av() const { return r[Index(Q::AverageVelocity)]; }
};

Interval K(double x) {
  return Interval::Point(x);
}

// A way to find `target` from the quantities in `needs` by one equation. `zeroAcceleration`: the
// way holds only when the acceleration is zero (S = UT alone).
struct Rule {
  Quantity target;
  std::uint8_t needs;
  Interval (*formula)(Of);
  bool zeroAcceleration = false;
};

// Several ways for most quantities: the roots of equations 4 and 5 with either sign, and where a
// formula loses figures near a root, the same value written another way. The model takes, of the
// ways that give the tutor's value, the one with the narrowest range.
const Rule kRules[] = {
    {Q::Acceleration, Bits({Q::InitialVelocity, Q::FinalVelocity, Q::Time}),
     [](Of q) { return (q.v() - q.u()) / q.t(); }},
    {Q::Acceleration, Bits({Q::InitialVelocity, Q::Displacement, Q::Time}),
     [](Of q) { return (K(2) * (q.s() - q.u() * q.t())) / Square(q.t()); }},
    {Q::Acceleration, Bits({Q::InitialVelocity, Q::FinalVelocity, Q::Displacement}),
     [](Of q) { return ((q.v() - q.u()) * (q.v() + q.u())) / (K(2) * q.s()); }},
    {Q::Acceleration, Bits({Q::FinalVelocity, Q::Displacement, Q::Time}),
     [](Of q) { return (K(2) * (q.v() * q.t() - q.s())) / Square(q.t()); }},

    {Q::InitialVelocity, Bits({Q::Acceleration, Q::FinalVelocity, Q::Time}),
     [](Of q) { return q.v() - q.a() * q.t(); }},
    {Q::InitialVelocity, Bits({Q::FinalVelocity, Q::AverageVelocity}),
     [](Of q) { return K(2) * q.av() - q.v(); }},
    {Q::InitialVelocity, Bits({Q::Acceleration, Q::Displacement, Q::Time}),
     [](Of q) { return q.s() / q.t() - K(0.5) * q.a() * q.t(); }},
    {Q::InitialVelocity, Bits({Q::FinalVelocity, Q::Displacement, Q::Time}),
     [](Of q) { return K(2) * q.s() / q.t() - q.v(); }},
    {Q::InitialVelocity, Bits({Q::Acceleration, Q::FinalVelocity, Q::Displacement}),
     [](Of q) { return Sqrt(Square(q.v()) - K(2) * q.a() * q.s()); }},
    {Q::InitialVelocity, Bits({Q::Acceleration, Q::FinalVelocity, Q::Displacement}),
     [](Of q) { return -Sqrt(Square(q.v()) - K(2) * q.a() * q.s()); }},

    {Q::FinalVelocity, Bits({Q::Acceleration, Q::InitialVelocity, Q::Time}),
     [](Of q) { return q.a() * q.t() + q.u(); }},
    {Q::FinalVelocity, Bits({Q::InitialVelocity, Q::AverageVelocity}),
     [](Of q) { return K(2) * q.av() - q.u(); }},
    {Q::FinalVelocity, Bits({Q::InitialVelocity, Q::Displacement, Q::Time}),
     [](Of q) { return K(2) * q.s() / q.t() - q.u(); }},
    {Q::FinalVelocity, Bits({Q::Acceleration, Q::Displacement, Q::Time}),
     [](Of q) { return q.s() / q.t() + K(0.5) * q.a() * q.t(); }},
    {Q::FinalVelocity, Bits({Q::Acceleration, Q::InitialVelocity, Q::Displacement}),
     [](Of q) { return Sqrt(Square(q.u()) + K(2) * q.a() * q.s()); }},
    {Q::FinalVelocity, Bits({Q::Acceleration, Q::InitialVelocity, Q::Displacement}),
     [](Of q) { return -Sqrt(Square(q.u()) + K(2) * q.a() * q.s()); }},

    {Q::Displacement, Bits({Q::InitialVelocity, Q::Acceleration, Q::Time}),
     [](Of q) { return q.u() * q.t() + K(0.5) * q.a() * Square(q.t()); }},
    {Q::Displacement, Bits({Q::AverageVelocity, Q::Time}), [](Of q) { return q.av() * q.t(); }},
    {Q::Displacement, Bits({Q::InitialVelocity, Q::FinalVelocity, Q::Time}),
     [](Of q) { return K(0.5) * (q.u() + q.v()) * q.t(); }},
    {Q::Displacement, Bits({Q::InitialVelocity, Q::FinalVelocity, Q::Acceleration}),
     [](Of q) { return ((q.v() - q.u()) * (q.v() + q.u())) / (K(2) * q.a()); }},
    {Q::Displacement, Bits({Q::FinalVelocity, Q::Acceleration, Q::Time}),
     [](Of q) { return q.v() * q.t() - K(0.5) * q.a() * Square(q.t()); }},

    {Q::Time, Bits({Q::InitialVelocity, Q::FinalVelocity, Q::Acceleration}),
     [](Of q) { return (q.v() - q.u()) / q.a(); }},
    {Q::Time, Bits({Q::Displacement, Q::AverageVelocity}), [](Of q) { return q.s() / q.av(); }},
    {Q::Time, Bits({Q::Displacement, Q::InitialVelocity, Q::FinalVelocity}),
     [](Of q) { return K(2) * q.s() / (q.u() + q.v()); }},
    // S = UT + AT^2 / 2: T = (-U + root) / A = 2S / (U + root), and the other root, where root is
    // the square root of U^2 + 2AS.
    {Q::Time, Bits({Q::Acceleration, Q::InitialVelocity, Q::Displacement}),
     [](Of q) { return (Sqrt(Square(q.u()) + K(2) * q.a() * q.s()) - q.u()) / q.a(); }},
    {Q::Time, Bits({Q::Acceleration, Q::InitialVelocity, Q::Displacement}),
     [](Of q) { return (K(2) * q.s()) / (q.u() + Sqrt(Square(q.u()) + K(2) * q.a() * q.s())); }},
    {Q::Time, Bits({Q::Acceleration, Q::InitialVelocity, Q::Displacement}),
     [](Of q) { return (-Sqrt(Square(q.u()) + K(2) * q.a() * q.s()) - q.u()) / q.a(); }},
    {Q::Time, Bits({Q::Acceleration, Q::InitialVelocity, Q::Displacement}),
     [](Of q) { return (K(2) * q.s()) / (q.u() - Sqrt(Square(q.u()) + K(2) * q.a() * q.s())); }},
    // S = VT - AT^2 / 2: T = (V -+ root) / A, root the square root of V^2 - 2AS.
    {Q::Time, Bits({Q::Acceleration, Q::FinalVelocity, Q::Displacement}),
     [](Of q) { return (q.v() - Sqrt(Square(q.v()) - K(2) * q.a() * q.s())) / q.a(); }},
    {Q::Time, Bits({Q::Acceleration, Q::FinalVelocity, Q::Displacement}),
     [](Of q) { return (q.v() + Sqrt(Square(q.v()) - K(2) * q.a() * q.s())) / q.a(); }},
    {Q::Time, Bits({Q::Acceleration, Q::InitialVelocity, Q::Displacement}),
     [](Of q) { return q.s() / q.u(); }, true},

    {Q::AverageVelocity, Bits({Q::InitialVelocity, Q::FinalVelocity}),
     [](Of q) { return K(0.5) * (q.u() + q.v()); }},
    {Q::AverageVelocity, Bits({Q::Displacement, Q::Time}), [](Of q) { return q.s() / q.t(); }},
};

bool Finite(double x) {
  return x == x && x - x == 0;
}

// Whether a value worked from the typed givens is the tutor's `wanted`, to well within the
// rounding of its arithmetic beside the values it came from (`scale`).
bool Matches(double value, double wanted, double scale) {
  if (!Finite(value)) return false;
  const double d = value - wanted;
  return (d < 0 ? -d : d) <= 1e-7 * std::max({scale, value < 0 ? -value : value, 1e-300});
}

}  // namespace

struct MotionModel::Working {
  QuantityRanges centre{};  // the values at the typed givens
  QuantityRanges whole{};   // the ranges over the givens' whole ranges
  std::array<double, kQuantityCount> wanted{};
  std::array<bool, kQuantityCount> known{};
  // At the other moment: the unknown's index, and the quantities worked from it.
  bool otherMoment = false;
  std::size_t unknown = kQuantityCount;
  std::array<bool, kQuantityCount> usesUnknown{};

  // Of the ways to find `q` from what is known, the one with the narrowest range that gives the
  // tutor's value (at the other moment, for a quantity but the unknown, one that uses the
  // unknown); -1 for none.
  int BestRule(Quantity q) const {
    const std::size_t i = Index(q);
    int best = -1;
    double bestWidth = 0;
    for (int r = 0; r < static_cast<int>(std::size(kRules)); ++r) {
      const Rule& rule = kRules[r];
      if (rule.target != q) continue;
      bool ready = true;
      bool viaUnknown = false;
      double scale = 0;
      for (const Quantity n : kQuantities) {
        if ((rule.needs & Bit(n)) == 0) continue;
        ready = ready && known[Index(n)];
        viaUnknown = viaUnknown || usesUnknown[Index(n)];
        scale = std::max(scale, centre[Index(n)].Magnitude());
      }
      if (!ready) continue;
      if (rule.zeroAcceleration && centre[Index(Q::Acceleration)].Magnitude() != 0) continue;
      const Interval at = rule.formula(Of{centre});
      if (at.IsEmpty() || !Finite(at.Middle())) continue;
      const bool bound = !otherMoment || i == unknown;
      if (bound && !Matches(at.Middle(), wanted[i], scale)) continue;
      if (!bound && !viaUnknown) continue;
      const Interval range = rule.formula(Of{whole});
      const double width = range.IsEmpty() ? 0 : range.Width();
      if (best < 0 || width < bestWidth || (!Finite(bestWidth) && Finite(width))) {
        best = r;
        bestWidth = width;
      }
    }
    return best;
  }
};

MotionModel::MotionModel(const ProblemState& problem, bool otherMoment) {
  Working w;
  TakeGivens(problem, w);
  const std::size_t unknown = problem.status.find(kUnknown);
  if (otherMoment && unknown < kQuantityCount) {
    const Quantity q = kQuantities[unknown];
    if (q == Q::Time && problem.laterTime) {
      w.wanted[unknown] = problem.laterTime->ToDouble();
    } else if (q != Q::Time && problem.otherMomentValue) {
      w.wanted[unknown] = problem.otherMomentValue->ToDouble();
    }
  }
  // At the other moment only the unknown's value is known beforehand: the other worked values
  // must follow from it, by ways that use it.
  w.otherMoment = otherMoment && unknown < kQuantityCount;
  w.unknown = unknown;
  if (w.otherMoment) w.usesUnknown[unknown] = true;

  for (bool changed = true; changed;) {
    changed = false;
    for (const Quantity q : kQuantities) {
      const std::size_t i = Index(q);
      if (w.known[i] || !fixed_[i]) continue;
      const int best = w.BestRule(q);
      if (best < 0) continue;
      Work(i, best, w);
      changed = true;
    }
  }
  TakeTheRest(problem, w);
}

// The quantities the data fix; the givens as the independent ranges.
void MotionModel::TakeGivens(const ProblemState& problem, Working& w) {
  const QuantityRanges given = GivenRanges(problem);
  for (const Quantity q : kQuantities) {
    const std::size_t i = Index(q);
    const Real6 value = problem.value(q);
    fixed_[i] = problem.statusOf(q) != kNotGiven || problem.determined[i];
    fixed_[i] = fixed_[i] && value.IsValid() && Finite(value.ToDouble());
    w.wanted[i] = value.ToDouble();
    if (problem.statusOf(q) == kGiven && fixed_[i]) {
      independent_[i] = true;
      w.known[i] = true;
      ranges_[i] = given[i];
      w.centre[i] = Interval::Point(w.wanted[i]);
      w.whole[i] = given[i];
      dependsOn_[i] = Bit(q);
    }
  }
}

// Quantity `i` worked by way `rule`, next in the order.
void MotionModel::Work(std::size_t i, int rule, Working& w) {
  const Rule& way = kRules[rule];
  rule_[i] = rule;
  order_[static_cast<std::size_t>(worked_++)] = static_cast<int>(i);
  w.known[i] = true;
  w.centre[i] = way.formula(Of{w.centre});
  w.whole[i] = way.formula(Of{w.whole});
  for (const Quantity n : kQuantities) {
    if ((way.needs & Bit(n)) == 0) continue;
    dependsOn_[i] |= dependsOn_[Index(n)];
    w.usesUnknown[i] = w.usesUnknown[i] || w.usesUnknown[Index(n)];
  }
}

// A fixed value no way ties to the givens stands on its own, with the range the data check gave
// it; at the other moment that range is not the value's, so it is not fixed.
void MotionModel::TakeTheRest(const ProblemState& problem, const Working& w) {
  for (const Quantity q : kQuantities) {
    const std::size_t i = Index(q);
    if (w.known[i] || !fixed_[i]) continue;
    if (w.otherMoment) {
      fixed_[i] = false;
      continue;
    }
    independent_[i] = true;
    const Interval range = problem.valueRanges[i];
    ranges_[i] = range.IsEmpty() || !Finite(range.lo) || !Finite(range.hi)
                     ? Interval::Point(w.wanted[i])
                     : range;
    dependsOn_[i] = Bit(q);
  }
}

QuantityRanges MotionModel::At(const QuantityRanges& independent) const {
  QuantityRanges out;
  out.fill(Interval::Whole());
  for (const Quantity q : kQuantities) {
    if (independent_[Index(q)]) out[Index(q)] = independent[Index(q)];
  }
  for (int k = 0; k < worked_; ++k) {
    const std::size_t i = static_cast<std::size_t>(order_[static_cast<std::size_t>(k)]);
    out[i] = kRules[rule_[i]].formula(Of{out});
  }
  return out;
}

}  // namespace tutor
