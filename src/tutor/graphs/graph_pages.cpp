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
#include "tutor/graphs/graph_marks.h"
#include "tutor/graphs/graph_page.h"
#include "tutor/graphs/graphics_adaptation.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/screen.h"
#include "tutor/ui/screen_config.h"
#include "windows/window_stack.h"

namespace tutor {

using namespace pc::keys;
using namespace graphs;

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
void AxisLabel(Page& page, std::string_view text, int row, int left = -1) {
  if (text.empty()) return;
  page.frame.labels.emplace_back(text);
  const int width = pc::gfx::TextWidth(text) + 1;
  const int height = pc::gfx::TextHeight(text) + 1;
  const int x = left >= 0 ? left : page.frame.x + page.frameLeft - 3 - width;
  const int wanted = row - height / 2;
  const int lowest = pc::Graphics().height - height;
  for (int d = 0; d <= pc::Graphics().height; ++d) {
    for (const int y : {wanted - d, wanted + d}) {
      if (y < 0 || y > lowest) continue;
      const Box box = TextBox(x, y, text);
      if (!Clear(page, box) || !Spaced(page, box)) continue;
      LabelText(page, x, y, text);
      return;
    }
  }
  LabelText(page, x, std::clamp(wanted, 0, std::max(lowest, 0)), text);
}

// Writes `text` right-aligned 3 pixels left of the vertical axis, centred on `row`, only where
// it is clear of every text and line there and a label's height from the other value labels;
// true when written.
bool GridNumber(Page& page, std::string_view text, int row) {
  const int width = pc::gfx::TextWidth(text) + 1;
  const int height = pc::gfx::TextHeight(text) + 1;
  const int x = page.frame.x + page.frameLeft - 3 - width;
  const int y = row - height / 2;
  if (y < 0 || y + height > pc::Graphics().height) return false;
  const Box box = TextBox(x, y, text);
  if (!Clear(page, box) || !Spaced(page, box)) return false;
  LabelText(page, x, y, text);
  return true;
}

// The values of the horizontal grid lines and edges of the frame drawn last, zero left out (it
// has its own label), where they find room beside the labels already written.
void NumberGridLines(Page& page) {
  if (!page.frame.range.numbered) return;
  for (int k = 0; k <= kCells; ++k) {
    const int level = page.frame.range.bottomSteps + k;
    if (level == 0) continue;
    // A value labelled already, at the start or the end, is not written again.
    const std::string text = GraphLabel(LevelValue(page, level), Problem().numberFormat);
    if (std::find(page.frame.labels.begin(), page.frame.labels.end(), text) !=
        page.frame.labels.end())
      continue;
    GridNumber(page, text, page.frame.y + RowOf(page, LevelDouble(page, level)));
  }
}

// The row of the time axis's numbers under the frame at origin y (its tops).
int TimeNumbersTop(const Page& page, int y) {
  return y + page.frameBottom + 3;
}

// The times of the vertical grid lines under the time axis of the frame at (x, y), centred on
// their lines, where they find room.
void NumberTimeAxis(Page& page, int x, int y) {
  SetLabelFont(5);
  SetDrawColour(15);
  const Real6 total = Problem().value(Quantity::Time);
  for (int i = 1; i < kCells; ++i) {
    const std::string text =
        GraphLabel(total * Real6::FromInt(i) / Real6::FromInt(kCells), Problem().numberFormat);
    const int width = pc::gfx::TextWidth(text) + 1;
    const int left = x + page.frameLeft + i * page.gridStepX - width / 2;
    const int top = TimeNumbersTop(page, y);
    if (Clear(page, TextBox(left, top, text))) Text(page, left, top, text);
  }
}

// Starts graphics mode and writes the page number; false (nothing drawn) when the mode did not
// start.
bool DrawPageHeader(Page& page, std::string_view title) {
  OpenGraphicsPage(0);
  if (!pc::gfx::IsGraphicsMode()) return false;
  SetDrawColour(15);
  SetLabelFont(6);
  Text(page, 500, Scaled(5), title);
  return true;
}

// The velocity line of the frame drawn last, the moment it crosses zero, and its three texts.
void DrawVelocityGraph(Page& page) {
  const Motion m = CurrentMotion();
  SetThickPen(14);
  DataLine(page, page.pageX + page.frameLeft, page.pageY + RowOf(page, m.u),
           page.pageX + page.frameRight, page.pageY + RowOf(page, VelocityAt(m, m.t)));
  SetLabelFont(5);
  SetDrawColour(15);
  DrawPredictions(page, GraphQuantity::kVelocity);
  double turn = 0;
  if (TurningTime(m, turn))
    MarkPoint(page, turn, 0, "V=0 at T=" + GraphLabel(TurningTimeValue(), Problem().numberFormat));
  MarkAskedPoints(page, GraphQuantity::kVelocity);
  LabelPredictions(page);
  AreaCaption(page, {{"Area between line and zero", "= Displacement"}},
              Div(2 * page.frameRight, 3) + page.pageX, Div(3 * page.frameBottom, 5) + page.pageY);
  SetLabelFont(5);
  SetDrawColour(15);
  FrameText(page, {{"Slope = Acceleration"}}, Div(page.frameRight, 4) + page.pageX,
            Div(3 * page.frameBottom, 9) + page.pageY);
}

// The displacement curve of the frame drawn last: s = U t + A t^2 / 2 from t = 0 to T, a
// continuous yellow line whatever the adapter's colour rule.
void DrawDisplacementCurve(Page& page) {
  const Motion m = CurrentMotion();
  pc::gfx::SetColour(14);
  pc::gfx::SetLineStyle(pc::gfx::kSolidLine, 0, pc::gfx::kThickWidth);
  constexpr int kSteps = 100;
  int lastX = page.pageX + ColumnOf(page, 0);
  int lastY = page.pageY + RowOf(page, 0);
  for (int i = 1; i <= kSteps; ++i) {
    const double f = static_cast<double>(i) / kSteps;
    const int x = page.pageX + ColumnOf(page, f);
    const int y = page.pageY + RowOf(page, DisplacementAt(m, f * m.t));
    DataLine(page, lastX, lastY, x, y);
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
bool Pages(const GraphPoints& points) {
  bool pageOne = true;
  do {
    if (pageOne) {
      DrawPageOne(points);
    } else {
      DrawPageTwo(points);
    }
    if (!pc::gfx::IsGraphicsMode()) return false;
    pageOne = !pageOne;
    lastKey = pc::ReadKey();
    pc::gfx::Close();
  } while (lastKey != kEsc);
  return true;
}

// Sets the geometry of a frame: its edges and grid steps, the layout's vertical values scaled.
void SetFrameGeometry(FrameGeometry& g) {
  g.frameLeft = 0;
  g.frameTop = 15;
  g.frameRight = 400;
  g.frameBottom = 75;
  ScaleY(g.frameLeft, g.frameTop);
  ScaleY(g.frameRight, g.frameBottom);
  g.gridStepX = 80;
  g.gridStepY = 12;
  ScaleY(g.gridStepX, g.gridStepY);
}

// The title, below the time numbers of a frame above it on the page, its "versus Time" after
// the name however wide that is.
void DrawFrameTitle(Page& page, int x, int y, std::string_view name) {
  SetTitleFont(1);
  SetDrawColour(14);
  const int titleY = std::max<int>(y, page.contents.timeNumbersBottom + 1);
  Text(page, x + 100, titleY, name);
  Text(page, std::max(x + 210, x + 100 + pc::gfx::TextWidth(name) + 1), titleY, "  versus Time");
}

// The area between the line and zero, under everything else of the page.frame.
void ShadeFrameArea(Page& page, std::string_view name, const Motion& m) {
  if (name == "Acceleration") {
    ShadeArea(page, m.a, m.a);
  } else if (name == "Velocity") {
    ShadeArea(page, m.u, VelocityAt(m, m.t));
  } else {
    ClearShadedArea(page);
  }
}

// The grid first and the axes over it, then the zero level: where lines meet, the one that
// matters more is drawn last. Every frame holds zero: on the time axis, or as a thin red line of
// its own. Returns the zero level's row.
int DrawFrameLines(Page& page, int x, int y) {
  SetThinPen(9);
  pc::gfx::SetInk(pc::gfx::Ink::kFrame);
  Line(x + page.frameLeft, y + page.frameTop, x + page.frameRight, y + page.frameTop);
  Line(x + page.frameRight, y + page.frameTop, x + page.frameRight, y + page.frameBottom);
  pc::gfx::SetInk(pc::gfx::Ink::kGrid);
  for (int i = 1; i <= 4; ++i) {
    const int row = y + page.frameTop + i * page.gridStepY;
    Line(x + page.frameLeft, row, x + page.frameRight, row);
    const int column = x + page.frameLeft + i * page.gridStepX;
    Line(column, y + page.frameTop, column, y + page.frameBottom);
  }
  pc::gfx::SetInk(pc::gfx::Ink::kFrame);
  SetThickPen(4);
  Line(x + page.frameLeft, y + page.frameTop, x + page.frameLeft, y + page.frameBottom);
  Line(x + page.frameLeft, y + page.frameBottom, x + page.frameRight, y + page.frameBottom);
  // Every frame holds zero: on the time axis, or as a thin red line of its own.
  const int zeroRow = y + RowOf(page, 0);
  if (zeroRow != y + page.frameBottom) {
    SetThinPen(4);
    Line(x + page.frameLeft, zeroRow, x + page.frameRight, zeroRow);
    Plotted(page, x + page.frameLeft, zeroRow, x + page.frameRight, zeroRow, 0);
  }
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
  return zeroRow;
}

// The time axis: T=0 from its start (clear of the value at the bottom edge left of the axis),
// the whole time centred on its end, "Time (Seconds)" after that, all on one row under the
// axis.
void DrawTimeAxisTexts(Page& page, int x, int y) {
  const GraphLabels& labels = Labels();
  SetLabelFont(5);
  SetDrawColour(15);
  const int timeTop = TimeNumbersTop(page, y);
  Text(page, x + page.frameLeft + 8, timeTop, "T=0");
  const int endWidth = pc::gfx::TextWidth(labels.timeLabel) + 1;
  const int endLeft = x + page.frameRight - endWidth / 2;
  Text(page, endLeft, timeTop, labels.timeLabel);
  Text(page, std::max(x + page.frameRight + 10, endLeft + endWidth + 6), timeTop, "Time (Seconds)");
  page.contents.timeNumbersBottom = timeTop + pc::gfx::TextHeight("T=0") + 1;
}

// The vertical axis title: the name and its unit in one column where it fits the frame's
// height, else in two columns side by side, else the name alone.
void DrawAxisTitle(Page& page, int x, int y, std::string_view name) {
  SetVerticalLabelFont(5);
  const AxisTitleText title = AxisTitle(name);
  const std::string whole = std::string(title.name) + " " + std::string(title.unit);
  const int titleX = x - page.gridStepX;
  if (pc::gfx::TextWidth(whole) <= page.frameBottom) {
    Text(page, titleX, y, whole);
  } else {
    Text(page, titleX, y, title.name);
    if (pc::gfx::TextWidth(title.unit) <= page.frameBottom) {
      Text(page, titleX + pc::gfx::TextHeight(title.unit) + 2, y, title.unit);
    }
  }
}

// Zero, the value at the start left of the vertical axis and the value at the end right of
// the frame, each once: a value that is zero has the zero level's label, and a constant one
// label. Then the grid lines' values where there is room.
void DrawValueLabels(Page& page, int x, int y, std::string_view name, const Motion& m,
                     int zeroRow) {
  const GraphLabels& labels = Labels();
  SetLabelFont(5);
  const int zeroLeft = x - page.gridStepX + 40;
  const int valueEndLeft = x + page.frameRight + 6;
  const ProblemState& p = Problem();
  if (name == "Acceleration") {
    AxisLabel(page, "A=0", zeroRow, zeroLeft);
    if (m.a != 0) AxisLabel(page, labels.accelerationLabel, y + RowOf(page, m.a));
  } else if (name == "Velocity") {
    AxisLabel(page, "V=0", zeroRow, zeroLeft);
    if (m.u != 0) AxisLabel(page, labels.initialVelocityLabel, y + RowOf(page, m.u));
    if (m.v != 0 && !(p.value(Quantity::FinalVelocity) == p.value(Quantity::InitialVelocity))) {
      AxisLabel(page, labels.finalVelocityLabel, y + RowOf(page, m.v), valueEndLeft);
    }
  } else if (name == "Displacement") {
    AxisLabel(page, "S=0", zeroRow, zeroLeft);
    if (m.s != 0) AxisLabel(page, labels.displacementLabel, y + RowOf(page, m.s), valueEndLeft);
  }
  NumberGridLines(page);
}

// A page's header, then its upper frame, of `name`, at the page's origin; false, with nothing
// drawn, when graphics mode does not start.
bool StartPage(Page& page, std::string_view title, std::string_view name) {
  if (!DrawPageHeader(page, title)) return false;
  page.pageX = 100;
  page.pageY = Scaled(1);
  DrawAxisFrame(page, page.pageX, page.pageY, name);
  return true;
}

// The page's lower frame, of `name`, below the upper one.
void LowerFrame(Page& page, std::string_view name) {
  page.pageY = Scaled(85);
  DrawAxisFrame(page, page.pageX, page.pageY, name);
}

// What a page drawn leaves to its reader.
DrawnPage Drawn(const Page& page) {
  return {static_cast<const FrameGeometry&>(page), page.pageX, page.pageY};
}

}  // namespace

namespace graphs {

void DrawAxisFrame(Page& page, std::int16_t x, std::int16_t y, std::string_view name) {
  const Motion m = CurrentMotion();
  page.frame = {x, y, DataRange(name, m), {}};
  SetFrameGeometry(page);
  DrawFrameTitle(page, x, y, name);
  ShadeFrameArea(page, name, m);
  const int zeroRow = DrawFrameLines(page, x, y);
  DrawTimeAxisTexts(page, x, y);
  DrawAxisTitle(page, x, y, name);
  DrawValueLabels(page, x, y, name, m, zeroRow);
}

}  // namespace graphs

DrawnPage DrawPageOne(const GraphPoints& points) {
  Page page(points);
  if (!StartPage(page, "Page 1", "Acceleration")) return {};
  SetThickPen(14);
  const int lineRow = page.pageY + RowOf(page, CurrentMotion().a);
  DataLine(page, page.pageX + page.frameLeft, lineRow, page.pageX + page.frameRight, lineRow);
  pc::gfx::SetInk(pc::gfx::Ink::kPlain);
  DrawPredictions(page, GraphQuantity::kAcceleration);
  MarkAskedPoints(page, GraphQuantity::kAcceleration);
  LabelPredictions(page);
  AreaCaption(page, {{"Area between line and zero = change in Velocity"}},
              Div(page.frameRight, 3) + page.pageX, Div(3 * page.frameBottom, 5) + page.pageY);
  SetLabelFont(5);
  SetDrawColour(15);
  FrameText(page, {{"Acceleration is constant"}}, Div(page.frameRight, 3) + page.pageX,
            Div(3 * page.frameBottom, 8) + page.pageY);
  NumberTimeAxis(page, page.pageX, page.pageY);

  LowerFrame(page, "Velocity");
  DrawVelocityGraph(page);
  NumberTimeAxis(page, page.pageX, page.pageY);
  return Drawn(page);
}

DrawnPage DrawPageTwo(const GraphPoints& points) {
  Page page(points);
  if (!StartPage(page, "Page 2", "Velocity")) return {};
  DrawVelocityGraph(page);
  NumberTimeAxis(page, page.pageX, page.pageY);

  LowerFrame(page, "Displacement");
  DrawDisplacementCurve(page);
  const Motion m = CurrentMotion();
  DrawPredictions(page, GraphQuantity::kDisplacement);
  double turn = 0;
  if (TurningTime(m, turn)) {
    MarkPoint(page, turn, DisplacementAt(m, turn),
              "S=" + GraphLabel(TurningDisplacementValue(), Problem().numberFormat) +
                  " at T=" + GraphLabel(TurningTimeValue(), Problem().numberFormat));
  }
  MarkAskedPoints(page, GraphQuantity::kDisplacement);
  LabelPredictions(page);
  SetLabelFont(5);
  SetDrawColour(15);
  FrameText(page, {{"Slope = Velocity"}}, Div(page.frameRight, 4) + page.pageX,
            Div(3 * page.frameBottom, 9) + page.pageY);
  NumberTimeAxis(page, page.pageX, page.pageY);
  return Drawn(page);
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
    const GraphPoints points = extras.beforePages ? extras.beforePages() : GraphPoints{};
    if (!Pages(points)) {
      ReportNoGraphics();
    } else if (extras.afterPages) {
      extras.afterPages();
    }
  }
  pc::gfx::Close();
}

bool ShowGraphPages(const GraphPoints& points) {
  const bool shown = Pages(points);
  pc::gfx::Close();
  return shown;
}

}  // namespace tutor
