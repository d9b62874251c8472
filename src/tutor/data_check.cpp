/*
 * Solves a motion problem with constant acceleration for its unknown and judges whether the given
 * data suffice and agree. CheckData clears the old results and calls the solver of each quantity
 * marked kUnknown. A solver tries its equations in order through RunBranch: the first that applies
 * supplies the value, and later ones are compared with it and may raise a warning. FinishSolver
 * then lets FillDerived work out the quantities not given, and rejects the data if no value was
 * found or one is out of range. Windows and sounds are reached through CheckEffects, which keeps
 * the arithmetic apart from the screen.
 */
#include "tutor/data_check.h"

#include <initializer_list>
#include <optional>
#include <utility>

#include "platform/console.h"
#include "tutor/reference_keys.h"
#include "tutor/screen.h"
#include "windows/window_stack.h"

namespace tutor {
namespace {

using Q = Quantity;

Real6 Two() {
  return Real6::FromInt(2);
}
Real6 Four() {
  return Real6::FromInt(4);
}
Real6 Eight() {
  return Real6::FromInt(8);
}
// An out-of-range value fails this test as zero does, so one call covers both before a division.
bool IsNonZero(Real6 x) {
  return x.IsValid() && !x.IsZero();
}

// A comparison of a later branch: the expression and the value it must equal exactly.
using Comparison = std::pair<Real6, Real6>;

// Runs one branch of a solver. `needs` must all be given, or the branch is skipped. `compare`
// gives the branch's comparison (used only once an earlier branch has solved); `compute` gives
// the new value of the unknown, or nothing when the branch's condition fails.
template <typename Compare, typename Compute>
void RunBranch(DataCheck& check, Quantity unknown, std::initializer_list<Quantity> needs,
               EquationId digit, int slot, Compare compare, Compute compute) {
  // With both velocities, displacement and time given and in agreement, the three branches of
  // SolveAcceleration leave "345-" in suitableEquations. A branch that is skipped or contradicted
  // leaves its dash.
  ProblemState& p = check.problem;
  for (const Quantity q : needs) {
    if (p.statusOf(q) != kGiven) return;
  }
  // On a mismatch the return comes before compute, so the value found earlier stays and this
  // equation is not listed. After a match, or when the two sides cannot be compared, the branch
  // goes on and stores its own result.
  if (check.solved) {
    const Comparison c = compare(p);
    // An expression out of range (a zero divisor, a negative square, an overflow) is not compared.
    if (c.first.IsValid() && c.second.IsValid() && !(c.first == c.second)) {
      if (check.effects.warn) check.effects.warn();
      return;
    }
  }
  // Set before compute runs and cleared below if that gives nothing or an invalid value, even when
  // an earlier branch had solved. The unknown then keeps its value, and FinishSolver rejects the
  // data unless a later branch sets the flag again.
  check.solved = true;
  const std::optional<Real6> result = compute(p);
  if (result && result->IsValid()) {
    p.value(unknown) = *result;
  } else {
    check.solved = false;
  }
  // Slots count from 1, string positions from 0.
  p.suitableEquations[static_cast<std::size_t>(slot - 1)] = digit;
}

// The first branch of every solver never compares.
Comparison NoComparison(const ProblemState& /*p*/) {
  // Invalid values make RunBranch pass over the comparison. This matters when solved is still true
  // from another solver, as one DataCheck serves the whole CheckData call.
  return {Real6::Invalid(), Real6::Invalid()};
}

// An unset effect is passed over, and the rejection then shows in the problem's state alone. The
// effect runs first, while status and stepAccepted still have their former values.
void RejectData(ProblemState& p, const CheckEffects& effects) {
  if (effects.refuse) effects.refuse();
  p.stepAccepted = false;
  p.status = "NNNNNN";
}

// The end of every solver: FillDerived, then the rejection when the unknown was not found or a
// quantity left for the answers is out of range. An out-of-range quantity keeps the value it had
// before, so no later check starts from it.
void FinishSolver(DataCheck& check) {
  ProblemState& p = check.problem;
  // Copied after the branches and before FillDerived, which writes into values in place. The copy
  // therefore holds the solver's own result beside the old derived quantities.
  const auto before = p.values;
  FillDerived(p);
  bool inRange = true;
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (!p.values[i].IsValid()) {
      inRange = false;
      p.values[i] = before[i];
    }
  }
  if (!check.solved || !inRange) RejectData(p, check.effects);
}

// Opens one window but closes two: its own, then the one beneath it. A caller must therefore have
// a window open already. The Delay between Tone and Silence sets how long the tone sounds.
void ShowRejectionWindow() {
  OpenFramedWindow(5, 22, 75, 24, colour::kBlack);
  pc::SetTextColour(colour::kYellow);
  pc::Tone(100);
  pc::Delay(250);
  pc::Silence();
  pc::WriteText("    The data you have entered is insufficient/incorrect....REDO!!");
  AwaitAnswer();
  windows::CloseWindow();
  windows::CloseWindow();
}

}  // namespace

// Closes by itself after the last Delay, without waiting for a key, and takes away only the window
// it opened, so checking carries on over an unchanged screen.
void WarnInconsistent() {
  OpenFramedWindow(10, 22, 70, 24, colour::kBlack);
  pc::SetTextColour(colour::kYellow);
  pc::Tone(100);
  pc::Delay(10);
  pc::Silence();
  pc::WriteText("  The data you have entered MIGHT not be consistant....");
  pc::Delay(1500);
  windows::CloseWindow();
}

const CheckEffects& ScreenEffects() {
  static const CheckEffects effects{WarnInconsistent, ShowRejectionWindow};
  return effects;
}

void RejectData() {
  RejectData(Problem(), ScreenEffects());
}

// Uses v = u + at, then v² = u² + 2as, then s = ut + at²/2, each solved for a. With u = 3, v = 5,
// s = 4 and t = 1 they give 2 / 1, 16 / 8 and (4 - 3) * 2 / 1, all 2, so no warning appears.
void SolveAcceleration(DataCheck& check) {
  const auto A = Q::Acceleration;
  RunBranch(check, A, {Q::InitialVelocity, Q::FinalVelocity, Q::Time}, '3', 1, NoComparison,
            [](const ProblemState& p) -> std::optional<Real6> {
              const Real6 u = p.value(Q::InitialVelocity), v = p.value(Q::FinalVelocity),
                          t = p.value(Q::Time);
              if (!IsNonZero(t)) return std::nullopt;
              return (v - u) / t;
            });
  // The expression stands once and serves both the comparison and the computation, so the two
  // cannot drift apart. The test for a zero divisor is in the computation only, since RunBranch
  // skips invalid comparisons.
  const auto branch2 = [](const ProblemState& p) {
    const Real6 u = p.value(Q::InitialVelocity), v = p.value(Q::FinalVelocity),
                s = p.value(Q::Displacement);
    return ((v * v) - (u * u)) / (Two() * s);
  };
  RunBranch(
      check, A, {Q::InitialVelocity, Q::FinalVelocity, Q::Displacement}, '4', 2,
      [&](const ProblemState& p) {
        return Comparison{branch2(p), p.value(A)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        if (!IsNonZero(p.value(Q::Displacement))) return std::nullopt;
        return branch2(p);
      });
  const auto branch3 = [](const ProblemState& p) {
    const Real6 u = p.value(Q::InitialVelocity), s = p.value(Q::Displacement), t = p.value(Q::Time);
    return ((s - (u * t)) * Two()) / (t * t);
  };
  RunBranch(
      check, A, {Q::InitialVelocity, Q::Displacement, Q::Time}, '5', 3,
      [&](const ProblemState& p) {
        return Comparison{branch3(p), p.value(A)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        if (!IsNonZero(p.value(Q::Time))) return std::nullopt;
        return branch3(p);
      });
  FinishSolver(check);
}

// Adds a fourth way to the three equations with acceleration: the average velocity as the mean of
// both velocities. With v = 5 and an average of 4 it gives 2 * 4 - 5 = 3.
void SolveInitialVelocity(DataCheck& check) {
  const auto U = Q::InitialVelocity;
  RunBranch(check, U, {Q::Acceleration, Q::FinalVelocity, Q::Time}, '3', 1, NoComparison,
            [](const ProblemState& p) -> std::optional<Real6> {
              return p.value(Q::FinalVelocity) - (p.value(Q::Acceleration) * p.value(Q::Time));
            });
  // Gives u², not u. The comparison sets it against the square of the value found before, so the
  // rounding of Sqrt does not enter the exact test; the root is taken only to compute the value.
  const auto square = [](const ProblemState& p) {
    const Real6 v = p.value(Q::FinalVelocity);
    return (v * v) - ((Two() * p.value(Q::Acceleration)) * p.value(Q::Displacement));
  };
  RunBranch(
      check, U, {Q::Acceleration, Q::FinalVelocity, Q::Displacement}, '4', 2,
      [&](const ProblemState& p) {
        return Comparison{square(p), p.value(U) * p.value(U)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        const Real6 d = square(p);
        // A negative square has no real root: the data contradict each other, for example v = 1, a
        // = 2 and s = 4, where 1 - 16 = -15.
        if (!(d >= Real6())) return std::nullopt;
        return Sqrt(d);
      });
  const auto branch3 = [](const ProblemState& p) {
    const Real6 a = p.value(Q::Acceleration), s = p.value(Q::Displacement), t = p.value(Q::Time);
    return (s - (((a * t) * t) / Two())) / t;
  };
  RunBranch(
      check, U, {Q::Acceleration, Q::Displacement, Q::Time}, '5', 3,
      [&](const ProblemState& p) {
        return Comparison{branch3(p), p.value(U)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        if (!IsNonZero(p.value(Q::Time))) return std::nullopt;
        return branch3(p);
      });
  const auto branch4 = [](const ProblemState& p) {
    return (Two() * p.value(Q::AverageVelocity)) - p.value(Q::FinalVelocity);
  };
  RunBranch(
      check, U, {Q::FinalVelocity, Q::AverageVelocity}, '1', 4,
      [&](const ProblemState& p) {
        return Comparison{branch4(p), p.value(U)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> { return branch4(p); });
  FinishSolver(check);
}

// Mirrors SolveInitialVelocity but has three branches, since none here uses displacement and time
// together. For a = 2, u = 3, t = 1 and s = 4 the first gives 5 and the second the root of 9 + 16,
// also 5.
void SolveFinalVelocity(DataCheck& check) {
  const auto V = Q::FinalVelocity;
  RunBranch(check, V, {Q::Acceleration, Q::InitialVelocity, Q::Time}, '3', 1, NoComparison,
            [](const ProblemState& p) -> std::optional<Real6> {
              return (p.value(Q::Acceleration) * p.value(Q::Time)) + p.value(Q::InitialVelocity);
            });
  const auto square = [](const ProblemState& p) {
    const Real6 u = p.value(Q::InitialVelocity);
    return (u * u) + ((Two() * p.value(Q::Acceleration)) * p.value(Q::Displacement));
  };
  RunBranch(
      check, V, {Q::Acceleration, Q::InitialVelocity, Q::Displacement}, '4', 2,
      [&](const ProblemState& p) {
        return Comparison{square(p), p.value(V) * p.value(V)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        const Real6 d = square(p);
        if (!(d >= Real6())) return std::nullopt;
        return Sqrt(d);
      });
  const auto branch3 = [](const ProblemState& p) {
    return (Two() * p.value(Q::AverageVelocity)) - p.value(Q::InitialVelocity);
  };
  RunBranch(
      check, V, {Q::InitialVelocity, Q::AverageVelocity}, '1', 3,
      [&](const ProblemState& p) {
        return Comparison{branch3(p), p.value(V)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> { return branch3(p); });
  FinishSolver(check);
}

// The first branch needs a non-zero acceleration because it divides by 2a; for u = 3, v = 5, a = 2
// it gives 16 / 4 = 4. The other two only multiply or halve, so they need no such test and also
// cover motion at constant speed.
void SolveDisplacement(DataCheck& check) {
  const auto S = Q::Displacement;
  RunBranch(check, S, {Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity}, '4', 1, NoComparison,
            [](const ProblemState& p) -> std::optional<Real6> {
              const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity),
                          v = p.value(Q::FinalVelocity);
              if (!IsNonZero(a)) return std::nullopt;
              return ((v * v) - (u * u)) / (Two() * a);
            });
  const auto branch2 = [](const ProblemState& p) {
    const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity), t = p.value(Q::Time);
    return (u * t) + (((a * t) * t) / Two());
  };
  RunBranch(
      check, S, {Q::Acceleration, Q::InitialVelocity, Q::Time}, '5', 2,
      [&](const ProblemState& p) {
        return Comparison{branch2(p), p.value(S)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> { return branch2(p); });
  const auto branch3 = [](const ProblemState& p) {
    return p.value(Q::AverageVelocity) * p.value(Q::Time);
  };
  RunBranch(
      check, S, {Q::Time, Q::AverageVelocity}, '2', 3,
      [&](const ProblemState& p) {
        return Comparison{branch3(p), p.value(S)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> { return branch3(p); });
  FinishSolver(check);
}

void SolveTime(DataCheck& check) {
  const auto T = Q::Time;
  RunBranch(check, T, {Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity}, '3', 1, NoComparison,
            [](const ProblemState& p) -> std::optional<Real6> {
              const Real6 a = p.value(Q::Acceleration);
              if (!IsNonZero(a)) return std::nullopt;
              return (p.value(Q::FinalVelocity) - p.value(Q::InitialVelocity)) / a;
            });
  // This is four times u² + 2as, the discriminant of at²/2 + ut - s = 0 after multiplying by 2.
  // With a = 2, u = 3 and s = 4 it is 36 + 64 = 100, and root then gives (10 - 6) / 4 = 1.
  const auto discriminant = [](const ProblemState& p) {
    const Real6 u = p.value(Q::InitialVelocity);
    return ((Four() * u) * u) + ((Eight() * p.value(Q::Acceleration)) * p.value(Q::Displacement));
  };
  // The root with the plus sign before the square root; invalid for a negative discriminant or a
  // zero acceleration.
  const auto root = [&](const ProblemState& p) {
    return (Sqrt(discriminant(p)) - (Two() * p.value(Q::InitialVelocity))) /
           (Two() * p.value(Q::Acceleration));
  };
  RunBranch(
      check, T, {Q::Acceleration, Q::InitialVelocity, Q::Displacement}, '5', 2,
      [&](const ProblemState& p) {
        return Comparison{root(p), p.value(T)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        // Both conditions are checked before root is called: a negative discriminant means that
        // the displacement is never reached, and a zero acceleration would make the divisor zero.
        if (!(discriminant(p) >= Real6()) || !IsNonZero(p.value(Q::Acceleration))) {
          return std::nullopt;
        }
        return root(p);
      });
  const auto branch3 = [](const ProblemState& p) {
    return p.value(Q::Displacement) / p.value(Q::AverageVelocity);
  };
  RunBranch(
      check, T, {Q::Displacement, Q::AverageVelocity}, '2', 3,
      [&](const ProblemState& p) {
        return Comparison{branch3(p), p.value(T)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        if (!IsNonZero(p.value(Q::AverageVelocity))) return std::nullopt;
        return branch3(p);
      });
  FinishSolver(check);
}

// The mean of the two velocities holds only because the acceleration is constant; displacement
// over time holds for any motion. The second therefore checks the first when all four quantities
// are given.
void SolveAverageVelocity(DataCheck& check) {
  const auto AV = Q::AverageVelocity;
  RunBranch(check, AV, {Q::InitialVelocity, Q::FinalVelocity}, '1', 1, NoComparison,
            [](const ProblemState& p) -> std::optional<Real6> {
              return (p.value(Q::FinalVelocity) + p.value(Q::InitialVelocity)) / Two();
            });
  const auto branch2 = [](const ProblemState& p) {
    return p.value(Q::Displacement) / p.value(Q::Time);
  };
  RunBranch(
      check, AV, {Q::Displacement, Q::Time}, '2', 3,
      [&](const ProblemState& p) {
        return Comparison{branch2(p), p.value(AV)};
      },
      [&](const ProblemState& p) -> std::optional<Real6> {
        if (!IsNonZero(p.value(Q::Time))) return std::nullopt;
        return branch2(p);
      });
  FinishSolver(check);
}

// Fills only quantities marked kNotGiven, so given values and the solver's result are not
// overwritten. The names below are references into the problem: each line sees what the lines
// above it stored, and their order matters. With a = 2, u = 3, t = 4 given and v = 11 solved, s
// becomes 12 + 16 = 28 and the average velocity 28 / 4 = 7.
void FillDerived(ProblemState& p) {
  const auto open = [&p](Quantity q) { return p.statusOf(q) == kNotGiven; };
  Real6& a = p.value(Q::Acceleration);
  Real6& u = p.value(Q::InitialVelocity);
  Real6& v = p.value(Q::FinalVelocity);
  Real6& s = p.value(Q::Displacement);
  Real6& t = p.value(Q::Time);
  Real6& av = p.value(Q::AverageVelocity);
  // With a zero time the quotient does not exist, so the acceleration keeps its old value. The
  // guards for time and average velocity below work the same way.
  if (open(Q::Acceleration) && t != Real6()) a = (v - u) / t;
  if (open(Q::InitialVelocity)) u = v - (a * t);
  if (open(Q::FinalVelocity)) v = (a * t) + u;
  if (open(Q::Displacement)) s = (u * t) + (((a * t) * t) / Two());
  if (open(Q::Time) && a != Real6()) t = (v - u) / a;
  if (open(Q::AverageVelocity) && t != Real6()) av = s / t;
}

void FillDerived() {
  FillDerived(Problem());
}

void CheckData(ProblemState& problem, const CheckEffects& effects) {
  problem.suitableEquations = "----";
  DataCheck check{problem, effects};
  problem.stepAccepted = true;
  using Solver = void (*)(DataCheck&);
  // Indexed by position in status, so the order of the solvers must follow the order of the
  // quantities there.
  static constexpr Solver kSolvers[kQuantityCount] = {
      SolveAcceleration, SolveInitialVelocity, SolveFinalVelocity, SolveDisplacement,
      SolveTime,         SolveAverageVelocity,
  };
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    // Status is read afresh in each round, so when a solver rejects the data the remaining rounds
    // see the overwritten string.
    if (problem.status[i] == kUnknown) kSolvers[i](check);
  }
}

void CheckData() {
  CheckData(Problem(), ScreenEffects());
}

}  // namespace tutor
