// The verdict on a typed answer, as the answers screen and the practice give it, over 21 problems
// (every unknown, both sign conventions, over-determined data, two moments, units) with a dozen
// answers each: right to 2 and 3 figures, trailing zeros, too few figures, the wrong sign, twice,
// half, the square and the root, a given typed back, a unit not converted, rounded too early, and
// far off. The answers are written from the value worked with GNU MPFR from the problem's data
// (never by the tutor); each row's verdict follows from what the answer is, and a row where two
// readings meet says which wins and why.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/big_mpfr.h"
#include "text/wrap.h"
#include "tutor/core/answer_expected.h"
#include "tutor/core/judge.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/core/solver.h"
#include "tutor/core/units.h"

namespace {

using testing_support::Big;
using tutor::Quantity;
using tutor::Slip;
using tutor::VerdictKind;
using Q = Quantity;

struct Problem {
  const char* name;
  Quantity unknown;
  const char* givens;          // "A=-5.00 U=20.0 V=0", a unit after a comma: "U=90,km/h"
  char equation;               // the one the student chose
  std::function<Big()> value;  // the value the chosen equation gives, worked in MPFR
  const char* unit = nullptr;  // the SI value times 3.6, 100 or 60 in another unit: see Unit
};

// A verdict: its kind, its slip, and (for right, close) the sentence's key words.
struct Expect {
  VerdictKind kind;
  Slip slip = Slip::kNone;
  const char* why;
  const char* words = nullptr;  // a part of the sentence, where it matters
};

Big B(const char* x) {
  return Big(x);
}
Big Sq(const Big& x) {
  return x * x;
}

// The problems. Values by the chosen equation from the typed givens.
const std::vector<Problem>& Problems() {
  static const std::vector<Problem> problems = {
      {"braking car, distance", Q::Displacement, "A=-5.00 U=20.0 V=0", '4',
       [] { return (B("0") - Sq(B("20.0"))) / (B("2") * B("-5.00")); }},
      {"braking car, time to 30 m", Q::Time, "A=-5.00 U=20.0 S=30.0", '5',
       [] {
         return (Sqrt(Sq(B("20.0")) + B("2") * B("-5.00") * B("30.0")) - B("20.0")) / B("-5.00");
       }},
      {"stone dropped, up positive", Q::FinalVelocity, "A=-9.80 U=0 T=3.00", '3',
       [] { return B("-9.80") * B("3.00"); }},
      {"stone dropped, down positive", Q::Displacement, "A=9.80 U=0 T=3.00", '5',
       [] { return B("0.5") * B("9.80") * Sq(B("3.00")); }},
      {"car up a ramp, time", Q::Time, "A=2.00 U=10.0 S=200", '5',
       [] {
         return (Sqrt(Sq(B("10.0")) + B("2") * B("2.00") * B("200")) - B("10.0")) / B("2.00");
       }},
      {"dragster, distance", Q::Displacement, "A=26.0 U=0 T=5.56", '5',
       [] { return B("0.5") * B("26.0") * Sq(B("5.56")); }},
      {"rocket, initial velocity", Q::InitialVelocity, "A=20 S=1.0E6 T=120", '5',
       [] { return B("1.0E6") / B("120") - B("20") * B("120") / B("2"); }},
      {"ball thrown up, all four given", Q::Acceleration, "U=15.0 V=0.300 S=11.5 T=1.50", '3',
       [] { return (B("0.300") - B("15.0")) / B("1.50"); }},
      {"from rest, all four given", Q::Acceleration, "U=0 V=7.7 S=3.0 T=0.78", '4',
       [] { return Sq(B("7.7")) / (B("2") * B("3.0")); }},
      {"car speeding up, final velocity", Q::FinalVelocity, "A=2.50 U=12.0 S=50.0", '4',
       [] { return Sqrt(Sq(B("12.0")) + B("2") * B("2.50") * B("50.0")); }},
      {"average of two velocities", Q::AverageVelocity, "U=4.0 V=12.0", '1',
       [] { return (B("4.0") + B("12.0")) / B("2"); }},
      {"average from distance and time", Q::AverageVelocity, "S=150 T=12.0", '2',
       [] { return B("150") / B("12.0"); }},
      {"train braking, initial velocity", Q::InitialVelocity, "A=-3.20 V=0 T=6.25", '3',
       [] { return B("0") - B("-3.20") * B("6.25"); }},
      {"slowing runner, time", Q::Time, "A=-4.00 U=25.0 V=5.00", '3',
       [] { return (B("5.00") - B("25.0")) / B("-4.00"); }},
      {"time from average velocity", Q::Time, "S=96.0 avV=12.0", '2',
       [] { return B("96.0") / B("12.0"); }},
      {"thrown up, velocity at 5 m", Q::FinalVelocity, "A=-9.80 U=14.0 S=5.00", '4',
       [] { return Sqrt(Sq(B("14.0")) + B("2") * B("-9.80") * B("5.00")); }},
      {"thrown up and caught, time", Q::Time, "A=-9.80 U=19.6 S=0", '5',
       [] { return B("-2") * B("19.6") / B("-9.80"); }},
      {"electron, final velocity", Q::FinalVelocity, "A=1.2E15 U=2.0E4 T=5.0E-9", '3',
       [] { return B("2.0E4") + B("1.2E15") * B("5.0E-9"); }},
      {"car braking from 90 km/h", Q::Acceleration, "U=90,km/h V=0 T=5.0", '3',
       [] { return (B("0") - B("90") * B("1000") / B("3600")) / B("5.0"); }},
      {"stone thrown down, down positive", Q::Displacement, "A=9.8 U=5.0 T=2.0", '5',
       [] { return B("5.0") * B("2.0") + B("0.5") * B("9.8") * Sq(B("2.0")); }},
      {"velocity from rest over a ramp", Q::FinalVelocity, "A=0.600 U=0 S=12.0", '4',
       [] { return Sqrt(B("2") * B("0.600") * B("12.0")); }},
  };
  return problems;
}

// `x` to `figures` significant figures as a student writes it: decimals where the figures reach
// past the point (with its trailing zeros), the E form where they do not.
std::string Written(const Big& x, int figures) {
  char text[128];
  mpfr_t v;
  mpfr_init2(v, 256);
  // Halves away from zero, as textbooks round: a tie nudged off by far less than any figure.
  mpfr_set_d(v, x.ToDouble() * (1 + 1e-14), MPFR_RNDN);
  mpfr_snprintf(text, sizeof text, "%.*Re", figures - 1, v);
  const int exponent = std::atoi(std::strchr(text, 'e') + 1);
  const int decimals = figures - 1 - exponent;
  if (decimals > 0 && exponent >= -3) {
    mpfr_snprintf(text, sizeof text, "%.*Rf", decimals, v);
  } else if (decimals == 0 && exponent < 4) {
    mpfr_snprintf(text, sizeof text, "%.0Rf", v);
    std::string whole = text;
    // A whole number ending in zeros would count fewer figures: the E form says them all.
    if (whole.back() == '0') mpfr_snprintf(text, sizeof text, "%.*RE", figures - 1, v);
  } else {
    mpfr_snprintf(text, sizeof text, "%.*RE", figures - 1, v);
  }
  mpfr_clear(v);
  return text;
}

// The fewest figures of the givens the chosen equation uses (a typed 0 is exact).
int DataFigures(const Problem& p) {
  int fewest = 0;
  std::istringstream in(p.givens);
  std::string given;
  while (in >> given) {
    const char letter = given[0];
    const Quantity q = letter == 'A'   ? Q::Acceleration
                       : letter == 'U' ? Q::InitialVelocity
                       : letter == 'V' ? Q::FinalVelocity
                       : letter == 'S' ? Q::Displacement
                       : letter == 'T' ? Q::Time
                                       : Q::AverageVelocity;
    if (!tutor::InEquation(p.equation, q)) continue;
    std::string text = given.substr(given.find('=') + 1);
    text = text.substr(0, text.find(','));
    const int figures = tutor::ParseNumber(text).figures;
    if (figures > 0 && (fewest == 0 || figures < fewest)) fewest = figures;
  }
  return fewest;
}

// The problem's record after the data check and the pick, as the answers screen has it.
tutor::ProblemState Solved(const Problem& problem) {
  tutor::ProblemState p;
  p.statusOf(problem.unknown) = tutor::kUnknown;
  std::istringstream in(problem.givens);
  std::string given;
  while (in >> given) {
    const std::string name = given.substr(0, given.find('='));
    std::string text = given.substr(given.find('=') + 1);
    std::replace(text.begin(), text.end(), ',', ' ');
    Quantity q = Q::AverageVelocity;
    for (const Quantity x : tutor::kQuantities) {
      if (tutor::kQuantityLetters[tutor::Index(x)] == name) q = x;
    }
    const tutor::TypedValue typed = tutor::ReadTypedValue(text, q);
    EXPECT_EQ(typed.problem, tutor::TypedProblem::kNone) << given;
    p.statusOf(q) = tutor::kGiven;
    p.value(q) = typed.number.value;
    p.halfUnits[tutor::Index(q)] = typed.number.halfUnit;
    p.givenFigures[tutor::Index(q)] = typed.number.figures;
  }
  const tutor::Solution solution = tutor::SolveProblem(p);
  EXPECT_FALSE(solution.refusal.has_value()) << problem.name;
  EXPECT_TRUE(solution.disagreements.empty()) << problem.name;
  EXPECT_NE(p.suitableEquations.find(problem.equation), std::string::npos) << problem.name;
  p.chosenEquation = problem.equation;
  tutor::UseEquation(p, problem.equation);
  return p;
}

tutor::Verdict Verdict(const tutor::ProblemState& p, const std::string& typed) {
  const tutor::TypedValue value = tutor::ReadTypedValue(typed, tutor::UnknownOf(p));
  EXPECT_EQ(value.problem, tutor::TypedProblem::kNone) << typed;
  const tutor::Precision precision = tutor::AnswerPrecision(value.number);
  return tutor::Judge({value.number.value.ToDouble(), precision.halfUnit, precision.figures},
                      tutor::ExpectedAnswer(p));
}

struct Row {
  std::string typed;
  Expect expect;
};

// The dozen answers of a problem and what each must get. `overrides` (by the row's name) replace
// a row where the answer is also another thing, with the reason.
std::vector<std::pair<std::string, Row>> Rows(const Problem& problem) {
  const Big m = problem.value();
  const int data = problem.unknown == Q::Time && m.Sign() == 0 ? 0 : DataFigures(problem);
  const bool time = problem.unknown == Q::Time;
  const auto right = [data](int figures, const char* why) {
    return figures >= data || data == 0 ? Expect{VerdictKind::kRight, Slip::kNone, why}
                                        : Expect{VerdictKind::kFewFigures, Slip::kNone, why};
  };
  std::vector<std::pair<std::string, Row>> rows = {
      {"right to 3 figures", {Written(m, 3), right(3, "the value to 3 figures")}},
      {"right to 2 figures", {Written(m, 2), right(2, "the value to 2 figures")}},
      {"right to 5 figures", {Written(m, 5), right(5, "more figures than the data: fine")}},
      {"too few figures", {Written(m, 1), right(1, "1 figure")}},
      {"wrong sign",
       {Written(-m, 3), time ? Expect{VerdictKind::kSlip, Slip::kNegativeTime, "a negative time"}
                             : Expect{VerdictKind::kSlip, Slip::kSign, "the sign lost"}}},
      {"twice", {Written(B("2") * m, 3), {VerdictKind::kSlip, Slip::kTwice, "a 2 or a 1/2 lost"}}},
      {"half", {Written(m / B("2"), 3), {VerdictKind::kSlip, Slip::kHalf, "a 2 too many"}}},
      {"squared", {Written(m * m, 3), {VerdictKind::kSlip, Slip::kSquare, "the root not taken"}}},
      {"rounded too early",
       {Written(m * B("1.006"), 4),
        {VerdictKind::kClose, Slip::kNone, "0.6 % off, not the value rounded or cut",
         "round too early"}}},
      {"far off", {Written(m * B("1.5"), 3), {VerdictKind::kFarOff, Slip::kNone, "50 % off"}}},
  };
  if (m.Sign() > 0) {
    rows.push_back(
        {"square root", {Written(Sqrt(m), 3), {VerdictKind::kSlip, Slip::kSquareRoot, "rooted"}}});
  }
  const Big factor = B(problem.unknown == Q::Time           ? "60"
                       : problem.unknown == Q::Displacement ? "100"
                                                            : "3.6");
  rows.push_back({"unit not converted",
                  {Written(m * factor, 3),
                   {VerdictKind::kSlip, Slip::kUnitFactor, "a unit's factor left in"}}});
  return rows;
}

// Rows where the answer is also something else, and which reading the verdict takes.
const std::map<std::string, std::map<std::string, Expect>>& Overrides() {
  static const std::map<std::string, std::map<std::string, Expect>> overrides = {
      {"braking car, distance",
       {{"half", {VerdictKind::kSlip, Slip::kGivenTypedBack, "20.0: also the given U, which wins"}},
        {"too few figures",
         {VerdictKind::kFewFigures, Slip::kNone, "40 counts 1 figure: its zero is not one"}}}},
      {"braking car, time to 30 m",
       {{"right to 5 figures", {VerdictKind::kRight, Slip::kNone, "2.0000"}},
        // The roots 2 and 6: twice 2 is 4, half 1; 2 squared is 4: twice comes first.
        {"squared", {VerdictKind::kSlip, Slip::kTwice, "4.00: 2 squared is also twice 2"}}}},
      {"thrown up, velocity at 5 m",
       // V = 9.899 going up; -9.899 is the other moment, on the way down.
       {{"wrong sign", {VerdictKind::kSlip, Slip::kOtherMoment, "-9.90: the way down"}}}},
      {"thrown up and caught, time",
       // T = 4.00: its root 2.00 is also its half, which comes first.
       {{"square root", {VerdictKind::kSlip, Slip::kHalf, "2.00: the root of 4 is half of it"}}}},
      {"car braking from 90 km/h",
       // A = -5.0: its square 25.0 is the given U, 90 km/h = 25 m/s, typed back.
       {{"squared", {VerdictKind::kSlip, Slip::kGivenTypedBack, "25.0: the given U in m/s"}}}},
      {"stone dropped, down positive",
       // 44.1 x 100: the unit factor 100; squared 1945: no clash.
       {}},
      {"average of two velocities",
       // av V = 8: twice 16, half 4.0 is the given U typed back; 1.5 times 8 is the given V.
       {{"half", {VerdictKind::kSlip, Slip::kGivenTypedBack, "4.00: the given U"}},
        {"far off", {VerdictKind::kSlip, Slip::kGivenTypedBack, "12.0: the given V"}}}},
      {"average from distance and time",
       // 12.5: half 6.25; twice 25.0; the root 3.54; the square 156 (150 +- 0.5 is the given S
       // only to 150.5).
       {}},
      {"train braking, initial velocity",
       // U = 20.0: half 10.0, twice 40.0, squared 400, the root 4.47.
       {}},
      {"slowing runner, time",
       // T = 5.00: twice 10.0; the square 25.0 is the given U typed back.
       {{"squared", {VerdictKind::kSlip, Slip::kGivenTypedBack, "25.0: the given U"}},
        {"right to 5 figures", {VerdictKind::kRight, Slip::kNone, "5.0000"}}}},
      {"time from average velocity",
       // T = 8.00: twice 16.0, half 4.00, squared 64.0, the root 2.83, x 60 = 480; 1.5 times 8
       // is the given av V.
       {{"far off", {VerdictKind::kSlip, Slip::kGivenTypedBack, "12.0: the given av V"}}}},
      {"thrown up and caught, time",
       // T = 4.00; the other root is 0 (the throw): half 2.00, twice 8.00, squared 16.0.
       {}},
  };
  return overrides;
}

struct Case {
  const Problem* problem;
  std::string row;
  Row expected;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.problem->name << ", " << c.row << " \"" << c.expected.typed
       << "\": " << c.expected.expect.why;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Problem& problem : Problems()) {
    for (auto& [name, row] : Rows(problem)) {
      const auto found = Overrides().find(problem.name);
      if (found != Overrides().end()) {
        const auto over = found->second.find(name);
        if (over != found->second.end()) row.expect = over->second;
      }
      cases.push_back({&problem, name, row});
    }
  }
  return cases;
}

class VerdictTable : public ::testing::TestWithParam<Case> {};

TEST_P(VerdictTable, TheVerdictSaysWhatTheAnswerIs) {
  const Case& c = GetParam();
  const tutor::ProblemState p = Solved(*c.problem);
  // The tutor's value is the chosen equation's, as MPFR works it from the typed data.
  const double m = c.problem->value().ToDouble();
  EXPECT_NEAR(p.value(c.problem->unknown).ToDouble(), m, 1e-9 * std::max(1.0, std::abs(m)));
  const tutor::Verdict v = Verdict(p, c.expected.typed);
  EXPECT_EQ(v.kind, c.expected.expect.kind) << v.sentence;
  EXPECT_EQ(v.slip, c.expected.expect.slip) << v.sentence;
  if (c.expected.expect.words) {
    EXPECT_NE(v.sentence.find(c.expected.expect.words), std::string::npos) << v.sentence;
  }
  EXPECT_LE(text::WrapWords(v.sentence, tutor::kVerdictWidth).size(), tutor::kVerdictLines)
      << v.sentence;
}

INSTANTIATE_TEST_SUITE_P(Problems, VerdictTable, ::testing::ValuesIn(Cases()));

// Rows the table's rules do not make: over-determined data, trailing zeros, the other root and
// the other moment, units, and how many figures the tutor claims.
TEST(VerdictTable, OverDeterminedDataAreJudgedAgainstWhatTheEquationsGive) {
  // The ball: equation 3 gives -9.80, equations 4 and 5 -9.7787 and -9.7778. -9.70 meets none.
  const Problem& ball = Problems()[7];
  const tutor::ProblemState p = Solved(ball);
  EXPECT_EQ(Verdict(p, "-9.80").kind, VerdictKind::kRight);
  const tutor::Verdict by4 = Verdict(p, "-9.779");
  EXPECT_EQ(by4.kind, VerdictKind::kRight);
  EXPECT_NE(by4.sentence.find("equation 4"), std::string::npos) << by4.sentence;
  EXPECT_NE(Verdict(p, "-9.70").kind, VerdictKind::kRight);
  // From rest: 9.87, 9.88 and 9.86 by equations 3, 4 and 5; 9.7 is none of them.
  const tutor::ProblemState rest = Solved(Problems()[8]);
  EXPECT_NE(Verdict(rest, "9.7").kind, VerdictKind::kRight);
  EXPECT_EQ(Verdict(rest, "9.9").kind, VerdictKind::kRight);
}

TEST(VerdictTable, WholeNumbersCountTheirFiguresAsTextbooksDo) {
  // U = 8333.3 - 1200 = 7133.3; the data give 2 figures (A = 20, S = 1.0E6).
  const tutor::ProblemState p = Solved(Problems()[6]);
  EXPECT_EQ(Verdict(p, "7130").sentence, "Right: it agrees with mine to the 3 figures you gave.");
  EXPECT_EQ(Verdict(p, "7100").sentence, "Right: it agrees with mine to the 2 figures you gave.");
  // The E form says every figure: 7.130E3 has 4, and its fourth is wrong.
  EXPECT_EQ(Verdict(p, "7.130E3").sentence,
            "Close: within 0.05 % of mine; did you round too early?");
  EXPECT_EQ(Verdict(p, "7.133E3").sentence,
            "Right: it agrees with mine to the 4 figures you gave.");
  EXPECT_EQ(Verdict(p, "-7130").slip, Slip::kSign);
  EXPECT_EQ(Verdict(p, "14300").slip, Slip::kTwice);
  // 7133.3 x 3.6 = 25680: the velocity left in km/h.
  EXPECT_EQ(Verdict(p, "2.57E4").slip, Slip::kUnitFactor);
  // A typed zero stays exact: 0 is far from 7133.
  EXPECT_EQ(Verdict(p, "0").kind, VerdictKind::kFarOff);
}

TEST(VerdictTable, AlternativesAndGivensAreNamedOnlyWhenTheyFit) {
  // Thrown up and caught: T = 4.00 s; 0 is the other root, the moment of the throw.
  const tutor::ProblemState caught = Solved(Problems()[16]);
  EXPECT_EQ(Verdict(caught, "0").slip, Slip::kOtherRoot);
  // The braking car at 30 m: 6.0 is the other root.
  const tutor::ProblemState braking = Solved(Problems()[1]);
  EXPECT_EQ(Verdict(braking, "6.0").slip, Slip::kOtherRoot);
  EXPECT_EQ(Verdict(braking, "-2.00").slip, Slip::kNegativeTime);
  // The runner: T = 5.00 s with U = 25.0 and V = 5.00 given: 5.10 is 2 % off, not V typed back
  // (5.05 to 5.15 does not hold 5.00).
  const tutor::ProblemState runner = Solved(Problems()[13]);
  EXPECT_EQ(Verdict(runner, "5.00").kind, VerdictKind::kRight);
  const tutor::Verdict near = Verdict(runner, "5.10");
  EXPECT_EQ(near.kind, VerdictKind::kFarOff) << near.sentence;
  // The thrown-up stone at 5 m: V = 9.899 m/s going up, -9.899 coming down: the other moment.
  const tutor::ProblemState up = Solved(Problems()[15]);
  EXPECT_EQ(Verdict(up, "-9.90").slip, Slip::kOtherMoment);
  // km/h typed for m/s: 90 km/h braking to rest in 5.0 s is -5.0 m/s2; -18 is -5 x 3.6.
  const tutor::ProblemState car = Solved(Problems()[18]);
  EXPECT_EQ(Verdict(car, "-5.0").kind, VerdictKind::kRight);
  EXPECT_EQ(Verdict(car, "-18").slip, Slip::kUnitFactor);
}

TEST(VerdictTable, TheTutorNeverClaimsMoreFiguresThanItKeeps) {
  // 0.23870370278 to 17 figures: agreement to the 11 figures the tutor keeps.
  tutor::ProblemState p = Solved({"", Q::AverageVelocity, "S=2.5780 T=10.800", '2', nullptr});
  EXPECT_EQ(Verdict(p, "0.23870370370370370").sentence,
            "Right: it agrees with mine to the 11 figures I keep.");
}

}  // namespace
