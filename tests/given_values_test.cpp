#include "tutor/problem/given_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "tutor/ui/reference_keys.h"
#include "windows/window_stack.h"

namespace {

using testing_support::FindText;
using testing_support::Keys;
using testing_support::Number;
using testing_support::RowText;
using testing_support::ScreenDump;
using testing_support::TextAt;
using tutor::Quantity;
using tutor::Real6;
using Event = frontend::HeadlessFrontEnd::Event;

constexpr std::string_view kFormatMessage = "*** Incorrect Format for a REAL Number! ***";

// Screen positions: the values window's inside starts at (4, 13), the question window's at
// (21, 22).
constexpr int kListColumn = 38;    // column 35 inside the values window
constexpr int kFirstListRow = 16;  // row 4
constexpr int kQuestionColumn = 23;
constexpr int kQuestionRow = 22;

class GivenValuesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    tutor::ResetProblemStateForNewRun();
    tutor::lastKey = 0;
  }

  // Runs the number-format question and the given values on a fresh PC, with `status` holding the
  // unknown. Before every key read, calls `atRead` with the read's index and the key.
  testing_support::RunResult Run(const std::string& keys, const std::string& status,
                                 bool givens = true) {
    pc_.emplace(Keys(keys));
    windows::InitWindows();
    tutor::ResetProblemStateForNewRun();
    tutor::ResetProblem();
    tutor::Problem().status = status;
    reads_ = 0;
    pc_->FrontEnd().onWait = [this](const Event& e) {
      if (e.kind != Event::Kind::kKey) return;
      if (atRead) atRead(reads_, static_cast<std::uint8_t>(e.value));
      ++reads_;
    };
    return pc_->Run([givens] {
      tutor::FillVariables();
      if (givens) tutor::AskGivenValues();
    });
  }

  std::function<void(int, std::uint8_t)> atRead;
  std::optional<testing_support::HeadlessPc> pc_;
  int reads_ = 0;
};

TEST_F(GivenValuesTest, ValuesWindowExplanationAndUnknownLine) {
  bool checked = false;
  atRead = [&](int read, std::uint8_t) {
    if (read != 0) return;
    checked = true;
    EXPECT_TRUE(TextAt(43, 13, "FILLING VARIABLES")) << ScreenDump();
    EXPECT_TRUE(TextAt(43, 14, "-----------------"));
    EXPECT_EQ(pc::CellAttribute(43, 13), 0x0E);
    EXPECT_TRUE(TextAt(6, 13, "  It is acceptable to enter  "));
    EXPECT_TRUE(TextAt(6, 17, "  suggested below :          "));
    EXPECT_TRUE(TextAt(6, 18, std::string(29, ' ')));
    EXPECT_TRUE(TextAt(6, 19, "  eg:  4.53E2  = 4.53 x 10\xFD  "));
    EXPECT_TRUE(TextAt(6, 20, "  or:  4.53E-2 = 4.53 x 10\x7E\xFD "));
    // Row 21 lies under the question window from column 20 on.
    EXPECT_TRUE(TextAt(6, 21, std::string(14, ' ')));
    EXPECT_EQ(pc::CellAttribute(19, 21), 0x4F);
    for (int row = 13; row <= 20; ++row) {
      EXPECT_EQ(pc::CellAttribute(6, row), 0x4F) << row;
      EXPECT_EQ(pc::CellAttribute(34, row), 0x4F) << row;
      EXPECT_EQ(pc::CellAttribute(35, row), 0x00) << row;
    }
    EXPECT_TRUE(TextAt(kListColumn, kFirstListRow + 4, "Time             = Unknown"));
    EXPECT_EQ(pc::CellAttribute(kListColumn, kFirstListRow + 4), 0x0F);
    EXPECT_TRUE(TextAt(26, 22, "Do you want to use exponential numbers (Y/N) ? "));
    EXPECT_EQ(pc::CellChar(20, 21), 0xC9);  // the question window's corners
    EXPECT_EQ(pc::CellChar(78, 24), 0xBC);
    EXPECT_EQ(windows::OpenWindowCount(), 2);
  };
  const auto run = Run("y", "NNNNUN", false);
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_TRUE(checked);
  // Y skips the decimal places: one key read in all, and the question window is closed.
  EXPECT_EQ(reads_, 1);
  EXPECT_TRUE(tutor::Problem().numberFormat.exponential);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  EXPECT_FALSE(FindText("exponential numbers (Y/N)"));
  EXPECT_EQ(pc_->FrontEnd().Delays(), std::vector<int>{250});
}

struct DecimalsCase {
  const char* keys;
  int decimals;
  int questionsDrawn;  // times the decimal-places question waited for a key
};

class DecimalPlaces : public GivenValuesTest, public ::testing::WithParamInterface<DecimalsCase> {};

TEST_P(DecimalPlaces, AcceptsOneToSevenOnly) {
  const DecimalsCase& c = GetParam();
  int questions = 0;
  atRead = [&](int read, std::uint8_t) {
    if (read == 0) return;  // the exponential question
    ++questions;
    EXPECT_TRUE(TextAt(26, 22, "How many decimal places would you like? ")) << ScreenDump();
    EXPECT_EQ(pc::CellAttribute(26, 22), 0x0F);
    EXPECT_TRUE(TextAt(28, 23, "Answer must be less than eight (8)"));
    EXPECT_EQ(pc::CellAttribute(28, 23), 0x09);
    EXPECT_EQ(windows::OpenWindowCount(), 2);  // no reference page here
  };
  const auto run = Run(c.keys, "UNNNNN", false);
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  EXPECT_EQ(questions, c.questionsDrawn);
  EXPECT_FALSE(tutor::Problem().numberFormat.exponential);
  EXPECT_EQ(tutor::Problem().numberFormat.decimals, c.decimals);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, DecimalPlaces,
                         ::testing::Values(DecimalsCase{"N 1", 1, 1}, DecimalsCase{"n 7", 7, 1},
                                           DecimalsCase{"N 0 8 9 4", 4, 4},
                                           DecimalsCase{"Space x F1 Enter 2", 2, 5}));

TEST_F(GivenValuesTest, ExponentialListAndTheRedBar) {
  // A: Y 9.8; U: N; V: Space; S: y -3; av V: n. T is the unknown.
  const auto run = Run("Y  Y \"9.8\" Enter  N  Space  y \"-3\" Enter  n", "NNNNUN");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  const tutor::ProblemState& p = tutor::Problem();
  EXPECT_EQ(p.status, "YNNYUN");
  EXPECT_EQ(p.value(Quantity::Acceleration), Number("9.8"));
  EXPECT_EQ(p.value(Quantity::Displacement), Real6::FromInt(-3));
  EXPECT_EQ(p.value(Quantity::InitialVelocity), Real6::FromInt(1));  // not given: reset value
  EXPECT_EQ(p.value(Quantity::FinalVelocity), Real6::FromInt(2));
  EXPECT_TRUE(TextAt(kListColumn, 16, "Acceleration     = 9.8000000000E+00")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 19, "Displacement     =-3.0000000000E+00"));
  EXPECT_TRUE(TextAt(kListColumn, 20, "Time             = Unknown"));
  for (const int row : {17, 18, 21}) {
    EXPECT_EQ(RowText(row, kListColumn, 76), std::string(39, ' ')) << row;
  }
  // The explanation is gone but for its last column: a red bar over all ten rows.
  for (int row = 13; row <= 22; ++row) {
    EXPECT_EQ(RowText(row, 4, 33), std::string(30, ' ')) << row;
    EXPECT_EQ(pc::CellAttribute(4, row) & 0x70, 0x00) << row;
    EXPECT_EQ(pc::CellAttribute(33, row) & 0x70, 0x00) << row;
    EXPECT_EQ(pc::CellAttribute(34, row) & 0x70, 0x40) << row;
  }
  EXPECT_EQ(pc::CellChar(34, 22), ' ');
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

TEST_F(GivenValuesTest, FixedListAndTheQuestions) {
  std::vector<std::string> questions;
  atRead = [&](int read, std::uint8_t) {
    if (read >= 2) questions.push_back(RowText(kQuestionRow, kQuestionColumn, 74));
  };
  // Two decimals; A not given; U 9.8; V -3; S, T not given. The unknown is av V.
  const auto run = Run("N 2  N  Y \"9.8\" Enter  Y \"-3\" Enter  N N", "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  ASSERT_GE(questions.size(), 2u);
  EXPECT_EQ(questions[0].substr(0, 52), "Does the question give you Acceleration     (Y/N) ? ");
  EXPECT_EQ(questions[1].substr(0, 52), "Does the question give you Initial Velocity (Y/N) ? ");
  EXPECT_EQ(questions[2].substr(0, 43), "Enter the value of your Initial Velocity : ");
  EXPECT_TRUE(TextAt(kListColumn, 17, "Initial Velocity = 9.80")) << ScreenDump();
  EXPECT_EQ(pc::CellChar(kListColumn + 23, 17), ' ');
  EXPECT_TRUE(TextAt(kListColumn, 18, "Final Velocity   = -3.00"));
  EXPECT_TRUE(TextAt(kListColumn, 21, "Average Velocity = Unknown"));
  EXPECT_EQ(tutor::Problem().status, "NYYNNU");
}

TEST_F(GivenValuesTest, AFixedFormTooLongForItsFieldIsListedExponential) {
  // The value's field runs from column 54 to the window's last column, 73: 20 characters. With
  // seven decimals 1E11 needs exactly 20, 1E13 23 and -1E11 21, which would run under the frame.
  const auto run =
      Run("N 7  Y \"1E11\" Enter  Y \"1E13\" Enter  Y \"-1E11\" Enter  Y \"12345678901234567890\" "
          "Enter  N",
          "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_TRUE(TextAt(kListColumn, 16, "Acceleration     = 100000000000.0000000")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 17, "Initial Velocity = 1.0000000000E+13")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 18, "Final Velocity   =-1.0000000000E+11")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 19, "Displacement     = 1.2345678901E+19")) << ScreenDump();
  // Nothing wrapped into the next row or under the frame.
  for (int row = 16; row <= 19; ++row) EXPECT_EQ(pc::CellChar(77, row), 0xBA) << row;
  EXPECT_EQ(RowText(20, 38, 76), std::string(39, ' ')) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 21, "Average Velocity = Unknown"));
}

TEST_F(GivenValuesTest, AValueThatWouldReadZeroIsListedExponential) {
  // With 3 decimals 8.00E-5 would read 0.000 and -2E-4 -0.000; 0.0006 reads 0.001 and a typed
  // zero 0.000, both as they are.
  const auto run =
      Run("N 3  Y \"8.00E-5\" Enter  Y \"-2E-4\" Enter  Y \"0.0006\" Enter  Y \"0\" Enter  N",
          "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_TRUE(TextAt(kListColumn, 16, "Acceleration     = 8.0000000000E-05")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 17, "Initial Velocity =-2.0000000000E-04")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 18, "Final Velocity   = 0.001 ")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 19, "Displacement     = 0.000 ")) << ScreenDump();
}

TEST_F(GivenValuesTest, TypedValueEchoesInYellowAfterThePrompt) {
  bool checked = false;
  atRead = [&](int read, std::uint8_t key) {
    if (read != 4 || key != '5') return;  // reads: Y, Y, 4, 5 ...
    checked = true;
    EXPECT_TRUE(TextAt(kQuestionColumn, 22, "Enter the value of your Acceleration     : "))
        << ScreenDump();
    EXPECT_TRUE(TextAt(kQuestionColumn, 23, " > 4."));
    EXPECT_EQ(pc::CellAttribute(kQuestionColumn + 3, 23), 0x0E);
  };
  const auto run = Run("Y  Y \"4.5\" Enter  N N N N", "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_TRUE(checked);
  EXPECT_EQ(tutor::Problem().value(Quantity::Acceleration), Number("4.5"));
}

// A refused line and the message it gets: the format message for text that is not a number, the
// range message for a number beyond the tutor's numbers.
struct RefusedLine {
  const char* text;
  std::string_view message;
};

void PrintTo(const RefusedLine& line, std::ostream* out) {
  *out << '"' << line.text << '"';
}

constexpr std::string_view kRangeMessage = "*** My numbers reach from about 2.9E-39 to 1.7E38! ***";

class MalformedLine : public GivenValuesTest, public ::testing::WithParamInterface<RefusedLine> {};

TEST_P(MalformedLine, IsRefusedAndAskedAgain) {
  const std::string bad = GetParam().text;
  const std::string_view message = GetParam().message;
  int messages = 0;
  atRead = [&](int, std::uint8_t key) {
    EXPECT_FALSE(message != kFormatMessage && FindText(kFormatMessage)) << ScreenDump();
    if (TextAt(kQuestionColumn, 23, message)) {
      ++messages;
      EXPECT_EQ(key, 'x');  // the message waits for the key that dismisses it
      EXPECT_EQ(pc::CellAttribute(kQuestionColumn, 23), 0x0E);
      // The echoed line end scrolled the window: the refused text stands in row 1.
      EXPECT_EQ(RowText(22, kQuestionColumn, 74), (" > " + bad).append(49 - bad.size(), ' '))
          << ScreenDump();
    }
    if (key == '6') {
      EXPECT_TRUE(TextAt(kQuestionColumn, 22, "Enter the value of your Acceleration     : "))
          << ScreenDump();
      EXPECT_EQ(pc::CellAttribute(kQuestionColumn, 22), 0x0F);
      EXPECT_TRUE(TextAt(kQuestionColumn, 23, " > "));
      EXPECT_FALSE(FindText(message));
    }
  };
  const auto run = Run("Y Y \"" + bad + "\" Enter x \"6\" Enter N N N N", "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(tutor::Problem().value(Quantity::Acceleration), Real6::FromInt(6));
  EXPECT_TRUE(TextAt(kListColumn, 16, "Acceleration     = 6.0000000000E+00"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedLine,
    ::testing::Values(RefusedLine{"", kFormatMessage}, RefusedLine{"   ", kFormatMessage},
                      RefusedLine{"5 ", kFormatMessage}, RefusedLine{"1,5", kFormatMessage},
                      RefusedLine{".5", kFormatMessage}, RefusedLine{"5.", kFormatMessage},
                      RefusedLine{"1E", kFormatMessage}, RefusedLine{"--3", kFormatMessage},
                      RefusedLine{"3#", kFormatMessage},
                      // Numbers beyond the range: above 1.7E38, below 2.9E-39 and not zero, or
                      // with an exponent beyond 63.
                      RefusedLine{"1E39", kRangeMessage}, RefusedLine{"-1E39", kRangeMessage},
                      RefusedLine{"1E50", kRangeMessage}, RefusedLine{"1E64", kRangeMessage},
                      RefusedLine{"1E-40", kRangeMessage}, RefusedLine{"-2.5E-45", kRangeMessage},
                      RefusedLine{"0.0000000000000000000000000000000000000001", kRangeMessage}));

TEST_F(GivenValuesTest, AcceptedSpellings) {
  const auto run = Run(
      "Y  Y \"  -3\" Enter  Y \"+7\" Enter  Y \"4.53e-2\" Enter  Y \"4.53E2\" Enter  N", "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  const tutor::ProblemState& p = tutor::Problem();
  EXPECT_EQ(p.value(Quantity::Acceleration), Real6::FromInt(-3));
  EXPECT_EQ(p.value(Quantity::InitialVelocity), Real6::FromInt(7));
  EXPECT_EQ(p.value(Quantity::FinalVelocity), Number("0.0453"));
  EXPECT_EQ(p.value(Quantity::Displacement), Real6::FromInt(453));
  EXPECT_FALSE(FindText(kFormatMessage));
}

TEST_F(GivenValuesTest, KeyWithTwoCodesDismissingTheMessageTypesItsScanCode) {
  // F1 dismisses the message with its first code; its second, 3Bh, is the semicolon that begins
  // the next line: ";5" is refused in turn. After x, Backspace erases a semicolon from F1 again.
  int messages = 0;
  bool sawSemicolon = false;
  atRead = [&](int, std::uint8_t key) {
    if (TextAt(kQuestionColumn, 23, kFormatMessage) && key != 0x3B) ++messages;
    if (key == 0x08) sawSemicolon = TextAt(kQuestionColumn, 23, " > ;");
  };
  const auto run = Run("Y Y \"1,5\" Enter F1 \"5\" Enter F1 Bksp \"8\" Enter N N N N", "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  EXPECT_EQ(messages, 2);
  EXPECT_TRUE(sawSemicolon);
  EXPECT_FALSE(FindText("HELP"));  // the wait does not serve the reference keys
  EXPECT_EQ(tutor::Problem().value(Quantity::Acceleration), Real6::FromInt(8));
}

TEST_F(GivenValuesTest, ReferenceKeysAreServedAtTheYesNoQuestions) {
  testing_support::ScratchFolder folder;
  folder.CopyReferenceFiles();
  bool helpShown = false;
  atRead = [&](int read, std::uint8_t) {
    if (read == 4) helpShown = TextAt(32, 4, "HELP");
  };
  // Reads: N (no exponential), 3, F1 (0, 3Bh) at the first quantity question, Space closes help.
  const auto run = Run("N 3 F1 Space n N N N N", "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  EXPECT_EQ(tutor::Problem().numberFormat.decimals, 3);
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(tutor::Problem().status, "NNNNNU");
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

TEST_F(GivenValuesTest, AnyKeysLeaveTheStackBalanced) {
  std::mt19937 random(5);
  int finished = 0;
  for (int round = 0; round < 40; ++round) {
    std::string keys;
    for (int i = 0; i < 120; ++i) {
      // Printable characters, digits, the editing and answer keys, extended keys; no Esc.
      static const std::vector<std::string> kPool = {
          "Y",  "N",  "y",  "n",    "Space", "Enter", "Bksp", "CtrlA", "CtrlF",
          "F1", "F3", "Up", "Down", "0",     "1",     "5",    "7",     "8",
          "9",  ".",  "E",  "-",    "+",     ",",     "x",    "0x00",  "0xFF"};
      keys += kPool[random() % kPool.size()] + " ";
    }
    // Enough answers to finish whatever the random keys left open.
    keys += "Enter 1 Enter \"1\" Enter x \"1\" Enter N N N N N N N N N N N N";
    const auto run = Run(keys, "NNUNNN");
    if (!run.keysExhausted) {
      ++finished;
      EXPECT_EQ(windows::OpenWindowCount(), 1) << keys;
      EXPECT_EQ(tutor::Problem().statusOf(Quantity::FinalVelocity), tutor::kUnknown);
      for (const Quantity q : tutor::kQuantities) {
        EXPECT_TRUE(tutor::Problem().value(q).IsValid());
      }
    }
  }
  EXPECT_GE(finished, 30);
}

// A value typed with a unit: the conversion stands where it was typed for a second, the value is
// kept and listed in SI with the SI unit.
TEST_F(GivenValuesTest, AValueTypedInAnotherUnitIsShownConvertedAndKeptInSi) {
  std::vector<std::string> conversions;
  pc_.reset();
  const auto run = [&] {
    pc_.emplace(Keys("N 2  N  Y \"80 km/h\" Enter  Y \"0 m/s\" Enter  Y \"1.5 km\" Enter  N"));
    windows::InitWindows();
    tutor::ResetProblemStateForNewRun();
    tutor::ResetProblem();
    tutor::Problem().status = "NNNNUN";
    pc_->FrontEnd().onWait = [&](const Event& e) {
      if (e.kind == Event::Kind::kDelay && e.value == 1000) {
        conversions.push_back(RowText(kQuestionRow + 1, kQuestionColumn, 74));
        EXPECT_EQ(pc::CellAttribute(kQuestionColumn, kQuestionRow + 1), 0x0E);
      }
    };
    return pc_->Run([] {
      tutor::FillVariables();
      tutor::AskGivenValues();
    });
  }();
  ASSERT_FALSE(run.keysExhausted);
  // An SI unit typed shows no conversion.
  ASSERT_EQ(conversions.size(), 2u) << ScreenDump();
  EXPECT_EQ(conversions[0], std::string("80 km/h = 22.22 m/s").append(33, ' '));
  EXPECT_EQ(conversions[1], std::string("1.5 km = 1500.00 m").append(34, ' '));
  const tutor::ProblemState& p = tutor::Problem();
  EXPECT_EQ(p.value(Quantity::InitialVelocity), Real6::FromInt(400) / Real6::FromInt(18));
  EXPECT_DOUBLE_EQ(p.halfUnits[tutor::Index(Quantity::InitialVelocity)], 0.5 * 1000 / 3600);
  EXPECT_EQ(p.value(Quantity::Displacement), Real6::FromInt(1500));
  EXPECT_DOUBLE_EQ(p.halfUnits[tutor::Index(Quantity::Displacement)], 50);
  EXPECT_EQ(p.value(Quantity::FinalVelocity), Real6());
  EXPECT_TRUE(TextAt(kListColumn, 17, "Initial Velocity = 22.22 m/s")) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 18, "Final Velocity   = 0.00 m/s"));
  EXPECT_TRUE(TextAt(kListColumn, 19, "Displacement     = 1500.00 m"));
  EXPECT_TRUE(TextAt(kListColumn, 20, "Time             = Unknown"));
  EXPECT_EQ(RowText(15, kListColumn, 76), std::string(39, ' ')) << "every unit had room";
}

// A unit of another kind, or one not known, is refused with what is wrong, and asked again.
TEST_F(GivenValuesTest, AUnitOfAnotherKindOrUnknownIsRefused) {
  std::vector<std::string> messages;
  atRead = [&](int, std::uint8_t key) {
    const std::string row = RowText(kQuestionRow + 1, kQuestionColumn, 74);
    if (key == 'x' && row.starts_with("***")) messages.push_back(row);
  };
  const auto run =
      Run("Y  Y \"5 min\" Enter x \"3 km/h\" Enter x \"3 furlongs\" Enter x \"7x\" Enter x "
          "\"2 g\" Enter  N N N N",
          "NNNNNU");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  const std::vector<std::string> expected = {
      "*** min is for time, not acceleration ***",
      "*** km/h is for velocity, not acceleration ***",
      "*** Unknown unit; use m/s\u00B2, cm/s\u00B2 or g ***",
      "*** Unknown unit; use m/s\u00B2, cm/s\u00B2 or g ***",
  };
  ASSERT_EQ(messages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(messages[i].substr(0, expected[i].size()), expected[i]);
  }
  EXPECT_EQ(tutor::Problem().value(Quantity::Acceleration),
            Real6::FromInt(2) * Real6::FromInt(196133) / Real6::FromInt(20000));
  EXPECT_TRUE(TextAt(kListColumn, 16, "Acceleration     = 1.9613300000E+01")) << ScreenDump();
}

// In exponential form an acceleration has no room for its unit: the window names the units once
// above the list; the other rows keep theirs.
TEST_F(GivenValuesTest, WhereARowHasNoRoomTheWindowNamesTheUnits) {
  const auto run = Run("Y  Y \"9.8\" Enter  Y \"-3\" Enter  N  N  Y \"4\" Enter", "NNNNUN");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_TRUE(TextAt(kListColumn, 15, std::string(tutor::kUnitsNote))) << ScreenDump();
  EXPECT_TRUE(TextAt(kListColumn, 16, "Acceleration     = 9.8000000000E+00    "));
  EXPECT_TRUE(TextAt(kListColumn, 17, "Initial Velocity =-3.0000000000E+00 m/s"));
  EXPECT_TRUE(TextAt(kListColumn, 21, "Average Velocity = 4.0000000000E+00 m/s"));
}

}  // namespace
