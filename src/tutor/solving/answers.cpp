#include "tutor/solving/answers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "tutor/problem/given_values.h"
#include "tutor/problem/numbers.h"
#include "tutor/problem/problem.h"
#include "tutor/problem/units.h"
#include "tutor/screen.h"
#include "tutor/solving/equation_text.h"
#include "tutor/solving/judge.h"

namespace tutor {
namespace {

struct AnswerLabels {
  std::string_view prompt;     // at (2, 9) before the student's answer
  std::string_view rewritten;  // 26 characters, after a malformed answer
  std::string_view highlight;  // the unknown's row again, 19 characters
};

// By Index of the quantity. The "MY ANSWERS" rows are the values window's labels and " = ".
constexpr std::array<AnswerLabels, kQuantityCount> kLabels = {{
    {"Acceleration = ", "Acceleration =            ", "Acceleration     = "},
    {"Initial Velocity = ", "Initial Velocity =        ", "Initial Velocity = "},
    {"Final Velocity = ", "Final Velocity =          ", "Final Velocity   = "},
    {"Dispacement = ", "Dispacement =             ", "Dispacement      = "},
    {"Time = ", "Time =                    ", "Time             = "},
    {"Average Velocity = ", "Average Velocity =        ", "Average Velocity = "},
}};

constexpr int kPromptColumn = 2;
constexpr int kPromptRow = 9;
constexpr int kRetypeColumn = 21;
constexpr int kClearFromColumn = 34;
constexpr int kClearToColumn = 73;
constexpr int kClearToRow = 9;

// The unknown: the quantity whose status letter is 'U'. Given-value entry always marks one.
Quantity Unknown() {
  const std::size_t at = Problem().status.find(kUnknown);
  return at < kQuantityCount ? kQuantities[at] : Quantity::Acceleration;
}

// Shown in place of a value that the data leave open.
constexpr std::string_view kNotFixed = "not fixed by data";

// Writes the row and the value's unit where it fits; false when the unit did not fit.
bool WriteAnswerRow(Quantity quantity, std::string_view label) {
  const int row = kFirstValueListRow + static_cast<int>(Index(quantity));
  WriteAt(kValueListColumn, row, label);
  if (!Problem().determined[Index(quantity)]) {
    pc::WriteText(kNotFixed);
    return true;
  }
  WriteValue(Problem().value(quantity));
  return WriteUnitAfter(quantity, pc::CursorColumn(), row);
}

// The verdict's place: the free rows between the recalled equation and "Your Answer :".
constexpr int kVerdictColumn = 2;
constexpr int kFirstVerdictRow = 5;

void WriteVerdictLines(std::string_view text) {
  const std::vector<std::string> lines = WrapWords(text, kVerdictWidth);
  for (std::size_t i = 0; i < kVerdictLines; ++i) {
    std::string line = i < lines.size() ? lines[i] : std::string();
    line.resize(kVerdictWidth, ' ');
    WriteAt(kVerdictColumn, kFirstVerdictRow + static_cast<int>(i), line);
  }
}

// The values that the data give for the unknown besides the one shown, which the question may
// not mean.
std::vector<Alternative> AnswerAlternatives(const ProblemState& p, Quantity unknown) {
  std::vector<Alternative> alternatives;
  if (unknown != Quantity::Time || !p.determined[Index(unknown)]) return alternatives;
  if (p.laterTime) alternatives.push_back({AlternativeKind::kOtherRoot, {p.laterTime->ToDouble()}});
  // The other root of S = UT + AT^2/2, also where it is negative: the two roots add up to -2U/A.
  const double a = p.value(Quantity::Acceleration).ToDouble();
  if (p.statusOf(Quantity::Displacement) == kGiven && a != 0) {
    const double other =
        -2 * p.value(Quantity::InitialVelocity).ToDouble() / a - p.value(unknown).ToDouble();
    alternatives.push_back({AlternativeKind::kOtherRoot, {other}});
  }
  return alternatives;
}

std::vector<GivenValue> AnswerGivens(const ProblemState& p) {
  std::vector<GivenValue> givens;
  for (const Quantity quantity : kQuantities) {
    if (p.statusOf(quantity) != kGiven) continue;
    std::string name(kQuantityNames[Index(quantity)]);
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    givens.push_back({name, {p.value(quantity).ToDouble(), p.halfUnits[Index(quantity)]}});
  }
  return givens;
}

// Judges the student's answer against the unknown's value and writes the verdict in yellow; a
// verdict other than right sounds the tone of the tutor's refusals.
void ShowVerdict(Quantity unknown) {
  const ProblemState& p = Problem();
  if (!p.determined[Index(unknown)] || !p.value(unknown).IsValid()) return;
  const TypedAnswer typed{p.studentAnswer.ToDouble(), p.answerHalfUnit, p.answerFigures};
  const Verdict verdict = Judge(typed, {p.value(unknown).ToDouble()},
                                AnswerAlternatives(p, unknown), AnswerGivens(p));
  pc::SetTextColour(colour::kYellow);
  WriteVerdictLines(verdict.sentence);
  if (verdict.kind != VerdictKind::kRight) {
    pc::Tone(100);
    pc::Delay(250);
    pc::Silence();
  }
}

// The second moment at which the body has the displacement, on the window's last row. The text
// stops short of the row's last column, where the cursor would scroll the window.
constexpr int kLaterTimeColumn = 32;
constexpr int kLaterTimeRow = 10;
constexpr std::string_view kLaterTimeText = "It is there again at T =";

void WriteLaterTime(Real6 time) {
  const std::size_t room =
      static_cast<std::size_t>(kClearToColumn - kLaterTimeColumn) - kLaterTimeText.size();
  const NumberFormat& format = Problem().numberFormat;
  std::string value = FormatNumberToFit(time, format, room - 1);
  if (!format.exponential && value.size() <= room - 1) value.insert(0, " ");
  const std::string unit = " " + std::string(SiUnit(Quantity::Time));
  if (value.size() + unit.size() <= room) value += unit;
  WriteAt(kLaterTimeColumn, kLaterTimeRow, std::string(kLaterTimeText) + value);
}

}  // namespace

bool AnswersShow(char equation, Quantity quantity) {
  switch (equation) {
    case '1':
      return quantity == Quantity::InitialVelocity || quantity == Quantity::FinalVelocity ||
             quantity == Quantity::AverageVelocity;
    case '2':
      return quantity == Quantity::Displacement || quantity == Quantity::Time ||
             quantity == Quantity::AverageVelocity;
    case '3':
    case '4':
    case '5':
      return true;
    default:
      return false;
  }
}

void WriteValue(Real6 value) {
  const int room = kClearToColumn - pc::CursorColumn() + 1;
  pc::WriteText(FormatNumberToFit(value, Problem().numberFormat,
                                  static_cast<std::size_t>(std::max(room, 0))));
}

Real6 ReadStudentAnswer() {
  const Quantity unknown = Unknown();
  const AnswerLabels& labels = kLabels[Index(unknown)];
  ProblemState& p = Problem();
  while (true) {
    std::string line = pc::ReadLine();
    const TypedValue answer = ReadTypedValue(line, unknown);
    if (answer.problem == TypedProblem::kNone) {
      p.answerHalfUnit = answer.number.halfUnit;
      p.answerFigures = answer.number.figures;
      p.answerText = std::move(line);
      return answer.number.value;
    }
    WriteVerdictLines(answer.problem == TypedProblem::kNotANumber
                          ? NotANumberVerdict().sentence
                          : UnitProblemText(answer, unknown));
    WriteAt(kPromptColumn, kPromptRow, labels.rewritten);
    GoTo(kRetypeColumn, kPromptRow);
  }
}

void ShowAnswers() {
  ProblemState& p = Problem();
  const Quantity unknown = Unknown();

  WriteAt(5, 2, colour::kWhite, "Your Equation :  ");
  WriteAt(5, 4, ">  ");
  pc::SetTextColour(colour::kYellow);
  pc::WriteText(EquationText(p.chosenEquation));
  WriteAt(5, 7, colour::kWhite, "Your Answer :");
  WriteAt(kPromptColumn, kPromptRow, kLabels[Index(unknown)].prompt);

  pc::SetTextColour(colour::kYellow);
  p.studentAnswer = ReadStudentAnswer();

  const std::string blank(kClearToColumn - kClearFromColumn + 1, ' ');
  for (int row = 1; row <= kClearToRow; ++row) WriteAt(kClearFromColumn, row, blank);

  WriteHeading(40, 1, "MY ANSWERS");
  bool unitsFit = true;
  for (const Quantity quantity : kQuantities) {
    if (AnswersShow(p.chosenEquation, quantity))
      unitsFit &= WriteAnswerRow(quantity, std::string(kValueLabels[Index(quantity)]) + " = ");
  }
  if (!unitsFit) WriteAt(kValueListColumn, kUnitsNoteRow, kUnitsNote);

  pc::SetTextColour(colour::kWhite);
  WriteAnswerRow(unknown, kLabels[Index(unknown)].highlight);
  if (unknown == Quantity::Time && p.laterTime) {
    pc::SetTextColour(colour::kYellow);
    WriteLaterTime(*p.laterTime);
  }
  ShowVerdict(unknown);
}

}  // namespace tutor
