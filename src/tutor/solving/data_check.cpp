/*
 * Solves one problem of uniform motion for its unknown and decides whether the data are accepted.
 * CheckData resets the record and calls the solver of the first quantity marked unknown; that
 * solver passes its branches in order to RunBranch, which narrows a shared list of candidates,
 * writes the preferred one into the record and marks the equation's slot. FinishSolver then lets
 * FillDerived work out the remaining quantities and either accepts the result or calls Refuse.
 * When no branch gave a value, it runs silent checks on copies of the record to look for a route
 * through two equations. Order matters: later branches test what earlier ones found, and the
 * derived values need the unknown in place first.
 */
#include "tutor/solving/data_check.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "tutor/reference/reference_keys.h"
#include "tutor/screen.h"
#include "tutor/solving/answers.h"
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
// One part in 10^9: the agreement of two results.
Real6 Tolerance() {
  static const Real6 tolerance = Real6::FromInt(1) / Real6::FromInt(1000000000);
  return tolerance;
}
// False for an out-of-range value as well as for zero, so a caller that gets true may divide by x.
bool IsNonZero(Real6 x) {
  return x.IsValid() && !x.IsZero();
}
Real6 Abs(Real6 x) {
  return x.IsNegative() ? -x : x;
}
// V^2 - U^2 as (V - U) x (V + U): for V close to U the difference is then exact, where the
// difference of the two squares would lose the digits the squares share.
Real6 SquaresDifference(Real6 v, Real6 u) {
  return (v - u) * (v + u);
}

// Whether `left` = `right` holds, each side a sum of terms, to 1 part in 1e9 of the largest term.
// Nothing when a term is out of range.
std::optional<bool> Holds(std::initializer_list<Real6> left, std::initializer_list<Real6> right) {
  // Both start from the default Real6, which the sums below rely on being zero.
  Real6 difference;
  Real6 largest;
  for (const Real6 term : left) {
    if (!term.IsValid()) return std::nullopt;
    difference += term;
    largest = std::max(largest, Abs(term), [](Real6 a, Real6 b) { return a < b; });
  }
  for (const Real6 term : right) {
    if (!term.IsValid()) return std::nullopt;
    difference -= term;
    largest = std::max(largest, Abs(term), [](Real6 a, Real6 b) { return a < b; });
  }
  // Terms that are each in range can still add up to something beyond it; that too counts as not
  // comparable rather than as a disagreement.
  if (!difference.IsValid()) return std::nullopt;
  // The test is relative, with <= so that terms that are all zero agree. For V = 20 against 10 +
  // 10.00000001 the difference is 1e-8 and the limit 20 / 1e9 = 2e-8, so it holds; against 10 +
  // 10.0000001 the difference is 1e-7 and it fails.
  return Abs(difference) <= largest * Tolerance();
}

// Whether equation `digit` holds for the values of `p`, in the form of a sum of terms.
std::optional<bool> EquationHolds(EquationId digit, const ProblemState& p) {
  // The caller must have put the candidate for the unknown into `p` first. Quantities outside the
  // chosen equation may hold leftover values; they are read here but take no part.
  const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity),
              v = p.value(Q::FinalVelocity), s = p.value(Q::Displacement), t = p.value(Q::Time),
              av = p.value(Q::AverageVelocity);
  switch (digit) {
    case '1':
      return Holds({Two() * av}, {v, u});
    case '2':
      return Holds({s}, {av * t});
    case '3':
      return Holds({v}, {u, a * t});
    case '4':
      return Holds({v * v}, {u * u, (Two() * a) * s});
    case '5':
      return Holds({s}, {u * t, ((a * t) * t) / Two()});
    default:
      return std::nullopt;
  }
}

// What one branch's computation gives: the values the unknown may take, the preferred first, or
// the reason it gives none.
struct Outcome {
  // Empty exactly when `failure` is not kNone; RunBranch tests only for emptiness to tell success
  // from failure.
  std::vector<Real6> values;
  BranchFailure failure = BranchFailure::kNone;
  Impossibility why = Impossibility::kNone;
};

Outcome One(Real6 value) {
  // The one place where an overflowed result of a single-valued branch turns into a failure, so
  // the lambdas can return their arithmetic unchecked.
  if (!value.IsValid()) return {{}, BranchFailure::kOutOfRange};
  return {{value}};
}
// For a zero divisor: the equation may well be true, but it does not fix the unknown.
Outcome Open() {
  return {{}, BranchFailure::kOpen};
}
Outcome Impossible(Impossibility why) {
  return {{}, BranchFailure::kImpossible, why};
}
// A time: impossible when negative.
Outcome OneTime(Real6 time) {
  // The validity test comes first so that an out-of-range time goes on to One and is reported as
  // such. A time of zero is accepted.
  if (time.IsValid() && time.IsNegative()) return Impossible(Impossibility::kNegativeTime);
  return One(time);
}

// A branch: the givens it needs, its equation and slot, and its computation, which sees whether
// an earlier branch has already given the unknown.
struct Branch {
  // A view of an array that lives only as long as the expression that calls Solve, so a Branch
  // must not be stored for later use.
  std::initializer_list<Quantity> needs;
  EquationId digit;
  int slot;
  // A plain function pointer: the lambdas given for it cannot capture and must take all they need
  // from `p` and `known`.
  Outcome (*compute)(const ProblemState& p, bool known);
};

void NoteFailure(DataCheck& check, const Outcome& outcome) {
  // Relies on the order of the BranchFailure enumerators, from mildest to worst. A failure of
  // equal rank does not replace the earlier one, so the first reason for an impossibility is the
  // one reported.
  if (outcome.failure > check.failure) {
    check.failure = outcome.failure;
    check.why = outcome.why;
  }
}

// The value of `values` nearest to `to`.
Real6 Nearest(const std::vector<Real6>& values, Real6 to) {
  // `values` must not be empty. On a tie the earlier value stays, because the comparison is
  // strict.
  Real6 best = values.front();
  for (const Real6 v : values) {
    if (Abs(v - to) < Abs(best - to)) best = v;
  }
  return best;
}

// Runs one branch. A branch whose givens are not all given is skipped. Once a value is known,
// the branch's equation must hold for it (candidates that do not are dropped; when none holds,
// the warning, and the branch stops); the branch then computes its own value nearest to each
// candidate. A branch that gives a value marks its slot.
void RunBranch(DataCheck& check, Quantity unknown, const Branch& branch) {
  ProblemState& p = check.problem;
  for (const Quantity q : branch.needs) {
    // The unknown itself is marked unknown, not given, so a value found by an earlier branch does
    // not make another branch ready.
    if (p.statusOf(q) != kGiven) return;
  }
  const bool known = !check.candidates.empty();
  if (known) {
    std::vector<Real6> agreeing;
    bool compared = true;
    for (const Real6 candidate : check.candidates) {
      // EquationHolds reads the unknown from the record, so each candidate is put there in turn;
      // the preferred one is put back after the loop.
      p.value(unknown) = candidate;
      const std::optional<bool> holds = EquationHolds(branch.digit, p);
      if (!holds) compared = false;
      if (holds.value_or(false)) agreeing.push_back(candidate);
    }
    p.value(unknown) = check.candidates.front();
    // One comparison that could not be made is enough to keep every candidate, with no warning. On
    // a real disagreement the value found earlier stays, and this equation's slot remains '-'.
    if (compared && agreeing.empty()) {
      if (check.effects.warn) check.effects.warn();
      return;
    }
    // Keeps the order, preferred first. With U = 10, A = -10, S = 3.75 equation 5 gives the times
    // 0.5 and 1.5; if the average velocity 2.5 is also given, equation 2 drops 0.5 (2.5 x 0.5 =
    // 1.25) and keeps 1.5 (3.75).
    if (compared) check.candidates = agreeing;
  }
  const Outcome outcome = branch.compute(p, known);
  if (outcome.values.empty()) {
    // Known already: the equation agrees but cannot give the unknown itself, which stays. An
    // impossibility always counts.
    if (!known || outcome.failure == BranchFailure::kImpossible) NoteFailure(check, outcome);
    return;
  }
  if (known) {
    // The last agreeing branch thus supplies the final digits. Two candidates can become equal
    // here when the branch has a single value, which is why FinishSolver compares them before
    // setting laterTime.
    for (Real6& candidate : check.candidates) candidate = Nearest(outcome.values, candidate);
  } else {
    check.candidates = outcome.values;
  }
  p.value(unknown) = check.candidates.front();
  // Slots count from 1: slot 3 with digit '5' turns "----" into "--5-".
  p.suitableEquations[static_cast<std::size_t>(branch.slot - 1)] = branch.digit;
}

// Equation 4 for a velocity: the square root of `square`, with either sign. Known already: both
// signs, so the nearest keeps the sign found. Otherwise the sign for which the time (V - U) / A,
// given by `timeOf`, is not negative, the earlier time first; with A = 0 the velocity does not
// change, so it is `unchanged`.
template <typename TimeOf>
Outcome SignedRoot(Real6 square, Real6 a, Real6 unchanged, bool known, TimeOf timeOf) {
  if (!square.IsValid()) return {{}, BranchFailure::kOutOfRange};
  // With A = -10 and U = 10 the body rises at most 5, so S = 6 gives 100 - 120 = -20 and no real
  // velocity.
  if (square.IsNegative()) return Impossible(Impossibility::kNoMotion);
  const Real6 root = Sqrt(square);
  if (!root.IsValid()) return {{}, BranchFailure::kOutOfRange};
  if (known) return {{root, -root}};
  // Must come before `timeOf`, which divides by A. The root has also lost the sign: for U = -5 the
  // square is 25 and the root 5, while the velocity is still -5.
  if (a.IsZero()) return One(unchanged);
  // For U = 10, A = -10, S = 3.75 the square is 25: V = 5 is reached at 0.5 and V = -5 at 1.5.
  // Both are kept, 5 first, and a later branch may still choose -5.
  std::vector<std::pair<Real6, Real6>> timed;  // (time, velocity)
  for (const Real6 v : {root, -root}) {
    const Real6 t = timeOf(v);
    if (!t.IsValid()) return {{}, BranchFailure::kOutOfRange};
    if (!t.IsNegative()) timed.emplace_back(t, v);
    // Zero has no second sign; going on would list the same velocity twice.
    if (root.IsZero()) break;
  }
  if (timed.empty()) return Impossible(Impossibility::kNegativeTime);
  std::stable_sort(timed.begin(), timed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  Outcome outcome;
  for (const auto& [t, v] : timed) outcome.values.push_back(v);
  return outcome;
}

// The unknown's value, the second time, the quantities the data fix, and the refusal, once the
// branches have run.
void FinishSolver(DataCheck& check, Quantity unknown);

const CheckEffects& SilentEffects() {
  // Static because a DataCheck holds only a reference to its effects. Both functions are empty,
  // and the callers test for that before calling.
  static const CheckEffects effects{};
  return effects;
}

// Whether a check of `p` with no windows accepts the data.
bool AcceptedAlone(ProblemState p) {
  // `p` is a copy, so neither the solved values nor a refusal reach the caller's record.
  CheckData(p, SilentEffects());
  return p.stepAccepted;
}

// The quantity to find first when the data suffice only through two equations: one that the
// givens give with one equation, after which the unknown follows from one equation.
std::optional<Quantity> TwoEquationRoute(const ProblemState& p, Quantity unknown) {
  // Tries each missing quantity as a stepping stone and returns the first that works. With A = 2,
  // U = 3, S = 4 and the average velocity asked, V is one: equation 4 gives V = 5, and then (5 +
  // 3) / 2 = 4.
  for (const Quantity first : kQuantities) {
    if (p.statusOf(first) != kNotGiven) continue;
    ProblemState step = p;
    // The real unknown must lose its mark before `first` gets one, since CheckData solves only the
    // first quantity marked unknown.
    step.statusOf(unknown) = kNotGiven;
    step.statusOf(first) = kUnknown;
    CheckData(step, SilentEffects());
    if (!step.stepAccepted) continue;
    ProblemState then = p;
    // In this second copy the real unknown is still marked, and the value just found stands as an
    // ordinary given.
    then.statusOf(first) = kGiven;
    then.value(first) = step.value(first);
    if (AcceptedAlone(then)) return first;
  }
  return std::nullopt;
}

// Set while a check looks for a two-equation route, so that the checks it runs do not look again.
bool lookingForRoute = false;

void Refuse(DataCheck& check, const Refusal& refusal) {
  ProblemState& p = check.problem;
  // Runs before the record changes, so with the screen effects the status is cleared only after
  // the window has been answered. The numeric values are left alone.
  if (check.effects.refuse) check.effects.refuse(refusal);
  p.stepAccepted = false;
  p.status = "NNNNNN";
  p.laterTime.reset();
}

void FinishSolver(DataCheck& check, Quantity unknown) {
  ProblemState& p = check.problem;
  const bool solved = !check.candidates.empty();
  if (solved) {
    p.value(unknown) = check.candidates.front();
    // Equal candidates are one time, not two: U = 10, A = -10, S = 5 just reaches the top, the
    // square root is zero and both roots are 1, so laterTime stays empty.
    if (unknown == Q::Time && check.candidates.size() > 1 &&
        check.candidates[1] != check.candidates[0]) {
      p.laterTime = check.candidates[1];
    }
  }
  if (!solved) p.statusOf(unknown) = kNotGiven;  // not known: FillDerived must not use it
  // Taken before the fill so that a quantity whose derived value overflows can get its previous
  // value back.
  const auto before = p.values;
  FillDerived(p);
  // The mark goes back because the search for a two-equation route needs to see which quantity is
  // asked.
  if (!solved) p.statusOf(unknown) = kUnknown;

  // Out of range: refused when the answers screen could show the quantity, else left open.
  bool outOfRange = false;
  for (const Quantity q : kQuantities) {
    Real6& value = p.value(q);
    if (value.IsValid()) continue;
    // The record must not keep an invalid number, even when the data are accepted in the end.
    value = before[Index(q)];
    p.determined[Index(q)] = false;
    for (const char slot : p.suitableEquations) outOfRange = outOfRange || AnswersShow(slot, q);
  }
  const Real6 t = p.value(Q::Time);
  // Catches a negative time that no branch saw, whether given or derived. With A = 2, U = 5, V = 3
  // and S asked, equation 4 gives S = -16 / 4 = -4 without complaint, but the fill finds T = (3 -
  // 5) / 2 = -1. A reason already noted by a branch is kept.
  if (p.determined[Index(Q::Time)] && t.IsNegative() &&
      check.failure != BranchFailure::kImpossible) {
    check.failure = BranchFailure::kImpossible;
    check.why = Impossibility::kNegativeTime;
  }

  Refusal refusal;
  // The order of these tests is the order of precedence. An impossibility refuses the data even if
  // another branch found a value, whereas an open or out-of-range branch does not matter once the
  // unknown is solved.
  if (check.failure == BranchFailure::kImpossible) {
    refusal = {RefusalKind::kImpossible, Q::Acceleration, check.why};
  } else if (outOfRange || (!solved && check.failure == BranchFailure::kOutOfRange)) {
    refusal.kind = RefusalKind::kOutOfRange;
  } else if (!solved) {
    // The trial checks end here as well when they find nothing. With the flag set they skip the
    // search and are refused with the default kind, insufficient data, which also stands when no
    // route is found.
    if (!lookingForRoute) {
      lookingForRoute = true;
      const std::optional<Quantity> first = TwoEquationRoute(p, unknown);
      lookingForRoute = false;
      if (first) refusal = {RefusalKind::kTwoEquations, *first, Impossibility::kNone};
    }
  } else {
    return;
  }
  Refuse(check, refusal);
}

void ShowRejectionWindow(const Refusal& refusal) {
  const std::vector<std::string> lines = RefusalLines(refusal);
  // The bottom row is fixed at 24 and the window grows upwards: top row 22 for one line, 21 for
  // two.
  const int top = 23 - static_cast<int>(lines.size());
  OpenFramedWindow(5, top, 75, 24, colour::kBlack);
  pc::SetTextColour(colour::kYellow);
  pc::Tone(100);
  pc::Delay(250);
  pc::Silence();
  for (std::size_t i = 0; i < lines.size(); ++i) WriteAt(1, static_cast<int>(i) + 1, lines[i]);
  AwaitAnswer();
  windows::CloseWindow();
  // The second close is for the values window beneath, so that window must be open, directly below
  // this one, when data are rejected on the screen.
  windows::CloseWindow();
}

// Runs `branches` for `unknown`, then the end of the solver.
void Solve(DataCheck& check, Quantity unknown, std::initializer_list<Branch> branches) {
  // All branches run even after one has given the unknown: that is how surplus data are tested and
  // how each suitable equation gets its slot.
  for (const Branch& branch : branches) RunBranch(check, unknown, branch);
  FinishSolver(check, unknown);
}

}  // namespace

std::vector<std::string> RefusalLines(const Refusal& refusal) {
  switch (refusal.kind) {
    case RefusalKind::kInsufficient:
      // Leaves the switch for the text at the end, which also serves a kind outside the
      // enumerators.
      break;
    case RefusalKind::kTwoEquations:
      return {"    The data you have entered are enough, but need two equations.",
              "    Find the " + std::string(kQuantityNames[Index(refusal.findFirst)]) +
                  " first, then use it as given....REDO!!"};
    case RefusalKind::kImpossible:
      return {"    The data you have entered are impossible for this motion:",
              refusal.why == Impossibility::kNegativeTime
                  ? "    the time of the motion would be negative....REDO!!"
                  : "    no uniform acceleration gives these values....REDO!!"};
    case RefusalKind::kOutOfRange:
      return {"    The data you have entered give values beyond my numbers,",
              "    which reach only 1.7E38 (and 2.9E-39 near zero)....REDO!!"};
  }
  return {"    The data you have entered is insufficient/incorrect....REDO!!"};
}

void WarnInconsistent() {
  OpenFramedWindow(10, 22, 70, 24, colour::kBlack);
  pc::SetTextColour(colour::kYellow);
  pc::Tone(100);
  pc::Delay(10);
  pc::Silence();
  pc::WriteText("  The data you have entered MIGHT not be consistant....");
  pc::Delay(1500);
  // Closes only its own window, since the check goes on and the values window is still needed. No
  // key is awaited; the message simply stays for its 1.5 seconds.
  windows::CloseWindow();
}

const CheckEffects& ScreenEffects() {
  static const CheckEffects effects{WarnInconsistent, ShowRejectionWindow};
  return effects;
}

void RejectData(const Refusal& refusal) {
  // Builds a check around the shared record only to reuse Refuse, so a rejection from outside a
  // solver changes the record exactly as one from within.
  DataCheck check{Problem(), ScreenEffects(), {}, BranchFailure::kNone, Impossibility::kNone};
  Refuse(check, refusal);
}

void RejectData() {
  RejectData(Refusal{});
}

void SolveAcceleration(DataCheck& check) {
  Solve(check, Q::Acceleration,
        {
            {{Q::InitialVelocity, Q::FinalVelocity, Q::Time},
             '3',
             1,
             [](const ProblemState& p, bool) {
               const Real6 t = p.value(Q::Time);
               if (!IsNonZero(t)) return Open();
               return One((p.value(Q::FinalVelocity) - p.value(Q::InitialVelocity)) / t);
             }},
            {{Q::InitialVelocity, Q::FinalVelocity, Q::Displacement},
             '4',
             2,
             [](const ProblemState& p, bool) {
               const Real6 u = p.value(Q::InitialVelocity), v = p.value(Q::FinalVelocity),
                           s = p.value(Q::Displacement);
               // With S = 0 the divisor 2S vanishes, so equation 4 cannot give A and the other
               // branches have to.
               if (!IsNonZero(s)) return Open();
               // For U = 3, V = 5, S = 4: (2 x 8) / 8 = 2.
               return One(SquaresDifference(v, u) / (Two() * s));
             }},
            {{Q::InitialVelocity, Q::Displacement, Q::Time},
             '5',
             3,
             [](const ProblemState& p, bool) {
               const Real6 u = p.value(Q::InitialVelocity), s = p.value(Q::Displacement),
                           t = p.value(Q::Time);
               if (!IsNonZero(t)) return Open();
               return One(((s - (u * t)) * Two()) / (t * t));
             }},
        });
}

void SolveInitialVelocity(DataCheck& check) {
  Solve(
      check, Q::InitialVelocity,
      {
          {{Q::Acceleration, Q::FinalVelocity, Q::Time},
           '3',
           1,
           [](const ProblemState& p, bool) {
             return One(p.value(Q::FinalVelocity) - (p.value(Q::Acceleration) * p.value(Q::Time)));
           }},
          {{Q::Acceleration, Q::FinalVelocity, Q::Displacement},
           '4',
           2,
           [](const ProblemState& p, bool known) {
             const Real6 a = p.value(Q::Acceleration), v = p.value(Q::FinalVelocity);
             // For A = 2, V = 5, S = 4 this is 25 - 16 = 9. U = 3 takes (5 - 3) / 2 = 1 and U = -3
             // takes 4, so both are candidates, 3 first; a given average velocity of 1 later picks
             // -3 through equation 1.
             const Real6 square = (v * v) - ((Two() * a) * p.value(Q::Displacement));
             return SignedRoot(square, a, v, known, [&](Real6 u) { return (v - u) / a; });
           }},
          {{Q::Acceleration, Q::Displacement, Q::Time},
           '5',
           3,
           [](const ProblemState& p, bool) {
             const Real6 a = p.value(Q::Acceleration), s = p.value(Q::Displacement),
                         t = p.value(Q::Time);
             if (!IsNonZero(t)) return Open();
             return One((s - (((a * t) * t) / Two())) / t);
           }},
          {{Q::FinalVelocity, Q::AverageVelocity},
           '1',
           4,
           [](const ProblemState& p, bool) {
             return One((Two() * p.value(Q::AverageVelocity)) - p.value(Q::FinalVelocity));
           }},
      });
}

void SolveFinalVelocity(DataCheck& check) {
  Solve(check, Q::FinalVelocity,
        {
            {{Q::Acceleration, Q::InitialVelocity, Q::Time},
             '3',
             1,
             [](const ProblemState& p, bool) {
               return One((p.value(Q::Acceleration) * p.value(Q::Time)) +
                          p.value(Q::InitialVelocity));
             }},
            {{Q::Acceleration, Q::InitialVelocity, Q::Displacement},
             '4',
             2,
             [](const ProblemState& p, bool known) {
               const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity);
               // For A = 2, U = 3, S = 4 this is 9 + 16 = 25. V = 5 comes at time 1, while V = -5
               // would need (-5 - 3) / 2 = -4 and is dropped.
               const Real6 square = (u * u) + ((Two() * a) * p.value(Q::Displacement));
               return SignedRoot(square, a, u, known, [&](Real6 v) { return (v - u) / a; });
             }},
            {{Q::InitialVelocity, Q::AverageVelocity},
             '1',
             3,
             [](const ProblemState& p, bool) {
               return One((Two() * p.value(Q::AverageVelocity)) - p.value(Q::InitialVelocity));
             }},
        });
}

void SolveDisplacement(DataCheck& check) {
  Solve(check, Q::Displacement,
        {
            {{Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity},
             '4',
             1,
             [](const ProblemState& p, bool) {
               const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity),
                           v = p.value(Q::FinalVelocity);
               if (a.IsZero()) {
                 // The velocity stays U; it cannot become another V.
                 if (Holds({v}, {u}).value_or(true)) return Open();
                 return Impossible(Impossibility::kNoMotion);
               }
               return One(SquaresDifference(v, u) / (Two() * a));
             }},
            {{Q::Acceleration, Q::InitialVelocity, Q::Time},
             '5',
             2,
             [](const ProblemState& p, bool) {
               const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity),
                           t = p.value(Q::Time);
               return One((u * t) + (((a * t) * t) / Two()));
             }},
            {{Q::Time, Q::AverageVelocity},
             '2',
             3,
             [](const ProblemState& p, bool) {
               return One(p.value(Q::AverageVelocity) * p.value(Q::Time));
             }},
        });
}

void SolveTime(DataCheck& check) {
  Solve(check, Q::Time,
        {
            {{Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity},
             '3',
             1,
             [](const ProblemState& p, bool) {
               const Real6 a = p.value(Q::Acceleration);
               const Real6 change = p.value(Q::FinalVelocity) - p.value(Q::InitialVelocity);
               // Without acceleration, equal velocities fit any duration, so T stays open;
               // different velocities fit none.
               if (a.IsZero()) {
                 if (Holds({p.value(Q::FinalVelocity)}, {p.value(Q::InitialVelocity)})
                         .value_or(true)) {
                   return Open();
                 }
                 return Impossible(Impossibility::kNoMotion);
               }
               return OneTime(change / a);
             }},
            {{Q::Acceleration, Q::InitialVelocity, Q::Displacement},
             '5',
             2,
             [](const ProblemState& p, bool known) {
               const Real6 a = p.value(Q::Acceleration), u = p.value(Q::InitialVelocity),
                           s = p.value(Q::Displacement);
               if (a.IsZero()) {
                 // S = UT: one time, or none when the body stands still.
                 if (IsNonZero(u)) return OneTime(s / u);
                 return s.IsZero() ? Open() : Impossible(Impossibility::kNoMotion);
               }
               // The roots of AT^2 / 2 + UT - S = 0.
               const Real6 d = ((Four() * u) * u) + ((Eight() * a) * s);
               if (!d.IsValid()) return Outcome{{}, BranchFailure::kOutOfRange};
               if (d.IsNegative()) return Impossible(Impossibility::kNoMotion);
               const Real6 root = Sqrt(d);
               std::vector<Real6> roots;
               for (const Real6 r : {root, -root}) {
                 const Real6 t = (r - (Two() * u)) / (Two() * a);
                 if (!t.IsValid()) return Outcome{{}, BranchFailure::kOutOfRange};
                 // With a time already known both roots stay, and RunBranch takes the one nearest
                 // to it; a root rounded to just below zero can then still match a known time of
                 // zero.
                 if (known || !t.IsNegative()) roots.push_back(t);
               }
               // With S = 0 the root T = 0 is the start itself: the question asks when the body
               // is back.
               if (!known && s.IsZero() && roots.size() == 2) {
                 std::erase_if(roots, [](Real6 t) { return t.IsZero(); });
               }
               if (roots.empty()) return Impossible(Impossibility::kNegativeTime);
               // Earliest first, because FinishSolver takes the first as the unknown and the
               // second as laterTime. Which sign of the root comes earlier depends on the sign of
               // A.
               std::sort(roots.begin(), roots.end(), [](Real6 x, Real6 y) { return x < y; });
               return Outcome{roots};
             }},
            {{Q::Displacement, Q::AverageVelocity},
             '2',
             3,
             [](const ProblemState& p, bool) {
               const Real6 s = p.value(Q::Displacement), av = p.value(Q::AverageVelocity);
               // Zero average velocity brings the body back to its start after any duration, so S
               // = 0 leaves T open and any other S is unreachable.
               if (av.IsZero()) return s.IsZero() ? Open() : Impossible(Impossibility::kNoMotion);
               return OneTime(s / av);
             }},
        });
}

void SolveAverageVelocity(DataCheck& check) {
  Solve(check, Q::AverageVelocity,
        {
            {{Q::InitialVelocity, Q::FinalVelocity},
             '1',
             1,
             [](const ProblemState& p, bool) {
               return One((p.value(Q::FinalVelocity) + p.value(Q::InitialVelocity)) / Two());
             }},
            {{Q::Displacement, Q::Time},
             '2',
             3,
             [](const ProblemState& p, bool) {
               const Real6 t = p.value(Q::Time);
               if (!IsNonZero(t)) return Open();
               return One(p.value(Q::Displacement) / t);
             }},
        });
}

namespace {

// A way to find a quantity from others by one equation; nothing when a divisor is zero.
struct Rule {
  Quantity target;
  std::vector<Quantity> needs;
  // All six values are passed, in the order A, U, V, S, T, average velocity, so that every rule
  // has one signature. A rule may use only those in its `needs`; the others can be leftovers.
  std::optional<Real6> (*compute)(Real6 a, Real6 u, Real6 v, Real6 s, Real6 t, Real6 av);
};

std::optional<Real6> Quotient(Real6 x, Real6 y) {
  // Only the divisor is tested. A quotient that overflows is still returned, as an invalid value,
  // for FinishSolver to find.
  if (!y.IsValid() || y.IsZero()) return std::nullopt;
  return x / y;
}

// In order of preference for each quantity; the first for each is the one of the classic fill.
const std::vector<Rule>& Rules() {
  // A later rule for the same quantity is used when the earlier ones lack an input or meet a zero
  // divisor. No rule takes a square root, so none has to choose between two values.
  static const std::vector<Rule> rules = {
      {Q::Acceleration,
       {Q::InitialVelocity, Q::FinalVelocity, Q::Time},
       [](Real6, Real6 u, Real6 v, Real6, Real6 t, Real6) { return Quotient(v - u, t); }},
      {Q::Acceleration,
       {Q::InitialVelocity, Q::Displacement, Q::Time},
       [](Real6, Real6 u, Real6, Real6 s, Real6 t, Real6) {
         return Quotient((s - (u * t)) * Two(), t * t);
       }},
      {Q::Acceleration,
       {Q::InitialVelocity, Q::FinalVelocity, Q::Displacement},
       [](Real6, Real6 u, Real6 v, Real6 s, Real6, Real6) {
         return Quotient(SquaresDifference(v, u), Two() * s);
       }},
      {Q::InitialVelocity,
       {Q::FinalVelocity, Q::Acceleration, Q::Time},
       [](Real6 a, Real6, Real6 v, Real6, Real6 t, Real6) -> std::optional<Real6> {
         // The return type is spelled out where the body yields a plain Real6, because the lambda
         // must convert to the pointer type in Rule.
         return v - (a * t);
       }},
      {Q::InitialVelocity,
       {Q::FinalVelocity, Q::AverageVelocity},
       [](Real6, Real6, Real6 v, Real6, Real6, Real6 av) -> std::optional<Real6> {
         return (Two() * av) - v;
       }},
      {Q::InitialVelocity,
       {Q::Acceleration, Q::Displacement, Q::Time},
       [](Real6 a, Real6, Real6, Real6 s, Real6 t, Real6) {
         return Quotient(s - (((a * t) * t) / Two()), t);
       }},
      {Q::FinalVelocity,
       {Q::Acceleration, Q::InitialVelocity, Q::Time},
       [](Real6 a, Real6 u, Real6, Real6, Real6 t, Real6) -> std::optional<Real6> {
         return (a * t) + u;
       }},
      {Q::FinalVelocity,
       {Q::InitialVelocity, Q::AverageVelocity},
       [](Real6, Real6 u, Real6, Real6, Real6, Real6 av) -> std::optional<Real6> {
         return (Two() * av) - u;
       }},
      {Q::Displacement,
       {Q::InitialVelocity, Q::Acceleration, Q::Time},
       [](Real6 a, Real6 u, Real6, Real6, Real6 t, Real6) -> std::optional<Real6> {
         return (u * t) + (((a * t) * t) / Two());
       }},
      {Q::Displacement,
       {Q::AverageVelocity, Q::Time},
       [](Real6, Real6, Real6, Real6, Real6 t, Real6 av) -> std::optional<Real6> {
         return av * t;
       }},
      {Q::Displacement,
       {Q::InitialVelocity, Q::FinalVelocity, Q::Time},
       [](Real6, Real6 u, Real6 v, Real6, Real6 t, Real6) -> std::optional<Real6> {
         return ((u + v) * t) / Two();
       }},
      {Q::Displacement,
       {Q::InitialVelocity, Q::FinalVelocity, Q::Acceleration},
       [](Real6 a, Real6 u, Real6 v, Real6, Real6, Real6) {
         return Quotient(SquaresDifference(v, u), Two() * a);
       }},
      {Q::Time,
       {Q::InitialVelocity, Q::FinalVelocity, Q::Acceleration},
       [](Real6 a, Real6 u, Real6 v, Real6, Real6, Real6) { return Quotient(v - u, a); }},
      {Q::Time,
       {Q::Displacement, Q::AverageVelocity},
       [](Real6, Real6, Real6, Real6 s, Real6, Real6 av) { return Quotient(s, av); }},
      {Q::Time,
       {Q::Displacement, Q::InitialVelocity, Q::FinalVelocity},
       [](Real6, Real6 u, Real6 v, Real6 s, Real6, Real6) { return Quotient(s * Two(), u + v); }},
      {Q::AverageVelocity,
       {Q::Displacement, Q::Time},
       [](Real6, Real6, Real6, Real6 s, Real6 t, Real6) { return Quotient(s, t); }},
      {Q::AverageVelocity,
       {Q::InitialVelocity, Q::FinalVelocity},
       [](Real6, Real6 u, Real6 v, Real6, Real6, Real6) -> std::optional<Real6> {
         return (u + v) / Two();
       }},
  };
  return rules;
}

}  // namespace

void FillDerived(ProblemState& p) {
  std::array<bool, kQuantityCount> known{};
  // The unknown counts as known here, so its value must already be in the record; FinishSolver
  // marks it not given beforehand when it was not found.
  for (const Quantity q : kQuantities) known[Index(q)] = p.statusOf(q) != kNotGiven;
  // Repeats because a value found late in the list can feed a rule near its start. With V = 5, T =
  // 1, average velocity 4 and S = 4 just solved, the first pass finds U = 8 - 5 = 3 and only the
  // second finds A = (5 - 3) / 1 = 2. Each repeat needs a newly known quantity, so the loop ends.
  for (bool changed = true; changed;) {
    changed = false;
    for (const Rule& rule : Rules()) {
      // Also protects the givens and the solved unknown from being overwritten.
      if (known[Index(rule.target)]) continue;
      bool ready = true;
      for (const Quantity q : rule.needs) ready = ready && known[Index(q)];
      if (!ready) continue;
      const std::optional<Real6> value = rule.compute(
          p.value(Q::Acceleration), p.value(Q::InitialVelocity), p.value(Q::FinalVelocity),
          p.value(Q::Displacement), p.value(Q::Time), p.value(Q::AverageVelocity));
      // The target stays unknown, so the next rule for it still gets its turn in this pass.
      if (!value) continue;
      p.value(rule.target) = *value;
      known[Index(rule.target)] = true;
      changed = true;
    }
  }
  p.determined = known;
}

void FillDerived() {
  FillDerived(Problem());
}

void CheckData(ProblemState& problem, const CheckEffects& effects) {
  problem.suitableEquations = "----";
  problem.laterTime.reset();
  // FillDerived replaces this once a solver runs; with no quantity marked unknown, all stay marked
  // as determined.
  problem.determined.fill(true);
  problem.stepAccepted = true;
  DataCheck check{problem, effects, {}, BranchFailure::kNone, Impossibility::kNone};
  using Solver = void (*)(DataCheck&);
  // Must follow the order of the letters in `status`, since one index serves both.
  static constexpr Solver kSolvers[kQuantityCount] = {
      SolveAcceleration, SolveInitialVelocity, SolveFinalVelocity, SolveDisplacement,
      SolveTime,         SolveAverageVelocity,
  };
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (problem.status[i] == kUnknown) {
      kSolvers[i](check);
      // One unknown per check: a second mark further on would not be solved.
      return;
    }
  }
}

void CheckData() {
  CheckData(Problem(), ScreenEffects());
}

}  // namespace tutor
