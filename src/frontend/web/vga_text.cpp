/*
 * Turns a PC screen into RGBA pixels, from either character cells or a framebuffer of palette
 * indices. For text, ParsePsf first extracts 256 glyphs from a console font, and BlinkPhaseAt
 * turns a time into what is visible at that moment; RenderText combines both with the video bytes
 * and the cursor. RenderFramebuffer needs neither font nor phase. Both renderers size the picture
 * themselves.
 */
#include "frontend/web/vga_text.h"

#include <algorithm>
#include <cmath>

namespace frontend {
namespace {

// Assembles the value byte by byte, so neither the data's alignment nor the host's byte order
// matters.
std::uint32_t ReadLittle32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

constexpr std::size_t kGlyphBytes = kGlyphHeight;  // one byte a row at 8 dots wide
constexpr std::size_t kFontBytes = 256 * kGlyphBytes;

// Code 7Fh as the texts mean it, the "change in" sign: a capital delta standing on the baseline
// of the letters, in place of the console font's house.
constexpr std::uint8_t kDeltaCode = 0x7F;
// One byte a row with the highest bit leftmost. The base, FE, is row 11, and the four rows under
// it stay blank.
constexpr std::array<std::uint8_t, kGlyphHeight> kDelta = {
    0x00, 0x00, 0x00, 0x10, 0x10, 0x38, 0x28, 0x6C, 0x44, 0xC6, 0x82, 0xFE, 0x00, 0x00, 0x00, 0x00};

// Copies the first 256 glyphs, 4096 bytes, so the font does not depend on `data` afterwards. The
// offset is compared with the size first because the unsigned subtraction would otherwise wrap and
// let a read past the end through.
std::optional<VgaFont> GlyphsAt(const std::uint8_t* data, std::size_t size, std::size_t offset) {
  if (offset > size || size - offset < kFontBytes) return std::nullopt;
  VgaFont font;
  std::copy_n(data + offset, kFontBytes, font.rows.begin());
  // Must follow the copy, which would overwrite it. The glyph starts at byte 127 * 16 = 2032.
  std::copy(kDelta.begin(), kDelta.end(), font.rows.begin() + kDeltaCode * kGlyphBytes);
  return font;
}

void Put(std::uint8_t* at, pc::Rgb colour) {
  at[0] = colour.r;
  at[1] = colour.g;
  at[2] = colour.b;
  at[3] = 0xFF;
}

}  // namespace

std::optional<VgaFont> ParsePsf(const std::uint8_t* data, std::size_t size) {
  if (data == nullptr) return std::nullopt;
  // Version 1: 36 04, mode, bytes a glyph; mode bit 0 means 512 glyphs (256 otherwise).
  if (size >= 4 && data[0] == 0x36 && data[1] == 0x04) {
    // The mode byte needs no check: a font of 512 glyphs has the 256 wanted ones at its start.
    if (data[3] != kGlyphBytes) return std::nullopt;
    return GlyphsAt(data, size, 4);
  }
  // Version 2: 72 B5 4A 86, version, header size, flags, glyph count, bytes a glyph, height,
  // width, all 32-bit little endian.
  if (size >= 32 && ReadLittle32(data) == 0x864AB572U) {
    const std::uint32_t header = ReadLittle32(data + 8);
    const std::uint32_t count = ReadLittle32(data + 16);
    const std::uint32_t glyphBytes = ReadLittle32(data + 20);
    const std::uint32_t height = ReadLittle32(data + 24);
    const std::uint32_t width = ReadLittle32(data + 28);
    // A header size under 32 would place the glyphs inside the fields just read. A larger one is
    // accepted, and GlyphsAt checks it against the file's size.
    if (width != kGlyphWidth || height != kGlyphHeight || glyphBytes != kGlyphBytes ||
        count < 256 || header < 32) {
      return std::nullopt;
    }
    return GlyphsAt(data, size, header);
  }
  return std::nullopt;
}

BlinkPhase BlinkPhaseAt(double milliseconds) {
  // The negated comparison also catches NaN, which fails every comparison. The upper bound keeps
  // the frame number well within 64 bits, as converting a double that doesn't fit is undefined.
  if (!(milliseconds >= 0) || milliseconds > 1e15) milliseconds = 0;
  const auto frame = static_cast<std::uint64_t>(std::floor(milliseconds * 70.0 / 1000.0));
  // At 70 frames a second the first state flips every 8 frames and the second every 16. At 250 ms
  // the frame is 17: 17 / 8 = 2 is even, so the first is on; 17 / 16 = 1 is odd, so the second is
  // off.
  return {(frame / 8) % 2 == 0, (frame / 16) % 2 == 0};
}

void RenderText(const std::array<std::uint8_t, pc::kVideoBytes>& video, const VgaFont& font,
                CursorCell cursor, BlinkPhase phase, Picture& picture) {
  picture.width = kTextPixelWidth;
  picture.height = kTextPixelHeight;
  picture.rgba.resize(std::size_t{kTextPixelWidth} * kTextPixelHeight * 4);
  const std::size_t stride = std::size_t{kTextPixelWidth} * 4;
  for (int row = 0; row < pc::kScreenRows; ++row) {
    for (int column = 0; column < pc::kScreenColumns; ++column) {
      const std::size_t cell = (std::size_t(row) * pc::kScreenColumns + std::size_t(column)) * 2;
      const std::uint8_t ch = video[cell];
      const std::uint8_t attribute = video[cell + 1];
      const pc::Rgb foreground = pc::kDosPalette[attribute & 0x0F];
      // Only three bits select the background, because the attribute's top bit means blinking
      // here.
      const pc::Rgb background = pc::kDosPalette[(attribute >> 4) & 0x07];
      const bool dotsShown = (attribute & 0x80) == 0 || phase.blinkingShown;
      // The cursor's position counts from 1, the loops from 0.
      const bool cursorHere =
          phase.cursorShown && cursor.column == column + 1 && cursor.row == row + 1;
      for (int line = 0; line < kGlyphHeight; ++line) {
        std::uint8_t bits = dotsShown ? font.rows[std::size_t{ch} * kGlyphBytes + line] : 0;
        // Comes after the blink test, so the cursor shows even over a character whose dots are
        // hidden. It takes the cell's foreground colour.
        if (cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0xFF;
        std::uint8_t* at = picture.rgba.data() + (std::size_t(row) * kGlyphHeight + line) * stride +
                           std::size_t(column) * kGlyphWidth * 4;
        for (int dot = 0; dot < kGlyphWidth; ++dot, at += 4) {
          Put(at, (bits & (0x80 >> dot)) != 0 ? foreground : background);
        }
      }
    }
  }
}

void RenderFramebuffer(const pc::GraphicsState& state, Picture& picture) {
  const std::size_t count =
      std::size_t(std::max(state.width, 0)) * std::size_t(std::max(state.height, 0));
  // Negative sizes count as 0. Without enough indices for the whole mode the picture is emptied,
  // so no earlier image remains in it.
  if (count == 0 || state.framebuffer.size() < count) {
    picture = Picture{};
    return;
  }
  // A mode of 200 rows is shown with each row twice, as a VGA shows it.
  const int repeat = state.height <= 200 ? 2 : 1;
  picture.width = state.width;
  picture.height = state.height * repeat;
  picture.rgba.resize(count * 4 * std::size_t(repeat));
  const std::array<pc::Rgb, 16> palette = state.Palette();
  const std::size_t rowBytes = std::size_t(state.width) * 4;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t row = i / std::size_t(state.width);
    const std::size_t column = i % std::size_t(state.width);
    // With 320 columns and 200 rows, index 650 is row 2, column 10, and lands in picture rows 4
    // and 5.
    for (int k = 0; k < repeat; ++k) {
      Put(picture.rgba.data() + (row * std::size_t(repeat) + std::size_t(k)) * rowBytes +
              column * 4,
          palette[state.framebuffer[i] & 0x0F]);
    }
  }
}

}  // namespace frontend
