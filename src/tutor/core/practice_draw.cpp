#include "tutor/core/practice_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"

namespace tutor::practice {

namespace {

// Whether the rules on the given quantities hold for the values drawn: checked before the
// solver's work, which a draw they refuse does not need.
bool KeepsGivenRules(const Question& question, const std::array<Real6, kQuantityCount>& values,
                     const std::array<bool, kQuantityCount>& given) {
  for (const KeepRule& rule : question.keeps) {
    const std::size_t i = Index(rule.quantity);
    if (given[i] && !rule.Keeps(values[i].ToDouble())) return false;
  }
  return true;
}

// Whether the motion drawn keeps every rule: a given's value, the answer, the first pass's
// value, or what the tutor's solver finds for the quantity from all of those (the answer's
// moment, where the question asks for one of two).
bool KeepsRules(const Question& question, const Drawn& drawn,
                std::array<Real6, kQuantityCount> values, std::array<bool, kQuantityCount> given) {
  if (drawn.passes.size() == 2) {
    values[Index(drawn.passes[0])] = drawn.firstPassValue;
    given[Index(drawn.passes[0])] = true;
  }
  values[Index(question.asked)] = drawn.answer;
  given[Index(question.asked)] = true;
  for (const KeepRule& rule : question.keeps) {
    const std::size_t i = Index(rule.quantity);
    const std::optional<Real6> value =
        given[i] ? values[i] : SolveFor(values, given, rule.quantity, false).value;
    if (!value || !rule.Keeps(value->ToDouble())) return false;
  }
  return true;
}

// The givens drawn, as the tutor's solver takes them.
struct DrawnValues {
  std::array<Real6, kQuantityCount> values{};
  std::array<double, kQuantityCount> halfUnits{};
  std::array<bool, kQuantityCount> given{};
};

// Each given drawn on its range's steps into `drawn`, and the question's text with their numbers.
DrawnValues DrawGivens(const Question& question, Rng& rng, Drawn& drawn) {
  DrawnValues out;
  std::array<std::string, kQuantityCount> slots;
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
    slots[Index(range.quantity)] = g.number[0] == '-' ? g.number.substr(1) : g.number;
    out.values[Index(range.quantity)] = g.value;
    out.halfUnits[Index(range.quantity)] = g.halfUnit;
    out.given[Index(range.quantity)] = true;
  }
  drawn.text = FillText(question, slots);
  return out;
}

// The two passes of a draw whose asked quantity the givens give only through two equations
// (`direct`, the solver's refusal): the quantity it names found first, then the asked one from
// that. False where either pass is not posed.
bool PoseTwoPasses(const Question& question, const DrawnValues& d, const SolveOutcome& direct,
                   Drawn& drawn) {
  if (!direct.twoEquations || !direct.agrees) return false;
  const Quantity first = direct.findFirst;
  const SolveOutcome firstPass = SolveFor(d.values, d.given, first, false, d.halfUnits);
  if (!Posed(firstPass)) return false;
  DrawnValues second = d;
  second.values[Index(first)] = *firstPass.value;
  second.given[Index(first)] = true;
  // The first pass's value stands for the range the givens' figures leave it.
  second.halfUnits[Index(first)] = std::max(firstPass.value->ToDouble() - firstPass.range.lo,
                                            firstPass.range.hi - firstPass.value->ToDouble());
  const SolveOutcome secondPass =
      SolveFor(second.values, second.given, question.asked, question.laterMoment, second.halfUnits);
  if (!Posed(secondPass)) return false;
  drawn.passes = {first, question.asked};
  drawn.firstPassValue = *firstPass.value;
  drawn.firstPassRange = firstPass.range;
  drawn.answer = *secondPass.value;
  drawn.answerRange = secondPass.range;
  return true;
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

bool Posed(const SolveOutcome& outcome) {
  return outcome.value && outcome.agrees && outcome.range.Contains(outcome.value->ToDouble());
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
    drawn.question = &question;
    const DrawnValues d = DrawGivens(question, rng, drawn);
    if (!KeepsGivenRules(question, d.values, d.given)) {
      refusedByRule = true;
      continue;
    }
    const SolveOutcome direct =
        SolveFor(d.values, d.given, question.asked, question.laterMoment, d.halfUnits);
    if (direct.value) {
      if (!Posed(direct)) continue;
      drawn.passes = {question.asked};
      drawn.answer = *direct.value;
      drawn.answerRange = direct.range;
    } else if (!PoseTwoPasses(question, d, direct, drawn)) {
      continue;
    }
    if (!KeepsRules(question, drawn, d.values, d.given)) {
      refusedByRule = true;
      continue;
    }
    return drawn;
  }
  if (fault != nullptr) *fault = refusedByRule ? DrawFault::kNotKept : DrawFault::kUnanswered;
  return std::nullopt;
}

std::vector<std::size_t> SessionOrder(std::size_t count, Rng& rng) {
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  for (std::size_t i = count; i > 1; --i) std::swap(order[i - 1], order[rng.Below(i)]);
  return order;
}

}  // namespace tutor::practice
