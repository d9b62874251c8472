#include "tutor/practice/practice_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tutor/problem/numbers.h"
#include "tutor/solving/data_check.h"

namespace tutor::practice {

namespace {

constexpr int kDrawAttempts = 100;

// The bound "12.05" with `decimals` 3 as the count of steps 12050, exactly from its digits.
long long Steps(std::string_view text, int decimals) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  long long steps = 0;
  int fraction = -1;  // decimals read so far, once past the point
  for (const char c : text) {
    if (c == '.') {
      fraction = 0;
      continue;
    }
    steps = steps * 10 + (c - '0');
    if (fraction >= 0) ++fraction;
  }
  for (int i = std::max(fraction, 0); i < decimals; ++i) steps *= 10;
  return negative ? -steps : steps;
}

// The count of steps as the decimal text with `decimals` places.
std::string StepsText(long long steps, int decimals) {
  const bool negative = steps < 0;
  std::string digits = std::to_string(negative ? -steps : steps);
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  }
  return negative ? "-" + digits : digits;
}

}  // namespace

std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint64_t Rng::Below(std::uint64_t count) {
  // Rejection of the top part of the range that `count` does not divide: exactly uniform.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % count;
  std::uint64_t x = Next();
  while (x >= limit) x = Next();
  return x % count;
}

bool Agrees(double value, double halfUnit, const Interval& expected) {
  return MeetWithinRounding(Interval::Around(value, halfUnit), expected);
}

SolveOutcome SolveFor(const std::array<Real6, kQuantityCount>& values,
                      const std::array<bool, kQuantityCount>& given, Quantity unknown, bool later,
                      const std::array<double, kQuantityCount>& halfUnits) {
  ProblemState problem;
  problem.values = values;
  problem.halfUnits = halfUnits;
  for (std::size_t i = 0; i < kQuantityCount; ++i)
    problem.status[i] = given[i] ? kGiven : kNotGiven;
  problem.status[Index(unknown)] = kUnknown;
  SolveOutcome outcome;
  const Solution solution = SolveProblem(problem);
  outcome.agrees = solution.disagreements.empty();
  if (solution.refusal) {
    if (solution.refusal->kind == RefusalKind::kTwoEquations) {
      outcome.twoEquations = true;
      outcome.findFirst = solution.refusal->findFirst;
    }
    return outcome;
  }
  if (later && unknown == Quantity::Time) {
    if (!problem.laterTime) return outcome;
    outcome.value = *problem.laterTime;
    outcome.range = Interval::Point(problem.laterTime->ToDouble());
    return outcome;
  }
  // The first equation's value: over-determined data give each equation its own.
  const char first =
      problem.suitableEquations.find_first_not_of('-') == std::string::npos
          ? '\0'
          : problem.suitableEquations[problem.suitableEquations.find_first_not_of('-')];
  Real6 value = problem.value(unknown);
  if (IsEquationId(first) && problem.equationValues[EquationIndex(first)]) {
    value = *problem.equationValues[EquationIndex(first)];
  }
  if (value.IsValid()) outcome.value = value;
  outcome.range = problem.valueRanges[Index(unknown)];
  return outcome;
}

std::optional<Drawn> Draw(const Question& question, Rng& rng) {
  for (int attempt = 0; attempt < kDrawAttempts; ++attempt) {
    Drawn drawn;
    drawn.question = &question;
    std::array<std::string, kQuantityCount> slots;
    std::array<Real6, kQuantityCount> values{};
    std::array<double, kQuantityCount> halfUnits{};
    std::array<bool, kQuantityCount> given{};
    for (const GivenRange& range : question.givens) {
      const long long low = Steps(range.low, range.decimals);
      const long long high = Steps(range.high, range.decimals);
      const long long steps =
          low + static_cast<long long>(rng.Below(static_cast<std::uint64_t>(high - low) + 1));
      DrawnGiven& g = drawn.givens[Index(range.quantity)];
      g.present = true;
      g.typed = StepsText(steps, range.decimals);
      const ParsedNumber parsed = ParseNumber(g.typed);
      g.value = parsed.value;
      g.halfUnit = parsed.halfUnit;
      slots[Index(range.quantity)] = g.typed[0] == '-' ? g.typed.substr(1) : g.typed;
      values[Index(range.quantity)] = g.value;
      halfUnits[Index(range.quantity)] = g.halfUnit;
      given[Index(range.quantity)] = true;
    }
    drawn.text = FillText(question, slots);

    const Quantity asked = question.asked;
    // A question is posed only where its givens agree to their figures, and its answer lies in
    // the range they leave it.
    const auto posed = [](const SolveOutcome& o) {
      return o.value && o.agrees && Agrees(o.value->ToDouble(), 0, o.range);
    };
    const SolveOutcome direct = SolveFor(values, given, asked, question.laterMoment, halfUnits);
    if (direct.value) {
      if (!posed(direct)) continue;
      drawn.passes = {asked};
      drawn.answer = *direct.value;
      drawn.answerRange = direct.range;
      return drawn;
    }
    if (!direct.twoEquations || !direct.agrees) continue;
    const Quantity first = direct.findFirst;
    const SolveOutcome firstPass = SolveFor(values, given, first, false, halfUnits);
    if (!posed(firstPass)) continue;
    std::array<Real6, kQuantityCount> second = values;
    std::array<bool, kQuantityCount> secondGiven = given;
    std::array<double, kQuantityCount> secondHalf = halfUnits;
    second[Index(first)] = *firstPass.value;
    secondGiven[Index(first)] = true;
    // The first pass's value stands for the range the givens' figures leave it.
    secondHalf[Index(first)] = std::max(firstPass.value->ToDouble() - firstPass.range.lo,
                                        firstPass.range.hi - firstPass.value->ToDouble());
    const SolveOutcome secondPass =
        SolveFor(second, secondGiven, asked, question.laterMoment, secondHalf);
    if (!posed(secondPass)) continue;
    drawn.passes = {first, asked};
    drawn.firstPassValue = *firstPass.value;
    drawn.answer = *secondPass.value;
    drawn.answerRange = secondPass.range;
    return drawn;
  }
  return std::nullopt;
}

std::vector<std::size_t> SessionOrder(std::size_t count, Rng& rng) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  for (std::size_t i = count; i > 1; --i) std::swap(order[i - 1], order[rng.Below(i)]);
  return order;
}

}  // namespace tutor::practice
