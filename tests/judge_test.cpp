// The judge of a typed answer, on three problems (a braking car, a stone dropped with up taken
// as positive, a car on a ramp): each row the text typed, the verdict expected and why. The
// values expected and their alternatives are computed with GNU MPFR at 256 bits from the
// problem's data, never by the tutor.
#include "tutor/core/judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/big_mpfr.h"
#include "text/wrap.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/core/units.h"

namespace {

using testing_support::Big;
using tutor::Slip;
using tutor::VerdictKind;

// A given as the question types it, with half a unit of its last digit written out.
struct Given {
  const char* name;
  const char* typed;
  double halfUnit;
};

struct Problem {
  const char* name;
  tutor::Quantity unknown;
  double expected;
  std::vector<tutor::Alternative> alternatives;
  std::vector<Given> givens;
};

struct Row {
  const char* typed;
  VerdictKind kind;
  Slip slip;
  const char* why;
  const char* sentence = nullptr;  // where the row checks the words too
};

struct Case {
  const Problem* problem;
  Row row;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.problem->name << " \"" << c.row.typed << "\": " << c.row.why;
}

// Braking car: from 20.0 m/s (72 km/h) to rest at -5.00 m/s2. Stopping distance by
// V^2 = U^2 + 2AS: S = -U^2 / 2A.
const Problem kBrakingDistance{
    "braking car, distance",
    tutor::Quantity::Displacement,
    (Big("0") - Big("20.0") * Big("20.0") / (Big("2") * Big("-5.00"))).ToDouble(),
    {},
    {{"acceleration", "-5.00", 0.005},
     {"initial velocity", "20.0", 0.05},
     {"final velocity", "0", 0}}};

// The same car after 30 m: S = UT + AT^2/2 has the roots (-U -+ sqrt(U^2 + 2AS)) / A, 2 s and
// 6 s; the first is the moment asked for, the second comes only if the braking went on.
Big BrakingRoot(const char* sign) {
  const Big root = Sqrt(Big("20.0") * Big("20.0") + Big("2") * Big("-5.00") * Big("30"));
  return (Big("0") - Big("20.0") + Big(sign) * root) / Big("-5.00");
}
const Problem kBrakingTime{"braking car, time to 30 m",
                           tutor::Quantity::Time,
                           BrakingRoot("1").ToDouble(),
                           {{tutor::AlternativeKind::kOtherRoot, {BrakingRoot("-1").ToDouble()}}},
                           {{"acceleration", "-5.00", 0.005},
                            {"initial velocity", "20.0", 0.05},
                            {"displacement", "30", 0.5}}};

// A stone dropped from rest, up positive: A = -9.80 m/s2, after T = 3.00 s. V = AT; S = AT^2/2.
const Problem kStoneVelocity{
    "dropped stone, velocity",
    tutor::Quantity::FinalVelocity,
    (Big("-9.80") * Big("3.00")).ToDouble(),
    {},
    {{"acceleration", "-9.80", 0.005}, {"initial velocity", "0", 0}, {"time", "3.00", 0.005}}};
const Problem kStoneDisplacement{
    "dropped stone, displacement",
    tutor::Quantity::Displacement,
    (Big("0.5") * Big("-9.80") * Big("3.00") * Big("3.00")).ToDouble(),
    {},
    {{"acceleration", "-9.80", 0.005}, {"initial velocity", "0", 0}, {"time", "3.00", 0.005}}};

// A car joins a motorway along a 200 m ramp from 10.0 m/s at 2.00 m/s2: the time from
// S = UT + AT^2/2, whose other root is negative.
Big RampRoot(const char* sign) {
  const Big root = Sqrt(Big("10.0") * Big("10.0") + Big("2") * Big("2.00") * Big("200"));
  return (Big("0") - Big("10.0") + Big(sign) * root) / Big("2.00");
}
const Problem kRampTime{"ramp, time",
                        tutor::Quantity::Time,
                        RampRoot("1").ToDouble(),
                        {{tutor::AlternativeKind::kOtherRoot, {RampRoot("-1").ToDouble()}}},
                        {{"acceleration", "2.00", 0.005},
                         {"initial velocity", "10.0", 0.05},
                         {"displacement", "200", 0.5}}};
// The speed at the end of the ramp, V = sqrt(U^2 + 2AS).
const Problem kRampSpeed{
    "ramp, final velocity",
    tutor::Quantity::FinalVelocity,
    Sqrt(Big("10.0") * Big("10.0") + Big("2") * Big("2.00") * Big("200")).ToDouble(),
    {},
    {{"acceleration", "2.00", 0.005},
     {"initial velocity", "10.0", 0.05},
     {"displacement", "200", 0.5}}};

// A dragster from rest at 26.0 m/s2 for 5.56 s: S = AT^2/2 = 401.877 m.
const Problem kDragster{
    "dragster, distance",
    tutor::Quantity::Displacement,
    (Big("0.5") * Big("26.0") * Big("5.56") * Big("5.56")).ToDouble(),
    {},
    {{"acceleration", "26.0", 0.05}, {"initial velocity", "0", 0}, {"time", "5.56", 0.005}}};

constexpr VerdictKind kRight = VerdictKind::kRight;
constexpr VerdictKind kFew = VerdictKind::kFewFigures;
constexpr VerdictKind kClose = VerdictKind::kClose;
constexpr VerdictKind kSlipped = VerdictKind::kSlip;
constexpr VerdictKind kFar = VerdictKind::kFarOff;

const Case kCases[] = {
    // Braking car, S = 40 m.
    {&kBrakingDistance,
     {"40", kFew, Slip::kNone, "40 has 1 figure (35 to 45); the data give 3",
      "It agrees to your 1 figure; the data give 3: give 3."}},
    {&kBrakingDistance,
     {"40.0", kRight, Slip::kNone, "40.0 stands for 39.95 to 40.05",
      "Right: it agrees with mine to the 3 figures you gave."}},
    {&kBrakingDistance, {"4.0E1", kFew, Slip::kNone, "the E form says 2 figures"}},
    {&kBrakingDistance, {"40.00", kRight, Slip::kNone, "to 4 figures"}},
    {&kBrakingDistance, {"0.0400 km", kRight, Slip::kNone, "a unit converted before judging"}},
    {&kBrakingDistance, {"4000 cm", kFew, Slip::kNone, "4000 has 1 figure, in any unit"}},
    {&kBrakingDistance, {"4.000E3 cm", kRight, Slip::kNone, "a unit converted before judging"}},
    {&kBrakingDistance,
     {"-40", kSlipped, Slip::kSign, "the deceleration's sign lost",
      "Right size, wrong sign: which way did you take as positive?"}},
    {&kBrakingDistance,
     {"80", kSlipped, Slip::kTwice, "U^2 / A without the 2 of 2AS",
      "Twice mine: check the \xAB or the 2 in the equation."}},
    {&kBrakingDistance,
     {"20.0", kSlipped, Slip::kGivenTypedBack,
      "half of 40 but also the initial velocity: the given wins",
      "You typed back the given initial velocity."}},
    {&kBrakingDistance, {"-5.00", kSlipped, Slip::kGivenTypedBack, "the acceleration typed back"}},
    {&kBrakingDistance, {"1600", kSlipped, Slip::kSquare, "40 squared"}},
    {&kBrakingDistance, {"6.32", kSlipped, Slip::kSquareRoot, "sqrt 40 = 6.3246 to 3 figures"}},
    {&kBrakingDistance,
     {"144", kSlipped, Slip::kUnitFactor, "U taken as 72 km/h: 3.6 times too large",
      "A factor of 3.6 off: was a unit left unconverted?"}},
    {&kBrakingDistance, {"0.04", kSlipped, Slip::kUnitFactor, "metres taken for kilometres"}},
    {&kBrakingDistance,
     {"40.3", kClose, Slip::kNone, "0.75 % off, and not 40 rounded or cut to 3 figures",
      "Close: within 0.8 % of mine; did you round too early?"}},
    {&kBrakingDistance,
     {"39.75", kClose, Slip::kNone, "0.6 % off, two figures wrong",
      "Close: within 0.7 % of mine; did you round too early?"}},
    {&kBrakingDistance,
     {"52", kFar, Slip::kNone, "30 % above",
      "Yours is 30 % too large: go over the working pad again."}},
    {&kBrakingDistance,
     {"25", kFar, Slip::kNone, "37.5 % below",
      "Yours is 38 % too small: go over the working pad again."}},
    {&kBrakingDistance,
     {"0", kSlipped, Slip::kGivenTypedBack, "the final velocity, 0, typed back"}},

    // Braking car after 30 m: T = 2 s, the other root 6 s.
    {&kBrakingTime, {"2.0", kRight, Slip::kNone, "the first moment"}},
    {&kBrakingTime, {"2", kFew, Slip::kNone, "the first moment to 1 figure; S = 30 gives 2"}},
    {&kBrakingTime,
     {"6.0", kSlipped, Slip::kOtherRoot, "the root after the car would have reversed",
      "That fits the other root: which moment is asked for?"}},
    {&kBrakingTime,
     {"-2", kSlipped, Slip::kNegativeTime, "a time below zero, whatever its size",
      "A time cannot be negative here: check the signs."}},
    {&kBrakingTime, {"4", kSlipped, Slip::kTwice, "twice 2"}},

    // Dropped stone, up positive: V = -29.4 m/s, S = -44.1 m.
    {&kStoneVelocity, {"-29.4", kRight, Slip::kNone, "down is negative"}},
    {&kStoneVelocity, {"-105.84 km/h", kRight, Slip::kNone, "-29.4 m/s in km/h"}},
    {&kStoneVelocity, {"29.4", kSlipped, Slip::kSign, "down taken as positive"}},
    {&kStoneVelocity, {"-9.8", kSlipped, Slip::kGivenTypedBack, "the acceleration typed back"}},
    {&kStoneVelocity, {"-58.8", kSlipped, Slip::kTwice, "2AT"}},
    {&kStoneVelocity,
     {"25", kFar, Slip::kNone, "wrong sign, and the size beyond its figures",
      "Wrong sign and wrong size: go over the working pad again."}},
    {&kStoneVelocity,
     {"-294", kFar, Slip::kNone, "ten times, not a unit factor",
      "Yours is 10 times mine: go over the working pad again."}},
    {&kStoneDisplacement, {"-44.1", kRight, Slip::kNone, "AT^2/2"}},
    {&kStoneDisplacement, {"-44", kFew, Slip::kNone, "2 figures where the data give 3"}},
    {&kStoneDisplacement, {"-88.2", kSlipped, Slip::kTwice, "the 1/2 of AT^2/2 forgotten"}},
    {&kStoneDisplacement, {"-22.05", kSlipped, Slip::kHalf, "AT^2/4"}},
    {&kStoneDisplacement, {"44.1", kSlipped, Slip::kSign, "down taken as positive"}},
    {&kStoneDisplacement,
     {"-14.7", kFar, Slip::kNone, "AT/2: a third of it",
      "Yours is 33 % of mine: go over the working pad again."}},

    // Dragster, S = 401.877 m: rounded too far, then to the figures it has.
    {&kDragster,
     {"400", kFew, Slip::kNone, "400 has 1 figure: it agrees, but the data give 3",
      "It agrees to your 1 figure; the data give 3: give 3."}},
    {&kDragster,
     {"401", kClose, Slip::kNone, "401.877 cut to 3 figures",
      "Close: within 0.3 % of mine; more figures would show it."}},
    {&kDragster, {"402", kRight, Slip::kNone, "401.877 to 3 figures"}},
    {&kDragster, {"401.88", kRight, Slip::kNone, "to 5 figures"}},

    // Ramp: T = 10.0 s, the other root -20.0 s; V = 30.0 m/s.
    {&kRampTime, {"10.0", kRight, Slip::kNone, "the positive root"}},
    {&kRampTime, {"-20", kSlipped, Slip::kOtherRoot, "the negative root"}},
    {&kRampTime, {"20", kSlipped, Slip::kTwice, "twice 10, not the other root's sign"}},
    {&kRampTime, {"200", kSlipped, Slip::kGivenTypedBack, "the ramp's length typed back"}},
    {&kRampTime, {"100", kSlipped, Slip::kSquare, "10 squared"}},
    {&kRampTime, {"600", kSlipped, Slip::kUnitFactor, "seconds taken for minutes"}},
    {&kRampTime, {"0.167", kSlipped, Slip::kUnitFactor, "minutes typed without their unit"}},
    {&kRampTime, {"0.167 min", kRight, Slip::kNone, "10 s in minutes, to 3 figures"}},
    {&kRampTime, {"10 min", kSlipped, Slip::kUnitFactor, "60 times: a unit factor"}},
    {&kRampTime, {"9.93", kClose, Slip::kNone, "0.7 % below"}},
    {&kRampTime,
     {"12", kFar, Slip::kNone, "20 % above",
      "Yours is 20 % too large: go over the working pad again."}},
    {&kRampTime,
     {"0", kFar, Slip::kNone, "zero for a time that passed",
      "Yours is 0, mine is not: go over the working pad again."}},
    {&kRampTime,
     {"1E6", kFar, Slip::kNone, "beyond any slip",
      "Yours is far too large: go over the working pad again."}},
    {&kRampSpeed, {"30.0", kRight, Slip::kNone, "sqrt(100 + 800)"}},
    {&kRampSpeed, {"30", kFew, Slip::kNone, "1 figure where the data give 3"}},
    {&kRampSpeed,
     {"900", kSlipped, Slip::kSquare, "V^2 left unrooted",
      "Yours is mine squared: did you take the square root?"}},
    {&kRampSpeed, {"5.48", kSlipped, Slip::kSquareRoot, "rooted twice"}},
    {&kRampSpeed, {"108 km/h", kRight, Slip::kNone, "30 m/s in km/h"}},
    {&kRampSpeed, {"8.33", kSlipped, Slip::kUnitFactor, "divided by 3.6 once too often"}},
    {&kRampSpeed, {"28.3", kFar, Slip::kNone, "sqrt(800): U forgotten"}},
};

class JudgeTable : public ::testing::TestWithParam<Case> {};

TEST_P(JudgeTable, VerdictAndReason) {
  const Case& c = GetParam();
  const tutor::TypedValue typed = tutor::ReadTypedValue(c.row.typed, c.problem->unknown);
  ASSERT_EQ(typed.problem, tutor::TypedProblem::kNone);
  // As the answers screen reads an answer and weighs it: its figures as textbooks count them,
  // against the fewest figures of the givens (a typed 0 is exact and does not count).
  tutor::Expected expected;
  expected.value = {c.problem->expected};
  expected.alternatives = c.problem->alternatives;
  expected.time = c.problem->unknown == tutor::Quantity::Time;
  for (const Given& g : c.problem->givens) {
    expected.givens.push_back({g.name, {Big(g.typed).ToDouble(), g.halfUnit}});
    const int figures = tutor::ParseNumber(g.typed).figures;
    if (figures > 0 && (expected.dataFigures == 0 || figures < expected.dataFigures)) {
      expected.dataFigures = figures;
    }
  }
  const tutor::Precision precision = tutor::AnswerPrecision(typed.number);
  const tutor::Verdict verdict = tutor::Judge(
      {typed.number.value.ToDouble(), precision.halfUnit, precision.figures}, expected);
  EXPECT_EQ(verdict.kind, c.row.kind) << verdict.sentence;
  EXPECT_EQ(verdict.slip, c.row.slip) << verdict.sentence;
  if (c.row.sentence) {
    EXPECT_EQ(verdict.sentence, c.row.sentence);
  }
  EXPECT_LE(text::WrapWords(verdict.sentence, tutor::kVerdictWidth).size(), tutor::kVerdictLines)
      << verdict.sentence;
}

INSTANTIATE_TEST_SUITE_P(Problems, JudgeTable, ::testing::ValuesIn(kCases));

// The expected value's own range widens what agrees with it; a slip's value must lie within the
// typed range, whatever range the expected value has (23.1 stands for 23.05 to 23.15, which does
// not hold twice 11.5).
TEST(Judge, TheExpectedRangeWidensAgreementNotTheSlips) {
  const tutor::TypedAnswer typed{11.6, 0.05, 3};
  EXPECT_EQ(tutor::Judge(typed, {11.5}, {}, {}).kind, VerdictKind::kClose);
  EXPECT_EQ(tutor::Judge(typed, {11.5, 0.06}, {}, {}).kind, VerdictKind::kRight);
  const tutor::TypedAnswer twice{23.1, 0.05, 3};
  EXPECT_EQ(tutor::Judge(twice, {11.5}, {}, {}).kind, VerdictKind::kFarOff);
  EXPECT_EQ(tutor::Judge(twice, {11.5, 0.06}, {}, {}).kind, VerdictKind::kFarOff);
  EXPECT_EQ(tutor::Judge({23.0, 0.05, 3}, {11.5, 0.06}, {}, {}).slip, Slip::kTwice);
  // An exact zero agrees only with zero; every slip of zero is zero.
  EXPECT_EQ(tutor::Judge({0, 0, 0}, {0}, {}, {}).sentence, "Right: it agrees with mine.");
  const tutor::Verdict zero = tutor::Judge({3, 0.5, 1}, {0}, {}, {});
  EXPECT_EQ(zero.kind, VerdictKind::kFarOff);
  EXPECT_EQ(zero.sentence, "Mine is 0: go over the working pad again.");
  EXPECT_EQ(tutor::Judge({1, 0.5, 1}, {1}, {}, {}).sentence,
            "Right: it agrees with mine to the 1 figure you gave.");
}

// A question may ask for more figures than its data give: an answer with fewer agrees only to
// what it gives.
TEST(Judge, TheFiguresAQuestionAsksFor) {
  tutor::Expected e;
  e.value = {7.7231};
  e.dataFigures = 2;
  e.askedFigures = 3;
  const tutor::Verdict few = tutor::Judge({7.7, 0.05, 2}, e);
  EXPECT_EQ(few.kind, VerdictKind::kFewFigures);
  EXPECT_EQ(few.sentence, "It agrees to your 2 figures; the question asks 3: give 3.");
  EXPECT_LE(text::WrapWords(few.sentence, tutor::kVerdictWidth).size(), tutor::kVerdictLines);
  EXPECT_EQ(tutor::Judge({7.72, 0.005, 3}, e).kind, VerdictKind::kRight);
  e.askedFigures = 0;
  EXPECT_EQ(tutor::Judge({7.7, 0.05, 2}, e).kind, VerdictKind::kRight);
}

// The longest sentences each kind can make fit the verdict's two lines.
TEST(Judge, EverySentenceFitsTwoLines) {
  std::vector<tutor::Verdict> verdicts = {tutor::NotANumberVerdict()};
  const std::vector<tutor::GivenValue> givens = {
      {"average velocity", {7}},  {"acceleration", {11}},   {"displacement", {13}},
      {"initial velocity", {17}}, {"final velocity", {19}}, {"time", {23}}};
  const std::vector<tutor::Alternative> alternatives = {
      {tutor::AlternativeKind::kOtherRoot, {-5}}, {tutor::AlternativeKind::kOtherMoment, {-6}}};
  const double mine = 1.2345;
  for (double typed : {1.2345, 1.2346, 1.2445,    -1.2345,       7.0,   11.0,    13.0,    17.0,
                       19.0,   23.0,   -5.0,      -6.0,          2.469, 0.61725, 1.524,   1.1111,
                       4.4442, 1234.5, 0.0012345, 3600 * 1.2345, 1.9,   2.46,    98765.0, 99999.0,
                       1e30,   0.62,   0.5,       1.3e-5,        1e-30, 0.0,     -3.0,    -1e30}) {
    verdicts.push_back(tutor::Judge({typed, typed * 1e-4, 12}, {mine}, alternatives, givens));
    verdicts.push_back(tutor::Judge({typed, 0, 11}, {-mine}, alternatives, givens));
  }
  for (const tutor::Verdict& v : verdicts) {
    const auto lines = text::WrapWords(v.sentence, tutor::kVerdictWidth);
    EXPECT_LE(lines.size(), tutor::kVerdictLines) << v.sentence;
    for (const std::string& line : lines) EXPECT_LE(line.size(), tutor::kVerdictWidth) << line;
  }
}

}  // namespace
