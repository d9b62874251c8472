// The check that the given data suffice to find the unknown with one equation and agree where
// several equations apply, with its windows; the physics is the solver's (solver.h). It computes
// the unknown, fills in every quantity the data fix and lists the equations that suit the problem.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tutor/problem/problem.h"
#include "tutor/solving/solver.h"

namespace tutor {

// The lines of the refusal window for `refusal`: one line for insufficient data (the classic
// text), two for the other kinds. Every line is at most 68 characters.
std::vector<std::string> RefusalLines(const Refusal& refusal);

// The line under the warning that says which given disagrees and what the others make it, for
// example "  Your Displacement 15.0; U, V and T make it 11.5"; both values to the figures the
// given was typed with. At most 59 characters.
std::string DisagreementLine(const Disagreement& disagreement);

// The warning window: "...MIGHT not be consistant....", a short tone, then the disagreement's
// line and the spacebar prompt; waits for Space (serving the reference keys), closed again.
void WarnInconsistent(const Disagreement& disagreement);

// The rejection window with the classic insufficient-data text: a tone, the text, AwaitAnswer,
// then closes itself and the values window. Sets Problem().stepAccepted false and its status
// "NNNNNN".
void RejectData();
void RejectData(const Refusal& refusal);

// What a check shows besides its results; an empty function shows nothing. ScreenEffects gives
// the tutor's windows: `warn` is WarnInconsistent, `refuse` the window of RejectData (window, wait
// and the two closes, without the changes to the record, which the check makes itself).
struct CheckEffects {
  std::function<void(const Disagreement&)> warn;
  std::function<void(const Refusal&)> refuse;
};

// The windows of the tutor.
const CheckEffects& ScreenEffects();

// Checks Problem() with the tutor's windows.
void CheckData();
// Checks `problem`: stepAccepted true, then SolveProblem (which sets suitableEquations and the
// values); a warning for each disagreement, in order; refused data leave stepAccepted false and
// status "NNNNNN", after effects.refuse has run.
void CheckData(ProblemState& problem, const CheckEffects& effects);

// FillDerived of Problem().
void FillDerived();

}  // namespace tutor
