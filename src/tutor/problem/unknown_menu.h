// The "Your Unknown" window: a menu of the six quantities in which the student highlights the
// quantity the question asks for.
#pragma once

#include "tutor/core/problem.h"

namespace tutor {

// Opens the window, runs the menu until Enter, marks the highlighted quantity 'U' in
// Problem().status and closes the window again.
void ChooseUnknown();

// Draws the menu entry of `quantity` on `background` (red for the highlight, black otherwise)
// in the current text colour.
void DrawUnknownEntry(Quantity quantity, int background);

// Sets the status letter at position Problem().menuCursor (1 to 6) to 'U'; does nothing for a
// cursor outside 1..6.
void MarkUnknown();

}  // namespace tutor
