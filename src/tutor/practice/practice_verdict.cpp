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
#include "tutor/solving/answers.h"
#include "windows/window_stack.h"

namespace tutor::practice {

std::string RecordWord(const Verdict& verdict) {
  switch (verdict.kind) {
    case VerdictKind::kRight:
      return "right";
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
    case Slip::kNone:
      break;
  }
  return "far off";
}

PracticeVerdict JudgeAnswer(Quantity unknown, bool later, Real6 tutorValue, const Interval& range) {
  const ProblemState& p = Problem();
  const double expected = tutorValue.ToDouble();
  const RangedValue value{expected, std::max(expected - range.lo, range.hi - expected)};
  std::vector<Alternative> alternatives;
  if (unknown == Quantity::Time && p.laterTime) {
    const Real6 other = later ? p.value(Quantity::Time) : *p.laterTime;
    alternatives.push_back({AlternativeKind::kOtherRoot, {other.ToDouble()}});
  }
  const TypedAnswer typed{p.studentAnswer.ToDouble(), p.answerHalfUnit, p.answerFigures};
  const Verdict verdict = Judge(typed, value, alternatives, AnswerGivens(p));
  return {verdict, verdict.kind == VerdictKind::kRight, verdict.sentence, RecordWord(verdict)};
}

// The range the student's own data allow for the unknown (they were checked against the
// question), joined with the range of the question's data.
Interval AnswerRange(Quantity unknown, bool later, const Interval& fromQuestion) {
  const ProblemState& p = Problem();
  std::array<bool, kQuantityCount> given{};
  for (std::size_t i = 0; i < kQuantityCount; ++i) given[i] = p.status[i] == kGiven;
  Interval range = fromQuestion;
  if (const auto own = SolveRange(p.values, p.halfUnits, given, unknown, later)) {
    range.lo = std::min(range.lo, own->lo);
    range.hi = std::max(range.hi, own->hi);
  }
  return range;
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
  const Verdict verdict =
      Judge({typed.number.value.ToDouble(), typed.number.halfUnit, typed.number.figures}, expected,
            {}, {});
  Tell(verdict.sentence);
  return verdict.kind == VerdictKind::kRight;
}

// The range of a value computed from the problem's values, over the half units of its givens.
RangedValue Ranged(double (*of)(const std::array<double, kQuantityCount>&)) {
  const ProblemState& p = Problem();
  std::array<double, kQuantityCount> centre{};
  for (std::size_t i = 0; i < kQuantityCount; ++i) centre[i] = p.values[i].ToDouble();
  const double value = of(centre);
  double low = value, high = value;
  const std::array<std::size_t, 2> loose = {Index(Quantity::Acceleration),
                                            Index(Quantity::InitialVelocity)};
  for (int corner = 0; corner < 4; ++corner) {
    std::array<double, kQuantityCount> moved = centre;
    for (std::size_t k = 0; k < loose.size(); ++k) {
      const std::size_t i = loose[k];
      if (p.status[i] != kGiven) continue;
      moved[i] += ((corner >> k) & 1 ? 1 : -1) * p.halfUnits[i];
    }
    const double x = of(moved);
    if (!std::isfinite(x)) continue;
    low = std::min(low, x);
    high = std::max(high, x);
  }
  return {value, std::max(value - low, high - value)};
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
  const RangedValue when = Ranged([](const std::array<double, kQuantityCount>& v) {
    return -v[Index(Quantity::InitialVelocity)] / v[Index(Quantity::Acceleration)];
  });
  if (!AskPrediction("Before the graphs: at what time does the velocity reach zero?",
                     Quantity::Time, when)) {
    record.Retry("prediction");
  }
  if (Lower(positiveWay) == "up" && u > 0) {
    const RangedValue height = Ranged([](const std::array<double, kQuantityCount>& v) {
      const double speed = v[Index(Quantity::InitialVelocity)];
      return -speed * speed / (2 * v[Index(Quantity::Acceleration)]);
    });
    if (!AskPrediction("And how high above its start does it rise?", Quantity::Displacement,
                       height)) {
      record.Retry("prediction");
    }
  }
}

}  // namespace tutor::practice
