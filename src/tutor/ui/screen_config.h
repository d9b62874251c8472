// The screen configuration: which graphics adapter the machine has, read from "ScreenNo.TXT" at
// the start of every problem.
#pragma once

#include <cstdint>

namespace tutor {

// 0 no adapter (no graphs offered), 1 Hercules, 2 CGA, 3 EGA, 4 VGA, 5 the extra adaptation.
// Any other value is kept as read.
extern std::int16_t ScreenNumber;

// Clears the current text window, starts a fresh problem record and reads ScreenNumber from
// "ScreenNo.TXT". A missing file shows the missing-file notice and ends the program (exit code 0);
// a run that is not an integer stops it with the run time's report.
void ReadScreenConfig();

}  // namespace tutor
