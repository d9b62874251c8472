// The console of the emulated PC: a text window on the 80 x 25 screen, a cursor inside it, the
// current attribute byte, character output with advance, wrap and scroll, the keyboard, and the
// tone and delay services.
//
// Every code 0 to 255 written through the console is drawn as its code page 437 glyph: control
// codes neither move the cursor nor sound. The only line end that moves the cursor is the echo of
// Enter by ReadLine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pc {

// A text window in 1-based screen coordinates, corners included.
struct TextWindow {
  int left = 1;
  int top = 1;
  int right = 80;
  int bottom = 25;
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};

// Makes the given box the text window and puts the cursor at its top-left corner.
// A box that does not lie on the screen with left <= right and top <= bottom is ignored.
void SetWindow(int left, int top, int right, int bottom);
TextWindow CurrentWindow();

// Cursor position relative to the text window, 1-based. A position outside the window is ignored.
void MoveCursor(int column, int row);
int CursorColumn();
int CursorRow();
// The cursor's 1-based screen position (for front ends).
int CursorScreenColumn();
int CursorScreenRow();

// The current attribute byte: background in bits 4 to 6 (bit 7 blink), foreground in bits 0 to 3.
std::uint8_t Attribute();
void SetAttribute(std::uint8_t attribute);
// Sets the foreground to bits 0 to 3 of `colour`; the blink bit follows bit 4 (colour + 16
// blinks); higher bits are ignored.
void SetTextColour(int colour);
// Sets the background to `colour` (0 to 7; higher colours use their low three bits).
void SetTextBackground(int colour);

// Fills the text window with blanks in the current attribute and puts the cursor at (1, 1).
void ClearWindow();
// Writes one character at the cursor and advances: past the window's right edge to the start of
// the next row, past its bottom row the window scrolls up one row.
void WriteChar(std::uint8_t ch);
void WriteText(std::string_view text);
// Moves the cursor to the start of the next row, scrolling the window at its bottom.
void NewLine();

// Reads one key code without echo: 0 then the scan code for a key without a character.
std::uint8_t ReadKey();
// Reads a line with echo at the cursor, at most kMaxLineLength characters. Editing keys:
// Backspace (08h) and Ctrl+S delete the last character; Esc and Ctrl+A delete the whole line;
// Ctrl+D recalls one character and Ctrl+F the rest of the previously typed line; other control
// codes are ignored; codes from 20h up are inserted. Enter ends the line and echoes a line end.
inline constexpr std::size_t kMaxLineLength = 126;
std::string ReadLine();
// ReadLine with a caller's key: `takeKey` is asked about every key without a character (its scan
// code, read after the zero code) and returns true when it acted on it, so that neither code
// enters the line; otherwise the line takes the two codes as ReadLine does. While it acts, no line
// input is active (LineInputActive is false); the line typed so far stays, and the cursor must be
// where it found it.
std::string ReadLine(const std::function<bool(std::uint8_t scanCode)>& takeKey);

// Whether the program waits inside ReadLine (its editing keys then apply).
bool LineInputActive();

// Upper case of a character: only 'a' to 'z' change.
std::uint8_t UpperCase(std::uint8_t ch);

// Starts a tone, silences it, waits.
void Tone(int hz);
void Silence();
void Delay(int ms);

// Console state at power-on: whole-screen window, cursor at (1, 1), attribute 07h,
// the line input's template empty.
void ResetConsole();

// Colours of the 16-colour text palette that the screens of both programs use.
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

// One-line conveniences the screens use everywhere; they add nothing to the operations above.
// Places the cursor at (column, row) of the current text window.
inline void GoTo(int column, int row) {
  MoveCursor(column, row);
}
// Sets the text background colour.
inline void SetBackground(int colour) {
  SetTextBackground(colour);
}
// Writes `text` at (column, row) of the current text window, in the current colours.
inline void WriteAt(int column, int row, std::string_view text) {
  MoveCursor(column, row);
  WriteText(text);
}
// Sets the text colour, then writes `text` at (column, row).
inline void WriteAt(int column, int row, int colour, std::string_view text) {
  SetTextColour(colour);
  WriteAt(column, row, text);
}

}  // namespace pc
