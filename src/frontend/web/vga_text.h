// Pixels of the emulated PC's screen as a VGA shows them: colour text mode as 80 x 25 cells of
// 8 x 16 glyphs from a code page 437 console font, with the blink attribute and the underline
// cursor; graphics mode as the framebuffer at its own size. Both in the 16-colour palette, as
// RGBA bytes ready for a canvas.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics.h"
#include "platform/video.h"

namespace frontend {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kTextPixelWidth = pc::kScreenColumns * kGlyphWidth;  // 640
inline constexpr int kTextPixelHeight = pc::kScreenRows * kGlyphHeight;   // 400
// The scan lines of a cell the cursor covers: the VGA's default underline for 16-line cells.
inline constexpr int kCursorFirstLine = 13;
inline constexpr int kCursorLastLine = 14;

// 256 glyphs of 8 x 16 dots in code page 437 order: row y of code c is rows[c * 16 + y], its
// leftmost dot in bit 7. Code 7Fh is a capital delta (the "change in" sign), whatever the font
// file has there.
struct VgaFont {
  std::array<std::uint8_t, 256 * kGlyphHeight> rows{};
};

// Reads a PC Screen Font (version 1 or 2) of 8 x 16 glyphs with at least 256 of them; the first
// 256 are taken, in the font's order (the console fonts of code page 437 keep the PC's order),
// code 7Fh then drawn as a delta.
// Anything else (another size, a truncated file, a bad header) gives nothing.
std::optional<VgaFont> ParsePsf(const std::uint8_t* data, std::size_t size);

// The moments of the two blinks, counted in the 70 Hz frames of VGA text mode: the cursor is
// shown for 8 frames and hidden for 8, blinking characters for 16 and 16.
struct BlinkPhase {
  bool cursorShown = true;
  bool blinkingShown = true;
};
BlinkPhase BlinkPhaseAt(double milliseconds);

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row by row, alpha 255
};

// The cursor's 1-based cell; a cell off the screen shows no cursor.
struct CursorCell {
  int column = 1;
  int row = 1;
};

// Draws `video` (two bytes a cell: character, attribute) into `picture` (resized to 640 x 400).
// Attribute bits 0 to 3 are the foreground, 4 to 6 the background, bit 7 blinks the foreground:
// in the hidden phase such a cell shows only its background. The cursor covers scan lines 13
// and 14 of its cell in the cell's foreground colour while shown.
void RenderText(const std::array<std::uint8_t, pc::kVideoBytes>& video, const VgaFont& font,
                CursorCell cursor, BlinkPhase phase, Picture& picture);

// Draws the framebuffer of `state` (its last one after graphics mode closed) at its own size in
// the mode's palette (state.Palette()), each row twice where the mode has 200 rows (640 x 200
// gives 640 x 400). A state that never had graphics gives a 0 x 0 picture.
void RenderFramebuffer(const pc::GraphicsState& state, Picture& picture);

}  // namespace frontend
