// Whether the data agree: decided exactly over the givens' ranges, with no search and no work
// limit. Internal to the solver's files.
//
// A typed value stands for every number within its half unit, widened by kRoundingFloor of its
// size (the floor under exact data and the rounding of the arithmetic). A later equation agrees
// with the unknown an earlier one found when some values within those ranges make both hold.
// Each such question is rewritten, by eliminating the unknown, as a relation among the givens in
// which every given occurs once (one evaluation over the ranges is then exact), or in which one
// given occurs twice and the rest linearly (decided exactly from the bounds, which are quadratic
// in that given between known points).
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "tutor/core/interval.h"
#include "tutor/core/problem.h"
#include "tutor/core/wide.h"

namespace tutor::solving {

// The range a given stands for: its value and half unit, widened by the floor.
Interval Widened(double value, double halfUnit);

// The formula by which the first equation gave the unknown: its equation, and for a square root
// the sign taken (+1 or -1, or kEitherSign for a root of zero, which may lie on either side); 0
// for a formula without a choice of sign (also the velocity that stays as it was, and the time
// S / U, where the acceleration is zero).
inline constexpr int kEitherSign = 2;
struct FirstFormula {
  EquationId digit = '\0';
  int root = 0;
};

// Whether equation `later` holds, for some givens within `box`, with the unknown `unknown` given
// by `first` from those same givens. Only pairs the branches can meet are asked; any other pair
// is taken to agree.
bool LaterAgrees(Quantity unknown, FirstFormula first, EquationId later, const Box& box);

// Whether some p of `param` makes the range `at(p)` hold zero, to 1e-12 of `scale`. `at` is the
// exact range at p of a function linear in its other variables, whose bounds are quadratic in p
// between consecutive points of `breaks` (where a coefficient changes sign or a bound of a
// variable moves with p); `at` gives an empty range where no variable value is left.
bool SomeValueMeetsZero(Interval param, std::vector<double> breaks, double scale,
                        const std::function<Interval(double)>& at);

// The two sides of equation `digit` over the ranges of `box`: the range of their difference.
Interval EquationDifference(EquationId digit, const Box& box);

// The quantities of equation `digit`, in Quantity order.
std::vector<Quantity> EquationQuantities(EquationId digit);

}  // namespace tutor::solving
