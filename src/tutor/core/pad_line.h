// A line of the working pad read as an equation written on paper, and its sides evaluated over
// ranges. Pure: no screen, no key.
//
// What a line may hold: the quantities' letters A, U, V, S, T and av V (written "av V", "AV V",
// "AVV" or "AV"), numbers as value entry takes them (4.53E2, with or without a unit: 20 m/s,
// 72 km/h, 5 min, 3 m/s2), + - * x / ^ (a whole power, ^2), brackets ( ) and [ ], code page 437's
// one-half (ABh), superscript two (FDh) and square root (FBh, as the hints write it), implied
// products (4A, 2AS, ½AT², 2(V + U)), and one or more = signs (T = (V - U) / A = 4). Letters are
// read in either case, as the pad shows them in capitals. A number must be followed by an operator
// before another number (2 x 4, not 2 4).
//
// Two readings are open where paper does not say: "4 S" (or "4S") may be 4 seconds or 4 times
// the displacement, and "1/2AT" may divide by 2 alone or by 2AT. ReadOptions picks one; the
// reading notes where the line had such a place, so that a check can try both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tutor/core/interval.h"
#include "tutor/core/motion_model.h"
#include "tutor/core/problem.h"
#include "tutor/core/units.h"

namespace tutor {

enum class PadNodeKind {
  kNumber,    // a typed number, its unit converted to SI
  kConstant,  // an exact number: the one-half sign, or a factor a check puts in
  kQuantity,  // a quantity's letter
  kSum,       // children added, or subtracted where `inverted`
  kProduct,   // children multiplied, or divided by where `inverted`
  kPower,     // children[0] to the whole power `exponent`
  kNegate,    // minus children[0]
  kRoot,      // the square root of children[0]
};

struct PadNode {
  PadNodeKind kind = PadNodeKind::kConstant;
  // Where the node stands in the line: [begin, end) of its text, brackets included.
  std::size_t begin = 0;
  std::size_t end = 0;
  // kNumber, kConstant: the SI value and the range it stands for (half a unit of the last digit
  // typed either side, scaled by the unit's factor; a typed zero and a constant are exact).
  double value = 0;
  Interval range;
  const Unit* unit = nullptr;  // kNumber: the unit typed, nullptr for none (SI)
  // kNumber: typed without a unit as 0.5, 1, 2, 4 or 8, a factor the equations are written with
  // (½AT², 2AS, 1/2); a check may take such a number as exact.
  bool formulaFactor = false;
  Quantity quantity = Quantity::Acceleration;  // kQuantity
  std::vector<int> children;                   // indices into PadLine::nodes
  std::vector<std::uint8_t> inverted;          // kSum, kProduct: one per child, 1 where inverted
  int exponent = 2;                            // kPower
};

enum class AmbiguityKind {
  kSeconds,   // "4 S": 4 seconds, or 4 times S
  kDivision,  // "/2AT": divided by 2 alone, or by 2AT
};

// A place of the line that reads two ways, [begin, end) of its text: for kSeconds the number
// and the S, `split` where the number ends; for kDivision the "/" and the implied product after
// it, `split` where that product's first factor ends.
struct Ambiguity {
  AmbiguityKind kind;
  std::size_t begin;
  std::size_t split;
  std::size_t end;
};

struct PadLine {
  std::vector<PadNode> nodes;
  std::vector<int> sides;  // the root of each side, left to right
  std::vector<Ambiguity> ambiguities;
};

struct ReadOptions {
  bool secondsForS = false;         // "4 S" is 4 seconds (else 4 times S)
  bool divideWholeProduct = false;  // "/2AT" divides by 2AT (else by 2, then times A and T)
};

enum class ReadProblem {
  kNone,
  kEmpty,       // nothing but blanks
  kNoEquals,    // readable, but without an = sign
  kUnreadable,  // `at` is the first character that could not be read
  kEndsEarly,   // the line ends where something more is needed (after "+", before ")")
};

struct ReadResult {
  ReadProblem problem = ReadProblem::kNone;
  std::size_t at = 0;  // kUnreadable: the character's place in the text
  PadLine line;
};

// Reads `text` (code page 437, one pad line; blanks and zero codes separate nothing but are
// skipped).
ReadResult ReadPadLine(std::string_view text, const ReadOptions& options = {});

// What an evaluation found besides the range: the largest magnitude among the terms added (so
// that a difference can be called zero against the size of what was added), and whether a
// divisor's range reached zero (the result is then the whole line).
struct Evaluated {
  Interval value;
  double scale = 0;
  bool unbounded = false;
};

// The node's range with the quantities' ranges `quantities`.
Evaluated Evaluate(const PadLine& line, int node, const QuantityRanges& quantities);

// The quantities a node uses, as a bit mask by Index.
unsigned QuantitiesUsed(const PadLine& line, int node);

// The exact whole power of a range.
Interval Power(Interval base, int exponent);

}  // namespace tutor
