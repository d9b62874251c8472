/*
 * Turns the solver's findings into the record's verdict and into text for the student. CheckData
 * solves the problem, warns once for each distinct disagreement line and passes a refusal, if
 * there is one, to Refuse; a disagreement alone only warns. The line builders just format, and
 * showing is left to the callbacks in CheckEffects.
 */
#include "tutor/core/data_sufficiency.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "tutor/core/number_text.h"

namespace tutor {
namespace {

// The inner width of the warning window.
constexpr std::size_t kWarningWidth = 59;

// "U", "U and T", "U, V and T".
std::string Letters(const std::vector<Quantity>& quantities) {
  std::string text;
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    // For U, V, T the separator is ", " before V and " and " before T, the last.
    if (i > 0) text += i + 1 == quantities.size() ? " and " : ", ";
    text += kQuantityLetters[Index(quantities[i])];
  }
  return text;
}

}  // namespace

void Refuse(ProblemState& p, const CheckEffects& effects, const Refusal& refusal) {
  // Tested first because calling an empty std::function throws.
  if (effects.refuse) effects.refuse(refusal);
  p.stepAccepted = false;
  p.status = "NNNNNN";
  p.laterTime.reset();
  p.otherMomentValue.reset();
}

std::string DisagreementLine(const Disagreement& d) {
  const std::string name(kQuantityNames[Index(d.given)]);
  const std::string letter(kQuantityLetters[Index(d.given)]);
  // The name gives way to its letter before figures are cut: name then letter at 11 figures, then
  // both at 6, then at 3, and the first line within the width wins.
  for (const int figures : {11, 6, 3}) {
    const std::string typed = FiguresText(d.typed, d.halfUnit, figures);
    const std::string expected =
        d.expected ? FiguresText(*d.expected, d.halfUnit, figures) : std::string();
    const std::string rest = d.expected ? "; " + Letters(d.from) + " make it " + expected
                                        : " does not fit " + Letters(d.from);
    for (const std::string& label : {name, letter}) {
      const std::string line = "  Your " + label + " " + typed + rest;
      if (line.size() <= kWarningWidth) return line;
    }
  }
  // Last resort when all six tries are too long: the other givens are left out and the text is cut
  // to the width.
  return ("  Your " + letter + " " + FiguresText(d.typed, d.halfUnit, 3) + " does not fit")
      .substr(0, kWarningWidth);
}

std::vector<std::string> RefusalLines(const Refusal& refusal) {
  switch (refusal.kind) {
    case RefusalKind::kInsufficient:
      // Leaves the switch for the one-line text at the end.
      break;
    case RefusalKind::kTwoEquations:
      return {"    The data you have entered are enough, but need two equations.",
              "    Find the " + std::string(kQuantityNames[Index(refusal.findFirst)]) +
                  " first, then use it as given....REDO!!"};
    case RefusalKind::kImpossible:
      return {"    The data you have entered are impossible for this motion:",
              refusal.why == Impossibility::kNegativeTime
                  ? "    the time of the motion would be negative....REDO!!"
                  : "    no uniform acceleration gives these values....REDO!!"};
    case RefusalKind::kOutOfRange:
      return {"    The data you have entered give values beyond my numbers,",
              "    which reach only 1.7E38 (and 2.9E-39 near zero)....REDO!!"};
  }
  return {"    The data you have entered is insufficient/incorrect....REDO!!"};
}

void FillDerived() {
  FillDerived(Problem());
}

void CheckData(ProblemState& problem, const CheckEffects& effects) {
  // Set before solving because Refuse only ever clears it; an earlier refusal would otherwise
  // stick.
  problem.stepAccepted = true;
  const Solution solution = SolveProblem(problem);
  // Two equations that disagree on the same given say the same thing: it is said once.
  std::vector<std::string> said;
  for (const Disagreement& d : solution.disagreements) {
    const std::string line = DisagreementLine(d);
    // Compared as text, so disagreements that differ only beyond the figures shown count as one,
    // and the first is passed on.
    if (std::find(said.begin(), said.end(), line) != said.end()) continue;
    said.push_back(line);
    if (effects.warn) effects.warn(d);
  }
  if (solution.refusal) Refuse(problem, effects, *solution.refusal);
}

}  // namespace tutor
