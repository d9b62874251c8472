#include "tutor/graphs/graph_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "tutor/graphs/graph_scale.h"
#include "tutor/graphs/graphics_adaptation.h"

namespace tutor::graphs {

namespace {

// The shading of areas: green stripes above zero, dotted magenta ones below, every
// kShadeStep-th column of the frame.
constexpr std::int16_t kShadeAboveColour = 2;
constexpr std::int16_t kShadeBelowColour = 5;
constexpr int kShadeStep = 4;
constexpr unsigned kDottedPattern = 0xAAAA;

// The row (page coordinates) of the straight line from `startRow` at the vertical axis to
// `endRow` at the right edge of the frame drawn last, in `column`, as the line is drawn.
int LineRowAt(const Page& page, int startRow, int endRow, int column) {
  const int x0 = page.frame.x + page.frameLeft;
  const int run = page.frameRight - page.frameLeft;
  if (run <= 0) return startRow;
  const long long rise = static_cast<long long>(endRow - startRow) * (column - x0);
  // Rounded to nearest, halves away from the start, as the library's lines are.
  const long long offset = (2 * std::llabs(rise) + run) / (2LL * run);
  return startRow + static_cast<int>(rise < 0 ? -offset : offset);
}

// How much room a region has: the sum of its columns' heights.
long long RoomOf(const Region& r) {
  long long room = 0;
  for (std::size_t i = 0; i < r.top.size(); ++i) room += std::max(0, r.bottom[i] - r.top[i]);
  return room;
}

// The colour of the student's predicted points: light magenta, beside the marks' light cyan.
constexpr std::int16_t kPredictionColour = 13;

// How far a predicted point's diamond reaches from its point: beyond a mark's square.
int PredictionReach(const Page& page) {
  return (page.gridStepY >= 24 ? 3 : 2) + 3;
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

}  // namespace

void ShadeArea(Page& page, double start, double end) {
  page.shaded = {};
  const int startRow = page.frame.y + RowOf(page, start);
  const int endRow = page.frame.y + RowOf(page, end);
  const int zeroRow = page.frame.y + RowOf(page, 0);
  const int first = page.frame.x + page.frameLeft + 2;
  const int last = page.frame.x + page.frameRight - 2;
  for (Region* r : {&page.shaded.above, &page.shaded.below}) {
    r->left = first;
    r->right = last + 1;
    r->top.assign(static_cast<std::size_t>(last + 1 - first), 0);
    r->bottom.assign(static_cast<std::size_t>(last + 1 - first), 0);
  }
  // The zero level is a thin line, or the thick time axis.
  const int zeroReach = zeroRow >= page.frame.y + page.frameBottom ? 2 : 1;
  for (int c = first; c <= last; ++c) {
    const int row = LineRowAt(page, startRow, endRow, c);
    const auto i = static_cast<std::size_t>(c - first);
    if (row < zeroRow) {
      page.shaded.above.top[i] = row + 2;
      page.shaded.above.bottom[i] = zeroRow - zeroReach + 1;
    } else if (row > zeroRow) {
      page.shaded.below.top[i] = zeroRow + 2;
      page.shaded.below.bottom[i] = row - 1;
    }
    if ((c - page.frame.x - page.frameLeft) % kShadeStep != 0 || row == zeroRow) continue;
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
  for (Region* r : {&page.shaded.above, &page.shaded.below}) {
    bool any = false;
    for (std::size_t i = 0; i < r->top.size(); ++i) any = any || r->bottom[i] > r->top[i];
    if (!any) *r = {};
  }
  SetThinPen(15);
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
}

void ClearShadedArea(Page& page) {
  page.shaded = {};
}

void AreaCaption(Page& page, const TextBlock& caption, int x, int y) {
  const bool aboveLarger = RoomOf(page.shaded.above) >= RoomOf(page.shaded.below);
  const Region& larger = aboveLarger ? page.shaded.above : page.shaded.below;
  const Region& smaller = aboveLarger ? page.shaded.below : page.shaded.above;
  SetLabelFont(5);
  SetDrawColour(15);
  if (!FrameText(page, caption, x, y, &larger, true) &&
      !FrameText(page, caption, x, y, &smaller, true)) {
    FrameText(page, caption, x, y);
  }
  if (page.shaded.below.Empty()) return;
  // The signs stand in the middle of their parts, away from the axis.
  SetLabelFont(9);
  page.shaded.above.fromCentre = true;
  page.shaded.below.fromCentre = true;
  if (!page.shaded.above.Empty()) FrameText(page, {{"+"}}, x, y, &page.shaded.above, true);
  FrameText(page, {{"-"}}, x, y, &page.shaded.below, true);
  SetLabelFont(5);
}

void DrawPredictions(Page& page, GraphQuantity graph) {
  page.predictedPlaces.clear();
  const Motion m = CurrentMotion();
  const std::vector<PredictedPoint>& predictions = page.points.predicted;
  for (std::size_t i = 0; i < std::min(predictions.size(), kMaxPredictedPoints); ++i) {
    const PredictedPoint& point = predictions[i];
    if (point.graph != graph) continue;
    const double f = m.t != 0 ? std::clamp(point.time / m.t, 0.0, 1.0) : 0.0;
    const double value = PredictedValue(point, graph);
    if (!std::isfinite(f) || !std::isfinite(value)) continue;
    const int cx = page.frame.x + ColumnOf(page, f);
    const int cy = page.frame.y + RowOf(page, value);
    const int r = PredictionReach(page);
    pc::gfx::SetInk(pc::gfx::Ink::kPrediction);
    SetThinPen(kPredictionColour);
    Line(cx - r, cy, cx, cy - r);
    Line(cx, cy - r, cx + r, cy);
    Line(cx + r, cy, cx, cy + r);
    Line(cx, cy + r, cx - r, cy);
    pc::gfx::SetInk(pc::gfx::Ink::kPlain);
    Plotted(page, cx - r, cy, cx + r, cy, r);
    page.predictedPlaces.emplace_back(cx, cy);
  }
}

void MarkAskedPoints(Page& page, GraphQuantity graph) {
  const std::vector<MarkedPoint>& marked = page.points.marked;
  for (std::size_t i = 0; i < std::min(marked.size(), kMaxPredictedPoints); ++i) {
    const MarkedPoint& point = marked[i];
    if (point.graph == graph && std::isfinite(point.time) && std::isfinite(point.value)) {
      MarkPoint(page, point.time, point.value, point.text);
    }
  }
}

void LabelPredictions(Page& page) {
  const int r = PredictionReach(page);
  SetLabelFont(5);
  SetDrawColour(15);
  for (const auto& [cx, cy] : page.predictedPlaces) {
    FrameText(page, {{kPredictionText}}, cx + r + 3, cy + r + 2);
  }
  page.predictedPlaces.clear();
}

namespace {
// The colour of the marked points: light cyan, which no other line of the pages uses.
constexpr std::int16_t kMarkColour = 11;
}  // namespace

void MarkPoint(Page& page, double time, double value, std::string_view text) {
  const Motion m = CurrentMotion();
  const double f = m.t != 0 ? std::clamp(time / m.t, 0.0, 1.0) : 0.0;
  const int cx = page.frame.x + ColumnOf(page, f);
  const int cy = page.frame.y + RowOf(page, value);
  const int r = page.gridStepY >= 24 ? 3 : 2;
  pc::gfx::SetInk(pc::gfx::Ink::kMark);
  SetThinPen(kMarkColour);
  for (int dy = -r; dy <= r; ++dy) Line(cx - r, cy + dy, cx + r, cy + dy);
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
  Plotted(page, cx - r, cy, cx + r, cy, r);
  SetLabelFont(5);
  SetDrawColour(15);
  const int height = pc::gfx::TextHeight(text) + 1;
  FrameText(page, {{text}}, cx + r + 3, cy - r - 2 - height);
}

}  // namespace tutor::graphs
