// The title bar, the introduction picture and the plan of action that begin every problem.
#include "tutor/reference/title_screens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/video.h"
#include "support/harness.h"
#include "windows/window_stack.h"

namespace {

using testing_support::FillScreen;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::RowBytes;
using testing_support::ScratchFolder;
using testing_support::ScreenDump;
using testing_support::TextAt;
using Event = frontend::HeadlessFrontEnd::Event;

// The background colour is bits 4 to 6 of the attribute byte, so 0x79 gives 7 and 0x1F gives 1.
// The mask drops bit 7, which would otherwise turn 1 into 9.
int Background(int column, int row) {
  return (pc::CellAttribute(column, row) >> 4) & 7;
}

TEST(TitleBar, BarsOnColumnsOneTo79WithTitleDateAndLegend) {
  HeadlessPc machine;
  windows::InitWindows();
  // Filled first, so that the blank rows and the blank column 80 found later show that the routine
  // cleared them itself.
  FillScreen();
  pc::SetFixedDate(pc::SystemDateValue{2024, 3, 5, 2});
  machine.Run(tutor::ShowTitleBar);

  for (int row : {1, 25}) {
    for (int column = 1; column <= 79; ++column) {
      ASSERT_EQ(Background(column, row), 1) << column << "," << row;
    }
    EXPECT_EQ(Background(80, row), 0) << "row " << row;
    EXPECT_EQ(pc::CellChar(80, row), ' ');
  }
  // The pieces add up to the bar's 79 columns: 10 + 14 + 6 + 29 + 14 + 6. That puts ZANDOR at
  // column 25 and the date at column 60, two of the columns sampled below.
  EXPECT_EQ(RowBytes(1, 1, 79), " Pellworth" + std::string(14, ' ') + "ZANDOR" +
                                    std::string(29, ' ') + "Tue 5 Mar 2024" + std::string(6, ' '))
      << ScreenDump();
  EXPECT_EQ(pc::CellAttribute(2, 1), 0x1F);
  EXPECT_EQ(pc::CellAttribute(25, 1), 0x1F);
  EXPECT_EQ(pc::CellAttribute(60, 1), 0x1F);

  const std::string legend =
      "F1-HELP  F2-EQUATIONS  F3-DEFINITIONS  F4-DERIVATIONS  F5-NOTICE  ESC-ESCAPE";
  EXPECT_EQ(RowBytes(25, 1, 79), " " + legend + "  ");
  // Key names in light cyan, the rest in yellow, all on blue.
  for (int i = 0; i < static_cast<int>(legend.size()); ++i) {
    const int column = 2 + i;
    // Each range is a key name's offset in the legend plus 2: F2 at offset 9 covers columns 11 and
    // 12, and ESC at offset 66 covers 68 to 70. Rewording the legend moves these ranges.
    const bool keyName = column <= 3 || (column >= 11 && column <= 12) ||
                         (column >= 25 && column <= 26) || (column >= 41 && column <= 42) ||
                         (column >= 57 && column <= 58) || (column >= 68 && column <= 70);
    EXPECT_EQ(pc::CellAttribute(column, 25), keyName ? 0x1B : 0x1E) << "column " << column;
  }
  // The rest of the screen is cleared to black.
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(RowBytes(row), std::string(80, ' '));
    EXPECT_EQ(Background(40, row), 0);
  }
}

TEST(TitleBar, DateShowsTheDayWithoutLeadingZero) {
  struct Case {
    pc::SystemDateValue date;
    const char* shown;
  };
  for (const Case& c :
       {Case{{2024, 12, 1, 0}, "Sun 1 Dec 2024"}, Case{{1999, 10, 31, 0}, "Sun 31 Oct 1999"},
        Case{{2030, 1, 10, 4}, "Thu 10 Jan 2030"}, Case{{2027, 6, 19, 6}, "Sat 19 Jun 2027"}}) {
    SCOPED_TRACE(c.shown);
    HeadlessPc machine;
    windows::InitWindows();
    pc::SetFixedDate(c.date);
    machine.Run(tutor::ShowTitleBar);
    const std::string shown = c.shown;
    // The date starts at column 60 whether it has 14 characters, as for day 1, or 15, as for day
    // 31. The appended space catches a stray character behind it.
    EXPECT_TRUE(TextAt(60, 1, shown + ' ')) << ScreenDump();
    EXPECT_EQ(tutor::FormatBarDate(c.date), shown);
  }
}

struct Cell {
  int column;  // inside the introduction window
  int row;
  std::uint8_t attribute;
  // A cell listed without a character must hold a space.
  std::uint8_t ch = ' ';
};

// Many of the cells lie on either side of a colour edge, so an area one column too wide or too
// narrow fails. On slope row r the black run starts at column 13 + 2 * (r / 2) in whole numbers:
// row 5 gives 17 to 41, row 6 gives 19 to 43, and row 14, the last, gives 27 to 51.
TEST(Introduction, PaintsThePictureAndWaitsWithTheWindowLeftOpen) {
  HeadlessPc machine(Keys("Space"));
  windows::InitWindows();
  // Light blue text throughout; backgrounds grey 7, cyan 3, blue 1, black 0.
  const std::vector<Cell> cells = {
      // Grey sky, rows 1 to 7, with the post of columns 35 and 36 from row 3.
      {1, 1, 0x79},
      {77, 7, 0x79},
      {34, 3, 0x79},
      {35, 3, 0x09},
      {36, 2, 0x79},
      // The slope: 25 black cells a row, stepping two columns right on every even row.
      {16, 5, 0x79},
      {17, 5, 0x09},
      {41, 5, 0x09},
      {42, 5, 0x79},
      {18, 6, 0x79},
      {19, 6, 0x09},
      {43, 7, 0x09},
      {44, 7, 0x79},
      {20, 8, 0x39},
      {21, 8, 0x09},
      {26, 14, 0x39},
      {27, 14, 0x09},
      {51, 14, 0x09},
      {52, 14, 0x39},
      {27, 15, 0x39},
      // Cyan middle, rows 8 to 18, with the post and the black base row 18 from 14 to 56.
      {1, 8, 0x39},
      {77, 17, 0x39},
      {36, 17, 0x09},
      {37, 17, 0x39},
      {13, 18, 0x39},
      {14, 18, 0x09},
      {56, 18, 0x09},
      {57, 18, 0x39},
      // Blue ground, rows 19 and 20, black from 16 to 54 on row 19; row 21 black.
      {1, 19, 0x19},
      {15, 19, 0x19},
      {16, 19, 0x09},
      {54, 19, 0x09},
      {55, 19, 0x19},
      {35, 20, 0x19},
      {77, 20, 0x19},
      {1, 21, 0x00},
      {77, 21, 0x00},
      // The arrow and the change-in signs, on cyan.
      {39, 16, 0x39},
      {40, 16, 0x39, 254},
      {60, 16, 0x39, 254},
      {61, 16, 0x39, 16},
      {11, 12, 0x39, 127},
      {15, 12, 0x39, 'S'},
      {11, 14, 0x39, 127},
      {15, 14, 0x39, 'T'}};
  // Records that the callback ran at all; without a wait, none of the checks inside it would be
  // made.
  bool checked = false;
  machine.FrontEnd().onWait = [&](const Event&) {
    checked = true;
    // The double frame's corners at (1, 2) and (79, 24) leave 77 by 21 cells inside.
    EXPECT_EQ(pc::CellChar(1, 2), 201);
    EXPECT_EQ(pc::CellChar(79, 24), 188);
    EXPECT_EQ(pc::CellAttribute(1, 2), 0x0F);
    // Inner (column, row) is screen (column + 1, row + 2).
    for (const Cell& cell : cells) {
      EXPECT_EQ(pc::CellAttribute(cell.column + 1, cell.row + 2), cell.attribute)
          << "inner " << cell.column << "," << cell.row;
      EXPECT_EQ(pc::CellChar(cell.column + 1, cell.row + 2), cell.ch)
          << "inner " << cell.column << "," << cell.row;
    }
    const auto textAt = [](int column, int row, const std::string& text, std::uint8_t attribute) {
      EXPECT_TRUE(TextAt(column + 1, row + 2, text)) << text << ScreenDump();
      for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        EXPECT_EQ(pc::CellAttribute(column + 1 + i, row + 2), attribute) << text << " at " << i;
      }
    };
    textAt(62, 16, "  V = U + AT", 0x39);
    textAt(6, 13, "av V = -----", 0x39);
    textAt(60, 5, "234 +", 0x79);
    textAt(60, 6, " 34", 0x79);
    textAt(60, 7, "---", 0x79);
    // The sum crosses the lower edge of the sky: rows 5 to 7 are grey and row 8 is the first cyan
    // one, so the result has a different background.
    textAt(60, 8, "268", 0x39);
    textAt(10, 2, "Acceleration = Rate of", 0x79);
    textAt(10, 3, "   change of Velocity.", 0x79);
    textAt(20, 21, "Press SPACEBAR to proceed....", 0x09);
  };
  const auto result = machine.Run(tutor::ShowIntroduction);
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(checked);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

// Title bar, introduction and plan of action, as a problem begins.
void BeginProblem() {
  // The order matters: the introduction leaves its window open, and after the plan of action there
  // is still just one, with the picture gone from it.
  tutor::ShowTitleBar();
  tutor::ShowIntroduction();
  tutor::ShowPlanOfAction();
}

TEST(PlanOfAction, ShowsSixteenLinesOfThePlanUnderItsHeading) {
  HeadlessPc machine(Keys("Space Space"));
  ScratchFolder folder;
  std::string plan;
  // Seventeen lines, one more than is shown, numbered P101 to P117 to tell them apart.
  for (int i = 1; i <= 17; ++i) {
    plan += "P" + std::to_string(100 + i) + (i == 16 ? std::string(60, '.') : "") + "\r\n";
  }
  folder.Write("torva.eqn", plan);
  windows::InitWindows();
  int waits = 0;
  machine.FrontEnd().onWait = [&](const Event&) {
    if (++waits != 2) return;
    // Inner (column, row) is screen (column + 1, row + 2).
    EXPECT_TRUE(TextAt(24, 4, "PLAN OF ACTION")) << ScreenDump();
    EXPECT_TRUE(TextAt(24, 5, "--------------"));
    EXPECT_EQ(pc::CellAttribute(24, 4), 0x0E);
    for (int i = 1; i <= 15; ++i) {
      // Line i stands on screen row 7 + i, so these are rows 8 to 22. Six spaces, four characters
      // and 67 spaces make the 77 columns inside the frame.
      EXPECT_EQ(RowBytes(7 + i, 2, 78), "      P" + std::to_string(100 + i) + std::string(67, ' '));
      EXPECT_EQ(pc::CellAttribute(8, 7 + i), 0x0F);
    }
    // The spacebar prompt stands over the 16th line from column 20 on.
    EXPECT_TRUE(TextAt(8, 23, "P116.........Press SPACEBAR to proceed....."));
    EXPECT_FALSE(testing_support::FindText("P117"));
    EXPECT_FALSE(testing_support::FindText("Acceleration"));
    EXPECT_EQ(Background(2, 3), 0) << "the picture is cleared";
    EXPECT_TRUE(TextAt(2, 1, "Pellworth")) << "the bars stay";
  };
  const auto result = machine.Run(BeginProblem);
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

TEST(PlanOfAction, MissingFileShowsTheNoticeThenOnlyTheHeading) {
  // One Space answers the introduction, one the notice and one the prompt under the empty plan,
  // hence three waits.
  HeadlessPc machine(Keys("Space Space Space"));
  ScratchFolder folder;
  windows::InitWindows();
  int waits = 0;
  machine.FrontEnd().onWait = [&](const Event&) {
    ++waits;
    if (waits == 2) {
      EXPECT_TRUE(TextAt(22, 24, "'Torva.EQN'  NOT PRESENT!!")) << ScreenDump();
      EXPECT_TRUE(TextAt(24, 4, "PLAN OF ACTION"));
    }
    if (waits == 3) {
      EXPECT_FALSE(testing_support::FindText("NOT PRESENT"));
      for (int row = 6; row <= 22; ++row) EXPECT_EQ(RowBytes(row, 2, 78), std::string(77, ' '));
      EXPECT_TRUE(TextAt(21, 23, "Press SPACEBAR to proceed...."));
    }
  };
  const auto result = machine.Run(BeginProblem);
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(waits, 3);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

TEST(Introduction, EscDeclinedReturnsToThePromptAndConfirmedEndsTheProgram) {
  {
    // Esc asks for confirmation, Enter declines it and Space then answers the prompt, so no key is
    // left over.
    HeadlessPc machine(Keys("Esc Enter Space"));
    windows::InitWindows();
    const auto result = machine.Run([] {
      tutor::ShowTitleBar();
      tutor::ShowIntroduction();
    });
    EXPECT_FALSE(result.ended);
    EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
    EXPECT_EQ(windows::OpenWindowCount(), 1);
    EXPECT_TRUE(TextAt(21, 23, "Press SPACEBAR to proceed...."));
  }
  {
    HeadlessPc machine(Keys("Esc Y"));
    windows::InitWindows();
    const auto result = machine.Run([] {
      tutor::ShowTitleBar();
      tutor::ShowIntroduction();
    });
    // A confirmed Esc ends the run from within ShowIntroduction, with all windows closed and the
    // screen blank. If the routine returned instead, the checks below would have nothing to say,
    // so the test stops here.
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(windows::OpenWindowCount(), 0);
    for (int row = 1; row <= pc::kScreenRows; ++row) {
      EXPECT_EQ(RowBytes(row), std::string(80, ' ')) << ScreenDump();
      EXPECT_EQ(Background(1, row), 0);
    }
  }
}

}  // namespace
