// The branches of the data check: for each unknown, the equations that can give it in their
// order, with the givens each needs and its computation. Internal to the solver's files.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "tutor/core/agreement.h"
#include "tutor/core/interval.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"
#include "tutor/core/solver.h"
#include "tutor/core/wide.h"

namespace tutor::solving {

using RangeOf = std::function<Interval(const Box&)>;

// The worst reason a branch could not give the unknown, kept for the refusal.
enum class BranchFailure { kNone, kOpen, kOutOfRange, kImpossible };

// A value the unknown may take: its Real6, the range it stands for as a function of the givens'
// ranges, the givens it came from, and the formula that gave it.
struct Candidate {
  Real6 value;
  RangeOf range;
  std::vector<Quantity> from;
  FirstFormula formula;
  // The value each branch that gave it or agreed with it computed, by equation.
  std::array<std::optional<Real6>, kEquationCount> byEquation{};
};

// What one branch's computation gives: the values the unknown may take, the preferred first, or
// the reason it gives none.
struct Outcome {
  std::vector<Candidate> values;
  BranchFailure failure = BranchFailure::kNone;
  Impossibility why = Impossibility::kNone;
};

// A branch: the givens it needs, its equation and slot, and its computation, which sees the
// values, the givens' ranges and whether an earlier branch has already given the unknown.
struct Branch {
  std::vector<Quantity> needs;
  EquationId digit;
  int slot;
  Outcome (*compute)(const Values<Wide>& q, const Box& box, bool known);
};

// The branches of `unknown`, in their order.
const std::vector<Branch>& BranchesOf(Quantity unknown);

// The value of `values` nearest to `to`.
Real6 Nearest(const std::vector<Candidate>& values, Real6 to);

}  // namespace tutor::solving
