/*
 * Keeps the record in a function-local static, built on the first call, which both resets change
 * in place.
 */
#include "tutor/core/problem.h"

namespace tutor {

ProblemState& Problem() {
  static ProblemState state;
  return state;
}

void ResetProblem() {
  ProblemState& p = Problem();
  p.value(Quantity::Acceleration) = Real6::FromInt(1);
  p.value(Quantity::InitialVelocity) = Real6::FromInt(1);
  p.value(Quantity::FinalVelocity) = Real6::FromInt(2);
  p.value(Quantity::Displacement) = Real6::FromInt(1);
  p.value(Quantity::Time) = Real6::FromInt(1);
  p.value(Quantity::AverageVelocity) = Real6::FromInt(1);
  p.status = "NNNNNN";
  p.halfUnits = {};
  p.givenFigures = {};
  p.hintsGiven = 0;
}

void ResetProblemStateForNewRun() {
  // Assigns over the same object, so references already taken from Problem() stay valid.
  Problem() = ProblemState{};
}

}  // namespace tutor
