// The bank of practice questions: a text file beside the reference texts ("TORVA.PRQ", code page
// 437, CR LF), which a teacher may edit or replace. A question reads:
//
//   QUESTION braking-car
//   TEXT A car moving at {U} km/h brakes steadily and stops in {T} s.
//   TEXT Take its direction of motion as positive. How far does it go?
//   GIVE U 40 90 km/h
//   GIVE T 3.0 8.0
//   GIVE V 0
//   KEEP A >= -8.0
//   ASK S how far the car goes while braking
//   POSITIVE the car's direction of motion
//   FIGURES 2
//   END
//
// - QUESTION names it (letters, digits and '-', at most 24 characters; each name once).
// - TEXT lines make up the question's words, joined with blanks. {A}, {U}, {V}, {S}, {T} and
//   {avV} stand for a given's number, written without its sign: the sign follows from POSITIVE.
//   A unit written after a slot is the unit of its GIVE.
// - GIVE quantity low high [unit]: a given drawn on the steps of the last digit typed in the two
//   bounds (12.0 30.0: steps of 0.1), so the bounds also fix its figures; one bound alone is a
//   fixed value (GIVE V 0 for "stops", which the words say). A negative range is a quantity
//   pointing the other way. A unit (km/h, cm, min ...) gives the value in that unit, as the
//   words show it; without one it is in m, s, m/s or m/s². Every slot of the text needs a GIVE.
//   The bounds may have at most kMaxFigures figures counted to the step; they and the step lie
//   within the tutor's numbers.
// - KEEP quantity comparison number [unit]: only draws whose motion keeps the rule are posed
//   (KEEP S > 0: the stone is above the hand; KEEP avV <= 10.5). Comparisons < <= > >=; any of
//   the six quantities, given or not, as the tutor's solver finds it from the givens.
// - ASK quantity phrase: what the question asks for, and the phrase of the sentence that points
//   at it ("The question asks how far the car goes while braking.").
// - POSITIVE phrase: the direction the question takes as positive.
// - MOMENT later: for a time with two moments (thrown up, passing a height twice), the question
//   asks for the later one; the earlier is the default.
// - FIGURES n: the figures the answer is to be given to; the words then end with "Give your
//   answer to n figures."
// - A line starting with ';' and an empty line are notes; keywords may be in any case.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/core/problem.h"
#include "tutor/core/units.h"

namespace tutor::practice {

// The most figures a bound of GIVE may have, counted from its first digit that is not zero to
// the step: what the tutor's numbers show (and hold exactly).
inline constexpr int kMaxFigures = 11;

// One given: its range as typed in the bank.
struct GivenRange {
  Quantity quantity = Quantity::Acceleration;
  std::string low;   // decimal text as typed, e.g. "12.0" or "-9.80"
  std::string high;  // equal to `low` for a fixed value
  int decimals = 0;  // of the step: the most decimals typed in either bound
  // The bounds as counts of steps (12.05 with `decimals` 3: 12050); each holds at most
  // kMaxFigures digits.
  long long lowSteps = 0;
  long long highSteps = 0;
  const Unit* unit = nullptr;  // the unit the bounds are typed in; nullptr: SI
};

// A rule a draw must keep: the quantity's value in the motion drawn, compared with a bound.
struct KeepRule {
  enum class Compare : std::uint8_t { kBelow, kAtMost, kAbove, kAtLeast };
  Quantity quantity = Quantity::Acceleration;
  Compare compare = Compare::kAbove;
  double bound = 0;  // in SI
  int line = 0;      // of its KEEP line

  bool Keeps(double value) const;
};

struct Question {
  std::string name;
  int line = 0;      // of its QUESTION line, for messages
  std::string text;  // TEXT lines joined with blanks, slots unfilled
  std::vector<GivenRange> givens;
  Quantity asked = Quantity::Acceleration;
  std::string askedPhrase;
  std::string positive;
  bool laterMoment = false;
  std::vector<KeepRule> keeps;
  int figures = 0;  // the figures the answer is to be given to; 0: the question does not say

  const GivenRange* Given(Quantity q) const;
};

struct Bank {
  std::vector<Question> questions;
  // Not empty: the bank is damaged; names the line ("line 12: ...").
  std::string error;
};

// Reads a bank from the file's bytes (code page 437; lines end at CR, one LF after it skipped,
// 1Ah or the end ends the text). The first fault gives the error and no questions; a line that
// holds a NUL byte is a fault.
Bank ParseBank(std::string_view bytes);

// The bank's letter of each quantity ("avV" for the average velocity), by Index.
inline constexpr std::array<std::string_view, kQuantityCount> kBankLetters = {
    "A", "U", "V", "S", "T", "avV",
};
std::optional<Quantity> QuantityFromLetter(std::string_view letter);

// The question's text with each slot replaced by `numbers` (the drawn values' texts by Index,
// without their sign), then the sentence of its figures where it sets them.
std::string FillText(const Question& question,
                     const std::array<std::string, kQuantityCount>& numbers);

// "Give your answer to 3 figures." ("1 figure").
std::string FiguresSentence(int figures);

// The message for questions that gave no numbers when drawn: the first one's line and name, why
// (`notKept`: its KEEP rules refused the draws), how many `others` failed too, and whether
// `none` of the bank's questions can be drawn: "line 12: no numbers drawn for fall have an
// answer: passed over."
std::string UndrawableText(const Question& question, bool notKept, std::size_t others, bool none);

}  // namespace tutor::practice
