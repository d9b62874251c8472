// The problem record's per-problem reset and its fresh state.
#include "tutor/core/problem.h"

#include <gtest/gtest.h>

namespace {

using tutor::Problem;
using tutor::ProblemState;
using tutor::Quantity;
using tutor::Real6;

class ProblemRecord : public ::testing::Test {
 protected:
  void SetUp() override { tutor::ResetProblemStateForNewRun(); }
  void TearDown() override { tutor::ResetProblemStateForNewRun(); }

  // Leaves every field as a finished problem might.
  static void Scribble() {
    ProblemState& p = Problem();
    for (Real6& v : p.values) v = Real6::FromInt(-7) / Real6::FromInt(3);
    p.status = "YUYNNY";
    p.numberFormat = {true, 5};
    p.menuCursor = 4;
    p.chosenEquation = '4';
    p.suitableEquations = "-4-1";
    p.stepAccepted = true;
    p.studentAnswer = Real6::FromInt(42);
  }
};

TEST_F(ProblemRecord, ResetSetsValuesAndStatusOnly) {
  Scribble();
  tutor::ResetProblem();
  const ProblemState& p = Problem();
  const long long expected[] = {1, 1, 2, 1, 1, 1};  // A, U, V, S, T, av V
  for (Quantity q : tutor::kQuantities) {
    EXPECT_EQ(p.value(q), Real6::FromInt(expected[tutor::Index(q)]))
        << tutor::kQuantityNames[tutor::Index(q)];
  }
  EXPECT_EQ(p.status, "NNNNNN");
  // Everything else is what the previous problem left.
  EXPECT_TRUE(p.numberFormat.exponential);
  EXPECT_EQ(p.numberFormat.decimals, 5);
  EXPECT_EQ(p.menuCursor, 4);
  EXPECT_EQ(p.chosenEquation, '4');
  EXPECT_EQ(p.suitableEquations, "-4-1");
  EXPECT_TRUE(p.stepAccepted);
  EXPECT_EQ(p.studentAnswer, Real6::FromInt(42));
}

TEST_F(ProblemRecord, NewRunStartsFromTheFreshRecord) {
  Scribble();
  tutor::ResetProblemStateForNewRun();
  const ProblemState& p = Problem();
  for (const Real6& v : p.values) EXPECT_TRUE(v.IsZero());
  EXPECT_EQ(p.status, "NNNNNN");
  EXPECT_EQ(p.suitableEquations, "----");
  EXPECT_EQ(p.chosenEquation, '\0');
  EXPECT_EQ(p.menuCursor, 1);
  EXPECT_FALSE(p.stepAccepted);
  EXPECT_TRUE(p.studentAnswer.IsZero());
  EXPECT_EQ(&Problem(), &p);  // still the one record of the run
}

}  // namespace
