// Whether the given data suffice to find the unknown with one equation and agree where several
// equations apply, decided over the solver (solver.h): the record's verdict, and the lines that
// say what was wrong. The windows that show them are the data check's (solving/data_check.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tutor/core/problem.h"
#include "tutor/core/solver.h"

namespace tutor {

// The lines of the refusal window for `refusal`: one line for insufficient data (the classic
// text), two for the other kinds. Every line is at most 68 characters.
std::vector<std::string> RefusalLines(const Refusal& refusal);

// The line under the warning that says which given disagrees and what the others make it, for
// example "  Your Displacement 15.0; U, V and T make it 11.5"; both values to the figures the
// given was typed with. At most 59 characters, the inside of the warning window.
std::string DisagreementLine(const Disagreement& disagreement);

// What a check shows besides its results; an empty function shows nothing. The data check's
// ScreenEffects gives the tutor's windows.
struct CheckEffects {
  std::function<void(const Disagreement&)> warn;
  std::function<void(const Refusal&)> refuse;
};

// Checks `problem`: stepAccepted true, then SolveProblem (which sets suitableEquations and the
// values); a warning for each disagreement, in order, each line said once; refused data leave
// stepAccepted false and status "NNNNNN" (and no later moment), after effects.refuse has run.
void CheckData(ProblemState& problem, const CheckEffects& effects);

// The record's side of a refusal: stepAccepted false, status "NNNNNN", no later moment, after
// effects.refuse has run.
void Refuse(ProblemState& problem, const CheckEffects& effects, const Refusal& refusal);

// FillDerived of Problem().
void FillDerived();

}  // namespace tutor
