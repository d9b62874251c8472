// The adaptation of colours, pens, fonts and vertical positions to the configured adapter.
#include "tutor/graphs/graphics_adaptation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/graphics.h"
#include "support/harness.h"
#include "tutor/driver/graphics_registration.h"
#include "tutor/ui/screen_config.h"

namespace {

using testing_support::HeadlessPc;

// The expected rules for one ScreenNumber, with the worked vertical values 1, 5, 12, 15, 75, 85.
struct Rules {
  // Copied into the global tutor::ScreenNumber by SetUp, and also used to name the test instance.
  std::int16_t screen;
  bool alwaysWhite;
  // The expected y for the value at the same index of kLayoutValues, so both arrays must keep one
  // order.
  std::array<std::int16_t, 6> scaled;
  // Added to the requested size of horizontal and vertical labels alike. Titles have their own
  // amount, since screen 5 enlarges them by 2 and leaves labels alone.
  int labelSizeAdded;
  int titleSizeAdded;
};

constexpr std::array<std::int16_t, 6> kLayoutValues = {1, 5, 12, 15, 75, 85};

// Screens 1 and 2 keep y, 3 doubles it, 4 takes 5/2 of it and 5 takes three times. On screen 4, 85
// * 5 = 425 halves to 212 and 15 * 5 = 75 halves to 37, the fraction being dropped.
constexpr std::array<Rules, 5> kRules = {{
    {1, true, {1, 5, 12, 15, 75, 85}, 0, 0},
    {2, false, {1, 5, 12, 15, 75, 85}, 0, 0},
    {3, false, {2, 10, 24, 30, 150, 170}, 0, 0},
    {4, false, {2, 12, 30, 37, 187, 212}, 1, 1},
    {5, false, {3, 15, 36, 45, 225, 255}, 0, 2},
}};

// Graphics on a 16-colour VGA screen, so that the library passes every colour through and what
// is seen is the adaptation's own rule.
class AdaptationTest : public ::testing::TestWithParam<Rules> {
 protected:
  // The adapter has to be set before a test starts graphics, because the mode is detected from it.
  void SetUp() override {
    machine_.FrontEnd().SetAdapter(pc::Adapter::kVga);
    tutor::RegisterLinkedGraphics();
    tutor::ScreenNumber = GetParam().screen;
  }
  // ScreenNumber is a global that outlives the fixture; with 0 the tests that follow start
  // unscaled.
  void TearDown() override { tutor::ScreenNumber = 0; }

  HeadlessPc machine_;
};

TEST_P(AdaptationTest, ColoursAndPens) {
  const Rules& r = GetParam();
  // A reference to the live state, so the expectations below see what the call before them has
  // just changed.
  const pc::GraphicsState& g = pc::Graphics();
  tutor::OpenGraphicsPage(3);
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  EXPECT_EQ(g.background, r.alwaysWhite ? 0 : 3);

  // 0 is in the list because screen 1 turns even a request for black into 15.
  for (const int colour : {0, 4, 9, 14}) {
    tutor::SetDrawColour(static_cast<std::int16_t>(colour));
    EXPECT_EQ(g.drawColour, r.alwaysWhite ? 15 : colour) << "colour " << colour;
  }

  // Starting from a dashed, thin line makes sure that solid and thick come from SetThickPen and
  // are not simply the defaults.
  pc::gfx::SetLineStyle(pc::gfx::kDashedLine, 0, pc::gfx::kNormalWidth);
  tutor::SetThickPen(4);
  EXPECT_EQ(g.drawColour, r.alwaysWhite ? 15 : 4);
  EXPECT_EQ(g.lineStyle, pc::gfx::kSolidLine);
  EXPECT_EQ(g.linePattern, 0xFFFFU);
  EXPECT_EQ(g.thickness, 3);

  // Here the leftovers are dotted and thick, so SetThinPen has to undo both.
  pc::gfx::SetLineStyle(pc::gfx::kDottedLine, 0, pc::gfx::kThickWidth);
  tutor::SetThinPen(9);
  EXPECT_EQ(g.drawColour, r.alwaysWhite ? 15 : 9);
  EXPECT_EQ(g.lineStyle, pc::gfx::kSolidLine);
  EXPECT_EQ(g.thickness, 1);
}

TEST_P(AdaptationTest, WorkedValuesOfScaleY) {
  const Rules& r = GetParam();
  for (std::size_t i = 0; i < kLayoutValues.size(); ++i) {
    std::int16_t x = 400;
    std::int16_t y = kLayoutValues[i];
    tutor::ScaleY(x, y);
    EXPECT_EQ(y, r.scaled[i]) << "layout value " << kLayoutValues[i];
    EXPECT_EQ(x, 400) << "x never changes";
  }
}

TEST_P(AdaptationTest, FontsAndSizes) {
  const Rules& r = GetParam();
  const pc::GraphicsState& g = pc::Graphics();
  tutor::StartGraphics();
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());

  tutor::SetLabelFont(5);
  EXPECT_EQ(g.font, pc::gfx::kSmallFont);
  EXPECT_EQ(g.direction, pc::gfx::kHorizontal);
  EXPECT_EQ(g.size, 5 + r.labelSizeAdded);

  tutor::SetVerticalLabelFont(6);
  EXPECT_EQ(g.font, pc::gfx::kSmallFont);
  EXPECT_EQ(g.direction, pc::gfx::kVertical);
  EXPECT_EQ(g.size, 6 + r.labelSizeAdded);

  tutor::SetTitleFont(1);
  EXPECT_EQ(g.font, pc::gfx::kTriplexFont);
  EXPECT_EQ(g.direction, pc::gfx::kHorizontal);
  EXPECT_EQ(g.size, 1 + r.titleSizeAdded);
  // A stroked font that could not be found would leave kFontNotFound here and put the default font
  // in its place.
  EXPECT_EQ(pc::gfx::GraphResult(), pc::gfx::kOk);
}

// The three parameterised tests run once for each row of kRules. GoogleTest needs unique names
// made of letters, digits and underscores, which "Screen" plus the number gives.
INSTANTIATE_TEST_SUITE_P(ScreenNumbers, AdaptationTest, ::testing::ValuesIn(kRules),
                         [](const auto& param_info) {
                           return "Screen" + std::to_string(param_info.param.screen);
                         });

TEST(ScaleY, UsesSixteenBitProductsAndTruncatesTowardsZero) {
  struct Case {
    std::int16_t screen;
    std::int16_t in;
    std::int16_t out;
  };
  // A wrapped result is the product less 65536: 2 * 20000 = 40000 gives -25536. On screen 4 the
  // wrap comes before the division, so 13107 gives 0 where wider arithmetic would give 32767.
  const Case cases[] = {
      {4, -3, -7},                        // -15 / 2 truncates to -7, not -8
      {4, -75, -187},     {4, 13107, 0},  // 65535 wraps to -1 before the halving
      {4, 13108, 2},                      // 65540 wraps to 4
      {3, 20000, -25536},                 // 40000 wraps
      {5, 15000, -20536},                 // 45000 wraps
      {0, 85, 85},                        // no adapter and unknown numbers: unchanged
      {7, 85, 85},
  };
  for (const Case& c : cases) {
    tutor::ScreenNumber = c.screen;
    std::int16_t x = 1;
    std::int16_t y = c.in;
    tutor::ScaleY(x, y);
    EXPECT_EQ(y, c.out) << "screen " << c.screen << ", y " << c.in;
  }
  tutor::ScreenNumber = 0;
}

TEST(StartGraphics, EntersTheHighestModeOfTheAdapterFoundWhateverTheScreenNumber) {
  struct Case {
    pc::Adapter adapter;
    int driver;
    int width;
    int height;
  };
  const Case cases[] = {
      {pc::Adapter::kCga, pc::gfx::kCga, 640, 200},
      {pc::Adapter::kEga, pc::gfx::kEga, 640, 350},
      {pc::Adapter::kVga, pc::gfx::kVga, 640, 480},
      {pc::Adapter::kHercules, pc::gfx::kHercules, 720, 348},
  };
  for (const Case& c : cases) {
    // Made anew in each round, so the last event checked below belongs to this adapter.
    HeadlessPc machine;
    machine.FrontEnd().SetAdapter(c.adapter);
    tutor::RegisterLinkedGraphics();
    // A file naming VGA on another machine: the mode follows detection, scaling and fonts
    // follow the file.
    tutor::ScreenNumber = 4;
    tutor::OpenGraphicsPage(0);
    const pc::GraphicsState& g = pc::Graphics();
    ASSERT_TRUE(g.graphicsMode);
    EXPECT_EQ(g.driver, c.driver);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(machine.FrontEnd().Events().back().kind,
              frontend::HeadlessFrontEnd::Event::Kind::kGraphicsOn);
    tutor::SetLabelFont(5);
    // 5 + 1 by the rule of screen 4, on CGA and Hercules as well.
    EXPECT_EQ(g.size, 6);
    std::int16_t x = 0;
    std::int16_t y = 75;
    tutor::ScaleY(x, y);
    EXPECT_EQ(y, 187);
  }
  tutor::ScreenNumber = 0;
}

TEST(StartGraphics, ALayoutGetsTheAdaptersModeOfItsSize) {
  struct Case {
    pc::Adapter adapter;
    std::int16_t screen;
    int width;
    int height;
  };
  // The screen number asks for a height and the adapter limits it: 4 gives 480 rows on a VGA but
  // 350 on an EGA, and a Hercules shows 348 rows for layout 2, which gets 200 elsewhere.
  const Case cases[] = {
      {pc::Adapter::kVga, 1, 640, 200},
      {pc::Adapter::kVga, 2, 640, 200},
      // The layout of 5 needs 600 rows: a VGA's tall mode.
      {pc::Adapter::kVga, 3, 640, 350},
      {pc::Adapter::kVga, 5, 640, 600},
      {pc::Adapter::kVga, 4, 640, 480},
      {pc::Adapter::kEga, 2, 640, 200},
      {pc::Adapter::kEga, 4, 640, 350},
      {pc::Adapter::kCga, 2, 640, 200},
      {pc::Adapter::kHercules, 2, 720, 348},
  };
  for (const Case& c : cases) {
    HeadlessPc machine;
    machine.FrontEnd().SetAdapter(c.adapter);
    tutor::RegisterLinkedGraphics();
    tutor::ScreenNumber = c.screen;
    tutor::OpenGraphicsPage(0);
    const pc::GraphicsState& g = pc::Graphics();
    ASSERT_TRUE(g.graphicsMode);
    EXPECT_EQ(g.width, c.width) << "screen " << c.screen;
    EXPECT_EQ(g.height, c.height) << "screen " << c.screen;
  }
  tutor::ScreenNumber = 0;
}

TEST(StartGraphics, WithoutAnAdapterStaysInTextModeAndTheOperationsChangeNothing) {
  // SetAdapter is not called, and a HeadlessPc offers no adapter until it is given one.
  HeadlessPc machine;
  tutor::RegisterLinkedGraphics();
  tutor::ScreenNumber = 4;
  tutor::OpenGraphicsPage(0);
  const pc::GraphicsState& g = pc::Graphics();
  EXPECT_FALSE(g.graphicsMode);
  EXPECT_TRUE(machine.FrontEnd().Events().empty());
  // Both calls run outside graphics mode, so the defaults must stay: thickness 1 instead of 3, and
  // the bitmap font instead of Triplex.
  tutor::SetThickPen(4);
  tutor::SetTitleFont(1);
  EXPECT_EQ(g.thickness, 1);
  EXPECT_EQ(g.font, pc::gfx::kDefaultFont);
  EXPECT_TRUE(g.framebuffer.empty());
  tutor::ScreenNumber = 0;
}

}  // namespace
