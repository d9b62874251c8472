/*
 * Decides whether the sides of a line can be equal, by interval arithmetic over the ranges of the
 * givens. DecideLine takes the = signs from left to right and calls Decide for each, which picks
 * the givens that matter and lets Search halve their ranges until the answer is plain or the
 * budget is spent. SideValue runs the same decision against a single letter, and WithExactFactors
 * prepares a line beforehand by narrowing its formula factors. Nodes are named by index, so a
 * copied line keeps the same names.
 */
#include "tutor/core/pad_decide.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace tutor::pad_detail {
namespace {

// The work limit of a whole line's decision, in evaluations; running out gives kUndecided.
constexpr int kLineBudget = 20000;
// Counts the halvings along one path of the recursion, over all givens together.
constexpr int kSearchDepth = 48;

// The scale is the larger of the two sides', since a difference near zero says nothing of the size
// of the numbers it came from.
Evaluated Difference(const PadLine& line, int left, int right, const QuantityRanges& q) {
  const Evaluated l = Evaluate(line, left, q);
  const Evaluated r = Evaluate(line, right, q);
  return {l.value - r.value, std::max(l.scale, r.scale), l.unbounded || r.unbounded};
}

// Whether left = right for some givens within `box` (the model's independent ranges, split along
// `dims`) and some typed numbers within their ranges. Each typed number stands once in the line,
// so with the givens at one point the evaluation's range is exactly the set of values the typed
// numbers can give: a range that reaches zero there is a point where the line holds. A part whose
// range cannot reach zero is refused; the rest is halved along its widest given.
Decision Search(const PadLine& line, int left, int right, const MotionModel& model,
                const QuantityRanges& box, const std::vector<Quantity>& dims, int depth,
                int& budget) {
  // The whole recursion shares the budget, so what the lower half spends is gone for the upper.
  // One unit pays for one box, which takes up to two differences.
  if (--budget < 0) return Decision::kUndecided;
  const Evaluated whole = Difference(line, left, right, model.At(box));
  // An unbounded range proves nothing, so it cannot refuse the box.
  if (!whole.unbounded && !MayBeZero(whole.value, whole.scale)) return Decision::kFails;
  QuantityRanges middle = box;
  for (const Quantity q : dims) middle[Index(q)] = Interval::Point(box[Index(q)].Middle());
  const Evaluated atMiddle = Difference(line, left, right, model.At(middle));
  if (!atMiddle.unbounded && MayBeZero(atMiddle.value, atMiddle.scale)) return Decision::kHolds;
  std::optional<Quantity> widest;
  double widestPart = 0;
  for (const Quantity q : dims) {
    const Interval r = box[Index(q)];
    // Relative width lets givens of different sizes compete: 2..3 counts 1/3 and 100..110 about
    // 0.09, so the first is halved. The floor avoids dividing by zero for 0..0.
    const double part = r.Width() / std::max(r.Magnitude(), 1e-300);
    if (part > widestPart) {
      widestPart = part;
      widest = q;
    }
  }
  // Zero is still possible but was not confirmed at the middle, hence undecided and not failed.
  if (!widest || widestPart < 1e-13 || depth == 0) return Decision::kUndecided;
  const Interval r = box[Index(*widest)];
  QuantityRanges lower = box, upper = box;
  // The halves share the middle, so no value is lost between them: 2..4 becomes 2..3 and 3..4.
  lower[Index(*widest)] = {r.lo, r.Middle()};
  upper[Index(*widest)] = {r.Middle(), r.hi};
  const Decision a = Search(line, left, right, model, lower, dims, depth - 1, budget);
  if (a == Decision::kHolds) return a;
  const Decision b = Search(line, left, right, model, upper, dims, depth - 1, budget);
  if (b == Decision::kHolds) return b;
  return a == Decision::kFails && b == Decision::kFails ? Decision::kFails : Decision::kUndecided;
}

}  // namespace

// The budget is taken by value, so every decision starts with its full amount.
Decision Decide(const PadLine& line, int left, int right, const MotionModel& model, int budget) {
  const unsigned used = QuantitiesUsed(line, left) | QuantitiesUsed(line, right);
  std::vector<Quantity> dims;
  for (const Quantity q : kQuantities) {
    if (!model.Independent(q) || model.Ranges()[Index(q)].Width() <= 0) continue;
    bool needed = false;
    for (const Quantity u : kQuantities) {
      // A given matters if a quantity in the line depends on it, even where its own letter is not
      // typed.
      if ((used & (1u << Index(u))) && (model.DependsOn(u) & (1u << Index(q)))) needed = true;
    }
    if (needed) dims.push_back(q);
  }
  return Search(line, left, right, model, model.Ranges(), dims, kSearchDepth, budget);
}

Shape ShapeOf(const PadLine& line) {
  Shape shape;
  shape.parent.assign(line.nodes.size(), -1);
  shape.side.assign(line.nodes.size(), -1);
  for (std::size_t s = 0; s < line.sides.size(); ++s) {
    std::vector<int> open = {line.sides[s]};
    while (!open.empty()) {
      const int node = open.back();
      open.pop_back();
      shape.side[static_cast<std::size_t>(node)] = static_cast<int>(s);
      for (const int child : line.nodes[static_cast<std::size_t>(node)].children) {
        shape.parent[static_cast<std::size_t>(child)] = node;
        open.push_back(child);
      }
    }
  }
  return shape;
}

// In V = U + AT, the terms are V, U and the product AT; the sum itself and the A and T inside the
// product are not.
bool IsTerm(const PadLine& line, const Shape& shape, int i) {
  const int parent = shape.parent[static_cast<std::size_t>(i)];
  if (parent < 0) return NodeOf(line, i).kind != PadNodeKind::kSum;
  return NodeOf(line, parent).kind == PadNodeKind::kSum;
}

std::vector<int> NodesOf(const PadLine& line, int root) {
  std::vector<int> out = {root};
  // The list grows while it is walked, so the loop goes by index and reads the size anew.
  for (std::size_t k = 0; k < out.size(); ++k) {
    for (const int child : NodeOf(line, out[k]).children) out.push_back(child);
  }
  return out;
}

// A ½ sign is a kConstant and does not count.
bool HasNumbers(const PadLine& line, int root) {
  for (const int i : NodesOf(line, root)) {
    if (NodeOf(line, i).kind == PadNodeKind::kNumber) return true;
  }
  return false;
}

LineDecision DecideLine(const PadLine& line, const MotionModel& model) {
  LineDecision result;
  for (std::size_t k = 0; k + 1 < line.sides.size(); ++k) {
    const Decision d = Decide(line, line.sides[k], line.sides[k + 1], model, kLineBudget);
    // One = that cannot hold settles the line, even after an undecided one. Otherwise the first
    // undecided = is the one remembered.
    if (d == Decision::kFails) return {d, static_cast<int>(k), false};
    if (d == Decision::kUndecided && result.decision == Decision::kHolds) {
      result = {d, static_cast<int>(k), false};
    }
  }
  if (result.decision == Decision::kUndecided) {
    const int k = result.link;
    result.unbounded =
        Difference(line, line.sides[static_cast<std::size_t>(k)],
                   line.sides[static_cast<std::size_t>(k) + 1], model.At(model.Ranges()))
            .unbounded;
  }
  return result;
}

bool HoldsAnyway(const PadLine& line, int left, int right) {
  if ((QuantitiesUsed(line, left) | QuantitiesUsed(line, right)) == 0) return false;
  static const std::array<std::array<double, kQuantityCount>, 2> kElsewhere = {{
      {1.37, 2.71, -3.14, 5.77, 0.83, 1.91},
      {-0.61, 7.3, 1.18, -2.26, 3.9, 0.47},
  }};
  // These values bypass the model, so sides that agree merely through this problem's values are
  // told apart. Both points must agree, as one could match by chance.
  for (const auto& values : kElsewhere) {
    QuantityRanges q;
    for (std::size_t i = 0; i < kQuantityCount; ++i) q[i] = Interval::Point(values[i]);
    const Evaluated d = Difference(line, left, right, q);
    if (d.unbounded || !MayBeZero(d.value, d.scale)) return false;
  }
  return true;
}

std::optional<Quantity> SideValue(const PadLine& line, int root, const MotionModel& model) {
  const PadNode& node = NodeOf(line, root);
  if (node.kind == PadNodeKind::kQuantity) return node.quantity;
  for (const Quantity q : kQuantities) {
    if (!model.Fixed(q)) continue;
    // The letter goes at the end of a copy, which keeps the existing indices, `root` included,
    // valid. An undecided comparison counts as no match.
    PadLine withValue = line;
    PadNode letter;
    letter.kind = PadNodeKind::kQuantity;
    letter.quantity = q;
    withValue.nodes.push_back(letter);
    const int at = static_cast<int>(withValue.nodes.size()) - 1;
    if (Decide(withValue, root, at, model, kTryBudget) == Decision::kHolds) return q;
  }
  return std::nullopt;
}

PadLine WithExactFactors(PadLine line, const MotionModel& model) {
  const Shape shape = ShapeOf(line);
  const QuantityRanges values = model.At(model.Ranges());
  for (std::size_t i = 0; i < line.nodes.size(); ++i) {
    PadNode& node = line.nodes[i];
    if (node.kind != PadNodeKind::kNumber || !node.formulaFactor) continue;
    const int parent = shape.parent[i];
    if (parent < 0 || NodeOf(line, parent).kind != PadNodeKind::kProduct) continue;
    const bool aValue = std::any_of(kQuantities.begin(), kQuantities.end(), [&](Quantity q) {
      return model.Fixed(q) && values[Index(q)].Contains(node.value);
    });
    // The 2 of 2AS, typed as 1.5..2.5, becomes exactly 2. It keeps its range if the data give S as
    // 2, or if it stands alone or directly in a sum.
    if (!aValue) node.range = Interval::Point(node.value);
  }
  return line;
}

}  // namespace tutor::pad_detail
