// The practice's verdicts: the student's answer judged against the moment the question asks for,
// within the range the data allow, with its word in the record; and the predictions asked before
// the graph pages and the questions read off them after.
#pragma once

#include <string>
#include <vector>

#include "tutor/core/graph_questions.h"
#include "tutor/core/judge.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"
#include "tutor/core/solver.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/practice/practice_steps.h"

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
// judges each answer; a wrong one is a second try in `record`. Returns the student's predictions
// as the pages draw them beside the tutor's marks.
std::vector<PredictedPoint> AskPredictionsFor(QuestionRecord& record,
                                              const std::string& positiveWay);

// After the graph pages: each question read off the graph asked in the bottom window (Enter alone
// shows the pages again, with `points`), its answer judged, and its name with the verdict's word
// kept in record.graphAnswers ("slope=right").
void AskGraphQuestions(const GraphReading& reading, QuestionRecord& record,
                       const GraphPoints& points);

}  // namespace tutor::practice
