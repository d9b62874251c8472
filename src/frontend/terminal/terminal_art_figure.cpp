#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/terminal/terminal_art_detail.h"

namespace frontend::art {

using pc::GraphicsState;
namespace gfx = pc::gfx;

// Whether the page tells what its lines stand for (a figure of frames and data): some pixel of
// a frame's ink.
bool IsFigure(const GraphicsState& state) {
  return state.inks.size() == state.framebuffer.size() &&
         std::find(state.inks.begin(), state.inks.end(), gfx::Ink::kFrame) != state.inks.end();
}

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

std::size_t FlagIndex(std::uint16_t flag) {
  std::size_t i = 0;
  while ((flag >> i) != 1U) ++i;
  return i;
}

namespace {

// Braille dot bit of a cell's dot column (0, 1) and dot row (0 to 3), as the Unicode pattern
// numbers them.
constexpr std::array<std::array<std::uint8_t, 4>, 2> kDotBit = {
    {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

// A figure's pixels as the cells read them: its lines without the texts, their inks, and the
// middle pixels of the data's thick lines.
struct FigurePixels {
  const GraphicsState& state;
  IndexedImage lines;
  IndexedImage middles;

  // The ink of pixel (x, y): plain off the page and where no line is.
  gfx::Ink InkAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= state.width || y >= state.height) return gfx::Ink::kPlain;
    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(state.width) +
                          static_cast<std::size_t>(x);
    return lines.pixels[i] == 0 ? gfx::Ink::kPlain : state.inks[i];
  }
};

FigurePixels ReadFigurePixels(const GraphicsState& state) {
  FigurePixels pixels{state, LinesOf(state), {}};
  IndexedImage data{state.width, state.height,
                    std::vector<std::uint8_t>(pixels.lines.pixels.size(), 0)};
  for (std::size_t i = 0; i < pixels.lines.pixels.size(); ++i) {
    if (state.inks[i] == gfx::Ink::kData) data.pixels[i] = pixels.lines.pixels[i];
  }
  pixels.middles = ThickPixels(data);
  return pixels;
}

// The frame's flags of frame pixel (x, y): on a run of five frame pixels along the row, or down
// the column (a thick line is three across, and a corner ends both runs). A thick line counts by
// its middle pixels only, so that it takes one row (column).
std::uint16_t FrameFlags(const FigurePixels& pixels, int x, int y) {
  const auto isFrame = [&](int px, int py) { return pixels.InkAt(px, py) == gfx::Ink::kFrame; };
  const auto run = [&](int dx, int dy) {
    int length = 1;
    for (int d = 1; d < 5 && isFrame(x + d * dx, y + d * dy); ++d) ++length;
    for (int d = 1; d < 5 && isFrame(x - d * dx, y - d * dy); ++d) ++length;
    return length >= 5;
  };
  const bool across = run(1, 0) && isFrame(x, y - 1) == isFrame(x, y + 1);
  const bool down = run(0, 1) && isFrame(x - 1, y) == isFrame(x + 1, y);
  return static_cast<std::uint16_t>((across ? kFrameAcross : 0) | (down ? kFrameDown : 0));
}

// The flags the line pixel (x, y), index i of the page, gives its cell.
std::uint16_t PixelFlags(const FigurePixels& pixels, std::size_t i, int x, int y) {
  switch (pixels.state.inks[i]) {
    case gfx::Ink::kData:
      return pixels.middles.pixels[i] != 0 ? kDataInkCell | kDataCell : kDataInkCell;
    case gfx::Ink::kFrame:
      return FrameFlags(pixels, x, y);
    case gfx::Ink::kGrid:
      return kGridCell;
    case gfx::Ink::kShadeAbove:
      return kShadeAboveCell;
    case gfx::Ink::kShadeBelow:
      return kShadeBelowCell;
    case gfx::Ink::kMark:
      return kMarkCell;
    case gfx::Ink::kPrediction:
      return kPredictionCell;
    case gfx::Ink::kPlain:
      break;
  }
  return 0;
}

}  // namespace

FigureCells ClassifyFigure(const GraphicsState& state, int columns, int rows, const Warp& warp) {
  FigureCells cells;
  cells.columns = columns;
  cells.rows = rows;
  const std::size_t count = static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
  cells.flags.assign(count, 0);
  cells.colours.assign(count, {});
  cells.gridDots.assign(count, 0);
  const FigurePixels pixels = ReadFigurePixels(state);
  const int w = state.width;
  const int h = state.height;
  for (int y = 0; y < h; ++y) {
    const int row = static_cast<int>(std::int64_t{y} * rows / h);
    const int dotRow = static_cast<int>(std::int64_t{y} * rows * 4 / h % 4);
    for (int x = 0; x < w; ++x) {
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      const std::uint8_t p = pixels.lines.pixels[i];
      if (p == 0) continue;
      const double at = warp(x);
      const int column = std::clamp(static_cast<int>(FloorOf(at)), 0, columns - 1);
      const std::size_t c = cells.At(row, column);
      const std::uint16_t flag = PixelFlags(pixels, i, x, y);
      if (state.inks[i] == gfx::Ink::kGrid) {
        const int dotColumn = std::clamp(static_cast<int>((at - FloorOf(at)) * 2), 0, 1);
        cells.gridDots[c] |=
            kDotBit[static_cast<std::size_t>(dotColumn)][static_cast<std::size_t>(dotRow)];
      }
      for (std::uint16_t bit = 1; bit <= kDataInkCell; bit = static_cast<std::uint16_t>(bit << 1)) {
        if ((flag & bit) != 0) cells.colours[c][FlagIndex(bit)] = p;
      }
      cells.flags[c] |= flag;
    }
  }
  return cells;
}

ArtKind KindOf(std::uint16_t flags) {
  if ((flags & kPredictionCell) != 0) return ArtKind::kPrediction;
  if ((flags & kMarkCell) != 0) return ArtKind::kMark;
  if ((flags & kDataCell) != 0) return ArtKind::kData;
  if ((flags & (kFrameAcross | kFrameDown)) != 0) return ArtKind::kFrame;
  if ((flags & kGridCell) != 0) return ArtKind::kGrid;
  if ((flags & kShadeAboveCell) != 0) return ArtKind::kShadeAbove;
  if ((flags & kShadeBelowCell) != 0) return ArtKind::kShadeBelow;
  return ArtKind::kEmpty;
}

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

// The kinds drawn in one glyph each: in braille art, in ASCII, and the flag whose colour they
// take.
struct KindGlyph {
  ArtKind kind;
  char32_t glyph;
  char32_t ascii;
  std::uint16_t colourFlag;
};
constexpr KindGlyph kKindGlyphs[] = {
    {ArtKind::kMark, U'\u25CF', U'O', kMarkCell},
    {ArtKind::kData, U'\u2588', U'#', kDataCell},
    {ArtKind::kShadeAbove, U'\u2591', U'/', kShadeAboveCell},
    {ArtKind::kShadeBelow, U'\u2592', U'\\', kShadeBelowCell},
};

// Writes into `cell` what figure cell (row, column) shows by its kind; a cell of no kind (a
// data line's edge alone) is left as it is.
void DrawFigureCell(const FigureCells& cells, int row, int column, bool braille, ArtCell& cell) {
  const std::size_t i = cells.At(row, column);
  const std::uint16_t f = cells.flags[i];
  const auto show = [&](char32_t glyph, char32_t ascii, std::uint16_t colourFlag) {
    cell.glyph = braille ? glyph : ascii;
    cell.fg = cells.colours[i][FlagIndex(colourFlag)];
  };
  const ArtKind kind = KindOf(f);
  if (kind == ArtKind::kPrediction) {
    // With a marked point in the cell too, a fisheye.
    const bool marked = (f & kMarkCell) != 0;
    show(marked ? U'\u25C9' : U'\u25C7', marked ? U'@' : U'o', kPredictionCell);
  } else if (kind == ArtKind::kFrame) {
    const char32_t box = FrameGlyph(cells, row, column);
    show(box, AsciiFrame(box), (f & kFrameAcross) != 0 ? kFrameAcross : kFrameDown);
  } else if (kind == ArtKind::kGrid) {
    show(static_cast<char32_t>(0x2800 + cells.gridDots[i]), U'.', kGridCell);
  }
  for (const KindGlyph& k : kKindGlyphs) {
    if (k.kind == kind) show(k.glyph, k.ascii, k.colourFlag);
  }
}

}  // namespace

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
      if (cells.flags[i] != 0) DrawFigureCell(cells, row, column, braille, out[i]);
    }
  }
}

}  // namespace frontend::art
