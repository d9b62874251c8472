// Conveniences that the screens of both programs use everywhere: text at a position, the colours
// of the text palette, the heading rule and the characters of the formulas.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "windows/window_stack.h"

namespace tutor {

// Places the cursor at (column, row) of the current text window.
inline void GoTo(int column, int row) {
  pc::MoveCursor(column, row);
}
// Sets the text background colour.
inline void SetBackground(int colour) {
  pc::SetTextBackground(colour);
}
// Writes `text` at (column, row) of the current text window, in the current colours.
inline void WriteAt(int column, int row, std::string_view text) {
  pc::MoveCursor(column, row);
  pc::WriteText(text);
}
// Sets the text colour, then writes `text` at (column, row).
inline void WriteAt(int column, int row, int colour, std::string_view text) {
  pc::SetTextColour(colour);
  WriteAt(column, row, text);
}

// Colours of the 16-colour text palette that the screens use.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kCyan = 3;
inline constexpr int kRed = 4;
inline constexpr int kLightGrey = 7;
inline constexpr int kLightBlue = 9;
inline constexpr int kLightCyan = 11;
inline constexpr int kLightMagenta = 13;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
}  // namespace colour

// Opens a pop-up window the way every screen does: framed in white on black, its inside cleared
// in `textColour` on black. The refusal is not looked at (the screens stay far below the limit).
inline void OpenFramedWindow(int left, int top, int right, int bottom, int textColour) {
  windows::OpenWindow(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
                      static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom),
                      static_cast<std::uint8_t>(textColour), colour::kBlack, true, colour::kWhite,
                      colour::kBlack);
}

// Writes `heading` in yellow at (column, row) over a line of dashes of the same length; yellow
// stays the text colour.
inline void WriteHeading(int column, int row, std::string_view heading) {
  WriteAt(column, row, colour::kYellow, heading);
  WriteAt(column, row + 1, std::string(heading.size(), '-'));
}

// Code page 437 characters of the formulas.
inline constexpr char kSquared = '\xFD';
inline constexpr char kChangeIn = '\x7F';

}  // namespace tutor
