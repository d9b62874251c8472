// The answers screen: the student's equation and answer, then the tutor's own computed values
// under "MY ANSWERS", drawn into the values window that given-value entry left open.
#pragma once

#include "tutor/problem/problem.h"
#include "tutor/problem/real6.h"

namespace tutor {

// Recalls Problem().chosenEquation, reads the student's answer into Problem().studentAnswer,
// then lists the values of the quantities the equation involves, the unknown's line in white
// over its yellow one. Returns without waiting for a key.
void ShowAnswers();

// Reads lines at the cursor until one is a number; after a malformed line the unknown's prompt
// at (2, 9) is rewritten blank to column 27 and the cursor goes to (21, 9). The accepted line's
// text and precision go to Problem().answerText, answerHalfUnit and answerFigures.
Real6 ReadStudentAnswer();

// Whether the "MY ANSWERS" list of `equation` has a row for `quantity`.
bool AnswersShow(char equation, Quantity quantity);

// Writes `value` at the cursor in Problem().numberFormat.
void WriteValue(Real6 value);

}  // namespace tutor
