// The solver without a screen: ranges and their arithmetic, agreement to the figures typed, both
// moments of a motion, and data no motion fits. Expected values are worked exactly by hand from
// the data (each row or comment says how).
#include "tutor/core/solver.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/harness.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"

namespace {

using testing_support::Number;
using tutor::Interval;
using tutor::Quantity;
using tutor::Real6;
using Q = Quantity;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct OverlapCase {
  const char* why;
  Interval a, b;
  bool overlap;
};

TEST(Ranges, OverlapWhenTheyShareANumber) {
  const OverlapCase cases[] = {
      {"11.5 typed (11.45 to 11.55) holds 11.475", {11.45, 11.55}, {11.475, 11.475}, true},
      {"touching at one end", {1, 2}, {2, 3}, true},
      {"one inside the other", {0, 10}, {4, 5}, true},
      {"a gap of 0.01", {1, 2}, {2.01, 3}, false},
      {"15.0 typed (14.95 to 15.05) misses 11.475", {14.95, 15.05}, {11.475, 11.475}, false},
      {"the whole line meets any range", Interval::Whole(), {-1e300, -1e299}, true},
      {"an empty range meets nothing", Interval::Empty(), Interval::Whole(), false},
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(tutor::Overlap(c.a, c.b), c.overlap);
    EXPECT_EQ(tutor::Overlap(c.b, c.a), c.overlap);
  }
}

TEST(Ranges, ArithmeticHoldsEveryResultOfNumbersWithinTheRanges) {
  struct Case {
    const char* why;
    Interval result, expected;
  };
  const Case cases[] = {
      {"sum: the lows and the highs add", Interval{1, 2} + Interval{10, 20}, {11, 22}},
      {"difference: low minus high", Interval{1, 2} - Interval{10, 20}, {-19, -8}},
      {"product across zero: the extreme products", Interval{-2, 3} * Interval{4, 5}, {-10, 15}},
      {"product of two negative ranges is positive", Interval{-3, -2} * Interval{-5, -4}, {8, 15}},
      {"quotient: by the reciprocals", Interval{1, 2} / Interval{4, 8}, {0.125, 0.5}},
      {"a divisor that may be zero gives the whole line", Interval{1, 2} / Interval{-1, 1},
       Interval::Whole()},
      {"the square of a range across zero starts at zero", tutor::Square({-3, 2}), {0, 9}},
      {"the square of a negative range", tutor::Square({-3, -2}), {4, 9}},
      {"the root of the part not below zero", tutor::Sqrt({-4, 9}), {0, 3}},
      {"0 x infinity is 0 at that bound", Interval{0, 1} * Interval{1, kInf}, {0, kInf}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(c.result.lo, c.expected.lo);
    EXPECT_EQ(c.result.hi, c.expected.hi);
  }
  EXPECT_TRUE(tutor::Sqrt({-4, -1}).IsEmpty()) << "no real root of a wholly negative range";
  EXPECT_TRUE((Interval::Empty() + Interval{1, 2}).IsEmpty());
}

TEST(Ranges, ADifferenceMayBeZeroWithinTheRoundingFloor) {
  struct Case {
    const char* why;
    Interval difference;
    double scale;
    bool mayBeZero;
  };
  const Case cases[] = {
      {"the range holds zero", {-0.3, 0.4}, 225, true},
      {"a point at zero", {0, 0}, 1, true},
      {"1E-6 off with terms of 100 is 1E-8 of them: beyond the floor", {1e-6, 1e-6}, 100, false},
      {"5E-8 off with terms of 100 is 5E-10 of them: rounding", {5e-8, 5e-8}, 100, true},
      {"the same below zero", {-5e-8, -5e-8}, 100, true},
      {"wholly above zero by far", {3.18, 3.87}, 22.65, false},
      {"an empty range is never zero", Interval::Empty(), 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(tutor::MayBeZero(c.difference, c.scale), c.mayBeZero);
  }
}

// A record with the unknown marked and the givens typed, written as "U=15.0 V=0.300": each given
// gets the half unit ParseNumber finds in its text, as given-value entry records it ("avV" for the
// average velocity).
tutor::ProblemState Typed(Quantity unknown, const std::string& givens) {
  tutor::ProblemState p;
  p.values = {Real6::FromInt(1), Real6::FromInt(1), Real6::FromInt(2),
              Real6::FromInt(1), Real6::FromInt(1), Real6::FromInt(1)};
  p.statusOf(unknown) = tutor::kUnknown;
  std::istringstream in(givens);
  std::string given;
  while (in >> given) {
    const auto equals = given.find('=');
    const std::string letter = given.substr(0, equals);
    Quantity q = Q::AverageVelocity;
    for (const Quantity x : tutor::kQuantities) {
      if (tutor::kQuantityLetters[tutor::Index(x)] == letter) q = x;
    }
    if (letter == "avV") q = Q::AverageVelocity;
    const tutor::ParsedNumber parsed = tutor::ParseNumber(given.substr(equals + 1));
    EXPECT_FALSE(parsed.error) << given;
    p.statusOf(q) = tutor::kGiven;
    p.value(q) = parsed.value;
    p.halfUnits[tutor::Index(q)] = parsed.halfUnit;
  }
  return p;
}

struct AgreementCase {
  const char* why;
  Quantity unknown;
  const char* givens;
  const char* suitable;
  int disagreements;
};

void PrintTo(const AgreementCase& c, std::ostream* out) {
  *out << c.why;
}

class AgreementToTheFigures : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(AgreementToTheFigures, MarksTheEquationsThatHoldWithinTheRanges) {
  const AgreementCase& c = GetParam();
  tutor::ProblemState p = Typed(c.unknown, c.givens);
  const tutor::Solution solution = tutor::SolveProblem(p);
  EXPECT_FALSE(solution.refusal.has_value());
  EXPECT_EQ(p.suitableEquations, c.suitable);
  EXPECT_EQ(static_cast<int>(solution.disagreements.size()), c.disagreements);
}

const AgreementCase kAgreementCases[] = {
    // A ball thrown up: A = (V - U) / T = -9.8; S = (U + V) T / 2 = 11.475, typed as 11.5.
    {"ball_as_the_book_rounds_it", Q::Acceleration, "U=15.0 V=0.300 S=11.5 T=1.50", "345-", 0},
    {"ball_with_S_15_beyond_its_figures", Q::Acceleration, "U=15.0 V=0.300 S=15.0 T=1.50", "3---",
     2},
    // U = 0: S = V T / 2 over V in 9.5..10.5 and T in 4.5..5.5 reaches 21.375 to 28.875. Ranges
    // taken one by one would let 29.5 agree (A from V and T, then V again in V^2 = 2AS); the
    // search over the givens' ranges does not.
    {"S_27_within_what_V_and_T_allow", Q::Acceleration, "U=0 V=10 S=27 T=5", "345-", 0},
    {"S_29_5_beyond_what_V_and_T_allow", Q::Acceleration, "U=0 V=10 S=29.5 T=5", "3---", 2},
    {"S_30_the_classic_disagreement", Q::Acceleration, "U=0 V=10 S=30 T=5", "3---", 2},
    // The distance with A rounded to 3.39 from V / T = 27.8 / 8.20 = 3.3902...: V^2 / 2A and
    // A T^2 / 2 differ in the 4th digit, within the figures.
    {"two_step_route_rounded_intermediate", Q::Displacement, "A=3.39 U=0 V=27.8 T=8.20", "45--", 0},
    // The consistent 25 typed to 7 decimals: V and T are still only to the unit.
    {"S_to_7_decimals_within_what_V_and_T_allow", Q::Acceleration, "U=0 V=10 S=25.0000001 T=5",
     "345-", 0},
    // Near misses that a search with a work limit took for agreement. A from U, V, T; equations 4
    // and 5 both need S = (U + V) T / 2, which lies in -82.35..-76.7 against S in -74.5..-73.5.
    {"near_miss_both_later_equations_disagree", Q::Acceleration, "U=-28 V=-25 S=-74 T=3.0 avV=-25",
     "3---", 2},
    // S from V^2 - U^2 over 2A; equation 5 needs V = U + AT, 2.2664..2.2856 against V in
    // 2.2945..2.2955: one warning. Equation 2 needs V^2 - U^2 = 2A av V T, whose ranges meet.
    {"near_miss_one_warning_then_an_answer", Q::Displacement,
     "A=-6.218 U=20.65 V=2.295 T=2.955 avV=11.47", "4-2-", 1},
};

INSTANTIATE_TEST_SUITE_P(Table, AgreementToTheFigures, ::testing::ValuesIn(kAgreementCases),
                         [](const auto& p) { return std::string(p.param.why); });

// A value rounded to `figures` significant digits, as a book prints it ("1.5E+01").
std::string Rounded(double value, int figures) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*E", figures - 1, value);
  return text;
}

TEST(SolveProblem, MotionsRoundedAsBooksRoundThemNeverDisagree) {
  // Each motion from U, A and T; V = U + AT, S = UT + AT^2 / 2 and av V = (U + V) / 2. Every
  // value rounded to 2 or 3 figures stands for a range that holds the exact value, so the exact
  // motion satisfies every equation within the ranges: no warning, every equation suitable.
  struct Motion {
    const char* what;
    double u, a, t;
  };
  const Motion motions[] = {
      {"a ball thrown up, before its top", 15, -9.8, 1.5},
      {"a ball thrown up, past its top", 13, -9.8, 2},
      {"a dragster from rest", 0.5, 26, 5.56},
      {"a braking car", 20, -5, 2.5},
      {"a booster 1 km up", 200, -9.8, 5.84},
      {"a ball thrown down", -4.9, -9.8, 4},
      {"an electron", 2e4, 1.2e15, 4.98e-9},
      {"a landing airplane", 70, -1.5, 40},
  };
  constexpr std::array<const char*, 6> kAllSlots = {"345-", "3451", "341-", "452-", "352-", "1-2-"};
  for (const Motion& m : motions) {
    const double v = m.u + m.a * m.t;
    const double exact[6] = {m.a, m.u, v, m.u * m.t + m.a * m.t * m.t / 2, m.t, (m.u + v) / 2};
    for (const int figures : {2, 3}) {
      for (const Quantity unknown : tutor::kQuantities) {
        std::string givens;
        for (const Quantity q : tutor::kQuantities) {
          if (q == unknown) continue;
          std::string letter(tutor::kQuantityLetters[tutor::Index(q)]);
          if (letter == "av V") letter = "avV";
          givens += letter + "=" + Rounded(exact[tutor::Index(q)], figures) + " ";
        }
        SCOPED_TRACE(std::string(m.what) + ", unknown " +
                     std::string(tutor::kQuantityNames[tutor::Index(unknown)]) + ": " + givens);
        tutor::ProblemState p = Typed(unknown, givens);
        const tutor::Solution solution = tutor::SolveProblem(p);
        EXPECT_FALSE(solution.refusal.has_value());
        EXPECT_TRUE(solution.disagreements.empty());
        EXPECT_EQ(p.suitableEquations, kAllSlots[tutor::Index(unknown)]);
      }
      // The displacement 30% off, far beyond its figures: A from U, V and T disagrees with it.
      std::string givens;
      for (const Quantity q : tutor::kQuantities) {
        if (q == Q::Acceleration) continue;
        const double x = exact[tutor::Index(q)] * (q == Q::Displacement ? 1.3 : 1);
        std::string letter(tutor::kQuantityLetters[tutor::Index(q)]);
        if (letter == "av V") letter = "avV";
        givens += letter + "=" + Rounded(x, figures) + " ";
      }
      SCOPED_TRACE(std::string(m.what) + ", S 30% off: " + givens);
      tutor::ProblemState p = Typed(Q::Acceleration, givens);
      const tutor::Solution solution = tutor::SolveProblem(p);
      ASSERT_FALSE(solution.disagreements.empty());
      EXPECT_EQ(solution.disagreements.front().given, Q::Displacement);
      EXPECT_EQ(p.suitableEquations, "3---");
    }
  }
}

TEST(SolveProblem, ADisagreementNamesTheGivenAndWhatTheOthersMakeIt) {
  tutor::ProblemState p = Typed(Q::Acceleration, "U=15.0 V=0.300 S=15.0 T=1.50");
  const tutor::Solution solution = tutor::SolveProblem(p);
  ASSERT_EQ(solution.disagreements.size(), 2u);
  for (const tutor::Disagreement& d : solution.disagreements) {
    EXPECT_EQ(d.given, Q::Displacement);
    EXPECT_EQ(d.typed, Number("15.0"));
    EXPECT_DOUBLE_EQ(d.halfUnit, 0.05);
    EXPECT_EQ(d.from, (std::vector<Quantity>{Q::InitialVelocity, Q::FinalVelocity, Q::Time}));
    ASSERT_TRUE(d.expected.has_value());
    // (U + V) T / 2 = 15.3 x 1.5 / 2 = 11.475 exactly.
    EXPECT_NEAR(d.expected->ToDouble(), 11.475, 11.475 * 1e-11);
  }
}

TEST(SolveProblem, AVelocityThatTwoMomentsFitKeepsTheOther) {
  // The booster: U = 200.0, A = -9.8, 1000 m up. V^2 = 200^2 - 2 x 9.8 x 1000 = 20400, so
  // V = +-sqrt(20400) = +-142.828..., at T = (200 -+ 142.828...) / 9.8.
  tutor::ProblemState p = Typed(Q::FinalVelocity, "A=-9.8 U=200.0 S=1000");
  ASSERT_FALSE(tutor::SolveProblem(p).refusal.has_value());
  const double root = std::sqrt(20400.0);
  EXPECT_NEAR(p.value(Q::FinalVelocity).ToDouble(), root, root * 1e-11);
  ASSERT_TRUE(p.otherMomentValue.has_value());
  EXPECT_NEAR(p.otherMomentValue->ToDouble(), -root, root * 1e-11);
  ASSERT_TRUE(p.laterTime.has_value());
  EXPECT_NEAR(p.laterTime->ToDouble(), (200 + root) / 9.8, 1e-9);
  EXPECT_NEAR(p.value(Q::Time).ToDouble(), (200 - root) / 9.8, 1e-9);

  // The starts of U: 6 (T = 2) or -6 (T = 8), for A = 2, V = 10, S = 16.
  tutor::ProblemState u = Typed(Q::InitialVelocity, "A=2.00 V=10.0 S=16.0");
  ASSERT_FALSE(tutor::SolveProblem(u).refusal.has_value());
  EXPECT_EQ(u.value(Q::InitialVelocity), Real6::FromInt(6));
  EXPECT_EQ(u.otherMomentValue, Real6::FromInt(-6));
  EXPECT_EQ(u.laterTime, Real6::FromInt(8));

  // Fixed by equation 3 as well: one moment.
  tutor::ProblemState fixed = Typed(Q::FinalVelocity, "A=-9.8 U=200.0 S=1000 T=5.0");
  tutor::SolveProblem(fixed);
  EXPECT_FALSE(fixed.otherMomentValue.has_value());
}

TEST(SolveProblem, ATopReachedWithinTheFiguresIsNotImpossible) {
  // Thrown up at 14.0 m/s with A = -9.80: its top is U^2 / 2|A| = 10.0 m. 10.1 m is out of reach
  // for the exact numbers, but U up to 14.05 and |A| down to 9.795 reach 10.077 m, within
  // 10.05..10.15: the root is taken as zero, T = U / |A|.
  tutor::ProblemState p = Typed(Q::Time, "A=-9.80 U=14.0 S=10.1");
  const tutor::Solution solution = tutor::SolveProblem(p);
  ASSERT_FALSE(solution.refusal.has_value());
  EXPECT_NEAR(p.value(Q::Time).ToDouble(), 14.0 / 9.8, 1e-9);
  // Typed exactly (no figures to spare): impossible.
  p.halfUnits.fill(0);
  p.status = "YYNYUN";
  const tutor::Solution exact = tutor::SolveProblem(p);
  ASSERT_TRUE(exact.refusal.has_value());
  EXPECT_EQ(exact.refusal->kind, tutor::RefusalKind::kImpossible);
}

TEST(SolveProblem, ExactDataThatReachTheTopExactlyAreNotImpossible) {
  // U^2 + 2AS = 196 - 196 = 0 for A = -9.8, U = 14, S = 10 taken as exact: the top is reached, at
  // V = 0 and T = 14 / 9.8 = 10 / 7. The zero is judged against the terms (196), not against the
  // rounding left of their difference.
  for (const Quantity unknown : {Q::FinalVelocity, Q::Time}) {
    tutor::ProblemState p = Typed(unknown, "A=-9.8 U=14 S=10");
    p.halfUnits.fill(0);
    const tutor::Solution solution = tutor::SolveProblem(p);
    ASSERT_FALSE(solution.refusal.has_value()) << tutor::kQuantityNames[tutor::Index(unknown)];
    EXPECT_NEAR(p.value(Q::FinalVelocity).ToDouble(), 0, 1e-9);
    EXPECT_NEAR(p.value(Q::Time).ToDouble(), 10.0 / 7.0, 1e-9);
  }
}

TEST(SolveProblem, VelocitiesNearTheTopOfTheRangeKeepTheirSign) {
  // V = U + AT = -9E37 at T = 0; V^2 = U^2 + 2AS agrees, and of its two roots the one nearer
  // -9E37 is taken, although the two differ by more than the range holds.
  tutor::ProblemState p = Typed(Q::FinalVelocity, "A=1 U=-9E37 S=0 T=0");
  ASSERT_FALSE(tutor::SolveProblem(p).refusal.has_value());
  EXPECT_EQ(p.value(Q::FinalVelocity).ToDouble(), p.value(Q::InitialVelocity).ToDouble());
}

TEST(SolveProblem, EachAgreeingEquationKeepsItsOwnValueAndThePickTakesIt) {
  // The ball: A = (V - U) / T = -14.7 / 1.5 = -9.8 by equation 3; (V^2 - U^2) / 2S =
  // -224.91 / 23 = -9.77869... by equation 4; 2 (S - UT) / T^2 = -22 / 2.25 = -9.7777... by
  // equation 5. All three agree within the figures; each keeps its own value.
  tutor::ProblemState p = Typed(Q::Acceleration, "U=15.0 V=0.300 S=11.5 T=1.50");
  ASSERT_FALSE(tutor::SolveProblem(p).refusal.has_value());
  ASSERT_EQ(p.suitableEquations, "345-");
  const auto value = [&p](char digit) {
    return p.equationValues[tutor::EquationIndex(digit)].value_or(Real6::Invalid()).ToDouble();
  };
  EXPECT_NEAR(value('3'), -9.8, 1e-9);
  EXPECT_NEAR(value('4'), -224.91 / 23, 1e-9);
  EXPECT_NEAR(value('5'), -22.0 / 2.25, 1e-9);
  EXPECT_FALSE(p.equationValues[tutor::EquationIndex('1')].has_value());
  // The pick of equation 3 makes A its -9.8, and the quantities not given follow from it:
  // av V, from S / T, does not depend on A.
  tutor::UseEquation(p, '3');
  EXPECT_NEAR(p.value(Q::Acceleration).ToDouble(), -9.8, 1e-9);
  EXPECT_NEAR(p.value(Q::AverageVelocity).ToDouble(), 11.5 / 1.5, 1e-9);
  tutor::UseEquation(p, '5');
  EXPECT_NEAR(p.value(Q::Acceleration).ToDouble(), -22.0 / 2.25, 1e-9);
}

TEST(SolveProblem, DataNoMotionFitsAreRefusedBeforeAnyAdvice) {
  struct Case {
    const char* why;
    Quantity unknown;
    const char* givens;
  };
  const Case cases[] = {
      {"|U| = |V| gives A = 0, yet U and V differ", Q::Acceleration, "U=24.5 V=-24.5 S=61.25"},
      {"the same for av V = 0: U + V = 0 and yet S is not", Q::AverageVelocity,
       "U=24.5 V=-24.5 S=61.25"},
      {"U = V = 0 and yet S = 5", Q::Acceleration, "U=0 V=0 S=5"},
      {"A = 0 from rest and yet S = 5: V", Q::FinalVelocity, "A=0 U=0 S=5"},
      {"A = 0 at rest at the end and yet S = 5: U", Q::InitialVelocity, "A=0 V=0 S=5"},
      {"A = 0 from rest and yet S = 5: no advice to find V first", Q::AverageVelocity,
       "A=0 U=0 S=5"},
      {"A = 0 and yet V differs from U", Q::AverageVelocity, "A=0 U=5.0 V=6.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    tutor::ProblemState p = Typed(c.unknown, c.givens);
    const tutor::Solution solution = tutor::SolveProblem(p);
    ASSERT_TRUE(solution.refusal.has_value());
    EXPECT_EQ(solution.refusal->kind, tutor::RefusalKind::kImpossible);
    EXPECT_FALSE(p.laterTime.has_value());
  }
  // A body at rest that stays where it is fits, with its time left open.
  tutor::ProblemState rest = Typed(Q::FinalVelocity, "A=0 U=0 S=0");
  EXPECT_FALSE(tutor::SolveProblem(rest).refusal.has_value());
  EXPECT_FALSE(rest.determined[tutor::Index(Q::Time)]);
}

TEST(StopTime, TheMomentTheVelocityIsZero) {
  struct Case {
    const char* why;
    int u, a;
    std::optional<int> stop;
  };
  const Case cases[] = {
      {"braking from 20 at -5: T = 4", 20, -5, 4},
      {"thrown down, gravity up-positive: never stops", -10, -10, std::nullopt},
      {"no acceleration: never stops", 5, 0, std::nullopt},
      {"from rest: stopped at the start", 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::optional<Real6> stop = tutor::StopTime(Real6::FromInt(c.u), Real6::FromInt(c.a));
    ASSERT_EQ(stop.has_value(), c.stop.has_value());
    if (stop) {
      EXPECT_EQ(*stop, Real6::FromInt(*c.stop));
    }
  }
}

}  // namespace
