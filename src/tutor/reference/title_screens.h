// The three screens every problem begins with: the title bar with the key legend, the
// introduction picture, and the plan of action.
#pragma once

#include <string>

#include "platform/clock.h"

namespace tutor {

// Clears the screen; paints the top bar (maker, title, date) and the bottom bar (key legend),
// columns 1 to 79 of rows 1 and 25.
void ShowTitleBar();
// Opens the introduction window, (1, 2) to (79, 24), paints its picture and waits for Space
// (serving the reference keys). The window stays open for the whole problem.
void ShowIntroduction();
// Clears the introduction window, shows the plan of action from "TORVA.EQN" and waits for Space;
// P there asks for practice questions instead (true).
bool ShowPlanOfAction();

// The date as the top bar shows it: weekday, day, month, year, e.g. "Tue 5 Mar 2024".
std::string FormatBarDate(const pc::SystemDateValue& date);

}  // namespace tutor
