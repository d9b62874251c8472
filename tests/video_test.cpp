// Text video memory of the emulated PC and the code page 437 table that front ends draw it with:
// the mode query, copies clipped to video memory whatever a caller passes, cell access, and the
// glyph of every code.
#include "platform/video.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

#include "support/harness.h"
#include "text/cp437.h"

namespace {

using testing_support::HeadlessPc;

// The largest offset or count a caller can pass. Adding it to an offset wraps round: 3998 + kHuge
// comes to 3997, which would look like an end inside the 4000 bytes. The cases below therefore
// catch clipping that compares a wrapped sum.
constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();

TEST(VideoMode, TheQueryAnswersColourTextModeAndTheSegmentFollowsTheMode) {
  EXPECT_EQ(pc::VideoModeQuery(), 3);
  EXPECT_EQ(pc::TextSegmentForMode(pc::VideoModeQuery()), 0xB800);
  // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int mode = 0; mode < 256; ++mode) {
    // Modes 0 to 3 share the colour segment and mode 7 has the monochrome one. Zero stands for a
    // mode without a text segment.
    const std::uint16_t expected = mode <= 3 ? 0xB800 : mode == 7 ? 0xB000 : 0;
    EXPECT_EQ(pc::TextSegmentForMode(static_cast<std::uint8_t>(mode)), expected) << mode;
  }
}

struct CopyCase {
  std::size_t offset;
  std::size_t count;
  // The smaller of `count` and 4000 - `offset`, or 0 once `offset` reaches 4000: offset 100 with a
  // huge count leaves 3900.
  std::size_t written;  // bytes that land in video memory, from `offset` on
};

TEST(VideoCopy, CopiesToVideoMemoryAreClippedWhateverOffsetAndCountArePassed) {
  HeadlessPc machine;
  // A source large enough for any copy that stays inside video memory.
  std::vector<std::uint8_t> source(pc::kVideoBytes * 2);
  // The values run 1, 8, 15 and so on, repeating only after 256 bytes, so a copy that starts at
  // the wrong source byte shows up as a mismatch.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 1);
  for (const CopyCase c : std::vector<CopyCase>{{0, 4000, 4000},
                                                {0, kHuge, 4000},
                                                {3998, 2, 2},
                                                {3998, 100, 2},
                                                {3999, kHuge, 1},
                                                {100, kHuge, 3900},
                                                {4000, 10, 0},
                                                {4001, 1, 0},
                                                {kHuge, 10, 0},
                                                {kHuge - 1, kHuge, 0},
                                                {10, 0, 0}}) {
    // Each case needs a fresh screen, since the bytes outside its copy are compared with blank
    // cells.
    pc::ResetVideo();
    pc::CopyToVideo(0xB800, c.offset, source.data(), c.count);
    const auto& video = pc::VideoBytes();
    for (std::size_t i = 0; i < pc::kVideoBytes; ++i) {
      // The subtraction runs only once i has reached the offset, so it can't wrap, and no sum is
      // formed that could overflow at kHuge.
      const bool inCopy = i >= c.offset && i - c.offset < c.written;
      // Untouched cells hold a space in the even byte and attribute 0x07 in the odd one.
      const std::uint8_t expected = inCopy ? source[i - c.offset] : (i % 2 == 0 ? ' ' : 0x07);
      ASSERT_EQ(video[i], expected)
          << "byte " << i << " after a copy at " << c.offset << " of " << c.count;
    }
  }
}

TEST(VideoCopy, ReadsOutsideVideoMemoryGiveZeroAndTouchOnlyTheTarget) {
  HeadlessPc machine;
  // The last cell of the screen: (24 * 80 + 79) * 2 = 3998, so its two bytes are the final ones of
  // video memory.
  pc::PutCell(80, 25, 'Z', 0x4F);
  std::array<std::uint8_t, 6> target{};
  // The filler tells a zero that the read wrote from a byte it left alone.
  target.fill(0xAA);
  pc::CopyFromVideo(0xB800, 3998, target.data(), target.size());
  EXPECT_EQ(target, (std::array<std::uint8_t, 6>{'Z', 0x4F, 0, 0, 0, 0}));
  target.fill(0xAA);
  pc::CopyFromVideo(0xB800, kHuge, target.data(), target.size());
  EXPECT_EQ(target, (std::array<std::uint8_t, 6>{}));
  target.fill(0xAA);
  pc::CopyFromVideo(0xB800, 0, target.data(), 2);
  EXPECT_EQ(target, (std::array<std::uint8_t, 6>{' ', 0x07, 0xAA, 0xAA, 0xAA, 0xAA}));
}

TEST(VideoCopy, ASegmentThatIsNotTheCurrentModesAddressesNoMemory) {
  HeadlessPc machine;
  // A copy of the bytes, so later writes can't change what they are compared with.
  const auto before = pc::VideoBytes();
  const std::array<std::uint8_t, 4> source{'a', 1, 'b', 2};
  // 0xB000 is a real text segment, but mode 7's, so it must be refused while mode 3 is current.
  for (const std::uint16_t segment :
       {std::uint16_t{0xB000}, std::uint16_t{0}, std::uint16_t{0xA000}}) {
    pc::CopyToVideo(segment, 0, source.data(), source.size());
    EXPECT_EQ(pc::VideoBytes(), before) << segment;
    std::array<std::uint8_t, 4> target{9, 9, 9, 9};
    pc::CopyFromVideo(segment, 0, target.data(), target.size());
    EXPECT_EQ(target, (std::array<std::uint8_t, 4>{})) << segment;
  }
}

// Columns and rows count from 1, and a cell starts at byte ((row - 1) * 80 + column - 1) * 2: (80,
// 1) gives 158 and (1, 2) gives 160.
TEST(VideoCells, CellsAreAddressedRowByRowAndOffScreenCellsAreIgnored) {
  HeadlessPc machine;
  pc::PutCell(1, 1, 'a', 0x01);
  pc::PutCell(80, 1, 'b', 0x02);
  pc::PutCell(1, 2, 'c', 0x03);
  pc::PutCell(80, 25, 'd', 0x04);
  const auto& video = pc::VideoBytes();
  EXPECT_EQ(video[0], 'a');
  EXPECT_EQ(video[1], 0x01);
  EXPECT_EQ(video[158], 'b');
  EXPECT_EQ(video[160], 'c');
  EXPECT_EQ(video[3998], 'd');
  EXPECT_EQ(video[3999], 0x04);
  EXPECT_EQ(pc::CellChar(1, 2), 'c');
  EXPECT_EQ(pc::CellAttribute(80, 25), 0x04);

  const auto before = pc::VideoBytes();
  const std::uint64_t generation = pc::VideoGeneration();
  // Column and row must each be checked. By offset alone (81, 1) would land on byte 160, the cell
  // of (1, 2).
  for (const auto& [column, row] : std::vector<std::pair<int, int>>{
           {0, 1}, {81, 1}, {1, 0}, {1, 26}, {-1, -1}, {0, 0}, {81, 26}, {100000, 3}}) {
    pc::PutCell(column, row, 'X', 0x7F);
    EXPECT_EQ(pc::CellChar(column, row), 0);
    EXPECT_EQ(pc::CellAttribute(column, row), 0);
  }
  EXPECT_EQ(pc::VideoBytes(), before);
  // An ignored write must not count as a change, while the visible one below must raise the
  // generation.
  EXPECT_EQ(pc::VideoGeneration(), generation);
  pc::PutCell(2, 2, 'Y', 0x07);
  EXPECT_GT(pc::VideoGeneration(), generation);
}

TEST(Cp437, TheControlRangeAndTheUpperHalfHaveTheirGlyphs) {
  const std::vector<std::pair<int, char32_t>> glyphs = {
      {0x01, U'☺'}, {0x03, U'♥'}, {0x07, U'•'}, {0x0A, U'◙'}, {0x0D, U'♪'}, {0x10, U'►'},
      {0x18, U'↑'}, {0x19, U'↓'}, {0x1A, U'→'}, {0x1B, U'←'}, {0x1F, U'▼'}, {0x41, U'A'},
      {0x7F, U'Δ'}, {0x80, U'Ç'}, {0xAB, U'½'}, {0xBA, U'║'}, {0xBB, U'╗'}, {0xBC, U'╝'},
      {0xC8, U'╚'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xE0, U'α'}, {0xFD, U'²'}, {0xFE, U'■'}};
  for (const auto& [code, glyph] : glyphs) {
    EXPECT_EQ(text::kCp437ToUnicode[static_cast<std::size_t>(code)], glyph) << code;
  }
  // Every code but 0 (drawn blank) has a glyph of its own.
  std::set<char32_t> distinct(text::kCp437ToUnicode.begin() + 1, text::kCp437ToUnicode.end());
  // The set drops duplicates, so 255 entries mean that no two codes share a glyph. The reverse
  // lookup depends on this to be unambiguous.
  EXPECT_EQ(distinct.size(), 255U);
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = text::kCp437ToUnicode[static_cast<std::size_t>(code)];
    // Rules out the Unicode control ranges, 0x00 to 0x1F and 0x7F to 0x9F; 0xA0 itself is allowed.
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "code " << code;
  }
}

TEST(Cp437, TypedCharactersMapBackExceptTheGlyphsOfControlCodes) {
  for (int code = 0x20; code < 256; ++code) {
    EXPECT_EQ(text::UnicodeToCp437(text::kCp437ToUnicode[static_cast<std::size_t>(code)]), code)
        << code;
  }
  for (int code = 1; code < 0x20; ++code) {
    EXPECT_FALSE(text::UnicodeToCp437(text::kCp437ToUnicode[static_cast<std::size_t>(code)]))
        << "the glyph of control code " << code << " must not type that control code";
    // The raw control character is refused as well as its glyph: neither U+0001 nor the smiling
    // face gives code 1.
    EXPECT_FALSE(text::UnicodeToCp437(static_cast<char32_t>(code)));
  }
  EXPECT_FALSE(text::UnicodeToCp437(U'€'));
  // Here 0x7F is the Unicode delete character, not code 0x7F, whose glyph does map back.
  EXPECT_FALSE(text::UnicodeToCp437(0x7F));
  // The highest Unicode code point, far beyond any glyph in the table, must also give no result.
  EXPECT_FALSE(text::UnicodeToCp437(0x10FFFF));
}

}  // namespace
