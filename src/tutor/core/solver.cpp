#include "tutor/core/solver.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "tutor/core/agreement.h"
#include "tutor/core/branches.h"
#include "tutor/core/fill.h"
#include "tutor/core/wide.h"

namespace tutor {
namespace {

using Q = Quantity;
using solving::Box;
using solving::BoxOf;
using solving::Branch;
using solving::BranchesOf;
using solving::BranchFailure;
using solving::Candidate;
using solving::EquationDifference;
using solving::EquationQuantities;
using solving::FillWithRanges;
using solving::LaterAgrees;
using solving::Nearest;
using solving::Outcome;
using solving::Wide;
using solving::WideValues;

std::array<Interval, kQuantityCount> WidenedRanges(const ProblemState& problem) {
  std::array<Interval, kQuantityCount> ranges;
  for (const Quantity q : kQuantities) {
    ranges[Index(q)] = problem.statusOf(q) == kGiven ? solving::Widened(problem.value(q).ToDouble(),
                                                                        problem.halfUnits[Index(q)])
                                                     : Interval::Whole();
  }
  return ranges;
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
      if (LaterAgrees(unknown, c.formula, branch.digit, run.box)) agreeing.push_back(c);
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
    for (Candidate& c : run.candidates) {
      c.from = branch.needs;
      c.formula.digit = branch.digit;
    }
  }
  for (Candidate& c : run.candidates) c.byEquation[EquationIndex(branch.digit)] = c.value;
  p.value(unknown) = run.candidates.front().value;
  p.suitableEquations[static_cast<std::size_t>(branch.slot - 1)] = branch.digit;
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
      if (!EquationDifference(digit, box).Contains(0)) return Impossibility::kNoMotion;
    }
  }
  if (fixed(Q::Time)) return std::nullopt;
  auto mayBeZero = [](Interval x) { return x.Contains(0); };
  const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity),
              v = p.value(Q::FinalVelocity);
  const Interval ra = box.a(), ru = box.u(), rv = box.v(), rs = box.s();
  // V - U = AT with A = 0.
  if (fixed(Q::Acceleration) && fixed(Q::InitialVelocity) && fixed(Q::FinalVelocity) &&
      a.IsZero() && !(rv - ru).Contains(0)) {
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

// The first candidate's value of the unknown, its equations' values and its range, and the second
// moment where the next candidate differs.
void TakeCandidate(Run& run, Quantity unknown, std::array<Interval, kQuantityCount>& ranges) {
  ProblemState& p = run.problem;
  const Candidate& first = run.candidates.front();
  p.value(unknown) = first.value;
  p.equationValues = first.byEquation;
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

// Fills what the data fix, with their ranges, from the values `before` the unknown was set.
// Over-determined data: where the last equation's value, within the givens' figures, leaves the
// time negative but another agreeing equation's does not, the motion is the latter's.
void FillFixed(Run& run, Quantity unknown, bool solved,
               const std::array<Real6, kQuantityCount>& before,
               std::array<Interval, kQuantityCount>& ranges) {
  ProblemState& p = run.problem;
  const auto start = ranges;
  FillWithRanges(p, ranges);
  const auto negativeTime = [&p] {
    return p.determined[Index(Q::Time)] && p.value(Q::Time).IsNegative();
  };
  if (!solved || !negativeTime()) return;
  for (const std::optional<Real6>& other : run.candidates.front().byEquation) {
    if (!other || *other == run.candidates.front().value) continue;
    const auto filled = p.values;
    const auto filledRanges = ranges;
    p.values = before;
    p.value(unknown) = *other;
    ranges = start;
    FillWithRanges(p, ranges);
    if (!negativeTime()) break;
    p.values = filled;
    ranges = filledRanges;
    FillWithRanges(p, ranges);
  }
}

// The refusal, if any: data no motion fits, a value out of range (`outOfRange`: one the answers
// screen could show), or an unknown the branches did not reach (by two equations, where
// `searchRoute`, or not at all).
void Refuse(Run& run, Quantity unknown, bool solved, bool outOfRange,
            const std::array<Interval, kQuantityCount>& ranges, bool searchRoute) {
  ProblemState& p = run.problem;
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
}

// The unknown's value, the second moment, the quantities the data fix, and the refusal, once the
// branches have run.
void Finish(Run& run, Quantity unknown, bool searchRoute) {
  ProblemState& p = run.problem;
  const bool solved = !run.candidates.empty();
  std::array<Interval, kQuantityCount> ranges = run.box.at;
  if (solved) TakeCandidate(run, unknown, ranges);
  if (!solved) p.statusOf(unknown) = kNotGiven;  // not known: the fill must not use it
  const auto before = p.values;
  FillFixed(run, unknown, solved, before, ranges);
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
  Refuse(run, unknown, solved, outOfRange, ranges, searchRoute);
  if (run.solution.refusal) {
    p.laterTime.reset();
    p.otherMomentValue.reset();
    p.equationValues = {};
  }
}

Solution SolveOnce(ProblemState& p, bool searchRoute) {
  p.suitableEquations = "----";
  p.equationValues = {};
  p.laterTime.reset();
  p.otherMomentValue.reset();
  p.determined.fill(true);
  const std::size_t at = p.status.find(kUnknown);
  if (at >= kQuantityCount) return {};
  const Quantity unknown = kQuantities[at];
  Run run{p, BoxOf(WidenedRanges(p)), {}, BranchFailure::kNone, Impossibility::kNone, {}};
  for (const Branch& branch : BranchesOf(unknown)) RunBranch(run, unknown, branch);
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

void UseEquation(ProblemState& problem, EquationId digit) {
  if (!IsEquationId(digit)) return;
  const std::size_t at = problem.status.find(kUnknown);
  const std::optional<Real6> value = problem.equationValues[EquationIndex(digit)];
  if (at >= kQuantityCount || !value || *value == problem.values[at]) return;
  const Quantity unknown = kQuantities[at];
  problem.value(unknown) = *value;
  std::array<Interval, kQuantityCount> ranges = WidenedRanges(problem);
  ranges[at] = problem.valueRanges[at];
  const auto before = problem.values;
  FillWithRanges(problem, ranges);
  for (const Quantity q : kQuantities) {
    if (problem.value(q).IsValid()) {
      problem.valueRanges[Index(q)] = ranges[Index(q)];
    } else {
      problem.value(q) = before[Index(q)];
      problem.determined[Index(q)] = false;
    }
  }
}

std::optional<Real6> StopTime(Real6 initialVelocity, Real6 acceleration) {
  if (!acceleration.IsValid() || acceleration.IsZero()) return std::nullopt;
  const Real6 t = (-initialVelocity) / acceleration;
  if (!t.IsValid() || t.IsNegative()) return std::nullopt;
  return t;
}

}  // namespace tutor
