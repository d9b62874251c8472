// What the student's answer for the unknown is judged against, from the problem record once the
// data check has run and the equation is chosen: the one place the answers screen and the
// practice take it from. Pure: no screen, no key.
#pragma once

#include <vector>

#include "tutor/core/judge.h"
#include "tutor/core/problem.h"

namespace tutor {

// The unknown: the quantity whose status letter is 'U' (acceleration when none is).
Quantity UnknownOf(const ProblemState& p);

// The unknown's value as the chosen equation gives it from the typed data (after UseEquation),
// or, for `laterMoment` (a question that asks for the later of two times), the later root; the
// other agreeing equations' values; the other root or moment; the givens; the fewest figures of
// the givens the chosen equation uses; whether it is a time.
Expected ExpectedAnswer(const ProblemState& p, bool laterMoment = false);

// The givens of `p`, each with its typed precision and its name in a sentence ("initial
// velocity"), for the verdict on an answer that may be one of them typed back.
std::vector<GivenValue> AnswerGivens(const ProblemState& p);

}  // namespace tutor
