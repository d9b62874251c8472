// The answers screen: the student's equation and answer, then the tutor's own computed values
// under "MY ANSWERS", drawn into the values window that given-value entry left open.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tutor/core/judge.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace tutor {

// Recalls Problem().chosenEquation, reads the student's answer into Problem().studentAnswer,
// then lists the values of the quantities the equation involves, the unknown's line in white
// over its yellow one. Returns without waiting for a key.
void ShowAnswers();

// What a caller that knows more of the question (the practice) adds to the answers screen. A
// part left unset leaves the screen as ShowAnswers() has it.
struct AnswerTeaching {
  // Makes the verdict on the answer in place of the screen's own judging (what the question
  // asks, such as its moment).
  std::function<Verdict()> judge;
  // Asked with the verdict on each answer typed, before the tutor's values are shown: true has
  // the answer typed again, the verdict standing on its rows and the prompt rewritten as after a
  // malformed line (the caller says why).
  std::function<bool(const Verdict&)> again;
  // The hint key (F4) at the answer prompt: the caller's hint, in a window of its own that it
  // closes again; the line typed so far stays. The key is named after "Your Answer :" while the
  // answer is asked.
  std::function<void()> hint;
};
void ShowAnswersWith(const AnswerTeaching& teaching);

// Reads lines at the cursor until one is a number; after a malformed line the unknown's prompt
// at (2, 9) is rewritten blank to column 27 and the cursor goes to (21, 9). The accepted line's
// text and precision go to Problem().answerText, answerHalfUnit and answerFigures, and `column`
// is where it began. With `hint`, F4 calls it and enters nothing into the line.
Real6 ReadStudentAnswer(const std::function<void()>& hint, int& column);

// Whether the "MY ANSWERS" list of `equation` has a row for `quantity`.
bool AnswersShow(char equation, Quantity quantity);

// The line of the answers screen's last row for the second time at the displacement of an unknown
// time ("Again at T = 6.00 s"), with ", after a stop" when `stop`, the moment the body stops,
// comes before it (a braking car is there again only if it turned back). In
// Problem().numberFormat, or with fewer digits where that is too long for the row.
std::string LaterTimeLine(Real6 time, std::optional<Real6> stop);

// The line of the answers screen's last row for the second moment of an unknown velocity: the
// other velocity and its time ("V = -142.80 at T = 34.98"; for the initial velocity, the other
// start: "Or U = -6.00 with T = 8.00"), with ", after a stop" when `stop`, the moment the body
// stops, comes before it. In Problem().numberFormat, or with fewer digits where that is too long
// for the 41 columns of the row.
std::string OtherMomentLine(Quantity unknown, Real6 value, Real6 time, std::optional<Real6> stop);

// Writes `value` at the cursor in Problem().numberFormat.
void WriteValue(Real6 value);

}  // namespace tutor
