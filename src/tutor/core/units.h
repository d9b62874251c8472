// Units typed after a number: which units each quantity takes, their exact factors to SI, and
// the split of a typed line into its number and its unit. Pure: no screen, no key.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace tutor {

// What a unit measures. Every quantity of the tutor is of one kind: the three velocities are of
// kVelocity.
enum class UnitKind { kAcceleration, kVelocity, kDisplacement, kTime };

UnitKind KindOf(Quantity quantity);

// The kind's name in a sentence: "acceleration", "velocity", "displacement", "time".
std::string_view KindName(UnitKind kind);

// A unit: its name in code page 437 ("m/s\xFD" for m/s squared), its kind, and its exact factor
// to the SI unit of its kind as a fraction: the SI value is the typed value x numerator /
// denominator (km/h: 5 / 18, that is 1000 / 3600; g: 196133 / 20000, that is 9.80665).
struct Unit {
  std::string_view name;
  UnitKind kind;
  long long numerator;
  long long denominator;

  bool IsSi() const { return numerator == denominator; }
};

// Every unit that may be typed, the SI unit of each kind first among those of its kind.
std::span<const Unit> Units();

// The SI unit of a kind or of a quantity: "m/s\xFD", "m/s", "m", "s".
std::string_view SiUnit(UnitKind kind);
std::string_view SiUnit(Quantity quantity);

// The unit a text names, or nullptr. Letters match in either case; a squared second may be
// written "s\xFD", "s2" or "s^2" ("m/s2", "CM/S^2").
const Unit* FindUnit(std::string_view text);

// A typed line cut in two: the number's text and the unit's text. A unit is what follows the
// number's characters (digits, sign, point, exponent) and any spaces after them, when it begins
// with a letter; trailing spaces after a unit are dropped. Without a unit, `number` is the whole
// line and `unit` is empty, so that a line that is not a number stays what it was.
struct SplitLine {
  std::string_view number;
  std::string_view unit;
};
SplitLine SplitUnit(std::string_view line);

// What reading a value for a quantity found wrong, if anything.
enum class TypedProblem {
  kNone,
  kNotANumber,   // the number's text is not a number (ParseNumber's error)
  kUnknownUnit,  // the unit's text names no unit
  kWrongKind,    // the unit is of another kind than the quantity
  kOutOfRange,   // the number, as typed or converted, lies beyond the Real6 range
};

// A value typed for a quantity, converted to SI. `number` holds the SI value, its half unit in SI
// and the figures typed; `unit` is the unit typed (nullptr when none, which means SI).
struct TypedValue {
  ParsedNumber number;
  const Unit* unit = nullptr;
  std::string_view numberText;  // as typed, spaces around it cut
  TypedProblem problem = TypedProblem::kNone;
};

// Reads `line` as a value of `quantity`, with or without a unit. A bare number is SI and reads
// exactly as ParseNumber reads it. With a unit of the quantity's kind, the value is multiplied by
// the unit's numerator and divided by its denominator in Real6 arithmetic, and the half unit
// scaled by the same factor.
TypedValue ReadTypedValue(std::string_view line, Quantity quantity);

// The message for a value refused for its unit or range (not for kNotANumber, whose message is
// the caller's), at most 47 characters, for example "min is for time, not velocity" or
// "Unknown unit; use m/s\xFD, cm/s\xFD or g".
std::string UnitProblemText(const TypedValue& typed, Quantity quantity);

// The conversion as the tutor shows it where the value was typed: the number as typed, its unit,
// " = ", the SI value in `format` and the SI unit, for example "80 km/h = 22.22 m/s".
std::string ConversionText(const TypedValue& typed, Quantity quantity, const NumberFormat& format);

}  // namespace tutor
