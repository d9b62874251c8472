#include "tutor/core/branches.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace tutor::solving {
namespace {

using Q = Quantity;

Outcome Failed(BranchFailure failure, Impossibility why = Impossibility::kNone) {
  return {{}, failure, why};
}
Outcome Open() {
  return Failed(BranchFailure::kOpen);
}
Outcome Impossible(Impossibility why) {
  return Failed(BranchFailure::kImpossible, why);
}

// A candidate whose value and range come from one formula, written once for both types.
template <class F>
std::optional<Candidate> Make(const Values<Wide>& q, F formula) {
  const Real6 value = formula(q).Round();
  if (!value.IsValid()) return std::nullopt;
  return Candidate{value, [formula](const Box& b) { return formula(b); }, {}, {}};
}

template <class F>
Outcome One(const Values<Wide>& q, F formula) {
  std::optional<Candidate> c = Make(q, formula);
  if (!c) return Failed(BranchFailure::kOutOfRange);
  return {{std::move(*c)}};
}

// A time by one formula, in which every given stands once, so that its range over the givens'
// figures is exact. A negative value is impossible where the range lies below zero too; where the
// range reaches zero, the figures allow a motion at no time at all, and the time is taken as
// zero: the nearest value they allow, which later equations must still agree with (and may
// replace with their own).
template <class F>
Outcome OneTime(const Values<Wide>& q, const Box& box, F formula) {
  Outcome outcome = One(q, formula);
  if (!outcome.values.empty() && outcome.values.front().value.IsNegative()) {
    if (outcome.values.front().range(box).hi < 0) return Impossible(Impossibility::kNegativeTime);
    outcome.values.front().value = Real6();
  }
  return outcome;
}

}  // namespace

Real6 Nearest(const std::vector<Candidate>& values, Real6 to) {
  // In double: the difference of two values near the top of the range (9E37 and -9E37) lies
  // beyond it.
  const auto distance = [to](Real6 x) {
    const double d = x.ToDouble() - to.ToDouble();
    return d < 0 ? -d : d;
  };
  Real6 best = values.front().value;
  for (const Candidate& c : values) {
    if (distance(c.value) < distance(best)) best = c.value;
  }
  return best;
}

namespace {

// Equation 4 for a velocity: the square root of `square` (a formula), with either sign. Where the
// square is negative but its range reaches zero, the root is zero. Known already: both signs, so
// the nearest keeps the sign found. Otherwise the sign for which the time (V - U) / A, given by
// `timeOf`, is not negative, the earlier time first; with A = 0 the velocity does not change, so
// it is `unchanged`.
template <class Square, class Unchanged, class TimeOf>
Outcome SignedRoot(const Values<Wide>& q, const Box& box, Square square, Unchanged unchanged,
                   bool known, TimeOf timeOf) {
  Wide d = square(q);
  if (!d.IsValid()) return Failed(BranchFailure::kOutOfRange);
  if (d.IsNegative()) {
    const Interval range = square(box);
    if (!range.Contains(0)) return Impossible(Impossibility::kNoMotion);
    d = Wide();
  }
  const Wide root = Sqrt(d);
  if (!root.Round().IsValid()) return Failed(BranchFailure::kOutOfRange);
  const RangeOf plus = [square](const Box& b) { return Sqrt(square(b)); };
  const RangeOf minus = [square](const Box& b) { return -Sqrt(square(b)); };
  const Candidate up{root.Round(), plus, {}, {'4', 1}}, down{(-root).Round(), minus, {}, {'4', -1}};
  if (known) return {{up, down}};
  if (q.a().IsZero()) return One(q, unchanged);
  if (root.IsZero()) {
    // A root of zero has no sign: within the figures the velocity may lie on either side of it.
    const RangeOf either = [square](const Box& b) {
      const Interval r = Sqrt(square(b));
      return Interval{-r.hi, r.hi};
    };
    const Candidate zero{root.Round(), either, {}, {'4', kEitherSign}};
    const Real6 t = timeOf(q, Wide(zero.value)).Round();
    if (!t.IsValid()) return Failed(BranchFailure::kOutOfRange);
    if (t.IsNegative()) return Impossible(Impossibility::kNegativeTime);
    return {{zero}};
  }
  std::vector<std::pair<Real6, Candidate>> timed;  // (time, velocity)
  for (const Candidate& c : {up, down}) {
    const Real6 t = timeOf(q, Wide(c.value)).Round();
    if (!t.IsValid()) return Failed(BranchFailure::kOutOfRange);
    if (!t.IsNegative()) timed.emplace_back(t, c);
    if (root.IsZero()) break;
  }
  if (timed.empty()) return Impossible(Impossibility::kNegativeTime);
  std::stable_sort(timed.begin(), timed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  Outcome outcome;
  for (auto& [t, c] : timed) outcome.values.push_back(std::move(c));
  return outcome;
}

// ---- The solvers, one per unknown -------------------------------------------------------------

const std::vector<Branch>& AccelerationBranches() {
  static const std::vector<Branch> branches = {
      {{Q::InitialVelocity, Q::FinalVelocity, Q::Time},
       '3',
       1,
       [](const Values<Wide>& q, const Box&, bool) {
         if (q.t().IsZero()) return Open();
         return One(q, [](const auto& x) { return (x.v() - x.u()) / x.t(); });
       }},
      {{Q::InitialVelocity, Q::FinalVelocity, Q::Displacement},
       '4',
       2,
       [](const Values<Wide>& q, const Box&, bool) {
         if (q.s().IsZero()) return Open();
         // V^2 - U^2 as (V - U) x (V + U): for V close to U the difference is then exact.
         return One(q, [](const auto& x) {
           return ((x.v() - x.u()) * (x.v() + x.u())) / (x.K(2) * x.s());
         });
       }},
      {{Q::InitialVelocity, Q::Displacement, Q::Time},
       '5',
       3,
       [](const Values<Wide>& q, const Box&, bool) {
         if (q.t().IsZero()) return Open();
         return One(q, [](const auto& x) {
           return ((x.s() - (x.u() * x.t())) * x.K(2)) / (x.t() * x.t());
         });
       }},
  };
  return branches;
}

const std::vector<Branch>& InitialVelocityBranches() {
  static const std::vector<Branch> branches = {
      {{Q::Acceleration, Q::FinalVelocity, Q::Time},
       '3',
       1,
       [](const Values<Wide>& q, const Box&, bool) {
         return One(q, [](const auto& x) { return x.v() - (x.a() * x.t()); });
       }},
      {{Q::Acceleration, Q::FinalVelocity, Q::Displacement},
       '4',
       2,
       [](const Values<Wide>& q, const Box& box, bool known) {
         return SignedRoot(
             q, box, [](const auto& x) { return Sq(x.v()) - ((x.K(2) * x.a()) * x.s()); },
             [](const auto& x) { return x.v(); }, known,
             [](const Values<Wide>& x, const Wide& u) { return (x.v() - u) / x.a(); });
       }},
      {{Q::Acceleration, Q::Displacement, Q::Time},
       '5',
       3,
       [](const Values<Wide>& q, const Box&, bool) {
         if (q.t().IsZero()) return Open();
         return One(q, [](const auto& x) {
           return (x.s() - (((x.a() * x.t()) * x.t()) / x.K(2))) / x.t();
         });
       }},
      {{Q::FinalVelocity, Q::AverageVelocity},
       '1',
       4,
       [](const Values<Wide>& q, const Box&, bool) {
         return One(q, [](const auto& x) { return (x.K(2) * x.av()) - x.v(); });
       }},
  };
  return branches;
}

const std::vector<Branch>& FinalVelocityBranches() {
  static const std::vector<Branch> branches = {
      {{Q::Acceleration, Q::InitialVelocity, Q::Time},
       '3',
       1,
       [](const Values<Wide>& q, const Box&, bool) {
         return One(q, [](const auto& x) { return (x.a() * x.t()) + x.u(); });
       }},
      {{Q::Acceleration, Q::InitialVelocity, Q::Displacement},
       '4',
       2,
       [](const Values<Wide>& q, const Box& box, bool known) {
         return SignedRoot(
             q, box, [](const auto& x) { return Sq(x.u()) + ((x.K(2) * x.a()) * x.s()); },
             [](const auto& x) { return x.u(); }, known,
             [](const Values<Wide>& x, const Wide& v) { return (v - x.u()) / x.a(); });
       }},
      {{Q::InitialVelocity, Q::AverageVelocity},
       '1',
       3,
       [](const Values<Wide>& q, const Box&, bool) {
         return One(q, [](const auto& x) { return (x.K(2) * x.av()) - x.u(); });
       }},
  };
  return branches;
}

const std::vector<Branch>& DisplacementBranches() {
  static const std::vector<Branch> branches = {
      {{Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity},
       '4',
       1,
       [](const Values<Wide>& q, const Box& box, bool) {
         if (q.a().IsZero()) {
           // The velocity stays U; it cannot become another V.
           const Interval change = box.v() - box.u();
           if (change.Contains(0)) {
             return Open();
           }
           return Impossible(Impossibility::kNoMotion);
         }
         return One(q, [](const auto& x) {
           return ((x.v() - x.u()) * (x.v() + x.u())) / (x.K(2) * x.a());
         });
       }},
      {{Q::Acceleration, Q::InitialVelocity, Q::Time},
       '5',
       2,
       [](const Values<Wide>& q, const Box&, bool) {
         return One(q, [](const auto& x) {
           return (x.u() * x.t()) + (((x.a() * x.t()) * x.t()) / x.K(2));
         });
       }},
      {{Q::Time, Q::AverageVelocity},
       '2',
       3,
       [](const Values<Wide>& q, const Box&, bool) {
         return One(q, [](const auto& x) { return x.av() * x.t(); });
       }},
  };
  return branches;
}

// The roots of AT^2 / 2 + UT - S = 0 as (±root(D) - 2U) / 2A, D = 4U^2 + 8AS.
template <class T>
T Discriminant(const Values<T>& x) {
  return (x.K(4) * Sq(x.u())) + ((x.K(8) * x.a()) * x.s());
}

const std::vector<Branch>& TimeBranches() {
  static const std::vector<Branch> branches = {
      {{Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity},
       '3',
       1,
       [](const Values<Wide>& q, const Box& box, bool) {
         if (q.a().IsZero()) {
           const Interval change = box.v() - box.u();
           if (change.Contains(0)) {
             return Open();
           }
           return Impossible(Impossibility::kNoMotion);
         }
         return OneTime(q, box, [](const auto& x) { return (x.v() - x.u()) / x.a(); });
       }},
      {{Q::Acceleration, Q::InitialVelocity, Q::Displacement},
       '5',
       2,
       [](const Values<Wide>& q, const Box& box, bool known) {
         if (q.a().IsZero()) {
           // S = UT: one time, or none when the body stands still.
           if (!q.u().IsZero()) {
             return OneTime(q, box, [](const auto& x) { return x.s() / x.u(); });
           }
           return q.s().IsZero() ? Open() : Impossible(Impossibility::kNoMotion);
         }
         Wide d = Discriminant(q);
         if (!d.IsValid()) return Failed(BranchFailure::kOutOfRange);
         if (d.IsNegative()) {
           const Interval range = Discriminant(box);
           if (!range.Contains(0)) return Impossible(Impossibility::kNoMotion);
           d = Wide();
         }
         const Wide root = Sqrt(d);
         std::vector<Candidate> roots;
         std::vector<Candidate> negative;  // the roots that came out negative
         for (const int sign : {1, -1}) {
           const Wide r = sign > 0 ? root : -root;
           const Real6 time = ((r - (Wide::Of(2) * q.u())) / (Wide::Of(2) * q.a())).Round();
           if (!time.IsValid()) return Failed(BranchFailure::kOutOfRange);
           Candidate c{
               time,
               [sign](const Box& b) {
                 const Interval rootRange = Sqrt(Discriminant(b));
                 return ((sign > 0 ? rootRange : -rootRange) - (Interval::Point(2) * b.u())) /
                        (Interval::Point(2) * b.a());
               },
               {},
               {'5', sign}};
           if (known || !time.IsNegative()) {
             roots.push_back(std::move(c));
           } else if (box.s().Contains(0)) {
             // At no time at all the body is where it started: the figures allow that motion
             // where they allow a displacement of zero. (A root's range over the box is wider
             // than the roots the figures allow, U standing in it twice: no test of it here.)
             c.value = Real6();
             negative.push_back(std::move(c));
           }
           if (root.IsZero()) break;
         }
         // With S = 0 the root T = 0 is the start itself: the question asks when the body is
         // back.
         if (!known && q.s().IsZero() && roots.size() == 2) {
           std::erase_if(roots, [](const Candidate& c) { return c.value.IsZero(); });
         }
         if (roots.empty()) roots = std::move(negative);
         if (roots.empty()) return Impossible(Impossibility::kNegativeTime);
         std::stable_sort(roots.begin(), roots.end(),
                          [](const Candidate& x, const Candidate& y) { return x.value < y.value; });
         return Outcome{roots};
       }},
      {{Q::Displacement, Q::AverageVelocity},
       '2',
       3,
       [](const Values<Wide>& q, const Box& box, bool) {
         if (q.av().IsZero()) return q.s().IsZero() ? Open() : Impossible(Impossibility::kNoMotion);
         return OneTime(q, box, [](const auto& x) { return x.s() / x.av(); });
       }},
  };
  return branches;
}

const std::vector<Branch>& AverageVelocityBranches() {
  static const std::vector<Branch> branches = {
      {{Q::InitialVelocity, Q::FinalVelocity},
       '1',
       1,
       [](const Values<Wide>& q, const Box&, bool) {
         return One(q, [](const auto& x) { return (x.v() + x.u()) / x.K(2); });
       }},
      {{Q::Displacement, Q::Time},
       '2',
       3,
       [](const Values<Wide>& q, const Box&, bool) {
         if (q.t().IsZero()) return Open();
         return One(q, [](const auto& x) { return x.s() / x.t(); });
       }},
  };
  return branches;
}

// The six solvers, one per unknown: each runs its branches in order.

}  // namespace

const std::vector<Branch>& BranchesOf(Quantity unknown) {
  switch (unknown) {
    case Q::Acceleration:
      return AccelerationBranches();
    case Q::InitialVelocity:
      return InitialVelocityBranches();
    case Q::FinalVelocity:
      return FinalVelocityBranches();
    case Q::Displacement:
      return DisplacementBranches();
    case Q::Time:
      return TimeBranches();
    case Q::AverageVelocity:
      break;
  }
  return AverageVelocityBranches();
}

}  // namespace tutor::solving
