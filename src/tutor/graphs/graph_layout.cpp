/*
 * Finds room for captions on a graph page and records what is already there. Drawing helpers add
 * text boxes and line strokes to the page's contents, and Clear and Spaced test a candidate box
 * against those records, not against pixels. FrameText tries a caption in several shapes and
 * sizes, asking FreePlace for the nearest clear spot each time. A line must therefore be recorded
 * before the captions that have to avoid it are placed.
 */
#include "tutor/graphs/graph_layout.h"

#include <algorithm>
#include <string>

#include "platform/graphics.h"
#include "text/wrap.h"
#include "tutor/graphs/graph_page.h"

namespace tutor::graphs {

std::int16_t I16(long long value) {
  return static_cast<std::int16_t>(value);
}
// The dividend wraps to 16 bits before the division, not after: Div(40000, 4) divides -25536 and
// gives -6384. The divisor must not be zero.
std::int16_t Div(long long dividend, std::int16_t divisor) {
  return static_cast<std::int16_t>(I16(dividend) / divisor);
}

void Line(long long x1, long long y1, long long x2, long long y2) {
  pc::gfx::Line(I16(x1), I16(y1), I16(x2), I16(y2));
}

// Narrows the part of the segment, from t0 to t1, that lies inside the grown box, one edge at a
// time. With box columns 10 to 20 and reach 2, the edges lie at 7.5 and 21.5; a level stroke from
// column 0 to 10 enters at t0 = 0.75 and is still inside at t1 = 1, so it crosses if its row fits.
bool Crosses(const Stroke& stroke, const Box& box) {
  const Box b = box.Grown(stroke.reach);
  const double dx = stroke.x2 - stroke.x1;
  const double dy = stroke.y2 - stroke.y1;
  double t0 = 0;
  double t1 = 1;
  // The box's last pixel column is right - 1; a pixel covers up to its next neighbour.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {stroke.x1 - (b.left - 0.5), (b.right - 0.5) - stroke.x1,
                       stroke.y1 - (b.top - 0.5), (b.bottom - 0.5) - stroke.y1};
  for (int k = 0; k < 4; ++k) {
    // The segment runs parallel to this edge, so there is no crossing to compute and a division
    // would be by zero; it is either wholly outside the edge or not limited by it.
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

bool Clear(const Page& page, const Box& box) {
  // The side margin follows the candidate's height, not that of the text already there: a box 9
  // pixels high needs 4 free columns.
  const int beside = std::max(1, box.Height() / 2);
  for (const Box& t : page.contents.texts) {
    if (Box{t.left - beside, t.top - 1, t.right + beside, t.bottom + 1}.Overlaps(box)) return false;
  }
  for (const Stroke& s : page.contents.strokes) {
    if (Crosses(s, box)) return false;
  }
  return true;
}

bool Spaced(const Page& page, const Box& box) {
  for (const Box& l : page.contents.labels) {
    if (box.right <= l.left || l.right <= box.left) continue;
    // The gap is negative when the rows overlap, which also fails the test. A label on rows 10 to
    // 18 and a box on rows 24 to 32 leave 6 pixels, less than the box's height of 8, so the box is
    // refused.
    const int gap = std::max(l.top - box.bottom, box.top - l.bottom);
    if (gap < box.Height()) return false;
  }
  return true;
}

Box TextBox(int x, int y, std::string_view text) {
  return {x, y, x + pc::gfx::TextWidth(text) + 1, y + pc::gfx::TextHeight(text) + 1};
}

bool Text(Page& page, long long x, long long y, std::string_view text) {
  const pc::gfx::Ink ink = pc::Graphics().ink;
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
  const std::size_t before = pc::Graphics().texts.size();
  pc::gfx::OutText(I16(x), I16(y), text);
  pc::gfx::SetInk(ink);
  const pc::GraphicsState& g = pc::Graphics();
  // An unchanged count means that no text was kept, and the last box would then belong to an
  // earlier text.
  if (g.texts.size() == before) return false;
  const pc::PixelBox& b = g.texts.back().box;
  page.contents.texts.push_back({b.left, b.top, b.left + b.width, b.top + b.height});
  return true;
}

// The box goes into both lists, so Clear sees a label as ordinary text while Spaced sees only
// labels.
void LabelText(Page& page, long long x, long long y, std::string_view text) {
  if (Text(page, x, y, text)) page.contents.labels.push_back(page.contents.texts.back());
}

void Plotted(Page& page, long long x1, long long y1, long long x2, long long y2, int reach) {
  page.contents.strokes.push_back({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                                   static_cast<int>(y2), reach});
}

// The ink is still kData on return; Text switches to the plain ink by itself, but other drawing
// must set its own.
void DataLine(Page& page, long long x1, long long y1, long long x2, long long y2) {
  pc::gfx::SetInk(pc::gfx::Ink::kData);
  Line(x1, y1, x2, y2);
  Plotted(page, x1, y1, x2, y2, 2);
}

namespace {

// The block needs at least one line, because the first one starts the box.
Box BlockBox(const TextBlock& block, int x, int y) {
  Box box = TextBox(x, y, block.lines.front());
  for (std::size_t i = 1; i < block.lines.size(); ++i) {
    const Box b = TextBox(x, y + static_cast<int>(i) * block.gap, block.lines[i]);
    box.right = std::max(box.right, b.right);
    box.bottom = std::max(box.bottom, b.bottom);
  }
  return box;
}

// The free place inside the frame drawn last (and inside `region` when one is given) nearest to
// (x, y) for a box of `width` x `height` pixels, where no line of the data and no other text
// crosses it; false when there is none.
bool FreePlace(const Page& page, int width, int height, int x, int y, const Region* region,
               int& outX, int& outY) {
  const Box inside{page.frame.x + page.frameLeft + 4, page.frame.y + page.frameTop + 2,
                   page.frame.x + page.frameRight - 2, page.frame.y + page.frameBottom - 2};
  long long best = -1;
  for (int cy = inside.top; cy + height <= inside.bottom; ++cy) {
    for (int cx = inside.left; cx + width <= inside.right; ++cx) {
      const long long dx = cx - x;
      const long long dy = cy - y;
      // Rows weigh double in the distance: a move of 10 rows costs 400, as much as one of 20
      // columns. On equal cost the first place found stays, the upper one and then the left one.
      const long long cost = dx * dx + 4 * dy * dy;
      if (best >= 0 && cost >= best) continue;
      const Box box{cx, cy, cx + width, cy + height};
      if (region != nullptr && !region->Holds(box)) continue;
      if (!Clear(page, box)) continue;
      best = cost;
      outX = cx;
      outY = cy;
    }
  }
  return best >= 0;
}

}  // namespace

bool FrameText(Page& page, const TextBlock& block, int x, int y, const Region* region,
               bool regionOnly) {
  std::string joined;
  for (const std::string_view line : block.lines) {
    joined += joined.empty() ? "" : " ";
    joined += line;
  }
  std::size_t longest = 0;
  for (const std::string_view line : block.lines) longest = std::max(longest, line.size());
  // The wrap width is half the longest line but at least 8 characters: 24 gives 12, and 10 gives
  // 8. The strings here and in `joined` must outlive the attempts, whose lines are only views of
  // them.
  const std::vector<std::string> narrow =
      text::WrapWords(joined, std::max<std::size_t>(8, longest / 2));
  const pc::GraphicsState& g = pc::Graphics();
  const int font = g.font;
  const int direction = g.direction;
  const int size = g.size;
  bool written = false;
  for (const bool inRegion : {true, false}) {
    if (inRegion && (region == nullptr || region->Empty())) continue;
    if (!inRegion && regionOnly) break;
    // The block, the joined line and (in a region) the narrow lines, at the size and a size
    // smaller.
    const int forms = inRegion && narrow.size() > block.lines.size() ? 3 : 2;
    // All shapes are tried at full size before any is made smaller. With three forms, attempts 0
    // to 2 use the current size and 3 to 5 the smaller one, so attempt 4 is the joined line made
    // smaller.
    for (int attempt = 0; attempt < 2 * forms && !written; ++attempt) {
      const int form = attempt % forms;
      const bool smaller = attempt >= forms;
      // The style has to be set before anything is measured, since the line gap and the block's
      // box both depend on it. Size 1 stays 1.
      pc::gfx::SetTextStyle(font, direction, smaller ? std::max(1, size - 1) : size);
      // Lines one under the other, a little apart.
      TextBlock tried{block.lines, pc::gfx::TextHeight("X") + 3};
      if (form == 1) tried.lines = {std::string_view(joined)};
      if (form == 2) tried.lines.assign(narrow.begin(), narrow.end());
      const Box at = BlockBox(tried, x, y);
      const int width = at.right - at.left;
      const int height = at.bottom - at.top;
      // Inside a region, the search starts from its tallest place.
      int fromX = x;
      int fromY = y;
      if (inRegion) {
        const auto [mx, my] = region->Middle();
        fromX = mx - width / 2;
        fromY = my - height / 2;
      }
      int bestX = fromX;
      int bestY = fromY;
      if (!FreePlace(page, width, height, fromX, fromY, inRegion ? region : nullptr, bestX,
                     bestY)) {
        continue;
      }
      // The grid behind the texts is cleared, no further than the box that was kept clear of the
      // data and the zero line.
      for (int py = bestY; py < bestY + height; ++py) {
        for (int px = bestX; px < bestX + width; ++px) pc::gfx::PutPixel(px, py, 0);
      }
      for (std::size_t i = 0; i < tried.lines.size(); ++i) {
        Text(page, bestX, bestY + static_cast<int>(i) * tried.gap, tried.lines[i]);
      }
      written = true;
    }
    if (written) break;
  }
  // The caller's text style comes back whether or not a place was found.
  pc::gfx::SetTextStyle(font, direction, size);
  return written;
}

}  // namespace tutor::graphs
