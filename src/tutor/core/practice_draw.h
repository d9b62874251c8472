// A practice question with its numbers drawn: the seeded generator, the values drawn within their
// ranges, and what the tutor's own solver makes of them (the unknown of each pass, the answer and
// the range of values the answer may take given the figures of the data).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tutor/core/problem.h"
#include "tutor/core/question_bank.h"
#include "tutor/core/real6.h"
#include "tutor/core/solver.h"
#include "tutor/core/units.h"

namespace tutor::practice {

// A small generator whose numbers are the same on every machine for the same seed (splitmix64),
// so that a class given one seed gets one set of numbers.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in 0..count-1; count > 0.
  std::uint64_t Below(std::uint64_t count);

 private:
  std::uint64_t state_;
};

// True when the number typed as `value`, standing for everything within `halfUnit` of it, can be
// a number of `expected`; a floor of 1 part in 1e9 of the larger bound covers the rounding of the
// 40-bit arithmetic.
bool Agrees(double value, double halfUnit, const Interval& expected);

struct DrawnGiven {
  bool present = false;
  // The value with its sign and the bank's unit, if any, as the student would type it ("-9.80",
  // "56 km/h").
  std::string typed;
  std::string number;          // its number alone, with its sign ("-9.80", "56")
  const Unit* unit = nullptr;  // the bank's unit; nullptr: SI
  Real6 value;                 // `typed` read as the tutor reads a typed value: in SI
  double halfUnit = 0;         // half a unit of its last digit, in SI; 0 for an exact zero
};

struct Drawn {
  const Question* question = nullptr;
  std::array<DrawnGiven, kQuantityCount> givens;  // by Index
  std::string text;                               // the question's words with its numbers
  // The unknown of each pass: the asked quantity alone, or first the quantity the tutor's
  // refusal of a two-equation route names and then the asked one.
  std::vector<Quantity> passes;
  Real6 firstPassValue;     // two passes: the tutor's value of passes[0]
  Interval firstPassRange;  // and the range the data's figures leave it
  Real6 answer;             // the tutor's value of the asked quantity
  Interval answerRange;     // every value the answer may take within the data's figures
};

// What the tutor's solver gives for `unknown` with the given quantities of `values` (status 'Y'
// where `given` is set), as CheckData computes it: the value by the first equation that gives it
// (the later of two moments when `later`) and the range the givens' figures leave it, or the
// refusal; and whether every given agreed with the others to its figures. `halfUnits` (by
// Quantity; none means exact) are the givens' own precision.
struct SolveOutcome {
  std::optional<Real6> value;
  Interval range;
  bool agrees = true;
  bool twoEquations = false;  // refused: the unknown needs two equations
  Quantity findFirst = Quantity::Acceleration;
};
SolveOutcome SolveFor(const std::array<Real6, kQuantityCount>& values,
                      const std::array<bool, kQuantityCount>& given, Quantity unknown, bool later,
                      const std::array<double, kQuantityCount>& halfUnits = {});

// Whether a pass with this outcome is posed: only where its givens agree to their figures, with a
// value that lies in the range they leave it.
bool Posed(const SolveOutcome& outcome);

// Why Draw gave no numbers.
enum class DrawFault : std::uint8_t {
  kNone,
  kUnanswered,  // the tutor's solver answered none of the draws
  kNotKept,     // draws were refused by the question's KEEP rules (and the rest not answered)
  kStopped,     // the front end asked to stop
};

// The draws Draw makes of one question before it gives up on it.
inline constexpr int kDrawAttempts = 100;

// Draws the question's numbers: up to kDrawAttempts draws until the tutor's solver answers them
// (in one pass, or two where it names the quantity to find first) with every value in range,
// every given agreeing with the others to its figures, and the motion keeping the question's
// KEEP rules. Before each draw `stopAsked` (if set) is
// asked whether to stop, so that a front end can end the work (it may also throw there, as
// FrontEnd::Busy does). Nullopt when none of them works; `fault` (if set) then says why.
std::optional<Drawn> Draw(const Question& question, Rng& rng,
                          const std::function<bool()>& stopAsked = {}, DrawFault* fault = nullptr);

// The order in which a session takes the bank's questions: every question once, shuffled.
std::vector<std::size_t> SessionOrder(std::size_t count, Rng& rng);

}  // namespace tutor::practice
