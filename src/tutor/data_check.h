// The check that the given data suffice to find the unknown with one equation and agree where
// several equations apply; it computes the unknown, fills in every quantity not given and lists
// the equations that suit the problem.
#pragma once

#include <functional>

#include "tutor/problem.h"

namespace tutor {

// The warning window: "...MIGHT not be consistant....", a short tone, 1500 ms, closed again.
void WarnInconsistent();

// The rejection window: a tone, "...insufficient/incorrect....REDO!!", AwaitAnswer, then closes
// itself and the values window. Sets Problem().stepAccepted false and its status "NNNNNN".
void RejectData();

// What a check shows besides its results; an empty function shows nothing. ScreenEffects gives
// the tutor's windows: `warn` is WarnInconsistent, `refuse` the window of RejectData (window, wait
// and the two closes, without the changes to the record, which the check makes itself).
struct CheckEffects {
  std::function<void()> warn;
  std::function<void()> refuse;
};

// The windows of the tutor.
const CheckEffects& ScreenEffects();

// One check in progress: the record it works on, what it shows, and the flag that tells whether
// the most recent applicable branch produced a value for the unknown.
struct DataCheck {
  ProblemState& problem;
  const CheckEffects& effects;
  bool solved = false;
};

// Checks Problem() with the tutor's windows.
void CheckData();
// Checks `problem`: suitableEquations "----", stepAccepted true, then the solver of the quantity
// marked 'U' (none marked: nothing more happens). Rejected data leave stepAccepted false and
// status "NNNNNN", after effects.refuse has run.
//
// Arithmetic is Real6 and comparisons are exact. A computation whose result is out of range
// (overflow, or a divisor that became zero through underflow) counts as one whose condition
// failed; a comparison that cannot be evaluated is not made. When a quantity left for the answers
// is out of range after FillDerived, the data are refused like data that do not suffice, and
// every such quantity gets back the value it held before the check.
void CheckData(ProblemState& problem, const CheckEffects& effects);

// The solvers, one per unknown. Each runs its branches in order, then FillDerived and, when
// check.solved is false, the rejection.
void SolveAcceleration(DataCheck& check);
void SolveInitialVelocity(DataCheck& check);
void SolveFinalVelocity(DataCheck& check);
void SolveDisplacement(DataCheck& check);
void SolveTime(DataCheck& check);
void SolveAverageVelocity(DataCheck& check);

// Computes, in the order A, U, V, S, T, av V, each quantity whose status letter is 'N' from the
// values as they stand. A result may be out of range (invalid); the check looks at that.
void FillDerived(ProblemState& problem);
void FillDerived();

}  // namespace tutor
