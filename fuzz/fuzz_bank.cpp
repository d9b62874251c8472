// The practice bank's parser and the seeded draw on arbitrary banks. The first byte is the seed;
// the rest is the bank's file.
//
// A bank parses to questions or to one error naming a line of the file. The first questions of
// a bank that parses are drawn (a bounded number of tries in all, through the draw's question
// whether to stop), and every draw is checked: each given on its range's steps and, in SI,
// between its bounds; no negative time, given or found; the answer a valid number inside the
// range of answers the data allow; the rules the question keeps on its givens kept; the words
// with every slot filled.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "tutor/core/practice_draw.h"
#include "tutor/core/question_bank.h"
#include "tutor/core/units.h"

namespace {

using tutor::Index;
using tutor::Quantity;
using namespace tutor::practice;

// The lines of the bank's text by the text-file rules: a line ends at CR, 1Ah or the end ends
// the text; a last line without its CR counts when it is not empty.
int CountLines(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, std::min(bytes.find('\x1A'), bytes.size()));
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\r'));
  const std::size_t last = text.rfind('\r');
  if (text.size() > (last == std::string_view::npos ? 0 : last + 1)) ++lines;
  return lines;
}

// The line an error names: "line N: ...".
int ErrorLine(const std::string& error) {
  FUZZ_CHECK(error.starts_with("line "), "the error names no line: " + error);
  std::size_t at = 5;
  int line = 0;
  while (at < error.size() && error[at] >= '0' && error[at] <= '9' && line < 100000000) {
    line = line * 10 + (error[at++] - '0');
  }
  FUZZ_CHECK(error.compare(at, 2, ": ") == 0, "the error's line is not followed by ': ': " + error);
  return line;
}

// A drawn number as its count of steps: the digits with the point taken out.
long long StepsOfDrawn(const std::string& number, int decimals) {
  const bool negative = !number.empty() && number[0] == '-';
  long long steps = 0;
  int digits = 0;
  int fraction = -1;
  for (std::size_t i = negative ? 1 : 0; i < number.size(); ++i) {
    const char c = number[i];
    if (c == '.') {
      FUZZ_CHECK(fraction < 0, "two points in " + number);
      fraction = 0;
      continue;
    }
    FUZZ_CHECK(c >= '0' && c <= '9', "not a plain number: " + number);
    FUZZ_CHECK(++digits <= 40, "a drawn number too long: " + number);
    steps = steps * 10 + (c - '0');
    if (fraction >= 0) ++fraction;
  }
  FUZZ_CHECK(std::max(fraction, 0) == decimals, number + " is not on its range's steps");
  return negative ? -steps : steps;
}

double SiValue(const std::string& number, const tutor::Unit* unit, Quantity quantity) {
  const std::string typed = unit == nullptr ? number : number + " " + std::string(unit->name);
  const tutor::TypedValue value = tutor::ReadTypedValue(typed, quantity);
  FUZZ_CHECK(value.problem == tutor::TypedProblem::kNone,
             "a bound the tutor cannot read: " + typed);
  return value.number.value.ToDouble();
}

void CheckDraw(const Question& question, const Drawn& drawn) {
  const std::string where = question.name + ": " + drawn.text.substr(0, 200);
  FUZZ_CHECK(drawn.question == &question, "the draw is of another question");
  FUZZ_CHECK(drawn.text.find('{') == std::string::npos, "a slot left in the words: " + where);
  for (std::size_t i = 0; i < tutor::kQuantityCount; ++i) {
    const DrawnGiven& g = drawn.givens[i];
    const GivenRange* range = question.Given(tutor::kQuantities[i]);
    FUZZ_CHECK(g.present == (range != nullptr),
               "a given drawn that the question lacks, or not drawn");
    if (range == nullptr) continue;
    const long long steps = StepsOfDrawn(g.number, range->decimals);
    FUZZ_CHECK(
        steps >= range->lowSteps && steps <= range->highSteps,
        "a given outside its range: " + g.number + " of " + range->low + " to " + range->high);
    FUZZ_CHECK(g.value.IsValid(), "a given the tutor cannot hold: " + g.typed);
    const double low = SiValue(range->low, range->unit, range->quantity);
    const double high = SiValue(range->high, range->unit, range->quantity);
    const double value = g.value.ToDouble();
    const double slack = 1e-10 * std::max(std::abs(low), std::abs(high));
    FUZZ_CHECK(value >= low - slack && value <= high + slack,
               "a given outside its range in SI: " + g.typed);
    FUZZ_CHECK(g.halfUnit >= 0, "a negative half unit: " + g.typed);
    if (range->quantity == Quantity::Time) FUZZ_CHECK(value >= 0, "a negative time: " + g.typed);
    for (const KeepRule& rule : question.keeps) {
      if (rule.quantity == range->quantity)
        FUZZ_CHECK(rule.Keeps(value),
                   "a given breaks its rule of line " + std::to_string(rule.line));
    }
  }
  FUZZ_CHECK(!drawn.passes.empty() && drawn.passes.size() <= 2, "no passes, or more than two");
  FUZZ_CHECK(drawn.passes.back() == question.asked, "the last pass is not the asked quantity");
  FUZZ_CHECK(drawn.answer.IsValid(), "an answer out of range: " + where);
  const double answer = drawn.answer.ToDouble();
  FUZZ_CHECK(drawn.answerRange.lo <= answer && answer <= drawn.answerRange.hi,
             "the answer " + std::to_string(answer) + " outside its range [" +
                 std::to_string(drawn.answerRange.lo) + ", " +
                 std::to_string(drawn.answerRange.hi) + "]: " + where);
  if (question.asked == Quantity::Time) FUZZ_CHECK(answer >= 0, "a negative time found: " + where);
  if (drawn.passes.size() == 2) {
    FUZZ_CHECK(!drawn.givens[Index(drawn.passes[0])].present, "the first pass finds a given");
    FUZZ_CHECK(drawn.firstPassValue.IsValid(), "a first pass out of range: " + where);
    const double first = drawn.firstPassValue.ToDouble();
    FUZZ_CHECK(drawn.firstPassRange.lo <= first && first <= drawn.firstPassRange.hi,
               "the first pass's value outside its range: " + where);
    if (drawn.passes[0] == Quantity::Time)
      FUZZ_CHECK(first >= 0, "a negative time found first: " + where);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const Bank bank = ParseBank(bytes);
  FUZZ_CHECK(bank.error.empty() != bank.questions.empty(), "an error with questions, or neither");
  if (!bank.error.empty()) {
    const int line = ErrorLine(bank.error);
    FUZZ_CHECK(line >= 1 && line <= std::max(1, CountLines(bytes)),
               "the error names a line the bank does not have: " + bank.error);
    return 0;
  }
  // A bounded number of tries in all, through the draw's question whether to stop.
  int tries = 0;
  const auto stopAsked = [&tries] { return ++tries > 40; };
  Rng rng(data[0]);
  for (std::size_t q = 0; q < bank.questions.size() && q < 3 && tries <= 40; ++q) {
    const Question& question = bank.questions[q];
    FUZZ_CHECK(!question.name.empty() && question.line >= 1, "a question without name or line");
    FUZZ_CHECK(question.figures >= 0 && question.figures <= kMaxFigures, "figures out of bounds");
    DrawFault fault = DrawFault::kNone;
    const auto drawn = Draw(question, rng, stopAsked, &fault);
    if (drawn) {
      FUZZ_CHECK(fault == DrawFault::kNone, "a draw with a fault");
      CheckDraw(question, *drawn);
    } else {
      FUZZ_CHECK(fault != DrawFault::kNone, "no draw and no fault");
      const std::string text = UndrawableText(question, fault == DrawFault::kNotKept, q, false);
      FUZZ_CHECK(text.starts_with("line " + std::to_string(question.line) + ": "),
                 "the message of a question not drawn names no line");
    }
  }
  return 0;
}
