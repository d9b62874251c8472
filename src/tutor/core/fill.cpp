#include "tutor/core/fill.h"

#include <optional>
#include <utility>
#include <vector>

namespace tutor::solving {
namespace {

using Q = Quantity;

std::optional<Wide> Quotient(const Wide& x, const Wide& y) {
  if (!y.IsValid() || y.IsZero()) return std::nullopt;
  return x / y;
}
std::optional<Interval> Quotient(Interval x, Interval y) {
  return x / y;
}

// A way to find a quantity from others by one equation, written once for values and ranges;
// nothing when a divisor is zero.
struct Rule {
  Quantity target;
  std::vector<Quantity> needs;
  std::optional<Wide> (*value)(const Values<Wide>&);
  Interval (*range)(const Box&);
};

template <class F>
Rule MakeRule(Quantity target, std::vector<Quantity> needs, F) {
  return {target, std::move(needs),
          [](const Values<Wide>& q) -> std::optional<Wide> { return F{}(q); },
          [](const Box& b) -> Interval { return F{}(b).value_or(Interval::Whole()); }};
}

template <class T>
std::optional<T> Some(T x) {
  return x;
}

// In order of preference for each quantity; the first for each is the one of the classic fill.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      MakeRule(Q::Acceleration, {Q::InitialVelocity, Q::FinalVelocity, Q::Time},
               [](const auto& q) { return Quotient(q.v() - q.u(), q.t()); }),
      // Divided by T twice, so that the square of a tiny time never leaves the range.
      MakeRule(Q::Acceleration, {Q::InitialVelocity, Q::Displacement, Q::Time},
               [](const auto& q) {
                 return Quotient((q.s() - (q.u() * q.t())) * q.K(2), q.t() * q.t());
               }),
      MakeRule(Q::Acceleration, {Q::InitialVelocity, Q::FinalVelocity, Q::Displacement},
               [](const auto& q) {
                 return Quotient((q.v() - q.u()) * (q.v() + q.u()), q.K(2) * q.s());
               }),
      MakeRule(Q::InitialVelocity, {Q::FinalVelocity, Q::Acceleration, Q::Time},
               [](const auto& q) { return Some(q.v() - (q.a() * q.t())); }),
      MakeRule(Q::InitialVelocity, {Q::FinalVelocity, Q::AverageVelocity},
               [](const auto& q) { return Some((q.K(2) * q.av()) - q.v()); }),
      MakeRule(Q::InitialVelocity, {Q::Acceleration, Q::Displacement, Q::Time},
               [](const auto& q) {
                 return Quotient(q.s() - (((q.a() * q.t()) * q.t()) / q.K(2)), q.t());
               }),
      MakeRule(Q::FinalVelocity, {Q::Acceleration, Q::InitialVelocity, Q::Time},
               [](const auto& q) { return Some((q.a() * q.t()) + q.u()); }),
      MakeRule(Q::FinalVelocity, {Q::InitialVelocity, Q::AverageVelocity},
               [](const auto& q) { return Some((q.K(2) * q.av()) - q.u()); }),
      MakeRule(Q::Displacement, {Q::InitialVelocity, Q::Acceleration, Q::Time},
               [](const auto& q) {
                 return Some((q.u() * q.t()) + (((q.a() * q.t()) * q.t()) / q.K(2)));
               }),
      MakeRule(Q::Displacement, {Q::AverageVelocity, Q::Time},
               [](const auto& q) { return Some(q.av() * q.t()); }),
      MakeRule(Q::Displacement, {Q::InitialVelocity, Q::FinalVelocity, Q::Time},
               [](const auto& q) { return Some(((q.u() + q.v()) * q.t()) / q.K(2)); }),
      MakeRule(Q::Displacement, {Q::InitialVelocity, Q::FinalVelocity, Q::Acceleration},
               [](const auto& q) {
                 return Quotient((q.v() - q.u()) * (q.v() + q.u()), q.K(2) * q.a());
               }),
      MakeRule(Q::Time, {Q::InitialVelocity, Q::FinalVelocity, Q::Acceleration},
               [](const auto& q) { return Quotient(q.v() - q.u(), q.a()); }),
      MakeRule(Q::Time, {Q::Displacement, Q::AverageVelocity},
               [](const auto& q) { return Quotient(q.s(), q.av()); }),
      MakeRule(Q::Time, {Q::Displacement, Q::InitialVelocity, Q::FinalVelocity},
               [](const auto& q) { return Quotient(q.s() * q.K(2), q.u() + q.v()); }),
      MakeRule(Q::AverageVelocity, {Q::Displacement, Q::Time},
               [](const auto& q) { return Quotient(q.s(), q.t()); }),
      MakeRule(Q::AverageVelocity, {Q::InitialVelocity, Q::FinalVelocity},
               [](const auto& q) { return Some((q.u() + q.v()) / q.K(2)); }),
  };
  return rules;
}

}  // namespace

// A time that comes out negative is taken only when no other way gives one that is not: within
// the givens' figures the ways may differ in sign where the velocity hardly changes, and a motion
// runs forwards in time.
void FillWithRanges(ProblemState& p, std::array<Interval, kQuantityCount>& ranges) {
  std::array<bool, kQuantityCount> known{};
  for (const Quantity q : kQuantities) known[Index(q)] = p.statusOf(q) != kNotGiven;
  const auto take = [&](const Rule& rule, Real6 value) {
    p.value(rule.target) = value;
    ranges[Index(rule.target)] = rule.range(BoxOf(ranges));
    known[Index(rule.target)] = true;
  };
  const Rule* negativeTime = nullptr;  // the first way that gave a negative time
  Real6 negativeValue;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& rule : Rules()) {
      if (known[Index(rule.target)]) continue;
      bool ready = true;
      for (const Quantity q : rule.needs) ready = ready && known[Index(q)];
      if (!ready) continue;
      const std::optional<Wide> value = rule.value(WideValues(p));
      if (!value) continue;
      const Real6 rounded = value->Round();
      if (rule.target == Q::Time && rounded.IsNegative()) {
        if (negativeTime == nullptr) {
          negativeTime = &rule;
          negativeValue = rounded;
        }
        continue;
      }
      take(rule, rounded);
      changed = true;
    }
    if (!changed && negativeTime != nullptr && !known[Index(Q::Time)]) {
      take(*negativeTime, negativeValue);
      changed = true;
    }
  }
  p.determined = known;
}

}  // namespace tutor::solving
