// The check of a line of the working pad against the problem: whether its sides agree to the
// figures typed, with the givens and the tutor's values put in for the letters; if not, which
// side is off and, where it matches a known slip, which; or why it cannot be read or decided.
// The sentence says so without giving the value the tutor found. Pure: no screen, no key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tutor/core/problem.h"

namespace tutor {

enum class LineJudgement {
  kTrue,         // every = of the line holds
  kOff,          // an = does not hold
  kOtherMoment,  // it holds at the other moment the data allow, not at the tutor's
  kAmbiguous,    // it holds in one reading of a place that reads two ways, not in the other
  kUndecided,    // too close to call, or a divisor's range reaches zero
  kNotFixed,     // it uses a quantity the data do not fix
  kEmpty,
  kNoEquals,
  kUnreadable,  // `at` is the first character that could not be read
  kEndsEarly,   // something is missing at the end
};

enum class LineSlip {
  kNone,
  kSign,           // a term with the wrong sign
  kTwice,          // a term twice what it should be (a ½ left out)
  kHalf,           // a term half what it should be (a 2 left out, or a ½ too many)
  kSquareMissing,  // a letter, number or bracket that should be squared
  kSquareTooMany,  // a square that should not be there
  kSwapped,        // a quantity, or a given's number, where another belongs; or two of a side
                   // that changed places
  kUnit,           // a number that is a value of the problem in a unit not converted to SI
};

enum class LineSide { kNone, kLeft, kRight, kBoth };

struct LineVerdict {
  LineJudgement judgement = LineJudgement::kOff;
  LineSlip slip = LineSlip::kNone;
  LineSide side = LineSide::kNone;  // kOff: the side that is off, where it can be told
  int link = 1;                     // kOff: which = sign (1 for the first)
  std::size_t at = 0;               // kUnreadable: the character's place in the text
  std::string sentence;
};

// Every sentence fits kPadSentenceLines lines of kPadSentenceWidth characters when cut at its
// spaces (WrapWords).
inline constexpr std::size_t kPadSentenceWidth = 40;
inline constexpr std::size_t kPadSentenceLines = 2;

// Checks `text` (code page 437, one line) against `problem` after its data check.
LineVerdict CheckPadLine(std::string_view text, const ProblemState& problem);

}  // namespace tutor
