// The bank of practice questions: a text file beside the reference texts ("TORVA.PRQ", code page
// 437, CR LF), which a teacher may edit or replace. A question reads:
//
//   QUESTION braking-car
//   TEXT A car moving at {U} m/s brakes steadily and stops in {T} s.
//   TEXT Take its direction of motion as positive. How far does it go?
//   GIVE U 12.0 30.0
//   GIVE T 3.0 8.0
//   GIVE V 0
//   ASK S how far the car goes while braking
//   POSITIVE the car's direction of motion
//   END
//
// - QUESTION names it (letters, digits and '-', at most 24 characters; each name once).
// - TEXT lines make up the question's words, joined with blanks. {A}, {U}, {V}, {S}, {T} and
//   {avV} stand for a given's number, written without its sign: the sign follows from POSITIVE.
// - GIVE quantity low high: a given drawn on the steps of the last digit typed in the two bounds
//   (12.0 30.0: steps of 0.1), so the bounds also fix its figures; one bound alone is a fixed
//   value (GIVE V 0 for "stops", which the words say). A negative range is a quantity pointing
//   the other way. Every slot of the text needs a GIVE.
// - ASK quantity phrase: what the question asks for, and the phrase of the sentence that points
//   at it ("The question asks how far the car goes while braking.").
// - POSITIVE phrase: the direction the question takes as positive.
// - MOMENT later: for a time with two moments (thrown up, passing a height twice), the question
//   asks for the later one; the earlier is the default.
// - A line starting with ';' and an empty line are notes; keywords may be in any case.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/problem/problem.h"

namespace tutor::practice {

// One given: its range as typed in the bank.
struct GivenRange {
  Quantity quantity = Quantity::Acceleration;
  std::string low;   // decimal text as typed, e.g. "12.0" or "-9.80"
  std::string high;  // equal to `low` for a fixed value
  int decimals = 0;  // of the step: the most decimals typed in either bound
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

  const GivenRange* Given(Quantity q) const;
};

struct Bank {
  std::vector<Question> questions;
  // Not empty: the bank is damaged; names the line ("line 12: ...").
  std::string error;
};

// Reads a bank from the file's bytes (code page 437; lines end at CR, one LF after it skipped,
// 1Ah or the end ends the text). The first fault gives the error and no questions.
Bank ParseBank(std::string_view bytes);

// The bank's letter of each quantity ("avV" for the average velocity), by Index.
inline constexpr std::array<std::string_view, kQuantityCount> kBankLetters = {
    "A", "U", "V", "S", "T", "avV",
};
std::optional<Quantity> QuantityFromLetter(std::string_view letter);

// The question's text with each slot replaced by `numbers` (the drawn values' texts by Index,
// without their sign).
std::string FillText(const Question& question,
                     const std::array<std::string, kQuantityCount>& numbers);

// The text broken into lines of at most `width` characters at blanks.
std::vector<std::string> WrapText(std::string_view text, std::size_t width);

}  // namespace tutor::practice
