// The physics of the data check, apart from its windows: which equations the given values
// satisfy to the figures typed, the unknown's values (both moments where two fit), every quantity
// the data fix, and why data are refused. Draws nothing and reads no key.
//
// Values are computed in Real6 rounding, each operation rounded to 40 bits as Real6 does, but with
// an exponent that does not overflow in between, so that an answer in range never fails on an
// intermediate result (a square below 2.9E-39, say); only a result to be kept must lie in range.
// Agreement is judged on ranges: a typed value stands for every number that rounds to it (half a
// unit of its last typed digit either side, ProblemState::halfUnits), and an equation holds when
// some values within those ranges satisfy it, to kRoundingFloor of its largest term.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "tutor/core/interval.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace tutor {

// Why the data were refused.
enum class RefusalKind {
  kInsufficient,  // no equation, alone or with another, gives the unknown
  kTwoEquations,  // enough data, but the unknown needs two equations
  kImpossible,    // no motion with uniform acceleration fits the data
  kOutOfRange,    // a value to be shown lies beyond the Real6 range
};

// What makes data impossible.
enum class Impossibility {
  kNone,
  kNegativeTime,  // the motion would have to run backwards in time
  kNoMotion,      // no real value fits (the displacement is never reached, or the velocity
                  // changes without an acceleration)
};

struct Refusal {
  RefusalKind kind = RefusalKind::kInsufficient;
  Quantity findFirst = Quantity::Acceleration;  // kTwoEquations: the quantity to find first
  Impossibility why = Impossibility::kNone;     // kImpossible
};

// A given that disagrees beyond its figures with the unknown found so far.
struct Disagreement {
  Quantity given = Quantity::Acceleration;
  Real6 typed;                    // its value
  double halfUnit = 0;            // its precision as typed
  std::vector<Quantity> from;     // the givens that gave the unknown, in Quantity order
  std::optional<Real6> expected;  // what they and the unknown make the given, where they fix it
};

// What the solver found besides the values it wrote.
struct Solution {
  std::vector<Disagreement> disagreements;  // one per later equation that disagrees, in order
  std::optional<Refusal> refusal;           // the data are refused
};

// Solves `problem` for the quantity marked 'U' (none marked: nothing happens, no refusal).
// Writes suitableEquations, the unknown's and the not-given quantities' values, determined,
// laterTime and otherMomentValue; never status, stepAccepted or the givens.
//
// The branches of the unknown run in their order. The first that can gives the unknown; a later
// one whose equation the values found and its givens cannot satisfy within their ranges
// disagrees (reported, not marked, computes nothing); one that agrees gives its own value and
// marks its slot. Times are never negative: of two roots the earliest time not below zero is
// taken, the other kept in laterTime; a velocity from equation 4 takes the sign that makes
// (V - U) / A not negative, the earlier moment first, the other kept in otherMomentValue with its
// time in laterTime. The values found must then satisfy every equation that links them (unless
// a given disagreed, which was reported); data no motion fits are refused as impossible, before
// any advice to use two equations. A value the answers screen would show beyond the Real6 range
// is refused as out of range.
Solution SolveProblem(ProblemState& problem);

// After the pick of `digit`, an equation the data check found suitable: the unknown takes the
// value that equation gives (over-determined data may give each equation a value of its own,
// within the givens' figures), and the quantities not given follow from it.
void UseEquation(ProblemState& problem, EquationId digit);

// Computes every quantity whose status letter is 'N' that the given quantities and the unknown
// fix, by the equations, and records in `determined` which quantities are fixed. A quantity the
// data leave open keeps its value and is marked not determined. A result may be out of range
// (invalid); the check looks at that.
void FillDerived(ProblemState& problem);

// The range each given stands for (its value and half unit); a quantity not given is the whole
// line.
std::array<Interval, kQuantityCount> GivenRanges(const ProblemState& problem);

// The moment at which the body, going on with its acceleration, stops: T = -U / A. Nothing when
// A is zero or the moment lies before the start.
std::optional<Real6> StopTime(Real6 initialVelocity, Real6 acceleration);

}  // namespace tutor
