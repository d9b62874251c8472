// Picking the equation: a menu of the five equations in a window of its own, and the verdict on
// the pick against the equations the data check found suitable.
#pragma once

#include <cstddef>
#include <string>

#include "tutor/core/problem.h"

namespace tutor {

// Opens the picking window (5, 7)-(31, 22) and writes its title and instructions. The window
// stays open through every attempt; the problem loop closes it once a pick is accepted.
void ShowEquationScreen();

// Writes the menu entry of equation `digit` (1 to 5) on `background` (red for the highlight,
// black otherwise) in the current text colour. Other digits draw nothing.
void DrawEquationEntry(int digit, int background);

// Sets Problem().chosenEquation to the digit of Problem().menuCursor ('1' for 1 ... '5' for 5);
// leaves it unchanged for a cursor outside 1..5.
void RecordEquationChoice();

// Runs the menu from equation 1 until Enter; Problem().chosenEquation then holds the pick.
void PickEquation();

// Shows "That's Cool!" for 1000 ms when the pick stands in any slot of
// Problem().suitableEquations, else "Try again !!" for 2000 ms with the reason above it (see
// WhyNotSuitable) standing for 1500 ms more, and sets Problem().stepAccepted accordingly.
void VerifyEquation();

// Why equation `digit` does not suit `problem`, in the student's terms: that it does not contain
// the unknown ("This one does not contain the time, your unknown."), which of its quantities the
// student did not give ("This one needs the time, which you did not give."; letters where the
// names would be too long), or that with the values given it does not give the unknown the data
// check found. At most kReasonWidth characters; empty when there is no unknown or `digit` is no
// equation.
inline constexpr std::size_t kReasonWidth = 66;
std::string WhyNotSuitable(const ProblemState& problem, char digit);

}  // namespace tutor
