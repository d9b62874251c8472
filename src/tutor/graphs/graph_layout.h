// The graph pages' texts kept clear of their lines: what the page holds so far, the boxes texts
// take, and the free places inside the frame drawn last where a caption stands clear of every
// line and text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tutor::graphs {

struct Page;

// 16-bit results, wrapping as the machine's integers do.
std::int16_t I16(long long value);
std::int16_t Div(long long dividend, std::int16_t divisor);

// A line of the page in the current colour, pen and ink.
void Line(long long x1, long long y1, long long x2, long long y2);

// A box of pixels: columns left to right - 1, rows top to bottom - 1.
struct Box {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  Box Grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
  bool Overlaps(const Box& o) const {
    return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
  }
  int Height() const { return bottom - top; }
};

// A line drawn on the page that texts must keep clear of: its end points and how far its
// pixels reach from the line between them.
struct Stroke {
  int x1, y1, x2, y2;
  int reach;
};

// What the page holds so far, for placing the texts that move with the data: every text, the
// value labels beside the frames among them, the lines texts keep clear of, and the bottom of
// the time numbers of the frame drawn last (for the title of the next one).
struct PageContents {
  std::vector<Box> texts;
  std::vector<Box> labels;
  std::vector<Stroke> strokes;
  int timeNumbersBottom = 0;
};

// Whether the segment comes within `stroke.reach` pixels of `box` (Liang-Barsky clipping).
bool Crosses(const Stroke& stroke, const Box& box);

// Whether a text's box is clear of every text and line on the page: a pixel between it and a
// text above or below, half its height beside one, so that two texts on a row never read as one.
bool Clear(const Page& page, const Box& box);

// Whether a value label's box keeps at least its own height from every value label beside it
// (above or below, where their columns meet).
bool Spaced(const Page& page, const Box& box);

// The box `text` covers at (x, y) in the current text style.
Box TextBox(int x, int y, std::string_view text);

// Writes `text` (in the plain ink: the character art writes texts as characters) and keeps its
// box; true when the library kept it.
bool Text(Page& page, long long x, long long y, std::string_view text);

// A value label: a text kept among the labels that others keep their distance from.
void LabelText(Page& page, long long x, long long y, std::string_view text);

// A line that texts keep `reach` pixels clear of.
void Plotted(Page& page, long long x1, long long y1, long long x2, long long y2, int reach);

// A thick line of the data, kept clear of texts.
void DataLine(Page& page, long long x1, long long y1, long long x2, long long y2);

// Lines of text written one under the other, `gap` pixels between their tops (FrameText sets
// it from the font).
struct TextBlock {
  std::vector<std::string_view> lines;
  int gap = 0;
};

// A part of the frame drawn last that a caption may be kept inside: columns left to right - 1
// and, in each, the rows top[c - left] to bottom[c - left] - 1 (page coordinates).
struct Region {
  int left = 0;
  int right = 0;
  std::vector<int> top;
  std::vector<int> bottom;
  bool fromCentre = false;  // a search inside starts from its middle column, not its tallest
  bool Empty() const { return right <= left; }
  bool Holds(const Box& b) const {
    if (b.left < left || b.right > right) return false;
    for (int c = b.left; c < b.right; ++c) {
      const auto i = static_cast<std::size_t>(c - left);
      if (b.top < top[i] || b.bottom > bottom[i]) return false;
    }
    return true;
  }
  // The column where the region is tallest (or, fromCentre, the middle one of those that hold
  // some of it) and the row half way down it there.
  std::pair<int, int> Middle() const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < top.size(); ++i) {
      if (bottom[i] - top[i] > bottom[best] - top[best]) best = i;
    }
    if (fromCentre) {
      std::size_t first = top.size();
      std::size_t last = 0;
      for (std::size_t i = 0; i < top.size(); ++i) {
        if (bottom[i] <= top[i]) continue;
        first = std::min(first, i);
        last = i;
      }
      if (first <= last) best = (first + last) / 2;
    }
    return {left + static_cast<int>(best), (top[best] + bottom[best]) / 2};
  }
};

// Writes `block` inside the frame drawn last at the free place nearest to (x, y) (page
// coordinates), where no line of the data and no other text crosses it; the grid and shading
// behind it are cleared. With a region, the block stands inside it where it fits there, else
// (unless `regionOnly`) where it fits in the frame. Where the block finds no room, its lines are
// joined into one, then (in a region) wrapped into lines of half a line's length, each of these
// then a size smaller; where that finds none either, it is left out rather than written over a
// line. True when written.
bool FrameText(Page& page, const TextBlock& block, int x, int y, const Region* region = nullptr,
               bool regionOnly = false);

}  // namespace tutor::graphs
