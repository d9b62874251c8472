// What the character art's files share: the page's lines without its texts, the warp of a
// figure's columns, the kinds of a figure's cells, and the placing of the texts.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/terminal/terminal_art.h"
#include "frontend/terminal/terminal_graphics.h"
#include "platform/graphics.h"
#include "platform/stroked_font.h"

namespace frontend::art {

// floor(x) for a cell position, without the C maths library (a call into libm maps all of it at
// every start). Precondition: |x| well inside the long long range.
double FloorOf(double x);

// The smallest box holding both; an empty box adds nothing.
pc::PixelBox Union(const pc::PixelBox& a, const pc::PixelBox& b);

// The stroked font a text was drawn in; nullptr for the bitmap font.
const pc::StrokeFont* FontOf(const pc::GraphicsState& state, const pc::DrawnText& text);

// The text's box together with the pixels its strokes reach.
pc::PixelBox InkOf(const pc::GraphicsState& state, const pc::DrawnText& text);

// The page's lines without its texts.
IndexedImage LinesOf(const pc::GraphicsState& state);

// The middle pixels of thick lines (the data and the axes, drawn 3 pixels wide): those with
// their own colour above, below, left and right. A thin line has it on two sides only; where
// two thin lines of one colour cross, one pixel has it on all four.
IndexedImage ThickPixels(const IndexedImage& lines);

// Which cells of `columns` x `rows` hold a piece of a thick line: those with two of its middle
// pixels or more (a crossing of thin lines has one), and those its edges reach from them.
std::vector<bool> ThickCells(const IndexedImage& thick, int columns, int rows);

// Whether the page tells what its lines stand for (a figure of frames and data): some pixel of
// a frame's ink.
bool IsFigure(const pc::GraphicsState& state);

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

Warp MakeWarp(const pc::GraphicsState& state, const std::vector<ArtText>& texts, int columns);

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
inline constexpr std::size_t kFlagKinds = 9;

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

// The index in FigureCells::colours of a single flag bit.
std::size_t FlagIndex(std::uint16_t flag);

// The `columns` x `rows` cells of a figure by what its pixels' inks put in them.
FigureCells ClassifyFigure(const pc::GraphicsState& state, int columns, int rows, const Warp& warp);

// What a figure's cell shows, by the first of its flags that counts (a prediction over a mark
// over the data over a frame over the grid over the shadings).
ArtKind KindOf(std::uint16_t flags);

// The figure's cells drawn by kind into `out` (`columns` x `rows`), each kind in a way of its
// own that reads without colour too.
void RenderFigureCells(const pc::GraphicsState& state, int columns, int rows, bool braille,
                       std::vector<ArtCell>& out);

// PlaceTexts on the page as given (already cropped).
std::vector<ArtText> PlaceCroppedTexts(const pc::GraphicsState& state, int columns, int rows);

}  // namespace frontend::art
