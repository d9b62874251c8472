// The motion graph pages: their geometry on each layout, colours, texts and labels, the page
// loop's keys, the prompt and its window, and the screen without graphics.
#include "tutor/graphs/graph_pages.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numeric>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "tutor/driver/graphics_registration.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/screen_config.h"
#include "windows/window_stack.h"

namespace {

using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScratchFolder;
using testing_support::TextAt;
using Kind = frontend::HeadlessFrontEnd::Event::Kind;

constexpr std::uint8_t kBlack = 0;
constexpr std::uint8_t kRed = 4;
constexpr std::uint8_t kLightBlue = 9;
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;

// Distinct labels, so that a label drawn in the wrong place shows.
const tutor::GraphLabels kLabels = {"9.8E+00", "3.0E+00", "1.2E+01", "2.9E+00", "4.5E+02"};

std::uint8_t Pixel(int x, int y) {
  return pc::Graphics().Pixel(x, y);
}

// A layout: the vertical values of the frames after scaling, origins included.
struct Layout {
  const char* name;
  std::int16_t screen;
  int upperY;  // pageY of the upper frame
  int lowerY;  // pageY of the lower frame
  int top;
  int bottom;
  int gridY;
};

std::ostream& operator<<(std::ostream& out, const Layout& l) {
  return out << l.name;
}

constexpr std::array<Layout, 3> kLayouts = {{
    {"Cga", 2, 1, 85, 15, 75, 12},
    {"Ega", 3, 2, 170, 30, 150, 24},
    {"Vga", 4, 2, 212, 37, 187, 30},
}};

class GraphPagesTest : public ::testing::Test {
 protected:
  // Graphics on `adapter` with the layout of `screen`.
  void Configure(std::int16_t screen, pc::Adapter adapter) {
    machine_.FrontEnd().SetAdapter(adapter);
    tutor::RegisterLinkedGraphics();
    tutor::ScreenNumber = screen;
    tutor::Labels() = kLabels;
  }
  void TearDown() override {
    tutor::ScreenNumber = 0;
    tutor::Labels() = {};
  }

  HeadlessPc machine_;
};

// Speeding up from rest: U = 0, A = 2, T = 5, so V = 10 and S = 25. Its velocity is the diagonal
// of the frame and its displacement the parabola from the lower left to the upper right corner.
void SetMotionFromRest() {
  tutor::ProblemState& p = tutor::Problem();
  p.value(tutor::Quantity::Acceleration) = testing_support::Number("2");
  p.value(tutor::Quantity::InitialVelocity) = testing_support::Number("0");
  p.value(tutor::Quantity::FinalVelocity) = testing_support::Number("10");
  p.value(tutor::Quantity::Displacement) = testing_support::Number("25");
  p.value(tutor::Quantity::Time) = testing_support::Number("5");
}

// Pages drawn on a 16-colour screen with each layout, so that colours show as asked.
class LayoutTest : public GraphPagesTest, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    Configure(GetParam().screen, pc::Adapter::kVga);
    SetMotionFromRest();
  }
  void TearDown() override {
    GraphPagesTest::TearDown();
    tutor::ResetProblemStateForNewRun();
  }

  // Red axes, light blue edges and grid of the frame with origin (100, y), the horizontal ones
  // looked at in `column`, which meets no vertical grid line and no line of the data.
  void ExpectFrame(int y, int column = 142, int lineRow = -100) {
    const Layout& l = GetParam();
    const int top = y + l.top;
    const int bottom = y + l.bottom;
    const int inside = top + l.gridY / 2;  // a row between the grid lines
    SCOPED_TRACE("frame at y " + std::to_string(y));
    // Thick vertical axis on column 100, thick time axis on row `bottom`.
    for (const int x : {99, 100, 101}) EXPECT_EQ(Pixel(x, inside), kRed) << x;
    EXPECT_EQ(Pixel(98, inside), kBlack);
    EXPECT_EQ(Pixel(102, inside), kBlack);
    for (const int r : {bottom - 1, bottom, bottom + 1}) EXPECT_EQ(Pixel(column, r), kRed) << r;
    EXPECT_EQ(Pixel(column, bottom + 2), kBlack);
    // Thin top and right edges.
    EXPECT_EQ(Pixel(column, top), kLightBlue);
    EXPECT_EQ(Pixel(column, top - 1), kBlack);
    EXPECT_EQ(Pixel(column, top + 1), kBlack);
    EXPECT_EQ(Pixel(500, inside), kLightBlue);
    EXPECT_EQ(Pixel(499, inside), kBlack);
    EXPECT_EQ(Pixel(501, inside), kBlack);
    // Four thin grid lines each way: 5 x 5 cells.
    const auto underText = [](int px, int py) {
      for (const pc::DrawnText& t : pc::Graphics().texts) {
        if (t.box.Contains(px, py)) return true;
      }
      return false;
    };
    for (int k = 1; k <= 4; ++k) {
      if (std::abs(top + k * l.gridY - lineRow) <= 2) continue;  // under the data line
      if (underText(column, top + k * l.gridY)) continue;        // cleared behind a caption
      EXPECT_EQ(Pixel(column, top + k * l.gridY), kLightBlue) << "grid row " << k;
      EXPECT_EQ(Pixel(column, top + k * l.gridY + 1), kBlack) << "grid row " << k;
      const int gridColumn = 100 + 80 * k;
      EXPECT_EQ(Pixel(gridColumn, inside), kLightBlue) << "grid column " << k;
      EXPECT_EQ(Pixel(gridColumn - 1, inside), kBlack) << "grid column " << k;
      EXPECT_EQ(Pixel(gridColumn + 1, inside), kBlack) << "grid column " << k;
    }
    EXPECT_EQ(Pixel(column, top + l.gridY / 2 + l.gridY), kBlack);
  }

  // The thick yellow diagonal from (100, y + bottom) to (500, y + top), at points where it
  // passes exactly through a pixel centre.
  void ExpectVelocityLine(int y) {
    const Layout& l = GetParam();
    SCOPED_TRACE("velocity line at y " + std::to_string(y));
    const int rise = l.bottom - l.top;
    for (const int x : {100, 180, 300, 420, 500}) {
      ASSERT_EQ((x - 100) * rise % 400, 0);
      const int row = y + l.bottom - (x - 100) * rise / 400;
      for (const int r : {row - 1, row, row + 1}) EXPECT_EQ(Pixel(x, r), kYellow) << x << "," << r;
    }
  }
};

TEST_P(LayoutTest, PageOneFramesAxesGridAndLines) {
  const Layout& l = GetParam();
  const tutor::DrawnPage page = tutor::DrawPageOne();
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  EXPECT_EQ(page.geometry.frameLeft, 0);
  EXPECT_EQ(page.geometry.frameTop, l.top);
  EXPECT_EQ(page.geometry.frameRight, 400);
  EXPECT_EQ(page.geometry.frameBottom, l.bottom);
  EXPECT_EQ(page.geometry.gridStepX, 80);
  EXPECT_EQ(page.geometry.gridStepY, l.gridY);
  EXPECT_EQ(page.pageX, 100);
  EXPECT_EQ(page.pageY, l.lowerY);

  // The constant acceleration 2: its frame runs from zero at the time axis to 5 in steps of 1,
  // so the line stands thick and yellow 2/5 of the way up, on the third grid line, the whole
  // width of the frame, and nowhere next to it.
  const int row = l.upperY + l.bottom - 2 * (l.bottom - l.top) / 5;
  ExpectFrame(l.upperY, 142, row);
  ExpectFrame(l.lowerY);
  ExpectVelocityLine(l.lowerY);

  for (int x = 100; x <= 500; ++x) {
    for (const int r : {row - 1, row, row + 1}) {
      ASSERT_EQ(Pixel(x, r), kYellow) << x << "," << r;
    }
  }
  for (int x = 100; x <= 500; ++x) {
    ASSERT_NE(Pixel(x, row - 2), kYellow) << x;
    ASSERT_NE(Pixel(x, row + 2), kYellow) << x;
  }
}

TEST_P(LayoutTest, PageTwoVelocityLineAndDisplacementCurve) {
  const Layout& l = GetParam();
  tutor::DrawPageTwo();
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  ExpectFrame(l.upperY);
  // Column 319 is 0.55 of the way along, where the curve stands at 0.3 of the frame's height,
  // clear of the grid's rows.
  ExpectFrame(l.lowerY, 319);
  ExpectVelocityLine(l.upperY);
  // The parabola s = t^2 through (100 + 4i, y + bottom - (bottom - top) i^2 / 100^2) as one
  // unbroken thick line from the lower left to the upper right corner; nothing yellow left of
  // the vertical axis.
  const int rise = l.bottom - l.top;
  for (int i = 0; i <= 100; ++i) {
    const int x = 100 + 4 * i;
    const int y = l.lowerY + l.bottom - rise * i * i / 10000;
    EXPECT_EQ(Pixel(x, y), kYellow) << "i " << i;
  }
  for (int x = 100; x <= 500; ++x) {
    int yellow = 0;
    for (int r = l.lowerY + l.top - 1; r <= l.lowerY + l.bottom + 1; ++r) {
      yellow += Pixel(x, r) == kYellow ? 1 : 0;
    }
    EXPECT_GE(yellow, 3) << "the curve is unbroken at column " << x;
  }
  EXPECT_EQ(Pixel(500, l.lowerY + l.top), kYellow);
  for (int r = l.lowerY; r <= l.lowerY + l.bottom + 1; ++r) {
    for (int x = 95; x <= 98; ++x) ASSERT_NE(Pixel(x, r), kYellow) << x << "," << r;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A text as the library records it.
struct Text {
  int x;
  int y;
  std::string text;
  int font;
  int direction;
  int size;
  int colour;
  bool operator==(const Text&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Text& t) {
  return out << "(" << t.x << "," << t.y << ") \"" << t.text << "\" font " << t.font << " dir "
             << t.direction << " size " << t.size << " colour " << t.colour;
}

std::vector<Text> DrawnTexts() {
  std::vector<Text> texts;
  for (const pc::DrawnText& t : pc::Graphics().texts) {
    texts.push_back({t.x, t.y, t.text, t.font, t.direction, t.size, t.colour});
  }
  return texts;
}

constexpr int kTriplex = pc::gfx::kTriplexFont;
constexpr int kSmall = pc::gfx::kSmallFont;

// A value in the two-decimal fixed form of a fresh problem ("12.50", "-3.00"): the page's
// numbers of grid lines and times (the labels of kLabels have an exponent).
bool IsPlainNumber(const std::string& text) {
  if (text.empty() || text.find('E') != std::string::npos) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// The texts that stand where the layout puts them, whatever the motion: page number, titles,
// the time axis's texts and the vertical axis titles.
std::vector<Text> FixedTexts() {
  std::vector<Text> fixed;
  for (const Text& t : DrawnTexts()) {
    const bool moves =
        t.text == "A=0" || t.text == "S=0" || t.text == "V=0" ||
        t.text == kLabels.accelerationLabel || t.text == kLabels.initialVelocityLabel ||
        t.text == kLabels.finalVelocityLabel || t.text == kLabels.displacementLabel ||
        t.text.find(" = ") != std::string::npos || t.text.rfind("= ", 0) == 0 ||
        t.text.rfind("Area", 0) == 0 || t.text == "Acceleration is constant" ||
        t.text.find(" at T=") != std::string::npos || IsPlainNumber(t.text);
    if (!moves) fixed.push_back(t);
  }
  return fixed;
}

TEST_F(GraphPagesTest, PageOneTextsOnCga) {
  Configure(2, pc::Adapter::kVga);
  SetMotionFromRest();
  tutor::DrawPageOne();
  const std::vector<Text> expected = {
      {500, 5, "Page 1", kSmall, 0, 6, kWhite},
      // The acceleration frame at (100, 1): bottom 75, grid step 12. The time axis's texts on
      // one row under it: T=0 from its start, the whole time centred on its end (2.9E+00 is 22
      // pixels wide), "Time (Seconds)" after that.
      {200, 1, "Acceleration", kTriplex, 0, 1, kYellow},
      {310, 1, "  versus Time", kTriplex, 0, 1, kYellow},
      {108, 79, "T=0", kSmall, 0, 5, kWhite},
      {479, 79, kLabels.timeLabel, kSmall, 0, 5, kWhite},
      {528, 79, "Time (Seconds)", kSmall, 0, 5, kWhite},
      // The name and its unit do not fit the frame's 75 rows in one column: two side by side.
      {20, 1, "Acceleration", kSmall, 1, 5, kWhite},
      {32, 1, "(m/s\xFD)", kSmall, 1, 5, kWhite},
      // The velocity frame at (100, 85): its title below the time numbers above it.
      {200, 91, "Velocity", kTriplex, 0, 1, kYellow},
      {310, 91, "  versus Time", kTriplex, 0, 1, kYellow},
      {108, 163, "T=0", kSmall, 0, 5, kWhite},
      {479, 163, kLabels.timeLabel, kSmall, 0, 5, kWhite},
      {528, 163, "Time (Seconds)", kSmall, 0, 5, kWhite},
      {20, 85, "Velocity (m/s)", kSmall, 1, 5, kWhite},
  };
  EXPECT_EQ(FixedTexts(), expected);
  // The texts that move with the motion, in the small font at size 5, white, the numbers of
  // the grid lines and times apart. From rest, the velocity starts at zero: its one label is
  // the final velocity's, at the end of the line.
  std::vector<std::string> moving;
  for (const Text& t : DrawnTexts()) {
    if (t.font == kSmall && t.size == 5 && t.direction == 0 && t.colour == kWhite &&
        (t.y > 82 ? t.y < 160 : t.y < 76) && t.x != 90 && !IsPlainNumber(t.text)) {
      moving.push_back(t.text);
    }
  }
  // The area's caption is placed before the other captions, inside the shaded area.
  EXPECT_EQ(moving,
            (std::vector<std::string>{
                "A=0", kLabels.accelerationLabel, "Area between line and zero = change in Velocity",
                "Acceleration is constant", "V=0", kLabels.finalVelocityLabel,
                "Area between line and zero", "= Displacement", "Slope = Acceleration"}));
}

TEST_F(GraphPagesTest, PageTwoTextsOnVga) {
  Configure(4, pc::Adapter::kVga);
  SetMotionFromRest();
  tutor::DrawPageTwo();
  const std::vector<Text> expected = {
      {500, 12, "Page 2", kSmall, 0, 7, kWhite},
      // The velocity frame at (100, 2): bottom 187, grid step 30.
      {200, 2, "Velocity", kTriplex, 0, 2, kYellow},
      {310, 2, "  versus Time", kTriplex, 0, 2, kYellow},
      {108, 192, "T=0", kSmall, 0, 6, kWhite},
      {474, 192, kLabels.timeLabel, kSmall, 0, 6, kWhite},
      {532, 192, "Time (Seconds)", kSmall, 0, 6, kWhite},
      {20, 2, "Velocity (m/s)", kSmall, 1, 6, kWhite},
      // The displacement frame at (100, 212): the time numbers above end at 205.
      {200, 212, "Displacement", kTriplex, 0, 2, kYellow},
      {310, 212, "  versus Time", kTriplex, 0, 2, kYellow},
      {108, 402, "T=0", kSmall, 0, 6, kWhite},  // 212 + 187 + 3
      {474, 402, kLabels.timeLabel, kSmall, 0, 6, kWhite},
      {532, 402, "Time (Seconds)", kSmall, 0, 6, kWhite},
      {20, 212, "Displacement (metres)", kSmall, 1, 6, kWhite},
  };
  EXPECT_EQ(FixedTexts(), expected);
  // The page number, two frames of six fixed texts, the velocity frame's two labels (zero and
  // the end) and three texts, the displacement frame's two labels and one text, and numbers.
  int others = 0;
  for (const Text& t : DrawnTexts()) others += IsPlainNumber(t.text) ? 0 : 1;
  EXPECT_EQ(others, 1 + 12 + 2 + 3 + 2 + 1);
}

TEST_F(GraphPagesTest, AxisTitlesAreWholeWordsThatFitTheirFrames) {
  // The name with its unit in one column where it fits the frame's height, else the two side by
  // side: never a word cut short.
  const std::vector<std::string> oneColumn = {"Acceleration (m/s\xFD)", "Velocity (m/s)",
                                              "Velocity (m/s)", "Displacement (metres)"};
  const std::vector<std::string> twoColumns = {"Acceleration",   "(m/s\xFD)",    "Velocity (m/s)",
                                               "Velocity (m/s)", "Displacement", "(metres)"};
  for (const std::int16_t screen : {1, 2, 3, 4, 5}) {
    Configure(screen, screen == 1 ? pc::Adapter::kHercules : pc::Adapter::kVga);
    std::vector<std::string> titles;
    for (const auto draw : {&tutor::DrawPageOne, &tutor::DrawPageTwo}) {
      const tutor::DrawnPage page = draw({});
      for (const pc::DrawnText& t : pc::Graphics().texts) {
        if (t.direction != pc::gfx::kVertical) continue;
        titles.push_back(t.text);
        // Within the rows of its frame, from its top to its time axis.
        const int frameY = t.y;
        EXPECT_LE(t.box.top + t.box.height, frameY + page.geometry.frameBottom + 1) << t.text;
      }
    }
    EXPECT_EQ(titles, screen <= 2 ? twoColumns : oneColumn) << "screen " << screen;
  }
}

TEST_F(GraphPagesTest, HerculesRulesDrawEverythingWhiteButTheCurve) {
  // ScreenNumber 1 on a 16-colour screen: the colour rule alone makes lines and texts white;
  // the curve's pixels do not pass through it.
  Configure(1, pc::Adapter::kVga);
  SetMotionFromRest();
  tutor::DrawPageTwo();
  const pc::GraphicsState& g = pc::Graphics();
  int yellow = 0;
  int white = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const std::uint8_t p = Pixel(x, y);
      if (p == kYellow) {
        ++yellow;
        // Only the curve, within the lower frame (rows 85 + 15 to 85 + 75, one pixel more for
        // its thickness).
        ASSERT_TRUE(x >= 100 && x <= 500 && y >= 99 && y <= 161) << x << "," << y;
      }
      if (p == kWhite) ++white;
      ASSERT_TRUE(p == kBlack || p == kWhite || p == kYellow) << x << "," << y << ": " << int{p};
    }
  }
  EXPECT_GE(yellow, 3 * 400);
  EXPECT_GT(white, 5000);
  for (const pc::DrawnText& t : g.texts) EXPECT_EQ(t.colour, kWhite) << t.text;
  EXPECT_EQ(g.background, 0);
}

TEST_F(GraphPagesTest, TwoColourAdaptersShowTheSameGeometryInWhite) {
  // The same layout drawn on a 16-colour and on a 2-colour screen: the same pixels are lit.
  struct Case {
    std::int16_t screen;
    pc::Adapter adapter;
  };
  for (const Case c : {Case{2, pc::Adapter::kCga}, Case{1, pc::Adapter::kHercules}}) {
    for (const auto draw : {&tutor::DrawPageOne, &tutor::DrawPageTwo}) {
      Configure(c.screen, pc::Adapter::kVga);
      draw({});
      const pc::GraphicsState reference = pc::Graphics();
      Configure(c.screen, c.adapter);
      draw({});
      const pc::GraphicsState& g = pc::Graphics();
      ASSERT_TRUE(g.graphicsMode);
      // (Beyond the reference's 200 rows, on the Hercules page's 348, nothing is lit.)
      int lit = 0;
      for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
          const std::uint8_t p = Pixel(x, y);
          ASSERT_TRUE(p == kBlack || p == kWhite) << x << "," << y;
          const bool expectedLit = x < reference.width && reference.Pixel(x, y) != kBlack;
          ASSERT_EQ(p == kWhite, expectedLit) << x << "," << y;
          lit += p == kWhite ? 1 : 0;
        }
      }
      EXPECT_GT(lit, 5000);
    }
  }
}

// Exact rational numbers, for the expected values of the motions.
struct Rational {
  std::int64_t num = 0;
  std::int64_t den = 1;
  static Rational Of(std::int64_t n, std::int64_t d = 1) {
    if (d < 0) {
      n = -n;
      d = -d;
    }
    const std::int64_t g = std::gcd(n, d);
    return {n / g, d / g};
  }
  friend Rational operator+(Rational a, Rational b) {
    return Of(a.num * b.den + b.num * a.den, a.den * b.den);
  }
  friend Rational operator-(Rational a, Rational b) { return a + Of(-b.num, b.den); }
  friend Rational operator*(Rational a, Rational b) { return Of(a.num * b.num, a.den * b.den); }
  friend Rational operator/(Rational a, Rational b) { return Of(a.num * b.den, a.den * b.num); }
  friend bool operator<(Rational a, Rational b) { return a.num * b.den < b.num * a.den; }
  friend bool operator==(Rational a, Rational b) = default;
  double Value() const { return static_cast<double>(num) / static_cast<double>(den); }
  int Sign() const { return num > 0 ? 1 : (num < 0 ? -1 : 0); }
};

// The decimal digits of a rational whose denominator divides 10^12.
std::string Decimal(Rational r) {
  constexpr std::int64_t kScale = 1000000000000LL;
  EXPECT_EQ(kScale % r.den, 0) << "not a short decimal";
  const std::int64_t scaled = (r.num < 0 ? -r.num : r.num) * (kScale / r.den);
  std::string digits = std::to_string(scaled);
  while (digits.size() < 13) digits.insert(0, "0");
  std::string text = digits.substr(0, digits.size() - 12) + "." + digits.substr(digits.size() - 12);
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return (r.num < 0 ? "-" : "") + text;
}

// A value as the pages label it in a fresh problem's format: rounded half away from zero to
// two decimals ("-19.80", "0.90", "128.00").
std::string Fixed2(Rational r) {
  const std::int64_t hundredths = (r.num < 0 ? -r.num : r.num) * 100;
  std::int64_t q = hundredths / r.den;
  if (2 * (hundredths % r.den) >= r.den) ++q;
  char text[64];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", r.num < 0 ? "-" : "",
                static_cast<long long>(q / 100), static_cast<long long>(q % 100));
  return text;
}

// The values at the bottom and top edges of a frame, worked out by hand for each motion of the
// table: zero included, five cells of a round step (1, 2, 2.5 or 5 times a power of ten), zero on
// an edge or a grid line; a constant runs to twice itself, a quantity zero throughout from 0 to
// 1.
struct Edges {
  Rational low;
  Rational high;
  bool numbered = true;
};

// A motion of the table: initial velocity U, acceleration A and time T, exactly, and the edges
// of its three frames.
struct Motion {
  const char* name;
  Rational u;
  Rational a;
  Rational t;
  Edges aEdges;
  Edges vEdges;
  Edges sEdges;
  Rational VelocityAt(Rational time) const { return u + a * time; }
  Rational DisplacementAt(Rational time) const {
    return u * time + Rational::Of(1, 2) * a * time * time;
  }
  Rational v() const { return VelocityAt(t); }
  Rational s() const { return DisplacementAt(t); }
  // The moment the velocity is zero, when it falls strictly inside the motion.
  bool Turns(Rational& time) const {
    if (a.Sign() == 0) return false;
    time = Rational::Of(0) - u / a;
    return Rational::Of(0) < time && time < t;
  }
};

std::ostream& operator<<(std::ostream& out, const Motion& m) {
  return out << m.name;
}

Edges E(std::int64_t low, std::int64_t high) {
  return {Rational::Of(low), Rational::Of(high)};
}

const Motion kMotions[] = {
    {"FromRest", Rational::Of(0), Rational::Of(2), Rational::Of(5), E(0, 5), E(0, 10), E(0, 25)},
    // V = 22, S = 78.
    {"SpeedingUp", Rational::Of(4), Rational::Of(3), Rational::Of(6), E(0, 10), E(0, 25),
     E(0, 100)},
    // V = 0 at the end, S = 40.
    {"BrakingToRest", Rational::Of(20), Rational::Of(-5), Rational::Of(4), E(-10, 0), E(0, 25),
     E(0, 50)},
    // V = -25, S = -20; at the top, T = 1.5, S = 11.25.
    {"ThrownUpAndBack", Rational::Of(15), Rational::Of(-10), Rational::Of(4), E(-25, 0), E(-30, 20),
     E(-30, 20)},
    // V = S = -19.6: zero at the top edge of every frame.
    {"FallingUpPositive", Rational::Of(0), Rational::Of(-49, 5), Rational::Of(2), E(-25, 0),
     E(-25, 0), E(-25, 0)},
    {"SteadySpeed",
     Rational::Of(12),
     Rational::Of(0),
     Rational::Of(5),
     {Rational::Of(0), Rational::Of(1)},
     E(0, 25),
     E(0, 100)},
    // Backwards, turning at T = 1.5 where S = -4.5, back to S = 0 at T = 3 with V = 6.
    {"BackAndForth", Rational::Of(-6), Rational::Of(4), Rational::Of(3), E(0, 10), E(-10, 15),
     E(-5, 0)},
};

constexpr std::uint8_t kLightCyan = 11;  // the marked points

// Where a frame's values lie: its origin, its rows (page coordinates) and the values at its
// bottom and top edges.
struct FrameView {
  int y;
  int top;
  int bottom;
  double low;
  double high;
  Edges edges;
  double RowOf(double value) const {
    return bottom - (value - low) / (high - low) * (bottom - top);
  }
};

// The texts on the page equal to `text`.
std::vector<const pc::DrawnText*> TextsReading(const std::string& text) {
  std::vector<const pc::DrawnText*> found;
  for (const pc::DrawnText& t : pc::Graphics().texts) {
    if (t.text == text) found.push_back(&t);
  }
  return found;
}

double Middle(const pc::DrawnText& t) {
  return t.box.top + t.box.height / 2.0;
}

class MotionTest : public GraphPagesTest,
                   public ::testing::WithParamInterface<std::tuple<Motion, Layout>> {
 protected:
  void SetUp() override {
    const Motion& m = std::get<0>(GetParam());
    Configure(std::get<1>(GetParam()).screen, pc::Adapter::kVga);
    tutor::ProblemState& p = tutor::Problem();
    p.value(tutor::Quantity::Acceleration) = testing_support::Number(Decimal(m.a));
    p.value(tutor::Quantity::InitialVelocity) = testing_support::Number(Decimal(m.u));
    p.value(tutor::Quantity::FinalVelocity) = testing_support::Number(Decimal(m.v()));
    p.value(tutor::Quantity::Displacement) = testing_support::Number(Decimal(m.s()));
    p.value(tutor::Quantity::Time) = testing_support::Number(Decimal(m.t));
    tutor::WriteGraphData();
  }
  void TearDown() override {
    GraphPagesTest::TearDown();
    tutor::ResetProblemStateForNewRun();
  }

  ScratchFolder folder_;  // where "Temp.dat" is written

  FrameView View(int y, const Edges& edges) const {
    const Layout& l = std::get<1>(GetParam());
    return {y, y + l.top, y + l.bottom, edges.low.Value(), edges.high.Value(), edges};
  }

  // The middle row of the yellow line crossing `x` inside the frame, or -1.
  static double LineRow(const FrameView& f, int x) {
    int first = -1;
    int last = -1;
    for (int r = f.top - 1; r <= f.bottom + 1; ++r) {
      if (Pixel(x, r) != kYellow) continue;
      if (first < 0) first = r;
      last = r;
    }
    return first < 0 ? -1 : (first + last) / 2.0;
  }

  // The yellow line of the frame at 41 columns from t = 0 to T: each where the values put it,
  // within a pixel and a half, rising and falling as the values do. A column where a marked
  // point hides the line is passed over.
  static void ExpectCurve(const FrameView& f, const std::function<Rational(Rational)>& value,
                          const Motion& m, const char* what) {
    SCOPED_TRACE(what);
    std::vector<double> rows;
    for (int k = 0; k <= 40; ++k) {
      const int x = 100 + 10 * k;
      double row = LineRow(f, x);
      const Rational expected = value(m.t * Rational::Of(k, 40));
      if (row < 0 &&
          Pixel(x, static_cast<int>(std::lround(f.RowOf(expected.Value())))) == kLightCyan) {
        row = f.RowOf(expected.Value());
      }
      ASSERT_GE(row, 0) << "no line at column " << x;
      EXPECT_NEAR(row, f.RowOf(expected.Value()), 1.5) << "column " << x;
      rows.push_back(row);
    }
    // Slopes: where the values rise by more than a pixel's worth, the line rises (rows fall).
    const double perPixel = (f.high - f.low) / (f.bottom - f.top);
    for (int k = 0; k + 4 <= 40; k += 4) {
      const double change =
          (value(m.t * Rational::Of(k + 4, 40)) - value(m.t * Rational::Of(k, 40))).Value();
      if (std::fabs(change) < 3 * perPixel) continue;
      EXPECT_EQ(rows[static_cast<std::size_t>(k + 4)]<rows[static_cast<std::size_t>(k)], change> 0)
          << "slope between columns " << 100 + 10 * k << " and " << 140 + 10 * k;
    }
  }

  // The label `text` of the value on row `row` of frame `f`: left of the vertical axis (or
  // right of the frame, `right`), standing on that row unless another text holds it, and then
  // no more than its height away.
  static void ExpectLabel(const FrameView& f, const std::string& text, double row,
                          bool right = false) {
    SCOPED_TRACE("label " + text);
    const pc::DrawnText* label = nullptr;
    double distance = 0;
    for (const pc::DrawnText* t : TextsReading(text)) {
      const bool side = right ? t->box.left >= 502 : t->box.left + t->box.width <= 98;
      if (!side || Middle(*t) < f.top - 15 || Middle(*t) > f.bottom + 15) continue;
      if (label == nullptr || std::fabs(Middle(*t) - row) < distance) {
        label = t;
        distance = std::fabs(Middle(*t) - row);
      }
    }
    ASSERT_NE(label, nullptr);
    // Two labels of one value stand one above the other, a pixel apart.
    EXPECT_LE(distance, label->box.height + 1);
  }

  // No label or number beside the frame (left of its axis or right of it, between its edges)
  // reads `text`.
  static void ExpectNoLabel(const FrameView& f, const std::string& text) {
    for (const pc::DrawnText* t : TextsReading(text)) {
      const bool beside = t->box.left + t->box.width <= 98 || t->box.left >= 502;
      EXPECT_FALSE(beside && Middle(*t) >= f.top - 6 && Middle(*t) <= f.bottom + 3)
          << "\"" << text << "\" at " << t->x << "," << t->y;
    }
  }

  // Every value beside the frame once: no two texts beside it read the same.
  static void ExpectEachValueOnce(const FrameView& f) {
    std::vector<std::string> seen;
    for (const pc::DrawnText& t : pc::Graphics().texts) {
      const bool beside = t.box.left + t.box.width <= 98 || t.box.left >= 502;
      if (!beside || t.direction != pc::gfx::kHorizontal || Middle(t) < f.top - 6 ||
          Middle(t) > f.bottom + 3) {
        continue;
      }
      EXPECT_EQ(std::count(seen.begin(), seen.end(), t.text), 0)
          << "\"" << t.text << "\" twice, at " << t.x << "," << t.y;
      seen.push_back(t.text);
    }
  }

  // The numbers left of the vertical axis: each the value of a grid line or an edge, centred
  // on it, or the starting value `start` by its row; at least `least` of the grid's.
  static void ExpectGridNumbers(const FrameView& f, const std::string& start, int least) {
    int numbered = 0;
    for (const pc::DrawnText& t : pc::Graphics().texts) {
      if (t.box.left + t.box.width > 98 || !IsPlainNumber(t.text) || Middle(t) < f.top - 6 ||
          Middle(t) > f.bottom + 6 || t.text == start) {
        continue;
      }
      bool onALevel = false;
      for (int k = 0; k <= 5; ++k) {
        const Rational level = f.edges.low + (f.edges.high - f.edges.low) * Rational::Of(k, 5);
        if (t.text == Fixed2(level) && std::fabs(Middle(t) - f.RowOf(level.Value())) <= 1) {
          onALevel = level.Sign() != 0;
        }
      }
      EXPECT_TRUE(onALevel) << "\"" << t.text << "\" at row " << Middle(t);
      numbered += onALevel ? 1 : 0;
    }
    EXPECT_GE(numbered, f.edges.numbered ? least : 0);
    if (!f.edges.numbered) {
      EXPECT_EQ(numbered, 0);
    }
  }

  // The zero level: drawn thin and red across the frame (unless it is the time axis itself),
  // and labelled `label` left of the vertical axis at its row.
  static void ExpectZero(const FrameView& f, const char* label) {
    ExpectLabel(f, label, f.RowOf(0));
    const int row = static_cast<int>(std::lround(f.RowOf(0)));
    if (row >= f.bottom - 1) return;  // the time axis itself
    int red = 0;
    int seen = 0;
    for (int x = 104; x <= 496; ++x) {
      const std::uint8_t p = Pixel(x, row);
      // No gap: black only under a text's box, which no text covering the line may have.
      if (p == kBlack) {
        bool underText = false;
        for (const pc::DrawnText& t : pc::Graphics().texts) underText |= t.box.Contains(x, row);
        EXPECT_TRUE(underText) << "a gap in the zero level at " << x << "," << row;
      }
      // The data line, a marked point or a text.
      if (p == kYellow || p == kLightCyan || p == kWhite || p == kBlack) continue;
      ++seen;
      red += p == kRed ? 1 : 0;
    }
    if (seen == 0) {
      // Values that are zero throughout: the line of the data lies on the zero level.
      EXPECT_NEAR(LineRow(f, 300), row, 1) << "zero level on row " << row;
      return;
    }
    EXPECT_GT(seen, 300);
    EXPECT_EQ(red, seen) << "zero level on row " << row;
  }

  // The area between the yellow line and the zero level over the whole motion, counted
  // negative below it, read from the picture in the frame's units.
  static double SignedArea(const FrameView& f, const Motion& m) {
    const double perRow = (f.high - f.low) / (f.bottom - f.top);
    const double perColumn = m.t.Value() / 400;
    double area = 0;
    int columns = 0;
    for (int x = 100; x < 500; ++x) {
      const double row = LineRow(f, x);
      if (row < 0) continue;  // under a marked point
      area += (f.RowOf(0) - row) * perRow;
      ++columns;
    }
    return area / columns * 400 * perColumn;
  }

  // A light cyan square centred on (x, row), and `text` inside the frame near it.
  static void ExpectMark(const FrameView& f, double x, double row, const std::string& text) {
    SCOPED_TRACE("mark " + text);
    const int cx = static_cast<int>(std::lround(x));
    const int cy = static_cast<int>(std::lround(row));
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        EXPECT_EQ(Pixel(cx + dx, cy + dy), kLightCyan) << cx + dx << "," << cy + dy;
      }
    }
    const std::vector<const pc::DrawnText*> texts = TextsReading(text);
    ASSERT_EQ(texts.size(), 1U);
    const pc::PixelBox& b = texts[0]->box;
    EXPECT_TRUE(b.left >= 100 && b.left + b.width <= 500 && b.top >= f.top &&
                b.top + b.height <= f.bottom)
        << "inside the frame";
    const double dx = std::max({0.0, b.left - x, x - (b.left + b.width)});
    const double dy = std::max({0.0, b.top - row, row - (b.top + b.height)});
    EXPECT_LE(std::hypot(dx, dy), 60) << "near its point";
  }
};

// Texts never overlap one another, and no line crosses a text: in every text's box there are
// only the text's own colour and the background. Every white pixel belongs to a text.
void ExpectTextsClear() {
  const pc::GraphicsState& g = pc::Graphics();
  for (std::size_t i = 0; i < g.texts.size(); ++i) {
    const pc::DrawnText& a = g.texts[i];
    if (a.text.find_first_not_of(' ') == std::string::npos) continue;
    const pc::PixelBox& box = a.box;
    for (std::size_t j = i + 1; j < g.texts.size(); ++j) {
      const pc::PixelBox& b = g.texts[j].box;
      const bool overlap = box.left < b.left + b.width && b.left < box.left + box.width &&
                           box.top < b.top + b.height && b.top < box.top + box.height;
      EXPECT_FALSE(overlap) << "\"" << a.text << "\" and \"" << g.texts[j].text << "\"";
    }
    // The text's ink: where its colour shows in its box.
    int left = box.left + box.width;
    int right = box.left - 1;
    int top = box.top + box.height;
    int bottom = box.top - 1;
    for (int y = box.top; y < box.top + box.height; ++y) {
      for (int x = box.left; x < box.left + box.width; ++x) {
        if (Pixel(x, y) != a.colour) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const std::uint8_t p = Pixel(x, y);
        ASSERT_TRUE(p == kBlack || p == a.colour)
            << "\"" << a.text << "\" crossed by colour " << int{p} << " at " << x << "," << y;
      }
    }
  }
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      if (Pixel(x, y) != kWhite) continue;
      bool inText = false;
      for (const pc::DrawnText& t : g.texts) inText = inText || t.box.Contains(x, y);
      ASSERT_TRUE(inText) << "white outside every text at " << x << "," << y;
    }
  }
}

// The times of the grid lines under the time axis of the frame: T i / 5 centred on line i,
// where the next frame's title leaves room; all four under the lower frame.
void ExpectTimeNumbers(const FrameView& f, const Motion& m, bool all) {
  // The middle grid lines' times and the whole time at the end of the axis.
  for (int i = 1; i <= 5; ++i) {
    const std::string text = Fixed2(m.t * Rational::Of(i, 5));
    bool found = false;
    for (const pc::DrawnText* t : TextsReading(text)) {
      const double centre = t->box.left + t->box.width / 2.0;
      found = found || (std::fabs(centre - (100 + 80 * i)) <= 1.5 && t->box.top > f.bottom &&
                        t->box.top < f.bottom + 20);
    }
    if (all) {
      EXPECT_TRUE(found) << "time " << text << " under grid line " << i;
    }
  }
}

TEST_P(MotionTest, BothPagesDrawTheMotionAgainstZeroWithItsValuesClearOfLines) {
  const Motion& m = std::get<0>(GetParam());
  const Layout& l = std::get<1>(GetParam());
  const bool vga = l.screen == 4;
  const auto velocity = [&](Rational t) { return m.VelocityAt(t); };
  const auto displacement = [&](Rational t) { return m.DisplacementAt(t); };
  const auto acceleration = [&](Rational) { return m.a; };
  Rational turn;
  const bool turns = m.Turns(turn);
  const double turnColumn = turns ? 100 + 400 * (turn / m.t).Value() : 0;

  // The labels of the velocity frame: U by the vertical axis and V at the end of the line,
  // each where it is not zero (the zero level's label stands for it), V only where it differs.
  const auto expectVelocityLabels = [&](const FrameView& v) {
    ExpectZero(v, "V=0");
    if (m.u.Sign() != 0) ExpectLabel(v, Fixed2(m.u), v.RowOf(m.u.Value()));
    if (m.v().Sign() != 0 && !(m.v() == m.u)) {
      ExpectLabel(v, Fixed2(m.v()), v.RowOf(m.v().Value()), true);
    }
    ExpectEachValueOnce(v);
    ExpectGridNumbers(v, Fixed2(m.u), vga ? 3 : 1);
    // The caption's area, between the line and zero, is the displacement.
    const double perRow = (v.high - v.low) / (v.bottom - v.top);
    EXPECT_NEAR(SignedArea(v, m), m.s().Value(), 1.5 * perRow * m.t.Value());
    if (turns) {
      ExpectMark(v, turnColumn, v.RowOf(0), "V=0 at T=" + Fixed2(turn));
    }
  };

  // Page 1: the acceleration above, the velocity below.
  tutor::DrawPageOne();
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  {
    const FrameView a = View(l.upperY, m.aEdges);
    ExpectCurve(a, acceleration, m, "acceleration");
    ExpectZero(a, "A=0");
    if (m.a.Sign() != 0) {
      ExpectLabel(a, Fixed2(m.a), a.RowOf(m.a.Value()));
    } else {
      ExpectNoLabel(a, Fixed2(m.a));
    }
    ExpectEachValueOnce(a);
    ExpectGridNumbers(a, Fixed2(m.a), vga ? 2 : 1);
    // A negative acceleration lies below its zero level.
    EXPECT_EQ(a.RowOf(m.a.Value()) > a.RowOf(0), m.a.Sign() < 0);
    // The caption's area, between the line and zero, is the change in velocity.
    const double perRow = (a.high - a.low) / (a.bottom - a.top);
    EXPECT_NEAR(SignedArea(a, m), (m.v() - m.u).Value(), 1.5 * perRow * m.t.Value());

    const FrameView v = View(l.lowerY, m.vEdges);
    ExpectCurve(v, velocity, m, "velocity on page 1");
    expectVelocityLabels(v);
    // The line starts at U, ends at V.
    EXPECT_NEAR(LineRow(v, 100), v.RowOf(m.u.Value()), 1.5);
    EXPECT_NEAR(LineRow(v, 500), v.RowOf(m.v().Value()), 1.5);
    ExpectTimeNumbers(v, m, true);
  }
  EXPECT_EQ(TextsReading("Area between line and zero = change in Velocity").size(), 1U);
  EXPECT_TRUE(TextsReading("Area under line = change in Velocity").empty());
  EXPECT_TRUE(TextsReading("Area under line").empty());
  ExpectTextsClear();
  if (!turns) {
    for (int y = 0; y < pc::Graphics().height; ++y) {
      for (int x = 0; x < pc::Graphics().width; ++x) {
        ASSERT_NE(Pixel(x, y), kLightCyan) << "nothing to mark, at " << x << "," << y;
      }
    }
  }

  // Page 2: the velocity above, the displacement below.
  tutor::DrawPageTwo();
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  {
    const FrameView v = View(l.upperY, m.vEdges);
    ExpectCurve(v, velocity, m, "velocity on page 2");
    expectVelocityLabels(v);
    const FrameView s = View(l.lowerY, m.sEdges);
    ExpectCurve(s, displacement, m, "displacement");
    ExpectZero(s, "S=0");
    if (m.s().Sign() != 0) {
      ExpectLabel(s, Fixed2(m.s()), s.RowOf(m.s().Value()), true);
    }
    ExpectEachValueOnce(s);
    ExpectGridNumbers(s, "", vga ? 3 : 1);
    ExpectTimeNumbers(s, m, true);
    // The curve starts at zero with slope U and bends the way A does: rows' second differences
    // have the sign opposite to A's (rows grow downwards).
    EXPECT_NEAR(LineRow(s, 100), s.RowOf(0), 1.5);
    EXPECT_NEAR(LineRow(s, 500), s.RowOf(m.s().Value()), 1.5);
    const double perPixel = (s.high - s.low) / (s.bottom - s.top);
    const double startSlope = (m.DisplacementAt(m.t * Rational::Of(1, 10))).Value();
    if (std::fabs(startSlope) > 3 * perPixel) {
      EXPECT_EQ(LineRow(s, 140) < LineRow(s, 100), m.u.Sign() > 0) << "slope at the start";
    }
    // (Columns clear of the turning point's mark at 300.)
    const double bend = LineRow(s, 100) - 2 * LineRow(s, 290) + LineRow(s, 480);
    const double expectedBend =
        (m.a * m.t * m.t * Rational::Of(19 * 19, 40 * 40)).Value() / perPixel;
    if (std::fabs(expectedBend) > 3) {
      EXPECT_EQ(bend<0, m.a.Sign()> 0) << "bend " << bend;
    } else {
      EXPECT_NEAR(bend, 0, 3);
    }
    // The turning point: greatest (or least) displacement and its time.
    if (turns) {
      const Rational top = m.DisplacementAt(turn);
      ExpectMark(s, turnColumn, s.RowOf(top.Value()), "S=" + Fixed2(top) + " at T=" + Fixed2(turn));
    }
  }
  ExpectTextsClear();
}

// An exact rational of GMP, cleared when it goes.
struct Exact {
  mpq_t q;
  Exact() { mpq_init(q); }
  explicit Exact(const Rational& r) {
    mpq_init(q);
    mpq_set_si(q, static_cast<long>(r.num), static_cast<unsigned long>(r.den));
    mpq_canonicalize(q);
  }
  ~Exact() { mpq_clear(q); }
  Exact(const Exact&) = delete;
  Exact& operator=(const Exact&) = delete;
  double Value() const { return mpq_get_d(q); }
};

// The area between a line of the data and zero from t = 0 to T worked out exactly: v - u = A T
// under the acceleration, s = U T + A T^2 / 2 under the velocity.
double ExactChangeInVelocity(const Motion& m) {
  Exact a(m.a), t(m.t), out;
  mpq_mul(out.q, a.q, t.q);
  return out.Value();
}
double ExactDisplacement(const Motion& m) {
  Exact u(m.u), a(m.a), t(m.t), ut, att, out;
  mpq_mul(ut.q, u.q, t.q);
  mpq_mul(att.q, a.q, t.q);
  mpq_mul(att.q, att.q, t.q);
  Exact half(Rational::Of(1, 2));
  mpq_mul(att.q, att.q, half.q);
  mpq_add(out.q, ut.q, att.q);
  return out.Value();
}

constexpr std::uint8_t kShadeAbove = 2;  // green
constexpr std::uint8_t kShadeBelow = 5;  // magenta

// The shading of frame `f`, whose line of the data has the value `value` at each time: its
// stripes lie between the zero level and the line, green above zero and magenta below, nowhere
// else; the signed area they cover (each stripe standing for the columns up to the next)
// measured in the frame's units.
double ShadedArea(const FrameView& f, const Motion& m,
                  const std::function<Rational(Rational)>& value) {
  const double perRow = (f.high - f.low) / (f.bottom - f.top);
  const double zero = f.RowOf(0);
  double rows = 0;
  int stripes = 0;
  for (int x = 100; x <= 500; ++x) {
    int first = -1;
    int last = -1;
    std::uint8_t colour = 0;
    for (int y = f.top - 2; y <= f.bottom + 2; ++y) {
      const std::uint8_t p = Pixel(x, y);
      if (p != kShadeAbove && p != kShadeBelow) continue;
      EXPECT_TRUE(colour == 0 || colour == p) << "two shades in column " << x;
      colour = p;
      if (first < 0) first = y;
      last = y;
    }
    if (colour == 0) continue;
    EXPECT_EQ((x - 100) % 4, 0) << "a stripe every fourth column, not in " << x;
    const double line = f.RowOf(value(m.t * Rational::Of(x - 100, 400)).Value());
    // Green above zero, magenta below; the stripe from the zero level to the line, no further.
    EXPECT_EQ(colour == kShadeAbove, line < zero) << "column " << x;
    EXPECT_GE(first, std::min(zero, line) - 1.5) << "column " << x;
    EXPECT_LE(last, std::max(zero, line) + 1.5) << "column " << x;
    // The stripe's far end stands by the line (the line's own pixels cover the last rows), but
    // where a text's box (cleared behind it) or a marked point covers the stripe.
    double far = line < zero ? first : last;
    bool covered = false;
    for (int y = static_cast<int>(std::min(zero, line)); y <= std::max(zero, line); ++y) {
      covered = covered || Pixel(x, y) == kLightCyan;
      for (const pc::DrawnText& t : pc::Graphics().texts) covered = covered || t.box.Contains(x, y);
    }
    if (covered) {
      far = line + (line < zero ? 2 : -2);
    } else {
      // (A grid line may hide the stripe's last pixel, one in two of a dotted one is drawn.)
      EXPECT_NEAR(far, line, line < zero ? 4.5 : 5.5)
          << "column " << x << " of the frame at " << f.y;
    }
    rows += (line < zero ? 1 : -1) * (std::fabs(far - zero) + 2);
    ++stripes;
  }
  if (stripes == 0) return 0;
  return rows / stripes * perRow * m.t.Value();
}

// Whether the box lies between the zero level and the line of frame `f` in every one of its
// columns, on the side `above` (the line's value positive) or below.
bool InPart(const FrameView& f, const Motion& m, const std::function<Rational(Rational)>& value,
            const pc::PixelBox& b, bool above) {
  const double zero = f.RowOf(0);
  for (int x = b.left; x < b.left + b.width; ++x) {
    if (x <= 100 || x >= 500) return false;
    const double line = f.RowOf(value(m.t * Rational::Of(x - 100, 400)).Value());
    const double top = above ? line : zero;
    const double bottom = above ? zero : line;
    if (b.top <= top || b.top + b.height > bottom) return false;
  }
  return true;
}

// Whether a box of `width` x `height` pixels could stand in the part at all, with a few pixels
// to the line and the zero level.
bool PartHolds(const FrameView& f, const Motion& m, const std::function<Rational(Rational)>& value,
               int width, int height, bool above) {
  const double zero = f.RowOf(0);
  for (int left = 104; left + width <= 496; ++left) {
    bool fits = true;
    for (int x = left; x < left + width && fits; ++x) {
      const double line = f.RowOf(value(m.t * Rational::Of(x - 100, 400)).Value());
      const double room = above ? zero - line : line - zero;
      fits = room >= height + 8;
    }
    if (fits) return true;
  }
  return false;
}

// Whether every word of `text` is one of the area caption's of `what` ("Displacement", "change
// in Velocity"): a line of the caption, in whichever form it was written.
bool CaptionLine(const std::string& text, const std::string& what) {
  const std::string words = "Area between line and zero = " + what;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t next = text.find(' ', at);
    if (next == std::string::npos) next = text.size();
    if (words.find(text.substr(at, next - at)) == std::string::npos) return false;
    at = next + 1;
  }
  return !text.empty();
}

// The shaded area of frame `f` and its caption: the shading's signed area equals `expected`,
// the caption stands inside the larger shaded part where a part can hold it, and "+" and "-"
// on the parts where some of the area lies below zero.
void ExpectShadedArea(const FrameView& f, const Motion& m,
                      const std::function<Rational(Rational)>& value, double expected,
                      const std::string& what) {
  SCOPED_TRACE("area = " + what);
  const double perRow = (f.high - f.low) / (f.bottom - f.top);
  EXPECT_NEAR(ShadedArea(f, m, value), expected, 2 * perRow * m.t.Value());
  bool below = false;
  bool above = false;
  for (int k = 0; k <= 40; ++k) {
    const int sign = value(m.t * Rational::Of(k, 40)).Sign();
    below = below || sign < 0;
    above = above || sign > 0;
  }
  std::vector<const pc::DrawnText*> caption;
  for (const pc::DrawnText& t : pc::Graphics().texts) {
    if (t.box.top >= f.top && t.box.top + t.box.height <= f.bottom && CaptionLine(t.text, what)) {
      caption.push_back(&t);
    }
  }
  ASSERT_FALSE(caption.empty());
  pc::PixelBox box = caption.front()->box;
  for (const pc::DrawnText* t : caption) {
    const int right = std::max(box.left + box.width, t->box.left + t->box.width);
    const int bottom = std::max(box.top + box.height, t->box.top + t->box.height);
    box.left = std::min(box.left, t->box.left);
    box.top = std::min(box.top, t->box.top);
    box.width = right - box.left;
    box.height = bottom - box.top;
  }
  const bool inside = InPart(f, m, value, box, true) || InPart(f, m, value, box, false);
  if ((above && PartHolds(f, m, value, box.width, box.height, true)) ||
      (below && PartHolds(f, m, value, box.width, box.height, false))) {
    EXPECT_TRUE(inside) << "the caption (" << box.left << "," << box.top << " " << box.width
                        << " x " << box.height << ") stands outside the area it names";
  }
  for (const auto& [sign, part] : {std::pair<std::string, bool>{"+", true}, {"-", false}}) {
    int found = 0;
    for (const pc::DrawnText& t : pc::Graphics().texts) {
      if (t.text != sign || t.box.top < f.top || t.box.top > f.bottom) continue;
      ++found;
      EXPECT_TRUE(InPart(f, m, value, t.box, part)) << "\"" << sign << "\" outside its part";
    }
    const bool wanted = below && (part ? above : below);
    if (!wanted) {
      EXPECT_EQ(found, 0) << "no \"" << sign << "\" without area below zero";
    } else if (PartHolds(f, m, value, 12, 14, part)) {
      EXPECT_EQ(found, 1) << "\"" << sign << "\" on its part";
    }
  }
}

// The value labels beside frame `f` (left of its axis or right of it) stand a label's height
// apart where their columns meet.
void ExpectLabelsSpaced(const FrameView& f) {
  std::vector<const pc::DrawnText*> labels;
  for (const pc::DrawnText& t : pc::Graphics().texts) {
    const bool beside = t.box.left + t.box.width <= 98 || t.box.left >= 502;
    const bool value = IsPlainNumber(t.text) || t.text.find("E+") != std::string::npos ||
                       t.text.find("E-") != std::string::npos || t.text.size() == 3;
    if (beside && value && t.direction == pc::gfx::kHorizontal && Middle(t) >= f.top - 8 &&
        Middle(t) <= f.bottom + 8 && t.box.top < f.bottom + 2) {
      labels.push_back(&t);
    }
  }
  for (std::size_t i = 0; i < labels.size(); ++i) {
    for (std::size_t j = i + 1; j < labels.size(); ++j) {
      const pc::PixelBox& a = labels[i]->box;
      const pc::PixelBox& b = labels[j]->box;
      if (a.left + a.width <= b.left || b.left + b.width <= a.left) continue;
      const int gap = std::max(a.top - (b.top + b.height), b.top - (a.top + a.height));
      EXPECT_GE(gap, std::min(a.height, b.height) - 1)
          << "\"" << labels[i]->text << "\" and \"" << labels[j]->text << "\" crowd each other";
    }
  }
}

TEST_P(MotionTest, TheAreaBetweenLineAndZeroIsShadedWithItsSignAndCaptionInside) {
  const Motion& m = std::get<0>(GetParam());
  const Layout& l = std::get<1>(GetParam());
  const auto velocity = [&](Rational t) { return m.VelocityAt(t); };
  const auto acceleration = [&](Rational) { return m.a; };
  tutor::DrawPageOne();
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  const FrameView a = View(l.upperY, m.aEdges);
  ExpectShadedArea(a, m, acceleration, ExactChangeInVelocity(m), "change in Velocity");
  ExpectLabelsSpaced(a);
  const FrameView v = View(l.lowerY, m.vEdges);
  ExpectShadedArea(v, m, velocity, ExactDisplacement(m), "Displacement");
  ExpectLabelsSpaced(v);
  // The middle times of the upper frame stand under it too, clear of the title below.
  ExpectTimeNumbers(a, m, true);
  ExpectTextsClear();

  tutor::DrawPageTwo();
  const FrameView v2 = View(l.upperY, m.vEdges);
  ExpectShadedArea(v2, m, velocity, ExactDisplacement(m), "Displacement");
  ExpectTimeNumbers(v2, m, true);
  const FrameView s2 = View(l.lowerY, m.sEdges);
  ExpectLabelsSpaced(s2);
  // The displacement frame has no shading.
  for (int y = s2.top; y <= s2.bottom; ++y) {
    for (int x = 100; x <= 500; ++x) {
      ASSERT_TRUE(Pixel(x, y) != kShadeAbove && Pixel(x, y) != kShadeBelow) << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MotionTest,
                         ::testing::Combine(::testing::ValuesIn(kMotions),
                                            ::testing::Values(kLayouts[0], kLayouts[2])),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).name) +
                                  std::get<1>(param_info.param).name;
                         });

// The pages of a motion on every layout, in the mode of its size on its adapter, and of the
// student's predictions.
class WholePageTest : public GraphPagesTest {
 protected:
  void SetUp() override { SetMotion(m_); }
  void TearDown() override {
    GraphPagesTest::TearDown();
    tutor::ResetProblemStateForNewRun();
  }
  static void SetMotion(const Motion& m) {
    tutor::ProblemState& p = tutor::Problem();
    p.value(tutor::Quantity::Acceleration) = testing_support::Number(Decimal(m.a));
    p.value(tutor::Quantity::InitialVelocity) = testing_support::Number(Decimal(m.u));
    p.value(tutor::Quantity::FinalVelocity) = testing_support::Number(Decimal(m.v()));
    p.value(tutor::Quantity::Displacement) = testing_support::Number(Decimal(m.s()));
    p.value(tutor::Quantity::Time) = testing_support::Number(Decimal(m.t));
  }
  const Motion& m_ = kMotions[3];  // thrown up and back
  ScratchFolder folder_;
};

TEST_F(WholePageTest, EveryLayoutsPageStandsWholeInItsMode) {
  struct Case {
    std::int16_t screen;
    pc::Adapter adapter;
    int height;
  };
  const Case cases[] = {{1, pc::Adapter::kHercules, 348}, {2, pc::Adapter::kCga, 200},
                        {3, pc::Adapter::kEga, 350},      {4, pc::Adapter::kVga, 480},
                        {5, pc::Adapter::kVga, 600},      {2, pc::Adapter::kVga, 200},
                        {3, pc::Adapter::kVga, 350}};
  for (const Motion& m : kMotions) {
    SetMotion(m);
    tutor::WriteGraphData();
    for (const Case& c : cases) {
      Configure(c.screen, c.adapter);
      tutor::Labels() = {};
      tutor::WriteGraphData();
      for (const auto draw : {&tutor::DrawPageOne, &tutor::DrawPageTwo}) {
        draw({});
        const pc::GraphicsState& g = pc::Graphics();
        SCOPED_TRACE(std::string(m.name) + ", screen " + std::to_string(c.screen));
        ASSERT_EQ(g.height, c.height);
        int timeTitles = 0;
        for (std::size_t i = 0; i < g.texts.size(); ++i) {
          const pc::PixelBox& b = g.texts[i].box;
          EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.left + b.width <= g.width &&
                      b.top + b.height <= g.height)
              << "\"" << g.texts[i].text << "\" at " << b.left << "," << b.top << " " << b.width
              << " x " << b.height << " runs off the page";
          timeTitles += g.texts[i].text == "Time (Seconds)" ? 1 : 0;
          for (std::size_t j = i + 1; j < g.texts.size(); ++j) {
            const pc::PixelBox& o = g.texts[j].box;
            EXPECT_FALSE(b.left < o.left + o.width && o.left < b.left + b.width &&
                         b.top < o.top + o.height && o.top < b.top + b.height)
                << "\"" << g.texts[i].text << "\" and \"" << g.texts[j].text << "\" overlap";
          }
        }
        EXPECT_EQ(timeTitles, 2);
        // A title's "versus Time" after its name, however large the font.
        for (std::size_t i = 0; i + 1 < g.texts.size(); ++i) {
          if (g.texts[i + 1].text != "  versus Time") continue;
          const pc::PixelBox& name = g.texts[i].box;
          EXPECT_GE(g.texts[i + 1].box.left, name.left + name.width) << g.texts[i].text;
        }
      }
    }
  }
}

// A light magenta diamond's outline centred on (x, row), a ring around the point, and "yours"
// inside the frame near it; true when found.
void ExpectPrediction(const FrameView& f, double x, double row, const char* what) {
  SCOPED_TRACE(what);
  constexpr std::uint8_t kLightMagenta = 13;
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(row));
  int ring = 0;
  for (int y = cy - 8; y <= cy + 8; ++y) {
    for (int px = cx - 8; px <= cx + 8; ++px) ring += Pixel(px, y) == kLightMagenta ? 1 : 0;
  }
  EXPECT_GE(ring, 16) << "a ring around " << cx << "," << cy;
  // Its corners left, right, above and below the point, its middle open.
  int corners = 0;
  for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
    for (int r = 4; r <= 7; ++r) corners += Pixel(cx + dx * r, cy + dy * r) == kLightMagenta;
  }
  EXPECT_GE(corners, 4);
  EXPECT_NE(Pixel(cx, cy), kLightMagenta);
  bool near = false;
  for (const pc::DrawnText* t : TextsReading("yours")) {
    const pc::PixelBox& b = t->box;
    if (b.top < f.top || b.top + b.height > f.bottom || b.left < 100 || b.left + b.width > 500) {
      continue;
    }
    const double dx = std::max({0.0, b.left - x, x - (b.left + b.width)});
    const double dy = std::max({0.0, b.top - row, row - (b.top + b.height)});
    near = near || std::hypot(dx, dy) <= 60;
  }
  EXPECT_TRUE(near) << "\"yours\" inside the frame near its point";
}

// The tutor's mark: light cyan around (x, row).
void ExpectMarkSquare(double x, double row) {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(row));
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) EXPECT_EQ(Pixel(cx + dx, cy + dy), kLightCyan);
  }
}

TEST_F(WholePageTest, ThePredictionsStandBesideTheTutorsMarksLabelledYours) {
  // Thrown up at 15 m/s with A = -10: the velocity is zero at T = 1.5, the height then 11.25.
  // The student said T = 2 and a height of 15; a second velocity point without a value stands on
  // the line.
  const std::vector<tutor::PredictedPoint> points = {
      {tutor::GraphQuantity::kVelocity, 2.0, 0.0},
      {tutor::GraphQuantity::kDisplacement, 2.0, 15.0},
      {tutor::GraphQuantity::kVelocity, 3.0, std::nullopt},
  };
  for (const Layout& l : {kLayouts[0], kLayouts[2]}) {
    Configure(l.screen, pc::Adapter::kVga);
    tutor::WriteGraphData();
    const tutor::GraphPoints predicted{points, {}};
    const auto view = [&](int y, const Edges& e) {
      return FrameView{y, y + l.top, y + l.bottom, e.low.Value(), e.high.Value(), e};
    };
    tutor::DrawPageOne(predicted);
    {
      const FrameView v = view(l.lowerY, m_.vEdges);
      ExpectPrediction(v, 300, v.RowOf(0), "zero velocity at T = 2, page 1");
      ExpectPrediction(v, 400, v.RowOf(m_.VelocityAt(Rational::Of(3)).Value()), "on the line");
      ExpectMarkSquare(250, v.RowOf(0));
      EXPECT_EQ(TextsReading("V=0 at T=1.50").size(), 1U);
      EXPECT_EQ(TextsReading("yours").size(), 2U);
      ExpectTextsClear();
    }
    tutor::DrawPageTwo(predicted);
    {
      const FrameView v = view(l.upperY, m_.vEdges);
      ExpectPrediction(v, 300, v.RowOf(0), "zero velocity at T = 2, page 2");
      const FrameView s = view(l.lowerY, m_.sEdges);
      ExpectPrediction(s, 300, s.RowOf(15), "greatest height 15 at T = 2");
      ExpectMarkSquare(250, s.RowOf(11.25));
      EXPECT_EQ(TextsReading("S=11.25 at T=1.50").size(), 1U);
      EXPECT_EQ(TextsReading("yours").size(), 3U);
      ExpectTextsClear();
    }
    // Without them, the pages show none.
    for (const auto draw : {&tutor::DrawPageOne, &tutor::DrawPageTwo}) {
      draw({});
      EXPECT_TRUE(TextsReading("yours").empty());
      for (const std::uint8_t p : pc::Graphics().framebuffer) ASSERT_NE(p, 13);
    }
  }
  // At most four points are kept.
  const std::vector<tutor::PredictedPoint> many(6, {tutor::GraphQuantity::kDisplacement, 1.0, 5.0});
  tutor::DrawPageTwo({many, {}});
  EXPECT_LE(TextsReading("yours").size(), tutor::kMaxPredictedPoints);
}

// The points a question asks about, marked as the tutor's own are (a light cyan square on the
// line, the text beside it inside the frame) on every frame of their graph, after the tutor's
// marks and clear of every text; cleared, none.
TEST_F(WholePageTest, TheAskedPointsAreMarkedOnEveryFrameOfTheirGraph) {
  // Thrown up at 15 m/s with A = -10 for 4 s: P at T = 0.8 (V = 7), Q at T = 2.4 (V = -9).
  const Rational tP = Rational::Of(4, 5), tQ = Rational::Of(12, 5);
  const std::vector<tutor::MarkedPoint> points = {
      {tutor::GraphQuantity::kVelocity, tP.Value(), m_.VelocityAt(tP).Value(),
       "P: V=7.00 at T=0.80"},
      {tutor::GraphQuantity::kVelocity, tQ.Value(), m_.VelocityAt(tQ).Value(),
       "Q: V=-9.00 at T=2.40"},
  };
  for (const Layout& l : {kLayouts[0], kLayouts[2]}) {
    SCOPED_TRACE(l.name);
    Configure(l.screen, pc::Adapter::kVga);
    tutor::WriteGraphData();
    const tutor::GraphPoints asked{{}, points};
    const auto view = [&](int y, const Edges& e) {
      return FrameView{y, y + l.top, y + l.bottom, e.low.Value(), e.high.Value(), e};
    };
    for (const auto& [draw, y] :
         {std::pair{&tutor::DrawPageOne, l.lowerY}, std::pair{&tutor::DrawPageTwo, l.upperY}}) {
      draw(asked);
      const FrameView v = view(y, m_.vEdges);
      // At 100 + 400 x 0.8 / 4 and 100 + 400 x 2.4 / 4.
      ExpectMarkSquare(180, v.RowOf(7));
      ExpectMarkSquare(340, v.RowOf(-9));
      for (const char* text : {"P: V=7.00 at T=0.80", "Q: V=-9.00 at T=2.40"}) {
        const std::vector<const pc::DrawnText*> found = TextsReading(text);
        ASSERT_EQ(found.size(), 1U) << text;
        EXPECT_TRUE(found[0]->box.top >= v.top &&
                    found[0]->box.top + found[0]->box.height <= v.bottom)
            << text << " inside its frame";
      }
      // The tutor's own mark still stands.
      EXPECT_EQ(TextsReading("V=0 at T=1.50").size(), 1U);
      ExpectTextsClear();
    }
    // Not on the displacement graph, and gone without them.
    for (const auto draw : {&tutor::DrawPageOne, &tutor::DrawPageTwo}) {
      draw({});
      EXPECT_TRUE(TextsReading("P: V=7.00 at T=0.80").empty());
    }
  }
}

TEST(Trunc, DropsTheFractionTowardsZeroExactly) {
  using tutor::Real6;
  const Real6 two = Real6::FromInt(2);
  const Real6 big = Real6::FromInt(std::int64_t{1} << 62);
  struct Case {
    Real6 value;
    std::int64_t expected;
  };
  const Case cases[] = {
      {Real6(), 0},
      {Real6::FromInt(1) / two, 0},
      {-Real6::FromInt(1) / two, 0},
      {Real6::FromInt(296) / Real6::FromInt(100), 2},
      {-Real6::FromInt(296) / Real6::FromInt(100), -2},
      {Real6::FromInt(60), 60},
      {Real6::FromInt((std::int64_t{1} << 40) - 1) / two, (std::int64_t{1} << 39) - 1},
      {Real6::MinPositive(), 0},
      {big, std::int64_t{1} << 62},
      {-big * two, std::numeric_limits<std::int64_t>::min()},
      {big * two, std::numeric_limits<std::int64_t>::max()},
      {Real6::Max(), std::numeric_limits<std::int64_t>::max()},
      {-Real6::Max(), std::numeric_limits<std::int64_t>::min()},
      {Real6::Invalid(), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tutor::Trunc(c.value), c.expected) << c.value.ToDouble();
  }
}

// OfferGraphs on a VGA machine, in a scratch folder, with the values of a solved problem.
class OfferGraphsTest : public GraphPagesTest {
 protected:
  void SetUp() override {
    tutor::ResetProblemStateForNewRun();
    tutor::ProblemState& p = tutor::Problem();
    p.value(tutor::Quantity::Acceleration) = testing_support::Number("9.81");
    p.value(tutor::Quantity::InitialVelocity) = testing_support::Number("-3");
    p.value(tutor::Quantity::FinalVelocity) = testing_support::Number("26.04");
    p.value(tutor::Quantity::Displacement) = testing_support::Number("33.5");
    p.value(tutor::Quantity::Time) = testing_support::Number("2.96");
    windows::InitWindows();
    Configure(4, pc::Adapter::kVga);
    tutor::lastKey = 0;
  }
  void TearDown() override {
    GraphPagesTest::TearDown();
    tutor::ResetProblemStateForNewRun();
  }

  // Runs OfferGraphs with `script`; returns what each key wait showed: 0 the text screen, 1 or
  // 2 the graph page.
  std::vector<int> Offer(const std::string& script) {
    machine_.FrontEnd().AddKeys(Keys(script));
    std::vector<int> shown;
    machine_.FrontEnd().onWait = [&](const auto& event) {
      if (event.kind != Kind::kKey) return;
      int page = 0;
      if (pc::gfx::IsGraphicsMode()) {
        for (const pc::DrawnText& t : pc::Graphics().texts) {
          if (t.text == "Page 1") page = 1;
          if (t.text == "Page 2") page = 2;
        }
      }
      shown.push_back(page);
    };
    run_ = machine_.Run([] { tutor::OfferGraphs(); });
    machine_.FrontEnd().onWait = nullptr;
    return shown;
  }

  int Count(Kind kind) {
    int n = 0;
    for (const auto& e : machine_.FrontEnd().Events()) n += e.kind == kind ? 1 : 0;
    return n;
  }

  ScratchFolder folder_;
  testing_support::RunResult run_;
};

TEST_F(OfferGraphsTest, PagesTurnOnEveryKeyCodeUntilEsc) {
  struct Case {
    const char* script;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {"Y Esc", {0, 1}},                    // Esc ends at once, without asking
      {"y Space Esc", {0, 1, 2}},           // Esc on page 2
      {"Y F1 Esc", {0, 1, 2, 1}},           // two codes turn two pages; F1 opens no help
      {"Y F5 Up Esc", {0, 1, 2, 1, 2, 1}},  // no reference key is served
      {"Y x Enter Esc", {0, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const int before = windows::OpenWindowCount();
    const std::size_t eventsBefore = machine_.FrontEnd().Events().size();
    const int onBefore = Count(Kind::kGraphicsOn);
    const int offBefore = Count(Kind::kGraphicsOff);
    EXPECT_EQ(Offer(c.script), c.shown);
    EXPECT_FALSE(run_.ended);
    EXPECT_FALSE(run_.keysExhausted);
    EXPECT_EQ(machine_.FrontEnd().KeysLeft(), 0U);
    EXPECT_EQ(tutor::lastKey, 0x1B);
    EXPECT_FALSE(pc::gfx::IsGraphicsMode());
    // Every page starts graphics mode afresh and leaves it after its key.
    const int pages = static_cast<int>(c.shown.size()) - 1;
    EXPECT_EQ(Count(Kind::kGraphicsOn) - onBefore, pages);
    EXPECT_EQ(Count(Kind::kGraphicsOff) - offBefore, pages);
    EXPECT_EQ(machine_.FrontEnd().Events().back().kind, Kind::kGraphicsOff);
    EXPECT_GT(machine_.FrontEnd().Events().size(), eventsBefore);
    EXPECT_EQ(windows::OpenWindowCount(), before) << "the prompt window is closed";
    // Leaving graphics mode left the text screen cleared; nothing redraws it.
    for (int row = 1; row <= pc::kScreenRows; ++row) {
      for (int column = 1; column <= pc::kScreenColumns; ++column) {
        ASSERT_EQ(pc::CellChar(column, row), ' ') << column << "," << row;
        ASSERT_EQ(pc::CellAttribute(column, row), 0x07) << column << "," << row;
      }
    }
  }
}

TEST_F(OfferGraphsTest, TheLabelsComeFromTheFileWrittenBeforeThePromptInTheStudentsFormat) {
  struct Case {
    tutor::NumberFormat format;
    std::vector<std::string> labels;  // A, U, V, S
    const char* time;
  };
  // A = 9.81, U = -3, V = 26.04, S = 33.5, T = 2.96, rounded as the answers screen shows them.
  const Case cases[] = {
      {{false, 2}, {"9.81", "-3.00", "26.04", "33.50"}, "2.96"},
      {{false, 1}, {"9.8", "-3.0", "26.0", "33.5"}, "3.0"},
      {{true, 2}, {"9.81E+00", "-3.00E+00", "2.60E+01", "3.35E+01"}, "2.96E+00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    folder_.Write("Temp.dat", "stale");
    tutor::Problem().numberFormat = c.format;
    bool fileBeforePrompt = false;
    machine_.FrontEnd().AddKeys(Keys("Y Space Esc"));
    std::vector<std::string> shown;
    machine_.FrontEnd().onWait = [&](const auto&) {
      if (!pc::gfx::IsGraphicsMode()) {
        fileBeforePrompt =
            folder_.Read("Temp.dat").has_value() && folder_.Read("Temp.dat")->size() == 95U;
        return;
      }
      for (const pc::DrawnText& t : pc::Graphics().texts) {
        for (const std::string& label : c.labels) {
          if (t.text == label) shown.push_back(t.text);
        }
      }
    };
    machine_.Run([] { tutor::OfferGraphs(); });
    EXPECT_TRUE(fileBeforePrompt);
    EXPECT_EQ(folder_.Read("Temp.dat")->size(), 95U);
    // Page 1: A, then U and V; page 2: U and V, then S. A negative value keeps its sign.
    const auto& l = c.labels;
    EXPECT_EQ(shown, (std::vector<std::string>{l[0], l[1], l[2], l[1], l[2], l[3]}));
    EXPECT_EQ(tutor::Labels().timeLabel, c.time);
  }
}

TEST_F(OfferGraphsTest, DeclinedPromptStaysOpenAndTheFileIsWritten) {
  for (const char* script : {"N", "Space", "n"}) {
    SCOPED_TRACE(script);
    folder_.Write("Temp.dat", "stale");
    const int before = windows::OpenWindowCount();
    bool promptShown = false;
    machine_.FrontEnd().onWait = [&](const auto&) {
      promptShown = TextAt(18, 24, "Do you want graphs of your results? (Y/N) [ ]") &&
                    pc::CursorScreenColumn() == 61 && pc::CursorScreenRow() == 24 &&
                    pc::CellChar(15, 23) == 201 && pc::CellChar(64, 25) == 188;
    };
    machine_.FrontEnd().AddKeys(Keys(script));
    machine_.Run([] { tutor::OfferGraphs(); });
    EXPECT_TRUE(promptShown);
    EXPECT_EQ(windows::OpenWindowCount(), before + 1);
    EXPECT_TRUE(TextAt(18, 24, "Do you want graphs of your results? (Y/N) [ ]"));
    EXPECT_EQ(Count(Kind::kGraphicsOn), 0);
    EXPECT_EQ(folder_.Read("Temp.dat")->size(), 95U);
    windows::CloseWindow();
  }
}

TEST_F(OfferGraphsTest, WithoutAnAdapterTheStudentIsToldAndNothingIsDrawn) {
  machine_.FrontEnd().SetAdapter(pc::Adapter::kNone);
  const int before = windows::OpenWindowCount();
  std::vector<bool> messageShown;
  machine_.FrontEnd().onWait = [&](const auto&) {
    messageShown.push_back(TextAt(18, 24, "Graphics cannot be shown here.") &&
                           TextAt(50, 24, "Press any key"));
  };
  // The whole of a two-code key dismisses the message.
  machine_.FrontEnd().AddKeys(Keys("Y F6"));
  const auto run = machine_.Run([] { tutor::OfferGraphs(); });
  EXPECT_FALSE(run.ended);
  EXPECT_FALSE(run.keysExhausted);
  EXPECT_EQ(machine_.FrontEnd().KeysLeft(), 0U);
  EXPECT_EQ(messageShown, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(tutor::lastKey, 0x40);
  EXPECT_EQ(Count(Kind::kGraphicsOn), 0);
  EXPECT_TRUE(pc::Graphics().framebuffer.empty());
  EXPECT_TRUE(pc::Graphics().texts.empty());
  EXPECT_EQ(windows::OpenWindowCount(), before + 1) << "left open as a declined prompt";
}

TEST_F(OfferGraphsTest, TheProblemLoopsThreeClosesRestoreTheScreen) {
  // The values and introduction windows are open; whatever happens to the graphs, closing
  // three windows empties the stack, and without graphics mode the screen comes back whole.
  struct Case {
    const char* script;
    pc::Adapter adapter;
    bool screenRestored;
  };
  const Case cases[] = {
      {"N", pc::Adapter::kVga, true},
      {"Space", pc::Adapter::kVga, true},
      {"Y x", pc::Adapter::kNone, true},
      {"Y Esc", pc::Adapter::kVga, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    machine_.FrontEnd().SetAdapter(c.adapter);
    windows::InitWindows();
    testing_support::FillScreen();
    const auto screen = pc::VideoBytes();
    windows::OpenWindow(2, 3, 40, 20, 15, 0, true, 15, 0);
    windows::OpenWindow(42, 10, 78, 22, 14, 1, true, 15, 0);
    machine_.FrontEnd().AddKeys(Keys(c.script));
    const auto run = machine_.Run([] { tutor::OfferGraphs(); });
    ASSERT_FALSE(run.keysExhausted);
    for (int i = 0; i < 3; ++i) windows::CloseWindow();
    EXPECT_EQ(windows::OpenWindowCount(), 0);
    if (c.screenRestored) {
      EXPECT_TRUE(pc::VideoBytes() == screen);
    }
  }
}

}  // namespace
