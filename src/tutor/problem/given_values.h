// The "FILLING VARIABLES" window: the number format, then for each quantity not yet marked the
// question whether the problem gives it, its value, and its line in the list.
#pragma once

#include <array>
#include <string_view>

#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace tutor {

// The list of the values window: one line per quantity, by Index, from row 4 at column 35 of the
// window's inside, each beginning with the quantity's 16-character label. The given values, the
// unknown and later the answers are listed there.
inline constexpr int kValueListColumn = 35;
inline constexpr int kFirstValueListRow = 4;
inline constexpr std::array<std::string_view, kQuantityCount> kValueLabels = {
    "Acceleration    ", "Initial Velocity", "Final Velocity  ",
    "Displacement    ", "Time            ", "Average Velocity",
};

// Where a value's row has no room for its unit after it, the window names the units once, on
// this row of the list column.
inline constexpr int kUnitsNoteRow = 3;
inline constexpr std::string_view kUnitsNote = "Units: A m/s\xFD, U V av V m/s, S m, T s";

// Writes a blank and the SI unit of `quantity` at (column, row) of the values window when they
// fit before its last column; returns whether they did.
bool WriteUnitAfter(Quantity quantity, int column, int row);
// WriteUnitAfter, or the units note when the unit does not fit.
void WriteUnitOrNote(Quantity quantity, int column, int row);

// The answer to the decimal-places question, given by ReadDecimalPlaces.
struct DecimalPlacesAnswer {
  bool accepted = false;
  int digits = 0;  // 1 to 7 once accepted
};

// Opens the values window (left open on return), draws the explanation box and the unknown's
// line, and asks for the number format into Problem().numberFormat.
void FillVariables();

// Reads one key without echo; '1' to '7' are accepted with their digit value, any other key is
// not.
DecimalPlacesAnswer ReadDecimalPlaces();

// Asks AskGivenValue for every quantity still 'N', in quantity order, then clears the left part
// of the values window, leaving a red bar in column 31.
void AskGivenValues();

// The end of AskGivenValues: clears the left part of the values window, leaving a red bar in
// column 31.
void TidyValuesWindow();

// Asks whether the question gives the quantity of status `position` (1 to 6) labelled `label`
// (16 characters); on Yes marks it 'Y', reads `value` and lists it at (column, row) of the values
// window.
void AskGivenValue(std::string_view label, Real6& value, int position, int column, int row);

// Reads lines with echo until one is a value of `quantity`, a number with or without a unit,
// which goes to `value` in SI; returns it as read (its SI value and half unit, its figures). A
// value typed in another unit shows its conversion at (column, row) for a second. A refused line
// gets a message at (column, row): the format message for a line that is not a number, or what
// is wrong with its unit; then a key to dismiss it, and the prompt for `label` again.
ParsedNumber ReadRealValue(int column, int row, Real6& value, std::string_view label,
                           Quantity quantity);

}  // namespace tutor
