#include "tutor/core/answer_expected.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace tutor {
namespace {

// The values that the data give for the unknown besides the one expected, which the question
// may not mean.
std::vector<Alternative> AnswerAlternatives(const ProblemState& p, Quantity unknown,
                                            bool laterMoment) {
  std::vector<Alternative> alternatives;
  // V or U at the other moment at which the body has the displacement.
  if ((unknown == Quantity::FinalVelocity || unknown == Quantity::InitialVelocity) &&
      p.otherMomentValue) {
    alternatives.push_back({AlternativeKind::kOtherMoment, {p.otherMomentValue->ToDouble()}});
  }
  if (unknown != Quantity::Time || !p.determined[Index(unknown)]) return alternatives;
  if (p.laterTime) {
    const Real6 other = laterMoment ? p.value(Quantity::Time) : *p.laterTime;
    alternatives.push_back({AlternativeKind::kOtherRoot, {other.ToDouble()}});
  }
  // The other root of S = UT + AT^2/2, also where it is negative or the start itself: the two
  // roots add up to -2U/A.
  const double a = p.value(Quantity::Acceleration).ToDouble();
  if (!laterMoment && p.statusOf(Quantity::Displacement) == kGiven && a != 0 &&
      p.determined[Index(Quantity::Acceleration)] &&
      p.determined[Index(Quantity::InitialVelocity)]) {
    const double other =
        -2 * p.value(Quantity::InitialVelocity).ToDouble() / a - p.value(unknown).ToDouble();
    alternatives.push_back({AlternativeKind::kOtherRoot, {other}});
  }
  return alternatives;
}

// The fewest figures of the givens that the chosen equation uses (every given where none is
// chosen); exact givens (a typed 0) do not count.
int DataFigures(const ProblemState& p) {
  int fewest = 0;
  for (const Quantity q : kQuantities) {
    if (p.statusOf(q) != kGiven) continue;
    if (IsEquationId(p.chosenEquation) && !InEquation(p.chosenEquation, q)) continue;
    const int figures = p.givenFigures[Index(q)];
    if (figures > 0 && (fewest == 0 || figures < fewest)) fewest = figures;
  }
  return fewest;
}

}  // namespace

Quantity UnknownOf(const ProblemState& p) {
  const std::size_t at = p.status.find(kUnknown);
  return at < kQuantityCount ? kQuantities[at] : Quantity::Acceleration;
}

std::vector<GivenValue> AnswerGivens(const ProblemState& p) {
  std::vector<GivenValue> givens;
  for (const Quantity quantity : kQuantities) {
    if (p.statusOf(quantity) != kGiven) continue;
    std::string name(kQuantityNames[Index(quantity)]);
    for (char& c : name) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    givens.push_back({name, {p.value(quantity).ToDouble(), p.halfUnits[Index(quantity)]}});
  }
  return givens;
}

Expected ExpectedAnswer(const ProblemState& p, bool laterMoment) {
  const Quantity unknown = UnknownOf(p);
  Expected e;
  const bool later = laterMoment && unknown == Quantity::Time && p.laterTime;
  const Real6 value = later ? *p.laterTime : p.value(unknown);
  e.value = {value.ToDouble(), 0};
  if (!later) {
    for (std::size_t i = 0; i < p.equationValues.size(); ++i) {
      const std::optional<Real6>& other = p.equationValues[i];
      if (!other || *other == value) continue;
      e.others.push_back({static_cast<char>('1' + i), other->ToDouble()});
    }
  }
  e.alternatives = AnswerAlternatives(p, unknown, later);
  e.givens = AnswerGivens(p);
  e.dataFigures = DataFigures(p);
  e.time = unknown == Quantity::Time;
  return e;
}

}  // namespace tutor
