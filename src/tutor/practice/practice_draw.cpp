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

Real6 FromDouble(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15e", value);
  return ParseNumber(text).value;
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
  const double floor = kRoundingFloor * expected.Magnitude();
  return Overlap(Interval::Around(value, halfUnit + floor), expected);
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
  std::optional<Refusal> refusal;
  const CheckEffects effects{{}, [&refusal](const Refusal& r) { refusal = r; }};
  CheckData(problem, effects);
  if (!problem.stepAccepted) {
    if (refusal && refusal->kind == RefusalKind::kTwoEquations) {
      outcome.twoEquations = true;
      outcome.findFirst = refusal->findFirst;
    }
    return outcome;
  }
  const Real6 value = later && unknown == Quantity::Time && problem.laterTime
                          ? *problem.laterTime
                          : problem.value(unknown);
  if (later && unknown == Quantity::Time && !problem.laterTime) return outcome;
  if (value.IsValid()) outcome.value = value;
  return outcome;
}

std::optional<Interval> SolveRange(const std::array<Real6, kQuantityCount>& values,
                                   const std::array<double, kQuantityCount>& halfUnits,
                                   const std::array<bool, kQuantityCount>& given, Quantity unknown,
                                   bool later) {
  const SolveOutcome centre = SolveFor(values, given, unknown, later, halfUnits);
  if (!centre.value) return std::nullopt;
  Interval range{centre.value->ToDouble(), centre.value->ToDouble()};
  std::vector<std::size_t> loose;
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (given[i] && halfUnits[i] > 0) loose.push_back(i);
  }
  for (std::size_t corner = 0; corner < (std::size_t{1} << loose.size()); ++corner) {
    std::array<Real6, kQuantityCount> moved = values;
    for (std::size_t k = 0; k < loose.size(); ++k) {
      const std::size_t i = loose[k];
      const double sign = (corner >> k) & 1U ? 1.0 : -1.0;
      moved[i] = FromDouble(values[i].ToDouble() + sign * halfUnits[i]);
    }
    const SolveOutcome outcome = SolveFor(moved, given, unknown, later, halfUnits);
    if (!outcome.value) continue;  // a corner no motion fits: the range stops short of it
    range.lo = std::min(range.lo, outcome.value->ToDouble());
    range.hi = std::max(range.hi, outcome.value->ToDouble());
  }
  return range;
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
    const SolveOutcome direct = SolveFor(values, given, asked, question.laterMoment);
    if (direct.value) {
      const auto range = SolveRange(values, halfUnits, given, asked, question.laterMoment);
      if (!range) continue;
      drawn.passes = {asked};
      drawn.answer = *direct.value;
      drawn.answerRange = *range;
      return drawn;
    }
    if (!direct.twoEquations) continue;
    const Quantity first = direct.findFirst;
    const SolveOutcome firstPass = SolveFor(values, given, first, false);
    const auto firstRange = SolveRange(values, halfUnits, given, first, false);
    if (!firstPass.value || !firstRange) continue;
    std::array<Real6, kQuantityCount> second = values;
    std::array<bool, kQuantityCount> secondGiven = given;
    second[Index(first)] = *firstPass.value;
    secondGiven[Index(first)] = true;
    const SolveOutcome secondPass = SolveFor(second, secondGiven, asked, question.laterMoment);
    if (!secondPass.value) continue;
    // The answer's range: the first pass's value moved over its own range, with the givens.
    Interval range{secondPass.value->ToDouble(), secondPass.value->ToDouble()};
    std::array<double, kQuantityCount> secondHalf = halfUnits;
    secondHalf[Index(first)] = (firstRange->hi - firstRange->lo) / 2;
    second[Index(first)] = FromDouble((firstRange->hi + firstRange->lo) / 2);
    const auto wide = SolveRange(second, secondHalf, secondGiven, asked, question.laterMoment);
    if (!wide) continue;
    range.lo = std::min(range.lo, wide->lo);
    range.hi = std::max(range.hi, wide->hi);
    drawn.passes = {first, asked};
    drawn.firstPassValue = *firstPass.value;
    drawn.firstPassRange = *firstRange;
    drawn.answer = *secondPass.value;
    drawn.answerRange = range;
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
