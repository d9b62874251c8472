// The check that the given data suffice to find the unknown with one equation and agree where
// several equations apply; it computes the unknown, fills in every quantity the data fix and lists
// the equations that suit the problem.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tutor/problem/problem.h"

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

// The lines of the refusal window for `refusal`: one line for insufficient data (the classic
// text), two for the other kinds. Every line is at most 68 characters.
std::vector<std::string> RefusalLines(const Refusal& refusal);

// The warning window: "...MIGHT not be consistant....", a short tone, 1500 ms, closed again.
void WarnInconsistent();

// The rejection window with the classic insufficient-data text: a tone, the text, AwaitAnswer,
// then closes itself and the values window. Sets Problem().stepAccepted false and its status
// "NNNNNN".
void RejectData();
void RejectData(const Refusal& refusal);

// What a check shows besides its results; an empty function shows nothing. ScreenEffects gives
// the tutor's windows: `warn` is WarnInconsistent, `refuse` the window of RejectData (window, wait
// and the two closes, without the changes to the record, which the check makes itself).
struct CheckEffects {
  std::function<void()> warn;
  std::function<void(const Refusal&)> refuse;
};

// The windows of the tutor.
const CheckEffects& ScreenEffects();

// The worst reason a branch could not give the unknown, kept for the refusal.
enum class BranchFailure { kNone, kOpen, kOutOfRange, kImpossible };

// One check in progress: the record it works on, what it shows, the values the unknown may still
// take (empty until a branch gives one; the preferred first) and the worst failure met.
struct DataCheck {
  ProblemState& problem;
  const CheckEffects& effects;
  std::vector<Real6> candidates;
  BranchFailure failure = BranchFailure::kNone;
  Impossibility why = Impossibility::kNone;
};

// Checks Problem() with the tutor's windows.
void CheckData();
// Checks `problem`: suitableEquations "----", stepAccepted true, then the solver of the quantity
// marked 'U' (none marked: nothing more happens). Rejected data leave stepAccepted false and
// status "NNNNNN", after effects.refuse has run.
//
// Arithmetic is Real6. A later branch agrees with the value found so far when its equation holds
// to 1 part in 1e9 of its largest term; a branch that disagrees warns, computes nothing and is not
// marked. A branch whose equation cannot give the unknown (a zero divisor: the data leave it open)
// is not marked. Times are never negative: of two roots the earliest time not below zero is
// taken, the other kept in laterTime when it is not negative either; a velocity from equation 4
// takes the sign that makes (V - U) / A not negative, or keeps the sign an earlier branch gave.
// Data for which no such value exists are refused as impossible; a value to be shown beyond the
// Real6 range is refused as out of range; data that need two equations are refused naming the
// quantity to find first.
void CheckData(ProblemState& problem, const CheckEffects& effects);

// The solvers, one per unknown. Each runs its branches in order, then FillDerived and the
// refusal when the unknown was not found or the data are impossible.
void SolveAcceleration(DataCheck& check);
void SolveInitialVelocity(DataCheck& check);
void SolveFinalVelocity(DataCheck& check);
void SolveDisplacement(DataCheck& check);
void SolveTime(DataCheck& check);
void SolveAverageVelocity(DataCheck& check);

// Computes every quantity whose status letter is 'N' that the given quantities and the unknown
// fix, by the equations, and records in `determined` which quantities are fixed. A quantity the
// data leave open keeps its value and is marked not determined. A result may be out of range
// (invalid); the check looks at that.
void FillDerived(ProblemState& problem);
void FillDerived();

}  // namespace tutor
