// The browser's screen pixels: PSF font reading, text cells to pixels in the VGA palette with
// blink and cursor, and the graphics framebuffer.
#include "frontend/web/vga_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/graphics.h"
#include "support/harness.h"

namespace {

using frontend::BlinkPhase;
using frontend::CursorCell;
using frontend::Picture;
using frontend::VgaFont;

// A font whose every glyph row differs from its neighbours' and from the other glyphs' rows:
// row y of code c is (c * 7 + y * 13) & 0xFF, so a mistaken row or glyph shows.
VgaFont DistinctFont() {
  // Glyph c owns the 16 bytes from c * 16 on, top row first. The cast keeps the low byte: 'A' (65)
  // starts with 455 & 0xFF = C7h and its second row is D4h.
  VgaFont font;
  for (int c = 0; c < 256; ++c) {
    for (int y = 0; y < 16; ++y) font.rows[std::size_t(c * 16 + y)] = std::uint8_t(c * 7 + y * 13);
  }
  return font;
}

// Builds a PSF version 1 file: two magic bytes, the mode, the bytes in a glyph, then the glyphs.
// Bit 0 of the mode declares 512 glyphs instead of 256, so callers must keep `mode` and `glyphs`
// in step.
std::vector<std::uint8_t> Psf1(std::uint8_t mode, std::uint8_t glyphBytes, std::size_t glyphs) {
  std::vector<std::uint8_t> bytes = {0x36, 0x04, mode, glyphBytes};
  // Neighbouring bytes differ by 31, so a reader that starts one byte early or late fails the
  // comparison.
  for (std::size_t i = 0; i < glyphs * glyphBytes; ++i) bytes.push_back(std::uint8_t(i * 31 + 5));
  return bytes;
}

// Appends the value lowest byte first, the order of PSF version 2 header fields: 864AB572h becomes
// 72h, B5h, 4Ah, 86h.
void Put32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(value >> (8 * i)));
}

// Builds a PSF version 2 file of eight 32-bit fields and the glyph data. `header` must be at least
// 32, since the resize below would otherwise cut fields off.
std::vector<std::uint8_t> Psf2(std::uint32_t count, std::uint32_t height, std::uint32_t width,
                               std::uint32_t header = 32) {
  std::vector<std::uint8_t> bytes;
  Put32(bytes, 0x864AB572U);
  Put32(bytes, 0);       // version
  Put32(bytes, header);  // header size
  Put32(bytes, 0);       // flags
  Put32(bytes, count);
  // The bytes of one glyph, with each row rounded up to whole bytes: 16 rows of 8 dots give 16,
  // while 16 rows of 9 dots give 32.
  Put32(bytes, height * ((width + 7) / 8));
  Put32(bytes, height);
  Put32(bytes, width);
  // Fills a longer header with EEh. With a header of 40 there are 8 such bytes, which end up in
  // the glyphs if a reader assumes 32 instead of using the size field.
  bytes.resize(header, 0xEE);
  for (std::size_t i = 0; i < count * height; ++i) bytes.push_back(std::uint8_t(i * 17 + 3));
  return bytes;
}

// Whether the font holds the file's glyphs from `glyphs` on, code 7Fh (the delta) apart.
bool HoldsTheFilesGlyphs(const VgaFont& font, const std::uint8_t* glyphs) {
  for (std::size_t i = 0; i < font.rows.size(); ++i) {
    if (i / 16 == 0x7F) continue;
    if (font.rows[i] != glyphs[i]) return false;
  }
  return true;
}

TEST(VgaFontTest, ReadsBothPsfVersionsOf8x16Glyphs) {
  const auto v1 = Psf1(2, 16, 256);
  const auto font1 = frontend::ParsePsf(v1.data(), v1.size());
  ASSERT_TRUE(font1);
  EXPECT_TRUE(HoldsTheFilesGlyphs(*font1, v1.data() + 4));

  const auto v1Large = Psf1(1, 16, 512);  // 512 glyphs: the first 256 are the code page's
  const auto font512 = frontend::ParsePsf(v1Large.data(), v1Large.size());
  ASSERT_TRUE(font512);
  EXPECT_TRUE(HoldsTheFilesGlyphs(*font512, v1Large.data() + 4));

  const auto v2 = Psf2(256, 16, 8, 40);  // a header larger than the fields it holds
  const auto font2 = frontend::ParsePsf(v2.data(), v2.size());
  ASSERT_TRUE(font2);
  EXPECT_TRUE(HoldsTheFilesGlyphs(*font2, v2.data() + 40));
}

TEST(VgaFontTest, TheChangeInSignIsADeltaWhateverTheFileHolds) {
  // A file whose glyph 7Fh is a house (a roof on two walls) and one whose every glyph row is
  // full: code 7Fh is the same delta in both.
  auto house = Psf1(2, 16, 256);
  const std::array<std::uint8_t, 16> houseRows = {0,    0,    0,    0, 0x10, 0x38, 0x6C, 0xC6,
                                                  0xC6, 0xC6, 0xFE, 0, 0,    0,    0,    0};
  std::copy(houseRows.begin(), houseRows.end(), house.begin() + 4 + 0x7F * 16);
  auto full = Psf1(2, 16, 256);
  std::fill(full.begin() + 4, full.end(), 0xFF);
  const auto a = frontend::ParsePsf(house.data(), house.size());
  const auto b = frontend::ParsePsf(full.data(), full.size());
  ASSERT_TRUE(a && b);
  std::array<std::uint8_t, 16> delta{};
  std::copy_n(a->rows.begin() + 0x7F * 16, 16, delta.begin());
  EXPECT_TRUE(std::equal(delta.begin(), delta.end(), b->rows.begin() + 0x7F * 16));
  EXPECT_NE(delta, houseRows);
  // A triangle: one dot at its apex, an unbroken base as its lowest row, and between them rows
  // of dots at the two ends of a span that never narrows downwards and keeps its middle.
  int first = -1;
  int last = -1;
  for (int y = 0; y < 16; ++y) {
    if (delta[std::size_t(y)] == 0) continue;
    if (first < 0) first = y;
    last = y;
  }
  ASSERT_GE(last - first, 6) << "as tall as a capital letter";
  EXPECT_EQ(std::popcount(unsigned{delta[std::size_t(first)]}), 1);
  const unsigned base = delta[std::size_t(last)];
  EXPECT_GE(std::popcount(base), 5);
  EXPECT_EQ(std::popcount(base >> std::countr_zero(base) & 0xFFU),
            std::bit_width(base >> std::countr_zero(base)))
      << "one run of dots";
  const auto leftOf = [](unsigned row) { return std::countl_zero(static_cast<std::uint8_t>(row)); };
  const auto rightOf = [](unsigned row) { return 7 - std::countr_zero(row); };
  const double middle = (leftOf(base) + rightOf(base)) / 2.0;
  std::vector<int> spans;
  for (int y = first; y < last; ++y) {
    const unsigned row = delta[std::size_t(y)];
    ASSERT_NE(row, 0U) << "row " << y;
    const int left = leftOf(row);  // dot 0 is bit 7
    const int right = rightOf(row);
    EXPECT_NEAR((left + right) / 2.0, middle, 0.5) << "row " << y;
    spans.push_back(right - left);
    // Wider rows are open inside: two sides, no wall filling them.
    for (int dot = left + 2; dot <= right - 2; ++dot) EXPECT_EQ(row & (0x80U >> dot), 0U) << y;
  }
  // The sides slope all the way down to the base, unlike a house's upright walls: the span
  // grows at least every second row.
  for (std::size_t i = 2; i < spans.size(); ++i) {
    EXPECT_LE(spans[i - 1], spans[i]) << "row " << first + int(i);
    EXPECT_LT(spans[i - 2], spans[i]) << "row " << first + int(i);
  }
  EXPECT_EQ(rightOf(base) - leftOf(base), spans.back()) << "the base joins the sides";
}

// Each damaged file starts as a well-formed one and has one property spoiled, so that a refusal
// can be traced to that property.
TEST(VgaFontTest, RefusesOtherSizesAndDamagedFiles) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  // The whole file is 4 + 256 * 16 = 4100 bytes; without its last byte the final glyph is
  // incomplete.
  auto truncated = Psf1(2, 16, 256);
  truncated.pop_back();
  auto badMagic = Psf1(2, 16, 256);
  badMagic[1] = 0x05;
  // The header size lies in bytes 8 to 11, lowest first. The two middle bytes stay zero, so the
  // field reads 7F0000F0h, far beyond the 4128 bytes of the file.
  auto headerPastEnd = Psf2(256, 16, 8);
  headerPastEnd[8] = 0xF0;  // header size 0x7FFFFFF0
  headerPastEnd[11] = 0x7F;
  const Case cases[] = {
      {"8 x 8 glyphs", Psf1(0, 8, 256)},
      {"one byte short", truncated},
      {"bad magic", badMagic},
      {"empty", {}},
      {"header only", {0x36, 0x04}},
      {"9 dots wide", Psf2(256, 16, 9)},
      {"8 x 14", Psf2(256, 14, 8)},
      {"128 glyphs", Psf2(128, 16, 8)},
      {"header size past the end", headerPastEnd},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(frontend::ParsePsf(c.bytes.data(), c.bytes.size())) << c.what;
  }
  // An empty vector may or may not return a null pointer, so null with length zero is tried
  // explicitly.
  EXPECT_FALSE(frontend::ParsePsf(nullptr, 0));
}

// Fills the screen with spaces in one attribute. A cell is two bytes, the character at the even
// offset and the attribute after it, hence the step of 2.
std::array<std::uint8_t, pc::kVideoBytes> BlankVideo(std::uint8_t attribute = 0x07) {
  std::array<std::uint8_t, pc::kVideoBytes> video{};
  for (std::size_t i = 0; i < video.size(); i += 2) {
    video[i] = ' ';
    video[i + 1] = attribute;
  }
  return video;
}

// Columns and rows count from 1, so (80, 25) lands at (24 * 80 + 79) * 2 = 3998. Nothing is
// checked here: callers must stay within 80 x 25.
void SetCell(std::array<std::uint8_t, pc::kVideoBytes>& video, int column, int row, std::uint8_t ch,
             std::uint8_t attribute) {
  const std::size_t at = (std::size_t(row - 1) * 80 + std::size_t(column - 1)) * 2;
  video[at] = ch;
  video[at + 1] = attribute;
}

// Reads one pixel of four bytes and checks on the way that it is opaque. The check is an EXPECT
// because an ASSERT cannot be used in a function that returns a value. The caller must have made
// sure that (x, y) is inside the picture.
pc::Rgb PixelAt(const Picture& picture, int x, int y) {
  const std::size_t at = (std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4;
  EXPECT_EQ(picture.rgba[at + 3], 0xFF) << "opaque at " << x << "," << y;
  return {picture.rgba[at], picture.rgba[at + 1], picture.rgba[at + 2]};
}

// Checks that cell (column, row) shows `rows` (16 rows of 8 dots) in the two colours.
void ExpectCell(const Picture& picture, int column, int row,
                const std::array<std::uint8_t, 16>& rows, pc::Rgb foreground, pc::Rgb background) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 is the leftmost dot of a row, so the mask moves right along with x.
      const bool dot = (rows[std::size_t(y)] & (0x80 >> x)) != 0;
      const pc::Rgb got = PixelAt(picture, (column - 1) * 8 + x, (row - 1) * 16 + y);
      // Stops at the first wrong dot, so a bad cell gives one message and not 128. The ASSERT
      // leaves only this helper; the calling test goes on.
      ASSERT_EQ(got, dot ? foreground : background)
          << "cell " << column << "," << row << " dot " << x << "," << y;
    }
  }
}

// Takes the expected dots from the same font that was drawn with, so the tests depend on the
// placing of glyphs and not on their shapes.
std::array<std::uint8_t, 16> GlyphRows(const VgaFont& font, std::uint8_t ch) {
  std::array<std::uint8_t, 16> rows{};
  for (int y = 0; y < 16; ++y)
    rows[std::size_t(y)] = font.rows[std::size_t(ch) * 16 + std::size_t(y)];
  return rows;
}

// Cells count from 1, so (0, 0) names no cell and no cursor is drawn.
constexpr CursorCell kNoCursor{0, 0};

TEST(VgaTextTest, CellsShowTheirGlyphInTheVgaColoursOfTheirAttribute) {
  const VgaFont font = DistinctFont();
  // The low four bits of an attribute are the foreground and bits 4 to 6 the background: 6Bh is
  // colour 11, light cyan, on colour 6, brown. The cases include all four screen corners, where a
  // wrong row or column offset shows.
  struct Case {
    int column, row;
    std::uint8_t ch, attribute;
    pc::Rgb foreground, background;
  };
  // The VGA's 16 colours as its DAC is loaded at start: 00h, AAh, 55h and FFh steps, brown's
  // green halved.
  const Case cases[] = {
      {1, 1, 'A', 0x07, {0xAA, 0xAA, 0xAA}, {0x00, 0x00, 0x00}},
      {80, 1, 0xC9, 0x1E, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA}},
      {1, 25, 0xDB, 0x4F, {0xFF, 0xFF, 0xFF}, {0xAA, 0x00, 0x00}},
      {80, 25, 0x01, 0x6B, {0x55, 0xFF, 0xFF}, {0xAA, 0x55, 0x00}},
      {40, 13, 0x00, 0x38, {0x55, 0x55, 0x55}, {0x00, 0xAA, 0xAA}},
      {41, 13, 0xFF, 0x2D, {0xFF, 0x55, 0xFF}, {0x00, 0xAA, 0x00}},
      {42, 13, '9', 0x5C, {0xFF, 0x55, 0x55}, {0xAA, 0x00, 0xAA}},
      {43, 13, 'x', 0x79, {0x55, 0x55, 0xFF}, {0xAA, 0xAA, 0xAA}},
      {44, 13, 'y', 0x0A, {0x55, 0xFF, 0x55}, {0x00, 0x00, 0x00}},
      // Bit 7 blinks (here in the shown phase); the background has only bits 4 to 6.
      {45, 13, 'z', 0xF0, {0x00, 0x00, 0x00}, {0xAA, 0xAA, 0xAA}},
  };
  auto video = BlankVideo();
  for (const Case& c : cases) SetCell(video, c.column, c.row, c.ch, c.attribute);
  Picture picture;
  // The phase gives the cursor first and the blinking text second; both are shown here.
  frontend::RenderText(video, font, kNoCursor, {true, true}, picture);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  ASSERT_EQ(picture.rgba.size(), 640u * 400u * 4u);
  for (const Case& c : cases) {
    // ExpectCell reports only the cell and dot, so the trace adds the attribute. Without the cast
    // it would print as a character.
    SCOPED_TRACE(testing::Message() << "attribute " << int(c.attribute));
    ExpectCell(picture, c.column, c.row, GlyphRows(font, c.ch), c.foreground, c.background);
  }
  // A blank cell beside them: glyph 20h in light grey on black.
  ExpectCell(picture, 2, 1, GlyphRows(font, ' '), {0xAA, 0xAA, 0xAA}, {0, 0, 0});
}

TEST(VgaTextTest, BlinkingCellsShowOnlyTheirBackgroundInTheHiddenPhase) {
  const VgaFont font = DistinctFont();
  auto video = BlankVideo();
  SetCell(video, 10, 5, 'B', 0x9E);  // blinking yellow on blue
  SetCell(video, 11, 5, 'B', 0x1E);  // the same, steady
  Picture picture;
  frontend::RenderText(video, font, kNoCursor, {true, false}, picture);
  // The empty braces are 16 zero rows: every dot must have the background colour, although the
  // cell still holds 'B'.
  ExpectCell(picture, 10, 5, {}, {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA});
  ExpectCell(picture, 11, 5, GlyphRows(font, 'B'), {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA});
  // The same picture is drawn again, so the glyph must replace what the hidden phase left there.
  frontend::RenderText(video, font, kNoCursor, {true, true}, picture);
  ExpectCell(picture, 10, 5, GlyphRows(font, 'B'), {0xFF, 0xFF, 0x55}, {0x00, 0x00, 0xAA});
}

TEST(VgaTextTest, TheCursorUnderlinesItsCellInTheForegroundWhileShown) {
  const VgaFont font = DistinctFont();
  auto video = BlankVideo();
  SetCell(video, 7, 3, 'Q', 0x1C);
  SetCell(video, 8, 3, 'Q', 0x1C);
  SetCell(video, 9, 3, 'Q', 0x9C);  // blinking, hidden phase: the cursor still shows
  auto underlined = [&](std::uint8_t ch) {
    auto rows = GlyphRows(font, ch);
    // The cursor fills rows 13 and 14, counted from 0, across all 8 dots and leaves the other
    // glyph rows as they are.
    rows[13] = rows[14] = 0xFF;
    return rows;
  };
  const pc::Rgb red{0xFF, 0x55, 0x55};
  const pc::Rgb blue{0x00, 0x00, 0xAA};
  Picture picture;
  frontend::RenderText(video, font, {7, 3}, {true, true}, picture);
  ExpectCell(picture, 7, 3, underlined('Q'), red, blue);
  // The neighbour has the same character and attribute, so the cursor is the only possible
  // difference between the two cells.
  ExpectCell(picture, 8, 3, GlyphRows(font, 'Q'), red, blue);

  frontend::RenderText(video, font, {7, 3}, {false, true}, picture);
  ExpectCell(picture, 7, 3, GlyphRows(font, 'Q'), red, blue);

  frontend::RenderText(video, font, {9, 3}, {true, false}, picture);
  // With the glyph hidden, only the two cursor rows keep the foreground colour.
  std::array<std::uint8_t, 16> onlyCursor{};
  onlyCursor[13] = onlyCursor[14] = 0xFF;
  ExpectCell(picture, 9, 3, onlyCursor, red, blue);

  // A cursor off the screen draws nothing anywhere.
  Picture plain;
  frontend::RenderText(video, font, kNoCursor, {true, true}, plain);
  // Without a range check (81, 1) would fall on the first cell of row 2 and (0, 5) on the last
  // cell of row 4, so whole pictures are compared.
  for (const CursorCell off : {CursorCell{81, 1}, CursorCell{1, 26}, CursorCell{0, 5}}) {
    frontend::RenderText(video, font, off, {true, true}, picture);
    EXPECT_EQ(picture.rgba, plain.rgba) << off.column << "," << off.row;
  }
}

TEST(VgaTextTest, BlinkPhasesFollowTheVgaFrameCounter) {
  // At 70 frames a second: the cursor toggles every 8 frames, blinking text every 16.
  struct Case {
    double ms;
    bool cursor, text;
  };
  // About 14.29 ms. The cases keep 0.01 ms away from each change, so rounding cannot decide them.
  // At frame 24 the cursor is in its fourth span of 8 and the text in its second of 16, so both
  // are hidden.
  const double frame = 1000.0 / 70.0;
  const Case cases[] = {
      {0, true, true},
      {8 * frame - 0.01, true, true},
      {8 * frame + 0.01, false, true},
      {16 * frame + 0.01, true, false},
      {24 * frame + 0.01, false, false},
      {32 * frame + 0.01, true, true},
      {-5, true, true},
      {std::nan(""), true, true},
      {1e300, true, true},
  };
  // A negative time, NaN and a time too large for any integer frame count must all give the
  // starting phase, with both shown.
  for (const Case& c : cases) {
    const BlinkPhase phase = frontend::BlinkPhaseAt(c.ms);
    EXPECT_EQ(phase.cursorShown, c.cursor) << c.ms;
    EXPECT_EQ(phase.blinkingShown, c.text) << c.ms;
  }
}

TEST(VgaTextTest, TheFramebufferShowsAtItsOwnSizeInTheModesPaletteRowsDoubledAt200) {
  testing_support::HeadlessPc pc;
  Picture picture;
  frontend::RenderFramebuffer(pc::Graphics(), picture);
  EXPECT_EQ(picture.width, 0) << "graphics never started";
  EXPECT_TRUE(picture.rgba.empty());

  pc.FrontEnd().SetAdapter(pc::Adapter::kVga);
  pc::gfx::Init(pc::gfx::kVga, 2, "");
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  pc::gfx::SetBackgroundColour(1);
  for (int colour = 1; colour < 16; ++colour) pc::gfx::PutPixel(colour, 0, colour);
  pc::gfx::PutPixel(639, 479, 14);
  frontend::RenderFramebuffer(pc::Graphics(), picture);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 480);
  EXPECT_EQ(PixelAt(picture, 0, 0), (pc::Rgb{0x00, 0x00, 0xAA})) << "value 0 is the background";
  EXPECT_EQ(PixelAt(picture, 300, 200), (pc::Rgb{0x00, 0x00, 0xAA}));
  EXPECT_EQ(PixelAt(picture, 4, 0), (pc::Rgb{0xAA, 0x00, 0x00}));
  EXPECT_EQ(PixelAt(picture, 6, 0), (pc::Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(PixelAt(picture, 15, 0), (pc::Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(PixelAt(picture, 639, 479), (pc::Rgb{0xFF, 0xFF, 0x55}));

  // A 2-colour mode: every colour is white on an always black background.
  pc.FrontEnd().SetAdapter(pc::Adapter::kHercules);
  pc::gfx::Init(pc::gfx::kHercules, 0, "");
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  pc::gfx::SetBackgroundColour(4);
  pc::gfx::PutPixel(719, 347, 4);
  frontend::RenderFramebuffer(pc::Graphics(), picture);
  ASSERT_EQ(picture.width, 720);
  ASSERT_EQ(picture.height, 348);
  EXPECT_EQ(PixelAt(picture, 719, 347), (pc::Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(PixelAt(picture, 0, 0), (pc::Rgb{0, 0, 0}));

  // A mode of 200 rows: each row twice.
  pc.FrontEnd().SetAdapter(pc::Adapter::kVga);
  pc::gfx::Init(pc::gfx::kVga, 0, "");
  ASSERT_TRUE(pc::gfx::IsGraphicsMode());
  pc::gfx::SetBackgroundColour(0);
  pc::gfx::PutPixel(5, 0, 14);
  pc::gfx::PutPixel(639, 199, 4);
  frontend::RenderFramebuffer(pc::Graphics(), picture);
  ASSERT_EQ(picture.width, 640);
  ASSERT_EQ(picture.height, 400);
  EXPECT_EQ(PixelAt(picture, 5, 0), (pc::Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(PixelAt(picture, 5, 1), (pc::Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(PixelAt(picture, 5, 2), (pc::Rgb{0, 0, 0}));
  EXPECT_EQ(PixelAt(picture, 639, 398), (pc::Rgb{0xAA, 0x00, 0x00}));
  EXPECT_EQ(PixelAt(picture, 639, 399), (pc::Rgb{0xAA, 0x00, 0x00}));
  EXPECT_EQ(PixelAt(picture, 639, 397), (pc::Rgb{0, 0, 0}));

  // After Close the last page stays drawable.
  pc.FrontEnd().SetAdapter(pc::Adapter::kHercules);
  pc::gfx::Init(pc::gfx::kHercules, 0, "");
  pc::gfx::PutPixel(719, 347, 4);
  pc::gfx::Close();
  frontend::RenderFramebuffer(pc::Graphics(), picture);
  EXPECT_EQ(picture.width, 720);
  EXPECT_EQ(PixelAt(picture, 719, 347), (pc::Rgb{0xFF, 0xFF, 0xFF}));
}

#ifdef TORVA_VGA_FONT
TEST(VgaTextTest, TheConsoleFontHasThePcGlyphsInCodePageOrder) {
  std::ifstream in(TORVA_VGA_FONT, std::ios::binary);
  ASSERT_TRUE(in) << TORVA_VGA_FONT;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const auto font = frontend::ParsePsf(bytes.data(), bytes.size());
  ASSERT_TRUE(font);
  const auto rows = [&](std::uint8_t ch) { return GlyphRows(*font, ch); };
  std::array<std::uint8_t, 16> full;
  full.fill(0xFF);
  EXPECT_EQ(rows(0xDB), full) << "full block";
  EXPECT_EQ(rows(0x20), (std::array<std::uint8_t, 16>{})) << "space";
  EXPECT_EQ(rows(0x00), (std::array<std::uint8_t, 16>{})) << "code 0 is blank";
  // The lower (DCh) and upper (DFh) half blocks split the cell between them.
  for (std::size_t y = 0; y < 16; ++y) {
    EXPECT_EQ(rows(0xDC)[y] ^ rows(0xDF)[y], 0xFF) << y;
    EXPECT_TRUE(rows(0xDC)[y] == 0x00 || rows(0xDC)[y] == 0xFF) << y;
  }
  EXPECT_EQ(rows(0xDC)[0], 0x00);
  EXPECT_EQ(rows(0xDC)[15], 0xFF);
  // The single horizontal line reaches both cell edges; the double vertical line (BAh) is the
  // same two separate strokes on every row.
  int horizontalRows = 0;
  for (const std::uint8_t r : rows(0xC4)) {
    if (r == 0xFF)
      ++horizontalRows;
    else
      EXPECT_EQ(r, 0x00);
  }
  EXPECT_GE(horizontalRows, 1);
  const auto vertical = rows(0xBA);
  for (const std::uint8_t r : vertical) EXPECT_EQ(r, vertical[0]);
  const unsigned strokes = vertical[0];
  EXPECT_EQ(std::popcount((strokes ^ (strokes >> 1)) & 0x7F), 4) << "two runs of dots";
  // Letters have dots, and differ in case.
  EXPECT_NE(rows('A'), (std::array<std::uint8_t, 16>{}));
  EXPECT_NE(rows('A'), rows('a'));
}
#endif

}  // namespace
