#include "tutor/data_check.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/numbers.h"
#include "tutor/problem.h"
#include "tutor/screen.h"
#include "windows/window_stack.h"

namespace {

using testing_support::Number;
using tutor::Quantity;
using tutor::Real6;
using Q = Quantity;

// An expected value: a number as typed, or "x*y", the Real6 product of two such numbers.
Real6 Expected(const std::string& text) {
  const auto star = text.find('*');
  if (star == std::string::npos) return Number(text);
  return Number(text.substr(0, star)) * Number(text.substr(star + 1));
}

std::string Show(Real6 value) {
  return tutor::FormatExponential(value);
}

// Counts what a check shows instead of showing it.
struct CountingEffects {
  int warnings = 0;
  int refusals = 0;
  tutor::CheckEffects effects{[this] { ++warnings; }, [this] { ++refusals; }};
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

struct CheckCase {
  const char* name;
  Quantity unknown;
  const char* givens;
  const char* expected;  // the unknown's value when accepted (see Expected); nullptr: rejected
  const char* suitable;
  int warnings;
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
  }
  // No quantity is ever left out of range, and the givens are never touched.
  for (const Quantity q : tutor::kQuantities) {
    EXPECT_TRUE(p.value(q).IsValid()) << tutor::kQuantityNames[tutor::Index(q)];
    if (statusBefore[tutor::Index(q)] == tutor::kGiven) {
      EXPECT_EQ(p.value(q), valuesBefore[tutor::Index(q)]);
    }
  }
}

const CheckCase kCheckCases[] = {
    // The data of the problem statements of the check.
    {"A_from_UVT", Q::Acceleration, "U=0 V=10 T=5", "2", "3---", 0},
    {"A_all_branches_agree", Q::Acceleration, "U=0 V=10 S=25 T=5", "2", "345-", 0},
    {"A_two_branches_disagree", Q::Acceleration, "U=0 V=10 S=30 T=5", "2", "3---", 2},
    {"A_zero_time", Q::Acceleration, "U=1 V=2 T=0", nullptr, "3---", 0},
    {"A_only_time", Q::Acceleration, "T=4", nullptr, "----", 0},
    {"S_needs_two_equations", Q::Displacement, "U=1 V=5 T=2", nullptr, "----", 0},
    {"U_square_root", Q::InitialVelocity, "A=2 V=10 S=16", "6", "-4--", 0},
    {"U_negative_square", Q::InitialVelocity, "A=2 V=1 S=16", nullptr, "-4--", 0},
    {"T_root", Q::Time, "A=2 U=0 S=9", "3", "-5--", 0},
    {"avV_from_S_T", Q::AverageVelocity, "S=10 T=4", "2.5", "--2-", 0},
    {"V_squares_agree", Q::FinalVelocity, "A=2 U=3 S=4 T=1", "5", "34--", 0},
    // Negative velocities: the squares agree whatever the sign, and the root is taken positive,
    // so branch 2 replaces a negative value (and a later branch may then disagree with it).
    {"U_negative_by_branch1", Q::InitialVelocity, "A=-2 V=-10 T=3", "-4", "3---", 0},
    {"U_negative_then_root", Q::InitialVelocity, "A=2 V=-2 S=-15 T=3", "8", "34--", 1},
    {"V_negative_then_root", Q::FinalVelocity, "A=-2 U=3 S=-4 T=4", "5", "34--", 0},
    {"V_root_of_negative_U", Q::FinalVelocity, "A=0 U=-3 S=7", "3", "-4--", 0},
    {"U_square_disagrees_with_negative_D", Q::InitialVelocity, "A=2 V=1 S=16 T=1", "-1", "3---", 2},
    {"T_root_with_negative_U", Q::Time, "A=2 U=-4 S=0", "4", "-5--", 0},
    {"T_root_decelerating", Q::Time, "A=-2 U=10 S=16", "2", "-5--", 0},
    {"T_negative_discriminant", Q::Time, "A=-2 U=1 S=10", nullptr, "-5--", 0},
    {"T_discriminant_negative_after_solving", Q::Time, "A=-2 U=1 V=-3 S=10", nullptr, "35--", 0},
    {"T_branches_agree", Q::Time, "A=2 U=0 V=6 S=9", "3", "35--", 0},
    {"T_branches_disagree", Q::Time, "A=2 U=0 V=6 S=10", "3", "3---", 1},
    // A zero acceleration.
    {"T_zero_A_branch1", Q::Time, "A=0 U=5 V=5", nullptr, "3---", 0},
    {"T_zero_A_branch2", Q::Time, "A=0 U=5 S=10", nullptr, "-5--", 0},
    {"T_zero_A_then_avV", Q::Time, "A=0 U=5 S=10 avV=5", "2", "-52-", 0},
    {"S_zero_A_branch1", Q::Displacement, "A=0 U=5 V=5", nullptr, "4---", 0},
    {"S_zero_A_uniform", Q::Displacement, "A=0 U=5 T=2", "10", "-5--", 0},
    {"S_zero_A_then_later_branch", Q::Displacement, "A=0 U=5 V=5 T=2", "10", "45--", 0},
    {"S_all_agree", Q::Displacement, "A=2 U=1 V=5 T=2 avV=3", "6", "452-", 0},
    // Divisors that are zero in a comparison: not compared, no warning, the branch then fails.
    {"A_zero_S_after_solving", Q::Acceleration, "U=0 V=10 S=0 T=5", "0", "345-", 0},
    {"avV_zero_T_after_solving", Q::AverageVelocity, "U=0 V=10 S=25 T=0", nullptr, "1-2-", 0},
    {"T_zero_avV_after_solving", Q::Time, "A=2 U=0 V=6 S=0 avV=0", nullptr, "3-2-", 1},
    // The other branches of U, V and av V.
    {"U_from_A_S_T", Q::InitialVelocity, "A=2 S=16 T=2", "6", "--5-", 0},
    {"U_from_V_avV", Q::InitialVelocity, "V=10 avV=6", "2", "---1", 0},
    {"U_four_branches_agree", Q::InitialVelocity, "A=2 V=10 S=16 T=2 avV=8", "6", "3451", 0},
    {"U_three_branches_disagree", Q::InitialVelocity, "A=2 V=10 S=20 T=2 avV=9", "6", "3---", 3},
    {"V_from_U_avV", Q::FinalVelocity, "U=3 avV=4", "5", "--1-", 0},
    {"avV_both_branches", Q::AverageVelocity, "U=0 V=10 S=25 T=5", "5", "1-2-", 0},
    // Exact comparison: 0.3 x 3 and 2 x 0.45 differ in the last bit of the significand; 0.1 x 3
    // and 2 x 0.15 do not.
    {"V_last_bit_disagrees", Q::FinalVelocity, "A=0.3 U=0 T=3 avV=0.45", "0.3*3", "3---", 1},
    {"V_decimal_products_agree", Q::FinalVelocity, "A=0.1 U=0 T=3 avV=0.15", "0.3", "3-1-", 0},
    // Out of range: huge givens are refused rather than answered with an overflowed value.
    {"A_fine_but_S_overflows", Q::Acceleration, "U=0 V=1E38 T=10", nullptr, "3---", 0},
    {"S_square_overflows", Q::Displacement, "A=1 U=0 V=1E20", nullptr, "4---", 0},
    {"U_product_overflows", Q::InitialVelocity, "A=1E38 V=0 T=10", nullptr, "3---", 0},
    {"V_sum_overflows", Q::FinalVelocity, "U=-1.7E38 avV=-1E38", nullptr, "--1-", 0},
    {"avV_sum_overflows", Q::AverageVelocity, "U=1E38 V=1E38", nullptr, "1---", 0},
    {"avV_large_in_range", Q::AverageVelocity, "U=5E37 V=5E37", "5E37", "1---", 0},
    // A time so small that its square is below the smallest Real6.
    {"A_tiny_T_square_underflows", Q::Acceleration, "U=0 S=1 T=1E-20", nullptr, "--5-", 0},
    {"A_tiny_T_after_solving", Q::Acceleration, "U=0 V=1 S=1 T=1E-20", nullptr, "3-5-", 1},
    {"A_tiny_T_alone_is_answered", Q::Acceleration, "U=0 V=1E-20 T=1E-20", "1", "3---", 0},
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

TEST(CheckData, FillDerivedKeepsTheOldValueBehindAZeroDivisor) {
  // V from A = 0, U and S: T cannot follow from A = 0, so it keeps what it held.
  CountingEffects counting;
  tutor::ProblemState p = MakeProblem(Q::FinalVelocity, "A=0 U=-3 S=7");
  p.value(Q::Time) = Real6::FromInt(4);
  tutor::CheckData(p, counting.effects);
  EXPECT_TRUE(p.stepAccepted);
  EXPECT_EQ(p.value(Q::Time), Real6::FromInt(4));
  EXPECT_EQ(p.value(Q::Acceleration), Real6::FromInt(0));  // given, untouched
  EXPECT_EQ(p.value(Q::Displacement), Real6::FromInt(7));
  EXPECT_EQ(p.value(Q::AverageVelocity), Number("1.75"));
}

TEST(CheckData, RejectedDataLeaveTheFilledValuesForTheNextCheck) {
  CountingEffects counting;
  tutor::ProblemState p = MakeProblem(Q::Acceleration, "T=4");
  tutor::CheckData(p, counting.effects);
  ASSERT_FALSE(p.stepAccepted);
  // From the reset values: U = 2 - (1 x 4), V = (1 x 4) + U, S = (U x 4) + (16 / 2), av V = S / 4.
  EXPECT_EQ(p.value(Q::Acceleration), Real6::FromInt(1));
  EXPECT_EQ(p.value(Q::InitialVelocity), Real6::FromInt(-2));
  EXPECT_EQ(p.value(Q::FinalVelocity), Real6::FromInt(2));
  EXPECT_EQ(p.value(Q::Displacement), Real6::FromInt(0));
  EXPECT_EQ(p.value(Q::AverageVelocity), Real6::FromInt(0));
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

TEST_F(CheckDataScreens, WarningStandsFifteenHundredMillisecondsThenGoes) {
  testing_support::HeadlessPc& pc = Pc();
  bool sawWarning = false;
  pc.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind == frontend::HeadlessFrontEnd::Event::Kind::kDelay && e.value == 1500) {
      sawWarning = testing_support::TextAt(
          11, 23, "  The data you have entered MIGHT not be consistant....");
      EXPECT_EQ(pc::CellAttribute(11, 23), 0x0E) << testing_support::ScreenDump();
      EXPECT_EQ(pc::CellChar(10, 22), 0xC9);  // frame corner at (10, 22)
      EXPECT_EQ(pc::CellChar(70, 24), 0xBC);
    }
  };
  tutor::Problem().status = "YYYYUY";
  tutor::Problem().values = {Real6::FromInt(2),  Real6::FromInt(0), Real6::FromInt(6),
                             Real6::FromInt(10), Real6::FromInt(0), Real6::FromInt(2)};
  const testing_support::RunResult run = pc.Run([] {
    OpenValuesWindow();
    tutor::CheckData();
  });
  EXPECT_FALSE(run.keysExhausted);
  EXPECT_TRUE(sawWarning);
  // T = 3 from A, U, V; S, av V disagree with the root and with S / av V: two warnings.
  EXPECT_EQ(tutor::Problem().suitableEquations, "3---");
  EXPECT_EQ(tutor::Problem().value(Q::Time), Real6::FromInt(3));
  EXPECT_EQ(pc.FrontEnd().Tones(), (std::vector<int>{100, 100}));
  EXPECT_EQ(pc.FrontEnd().Delays(), (std::vector<int>{10, 1500, 10, 1500}));
  // Accepted: the values window stays, the warning is gone.
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  EXPECT_FALSE(testing_support::FindText("consistant").has_value());
  EXPECT_TRUE(tutor::Problem().stepAccepted);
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

}  // namespace
