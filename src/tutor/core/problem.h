// The problem record: everything the tutor knows about the question in hand, one record for the
// whole run, read and written in turn by every step of the problem loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "tutor/core/interval.h"
#include "tutor/core/real6.h"

namespace tutor {

// The six quantities, in the fixed order of every list, menu and status string.
enum class Quantity {
  Acceleration,
  InitialVelocity,
  FinalVelocity,
  Displacement,
  Time,
  AverageVelocity,
};

inline constexpr std::size_t kQuantityCount = 6;

inline constexpr std::size_t Index(Quantity q) {
  return static_cast<std::size_t>(q);
}

inline constexpr std::array<Quantity, kQuantityCount> kQuantities = {
    Quantity::Acceleration,  Quantity::InitialVelocity,
    Quantity::FinalVelocity, Quantity::Displacement,
    Quantity::Time,          Quantity::AverageVelocity,
};

// The letter of each quantity in the equations, and its name on screen, by Index.
inline constexpr std::array<std::string_view, kQuantityCount> kQuantityLetters = {
    "A", "U", "V", "S", "T", "av V",
};
inline constexpr std::array<std::string_view, kQuantityCount> kQuantityNames = {
    "Acceleration", "Initial Velocity", "Final Velocity", "Displacement",
    "Time",         "Average Velocity",
};

// The letters of `status`.
inline constexpr char kNotGiven = 'N';
inline constexpr char kGiven = 'Y';
inline constexpr char kUnknown = 'U';

// An equation, held as its digit character '1' to '5':
//   '1' av V = (V + U) / 2      '2' av V = S / T      '3' V = U + (A x T)
//   '4' V^2 = U^2 + 2AS         '5' S = UT + AT^2 / 2
using EquationId = char;
inline constexpr int kEquationCount = 5;
inline constexpr bool IsEquationId(char c) {
  return c >= '1' && c <= '5';
}
// Whether equation `digit` links `q`.
inline constexpr bool InEquation(EquationId digit, Quantity q) {
  switch (digit) {
    case '1':
      return q == Quantity::InitialVelocity || q == Quantity::FinalVelocity ||
             q == Quantity::AverageVelocity;
    case '2':
      return q == Quantity::Displacement || q == Quantity::Time || q == Quantity::AverageVelocity;
    case '3':
      return q != Quantity::Displacement && q != Quantity::AverageVelocity;
    case '4':
      return q != Quantity::Time && q != Quantity::AverageVelocity;
    case '5':
      return q != Quantity::FinalVelocity && q != Quantity::AverageVelocity;
    default:
      return false;
  }
}
// 0 for '1' ... 4 for '5'.
inline constexpr std::size_t EquationIndex(EquationId digit) {
  return static_cast<std::size_t>(digit - '1');
}

// How numbers are shown: exponential, or fixed with `decimals` (1 to 7) decimal places.
// `decimals` means nothing in exponential mode.
struct NumberFormat {
  bool exponential = false;
  int decimals = 2;
};

// A fresh record (program start) holds zero values, "NNNNNN", no suitable equation ("----"),
// no chosen equation ('\0') and the menu cursor on its first line; each step rewrites its fields
// before anyone reads them.
struct ProblemState {
  std::array<Real6, kQuantityCount> values{};  // indexed by Quantity
  std::string status = "NNNNNN";               // one of N / Y / U per Quantity
  NumberFormat numberFormat{};
  std::int16_t menuCursor = 1;
  char chosenEquation = '\0';              // an EquationId once one is picked
  std::string suitableEquations = "----";  // '-' or an EquationId in each of 4 fixed slots
  bool stepAccepted = false;
  Real6 studentAnswer{};
  // How precisely each given was typed (ParsedNumber::halfUnit, by Quantity; 0 for a value not
  // typed or typed as zero), and the student's answer as typed: its half unit, its significant
  // figures and its text. They serve the judging of agreement only; `values` stay as typed.
  std::array<double, kQuantityCount> halfUnits{};
  std::array<int, kQuantityCount> givenFigures{};  // the figures typed (ParsedNumber::figures)
  double answerHalfUnit = 0;
  int answerFigures = 0;
  std::string answerText;
  // Written by the data check: which values the data fix (a value not fixed is not shown as a
  // number), and the second moment of the motion where the data fit two. For an unknown time,
  // laterTime is the later of two roots that are both not negative. For an unknown final (or
  // initial) velocity from equation 4 with both signs possible, otherMomentValue is the other
  // velocity (the later moment, or the other start) and laterTime the time at that moment.
  std::array<bool, kQuantityCount> determined{true, true, true, true, true, true};
  std::optional<Real6> laterTime;
  std::optional<Real6> otherMomentValue;
  // Also by the data check: the least and the greatest value each fixed quantity may take for
  // givens anywhere within their typed figures ({value, value} for exact data). A bound may be
  // infinite where a divisor's range reaches zero.
  std::array<Interval, kQuantityCount> valueRanges{};
  // Also by the data check: the unknown's value by each equation that gave it or agreed with it
  // (by EquationIndex). Over-determined data may give each a value of its own within the givens'
  // figures; the unknown's entry of `values` holds the last one's until UseEquation takes the
  // chosen equation's.
  std::array<std::optional<Real6>, kEquationCount> equationValues{};
  // How many hints the student has asked for in this problem (the working pad's hint key).
  int hintsGiven = 0;

  Real6& value(Quantity q) { return values[Index(q)]; }
  const Real6& value(Quantity q) const { return values[Index(q)]; }
  char& statusOf(Quantity q) { return status[Index(q)]; }
  char statusOf(Quantity q) const { return status[Index(q)]; }
};

// The one problem record of the run.
ProblemState& Problem();

// Starts a problem: values A = 1, U = 1, V = 2, S = 1, T = 1, av V = 1, status "NNNNNN", no
// typed precision and no hints given. Every other field keeps what the previous problem left.
void ResetProblem();

// Puts the whole record back to its program-start state (for a test or fuzz run that starts
// afresh).
void ResetProblemStateForNewRun();

}  // namespace tutor
