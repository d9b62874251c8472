/*
 * Keeps a stack of pop-up text windows over video memory. OpenWindow copies the cells under the
 * new box to a heap block, pushes a record with the cursor and attribute in force, then draws the
 * frame and clears the inside; CloseWindow works back from the top record. One shared WindowStack
 * holds the records, the screen size and the video segment the helpers use, so InitWindows has to
 * run before the first window opens. Record 0 stands for the bare screen, which spares the closing
 * of the last window a special case.
 */
#include "windows/window_stack.h"

#include <cstddef>
#include <string>

#include "platform/console.h"
#include "platform/heap.h"
#include "platform/video.h"

namespace windows {
namespace {

// Two bytes a cell, both edges included: the box (5, 7)-(31, 22) takes 27 * 16 * 2 = 864 bytes.
// The size is not stored; freeing a block works it out again from the record, so a record's box
// must not change while it is open.
std::size_t BlockSize(int left, int top, int right, int bottom) {
  return static_cast<std::size_t>(right - left + 1) * static_cast<std::size_t>(bottom - top + 1) *
         2;
}

// Coordinates count from 1 and offsets from 0: on an 80-column screen, column 5 of row 7 is at (6
// * 80 + 4) * 2 = 968.
std::size_t CellOffset(int column, int row) {
  return (static_cast<std::size_t>(row - 1) * Windows().screenWidth +
          static_cast<std::size_t>(column - 1)) *
         2;
}

void Beep() {
  pc::Tone(200);
  pc::Delay(100);
  pc::Tone(350);
  pc::Delay(100);
  pc::Tone(100);
  pc::Delay(100);
  pc::Silence();
}

// A heap block holding the box's cells, rows top to bottom; nullptr when the heap cannot hold it.
std::uint8_t* SaveArea(int left, int top, int right, int bottom) {
  const std::size_t rowBytes = static_cast<std::size_t>(right - left + 1) * 2;
  std::uint8_t* const block = pc::HeapAllocate(BlockSize(left, top, right, bottom));
  if (block == nullptr) return nullptr;
  std::uint8_t* at = block;
  // The box's rows lie a whole screen row apart in video memory but are packed together in the
  // block, hence one copy per row.
  for (int row = top; row <= bottom; ++row) {
    pc::CopyFromVideo(Windows().videoSegment, CellOffset(left, row), at, rowBytes);
    at += rowBytes;
  }
  return block;
}

void RestoreArea(int left, int top, int right, int bottom, const std::uint8_t* block) {
  // Without saved cells there is nothing to put back, and the screen stays as it is.
  if (block == nullptr) return;
  const std::size_t rowBytes = static_cast<std::size_t>(right - left + 1) * 2;
  const std::uint8_t* at = block;
  for (int row = top; row <= bottom; ++row) {
    pc::CopyToVideo(Windows().videoSegment, CellOffset(left, row), at, rowBytes);
    at += rowBytes;
  }
}

void DrawFrame(int left, int top, int right, int bottom, int foreground, int background) {
  const std::uint8_t remembered = pc::Attribute();
  // The background goes into the upper four bits: white (15) on black (0) gives 0x0F.
  pc::SetAttribute(static_cast<std::uint8_t>(background * 16 + foreground));
  const auto run = [](int column, int row, std::uint8_t first, int middle, std::uint8_t last) {
    pc::MoveCursor(column, row);
    pc::WriteChar(first);
    for (int i = 0; i < middle; ++i) pc::WriteChar(205);
    // The screen's bottom-right cell is written in place: advancing past it would scroll.
    if (pc::CursorScreenColumn() == pc::kScreenColumns &&
        pc::CursorScreenRow() == pc::kScreenRows) {
      pc::PutCell(pc::kScreenColumns, pc::kScreenRows, last, pc::Attribute());
    } else {
      pc::WriteChar(last);
    }
  };
  // These codes are the double-line box characters of code page 437. A box from column 5 to 31
  // gets 31 - 5 - 1 = 25 middle characters between its two corners.
  run(left, top, 201, right - left - 1, 187);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    pc::MoveCursor(left, row);
    pc::WriteChar(186);
    pc::MoveCursor(right, row);
    pc::WriteChar(186);
  }
  run(left, bottom, 200, right - left - 1, 188);
  pc::SetAttribute(remembered);
}

// This holds for record 0 as well: with left and top 0 and right and bottom one past the screen,
// its inside on an 80 by 25 screen is (1, 1)-(80, 25).
void SetInsideOf(const WindowRecord& record) {
  pc::SetWindow(record.left + 1, record.top + 1, record.right - 1, record.bottom - 1);
}

}  // namespace

WindowStack& Windows() {
  static WindowStack stack;
  return stack;
}

void InitWindows() {
  WindowStack& s = Windows();
  // Starts at 1 because record 0 owns no block. The blocks must go before the stack is
  // overwritten, which drops the only pointers to them.
  for (int i = 1; i <= s.count; ++i) {
    WindowRecord& r = s.records[static_cast<std::size_t>(i)];
    pc::HeapFree(r.savedCells, BlockSize(r.left, r.top, r.right, r.bottom));
  }
  s = WindowStack{};
  s.videoSegment = pc::TextSegmentForMode(pc::VideoModeQuery());
}

void OpenWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t textColour, std::uint8_t textBackground, bool framed,
                std::uint8_t frameColour, std::uint8_t frameBackground, std::uint8_t& refused) {
  WindowStack& s = Windows();
  // With no pop-up open, the current text window sets the limits the box is checked against and
  // the row length CellOffset uses.
  if (s.count == 0) {
    const pc::TextWindow current = pc::CurrentWindow();
    s.screenWidth = static_cast<std::uint8_t>(current.right);
    s.screenHeight = static_cast<std::uint8_t>(current.bottom);
    s.records[0] = WindowRecord{};
    s.records[0].right = static_cast<std::int16_t>(s.screenWidth + 1);
    s.records[0].bottom = static_cast<std::int16_t>(s.screenHeight + 1);
  }
  const int width = s.screenWidth;
  const int height = s.screenHeight;
  const bool fits = left >= 1 && left <= width - 2 && right >= 3 && right <= width &&
                    right - left >= 2 && top >= 1 && top <= height - 2 && bottom >= 3 &&
                    bottom <= height && bottom - top >= 2;
  // BlockSize only after `fits`: an inverted box has no size.
  if (s.count >= kMaxWindows || !fits ||
      BlockSize(left, top, right, bottom) > pc::LargestFreeBlock()) {
    refused = 1;
    Beep();
    return;
  }
  // The cells have to be copied before the frame and the clearing overwrite them.
  std::uint8_t* const block = SaveArea(left, top, right, bottom);
  refused = 0;
  ++s.count;
  // Cursor and attribute are read here, while the previous text window is still current; the calls
  // below change both.
  s.records[static_cast<std::size_t>(s.count)] =
      WindowRecord{left,
                   top,
                   right,
                   bottom,
                   block,
                   static_cast<std::int16_t>(pc::CursorColumn()),
                   static_cast<std::int16_t>(pc::CursorRow()),
                   pc::Attribute()};
  // The cursor moves relative to the text window, so the frame, given in screen coordinates, needs
  // the whole screen as its window.
  pc::SetWindow(1, 1, width, height);
  if (framed) {
    DrawFrame(left, top, right, bottom, frameColour, frameBackground);
    SetInsideOf(s.records[static_cast<std::size_t>(s.count)]);
  } else {
    pc::SetWindow(left, top, right, bottom);
  }
  // The colours are set before the clearing, which fills the inside with them.
  pc::SetTextColour(textColour);
  pc::SetTextBackground(textBackground);
  pc::ClearWindow();
}

void OpenWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t textColour, std::uint8_t textBackground, bool framed,
                std::uint8_t frameColour, std::uint8_t frameBackground) {
  std::uint8_t refused = 0;
  OpenWindow(left, top, right, bottom, textColour, textBackground, framed, frameColour,
             frameBackground, refused);
}

void CloseWindow() {
  WindowStack& s = Windows();
  if (s.count <= 0) return;
  // A copy, since the slot is emptied before the last of its fields are used.
  const WindowRecord closed = s.records[static_cast<std::size_t>(s.count)];
  RestoreArea(closed.left, closed.top, closed.right, closed.bottom, closed.savedCells);
  pc::HeapFree(closed.savedCells, BlockSize(closed.left, closed.top, closed.right, closed.bottom));
  s.records[static_cast<std::size_t>(s.count)] = WindowRecord{};
  pc::SetAttribute(closed.textAttribute);
  // The count drops first so that the record below supplies the text window; the cursor comes
  // last, because its saved position is relative to that window.
  --s.count;
  SetInsideOf(s.records[static_cast<std::size_t>(s.count)]);
  pc::MoveCursor(closed.cursorColumn, closed.cursorRow);
}

int OpenWindowCount() {
  return Windows().count;
}

void OpenFramedWindow(int left, int top, int right, int bottom, int textColour) {
  OpenWindow(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
             static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom),
             static_cast<std::uint8_t>(textColour), pc::colour::kBlack, true, pc::colour::kWhite,
             pc::colour::kBlack);
}

void WriteHeading(int column, int row, std::string_view heading) {
  pc::WriteAt(column, row, pc::colour::kYellow, heading);
  // No colour is passed for the dashes, which take the yellow the heading left current.
  pc::WriteAt(column, row + 1, std::string(heading.size(), '-'));
}

}  // namespace windows
