// Reading the screen configuration at the start of a problem, end to end on the headless PC.
#include "tutor/ui/screen_config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "windows/window_stack.h"

namespace {

using testing_support::HeadlessPc;
using testing_support::ScratchFolder;

// One row of the table: `contents` goes byte for byte into ScreenNo.TXT and `expected` is what
// ScreenNumber must hold after the read. It is signed so that the -1 row fits. `name` becomes the
// end of the test's name, so it must be unique and made of letters and digits.
struct ConfigCase {
  const char* name;
  std::string contents;
  std::int16_t expected;
};

class ReadScreenConfigTest : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ReadScreenConfigTest, ReadsTheFirstNumberAndResetsTheProblem) {
  HeadlessPc machine;
  ScratchFolder folder;
  folder.Write("ScreenNo.TXT", GetParam().contents);
  windows::InitWindows();
  tutor::Problem().status = "UYYNNN";
  // 99 is no row's expected value, so a read that stored nothing would fail even the rows that
  // expect 0.
  tutor::ScreenNumber = 99;
  // Something on the screen that the read must clear.
  pc::SetTextBackground(4);
  pc::WriteText("left over");

  const auto result = machine.Run(tutor::ReadScreenConfig);

  ASSERT_FALSE(result.ended) << pc::TakeStandardOutput();
  // No keys are scripted, so a wait for one would end the run with `keysExhausted` set.
  ASSERT_FALSE(result.keysExhausted) << "no key may be read";
  EXPECT_EQ(tutor::ScreenNumber, GetParam().expected);
  EXPECT_EQ(tutor::Problem().status, "NNNNNN");
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_FALSE(testing_support::FindText("left over")) << testing_support::ScreenDump();
}

// Blanks, control codes and line ends before the number are passed over, but 0x1A ends the search,
// so the 3 behind it is not found and the result is 0, as for an empty file. 5, 7 and -1 come
// through as they stand, with no range applied. The split literals keep the digit out of the hex
// escape before it.
INSTANTIATE_TEST_SUITE_P(Contents, ReadScreenConfigTest,
                         ::testing::Values(ConfigCase{"SingleDigit", "3", 3},
                                           ConfigCase{"DigitCrLf", "3\r\n", 3},
                                           ConfigCase{"LeadingBlanks", "  3", 3},
                                           ConfigCase{"TextAfterOnTheLine", "3 is EGA", 3},
                                           ConfigCase{"SecondLineIgnored", "3\r\n4\r\n", 3},
                                           ConfigCase{"ControlCodesSkipped",
                                                      "\t\x01\r\n\x1F"
                                                      "4",
                                                      4},
                                           ConfigCase{"Empty", "", 0},
                                           ConfigCase{"OnlyBlanksAndLineEnds", " \r\n  \r\n", 0},
                                           ConfigCase{"CtrlZEndsTheSearch",
                                                      "\x1A"
                                                      "3",
                                                      0},
                                           ConfigCase{"Five", "5", 5}, ConfigCase{"Seven", "7", 7},
                                           ConfigCase{"MinusOne", "-1", -1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ReadScreenConfig, MissingFileShowsTheNoticeAndEndsWithExitCodeZero) {
  HeadlessPc machine;
  ScratchFolder folder;
  windows::InitWindows();

  const auto result = machine.Run(tutor::ReadScreenConfig);

  ASSERT_TRUE(result.ended);
  EXPECT_FALSE(result.keysExhausted);
  EXPECT_EQ(result.exitCode, 0);
  // The bottom box, inside from column 16 of row 24, stays on the screen.
  const std::string notice = "'ScreenNo.TXT'  NOT PRESENT!!";
  EXPECT_TRUE(testing_support::TextAt(22, 24, notice)) << testing_support::ScreenDump();
  // The notice has 29 characters, so this covers columns 22 to 50, in yellow on black.
  for (int i = 0; i < static_cast<int>(notice.size()); ++i) {
    EXPECT_EQ(pc::CellAttribute(22 + i, 24), 0x0E) << "column " << 22 + i;
  }
  // 201 is the double-line top left corner, one column left of and one row above the inside at
  // (16, 24). The window is still open when the program ends, hence the count of 1 below.
  EXPECT_EQ(pc::CellChar(15, 23), 201);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

TEST(ReadScreenConfig, ALetterStopsWithTheRunTimeReport) {
  HeadlessPc machine;
  ScratchFolder folder;
  folder.Write("ScreenNo.TXT", "E\r\n");
  windows::InitWindows();

  const auto result = machine.Run(tutor::ReadScreenConfig);

  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, pc::kInvalidNumericFormat);
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test and leaves the place named after "at" open.
  EXPECT_EQ(pc::TakeStandardOutput().rfind("Runtime error 106 at ", 0), 0U);
}

}  // namespace
