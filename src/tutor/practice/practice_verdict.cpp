/*
 * Turns typed values into verdicts and the short words the record keeps for them. The answer to
 * the question itself is judged from the problem state, so it must already be typed there;
 * predictions and graph questions read their own line in a bottom window, judge it and tell the
 * verdict before going on. Predictions yield points for the graph pages, while graph questions can
 * show those pages again before taking an answer. What the student got wrong, or how each graph
 * question went, is left in the QuestionRecord passed in.
 */
#include "tutor/practice/practice_verdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "text/ascii.h"
#include "text/wrap.h"
#include "tutor/core/answer_expected.h"
#include "tutor/core/practice_draw.h"
#include "tutor/core/question_bank.h"
#include "tutor/core/units.h"
#include "tutor/solving/answers.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/screen.h"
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
  // Reached only for kSlip, since every other kind has returned above. A slip of kNone falls
  // through to "far off".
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
  // The expected value comes from the problem state, and the figures asked for are added before
  // judging; 0 asks for none.
  Expected expected = ExpectedAnswer(p, later);
  expected.askedFigures = askedFigures;
  const Verdict verdict = Judge(typed, expected);
  return {verdict, verdict.kind == VerdictKind::kRight, verdict.sentence, RecordWord(verdict)};
}

namespace {

// What a value typed in answer to a question before or after the graphs is judged as: its value,
// half a unit of its last digit and its figures, in SI.
TypedAnswer Typed(const TypedValue& typed) {
  const Precision precision = AnswerPrecision(typed.number);
  return {typed.number.value.ToDouble(), precision.halfUnit, precision.figures};
}

// Asks `question` in a bottom window and reads a value of `quantity`'s kind (a unit may follow)
// at " > "; a line that is not one is asked again. With `emptyNote`, the note stands under the
// line and a line left empty gives nothing.
std::optional<TypedValue> AskValue(const std::string& question, Quantity quantity,
                                   std::string_view emptyNote = {}) {
  const std::vector<std::string> lines = text::WrapWords(question, 74, text::LongWords::kCut);
  const int questionRows = std::min<int>(static_cast<int>(lines.size()), 2);
  // The frame takes one row above and one below, so its top is 24 - rows - 1. A one-line question
  // without a note gets the minimum of 3 rows and starts at row 20; a two-line question with a
  // note needs 2 + 1 + 1 = 4 and starts at row 19.
  const int rows = std::max(3, questionRows + 1 + (emptyNote.empty() ? 0 : 1));
  OpenFramedWindow(2, 24 - rows - 1, 79, 24, colour::kBlack);
  const auto draw = [&] {
    for (int row = 0; row < questionRows; ++row) {
      WriteAt(2, row + 1, colour::kWhite, lines[static_cast<std::size_t>(row)]);
    }
    if (!emptyNote.empty()) WriteAt(2, questionRows + 2, colour::kLightBlue, emptyNote);
    // Written after the note, though it stands above it, so that the line is typed behind the
    // prompt.
    WriteAt(2, questionRows + 1, colour::kWhite, " > ");
    pc::SetTextColour(colour::kYellow);
  };
  std::optional<TypedValue> typed;
  for (;;) {
    draw();
    const std::string line = pc::ReadLine();
    // Only a caller that gave a note can get nothing back; without one, a blank line is read as a
    // value like any other line.
    if (!emptyNote.empty() && line.find_first_not_of(' ') == std::string::npos) break;
    const TypedValue read = ReadTypedValue(line, quantity);
    if (read.problem == TypedProblem::kNone) {
      typed = read;
      typed->numberText = {};  // the line goes
      break;
    }
    pc::ClearWindow();
  }
  windows::CloseWindow();
  return typed;
}

// A prediction asked and judged against `expected`: the value typed, and whether it was right.
struct Prediction {
  double value = 0;
  bool right = false;
};
Prediction AskPrediction(const std::string& question, Quantity quantity,
                         const RangedValue& expected) {
  // Dereferenced without a test because no note is passed: AskValue then returns only once it has
  // read a value.
  const TypedValue typed = *AskValue(question, quantity);
  const Verdict verdict = JudgePrediction(Typed(typed), expected, SiUnit(quantity));
  Tell(verdict.sentence);
  return {typed.number.value.ToDouble(), verdict.kind == VerdictKind::kRight};
}

}  // namespace

std::vector<PredictedPoint> AskPredictionsFor(QuestionRecord& record,
                                              const std::string& positiveWay) {
  std::vector<PredictedPoint> points;
  const ProblemState& p = Problem();
  const double a = p.value(Quantity::Acceleration).ToDouble();
  const double u = p.value(Quantity::InitialVelocity).ToDouble();
  const double t = p.value(Quantity::Time).ToDouble();
  // Keeps the division below from a zero acceleration, and needs a time that has been determined.
  if (a == 0 || !p.determined[Index(Quantity::Time)]) return points;
  // From u + a * t = 0: u = 20 and a = -10 give 2. With t = 3 the moment is asked for; with t = 2
  // it is not, as a turn at the very start or end does not count.
  const double turn = -u / a;
  if (!(turn > 0 && turn < t)) return points;
  // Judged against the moment itself: a guess agrees to its own figures.
  const RangedValue when{turn, 0};
  const Prediction moment = AskPrediction(
      "Before the graphs: at what time does the velocity reach zero?", Quantity::Time, when);
  if (!moment.right) record.Retry("prediction");
  points.push_back({GraphQuantity::kVelocity, moment.value, 0.0});
  if (text::Lower(positiveWay) == "up" && u > 0) {
    // Here u is positive and the turn lies ahead, so a is negative and the height positive: u = 20
    // and a = -10 give -400 / -20 = 20.
    const RangedValue height{-u * u / (2 * a), 0};
    const Prediction top =
        AskPrediction("And how high above its start does it rise?", Quantity::Displacement, height);
    // Retry keeps a step once, so two wrong predictions still leave a single "prediction".
    if (!top.right) record.Retry("prediction");
    // Placed at the student's own moment, right or wrong, not at the computed turn.
    points.push_back({GraphQuantity::kDisplacement, moment.value, top.value});
  }
  return points;
}

void AskGraphQuestions(const GraphReading& reading, QuestionRecord& record,
                       const GraphPoints& points) {
  for (const GraphQuestion& question : reading.questions) {
    std::optional<TypedValue> typed;
    for (;;) {
      typed = AskValue(question.text, question.quantity, "Enter alone shows the graphs again.");
      // An empty line shows the pages and asks again if they return true; if false, this question
      // stays unanswered, gets no entry in the record, and the next one is asked.
      if (typed || !ShowGraphPages(points)) break;
    }
    if (!typed) continue;
    const Verdict verdict = Judge(Typed(*typed), question.expected);
    Tell(verdict.sentence);
    record.graphAnswers.push_back(question.name + "=" + RecordWord(verdict));
  }
}

}  // namespace tutor::practice
