#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/terminal/terminal_art_detail.h"
#include "platform/stroked_font.h"

namespace frontend {

using pc::DrawnText;
using pc::GraphicsState;
using pc::PixelBox;
namespace gfx = pc::gfx;
using art::Union;
using art::Warp;
using pc::ScaleForSize;
using pc::ScaleUnits;
using pc::StrokeFont;

namespace {

bool IsBlank(char c) {
  return c == ' ';
}

// Pixels from the box's left edge to where the text's character `index` starts (horizontal).
int OffsetOf(const GraphicsState& state, const DrawnText& text, std::size_t index) {
  const std::string_view before = std::string_view(text.text).substr(0, index);
  if (const StrokeFont* font = art::FontOf(state, text)) {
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

// The placing of a page's texts on the cells of its picture: where the page's pixels fall in
// the cells, and the cells the texts placed so far take.
struct Placer {
  const GraphicsState& state;
  int columns = 0;
  int rows = 0;
  bool figure = false;
  Warp warp;
  double rowPixels = 1;
  double columnPixels = 1;
  Grid grid;
  // Between texts on a row: two blank cells on a figure (a caption beside a label must not read
  // as one phrase), one elsewhere; fewer only where there is no room.
  std::vector<int> pads;

  int ToRow(std::int64_t y) const {
    return static_cast<int>(std::clamp<std::int64_t>(y * rows / state.height, 0, rows - 1));
  }
  int ToColumn(std::int64_t x) const { return warp.Column(static_cast<double>(x)); }
  // Nearest on the grid, distances weighed in this page's pixels.
  bool NearestFree(int row, int column, int length, bool down, int pad, int firstRow, int lastRow,
                   int& outRow, int& outColumn, int belowLength = 0, double exactRow = -1) const {
    return Nearest(grid, row, column, length, down, pad, firstRow, lastRow, rowPixels, columnPixels,
                   outRow, outColumn, belowLength, exactRow);
  }
  // Gives the `length` cells `t` is written in to text `index`.
  void Take(const ArtText& t, int length, int index) {
    for (int n = 0; n < length; ++n) {
      grid.Take(t.up ? t.row - n : t.row, t.up ? t.column : t.column + n, index);
    }
  }
};

// The cells a text keeps off: on a figure, the frames where it can and the data and the marked
// points but as a last resort; elsewhere the thick lines.
void MarkBlockedCells(Placer& placer) {
  Grid& grid = placer.grid;
  if (!placer.figure) {
    grid.thick =
        art::ThickCells(art::ThickPixels(art::LinesOf(placer.state)), placer.columns, placer.rows);
    return;
  }
  const art::FigureCells cells =
      art::ClassifyFigure(placer.state, placer.columns, placer.rows, placer.warp);
  grid.thick.assign(cells.flags.size(), false);
  grid.hard.assign(cells.flags.size(), false);
  for (std::size_t i = 0; i < cells.flags.size(); ++i) {
    grid.thick[i] = (cells.flags[i] & (art::kFrameAcross | art::kFrameDown)) != 0;
    grid.hard[i] =
        (cells.flags[i] & (art::kDataInkCell | art::kMarkCell | art::kPredictionCell)) != 0;
  }
}

Placer MakePlacer(const GraphicsState& state, const std::vector<ArtText>& texts, int columns,
                  int rows) {
  const bool figure = art::IsFigure(state);
  Placer placer{
      state,
      columns,
      rows,
      figure,
      art::MakeWarp(state, texts, columns),
      static_cast<double>(state.height) / rows,
      static_cast<double>(state.width) / columns,
      Grid{columns,
           rows,
           std::vector<int>(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), -1),
           {},
           {}},
      figure ? std::vector<int>{2, 1} : std::vector<int>{1}};
  MarkBlockedCells(placer);
  return placer;
}

// On a figure, each horizontal text starts in the cell of its first character's place; a text
// beside the lines on their left ends in the cell of its right edge (labels are right-aligned to
// an axis there, and a character takes more room than its pixels).
void AlignFigureTexts(const Placer& placer, std::vector<ArtText>& texts) {
  for (ArtText& t : texts) {
    if (t.vertical) continue;
    t.column = placer.ToColumn(t.left);
    const int right = t.box.left + t.box.width - 1;
    if (placer.warp.on && right < placer.warp.left) {
      t.column = std::max(0, placer.ToColumn(right) - static_cast<int>(t.text.size()) + 1);
    }
  }
}

// On a figure, a text written under another from the same place, a line apart, is the next line
// of a block: the two stay together. The index of each text's next line, -1 for none.
std::vector<int> BlockLines(const std::vector<ArtText>& texts) {
  std::vector<int> next(texts.size(), -1);
  std::vector<bool> follower(texts.size(), false);
  for (std::size_t k = 0; k + 1 < texts.size(); ++k) {
    const ArtText& a = texts[k];
    const ArtText& b = texts[k + 1];
    if (a.vertical || b.vertical || a.colour != b.colour || std::abs(a.left - b.left) > 1) {
      continue;
    }
    const int step = b.box.top - a.box.top;
    if (step <= 0 || step > 2 * a.box.height || follower[k]) continue;
    next[k] = static_cast<int>(k + 1);
    follower[k + 1] = true;
  }
  return next;
}

// Horizontal texts first, in drawing order, then the vertical ones: a vertical title has the
// most freedom of where it goes. The next lines of blocks go with their first lines.
std::vector<std::size_t> PlacingOrder(const std::vector<ArtText>& texts,
                                      const std::vector<int>& next) {
  std::vector<bool> follower(texts.size(), false);
  for (const int n : next) {
    if (n >= 0) follower[static_cast<std::size_t>(n)] = true;
  }
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!texts[k].vertical && !follower[k]) order.push_back(k);
  }
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].vertical) order.push_back(k);
  }
  return order;
}

// A vertical text up a column within the rows r0 to r1 of its box, as near its bottom as it
// can: it reads upwards as drawn, the first character lowest.
bool PlaceUpColumn(const Placer& placer, ArtText& t, int r0, int r1, int c0, int length) {
  int top = 0;
  bool placed = false;
  for (const int pad : {1, 0}) {
    placed = placer.NearestFree(r1 - length + 1, c0, length, true, pad, r0, r1 - length + 1, top,
                                t.column);
    if (placed) break;
  }
  t.up = placed;
  if (placed) t.row = top + length - 1;
  return placed;
}

// A block (`t` and its next line of `belowLength` cells) whole near its place, a few rows from
// it, off the data.
bool PlaceBlock(Placer& placer, ArtText& t, int row, int column, int length, int belowLength) {
  bool placed = false;
  for (const int level : {0, 1}) {
    placer.grid.avoidThick = level == 0;
    for (const int pad : placer.pads) {
      placed = placer.NearestFree(row, column, length, false, pad, row - 3, row + 3, t.row,
                                  t.column, belowLength);
      if (placed) break;
    }
    if (placed) break;
  }
  placer.grid.avoidThick = true;
  return placed;
}

// `t` along a row near (row, column): off the thick lines where there is room, else over them
// rather than over a text; over the data only where nothing else is left. A vertical text stays
// in the rows r0 to r1 of its box, beside its graph, where it can. On a figure a horizontal text
// is weighed from its middle pixel's place, `exactMiddle` rows down.
bool PlaceAlongRow(Placer& placer, ArtText& t, int row, int column, int length, int r0, int r1,
                   double exactMiddle) {
  struct Attempt {
    int firstRow;
    int lastRow;
    int pad;
  };
  std::vector<Attempt> attempts;
  for (const int pad : placer.pads) {
    attempts.push_back({t.vertical ? r0 : 0, t.vertical ? r1 : placer.rows - 1, pad});
  }
  for (const int pad : placer.pads) attempts.push_back({0, placer.rows - 1, pad});
  attempts.push_back({0, placer.rows - 1, 0});
  const double exactRow = placer.figure && !t.vertical ? exactMiddle : -1;
  bool placed = false;
  for (const int level : {0, 1, 2}) {
    placer.grid.avoidThick = level == 0;
    placer.grid.avoidHard = level < 2;
    for (const Attempt& a : attempts) {
      placed = placer.NearestFree(row, column, length, false, a.pad, a.firstRow, a.lastRow, t.row,
                                  t.column, 0, exactRow);
      if (placed) break;
    }
    if (placed) break;
  }
  placer.grid.avoidThick = true;
  placer.grid.avoidHard = true;
  return placed;
}

// Places text `k` (and the next line of its block, `nextIndex` when not -1) and takes their
// cells; marks them done.
void PlaceText(Placer& placer, std::vector<ArtText>& texts, std::size_t k, int nextIndex,
               std::vector<bool>& done) {
  ArtText& t = texts[k];
  const int r0 = placer.ToRow(t.box.top);
  const int r1 = placer.ToRow(std::int64_t{t.box.top} + t.box.height - 1);
  const int c0 = placer.ToColumn(t.box.left);
  int length = static_cast<int>(t.text.size());
  ArtText* below = nextIndex >= 0 ? &texts[static_cast<std::size_t>(nextIndex)] : nullptr;
  int belowLength =
      below != nullptr ? std::min(static_cast<int>(below->text.size()), placer.columns) : 0;
  bool placed = t.vertical && length <= r1 - r0 + 1 && PlaceUpColumn(placer, t, r0, r1, c0, length);
  if (!placed) {
    if (length > placer.columns) {
      length = placer.columns;
      t.clipped = true;
    }
    // Along a row: a horizontal text on its box's middle row (on a figure, the row of its
    // middle pixel, where the lines of that value go) from its first character's column, a
    // vertical one on its box's top row from its box's left column.
    const int middle = placer.figure
                           ? placer.ToRow(std::int64_t{t.box.top} + (t.box.height - 1) / 2)
                           : (r0 + r1) / 2;
    const double exactMiddle = (t.box.top + (t.box.height - 1) / 2 + 0.5) / placer.rowPixels;
    const int row = t.vertical ? r0 : middle;
    const int column = std::min(t.vertical ? c0 : t.column, placer.columns - length);
    // A block stays whole near its place; else its lines go their own ways, the next one after
    // the rest.
    if (below != nullptr) {
      placed = PlaceBlock(placer, t, row, column, length, belowLength);
      if (!placed) below = nullptr;
    }
    if (!placed) placed = PlaceAlongRow(placer, t, row, column, length, r0, r1, exactMiddle);
    if (!placed) {
      t.row = row;
      t.column = column;
      t.collision = true;
    }
  }
  placer.Take(t, length, static_cast<int>(k));
  done[k] = true;
  if (below != nullptr && !t.collision) {
    below->row = t.row + 1;
    below->column = t.column;
    placer.Take(*below, belowLength, nextIndex);
    if (belowLength < static_cast<int>(below->text.size())) below->clipped = true;
    done[static_cast<std::size_t>(nextIndex)] = true;
  }
}

// A line of a block that lost its block, placed on its own after the rest.
void PlaceLeftOver(Placer& placer, ArtText& t, std::size_t k) {
  const int length = std::min(static_cast<int>(t.text.size()), placer.columns);
  const int row = placer.ToRow(std::int64_t{t.box.top} + t.box.height / 2);
  const int column = std::min(t.column, placer.columns - length);
  bool placed = false;
  for (const int pad : {2, 1, 0}) {
    placed =
        placer.NearestFree(row, column, length, false, pad, 0, placer.rows - 1, t.row, t.column);
    if (placed) break;
  }
  if (!placed) {
    t.row = row;
    t.column = column;
    t.collision = true;
  }
  placer.Take(t, length, static_cast<int>(k));
}

}  // namespace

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
  return art::PlaceCroppedTexts(ArtPage(state), columns, rows);
}

namespace art {

std::vector<ArtText> PlaceCroppedTexts(const GraphicsState& state, int columns, int rows) {
  std::vector<ArtText> texts = JoinTexts(state, columns);
  if (texts.empty() || rows <= 0) return texts;
  Placer placer = MakePlacer(state, texts, columns, rows);
  std::vector<int> next(texts.size(), -1);
  if (placer.figure) {
    AlignFigureTexts(placer, texts);
    next = BlockLines(texts);
  }
  std::vector<bool> done(texts.size(), false);
  for (const std::size_t k : PlacingOrder(texts, next)) PlaceText(placer, texts, k, next[k], done);
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (!done[k]) PlaceLeftOver(placer, texts[k], k);
  }
  return texts;
}

}  // namespace art

}  // namespace frontend
