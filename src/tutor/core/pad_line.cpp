/*
 * Turns the text of a line into a tree of nodes and evaluates such trees over ranges of values.
 * Reader moves one cursor through the text, with a method for each level of the grammar: Sum calls
 * Term, Term calls Factor, Factor calls Primary, and Primary goes back to Sum for brackets. They
 * append nodes to one vector, children before parents, and hand back indices, or -1 on failure.
 * Places with two meanings are noted in the line and settled by the options. Eval later walks the
 * tree, gathering a scale and an unbounded mark on the way.
 */
#include "tutor/core/pad_line.h"

#include <algorithm>
#include <string>

#include "text/ascii.h"
#include "tutor/core/numbers.h"

namespace tutor {
namespace {

// The code page 437 signs ½, ² and √. As char constants they compare equal to characters of the
// text whether char is signed or not.
constexpr char kHalfSign = '\xAB';
constexpr char kSquareSign = '\xFD';
constexpr char kRootSign = '\xFB';

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A zero byte is skipped like a space, so zeros after the text are not reported as unreadable.
bool IsBlank(char c) {
  return c == ' ' || c == '\0';
}

bool IsQuantityLetter(char c) {
  const char u = text::Upper(c);
  return u == 'A' || u == 'U' || u == 'V' || u == 'S' || u == 'T';
}

bool IsTimes(char c) {
  return c == '*' || c == 'x' || c == 'X';
}

// A unit's name as it may be typed: as shown, and with the squared second as "2" or "^2".
struct UnitMatch {
  // Null if nothing matched. The length counts typed characters, so a squared unit typed with "^2"
  // is one longer than its name.
  const Unit* unit = nullptr;
  std::size_t length = 0;
};

// Needs `at` to be no more than the text's size, as the subtraction is unsigned. Case is ignored.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view name) {
  if (text.size() - at < name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (text::Upper(text[at + i]) != text::Upper(name[i])) return false;
  }
  return true;
}

UnitMatch LongestUnit(std::string_view text, std::size_t at) {
  UnitMatch best;
  for (const Unit& unit : Units()) {
    std::string forms[3] = {std::string(unit.name), {}, {}};
    if (unit.name.ends_with(kSquareSign)) {
      const std::string stem(unit.name.substr(0, unit.name.size() - 1));
      forms[1] = stem + "2";
      forms[2] = stem + "^2";
    }
    for (const std::string& form : forms) {
      // The longest form wins, and on equal length the earlier unit. Were m/s taken from m/s2, the
      // digit left over would make the check below refuse it.
      if (form.empty() || form.size() <= best.length || !MatchesAt(text, at, form)) continue;
      best = {&unit, form.size()};
    }
  }
  if (best.unit == nullptr) return best;
  // A unit ends where the word does: "5 mx" is no unit, but "5 m x 2" is 5 m times 2.
  const std::size_t after = at + best.length;
  if (after < text.size()) {
    const char next = text[after];
    // An x right after the name passes as a times sign, so 5 mx2 is 5 m times 2. A refused match
    // is not replaced by a shorter one.
    if (IsDigit(next) || (IsLetter(next) && !IsTimes(next))) return {};
  }
  return best;
}

// Good for one call of Read, which moves the finished line out. After a failure the methods return
// -1 up to Read, which then hands out no line.
class Reader {
 public:
  Reader(std::string_view text, const ReadOptions& options) : text_(text), options_(options) {}

  ReadResult Read() {
    ReadResult result;
    Skip();
    if (at_ == text_.size()) {
      result.problem = ReadProblem::kEmpty;
      return result;
    }
    line_.sides.push_back(Sum());
    while (ok() && Peek() == '=') {
      ++at_;
      line_.sides.push_back(Sum());
    }
    // The side ended at a character that continues nothing, such as the 3 of V = 2 3.
    if (ok() && at_ != text_.size()) Fail(at_);
    if (!ok()) {
      result.problem = problem_;
      result.at = failedAt_;
      return result;
    }
    if (line_.sides.size() < 2) result.problem = ReadProblem::kNoEquals;
    result.line = std::move(line_);
    return result;
  }

 private:
  bool ok() const { return problem_ == ReadProblem::kNone; }

  void Skip() {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
  }
  // The next character that is not a blank, or '\n' at the end.
  char Peek() {
    // Moves the cursor past the blanks, so callers can use the character at the cursor right
    // afterwards.
    Skip();
    return at_ < text_.size() ? text_[at_] : '\n';
  }
  int Fail(std::size_t at) {
    // The first failure is kept, and its place decides its kind: "V =" ends early, "V = ?" is
    // unreadable at the question mark.
    if (ok()) {
      problem_ = at >= text_.size() ? ReadProblem::kEndsEarly : ReadProblem::kUnreadable;
      failedAt_ = at;
    }
    return -1;
  }

  // Appending may move the vector, so a reference from Node must not be held across an Add;
  // indices stay valid.
  int Add(PadNode node) {
    line_.nodes.push_back(std::move(node));
    return static_cast<int>(line_.nodes.size()) - 1;
  }
  PadNode& Node(int i) { return line_.nodes[static_cast<std::size_t>(i)]; }

  // [+|-] term {(+|-) term}
  int Sum() {
    const std::size_t begin = (Skip(), at_);
    PadNode sum;
    sum.kind = PadNodeKind::kSum;
    bool minus = false;
    if (Peek() == '+' || Peek() == '-') {
      minus = text_[at_] == '-';
      ++at_;
    }
    for (;;) {
      const int term = Term();
      if (term < 0) return -1;
      sum.children.push_back(term);
      // Runs parallel to the children: 1 subtracts in a sum and divides in a product. -U + AT
      // gives 1, 0.
      sum.inverted.push_back(minus ? 1 : 0);
      const char c = Peek();
      if (c != '+' && c != '-') break;
      minus = c == '-';
      ++at_;
    }
    // A single term without a minus gets no sum around it: +5 is the number itself, -5 a sum with
    // one subtracted child.
    if (sum.children.size() == 1 && !sum.inverted[0]) return sum.children[0];
    sum.begin = begin;
    sum.end = Node(sum.children.back()).end;
    return Add(std::move(sum));
  }

  // Whether the next character begins a factor that may follow another without an operator.
  bool ImpliedFactorNext() {
    const char c = Peek();
    // Digits are left out, so 2A is a product but A2 and 2 3 are not.
    return IsQuantityLetter(c) || c == '(' || c == '[' || c == kHalfSign || c == kRootSign;
  }

  // factor {(* | x | / | implied) factor}
  int Term() {
    struct Joined {
      int factor;
      char op;  // '*', '/', or ' ' for an implied product
      std::size_t opAt;
    };
    std::vector<Joined> factors;
    const int first = Factor();
    if (first < 0) return -1;
    // The first factor counts as multiplied, so it is not taken for a divisor.
    factors.push_back({first, '*', at_});
    for (;;) {
      const char c = Peek();
      if (IsTimes(c) || c == '/') {
        const std::size_t opAt = at_;
        ++at_;
        const int f = Factor();
        if (f < 0) return -1;
        factors.push_back({f, c == '/' ? '/' : '*', opAt});
      } else if (ImpliedFactorNext()) {
        const int f = Factor();
        if (f < 0) return -1;
        factors.push_back({f, ' ', at_});
      } else {
        break;
      }
    }
    if (factors.size() == 1) return first;
    // A divisor followed by implied factors reads two ways.
    for (std::size_t i = 0; i < factors.size(); ++i) {
      // V/2AS has the operators '*', '/', ' ', ' ': the place runs from the slash to the end of S,
      // split after the 2. V/2*A has no implied factor after the 2 and reads one way.
      if (factors[i].op != '/' || i + 1 >= factors.size() || factors[i + 1].op != ' ') continue;
      std::size_t j = i + 1;
      while (j + 1 < factors.size() && factors[j + 1].op == ' ') ++j;
      line_.ambiguities.push_back({AmbiguityKind::kDivision, factors[i].opAt,
                                   Node(factors[i].factor).end, Node(factors[j].factor).end});
    }
    PadNode product;
    product.kind = PadNodeKind::kProduct;
    product.begin = Node(first).begin;
    product.end = Node(factors.back().factor).end;
    for (std::size_t i = 0; i < factors.size(); ++i) {
      int factor = factors[i].factor;
      const bool divide = factors[i].op == '/';
      // Read plainly, V/2AS is V divided by 2, then times A and S. With this option 2AS becomes a
      // node of its own, and V is divided by that.
      if (divide && options_.divideWholeProduct) {
        // The divisor is the implied product that starts here.
        std::size_t j = i;
        while (j + 1 < factors.size() && factors[j + 1].op == ' ') ++j;
        if (j > i) {
          PadNode group;
          group.kind = PadNodeKind::kProduct;
          group.begin = Node(factor).begin;
          group.end = Node(factors[j].factor).end;
          for (std::size_t k = i; k <= j; ++k) {
            group.children.push_back(factors[k].factor);
            group.inverted.push_back(0);
          }
          factor = Add(std::move(group));
          // Skips the factors the group has taken in, which would otherwise stand in the product a
          // second time.
          i = j;
        }
      }
      product.children.push_back(factor);
      product.inverted.push_back(divide ? 1 : 0);
    }
    if (product.children.size() == 1) return product.children[0];
    return Add(std::move(product));
  }

  // [+|-] primary {^n | ²}
  int Factor() {
    const char c = Peek();
    if (c == '+' || c == '-') {
      const std::size_t begin = at_++;
      // The sign takes in the power after it: 2*-T^2 is 2 times -(T^2).
      const int inner = Factor();
      if (inner < 0 || c == '+') return inner;
      PadNode negate;
      negate.kind = PadNodeKind::kNegate;
      negate.begin = begin;
      negate.end = Node(inner).end;
      negate.children = {inner};
      return Add(std::move(negate));
    }
    int base = Primary();
    // Powers stack to the left: T^2^3 is (T^2)^3, that is T^6.
    while (base >= 0) {
      const char p = Peek();
      int exponent = 0;
      if (p == kSquareSign) {
        ++at_;
        exponent = 2;
      } else if (p == '^') {
        ++at_;
        Skip();
        const std::size_t digits = at_;
        // Two digits at most, so exponents run from 0 to 99 and the loop in Power stays short. A
        // third digit fails, and so does a missing one: T^-1 is unreadable at the minus.
        while (at_ < text_.size() && IsDigit(text_[at_]) && at_ - digits < 2) {
          exponent = exponent * 10 + (text_[at_] - '0');
          ++at_;
        }
        if (at_ == digits || (at_ < text_.size() && IsDigit(text_[at_]))) return Fail(at_);
      } else {
        break;
      }
      PadNode power;
      power.kind = PadNodeKind::kPower;
      power.begin = Node(base).begin;
      power.end = at_;
      power.children = {base};
      power.exponent = exponent;
      base = Add(std::move(power));
    }
    return base;
  }

  int Primary() {
    const char c = Peek();
    const std::size_t begin = at_;
    if (IsDigit(c)) return Number();
    if (c == kHalfSign) {
      ++at_;
      PadNode half;
      half.kind = PadNodeKind::kConstant;
      half.begin = begin;
      half.end = at_;
      half.value = 0.5;
      half.range = Interval::Point(0.5);
      return Add(std::move(half));
    }
    if (c == kRootSign) {
      ++at_;
      // The root covers the next factor alone, with its power: √2AS is √2 times A times S, while
      // √(2AS) covers all three.
      const int inner = Factor();
      if (inner < 0) return -1;
      PadNode root;
      root.kind = PadNodeKind::kRoot;
      root.begin = begin;
      root.end = Node(inner).end;
      root.children = {inner};
      return Add(std::move(root));
    }
    if (c == '(' || c == '[') {
      ++at_;
      const int inner = Sum();
      if (inner < 0) return -1;
      // A bracket has to close with its own kind; if the text runs out first, the line ends early.
      if (Peek() != (c == '(' ? ')' : ']')) return Fail(at_);
      ++at_;
      // Widened to take in the brackets, so that text quoted by this range shows them.
      Node(inner).begin = begin;
      Node(inner).end = at_;
      return inner;
    }
    if (IsQuantityLetter(c)) {
      PadNode q;
      q.kind = PadNodeKind::kQuantity;
      q.begin = begin;
      ++at_;
      const char u = text::Upper(c);
      // The two letters must touch: AV is the average velocity, A V the acceleration times the
      // final velocity.
      if (u == 'A' && at_ < text_.size() && text::Upper(text_[at_]) == 'V') {
        // av V: "AV", then the V of "AV V" or "AVV" if it is there.
        ++at_;
        std::size_t after = at_;
        while (after < text_.size() && IsBlank(text_[after])) ++after;
        // The third letter is swallowed, so AV V is still one quantity; a product with V needs a
        // times sign, as in AV*V.
        if (after < text_.size() && text::Upper(text_[after]) == 'V') at_ = after + 1;
        q.quantity = Quantity::AverageVelocity;
      } else {
        q.quantity = u == 'A'   ? Quantity::Acceleration
                     : u == 'U' ? Quantity::InitialVelocity
                     : u == 'V' ? Quantity::FinalVelocity
                     : u == 'S' ? Quantity::Displacement
                                : Quantity::Time;
      }
      q.end = at_;
      return Add(std::move(q));
    }
    return Fail(at_);
  }

  // digits [. digits] [E [+|-] digits] [unit]
  int Number() {
    const std::size_t begin = at_;
    auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && IsDigit(text_[at_])) ++at_;
      return at_ > from;
    };
    digits();
    // The point, like the E below, is taken only with a digit after it. Otherwise the cursor stays
    // before it and reading fails there: "5." is unreadable at the point.
    if (at_ + 1 < text_.size() && text_[at_] == '.' && IsDigit(text_[at_ + 1])) {
      ++at_;
      digits();
    }
    if (at_ < text_.size() && text::Upper(text_[at_]) == 'E') {
      std::size_t e = at_ + 1;
      if (e < text_.size() && (text_[e] == '+' || text_[e] == '-')) ++e;
      if (e < text_.size() && IsDigit(text_[e])) {
        at_ = e;
        digits();
      }
    }
    const ParsedNumber parsed = ParseNumber(text_.substr(begin, at_ - begin));
    // The slice already has the form ParseNumber accepts, so an error means out of range. It is
    // reported at the first digit.
    if (parsed.error) return Fail(begin);
    PadNode number;
    number.kind = PadNodeKind::kNumber;
    number.begin = begin;
    double value = parsed.value.ToDouble();
    double halfUnit = parsed.halfUnit;
    // A unit after the number, a blank or none between them.
    std::size_t unitAt = at_;
    while (unitAt < text_.size() && IsBlank(text_[unitAt])) ++unitAt;
    const UnitMatch match = LongestUnit(text_, unitAt);
    bool takeUnit = match.unit != nullptr;
    if (takeUnit && match.unit->kind == UnitKind::kTime && match.unit->IsSi()) {
      // "4 S": the second, or the displacement's letter.
      line_.ambiguities.push_back({AmbiguityKind::kSeconds, begin, at_, unitAt + match.length});
      // The place is recorded under either option, so the plain reading already shows it to
      // Readings. If the unit is not taken, the cursor stays after the number and Term reads the S
      // as an implied factor.
      takeUnit = options_.secondsForS;
    }
    if (takeUnit) {
      const double factor =
          static_cast<double>(match.unit->numerator) / static_cast<double>(match.unit->denominator);
      value *= factor;
      // Scaled along with the value: with a factor of 1/100, 50 becomes 0.5 and its half unit goes
      // from 0.5 to 0.005.
      halfUnit *= factor;
      number.unit = match.unit;
      at_ = unitAt + match.length;
    }
    number.end = at_;
    // These values are exact in binary, so == is reliable. A number with a unit is excluded even
    // if it converts to one of them.
    number.formulaFactor = number.unit == nullptr &&
                           (value == 0.5 || value == 1 || value == 2 || value == 4 || value == 8);
    number.value = value;
    number.range = Interval::Around(value, halfUnit);
    return Add(std::move(number));
  }

  std::string_view text_;
  ReadOptions options_;
  std::size_t at_ = 0;
  PadLine line_;
  ReadProblem problem_ = ReadProblem::kNone;
  std::size_t failedAt_ = 0;
};

void Use(double& scale, Interval x) {
  if (!x.IsEmpty()) scale = std::max(scale, x.Magnitude());
}

// Empty counts as bounded: no value at all, which no equation holds for.
bool Bounded(Interval x) {
  // Subtracting a finite number from itself gives 0, but an infinity or a NaN gives NaN, which
  // fails the test.
  return x.IsEmpty() || (x.lo - x.lo == 0 && x.hi - x.hi == 0);
}

// Each occurrence of a quantity is taken by itself: with S in 1..2, S - S gives -1..1 and not 0.
// Such ranges are too wide rather than too narrow, and tighten as Search halves the givens.
Interval Eval(const PadLine& line, int index, const QuantityRanges& q, Evaluated& out) {
  const PadNode& node = line.nodes[static_cast<std::size_t>(index)];
  Interval r;
  switch (node.kind) {
    case PadNodeKind::kNumber:
    case PadNodeKind::kConstant:
      r = node.range;
      break;
    case PadNodeKind::kQuantity:
      r = q[Index(node.quantity)];
      break;
    case PadNodeKind::kSum:
      r = Interval::Point(0);
      for (std::size_t i = 0; i < node.children.size(); ++i) {
        const Interval term = Eval(line, node.children[i], q, out);
        // The terms count as well as the result: 1000 - 999.9 is about 0.1 but keeps a scale of
        // 1000.
        Use(out.scale, term);
        r = node.inverted[i] ? r - term : r + term;
      }
      break;
    case PadNodeKind::kProduct:
      r = Interval::Point(1);
      for (std::size_t i = 0; i < node.children.size(); ++i) {
        const Interval factor = Eval(line, node.children[i], q, out);
        if (node.inverted[i] && factor.Contains(0)) out.unbounded = true;
        r = node.inverted[i] ? r / factor : r * factor;
      }
      break;
    case PadNodeKind::kPower:
      r = Power(Eval(line, node.children[0], q, out), node.exponent);
      break;
    case PadNodeKind::kNegate:
      r = -Eval(line, node.children[0], q, out);
      break;
    case PadNodeKind::kRoot:
      r = Sqrt(Eval(line, node.children[0], q, out));
      break;
  }
  // Set at any level of the tree and not cleared, so a part without bounds still shows in the
  // result of the whole.
  if (!Bounded(r)) out.unbounded = true;
  return r;
}

}  // namespace

ReadResult ReadPadLine(std::string_view text, const ReadOptions& options) {
  return Reader(text, options).Read();
}

Evaluated Evaluate(const PadLine& line, int node, const QuantityRanges& quantities) {
  Evaluated out;
  out.value = Eval(line, node, quantities, out);
  // Eval records the terms of sums alone; this covers a side that is a lone letter or a product.
  Use(out.scale, out.value);
  return out;
}

unsigned QuantitiesUsed(const PadLine& line, int node) {
  const PadNode& n = line.nodes[static_cast<std::size_t>(node)];
  unsigned used = n.kind == PadNodeKind::kQuantity ? 1u << Index(n.quantity) : 0u;
  for (const int child : n.children) used |= QuantitiesUsed(line, child);
  return used;
}

Interval Power(Interval base, int exponent) {
  if (base.IsEmpty()) return base;
  if (exponent == 0) return Interval::Point(1);
  auto raise = [exponent](double x) {
    double r = 1;
    for (int i = 0; i < exponent; ++i) r *= x;
    return r;
  };
  // An odd power rises throughout, so the ends map to the ends.
  if (exponent % 2 == 1) return {raise(base.lo), raise(base.hi)};
  const double low = raise(base.lo), high = raise(base.hi);
  // -3..2 squared is 0..9, with its lowest value inside the range; multiplying the range by itself
  // would give -6..9. Without a zero inside, -3..-2 gives 4..9, the ends having changed places.
  if (base.Contains(0)) return {0, std::max(low, high)};
  return {std::min(low, high), std::max(low, high)};
}

}  // namespace tutor
