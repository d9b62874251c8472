#include "tutor/core/pad_check.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/wrap.h"
#include "tutor/core/judge.h"
#include "tutor/core/motion_model.h"
#include "tutor/core/pad_line.h"

namespace tutor {
namespace {

// ---- Whether the two sides of an = can agree ---------------------------------------------------

enum class Decision { kHolds, kFails, kUndecided };

// Work limits: evaluations of a line for the line itself, and for each slip or value it is
// compared with. Running out gives kUndecided, never agreement.
constexpr int kLineBudget = 20000;
constexpr int kTryBudget = 600;
constexpr int kSearchDepth = 48;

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
  if (--budget < 0) return Decision::kUndecided;
  const Evaluated whole = Difference(line, left, right, model.At(box));
  if (!whole.unbounded && !MayBeZero(whole.value, whole.scale)) return Decision::kFails;
  QuantityRanges middle = box;
  for (const Quantity q : dims) middle[Index(q)] = Interval::Point(box[Index(q)].Middle());
  const Evaluated atMiddle = Difference(line, left, right, model.At(middle));
  if (!atMiddle.unbounded && MayBeZero(atMiddle.value, atMiddle.scale)) return Decision::kHolds;
  std::optional<Quantity> widest;
  double widestPart = 0;
  for (const Quantity q : dims) {
    const Interval r = box[Index(q)];
    const double part = r.Width() / std::max(r.Magnitude(), 1e-300);
    if (part > widestPart) {
      widestPart = part;
      widest = q;
    }
  }
  if (!widest || widestPart < 1e-13 || depth == 0) return Decision::kUndecided;
  const Interval r = box[Index(*widest)];
  QuantityRanges lower = box, upper = box;
  lower[Index(*widest)] = {r.lo, r.Middle()};
  upper[Index(*widest)] = {r.Middle(), r.hi};
  const Decision a = Search(line, left, right, model, lower, dims, depth - 1, budget);
  if (a == Decision::kHolds) return a;
  const Decision b = Search(line, left, right, model, upper, dims, depth - 1, budget);
  if (b == Decision::kHolds) return b;
  return a == Decision::kFails && b == Decision::kFails ? Decision::kFails : Decision::kUndecided;
}

Decision Decide(const PadLine& line, int left, int right, const MotionModel& model, int budget) {
  const unsigned used = QuantitiesUsed(line, left) | QuantitiesUsed(line, right);
  std::vector<Quantity> dims;
  for (const Quantity q : kQuantities) {
    if (!model.Independent(q) || model.Ranges()[Index(q)].Width() <= 0) continue;
    bool needed = false;
    for (const Quantity u : kQuantities) {
      if ((used & (1u << Index(u))) && (model.DependsOn(u) & (1u << Index(q)))) needed = true;
    }
    if (needed) dims.push_back(q);
  }
  return Search(line, left, right, model, model.Ranges(), dims, kSearchDepth, budget);
}

// Whether the line's sides agree at every =: the first = that fails, or none.
struct LineDecision {
  Decision decision = Decision::kHolds;
  int link = 0;  // 0-based: the = between sides link and link + 1
  bool unbounded = false;
};

LineDecision DecideLine(const PadLine& line, const MotionModel& model) {
  LineDecision result;
  for (std::size_t k = 0; k + 1 < line.sides.size(); ++k) {
    const Decision d = Decide(line, line.sides[k], line.sides[k + 1], model, kLineBudget);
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

// Whether the link holds whatever the quantities are: a change that makes both sides the same
// (V = U made V = V) is no slip found.
bool HoldsAnyway(const PadLine& line, int left, int right) {
  if ((QuantitiesUsed(line, left) | QuantitiesUsed(line, right)) == 0) return false;
  static const std::array<std::array<double, kQuantityCount>, 2> kElsewhere = {{
      {1.37, 2.71, -3.14, 5.77, 0.83, 1.91},
      {-0.61, 7.3, 1.18, -2.26, 3.9, 0.47},
  }};
  for (const auto& values : kElsewhere) {
    QuantityRanges q;
    for (std::size_t i = 0; i < kQuantityCount; ++i) q[i] = Interval::Point(values[i]);
    const Evaluated d = Difference(line, left, right, q);
    if (d.unbounded || !MayBeZero(d.value, d.scale)) return false;
  }
  return true;
}

// ---- The line's structure ---------------------------------------------------------------------

struct Shape {
  std::vector<int> parent;  // -1 for a side's root and for nodes of no side
  std::vector<int> side;    // which side a node belongs to, -1 for none
};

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

const PadNode& NodeOf(const PadLine& line, int i) {
  return line.nodes[static_cast<std::size_t>(i)];
}

// A term: a side standing alone, or a part of a sum.
bool IsTerm(const PadLine& line, const Shape& shape, int i) {
  const int parent = shape.parent[static_cast<std::size_t>(i)];
  if (parent < 0) return NodeOf(line, i).kind != PadNodeKind::kSum;
  return NodeOf(line, parent).kind == PadNodeKind::kSum;
}

// The nodes of a side, parents before children.
std::vector<int> NodesOf(const PadLine& line, int root) {
  std::vector<int> out = {root};
  for (std::size_t k = 0; k < out.size(); ++k) {
    for (const int child : NodeOf(line, out[k]).children) out.push_back(child);
  }
  return out;
}

// Changes made to a copy of a line: node i becomes a new node over a copy of itself.
int CopyOf(PadLine& line, int i) {
  PadNode copy = line.nodes[static_cast<std::size_t>(i)];
  line.nodes.push_back(std::move(copy));
  return static_cast<int>(line.nodes.size()) - 1;
}

void Wrap(PadLine& line, int i, PadNode outer, std::vector<PadNode> more = {}) {
  const int inner = CopyOf(line, i);
  outer.begin = NodeOf(line, inner).begin;
  outer.end = NodeOf(line, inner).end;
  outer.children.insert(outer.children.begin(), inner);
  for (PadNode& extra : more) {
    line.nodes.push_back(std::move(extra));
    outer.children.push_back(static_cast<int>(line.nodes.size()) - 1);
  }
  line.nodes[static_cast<std::size_t>(i)] = std::move(outer);
}

PadNode Constant(double x) {
  PadNode c;
  c.kind = PadNodeKind::kConstant;
  c.value = x;
  c.range = Interval::Point(x);
  return c;
}

void Negate(PadLine& line, int i) {
  PadNode n;
  n.kind = PadNodeKind::kNegate;
  Wrap(line, i, std::move(n));
}

void Scale(PadLine& line, int i, double by) {
  PadNode product;
  product.kind = PadNodeKind::kProduct;
  product.inverted = {0, 0};
  Wrap(line, i, std::move(product), {Constant(by)});
}

void SquareIt(PadLine& line, int i) {
  PadNode power;
  power.kind = PadNodeKind::kPower;
  power.exponent = 2;
  Wrap(line, i, std::move(power));
}

// ---- Slips ------------------------------------------------------------------------------------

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

class SlipSearch {
 public:
  SlipSearch(const PadLine& line, int link, const MotionModel& model, const ProblemState& problem)
      : line_(line),
        shape_(ShapeOf(line)),
        left_(line.sides[static_cast<std::size_t>(link)]),
        right_(line.sides[static_cast<std::size_t>(link) + 1]),
        link_(link),
        model_(model),
        problem_(problem) {}

  // The first slip that makes the link hold, side by side in `order` (their indices in the
  // line). A side that already comes to a value of the problem (`comesToValue`, by the order's
  // place) is not searched for a letter or number put in the wrong place, or a unit: there such a
  // change would only make it another value.
  std::optional<Found> Find(const std::array<int, 2>& order,
                            const std::array<bool, 2>& comesToValue) {
    for (std::size_t k = 0; k < order.size(); ++k) {
      const int side = order[k];
      if (std::optional<Found> f = TryShapes(side)) return f;
      if (comesToValue[k]) continue;
      if (std::optional<Found> f = TrySwaps(side)) return f;
      if (std::optional<Found> f = TryExchanges(side)) return f;
      if (std::optional<Found> f = TryUnits(side)) return f;
    }
    return std::nullopt;
  }

  const Shape& shape() const { return shape_; }

 private:
  std::optional<Found> TryShapes(int side) {
    for (const LineSlip kind : {LineSlip::kSign, LineSlip::kTwice, LineSlip::kHalf,
                                LineSlip::kSquareMissing, LineSlip::kSquareTooMany}) {
      std::vector<int> nodes = NodesOf(line_, line_.sides[static_cast<std::size_t>(side)]);
      // A sign typed is the likelier slip, and a short term the plainer pointer: sorted so, in
      // place and keeping the order of equals (a few nodes only).
      if (kind == LineSlip::kSign) {
        auto before = [this](int a, int b) {
          const bool ma = MinusTyped(a), mb = MinusTyped(b);
          return ma != mb ? ma : Length(a) < Length(b);
        };
        for (std::size_t k = 1; k < nodes.size(); ++k) {
          for (std::size_t j = k; j > 0 && before(nodes[j], nodes[j - 1]); --j) {
            std::swap(nodes[j], nodes[j - 1]);
          }
        }
      }
      for (const int i : nodes) {
        if (std::optional<Found> f = TryShape(kind, side, i)) return f;
      }
    }
    return std::nullopt;
  }

  bool MinusTyped(int i) const {
    if (NodeOf(line_, i).kind == PadNodeKind::kNegate) return true;
    const int parent = shape_.parent[static_cast<std::size_t>(i)];
    if (parent < 0 || NodeOf(line_, parent).kind != PadNodeKind::kSum) return false;
    const PadNode& sum = NodeOf(line_, parent);
    const auto at = std::find(sum.children.begin(), sum.children.end(), i) - sum.children.begin();
    return sum.inverted[static_cast<std::size_t>(at)];
  }
  std::size_t Length(int i) const { return NodeOf(line_, i).end - NodeOf(line_, i).begin; }

  bool Holds(const PadLine& changed) const {
    return !HoldsAnyway(changed, left_, right_) &&
           Decide(changed, left_, right_, model_, kTryBudget) == Decision::kHolds;
  }

  std::optional<Found> TryShape(LineSlip kind, int side, int i) {
    const PadNode& node = NodeOf(line_, i);
    const int parent = shape_.parent[static_cast<std::size_t>(i)];
    const PadNodeKind parentKind = parent >= 0 ? NodeOf(line_, parent).kind : PadNodeKind::kSum;
    PadLine changed;
    switch (kind) {
      case LineSlip::kSign:
      case LineSlip::kTwice:
      case LineSlip::kHalf:
        if (!IsTerm(line_, shape_, i)) return std::nullopt;
        changed = line_;
        if (kind == LineSlip::kSign) Negate(changed, i);
        if (kind == LineSlip::kTwice) Scale(changed, i, 0.5);
        if (kind == LineSlip::kHalf) Scale(changed, i, 2);
        break;
      case LineSlip::kSquareMissing: {
        // A letter, a number or a bracket, not squared already.
        const bool leaf = node.kind == PadNodeKind::kQuantity || node.kind == PadNodeKind::kNumber;
        const bool bracket =
            node.kind == PadNodeKind::kSum && parent >= 0 && parentKind != PadNodeKind::kSum;
        if ((!leaf && !bracket) || (parent >= 0 && parentKind == PadNodeKind::kPower)) {
          return std::nullopt;
        }
        changed = line_;
        SquareIt(changed, i);
        break;
      }
      case LineSlip::kSquareTooMany:
        if (node.kind != PadNodeKind::kPower || node.exponent != 2) return std::nullopt;
        changed = line_;
        changed.nodes[static_cast<std::size_t>(i)] = NodeOf(line_, node.children[0]);
        break;
      default:
        return std::nullopt;
    }
    if (!Holds(changed)) return std::nullopt;
    Found f;
    f.slip = kind;
    f.side = side;
    f.node = i;
    return f;
  }

  // A letter where another belongs, or a number that is one given's where another given's goes.
  std::optional<Found> TrySwaps(int side) {
    for (const int i : NodesOf(line_, line_.sides[static_cast<std::size_t>(side)])) {
      const PadNode& node = NodeOf(line_, i);
      std::optional<Quantity> was;
      if (node.kind == PadNodeKind::kQuantity) {
        was = node.quantity;
      } else if (node.kind == PadNodeKind::kNumber) {
        was = GivenMatching(node);
        if (!was) continue;
      } else {
        continue;
      }
      for (const Quantity q : kQuantities) {
        if (q == *was || !model_.Fixed(q)) continue;
        if (node.kind == PadNodeKind::kNumber && problem_.statusOf(q) != kGiven) continue;
        PadLine changed = line_;
        PadNode& target = changed.nodes[static_cast<std::size_t>(i)];
        target.kind = PadNodeKind::kQuantity;
        target.quantity = q;
        target.children.clear();
        if (!Holds(changed)) continue;
        Found f;
        f.slip = LineSlip::kSwapped;
        f.side = side;
        f.node = i;
        f.was = was;
        f.becomes = q;
        return f;
      }
    }
    return std::nullopt;
  }

  // Two letters, or two numbers, of one side that have changed places.
  std::optional<Found> TryExchanges(int side) {
    std::vector<int> leaves;
    for (const int i : NodesOf(line_, line_.sides[static_cast<std::size_t>(side)])) {
      const PadNodeKind kind = NodeOf(line_, i).kind;
      if (kind == PadNodeKind::kQuantity || kind == PadNodeKind::kNumber) leaves.push_back(i);
    }
    for (std::size_t a = 0; a < leaves.size(); ++a) {
      for (std::size_t b = a + 1; b < leaves.size(); ++b) {
        const PadNode& x = NodeOf(line_, leaves[a]);
        const PadNode& y = NodeOf(line_, leaves[b]);
        if (x.kind != y.kind) continue;
        if (x.kind == PadNodeKind::kQuantity ? x.quantity == y.quantity : x.value == y.value) {
          continue;
        }
        PadLine changed = line_;
        std::swap(changed.nodes[static_cast<std::size_t>(leaves[a])],
                  changed.nodes[static_cast<std::size_t>(leaves[b])]);
        if (!Holds(changed)) continue;
        Found f;
        f.slip = LineSlip::kSwapped;
        f.node = leaves[a];
        f.other = leaves[b];
        f.side = side;
        return f;
      }
    }
    return std::nullopt;
  }

  // A number typed in another unit than SI, as if its unit had not been converted.
  std::optional<Found> TryUnits(int side) {
    for (const int i : NodesOf(line_, line_.sides[static_cast<std::size_t>(side)])) {
      const PadNode& node = NodeOf(line_, i);
      if (node.kind != PadNodeKind::kNumber || node.unit != nullptr) continue;
      std::vector<const Unit*> tried;
      for (const Unit& unit : Units()) {
        if (unit.IsSi()) continue;
        const bool seen = std::any_of(tried.begin(), tried.end(), [&](const Unit* u) {
          return u->numerator == unit.numerator && u->denominator == unit.denominator;
        });
        if (seen) continue;
        tried.push_back(&unit);
        const double factor =
            static_cast<double>(unit.numerator) / static_cast<double>(unit.denominator);
        PadLine changed = line_;
        PadNode& target = changed.nodes[static_cast<std::size_t>(i)];
        target.value = node.value * factor;
        target.range = node.range * Interval::Point(factor);
        const Unit* named = NamedUnit(unit, target.range);
        if (named == nullptr || !Holds(changed)) continue;
        Found f;
        f.slip = LineSlip::kUnit;
        f.side = side;
        f.node = i;
        f.unit = named;
        return f;
      }
    }
    return std::nullopt;
  }

  // The given whose value a typed number stands for, if one alone.
  std::optional<Quantity> GivenMatching(const PadNode& number) const {
    std::optional<Quantity> found;
    for (const Quantity q : kQuantities) {
      if (problem_.statusOf(q) != kGiven) continue;
      if (!Overlap(number.range, model_.Ranges()[Index(q)])) continue;
      if (found) return std::nullopt;
      found = q;
    }
    return found;
  }

  // Of the units with the factor of `unit`, the one a converted number reads right in: the one
  // of the kind of a quantity whose value the converted number is. None where it is no value of
  // the problem (an intermediate result) or only one of another kind (5 read as 5 g is no
  // displacement).
  const Unit* NamedUnit(const Unit& unit, Interval converted) const {
    std::vector<const Unit*> same;
    for (const Unit& u : Units()) {
      if (u.numerator == unit.numerator && u.denominator == unit.denominator) same.push_back(&u);
    }
    const QuantityRanges values = model_.At(model_.Ranges());
    for (const Quantity q : kQuantities) {
      if (!model_.Fixed(q) || !Overlap(converted, values[Index(q)])) continue;
      for (const Unit* u : same) {
        if (u->kind == KindOf(q)) return u;
      }
    }
    return nullptr;
  }

  const PadLine& line_;
  Shape shape_;
  int left_;
  int right_;
  int link_;
  const MotionModel& model_;
  const ProblemState& problem_;
};

// The quantity a side comes to, if one: a lone letter, or the first value it agrees with.
std::optional<Quantity> SideValue(const PadLine& line, int root, const MotionModel& model) {
  const PadNode& node = NodeOf(line, root);
  if (node.kind == PadNodeKind::kQuantity) return node.quantity;
  for (const Quantity q : kQuantities) {
    if (!model.Fixed(q)) continue;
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

bool HasNumbers(const PadLine& line, int root) {
  for (const int i : NodesOf(line, root)) {
    if (NodeOf(line, i).kind == PadNodeKind::kNumber) return true;
  }
  return false;
}

std::string Join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

// ---- Sentences --------------------------------------------------------------------------------

bool Fits(const std::string& sentence) {
  return text::WrapWords(sentence, kPadSentenceWidth).size() <= kPadSentenceLines;
}

std::string Ordinal(int n) {
  const char* ends[] = {"th", "st", "nd", "rd"};
  const int last = n % 10;
  const char* end = (n % 100 >= 11 && n % 100 <= 13) || last > 3 ? ends[0] : ends[last];
  return Join({std::to_string(n), end});
}

std::string Letter(Quantity q) {
  return std::string(kQuantityLetters[Index(q)]);
}

class Words {
 public:
  Words(std::string_view text, const PadLine& line, const Shape& shape)
      : text_(text), line_(line), shape_(shape) {}

  // The node as typed, blanks cut; `unsigned` drops a sign in front.
  std::string Typed(int i, bool unsignedText = false) const {
    const PadNode& node = NodeOf(line_, i);
    std::string_view t = text_.substr(node.begin, node.end - node.begin);
    while (!t.empty() &&
           (t.front() == ' ' || (unsignedText && (t.front() == '-' || t.front() == '+')))) {
      t.remove_prefix(1);
    }
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
  }

  // "the 2nd term": the place, among its side's terms, of the term that holds `i`.
  std::string TermPlace(int i) const {
    for (int t = i;;) {
      const int parent = shape_.parent[static_cast<std::size_t>(t)];
      if (parent < 0) return "its term";
      const PadNode& p = NodeOf(line_, parent);
      if (p.kind == PadNodeKind::kSum && shape_.parent[static_cast<std::size_t>(parent)] < 0) {
        const auto at = std::find(p.children.begin(), p.children.end(), t) - p.children.begin();
        return Join({"the ", Ordinal(static_cast<int>(at) + 1), " term"});
      }
      t = parent;
    }
  }

 private:
  std::string_view text_;
  const PadLine& line_;
  const Shape& shape_;
};

// "The right side", or in a line with several = signs "The part after the 2nd =".
std::string SideName(int side, int link, std::size_t sides) {
  if (sides == 2) return side == link ? "The left side" : "The right side";
  return Join(
      {side == link ? "The part before the " : "The part after the ", Ordinal(link + 1), " ="});
}

// The sentence of a slip, with each node named as typed, or where that is too long, by place.
std::string SlipSentence(const Found& f, const Words& words, const PadLine& line, int link) {
  const std::string who =
      f.side < 0 ? std::string("The line") : SideName(f.side, link, line.sides.size());
  for (const bool byPlace : {false, true}) {
    auto name = [&](int i, bool unsignedText = false) {
      const std::string typed = words.Typed(i, unsignedText);
      return byPlace && typed.size() > 6 ? words.TermPlace(i) : typed;
    };
    std::string body;
    switch (f.slip) {
      case LineSlip::kSign:
        body = Join({"check the sign of ", name(f.node, true), "."});
        break;
      case LineSlip::kTwice:
        body = Join({name(f.node), " should be half as big (a \xAB left out?)."});
        break;
      case LineSlip::kHalf:
        body = Join({name(f.node), " should be twice as big (a 2 left out?)."});
        break;
      case LineSlip::kSquareMissing:
        body = Join({name(f.node), " should be squared."});
        break;
      case LineSlip::kSquareTooMany:
        body =
            Join({"the square on ", name(NodeOf(line, f.node).children[0]), " is one too many."});
        break;
      case LineSlip::kSwapped:
        if (f.other >= 0) {
          body = Join({name(f.node), " and ", name(f.other), " look swapped."});
        } else if (NodeOf(line, f.node).kind == PadNodeKind::kQuantity) {
          body = Join({name(f.node), " looks like a slip for ", Letter(*f.becomes), "."});
        } else {
          body = Join({name(f.node), " is ", Letter(*f.was), "'s value, where ", Letter(*f.becomes),
                       " goes."});
        }
        break;
      case LineSlip::kUnit:
        body = Join({name(f.node), " looks like ", f.unit->name, ": put it in ",
                     SiUnit(f.unit->kind), "."});
        break;
      case LineSlip::kNone:
        break;
    }
    const std::string sentence = Join({who, " is off: ", body});
    if (Fits(sentence)) return sentence;
  }
  return Join({who, " is off."});
}

std::string AmbiguitySentence(std::string_view text, const std::vector<Ambiguity>& places,
                              const ReadOptions& holding) {
  std::vector<std::string> clauses;
  std::vector<std::string> longer;
  for (const AmbiguityKind kind : {AmbiguityKind::kSeconds, AmbiguityKind::kDivision}) {
    const auto place = std::find_if(places.begin(), places.end(),
                                    [kind](const Ambiguity& a) { return a.kind == kind; });
    if (place == places.end()) continue;
    const std::string whole(text.substr(place->begin, place->end - place->begin));
    if (kind == AmbiguityKind::kSeconds) {
      const std::string number(text.substr(place->begin, place->split - place->begin));
      const std::string seconds = number + (number == "1" ? " second" : " seconds");
      const std::string times = number + " times S";
      const bool s = holding.secondsForS;
      clauses.push_back(whole + " means " + (s ? seconds : times));
      longer.push_back(clauses.back() + ", not " + (s ? times : seconds));
    } else {
      const std::string divisor(text.substr(place->begin + 1, place->end - place->begin - 1));
      const std::string first(text.substr(place->begin + 1, place->split - place->begin - 1));
      const std::string all = "all of " + divisor, alone = first + " alone";
      const bool w = holding.divideWholeProduct;
      clauses.push_back(whole + " divides by " + (w ? all : alone));
      longer.push_back(clauses.back() + ", not by " + (w ? alone : all));
    }
  }
  const std::string one = "It holds if " + (longer.size() == 1 ? longer[0] : "") + ".";
  if (longer.size() == 1 && Fits(one)) return one;
  const std::string both =
      "It holds if " + clauses[0] + (clauses.size() > 1 ? " and " + clauses[1] : "") + ".";
  if (Fits(both)) return both;
  return "It holds in one reading of this line: brackets or * make it plain.";
}

// A factor the equations are written with (the 2 of 2AS, the 0.5 or 1/2 of ½AT²) is exact where
// it is no value of the problem (not within the range of one): 0.5 standing for 0.45 to 0.55
// would let a line off by a tenth pass.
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
    if (!aValue) node.range = Interval::Point(node.value);
  }
  return line;
}

LineVerdict Plain(LineJudgement judgement, std::string sentence) {
  LineVerdict v;
  v.judgement = judgement;
  v.sentence = std::move(sentence);
  return v;
}

}  // namespace

LineVerdict CheckPadLine(std::string_view text, const ProblemState& problem) {
  const ReadResult read = ReadPadLine(text);
  switch (read.problem) {
    case ReadProblem::kEmpty:
      return Plain(LineJudgement::kEmpty, "There is nothing on this line to check.");
    case ReadProblem::kNoEquals:
      return Plain(LineJudgement::kNoEquals,
                   "This line has no = sign, so there is nothing to check.");
    case ReadProblem::kEndsEarly:
      return Plain(LineJudgement::kEndsEarly,
                   "This line stops too soon: something is missing at its end.");
    case ReadProblem::kUnreadable: {
      LineVerdict v =
          Plain(LineJudgement::kUnreadable,
                "I cannot read this line from \"" + std::string(1, text[read.at]) + "\" on.");
      v.at = read.at;
      return v;
    }
    case ReadProblem::kNone:
      break;
  }
  const MotionModel model(problem);
  unsigned used = 0;
  for (const int side : read.line.sides) used |= QuantitiesUsed(read.line, side);
  for (const Quantity q : kQuantities) {
    if ((used & (1u << Index(q))) && !model.Fixed(q)) {
      return Plain(LineJudgement::kNotFixed, "Your data do not fix " + Letter(q) +
                                                 ", so I cannot check a line with " + Letter(q) +
                                                 " in it.");
    }
  }

  // Each reading of the places that read two ways, the plain one first.
  const bool seconds =
      std::any_of(read.line.ambiguities.begin(), read.line.ambiguities.end(),
                  [](const Ambiguity& a) { return a.kind == AmbiguityKind::kSeconds; });
  const bool division =
      std::any_of(read.line.ambiguities.begin(), read.line.ambiguities.end(),
                  [](const Ambiguity& a) { return a.kind == AmbiguityKind::kDivision; });
  std::vector<ReadOptions> readings = {{}};
  if (seconds) readings.push_back({true, false});
  if (division) {
    const std::size_t n = readings.size();
    for (std::size_t i = 0; i < n; ++i) readings.push_back({readings[i].secondsForS, true});
  }
  const PadLine line = WithExactFactors(read.line, model);
  const LineDecision plain = DecideLine(line, model);
  std::optional<ReadOptions> holding;
  bool anotherFails = false;
  for (std::size_t i = 1; i < readings.size(); ++i) {
    const LineDecision d =
        DecideLine(WithExactFactors(ReadPadLine(text, readings[i]).line, model), model);
    if (d.decision == Decision::kHolds && !holding) holding = readings[i];
    if (d.decision == Decision::kFails) anotherFails = true;
  }
  if (plain.decision == Decision::kHolds) {
    if (anotherFails) {
      return Plain(LineJudgement::kAmbiguous,
                   AmbiguitySentence(text, read.line.ambiguities, readings[0]));
    }
    return Plain(LineJudgement::kTrue, read.line.sides.size() == 2
                                           ? "True: both sides agree, to the figures you typed."
                                           : "True: every part agrees, to the figures you typed.");
  }
  if (holding) {
    return Plain(LineJudgement::kAmbiguous,
                 AmbiguitySentence(text, read.line.ambiguities, *holding));
  }
  if (plain.decision == Decision::kUndecided) {
    return Plain(LineJudgement::kUndecided,
                 plain.unbounded ? "I cannot tell: this line divides by something that may be zero."
                                 : "I cannot tell whether this line holds for this problem.");
  }
  if (problem.laterTime || problem.otherMomentValue) {
    const MotionModel other(problem, true);
    if (DecideLine(WithExactFactors(read.line, other), other).decision == Decision::kHolds) {
      return Plain(LineJudgement::kOtherMoment,
                   "This holds at the other moment the data allow, not the one I take.");
    }
  }

  // Off: the side, and the slip if one fits.
  const int link = plain.link;
  const int left = line.sides[static_cast<std::size_t>(link)];
  const int right = line.sides[static_cast<std::size_t>(link) + 1];
  const std::optional<Quantity> leftIs = SideValue(line, left, model);
  const std::optional<Quantity> rightIs = SideValue(line, right, model);
  // The side likelier to hold the slip first: one with typed numbers that comes to no value of
  // the problem, else the longer.
  auto isPlain = [&](int root, bool comesToValue) {
    return comesToValue || !HasNumbers(line, root);
  };
  const bool leftPlain = isPlain(left, leftIs.has_value());
  const bool rightPlain = isPlain(right, rightIs.has_value());
  const std::size_t leftLength = NodeOf(line, left).end - NodeOf(line, left).begin;
  const std::size_t rightLength = NodeOf(line, right).end - NodeOf(line, right).begin;
  const bool rightFirst = leftPlain != rightPlain ? leftPlain : rightLength > leftLength;
  const std::array<int, 2> order =
      rightFirst ? std::array<int, 2>{link + 1, link} : std::array<int, 2>{link, link + 1};
  const std::array<bool, 2> valued =
      rightFirst ? std::array<bool, 2>{rightIs.has_value(), leftIs.has_value()}
                 : std::array<bool, 2>{leftIs.has_value(), rightIs.has_value()};
  SlipSearch search(line, link, model, problem);
  LineVerdict v;
  v.judgement = LineJudgement::kOff;
  v.link = link + 1;
  if (const std::optional<Found> found = search.Find(order, valued)) {
    v.slip = found->slip;
    v.side = found->side < 0 ? LineSide::kBoth
                             : (found->side == link ? LineSide::kLeft : LineSide::kRight);
    const Words words(text, line, search.shape());
    v.sentence = SlipSentence(*found, words, line, link);
    return v;
  }
  const std::size_t sides = line.sides.size();
  if (leftIs.has_value() != rightIs.has_value()) {
    const int off = leftIs ? link + 1 : link;
    v.side = leftIs ? LineSide::kRight : LineSide::kLeft;
    v.sentence = SideName(off, link, sides) + " is off: it comes to none of this problem's values.";
    if (!Fits(v.sentence)) v.sentence = SideName(off, link, sides) + " is off.";
  } else if (leftIs) {
    v.side = LineSide::kBoth;
    v.sentence = sides == 2 ? "The sides differ: the left comes to " + Letter(*leftIs) +
                                  ", the right to " + Letter(*rightIs) + "."
                            : "At the " + Ordinal(link + 1) + " =, one part comes to " +
                                  Letter(*leftIs) + ", the other to " + Letter(*rightIs) + ".";
  } else {
    v.sentence = sides == 2 ? "The sides differ, and neither comes to a value of this problem."
                            : "At the " + Ordinal(link + 1) +
                                  " =, the parts differ, and neither is a value of this problem.";
  }
  return v;
}

}  // namespace tutor
