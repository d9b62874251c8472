#include "tutor/graph_pages.h"

#include <limits>
#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "tutor/graph_data.h"
#include "tutor/graphics_adaptation.h"
#include "tutor/prompt_windows.h"
#include "tutor/reference_keys.h"
#include "tutor/screen.h"
#include "tutor/screen_config.h"
#include "windows/window_stack.h"

namespace tutor {

using namespace pc::keys;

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

void Text(long long x, long long y, std::string_view text) {
  pc::gfx::OutText(I16(x), I16(y), text);
}

// Characters 1 to 7 of a label, each alone, 8 pixels apart from x + 8.
void LabelText(long long x, long long y, const std::string& label) {
  for (int i = 1; i <= 7; ++i) {
    const std::size_t at = static_cast<std::size_t>(i - 1);
    Text(x + 8 * i, y, at < label.size() ? std::string_view(label).substr(at, 1) : " ");
  }
}

std::string_view AxisTitle(std::string_view name) {
  const bool shortTitles = ScreenNumber == 1 || ScreenNumber == 2;
  if (name == "Acceleration") return shortTitles ? "Accel  " : "Acceleration (m/s2)";
  if (name == "Velocity") return shortTitles ? "Veloc  " : "Velocity (m/s)    ";
  return shortTitles ? "Displ  " : "Displacement (metres)";
}

// Starts graphics mode and writes the page number; false (nothing drawn) when the mode did not
// start.
bool DrawPageHeader(std::string_view title) {
  OpenGraphicsPage(0);
  if (!pc::gfx::IsGraphicsMode()) return false;
  SetDrawColour(15);
  SetLabelFont(6);
  Text(500, Scaled(5), title);
  return true;
}

// The velocity line of the frame drawn last and its three texts.
void DrawVelocityGraph() {
  SetThickPen(14);
  Line(pageX + frameLeft, pageY + frameBottom, pageX + frameRight, pageY + frameTop);
  SetLabelFont(5);
  SetDrawColour(15);
  Text(Div(frameRight, 4) + pageX, Div(3 * frameBottom, 9) + pageY, "Slope = Acceleration");
  Text(Div(2 * frameRight, 3) + pageX, Div(3 * frameBottom, 5) + pageY, "Area under line");
  Text(Div(2 * frameRight, 3) + pageX, Div(3 * frameBottom, 4) + pageY, "= Displacement");
}

// The displacement parabola in the frame drawn last: 100 yellow pixels, in the tutor's number
// arithmetic, whatever the adapter's colour rule.
void DrawDisplacementCurve() {
  const Real6 hundred = Real6::FromInt(100);
  const Real6 step = Real6::FromInt(I16(frameRight - frameLeft)) / hundred;
  for (int i = 1; i <= 100; ++i) {
    const Real6 count = Real6::FromInt(i);
    const Real6 h = Real6::FromInt(I16((frameBottom - frameTop) * i)) / hundred * count / hundred;
    pc::gfx::PutPixel(I16(pageX + Trunc(count * step)), I16(pageY + frameBottom - Trunc(h)), 14);
  }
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

// Page 1, page 2, page 1, ... with one key code after each, until Esc.
void ShowPages() {
  bool pageOne = true;
  do {
    if (pageOne) {
      DrawPageOne();
    } else {
      DrawPageTwo();
    }
    if (!pc::gfx::IsGraphicsMode()) {
      ReportNoGraphics();
      return;
    }
    pageOne = !pageOne;
    lastKey = pc::ReadKey();
    pc::gfx::Close();
  } while (lastKey != kEsc);
}

}  // namespace

void DrawAxisFrame(std::int16_t x, std::int16_t y, std::string_view name) {
  SetTitleFont(1);
  SetDrawColour(14);
  Text(x + 100, y, name);
  Text(x + 210, y, "  versus Time");

  SetThickPen(4);
  frameLeft = 0;
  frameTop = 15;
  frameRight = 400;
  frameBottom = 75;
  ScaleY(frameLeft, frameTop);
  ScaleY(frameRight, frameBottom);
  Line(x + frameLeft, y + frameTop, x + frameLeft, y + frameBottom);
  Line(x + frameLeft, y + frameBottom, x + frameRight, y + frameBottom);

  SetThinPen(9);
  gridStepX = 80;
  gridStepY = 12;
  ScaleY(gridStepX, gridStepY);
  Line(x + frameLeft, y + frameTop, x + frameRight, y + frameTop);
  Line(x + frameRight, y + frameTop, x + frameRight, y + frameBottom);
  for (int i = 1; i <= 4; ++i) {
    const int row = y + frameTop + i * gridStepY;
    Line(x + frameLeft, row, x + frameRight, row);
    const int column = x + frameLeft + i * gridStepX;
    Line(column, y + frameTop, column, y + frameBottom);
  }

  const GraphLabels& labels = Labels();
  SetLabelFont(5);
  SetDrawColour(15);
  Text(x + frameRight + 10, y + frameBottom, "Time (Seconds)");
  Text(x - 10, y + frameBottom + Div(gridStepY, 2), "T=0");
  LabelText(x + frameRight - 50, y + frameBottom + Div(gridStepY, 2), labels.timeLabel);

  SetVerticalLabelFont(5);
  Text(x - gridStepX, y, AxisTitle(name));

  SetLabelFont(5);
  const long long labelX = x - gridStepX + 10;
  if (name == "Acceleration") {
    Text(x - gridStepX + 40, y + frameBottom, "A=0");
    LabelText(labelX, y + Div(3 * frameBottom, 7), labels.accelerationLabel);
  } else if (name == "Velocity") {
    LabelText(labelX, y + frameBottom, labels.initialVelocityLabel);
    LabelText(labelX, y + gridStepY, labels.finalVelocityLabel);
  } else if (name == "Displacement") {
    Text(x - gridStepX + 40, y + frameBottom, "S=0");
    LabelText(labelX, y + gridStepY, labels.displacementLabel);
  }
}

void DrawPageOne() {
  if (!DrawPageHeader("Page 1")) return;
  pageX = 100;
  pageY = Scaled(1);
  DrawAxisFrame(pageX, pageY, "Acceleration");
  SetThickPen(14);
  const std::int16_t lineRow = I16(pageY + Div(3 * frameBottom, 6));
  Line(pageX, lineRow, pageX + frameRight, lineRow);
  SetLabelFont(5);
  SetDrawColour(15);
  Text(Div(frameRight, 3) + pageX, Div(3 * frameBottom, 8) + pageY, "Acceleration is constant");
  Text(Div(frameRight, 3) + pageX, Div(3 * frameBottom, 5) + pageY, "Area under line = Velocity");

  pageY = Scaled(85);
  DrawAxisFrame(pageX, pageY, "Velocity");
  DrawVelocityGraph();
}

void DrawPageTwo() {
  if (!DrawPageHeader("Page 2")) return;
  pageX = 100;
  pageY = Scaled(1);
  DrawAxisFrame(pageX, pageY, "Velocity");
  DrawVelocityGraph();

  pageY = Scaled(85);
  DrawAxisFrame(pageX, pageY, "Displacement");
  DrawDisplacementCurve();
  SetLabelFont(5);
  SetDrawColour(15);
  Text(Div(frameRight, 4) + pageX, Div(3 * frameBottom, 9) + pageY, "Slope = Velocity");
}

void OfferGraphs() {
  WriteGraphData();
  OpenBottomBox();
  WriteAt(3, 1, "Do you want graphs of your results? (Y/N) [ ]");
  GoTo(46, 1);
  AwaitAnswer();
  if (lastKey == 'Y') {
    windows::CloseWindow();
    ShowPages();
  }
  pc::gfx::Close();
}

}  // namespace tutor
