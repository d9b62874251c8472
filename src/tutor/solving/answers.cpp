#include "tutor/solving/answers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "text/ascii.h"
#include "text/wrap.h"
#include "tutor/core/answer_expected.h"
#include "tutor/core/equation_text.h"
#include "tutor/core/judge.h"
#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/core/solver.h"
#include "tutor/core/units.h"
#include "tutor/problem/given_values.h"
#include "tutor/solving/data_check.h"
#include "tutor/ui/screen.h"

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
// The hint key's name, after "Your Answer :" and before the part of the window that is cleared.
constexpr int kHintKeyColumn = 20;
constexpr int kHintKeyRow = 7;
constexpr std::string_view kHintKeyText = "F4: a hint";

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
  const std::vector<std::string> lines = text::WrapWords(text, kVerdictWidth);
  for (std::size_t i = 0; i < kVerdictLines; ++i) {
    std::string line = i < lines.size() ? lines[i] : std::string();
    line.resize(kVerdictWidth, ' ');
    WriteAt(kVerdictColumn, kFirstVerdictRow + static_cast<int>(i), line);
  }
}

// The verdict on the student's answer against the unknown's value; nothing when the data leave
// the unknown without a value to judge against.
std::optional<Verdict> AnswerVerdict(Quantity unknown, const std::function<Verdict()>& judge) {
  const ProblemState& p = Problem();
  if (!p.determined[Index(unknown)] || !p.value(unknown).IsValid()) return std::nullopt;
  const TypedAnswer typed{p.studentAnswer.ToDouble(), p.answerHalfUnit, p.answerFigures};
  return judge ? judge() : Judge(typed, ExpectedAnswer(p));
}

// Judges the student's answer against the unknown's value and writes the verdict in yellow; a
// verdict other than right sounds the tone of the tutor's refusals.
void ShowVerdict(Quantity unknown, const std::function<Verdict()>& judge) {
  pc::SetTextColour(colour::kYellow);
  const std::optional<Verdict> verdict = AnswerVerdict(unknown, judge);
  if (!verdict) {
    WriteVerdictLines("");  // nothing to judge against: a refusal of an earlier line goes
    return;
  }
  WriteVerdictLines(verdict->sentence);
  if (verdict->kind != VerdictKind::kRight) {
    pc::Tone(100);
    pc::Delay(250);
    pc::Silence();
  }
}

// The second moment at which the body has the displacement, on the window's last row. The text
// stops short of the row's last column, where the cursor would scroll the window.
constexpr int kLaterTimeColumn = 32;
constexpr int kLaterTimeRow = 10;

}  // namespace

std::string LaterTimeLine(Real6 time, std::optional<Real6> stop) {
  const std::size_t room = static_cast<std::size_t>(kClearToColumn - kLaterTimeColumn);
  const bool stopped = stop && *stop < time;
  const std::string unit = " " + std::string(SiUnit(Quantity::Time));
  std::string line;
  for (const bool saying : {true, false}) {
    for (const int figures : {0, 11, 8, 6, 4, 3}) {
      for (const bool withUnit : {true, false}) {
        line = "Again at T = " + CompactNumber(time, Problem().numberFormat, figures) +
               (withUnit ? unit : "");
        if (saying && stopped) line += ", after a stop";
        if (line.size() <= room) return line;
      }
    }
  }
  return line.substr(0, room);
}

std::string OtherMomentLine(Quantity unknown, Real6 value, Real6 time, std::optional<Real6> stop) {
  const std::size_t room = static_cast<std::size_t>(kClearToColumn - kLaterTimeColumn);
  const bool stopped = stop && *stop < time;
  std::string line;
  for (const bool saying : {true, false}) {
    for (const int figures : {0, 11, 8, 6, 4, 3}) {
      const std::string v = CompactNumber(value, Problem().numberFormat, figures),
                        t = CompactNumber(time, Problem().numberFormat, figures);
      line = unknown == Quantity::InitialVelocity ? "Or U = " + v + " with T = " + t
                                                  : "V = " + v + " at T = " + t;
      if (saying && stopped) line += ", after a stop";
      if (line.size() <= room) return line;
    }
  }
  return line.substr(0, room);
}

namespace {

// The student's answer, whole where it fits before the cleared part of the window, else in the
// tutor's format or shorter.
void WriteStudentAnswer(int column) {
  const ProblemState& p = Problem();
  const std::size_t room = static_cast<std::size_t>(std::max(kClearFromColumn - column, 1));
  std::string text = p.answerText;
  text = std::string(text::TrimStart(text, " "));
  if (text.size() > room) text = FormatNumberToFit(p.studentAnswer, p.numberFormat, room);
  if (text.front() == ' ') text.erase(0, 1);
  for (const int figures : {11, 8, 6, 4, 3, 2, 1}) {
    if (text.size() <= room) break;
    text = FiguresText(p.studentAnswer, 0, figures);
  }
  WriteAt(column, kPromptRow, std::string(room, ' '));
  WriteAt(column, kPromptRow, text.substr(0, room));
}

// Shown beneath the answer prompt when the typed number lies beyond the tutor's numbers.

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

Real6 ReadStudentAnswer(const std::function<void()>& hint, int& column) {
  const Quantity unknown = Unknown();
  const AnswerLabels& labels = kLabels[Index(unknown)];
  ProblemState& p = Problem();
  const auto hintKey = [&hint](std::uint8_t scanCode) {
    if (scanCode != pc::keys::kF4) return false;
    hint();
    return true;
  };
  while (true) {
    column = pc::CursorColumn();
    std::string line = hint ? pc::ReadLine(hintKey) : pc::ReadLine();
    const TypedValue answer = ReadTypedValue(line, unknown);
    if (answer.problem == TypedProblem::kNone) {
      const Precision precision = AnswerPrecision(answer.number);
      p.answerHalfUnit = precision.halfUnit;
      p.answerFigures = precision.figures;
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
  ShowAnswersWith(AnswerTeaching{});
}

void ShowAnswersWith(const AnswerTeaching& teaching) {
  ProblemState& p = Problem();
  const Quantity unknown = Unknown();
  // Over-determined data: the values are those of the equation chosen.
  UseEquation(p, p.chosenEquation);

  WriteAt(5, 2, colour::kWhite, "Your Equation :  ");
  WriteAt(5, 4, ">  ");
  pc::SetTextColour(colour::kYellow);
  pc::WriteText(EquationText(p.chosenEquation));
  WriteAt(5, 7, colour::kWhite, "Your Answer :");
  if (teaching.hint) WriteAt(kHintKeyColumn, kHintKeyRow, colour::kLightBlue, kHintKeyText);
  WriteAt(kPromptColumn, kPromptRow, colour::kWhite, kLabels[Index(unknown)].prompt);

  pc::SetTextColour(colour::kYellow);
  int answerColumn = kRetypeColumn;  // where the accepted answer began
  for (;;) {
    p.studentAnswer = ReadStudentAnswer(teaching.hint, answerColumn);
    if (!teaching.again) break;
    const std::optional<Verdict> verdict = AnswerVerdict(unknown, teaching.judge);
    if (!verdict) break;
    WriteVerdictLines(verdict->sentence);
    if (!teaching.again(*verdict)) break;
    pc::SetTextColour(colour::kYellow);
    WriteAt(kPromptColumn, kPromptRow, kLabels[Index(unknown)].rewritten);
    GoTo(kRetypeColumn, kPromptRow);
  }
  if (teaching.hint) {
    WriteAt(kHintKeyColumn, kHintKeyRow, std::string(kHintKeyText.size(), ' '));
  }

  const std::string blank(kClearToColumn - kClearFromColumn + 1, ' ');
  for (int row = 1; row <= kClearToRow; ++row) WriteAt(kClearFromColumn, row, blank);
  WriteStudentAnswer(answerColumn);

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
    WriteAt(kLaterTimeColumn, kLaterTimeRow,
            LaterTimeLine(*p.laterTime, StopTime(p.value(Quantity::InitialVelocity),
                                                 p.value(Quantity::Acceleration))));
  } else if ((unknown == Quantity::FinalVelocity || unknown == Quantity::InitialVelocity) &&
             p.otherMomentValue && p.laterTime) {
    // The stop of the motion that starts with the other moment's U.
    const Real6 start = unknown == Quantity::InitialVelocity ? *p.otherMomentValue
                                                             : p.value(Quantity::InitialVelocity);
    pc::SetTextColour(colour::kYellow);
    WriteAt(kLaterTimeColumn, kLaterTimeRow,
            OtherMomentLine(unknown, *p.otherMomentValue, *p.laterTime,
                            StopTime(start, p.value(Quantity::Acceleration))));
  }
  ShowVerdict(unknown, teaching.judge);
}

}  // namespace tutor
