// The pieces of a pad line's check that name what is off: the known slips tried on a copy of the
// line (a sign, a ½ or a 2 left out, a square missing or one too many, a letter or a given's
// number in the wrong place, two of a side that changed places, a unit not converted) until one
// makes the = hold, and the sentences that say so without giving a value. Pure: no screen, no
// key.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "tutor/core/motion_model.h"
#include "tutor/core/pad_check.h"
#include "tutor/core/pad_line.h"
#include "tutor/core/problem.h"
#include "tutor/core/units.h"

namespace tutor::pad_detail {

// A slip found: what it is, where, and the words that point at it.
struct Found {
  LineSlip slip = LineSlip::kNone;
  int side = -1;   // the side of the line it is on; -1 for both
  int node = -1;   // the node changed
  int other = -1;  // a second node (exchanges), or the quantity swapped in (replacements)
  std::optional<Quantity> was;  // a number's quantity (replacements of a given's number)
  std::optional<Quantity> becomes;
  const Unit* unit = nullptr;  // kUnit: the unit the number reads right in, if one alone
};

// The first slip that makes the = after side `link` hold, side by side in `order` (their indices
// in the line). A side that already comes to a value of the problem (`comesToValue`, by the
// order's place) is not searched for a letter or number put in the wrong place, or a unit: there
// such a change would only make it another value.
std::optional<Found> FindSlip(const PadLine& line, int link, const MotionModel& model,
                              const ProblemState& problem, const std::array<int, 2>& order,
                              const std::array<bool, 2>& comesToValue);

// ---- Sentences --------------------------------------------------------------------------------

std::string Join(std::initializer_list<std::string_view> parts);

// Whether a sentence fits the pad's sentence lines.
bool Fits(const std::string& sentence);

// "1st", "2nd", "11th".
std::string Ordinal(int n);

std::string Letter(Quantity q);

// "The right side", or in a line with several = signs "The part after the 2nd =".
std::string SideName(int side, int link, std::size_t sides);

// The sentence of a slip found in `line` (read from `text`), with each node named as typed, or
// where that is too long, by place.
std::string SlipSentence(std::string_view text, const Found& f, const PadLine& line, int link);

}  // namespace tutor::pad_detail
