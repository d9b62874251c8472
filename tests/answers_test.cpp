// The answers screen on the headless PC, drawn into the values window that given-value entry
// leaves open: the recalled equation, the answer prompt and its rewriting after a malformed
// line, the cleared right part, the "MY ANSWERS" rows by equation, their colours and number forms.
#include "tutor/solving/answers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/console.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/equation_text.h"
#include "tutor/core/problem.h"
#include "tutor/problem/given_values.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace {

using frontend::HeadlessFrontEnd;
using testing_support::FindText;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScreenDump;
using tutor::Quantity;
using tutor::Real6;
using Event = HeadlessFrontEnd::Event;

// The values window (3, 12)-(77, 23) has its inner area from screen column 4, row 13.
int ScreenColumn(int column) {
  // The frame takes columns 3 and 77 and rows 12 and 23, so window columns run 1 to 73 and rows 1
  // to 10. Column 1 becomes screen column 4, and column 73 becomes 76.
  return 3 + column;
}
int ScreenRow(int row) {
  return 12 + row;
}
// Takes window coordinates and shifts them before calling the helper of the same name. The
// qualification matters: an unqualified call would find this function again and recurse, shifting
// the position each time.
bool TextAt(int column, int row, const std::string& text) {
  return testing_support::TextAt(ScreenColumn(column), ScreenRow(row), text);
}
std::uint8_t AttributeAt(int column, int row) {
  return pc::CellAttribute(ScreenColumn(column), ScreenRow(row));
}
// Both ends are included: columns 50 to 73 compare against 24 spaces. The range may be empty (to =
// column - 1), but a smaller "to" turns into a huge unsigned length and the string constructor
// throws.
bool BlankFrom(int column, int row, int to) {
  return TextAt(column, row, std::string(static_cast<std::size_t>(to - column + 1), ' '));
}

// Text attributes hold the foreground in the low four bits and the background in the next ones, so
// these are yellow and white on black.
constexpr std::uint8_t kYellow = 0x0E;
constexpr std::uint8_t kWhite = 0x0F;

// The cast cuts toward zero: 12.5 gives 12800 / 1024 exactly, but 34.98 gives 35819 / 1024, about
// 34.9795. Decimal fractions therefore go through testing_support::Number, which takes text.
Real6 Number(double value) {
  // Exact for the binary fractions the tests use.
  const long long scaled = static_cast<long long>(value * 1024.0);
  return Real6::FromInt(scaled) / Real6::FromInt(1024);
}

// The rows follow the index order of the quantities, acceleration on row 4 to average velocity on
// row 9. A quantity that is not shown leaves its row blank; the others do not move up.
int RowOf(Quantity q) {
  return 4 + static_cast<int>(tutor::Index(q));
}

// The tests fill this by position, so reordering or inserting a field changes what their braces
// mean.
struct Scene {
  Quantity unknown = Quantity::Acceleration;
  char equation = '3';
  // First whether the form is exponential, then the number of decimals: {false, 2} writes 2 as
  // 2.00.
  tutor::NumberFormat format{false, 2};
  // Changing this leaves the other five values alone, so the set is then no longer consistent.
  // That does no harm here, because the rows print what the record holds.
  double acceleration = 2;
  // Changes to the record after it is filled, before ShowAnswers runs.
  std::function<void(tutor::ProblemState&)> adjust = nullptr;
};

// Each test gives a complete key script, lets ShowAnswers run to its end and then reads the screen
// it left. Anything that is overwritten before the end has to be caught in the onWait callback,
// which runs before the key it is given takes effect.
class AnswersTest : public ::testing::Test {
 protected:
  // Opens the values window as given-value entry leaves it (heading, the explanation's place, a
  // line per given, all in the right part), fills the problem record and runs ShowAnswers.
  void Run(const Scene& scene, const std::string& script,
           const std::function<void(const Event&)>& onWait = nullptr) {
    // Some tests call Run several times. make_unique builds the new object before the assignment
    // releases the old one, so without this reset two PCs would exist at once.
    pc_.reset();
    pc_ = std::make_unique<HeadlessPc>(Keys(script));
    windows::InitWindows();
    // The problem record outlives a run. Without the reset, a second time or other moment set by
    // an earlier case would still be there and draw a line on row 10.
    tutor::ResetProblemStateForNewRun();
    windows::OpenWindow(3, 12, 77, 23, 0, 0, true, 15, 0);
    tutor::WriteAt(40, 1, tutor::colour::kYellow, "FILLING VARIABLES");
    pc::SetTextColour(tutor::colour::kWhite);
    // Covers columns 34 to 73 of rows 3 to 9 with visible text, so a blank found there later
    // proves that ShowAnswers erased it.
    for (int row = 3; row <= 9; ++row) tutor::WriteAt(34, row, std::string(40, 'x'));

    tutor::ProblemState& p = tutor::Problem();
    // One letter for each of the six quantities. The unknown's letter is replaced afterwards; in
    // the other order this assignment would wipe out the mark.
    p.status = "YYYYYY";
    p.statusOf(scene.unknown) = tutor::kUnknown;
    p.chosenEquation = scene.equation;
    p.numberFormat = scene.format;
    // A = 2, U = 1, V = 5, S = 6, T = 2, av V = 3: one consistent set.
    p.values = {Number(scene.acceleration), Number(1), Number(5), Number(6), Number(2), Number(3)};
    // Runs last, so a test can override any value or flag set above.
    if (scene.adjust) scene.adjust(p);
    if (onWait) pc_->FrontEnd().onWait = onWait;
    const auto result = pc_->Run(tutor::ShowAnswers);
    // Fails if the script ran dry while ShowAnswers still wanted a key; the next check fails if
    // keys were left over. Together they demand that the script is used up exactly. A failed
    // ASSERT leaves Run, not the calling test, whose own checks still execute.
    ASSERT_FALSE(result.keysExhausted) << ScreenDump();
    EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
    // The window opened above must still be there, with no other left on top of it.
    EXPECT_EQ(windows::OpenWindowCount(), 1);
  }
  // Kept after Run returns, so that a test can still ask the front end for the tones it sounded.
  std::unique_ptr<HeadlessPc> pc_;
};

// The typed 12 is wrong on purpose: the prompt line keeps 12, while the time's row shows 2.00 from
// the record, so the two cannot be confused.
TEST_F(AnswersTest, EquationTwoWithUnknownTime) {
  Run({Quantity::Time, '2'}, "\"12\" Enter");
  EXPECT_TRUE(TextAt(5, 2, "Your Equation :  ")) << ScreenDump();
  EXPECT_EQ(AttributeAt(5, 2), kWhite);
  EXPECT_TRUE(TextAt(5, 4, ">  av V = S / T"));
  EXPECT_EQ(AttributeAt(5, 4), kWhite);
  // The marker and its blanks take columns 5 to 7 in white; the formula itself starts at column 8
  // in yellow.
  EXPECT_EQ(AttributeAt(8, 4), kYellow);
  EXPECT_TRUE(TextAt(5, 7, "Your Answer :"));
  EXPECT_EQ(AttributeAt(5, 7), kWhite);
  EXPECT_TRUE(TextAt(2, 9, "Time = 12 "));
  EXPECT_EQ(AttributeAt(2, 9), kWhite);
  // "Time = " fills columns 2 to 8, so the first typed digit stands at column 9.
  EXPECT_EQ(AttributeAt(9, 9), kYellow) << "the typed answer echoes in yellow";
  EXPECT_EQ(tutor::Problem().studentAnswer, Real6::FromInt(12));

  // The old heading "FILLING VARIABLES" reached column 56 and the new one ends at 49. The blanks
  // from column 50 show that its tail is gone.
  EXPECT_TRUE(TextAt(40, 1, "MY ANSWERS") && BlankFrom(50, 1, 73)) << ScreenDump();
  EXPECT_TRUE(TextAt(40, 2, "----------"));
  EXPECT_EQ(AttributeAt(40, 1), kYellow);
  EXPECT_EQ(AttributeAt(40, 2), kYellow);
  EXPECT_TRUE(BlankFrom(34, 1, 39));
  EXPECT_TRUE(BlankFrom(34, 3, 73));
  // Acceleration and the two velocities have no part in equation 2, so their rows stay empty.
  for (int row = 4; row <= 6; ++row) EXPECT_TRUE(BlankFrom(34, row, 73)) << "row " << row;
  EXPECT_TRUE(TextAt(34, 7, " Displacement     = 6.00 m") && BlankFrom(60, 7, 73)) << ScreenDump();
  EXPECT_TRUE(TextAt(34, 8, " Time             = 2.00 s") && BlankFrom(60, 8, 73));
  EXPECT_TRUE(TextAt(34, 9, " Average Velocity = 3.00 m/s") && BlankFrom(62, 9, 73));
  EXPECT_EQ(AttributeAt(35, 7), kYellow);
  // Labels take 19 columns from 35, so values start at column 54, and 57 is the last digit of
  // 6.00. Checking both ends of the line shows that label and value share one colour.
  EXPECT_EQ(AttributeAt(57, 7), kYellow);
  EXPECT_EQ(AttributeAt(35, 8), kWhite);
  EXPECT_EQ(AttributeAt(57, 8), kWhite);
  EXPECT_EQ(AttributeAt(35, 9), kYellow);
}

TEST_F(AnswersTest, EquationFourWithUnknownDisplacement) {
  Run({Quantity::Displacement, '4'}, "\"6\" Enter");
  // As the unknown, the displacement is spelled "Dispacement" both in the prompt and on its row;
  // as a given, its row reads "Displacement".
  EXPECT_TRUE(TextAt(2, 9, "Dispacement = 6")) << ScreenDump();
  EXPECT_TRUE(TextAt(8, 4, std::string(tutor::EquationText('4'))));
  const std::vector<std::string> rows = {
      "Acceleration     = 2.00 m/s\xFD", "Initial Velocity = 1.00 m/s",
      "Final Velocity   = 5.00 m/s",     "Dispacement      = 6.00 m",
      "Time             = 2.00 s",       "Average Velocity = 3.00 m/s",
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = 4 + static_cast<int>(i);
    EXPECT_TRUE(TextAt(35, row, rows[i]) &&
                BlankFrom(35 + static_cast<int>(rows[i].size()), row, 73))
        << rows[i] << ScreenDump();
    // Row 7 belongs to the displacement, the unknown here, which is set apart in white.
    EXPECT_EQ(AttributeAt(35, row), row == 7 ? kWhite : kYellow) << rows[i];
  }
}

// The list names the unknown along with the givens. A quantity missing from it is expected to have
// a blank row.
struct RowsCase {
  char equation;
  Quantity unknown;
  std::vector<Quantity> shown;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the type. Without it a failing case would be reported as raw bytes.
void PrintTo(const RowsCase& c, std::ostream* out) {
  *out << "equation " << c.equation << " unknown " << tutor::Index(c.unknown);
}

class AnswerRowsTest : public AnswersTest, public ::testing::WithParamInterface<RowsCase> {};

TEST_P(AnswerRowsTest, RowsShownByEquation) {
  const RowsCase& c = GetParam();
  Run({c.unknown, c.equation}, "\"1\" Enter");
  const std::vector<std::string> labels = {
      "Acceleration     = ", "Initial Velocity = ", "Final Velocity   = ",
      "Displacement     = ", "Time             = ", "Average Velocity = ",
  };
  // Goes through all six quantities rather than just the listed ones, so a row shown by mistake
  // fails as surely as a missing one.
  for (const Quantity q : tutor::kQuantities) {
    const bool shown = std::find(c.shown.begin(), c.shown.end(), q) != c.shown.end();
    if (!shown) {
      EXPECT_TRUE(BlankFrom(34, RowOf(q), 73)) << tutor::Index(q) << ScreenDump();
      continue;
    }
    const bool unknown = q == c.unknown;
    std::string label = labels[tutor::Index(q)];
    // One letter fewer and one blank more, so the label is still 19 characters and the value still
    // starts at column 54.
    if (unknown && q == Quantity::Displacement) label = "Dispacement      = ";
    EXPECT_TRUE(TextAt(35, RowOf(q), label)) << label << ScreenDump();
    EXPECT_EQ(AttributeAt(54, RowOf(q)), unknown ? kWhite : kYellow) << label;
  }
}

// Equations 1 and 2 show just their own three quantities. Equations 3, 4 and 5 show all six, even
// those the formula does not contain: equation 3 is V = U + (A x T), yet displacement and average
// velocity appear. Equation 1 is tried with two unknowns to show that the rows depend on the
// equation.
INSTANTIATE_TEST_SUITE_P(
    Equations, AnswerRowsTest,
    ::testing::Values(
        RowsCase{'1',
                 Quantity::InitialVelocity,
                 {Quantity::InitialVelocity, Quantity::FinalVelocity, Quantity::AverageVelocity}},
        RowsCase{'1',
                 Quantity::AverageVelocity,
                 {Quantity::InitialVelocity, Quantity::FinalVelocity, Quantity::AverageVelocity}},
        RowsCase{'2',
                 Quantity::Displacement,
                 {Quantity::Displacement, Quantity::Time, Quantity::AverageVelocity}},
        RowsCase{
            '3', Quantity::Acceleration, {tutor::kQuantities.begin(), tutor::kQuantities.end()}},
        RowsCase{'5', Quantity::Time, {tutor::kQuantities.begin(), tutor::kQuantities.end()}},
        RowsCase{
            '4', Quantity::FinalVelocity, {tutor::kQuantities.begin(), tutor::kQuantities.end()}}));

struct FormatCase {
  tutor::NumberFormat format;
  double acceleration;
  std::string shown;  // from column 35 of the acceleration's row
};
void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << c.shown;
}

class AnswerFormatTest : public AnswersTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AnswerFormatTest, ValueRightAfterTheLabel) {
  const FormatCase& c = GetParam();
  Run({Quantity::Acceleration, '3', c.format, c.acceleration}, "\"0\" Enter");
  EXPECT_TRUE(TextAt(35, 4, c.shown)) << ScreenDump();
  EXPECT_TRUE(BlankFrom(35 + static_cast<int>(c.shown.size()), 4, 73)) << ScreenDump();
  // No room for a unit after the exponential form: the window names the units once instead.
  if (c.format.exponential) {
    EXPECT_TRUE(TextAt(35, 3, std::string(tutor::kUnitsNote))) << ScreenDump();
    // The exponential form is 17 characters wide, its first place being the sign or a blank, so it
    // fills columns 54 to 70. The blank and "m" then fit in 71 and 72.
    EXPECT_TRUE(TextAt(35, 7, "Displacement     =  6.0000000000E+00 m")) << ScreenDump();
    // A blank and "m/s" would need columns 71 to 74, one more than the window has.
    EXPECT_TRUE(BlankFrom(71, 5, 73)) << "no room for m/s" << ScreenDump();
  } else {
    EXPECT_TRUE(BlankFrom(34, 3, 73)) << ScreenDump();
  }
}

// The exponential form has ten decimals even though the format's second number is 0. In the fixed
// form that number counts: -0.75 with one decimal is an exact tie and rounds away from zero to
// -0.8.
INSTANTIATE_TEST_SUITE_P(
    Forms, AnswerFormatTest,
    ::testing::Values(FormatCase{{true, 0}, 12.5, "Acceleration     =  1.2500000000E+01"},
                      FormatCase{{true, 0}, -0.0625, "Acceleration     = -6.2500000000E-02"},
                      FormatCase{{true, 0}, 0, "Acceleration     =  0.0000000000E+00"},
                      FormatCase{{false, 3}, 2, "Acceleration     = 2.000 m/s\xFD"},
                      FormatCase{{false, 1}, -0.75, "Acceleration     = -0.8 m/s\xFD"},
                      FormatCase{{false, 7}, 0.125, "Acceleration     = 0.1250000 m/s\xFD"}));

// Clearing a quantity's flag in the record replaces both its number and its unit with words; the
// remaining rows keep their numbers. The text is 17 characters long, so it ends at column 70.
TEST_F(AnswersTest, QuantitiesTheDataLeaveOpenAreNotShownAsNumbers) {
  Run({Quantity::FinalVelocity,
       '4',
       {false, 2},
       0,
       [](tutor::ProblemState& p) { p.determined[tutor::Index(Quantity::Time)] = false; }},
      "\"0\" Enter");
  EXPECT_TRUE(TextAt(35, 8, "Time             = not fixed by data") && BlankFrom(71, 8, 73))
      << ScreenDump();
  EXPECT_TRUE(TextAt(35, 6, "Final Velocity   = 5.00"));
  EXPECT_TRUE(TextAt(35, 9, "Average Velocity = 3.00"));
}

TEST_F(AnswersTest, TheSecondTimeAtTheDisplacementStandsOnTheLastRow) {
  struct Case {
    tutor::NumberFormat format;
    const char* value;
    std::string line;  // from column 32 of row 10
  };
  // Unlike the rows above, this line drops the blank that the exponential form keeps for a plus
  // sign: "= 8.0" has one space. The longest case is 32 characters and ends at column 63.
  const Case cases[] = {
      {{false, 2}, "8", "Again at T = 8.00 s"},
      {{false, 7}, "34.98", "Again at T = 34.9800000 s"},
      {{true, 0}, "8", "Again at T = 8.0000000000E+00 s"},
      {{false, 7}, "123456789", "Again at T = 123456789.0000000 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string value = c.value;
    Run({Quantity::Time, '5', c.format, 2,
         [value](tutor::ProblemState& p) { p.laterTime = testing_support::Number(value); }},
        "\"2\" Enter");
    EXPECT_TRUE(TextAt(32, 10, c.line)) << ScreenDump();
    EXPECT_TRUE(BlankFrom(32 + static_cast<int>(c.line.size()), 10, 73)) << ScreenDump();
    EXPECT_EQ(AttributeAt(32, 10), kYellow);
    // The window did not scroll: the heading is where it was.
    EXPECT_TRUE(TextAt(40, 1, "MY ANSWERS")) << ScreenDump();
  }
  // No second time, or another unknown: the row stays empty.
  Run({Quantity::Time, '5'}, "\"2\" Enter");
  // The loop's last case had set a second time, so this also relies on the reset at the start of
  // Run.
  EXPECT_TRUE(BlankFrom(32, 10, 73)) << ScreenDump();
  // Here a second time is recorded, but the unknown is the displacement. The time alone does not
  // bring up the line.
  Run({Quantity::Displacement,
       '5',
       {false, 2},
       2,
       [](tutor::ProblemState& p) { p.laterTime = Number(8); }},
      "\"2\" Enter");
  EXPECT_TRUE(BlankFrom(32, 10, 73)) << ScreenDump();
}

TEST_F(AnswersTest, AFixedFormTooLongForItsFieldIsShownExponential) {
  // The field runs from column 54 to the window's last column, 73.
  Run({Quantity::Acceleration,
       '3',
       {false, 3},
       0,
       [](tutor::ProblemState& p) {
         p.value(Quantity::Acceleration) = testing_support::Number("1E30");
         // The value field is 20 columns wide. With three decimals this number needs a sign, 16
         // digits, a point and 3 digits, 21 in all, so one character decides for the exponential
         // form.
         p.value(Quantity::InitialVelocity) = testing_support::Number("-1234567890123456");
         // This needs 15 + 1 + 3 = 19 characters. The digits beyond the eleventh come out as
         // zeros, because the number type holds no more than about that many.
         p.value(Quantity::FinalVelocity) = testing_support::Number("123456789012345.6");
       }},
      "\"0\" Enter");
  EXPECT_TRUE(TextAt(35, 4, "Acceleration     =  1.0000000000E+30") && BlankFrom(71, 4, 73))
      << ScreenDump();
  EXPECT_TRUE(TextAt(35, 5, "Initial Velocity = -1.2345678901E+15")) << ScreenDump();
  // 19 characters fit.
  EXPECT_TRUE(TextAt(35, 6, "Final Velocity   = 123456789010000.000")) << ScreenDump();
  EXPECT_TRUE(TextAt(5, 2, "Your Equation :")) << "the window scrolled";
}

// The verdict stands in yellow on rows 5 and 6, between the recalled equation and "Your Answer :",
// which keep their places; a verdict other than right sounds the refusal's tone. A line refused
// for its unit says why in the same place, until the verdict replaces it.
TEST_F(AnswersTest, TheVerdictStandsBetweenTheEquationAndTheAnswer) {
  // A = 2 by equation 3 from U = 1, V = 5, T = 2.
  Run({Quantity::Acceleration, '3'}, "\"2\" Enter");
  // The precision asked for follows from what was typed: "2" has one significant figure, so
  // agreement to one figure is enough.
  EXPECT_TRUE(TextAt(2, 5, "Right: it agrees with mine to")) << ScreenDump();
  EXPECT_TRUE(TextAt(2, 6, "the 1 figure you gave.      "));
  EXPECT_EQ(AttributeAt(2, 5), kYellow);
  EXPECT_EQ(AttributeAt(2, 6), kYellow);
  EXPECT_TRUE(TextAt(5, 4, ">  V = U + (A x T)"));
  EXPECT_TRUE(TextAt(5, 7, "Your Answer :"));
  EXPECT_TRUE(TextAt(2, 9, "Acceleration = 2"));
  EXPECT_TRUE(pc_->FrontEnd().Tones().empty()) << "no tone for a right answer";

  // By the time Run returns, the verdict has replaced the refusal, so it has to be noted while the
  // keys are still being read.
  bool refusalShown = false;
  Run({Quantity::Acceleration, '3'}, "\"2 km/h\" Enter \"-200 cm/s2\" Enter", [&](const Event& e) {
    // The minus is the first key of the second line. At that wait the refusal is on the screen and
    // nothing new has been typed.
    if (e.kind == Event::Kind::kKey && e.value == '-') {
      refusalShown = TextAt(2, 5, "km/h is for velocity, not    ") &&
                     TextAt(2, 6, "acceleration                 ");
    }
  });
  EXPECT_TRUE(refusalShown);
  EXPECT_TRUE(TextAt(2, 5, "Right size, wrong sign: which")) << ScreenDump();
  EXPECT_TRUE(TextAt(2, 6, "way did you take as positive?"));
  // The unit is converted before the answer is stored: -200 cm/s2 is -2 m/s2, which has the size
  // of the expected 2 but the opposite sign.
  EXPECT_EQ(tutor::Problem().studentAnswer, Number(-2));
  // The list covers the whole run, so exactly one tone sounded over both typed lines.
  EXPECT_EQ(pc_->FrontEnd().Tones(), std::vector<int>{100});
  // A first answer to this prompt would start at column 17. After a refused line the cursor goes
  // to 21, so the second one starts there.
  EXPECT_TRUE(TextAt(21, 9, "-200 cm/s2")) << "the answer stays as typed";
}

struct MalformedCase {
  Quantity unknown;
  std::string prompt;
  std::string rewritten;
};
void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.prompt;
}

class MalformedAnswerTest : public AnswersTest,
                            public ::testing::WithParamInterface<MalformedCase> {};

// Each malformed line rewrites the prompt, blanking what was typed up to column 27, and leaves
// the cursor at (21, 9) whatever the prompt's length; "MY ANSWERS" waits for a number. Function
// keys are not served here: F1 types its scan code, a semicolon, and makes the line malformed.
TEST_P(MalformedAnswerTest, PromptRewrittenAndCursorAtColumn21) {
  const MalformedCase& c = GetParam();
  // The field spans columns 2 to 27. The callback pads with 26 minus the text's length, which
  // would wrap around to a huge count if a string were longer.
  ASSERT_EQ(c.rewritten.size(), 26u);
  // Counts the prompts seen. afterEnter starts as true so that the very first wait also counts as
  // the start of a line.
  int lineStarts = 0;
  bool afterEnter = true;
  // Five lines: "12x", an empty one, "5 " with its trailing blank, the semicolon from F1, and the
  // last. The first four are malformed. In the last, Esc discards the 99 without starting a new
  // line, so 4.5 is what counts.
  Run({c.unknown, '3'}, "\"12x\" Enter Enter \"5 \" Enter F1 Enter \"99\" Esc \"4.5\" Enter",
      [&](const Event& event) {
        if (event.kind != Event::Kind::kKey) return;
        EXPECT_FALSE(FindText("MY ANSWERS").has_value()) << ScreenDump();
        EXPECT_EQ(windows::OpenWindowCount(), 1) << "a page was opened";
        EXPECT_TRUE(TextAt(5, 2, "Your Equation :")) << "the window scrolled" << ScreenDump();
        const bool first = lineStarts == 0;
        if (afterEnter) {
          ++lineStarts;
          const std::string expected = first ? c.prompt : c.rewritten;
          // Padding to the full field makes any leftover of the previous line show up as a
          // mismatch.
          EXPECT_TRUE(TextAt(2, 9, expected + std::string(26 - expected.size(), ' ')))
              << "line " << lineStarts << ScreenDump();
          // The first prompt leaves the cursor right behind its text. Later ones use column 21,
          // which is 2 plus the 19 characters of the longest prompts. Cursor positions count
          // within the window, so they need no shift.
          EXPECT_EQ(pc::CursorColumn(), first ? 2 + static_cast<int>(c.prompt.size()) : 21);
          EXPECT_EQ(pc::CursorRow(), 9);
        }
        // Set after the checks, since it describes the state at the next key.
        afterEnter = event.value == 0x0D;
      });
  EXPECT_EQ(lineStarts, 5);
  EXPECT_TRUE(FindText("MY ANSWERS").has_value());
  EXPECT_EQ(tutor::Problem().studentAnswer, Number(4.5));
  EXPECT_TRUE(TextAt(2, 9, c.rewritten.substr(0, 19) + "4.5    ")) << ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, MalformedAnswerTest,
    ::testing::Values(
        MalformedCase{Quantity::Acceleration, "Acceleration = ", "Acceleration =            "},
        MalformedCase{Quantity::InitialVelocity,
                      "Initial Velocity = ", "Initial Velocity =        "},
        MalformedCase{Quantity::FinalVelocity, "Final Velocity = ", "Final Velocity =          "},
        MalformedCase{Quantity::Displacement, "Dispacement = ", "Dispacement =             "},
        MalformedCase{Quantity::Time, "Time = ", "Time =                    "},
        MalformedCase{Quantity::AverageVelocity,
                      "Average Velocity = ", "Average Velocity =        "}));

// Every code at the answer prompt, a line longer than the window can show included, ends in a
// rewritten prompt and a new wait; only a number ends it. (A line that wraps past the window's
// last row scrolls the window as any console output does; the rows of "MY ANSWERS" keep their
// places.)
TEST_F(AnswersTest, AnyCodesAtThePromptWaitForANumber) {
  std::string script = "\"";
  for (int i = 0; i < 130; ++i) script.push_back(static_cast<char>('a' + i % 26));
  script += "\" Enter";
  // These codes form one long line, as Enter is left out. Each is written for the script in
  // hexadecimal: 171 becomes 0xAB.
  for (int code = 1; code < 256; ++code) {
    if (code == '"' || code == ' ' || code == 0x0D) continue;
    script += " 0x" + std::string(code < 16 ? "0" : "") + [code] {
      static constexpr char kHex[] = "0123456789ABCDEF";
      return std::string{kHex[code / 16], kHex[code % 16]};
    }();
  }
  // Enter closes the line of codes, the function keys and Esc make one more line without a number,
  // and -3 at last ends the prompt.
  script += " Enter F2 F5 Esc Enter \"-3\" Enter";
  Run({Quantity::FinalVelocity, '1'}, script);
  EXPECT_EQ(tutor::Problem().studentAnswer, Number(-3));
  EXPECT_TRUE(FindText("MY ANSWERS").has_value()) << ScreenDump();
  EXPECT_TRUE(TextAt(35, 6, "Final Velocity   = 5.00")) << ScreenDump();
}

}  // namespace

namespace {

TEST_F(AnswersTest, TheStudentsAnswerIsShownWholeOrInTheTutorsFormat) {
  struct Case {
    const char* why;
    Quantity unknown;
    tutor::NumberFormat format;
    const char* typed;
    int column;         // where the answer begins, right after the prompt
    const char* shown;  // what stands there once MY ANSWERS is drawn, up to column 33
  };
  const Case cases[] = {
      {"short: as typed", Quantity::Acceleration, {false, 2}, "-40.19", 17, "-40.19"},
      {"leading blanks dropped", Quantity::Acceleration, {false, 2}, "  7.5", 17, "7.5"},
      {"17 characters fit before column 34",
       Quantity::Acceleration,
       {true, 0},
       "-4.0187728000E+01",
       17,
       "-4.0187728000E+01"},
      {"too long: the tutor's fixed form",
       Quantity::Acceleration,
       {false, 2},
       "-4.0187728000000E+01",
       17,
       "-40.19"},
      {"too long: the tutor's exponential form",
       Quantity::Acceleration,
       {true, 0},
       "-4.0187728000000E+01",
       17,
       "-4.0187728000E+01"},
      {"the exponential form too long: fewer digits",
       Quantity::InitialVelocity,
       {true, 0},
       "-4.0187728000000E+01",
       21,
       "-40.187728"},
  };
  // The answer must end before column 34. After "Acceleration = " it has columns 17 to 33, 17
  // characters; after "Initial Velocity = " it has 21 to 33, just 13. So the 20 typed characters
  // fit neither, the 17-character exponential form fits the first alone, and the second falls back
  // to -40.187728.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Run({c.unknown, '3', c.format}, std::string("\"") + c.typed + "\" Enter");
    std::string want = c.shown;
    // The expected text must not exceed the space up to column 33, or this unsigned subtraction
    // wraps around.
    want.append(static_cast<std::size_t>(34 - c.column) - want.size(), ' ');
    EXPECT_TRUE(TextAt(c.column, 9, want)) << ScreenDump();
    // Shortening concerns the screen alone: the stored answer keeps the value as typed, not the
    // rounded -40.19.
    EXPECT_EQ(tutor::Problem().studentAnswer, testing_support::Number(c.typed));
  }
}

TEST_F(AnswersTest, AValueThatWouldReadZeroIsShownExponential) {
  // 8.00E-5 with 3 decimals would read 0.000, and -2E-4 -0.000; 0.0006 reads 0.001 and stays.
  Run({Quantity::Acceleration,
       '3',
       {false, 3},
       2,
       [](tutor::ProblemState& p) {
         p.value(Quantity::Time) = testing_support::Number("8.00E-5");
         p.value(Quantity::Displacement) = testing_support::Number("-2E-4");
         p.value(Quantity::AverageVelocity) = testing_support::Number("0.0006");
         // An exact zero, which must keep the fixed form: the switch is for values that merely
         // round to zero.
         p.value(Quantity::InitialVelocity) = Real6{};
       }},
      "\"0\" Enter");
  EXPECT_TRUE(TextAt(35, 8, "Time             =  8.0000000000E-05")) << ScreenDump();
  EXPECT_TRUE(TextAt(35, 7, "Displacement     = -2.0000000000E-04")) << ScreenDump();
  EXPECT_TRUE(TextAt(35, 9, "Average Velocity = 0.001 ")) << ScreenDump();
  EXPECT_TRUE(TextAt(35, 5, "Initial Velocity = 0.000 ")) << "zero is zero";
}

TEST_F(AnswersTest, TheOtherMomentOfAnUnknownVelocityStandsOnTheLastRow) {
  struct Case {
    Quantity unknown;
    tutor::NumberFormat format;
    const char* value;
    const char* time;
    const char* line;  // from column 32 of row 10
  };
  // A = 2 and U = 1 in the scene: the body never stops for the final velocity, so no stop is
  // named there; the braking cases give U and A themselves.
  const Case cases[] = {
      {Quantity::FinalVelocity, {false, 2}, "-142.8", "34.98", "V = -142.80 at T = 34.98"},
      {Quantity::InitialVelocity,
       {false, 2},
       "-6",
       "8",
       "Or U = -6.00 with T = 8.00, after a stop"},
      // The exponential form is too long for the row: fewer digits.
      {Quantity::FinalVelocity, {true, 0}, "-142.8", "34.98", "V = -142.8 at T = 34.98"},
  };
  // From column 32 the row has 42 places. The exponential form would need 4 + 17 + 8 + 16 = 45,
  // hence the shorter numbers in the last case. In the second case U = -6 and A = 2 bring the body
  // to rest at T = 3, before T = 8, so the stop is mentioned.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string value = c.value, time = c.time;
    Run({c.unknown, '4', c.format, 2,
         [value, time](tutor::ProblemState& p) {
           p.otherMomentValue = testing_support::Number(value);
           p.laterTime = testing_support::Number(time);
         }},
        "\"2\" Enter");
    EXPECT_TRUE(TextAt(32, 10, c.line)) << ScreenDump();
    EXPECT_TRUE(BlankFrom(32 + static_cast<int>(std::string(c.line).size()), 10, 73));
    EXPECT_EQ(AttributeAt(32, 10), kYellow);
    EXPECT_TRUE(TextAt(40, 1, "MY ANSWERS")) << "the window scrolled";
  }
  // The braking car: U = 20, A = -5 stops at T = 4, so V = -10 at T = 6 comes after a stop.
  tutor::Problem().numberFormat = {false, 2};
  // Called directly, with the stop's time as the last argument. The loop's last case left the
  // exponential form in the record, which is why the format is set again first.
  EXPECT_EQ(tutor::OtherMomentLine(Quantity::FinalVelocity, Real6::FromInt(-10), Real6::FromInt(6),
                                   Real6::FromInt(4)),
            "V = -10.00 at T = 6.00, after a stop");
  // Same velocity and time, but without a stop to report the ending is left off.
  EXPECT_EQ(tutor::OtherMomentLine(Quantity::FinalVelocity, Real6::FromInt(-10), Real6::FromInt(6),
                                   std::nullopt),
            "V = -10.00 at T = 6.00");
}

TEST_F(AnswersTest, AnAnswerBeyondTheRangeIsToldSoAndAskedAgain) {
  std::optional<std::string> message;
  Run({Quantity::Acceleration, '3'}, "\"1E39\" Enter \"1E-40\" Enter \"3\" Enter",
      [&](const Event& e) {
        // Keeps the first sighting and then stops looking. The message must appear while keys are
        // being read, as the verdict later overwrites it.
        if (e.kind == Event::Kind::kKey && !message) {
          // The message is split over two rows: 27 characters in columns 2 to 28, then 18 in
          // columns 2 to 19. The added space joins them into one sentence.
          const std::string rows =
              testing_support::RowText(ScreenRow(5), ScreenColumn(2), ScreenColumn(28)) + " " +
              testing_support::RowText(ScreenRow(6), ScreenColumn(2), ScreenColumn(19));
          if (rows.find("My numbers") != std::string::npos) message = rows;
        }
      });
  // An ASSERT, because the next line dereferences the optional.
  ASSERT_TRUE(message.has_value()) << ScreenDump();
  EXPECT_EQ(*message, "My numbers reach from about 2.9E-39 to 1.7E38!");
  // 1E39 lies above the range and 1E-40 below it. Both were refused, or the run would have ended
  // before the 3 was read.
  EXPECT_EQ(tutor::Problem().studentAnswer, Real6::FromInt(3));
  const std::string after =
      testing_support::RowText(ScreenRow(5), ScreenColumn(2), ScreenColumn(30)) +
      testing_support::RowText(ScreenRow(6), ScreenColumn(2), ScreenColumn(30));
  EXPECT_EQ(after.find("My numbers"), std::string::npos)
      << "the verdict takes the message's place" << ScreenDump();
}

}  // namespace
