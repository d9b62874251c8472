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
  kSquare,      // the value expected, squared
  kSquareRoot,  // the square root of the value expected
  kUnitFactor,  // the value expected times or over 3.6, 60, 100, 1000 or 3600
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
// WrapWords; it points at the step that went wrong, never at the value expected.
inline constexpr std::size_t kVerdictWidth = 29;
inline constexpr std::size_t kVerdictLines = 2;

// Judges `typed` against `expected`, in this order: right when the two ranges overlap (with a
// floor of 1 part in 1e9 for the rounding of the arithmetic); then the slips, each when the
// typed range overlaps the slip's value: an alternative, the wrong sign, a given typed back,
// twice or half, the square or the square root, a unit factor; then close (within 1 %); else far
// off.
Verdict Judge(const TypedAnswer& typed, const RangedValue& expected,
              std::span<const Alternative> alternatives, std::span<const GivenValue> givens);

// The verdict on a text that is not a number.
Verdict NotANumberVerdict();

// `text` cut at its spaces into lines of at most `width` characters (a word longer than `width`
// stands alone on its line).
std::vector<std::string> WrapWords(std::string_view text, std::size_t width);

}  // namespace tutor
