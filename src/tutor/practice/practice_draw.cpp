/*
 * Draws the numbers of a question and works out the answer expected, using the tutor's own solver.
 * Draw picks each given as a whole count of steps, writes it as the student would type it and
 * reads it back, so that value and half unit are those the tutor will see. SolveFor then looks for
 * the answer, directly or by way of a first quantity, and SolveRange finds how far it can move
 * within the givens' half units. A draw that breaks a rule or has no solution is thrown away and
 * tried again, up to kDrawAttempts times. All chance comes from the Rng passed in, so the order of
 * calls on it decides the result.
 */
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

// The count of steps as the decimal text with `decimals` places. The bank holds counts of at
// most kMaxFigures digits, so its magnitude is safe to take.
std::string StepsText(long long steps, int decimals) {
  // The magnitude is taken in unsigned arithmetic, where negating cannot overflow.
  const bool negative = steps < 0;
  std::string digits = std::to_string(negative ? 0 - static_cast<unsigned long long>(steps)
                                               : static_cast<unsigned long long>(steps));
  // Zeros are put in front until one digit is left of the point: -5 with 2 decimals goes from "5"
  // to "005" to "0.05", and comes back as "-0.05".
  if (decimals > 0) {
    if (digits.size() <= static_cast<std::size_t>(decimals))
      digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  }
  return negative ? "-" + digits : digits;
}

// Converts by way of text with 16 significant digits, so the number goes through ParseNumber as
// typed ones do. The longest such text, with sign and a three-digit exponent, fits well within the
// 40 characters.
Real6 FromDouble(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15e", value);
  return ParseNumber(text).value;
}

// Whether the rules on the given quantities hold for the values drawn: checked before the
// solver's work, which a draw they refuse does not need.
bool KeepsGivenRules(const Question& question, const std::array<Real6, kQuantityCount>& values,
                     const std::array<bool, kQuantityCount>& given) {
  for (const KeepRule& rule : question.keeps) {
    const std::size_t i = Index(rule.quantity);
    // Rules on quantities that are not given are passed over here, as they have no value yet;
    // KeepsRules tests them after solving.
    if (given[i] && !rule.Keeps(values[i].ToDouble())) return false;
  }
  return true;
}

// Whether the motion drawn keeps every rule: a given's value, the answer, the first pass's
// value, or what the tutor's solver finds for the quantity from all of those (the answer's
// moment, where the question asks for one of two).
bool KeepsRules(const Question& question, const Drawn& drawn,
                std::array<Real6, kQuantityCount> values, std::array<bool, kQuantityCount> given) {
  // `values` and `given` are copies, so adding the results as givens does not disturb the arrays
  // in Draw.
  if (drawn.passes.size() == 2) {
    values[Index(drawn.passes[0])] = drawn.firstPassValue;
    given[Index(drawn.passes[0])] = true;
  }
  values[Index(question.asked)] = drawn.answer;
  given[Index(question.asked)] = true;
  for (const KeepRule& rule : question.keeps) {
    const std::size_t i = Index(rule.quantity);
    // A quantity not yet known is solved for with `later` false. If the solver finds no value, the
    // rule counts as broken.
    const std::optional<Real6> value =
        given[i] ? values[i] : SolveFor(values, given, rule.quantity, false).value;
    if (!value || !rule.Keeps(value->ToDouble())) return false;
  }
  return true;
}

}  // namespace

// The splitmix64 generator: the state moves on by a fixed odd step, wrapping at 64 bits, and the
// shifts and multiplications mix a copy of it. Changing a constant changes the questions and
// numbers every seed gives.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// `count` must not be zero. For 10, `limit` is 18446744073709551610, a multiple of 10, and the six
// values from there up are drawn again; one call may thus use more than one number of the
// sequence.
std::uint64_t Rng::Below(std::uint64_t count) {
  // Rejection of the top part of the range that `count` does not divide: exactly uniform.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % count;
  std::uint64_t x = Next();
  while (x >= limit) x = Next();
  return x % count;
}

// The value is widened by its half unit plus a margin in proportion to the expected magnitude, so
// a value with a half unit of 0 is not refused for a rounding difference alone.
bool Agrees(double value, double halfUnit, const Interval& expected) {
  const double floor = kRoundingFloor * expected.Magnitude();
  return Overlap(Interval::Around(value, halfUnit + floor), expected);
}

SolveOutcome SolveFor(const std::array<Real6, kQuantityCount>& values,
                      const std::array<bool, kQuantityCount>& given, Quantity unknown, bool later,
                      const std::array<double, kQuantityCount>& halfUnits) {
  // The solver works on a problem built here, so a trial solution does not need the student's
  // problem to be set up.
  ProblemState problem;
  problem.values = values;
  problem.halfUnits = halfUnits;
  for (std::size_t i = 0; i < kQuantityCount; ++i)
    problem.status[i] = given[i] ? kGiven : kNotGiven;
  // Set after the loop, so the unknown is marked as such even if `given` has it too.
  problem.status[Index(unknown)] = kUnknown;
  SolveOutcome outcome;
  std::optional<Refusal> refusal;
  const CheckEffects effects{{}, [&refusal](const Refusal& r) { refusal = r; }};
  CheckData(problem, effects);
  // A refusal is still useful when it says that two equations are needed: it names the quantity to
  // find first, which Draw takes as its first pass. Other refusals give an empty outcome.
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
  // When the later moment is asked for and there is none, no value is returned, instead of the
  // other moment passing for it. For unknowns other than time, `later` has no effect.
  if (later && unknown == Quantity::Time && !problem.laterTime) return outcome;
  if (value.IsValid()) outcome.value = value;
  return outcome;
}

// Solves at the centre and then with every loose given pushed to one end of its half unit, and
// keeps the smallest and largest results. If the answer were the product of 10 ± 0.5 and 4 ± 0.5,
// the corners would run from 9.5 × 3.5 = 33.25 to 10.5 × 4.5 = 47.25. Without a solution at the
// centre there is no range.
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
  // Bit k of `corner` chooses the direction of loose given k. With two of them there are 4
  // corners, and corner 1 moves the first up and the second down. With none, the single pass
  // solves the values unmoved.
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

std::optional<Drawn> Draw(const Question& question, Rng& rng,
                          const std::function<bool()>& stopAsked, DrawFault* fault) {
  if (fault != nullptr) *fault = DrawFault::kNone;
  bool refusedByRule = false;
  for (int attempt = 0; attempt < kDrawAttempts; ++attempt) {
    if (stopAsked && stopAsked()) {
      if (fault != nullptr) *fault = DrawFault::kStopped;
      return std::nullopt;
    }
    Drawn drawn;
    // Points at the caller's question, which must therefore stay in place as long as the Drawn is
    // used.
    drawn.question = &question;
    std::array<std::string, kQuantityCount> slots;
    std::array<Real6, kQuantityCount> values{};
    std::array<double, kQuantityCount> halfUnits{};
    std::array<bool, kQuantityCount> given{};
    // Counts are drawn with both ends included: steps 10 to 30 with 1 decimal give 21 possible
    // numbers, 1.0 to 3.0, and a count of 25 becomes "2.5". The range must have its low end no
    // higher than its high end.
    for (const GivenRange& range : question.givens) {
      const long long steps =
          range.lowSteps + static_cast<long long>(rng.Below(
                               static_cast<std::uint64_t>(range.highSteps - range.lowSteps) + 1));
      DrawnGiven& g = drawn.givens[Index(range.quantity)];
      g.present = true;
      g.number = StepsText(steps, range.decimals);
      g.unit = range.unit;
      g.typed = range.unit == nullptr ? g.number : g.number + " " + std::string(range.unit->name);
      // As the tutor reads the value typed with its unit: in SI, its half unit scaled with it.
      const TypedValue read = ReadTypedValue(g.typed, range.quantity);
      g.value = read.number.value;
      g.halfUnit = read.number.halfUnit;
      // The question's text gets the number without its minus sign, while `value` keeps it.
      slots[Index(range.quantity)] = g.number[0] == '-' ? g.number.substr(1) : g.number;
      values[Index(range.quantity)] = g.value;
      halfUnits[Index(range.quantity)] = g.halfUnit;
      given[Index(range.quantity)] = true;
    }
    drawn.text = FillText(question, slots);
    if (!KeepsGivenRules(question, values, given)) {
      refusedByRule = true;
      continue;
    }

    const Quantity asked = question.asked;
    // The direct way is tried first; only a refusal that asks for two equations leads on to the
    // two passes below.
    const SolveOutcome direct = SolveFor(values, given, asked, question.laterMoment);
    if (direct.value) {
      const auto range = SolveRange(values, halfUnits, given, asked, question.laterMoment);
      if (!range) continue;
      drawn.passes = {asked};
      drawn.answer = *direct.value;
      drawn.answerRange = *range;
      if (!KeepsRules(question, drawn, values, given)) {
        refusedByRule = true;
        continue;
      }
      return drawn;
    }
    if (!direct.twoEquations) continue;
    const Quantity first = direct.findFirst;
    const SolveOutcome firstPass = SolveFor(values, given, first, false);
    const auto firstRange = SolveRange(values, halfUnits, given, first, false);
    if (!firstPass.value || !firstRange) continue;
    std::array<Real6, kQuantityCount> second = values;
    std::array<bool, kQuantityCount> secondGiven = given;
    // The answer itself is worked out from the first pass's value as found, before that value is
    // replaced by the middle of its range.
    second[Index(first)] = *firstPass.value;
    secondGiven[Index(first)] = true;
    const SolveOutcome secondPass = SolveFor(second, secondGiven, asked, question.laterMoment);
    if (!secondPass.value) continue;
    // The answer's range: the first pass's value moved over its own range, with the givens.
    Interval range{secondPass.value->ToDouble(), secondPass.value->ToDouble()};
    std::array<double, kQuantityCount> secondHalf = halfUnits;
    // SolveRange takes a centre and a half unit, so the first range is put in that form: 9.4 to
    // 10.8 becomes 10.1 with 0.7, even if the value found was 10.0.
    secondHalf[Index(first)] = (firstRange->hi - firstRange->lo) / 2;
    second[Index(first)] = FromDouble((firstRange->hi + firstRange->lo) / 2);
    const auto wide = SolveRange(second, secondHalf, secondGiven, asked, question.laterMoment);
    if (!wide) continue;
    // The range around the shifted centre is joined with the answer, so the answer always lies
    // within it.
    range.lo = std::min(range.lo, wide->lo);
    range.hi = std::max(range.hi, wide->hi);
    // KeepsRules reads the passes, the first value and the answer from `drawn`, so they are filled
    // in before it is called.
    drawn.passes = {first, asked};
    drawn.firstPassValue = *firstPass.value;
    drawn.firstPassRange = *firstRange;
    drawn.answer = *secondPass.value;
    drawn.answerRange = range;
    if (!KeepsRules(question, drawn, values, given)) {
      refusedByRule = true;
      continue;
    }
    return drawn;
  }
  // A single attempt refused by a rule is enough to report kNotKept, even if others failed for
  // want of an answer.
  if (fault != nullptr) *fault = refusedByRule ? DrawFault::kNotKept : DrawFault::kUnanswered;
  return std::nullopt;
}

std::vector<std::size_t> SessionOrder(std::size_t count, Rng& rng) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  // A Fisher-Yates shuffle: each place from the last down swaps with one at or before it, so every
  // index stays in the order exactly once. For 3 questions it draws from 3 and then from 2; for 0
  // or 1 it draws nothing.
  for (std::size_t i = count; i > 1; --i) std::swap(order[i - 1], order[rng.Below(i)]);
  return order;
}

}  // namespace tutor::practice
