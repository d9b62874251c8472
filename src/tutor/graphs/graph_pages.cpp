#include "tutor/graphs/graph_pages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "tutor/driver/prompt_windows.h"
#include "tutor/driver/screen_config.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/graphs/graphics_adaptation.h"
#include "tutor/plain_math.h"
#include "tutor/problem/problem.h"
#include "tutor/reference/reference_keys.h"
#include "tutor/screen.h"
#include "windows/window_stack.h"

namespace tutor {

using namespace pc::keys;

namespace {
// The colour of the marked points: light cyan, which no other line of the pages uses; the
// student's predictions beside them light magenta.
constexpr std::int16_t kMarkColour = 11;
constexpr std::int16_t kPredictionColour = 13;
// The shading of areas: green stripes above zero, dotted magenta ones below, every
// kShadeStep-th column of the frame.
constexpr std::int16_t kShadeAboveColour = 2;
constexpr std::int16_t kShadeBelowColour = 5;
constexpr int kShadeStep = 4;
constexpr unsigned kDottedPattern = 0xAAAA;

std::vector<PredictedPoint> predictions;
std::vector<MarkedPoint> markedPoints;
}  // namespace

void SetMarkedPoints(std::span<const MarkedPoint> points) {
  markedPoints.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                           points.size(), kMaxPredictedPoints)));
}

void ClearMarkedPoints() {
  markedPoints.clear();
}

void SetPredictedPoints(std::span<const PredictedPoint> points) {
  predictions.assign(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                          points.size(), kMaxPredictedPoints)));
}

void ClearPredictedPoints() {
  predictions.clear();
}

std::int16_t frameLeft = 0;
std::int16_t frameTop = 0;
std::int16_t frameRight = 0;
std::int16_t frameBottom = 0;
std::int16_t gridStepX = 0;
std::int16_t gridStepY = 0;
std::int16_t pageX = 0;
std::int16_t pageY = 0;

std::int64_t Trunc(Real6 value) {
  if (!value.IsValid() || value.IsZero()) return 0;
  constexpr int kSignificandBits = 40;
  // A 40-bit significand shifted up by 24 or more reaches 2^63.
  constexpr int kLargestShift = 63 - kSignificandBits;
  const int exponent = value.ScaleExponent();
  if (exponent > kLargestShift) {
    return value.IsNegative() ? std::numeric_limits<std::int64_t>::min()
                              : std::numeric_limits<std::int64_t>::max();
  }
  std::uint64_t magnitude = value.Significand();
  if (exponent >= 0) {
    magnitude <<= exponent;
  } else if (exponent > -kSignificandBits) {
    magnitude >>= -exponent;
  } else {
    magnitude = 0;
  }
  // magnitude is at most 2^63, reached only by a negative value at the bound.
  if (value.IsNegative()) return static_cast<std::int64_t>(0 - magnitude);
  return static_cast<std::int64_t>(magnitude);
}

namespace {

// 16-bit results, wrapping as the machine's integers do.
std::int16_t I16(long long value) {
  return static_cast<std::int16_t>(value);
}
std::int16_t Div(long long dividend, std::int16_t divisor) {
  return static_cast<std::int16_t>(I16(dividend) / divisor);
}

// ScaleY of a lone vertical layout value.
std::int16_t Scaled(std::int16_t y) {
  std::int16_t x = 0;
  ScaleY(x, y);
  return y;
}

void Line(long long x1, long long y1, long long x2, long long y2) {
  pc::gfx::Line(I16(x1), I16(y1), I16(x2), I16(y2));
}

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
} page;

// Whether the segment comes within `stroke.reach` pixels of `box` (Liang-Barsky clipping).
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

// Whether a text's box is clear of every text and line on the page: a pixel between it and a
// text above or below, half its height beside one, so that two texts on a row never read as one.
bool Clear(const Box& box) {
  const int beside = std::max(1, box.Height() / 2);
  for (const Box& t : page.texts) {
    if (Box{t.left - beside, t.top - 1, t.right + beside, t.bottom + 1}.Overlaps(box)) return false;
  }
  for (const Stroke& s : page.strokes) {
    if (Crosses(s, box)) return false;
  }
  return true;
}

// Whether a value label's box keeps at least its own height from every value label beside it
// (above or below, where their columns meet).
bool Spaced(const Box& box) {
  for (const Box& l : page.labels) {
    if (box.right <= l.left || l.right <= box.left) continue;
    const int gap = std::max(l.top - box.bottom, box.top - l.bottom);
    if (gap < box.Height()) return false;
  }
  return true;
}

// The box `text` covers at (x, y) in the current text style.
Box TextBox(int x, int y, std::string_view text) {
  return {x, y, x + pc::gfx::TextWidth(text) + 1, y + pc::gfx::TextHeight(text) + 1};
}

// Writes `text` (in the plain ink: the character art writes texts as characters) and keeps its
// box; true when the library kept it.
bool Text(long long x, long long y, std::string_view text) {
  const pc::gfx::Ink ink = pc::Graphics().ink;
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
  const std::size_t before = pc::Graphics().texts.size();
  pc::gfx::OutText(I16(x), I16(y), text);
  pc::gfx::SetInk(ink);
  const pc::GraphicsState& g = pc::Graphics();
  if (g.texts.size() == before) return false;
  const pc::PixelBox& b = g.texts.back().box;
  page.texts.push_back({b.left, b.top, b.left + b.width, b.top + b.height});
  return true;
}

// A value label: a text kept among the labels that others keep their distance from.
void LabelText(long long x, long long y, std::string_view text) {
  if (Text(x, y, text)) page.labels.push_back(page.texts.back());
}

void Plotted(long long x1, long long y1, long long x2, long long y2, int reach) {
  page.strokes.push_back({static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2),
                          static_cast<int>(y2), reach});
}

// A thick line of the data, kept clear of texts.
void DataLine(long long x1, long long y1, long long x2, long long y2) {
  pc::gfx::SetInk(pc::gfx::Ink::kData);
  Line(x1, y1, x2, y2);
  Plotted(x1, y1, x2, y2, 2);
}

// The vertical axis title of a frame: the name with its unit.
struct AxisTitleText {
  std::string_view name;
  std::string_view unit;
};
AxisTitleText AxisTitle(std::string_view name) {
  if (name == "Acceleration") return {"Acceleration", "(m/s\xFD)"};
  if (name == "Velocity") return {"Velocity", "(m/s)"};
  return {"Displacement", "(metres)"};
}

// The motion of the solved problem, from t = 0 to T.
struct Motion {
  double a = 0;
  double u = 0;
  double v = 0;
  double s = 0;
  double t = 0;
};

double Finite(Real6 value) {
  const double d = value.IsValid() ? value.ToDouble() : 0.0;
  return std::isfinite(d) ? d : 0.0;
}

Motion CurrentMotion() {
  const ProblemState& p = Problem();
  return {Finite(p.value(Quantity::Acceleration)), Finite(p.value(Quantity::InitialVelocity)),
          Finite(p.value(Quantity::FinalVelocity)), Finite(p.value(Quantity::Displacement)),
          Finite(p.value(Quantity::Time))};
}

double VelocityAt(const Motion& m, double t) {
  return m.u + m.a * t;
}
double DisplacementAt(const Motion& m, double t) {
  return m.u * t + 0.5 * m.a * t * t;
}

// The values a frame's vertical axis spans, bottom to top, always zero among them. The grid's
// five cells are steps of a round size, 1, 2, 2.5 or 5 times a power of ten (mantissa 10, 20, 25
// or 50 tenths of 10^power), and zero lies on the bottom edge, the top edge or a grid line:
// the horizontal lines stand at bottomSteps, ..., bottomSteps + 5 steps. A quantity that is zero
// throughout spans 0 to 1, its zero on the time axis like that of any quantity that is never
// negative.
struct Range {
  double low = 0;
  double high = 1;
  bool numbered = true;
  int mantissa = 10;
  int power = 0;
  int bottomSteps = 0;
};

constexpr int kCells = 5;

// The smallest whole number not below x (0 <= x), counting a hair's breadth above a whole
// number as that number; at most kCells + 1, which is already too many cells.
int CellsFor(double x) {
  if (!(x <= kCells)) return kCells + 1;
  int n = static_cast<int>(x);
  if (x - n > 1e-9) ++n;
  return n;
}

// The round range of five cells holding low ... high (low <= 0 <= high). Spare cells go to
// the side where the values reach further from zero.
Range NiceRange(double low, double high) {
  if (low == 0 && high == 0) high = 1;
  const double size = high - low;
  double unit = 1;
  int power = 0;
  while (unit * 10 <= size / kCells && power < 60) {
    unit *= 10;
    ++power;
  }
  while (unit > size / kCells && power > -60) {
    unit /= 10;
    --power;
  }
  for (int tries = 0; tries < 4; ++tries, unit *= 10, ++power) {
    for (const int mantissa : {10, 20, 25, 50}) {
      const double step = unit * mantissa / 10;
      int below = CellsFor(-low / step);
      int above = CellsFor(high / step);
      if (below + above > kCells) continue;
      const int spare = kCells - below - above;
      if (below == 0 || (above != 0 && high >= -low)) {
        above += spare;
      } else {
        below += spare;
      }
      return {-below * step, above * step, true, mantissa, power, -below};
    }
  }
  return {low, high, false};  // not reached for finite values
}

// The range of a quantity that keeps the value c throughout: up to twice c, so that its line
// stands near the middle of the frame.
Range ConstantRange(double c) {
  return NiceRange(std::min(0.0, 2 * c), std::max(0.0, 2 * c));
}

// The time at which the velocity is zero, when that falls strictly inside the motion.
bool TurningTime(const Motion& m, double& time) {
  if (m.a == 0) return false;
  time = -m.u / m.a;
  return time > 0 && time < m.t;
}

// The range of a quantity over the motion, by frame name.
Range DataRange(std::string_view name, const Motion& m) {
  if (name == "Acceleration") return ConstantRange(m.a);
  if (name == "Velocity") {
    if (m.a == 0) return ConstantRange(m.u);
    const double end = VelocityAt(m, m.t);
    return NiceRange(std::min({0.0, m.u, end}), std::max({0.0, m.u, end}));
  }
  double low = std::min(0.0, DisplacementAt(m, m.t));
  double high = std::max(0.0, DisplacementAt(m, m.t));
  double turn = 0;
  if (TurningTime(m, turn)) {
    low = std::min(low, DisplacementAt(m, turn));
    high = std::max(high, DisplacementAt(m, turn));
  }
  return NiceRange(low, high);
}

// The frame drawn last: its origin, its range and the values labelled beside it.
struct Frame {
  int x = 0;
  int y = 0;
  Range range;
  std::vector<std::string> labels;
} frame;

// The row (offset from the frame's origin) of `value` on the frame drawn last.
int RowOf(double value) {
  const double f = (value - frame.range.low) / (frame.range.high - frame.range.low);
  const double row = frameBottom - std::clamp(f, 0.0, 1.0) * (frameBottom - frameTop);
  return RoundToInt(row);
}

// The column (offset from the frame's origin) of time fraction f (0 to 1) of the motion.
int ColumnOf(double f) {
  return frameLeft + RoundToInt(f * (frameRight - frameLeft));
}

// Writes the value label `text` left of the frame drawn last, its right edge 3 pixels before the
// vertical axis (at `left` when it is not negative), on the free rows nearest to standing
// centred on `row` (page coordinates), a label's height from the other value labels.
void AxisLabel(std::string_view text, int row, int left = -1) {
  if (text.empty()) return;
  frame.labels.emplace_back(text);
  const int width = pc::gfx::TextWidth(text) + 1;
  const int height = pc::gfx::TextHeight(text) + 1;
  const int x = left >= 0 ? left : frame.x + frameLeft - 3 - width;
  const int wanted = row - height / 2;
  const int lowest = pc::Graphics().height - height;
  for (int d = 0; d <= pc::Graphics().height; ++d) {
    for (const int y : {wanted - d, wanted + d}) {
      if (y < 0 || y > lowest) continue;
      const Box box = TextBox(x, y, text);
      if (!Clear(box) || !Spaced(box)) continue;
      LabelText(x, y, text);
      return;
    }
  }
  LabelText(x, std::clamp(wanted, 0, std::max(lowest, 0)), text);
}

// Lines of text written one under the other, `gap` pixels between their tops (FrameText sets
// it from the font).
struct TextBlock {
  std::vector<std::string_view> lines;
  int gap = 0;
};

Box BlockBox(const TextBlock& block, int x, int y) {
  Box box = TextBox(x, y, block.lines.front());
  for (std::size_t i = 1; i < block.lines.size(); ++i) {
    const Box b = TextBox(x, y + static_cast<int>(i) * block.gap, block.lines[i]);
    box.right = std::max(box.right, b.right);
    box.bottom = std::max(box.bottom, b.bottom);
  }
  return box;
}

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

// The free place inside the frame drawn last (and inside `region` when one is given) nearest to
// (x, y) for a box of `width` x `height` pixels, where no line of the data and no other text
// crosses it; false when there is none.
bool FreePlace(int width, int height, int x, int y, const Region* region, int& outX, int& outY) {
  const Box inside{frame.x + frameLeft + 4, frame.y + frameTop + 2, frame.x + frameRight - 2,
                   frame.y + frameBottom - 2};
  long long best = -1;
  for (int cy = inside.top; cy + height <= inside.bottom; ++cy) {
    for (int cx = inside.left; cx + width <= inside.right; ++cx) {
      const long long dx = cx - x;
      const long long dy = cy - y;
      const long long cost = dx * dx + 4 * dy * dy;
      if (best >= 0 && cost >= best) continue;
      const Box box{cx, cy, cx + width, cy + height};
      if (region != nullptr && !region->Holds(box)) continue;
      if (!Clear(box)) continue;
      best = cost;
      outX = cx;
      outY = cy;
    }
  }
  return best >= 0;
}

// The words of `text` in lines of at most `width` characters (a longer word on a line of its
// own).
std::vector<std::string> Wrapped(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t next = text.find(' ', at);
    const std::string_view word =
        text.substr(at, next == std::string_view::npos ? std::string_view::npos : next - at);
    if (!lines.empty() && lines.back().size() + 1 + word.size() <= width) {
      lines.back() += " ";
      lines.back() += word;
    } else {
      lines.emplace_back(word);
    }
    at = next == std::string_view::npos ? text.size() : next + 1;
  }
  return lines;
}

// Writes `block` inside the frame drawn last at the free place nearest to (x, y) (page
// coordinates), where no line of the data and no other text crosses it; the grid and shading
// behind it are cleared. With a region, the block stands inside it where it fits there, else
// (unless `regionOnly`) where it fits in the frame. Where the block finds no room, its lines are
// joined into one, then (in a region) wrapped into lines of half a line's length, each of these
// then a size smaller; where that finds none either, it is left out rather than written over a
// line. True when written.
bool FrameText(const TextBlock& block, int x, int y, const Region* region = nullptr,
               bool regionOnly = false) {
  std::string joined;
  for (const std::string_view line : block.lines) {
    joined += joined.empty() ? "" : " ";
    joined += line;
  }
  std::size_t longest = 0;
  for (const std::string_view line : block.lines) longest = std::max(longest, line.size());
  const std::vector<std::string> narrow = Wrapped(joined, std::max<std::size_t>(8, longest / 2));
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
    for (int attempt = 0; attempt < 2 * forms && !written; ++attempt) {
      const int form = attempt % forms;
      const bool smaller = attempt >= forms;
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
      if (!FreePlace(width, height, fromX, fromY, inRegion ? region : nullptr, bestX, bestY)) {
        continue;
      }
      // The grid behind the texts is cleared, no further than the box that was kept clear of the
      // data and the zero line.
      for (int py = bestY; py < bestY + height; ++py) {
        for (int px = bestX; px < bestX + width; ++px) pc::gfx::PutPixel(px, py, 0);
      }
      for (std::size_t i = 0; i < tried.lines.size(); ++i) {
        Text(bestX, bestY + static_cast<int>(i) * tried.gap, tried.lines[i]);
      }
      written = true;
    }
    if (written) break;
  }
  pc::gfx::SetTextStyle(font, direction, size);
  return written;
}

// A value as the graphs label it: the answers screen's text in the student's number format,
// rounded to a label's width.
std::string ValueText(Real6 value) {
  return GraphLabel(value, Problem().numberFormat);
}

// The time at which the velocity is zero, -U / A, and the displacement then, in the tutor's
// arithmetic; meaningful when TurningTime holds.
Real6 TurningTimeValue() {
  const ProblemState& p = Problem();
  return -p.value(Quantity::InitialVelocity) / p.value(Quantity::Acceleration);
}
Real6 TurningDisplacementValue() {
  const ProblemState& p = Problem();
  const Real6 t = TurningTimeValue();
  return p.value(Quantity::InitialVelocity) * t +
         p.value(Quantity::Acceleration) * t * t / Real6::FromInt(2);
}

// The value of the horizontal grid line `level` steps above zero on the frame drawn last.
Real6 LevelValue(int level) {
  Real6 value = Real6::FromInt(static_cast<long long>(level) * frame.range.mantissa);
  const Real6 ten = Real6::FromInt(10);
  for (int p = frame.range.power - 1; p > 0; --p) value = value * ten;
  for (int p = frame.range.power - 1; p < 0; ++p) value = value / ten;
  return value;
}

double LevelDouble(int level) {
  double step = frame.range.mantissa / 10.0;
  for (int p = frame.range.power; p > 0; --p) step *= 10;
  for (int p = frame.range.power; p < 0; ++p) step /= 10;
  return level * step;
}

// Writes `text` right-aligned 3 pixels left of the vertical axis, centred on `row`, only where
// it is clear of every text and line there and a label's height from the other value labels;
// true when written.
bool GridNumber(std::string_view text, int row) {
  const int width = pc::gfx::TextWidth(text) + 1;
  const int height = pc::gfx::TextHeight(text) + 1;
  const int x = frame.x + frameLeft - 3 - width;
  const int y = row - height / 2;
  if (y < 0 || y + height > pc::Graphics().height) return false;
  const Box box = TextBox(x, y, text);
  if (!Clear(box) || !Spaced(box)) return false;
  LabelText(x, y, text);
  return true;
}

// The values of the horizontal grid lines and edges of the frame drawn last, zero left out (it
// has its own label), where they find room beside the labels already written.
void NumberGridLines() {
  if (!frame.range.numbered) return;
  for (int k = 0; k <= kCells; ++k) {
    const int level = frame.range.bottomSteps + k;
    if (level == 0) continue;
    // A value labelled already, at the start or the end, is not written again.
    const std::string text = ValueText(LevelValue(level));
    if (std::find(frame.labels.begin(), frame.labels.end(), text) != frame.labels.end()) continue;
    GridNumber(text, frame.y + RowOf(LevelDouble(level)));
  }
}

// The row of the time axis's numbers under the frame at origin y (its tops).
int TimeNumbersTop(int y) {
  return y + frameBottom + 3;
}

// The times of the vertical grid lines under the time axis of the frame at (x, y), centred on
// their lines, where they find room.
void NumberTimeAxis(int x, int y) {
  SetLabelFont(5);
  SetDrawColour(15);
  const Real6 total = Problem().value(Quantity::Time);
  for (int i = 1; i < kCells; ++i) {
    const std::string text = ValueText(total * Real6::FromInt(i) / Real6::FromInt(kCells));
    const int width = pc::gfx::TextWidth(text) + 1;
    const int left = x + frameLeft + i * gridStepX - width / 2;
    const int top = TimeNumbersTop(y);
    if (Clear(TextBox(left, top, text))) Text(left, top, text);
  }
}

// Starts graphics mode and writes the page number; false (nothing drawn) when the mode did not
// start.
bool DrawPageHeader(std::string_view title) {
  page = {};
  OpenGraphicsPage(0);
  if (!pc::gfx::IsGraphicsMode()) return false;
  SetDrawColour(15);
  SetLabelFont(6);
  Text(500, Scaled(5), title);
  return true;
}

// The parts of the frame drawn last between its straight line and zero, for the captions.
struct AreaParts {
  Region above;
  Region below;
} parts;

// The row (page coordinates) of the straight line from `startRow` at the vertical axis to
// `endRow` at the right edge of the frame drawn last, in `column`, as the line is drawn.
int LineRowAt(int startRow, int endRow, int column) {
  const int x0 = frame.x + frameLeft;
  const int run = frameRight - frameLeft;
  if (run <= 0) return startRow;
  const long long rise = static_cast<long long>(endRow - startRow) * (column - x0);
  // Rounded to nearest, halves away from the start, as the library's lines are.
  const long long offset = (2 * std::llabs(rise) + run) / (2LL * run);
  return startRow + static_cast<int>(rise < 0 ? -offset : offset);
}

// Shades the area between the frame's straight line of the data, from `start` at t = 0 to `end`
// at T, and zero: a stripe every kShadeStep columns from the zero level to the line, green and
// solid above zero, magenta and dotted below (the zero level, the grid and the line are drawn
// over it). Keeps the two parts as the regions of their captions.
void ShadeArea(double start, double end) {
  parts = {};
  const int startRow = frame.y + RowOf(start);
  const int endRow = frame.y + RowOf(end);
  const int zeroRow = frame.y + RowOf(0);
  const int first = frame.x + frameLeft + 2;
  const int last = frame.x + frameRight - 2;
  for (Region* r : {&parts.above, &parts.below}) {
    r->left = first;
    r->right = last + 1;
    r->top.assign(static_cast<std::size_t>(last + 1 - first), 0);
    r->bottom.assign(static_cast<std::size_t>(last + 1 - first), 0);
  }
  // The zero level is a thin line, or the thick time axis.
  const int zeroReach = zeroRow >= frame.y + frameBottom ? 2 : 1;
  for (int c = first; c <= last; ++c) {
    const int row = LineRowAt(startRow, endRow, c);
    const auto i = static_cast<std::size_t>(c - first);
    if (row < zeroRow) {
      parts.above.top[i] = row + 2;
      parts.above.bottom[i] = zeroRow - zeroReach + 1;
    } else if (row > zeroRow) {
      parts.below.top[i] = zeroRow + 2;
      parts.below.bottom[i] = row - 1;
    }
    if ((c - frame.x - frameLeft) % kShadeStep != 0 || row == zeroRow) continue;
    if (row < zeroRow) {
      pc::gfx::SetInk(pc::gfx::Ink::kShadeAbove);
      SetThinPen(kShadeAboveColour);
    } else {
      pc::gfx::SetInk(pc::gfx::Ink::kShadeBelow);
      SetDrawColour(kShadeBelowColour);
      pc::gfx::SetLineStyle(pc::gfx::kUserLine, kDottedPattern, pc::gfx::kNormalWidth);
    }
    Line(c, zeroRow, c, row);
  }
  // A part with no column is no region.
  for (Region* r : {&parts.above, &parts.below}) {
    bool any = false;
    for (std::size_t i = 0; i < r->top.size(); ++i) any = any || r->bottom[i] > r->top[i];
    if (!any) *r = {};
  }
  SetThinPen(15);
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
}

// How much room a region has: the sum of its columns' heights.
long long RoomOf(const Region& r) {
  long long room = 0;
  for (std::size_t i = 0; i < r.top.size(); ++i) room += std::max(0, r.bottom[i] - r.top[i]);
  return room;
}

// The caption of the shaded area of the frame drawn last: inside its larger part where it fits,
// else inside the other, else near (x, y); and, where some of the area lies below zero, "+" and
// "-" inside the parts above and below it where they fit.
void AreaCaption(const TextBlock& caption, int x, int y) {
  const bool aboveLarger = RoomOf(parts.above) >= RoomOf(parts.below);
  const Region& larger = aboveLarger ? parts.above : parts.below;
  const Region& smaller = aboveLarger ? parts.below : parts.above;
  SetLabelFont(5);
  SetDrawColour(15);
  if (!FrameText(caption, x, y, &larger, true) && !FrameText(caption, x, y, &smaller, true)) {
    FrameText(caption, x, y);
  }
  if (parts.below.Empty()) return;
  // The signs stand in the middle of their parts, away from the axis.
  SetLabelFont(9);
  parts.above.fromCentre = true;
  parts.below.fromCentre = true;
  if (!parts.above.Empty()) FrameText({{"+"}}, x, y, &parts.above, true);
  FrameText({{"-"}}, x, y, &parts.below, true);
  SetLabelFont(5);
}

// How far a predicted point's diamond reaches from its point: beyond a mark's square.
int PredictionReach() {
  return (gridStepY >= 24 ? 3 : 2) + 3;
}

// The value a predicted point stands at on the frame drawn last, of quantity `graph`.
double PredictedValue(const PredictedPoint& point, GraphQuantity graph) {
  if (point.value) return *point.value;
  const Motion m = CurrentMotion();
  const double t = std::clamp(point.time, 0.0, m.t);
  switch (graph) {
    case GraphQuantity::kAcceleration:
      return m.a;
    case GraphQuantity::kVelocity:
      return VelocityAt(m, t);
    case GraphQuantity::kDisplacement:
      break;
  }
  return DisplacementAt(m, t);
}

// The student's predicted points of quantity `graph` on the frame drawn last: a light magenta
// diamond outline around each, larger than a mark's square; drawn before the marks, so that the
// marks' texts keep clear of them. Their "yours" are written by LabelPredictions.
std::vector<std::pair<int, int>> predictedPlaces;
void DrawPredictions(GraphQuantity graph) {
  predictedPlaces.clear();
  const Motion m = CurrentMotion();
  for (const PredictedPoint& point : predictions) {
    if (point.graph != graph) continue;
    const double f = m.t != 0 ? std::clamp(point.time / m.t, 0.0, 1.0) : 0.0;
    const double value = PredictedValue(point, graph);
    if (!std::isfinite(f) || !std::isfinite(value)) continue;
    const int cx = frame.x + ColumnOf(f);
    const int cy = frame.y + RowOf(value);
    const int r = PredictionReach();
    pc::gfx::SetInk(pc::gfx::Ink::kPrediction);
    SetThinPen(kPredictionColour);
    Line(cx - r, cy, cx, cy - r);
    Line(cx, cy - r, cx + r, cy);
    Line(cx + r, cy, cx, cy + r);
    Line(cx, cy + r, cx - r, cy);
    pc::gfx::SetInk(pc::gfx::Ink::kPlain);
    Plotted(cx - r, cy, cx + r, cy, r);
    predictedPlaces.emplace_back(cx, cy);
  }
}

// "yours" beside each predicted point drawn last, clear of every line and text.
void LabelPredictions() {
  const int r = PredictionReach();
  SetLabelFont(5);
  SetDrawColour(15);
  for (const auto& [cx, cy] : predictedPlaces) {
    FrameText({{kPredictionText}}, cx + r + 3, cy + r + 2);
  }
  predictedPlaces.clear();
}

// The points a question asks about of quantity `graph`, on the frame drawn last.
void MarkAskedPoints(GraphQuantity graph) {
  for (const MarkedPoint& point : markedPoints) {
    if (point.graph == graph && std::isfinite(point.time) && std::isfinite(point.value)) {
      MarkPoint(point.time, point.value, point.text);
    }
  }
}

// The velocity line of the frame drawn last, the moment it crosses zero, and its three texts.
void DrawVelocityGraph() {
  const Motion m = CurrentMotion();
  SetThickPen(14);
  DataLine(pageX + frameLeft, pageY + RowOf(m.u), pageX + frameRight,
           pageY + RowOf(VelocityAt(m, m.t)));
  SetLabelFont(5);
  SetDrawColour(15);
  DrawPredictions(GraphQuantity::kVelocity);
  double turn = 0;
  if (TurningTime(m, turn)) MarkPoint(turn, 0, "V=0 at T=" + ValueText(TurningTimeValue()));
  MarkAskedPoints(GraphQuantity::kVelocity);
  LabelPredictions();
  AreaCaption({{"Area between line and zero", "= Displacement"}}, Div(2 * frameRight, 3) + pageX,
              Div(3 * frameBottom, 5) + pageY);
  SetLabelFont(5);
  SetDrawColour(15);
  FrameText({{"Slope = Acceleration"}}, Div(frameRight, 4) + pageX,
            Div(3 * frameBottom, 9) + pageY);
}

// The displacement curve of the frame drawn last: s = U t + A t^2 / 2 from t = 0 to T, a
// continuous yellow line whatever the adapter's colour rule.
void DrawDisplacementCurve() {
  const Motion m = CurrentMotion();
  pc::gfx::SetColour(14);
  pc::gfx::SetLineStyle(pc::gfx::kSolidLine, 0, pc::gfx::kThickWidth);
  constexpr int kSteps = 100;
  int lastX = pageX + ColumnOf(0);
  int lastY = pageY + RowOf(0);
  for (int i = 1; i <= kSteps; ++i) {
    const double f = static_cast<double>(i) / kSteps;
    const int x = pageX + ColumnOf(f);
    const int y = pageY + RowOf(DisplacementAt(m, f * m.t));
    DataLine(lastX, lastY, x, y);
    lastX = x;
    lastY = y;
  }
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
}

// Tells the student that the graphs cannot be drawn, in the prompt's place, and waits for a
// key. The window stays open, as a declined prompt does.
void ReportNoGraphics() {
  OpenBottomBox();
  WriteAt(3, 1, "Graphics cannot be shown here.");
  WriteAt(35, 1, colour::kLightBlue, "Press any key");
  lastKey = pc::ReadKey();
  // A two-code key is taken whole, so that its scan code answers nothing after this.
  if (lastKey == 0) lastKey = pc::ReadKey();
}

// Page 1, page 2, page 1, ... with one key code after each, until Esc; false, with nothing drawn,
// when graphics mode does not start.
bool Pages() {
  bool pageOne = true;
  do {
    if (pageOne) {
      DrawPageOne();
    } else {
      DrawPageTwo();
    }
    if (!pc::gfx::IsGraphicsMode()) return false;
    pageOne = !pageOne;
    lastKey = pc::ReadKey();
    pc::gfx::Close();
  } while (lastKey != kEsc);
  return true;
}

}  // namespace

void DrawAxisFrame(std::int16_t x, std::int16_t y, std::string_view name) {
  const Motion m = CurrentMotion();
  frame = {x, y, DataRange(name, m), {}};

  frameLeft = 0;
  frameTop = 15;
  frameRight = 400;
  frameBottom = 75;
  ScaleY(frameLeft, frameTop);
  ScaleY(frameRight, frameBottom);
  gridStepX = 80;
  gridStepY = 12;
  ScaleY(gridStepX, gridStepY);

  // The title, below the time numbers of a frame above it on the page, its "versus Time" after
  // the name however wide that is.
  SetTitleFont(1);
  SetDrawColour(14);
  const int titleY = std::max<int>(y, page.timeNumbersBottom + 1);
  Text(x + 100, titleY, name);
  Text(std::max(x + 210, x + 100 + pc::gfx::TextWidth(name) + 1), titleY, "  versus Time");

  // The area between the line and zero, under everything else of the frame.
  if (name == "Acceleration") {
    ShadeArea(m.a, m.a);
  } else if (name == "Velocity") {
    ShadeArea(m.u, VelocityAt(m, m.t));
  } else {
    parts = {};
  }

  // The grid first and the axes over it, then the zero level: where lines meet, the one that
  // matters more is drawn last.
  SetThinPen(9);
  pc::gfx::SetInk(pc::gfx::Ink::kFrame);
  Line(x + frameLeft, y + frameTop, x + frameRight, y + frameTop);
  Line(x + frameRight, y + frameTop, x + frameRight, y + frameBottom);
  pc::gfx::SetInk(pc::gfx::Ink::kGrid);
  for (int i = 1; i <= 4; ++i) {
    const int row = y + frameTop + i * gridStepY;
    Line(x + frameLeft, row, x + frameRight, row);
    const int column = x + frameLeft + i * gridStepX;
    Line(column, y + frameTop, column, y + frameBottom);
  }
  pc::gfx::SetInk(pc::gfx::Ink::kFrame);
  SetThickPen(4);
  Line(x + frameLeft, y + frameTop, x + frameLeft, y + frameBottom);
  Line(x + frameLeft, y + frameBottom, x + frameRight, y + frameBottom);
  // Every frame holds zero: on the time axis, or as a thin red line of its own.
  const int zeroRow = y + RowOf(0);
  if (zeroRow != y + frameBottom) {
    SetThinPen(4);
    Line(x + frameLeft, zeroRow, x + frameRight, zeroRow);
    Plotted(x + frameLeft, zeroRow, x + frameRight, zeroRow, 0);
  }
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);

  // The time axis: T=0 from its start (clear of the value at the bottom edge left of the axis),
  // the whole time centred on its end, "Time (Seconds)" after that, all on one row under the
  // axis.
  const GraphLabels& labels = Labels();
  SetLabelFont(5);
  SetDrawColour(15);
  const int timeTop = TimeNumbersTop(y);
  Text(x + frameLeft + 8, timeTop, "T=0");
  const int endWidth = pc::gfx::TextWidth(labels.timeLabel) + 1;
  const int endLeft = x + frameRight - endWidth / 2;
  Text(endLeft, timeTop, labels.timeLabel);
  Text(std::max(x + frameRight + 10, endLeft + endWidth + 6), timeTop, "Time (Seconds)");
  page.timeNumbersBottom = timeTop + pc::gfx::TextHeight("T=0") + 1;

  // The vertical axis title: the name and its unit in one column where it fits the frame's
  // height, else in two columns side by side, else the name alone.
  SetVerticalLabelFont(5);
  const AxisTitleText title = AxisTitle(name);
  const std::string whole = std::string(title.name) + " " + std::string(title.unit);
  const int titleX = x - gridStepX;
  if (pc::gfx::TextWidth(whole) <= frameBottom) {
    Text(titleX, y, whole);
  } else {
    Text(titleX, y, title.name);
    if (pc::gfx::TextWidth(title.unit) <= frameBottom) {
      Text(titleX + pc::gfx::TextHeight(title.unit) + 2, y, title.unit);
    }
  }

  // Zero, the value at the start left of the vertical axis and the value at the end right of
  // the frame, each once: a value that is zero has the zero level's label, and a constant one
  // label. Then the grid lines' values where there is room.
  SetLabelFont(5);
  const int zeroLeft = x - gridStepX + 40;
  const int valueEndLeft = x + frameRight + 6;
  const ProblemState& p = Problem();
  if (name == "Acceleration") {
    AxisLabel("A=0", zeroRow, zeroLeft);
    if (m.a != 0) AxisLabel(labels.accelerationLabel, y + RowOf(m.a));
  } else if (name == "Velocity") {
    AxisLabel("V=0", zeroRow, zeroLeft);
    if (m.u != 0) AxisLabel(labels.initialVelocityLabel, y + RowOf(m.u));
    if (m.v != 0 && !(p.value(Quantity::FinalVelocity) == p.value(Quantity::InitialVelocity))) {
      AxisLabel(labels.finalVelocityLabel, y + RowOf(m.v), valueEndLeft);
    }
  } else if (name == "Displacement") {
    AxisLabel("S=0", zeroRow, zeroLeft);
    if (m.s != 0) AxisLabel(labels.displacementLabel, y + RowOf(m.s), valueEndLeft);
  }
  NumberGridLines();
}

void MarkPoint(double time, double value, std::string_view text) {
  const Motion m = CurrentMotion();
  const double f = m.t != 0 ? std::clamp(time / m.t, 0.0, 1.0) : 0.0;
  const int cx = frame.x + ColumnOf(f);
  const int cy = frame.y + RowOf(value);
  const int r = gridStepY >= 24 ? 3 : 2;
  pc::gfx::SetInk(pc::gfx::Ink::kMark);
  SetThinPen(kMarkColour);
  for (int dy = -r; dy <= r; ++dy) Line(cx - r, cy + dy, cx + r, cy + dy);
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
  Plotted(cx - r, cy, cx + r, cy, r);
  SetLabelFont(5);
  SetDrawColour(15);
  const int height = pc::gfx::TextHeight(text) + 1;
  FrameText({{text}}, cx + r + 3, cy - r - 2 - height);
}

void DrawPageOne() {
  if (!DrawPageHeader("Page 1")) return;
  pageX = 100;
  pageY = Scaled(1);
  const int upper = pageY;
  DrawAxisFrame(pageX, pageY, "Acceleration");
  SetThickPen(14);
  const int lineRow = pageY + RowOf(CurrentMotion().a);
  DataLine(pageX + frameLeft, lineRow, pageX + frameRight, lineRow);
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
  DrawPredictions(GraphQuantity::kAcceleration);
  MarkAskedPoints(GraphQuantity::kAcceleration);
  LabelPredictions();
  AreaCaption({{"Area between line and zero = change in Velocity"}}, Div(frameRight, 3) + pageX,
              Div(3 * frameBottom, 5) + pageY);
  SetLabelFont(5);
  SetDrawColour(15);
  FrameText({{"Acceleration is constant"}}, Div(frameRight, 3) + pageX,
            Div(3 * frameBottom, 8) + pageY);
  NumberTimeAxis(pageX, upper);

  pageY = Scaled(85);
  DrawAxisFrame(pageX, pageY, "Velocity");
  DrawVelocityGraph();
  NumberTimeAxis(pageX, pageY);
}

void DrawPageTwo() {
  if (!DrawPageHeader("Page 2")) return;
  pageX = 100;
  pageY = Scaled(1);
  const int upper = pageY;
  DrawAxisFrame(pageX, pageY, "Velocity");
  DrawVelocityGraph();
  NumberTimeAxis(pageX, upper);

  pageY = Scaled(85);
  DrawAxisFrame(pageX, pageY, "Displacement");
  DrawDisplacementCurve();
  const Motion m = CurrentMotion();
  DrawPredictions(GraphQuantity::kDisplacement);
  double turn = 0;
  if (TurningTime(m, turn)) {
    MarkPoint(
        turn, DisplacementAt(m, turn),
        "S=" + ValueText(TurningDisplacementValue()) + " at T=" + ValueText(TurningTimeValue()));
  }
  MarkAskedPoints(GraphQuantity::kDisplacement);
  LabelPredictions();
  SetLabelFont(5);
  SetDrawColour(15);
  FrameText({{"Slope = Velocity"}}, Div(frameRight, 4) + pageX, Div(3 * frameBottom, 9) + pageY);
  NumberTimeAxis(pageX, pageY);
}

void OfferGraphs() {
  OfferGraphs(GraphExtras{});
}

void OfferGraphs(const GraphExtras& extras) {
  WriteGraphData();
  OpenBottomBox();
  WriteAt(3, 1, "Do you want graphs of your results? (Y/N) [ ]");
  GoTo(46, 1);
  AwaitAnswer();
  if (lastKey == 'Y') {
    windows::CloseWindow();
    if (extras.beforePages) extras.beforePages();
    if (!Pages()) {
      ReportNoGraphics();
    } else if (extras.afterPages) {
      extras.afterPages();
    }
  }
  pc::gfx::Close();
}

bool ShowGraphPages() {
  const bool shown = Pages();
  pc::gfx::Close();
  return shown;
}

}  // namespace tutor
