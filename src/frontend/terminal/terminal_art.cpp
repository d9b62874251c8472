#include "frontend/terminal/terminal_art.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// floor(x) for a cell position, without the C maths library (a call into libm maps all of it at
// every start). Precondition: |x| well inside the long long range.
double FloorOf(double x) {
  const auto whole = static_cast<double>(static_cast<long long>(x));  // towards zero
  return whole > x ? whole - 1 : whole;
}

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
  std::vector<bool> thick;  // a cell holding a piece of a thick line (data, axes) or a frame
  std::vector<bool> hard;   // a cell of the data or a marked point: kept free but as a last resort
  bool avoidThick = true;   // whether a text keeps off the thick cells
  bool avoidHard = true;    // and off the hard ones

  bool Blocked(int row, int column) const {
    if (!Inside(row, column)) return false;
    const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                          static_cast<std::size_t>(column);
    return (avoidThick && thick[i]) || (avoidHard && !hard.empty() && hard[i]);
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
// texts, with `pad` free cells (or the page's edge) at each end and, for a column, a free cell
// on either side.
bool Free(const Grid& grid, int row, int column, int length, bool down, int pad) {
  const bool spaced = pad > 0;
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

// The free place nearest to (row, column) for a text of `length` cells (and the line of
// `belowLength` cells under it, for a block), its first character's row limited to `firstRow`
// ... `lastRow`; distances weighed in page pixels, ties going to the smaller move across rows,
// then along them, then up and left. False when there is none.
bool Nearest(const Grid& grid, int row, int column, int length, bool down, int pad, int firstRow,
             int lastRow, double rowPixels, double columnPixels, int& outRow, int& outColumn,
             int belowLength = 0, double exactRow = -1) {
  // Rows are weighed from where the text's middle falls in its row, so that of two rows as
  // near, the one on its side is taken.
  if (exactRow < 0) exactRow = row + 0.5;
  const int maxColumn = down ? grid.columns - 1 : grid.columns - length;
  const int maxRow = down ? grid.rows - length : grid.rows - 1 - (belowLength > 0 ? 1 : 0);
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
    const double rowCost = std::fabs(r + 0.5 - exactRow) * rowPixels;
    if (rowCost > best.cost) continue;
    for (int c = 0; c <= maxColumn; ++c) {
      const Key key{rowCost + std::abs(c - column) * columnPixels, std::abs(r - row),
                    std::abs(c - column)};
      if (!(key < best) || !Free(grid, r, c, length, down, pad)) continue;
      // The next line of a block, on the row below from the same column.
      if (belowLength > 0 &&
          (c + belowLength > grid.columns || !Free(grid, r + 1, c, belowLength, false, pad))) {
        continue;
      }
      best = key;
      outRow = r;
      outColumn = c;
      found = true;
    }
  }
  return found;
}

// Whether the page tells what its lines stand for (a figure of frames and data): some pixel of
// a frame's ink.
bool IsFigure(const GraphicsState& state) {
  return state.inks.size() == state.framebuffer.size() &&
         std::find(state.inks.begin(), state.inks.end(), gfx::Ink::kFrame) != state.inks.end();
}

// Where the page's columns go across the picture: evenly, or, on a figure, the columns left and
// right of its lines squeezed to what their texts need, so that the frames take the rest of the
// window's width (texts are written a character a cell whatever their size in pixels).
struct Warp {
  int width = 1;  // of the page
  int columns = 1;
  bool on = false;
  int left = 0;  // first and last column of the lines
  int right = 0;
  double leftCells = 0;  // cells for the columns before `left` and after `right`
  double rightCells = 0;
  // The picture's column coordinate (in cells, fractional) of page column x.
  double operator()(double x) const {
    if (!on) return x * columns / width;
    if (x < left) return x / left * leftCells;
    if (x > right) {
      return columns - rightCells + (x - right) / std::max(1, width - right) * rightCells;
    }
    return leftCells + (x - left) / std::max(1, right - left) * (columns - leftCells - rightCells);
  }
  int Column(double x) const {
    return std::clamp(static_cast<int>(FloorOf((*this)(x))), 0, columns - 1);
  }
};

Warp MakeWarp(const GraphicsState& state, const std::vector<ArtText>& texts, int columns) {
  Warp w;
  w.width = std::max(state.width, 1);
  w.columns = std::max(columns, 1);
  if (!IsFigure(state)) return w;
  int left = state.width;
  int right = -1;
  for (int y = 0; y < state.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(state.width);
    for (int x = 0; x < state.width; ++x) {
      const gfx::Ink ink = state.inks[row + static_cast<std::size_t>(x)];
      if (ink == gfx::Ink::kPlain || state.framebuffer[row + static_cast<std::size_t>(x)] == 0) {
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  if (right <= left) return w;
  // The longest horizontal text wholly beside the lines on each side, and a cell for each
  // vertical one, with a blank cell to the lines.
  int leftNeed = 0;
  int verticals = 0;
  int rightNeed = 0;
  for (const ArtText& t : texts) {
    const int length = static_cast<int>(t.text.size());
    if (t.box.left + t.box.width <= left) {
      if (t.vertical) {
        ++verticals;
      } else {
        leftNeed = std::max(leftNeed, length);
      }
    } else if (t.box.left > right && !t.vertical) {
      rightNeed = std::max(rightNeed, length);
    }
  }
  // Vertical titles side by side count once each, beside the labels.
  leftNeed += std::min(verticals, 2) * 2 + 2;
  rightNeed += 2;
  const double evenLeft = static_cast<double>(left) * columns / state.width;
  const double evenRight = static_cast<double>(state.width - right) * columns / state.width;
  // Never wider than the even share, and only where the lines keep most of the width.
  w.leftCells = std::min<double>(leftNeed, evenLeft);
  w.rightCells = std::min<double>(rightNeed, evenRight);
  if (w.leftCells + w.rightCells > columns / 2.0) return w;
  w.on = true;
  w.left = left;
  w.right = right;
  return w;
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
    art.left = left;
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

// What the cells of a figure hold, from the inks of its pixels (the texts taken out).
enum CellFlag : std::uint16_t {
  kDataCell = 1,          // the middle of a line of the data passes through it
  kFrameAcross = 2,       // a frame's line runs across it
  kFrameDown = 4,         // a frame's line runs down it
  kGridCell = 8,          // a grid line
  kShadeAboveCell = 16,   // shading above zero
  kShadeBelowCell = 32,   // shading below zero
  kMarkCell = 64,         // a marked point
  kPredictionCell = 128,  // a predicted point
  kDataInkCell = 256,     // some pixel of a line of the data, middle or not
};
constexpr std::size_t kFlagKinds = 9;

struct FigureCells {
  int columns = 0;
  int rows = 0;
  std::vector<std::uint16_t> flags;
  // The colour of each kind in each cell (as drawn last), by flag bit.
  std::vector<std::array<std::uint8_t, kFlagKinds>> colours;
  std::vector<std::uint8_t> gridDots;  // braille dots of the grid
  std::size_t At(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
           static_cast<std::size_t>(column);
  }
};

std::size_t FlagIndex(std::uint16_t flag) {
  std::size_t i = 0;
  while ((flag >> i) != 1U) ++i;
  return i;
}

FigureCells ClassifyFigure(const GraphicsState& state, int columns, int rows, const Warp& warp) {
  FigureCells cells;
  cells.columns = columns;
  cells.rows = rows;
  const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  cells.flags.assign(count, 0);
  cells.colours.assign(count, {});
  cells.gridDots.assign(count, 0);
  const IndexedImage lines = LinesOf(state);
  const int w = state.width;
  const int h = state.height;
  const auto ink = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return gfx::Ink::kPlain;
    const std::size_t i =
        static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
    return lines.pixels[i] == 0 ? gfx::Ink::kPlain : state.inks[i];
  };
  // The middle pixels of the data's thick lines.
  IndexedImage data{w, h, std::vector<std::uint8_t>(lines.pixels.size(), 0)};
  for (std::size_t i = 0; i < lines.pixels.size(); ++i) {
    if (state.inks[i] == gfx::Ink::kData) data.pixels[i] = lines.pixels[i];
  }
  const IndexedImage middles = ThickPixels(data);
  static constexpr std::array<std::array<std::uint8_t, 4>, 2> kDotBit = {
      {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};
  for (int y = 0; y < h; ++y) {
    const int row = static_cast<int>(std::int64_t{y} * rows / h);
    const int dotRow = static_cast<int>(std::int64_t{y} * rows * 4 / h % 4);
    for (int x = 0; x < w; ++x) {
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      const std::uint8_t p = lines.pixels[i];
      if (p == 0) continue;
      const double at = warp(x);
      const int column = std::clamp(static_cast<int>(FloorOf(at)), 0, columns - 1);
      const std::size_t c = cells.At(row, column);
      std::uint16_t flag = 0;
      switch (state.inks[i]) {
        case gfx::Ink::kData:
          flag = kDataInkCell;
          if (middles.pixels[i] != 0) flag |= kDataCell;
          break;
        case gfx::Ink::kFrame: {
          // On a run of five frame pixels along the row, or down the column (a thick line is
          // three across, and a corner ends both runs).
          const auto run = [&](int dx, int dy) {
            int length = 1;
            for (int d = 1; d < 5 && ink(x + d * dx, y + d * dy) == gfx::Ink::kFrame; ++d) ++length;
            for (int d = 1; d < 5 && ink(x - d * dx, y - d * dy) == gfx::Ink::kFrame; ++d) ++length;
            return length >= 5;
          };
          // A thick line counts by its middle pixels only, so that it takes one row (column).
          const bool above = ink(x, y - 1) == gfx::Ink::kFrame;
          const bool under = ink(x, y + 1) == gfx::Ink::kFrame;
          const bool before = ink(x - 1, y) == gfx::Ink::kFrame;
          const bool after = ink(x + 1, y) == gfx::Ink::kFrame;
          const bool across = run(1, 0) && above == under;
          const bool down = run(0, 1) && before == after;
          if (across) flag |= kFrameAcross;
          if (down) flag |= kFrameDown;
          break;
        }
        case gfx::Ink::kGrid: {
          flag = kGridCell;
          const int dotColumn = std::clamp(static_cast<int>((at - FloorOf(at)) * 2), 0, 1);
          cells.gridDots[c] |=
              kDotBit[static_cast<std::size_t>(dotColumn)][static_cast<std::size_t>(dotRow)];
          break;
        }
        case gfx::Ink::kShadeAbove:
          flag = kShadeAboveCell;
          break;
        case gfx::Ink::kShadeBelow:
          flag = kShadeBelowCell;
          break;
        case gfx::Ink::kMark:
          flag = kMarkCell;
          break;
        case gfx::Ink::kPrediction:
          flag = kPredictionCell;
          break;
        case gfx::Ink::kPlain:
          break;
      }
      for (std::uint16_t bit = 1; bit <= kDataInkCell; bit = static_cast<std::uint16_t>(bit << 1)) {
        if ((flag & bit) != 0) cells.colours[c][FlagIndex(bit)] = p;
      }
      cells.flags[c] |= flag;
    }
  }
  return cells;
}

std::vector<ArtText> PlaceCroppedTexts(const GraphicsState& state, int columns, int rows) {
  std::vector<ArtText> texts = JoinTexts(state, columns);
  if (texts.empty() || rows <= 0) return texts;
  const bool figure = IsFigure(state);
  const Warp warp = MakeWarp(state, texts, columns);
  const auto toRow = [&](std::int64_t y) {
    return static_cast<int>(std::clamp<std::int64_t>(y * rows / state.height, 0, rows - 1));
  };
  const auto toColumn = [&](std::int64_t x) { return warp.Column(static_cast<double>(x)); };
  const double rowPixels = static_cast<double>(state.height) / rows;
  const double columnPixels = static_cast<double>(state.width) / columns;
  Grid grid{
      columns,
      rows,
      std::vector<int>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), -1),
      {},
      {}};
  if (figure) {
    // On a figure, texts keep off the frames where they can and off the data and the marked
    // points but as a last resort.
    const FigureCells cells = ClassifyFigure(state, columns, rows, warp);
    grid.thick.assign(cells.flags.size(), false);
    grid.hard.assign(cells.flags.size(), false);
    for (std::size_t i = 0; i < cells.flags.size(); ++i) {
      grid.thick[i] = (cells.flags[i] & (kFrameAcross | kFrameDown)) != 0;
      grid.hard[i] = (cells.flags[i] & (kDataInkCell | kMarkCell | kPredictionCell)) != 0;
    }
    // A text beside the lines on their left ends in the cell of its right edge (labels are
    // right-aligned to an axis there, and a character takes more room than its pixels).
    for (ArtText& t : texts) {
      if (t.vertical) continue;
      t.column = toColumn(t.left);
      const int right = t.box.left + t.box.width - 1;
      if (warp.on && right < warp.left) {
        t.column = std::max(0, toColumn(right) - static_cast<int>(t.text.size()) + 1);
      }
    }
  } else {
    grid.thick = ThickCells(ThickPixels(LinesOf(state)), columns, rows);
  }
  // On a figure, a text written under another from the same place, a line apart, is the next
  // line of a block: the two stay together.
  std::vector<int> next(texts.size(), -1);
  std::vector<bool> follower(texts.size(), false);
  if (figure) {
    for (std::size_t k = 0; k + 1 < texts.size(); ++k) {
      const ArtText& a = texts[k];
      const ArtText& b = texts[k + 1];
      if (a.vertical || b.vertical || a.colour != b.colour || std::abs(a.left - b.left) > 1)
        continue;
      const int step = b.box.top - a.box.top;
      if (step <= 0 || step > 2 * a.box.height || follower[k]) continue;
      next[k] = static_cast<int>(k + 1);
      follower[k + 1] = true;
    }
  }
  // Horizontal texts first, in drawing order, then the vertical ones: a vertical title has the
  // most freedom of where it goes.
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!texts[k].vertical && !follower[k]) order.push_back(k);
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].vertical) order.push_back(k);
  }
  // Between texts on a row: two blank cells on a figure (a caption beside a label must not read
  // as one phrase), one elsewhere; fewer only where there is no room.
  const std::vector<int> pads = figure ? std::vector<int>{2, 1} : std::vector<int>{1};
  std::vector<bool> done(texts.size(), false);
  for (const std::size_t k : order) {
    ArtText& t = texts[k];
    const int r0 = toRow(t.box.top);
    const int r1 = toRow(std::int64_t{t.box.top} + t.box.height - 1);
    const int c0 = toColumn(t.box.left);
    int length = static_cast<int>(t.text.size());
    ArtText* below = next[k] >= 0 ? &texts[static_cast<std::size_t>(next[k])] : nullptr;
    int belowLength =
        below != nullptr ? std::min(static_cast<int>(below->text.size()), columns) : 0;
    bool placed = false;
    if (t.vertical && length <= r1 - r0 + 1) {
      // Up a column within the rows of its box, as near its bottom as it can: it reads upwards
      // as drawn, the first character lowest.
      int top = 0;
      for (const int pad : {1, 0}) {
        placed = Nearest(grid, r1 - length + 1, c0, length, true, pad, r0, r1 - length + 1,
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
      // Along a row: a horizontal text on its box's middle row (on a figure, the row of its
      // middle pixel, where the lines of that value go) from its first character's column, a
      // vertical one on its box's top row from its box's left column.
      const int middle =
          figure ? toRow(std::int64_t{t.box.top} + (t.box.height - 1) / 2) : (r0 + r1) / 2;
      const double exactMiddle = (t.box.top + (t.box.height - 1) / 2 + 0.5) / rowPixels;
      const int row = t.vertical ? r0 : middle;
      const int column = std::min(t.vertical ? c0 : t.column, columns - length);
      // A vertical text stays in the rows of its box, beside its graph, where it can.
      struct Attempt {
        int firstRow;
        int lastRow;
        int pad;
      };
      std::vector<Attempt> attempts;
      for (const int pad : pads) {
        attempts.push_back({t.vertical ? r0 : 0, t.vertical ? r1 : rows - 1, pad});
      }
      for (const int pad : pads) attempts.push_back({0, rows - 1, pad});
      attempts.push_back({0, rows - 1, 0});
      // A block stays whole near its place (a few rows from it), off the data; else its lines
      // go their own ways, the next one after the rest.
      if (below != nullptr) {
        for (const int level : {0, 1}) {
          grid.avoidThick = level == 0;
          for (const int pad : pads) {
            placed = Nearest(grid, row, column, length, false, pad, row - 3, row + 3, rowPixels,
                             columnPixels, t.row, t.column, belowLength);
            if (placed) break;
          }
          if (placed) break;
        }
        grid.avoidThick = true;
        if (!placed) {
          below = nullptr;
          belowLength = 0;
        }
      }
      // Off the thick lines where there is room, else over them rather than over a text; over
      // the data only where nothing else is left.
      for (const int level : {0, 1, 2}) {
        if (placed) break;
        grid.avoidThick = level == 0;
        grid.avoidHard = level < 2;
        for (const Attempt& a : attempts) {
          placed =
              Nearest(grid, row, column, length, false, a.pad, a.firstRow, a.lastRow, rowPixels,
                      columnPixels, t.row, t.column, 0, figure && !t.vertical ? exactMiddle : -1);
          if (placed) break;
        }
        if (placed) break;
      }
      grid.avoidThick = true;
      grid.avoidHard = true;
      if (!placed) {
        t.row = row;
        t.column = column;
        t.collision = true;
      }
    }
    for (int n = 0; n < length; ++n) {
      grid.Take(t.up ? t.row - n : t.row, t.up ? t.column : t.column + n, static_cast<int>(k));
    }
    done[k] = true;
    if (below != nullptr && !t.collision) {
      below->row = t.row + 1;
      below->column = t.column;
      for (int n = 0; n < belowLength; ++n) {
        grid.Take(below->row, below->column + n, next[k]);
      }
      if (belowLength < static_cast<int>(below->text.size())) below->clipped = true;
      done[static_cast<std::size_t>(next[k])] = true;
    }
  }
  // A line of a block that lost its block is placed on its own, after the rest.
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (done[k]) continue;
    ArtText& t = texts[k];
    const int length = std::min(static_cast<int>(t.text.size()), columns);
    const int row = toRow(std::int64_t{t.box.top} + t.box.height / 2);
    bool placed = false;
    for (const int pad : {2, 1, 0}) {
      placed = Nearest(grid, row, std::min(t.column, columns - length), length, false, pad, 0,
                       rows - 1, rowPixels, columnPixels, t.row, t.column);
      if (placed) break;
    }
    if (!placed) {
      t.row = row;
      t.column = std::min(t.column, columns - length);
      t.collision = true;
    }
    for (int n = 0; n < length; ++n) grid.Take(t.row, t.column + n, static_cast<int>(k));
  }
  return texts;
}

}  // namespace

namespace {

// The light box-drawing character of a frame's cell from the lines through it and its
// neighbours.
char32_t FrameGlyph(const FigureCells& cells, int row, int column) {
  const std::uint16_t f = cells.flags[cells.At(row, column)];
  const bool across = (f & kFrameAcross) != 0;
  const bool down = (f & kFrameDown) != 0;
  if (across && !down) return U'\u2500';
  if (down && !across) return U'\u2502';
  const auto has = [&](int r, int c, std::uint16_t flag) {
    return r >= 0 && r < cells.rows && c >= 0 && c < cells.columns &&
           (cells.flags[cells.At(r, c)] & flag) != 0;
  };
  const bool l = has(row, column - 1, kFrameAcross);
  const bool r = has(row, column + 1, kFrameAcross);
  const bool u = has(row - 1, column, kFrameDown);
  const bool d = has(row + 1, column, kFrameDown);
  if (r && d && !l && !u) return U'\u250C';
  if (l && d && !r && !u) return U'\u2510';
  if (r && u && !l && !d) return U'\u2514';
  if (l && u && !r && !d) return U'\u2518';
  if (l && r && d && !u) return U'\u252C';
  if (l && r && u && !d) return U'\u2534';
  if (u && d && r && !l) return U'\u251C';
  if (u && d && l && !r) return U'\u2524';
  return U'\u253C';
}

char32_t AsciiFrame(char32_t box) {
  if (box == U'\u2500') return U'-';
  if (box == U'\u2502') return U'|';
  return U'+';
}

// The cells of a figure by what they hold, each kind in a way of its own that reads without
// colour too: the data in full blocks (the middle of its lines, so that a value's line stands
// in the row its label is written in), frames and the zero level in light box-drawing lines,
// the grid in braille dots, shading in light and medium shade (above and below zero), a marked
// point as a disc, a predicted one as a diamond, both as a fisheye. In ASCII: # - | + . / \\ O o @.
void RenderFigureCells(const GraphicsState& state, int columns, int rows, bool braille,
                       std::vector<ArtCell>& out) {
  const Warp warp = MakeWarp(state, JoinTexts(state, columns), columns);
  const FigureCells cells = ClassifyFigure(state, columns, rows, warp);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::size_t i = cells.At(row, column);
      const std::uint16_t f = cells.flags[i];
      if (f == 0) continue;
      const auto colour = [&](std::uint16_t flag) { return cells.colours[i][FlagIndex(flag)]; };
      ArtCell& cell = out[i];
      if ((f & kMarkCell) != 0 && (f & kPredictionCell) != 0) {
        cell.glyph = braille ? U'\u25C9' : U'@';
        cell.fg = colour(kPredictionCell);
      } else if ((f & kMarkCell) != 0) {
        cell.glyph = braille ? U'\u25CF' : U'O';
        cell.fg = colour(kMarkCell);
      } else if ((f & kPredictionCell) != 0) {
        cell.glyph = braille ? U'\u25C7' : U'o';
        cell.fg = colour(kPredictionCell);
      } else if ((f & kDataCell) != 0) {
        cell.glyph = braille ? U'\u2588' : U'#';
        cell.fg = colour(kDataCell);
      } else if ((f & (kFrameAcross | kFrameDown)) != 0) {
        const char32_t box = FrameGlyph(cells, row, column);
        cell.glyph = braille ? box : AsciiFrame(box);
        cell.fg = colour((f & kFrameAcross) != 0 ? kFrameAcross : kFrameDown);
      } else if ((f & kGridCell) != 0) {
        cell.glyph = braille ? static_cast<char32_t>(0x2800 + cells.gridDots[i]) : U'.';
        cell.fg = colour(kGridCell);
      } else if ((f & kShadeAboveCell) != 0) {
        cell.glyph = braille ? U'\u2591' : U'/';
        cell.fg = colour(kShadeAboveCell);
      } else if ((f & kShadeBelowCell) != 0) {
        cell.glyph = braille ? U'\u2592' : U'\\';
        cell.fg = colour(kShadeBelowCell);
      }
    }
  }
}

}  // namespace

std::vector<ArtKind> ArtKinds(const GraphicsState& pageState, int columns, int rows) {
  const GraphicsState state = ArtPage(pageState);
  std::vector<ArtKind> kinds;
  if (columns <= 0 || rows <= 0) return kinds;
  kinds.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), ArtKind::kEmpty);
  if (state.width <= 0 || state.height <= 0 ||
      state.framebuffer.size() <
          static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height)) {
    return kinds;
  }
  if (!IsFigure(state)) {
    const IndexedImage lines = ScaleImage(LinesOf(state), columns, rows);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      if (lines.pixels[i] != 0) kinds[i] = ArtKind::kLines;
    }
    return kinds;
  }
  const FigureCells cells =
      ClassifyFigure(state, columns, rows, MakeWarp(state, JoinTexts(state, columns), columns));
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::uint16_t f = cells.flags[i];
    if ((f & kPredictionCell) != 0) {
      kinds[i] = ArtKind::kPrediction;
    } else if ((f & kMarkCell) != 0) {
      kinds[i] = ArtKind::kMark;
    } else if ((f & kDataCell) != 0) {
      kinds[i] = ArtKind::kData;
    } else if ((f & (kFrameAcross | kFrameDown)) != 0) {
      kinds[i] = ArtKind::kFrame;
    } else if ((f & kGridCell) != 0) {
      kinds[i] = ArtKind::kGrid;
    } else if ((f & kShadeAboveCell) != 0) {
      kinds[i] = ArtKind::kShadeAbove;
    } else if ((f & kShadeBelowCell) != 0) {
      kinds[i] = ArtKind::kShadeBelow;
    }
  }
  return kinds;
}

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
  if (IsFigure(state)) {
    RenderFigureCells(state, columns, rows, braille, cells);
  } else {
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
            const unsigned bit =
                kDotBit[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)];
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
