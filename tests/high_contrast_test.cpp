// The page's high-contrast colours: WCAG's ratio, colours raised to 4.5:1 against their own
// background, and the text and graphics pictures redrawn with them.
#include "frontend/web/high_contrast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/harness.h"

namespace {

using frontend::ContrastRatio;
using frontend::kLeastContrast;
using frontend::Picture;
using frontend::WithContrast;
using pc::kDosPalette;

pc::Rgb PixelAt(const Picture& picture, int x, int y) {
  const std::uint8_t* p =
      picture.rgba.data() + (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4;
  return {p[0], p[1], p[2]};
}

TEST(HighContrastTest, RatiosAreWcags) {
  // Figures from WCAG 2's definition, worked by hand: relative luminances 0 and 1 give 21;
  // #5555FF has luminance 0.2126 * 0.0908 + 0.7152 * 0.0908 + 0.0722 = 0.1564.
  EXPECT_NEAR(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio({0x55, 0x55, 0xFF}, {0, 0, 0}), (0.1564 + 0.05) / 0.05, 0.01);
  EXPECT_NEAR(ContrastRatio({0xAA, 0xAA, 0xAA}, {0xAA, 0xAA, 0xAA}), 1.0, 1e-9);
}

TEST(HighContrastTest, EveryPaletteColourReachesTheRatioOnEveryBackgroundKeepingItsHue) {
  for (std::size_t background = 0; background < 8; ++background) {
    for (std::size_t foreground = 0; foreground < 16; ++foreground) {
      const pc::Rgb was = kDosPalette[foreground];
      const pc::Rgb on = kDosPalette[background];
      const pc::Rgb raised = WithContrast(was, on);
      const std::string what = std::to_string(foreground) + " on " + std::to_string(background);
      if (was == on) {
        EXPECT_EQ(raised, was) << what << ": text meant to be unseen stays so";
        continue;
      }
      EXPECT_GE(ContrastRatio(raised, on), kLeastContrast) << what;
      if (ContrastRatio(was, on) >= kLeastContrast) {
        EXPECT_EQ(raised, was) << what;
      }
      // Mixed toward white or black: the strongest channel stays at least as strong as each other.
      const int top = std::max({was.r, was.g, was.b});
      if (was.b == top && was.b > was.r) {
        EXPECT_GE(raised.b, std::max(raised.r, raised.g)) << what;
      }
    }
  }
  // The light-blue prompts on black: lightened, still blue, and no more than needed.
  const pc::Rgb prompt = WithContrast(kDosPalette[9], kDosPalette[0]);
  EXPECT_EQ(prompt.b, 0xFF);
  EXPECT_GT(prompt.r, 0x55);
  EXPECT_LT(ContrastRatio(prompt, kDosPalette[0]), kLeastContrast + 0.5);
  // Light blue on light grey: darkened, grey gives too little room toward white.
  const pc::Rgb onGrey = WithContrast(kDosPalette[9], kDosPalette[7]);
  EXPECT_LT(onGrey.b, 0xFF);
}

TEST(HighContrastTest, TextCellsAreRedrawnInTheirRaisedColoursOnly) {
  std::array<std::uint8_t, pc::kVideoBytes> video{};
  for (std::size_t i = 0; i < video.size(); i += 2) video[i + 1] = 0x0F;  // white on black
  video[1] = 0x09;                       // cell (1, 1): light blue on black
  video[2 * 80 * 3 + 2 * 5 + 1] = 0x79;  // cell (6, 4): light blue on light grey
  Picture picture;
  picture.width = frontend::kTextPixelWidth;
  picture.height = frontend::kTextPixelHeight;
  picture.rgba.assign(std::size_t(picture.width * picture.height) * 4, 0);
  const auto paint = [&picture](int x, int y, pc::Rgb colour) {
    std::uint8_t* p =
        picture.rgba.data() + (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4;
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
  };
  paint(3, 7, kDosPalette[9]);  // a dot of cell (1, 1)
  paint(8, 7, kDosPalette[9]);  // cell (2, 1) is white on black: a blue dot there is no text
  paint(5 * 8 + 2, 3 * 16 + 1, kDosPalette[9]);
  paint(5 * 8 + 3, 3 * 16 + 1, kDosPalette[7]);  // its background
  paint(20, 40, kDosPalette[15]);
  frontend::RaiseTextContrast(video, picture);
  EXPECT_EQ(PixelAt(picture, 3, 7), WithContrast(kDosPalette[9], kDosPalette[0]));
  EXPECT_NE(PixelAt(picture, 3, 7), kDosPalette[9]);
  EXPECT_EQ(PixelAt(picture, 8, 7), kDosPalette[9]);
  EXPECT_EQ(PixelAt(picture, 0, 0), kDosPalette[0]);
  EXPECT_EQ(PixelAt(picture, 5 * 8 + 2, 3 * 16 + 1), WithContrast(kDosPalette[9], kDosPalette[7]));
  EXPECT_EQ(PixelAt(picture, 5 * 8 + 3, 3 * 16 + 1), kDosPalette[7]);
  EXPECT_EQ(PixelAt(picture, 20, 40), kDosPalette[15]);
}

TEST(HighContrastTest, GraphicsColoursAreRaisedAgainstTheBackground) {
  testing_support::HeadlessPc pc;
  pc.FrontEnd().SetAdapter(pc::Adapter::kVga);
  pc::gfx::Init(pc::gfx::kVga, 2, "");
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  pc::gfx::PutPixel(1, 0, 1);   // blue on black: 1.6 to 1
  pc::gfx::PutPixel(2, 0, 15);  // white: as it was
  Picture picture;
  frontend::RenderFramebuffer(pc::Graphics(), picture);
  frontend::RaiseGraphicsContrast(pc::Graphics(), picture);
  EXPECT_EQ(PixelAt(picture, 0, 0), kDosPalette[0]);
  EXPECT_EQ(PixelAt(picture, 1, 0), WithContrast(kDosPalette[1], kDosPalette[0]));
  EXPECT_GE(ContrastRatio(PixelAt(picture, 1, 0), kDosPalette[0]), kLeastContrast);
  EXPECT_EQ(PixelAt(picture, 2, 0), kDosPalette[15]);
}

}  // namespace
