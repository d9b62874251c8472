/*
 * Turns a typed line such as "80 km/h" into an SI value and words the messages about it.
 * ReadTypedValue leads: it splits the line, parses the number, looks the unit up in one constant
 * table and converts, stopping at the first failure, which it records in `problem`. The two text
 * functions then work from that finished TypedValue. Apart from the constant tables nothing is
 * shared between calls.
 */
#include "tutor/core/units.h"

#include <array>
#include <cstddef>
#include <string>

#include "text/ascii.h"
#include "tutor/core/number_text.h"

namespace tutor {
namespace {

// Names must be in lower case, because FindUnit lowers the typed text before comparing. A new row
// also needs its name added to kUnitLists, which is written by hand.
constexpr std::array<Unit, 14> kUnits = {{
    {"m/s\xFD", UnitKind::kAcceleration, 1, 1},
    {"cm/s\xFD", UnitKind::kAcceleration, 1, 100},
    {"g", UnitKind::kAcceleration, 196133, 20000},
    {"m/s", UnitKind::kVelocity, 1, 1},
    {"km/h", UnitKind::kVelocity, 5, 18},
    {"cm/s", UnitKind::kVelocity, 1, 100},
    {"m", UnitKind::kDisplacement, 1, 1},
    {"cm", UnitKind::kDisplacement, 1, 100},
    {"mm", UnitKind::kDisplacement, 1, 1000},
    {"km", UnitKind::kDisplacement, 1000, 1},
    {"s", UnitKind::kTime, 1, 1},
    {"ms", UnitKind::kTime, 1, 1000},
    {"min", UnitKind::kTime, 60, 1},
    {"h", UnitKind::kTime, 3600, 1},
}};

// The units of each kind as a list for a message, by UnitKind.
constexpr std::array<std::string_view, 4> kUnitLists = {
    "m/s\xFD, cm/s\xFD or g",
    "m/s, km/h or cm/s",
    "m, cm, mm or km",
    "s, ms, min or h",
};

// Since 'e' counts as part of a number, a unit beginning with that letter would lose it to the
// number in SplitUnit.
bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

UnitKind KindOf(Quantity quantity) {
  switch (quantity) {
    case Quantity::Acceleration:
      return UnitKind::kAcceleration;
    case Quantity::Displacement:
      return UnitKind::kDisplacement;
    case Quantity::Time:
      return UnitKind::kTime;
    case Quantity::InitialVelocity:
    case Quantity::FinalVelocity:
    case Quantity::AverageVelocity:
      break;
  }
  return UnitKind::kVelocity;
}

std::string_view KindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::kAcceleration:
      return "acceleration";
    case UnitKind::kVelocity:
      return "velocity";
    case UnitKind::kDisplacement:
      return "displacement";
    case UnitKind::kTime:
      break;
  }
  return "time";
}

std::span<const Unit> Units() {
  return kUnits;
}

// An SI unit is recognised by its factor of one, so each kind needs exactly one such row; without
// one the result is empty.
std::string_view SiUnit(UnitKind kind) {
  for (const Unit& unit : kUnits) {
    if (unit.kind == kind && unit.IsSi()) return unit.name;
  }
  return {};
}

std::string_view SiUnit(Quantity quantity) {
  return SiUnit(KindOf(quantity));
}

// Spaces are not trimmed here; SplitUnit has already done so. The pointer leads into the constant
// table and stays valid.
const Unit* FindUnit(std::string_view text) {
  std::string key;
  for (const char c : text) key.push_back(text::Lower(c));
  // "CM/S^2" is by now "cm/s^2" and becomes "cm/s\xFD"; the two characters shrink to one byte, as
  // in the table.
  if (key.ends_with("^2")) {
    key.replace(key.size() - 2, 2, "\xFD");
  } else if (key.ends_with("s2")) {
    key.back() = '\xFD';
  }
  for (const Unit& unit : kUnits) {
    if (key == unit.name) return &unit;
  }
  return nullptr;
}

// Both parts are views into `line`, which must outlive them. For "80 km/h", `end` is 2 and
// `unitStart` is 3.
SplitLine SplitUnit(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::size_t end = i;
  while (end < line.size() && IsNumberCharacter(line[end])) ++end;
  std::size_t unitStart = end;
  while (unitStart < line.size() && line[unitStart] == ' ') ++unitStart;
  if (end == i || unitStart == line.size() || !IsLetter(line[unitStart])) return {line, {}};
  // The unit starts with a letter, so the trimming loop stops there at the latest and back() never
  // meets an empty view.
  std::string_view unit = line.substr(unitStart);
  while (unit.back() == ' ') unit.remove_suffix(1);
  return {line.substr(0, end), unit};
}

TypedValue ReadTypedValue(std::string_view line, Quantity quantity) {
  const SplitLine split = SplitUnit(line);
  TypedValue typed;
  typed.numberText = text::Trim(split.number, " ");
  typed.number = ParseNumber(split.number);
  if (typed.number.error) {
    typed.problem = typed.number.outOfRange ? TypedProblem::kOutOfRange : TypedProblem::kNotANumber;
    return typed;
  }
  if (split.unit.empty()) return typed;
  typed.unit = FindUnit(split.unit);
  if (typed.unit == nullptr) {
    typed.problem = TypedProblem::kUnknownUnit;
    return typed;
  }
  // `unit` stays set on this failure, because UnitProblemText reads its name and kind.
  if (typed.unit->kind != KindOf(quantity)) {
    typed.problem = TypedProblem::kWrongKind;
    return typed;
  }
  // Leaving before the arithmetic keeps an SI value exactly as parsed.
  if (typed.unit->IsSi()) return typed;
  // With an exponent that cannot overflow in between: a value whose SI value is in range
  // converts (5E37 km/h, 1E34 g), each operation rounded as Real6 rounds it.
  const UnboundedReal6 product = UnboundedReal6::Multiply(
      typed.number.value.Unbounded(), Real6::FromInt(typed.unit->numerator).Unbounded());
  // Multiplying first keeps the factor itself from being rounded: 80 km/h gives 400, then 400 / 18
  // = 22.22.
  const UnboundedReal6 quotient =
      UnboundedReal6::Divide(product, Real6::FromInt(typed.unit->denominator).Unbounded());
  const Real6 si = quotient.ToReal6();
  // A nonzero number that shrinks to zero is refused, while a typed zero passes.
  if (!si.IsValid() || (si.IsZero() && !typed.number.value.IsZero())) {
    typed.problem = TypedProblem::kOutOfRange;
    return typed;
  }
  typed.number.value = si;
  // A half unit of 0.5 km/h becomes about 0.139 m/s.
  typed.number.halfUnit = typed.number.halfUnit * static_cast<double>(typed.unit->numerator) /
                          static_cast<double>(typed.unit->denominator);
  return typed;
}

std::string UnitProblemText(const TypedValue& typed, Quantity quantity) {
  // Indexed by the enum's value, so the lists must keep the order of UnitKind.
  const std::string_view units = kUnitLists[static_cast<std::size_t>(KindOf(quantity))];
  switch (typed.problem) {
    case TypedProblem::kWrongKind:
      return std::string(typed.unit->name) + " is for " + std::string(KindName(typed.unit->kind)) +
             ", not " + std::string(KindName(KindOf(quantity)));
    case TypedProblem::kOutOfRange:
      return "My numbers reach from about 2.9E-39 to 1.7E38!";
    case TypedProblem::kUnknownUnit:
    case TypedProblem::kNotANumber:
    case TypedProblem::kNone:
      break;
  }
  return "Unknown unit; use " + std::string(units);
}

std::string ConversionText(const TypedValue& typed, Quantity quantity, const NumberFormat& format) {
  std::string value = FormatNumber(typed.number.value, format);
  // " = " already supplies the space before the value.
  if (!value.empty() && value.front() == ' ') value.erase(0, 1);
  std::string text(typed.numberText);
  // The table's spelling is shown, so "80 KM/H" appears as "80 km/h".
  if (typed.unit != nullptr) text.append(" ").append(typed.unit->name);
  return text + " = " + value + " " + std::string(SiUnit(quantity));
}

}  // namespace tutor
