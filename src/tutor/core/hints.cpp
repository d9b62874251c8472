#include "tutor/core/hints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/wrap.h"
#include "tutor/core/equation_text.h"
#include "tutor/core/judge.h"
#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"
#include "tutor/core/pad_check.h"
#include "tutor/core/units.h"

namespace tutor {
namespace {

using Q = Quantity;

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

// The equation rearranged for `unknown`, as written on paper in code page 437 (½ ABh, ² FDh, the
// root FBh): `negativeRoot` takes the root with the minus sign, `zeroAcceleration` the time of
// S = UT. Empty where the equation does not hold the unknown.
std::string_view Rearranged(char digit, Quantity unknown, bool negativeRoot,
                            bool zeroAcceleration) {
  switch (digit) {
    case '1':
      if (unknown == Q::FinalVelocity) return "V = 2 av V - U";
      if (unknown == Q::InitialVelocity) return "U = 2 av V - V";
      break;
    case '2':
      if (unknown == Q::Displacement) return "S = av V x T";
      if (unknown == Q::Time) return "T = S / av V";
      break;
    case '3':
      if (unknown == Q::InitialVelocity) return "U = V - (A x T)";
      if (unknown == Q::Acceleration) return "A = (V - U) / T";
      if (unknown == Q::Time) return "T = (V - U) / A";
      break;
    case '4':
      if (unknown == Q::FinalVelocity) {
        return negativeRoot ? "V = -\xFB(U\xFD + 2AS)" : "V = \xFB(U\xFD + 2AS)";
      }
      if (unknown == Q::InitialVelocity) {
        return negativeRoot ? "U = -\xFB(V\xFD - 2AS)" : "U = \xFB(V\xFD - 2AS)";
      }
      if (unknown == Q::Acceleration) return "A = (V\xFD - U\xFD) / (2S)";
      if (unknown == Q::Displacement) return "S = (V\xFD - U\xFD) / (2A)";
      break;
    case '5':
      if (unknown == Q::InitialVelocity)
        return "U = (S - \xAB"
               "AT\xFD) / T";
      if (unknown == Q::Acceleration) return "A = 2(S - UT) / T\xFD";
      if (unknown == Q::Time) {
        if (zeroAcceleration) return "T = S / U";
        return negativeRoot ? "T = (-U - \xFB(U\xFD + 2AS)) / A"
                            : "T = (-U + \xFB(U\xFD + 2AS)) / A";
      }
      break;
    default:
      return {};
  }
  // Written for the unknown already.
  const std::string_view equation = EquationText(digit);
  const std::string_view letter = kQuantityLetters[Index(unknown)];
  return equation.starts_with(letter) && equation.substr(letter.size()).starts_with(" =")
             ? equation
             : std::string_view();
}

// The text each quantity is written as where a number is put in for it.
using Texts = std::array<std::optional<std::string>, kQuantityCount>;

// The letters of the quantities are capitals; the lower-case x is the sign for times.
bool IsCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

// `formula` with the numbers of `texts` put in for their letters, as on paper: a number after a
// letter, a number, a bracket, ½ or ² is joined by " x " (2AS becomes 2 x 1.20 x 3.60); a negative
// number stands in brackets but at the start, after = or an opening bracket, and always before ².
std::string PutIn(std::string_view formula, const Texts& texts) {
  std::string out;
  auto lastShown = [&out] {
    const std::size_t at = out.find_last_not_of(' ');
    return at == std::string::npos ? '\0' : out[at];
  };
  bool afterExponent = false;  // the last number put in has an E: a letter after it needs " x "
  for (std::size_t i = 0; i < formula.size();) {
    std::optional<Quantity> quantity;
    std::size_t length = 1;
    const char c = formula[i];
    if (formula.substr(i).starts_with("av V")) {
      quantity = Q::AverageVelocity;
      length = 4;
    } else if (c == 'A' || c == 'U' || c == 'V' || c == 'S' || c == 'T') {
      const std::string_view letters = "AUVST";
      quantity = kQuantities[letters.find(c)];
    }
    const std::optional<std::string>& number =
        quantity ? texts[Index(*quantity)] : std::optional<std::string>();
    if (!number) {
      if (quantity && afterExponent) out += " x ";
      out.append(formula.substr(i, length));
      if (c != ' ') afterExponent = false;
      i += length;
      continue;
    }
    const char before = lastShown();
    const bool joined = IsCapital(before) || (before >= '0' && before <= '9') || before == ')' ||
                        before == '\xAB' || before == '\xFD';
    if (joined) {
      out.erase(out.find_last_not_of(' ') + 1);
      out += " x ";
    }
    const bool squared = i + length < formula.size() && formula[i + length] == '\xFD';
    const bool bare = !joined && (before == '\0' || before == '=' || before == '(') && !squared;
    const bool bracket = number->front() == '-' && !bare;
    out += bracket ? "(" + *number + ")" : *number;
    afterExponent = number->find('E') != std::string::npos;
    i += length;
  }
  return out;
}

bool Fits(const std::string& text) {
  return text::WrapWords(text, kPadSentenceWidth).size() <= kPadSentenceLines;
}

// The first of `candidates` that fits, or the last.
std::string FirstFitting(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    if (Fits(c)) return c;
  }
  return candidates.back();
}

// The givens as the student typed them, to at most `figures` significant figures.
Texts GivenTexts(const ProblemState& p, int figures) {
  Texts texts;
  for (const Quantity q : kQuantities) {
    if (p.statusOf(q) != kGiven) continue;
    texts[Index(q)] = FiguresText(p.value(q), p.halfUnits[Index(q)], figures);
  }
  return texts;
}

// A value as the answers screen writes it, its unit after it.
std::string ValueText(Real6 value, const NumberFormat& format, Quantity q) {
  return Join({FormatNumberPlain(value, format), " ", SiUnit(q)});
}

// The equation that suits: the chosen one where the check found it suitable, else the first.
char SuitingEquation(const ProblemState& p) {
  const std::string_view slots = std::string_view(p.suitableEquations).substr(0, 4);
  if (IsEquationId(p.chosenEquation) && slots.find(p.chosenEquation) != std::string_view::npos) {
    return p.chosenEquation;
  }
  for (const char c : slots) {
    if (IsEquationId(c)) return c;
  }
  return 0;
}

// The letters of the equation besides the unknown, in Quantity order: "A, U and T".
std::string Links(char digit, Quantity unknown) {
  // The quantities of each equation, by bits of Index: A 1, U 2, V 4, S 8, T 16, av V 32.
  constexpr unsigned kIn[kEquationCount] = {2 | 4 | 32, 8 | 16 | 32, 1 | 2 | 4 | 16, 1 | 2 | 4 | 8,
                                            1 | 2 | 8 | 16};
  const unsigned in = kIn[digit - '1'] & ~(1u << Index(unknown));
  std::string out;
  for (const Quantity q : kQuantities) {
    if ((in & (1u << Index(q))) == 0) continue;
    const unsigned later = in & ~((2u << Index(q)) - 1);
    if (!out.empty()) out += later == 0 ? " and " : ", ";
    out.append(kQuantityLetters[Index(q)]);
  }
  return out;
}

}  // namespace

std::string Hint(const ProblemState& p, int level) {
  level = std::clamp(level, 1, kHintLevels);
  const std::size_t at = p.status.find(kUnknown);
  if (at >= kQuantityCount) return "Choose your unknown first: then I can help.";
  const Quantity unknown = kQuantities[at];
  const char digit = SuitingEquation(p);
  if (digit == 0) return "No equation suits your data yet, so I have no hint.";
  const std::string_view u = kQuantityLetters[Index(unknown)];
  const std::string_view equation = EquationText(digit);

  if (level == 1) {
    const std::string gave = Links(digit, unknown);
    return FirstFitting(
        {Join({equation, " links ", gave, ", which you gave, to ", u, ", which you want."}),
         Join({equation, " links ", gave, " to ", u, "."})});
  }

  // Which root the tutor took, where the rearranged equation has two.
  const double a = p.value(Q::Acceleration).ToDouble(), v0 = p.value(Q::InitialVelocity).ToDouble(),
               s = p.value(Q::Displacement).ToDouble(), value = p.value(unknown).ToDouble();
  bool negativeRoot = digit == '4' && value < 0;
  if (digit == '5' && unknown == Q::Time && a != 0) {
    const double d = std::sqrt(std::max(0.0, v0 * v0 + 2 * a * s));
    negativeRoot = std::abs((-v0 - d) / a - value) < std::abs((-v0 + d) / a - value);
  }
  const bool zeroAcceleration = p.statusOf(Q::Acceleration) == kGiven && a == 0;
  const std::string_view solved = Rearranged(digit, unknown, negativeRoot, zeroAcceleration);
  const std::string_view right = solved.substr(std::min(solved.find("= "), solved.size()) + 2);
  const std::string worked = ValueText(p.value(unknown), p.numberFormat, unknown);

  std::vector<std::string> candidates;
  for (const int figures : {11, 6, 4}) {
    const Texts numbers = GivenTexts(p, figures);
    if (level == 2) {
      const std::string withNumbers = PutIn(equation, numbers);
      candidates.push_back(Join({"With your numbers: ", withNumbers}));
      candidates.push_back(withNumbers);
    } else if (level == 3 && !solved.empty()) {
      const std::string both = Join({solved, " = ", PutIn(right, numbers)});
      candidates.push_back(Join({"For ", u, ": ", both}));
      candidates.push_back(both);
    } else if (level == 4 && !solved.empty()) {
      candidates.push_back(Join({u, " = ", PutIn(right, numbers), " = ", worked, "."}));
    }
  }
  if (level == 3) candidates.emplace_back(solved.empty() ? equation : solved);
  if (level == 4) {
    // The second moment the data allow.
    std::string other;
    if (unknown == Q::Time && p.laterTime) {
      other =
          Join({" It is there again at ", ValueText(*p.laterTime, p.numberFormat, Q::Time), "."});
    } else if (p.otherMomentValue && p.laterTime) {
      const std::string otherValue = ValueText(*p.otherMomentValue, p.numberFormat, unknown);
      const std::string time = ValueText(*p.laterTime, p.numberFormat, Q::Time);
      other = unknown == Q::InitialVelocity ? Join({" Or U = ", otherValue, ", taking ", time, "."})
                                            : Join({" At ", time, ", ", u, " = ", otherValue, "."});
    }
    for (std::string& c : candidates) c += other;
    candidates.push_back(Join({u, " = ", worked, ".", other}));
    candidates.push_back(Join({u, " = ", worked, "."}));
  }
  return FirstFitting(candidates);
}

}  // namespace tutor
