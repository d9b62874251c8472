// The pop-up window stack on the headless PC: acceptance and refusal of boxes, the refusal beep,
// the saved blocks on the heap, the frame, and exact restoration of the screen, the text window,
// the cursor and the colours when windows close.
#include "windows/window_stack.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/video.h"
#include "support/harness.h"

namespace {

using frontend::HeadlessFrontEnd;
using testing_support::HeadlessPc;
using testing_support::RowText;
using testing_support::ScreenDump;
using Event = HeadlessFrontEnd::Event;

// Everything a window may change and a close must give back.
struct Snapshot {
  std::array<std::uint8_t, pc::kVideoBytes> video;
  pc::TextWindow window;
  // Cursor positions count from the window's top left cell, so they mean something only together
  // with `window`.
  int column;
  int row;
  std::uint8_t attribute;
};

// Everything is copied, so a snapshot stays as it was while windows open and close after it.
Snapshot Take() {
  return Snapshot{pc::VideoBytes(), pc::CurrentWindow(), pc::CursorColumn(), pc::CursorRow(),
                  pc::Attribute()};
}

void ExpectWindow(const pc::TextWindow& w, int left, int top, int right, int bottom) {
  EXPECT_EQ(w.left, left);
  EXPECT_EQ(w.top, top);
  EXPECT_EQ(w.right, right);
  EXPECT_EQ(w.bottom, bottom);
}

// Compares the screen byte by byte, then the window, the cursor and the attribute. All checks are
// non-fatal, so one run shows every part that was not restored.
void ExpectSame(const Snapshot& expected, const Snapshot& actual) {
  for (std::size_t i = 0; i < pc::kVideoBytes; ++i) {
    if (expected.video[i] != actual.video[i]) {
      // Two bytes make a cell: byte 3998 is cell 1999, which is column 80, row 25.
      const std::size_t cell = i / 2;
      ADD_FAILURE() << "video byte " << i << " (column " << cell % 80 + 1 << ", row "
                    << cell / 80 + 1 << (i % 2 == 0 ? ", character" : ", attribute") << ") is "
                    << int{actual.video[i]} << ", was " << int{expected.video[i]} << ScreenDump();
      // One difference is enough; a shifted screen would otherwise report thousands, each with a
      // screen dump.
      break;
    }
  }
  ExpectWindow(actual.window, expected.window.left, expected.window.top, expected.window.right,
               expected.window.bottom);
  EXPECT_EQ(actual.column, expected.column);
  EXPECT_EQ(actual.row, expected.row);
  EXPECT_EQ(actual.attribute, expected.attribute);
}

// The whole event list is compared with this, so a missing, additional or reordered tone fails as
// well. The closing silence matters, since a tone would otherwise go on sounding.
const std::vector<Event> kBeep = {
    {Event::Kind::kTone, 200},  {Event::Kind::kDelay, 100}, {Event::Kind::kTone, 350},
    {Event::Kind::kDelay, 100}, {Event::Kind::kTone, 100},  {Event::Kind::kDelay, 100},
    {Event::Kind::kSilence, 0},
};

// The frame characters take several bytes in UTF-8, so the constructor of std::string that repeats
// a single char cannot build these lines.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class WindowStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows::InitWindows();
    // A screen where every cell differs from its neighbours in character and attribute, so that
    // a cell restored from the wrong place shows.
    for (int row = 1; row <= pc::kScreenRows; ++row) {
      for (int column = 1; column <= pc::kScreenColumns; ++column) {
        // One column to the right adds 1 to the character and 7 to the attribute, one row down
        // adds 80 and 13. The casts keep the low byte.
        pc::PutCell(column, row, static_cast<std::uint8_t>(column + row * 80),
                    static_cast<std::uint8_t>(column * 7 + row * 13));
      }
    }
    // The attribute and cursor position differ from those of a new window, so a close that fails
    // to restore them is noticed.
    pc::SetAttribute(0x1E);
    pc::MoveCursor(33, 7);
  }

  // Opens a window with a white on black frame and returns the refusal flag: 0 for accepted, 1 for
  // refused. The arguments are cut to bytes, so a box must be given in the range 0 to 255.
  std::uint8_t Open(int left, int top, int right, int bottom, int text = 15, int back = 1,
                    bool framed = true) {
    // Starts as neither 0 nor 1, so a call that never sets the flag fails both kinds of check.
    std::uint8_t refused = 0xFF;
    windows::OpenWindow(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
                        static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom),
                        static_cast<std::uint8_t>(text), static_cast<std::uint8_t>(back), framed,
                        15, 0, refused);
    return refused;
  }

  // GoogleTest builds a new fixture for each test, so each one gets its own machine, built before
  // SetUp runs.
  HeadlessPc pc_;
};

TEST_F(WindowStackTest, TenWindowsOpenTheEleventhIsRefusedAndTenClosesRestoreTheScreen) {
  const Snapshot before = Take();
  for (int i = 0; i < windows::kMaxWindows; ++i) {
    // The boxes overlap: window 1 covers (1, 1) to (30, 12) and window 10 covers (28, 10) to (66,
    // 21). Each saved block therefore holds parts of earlier windows, and only closing in reverse
    // order can bring the screen back.
    ASSERT_EQ(Open(1 + 3 * i, 1 + i, 30 + 4 * i, 12 + i, i % 16, i % 8), 0) << "window " << i + 1;
    pc::WriteText("window " + std::to_string(i + 1));
  }
  EXPECT_EQ(windows::OpenWindowCount(), 10);
  EXPECT_TRUE(pc_.FrontEnd().Events().empty()) << "an accepted window made a sound";
  const std::size_t heapWithTen = pc::HeapInUse();
  const Snapshot withTen = Take();

  // This box would fit the screen, so the full stack is the only ground for refusing it.
  EXPECT_EQ(Open(40, 14, 70, 20), 1);
  EXPECT_EQ(pc_.FrontEnd().Events(), kBeep);
  EXPECT_EQ(windows::OpenWindowCount(), 10);
  // A refusal must not leave a saved block behind.
  EXPECT_EQ(pc::HeapInUse(), heapWithTen);
  ExpectSame(withTen, Take());

  for (int i = 0; i < windows::kMaxWindows; ++i) windows::CloseWindow();
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_EQ(pc::HeapInUse(), 0U);
  ExpectSame(before, Take());
}

struct BoxCase {
  int left, top, right, bottom;
  bool accepted;
};

// Combines the prepared screen of the fixture with one box for each run.
class WindowBoxTest : public WindowStackTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(WindowBoxTest, OpensOnlyBoxesOnTheScreenWithAnInside) {
  const BoxCase box = GetParam();
  const Snapshot before = Take();
  const std::uint8_t refused = Open(box.left, box.top, box.right, box.bottom);
  if (!box.accepted) {
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(pc_.FrontEnd().Events(), kBeep);
    EXPECT_EQ(windows::OpenWindowCount(), 0);
    EXPECT_EQ(pc::HeapInUse(), 0U);
    ExpectSame(before, Take());
    return;
  }
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(pc_.FrontEnd().Events().empty());
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  // The frame takes one cell on each side, and the text window is what is left inside it.
  ExpectWindow(pc::CurrentWindow(), box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
  // Codes 201, 187, 200 and 188 are the double-line corners of code page 437, checked at the four
  // ends of the box.
  EXPECT_EQ(pc::CellChar(box.left, box.top), 201) << ScreenDump();
  EXPECT_EQ(pc::CellChar(box.right, box.top), 187) << ScreenDump();
  EXPECT_EQ(pc::CellChar(box.left, box.bottom), 200) << ScreenDump();
  EXPECT_EQ(pc::CellChar(box.right, box.bottom), 188) << ScreenDump();
  // The saved block takes two bytes a cell, frame included: 18 bytes for the 3 x 3 box and 4000
  // for the whole screen.
  EXPECT_EQ(pc::HeapInUse(),
            static_cast<std::size_t>((box.right - box.left + 1) * (box.bottom - box.top + 1) * 2));
  windows::CloseWindow();
  ExpectSame(before, Take());
  EXPECT_EQ(pc::HeapInUse(), 0U);
}

// A box must lie within columns 1 to 80 and rows 1 to 25 and be at least 3 cells wide and high.
// The cases sit on both sides of these limits; reversed corners are refused too.
INSTANTIATE_TEST_SUITE_P(
    Boxes, WindowBoxTest,
    ::testing::Values(BoxCase{1, 1, 80, 24, true}, BoxCase{1, 2, 79, 25, true},
                      BoxCase{10, 5, 12, 7, true}, BoxCase{78, 23, 80, 25, true},
                      // The whole screen: the corner at (80, 25) must not scroll the screen.
                      BoxCase{1, 1, 80, 25, true}, BoxCase{0, 5, 20, 10, false},
                      BoxCase{10, 5, 81, 10, false}, BoxCase{10, 24, 20, 25, false},
                      BoxCase{10, 1, 20, 2, false}, BoxCase{10, 5, 11, 9, false},
                      BoxCase{10, 5, 20, 6, false}, BoxCase{79, 5, 81, 9, false},
                      BoxCase{10, 5, 20, 26, false}, BoxCase{20, 9, 10, 5, false},
                      BoxCase{255, 255, 255, 255, false}, BoxCase{0, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<BoxCase>& p) {
      // Test names may hold only letters, digits and underscores and must be unique, so the four
      // coordinates are joined by underscores.
      const BoxCase& b = p.param;
      return "Box_" + std::to_string(b.left) + "_" + std::to_string(b.top) + "_" +
             std::to_string(b.right) + "_" + std::to_string(b.bottom);
    });

TEST_F(WindowStackTest, TheSmallestBoxHasAOneCellInside) {
  ASSERT_EQ(Open(10, 5, 12, 7, 14, 4), 0);
  ExpectWindow(pc::CurrentWindow(), 11, 6, 11, 6);
  EXPECT_EQ(pc::CellChar(11, 6), ' ');
  // The background goes in the high four bits and the text colour in the low ones: 4 * 16 + 14 is
  // 4Eh.
  EXPECT_EQ(pc::CellAttribute(11, 6), 0x4E);
  EXPECT_EQ(RowText(5, 10, 12), "╔═╗");
  EXPECT_EQ(RowText(6, 10, 12), "║ ║");
  EXPECT_EQ(RowText(7, 10, 12), "╚═╝");
}

TEST_F(WindowStackTest, ThePromptBoxFrameIsWhiteOnBlackAndItsSavedBlockHoldsTheBoxRowByRow) {
  // Copied before the window opens, as the source for both the untouched cells and the saved
  // block.
  const std::array<std::uint8_t, pc::kVideoBytes> screen = pc::VideoBytes();
  ASSERT_EQ(Open(15, 23, 64, 25, 14, 1), 0);

  // The box is 50 columns wide, and its two corners leave 48 cells for the line.
  EXPECT_EQ(RowText(23, 15, 64), "╔" + Repeat("═", 48) + "╗") << ScreenDump();
  EXPECT_EQ(RowText(24, 15, 15), "║");
  EXPECT_EQ(RowText(24, 64, 64), "║");
  EXPECT_EQ(RowText(25, 15, 64), "╚" + Repeat("═", 48) + "╝") << ScreenDump();
  for (int column = 15; column <= 64; ++column) {
    EXPECT_EQ(pc::CellAttribute(column, 23), 0x0F) << "column " << column;
    EXPECT_EQ(pc::CellAttribute(column, 25), 0x0F) << "column " << column;
  }
  EXPECT_EQ(pc::CellAttribute(15, 24), 0x0F);
  EXPECT_EQ(pc::CellAttribute(64, 24), 0x0F);
  // The inside is cleared in the window's colours, which are then current.
  EXPECT_EQ(RowText(24, 16, 63), std::string(48, ' '));
  for (int column = 16; column <= 63; ++column) EXPECT_EQ(pc::CellAttribute(column, 24), 0x1E);
  EXPECT_EQ(pc::Attribute(), 0x1E);
  ExpectWindow(pc::CurrentWindow(), 16, 24, 63, 24);
  // The cursor is at the window's own (1, 1), which is (16, 24) on the screen.
  EXPECT_EQ(pc::CursorColumn(), 1);
  EXPECT_EQ(pc::CursorRow(), 1);

  // Nothing outside the box changed.
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      // Skips the cells of the box. Row 25 is both its last row and the last of the screen, so no
      // lower end needs testing.
      if (row >= 23 && column >= 15 && column <= 64) continue;
      const std::size_t at = static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2;
      ASSERT_EQ(pc::CellChar(column, row), screen[at]) << column << "," << row;
      ASSERT_EQ(pc::CellAttribute(column, row), screen[at + 1]) << column << "," << row;
    }
  }

  // The saved block: 300 bytes, the box's rows top to bottom, character then attribute.
  EXPECT_EQ(pc::HeapInUse(), 300U);
  // The first window opened uses record 1, not record 0.
  const std::uint8_t* block = windows::Windows().records[1].savedCells;
  ASSERT_NE(block, nullptr);
  std::size_t i = 0;
  for (int row = 23; row <= 25; ++row) {
    // The block is packed without gaps, so `i` simply runs on from row to row: (15, 24) starts at
    // byte 100, after 50 cells of two bytes.
    for (int column = 15; column <= 64; ++column, i += 2) {
      const std::size_t at = static_cast<std::size_t>((row - 1) * 80 + column - 1) * 2;
      ASSERT_EQ(block[i], screen[at]) << column << "," << row;
      ASSERT_EQ(block[i + 1], screen[at + 1]) << column << "," << row;
    }
  }
}

TEST_F(WindowStackTest, AFramedWindowIsWhiteOnBlackWithItsInsideOnBlackAndHeadingsAreRuled) {
  // Only the text colour is passed; the frame colours and the black background come from the
  // function itself.
  windows::OpenFramedWindow(10, 5, 40, 12, pc::colour::kLightBlue);
  ASSERT_EQ(windows::OpenWindowCount(), 1);
  EXPECT_EQ(RowText(5, 10, 40), "╔" + Repeat("═", 29) + "╗") << ScreenDump();
  EXPECT_EQ(pc::CellAttribute(10, 5), 0x0F);
  EXPECT_EQ(pc::CellAttribute(40, 12), 0x0F);
  EXPECT_EQ(pc::CellAttribute(11, 6), 0x09) << "the inside is cleared in the text colour on black";
  EXPECT_EQ(pc::Attribute(), 0x09);
  ExpectWindow(pc::CurrentWindow(), 11, 6, 39, 11);

  // The heading stands inside the window at (3, 2) in yellow over dashes of its length; yellow
  // stays current.
  windows::WriteHeading(3, 2, "GIVEN VALUES");
  // The heading has 12 characters; the thirteenth cell read here shows that neither the text nor
  // the dashes run too far.
  EXPECT_EQ(RowText(7, 13, 25), "GIVEN VALUES ");
  EXPECT_EQ(RowText(8, 13, 25), "------------ ");
  for (int column = 13; column <= 24; ++column) {
    EXPECT_EQ(pc::CellAttribute(column, 7), 0x0E) << column;
    EXPECT_EQ(pc::CellAttribute(column, 8), 0x0E) << column;
  }
  EXPECT_EQ(pc::Attribute(), 0x0E);

  // A refused box beeps and opens nothing; the caller goes on.
  windows::OpenFramedWindow(70, 5, 90, 12, pc::colour::kWhite);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  EXPECT_EQ(pc_.FrontEnd().Events(), kBeep);
}

TEST_F(WindowStackTest, RefusesWhenTheHeapCannotHoldTheSavedBlock) {
  const Snapshot before = Take();
  // The box needs 50 * 3 * 2 = 300 bytes, so this budget is one byte short.
  pc::SetHeapBudget(299);
  EXPECT_EQ(Open(15, 23, 64, 25), 1);
  EXPECT_EQ(pc_.FrontEnd().Events(), kBeep);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_EQ(pc::HeapInUse(), 0U);
  ExpectSame(before, Take());

  // The test is against the largest free block, not the whole budget.
  pc::SetHeapBudget(1000);
  // Leaves 1000 - 701 = 299 bytes free, again one too few, although the budget as a whole would be
  // enough.
  std::uint8_t* other = pc::HeapAllocate(701);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Open(15, 23, 64, 25), 1);
  EXPECT_EQ(pc::HeapInUse(), 701U);
  // The size is passed back along with the pointer and must be the one that was allocated.
  pc::HeapFree(other, 701);

  // An exact fit is accepted, and the heap then has nothing left to give.
  pc::SetHeapBudget(300);
  EXPECT_EQ(Open(15, 23, 64, 25), 0);
  EXPECT_EQ(pc::HeapInUse(), 300U);
  EXPECT_EQ(pc::LargestFreeBlock(), 0U);
  windows::CloseWindow();
  EXPECT_EQ(pc::HeapInUse(), 0U);
  ExpectSame(before, Take());
}

TEST_F(WindowStackTest, CloseWithNoWindowOpenChangesNothing) {
  const Snapshot before = Take();
  windows::CloseWindow();
  ExpectSame(before, Take());
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_TRUE(pc_.FrontEnd().Events().empty());

  // Nor after the stack has been emptied again.
  ASSERT_EQ(Open(5, 5, 30, 10), 0);
  windows::CloseWindow();
  // The first close empties the stack; this one must find nothing and leave the restored screen
  // alone.
  windows::CloseWindow();
  ExpectSame(before, Take());
}

TEST_F(WindowStackTest, CloseGivesBackTheCursorAndColoursOfTheWindowBelow) {
  // On the bare screen.
  ASSERT_EQ(Open(20, 3, 60, 12, 14, 4), 0);
  pc::WriteText("inside");
  windows::CloseWindow();
  ExpectWindow(pc::CurrentWindow(), 1, 1, 80, 25);
  EXPECT_EQ(pc::CursorColumn(), 33);
  EXPECT_EQ(pc::CursorRow(), 7);
  EXPECT_EQ(pc::Attribute(), 0x1E);
  // Writing a character proves that the restored position and colours are really in use, not
  // merely reported.
  pc::WriteChar('Z');
  EXPECT_EQ(pc::CellChar(33, 7), 'Z');
  EXPECT_EQ(pc::CellAttribute(33, 7), 0x1E);

  // Inside a window, under a second one that overlaps its frame and text.
  ASSERT_EQ(Open(10, 5, 50, 15, 11, 1), 0);
  // In a window that begins at (11, 6), position (5, 3) is screen cell (15, 8), where the 'Q' is
  // expected below.
  pc::MoveCursor(5, 3);
  // The colours are changed after opening, so the close must bring back those current when the
  // upper window opened, 3 * 16 + 13 = 3Dh, and not those the lower one started with.
  pc::SetTextColour(13);
  pc::SetTextBackground(3);
  ASSERT_EQ(Open(30, 2, 70, 20, 7, 0), 0);
  pc::WriteText("upper");
  windows::CloseWindow();
  ExpectWindow(pc::CurrentWindow(), 11, 6, 49, 14);
  EXPECT_EQ(pc::CursorColumn(), 5);
  EXPECT_EQ(pc::CursorRow(), 3);
  EXPECT_EQ(pc::Attribute(), 0x3D);
  pc::WriteChar('Q');
  EXPECT_EQ(pc::CellChar(15, 8), 'Q');
  EXPECT_EQ(pc::CellAttribute(15, 8), 0x3D);
}

TEST_F(WindowStackTest, TwoWindowsInTheSamePlaceCloseTheUpperAndTheLowerShowsAsItWas) {
  ASSERT_EQ(Open(20, 5, 60, 15, 14, 1), 0);
  pc::MoveCursor(2, 2);
  pc::WriteText("lower text");
  // Taken after the text was written, so it holds the moved cursor as well as the lower window's
  // cells.
  const Snapshot lower = Take();
  // The same box in other colours covers every cell of the lower window, so all of it must come
  // back from the saved block.
  ASSERT_EQ(Open(20, 5, 60, 15, 15, 4), 0);
  pc::WriteText("upper text over it");
  windows::CloseWindow();
  ExpectSame(lower, Take());
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

TEST_F(WindowStackTest, AnUnframedWindowIsTheBoxItself) {
  const Snapshot before = Take();
  ASSERT_EQ(Open(10, 5, 20, 8, 0, 7, false), 0);
  // Without a frame nothing is taken off the sides, so the text window equals the box.
  ExpectWindow(pc::CurrentWindow(), 10, 5, 20, 8);
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(RowText(row, 10, 20), std::string(11, ' ')) << ScreenDump();
    EXPECT_EQ(pc::CellAttribute(10, row), 0x70);
  }
  // 11 columns by 4 rows at two bytes a cell, the same rule as for framed boxes.
  EXPECT_EQ(pc::HeapInUse(), 88U);
  windows::CloseWindow();
  ExpectSame(before, Take());
}

}  // namespace

namespace {

// A test machine left with windows open must not hand its stack, and the heap blocks freed with
// it, to the next machine.
TEST(WindowStackOnAFreshPc, StartsEmptyWithTheVideoSegmentSet) {
  {
    // The inner block destroys this machine before the next one is built, while two windows are
    // still open.
    HeadlessPc first;
    windows::InitWindows();
    windows::OpenWindow(5, 5, 40, 15, 15, 1, true, 15, 0);
    windows::OpenWindow(10, 8, 50, 20, 15, 1, true, 15, 0);
    ASSERT_EQ(windows::OpenWindowCount(), 2);
  }
  HeadlessPc second;
  // InitWindows is not called for the second machine, so the empty stack must come from setting up
  // the machine itself.
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  pc::PutCell(20, 10, 'k', 0x2A);
  const auto before = pc::VideoBytes();
  // A window left from the first machine would be closed here and would write its old cells over
  // this screen.
  windows::CloseWindow();
  EXPECT_EQ(pc::VideoBytes(), before);
  // The box covers the cell written at (20, 10), so the comparison below fails unless that cell
  // was saved and put back.
  windows::OpenWindow(15, 8, 30, 12, 15, 1, true, 15, 0);
  windows::CloseWindow();
  EXPECT_EQ(pc::VideoBytes(), before) << ScreenDump();
  EXPECT_EQ(pc::HeapInUse(), 0U);
}

}  // namespace
