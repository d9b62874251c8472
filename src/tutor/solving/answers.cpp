#include "tutor/solving/answers.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console.h"
#include "tutor/problem/given_values.h"
#include "tutor/problem/numbers.h"
#include "tutor/problem/problem.h"
#include "tutor/screen.h"
#include "tutor/solving/equation_text.h"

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

void WriteAnswerRow(Quantity quantity, std::string_view label) {
  WriteAt(kValueListColumn, kFirstValueListRow + static_cast<int>(Index(quantity)), label);
  if (Problem().determined[Index(quantity)]) {
    WriteValue(Problem().value(quantity));
  } else {
    pc::WriteText(kNotFixed);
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
  const AnswerLabels& labels = kLabels[Index(Unknown())];
  ProblemState& p = Problem();
  while (true) {
    std::string line = pc::ReadLine();
    const ParsedNumber answer = ParseNumber(line);
    if (!answer.error) {
      p.answerHalfUnit = answer.halfUnit;
      p.answerFigures = answer.figures;
      p.answerText = std::move(line);
      return answer.value;
    }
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
  for (const Quantity quantity : kQuantities) {
    if (AnswersShow(p.chosenEquation, quantity))
      WriteAnswerRow(quantity, std::string(kValueLabels[Index(quantity)]) + " = ");
  }

  pc::SetTextColour(colour::kWhite);
  WriteAnswerRow(unknown, kLabels[Index(unknown)].highlight);
  if (unknown == Quantity::Time && p.laterTime) {
    pc::SetTextColour(colour::kYellow);
    WriteLaterTime(*p.laterTime);
  }
}

}  // namespace tutor
