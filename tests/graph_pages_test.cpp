// The motion graph pages: their geometry on each layout, colours, texts and labels, the page
// loop's keys, the prompt and its window, and the screen without graphics.
#include "tutor/graph_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/graph_data.h"
#include "tutor/graphics_registration.h"
#include "tutor/problem.h"
#include "tutor/reference_keys.h"
#include "tutor/screen_config.h"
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

// Pages drawn on a 16-colour screen with each layout, so that colours show as asked.
class LayoutTest : public GraphPagesTest, public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override { Configure(GetParam().screen, pc::Adapter::kVga); }

  // Red axes, light blue edges and grid of the frame with origin (100, y).
  void ExpectFrame(int y) {
    const Layout& l = GetParam();
    const int top = y + l.top;
    const int bottom = y + l.bottom;
    const int inside = top + l.gridY / 2;  // a row between the grid lines
    SCOPED_TRACE("frame at y " + std::to_string(y));
    // Column 142 meets no grid line and no point of the curve.
    // Thick vertical axis on column 100, thick time axis on row `bottom`.
    for (const int x : {99, 100, 101}) EXPECT_EQ(Pixel(x, inside), kRed) << x;
    EXPECT_EQ(Pixel(98, inside), kBlack);
    EXPECT_EQ(Pixel(102, inside), kBlack);
    for (const int r : {bottom - 1, bottom, bottom + 1}) EXPECT_EQ(Pixel(142, r), kRed) << r;
    EXPECT_EQ(Pixel(142, bottom + 2), kBlack);
    // Thin top and right edges.
    EXPECT_EQ(Pixel(142, top), kLightBlue);
    EXPECT_EQ(Pixel(142, top - 1), kBlack);
    EXPECT_EQ(Pixel(142, top + 1), kBlack);
    EXPECT_EQ(Pixel(500, inside), kLightBlue);
    EXPECT_EQ(Pixel(499, inside), kBlack);
    EXPECT_EQ(Pixel(501, inside), kBlack);
    // Four thin grid lines each way: 5 x 5 cells.
    for (int k = 1; k <= 4; ++k) {
      EXPECT_EQ(Pixel(142, top + k * l.gridY), kLightBlue) << "grid row " << k;
      EXPECT_EQ(Pixel(142, top + k * l.gridY + 1), kBlack) << "grid row " << k;
      const int column = 100 + 80 * k;
      EXPECT_EQ(Pixel(column, inside), kLightBlue) << "grid column " << k;
      EXPECT_EQ(Pixel(column - 1, inside), kBlack) << "grid column " << k;
      EXPECT_EQ(Pixel(column + 1, inside), kBlack) << "grid column " << k;
    }
    EXPECT_EQ(Pixel(142, top + l.gridY / 2 + l.gridY), kBlack);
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
  tutor::DrawPageOne();
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  EXPECT_EQ(tutor::frameLeft, 0);
  EXPECT_EQ(tutor::frameTop, l.top);
  EXPECT_EQ(tutor::frameRight, 400);
  EXPECT_EQ(tutor::frameBottom, l.bottom);
  EXPECT_EQ(tutor::gridStepX, 80);
  EXPECT_EQ(tutor::gridStepY, l.gridY);
  EXPECT_EQ(tutor::pageX, 100);
  EXPECT_EQ(tutor::pageY, l.lowerY);

  ExpectFrame(l.upperY);
  ExpectFrame(l.lowerY);
  ExpectVelocityLine(l.lowerY);

  // The constant acceleration: thick yellow at (3 x bottom) div 6 below the origin, the whole
  // width of the frame (where no text lies over it), and nowhere next to it.
  const int row = l.upperY + 3 * l.bottom / 6;
  for (int x = 100; x <= 500; ++x) {
    if (x > 230 && x < 420) continue;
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
  ExpectFrame(l.lowerY);
  ExpectVelocityLine(l.upperY);
  // The parabola: pixel i at (100 + 4i, y + bottom - (bottom - top) i^2 / 100^2), ending in the
  // upper right corner; nothing yellow at i = 0 or left of it.
  const int rise = l.bottom - l.top;
  for (int i = 1; i <= 100; ++i) {
    const int x = 100 + 4 * i;
    const int y = l.lowerY + l.bottom - rise * i * i / 10000;
    EXPECT_EQ(Pixel(x, y), kYellow) << "i " << i;
  }
  EXPECT_EQ(Pixel(500, l.lowerY + l.top), kYellow);
  for (int r = l.lowerY; r <= l.lowerY + l.bottom + 1; ++r) {
    for (int x = 95; x <= 101; ++x) ASSERT_NE(Pixel(x, r), kYellow) << x << "," << r;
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

// Seven one-character texts of `label` at (x + 8i, y), small font size `size`, white.
void AddLabel(std::vector<Text>& texts, int x, int y, const std::string& label, int size) {
  for (int i = 1; i <= 7; ++i) {
    texts.push_back(
        {x + 8 * i, y, label.substr(static_cast<std::size_t>(i - 1), 1), kSmall, 0, size, kWhite});
  }
}

TEST_F(GraphPagesTest, PageOneTextsOnCga) {
  Configure(2, pc::Adapter::kVga);
  tutor::DrawPageOne();
  std::vector<Text> expected = {{500, 5, "Page 1", kSmall, 0, 6, kWhite}};
  // The acceleration frame at (100, 1): bottom 75, grid step 12.
  expected.push_back({200, 1, "Acceleration", kTriplex, 0, 1, kYellow});
  expected.push_back({310, 1, "  versus Time", kTriplex, 0, 1, kYellow});
  expected.push_back({510, 76, "Time (Seconds)", kSmall, 0, 5, kWhite});
  expected.push_back({90, 82, "T=0", kSmall, 0, 5, kWhite});
  AddLabel(expected, 450, 82, kLabels.timeLabel, 5);
  expected.push_back({20, 1, "Accel  ", kSmall, 1, 5, kWhite});
  expected.push_back({60, 76, "A=0", kSmall, 0, 5, kWhite});
  AddLabel(expected, 30, 33, kLabels.accelerationLabel, 5);  // 1 + 225 div 7
  expected.push_back({233, 29, "Acceleration is constant", kSmall, 0, 5, kWhite});
  expected.push_back({233, 46, "Area under line = Velocity", kSmall, 0, 5, kWhite});
  // The velocity frame at (100, 85).
  expected.push_back({200, 85, "Velocity", kTriplex, 0, 1, kYellow});
  expected.push_back({310, 85, "  versus Time", kTriplex, 0, 1, kYellow});
  expected.push_back({510, 160, "Time (Seconds)", kSmall, 0, 5, kWhite});
  expected.push_back({90, 166, "T=0", kSmall, 0, 5, kWhite});
  AddLabel(expected, 450, 166, kLabels.timeLabel, 5);
  expected.push_back({20, 85, "Veloc  ", kSmall, 1, 5, kWhite});
  AddLabel(expected, 30, 160, kLabels.initialVelocityLabel, 5);
  AddLabel(expected, 30, 97, kLabels.finalVelocityLabel, 5);
  expected.push_back({200, 110, "Slope = Acceleration", kSmall, 0, 5, kWhite});
  expected.push_back({366, 130, "Area under line", kSmall, 0, 5, kWhite});
  expected.push_back({366, 141, "= Displacement", kSmall, 0, 5, kWhite});
  EXPECT_EQ(DrawnTexts(), expected);
}

TEST_F(GraphPagesTest, PageTwoTextsOnVga) {
  Configure(4, pc::Adapter::kVga);
  tutor::DrawPageTwo();
  const std::vector<Text> texts = DrawnTexts();
  auto has = [&](const Text& t) {
    for (const Text& d : texts) {
      if (d == t) return true;
    }
    return false;
  };
  EXPECT_EQ(texts.front(), (Text{500, 12, "Page 2", kSmall, 0, 7, kWhite}));
  // The velocity frame at (100, 2): bottom 187, grid step 30.
  EXPECT_TRUE(has({200, 2, "Velocity", kTriplex, 0, 2, kYellow}));
  EXPECT_TRUE(has({20, 2, "Velocity (m/s)    ", kSmall, 1, 6, kWhite}));
  EXPECT_TRUE(has({90, 204, "T=0", kSmall, 0, 6, kWhite}));
  EXPECT_TRUE(has({38, 189, "3", kSmall, 0, 6, kWhite}));  // the initial velocity at the bottom
  EXPECT_TRUE(has({38, 32, "1", kSmall, 0, 6, kWhite}));   // the final velocity at the top
  EXPECT_TRUE(has({200, 64, "Slope = Acceleration", kSmall, 0, 6, kWhite}));  // 2 + 561 div 9
  // The displacement frame at (100, 212).
  EXPECT_TRUE(has({200, 212, "Displacement", kTriplex, 0, 2, kYellow}));
  EXPECT_TRUE(has({310, 212, "  versus Time", kTriplex, 0, 2, kYellow}));
  EXPECT_TRUE(has({20, 212, "Displacement (metres)", kSmall, 1, 6, kWhite}));
  EXPECT_TRUE(has({60, 399, "S=0", kSmall, 0, 6, kWhite}));
  EXPECT_TRUE(has({510, 399, "Time (Seconds)", kSmall, 0, 6, kWhite}));
  EXPECT_TRUE(has({200, 274, "Slope = Velocity", kSmall, 0, 6, kWhite}));
  std::string displacement;
  std::string time;
  for (const Text& t : texts) {
    if (t.y == 242 && t.x >= 38 && t.x <= 86) displacement += t.text;
    if (t.y == 414 && t.x >= 458 && t.x <= 506) time += t.text;  // 212 + 187 + 30 div 2
  }
  EXPECT_EQ(displacement, kLabels.displacementLabel);
  EXPECT_EQ(time, kLabels.timeLabel);
  // The page number, the velocity frame and its three texts, the displacement frame and its text.
  EXPECT_EQ(texts.size(), 1U + 26 + 3 + 20 + 1);
}

TEST_F(GraphPagesTest, AxisTitlesAreShortOnCgaAndHerculesOnly) {
  struct Case {
    std::int16_t screen;
    std::array<const char*, 4> titles;  // page 1 upper, lower, page 2 upper, lower
  };
  const Case cases[] = {
      {1, {"Accel  ", "Veloc  ", "Veloc  ", "Displ  "}},
      {2, {"Accel  ", "Veloc  ", "Veloc  ", "Displ  "}},
      {3,
       {"Acceleration (m/s2)", "Velocity (m/s)    ", "Velocity (m/s)    ",
        "Displacement (metres)"}},
      {4,
       {"Acceleration (m/s2)", "Velocity (m/s)    ", "Velocity (m/s)    ",
        "Displacement (metres)"}},
      {5,
       {"Acceleration (m/s2)", "Velocity (m/s)    ", "Velocity (m/s)    ",
        "Displacement (metres)"}},
  };
  for (const Case& c : cases) {
    Configure(c.screen, pc::Adapter::kVga);
    std::vector<std::string> titles;
    for (const auto draw : {&tutor::DrawPageOne, &tutor::DrawPageTwo}) {
      draw();
      for (const pc::DrawnText& t : pc::Graphics().texts) {
        if (t.direction == pc::gfx::kVertical) titles.push_back(t.text);
      }
    }
    EXPECT_EQ(titles, (std::vector<std::string>(c.titles.begin(), c.titles.end())))
        << "screen " << c.screen;
  }
}

TEST_F(GraphPagesTest, HerculesRulesDrawEverythingWhiteButTheCurve) {
  // ScreenNumber 1 on a 16-colour screen: the colour rule alone makes lines and texts white;
  // the curve's pixels do not pass through it.
  Configure(1, pc::Adapter::kVga);
  tutor::DrawPageTwo();
  const pc::GraphicsState& g = pc::Graphics();
  int yellow = 0;
  int white = 0;
  for (int y = 0; y < g.height; ++y) {
    for (int x = 0; x < g.width; ++x) {
      const std::uint8_t p = Pixel(x, y);
      if (p == kYellow) ++yellow;
      if (p == kWhite) ++white;
      ASSERT_TRUE(p == kBlack || p == kWhite || p == kYellow) << x << "," << y << ": " << int{p};
    }
  }
  EXPECT_EQ(yellow, 100);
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
      draw();
      const pc::GraphicsState reference = pc::Graphics();
      Configure(c.screen, c.adapter);
      draw();
      const pc::GraphicsState& g = pc::Graphics();
      ASSERT_TRUE(g.graphicsMode);
      ASSERT_LE(g.height, reference.height);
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

TEST_F(OfferGraphsTest, TheLabelsComeFromTheFileWrittenBeforeThePrompt) {
  bool fileBeforePrompt = false;
  machine_.FrontEnd().AddKeys(Keys("Y Space Esc"));
  std::string uLabel;
  std::string sLabel;
  machine_.FrontEnd().onWait = [&](const auto&) {
    if (!pc::gfx::IsGraphicsMode()) {
      fileBeforePrompt = folder_.Read("Temp.dat").has_value();
      return;
    }
    const int y = pc::Graphics().texts.front().text == "Page 1" ? 212 + 187 : 212 + 30;
    std::string& label = y == 212 + 187 ? uLabel : sLabel;
    for (const pc::DrawnText& t : pc::Graphics().texts) {
      if (t.y == y && t.x >= 38 && t.x <= 86) label += t.text;
    }
  };
  machine_.Run([] { tutor::OfferGraphs(); });
  EXPECT_TRUE(fileBeforePrompt);
  EXPECT_EQ(folder_.Read("Temp.dat")->size(), 95U);
  EXPECT_EQ(uLabel, "3.0E+00") << "a negative initial velocity shows its magnitude";
  EXPECT_EQ(sLabel, "3.3E+01");
  EXPECT_EQ(tutor::Labels().timeLabel, "2.9E+00");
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
