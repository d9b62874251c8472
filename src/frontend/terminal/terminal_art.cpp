#include "frontend/terminal/terminal_art.h"

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "frontend/terminal/terminal_graphics.h"
#include "platform/stroked_font.h"

namespace frontend {
using pc::DrawnText;
using pc::GraphicsState;
using pc::LayoutStrokedText;
using pc::PixelBox;
using pc::ScaleForSize;
using pc::ScaleUnits;
using pc::StrokeFont;
namespace gfx = pc::gfx;

namespace {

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

PixelBox Union(const PixelBox& a, const PixelBox& b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int left = std::min(a.left, b.left);
  const int top = std::min(a.top, b.top);
  const int right = std::max(a.left + a.width, b.left + b.width);
  const int bottom = std::max(a.top + a.height, b.top + b.height);
  return {left, top, right - left, bottom - top};
}

bool IsBlank(char c) {
  return c == ' ';
}

// The stroked font a text was drawn in; nullptr for the bitmap font.
const StrokeFont* FontOf(const GraphicsState& state, const DrawnText& text) {
  if (text.font <= gfx::kDefaultFont || text.font >= static_cast<int>(state.fonts.size())) {
    return nullptr;
  }
  return state.fonts[static_cast<std::size_t>(text.font)].get();
}

// The text's box together with the pixels its strokes reach.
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

// The page's lines without its texts.
IndexedImage LinesOf(const GraphicsState& state) {
  IndexedImage page{state.width, state.height, state.framebuffer};
  for (const DrawnText& text : state.texts) EraseText(state, text, page);
  return page;
}

// The middle pixels of thick lines (the data and the axes, drawn 3 pixels wide): those with
// their own colour above, below, left and right. A thin line has it on two sides only; where
// two thin lines of one colour cross, one pixel has it on all four.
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

// Which cells of `columns` x `rows` hold a piece of a thick line: those with two of its middle
// pixels or more (a crossing of thin lines has one), and those its edges reach from them.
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

// Pixels from the box's left edge to where the text's character `index` starts (horizontal).
int OffsetOf(const GraphicsState& state, const DrawnText& text, std::size_t index) {
  const std::string_view before = std::string_view(text.text).substr(0, index);
  if (const StrokeFont* font = FontOf(state, text)) {
    return ScaleUnits(font->Advance(before), ScaleForSize(text.font, text.size));
  }
  return 8 * std::max(text.size, 1) * static_cast<int>(index);
}

bool OffThePage(const GraphicsState& state, const PixelBox& box) {
  return box.width <= 0 || box.height <= 0 || box.left + box.width <= 0 ||
         box.top + box.height <= 0 || box.left >= state.width || box.top >= state.height;
}

bool SingleCharacter(const DrawnText& t) {
  return t.text.size() == 1 && t.direction == gfx::kHorizontal;
}

// Whether `next` continues a run whose previous character is `last`, the run's pitch so far
// being `pitch` (0 before its second character).
bool Continues(const DrawnText& last, const DrawnText& next, int pitch, int columns, int width) {
  if (!SingleCharacter(next) || next.y != last.y || next.font != last.font ||
      next.size != last.size || next.colour != last.colour) {
    return false;
  }
  const int step = next.x - last.x;
  if (step <= 0) return false;
  if (pitch != 0) return step == pitch;
  // No larger than a character cell: the font's (its cell height) or the terminal's.
  const bool withinFontCell = step <= std::max(last.box.height, next.box.height);
  const bool withinTerminalCell = std::int64_t{step} * columns <= width;
  return withinFontCell || withinTerminalCell;
}

// Where a text may be written.
struct Grid {
  int columns = 0;
  int rows = 0;
  std::vector<int> owner;   // index of the text written in a cell, -1 for none
  std::vector<bool> thick;  // a cell holding a piece of a thick line (data, axes)
  bool avoidThick = true;   // whether a text keeps off those cells

  bool Blocked(int row, int column) const {
    return avoidThick && Inside(row, column) &&
           thick[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
  bool Inside(int row, int column) const {
    return row >= 0 && row < rows && column >= 0 && column < columns;
  }
  int Owner(int row, int column) const {
    if (!Inside(row, column)) return -1;
    return owner[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
  void Take(int row, int column, int index) {
    owner[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
          static_cast<std::size_t>(column)] = index;
  }
};

// Whether `length` cells from (row, column) along the row or down the column are free of other
// texts, with a free cell (or the page's edge) at each end and, for a column, on either side.
bool Free(const Grid& grid, int row, int column, int length, bool down, bool spaced) {
  const int pad = spaced ? 1 : 0;
  if (!down) {
    for (int c = column - pad; c < column + length + pad; ++c) {
      if (grid.Owner(row, c) >= 0) return false;
    }
    for (int c = column; c < column + length; ++c) {
      if (grid.Blocked(row, c)) return false;
    }
    return true;
  }
  for (int r = row - pad; r < row + length + pad; ++r) {
    if (grid.Owner(r, column) >= 0) return false;
  }
  for (int r = row; r < row + length; ++r) {
    if (grid.Blocked(r, column)) return false;
  }
  if (spaced) {
    for (int r = row; r < row + length; ++r) {
      if (grid.Owner(r, column - 1) >= 0 || grid.Owner(r, column + 1) >= 0) return false;
    }
  }
  return true;
}

// The free place nearest to (row, column) for a text of `length` cells, its first character's
// row limited to `firstRow` ... `lastRow`; distances weighed in page pixels, ties going to
// the smaller move across rows, then along them, then up and left. False when there is none.
bool Nearest(const Grid& grid, int row, int column, int length, bool down, bool spaced,
             int firstRow, int lastRow, double rowPixels, double columnPixels, int& outRow,
             int& outColumn) {
  const int maxColumn = down ? grid.columns - 1 : grid.columns - length;
  const int maxRow = down ? grid.rows - length : grid.rows - 1;
  firstRow = std::max(firstRow, 0);
  lastRow = std::min(lastRow, maxRow);
  struct Key {
    double cost;
    int rows;
    int columns;
    auto operator<=>(const Key&) const = default;
  };
  Key best{std::numeric_limits<double>::infinity(), 0, 0};
  bool found = false;
  for (int r = firstRow; r <= lastRow; ++r) {
    const double rowCost = std::abs(r - row) * rowPixels;
    if (rowCost > best.cost) continue;
    for (int c = 0; c <= maxColumn; ++c) {
      const Key key{rowCost + std::abs(c - column) * columnPixels, std::abs(r - row),
                    std::abs(c - column)};
      if (!(key < best) || !Free(grid, r, c, length, down, spaced)) continue;
      best = key;
      outRow = r;
      outColumn = c;
      found = true;
    }
  }
  return found;
}

std::vector<ArtText> PlaceCroppedTexts(const GraphicsState& state, int columns, int rows);

}  // namespace

// The page without the empty rows below everything drawn, a few rows of margin kept, when all
// of it lies in the top 200 rows of a taller page: a layout made for CGA's 200 rows fills only
// the top of a taller mode.
GraphicsState ArtPage(const GraphicsState& state) {
  constexpr int kMargin = 4;
  constexpr int kLayoutRows = 200;
  if (state.width <= 0 || state.height <= 0 ||
      state.framebuffer.size() <
          static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height)) {
    return state;
  }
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
  return out;
}

std::vector<ArtText> JoinTexts(const GraphicsState& state, int columns) {
  std::vector<ArtText> out;
  if (columns <= 0 || state.width <= 0 || state.height <= 0) return out;
  const std::vector<DrawnText>& texts = state.texts;
  std::size_t i = 0;
  while (i < texts.size()) {
    std::size_t end = i + 1;
    int pitch = 0;
    if (SingleCharacter(texts[i])) {
      while (end < texts.size() &&
             Continues(texts[end - 1], texts[end], pitch, columns, state.width)) {
        pitch = texts[end].x - texts[end - 1].x;
        ++end;
      }
    }
    ArtText art;
    art.colour = static_cast<std::uint8_t>(texts[i].colour & 0x0F);
    art.vertical = texts[i].direction == gfx::kVertical;
    int left = 0;  // the first written character's left edge, for horizontal texts
    if (end - i > 1) {
      std::string run;
      for (std::size_t k = i; k < end; ++k) run += texts[k].text;
      const std::size_t first = run.find_first_not_of(' ');
      if (first != std::string::npos) {
        const std::size_t last = run.find_last_not_of(' ');
        art.text = run.substr(first, last - first + 1);
        for (std::size_t k = i + first; k <= i + last; ++k) {
          if (IsBlank(texts[k].text[0])) continue;
          art.box = Union(art.box, texts[k].box);
        }
        left = texts[i + first].box.left;
      }
    } else {
      const DrawnText& t = texts[i];
      const std::size_t first = t.text.find_first_not_of(' ');
      if (first != std::string::npos) {
        const std::size_t last = t.text.find_last_not_of(' ');
        art.text = t.text.substr(first, last - first + 1);
        art.box = t.box;
        left = t.box.left + (art.vertical ? 0 : OffsetOf(state, t, first));
      }
    }
    i = end;
    if (art.text.empty() || OffThePage(state, art.box)) continue;
    // Where the first written character starts: kept in the box's left edge.
    art.column = static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{left} * columns / state.width, 0, columns - 1));
    out.push_back(std::move(art));
  }
  return out;
}

std::vector<ArtText> PlaceTexts(const GraphicsState& state, int columns, int rows) {
  return PlaceCroppedTexts(ArtPage(state), columns, rows);
}

namespace {

std::vector<ArtText> PlaceCroppedTexts(const GraphicsState& state, int columns, int rows) {
  std::vector<ArtText> texts = JoinTexts(state, columns);
  if (texts.empty() || rows <= 0) return texts;
  const auto toRow = [&](std::int64_t y) {
    return static_cast<int>(std::clamp<std::int64_t>(y * rows / state.height, 0, rows - 1));
  };
  const auto toColumn = [&](std::int64_t x) {
    return static_cast<int>(std::clamp<std::int64_t>(x * columns / state.width, 0, columns - 1));
  };
  const double rowPixels = static_cast<double>(state.height) / rows;
  const double columnPixels = static_cast<double>(state.width) / columns;
  Grid grid{
      columns, rows,
      std::vector<int>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), -1),
      ThickCells(ThickPixels(LinesOf(state)), columns, rows)};
  // Horizontal texts first, in drawing order, then the vertical ones: a vertical title has the
  // most freedom of where it goes.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!texts[k].vertical) order.push_back(k);
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].vertical) order.push_back(k);
  }
  for (const std::size_t k : order) {
    ArtText& t = texts[k];
    const int r0 = toRow(t.box.top);
    const int r1 = toRow(std::int64_t{t.box.top} + t.box.height - 1);
    const int c0 = toColumn(t.box.left);
    int length = static_cast<int>(t.text.size());
    bool placed = false;
    if (t.vertical && length <= r1 - r0 + 1) {
      // Up a column within the rows of its box, as near its bottom as it can: it reads upwards
      // as drawn, the first character lowest.
      int top = 0;
      for (const bool spaced : {true, false}) {
        placed = Nearest(grid, r1 - length + 1, c0, length, true, spaced, r0, r1 - length + 1,
                         rowPixels, columnPixels, top, t.column);
        if (placed) break;
      }
      t.up = placed;
      if (placed) t.row = top + length - 1;
    }
    if (!placed) {
      if (length > columns) {
        length = columns;
        t.clipped = true;
      }
      // Along a row: a horizontal text on its box's middle row from its first character's
      // column, a vertical one on its box's top row from its box's left column.
      const int row = t.vertical ? r0 : (r0 + r1) / 2;
      const int column = std::min(t.vertical ? c0 : t.column, columns - length);
      // A vertical text stays in the rows of its box, beside its graph, where it can.
      struct Attempt {
        int firstRow;
        int lastRow;
        bool spaced;
      };
      const std::array<Attempt, 3> attempts = {
          {{t.vertical ? r0 : 0, t.vertical ? r1 : rows - 1, true},
           {0, rows - 1, true},
           {0, rows - 1, false}}};
      // Off the thick lines where there is room, else over them rather than over a text.
      for (const bool avoid : {true, false}) {
        grid.avoidThick = avoid;
        for (const Attempt& a : attempts) {
          placed = Nearest(grid, row, column, length, false, a.spaced, a.firstRow, a.lastRow,
                           rowPixels, columnPixels, t.row, t.column);
          if (placed) break;
        }
        if (placed) break;
      }
      grid.avoidThick = true;
      if (!placed) {
        t.row = row;
        t.column = column;
        t.collision = true;
      }
    }
    for (int n = 0; n < length; ++n) {
      grid.Take(t.up ? t.row - n : t.row, t.up ? t.column : t.column + n, static_cast<int>(k));
    }
  }
  return texts;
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
  if (state.width <= 0 || state.height <= 0 ||
      state.framebuffer.size() <
          static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height)) {
    return cells;
  }
  const auto at = [&](int row, int column) {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(column);
  };
  // The lines without the texts' strokes: the texts are written as characters instead.
  const IndexedImage page = LinesOf(state);
  // The dots of thick lines, drawn bolder than the thin grid so that the data stands out
  // without colour too.
  const IndexedImage thickDots = ScaleImage(ThickPixels(page), columns * 2, rows * 4);
  // Where lines of several colours share a dot or a cell, the one drawn last shows, as on the
  // page: a curve crossing the grid stays the curve's colour.
  const IndexedImage dots = ScaleImage(page, columns * 2, rows * 4, &state.colourDrawn);
  // Braille dot k of a cell: column k / 4 ... as the Unicode pattern numbers them.
  static constexpr std::array<std::array<unsigned, 4>, 2> kDotBit = {
      {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      std::array<int, 16> counts{};
      unsigned bits = 0;
      unsigned thickBits = 0;
      for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 4; ++dy) {
          const std::size_t i =
              static_cast<std::size_t>(row * 4 + dy) * static_cast<std::size_t>(dots.width) +
              static_cast<std::size_t>(column * 2 + dx);
          const std::uint8_t p = dots.pixels[i];
          if (p == 0) continue;
          const unsigned bit = kDotBit[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)];
          bits |= bit;
          if (thickDots.pixels[i] != 0) thickBits |= bit;
          ++counts[p];
        }
      }
      if (bits == 0) continue;
      if (thickBits != 0) bits |= Bolder(thickBits);
      std::size_t best = 0;
      for (std::size_t c = 1; c < counts.size(); ++c) {
        if (counts[c] > 0 && (best == 0 || state.colourDrawn[c] > state.colourDrawn[best])) {
          best = c;
        }
      }
      ArtCell& cell = cells[at(row, column)];
      cell.glyph = braille ? static_cast<char32_t>(0x2800 + bits)
                           : (thickBits != 0 ? AsciiThickShape(thickBits) : AsciiShape(bits));
      cell.fg = static_cast<std::uint8_t>(best);
    }
  }

  const std::vector<ArtText> texts = PlaceCroppedTexts(state, columns, rows);
  std::vector<bool> lettered(cells.size(), false);
  for (const ArtText& t : texts) {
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
  // A cell of lines between two texts on a row is left blank: its shape there would read as a
  // character joining them. ASCII shapes (- | #) read as characters next to any text, so there
  // the cells at both ends of a text are blank.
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
  return cells;
}

}  // namespace frontend
