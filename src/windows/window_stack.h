// Framed pop-up windows over the text screen, nested up to ten deep. Opening a window saves the
// screen cells its box covers; closing the top window puts them back and returns the previous
// text window, cursor and colours.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace windows {

inline constexpr int kMaxWindows = 10;

struct WindowRecord {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
  std::uint8_t* savedCells = nullptr;  // heap block: the box's cells, rows top to bottom
  std::int16_t cursorColumn = 0;       // cursor in the text window current at opening
  std::int16_t cursorRow = 0;
  std::uint8_t textAttribute = 0;  // attribute byte current at opening
};

struct WindowStack {
  std::array<WindowRecord, kMaxWindows + 1> records{};  // 0 is the base; 1..count are open
  std::int8_t count = 0;
  std::uint8_t screenWidth = 80;
  std::uint8_t screenHeight = 25;
  std::uint16_t videoSegment = 0;
};

// The stack of the program.
WindowStack& Windows();

// Empties the stack and fixes the video segment from the current video mode. Run once at start.
void InitWindows();

// Opens a window over the box (left, top) to (right, bottom), screen coordinates, frame included.
// `refused` becomes 1 (with a three-tone beep, nothing else changed) when the stack is full, the
// heap cannot hold the saved cells, or the box is off the screen or has no inside; else 0.
void OpenWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t textColour, std::uint8_t textBackground, bool framed,
                std::uint8_t frameColour, std::uint8_t frameBackground, std::uint8_t& refused);

// Opens a window the way every screen of both programs does, without looking at the refusal.
void OpenWindow(std::uint8_t left, std::uint8_t top, std::uint8_t right, std::uint8_t bottom,
                std::uint8_t textColour, std::uint8_t textBackground, bool framed,
                std::uint8_t frameColour, std::uint8_t frameBackground);

// Closes the top window; does nothing when none is open.
void CloseWindow();

int OpenWindowCount();

// Opens a pop-up window the way every screen of both programs does: framed in white on black,
// its inside cleared in `textColour` on black. The refusal is not looked at (the screens stay far
// below the limit).
void OpenFramedWindow(int left, int top, int right, int bottom, int textColour);

// Writes `heading` in yellow at (column, row) of the current text window over a line of dashes of
// the same length; yellow stays the text colour.
void WriteHeading(int column, int row, std::string_view heading);

}  // namespace windows
