#include "tutor/graphs/graph_marks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "tutor/graphs/graph_scale.h"
#include "tutor/graphs/graphics_adaptation.h"

namespace tutor {

namespace {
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

namespace graphs {

namespace {

// The shading of areas: green stripes above zero, dotted magenta ones below, every
// kShadeStep-th column of the frame.
constexpr std::int16_t kShadeAboveColour = 2;
constexpr std::int16_t kShadeBelowColour = 5;
constexpr int kShadeStep = 4;
constexpr unsigned kDottedPattern = 0xAAAA;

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

// How much room a region has: the sum of its columns' heights.
long long RoomOf(const Region& r) {
  long long room = 0;
  for (std::size_t i = 0; i < r.top.size(); ++i) room += std::max(0, r.bottom[i] - r.top[i]);
  return room;
}

// The colour of the student's predicted points: light magenta, beside the marks' light cyan.
constexpr std::int16_t kPredictionColour = 13;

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

// Where the predicted points drawn last stand, for their "yours".
std::vector<std::pair<int, int>> predictedPlaces;

}  // namespace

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

void ClearShadedArea() {
  parts = {};
}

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

void MarkAskedPoints(GraphQuantity graph) {
  for (const MarkedPoint& point : markedPoints) {
    if (point.graph == graph && std::isfinite(point.time) && std::isfinite(point.value)) {
      MarkPoint(point.time, point.value, point.text);
    }
  }
}

void LabelPredictions() {
  const int r = PredictionReach();
  SetLabelFont(5);
  SetDrawColour(15);
  for (const auto& [cx, cy] : predictedPlaces) {
    FrameText({{kPredictionText}}, cx + r + 3, cy + r + 2);
  }
  predictedPlaces.clear();
}

}  // namespace graphs

using namespace graphs;

namespace {
// The colour of the marked points: light cyan, which no other line of the pages uses.
constexpr std::int16_t kMarkColour = 11;
}  // namespace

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

}  // namespace tutor
