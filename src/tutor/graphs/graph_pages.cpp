#include "tutor/graphs/graph_pages.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "tutor/core/number_text.h"
#include "tutor/core/problem.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/graphs/graph_layout.h"
#include "tutor/graphs/graph_marks.h"
#include "tutor/graphs/graph_scale.h"
#include "tutor/graphs/graphics_adaptation.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/screen.h"
#include "tutor/ui/screen_config.h"
#include "windows/window_stack.h"

namespace tutor {

using namespace pc::keys;
using namespace graphs;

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

// ScaleY of a lone vertical layout value.
std::int16_t Scaled(std::int16_t y) {
  std::int16_t x = 0;
  ScaleY(x, y);
  return y;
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
    const std::string text = GraphLabel(LevelValue(level), Problem().numberFormat);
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
    const std::string text =
        GraphLabel(total * Real6::FromInt(i) / Real6::FromInt(kCells), Problem().numberFormat);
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
  if (TurningTime(m, turn))
    MarkPoint(turn, 0, "V=0 at T=" + GraphLabel(TurningTimeValue(), Problem().numberFormat));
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

// Sets the geometry of a frame: its edges and grid steps, the layout's vertical values scaled.
void SetFrameGeometry() {
  frameLeft = 0;
  frameTop = 15;
  frameRight = 400;
  frameBottom = 75;
  ScaleY(frameLeft, frameTop);
  ScaleY(frameRight, frameBottom);
  gridStepX = 80;
  gridStepY = 12;
  ScaleY(gridStepX, gridStepY);
}

// The title, below the time numbers of a frame above it on the page, its "versus Time" after
// the name however wide that is.
void DrawFrameTitle(int x, int y, std::string_view name) {
  SetTitleFont(1);
  SetDrawColour(14);
  const int titleY = std::max<int>(y, page.timeNumbersBottom + 1);
  Text(x + 100, titleY, name);
  Text(std::max(x + 210, x + 100 + pc::gfx::TextWidth(name) + 1), titleY, "  versus Time");
}

// The area between the line and zero, under everything else of the frame.
void ShadeFrameArea(std::string_view name, const Motion& m) {
  if (name == "Acceleration") {
    ShadeArea(m.a, m.a);
  } else if (name == "Velocity") {
    ShadeArea(m.u, VelocityAt(m, m.t));
  } else {
    ClearShadedArea();
  }
}

// The grid first and the axes over it, then the zero level: where lines meet, the one that
// matters more is drawn last. Every frame holds zero: on the time axis, or as a thin red line of
// its own. Returns the zero level's row.
int DrawFrameLines(int x, int y) {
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
  return zeroRow;
}

// The time axis: T=0 from its start (clear of the value at the bottom edge left of the axis),
// the whole time centred on its end, "Time (Seconds)" after that, all on one row under the
// axis.
void DrawTimeAxisTexts(int x, int y) {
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
}

// The vertical axis title: the name and its unit in one column where it fits the frame's
// height, else in two columns side by side, else the name alone.
void DrawAxisTitle(int x, int y, std::string_view name) {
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
}

// Zero, the value at the start left of the vertical axis and the value at the end right of
// the frame, each once: a value that is zero has the zero level's label, and a constant one
// label. Then the grid lines' values where there is room.
void DrawValueLabels(int x, int y, std::string_view name, const Motion& m, int zeroRow) {
  const GraphLabels& labels = Labels();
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

}  // namespace

void DrawAxisFrame(std::int16_t x, std::int16_t y, std::string_view name) {
  const Motion m = CurrentMotion();
  frame = {x, y, DataRange(name, m), {}};
  SetFrameGeometry();
  DrawFrameTitle(x, y, name);
  ShadeFrameArea(name, m);
  const int zeroRow = DrawFrameLines(x, y);
  DrawTimeAxisTexts(x, y);
  DrawAxisTitle(x, y, name);
  DrawValueLabels(x, y, name, m, zeroRow);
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
    MarkPoint(turn, DisplacementAt(m, turn),
              "S=" + GraphLabel(TurningDisplacementValue(), Problem().numberFormat) +
                  " at T=" + GraphLabel(TurningTimeValue(), Problem().numberFormat));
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
