#include "frontend/terminal/terminal_art.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "frontend/terminal/terminal_art_detail.h"
#include "frontend/terminal/terminal_graphics.h"
#include "platform/stroked_font.h"

namespace frontend {
using pc::DrawnText;
using pc::GraphicsState;
using pc::LayoutStrokedText;
using pc::PixelBox;
using pc::ScaleForSize;
using pc::StrokeFont;
namespace gfx = pc::gfx;

namespace art {

double FloorOf(double x) {
  const auto whole = static_cast<double>(static_cast<long long>(x));  // towards zero
  return whole > x ? whole - 1 : whole;
}

PixelBox Union(const PixelBox& a, const PixelBox& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int left = std::min(a.left, b.left);
  const int top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

const StrokeFont* FontOf(const GraphicsState& state, const DrawnText& text) {
  if (text.font <= gfx::kDefaultFont || text.font >= static_cast<int>(state.fonts.size())) {
    return nullptr;
  }
  return state.fonts[static_cast<std::size_t>(text.font)].get();
}

PixelBox InkOf(const GraphicsState& state, const DrawnText& text) {
  const StrokeFont* font = FontOf(state, text);
  if (font == nullptr) return text.box;
  int left = std::numeric_limits<int>::max();
  int top = left;
  int right = std::numeric_limits<int>::min();
  int bottom = right;
  LayoutStrokedText(*font, ScaleForSize(text.font, text.size), text.direction, text.x, text.y,
                    text.text, [&](int ax, int ay, int bx, int by) {
                      left = std::min({left, ax, bx});
                      right = std::max({right, ax, bx});
                      top = std::min({top, ay, by});
                      bottom = std::max({bottom, ay, by});
                    });
  if (left > right) return text.box;
  return Union(text.box, PixelBox{left, top, right - left + 1, bottom - top + 1});
}

namespace {

// Takes the text out of `page`: every pixel of its colour in its box or under its strokes. What
// other colours show there stays; on a two-colour page that is nothing.
void EraseText(const GraphicsState& state, const DrawnText& text, IndexedImage& page) {
  const PixelBox ink = InkOf(state, text);
  const int right = std::min(ink.left + ink.width, page.width);
  const int bottom = std::min(ink.top + ink.height, page.height);
  for (int y = std::max(ink.top, 0); y < bottom; ++y) {
    std::uint8_t* row =
        page.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(page.width);
    for (int x = std::max(ink.left, 0); x < right; ++x) {
      if (row[x] == text.colour) row[x] = 0;
    }
  }
}

}  // namespace

IndexedImage LinesOf(const GraphicsState& state) {
  IndexedImage page{state.width, state.height, state.framebuffer};
  for (const DrawnText& text : state.texts) EraseText(state, text, page);
  return page;
}

IndexedImage ThickPixels(const IndexedImage& lines) {
  IndexedImage thick{lines.width, lines.height, std::vector<std::uint8_t>(lines.pixels.size(), 0)};
  const auto at = [&](int x, int y) {
    return lines.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(lines.width) +
                        static_cast<std::size_t>(x)];
  };
  for (int y = 1; y + 1 < lines.height; ++y) {
    for (int x = 1; x + 1 < lines.width; ++x) {
      const std::uint8_t p = at(x, y);
      if (p == 0 || at(x - 1, y) != p || at(x + 1, y) != p || at(x, y - 1) != p ||
          at(x, y + 1) != p) {
        continue;
      }
      thick.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(lines.width) +
                   static_cast<std::size_t>(x)] = 1;
    }
  }
  return thick;
}

std::vector<bool> ThickCells(const IndexedImage& thick, int columns, int rows) {
  const auto cellOf = [&](int x, int y) {
    return static_cast<std::size_t>(std::int64_t{y} * rows / thick.height) *
               static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(std::int64_t{x} * columns / thick.width);
  };
  const auto isThick = [&](int x, int y) {
    return thick.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(thick.width) +
                        static_cast<std::size_t>(x)] != 0;
  };
  std::vector<int> counts(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
  for (int y = 0; y < thick.height; ++y) {
    for (int x = 0; x < thick.width; ++x) {
      if (isThick(x, y)) ++counts[cellOf(x, y)];
    }
  }
  std::vector<bool> cells(counts.size(), false);
  for (int y = 1; y + 1 < thick.height; ++y) {
    for (int x = 1; x + 1 < thick.width; ++x) {
      if (!isThick(x, y) || counts[cellOf(x, y)] < 2) continue;
      for (int ny = y - 1; ny <= y + 1; ++ny) {
        for (int nx = x - 1; nx <= x + 1; ++nx) cells[cellOf(nx, ny)] = true;
      }
    }
  }
  return cells;
}

}  // namespace art

namespace {

using art::InkOf;
using art::IsFigure;
using art::LinesOf;
using art::ThickPixels;

// The character of a cell of ASCII art from its 2 x 4 dots (bit k as in a braille pattern).
char32_t AsciiShape(unsigned bits) {
  if (bits == 0) return U' ';
  const unsigned left = bits & 0x47;   // dots 1, 2, 3, 7
  const unsigned right = bits & 0xB8;  // dots 4, 5, 6, 8
  const bool oneColumn = left == 0 || right == 0;
  // Rows: dots 1/4, 2/5, 3/6, 7/8.
  int rowsUsed = 0;
  for (const unsigned mask : {0x09U, 0x12U, 0x24U, 0xC0U}) rowsUsed += (bits & mask) != 0;
  if (rowsUsed == 1) return U'-';
  if (oneColumn) return U'|';
  return U'#';
}

// Rows of a cell's dots: 1/4, 2/5, 3/6, 7/8.
constexpr std::array<unsigned, 4> kDotRows = {0x09U, 0x12U, 0x24U, 0xC0U};
constexpr unsigned kLeftDots = 0x47;   // dots 1, 2, 3, 7
constexpr unsigned kRightDots = 0xB8;  // dots 4, 5, 6, 8

// The dots of a thick line made two dots wide across its direction: a line across the cell
// (dots in both columns) gains the row below each dot (above, on the last row); a line down
// the cell gains the other column.
unsigned Bolder(unsigned bits) {
  unsigned out = bits;
  if ((bits & kLeftDots) != 0 && (bits & kRightDots) != 0) {
    for (std::size_t r = 0; r < kDotRows.size(); ++r) {
      if ((bits & kDotRows[r]) == 0) continue;
      const std::size_t next = r + 1 < kDotRows.size() ? r + 1 : r - 1;
      out |= kDotRows[next];
    }
    return out;
  }
  for (std::size_t r = 0; r < kDotRows.size(); ++r) {
    if ((bits & kDotRows[r]) != 0) out |= kDotRows[r];
  }
  return out;
}

// The ASCII character of a cell of a thick line: "=" across, "*" otherwise, unlike the thin
// grid's - | #.
char32_t AsciiThickShape(unsigned bits) {
  int rowsUsed = 0;
  for (const unsigned mask : kDotRows) rowsUsed += (bits & mask) != 0;
  const bool across = (bits & kLeftDots) != 0 && (bits & kRightDots) != 0;
  return across && rowsUsed <= 2 ? U'=' : U'*';
}

// Whether the page's framebuffer holds all of it.
bool HoldsPage(const GraphicsState& state) {
  return state.width > 0 && state.height > 0 &&
         state.framebuffer.size() >=
             static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height);
}

}  // namespace

// The page without the empty rows below everything drawn, a few rows of margin kept, when all
// of it lies in the top 200 rows of a taller page: a layout made for CGA's 200 rows fills only
// the top of a taller mode.
GraphicsState ArtPage(const GraphicsState& state) {
  constexpr int kMargin = 4;
  constexpr int kLayoutRows = 200;
  if (!HoldsPage(state)) return state;
  int last = -1;
  for (int y = state.height - 1; y >= 0 && last < 0; --y) {
    const auto* row = state.framebuffer.data() +
                      static_cast<std::size_t>(y) * static_cast<std::size_t>(state.width);
    if (std::any_of(row, row + state.width, [](std::uint8_t p) { return p != 0; })) last = y;
  }
  for (const DrawnText& t : state.texts) {
    if (t.text.find_first_not_of(' ') == std::string::npos) continue;
    const PixelBox ink = InkOf(state, t);
    if (ink.left >= state.width || ink.left + ink.width <= 0) continue;
    last = std::max(last, std::min(ink.top + ink.height - 1, state.height - 1));
  }
  const int height = last + 1 + kMargin;
  if (last < 0 || last >= kLayoutRows || height >= state.height) return state;
  GraphicsState out;
  out.graphicsMode = state.graphicsMode;
  out.width = state.width;
  out.height = height;
  out.colours = state.colours;
  out.background = state.background;
  out.colourDrawn = state.colourDrawn;
  out.fonts = state.fonts;
  out.texts = state.texts;
  out.framebuffer.assign(state.framebuffer.begin(),
                         state.framebuffer.begin() + static_cast<std::ptrdiff_t>(height) *
                                                         static_cast<std::ptrdiff_t>(state.width));
  if (state.inks.size() == state.framebuffer.size()) {
    out.inks.assign(state.inks.begin(),
                    state.inks.begin() + static_cast<std::ptrdiff_t>(height) *
                                             static_cast<std::ptrdiff_t>(state.width));
  }
  return out;
}

std::pair<int, int> ArtSize(const GraphicsState& state, int columns, int rows, int cellWidth,
                            int cellHeight) {
  if (columns <= 0 || rows <= 0) return {0, 0};
  const GraphicsState view = ArtPage(state);
  if (IsFigure(view)) return {columns, rows};
  cellWidth = std::max(cellWidth, 1);
  cellHeight = std::max(cellHeight, 1);
  const auto [shapeWidth, shapeHeight] = PageShape(view.width, view.height);
  const auto [width, height] =
      FitShape(columns * cellWidth, rows * cellHeight, shapeWidth, shapeHeight);
  return {std::clamp(width / cellWidth, 1, columns), std::clamp(height / cellHeight, 1, rows)};
}

std::vector<ArtKind> ArtKinds(const GraphicsState& pageState, int columns, int rows) {
  const GraphicsState state = ArtPage(pageState);
  std::vector<ArtKind> kinds;
  if (columns <= 0 || rows <= 0) return kinds;
  kinds.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), ArtKind::kEmpty);
  if (!HoldsPage(state)) return kinds;
  if (!IsFigure(state)) {
    const IndexedImage lines = ScaleImage(LinesOf(state), columns, rows);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (lines.pixels[i] != 0) kinds[i] = ArtKind::kLines;
    }
    return kinds;
  }
  const art::FigureCells cells = art::ClassifyFigure(
      state, columns, rows, art::MakeWarp(state, JoinTexts(state, columns), columns));
  for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = art::KindOf(cells.flags[i]);
  return kinds;
}

namespace {

// The dots of cell (row, column) of a page's lines: which are set, which of them belong to
// thick lines, and the colour of the cell's dots that was drawn last.
struct CellDots {
  unsigned bits = 0;
  unsigned thickBits = 0;
  std::uint8_t colour = 0;
};

CellDots DotsOf(const IndexedImage& dots, const IndexedImage& thickDots, const GraphicsState& state,
                int row, int column) {
  // Braille dot k of a cell: column k / 4 ... as the Unicode pattern numbers them.
  static constexpr std::array<std::array<unsigned, 4>, 2> kDotBit = {
      {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
  CellDots out;
  std::array<int, 16> counts{};
  for (int dx = 0; dx < 2; ++dx) {
    for (int dy = 0; dy < 4; ++dy) {
      const std::size_t i =
          static_cast<std::size_t>(row * 4 + dy) * static_cast<std::size_t>(dots.width) +
          static_cast<std::size_t>(column * 2 + dx);
      const std::uint8_t p = dots.pixels[i];
      if (p == 0) continue;
      const unsigned bit = kDotBit[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)];
      out.bits |= bit;
      if (thickDots.pixels[i] != 0) out.thickBits |= bit;
      ++counts[p];
    }
  }
  std::size_t best = 0;
  for (std::size_t c = 1; c < counts.size(); ++c) {
    if (counts[c] > 0 && (best == 0 || state.colourDrawn[c] > state.colourDrawn[best])) best = c;
  }
  out.colour = static_cast<std::uint8_t>(best);
  return out;
}

// The lines of a page that is no figure as braille patterns or ASCII shapes, without the texts'
// strokes (the texts are written as characters instead).
void RenderLineCells(const GraphicsState& state, int columns, int rows, bool braille,
                     std::vector<ArtCell>& cells) {
  const IndexedImage page = LinesOf(state);
  // The dots of thick lines, drawn bolder than the thin grid so that the data stands out
  // without colour too.
  const IndexedImage thickDots = ScaleImage(ThickPixels(page), columns * 2, rows * 4);
  // Where lines of several colours share a dot or a cell, the one drawn last shows, as on the
  // page: a curve crossing the grid stays the curve's colour.
  const IndexedImage dots = ScaleImage(page, columns * 2, rows * 4, &state.colourDrawn);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      CellDots d = DotsOf(dots, thickDots, state, row, column);
      if (d.bits == 0) continue;
      if (d.thickBits != 0) d.bits |= Bolder(d.thickBits);
      ArtCell& cell = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                            static_cast<std::size_t>(column)];
      cell.glyph = braille ? static_cast<char32_t>(0x2800 + d.bits)
                           : (d.thickBits != 0 ? AsciiThickShape(d.thickBits) : AsciiShape(d.bits));
      cell.fg = d.colour;
    }
  }
}

// Writes the placed texts with `glyphs` over the cells. A cell of lines between two texts on a
// row is left blank: its shape there would read as a character joining them. ASCII shapes
// (- | #) read as characters next to any text, so there the cells at both ends of a text are
// blank.
void WriteTexts(const GraphicsState& state, int columns, int rows, const GlyphTable& glyphs,
                bool braille, std::vector<ArtCell>& cells) {
  const std::uint8_t background = static_cast<std::uint8_t>(state.background & 0x0F);
  const auto at = [&](int row, int column) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(column);
  };
  std::vector<bool> lettered(cells.size(), false);
  for (const ArtText& t : art::PlaceCroppedTexts(state, columns, rows)) {
    const int length = t.clipped ? columns : static_cast<int>(t.text.size());
    for (int n = 0; n < length; ++n) {
      const int r = t.up ? t.row - n : t.row;
      const int c = t.up ? t.column : t.column + n;
      cells[at(r, c)] =
          ArtCell{glyphs[static_cast<std::uint8_t>(t.text[static_cast<std::size_t>(n)])], t.colour,
                  background};
      lettered[at(r, c)] = true;
    }
  }
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (lettered[at(r, c)]) continue;
      const bool left = c > 0 && lettered[at(r, c - 1)];
      const bool right = c + 1 < columns && lettered[at(r, c + 1)];
      if ((left && right) || (!braille && (left || right))) {
        cells[at(r, c)] = ArtCell{U' ', 15, background};
      }
    }
  }
}

}  // namespace

std::vector<ArtCell> RenderCharArt(const GraphicsState& pageState, int columns, int rows,
                                   const GlyphTable& glyphs, bool braille) {
  const GraphicsState state = ArtPage(pageState);
  std::vector<ArtCell> cells;
  if (columns <= 0 || rows <= 0) return cells;
  const std::uint8_t background = static_cast<std::uint8_t>(state.background & 0x0F);
  cells.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows),
               ArtCell{U' ', 15, background});
  if (!HoldsPage(state)) return cells;
  if (IsFigure(state)) {
    art::RenderFigureCells(state, columns, rows, braille, cells);
  } else {
    RenderLineCells(state, columns, rows, braille, cells);
  }
  WriteTexts(state, columns, rows, glyphs, braille, cells);
  return cells;
}

}  // namespace frontend
