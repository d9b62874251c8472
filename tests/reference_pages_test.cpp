// The reference pages: the three read from files, the equations page and the notice page.
#include "tutor/ui/reference_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/ui/notice_text.h"
#include "tutor/ui/prompt_windows.h"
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
using Video = std::array<std::uint8_t, pc::kVideoBytes>;

// The page window (2, 3) to (78, 23): inner (column, row) is screen (column + 2, row + 3).
constexpr int kPageColumn = 2;
constexpr int kPageRow = 3;

// Every cell of screen `row` from `from` to `to` has this attribute.
void ExpectAttribute(int from, int to, int row, std::uint8_t attribute) {
  for (int column = from; column <= to; ++column) {
    EXPECT_EQ(pc::CellAttribute(column, row), attribute) << "at " << column << "," << row;
  }
}

// Double-line box characters of code page 437: the four corners, then one sample each of the
// bottom edge and the left side, with the colour read at one corner, bright white on black.
void ExpectPageFrame() {
  EXPECT_EQ(pc::CellChar(2, 3), 201);
  EXPECT_EQ(pc::CellChar(78, 3), 187);
  EXPECT_EQ(pc::CellChar(2, 23), 200);
  EXPECT_EQ(pc::CellChar(78, 23), 188);
  EXPECT_EQ(pc::CellChar(40, 23), 205);
  EXPECT_EQ(pc::CellChar(2, 12), 186);
  EXPECT_EQ(pc::CellAttribute(2, 3), 0x0F);
}

// Padding to three digits gives the lines equal length, so that "L001" cannot be found at the
// start of another line's text, as "L1" would be in "L112".
std::string Numbered(const char* prefix, int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s%03d", prefix, n);
  return buffer;
}

// A file of `count` lines "L001" to "Lnnn", CR LF.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += Numbered("L", i) + "\r\n";
  return text;
}

// With `withFiles` false the scratch folder stays empty, which turns a page that reads a file into
// its missing-file case.
struct PageCase {
  const char* name;
  std::function<void()> page;
  const char* script;
  bool withFiles;
};

class RestoresTheScreenTest : public ::testing::TestWithParam<PageCase> {};

// The snapshot is taken after the backdrop, cursor and colour are set up, and the page must give
// back all of it: the screen bytes, the current window, the cursor and the attribute. The count of
// 1 is the backdrop itself.
TEST_P(RestoresTheScreenTest, ClosesOnItsKeysWithEverythingAsBefore) {
  HeadlessPc machine(Keys(GetParam().script));
  ScratchFolder folder;
  if (GetParam().withFiles) folder.CopyReferenceFiles();
  windows::InitWindows();
  FillScreen();
  // Pages open over the problem's backdrop window.
  windows::OpenWindow(4, 3, 60, 20, 14, 5, true, 15, 0);
  pc::WriteText("backdrop");
  pc::MoveCursor(7, 9);
  pc::SetAttribute(0x5A);
  const Video before = pc::VideoBytes();

  const auto result = machine.Run(GetParam().page);

  EXPECT_FALSE(result.ended);
  EXPECT_FALSE(result.keysExhausted);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  EXPECT_EQ(pc::VideoBytes(), before) << ScreenDump();
  // The current window is the backdrop's inside: frame column 4 puts its left at 5, and frame row
  // 20 puts its bottom at 19.
  EXPECT_EQ(pc::CurrentWindow().left, 5);
  EXPECT_EQ(pc::CurrentWindow().bottom, 19);
  EXPECT_EQ(pc::CursorColumn(), 7);
  EXPECT_EQ(pc::CursorRow(), 9);
  EXPECT_EQ(pc::Attribute(), 0x5A);
}

// The scripts also fix the number of keys, since none may remain: seven for the derivations, one
// for each other case. "x" and "Enter" show that a page closes on keys other than Space.
INSTANTIATE_TEST_SUITE_P(
    Pages, RestoresTheScreenTest,
    ::testing::Values(PageCase{"Help", tutor::ShowHelpPage, "Space", true},
                      PageCase{"Definitions", tutor::ShowDefinitionsPage, "x", true},
                      PageCase{"Derivations", tutor::ShowDerivationsPage,
                               "Space Space Space Space Space Space Space", true},
                      PageCase{"Equations", [] { tutor::ShowEquationsPage(2, 2, 21, 14); }, "Enter",
                               true},
                      PageCase{"Notice", tutor::ShowNoticePage, "Space", false},
                      // One key dismisses the missing-file notice and the page together.
                      PageCase{"HelpMissing", tutor::ShowHelpPage, "Space", false},
                      PageCase{"DefinitionsMissing", tutor::ShowDefinitionsPage, "Space", false},
                      PageCase{"DerivationsMissing", tutor::ShowDerivationsPage, "Space", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct SimplePage {
  const char* name;
  std::function<void()> page;
  const char* file;
  const char* heading;
  const char* underline;
};

class SimplePageTest : public ::testing::TestWithParam<SimplePage> {};

// The screen is checked inside the callback because the page is gone once Run returns. `checked`
// then proves that the callback ran, as otherwise the test would pass without looking at anything.
TEST_P(SimplePageTest, ShowsFifteenLinesCutTo72UnderItsHeading) {
  HeadlessPc machine(Keys("Space"));
  ScratchFolder folder;
  // The 28 b's lie beyond the 72 characters shown. They must neither appear nor spill over: screen
  // row 8 ends after the a's and "third" stands directly on row 9.
  const std::string longLine = std::string(72, 'a') + std::string(28, 'b');
  folder.Write(GetParam().file, "first\r\n" + longLine + "\r\nthird\r\nfourth\r\nfifth\r\n");
  windows::InitWindows();
  FillScreen();
  bool checked = false;
  machine.FrontEnd().onWait = [&](const Event&) {
    checked = true;
    ExpectPageFrame();
    const std::string heading = GetParam().heading;
    // The last column is inclusive: "HELP" is 4 characters, so it runs from 32 to 32 + 4 - 1 = 35.
    const int headingEnd = 32 + static_cast<int>(heading.size()) - 1;
    EXPECT_TRUE(TextAt(32, 4, heading)) << ScreenDump();
    EXPECT_TRUE(TextAt(32, 5, GetParam().underline));
    ExpectAttribute(32, headingEnd, 4, 0x0E);
    ExpectAttribute(32, headingEnd, 5, 0x0E);
    EXPECT_TRUE(TextAt(22, 22, "Press SPACEBAR to proceed...."));
    ExpectAttribute(22, 50, 22, 0x09);
    // Lines 1 to 5 on inner rows 4 to 8 from column 3, in white.
    EXPECT_EQ(RowBytes(7, 3, 77), "  first" + std::string(68, ' '));
    // Columns 3 to 77 are 75 cells: two blanks before the text, 72 characters and one blank before
    // the frame.
    EXPECT_EQ(RowBytes(8, 3, 77), "  " + std::string(72, 'a') + " ");
    EXPECT_EQ(RowBytes(9, 3, 77), "  third" + std::string(68, ' '));
    EXPECT_TRUE(TextAt(5, 11, "fifth"));
    ExpectAttribute(5, 9, 7, 0x0F);
    // The file has five lines for fifteen places, rows 7 to 21. The ten rows left over must be
    // blank and not show what FillScreen put there before the page opened.
    for (int row = 12; row <= 21; ++row) EXPECT_EQ(RowBytes(row, 3, 77), std::string(75, ' '));
  };
  const auto result = machine.Run(GetParam().page);
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(checked);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
}

// F2 gives two codes. The zero code dismisses the notice and the page in one go, and the scan code
// must stay unread so that the calling wait can open the equations with it.
TEST_P(SimplePageTest, MissingFileNamesItsDisplayFormOverThePage) {
  HeadlessPc machine(Keys("F2"));
  ScratchFolder folder;
  windows::InitWindows();
  // Adding 6 skips "TORVA.", so "TORVA.HLP" is expected on the screen as "Torva.HLP". A file name
  // in the table must keep that six-character start.
  std::string display = std::string("Torva.") + (GetParam().file + 6);
  machine.FrontEnd().onWait = [&](const Event&) {
    EXPECT_TRUE(TextAt(22, 24, "'" + display + "'  NOT PRESENT!!")) << ScreenDump();
    EXPECT_TRUE(TextAt(32, 4, GetParam().heading));
  };
  const auto result = machine.Run(GetParam().page);
  EXPECT_FALSE(result.ended);
  EXPECT_FALSE(tutor::filePresent);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 1U) << "the scan code is left for the dispatcher";
  EXPECT_EQ(windows::OpenWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, SimplePageTest,
                         ::testing::Values(SimplePage{"Help", tutor::ShowHelpPage, "TORVA.HLP",
                                                      "HELP", "----"},
                                           SimplePage{"Definitions", tutor::ShowDefinitionsPage,
                                                      "TORVA.DEF", "DEFINITIONS", "-----------"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Runs the derivations page over `file` and keeps the screen at each of its key reads.
std::vector<Video> DerivationScreens(const std::string& file, const char* script,
                                     std::size_t* keysLeft = nullptr) {
  // The machine and its folder last only for this call, so the screens are returned as byte
  // copies. Events are not filtered by kind, so a delay in the page would add a screen and upset
  // the counts of seven that the callers expect.
  HeadlessPc machine(Keys(script));
  ScratchFolder folder;
  folder.Write("TORVA.DER", file);
  windows::InitWindows();
  std::vector<Video> screens;
  machine.FrontEnd().onWait = [&](const Event&) { screens.push_back(pc::VideoBytes()); };
  const auto result = machine.Run(tutor::ShowDerivationsPage);
  EXPECT_FALSE(result.ended);
  EXPECT_FALSE(result.keysExhausted);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  // `keysLeft` may be null, for callers that do not need the number of unread codes.
  if (keysLeft != nullptr) *keysLeft = machine.FrontEnd().KeysLeft();
  return screens;
}

// Puts a kept screen back into video memory so that the cell and text helpers can read it. Each
// cell is a character byte and an attribute byte, 80 cells to a row, with coordinates from 1: byte
// 162 is cell 81, which is column 2 of row 2.
void ShowVideo(const Video& video) {
  for (std::size_t i = 0; i < video.size(); i += 2) {
    const int cell = static_cast<int>(i / 2);
    pc::PutCell(cell % 80 + 1, cell / 80 + 1, video[i], video[i + 1]);
  }
}

// Characters drawn in yellow inside the page window below the heading rows.
int YellowCells() {
  // Blanks are not counted even if yellow, so "V = U + AT" gives 6. The result shows that a
  // formula is drawn in yellow and that nothing else below the heading is.
  int count = 0;
  for (int row = 6; row <= 22; ++row) {
    for (int column = 3; column <= 77; ++column) {
      count += pc::CellAttribute(column, row) == 0x0E && pc::CellChar(column, row) != ' ';
    }
  }
  return count;
}

// The numbered file makes each line's place predictable, so a line lost, repeated or shifted
// between screens shows up as a wrong number.
TEST(DerivationsPage, SevenScreensOfSixteenLinesWithTheirFormulas) {
  const auto screens =
      DerivationScreens(NumberedLines(112), "Space Space Space Space Space Space Space");
  // An assertion and not an expectation, because the loop below indexes seven screens.
  ASSERT_EQ(screens.size(), 7U);
  // The machine that ran the page is gone by now; this one only holds the kept screens while they
  // are examined.
  HeadlessPc display;
  const std::string squared = "\xFD";
  for (int screen = 1; screen <= 7; ++screen) {
    SCOPED_TRACE("screen " + std::to_string(screen));
    ShowVideo(screens[static_cast<std::size_t>(screen - 1)]);
    ExpectPageFrame();
    // Inner rows 3 to 18 from column 3: screen rows 6 to 21 from column 5.
    for (int row = 3; row <= 18; ++row) {
      // Screen 4, inner row 9 expects line (4 - 1) * 16 + 9 - 2 = 55, "L055", on screen row 12.
      // That is the row of the first formula, which starts further right at column 28 and so must
      // leave the number readable.
      EXPECT_TRUE(
          TextAt(kPageColumn + 3, kPageRow + row, Numbered("L", (screen - 1) * 16 + row - 2)))
          << ScreenDump();
      EXPECT_EQ(pc::CellAttribute(kPageColumn + 3, kPageRow + row), 0x0F);
    }
    const bool first = screen == 1;
    EXPECT_EQ(TextAt(24, 4, "DERIVATIONS") && TextAt(24, 5, "-----------"), first);
    // Every screen's prompt stands in the same place and colour, below the file's lines.
    const std::string prompt =
        screen == 7 ? "Press SPACEBAR to return...." : "Press SPACEBAR to proceed....";
    // The "return" prompt has 28 characters and the "proceed" prompt 29. The padding blank checks
    // that the last dot of the longer prompt does not survive on screen 7.
    EXPECT_TRUE(TextAt(22, 22, prompt + std::string(29 - prompt.size(), ' '))) << ScreenDump();
    for (int column = 22; column < 22 + static_cast<int>(prompt.size()); ++column) {
      EXPECT_EQ(pc::CellAttribute(column, 22), 0x09) << column;
    }
    EXPECT_EQ(RowBytes(22, 3, 21), std::string(19, ' '));
    // From screen 2 on both heading rows must be empty, so the heading of screen 1 has to be wiped
    // and not just left unrepeated.
    if (!first) {
      for (int row : {4, 5}) EXPECT_EQ(RowBytes(row, 3, 77), std::string(75, ' '));
    }
    // Only screens 4, 6 and 7 have a formula. The counts are its characters without blanks, 6, 9
    // and 9, and on the other screens no yellow character may remain from the screen before.
    switch (screen) {
      case 4:
        EXPECT_TRUE(TextAt(28, 12, "V = U + AT"));
        EXPECT_EQ(YellowCells(), 6);
        break;
      case 6:
        EXPECT_TRUE(TextAt(22, 9, "V" + squared + " = U" + squared + " + 2AS"));
        EXPECT_EQ(YellowCells(), 9);
        break;
      case 7:
        // The literal is split after \xAB because a hex escape takes in all hex digits that
        // follow, and the A of "AT" is one.
        EXPECT_TRUE(TextAt(22, 9,
                           "S = UT + \xAB"
                           "AT" +
                               squared));
        EXPECT_EQ(YellowCells(), 9);
        break;
      default:
        EXPECT_EQ(YellowCells(), 0);
    }
  }
}

// Twenty lines fill screen 1 and four rows of screen 2, so "L020" stands on row 9 and row 10 is
// blank. The later screens find the file at its end, yet still wait for their key and draw their
// prompt and formula.
TEST(DerivationsPage, ShortFileGivesEmptyScreensButStillTheFormulas) {
  const auto screens =
      DerivationScreens(NumberedLines(20), "Space Space Space Space Space Space Space");
  ASSERT_EQ(screens.size(), 7U);
  HeadlessPc display;
  ShowVideo(screens[1]);
  EXPECT_TRUE(TextAt(5, 9, "L020"));
  EXPECT_EQ(RowBytes(10, 3, 77), std::string(75, ' '));
  ShowVideo(screens[4]);
  for (int row = 4; row <= 21; ++row) EXPECT_EQ(RowBytes(row, 3, 77), std::string(75, ' '));
  EXPECT_TRUE(TextAt(22, 22, "Press SPACEBAR to proceed....")) << "the prompt is the program's";
  ShowVideo(screens[5]);
  EXPECT_TRUE(TextAt(22, 9, "V\xFD = U\xFD + 2AS"));
  EXPECT_EQ(RowBytes(6, 3, 77), std::string(75, ' '));
}

TEST(DerivationsPage, TwoCodeKeysEndTwoScreensOrLeaveTheScanCode) {
  // A start value that neither run expects, so the first check fails if the helper does not store
  // a count.
  std::size_t left = 99;
  // The arrow's zero code ends screen 1 and its scan code screen 2.
  auto screens = DerivationScreens(NumberedLines(112), "Down Space Space Space Space Space", &left);
  EXPECT_EQ(screens.size(), 7U);
  EXPECT_EQ(left, 0U);
  // On screen 7 the zero code closes the page; the scan code waits for the next reader.
  screens = DerivationScreens(NumberedLines(112), "Space Space Space Space Space Space F1", &left);
  EXPECT_EQ(screens.size(), 7U);
  EXPECT_EQ(left, 1U);
}

// The fault is set on reading, not on opening, so the page gets past its test for a missing file
// and fails afterwards. That has to end the program with the error number as exit code and not
// bring up the notice.
TEST(HelpPage, ReadErrorOnTheOpenedFileStopsWithTheRunTimeReport) {
  HeadlessPc machine(Keys("Space"));
  ScratchFolder folder;
  folder.CopyReferenceFiles();
  windows::InitWindows();
  pc::InjectFileFault("TORVA.HLP", pc::FileOperation::kRead, pc::kDiskReadError);
  const auto result = machine.Run(tutor::ShowHelpPage);
  // Cleared before the first assertion, since a failed ASSERT leaves the test at once and the
  // injected fault would then remain set.
  pc::ClearFileFaults();
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, pc::kDiskReadError);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test;
  // what follows "at " is not compared.
  EXPECT_EQ(pc::TakeStandardOutput().rfind("Runtime error 100 at ", 0), 0U);
}

TEST(HelpPage, ShowsTheDeliveredHelpText) {
  HeadlessPc machine(Keys("Space"));
  ScratchFolder folder;
  folder.CopyReferenceFiles();
  windows::InitWindows();
  // The expected lines come from the delivered file itself, read at the page's width of 72, so the
  // help text can be reworded without changing this test.
  pc::TextFile file;
  pc::OpenForReading(file, "TORVA.HLP");
  std::vector<std::string> lines;
  for (int i = 0; i < 15; ++i) lines.push_back(pc::ReadLine(file, 72));
  pc::CloseFile(file);
  machine.FrontEnd().onWait = [&](const Event&) {
    // The fifteen lines fill screen rows 7 to 21, inner rows 4 to 18.
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(TextAt(5, 7 + i, lines[static_cast<std::size_t>(i)]));
  };
  machine.Run(tutor::ShowHelpPage);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
}

// The callback serves two kinds of event: at a delay it notes which windows are visible, and at
// the key read it checks both windows in full.
TEST(EquationsPage, TwoOverlappingWindowsOpenedAndClosedAQuarterSecondApart) {
  HeadlessPc machine(Keys("Space"));
  windows::InitWindows();
  FillScreen();
  const Video before = pc::VideoBytes();
  std::vector<std::string> atDelays;
  bool checkedKey = false;
  machine.FrontEnd().onWait = [&](const Event& event) {
    if (event.kind == Event::Kind::kDelay) {
      // Joins what is visible into one word, so that a symbols window opened before the first
      // pause, or still open at the second, would give "equations+symbols".
      atDelays.push_back(std::string(TextAt(7, 3, "EQUATIONS") ? "equations" : "") +
                         (TextAt(29, 15, "SYMBOLS") ? "+symbols" : ""));
      // The checks below need both windows open, which is not so during the pauses.
      return;
    }
    checkedKey = true;
    // Equations window (2, 2) to (23, 22): inner (column, row) is screen (column + 2, row + 2).
    EXPECT_EQ(pc::CellChar(2, 2), 201);
    EXPECT_EQ(pc::CellChar(23, 2), 187);
    EXPECT_EQ(pc::CellChar(2, 22), 200);
    EXPECT_EQ(pc::CellAttribute(2, 2), 0x0F);
    EXPECT_TRUE(TextAt(7, 3, "EQUATIONS")) << ScreenDump();
    EXPECT_TRUE(TextAt(7, 4, "---------"));
    ExpectAttribute(7, 15, 3, 0x0E);
    ExpectAttribute(7, 15, 4, 0x0E);
    EXPECT_TRUE(TextAt(5, 6, "av V = \xAB(V + U)"));
    EXPECT_TRUE(TextAt(5, 8, "av V = S / T"));
    EXPECT_TRUE(TextAt(5, 10, "A = \x7FV / T"));
    EXPECT_TRUE(TextAt(5, 14, "V = U + (A x T)"));
    EXPECT_TRUE(TextAt(5, 16, "V\xFD = U\xFD + 2AS"));
    EXPECT_TRUE(TextAt(5, 18,
                       "S = UT + \xAB"
                       "AT\xFD"));
    ExpectAttribute(5, 19, 14, 0x0F);
    // The prompt runs under the symbols window's frame at column 21.
    EXPECT_TRUE(TextAt(4, 20, "Press SPACEBAR..."));
    ExpectAttribute(4, 20, 20, 0x09);
    // Symbols window (21, 14) to (57, 24): inner (column, row) is screen (column + 21, row + 14).
    EXPECT_EQ(pc::CellChar(21, 14), 201);
    EXPECT_EQ(pc::CellChar(57, 24), 188);
    // Heading and underline are 7 + 12 + 5 = 24 characters, columns 29 to 52.
    EXPECT_TRUE(TextAt(29, 15, "SYMBOLS            UNITS"));
    EXPECT_TRUE(TextAt(29, 16, "-------            -----"));
    ExpectAttribute(29, 52, 15, 0x0E);
    // The seven lines fill rows 17 to 23, right down to the frame's bottom edge on row 24.
    const std::vector<std::string> symbols = {"   V : final velocity    (m/s)",
                                              "   U : initial velocity  (m/s)",
                                              "   A : acceleration      (m/s\xFD)",
                                              "   T : time              (second)",
                                              "   S : displacement      (metre)",
                                              "av V : average velocity  (m/s)",
                                              "   \x7F : change in...."};
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const int row = 17 + static_cast<int>(i);
      EXPECT_TRUE(TextAt(23, row, symbols[i])) << "symbols line " << i + 1;
      ExpectAttribute(23, 23 + static_cast<int>(symbols[i].size()) - 1, row, 0x0F);
    }
  };
  const auto result = machine.Run([] { tutor::ShowEquationsPage(2, 2, 21, 14); });
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(checkedKey);
  // The two pauses in milliseconds, one while opening and one while closing; a third delay would
  // fail here as well.
  EXPECT_EQ(machine.FrontEnd().Delays(), (std::vector<int>{250, 250}));
  // First pause: the equations window alone; second: the symbols window already closed.
  EXPECT_EQ(atDelays, (std::vector<std::string>{"equations", "equations"}));
  EXPECT_EQ(pc::VideoBytes(), before);
}

// No scratch folder is set up, as this text is compiled in. F5 closes the page with its zero code,
// and the one key left is its scan code.
TEST(NoticePage, HeadingAndThirteenLinesInFourBlocksWithoutPrompt) {
  HeadlessPc machine(Keys("F5"));
  windows::InitWindows();
  bool checked = false;
  machine.FrontEnd().onWait = [&](const Event&) {
    checked = true;
    ExpectPageFrame();
    EXPECT_TRUE(TextAt(25, 4, tutor::kNoticeHeading)) << ScreenDump();
    EXPECT_TRUE(TextAt(25, 5, std::string(16, '-')));
    ExpectAttribute(25, 40, 4, 0x0E);
    ExpectAttribute(25, 40, 5, 0x0E);
    // Inner row of each notice line, with gaps at 6, 14 and 18 between the blocks. The loop runs
    // over kNoticeLines and indexes this table, so a line added to the notice needs a row added
    // here, or the index runs past the end.
    const int rows[] = {4, 5, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19};
    for (std::size_t i = 0; i < tutor::kNoticeLines.size(); ++i) {
      const int row = kPageRow + rows[i];
      EXPECT_TRUE(TextAt(8, row, tutor::kNoticeLines[i])) << "line " << i + 1;
      EXPECT_EQ(pc::CellAttribute(8, row), 0x0F);
    }
    // The row under the heading and the three gaps must be blank from frame to frame.
    for (int row : {3, 6, 14, 18}) {
      EXPECT_EQ(RowBytes(kPageRow + row, 3, 77), std::string(75, ' ')) << "inner row " << row;
    }
    EXPECT_FALSE(testing_support::FindText("SPACEBAR"));
  };
  const auto result = machine.Run(tutor::ShowNoticePage);
  EXPECT_FALSE(result.ended);
  EXPECT_TRUE(checked);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 1U);
}

}  // namespace
