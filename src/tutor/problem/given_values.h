// The "FILLING VARIABLES" window: the number format, then for each quantity not yet marked the
// question whether the problem gives it, its value, and its line in the list.
#pragma once

#include <array>
#include <string_view>

#include "tutor/problem/numbers.h"
#include "tutor/problem/problem.h"
#include "tutor/problem/real6.h"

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

// The answer to the decimal-places question, written by ReadDecimalPlaces.
struct DecimalPlacesAnswer {
  bool accepted = false;
  int digits = 0;  // 1 to 7 once accepted
};
extern DecimalPlacesAnswer decimalPlaces;

// Opens the values window (left open on return), draws the explanation box and the unknown's
// line, and asks for the number format into Problem().numberFormat.
void FillVariables();

// Reads one key without echo; '1' to '7' set decimalPlaces (accepted, digit value), any other
// key clears decimalPlaces.accepted.
void ReadDecimalPlaces();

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

// Reads lines with echo until one is a number, which goes to `value`; returns it as parsed (with
// its precision). A refused line gets the format message at (column, row), a key to dismiss it,
// and the prompt for `label` again.
ParsedNumber ReadRealValue(int column, int row, Real6& value, std::string_view label);

}  // namespace tutor
