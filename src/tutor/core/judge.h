// The judge of a typed value: whether it agrees with the value expected to the figures typed, or
// matches a known slip, or how far off it is; and the sentence that says so. Pure: no screen, no
// key. The answers screen judges the student's answer with it; any step that asks the student
// for a value can do the same.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tutor {

// A value as the student typed it, in SI: the value, half a unit of its last typed digit (0 for
// a typed zero, which is exact) and its significant figures.
struct TypedAnswer {
  double value = 0;
  double halfUnit = 0;
  int figures = 0;
};

// A value with the half width of the range it stands for (0 when it is taken as exact).
struct RangedValue {
  double value = 0;
  double halfWidth = 0;
};

// The value another equation gives for the unknown from the same data, where over-determined data
// give each equation its own within the givens' figures: an answer that meets it is right too.
struct EquationValue {
  char digit = '\0';  // '1' to '5'
  double value = 0;
};

// Another value the data give for the same quantity, which the question may not mean: the other
// root of S = UT + AT^2/2 (another moment at that displacement), or the value of V or U at the
// other moment the data fit.
enum class AlternativeKind { kOtherRoot, kOtherMoment };
struct Alternative {
  AlternativeKind kind;
  RangedValue value;
};

// A value the question gave, by its name in a sentence ("initial velocity").
struct GivenValue {
  std::string name;
  RangedValue value;
};

enum class VerdictKind {
  kRight,       // agrees to the figures typed
  kFewFigures,  // agrees, but to fewer figures than the data give
  kClose,       // within 1 % of the value expected, beyond the figures typed
  kSlip,        // matches a known slip, within the figures typed
  kFarOff,      // none of these
  kNotANumber,  // the text typed is not a number
};

enum class Slip {
  kNone,
  kOtherRoot,
  kOtherMoment,
  kSign,            // the right size with the wrong sign
  kGivenTypedBack,  // one of the givens
  kTwice,
  kHalf,
  kSquare,        // the value expected, squared
  kSquareRoot,    // the square root of the value expected
  kUnitFactor,    // the value expected times or over 3.6, 60, 100, 1000 or 3600
  kNegativeTime,  // a time below zero
};

struct Verdict {
  VerdictKind kind = VerdictKind::kFarOff;
  Slip slip = Slip::kNone;
  double factor = 0;      // kUnitFactor: the factor
  std::string givenName;  // kGivenTypedBack: the given's name
  // kClose and kFarOff: how far the typed value is from the value expected, in per cent of the
  // value expected (0 when the value expected is 0 or the signs differ).
  double percentOff = 0;
  std::string sentence;
};

// Every sentence fits kVerdictLines lines of kVerdictWidth characters when cut at its spaces by
// text::WrapWords; it points at the step that went wrong, never at the value expected.
inline constexpr std::size_t kVerdictWidth = 29;
inline constexpr std::size_t kVerdictLines = 2;

// Everything the judge weighs an answer against.
struct Expected {
  RangedValue value;                  // the tutor's value (for the equation the student chose)
  std::vector<EquationValue> others;  // the other agreeing equations' values
  std::vector<Alternative> alternatives;
  std::vector<GivenValue> givens;
  // The fewest significant figures of the givens the answer depends on (0: none to count, for
  // exact givens or none at all). An answer with fewer agrees only to what it gives.
  int dataFigures = 0;
  // The figures the question asks for (0: it does not say); an answer with fewer is told so too.
  int askedFigures = 0;
  bool time = false;  // the quantity is a time: a negative one is never another slip
};

// The figures the tutor keeps of a value (40 bits make a little more than 12).
inline constexpr int kKeptFigures = 11;

// Judges `typed` against `expected`, in this order: right when the typed range meets the value
// (or another agreeing equation's), with a floor of 1 part in 1e9 of the larger for the rounding
// of the arithmetic, and then too few figures where it has fewer than the data give; then the
// slips, each when its value lies within the typed range: an alternative, a negative time, the
// wrong sign, a given typed back, twice or half, the square or the square root, a unit factor;
// then close (within 1 %: "more figures would show it" only for the value rounded or cut to the
// figures typed); else far off.
Verdict Judge(const TypedAnswer& typed, const Expected& expected);

// The same, with no other equation, no figures to count and any quantity.
Verdict Judge(const TypedAnswer& typed, const RangedValue& expected,
              std::span<const Alternative> alternatives, std::span<const GivenValue> givens);

// A guess before the graphs (a prediction), in plain words: right when it meets `expected`,
// otherwise "Yours 1.5 s, mine 1.23 s." with `unit` after both numbers; no slip is looked for.
Verdict JudgePrediction(const TypedAnswer& typed, const RangedValue& expected,
                        std::string_view unit);

// The verdict on a text that is not a number.
Verdict NotANumberVerdict();

}  // namespace tutor
