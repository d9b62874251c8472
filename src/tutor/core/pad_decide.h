// The pieces of a pad line's check that decide whether its sides agree: the line's structure
// (each node's parent and side), and a search over the givens' ranges that says, for one = or all
// of them, whether it holds for some values within the typed figures, fails for all, or cannot be
// told within a work limit. Pure: no screen, no key.
#pragma once

#include <optional>
#include <vector>

#include "tutor/core/motion_model.h"
#include "tutor/core/pad_line.h"
#include "tutor/core/problem.h"

namespace tutor::pad_detail {

// ---- The line's structure ---------------------------------------------------------------------

struct Shape {
  std::vector<int> parent;  // -1 for a side's root and for nodes of no side
  std::vector<int> side;    // which side a node belongs to, -1 for none
};

Shape ShapeOf(const PadLine& line);

inline const PadNode& NodeOf(const PadLine& line, int i) {
  return line.nodes[static_cast<std::size_t>(i)];
}

// A term: a side standing alone, or a part of a sum.
bool IsTerm(const PadLine& line, const Shape& shape, int i);

// The nodes of a side, parents before children.
std::vector<int> NodesOf(const PadLine& line, int root);

bool HasNumbers(const PadLine& line, int root);

// ---- Whether the two sides of an = can agree ---------------------------------------------------

enum class Decision { kHolds, kFails, kUndecided };

// The work limit of a decision for each slip or value a side is compared with, in evaluations of
// the line (a whole line has more). Running out gives kUndecided, never agreement.
inline constexpr int kTryBudget = 600;

// Whether the sides `left` and `right` agree for some givens within the model's ranges and some
// typed numbers within theirs, in at most `budget` evaluations.
Decision Decide(const PadLine& line, int left, int right, const MotionModel& model, int budget);

// Whether the line's sides agree at every =: the first = that fails, or none.
struct LineDecision {
  Decision decision = Decision::kHolds;
  int link = 0;  // 0-based: the = between sides link and link + 1
  bool unbounded = false;
};

LineDecision DecideLine(const PadLine& line, const MotionModel& model);

// Whether the link holds whatever the quantities are: a change that makes both sides the same
// (V = U made V = V) is no slip found.
bool HoldsAnyway(const PadLine& line, int left, int right);

// The quantity a side comes to, if one: a lone letter, or the first value it agrees with.
std::optional<Quantity> SideValue(const PadLine& line, int root, const MotionModel& model);

// A factor the equations are written with (the 2 of 2AS, the 0.5 or 1/2 of ½AT²) is exact where
// it is no value of the problem (not within the range of one): 0.5 standing for 0.45 to 0.55
// would let a line off by a tenth pass.
PadLine WithExactFactors(PadLine line, const MotionModel& model);

}  // namespace tutor::pad_detail
