/*
 * Builds the pad's hints, each level giving away more than the last: what the equation links, the
 * equation with the student's numbers, the equation rearranged for the unknown, and lastly the
 * answer. Formulas are held as trees of Expr, so Render can write the same tree with letters or
 * with numbers, depending on the Texts it is given. Hint picks the equation, collects wordings
 * from the fullest to the shortest, and returns the first that fits the pad's two bottom rows.
 * Nothing is solved here: the choice of root and the answer rest on the unknown's value in
 * ProblemState, which must already be worked out. Hint changes no state; its caller counts the
 * hints given.
 */
#include "tutor/pad/hints.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tutor/pad/pad_check.h"
#include "tutor/problem/numbers.h"
#include "tutor/problem/units.h"
#include "tutor/solving/data_check.h"
#include "tutor/solving/equation_text.h"
#include "tutor/solving/judge.h"

namespace tutor {
namespace {

using Q = Quantity;

// The signs are single bytes of the PC's code page 437, so each takes one character when a
// sentence is wrapped to the pad's width.
constexpr char kHalfSign = '\xAB';
constexpr char kSquareSign = '\xFD';
constexpr char kRootSign = '\xFB';

// A formula to be written out, with the quantities' letters or the student's numbers.
struct Expr {
  // kLetter uses q, kWhole uses whole, kHalf needs no field, and the other kinds hold their
  // operands in parts. Render indexes parts without checking, so a node must carry as many
  // operands as its kind reads.
  enum class Kind {
    kLetter,
    kHalf,
    kWhole,
    kSum,
    kImplied,
    kTimes,
    kOver,
    kSquare,
    kRoot,
    kNegate,
    kBracket
  };
  // Whole sets no kind and relies on this default.
  Kind kind = Kind::kWhole;
  Quantity q = Q::Acceleration;
  int whole = 0;
  std::vector<Expr> parts;
  // Runs parallel to parts: minus[i] puts a minus before parts[i]. The first entry is a
  // placeholder, since no sign is written before the first term.
  std::vector<bool> minus;  // kSum
};

Expr L(Quantity q) {
  Expr e;
  e.kind = Expr::Kind::kLetter;
  e.q = q;
  return e;
}
Expr Whole(int n) {
  Expr e;
  e.whole = n;
  return e;
}
Expr Half() {
  Expr e;
  e.kind = Expr::Kind::kHalf;
  return e;
}
Expr Of(Expr::Kind kind, std::vector<Expr> parts) {
  Expr e;
  e.kind = kind;
  e.parts = std::move(parts);
  return e;
}
Expr Sum(Expr a, Expr b, bool subtract = false) {
  Expr e = Of(Expr::Kind::kSum, {std::move(a), std::move(b)});
  e.minus = {false, subtract};
  return e;
}
// A product written without signs where it can be, such as 2AS; Times always writes " x ".
Expr Implied(std::vector<Expr> parts) {
  return Of(Expr::Kind::kImplied, std::move(parts));
}
Expr Times(Expr a, Expr b) {
  return Of(Expr::Kind::kTimes, {std::move(a), std::move(b)});
}
// Adds no brackets of its own: a sum above or below the line must be wrapped in Br, or (V - U) / T
// would come out as V - U / T.
Expr Over(Expr a, Expr b) {
  return Of(Expr::Kind::kOver, {std::move(a), std::move(b)});
}
Expr Sq(Expr a) {
  return Of(Expr::Kind::kSquare, {std::move(a)});
}
Expr Root(Expr a) {
  return Of(Expr::Kind::kRoot, {std::move(a)});
}
Expr Neg(Expr a) {
  return Of(Expr::Kind::kNegate, {std::move(a)});
}
// Brackets that stand whatever the operand is, unlike those Render puts round a negative number.
Expr Br(Expr a) {
  return Of(Expr::Kind::kBracket, {std::move(a)});
}

// The text each quantity is written as: its number where one is put in.
using Texts = std::array<std::optional<std::string>, kQuantityCount>;

// Looks at the rendered text, not the node's kind, because a kLetter node turns into digits once a
// number is put in for it.
bool IsLetterStart(const std::string& s) {
  if (s.empty()) return false;
  const char c = s.front();
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == kRootSign || c == kHalfSign;
}

// `bare`: a negative number may stand without brackets here (the start of a side or bracket).
std::string Render(const Expr& e, const Texts& texts, bool bare) {
  switch (e.kind) {
    case Expr::Kind::kLetter: {
      // An empty entry means the quantity keeps its letter. An entry that is present must not be
      // an empty string, since its first character is read.
      const std::optional<std::string>& number = texts[Index(e.q)];
      if (!number) return std::string(kQuantityLetters[Index(e.q)]);
      if (!bare && number->front() == '-') return "(" + *number + ")";
      return *number;
    }
    case Expr::Kind::kHalf:
      return std::string(1, kHalfSign);
    case Expr::Kind::kWhole:
      return std::to_string(e.whole);
    case Expr::Kind::kSum: {
      // Only the first term can stand at the start of a side, so it alone inherits `bare`. Later
      // terms follow a sign, and -3 is bracketed there: 5 - (-3).
      std::string out = Render(e.parts[0], texts, bare);
      for (std::size_t i = 1; i < e.parts.size(); ++i) {
        out += e.minus[i] ? " - " : " + ";
        out += Render(e.parts[i], texts, false);
      }
      return out;
    }
    case Expr::Kind::kImplied: {
      std::string out;
      bool afterExponent = false;
      for (std::size_t i = 0; i < e.parts.size(); ++i) {
        const std::string part = Render(e.parts[i], texts, false);
        // A letter, ½, a root or a bracketed sum follows without a sign (2AS, ½AT², 2(S - UT));
        // a number, a bracketed negative number and av V follow " x ".
        const bool letter = IsLetterStart(part) && part.find(' ') == std::string::npos;
        // Tested by kind because a negative number such as (-3) also begins with a bracket, yet
        // needs " x " before it.
        const bool bracket = e.parts[i].kind == Expr::Kind::kBracket;
        // After a number with an exponent even a letter gets the sign: with A as 1E5 the result is
        // 1E5 x T², where 1E5T² would be hard to read.
        if (i > 0) out += (letter || bracket) && !afterExponent ? "" : " x ";
        out += part;
        afterExponent = part.find('E') != std::string::npos;
      }
      return out;
    }
    case Expr::Kind::kTimes:
      return Render(e.parts[0], texts, false) + " x " + Render(e.parts[1], texts, false);
    case Expr::Kind::kOver:
      return Render(e.parts[0], texts, bare) + " / " + Render(e.parts[1], texts, false);
    case Expr::Kind::kSquare:
      // Passing false brackets a negative number, giving (-3)²; -3² would read as minus the square
      // of 3.
      return Render(e.parts[0], texts, false) + std::string(1, kSquareSign);
    case Expr::Kind::kRoot:
      return std::string(1, kRootSign) + "(" + Render(e.parts[0], texts, true) + ")";
    case Expr::Kind::kNegate:
      return "-" + Render(e.parts[0], texts, false);
    case Expr::Kind::kBracket:
      return "(" + Render(e.parts[0], texts, true) + ")";
  }
  return {};
}

struct Formula {
  Expr left;
  Expr right;
};

// Both sides start bare. For equation 3 with U, A and T put in as 3, 2 and 4, the result is V = 3
// + (2 x 4).
std::string Written(const Formula& f, const Texts& texts) {
  return Render(f.left, texts, true) + " = " + Render(f.right, texts, true);
}

// The equation as the pad shows it.
Formula EquationFormula(char digit) {
  // Any digit other than 1 to 4 gives equation 5, so callers must pass a valid equation digit.
  switch (digit) {
    case '1':
      return {L(Q::AverageVelocity),
              Implied({Half(), Br(Sum(L(Q::FinalVelocity), L(Q::InitialVelocity)))})};
    case '2':
      return {L(Q::AverageVelocity), Over(L(Q::Displacement), L(Q::Time))};
    case '3':
      return {L(Q::FinalVelocity),
              Sum(L(Q::InitialVelocity), Br(Times(L(Q::Acceleration), L(Q::Time))))};
    case '4':
      return {Sq(L(Q::FinalVelocity)),
              Sum(Sq(L(Q::InitialVelocity)),
                  Implied({Whole(2), L(Q::Acceleration), L(Q::Displacement)}))};
    default:
      return {L(Q::Displacement), Sum(Implied({L(Q::InitialVelocity), L(Q::Time)}),
                                      Implied({Half(), L(Q::Acceleration), Sq(L(Q::Time))}))};
  }
}

// The equation rearranged for `unknown`; `negativeRoot` takes the root with the minus sign.
std::optional<Formula> Rearranged(char digit, Quantity unknown, bool negativeRoot,
                                  bool zeroAcceleration) {
  const Expr a = L(Q::Acceleration), u = L(Q::InitialVelocity), v = L(Q::FinalVelocity),
             s = L(Q::Displacement), t = L(Q::Time), av = L(Q::AverageVelocity);
  // Puts the minus in front of the whole root. The time formula of equation 5 does without this
  // helper, because there the sign joins the root to -U.
  auto root = [negativeRoot](Expr inside) {
    return negativeRoot ? Neg(Root(std::move(inside))) : Root(std::move(inside));
  };
  const Expr twoAS = Implied({Whole(2), a, s});
  const Expr squares = Br(Sum(Sq(v), Sq(u), true));
  switch (digit) {
    case '1':
      if (unknown == Q::FinalVelocity) return Formula{v, Sum(Implied({Whole(2), av}), u, true)};
      if (unknown == Q::InitialVelocity) return Formula{u, Sum(Implied({Whole(2), av}), v, true)};
      break;
    case '2':
      if (unknown == Q::Displacement) return Formula{s, Times(av, t)};
      if (unknown == Q::Time) return Formula{t, Over(s, av)};
      break;
    case '3':
      if (unknown == Q::InitialVelocity) return Formula{u, Sum(v, Br(Times(a, t)), true)};
      if (unknown == Q::Acceleration) return Formula{a, Over(Br(Sum(v, u, true)), t)};
      if (unknown == Q::Time) return Formula{t, Over(Br(Sum(v, u, true)), a)};
      break;
    case '4':
      if (unknown == Q::FinalVelocity) return Formula{v, root(Sum(Sq(u), twoAS))};
      if (unknown == Q::InitialVelocity) return Formula{u, root(Sum(Sq(v), twoAS, true))};
      if (unknown == Q::Acceleration) return Formula{a, Over(squares, Br(Implied({Whole(2), s})))};
      if (unknown == Q::Displacement) return Formula{s, Over(squares, Br(Implied({Whole(2), a})))};
      break;
    case '5':
      if (unknown == Q::InitialVelocity) {
        return Formula{u, Over(Br(Sum(s, Implied({Half(), a, Sq(t)}), true)), t)};
      }
      if (unknown == Q::Acceleration) {
        return Formula{a, Over(Implied({Whole(2), Br(Sum(s, Implied({u, t}), true))}), Sq(t))};
      }
      if (unknown == Q::Time) {
        // With A = 0 the quadratic formula would divide by zero; S = UT is what remains of the
        // equation.
        if (zeroAcceleration) return Formula{t, Over(s, u)};
        const Expr r = Root(Sum(Sq(u), twoAS));
        Expr top = Sum(Neg(u), r, negativeRoot);
        return Formula{t, Over(Br(std::move(top)), a)};
      }
      break;
    default:
      break;
  }
  // Already written for the unknown.
  const Formula f = EquationFormula(digit);
  // Equation 4 has V² on its left, not a plain letter, so it never matches here. An unknown the
  // equation does not contain also ends in nullopt.
  if (f.left.kind == Expr::Kind::kLetter && f.left.q == unknown) return f;
  return std::nullopt;
}

// Must agree with EquationFormula, which spells out the same equations; as there, any other digit
// means equation 5.
std::vector<Quantity> EquationQuantities(char digit) {
  switch (digit) {
    case '1':
      return {Q::InitialVelocity, Q::FinalVelocity, Q::AverageVelocity};
    case '2':
      return {Q::Displacement, Q::Time, Q::AverageVelocity};
    case '3':
      return {Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity, Q::Time};
    case '4':
      return {Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity, Q::Displacement};
    default:
      return {Q::Acceleration, Q::InitialVelocity, Q::Displacement, Q::Time};
  }
}

// The pad shows only kPadSentenceLines rows, so the end of a longer hint would be lost.
bool Fits(const std::string& text) {
  return WrapWords(text, kPadSentenceWidth).size() <= kPadSentenceLines;
}

// The first of `candidates` that fits, or the last.
std::string FirstFitting(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    if (Fits(c)) return c;
  }
  return candidates.back();
}

// "A, U and T".
std::string Letters(const std::vector<Quantity>& quantities) {
  std::string out;
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    if (i > 0) out += i + 1 == quantities.size() ? " and " : ", ";
    out += kQuantityLetters[Index(quantities[i])];
  }
  return out;
}

// The givens as the student typed them, to at most `figures` significant figures.
Texts GivenTexts(const ProblemState& p, int figures) {
  // Entries of quantities that were not given stay empty, so Render leaves their letters, the
  // unknown's among them.
  Texts texts;
  for (const Quantity q : kQuantities) {
    if (p.statusOf(q) != kGiven) continue;
    texts[Index(q)] = FiguresText(p.value(q), p.halfUnits[Index(q)], figures);
  }
  return texts;
}

// Leading spaces are dropped so that the number follows the words before it with a single space.
std::string ValueText(Real6 value, const NumberFormat& format) {
  std::string text = FormatNumber(value, format);
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

std::string Hint(const ProblemState& p, int level) {
  level = std::clamp(level, 1, kHintLevels);
  const std::size_t at = p.status.find(kUnknown);
  // A search that finds no unknown yields an index past the last quantity, so this one test covers
  // it.
  if (at >= kQuantityCount) return "Choose your unknown first: then I can help.";
  const Quantity unknown = kQuantities[at];
  const std::string slots = p.suitableEquations.substr(0, 4);
  char digit = 0;
  // The student's chosen equation counts only if it is among the first four suitable ones;
  // otherwise the first suitable equation is used.
  if (IsEquationId(p.chosenEquation) && slots.find(p.chosenEquation) != std::string::npos) {
    digit = p.chosenEquation;
  } else {
    for (const char c : slots) {
      if (IsEquationId(c)) {
        digit = c;
        break;
      }
    }
  }
  if (digit == 0) return "No equation suits your data yet, so I have no hint.";
  const std::string u(kQuantityLetters[Index(unknown)]);

  if (level == 1) {
    std::vector<Quantity> gave;
    for (const Quantity q : EquationQuantities(digit)) {
      if (q != unknown) gave.push_back(q);
    }
    return FirstFitting(
        {std::string(EquationText(digit)) + " links " + Letters(gave) + ", which you gave, to " +
             u + ", which you want.",
         std::string(EquationText(digit)) + " links " + Letters(gave) + " to " + u + "."});
  }

  // Which root the tutor took, where the rearranged equation has two.
  const double a = p.value(Q::Acceleration).ToDouble(), v0 = p.value(Q::InitialVelocity).ToDouble(),
               s = p.value(Q::Displacement).ToDouble(), value = p.value(unknown).ToDouble();
  bool negativeRoot = false;
  // The sign of the answer tells the root. It matters only for U and V; the formulas for A and S
  // ignore the flag.
  if (digit == '4') negativeRoot = value < 0;
  if (digit == '5' && unknown == Q::Time && a != 0) {
    // Works out both roots and takes the one nearer the answer. With U = 20, A = -10 and S = 15, d
    // is 10 and the roots are 1 (plus) and 3 (minus); an answer of 3 selects the minus. The max
    // keeps a value rounded just below zero from making the square root NaN.
    const double d = std::sqrt(std::max(0.0, v0 * v0 + 2 * a * s));
    negativeRoot = std::abs((-v0 - d) / a - value) < std::abs((-v0 + d) / a - value);
  }
  const bool zeroAcceleration = p.statusOf(Q::Acceleration) == kGiven && a == 0;
  const Formula equation = EquationFormula(digit);
  const std::optional<Formula> solved = Rearranged(digit, unknown, negativeRoot, zeroAcceleration);
  const Texts letters{};

  std::vector<std::string> candidates;
  // At each precision the wording with its lead-in comes before the bare one, so the lead-in is
  // given up before any figures are.
  for (const int figures : {11, 6, 4}) {
    const Texts numbers = GivenTexts(p, figures);
    if (level == 2) {
      candidates.push_back("With your numbers: " + Written(equation, numbers));
      candidates.push_back(Written(equation, numbers));
    } else if (level == 3 && solved) {
      const std::string both =
          Written(*solved, letters) + " = " + Render(solved->right, numbers, true);
      candidates.push_back("For " + u + ": " + both);
      candidates.push_back(both);
    } else if (level == 4 && solved) {
      candidates.push_back(u + " = " + Render(solved->right, numbers, true) + " = " +
                           ValueText(p.value(unknown), p.numberFormat) + " " +
                           std::string(SiUnit(unknown)) + ".");
    }
  }
  // The shortest form, in letters alone. It is also the only candidate when the equation could not
  // be rearranged, and then shows the equation as it stands.
  if (level == 3)
    candidates.push_back(solved ? Written(*solved, letters) : Written(equation, letters));
  if (level == 4) {
    std::string plain = u + " = " + ValueText(p.value(unknown), p.numberFormat) + " " +
                        std::string(SiUnit(unknown)) + ".";
    // The second moment the data allow.
    std::string other;
    // When time is the unknown, the later time is itself the second answer; for other unknowns it
    // is paired with the value that belongs to it.
    if (unknown == Q::Time && p.laterTime) {
      other = " It is there again at " + ValueText(*p.laterTime, p.numberFormat) + " s.";
    } else if (p.otherMomentValue && p.laterTime) {
      const std::string otherValue =
          ValueText(*p.otherMomentValue, p.numberFormat) + " " + std::string(SiUnit(unknown));
      const std::string time = ValueText(*p.laterTime, p.numberFormat) + " s";
      other = unknown == Q::InitialVelocity ? " Or U = " + otherValue + ", taking " + time + "."
                                            : " At " + time + ", " + u + " = " + otherValue + ".";
    }
    if (!other.empty()) {
      // The second moment goes onto every candidate, so the working is dropped before it is. Only
      // the plain answer, added last, leaves it out.
      for (std::string& c : candidates) c += other;
      candidates.push_back(plain + other);
    }
    candidates.push_back(plain);
  }
  return FirstFitting(candidates);
}

}  // namespace tutor
