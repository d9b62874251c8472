// The verdict on the student's answer in whole runs of the tutor on the headless PC: a problem
// worked from the unknown's menu to the answers screen, with givens and answers typed with and
// without units, and a verdict of each kind read from the screen with its tone.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "tutor/driver/problem_loop.h"

namespace {

using testing_support::FindText;
using testing_support::Keys;
using testing_support::RowText;
using testing_support::ScreenDump;
using tutor::Quantity;
using Event = frontend::HeadlessFrontEnd::Event;

using Given = testing_support::TypedGiven;

struct Problem {
  Quantity unknown;
  std::vector<Given> givens;
  char equation;
};

// A car braking from 72 km/h (typed so) to rest at -5.00 m/s2: S = 40 m.
const Problem kBrakingDistance{Quantity::Displacement,
                               {{Quantity::Acceleration, "-5.00"},
                                {Quantity::InitialVelocity, "72 km/h"},
                                {Quantity::FinalVelocity, "0"}},
                               '4'};
// The same car over 30 m: T = 2 s, and 6 s if the braking went on after it stopped.
const Problem kBrakingTime{Quantity::Time,
                           {{Quantity::Acceleration, "-5.00"},
                            {Quantity::InitialVelocity, "20.0"},
                            {Quantity::Displacement, "30"}},
                           '5'};
// A stone dropped, up positive: V = -29.4 m/s after 3.00 s.
const Problem kStone{
    Quantity::FinalVelocity,
    {{Quantity::Acceleration, "-9.80"}, {Quantity::InitialVelocity, "0"}, {Quantity::Time, "3.00"}},
    '3'};
// A car up a 200 m ramp from 10.0 m/s at 2.00 m/s2: T = 10 s; the other root is -20 s.
const Problem kRamp{Quantity::Time,
                    {{Quantity::Acceleration, "2.00"},
                     {Quantity::InitialVelocity, "10.0"},
                     {Quantity::Displacement, "0.200 km"}},
                    '5'};
// A ball thrown up, all four of U, V, S and T given as a book rounds them, solved by equation 3:
// A = (0.300 - 15.0) / 1.50 = -9.80 m/s2, where the tutor shows equation 5's 2 (11.5 - 15.0 x
// 1.50) / 1.50^2 = -9.78, which agrees with it within the givens' figures.
const Problem kBall{Quantity::Acceleration,
                    {{Quantity::InitialVelocity, "15.0"},
                     {Quantity::FinalVelocity, "0.300"},
                     {Quantity::Displacement, "11.5"},
                     {Quantity::Time, "1.50"}},
                    '3'};

// The keys from the title screen to the working pad's end, with two decimals.
std::string Script(const Problem& p) {
  return testing_support::ProblemKeys(p.unknown, 2, p.givens, p.equation);
}

struct Case {
  const char* name;
  const Problem* problem;
  std::vector<const char*> answers;  // typed in turn; all but the last are refused
  std::vector<std::string> verdict;  // the two rows of the verdict, blanks cut
  bool tone;
  // The message on the verdict's rows while the second line is read, if any.
  std::vector<std::string> refusal = {};
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// The verdict's rows: window rows 5 and 6 from column 2, screen rows 17 and 18 from column 5.
std::vector<std::string> VerdictRows() {
  std::vector<std::string> rows;
  for (int row = 17; row <= 18; ++row) {
    std::string text = RowText(row, 5, 33);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

class AnswerVerdicts : public ::testing::TestWithParam<Case> {
 protected:
  AnswerVerdicts() {
    folder_.CopyReferenceFiles();
    folder_.Write("ScreenNo.TXT", "0");
    tutor::ResetTutorState();
    pc::SetFixedDate(pc::SystemDateValue{2026, 12, 22, 2});
  }
  testing_support::ScratchFolder folder_;
  testing_support::HeadlessPc pc_;
};

TEST_P(AnswerVerdicts, VerdictOnTheAnswersScreen) {
  const Case& c = GetParam();
  std::string keys = Script(*c.problem);
  for (const char* answer : c.answers) keys += std::string(" \"") + answer + "\" Enter";
  keys += " Y";

  std::optional<std::vector<std::string>> verdict;
  std::optional<std::vector<std::string>> refusal;
  std::optional<std::size_t> tonesBefore;
  std::size_t tonesAfter = 0;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    if (e.kind != Event::Kind::kKey) return;
    if (!tonesBefore && FindText("Your Answer :")) tonesBefore = pc_.FrontEnd().Tones().size();
    // The first key read at the rewritten prompt: the refusal of the line before stands.
    if (tonesBefore && !refusal && pc::CursorRow() == 9 && pc::CursorColumn() == 21 &&
        RowText(21, 18, 23) == "      ") {
      refusal = VerdictRows();
    }
    if (!verdict && FindText("Have you finished all your questions?")) {
      verdict = VerdictRows();
      tonesAfter = pc_.FrontEnd().Tones().size();
    }
  };
  pc_.FrontEnd().AddKeys(Keys(keys));
  const auto result = pc_.Run([] { tutor::RunTorva(); });
  ASSERT_TRUE(result.ended) << ScreenDump();
  ASSERT_TRUE(verdict.has_value()) << ScreenDump();
  EXPECT_EQ(*verdict, c.verdict) << ScreenDump();
  ASSERT_TRUE(tonesBefore.has_value());
  EXPECT_EQ(tonesAfter > *tonesBefore, c.tone) << "the verdict's tone";
  if (!c.refusal.empty()) {
    ASSERT_TRUE(refusal.has_value()) << ScreenDump();
    EXPECT_EQ(*refusal, c.refusal);
  }
}

const Case kCases[] = {
    {"Right",
     &kBrakingDistance,
     {"4.0E1"},
     {"Right: it agrees with mine to", "the 2 figures you gave."},
     false},
    // 40 has 1 figure, as textbooks count a whole number's end zeros; 72 km/h has 2.
    {"TooFewFigures",
     &kBrakingDistance,
     {"40"},
     {"It agrees to your 1 figure;", "the data give 2: give 2."},
     true},
    {"RightInCentimetres",
     &kBrakingDistance,
     {"4.000E3 cm"},
     {"Right: it agrees with mine to", "the 4 figures you gave."},
     false},
    {"Close",
     &kBrakingDistance,
     {"40.3"},
     {"Close: within 0.8 % of mine;", "did you round too early?"},
     true},
    {"WrongSign",
     &kBrakingDistance,
     {"-40 m"},
     {"Right size, wrong sign: which", "way did you take as positive?"},
     true},
    {"UnitNotConverted",
     &kBrakingDistance,
     {"144"},
     {"A factor of 3.6 off: was a", "unit left unconverted?"},
     true},
    {"FarOff",
     &kBrakingDistance,
     {"52"},
     {"Yours is 30 % too large: go", "over the working pad again."},
     true},
    {"NotANumberThenRight",
     &kBrakingDistance,
     {"forty", "4.0E1"},
     {"Right: it agrees with mine to", "the 2 figures you gave."},
     false,
     {"That is not a number: type", "your answer again."}},
    {"UnitOfTimeForADisplacement",
     &kBrakingDistance,
     {"40 s", "40.0 m"},
     {"Right: it agrees with mine to", "the 3 figures you gave."},
     false,
     {"s is for time, not", "displacement"}},
    {"OtherRootOfTheBrakingCar",
     &kBrakingTime,
     {"6"},
     {"That fits the other root:", "which moment is asked for?"},
     true},
    {"DroppedStoneDownTakenAsPositive",
     &kStone,
     {"29.4"},
     {"Right size, wrong sign: which", "way did you take as positive?"},
     true},
    {"RampNegativeRoot",
     &kRamp,
     {"-20"},
     {"That fits the other root:", "which moment is asked for?"},
     true},
    {"OverDeterminedBallByItsEquation",
     &kBall,
     {"-9.80"},
     {"Right: it agrees with mine to", "the 3 figures you gave."},
     false},
    {"OverDeterminedBallWrongSign",
     &kBall,
     {"9.80"},
     {"Right size, wrong sign: which", "way did you take as positive?"},
     true},
    {"RampLengthTypedBack", &kRamp, {"200"}, {"You typed back the given", "displacement."}, true},
    {"RampForgotTheHalf",
     &kRamp,
     {"20.0 s"},
     {"Twice mine: check the \xC2\xBD or", "the 2 in the equation."},
     true},
};

INSTANTIATE_TEST_SUITE_P(Runs, AnswerVerdicts, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
