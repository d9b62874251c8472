// The practice's verdicts: the student's answer judged against the moment the question asks for,
// within the range the data allow, with its word in the record; and the predictions asked before
// the graph pages.
#pragma once

#include <string>

#include "tutor/practice/practice_steps.h"
#include "tutor/problem/problem.h"
#include "tutor/problem/real6.h"
#include "tutor/solving/judge.h"
#include "tutor/solving/solver.h"

namespace tutor::practice {

struct PracticeVerdict {
  Verdict verdict;
  bool right = false;
  std::string sentence;
  std::string record;
};

// The record's word for a verdict ("right", "wrong sign", ...).
std::string RecordWord(const Verdict& verdict);

// The student's answer (Problem().studentAnswer) judged as the answers screen judges it, against
// the value the student's own data give by the equation chosen, or for `later` the later root;
// `askedFigures` the figures the question asks for (0: none).
PracticeVerdict JudgeAnswer(bool later, int askedFigures);

// Before the graph pages: where the velocity crosses zero within the motion's time, asks for that
// moment and, for a stone thrown up with up positive (`positiveWay` "up"), the greatest height;
// judges each answer; a wrong one is a second try in `record`.
void AskPredictionsFor(QuestionRecord& record, const std::string& positiveWay);

}  // namespace tutor::practice
