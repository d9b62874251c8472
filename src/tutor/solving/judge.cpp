/*
 * Compares a typed number with the expected one as ranges rather than points, and turns the
 * outcome into a verdict with a sentence for the student. Judge tries agreement first, then the
 * known slips, then the 1 % band, and FarVerdict takes what is left, so the later steps rely on
 * the earlier ones having failed. Agreement and slips share one overlap test. No state is kept
 * between calls.
 */
#include "tutor/solving/judge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "tutor/plain_math.h"

namespace tutor {
namespace {

// The rounding of the tutor's 40-bit arithmetic, well above its 2^-39 steps.
constexpr double kRoundingFloor = 1e-9;
// Within this fraction of the value expected, a value beyond its figures is close.
constexpr double kCloseFraction = 0.01;

constexpr std::array<double, 5> kUnitFactors = {3.6, 60, 100, 1000, 3600};

constexpr std::string_view kGoOver = ": go over the working pad again.";

// Whether [a - ha, a + ha] and [b - hb, b + hb] overlap, allowing for the arithmetic's rounding.
bool Overlap(double a, double ha, double b, double hb) {
  // The floor grows with the larger magnitude, so it is relative; for two zeros it is 0, and the
  // <= below still accepts them.
  const double floor = kRoundingFloor * std::max(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) <= ha + hb + floor;
}

// A typed 4.2 stands for 4.15 to 4.25, so it matches an exact 4.23: the difference 0.03 is within
// the half unit 0.05.
bool Matches(const TypedAnswer& typed, const RangedValue& value) {
  return Overlap(typed.value, typed.halfUnit, value.value, value.halfWidth);
}

// `x` (positive) rounded to two significant digits, without trailing zeros: 38, 4.2, 0.042,
// 12000.
std::string TwoFigures(double x) {
  // For 0.0417 the exponent is -2, the step 0.001 and the rounded value 0.042, printed with 3
  // decimals. For 12345 the step is 1000 and no decimals are printed, giving 12000.
  const int exponent = DecimalExponent(x);
  const double step = PowerOfTenDouble(exponent - 1);
  const double rounded = RoundToInt(x / step) * step;
  const int decimals = std::max(0, 1 - exponent);
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, rounded);
  std::string out = text;
  // Zeros are stripped only after a decimal point; otherwise 12000 would shrink to 12.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return out;
}

// `percent` (above 0, at most 1) rounded up to one significant digit, at least 0.01: an upper
// bound, so that "within" stays true.
std::string WithinPercent(double percent) {
  if (percent <= 0.01) return "0.01";
  const int exponent = DecimalExponent(percent);
  const double step = PowerOfTenDouble(exponent);
  // For 0.034 the step is 0.01 and 3.4 goes up to 4, giving 0.04. The factor just below 1 keeps a
  // quotient that should be whole, but came out a hair above it, from being raised by a whole
  // step.
  const double up = CeilOf(percent / step * (1 - 1e-12)) * step;
  // Rounding up can carry into the next decade: 0.95 becomes 10 steps of 0.1, shown as "1" rather
  // than "1.0".
  if (up >= 1) return "1";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", -exponent, up);
  return text;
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

Verdict RightVerdict(const TypedAnswer& typed) {
  Verdict verdict;
  verdict.kind = VerdictKind::kRight;
  if (typed.figures <= 0) {
    verdict.sentence = "Right: it agrees with mine.";
  } else {
    verdict.sentence = "Right: it agrees with mine to the " + std::to_string(typed.figures) +
                       (typed.figures == 1 ? " figure" : " figures") + " you gave.";
  }
  return verdict;
}

// The slip `typed` matches, if any; `expected` does not match it.
std::optional<Verdict> FindSlip(const TypedAnswer& typed, const RangedValue& expected,
                                std::span<const Alternative> alternatives,
                                std::span<const GivenValue> givens) {
  const double m = expected.value;
  const double w = expected.halfWidth;
  // Alternatives come before the sign test because the other root of a squared velocity can be the
  // exact negative of the expected one: with 6 expected and -6 as an alternative, a typed -6 is
  // reported as the other moment, not as a wrong sign.
  for (const Alternative& alternative : alternatives) {
    if (!Matches(typed, alternative.value)) continue;
    if (alternative.kind == AlternativeKind::kOtherRoot) {
      return SlipVerdict(Slip::kOtherRoot, "That fits the other root: which moment is asked for?");
    }
    return SlipVerdict(Slip::kOtherMoment, "That fits the other moment: which one is asked for?");
  }
  if (m != 0 && Matches(typed, {-m, w})) {
    return SlipVerdict(Slip::kSign, "Right size, wrong sign: which way did you take as positive?");
  }
  for (const GivenValue& given : givens) {
    if (!Matches(typed, given.value)) continue;
    Verdict verdict =
        SlipVerdict(Slip::kGivenTypedBack, "You typed back the given " + given.name + ".");
    verdict.givenName = given.name;
    return verdict;
  }
  // Twice, half, square and multiples of zero are all zero again, which the typed value has
  // already failed to match.
  if (m == 0) return std::nullopt;
  if (Matches(typed, {2 * m, 2 * w})) {
    return SlipVerdict(Slip::kTwice, "Twice mine: check the \xAB or the 2 in the equation.");
  }
  if (Matches(typed, {m / 2, w / 2})) {
    return SlipVerdict(Slip::kHalf, "Half of mine: check the \xAB or the 2 in the equation.");
  }
  // The width covers the squared range: 3 with half width 0.1 gives 9 with 0.61, and 3.1 squared
  // is 9.61.
  if (Matches(typed, {m * m, 2 * std::fabs(m) * w + w * w})) {
    return SlipVerdict(Slip::kSquare, "Yours is mine squared: did you take the square root?");
  }
  if (m > 0) {
    // The root of a range is not centred on the root of its middle, so both ends are rooted and
    // recentred. The lower end is held at 0 in case the half width exceeds the value.
    const double low = std::sqrt(std::max(m - w, 0.0));
    const double high = std::sqrt(m + w);
    if (Matches(typed, {(low + high) / 2, (high - low) / 2})) {
      return SlipVerdict(Slip::kSquareRoot,
                         "Yours is the root of mine: check the step with a square.");
    }
  }
  for (const double factor : kUnitFactors) {
    // Both directions are tried, since a conversion can be missed either way: for 10 expected, 36
    // and 2.78 both point to 3.6.
    if (Matches(typed, {m * factor, w * factor}) || Matches(typed, {m / factor, w / factor})) {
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
    // percentOff stays 0 here, as a percentage would mean little across a sign change.
    what = "Wrong sign and wrong size";
  } else {
    const double ratio = t / m;
    verdict.percentOff = std::fabs(ratio - 1) * 100;
    // From 99500 upwards two-figure rounding would print 100000; stopping here keeps the number to
    // five digits.
    if (ratio >= 9.95e4) {
      what = "Yours is far too large";
    } else if (ratio >= 2) {
      what = "Yours is " + TwoFigures(ratio) + " times mine";
    } else if (ratio > 1) {
      // Judge has already taken differences up to 1 %, so the percentage is above 1 and TwoFigures
      // gets the positive number it needs. A ratio of 1.3 reads as 30 % too large.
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

Verdict Judge(const TypedAnswer& typed, const RangedValue& expected,
              std::span<const Alternative> alternatives, std::span<const GivenValue> givens) {
  if (Matches(typed, expected)) return RightVerdict(typed);
  if (std::optional<Verdict> slip = FindSlip(typed, expected, alternatives, givens)) return *slip;
  const double m = expected.value;
  const double off = std::fabs(typed.value - m);
  if (m != 0 && off <= kCloseFraction * std::fabs(m)) {
    Verdict verdict;
    verdict.kind = VerdictKind::kClose;
    verdict.percentOff = off / std::fabs(m) * 100;
    // Only the last typed figure is off: more figures would show the agreement. Otherwise the
    // working lost figures on the way.
    const bool lastFigure = off <= 10 * typed.halfUnit;
    // With 9.81 expected, a typed 9.79 is off by 0.02, within ten half units (0.05), so more
    // figures are suggested, "within 0.3 %". A typed 9.7500 is off by 0.06 against 0.0005, which
    // points to early rounding.
    verdict.sentence = "Close: within " + WithinPercent(verdict.percentOff) + " % of mine; " +
                       (lastFigure ? "more figures would show it." : "did you round too early?");
    return verdict;
  }
  return FarVerdict(typed, expected);
}

Verdict NotANumberVerdict() {
  Verdict verdict;
  verdict.kind = VerdictKind::kNotANumber;
  verdict.sentence = "That is not a number: type your answer again.";
  return verdict;
}

std::vector<std::string> WrapWords(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t end = std::min(text.find(' ', i), text.size());
    // Trailing spaces leave i at the end of the text with no word to take.
    if (end == i) break;
    const std::string_view word = text.substr(i, end - i);
    // The 1 is the joining space. An empty line accepts a word of any length, so an overlong word
    // is kept whole.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
    i = end;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace tutor
