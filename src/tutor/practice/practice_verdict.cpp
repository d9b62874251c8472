#include "tutor/practice/practice_verdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/console.h"
#include "tutor/driver/prompt_windows.h"
#include "tutor/practice/practice_draw.h"
#include "tutor/problem/units.h"
#include "tutor/screen.h"
#include "tutor/solving/answer_expected.h"
#include "tutor/solving/answers.h"
#include "windows/window_stack.h"

namespace tutor::practice {

std::string RecordWord(const Verdict& verdict) {
  switch (verdict.kind) {
    case VerdictKind::kRight:
      return "right";
    case VerdictKind::kFewFigures:
      return "too few figures";
    case VerdictKind::kClose:
      return "close";
    case VerdictKind::kNotANumber:
      return "no number";
    case VerdictKind::kFarOff:
      return "far off";
    case VerdictKind::kSlip:
      break;
  }
  switch (verdict.slip) {
    case Slip::kOtherRoot:
    case Slip::kOtherMoment:
      return "other moment";
    case Slip::kSign:
      return "wrong sign";
    case Slip::kGivenTypedBack:
      return "a given typed back";
    case Slip::kTwice:
      return "twice";
    case Slip::kHalf:
      return "half";
    case Slip::kSquare:
      return "squared";
    case Slip::kSquareRoot:
      return "square root";
    case Slip::kUnitFactor:
      return "unit not converted";
    case Slip::kNegativeTime:
      return "negative time";
    case Slip::kNone:
      break;
  }
  return "far off";
}

PracticeVerdict JudgeAnswer(bool later, int askedFigures) {
  const ProblemState& p = Problem();
  const TypedAnswer typed{p.studentAnswer.ToDouble(), p.answerHalfUnit, p.answerFigures};
  Expected expected = ExpectedAnswer(p, later);
  expected.askedFigures = askedFigures;
  const Verdict verdict = Judge(typed, expected);
  return {verdict, verdict.kind == VerdictKind::kRight, verdict.sentence, RecordWord(verdict)};
}

namespace {

// Asks for a value in the bottom window ("At what time ...?"), reads a number (a unit of the
// quantity's kind may follow) and judges it against `expected`. True when right.
bool AskPrediction(const std::string& question, Quantity quantity, const RangedValue& expected) {
  OpenFramedWindow(2, 20, 79, 24, colour::kBlack);
  WriteAt(2, 1, colour::kWhite, question);
  TypedValue typed;
  for (;;) {
    WriteAt(2, 2, colour::kWhite, " > ");
    pc::SetTextColour(colour::kYellow);
    typed = ReadTypedValue(pc::ReadLine(), quantity);
    if (typed.problem == TypedProblem::kNone) break;
    pc::ClearWindow();
    WriteAt(2, 1, colour::kWhite, question);
  }
  windows::CloseWindow();
  const Precision precision = AnswerPrecision(typed.number);
  const Verdict verdict =
      JudgePrediction({typed.number.value.ToDouble(), precision.halfUnit, precision.figures},
                      expected, SiUnit(quantity));
  Tell(verdict.sentence);
  return verdict.kind == VerdictKind::kRight;
}

}  // namespace

void AskPredictionsFor(QuestionRecord& record, const std::string& positiveWay) {
  const ProblemState& p = Problem();
  const double a = p.value(Quantity::Acceleration).ToDouble();
  const double u = p.value(Quantity::InitialVelocity).ToDouble();
  const double t = p.value(Quantity::Time).ToDouble();
  if (a == 0 || !p.determined[Index(Quantity::Time)]) return;
  const double turn = -u / a;
  if (!(turn > 0 && turn < t)) return;
  // Judged against the moment itself: a guess agrees to its own figures.
  const RangedValue when{turn, 0};
  if (!AskPrediction("Before the graphs: at what time does the velocity reach zero?",
                     Quantity::Time, when)) {
    record.Retry("prediction");
  }
  if (Lower(positiveWay) == "up" && u > 0) {
    const RangedValue height{-u * u / (2 * a), 0};
    if (!AskPrediction("And how high above its start does it rise?", Quantity::Displacement,
                       height)) {
      record.Retry("prediction");
    }
  }
}

}  // namespace tutor::practice
