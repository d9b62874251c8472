#include "tutor/solving/data_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace {

using testing_support::Number;
using tutor::Quantity;
using tutor::Real6;
using Q = Quantity;

// An expected value: a number as typed, or "x*y" or "x/y", the Real6 product or quotient of two
// such numbers.
Real6 Expected(const std::string& text) {
  const auto op = text.find_first_of("*/", 1);
  if (op == std::string::npos) return Number(text);
  const Real6 x = Number(text.substr(0, op)), y = Number(text.substr(op + 1));
  return text[op] == '*' ? x * y : x / y;
}

std::string Show(Real6 value) {
  return tutor::FormatExponential(value);
}

// Counts what a check shows instead of showing it.
struct CountingEffects {
  int warnings = 0;
  int refusals = 0;
  tutor::Refusal last{};
  tutor::CheckEffects effects{[this](const tutor::Disagreement&) { ++warnings; },
                              [this](const tutor::Refusal& r) {
                                ++refusals;
                                last = r;
                              }};
};

// The quantity of a letter as the equations write it ("avV" for the average velocity).
Quantity ByLetter(const std::string& letter) {
  for (const Quantity q : tutor::kQuantities) {
    std::string name(tutor::kQuantityLetters[tutor::Index(q)]);
    std::erase(name, ' ');
    if (name == letter) return q;
  }
  ADD_FAILURE() << "no quantity " << letter;
  return Quantity::Acceleration;
}

// A record as a problem starts it: the reset values, the unknown marked, and the givens entered,
// written as "U=0 V=10 T=5".
tutor::ProblemState MakeProblem(Quantity unknown, const std::string& givens) {
  tutor::ProblemState p;
  p.values = {Real6::FromInt(1), Real6::FromInt(1), Real6::FromInt(2),
              Real6::FromInt(1), Real6::FromInt(1), Real6::FromInt(1)};
  p.suitableEquations = "xxxx";
  p.statusOf(unknown) = tutor::kUnknown;
  std::istringstream in(givens);
  std::string given;
  while (in >> given) {
    const auto equals = given.find('=');
    const Quantity q = ByLetter(given.substr(0, equals));
    p.statusOf(q) = tutor::kGiven;
    p.value(q) = Number(given.substr(equals + 1));
  }
  return p;
}

using tutor::RefusalKind;
constexpr RefusalKind kNoData = RefusalKind::kInsufficient;
constexpr RefusalKind kTwo = RefusalKind::kTwoEquations;
constexpr RefusalKind kImpossible = RefusalKind::kImpossible;
constexpr RefusalKind kRange = RefusalKind::kOutOfRange;

struct CheckCase {
  const char* name;
  Quantity unknown;
  const char* givens;
  const char* expected;  // the unknown's value when accepted (see Expected); nullptr: rejected
  const char* suitable;
  int warnings;  // the warnings shown: two equations that disagree on one given in the same words
                 // warn once
  RefusalKind refusal = kNoData;  // when rejected
};

void PrintTo(const CheckCase& c, std::ostream* out) {
  *out << c.name;
}

class CheckDataTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckDataTable, SolvesMarksWarnsAndDecides) {
  const CheckCase& c = GetParam();
  tutor::ProblemState p = MakeProblem(c.unknown, c.givens);
  const std::string statusBefore = p.status;
  const auto valuesBefore = p.values;
  CountingEffects counting;

  tutor::CheckData(p, counting.effects);

  const bool accepted = c.expected != nullptr;
  EXPECT_EQ(p.suitableEquations, c.suitable);
  EXPECT_EQ(counting.warnings, c.warnings);
  EXPECT_EQ(p.stepAccepted, accepted);
  EXPECT_EQ(counting.refusals, accepted ? 0 : 1);
  EXPECT_EQ(p.status, accepted ? statusBefore : std::string("NNNNNN"));
  if (accepted) {
    EXPECT_EQ(p.value(c.unknown), Expected(c.expected))
        << Show(p.value(c.unknown)) << " expected " << c.expected;
    EXPECT_TRUE(p.determined[tutor::Index(c.unknown)]);
  } else {
    EXPECT_EQ(counting.last.kind, c.refusal);
  }
  // No quantity is ever left out of range, no time that the data fix is negative, and the
  // givens are never touched.
  for (const Quantity q : tutor::kQuantities) {
    EXPECT_TRUE(p.value(q).IsValid()) << tutor::kQuantityNames[tutor::Index(q)];
    if (statusBefore[tutor::Index(q)] == tutor::kGiven) {
      EXPECT_EQ(p.value(q), valuesBefore[tutor::Index(q)]);
    }
  }
  if (accepted && p.determined[tutor::Index(Q::Time)]) {
    EXPECT_FALSE(p.value(Q::Time).IsNegative()) << Show(p.value(Q::Time));
  }
}

const CheckCase kCheckCases[] = {
    // The data of the problem statements of the check.
    {"A_from_UVT", Q::Acceleration, "U=0 V=10 T=5", "2", "3---", 0},
    {"A_all_branches_agree", Q::Acceleration, "U=0 V=10 S=25 T=5", "2", "345-", 0},
    {"A_two_branches_disagree", Q::Acceleration, "U=0 V=10 S=30 T=5", "2", "3---", 1},
    // A zero time leaves A open: equation 3 cannot give it and is not marked.
    {"A_zero_time", Q::Acceleration, "U=1 V=2 T=0", nullptr, "----", 0},
    {"A_only_time", Q::Acceleration, "T=4", nullptr, "----", 0},
    {"U_square_root", Q::InitialVelocity, "A=2 V=10 S=16", "6", "-4--", 0},
    {"T_root", Q::Time, "A=2 U=0 S=9", "3", "-5--", 0},
    {"avV_from_S_T", Q::AverageVelocity, "S=10 T=4", "2.5", "--2-", 0},
    {"V_squares_agree", Q::FinalVelocity, "A=2 U=3 S=4 T=1", "5", "34--", 0},
    // Enough data, but two equations are needed: refused naming the quantity to find first.
    {"S_needs_two_equations", Q::Displacement, "U=1 V=5 T=2", nullptr, "----", 0, kTwo},
    {"T_needs_two_equations", Q::Time, "U=1 V=5 S=6", nullptr, "----", 0, kTwo},
    {"V_needs_two_equations", Q::FinalVelocity, "A=2 S=6 T=2", nullptr, "----", 0, kTwo},
    // Signs. Equation 4 takes the velocity whose time (V - U) / A is not negative, the earlier
    // where both are, and keeps the sign an earlier branch gave.
    {"U_negative_by_branch1", Q::InitialVelocity, "A=-2 V=-10 T=3", "-4", "3---", 0},
    {"U_keeps_its_sign_through_eq4", Q::InitialVelocity, "A=2 V=-2 S=-15 T=3", "-8", "345-", 0},
    {"V_keeps_its_sign_through_eq4", Q::FinalVelocity, "A=-2 U=3 S=-4 T=4", "-5", "34--", 0},
    {"V_caught_after_5s", Q::FinalVelocity, "A=-10 U=25 T=5 S=0", "-25", "34--", 0},
    {"V_falling_is_negative", Q::FinalVelocity, "A=-10 U=0 S=-245", "-70", "-4--", 0},
    {"V_falling_down_positive", Q::FinalVelocity, "A=10 U=0 S=245", "70", "-4--", 0},
    {"U_braking_to_rest", Q::InitialVelocity, "A=-2 V=0 S=25", "10", "-4--", 0},
    {"U_braking_to_rest_negative_axis", Q::InitialVelocity, "A=2 V=0 S=-25", "-10", "-4--", 0},
    {"U_thrown_up_on_its_way_down", Q::InitialVelocity, "A=-10 V=10 S=15", "20", "-4--", 0},
    {"U_both_signs_the_earlier_time", Q::InitialVelocity, "A=-10 V=-30 S=-25", "-20", "-4--", 0},
    {"U_negative_square", Q::InitialVelocity, "A=2 V=1 S=16", nullptr, "----", 0, kImpossible},
    {"V_no_sign_gives_a_time", Q::FinalVelocity, "A=2 U=5 S=-3", nullptr, "----", 0, kImpossible},
    {"U_square_disagrees_with_negative_D", Q::InitialVelocity, "A=2 V=1 S=16 T=1", "-1", "3---", 1},
    // Times. Of two roots the first not negative; none: impossible.
    {"T_root_with_negative_U", Q::Time, "A=2 U=-4 S=0", "4", "-5--", 0},
    {"T_root_decelerating", Q::Time, "A=-2 U=10 S=16", "2", "-5--", 0},
    {"T_falling_up_positive", Q::Time, "A=-10 U=0 S=-20", "2", "-5--", 0},
    {"T_thrown_down", Q::Time, "A=10 U=5 S=10", "1", "-5--", 0},
    {"T_both_roots_negative", Q::Time, "A=2 U=5 S=-3", nullptr, "----", 0, kImpossible},
    {"T_negative_from_eq3", Q::Time, "A=-10 U=0 V=20", nullptr, "----", 0, kImpossible},
    {"T_negative_from_eq2", Q::Time, "S=-10 avV=5", nullptr, "----", 0, kImpossible},
    {"T_given_negative", Q::Acceleration, "U=0 V=10 T=-5", nullptr, "3---", 0, kImpossible},
    {"T_negative_discriminant", Q::Time, "A=-2 U=1 S=10", nullptr, "----", 0, kImpossible},
    {"T_eq5_disagrees_with_eq3", Q::Time, "A=-2 U=1 V=-3 S=10", "2", "3---", 1},
    {"T_second_root_agrees_with_eq3", Q::Time, "A=-2 U=10 V=-6 S=16", "8", "35--", 0},
    {"T_second_root_agrees_with_eq2", Q::Time, "A=-2 U=10 S=16 avV=2", "8", "-52-", 0},
    {"T_branches_agree", Q::Time, "A=2 U=0 V=6 S=9", "3", "35--", 0},
    {"T_branches_disagree", Q::Time, "A=2 U=0 V=6 S=10", "3", "3---", 1},
    // A zero acceleration: equation 5 is linear, equation 4 cannot give S or T, the velocity
    // does not change.
    {"T_zero_A_branch1", Q::Time, "A=0 U=5 V=5", nullptr, "----", 0},
    {"T_zero_A_velocity_changes", Q::Time, "A=0 U=5 V=6", nullptr, "----", 0, kImpossible},
    {"T_zero_A_linear", Q::Time, "A=0 U=5 S=20", "4", "-5--", 0},
    {"T_zero_A_moving_away", Q::Time, "A=0 U=5 S=-20", nullptr, "----", 0, kImpossible},
    {"T_zero_A_standing_still", Q::Time, "A=0 U=0 S=20", nullptr, "----", 0, kImpossible},
    {"T_zero_A_then_avV", Q::Time, "A=0 U=5 S=10 avV=5", "2", "-52-", 0},
    {"S_zero_A_branch1", Q::Displacement, "A=0 U=5 V=5", nullptr, "----", 0},
    {"S_zero_A_uniform", Q::Displacement, "A=0 U=5 T=2", "10", "-5--", 0},
    {"S_zero_A_then_later_branch", Q::Displacement, "A=0 U=5 V=5 T=2", "10", "-5--", 0},
    {"V_zero_A_keeps_U", Q::FinalVelocity, "A=0 U=5 S=20", "5", "-4--", 0},
    {"V_zero_A_backwards_in_time", Q::FinalVelocity, "A=0 U=-3 S=7", nullptr, "-4--", 0,
     kImpossible},
    {"S_all_agree", Q::Displacement, "A=2 U=1 V=5 T=2 avV=3", "6", "452-", 0},
    // Degenerate later branches: they agree or disagree like any other and never undo a value.
    {"A_zero_S_after_solving", Q::Acceleration, "U=0 V=10 S=0 T=5", "2", "3---", 1},
    {"A_returning_body", Q::Acceleration, "U=5 V=-5 T=2 S=0", "-5", "3-5-", 0},
    {"avV_zero_T_after_solving", Q::AverageVelocity, "U=0 V=10 S=25 T=0", "5", "1---", 1},
    {"T_zero_avV_after_solving", Q::Time, "A=2 U=0 V=6 S=0 avV=0", "3", "3---", 1},
    // The other branches of U, V and av V.
    {"U_from_A_S_T", Q::InitialVelocity, "A=2 S=16 T=2", "6", "--5-", 0},
    {"U_from_V_avV", Q::InitialVelocity, "V=10 avV=6", "2", "---1", 0},
    {"U_four_branches_agree", Q::InitialVelocity, "A=2 V=10 S=16 T=2 avV=8", "6", "3451", 0},
    {"U_three_branches_disagree", Q::InitialVelocity, "A=2 V=10 S=20 T=2 avV=9", "6", "3---", 2},
    {"V_from_U_avV", Q::FinalVelocity, "U=3 avV=4", "5", "--1-", 0},
    {"avV_both_branches", Q::AverageVelocity, "U=0 V=10 S=25 T=5", "5", "1-2-", 0},
    // Agreement to 1 part in 1e9: 0.3 x 3 and 2 x 0.45 differ in the last bit of the significand
    // and agree; the value is the last branch's.
    {"V_last_bit_agrees", Q::FinalVelocity, "A=0.3 U=0 T=3 avV=0.45", "2*0.45", "3-1-", 0},
    {"V_decimal_products_agree", Q::FinalVelocity, "A=0.1 U=0 T=3 avV=0.15", "0.3", "3-1-", 0},
    // Out of range: huge givens are refused with their own message rather than answered with an
    // overflowed value.
    {"A_fine_but_S_overflows", Q::Acceleration, "U=0 V=1E38 T=10", nullptr, "3---", 0, kRange},
    {"S_square_overflows", Q::Displacement, "A=1 U=0 V=1E20", nullptr, "----", 0, kRange},
    {"U_product_overflows", Q::InitialVelocity, "A=1E38 V=0 T=10", nullptr, "----", 0, kRange},
    // Intermediate results beyond the range do not count where the answer is in range: 2 x av V
    // and U + V exceed 1.7E38, V and av V do not.
    {"avV_sum_beyond_the_range_halved", Q::AverageVelocity, "U=1E38 V=1E38", "1E38", "1---", 0},
    {"avV_large_in_range", Q::AverageVelocity, "U=5E37 V=5E37", "5E37", "1---", 0},
    // Only the quantities the answers of the suitable equations show count: equation 1 shows
    // U, V and av V, so a time beyond the range is left open.
    {"avV_accepted_though_T_overflows", Q::AverageVelocity, "U=0 V=1E20 A=1E-30", "1E20/2", "1---",
     0},
    // A time so small that its square is below the smallest Real6.
    {"A_tiny_T_square_underflows", Q::Acceleration, "U=0 S=1 T=1E-20", nullptr, "----", 0, kRange},
    {"A_tiny_T_after_solving", Q::Acceleration, "U=0 V=1 S=1 T=1E-20", "1/1E-20", "3---", 1},
    // A = 1, but S = T^2 / 2 = 5E-41 lies below the smallest Real6 and would be shown as 0.
    {"A_tiny_T_S_below_the_range", Q::Acceleration, "U=0 V=1E-20 T=1E-20", nullptr, "3---", 0,
     kRange},

};

std::string CaseName(const ::testing::TestParamInfo<CheckCase>& tested) {
  return tested.param.name;
}

INSTANTIATE_TEST_SUITE_P(Problems, CheckDataTable, ::testing::ValuesIn(kCheckCases), CaseName);

TEST(CheckData, LastBitCaseReallyDiffersByOneUnit) {
  const Real6 byAcceleration = Number("0.3") * Number("3");
  const Real6 byAverage = Real6::FromInt(2) * Number("0.45");
  ASSERT_EQ(byAcceleration.ScaleExponent(), byAverage.ScaleExponent());
  EXPECT_EQ(byAcceleration.Significand() - byAverage.Significand(), 1u);
}

TEST(CheckData, IntermediateResultsBeyondTheRangeDoNotRefuseAnswersWithinIt) {
  struct Case {
    const char* why;
    Quantity unknown;
    const char* givens;
    double expected;  // the exact answer
    const char* suitable;
  };
  const Case cases[] = {
      {"only T x T = 1E-40 is below the range: A = 2 S / T^2", Q::Acceleration,
       "U=0 S=1.0E-30 T=1.0E-20", 2e10, "--5-"},
      {"2 x av V = -2E38 is beyond it: V = 2 av V - U", Q::FinalVelocity, "U=-1.7E38 avV=-1E38",
       -3e37, "--1-"},
      {"V^2 = 1E40 is beyond it: A = (V^2 - U^2) / 2S", Q::Acceleration, "U=0 V=1E20 S=1E10", 5e29,
       "-4--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    CountingEffects counting;
    tutor::ProblemState p = MakeProblem(c.unknown, c.givens);
    tutor::CheckData(p, counting.effects);
    ASSERT_TRUE(p.stepAccepted);
    EXPECT_EQ(p.suitableEquations, c.suitable);
    // Two roundings of the typed values and a few of the 40-bit arithmetic.
    EXPECT_NEAR(p.value(c.unknown).ToDouble(), c.expected, std::abs(c.expected) * 1e-11);
    for (const Quantity q : tutor::kQuantities) EXPECT_TRUE(p.value(q).IsValid());
  }
}

TEST(CheckData, FillsTheQuantitiesNotGiven) {
  CountingEffects counting;
  tutor::ProblemState a = MakeProblem(Q::Acceleration, "U=0 V=10 T=5");
  tutor::CheckData(a, counting.effects);
  EXPECT_EQ(a.value(Q::Displacement), Real6::FromInt(25));
  EXPECT_EQ(a.value(Q::AverageVelocity), Real6::FromInt(5));

  tutor::ProblemState u = MakeProblem(Q::InitialVelocity, "A=2 V=10 S=16");
  tutor::CheckData(u, counting.effects);
  EXPECT_EQ(u.value(Q::Time), Real6::FromInt(2));
  EXPECT_EQ(u.value(Q::AverageVelocity), Real6::FromInt(8));
}

TEST(CheckData, ZeroAccelerationFixesTheTimeAndTheAverageVelocity) {
  // V from A = 0, U = 5, S = 20: the velocity stays 5, the time is 20 / 5 and av V is 5, whatever
  // the record held before.
  CountingEffects counting;
  tutor::ProblemState p = MakeProblem(Q::FinalVelocity, "A=0 U=5 S=20");
  p.value(Q::Time) = Real6::FromInt(1);
  p.value(Q::AverageVelocity) = Real6::FromInt(20);
  tutor::CheckData(p, counting.effects);
  ASSERT_TRUE(p.stepAccepted);
  EXPECT_EQ(p.value(Q::FinalVelocity), Real6::FromInt(5));
  EXPECT_EQ(p.value(Q::Time), Real6::FromInt(4));
  EXPECT_EQ(p.value(Q::AverageVelocity), Real6::FromInt(5));
  EXPECT_EQ(p.value(Q::Acceleration), Real6::FromInt(0));  // given, untouched
  EXPECT_EQ(p.determined, (std::array<bool, 6>{true, true, true, true, true, true}));
}

TEST(CheckData, QuantitiesTheDataLeaveOpenAreMarkedAndKeepTheirValues) {
  struct Case {
    Quantity unknown;
    const char* givens;
    std::array<bool, 6> determined;  // A, U, V, S, T, av V
  };
  const Case cases[] = {
      // av V from U and V: the motion's length in time is not given.
      {Q::AverageVelocity, "U=1 V=5", {false, true, true, false, false, true}},
      {Q::AverageVelocity, "S=10 T=4", {false, false, false, true, true, true}},
      // A body at rest whose time is not given.
      {Q::FinalVelocity, "A=0 U=0 S=0", {true, true, true, true, false, true}},
      // Everything follows from three of A, U, V, S, T.
      {Q::Acceleration, "U=0 V=10 T=5", {true, true, true, true, true, true}},
      {Q::Displacement, "T=4 avV=3 A=1", {true, true, true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.givens);
    CountingEffects counting;
    tutor::ProblemState p = MakeProblem(c.unknown, c.givens);
    const auto before = p.values;
    tutor::CheckData(p, counting.effects);
    ASSERT_TRUE(p.stepAccepted);
    EXPECT_EQ(p.determined, c.determined);
    for (const Quantity q : tutor::kQuantities) {
      if (!c.determined[tutor::Index(q)]) {
        EXPECT_EQ(p.value(q), before[tutor::Index(q)]);
      }
    }
  }
}

TEST(CheckData, TwoTimesAtTheDisplacementGiveTheFirstAndKeepTheSecond) {
  CountingEffects counting;
  // Thrown up at 10 m/s with A = -2: at 16 m after 2 s and again after 8 s.
  tutor::ProblemState p = MakeProblem(Q::Time, "A=-2 U=10 S=16");
  tutor::CheckData(p, counting.effects);
  ASSERT_TRUE(p.stepAccepted);
  EXPECT_EQ(p.value(Q::Time), Real6::FromInt(2));
  ASSERT_TRUE(p.laterTime.has_value());
  EXPECT_EQ(*p.laterTime, Real6::FromInt(8));
  EXPECT_EQ(p.value(Q::FinalVelocity), Real6::FromInt(6));  // on the way up

  // One root only, or the time fixed by another equation: no second time.
  for (const char* givens :
       {"A=-10 U=0 S=-20", "A=-2 U=10 S=16 avV=2", "A=-2 U=10 V=6 S=16", "A=2 U=-4 S=0"}) {
    SCOPED_TRACE(givens);
    tutor::ProblemState q = MakeProblem(Q::Time, givens);
    q.laterTime = Real6::FromInt(99);
    tutor::CheckData(q, counting.effects);
    ASSERT_TRUE(q.stepAccepted);
    EXPECT_FALSE(q.laterTime.has_value());
  }
}

TEST(CheckData, TwoEquationRefusalNamesTheQuantityToFindFirst) {
  struct Case {
    Quantity unknown;
    const char* givens;
    Quantity first;
  };
  const Case cases[] = {
      {Q::Displacement, "U=1 V=5 T=2", Q::Acceleration},
      {Q::Time, "U=1 V=5 S=6", Q::Acceleration},
      {Q::FinalVelocity, "A=2 S=6 T=2", Q::InitialVelocity},
      {Q::Acceleration, "T=2 avV=3 V=5", Q::InitialVelocity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.givens);
    CountingEffects counting;
    tutor::ProblemState p = MakeProblem(c.unknown, c.givens);
    tutor::CheckData(p, counting.effects);
    EXPECT_FALSE(p.stepAccepted);
    ASSERT_EQ(counting.refusals, 1);
    EXPECT_EQ(counting.last.kind, kTwo);
    EXPECT_EQ(counting.last.findFirst, c.first);
    EXPECT_EQ(counting.warnings, 0) << "the trial checks show nothing";
  }
  const auto lines = tutor::RefusalLines({kTwo, Q::AverageVelocity, tutor::Impossibility::kNone});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "    Find the Average Velocity first, then use it as given....REDO!!");
}

TEST(CheckData, RefusalLinesFitTheirWindow) {
  using tutor::Impossibility;
  const tutor::Refusal refusals[] = {
      {kNoData, Q::Acceleration, Impossibility::kNone},
      {kImpossible, Q::Acceleration, Impossibility::kNegativeTime},
      {kImpossible, Q::Acceleration, Impossibility::kNoMotion},
      {kRange, Q::Acceleration, Impossibility::kNone},
  };
  for (const Quantity q : tutor::kQuantities) {
    const auto lines = tutor::RefusalLines({kTwo, q, Impossibility::kNone});
    for (const std::string& line : lines) EXPECT_LE(line.size(), 68u) << line;
  }
  for (const tutor::Refusal& r : refusals) {
    const auto lines = tutor::RefusalLines(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.size(), r.kind == kNoData ? 1u : 2u);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 68u) << line;
  }
  EXPECT_EQ(tutor::RefusalLines({})[0],
            "    The data you have entered is insufficient/incorrect....REDO!!");
}

TEST(CheckData, ValuesAreWrittenToTheFiguresTyped) {
  struct Case {
    const char* why;
    const char* value;
    double halfUnit;
    const char* text;
  };
  const Case cases[] = {
      {"11.475 to the tenths of 15.0", "11.475", 0.05, "11.5"},
      {"the typed value itself", "15.0", 0.05, "15.0"},
      {"three decimals of 0.300", "0.3", 0.0005, "0.300"},
      {"units of 402", "401.7", 0.5, "402"},
      {"hundreds of 12.0E3: exponential", "11980", 50, "1.20E+04"},
      {"3.33E-2 to its figures", "0.0333", 0.00005, "0.0333"},
      {"below 1E-4: exponential", "0.0000125", 5e-8, "1.25E-05"},
      {"exact: up to 11 figures, no trailing zeros", "2.5", 0, "2.5"},
      {"a typed zero", "0", 0, "0"},
      {"below half a unit of the tenths typed: 0, not -6E-11", "-6E-11", 0.05, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(tutor::FiguresText(Number(c.value), c.halfUnit), c.text);
  }
}

TEST(CheckData, TheDisagreementLineNamesTheGivenAndFitsTheWarning) {
  tutor::Disagreement d;
  d.given = Q::Displacement;
  d.typed = Number("15.0");
  d.halfUnit = 0.05;
  d.from = {Q::InitialVelocity, Q::FinalVelocity, Q::Time};
  d.expected = Number("11.475");
  EXPECT_EQ(tutor::DisagreementLine(d), "  Your Displacement 15.0; U, V and T make it 11.5");
  d.from = {Q::Acceleration, Q::InitialVelocity};
  d.expected.reset();
  EXPECT_EQ(tutor::DisagreementLine(d), "  Your Displacement 15.0 does not fit A and U");
  // Long values: the name gives way to the letter, then the digits to fewer.
  d.given = Q::AverageVelocity;
  d.typed = Number("-1.23456E+30");
  d.halfUnit = 5e24;
  d.from = {Q::Acceleration, Q::InitialVelocity, Q::FinalVelocity, Q::Displacement};
  d.expected = Number("-1.19E+30");
  EXPECT_EQ(tutor::DisagreementLine(d), "  Your av V -1.23E+30; A, U, V and S make it -1.19E+30");
}

TEST(CheckData, WhatTheOthersMakeItIsInTheFiguresTyped) {
  // U = 15.0 and V = -15.0: the body is back where it started, S = (U + V) T / 2 = 0, which the
  // 40-bit arithmetic leaves as a few parts in 1E11 of UT; against S typed to tenths that is 0.
  tutor::ProblemState p = MakeProblem(Q::Acceleration, "U=15.0 V=-15.0 S=20.0 T=3.06");
  p.halfUnits = {0, 0.05, 0.05, 0.05, 0.005, 0};
  std::vector<std::string> lines;
  const tutor::CheckEffects effects{
      [&lines](const tutor::Disagreement& d) { lines.push_back(tutor::DisagreementLine(d)); },
      nullptr};
  tutor::CheckData(p, effects);
  EXPECT_EQ(lines, std::vector<std::string>{"  Your Displacement 20.0; U, V and T make it 0"});
}

TEST(CheckData, RejectedDataLeaveTheValuesForTheNextCheck) {
  CountingEffects counting;
  tutor::ProblemState p = MakeProblem(Q::Acceleration, "T=4");
  const auto before = p.values;
  tutor::CheckData(p, counting.effects);
  ASSERT_FALSE(p.stepAccepted);
  // Nothing follows from T alone: every value stays as it was.
  EXPECT_EQ(p.values, before);
}

TEST(CheckData, AnOutOfRangeFillKeepsTheEarlierValues) {
  CountingEffects counting;
  tutor::ProblemState p = MakeProblem(Q::Acceleration, "U=0 V=1E38 T=10");
  p.value(Q::Displacement) = Real6::FromInt(7);
  p.value(Q::AverageVelocity) = Real6::FromInt(3);
  tutor::CheckData(p, counting.effects);
  EXPECT_FALSE(p.stepAccepted);
  EXPECT_EQ(p.value(Q::Displacement), Real6::FromInt(7));
  EXPECT_EQ(p.value(Q::AverageVelocity), Real6::FromInt(3));

  // The next attempt with sound data is not held back by anything the refusal left.
  p.status = "UYYNYN";
  p.value(Q::FinalVelocity) = Real6::FromInt(10);
  tutor::CheckData(p, counting.effects);
  EXPECT_TRUE(p.stepAccepted);
  EXPECT_EQ(p.value(Q::Acceleration), Real6::FromInt(1));
  EXPECT_EQ(p.value(Q::Displacement), Real6::FromInt(50));
}

TEST(CheckData, WithoutAnUnknownAcceptsAsItStands) {
  CountingEffects counting;
  tutor::ProblemState p;
  p.status = "YYNNNN";
  p.values[0] = Real6::FromInt(9);
  tutor::CheckData(p, counting.effects);
  EXPECT_TRUE(p.stepAccepted);
  EXPECT_EQ(p.suitableEquations, "----");
  EXPECT_EQ(p.values[0], Real6::FromInt(9));
  EXPECT_EQ(counting.refusals + counting.warnings, 0);
}

// The windows, on the headless PC.
class CheckDataScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    tutor::ResetProblemStateForNewRun();
    tutor::ResetProblem();
    windows::InitWindows();
  }
  void TearDown() override {
    tutor::ResetProblemStateForNewRun();
    windows::InitWindows();
  }

  testing_support::HeadlessPc& Pc(const char* keys = "") {
    pc_.emplace(testing_support::Keys(keys));
    windows::InitWindows();
    return *pc_;
  }

  // Opens a stand-in for the values window, as given-value entry leaves it.
  static void OpenValuesWindow() {
    windows::OpenWindow(3, 12, 77, 23, 0, 0, true, 15, 0);
    tutor::WriteAt(35, 4, 15, "Time             = Unknown");
  }

 private:
  std::optional<testing_support::HeadlessPc> pc_;
};

TEST_F(CheckDataScreens, WarningNamesTheDisagreeingGivenAndWaitsForSpace) {
  // A ball thrown up, as a book rounds it, but with the displacement typed as 15.0: U, V and T
  // make it 11.475, which is 11.5 to the figures typed. Equations 4 and 5 both disagree, in the
  // same words: the warning is shown once.
  // x does not end the wait; F5 opens the notice page, whose key (y) closes it again.
  testing_support::HeadlessPc& pc = Pc("x F5 y Space");
  std::vector<std::array<std::string, 3>> shown;
  bool sawNotice = false;
  pc.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey) return;
    if (testing_support::FindText("NOTICE AND TERMS")) {
      sawNotice = true;
      return;
    }
    shown.push_back({testing_support::RowText(21, 11, 69), testing_support::RowText(22, 11, 69),
                     testing_support::RowText(23, 11, 69)});
    EXPECT_EQ(pc::CellAttribute(11, 21), 0x0E) << testing_support::ScreenDump();
    EXPECT_EQ(pc::CellAttribute(26, 23), 0x09);
    EXPECT_EQ(pc::CellChar(10, 20), 0xC9);  // frame corners at (10, 20) and (70, 24)
    EXPECT_EQ(pc::CellChar(70, 24), 0xBC);
  };
  tutor::ProblemState& p = tutor::Problem();
  p.status = "UYYYYN";
  p.values = {Real6::FromInt(1), Number("15.0"), Number("0.300"),
              Number("15.0"),    Number("1.50"), Real6::FromInt(1)};
  p.halfUnits = {0, 0.05, 0.0005, 0.05, 0.005, 0};
  const testing_support::RunResult run = pc.Run([] {
    OpenValuesWindow();
    tutor::CheckData();
  });
  EXPECT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc.FrontEnd().KeysLeft(), 0u);
  EXPECT_TRUE(sawNotice);
  auto pad = [](std::string text) { return text.append(59 - text.size(), ' '); };
  const std::array<std::string, 3> warning = {
      pad("  The data you have entered MIGHT not be consistant...."),
      pad("  Your Displacement 15.0; U, V and T make it 11.5"),
      pad("               Press SPACEBAR to proceed....")};
  // The reads of x, of F5's two codes and of the Space after the notice.
  ASSERT_EQ(shown.size(), 4u);
  for (const auto& rows : shown) EXPECT_EQ(rows, warning);
  EXPECT_EQ(p.suitableEquations, "3---");
  EXPECT_NEAR(p.value(Q::Acceleration).ToDouble(), -9.8, 1e-9);
  EXPECT_EQ(pc.FrontEnd().Tones(), (std::vector<int>{100}));
  EXPECT_EQ(pc.FrontEnd().Delays(), (std::vector<int>{10}));
  // Accepted: the values window stays, the warning is gone.
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  EXPECT_FALSE(testing_support::FindText("consistant").has_value());
  EXPECT_TRUE(p.stepAccepted);
}

TEST_F(CheckDataScreens, RejectionWaitsForAnAnswerAndClosesTheValuesWindow) {
  testing_support::HeadlessPc& pc = Pc("x Enter n");
  std::vector<std::string> shown;
  pc.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind == frontend::HeadlessFrontEnd::Event::Kind::kKey) {
      shown.push_back(testing_support::RowText(23, 6, 74));
      EXPECT_EQ(pc::CellAttribute(6, 23), 0x0E);
      EXPECT_EQ(windows::OpenWindowCount(), 2);
    }
  };
  tutor::Problem().status = "UNNNYN";
  tutor::Problem().value(Q::Time) = Real6::FromInt(4);
  const std::string before = testing_support::RowText(16);
  const testing_support::RunResult run = pc.Run([] {
    OpenValuesWindow();
    tutor::CheckData();
  });
  EXPECT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc.FrontEnd().KeysLeft(), 0u);  // x and Enter do not end the wait, n does
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "    The data you have entered is insufficient/incorrect....REDO!!    ");
  EXPECT_EQ(pc.FrontEnd().Tones(), std::vector<int>{100});
  EXPECT_EQ(pc.FrontEnd().Delays(), std::vector<int>{250});
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_EQ(testing_support::RowText(16), before);  // the values window is gone
  EXPECT_FALSE(tutor::Problem().stepAccepted);
  EXPECT_EQ(tutor::Problem().status, "NNNNNN");
}

TEST_F(CheckDataScreens, ARefusalWithAReasonHasTwoLines) {
  testing_support::HeadlessPc& pc = Pc("Space");
  std::vector<std::string> rows;
  pc.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey) return;
    rows = {testing_support::RowText(22, 6, 74), testing_support::RowText(23, 6, 74)};
    EXPECT_EQ(pc::CellChar(5, 21), 0xC9) << testing_support::ScreenDump();
    EXPECT_EQ(pc::CellChar(75, 24), 0xBC);
    EXPECT_EQ(pc::CellAttribute(10, 23), 0x0E);
  };
  // Speeding up forwards yet 3 m behind the start: no time that is not negative.
  tutor::Problem().status = "YYNYUN";
  tutor::Problem().values = {Real6::FromInt(2),  Real6::FromInt(5), Real6::FromInt(1),
                             Real6::FromInt(-3), Real6::FromInt(1), Real6::FromInt(1)};
  const testing_support::RunResult run = pc.Run([] {
    OpenValuesWindow();
    tutor::CheckData();
  });
  EXPECT_FALSE(run.keysExhausted);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], "    The data you have entered are impossible for this motion:        ");
  EXPECT_EQ(rows[1], "    the time of the motion would be negative....REDO!!               ");
  EXPECT_EQ(pc.FrontEnd().Tones(), std::vector<int>{100});
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_FALSE(tutor::Problem().stepAccepted);
  EXPECT_EQ(tutor::Problem().status, "NNNNNN");
}

}  // namespace
