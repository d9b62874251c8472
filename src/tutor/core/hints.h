// Hints that climb, built from the problem itself: the chosen equation, the unknown and the
// givens as the student typed them. Pure: no screen, no key.
//
//   1  which equation links what is given to what is asked, and why
//   2  that equation with the student's own numbers put in
//   3  it rearranged for the unknown (with the numbers, where they fit)
//   4  the worked value, as the answers screen will show it
#pragma once

#include <string>

#include "tutor/core/problem.h"

namespace tutor {

inline constexpr int kHintLevels = 4;

// The hint of `level` (1 to kHintLevels; others are brought to the nearest) for `problem` after
// its data check. The equation is problem.chosenEquation where the check found it suitable, else
// the first suitable one. Every hint fits kPadSentenceLines lines of kPadSentenceWidth characters
// (pad_check.h) when cut at its spaces, in code page 437 (½, ² and the root sign FBh).
std::string Hint(const ProblemState& problem, int level);

}  // namespace tutor
