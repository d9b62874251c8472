/*
 * Runs the dialogue that fills the shared ProblemState with a number format and the given values.
 * FillVariables comes first, since it opens the window that holds the list and settles the format
 * the values are shown in. AskGivenValues then passes each quantity still marked kNotGiven to
 * AskGivenValue, which asks in a second window, stores the answer, closes that window and lists
 * the value in the first. Yes/no answers are read from the shared lastKey right after AwaitAnswer.
 */
#include "tutor/problem/given_values.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/core/units.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

namespace {

// The last column of the values window's inside.
constexpr int kValuesWindowLastColumn = 73;

// The rows are all 29 characters wide, so on a red background they form a solid box over columns 3
// to 31. TidyValuesWindow depends on that right edge.
constexpr std::array<std::string_view, 9> kExplanation = {
    "  It is acceptable to enter  ",    "  exponential numbers here,  ",
    "  although the numbers need  ",    "  to be written in the form  ",
    "  suggested below :          ",    "                             ",
    "  eg:  4.53E2  = 4.53 x 10\xFD  ", "  or:  4.53E-2 = 4.53 x 10\x7E\xFD ",
    "                             ",
};

// The question window on the bottom lines, used for the number format and for every quantity.
void OpenQuestionWindow() {
  OpenFramedWindow(20, 21, 78, 24, colour::kWhite);
}

// Leaves the text colour yellow for the line typed next. ReadRealValue calls this again after a
// refused line, once the window is cleared.
void WriteValuePrompt(std::string_view label) {
  pc::SetTextColour(colour::kWhite);
  WriteAt(3, 1, std::string("Enter the value of your ").append(label).append(" : "));
  WriteAt(3, 2, " > ");
  pc::SetTextColour(colour::kYellow);
}

}  // namespace

bool WriteUnitAfter(Quantity quantity, int column, int row) {
  const std::string unit = " " + std::string(SiUnit(quantity));
  // The unit's last character may stand in the last column itself: from column 70, a blank and
  // "m/s" end at 73 and fit, while one character more does not.
  if (column + static_cast<int>(unit.size()) - 1 > kValuesWindowLastColumn) return false;
  WriteAt(column, row, unit);
  return true;
}

void WriteUnitOrNote(Quantity quantity, int column, int row) {
  if (!WriteUnitAfter(quantity, column, row)) WriteAt(kValueListColumn, kUnitsNoteRow, kUnitsNote);
}

DecimalPlacesAnswer ReadDecimalPlaces() {
  const std::uint8_t key = pc::ReadKey();
  // '0' is refused along with '8' and '9', which keeps the digits within the 1 to 7 that
  // FormatFixed works with.
  if (key >= '1' && key <= '7') return {true, key - '0'};
  return {};
}

void FillVariables() {
  OpenFramedWindow(3, 12, 77, 23, colour::kBlack);
  WriteHeading(40, 1, "FILLING VARIABLES");

  pc::SetTextColour(colour::kWhite);
  SetBackground(colour::kRed);
  for (std::size_t i = 0; i < kExplanation.size(); ++i) {
    WriteAt(3, static_cast<int>(i) + 1, kExplanation[i]);
  }
  pc::Delay(250);
  SetBackground(colour::kBlack);
  pc::SetTextColour(colour::kWhite);

  ProblemState& p = Problem();
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    // Each quantity has a fixed row by its index, so the unknown's line leaves the other rows free
    // for the given values.
    if (p.status[i] == kUnknown) {
      WriteAt(kValueListColumn, kFirstValueListRow + static_cast<int>(i),
              std::string(kValueLabels[i]) + " = Unknown");
    }
  }

  OpenQuestionWindow();
  WriteAt(6, 1, "Do you want to use exponential numbers (Y/N) ? ");
  AwaitAnswer();
  pc::ClearWindow();
  if (lastKey == 'Y') {
    p.numberFormat.exponential = true;
  } else {
    p.numberFormat.exponential = false;
    DecimalPlacesAnswer decimalPlaces;
    // The window is cleared and both lines are written again on every pass, until a key from '1'
    // to '7' arrives.
    do {
      pc::ClearWindow();
      WriteAt(8, 2, colour::kLightBlue, "Answer must be less than eight (8)");
      WriteAt(6, 1, colour::kWhite, "How many decimal places would you like? ");
      pc::SetTextColour(colour::kYellow);
      decimalPlaces = ReadDecimalPlaces();
    } while (!decimalPlaces.accepted);
    p.numberFormat.decimals = decimalPlaces.digits;
  }
  // Closes only the question window; the values window stays open for AskGivenValues.
  windows::CloseWindow();
}

ParsedNumber ReadRealValue(int column, int row, Real6& value, std::string_view label,
                           Quantity quantity) {
  // The only way out is an accepted value, so callers need no failure case, and value is untouched
  // by refused lines.
  for (;;) {
    const std::string line = pc::ReadLine();
    const TypedValue typed = ReadTypedValue(line, quantity);
    if (typed.problem == TypedProblem::kNone) {
      value = typed.number.value;
      // A value typed in another unit: its conversion where it was typed, for a moment.
      if (typed.unit != nullptr && !typed.unit->IsSi()) {
        WriteAt(column, row, ConversionText(typed, quantity, Problem().numberFormat));
        pc::Delay(1000);
      }
      return typed.number;
    }
    WriteAt(column, row,
            typed.problem == TypedProblem::kNotANumber
                ? std::string("*** Incorrect Format for a REAL Number! ***")
                : "*** " + UnitProblemText(typed, quantity) + " ***");
    pc::ReadKey();
    pc::ClearWindow();
    WriteValuePrompt(label);
  }
}

// position counts from 1 while the arrays count from 0, hence the subtractions; Time, at index 4,
// comes in as position 5 on row 8. On any answer but 'Y' the status stays kNotGiven.
void AskGivenValue(std::string_view label, Real6& value, int position, int column, int row) {
  OpenQuestionWindow();
  WriteAt(3, 1, colour::kWhite,
          std::string("Does the question give you ").append(label).append(" (Y/N) ? "));
  AwaitAnswer();
  if (lastKey != 'Y') {
    windows::CloseWindow();
    return;
  }
  ProblemState& p = Problem();
  p.status[static_cast<std::size_t>(position - 1)] = kGiven;
  pc::ClearWindow();
  WriteValuePrompt(label);
  const Quantity quantity = kQuantities[static_cast<std::size_t>(position - 1)];
  const ParsedNumber typed = ReadRealValue(3, 2, value, label, quantity);
  // The precision of the typed text is kept beside the value, which cannot show it: ParseNumber
  // reads "12.0" as 3 figures with a half unit of 0.05, but "12" as 2 figures with 0.5.
  p.halfUnits[static_cast<std::size_t>(position - 1)] = typed.halfUnit;
  p.givenFigures[static_cast<std::size_t>(position - 1)] = typed.figures;
  // Must come before the listing below, whose column and row belong to the values window.
  windows::CloseWindow();

  pc::SetTextColour(colour::kWhite);
  // The value's field runs to the window's last column; a fixed form too long for it is shown
  // in the exponential form.
  std::string line(label);
  // The 3 is for " = ". From column 35 with a 16-character label, 39 - 16 - 3 leaves 20 characters
  // for the number.
  const std::size_t room =
      static_cast<std::size_t>(kValuesWindowLastColumn - column + 1) - line.size() - 3;
  const std::string fixed = FormatNumberToFit(value, p.numberFormat, room);
  // A difference between the two texts shows that FormatNumberToFit switched to the exponential
  // form, which it also does when no non-zero digit would show: 0.001 at two decimals would read
  // 0.00. That form brings its own sign or blank, so " =" has no blank after it.
  if (p.numberFormat.exponential || fixed != FormatNumber(value, p.numberFormat)) {
    line.append(" =").append(FormatExponential(value));
  } else {
    line.append(" = ").append(fixed);
  }
  WriteAt(column, row, line);
  WriteUnitOrNote(quantity, column + static_cast<int>(line.size()), row);
}

void AskGivenValues() {
  ProblemState& p = Problem();
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    // Skips the unknown and whatever is already given, so neither is asked for again.
    if (p.status[i] == kNotGiven) {
      AskGivenValue(kValueLabels[i], p.values[i], static_cast<int>(i) + 1, kValueListColumn,
                    kFirstValueListRow + static_cast<int>(i));
    }
  }
  TidyValuesWindow();
}

// Stops at column 30 so that the explanation box's last column stays red, then adds row 10 to
// lengthen that bar by one.
void TidyValuesWindow() {
  for (int row = 1; row <= 9; ++row) {
    for (int column = 1; column <= 30; ++column) WriteAt(column, row, " ");
  }
  SetBackground(colour::kRed);
  WriteAt(31, 10, " ");
  SetBackground(colour::kBlack);
}

}  // namespace tutor
