// The missing-file notice and the exit confirmation in the bottom box.
#include "tutor/ui/prompt_windows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/video.h"
#include "support/harness.h"
#include "windows/window_stack.h"

namespace {

using testing_support::FillScreen;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScratchFolder;
using testing_support::TextAt;
using Video = std::array<std::uint8_t, pc::kVideoBytes>;

// The box's inside starts at screen column 16 of row 24.
constexpr int kInsideColumn = 15;
// kInsideColumn is the left border's own column, so kInsideColumn + n is the n-th column inside,
// counted from 1: + 7 is screen column 22.
constexpr int kInsideRow = 24;

// A screen with something on every cell, so that a restore that misses a cell shows.
void TryToOpen(const char* name) {
  pc::TextFile file;
  // With checking off, a failed open does not end the run at this point. It is switched back on
  // straight after, so only the open goes unchecked.
  pc::SetIoChecking(false);
  pc::OpenForReading(file, name);
  pc::SetIoChecking(true);
}

TEST(ReportMissingFile, FileThatOpensShowsNothingAndReadsNoKey) {
  HeadlessPc machine;
  ScratchFolder folder;
  windows::InitWindows();
  FillScreen();
  const Video before = pc::VideoBytes();
  folder.Write("TORVA.DEF", "text\r\n");
  // Both flags start at the opposite of what is expected, so the checks show that the call sets
  // them.
  tutor::filePresent = false;
  bool result = false;
  const auto run = machine.Run([&] {
    TryToOpen("TORVA.DEF");
    result = tutor::ReportMissingFile("Torva.DEF", 'N');
  });
  // No keys were queued, so a single read would have shown up here.
  EXPECT_FALSE(run.keysExhausted);
  EXPECT_TRUE(result);
  EXPECT_TRUE(tutor::filePresent);
  EXPECT_EQ(pc::VideoBytes(), before);
}

TEST(ReportMissingFile, MissingFileWaitsForOneCodeAndRestoresTheScreen) {
  // A function key: only its zero code dismisses the notice.
  HeadlessPc machine(Keys("F1"));
  ScratchFolder folder;
  windows::InitWindows();
  FillScreen();
  const Video before = pc::VideoBytes();
  bool shown = false;
  // The notice is gone by the time the run returns, so its text, colours and frame can only be
  // checked from this hook, while the program waits for a key.
  machine.FrontEnd().onWait = [&](const auto&) {
    shown = TextAt(kInsideColumn + 7, kInsideRow, "'Torva.DEF'  NOT PRESENT!!");
    EXPECT_EQ(pc::CellAttribute(kInsideColumn + 7, kInsideRow), 0x0E);
    // The mask 0x70 keeps the background bits alone, so the foreground colour does not matter.
    EXPECT_EQ(pc::CellAttribute(kInsideColumn + 1, kInsideRow) & 0x70, 0) << "cleared black";
    // 201 and 188 are the top left and bottom right double-line corners of code page 437. They put
    // the box at (15, 23) to (64, 25), with row 24 as its one inside row.
    EXPECT_EQ(pc::CellChar(15, 23), 201);
    EXPECT_EQ(pc::CellChar(64, 25), 188);
    EXPECT_EQ(pc::CellAttribute(64, 25), 0x0F);
  };
  bool result = true;
  const auto run = machine.Run([&] {
    TryToOpen("TORVA.DEF");
    result = tutor::ReportMissingFile("Torva.DEF", 'N');
  });
  EXPECT_FALSE(run.ended);
  EXPECT_TRUE(shown) << testing_support::ScreenDump();
  EXPECT_FALSE(result);
  EXPECT_FALSE(tutor::filePresent);
  // F1 gives two codes, a zero and then its scan code. One read takes the zero.
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 1U) << "the scan code is left for the next read";
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_EQ(pc::VideoBytes(), before);
}

// With 'Y' the run ends before any key is read, so an empty key queue is enough, and the notice's
// window is still open afterwards.
TEST(ReportMissingFile, StopChoiceYEndsAtOnceWithTheNoticeOnScreen) {
  HeadlessPc machine;
  ScratchFolder folder;
  windows::InitWindows();
  const auto run = machine.Run([&] {
    TryToOpen("ScreenNo.TXT");
    tutor::ReportMissingFile("ScreenNo.TXT", 'Y');
  });
  ASSERT_TRUE(run.ended);
  EXPECT_FALSE(run.keysExhausted);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(tutor::filePresent);
  EXPECT_TRUE(TextAt(kInsideColumn + 7, kInsideRow, "'ScreenNo.TXT'  NOT PRESENT!!"));
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

// The keys are names separated by spaces, and one name may give more than one code. The name
// becomes part of the test's name, so it holds letters and digits only.
struct AnswerCase {
  const char* name;
  const char* keys;
  bool exits;
};

class ConfirmExitTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ConfirmExitTest, AnswersThePromptAsScripted) {
  HeadlessPc machine(Keys(GetParam().keys));
  windows::InitWindows();
  FillScreen();
  const Video before = pc::VideoBytes();
  int waits = 0;
  machine.FrontEnd().onWait = [&](const auto&) {
    ++waits;
    EXPECT_TRUE(TextAt(kInsideColumn + 5, kInsideRow, "Are you sure you want to exit? [N]"))
        << testing_support::ScreenDump();
    EXPECT_EQ(pc::CellAttribute(kInsideColumn + 5, kInsideRow), 0x0F);
    // The prompt starts at + 5 and its N is the 33rd character, so it stands at + 37, where the
    // cursor rests too.
    EXPECT_EQ(pc::CellAttribute(kInsideColumn + 37, kInsideRow), 0x04);
    EXPECT_EQ(pc::CursorScreenColumn(), kInsideColumn + 37);
    EXPECT_EQ(pc::CursorScreenRow(), kInsideRow);
  };
  const auto run = machine.Run(tutor::ConfirmExit);
  EXPECT_FALSE(run.keysExhausted);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
  // Every code read has its own wait with the prompt intact. "x Space F1 Enter" makes five,
  // because F1 counts twice.
  EXPECT_EQ(waits, static_cast<int>(Keys(GetParam().keys).size()));
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  if (GetParam().exits) {
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitCode, 0);
  } else {
    EXPECT_FALSE(run.ended);
    EXPECT_EQ(pc::VideoBytes(), before);
  }
}

// Shift+F6 sends a zero and then scan code 89, which is the letter Y: the zero asks again and the
// 89 is taken as yes.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfirmExitTest,
    ::testing::Values(AnswerCase{"Enter", "Enter", false}, AnswerCase{"CapitalN", "N", false},
                      AnswerCase{"SmallN", "n", false},
                      AnswerCase{"OtherKeysAskAgain", "x Space F1 Enter", false},
                      AnswerCase{"CapitalY", "Y", true}, AnswerCase{"SmallY", "y", true},
                      AnswerCase{"ShiftF6ScanCodeIsY", "ShiftF6", true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Opens `count` windows, each with its name written inside.
void OpenWindows(int count) {
  // Window i runs from (2i, i) to (50 + i, 12 + i), so each one overlaps the one before but leaves
  // its top and left edges in view.
  for (int i = 1; i <= count; ++i) {
    windows::OpenWindow(static_cast<std::uint8_t>(2 * i), static_cast<std::uint8_t>(i),
                        static_cast<std::uint8_t>(50 + i), static_cast<std::uint8_t>(12 + i), 15,
                        static_cast<std::uint8_t>(i % 8), true, 15, 0);
    pc::WriteText("window " + std::to_string(i));
  }
}

// Together with the five-window test this fixes how far a yes unwinds the stack: three of the
// windows opened here go in both, leaving none of three and two of five.
TEST(ConfirmExit, YesOverThreeWindowsEmptiesTheStackAndClearsTheScreen) {
  HeadlessPc machine(Keys("Y"));
  windows::InitWindows();
  FillScreen();
  OpenWindows(3);
  const auto run = machine.Run(tutor::ConfirmExit);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      ASSERT_EQ(pc::CellChar(column, row), ' ') << column << "," << row;
      ASSERT_EQ(pc::CellAttribute(column, row) & 0x70, 0) << column << "," << row;
    }
  }
}

TEST(ConfirmExit, YesOverFiveWindowsClearsOnlyTheInsideOfTheWindowLeftOnTop) {
  HeadlessPc machine(Keys("Y"));
  windows::InitWindows();
  FillScreen();
  OpenWindows(5);
  const auto run = machine.Run(tutor::ConfirmExit);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(windows::OpenWindowCount(), 2);
  // Window 2, (4, 2) to (52, 14): its inside is blank on black, its frame and window 1 stay.
  EXPECT_FALSE(testing_support::FindText("window 2"));
  EXPECT_EQ(pc::CellChar(5, 3), ' ');
  EXPECT_EQ(pc::CellAttribute(5, 3) & 0x70, 0);
  EXPECT_EQ(pc::CellChar(4, 2), 201);
  EXPECT_EQ(pc::CellChar(2, 1), 201) << testing_support::ScreenDump();
  // Window 1's text starts at (3, 2) and window 2's corner covers column 4 of that row, so only
  // the first letter can be seen.
  EXPECT_EQ(pc::CellChar(3, 2), 'w') << "window 1 shows its own text";
  // The largest window ends at (55, 17), so this cell still holds its fill character unless the
  // whole screen was cleared.
  EXPECT_EQ(pc::CellChar(70, 20), testing_support::FilledChar(70, 20)) << "outside every window";
}

}  // namespace
