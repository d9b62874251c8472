// The motion of a solved problem as functions of its givens: each given is a range (what its
// typed figures stand for), and every other quantity the data fix is worked from the givens by one
// equation, so that a line of working can be evaluated over any part of the givens' ranges with
// the quantities linked as they are in the motion (the acceleration of a braking car moves with its
// initial velocity and its time). Pure: no screen, no key.
//
// This belongs beside the solver, which keeps its own formulas private: it repeats the solver's
// ways of finding each quantity, and picks for each quantity the way whose value at the typed
// givens is the tutor's own, so that roots and signs are the ones the tutor chose.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "tutor/core/interval.h"
#include "tutor/core/problem.h"

namespace tutor {

// Quantities by Index, as ranges.
using QuantityRanges = std::array<Interval, kQuantityCount>;

class MotionModel {
 public:
  // The model of `problem` after its data check. `otherMoment`: for an unknown with a second
  // moment (ProblemState::laterTime or otherMomentValue), the motion at that other moment.
  explicit MotionModel(const ProblemState& problem, bool otherMoment = false);

  // Whether a line may use `q`: the data fix it.
  bool Fixed(Quantity q) const { return fixed_[Index(q)]; }
  // Whether `q` is one of the model's independent ranges (a given, or a value the model could not
  // tie to the givens and takes with its own range).
  bool Independent(Quantity q) const { return independent_[Index(q)]; }
  // The whole range of every independent quantity (the others are not read).
  const QuantityRanges& Ranges() const { return ranges_; }
  // The independent quantities that `q` is worked from, as a bit mask by Index.
  std::uint8_t DependsOn(Quantity q) const { return dependsOn_[Index(q)]; }

  // Every fixed quantity for independent quantities within `independent` (a part of Ranges()).
  // Quantities not fixed are the whole line.
  QuantityRanges At(const QuantityRanges& independent) const;

 private:
  struct Working;  // what the construction works with besides the model's own arrays
  void TakeGivens(const ProblemState& problem, Working& w);
  void Work(std::size_t i, int rule, Working& w);
  void TakeTheRest(const ProblemState& problem, const Working& w);

  std::array<bool, kQuantityCount> fixed_{};
  std::array<bool, kQuantityCount> independent_{};
  std::array<int, kQuantityCount> rule_{};   // the way each worked quantity is found
  std::array<int, kQuantityCount> order_{};  // the worked quantities in the order found
  int worked_ = 0;                           // how many of order_ are used
  std::array<std::uint8_t, kQuantityCount> dependsOn_{};
  QuantityRanges ranges_{};
};

}  // namespace tutor
