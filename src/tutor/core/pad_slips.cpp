/*
 * Searches one side of an equation at a time for a single small change that makes two neighbouring
 * sides agree, then words that change as a sentence for the pad. Each candidate is made on a copy
 * of the line and put to Decide; the first that holds is returned, so the order of the tries is
 * also the order of preference. A Found carries node indices of the unchanged line, which the
 * wording step uses to get back to the typed text. It must therefore be given the same line and
 * text that were searched.
 */
#include "tutor/core/pad_slips.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/wrap.h"
#include "tutor/core/pad_check.h"
#include "tutor/core/pad_decide.h"

namespace tutor::pad_detail {
namespace {

// Changes made to a copy of a line: node i becomes a new node over a copy of itself.
int CopyOf(PadLine& line, int i) {
  // The copy keeps its child indices, so the subtree below is shared, not duplicated. The push may
  // move the whole vector, so a reference into line.nodes taken before this call must not be used
  // after it.
  PadNode copy = line.nodes[static_cast<std::size_t>(i)];
  line.nodes.push_back(std::move(copy));
  return static_cast<int>(line.nodes.size()) - 1;
}

// Puts `outer` into slot i itself, so the parent's child list and line.sides, which hold i, see
// the change without being edited. With 10 nodes and i = 3, the old node 3 is copied to slot 10, a
// factor in `more` goes to slot 11, and slot 3 becomes `outer` with children {10, 11}. The caller
// fills `inverted` where the kind needs it.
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

// The range is the single point x, so a factor put in this way brings no rounding width of its
// own.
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
  // One entry per child: the wrapped node and the factor. Wrap adds the children but leaves
  // `inverted` alone, so the two must be kept in step here.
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

class SlipSearch {
 public:
  // `link` counts the = signs from 0 and joins sides link and link + 1, so both must exist. The
  // line, model and problem are held by reference and must outlive the search.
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
    // The first side in `order` goes through all its tries before the second is looked at.
    // `comesToValue` is read by k, the place in `order`, and not by the side's index.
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

 private:
  std::optional<Found> TryShapes(int side) {
    // Each kind is tried on the whole side before the next kind, so a sign slip anywhere wins over
    // a factor left out.
    for (const LineSlip kind : {LineSlip::kSign, LineSlip::kTwice, LineSlip::kHalf,
                                LineSlip::kSquareMissing, LineSlip::kSquareTooMany}) {
      // Fetched anew for each kind, so that the sorting done for signs does not carry over to the
      // others.
      std::vector<int> nodes = NodesOf(line_, line_.sides[static_cast<std::size_t>(side)]);
      // A sign typed is the likelier slip, and a short term the plainer pointer: sorted so, in
      // place and keeping the order of equals (a few nodes only).
      if (kind == LineSlip::kSign) {
        // In U - AT the term AT comes before U, since its minus was typed, although it is the
        // longer of the two.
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

  // A minus belongs to a node either as a kNegate of its own or as the `inverted` mark its parent
  // sum keeps at the child's place.
  bool MinusTyped(int i) const {
    if (NodeOf(line_, i).kind == PadNodeKind::kNegate) return true;
    const int parent = shape_.parent[static_cast<std::size_t>(i)];
    if (parent < 0 || NodeOf(line_, parent).kind != PadNodeKind::kSum) return false;
    const PadNode& sum = NodeOf(line_, parent);
    const auto at = std::find(sum.children.begin(), sum.children.end(), i) - sum.children.begin();
    return sum.inverted[static_cast<std::size_t>(at)];
  }
  std::size_t Length(int i) const { return NodeOf(line_, i).end - NodeOf(line_, i).begin; }

  // left_ and right_ still name the right roots in `changed`, because every change is made in the
  // node's own slot. HoldsAnyway gets no model, so it judges the sides apart from the problem's
  // values; a change it accepts would say nothing about this problem. Any decision but kHolds,
  // within the budget, counts as no.
  bool Holds(const PadLine& changed) const {
    return !HoldsAnyway(changed, left_, right_) &&
           Decide(changed, left_, right_, model_, kTryBudget) == Decision::kHolds;
  }

  std::optional<Found> TryShape(LineSlip kind, int side, int i) {
    const PadNode& node = NodeOf(line_, i);
    const int parent = shape_.parent[static_cast<std::size_t>(i)];
    // A side's root has no parent and is treated as if it stood in a sum.
    const PadNodeKind parentKind = parent >= 0 ? NodeOf(line_, parent).kind : PadNodeKind::kSum;
    PadLine changed;
    switch (kind) {
      case LineSlip::kSign:
      case LineSlip::kTwice:
      case LineSlip::kHalf:
        if (!IsTerm(line_, shape_, i)) return std::nullopt;
        changed = line_;
        if (kind == LineSlip::kSign) Negate(changed, i);
        // The slip says how the typed term is wrong and the factor undoes it: AT² typed for ½AT²
        // is twice too big, so 0.5 is tried; AS typed for 2AS is half as big as it should be, so 2
        // is tried.
        if (kind == LineSlip::kTwice) Scale(changed, i, 0.5);
        if (kind == LineSlip::kHalf) Scale(changed, i, 2);
        break;
      case LineSlip::kSquareMissing: {
        // A letter, a number or a bracket, not squared already.
        const bool leaf = node.kind == PadNodeKind::kQuantity || node.kind == PadNodeKind::kNumber;
        // A sum inside something other than a sum, such as V + U in 2(V + U). A sum that is the
        // whole side is left out.
        const bool bracket =
            node.kind == PadNodeKind::kSum && parent >= 0 && parentKind != PadNodeKind::kSum;
        // Whatever stands directly under a power is skipped, whatever its exponent.
        if ((!leaf && !bracket) || (parent >= 0 && parentKind == PadNodeKind::kPower)) {
          return std::nullopt;
        }
        changed = line_;
        SquareIt(changed, i);
        break;
      }
      case LineSlip::kSquareTooMany:
        // Cubes and other powers are left alone, since dropping them would undo more than a
        // square.
        if (node.kind != PadNodeKind::kPower || node.exponent != 2) return std::nullopt;
        changed = line_;
        // The base's content takes the power's slot, so T² becomes T for the parent. The base's
        // old slot stays in the vector with nothing pointing to it from here.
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
        // A number takes part only when it matches exactly one given; otherwise the sentence could
        // not say whose value it is.
        was = GivenMatching(node);
        if (!was) continue;
      } else {
        continue;
      }
      for (const Quantity q : kQuantities) {
        if (q == *was || !model_.Fixed(q)) continue;
        // A letter may become any fixed quantity, but a number only another given. With U = 20 and
        // V = 30 given, a 20 typed where V belongs is tried as V.
        if (node.kind == PadNodeKind::kNumber && problem_.statusOf(q) != kGiven) continue;
        PadLine changed = line_;
        PadNode& target = changed.nodes[static_cast<std::size_t>(i)];
        // The node turns into a letter even if it was a number, so its value now comes from the
        // model's range for q.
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
        // Letters change places with letters and numbers with numbers. Equal ones are passed over
        // below, as exchanging them changes nothing.
        if (x.kind != y.kind) continue;
        if (x.kind == PadNodeKind::kQuantity ? x.quantity == y.quantity : x.value == y.value) {
          continue;
        }
        PadLine changed = line_;
        // Whole nodes are exchanged, text places included. That does no harm, as `changed` is used
        // for the decision alone and the Found names the slots of the original line.
        std::swap(changed.nodes[static_cast<std::size_t>(leaves[a])],
                  changed.nodes[static_cast<std::size_t>(leaves[b])]);
        if (!Holds(changed)) continue;
        Found f;
        f.slip = LineSlip::kSwapped;
        f.node = leaves[a];
        // `other` being set is what tells an exchange from a replacement when the sentence is
        // written.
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
      // A number typed with a unit has been converted already, so only bare numbers are tried.
      if (node.kind != PadNodeKind::kNumber || node.unit != nullptr) continue;
      std::vector<const Unit*> tried;
      for (const Unit& unit : Units()) {
        if (unit.IsSi()) continue;
        const bool seen = std::any_of(tried.begin(), tried.end(), [&](const Unit* u) {
          return u->numerator == unit.numerator && u->denominator == unit.denominator;
        });
        // Units with the same factor give the same converted number, so one trial per factor is
        // enough; NamedUnit then looks through all units of that factor for the name.
        if (seen) continue;
        tried.push_back(&unit);
        const double factor =
            static_cast<double>(unit.numerator) / static_cast<double>(unit.denominator);
        PadLine changed = line_;
        PadNode& target = changed.nodes[static_cast<std::size_t>(i)];
        target.value = node.value * factor;
        // The range must be scaled with the value. A bare 5 stands for 4.5 to 5.5; read as minutes
        // it becomes 300 s, with the range 270 to 330.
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
      // A second match makes the number ambiguous: with U and V both given as 20, a typed 20
      // belongs to neither.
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
      // Fixed is asked here, not kGiven, so a quantity that was worked out can name the unit too.
      // If no unit in `same` has this quantity's kind, the next quantity is tried.
      if (!model_.Fixed(q) || !Overlap(converted, values[Index(q)])) continue;
      for (const Unit* u : same) {
        if (u->kind == KindOf(q)) return u;
      }
    }
    return nullptr;
  }

  const PadLine& line_;
  // Describes line_ only. Nodes added to a changed copy have no entry here, so parents are looked
  // up for the original indices.
  Shape shape_;
  // Root nodes, as indices into nodes; the `side` arguments above are indices into line.sides
  // instead.
  int left_;
  int right_;
  int link_;
  const MotionModel& model_;
  const ProblemState& problem_;
};

// The words that name a node of the line: as typed, or by its term's place.
class Words {
 public:
  // `text` must be the very text the line was read from, as the nodes' begin and end count
  // characters in it. All three are kept as views or references.
  Words(std::string_view text, const PadLine& line, const Shape& shape)
      : text_(text), line_(line), shape_(shape) {}

  // The node as typed, blanks cut; `unsigned` drops a sign in front.
  std::string Typed(int i, bool unsignedText = false) const {
    const PadNode& node = NodeOf(line_, i);
    std::string_view t = text_.substr(node.begin, node.end - node.begin);
    // Blanks and signs may alternate, so both go in one loop: "- U" becomes "U" when the sign is
    // to be dropped.
    while (!t.empty() &&
           (t.front() == ' ' || (unsignedText && (t.front() == '-' || t.front() == '+')))) {
      t.remove_prefix(1);
    }
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
  }

  // "the 2nd term": the place, among its side's terms, of the term that holds `i`.
  std::string TermPlace(int i) const {
    // Climbs until the parent is the sum at the root of the side; a sum inside brackets is passed
    // through. For T in U + AT the climb goes from T to AT, the second child of the root, giving
    // "the 2nd term". A side that is no sum has no places to count and ends at "its term".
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

}  // namespace

// Returns nothing when no single change makes the link hold. `order` holds indices into
// line.sides.
std::optional<Found> FindSlip(const PadLine& line, int link, const MotionModel& model,
                              const ProblemState& problem, const std::array<int, 2>& order,
                              const std::array<bool, 2>& comesToValue) {
  return SlipSearch(line, link, model, problem).Find(order, comesToValue);
}

// ---- Sentences --------------------------------------------------------------------------------

std::string Join(std::initializer_list<std::string_view> parts) {
  // The parts may view temporaries such as Ordinal's result: those live until the caller's full
  // expression ends, and the text is copied here.
  std::string out;
  for (const std::string_view part : parts) out.append(part);
  return out;
}

// Measured after word wrapping, since breaking at words can take more lines than the character
// count suggests.
bool Fits(const std::string& sentence) {
  return text::WrapWords(sentence, kPadSentenceWidth).size() <= kPadSentenceLines;
}

// 11 to 13 take "th" whatever their last digit, also in 111; so 1st, 12th, 22nd, 111th. `n` must
// not be negative, or the remainder would index before the table.
std::string Ordinal(int n) {
  const char* ends[] = {"th", "st", "nd", "rd"};
  const int last = n % 10;
  const char* end = (n % 100 >= 11 && n % 100 <= 13) || last > 3 ? ends[0] : ends[last];
  return Join({std::to_string(n), end});
}

std::string Letter(Quantity q) {
  return std::string(kQuantityLetters[Index(q)]);
}

// In T = (V - U) / A = 4, link 1 with side 1 gives "The part before the 2nd =", and side 2 "The
// part after the 2nd =".
std::string SideName(int side, int link, std::size_t sides) {
  if (sides == 2) return side == link ? "The left side" : "The right side";
  return Join(
      {side == link ? "The part before the " : "The part after the ", Ordinal(link + 1), " ="});
}

std::string SlipSentence(std::string_view text, const Found& f, const PadLine& line, int link) {
  const Shape shape = ShapeOf(line);
  const Words words(text, line, shape);
  const std::string who =
      f.side < 0 ? std::string("The line") : SideName(f.side, link, line.sides.size());
  // The first pass quotes the nodes as typed. If that does not fit the pad, the second names those
  // longer than 6 characters by their term's place, and if that is still too long the sentence
  // only says which side is off.
  for (const bool byPlace : {false, true}) {
    auto name = [&](int i, bool unsignedText = false) {
      const std::string typed = words.Typed(i, unsignedText);
      return byPlace && typed.size() > 6 ? words.TermPlace(i) : typed;
    };
    std::string body;
    switch (f.slip) {
      case LineSlip::kSign:
        // The sign is cut from the name, as it is the very thing in doubt.
        body = Join({"check the sign of ", name(f.node, true), "."});
        break;
      case LineSlip::kTwice:
        // \xAB is the one-half sign in code page 437. The blank after it also ends the hex escape,
        // which would take in any hex digit that followed.
        body = Join({name(f.node), " should be half as big (a \xAB left out?)."});
        break;
      case LineSlip::kHalf:
        body = Join({name(f.node), " should be twice as big (a 2 left out?)."});
        break;
      case LineSlip::kSquareMissing:
        body = Join({name(f.node), " should be squared."});
        break;
      case LineSlip::kSquareTooMany:
        // Names the base, not the power, so that the text reads "the square on T" and not "the
        // square on T²".
        body =
            Join({"the square on ", name(NodeOf(line, f.node).children[0]), " is one too many."});
        break;
      case LineSlip::kSwapped:
        if (f.other >= 0) {
          body = Join({name(f.node), " and ", name(f.other), " look swapped."});
        } else if (NodeOf(line, f.node).kind == PadNodeKind::kQuantity) {
          // `becomes` is set for a replacement, and `was` as well; an exchange sets neither, so
          // `other` has to be tested first.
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

}  // namespace tutor::pad_detail
