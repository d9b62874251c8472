#include "tutor/solving/solver.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <utility>

namespace tutor {

namespace {

using Q = Quantity;

// ---- Values in Real6 rounding with an exponent that does not overflow -----------------------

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

Wide Sq(const Wide& x) {
  return x * x;
}
Interval Sq(Interval x) {
  return Square(x);
}

template <class T>
T Constant(int n);
template <>
Wide Constant<Wide>(int n) {
  return Wide::Of(n);
}
template <>
Interval Constant<Interval>(int n) {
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
using RangeOf = std::function<Interval(const Box&)>;

Values<Wide> WideValues(const ProblemState& p) {
  Values<Wide> q;
  for (const Quantity x : kQuantities) q[x] = Wide(p.value(x));
  return q;
}

Box BoxOf(const std::array<Interval, kQuantityCount>& ranges) {
  Box box;
  box.at = ranges;
  return box;
}

// The two sides of equation `digit` over the ranges of `b`: the range of their difference and
// the largest magnitude of its terms.
struct Balance {
  Interval difference;
  double scale = 0;
};

Balance Balanced(std::initializer_list<Interval> left, std::initializer_list<Interval> right) {
  Balance b{Interval::Point(0), 0};
  for (const Interval term : left) {
    b.difference = b.difference + term;
    b.scale = std::max(b.scale, term.Magnitude());
  }
  for (const Interval term : right) {
    b.difference = b.difference - term;
    b.scale = std::max(b.scale, term.Magnitude());
  }
  return b;
}

Balance EquationBalance(EquationId digit, const Box& b) {
  const Interval two = Interval::Point(2), half = Interval::Point(0.5);
  switch (digit) {
    case '1':
      return Balanced({two * b.av()}, {b.v(), b.u()});
    case '2':
      return Balanced({b.s()}, {b.av() * b.t()});
    case '3':
      return Balanced({b.v()}, {b.u(), b.a() * b.t()});
    case '4':
      return Balanced({Square(b.v())}, {Square(b.u()), (two * b.a()) * b.s()});
    case '5':
      return Balanced({b.s()}, {b.u() * b.t(), (b.a() * Square(b.t())) * half});
    default:
      return {Interval::Point(0), 0};
  }
}

// The quantities of each equation.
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

// Whether `balance`, a function of the ranges, may be zero for some values within `box`: the
// ranges along `dimensions` are halved, the widest first, until every part is refused or one
// holds zero when evaluated at its middle. Parts that stay undecided after `budget` evaluations
// count as agreeing.
constexpr int kSearchDepth = 64;
constexpr int kSearchBudget = 4000;

template <class F>
bool MayHold(const F& balance, const Box& box, const std::vector<Quantity>& dimensions, int depth,
             int& budget) {
  if (--budget < 0) return true;
  const Balance whole = balance(box);
  if (!MayBeZero(whole.difference, whole.scale)) return false;
  Box middle = box;
  for (const Quantity q : dimensions) middle[q] = Interval::Point(box[q].Middle());
  const Balance atMiddle = balance(middle);
  if (MayBeZero(atMiddle.difference, atMiddle.scale)) return true;
  std::optional<Quantity> widest;
  double widestPart = 0;
  for (const Quantity q : dimensions) {
    const Interval r = box[q];
    const double part = r.Width() / std::max(r.Magnitude(), 1e-300);
    if (part > widestPart) {
      widestPart = part;
      widest = q;
    }
  }
  if (!widest || widestPart < 1e-13 || depth == 0) return true;
  const Interval r = box[*widest];
  const double cut = r.Middle();
  Box lower = box, upper = box;
  lower[*widest] = {r.lo, cut};
  upper[*widest] = {cut, r.hi};
  return MayHold(balance, lower, dimensions, depth - 1, budget) ||
         MayHold(balance, upper, dimensions, depth - 1, budget);
}

// ---- Branches -----------------------------------------------------------------------------

// The worst reason a branch could not give the unknown, kept for the refusal.
enum class BranchFailure { kNone, kOpen, kOutOfRange, kImpossible };

// A value the unknown may take: its Real6, the range it stands for as a function of the givens'
// ranges, and the givens it came from.
struct Candidate {
  Real6 value;
  RangeOf range;
  std::vector<Quantity> from;
};

// What one branch's computation gives: the values the unknown may take, the preferred first, or
// the reason it gives none.
struct Outcome {
  std::vector<Candidate> values;
  BranchFailure failure = BranchFailure::kNone;
  Impossibility why = Impossibility::kNone;
};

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
  return Candidate{value, [formula](const Box& b) { return formula(b); }, {}};
}

template <class F>
Outcome One(const Values<Wide>& q, F formula) {
  std::optional<Candidate> c = Make(q, formula);
  if (!c) return Failed(BranchFailure::kOutOfRange);
  return {{std::move(*c)}};
}

// A time: impossible when negative.
template <class F>
Outcome OneTime(const Values<Wide>& q, F formula) {
  Outcome outcome = One(q, formula);
  if (!outcome.values.empty() && outcome.values.front().value.IsNegative()) {
    return Impossible(Impossibility::kNegativeTime);
  }
  return outcome;
}

// A branch: the givens it needs, its equation and slot, and its computation, which sees the
// values, the givens' ranges and whether an earlier branch has already given the unknown.
struct Branch {
  std::vector<Quantity> needs;
  EquationId digit;
  int slot;
  Outcome (*compute)(const Values<Wide>& q, const Box& box, bool known);
};

Real6 Abs(Real6 x) {
  return x.IsNegative() ? -x : x;
}

// The value of `values` nearest to `to`.
Real6 Nearest(const std::vector<Candidate>& values, Real6 to) {
  Real6 best = values.front().value;
  for (const Candidate& c : values) {
    if (Abs(c.value - to) < Abs(best - to)) best = c.value;
  }
  return best;
}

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
    if (!MayBeZero(range, range.Magnitude())) return Impossible(Impossibility::kNoMotion);
    d = Wide();
  }
  const Wide root = Sqrt(d);
  if (!root.Round().IsValid()) return Failed(BranchFailure::kOutOfRange);
  const RangeOf plus = [square](const Box& b) { return Sqrt(square(b)); };
  const RangeOf minus = [square](const Box& b) { return -Sqrt(square(b)); };
  const Candidate up{root.Round(), plus, {}}, down{(-root).Round(), minus, {}};
  if (known) return {{up, down}};
  if (q.a().IsZero()) return One(q, unchanged);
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

// ---- The quantities the data fix ------------------------------------------------------------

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

// FillDerived with the ranges: `ranges` holds those of the known quantities on entry and gets
// those of the quantities filled.
void FillWithRanges(ProblemState& p, std::array<Interval, kQuantityCount>& ranges) {
  std::array<bool, kQuantityCount> known{};
  for (const Quantity q : kQuantities) known[Index(q)] = p.statusOf(q) != kNotGiven;
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& rule : Rules()) {
      if (known[Index(rule.target)]) continue;
      bool ready = true;
      for (const Quantity q : rule.needs) ready = ready && known[Index(q)];
      if (!ready) continue;
      const std::optional<Wide> value = rule.value(WideValues(p));
      if (!value) continue;
      p.value(rule.target) = value->Round();
      ranges[Index(rule.target)] = rule.range(BoxOf(ranges));
      known[Index(rule.target)] = true;
      changed = true;
    }
  }
  p.determined = known;
}

// ---- One solve ------------------------------------------------------------------------------

struct Run {
  ProblemState& problem;
  Box box;  // the givens' ranges
  std::vector<Candidate> candidates;
  BranchFailure failure = BranchFailure::kNone;
  Impossibility why = Impossibility::kNone;
  Solution solution;
};

void NoteFailure(Run& run, const Outcome& outcome) {
  if (outcome.failure > run.failure) {
    run.failure = outcome.failure;
    run.why = outcome.why;
  }
}

bool Contains(const std::vector<Quantity>& list, Quantity q) {
  return std::find(list.begin(), list.end(), q) != list.end();
}

// Whether the branch's equation holds for candidate `c` of the unknown and the branch's givens,
// for some values within their ranges.
bool Agrees(const Run& run, Quantity unknown, const Branch& branch, const Candidate& c) {
  std::vector<Quantity> dimensions;
  for (const Quantity q : kQuantities) {
    if (q == unknown || run.problem.statusOf(q) != kGiven) continue;
    if (!Contains(branch.needs, q) && !Contains(c.from, q)) continue;
    if (run.box[q].Width() > 0) dimensions.push_back(q);
  }
  const auto balance = [&](const Box& b) {
    Box withUnknown = b;
    withUnknown[unknown] = c.range(b);
    return EquationBalance(branch.digit, withUnknown);
  };
  int budget = kSearchBudget;
  return MayHold(balance, run.box, dimensions, kSearchDepth, budget);
}

// The given a disagreeing branch adds to those that gave the unknown, and what they make it.
Disagreement Disagreeing(const Run& run, Quantity unknown, const Branch& branch) {
  const ProblemState& p = run.problem;
  const Candidate& found = run.candidates.front();
  Disagreement d;
  for (const Quantity q : kQuantities) {
    if (Contains(found.from, q)) d.from.push_back(q);
  }
  std::vector<Quantity> added;
  for (const Quantity q : branch.needs) {
    if (!Contains(found.from, q)) added.push_back(q);
  }
  if (added.empty()) added.push_back(branch.needs.back());
  std::sort(added.begin(), added.end());
  d.given = added.back();
  // What the first givens and the unknown fix, from the last added given backwards.
  ProblemState fixed = p;
  for (const Quantity q : kQuantities) {
    fixed.statusOf(q) = Contains(found.from, q) || q == unknown ? kGiven : kNotGiven;
  }
  fixed.value(unknown) = found.value;
  FillDerived(fixed);
  for (auto q = added.rbegin(); q != added.rend(); ++q) {
    if (fixed.determined[Index(*q)] && fixed.value(*q).IsValid()) {
      d.given = *q;
      d.expected = fixed.value(*q);
      break;
    }
  }
  d.typed = p.value(d.given);
  d.halfUnit = p.halfUnits[Index(d.given)];
  return d;
}

// Runs one branch. A branch whose givens are not all given is skipped. Once a value is known,
// the branch's equation must hold for it (candidates that do not are dropped; when none holds,
// the disagreement is noted and the branch stops); the branch then computes its own value nearest
// to each candidate. A branch that gives a value marks its slot.
void RunBranch(Run& run, Quantity unknown, const Branch& branch) {
  ProblemState& p = run.problem;
  for (const Quantity q : branch.needs) {
    if (p.statusOf(q) != kGiven) return;
  }
  const bool known = !run.candidates.empty();
  if (known) {
    std::vector<Candidate> agreeing;
    for (const Candidate& c : run.candidates) {
      if (Agrees(run, unknown, branch, c)) agreeing.push_back(c);
    }
    if (agreeing.empty()) {
      run.solution.disagreements.push_back(Disagreeing(run, unknown, branch));
      return;
    }
    run.candidates = std::move(agreeing);
    p.value(unknown) = run.candidates.front().value;
  }
  Outcome outcome = branch.compute(WideValues(p), run.box, known);
  if (outcome.values.empty()) {
    // Known already: the equation agrees but cannot give the unknown itself, which stays. An
    // impossibility always counts.
    if (!known || outcome.failure == BranchFailure::kImpossible) NoteFailure(run, outcome);
    return;
  }
  if (known) {
    for (Candidate& c : run.candidates) c.value = Nearest(outcome.values, c.value);
  } else {
    run.candidates = std::move(outcome.values);
    for (Candidate& c : run.candidates) c.from = branch.needs;
  }
  p.value(unknown) = run.candidates.front().value;
  p.suitableEquations[static_cast<std::size_t>(branch.slot - 1)] = branch.digit;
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
           if (MayBeZero(change, std::max(box.v().Magnitude(), box.u().Magnitude()))) {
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
  return ((x.K(4) * x.u()) * x.u()) + ((x.K(8) * x.a()) * x.s());
}

const std::vector<Branch>& TimeBranches() {
  static const std::vector<Branch> branches = {
      {{Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity},
       '3',
       1,
       [](const Values<Wide>& q, const Box& box, bool) {
         if (q.a().IsZero()) {
           const Interval change = box.v() - box.u();
           if (MayBeZero(change, std::max(box.v().Magnitude(), box.u().Magnitude()))) {
             return Open();
           }
           return Impossible(Impossibility::kNoMotion);
         }
         return OneTime(q, [](const auto& x) { return (x.v() - x.u()) / x.a(); });
       }},
      {{Q::Acceleration, Q::InitialVelocity, Q::Displacement},
       '5',
       2,
       [](const Values<Wide>& q, const Box& box, bool known) {
         if (q.a().IsZero()) {
           // S = UT: one time, or none when the body stands still.
           if (!q.u().IsZero()) {
             return OneTime(q, [](const auto& x) { return x.s() / x.u(); });
           }
           return q.s().IsZero() ? Open() : Impossible(Impossibility::kNoMotion);
         }
         Wide d = Discriminant(q);
         if (!d.IsValid()) return Failed(BranchFailure::kOutOfRange);
         if (d.IsNegative()) {
           const Interval range = Discriminant(box);
           if (!MayBeZero(range, range.Magnitude())) return Impossible(Impossibility::kNoMotion);
           d = Wide();
         }
         const Wide root = Sqrt(d);
         std::vector<Candidate> roots;
         for (const int sign : {1, -1}) {
           const Wide r = sign > 0 ? root : -root;
           const Real6 time = ((r - (Wide::Of(2) * q.u())) / (Wide::Of(2) * q.a())).Round();
           if (!time.IsValid()) return Failed(BranchFailure::kOutOfRange);
           if (known || !time.IsNegative()) {
             roots.push_back({time,
                              [sign](const Box& b) {
                                const Interval rootRange = Sqrt(Discriminant(b));
                                return ((sign > 0 ? rootRange : -rootRange) -
                                        (Interval::Point(2) * b.u())) /
                                       (Interval::Point(2) * b.a());
                              },
                              {}});
           }
           if (root.IsZero()) break;
         }
         // With S = 0 the root T = 0 is the start itself: the question asks when the body is
         // back.
         if (!known && q.s().IsZero() && roots.size() == 2) {
           std::erase_if(roots, [](const Candidate& c) { return c.value.IsZero(); });
         }
         if (roots.empty()) return Impossible(Impossibility::kNegativeTime);
         std::stable_sort(roots.begin(), roots.end(),
                          [](const Candidate& x, const Candidate& y) { return x.value < y.value; });
         return Outcome{roots};
       }},
      {{Q::Displacement, Q::AverageVelocity},
       '2',
       3,
       [](const Values<Wide>& q, const Box&, bool) {
         if (q.av().IsZero()) return q.s().IsZero() ? Open() : Impossible(Impossibility::kNoMotion);
         return OneTime(q, [](const auto& x) { return x.s() / x.av(); });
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
void RunBranches(Run& run, Quantity unknown, const std::vector<Branch>& branches);

void SolveAcceleration(Run& run) {
  RunBranches(run, Q::Acceleration, AccelerationBranches());
}
void SolveInitialVelocity(Run& run) {
  RunBranches(run, Q::InitialVelocity, InitialVelocityBranches());
}
void SolveFinalVelocity(Run& run) {
  RunBranches(run, Q::FinalVelocity, FinalVelocityBranches());
}
void SolveDisplacement(Run& run) {
  RunBranches(run, Q::Displacement, DisplacementBranches());
}
void SolveTime(Run& run) {
  RunBranches(run, Q::Time, TimeBranches());
}
void SolveAverageVelocity(Run& run) {
  RunBranches(run, Q::AverageVelocity, AverageVelocityBranches());
}

void RunBranches(Run& run, Quantity unknown, const std::vector<Branch>& branches) {
  for (const Branch& branch : branches) RunBranch(run, unknown, branch);
}

// ---- Whether a motion fits what was found ---------------------------------------------------

// Why no motion fits the values the data fix, with their ranges; nothing when one does. The
// equations between values all fixed must hold (`equations`: false when a given already
// disagreed, which was reported); where the time is not fixed, an equation that cannot give it
// must still hold with its term in T gone (a body without acceleration keeps its velocity; one
// that does not move stays where it is).
std::optional<Impossibility> NoMotionFits(const ProblemState& p,
                                          const std::array<Interval, kQuantityCount>& ranges,
                                          bool equations) {
  auto fixed = [&](Quantity q) { return p.determined[Index(q)] && p.value(q).IsValid(); };
  const Box box = BoxOf(ranges);
  if (equations) {
    for (const EquationId digit : {'1', '2', '3', '4', '5'}) {
      const std::vector<Quantity> quantities = EquationQuantities(digit);
      if (!std::all_of(quantities.begin(), quantities.end(), fixed)) continue;
      const Balance b = EquationBalance(digit, box);
      if (!MayBeZero(b.difference, b.scale)) return Impossibility::kNoMotion;
    }
  }
  if (fixed(Q::Time)) return std::nullopt;
  auto mayBeZero = [](Interval x) { return MayBeZero(x, x.Magnitude()); };
  const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity),
              v = p.value(Q::FinalVelocity);
  const Interval ra = box.a(), ru = box.u(), rv = box.v(), rs = box.s();
  // V - U = AT with A = 0.
  if (fixed(Q::Acceleration) && fixed(Q::InitialVelocity) && fixed(Q::FinalVelocity) &&
      a.IsZero() && !MayBeZero(rv - ru, std::max(rv.Magnitude(), ru.Magnitude()))) {
    return Impossibility::kNoMotion;
  }
  // S = av V x T with av V = 0.
  if (fixed(Q::Displacement) && fixed(Q::AverageVelocity) && p.value(Q::AverageVelocity).IsZero() &&
      !mayBeZero(rs)) {
    return Impossibility::kNoMotion;
  }
  // S = (U + V) T / 2 with U + V = 0.
  if (fixed(Q::Displacement) && fixed(Q::InitialVelocity) && fixed(Q::FinalVelocity) &&
      (u + v).IsZero() && !mayBeZero(rs)) {
    return Impossibility::kNoMotion;
  }
  // S = UT + AT^2 / 2 for some T not below zero.
  if (fixed(Q::Acceleration) && fixed(Q::InitialVelocity) && fixed(Q::Displacement)) {
    if (a.IsZero()) {
      if (u.IsZero()) {
        if (!mayBeZero(rs)) return Impossibility::kNoMotion;
      } else if ((rs / ru).hi < 0) {
        return Impossibility::kNegativeTime;
      }
    } else {
      const Interval d = Square(ru) + (Interval::Point(2) * ra) * rs;
      if (d.hi < 0 && !mayBeZero(d)) return Impossibility::kNoMotion;
      // The later root, at its largest over the ranges, must not be negative.
      const Interval root = Sqrt(d);
      const Interval later = ra.lo > 0 ? (root - ru) / ra : (-root - ru) / ra;
      if (later.hi < 0 && !mayBeZero(later)) return Impossibility::kNegativeTime;
    }
  }
  return std::nullopt;
}

Solution SolveOnce(ProblemState& p, bool searchRoute);

// The quantity to find first when the data suffice only through two equations: one that the
// givens give with one equation, after which the unknown follows from one equation.
std::optional<Quantity> TwoEquationRoute(const ProblemState& p, Quantity unknown) {
  for (const Quantity first : kQuantities) {
    if (p.statusOf(first) != kNotGiven) continue;
    ProblemState step = p;
    step.statusOf(unknown) = kNotGiven;
    step.statusOf(first) = kUnknown;
    if (SolveOnce(step, false).refusal) continue;
    ProblemState then = p;
    then.statusOf(first) = kGiven;
    then.value(first) = step.value(first);
    then.halfUnits[Index(first)] = 0;
    if (!SolveOnce(then, false).refusal) return first;
  }
  return std::nullopt;
}

// Whether the answers of some suitable equation show `q`: equation 1 shows U, V and av V,
// equation 2 S, T and av V, the others all six.
bool Shown(const std::string& suitable, Quantity q) {
  for (const char slot : suitable) {
    if (slot == '3' || slot == '4' || slot == '5') return true;
    if (slot == '1' &&
        (q == Q::InitialVelocity || q == Q::FinalVelocity || q == Q::AverageVelocity)) {
      return true;
    }
    if (slot == '2' && (q == Q::Displacement || q == Q::Time || q == Q::AverageVelocity)) {
      return true;
    }
  }
  return false;
}

// The unknown's value, the second moment, the quantities the data fix, and the refusal, once the
// branches have run.
void Finish(Run& run, Quantity unknown, bool searchRoute) {
  ProblemState& p = run.problem;
  const bool solved = !run.candidates.empty();
  std::array<Interval, kQuantityCount> ranges = run.box.at;
  if (solved) {
    const Candidate& first = run.candidates.front();
    p.value(unknown) = first.value;
    ranges[Index(unknown)] = first.range(run.box);
    if (run.candidates.size() > 1 && run.candidates[1].value != first.value) {
      const Real6 other = run.candidates[1].value;
      const Wide a = p.value(Q::Acceleration);
      if (unknown == Q::Time) {
        p.laterTime = other;
      } else if (unknown == Q::FinalVelocity && !a.IsZero()) {
        p.otherMomentValue = other;
        p.laterTime = ((Wide(other) - p.value(Q::InitialVelocity)) / a).Round();
      } else if (unknown == Q::InitialVelocity && !a.IsZero()) {
        p.otherMomentValue = other;
        p.laterTime = ((Wide(p.value(Q::FinalVelocity)) - other) / a).Round();
      }
      if (p.laterTime && !p.laterTime->IsValid()) {
        p.laterTime.reset();
        p.otherMomentValue.reset();
      }
    }
  }
  if (!solved) p.statusOf(unknown) = kNotGiven;  // not known: the fill must not use it
  const auto before = p.values;
  FillWithRanges(p, ranges);
  for (const Quantity q : kQuantities) p.valueRanges[Index(q)] = ranges[Index(q)];
  if (!solved) p.statusOf(unknown) = kUnknown;

  // Out of range: refused when the answers screen could show the quantity, else left open.
  bool outOfRange = false;
  for (const Quantity q : kQuantities) {
    Real6& value = p.value(q);
    if (value.IsValid()) continue;
    value = before[Index(q)];
    p.determined[Index(q)] = false;
    outOfRange = outOfRange || Shown(p.suitableEquations, q);
  }
  const Real6 t = p.value(Q::Time);
  if (p.determined[Index(Q::Time)] && t.IsNegative() && run.failure != BranchFailure::kImpossible) {
    run.failure = BranchFailure::kImpossible;
    run.why = Impossibility::kNegativeTime;
  }
  if (run.failure != BranchFailure::kImpossible) {
    const std::optional<Impossibility> why =
        NoMotionFits(p, ranges, run.solution.disagreements.empty());
    if (why) {
      run.failure = BranchFailure::kImpossible;
      run.why = *why;
    }
  }

  if (run.failure == BranchFailure::kImpossible) {
    run.solution.refusal = Refusal{RefusalKind::kImpossible, Q::Acceleration, run.why};
  } else if (outOfRange || (!solved && run.failure == BranchFailure::kOutOfRange)) {
    run.solution.refusal = Refusal{RefusalKind::kOutOfRange};
  } else if (!solved) {
    Refusal refusal;
    if (searchRoute) {
      const std::optional<Quantity> first = TwoEquationRoute(p, unknown);
      if (first) refusal = {RefusalKind::kTwoEquations, *first, Impossibility::kNone};
    }
    run.solution.refusal = refusal;
  }
  if (run.solution.refusal) {
    p.laterTime.reset();
    p.otherMomentValue.reset();
  }
}

Solution SolveOnce(ProblemState& p, bool searchRoute) {
  p.suitableEquations = "----";
  p.laterTime.reset();
  p.otherMomentValue.reset();
  p.determined.fill(true);
  const std::size_t at = p.status.find(kUnknown);
  if (at >= kQuantityCount) return {};
  const Quantity unknown = kQuantities[at];
  Run run{p, BoxOf(GivenRanges(p)), {}, BranchFailure::kNone, Impossibility::kNone, {}};
  using Solver = void (*)(Run&);
  static constexpr Solver kSolvers[kQuantityCount] = {
      SolveAcceleration, SolveInitialVelocity, SolveFinalVelocity, SolveDisplacement,
      SolveTime,         SolveAverageVelocity,
  };
  kSolvers[at](run);
  Finish(run, unknown, searchRoute);
  return std::move(run.solution);
}

}  // namespace

std::array<Interval, kQuantityCount> GivenRanges(const ProblemState& problem) {
  std::array<Interval, kQuantityCount> ranges;
  for (const Quantity q : kQuantities) {
    ranges[Index(q)] =
        problem.statusOf(q) == kGiven
            ? Interval::Around(problem.value(q).ToDouble(), std::abs(problem.halfUnits[Index(q)]))
            : Interval::Whole();
  }
  return ranges;
}

Solution SolveProblem(ProblemState& problem) {
  return SolveOnce(problem, true);
}

void FillDerived(ProblemState& problem) {
  std::array<Interval, kQuantityCount> ranges = GivenRanges(problem);
  FillWithRanges(problem, ranges);
}

std::optional<Real6> StopTime(Real6 initialVelocity, Real6 acceleration) {
  if (!acceleration.IsValid() || acceleration.IsZero()) return std::nullopt;
  const Real6 t = (-initialVelocity) / acceleration;
  if (!t.IsValid() || t.IsNegative()) return std::nullopt;
  return t;
}

}  // namespace tutor
