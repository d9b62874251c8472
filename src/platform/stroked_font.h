// Stroked fonts of the graphics library: glyphs made of polylines, scaled and laid out as text.
//
// The glyphs are the Hershey vector fonts (see data/NOTICE-fonts), converted at build time by
// scripts/make_fonts.py into font-file texts that are linked into the platform and also written
// as font files.
//
// Font-file format ("TORVA-FONT 1"): ASCII text, one record a line, lines ending in LF (a CR
// before the LF is allowed, the last line's LF may be missing), tokens separated by single or
// repeated blanks:
//
//   TORVA-FONT 1
//   name <1 to 32 characters from 21h to 7Eh>
//   cell <top> <bottom>                       top < bottom
//   glyph <code> <left> <right>               left <= right; codes 32 to 126, each once, rising
//   stroke <x> <y> [<x> <y> ...]              a polyline of 1 to 256 points of the glyph above
//   ...
//   end
//
// Coordinates are font units, x to the right, y downwards, all from -128 to 127. `cell` gives the
// top and bottom of the character cell; a glyph's `left` and `right` are its bounds, and
// right - left is its advance. A glyph has at most 64 strokes; a one-point stroke is a dot.
// Nothing but blank lines may follow `end`. Anything else makes the whole file invalid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

inline constexpr int kFirstGlyphCode = 32;
inline constexpr int kLastGlyphCode = 126;
inline constexpr int kGlyphCount = kLastGlyphCode - kFirstGlyphCode + 1;
inline constexpr std::size_t kMaxFontFileBytes = std::size_t{256} * 1024;
inline constexpr std::size_t kMaxStrokePoints = 256;
inline constexpr std::size_t kMaxGlyphStrokes = 64;

struct FontPoint {
  int x = 0;
  int y = 0;
  bool operator==(const FontPoint&) const = default;
};

struct StrokeGlyph {
  int left = 0;
  int right = 0;
  std::vector<std::vector<FontPoint>> strokes;
  int Advance() const { return right - left; }
  bool operator==(const StrokeGlyph&) const = default;
};

struct StrokeFont {
  std::string name;
  int top = 0;
  int bottom = 0;
  std::array<StrokeGlyph, kGlyphCount> glyphs;
  // Code page 437's superscript two (FDh): the font's "2" at 3/5 of its size, its top kept.
  StrokeGlyph superscriptTwo;

  // The glyph of `code`; FDh has superscriptTwo, other codes outside 32 to 126 the blank's
  // glyph.
  const StrokeGlyph& Glyph(unsigned char code) const;
  // Sum of the advances of the text's glyphs, in font units.
  int Advance(std::string_view text) const;
  bool operator==(const StrokeFont&) const = default;
};

// Parses a font-file text; nullopt when it breaks any rule of the format.
std::optional<StrokeFont> ParseFont(std::string_view text);
// Reads and parses a font file; nullopt when it cannot be read, is larger than
// kMaxFontFileBytes or is invalid.
std::optional<StrokeFont> ReadFontFile(const std::string& path);

// The font-file text of linked font `font` (1 triplex, 2 small, 3 sans serif, 4 gothic);
// "" for any other number. Generated at build time.
std::string_view LinkedFontText(int font);
// The linked font, parsed at its first use; nullptr for a number without linked data.
const StrokeFont* LinkedFontData(int font);

// Pixels per font unit: num / den.
struct StrokeScale {
  int num = 1;
  int den = 1;
};

// The scale of a font at a text size (sizes below 1 count as 1, above 10 as 10). Font 0, the
// bitmap font, is magnified n times; the stroked fonts scale by:
//
//   size:                     1    2    3    4    5    6    7    8    9    10
//   small (2), n / 16:       .06  .13  .19  .25  .31  .38  .44  .50  .56  .63
//   triplex (1), sans serif (3), gothic (4), (n + 1) / 7:
//                            .29  .43  .57  .71  .86  1.0  1.14 1.29 1.43 1.57
//
// The cells of these fonts are 32 units high, capitals 21, and a digit advances 20 units. So
// the small font at size 5 has a cell of 10 pixels, capitals of 7 and digits 6 pixels apart, and
// "Displacement (metres)" is 112 pixels long (135 at size 6); label characters drawn 8 pixels
// apart do not touch at sizes 5 and 6. The triplex at size 1 has a cell of 9 pixels and
// "Displacement" is 67 pixels long (100 at size 2).
StrokeScale ScaleForSize(int font, int size);

// units * num / den rounded to the nearest integer, halves upwards.
int ScaleUnits(int units, StrokeScale scale);

// A box of pixels: columns left to left + width - 1, rows top to top + height - 1.
struct PixelBox {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool Contains(int x, int y) const {
    return x >= left && x < left + width && y >= top && y < top + height;
  }
  bool operator==(const PixelBox&) const = default;
};

// Lays out `text` with its box's top-left corner at (x, y) and calls `segment` with the pixel
// end points of every stroke segment (a dot as a segment of length zero).
//
// Horizontal (direction 0): the text runs to the right; the cell's top lies on row y.
// Vertical (direction 1): the text is turned a quarter turn anticlockwise and reads upwards;
// its first character is at the bottom of the box, the cell's top lies on column x.
// Returns the box: along the text the rounded advance plus one, across it the rounded cell
// height plus one (the strokes may touch the far edges); an empty text has an empty box.
PixelBox LayoutStrokedText(const StrokeFont& font, StrokeScale scale, int direction, int x, int y,
                           std::string_view text,
                           const std::function<void(int, int, int, int)>& segment);

// The built-in 8 x 8 bitmap font (font 0): one byte a row, top row first, bit 7 the left column.
// Drawn once from the small font's glyphs; codes outside 32 to 126 are blank.
const std::array<std::uint8_t, 8>& BitmapGlyph(unsigned char code);

}  // namespace pc
