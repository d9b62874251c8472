#include "tutor/core/judge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tutor/core/interval.h"
#include "tutor/core/number_text.h"
#include "tutor/core/plain_math.h"

namespace tutor {
namespace {

// Within this fraction of the value expected, a value beyond its figures is close.
constexpr double kCloseFraction = 0.01;

constexpr std::array<double, 5> kUnitFactors = {3.6, 60, 100, 1000, 3600};

constexpr std::string_view kGoOver = ": go over the working pad again.";

bool Matches(const TypedAnswer& typed, const RangedValue& value) {
  return MeetWithinRounding(Interval::Around(typed.value, typed.halfUnit),
                            Interval::Around(value.value, value.halfWidth));
}

// Whether the typed range holds `x`, a slip's value, allowing for the rounding of values of the
// size `scale` (the size of the problem's own value, so that a typed 0 meets a value of 1E-16
// left of a difference).
bool Holds(const TypedAnswer& typed, double x, double scale) {
  const double floor =
      kRoundingFloor * std::max({std::fabs(typed.value), std::fabs(x), std::fabs(scale)});
  return std::fabs(typed.value - x) <= typed.halfUnit + floor;
}

// Whether `x` lies at the very edge of the typed range: a tie, where the typed value is `x`
// rounded half away from zero, and where another reading is as likely.
bool AtEdge(const TypedAnswer& typed, double x) {
  const double floor = kRoundingFloor * std::max(std::fabs(typed.value), std::fabs(x));
  return typed.halfUnit > 0 && std::fabs(typed.value - x) >= typed.halfUnit - floor;
}

// `x` with `figures` significant digits in the E form: rounded, or cut after them.
double WithFigures(double x, int figures, bool cut) {
  char text[64];
  if (!cut) {
    std::snprintf(text, sizeof text, "%.*e", figures - 1, x);
    return std::strtod(text, nullptr);
  }
  std::snprintf(text, sizeof text, "%.*e", 20, x);
  std::string digits = text;
  const std::size_t e = digits.find('e');
  const std::size_t keep = static_cast<std::size_t>(figures) + (x < 0 ? 1 : 0) + 1;
  if (keep < e) digits.erase(keep, e - keep);
  return std::strtod(digits.c_str(), nullptr);
}

// Whether `typed` is `x` rounded or cut to the figures typed.
bool RoundedOrCut(const TypedAnswer& typed, double x) {
  if (typed.figures <= 0 || x == 0) return false;
  for (const bool cut : {false, true}) {
    const double shortened = WithFigures(x, typed.figures, cut);
    if (std::fabs(typed.value - shortened) <= kRoundingFloor * std::fabs(x)) return true;
  }
  return false;
}

std::string FactorText(double factor) {
  return factor == 3.6 ? "3.6" : std::to_string(static_cast<long long>(factor));
}

Verdict SlipVerdict(Slip slip, std::string sentence) {
  Verdict verdict;
  verdict.kind = VerdictKind::kSlip;
  verdict.slip = slip;
  verdict.sentence = std::move(sentence);
  return verdict;
}

std::string FiguresWord(int figures) {
  return std::to_string(figures) + (figures == 1 ? " figure" : " figures");
}

// Right: it agrees with mine, or with the value of another agreeing equation (`digit`).
Verdict RightVerdict(const TypedAnswer& typed, char digit = '\0') {
  Verdict verdict;
  verdict.kind = VerdictKind::kRight;
  const std::string who = digit ? std::string("Right: equation ") + digit + " gives that"
                                : "Right: it agrees with mine";
  if (typed.figures <= 0) {
    verdict.sentence = who + ".";
  } else if (typed.figures > kKeptFigures) {
    verdict.sentence =
        who + (digit ? ", to the " : " to the ") + FiguresWord(kKeptFigures) + " I keep.";
  } else {
    verdict.sentence =
        who + (digit ? ", to the " : " to the ") + FiguresWord(typed.figures) + " you gave.";
  }
  return verdict;
}

// The slip `typed` matches, if any; `expected` does not match it. A slip's value must lie within
// the typed range.
std::optional<Verdict> FindSlip(const TypedAnswer& typed, const Expected& expected,
                                bool awayFromTheEdge = false) {
  const double m = expected.value.value;
  const auto holds = [&](double x) {
    return Holds(typed, x, m) && !(awayFromTheEdge && AtEdge(typed, x));
  };
  for (const Alternative& alternative : expected.alternatives) {
    if (!holds(alternative.value.value)) continue;
    if (alternative.kind == AlternativeKind::kOtherRoot) {
      return SlipVerdict(Slip::kOtherRoot, "That fits the other root: which moment is asked for?");
    }
    return SlipVerdict(Slip::kOtherMoment, "That fits the other moment: which one is asked for?");
  }
  if (expected.time && typed.value < 0 && !holds(0)) {
    return SlipVerdict(Slip::kNegativeTime, "A time cannot be negative here: check the signs.");
  }
  if (m != 0 && holds(-m)) {
    return SlipVerdict(Slip::kSign, "Right size, wrong sign: which way did you take as positive?");
  }
  for (const GivenValue& given : expected.givens) {
    if (!holds(given.value.value)) continue;
    Verdict verdict =
        SlipVerdict(Slip::kGivenTypedBack, "You typed back the given " + given.name + ".");
    verdict.givenName = given.name;
    return verdict;
  }
  if (m == 0) return std::nullopt;
  if (holds(2 * m)) {
    return SlipVerdict(Slip::kTwice, "Twice mine: check the \xAB or the 2 in the equation.");
  }
  if (holds(m / 2)) {
    return SlipVerdict(Slip::kHalf, "Half of mine: check the \xAB or the 2 in the equation.");
  }
  if (holds(m * m)) {
    return SlipVerdict(Slip::kSquare, "Yours is mine squared: did you take the square root?");
  }
  if (m > 0 && holds(std::sqrt(m))) {
    return SlipVerdict(Slip::kSquareRoot,
                       "Yours is the root of mine: check the step with a square.");
  }
  for (const double factor : kUnitFactors) {
    if (holds(m * factor) || holds(m / factor)) {
      Verdict verdict = SlipVerdict(Slip::kUnitFactor, "A factor of " + FactorText(factor) +
                                                           " off: was a unit left unconverted?");
      verdict.factor = factor;
      return verdict;
    }
  }
  return std::nullopt;
}

Verdict FarVerdict(const TypedAnswer& typed, const RangedValue& expected) {
  Verdict verdict;
  verdict.kind = VerdictKind::kFarOff;
  const double t = typed.value;
  const double m = expected.value;
  std::string what;
  if (m == 0) {
    what = "Mine is 0";
  } else if (t == 0) {
    what = "Yours is 0, mine is not";
    verdict.percentOff = 100;
  } else if ((t < 0) != (m < 0)) {
    what = "Wrong sign and wrong size";
  } else {
    const double ratio = t / m;
    verdict.percentOff = std::fabs(ratio - 1) * 100;
    if (ratio >= 9.95e4) {
      what = "Yours is far too large";
    } else if (ratio >= 2) {
      what = "Yours is " + TwoFigures(ratio) + " times mine";
    } else if (ratio > 1) {
      what = "Yours is " + TwoFigures(verdict.percentOff) + " % too large";
    } else if (ratio >= 0.5) {
      what = "Yours is " + TwoFigures(verdict.percentOff) + " % too small";
    } else if (ratio >= 1e-5) {
      what = "Yours is " + TwoFigures(ratio * 100) + " % of mine";
    } else {
      what = "Yours is far too small";
    }
  }
  verdict.sentence = what + std::string(kGoOver);
  return verdict;
}

}  // namespace

Verdict Judge(const TypedAnswer& typed, const Expected& expected) {
  const double m = expected.value.value;
  std::optional<char> rightBy;
  bool edge = false;
  if (Matches(typed, expected.value)) {
    rightBy = '\0';
    edge = expected.value.halfWidth == 0 && AtEdge(typed, m);
  } else {
    for (const EquationValue& other : expected.others) {
      if (Holds(typed, other.value, m)) {
        rightBy = other.digit;
        edge = AtEdge(typed, other.value);
        break;
      }
    }
  }
  // Agreement only at the edge of the typed range is a tie: where a slip fits well inside it
  // (-10 typed for -5: twice, not -5 rounded to the tens), the slip is the likelier reading.
  if (rightBy && edge) {
    if (std::optional<Verdict> slip = FindSlip(typed, expected, true)) return *slip;
  }
  if (rightBy) {
    const bool asked = expected.askedFigures > expected.dataFigures;
    const int needed = asked ? expected.askedFigures : expected.dataFigures;
    if (typed.figures > 0 && typed.figures < needed) {
      Verdict verdict;
      verdict.kind = VerdictKind::kFewFigures;
      verdict.sentence = "It agrees to your " + FiguresWord(typed.figures) +
                         (asked ? "; the question asks " : "; the data give ") +
                         std::to_string(needed) + ": give " + std::to_string(needed) + ".";
      return verdict;
    }
    return RightVerdict(typed, *rightBy);
  }
  if (std::optional<Verdict> slip = FindSlip(typed, expected)) return *slip;
  const double off = std::fabs(typed.value - m);
  if (m != 0 && off <= kCloseFraction * std::fabs(m)) {
    Verdict verdict;
    verdict.kind = VerdictKind::kClose;
    verdict.percentOff = off / std::fabs(m) * 100;
    // The value rounded or cut to the figures typed: more figures would show the agreement.
    // Otherwise the working lost figures on the way.
    bool shortened = RoundedOrCut(typed, m);
    for (const EquationValue& other : expected.others) {
      shortened = shortened || RoundedOrCut(typed, other.value);
    }
    verdict.sentence = "Close: within " + PercentBound(verdict.percentOff) + " % of mine; " +
                       (shortened ? "more figures would show it." : "did you round too early?");
    return verdict;
  }
  return FarVerdict(typed, expected.value);
}

Verdict Judge(const TypedAnswer& typed, const RangedValue& expected,
              std::span<const Alternative> alternatives, std::span<const GivenValue> givens) {
  Expected e;
  e.value = expected;
  e.alternatives.assign(alternatives.begin(), alternatives.end());
  e.givens.assign(givens.begin(), givens.end());
  return Judge(typed, e);
}

Verdict JudgePrediction(const TypedAnswer& typed, const RangedValue& expected,
                        std::string_view unit) {
  if (Matches(typed, expected)) return RightVerdict(typed);
  Verdict verdict;
  verdict.kind = VerdictKind::kFarOff;
  const auto text = [](double x, int figures) {
    return SignificantText(x, std::clamp(figures, 1, kKeptFigures));
  };
  const std::string after = unit.empty() ? "" : " " + std::string(unit);
  verdict.sentence = "Yours " + text(typed.value, typed.figures > 0 ? typed.figures : 1) + after +
                     ", mine " + text(expected.value, 3) + after + ".";
  return verdict;
}

Verdict NotANumberVerdict() {
  Verdict verdict;
  verdict.kind = VerdictKind::kNotANumber;
  verdict.sentence = "That is not a number: type your answer again.";
  return verdict;
}

}  // namespace tutor
