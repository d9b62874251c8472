// The character art of graphics pages, on pages made for each case: lines as braille or ASCII
// shapes in their colours, texts drawn one character at a time joined, every text placed whole
// without covering another. The tutor's own graph pages are graph_page_art_test's.
#include "frontend/terminal/terminal_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_screen.h"
#include "platform/graphics.h"
#include "support/art_checks.h"

namespace {

using frontend::ArtCell;
using frontend::ArtText;
using testing_support::Dump;
using testing_support::ExpectReadable;
using testing_support::kAscii;
using testing_support::kUnicode;

// A synthetic 640 x 480 page on a blue background. Its helpers are public for the tables' drawing
// functions.
class CharArt : public ::testing::Test {
 public:
  void SetUp() override {
    state_.graphicsMode = true;
    state_.width = 640;
    state_.height = 480;
    state_.colours = 16;
    state_.background = 1;
    state_.framebuffer.assign(640U * 480U, 0);
    // A dot in the background's colour in the last row: the page is drawn to its bottom, so the
    // art shows all of it, uncropped.
    state_.framebuffer.back() = 1;
  }
  void HorizontalLine(int y, std::uint8_t colour) {
    for (int x = 0; x < 640; ++x)
      state_.framebuffer[static_cast<std::size_t>(y * 640 + x)] = colour;
  }
  // A text in the bitmap font with a box of `cell` pixels a character.
  void Text(int x, int y, const std::string& text, int direction, std::uint8_t colour,
            int cell = 8) {
    pc::DrawnText t;
    t.x = x;
    t.y = y;
    t.text = text;
    t.direction = direction;
    t.colour = colour;
    const int length = static_cast<int>(text.size()) * cell;
    t.box = direction == pc::gfx::kHorizontal ? pc::PixelBox{x, y, length, cell}
                                              : pc::PixelBox{x, y, cell, length};
    state_.texts.push_back(t);
  }
  // One character at a time, `pitch` pixels apart, as the graph pages write their labels.
  void Spaced(int x, int y, const std::string& text, int pitch, std::uint8_t colour = 15) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      Text(x + pitch * static_cast<int>(i), y, text.substr(i, 1), pc::gfx::kHorizontal, colour);
    }
  }
  static const ArtCell& At(const std::vector<ArtCell>& art, int column, int row) {
    return art[static_cast<std::size_t>(row * 80 + column)];
  }
  static std::u32string Row(const std::vector<ArtCell>& art, int row, int from, int to) {
    std::u32string s;
    for (int c = from; c <= to; ++c) s += At(art, c, row).glyph;
    return s;
  }
  pc::GraphicsState state_;
};

TEST_F(CharArt, LinesKeepTheirColoursAndTextsStandAtTheirPlace) {
  HorizontalLine(98, 14);  // dot row 20 of 100 (source rows 96 to 99): cell row 5, dots 1 and 4
  // A large text, drawn in pixels too: its box spans cell rows 14 to 16 and columns 10 to 14;
  // the art shows its characters instead of its pixels.
  for (int y = 280; y < 320; ++y) {
    for (int x = 80; x < 120; ++x) state_.framebuffer[static_cast<std::size_t>(y * 640 + x)] = 15;
  }
  Text(80, 280, "Hello", pc::gfx::kHorizontal, 15, 8);
  state_.texts.back().box = pc::PixelBox{80, 280, 40, 40};
  Text(8, 160, "UP", pc::gfx::kVertical, 10);
  const auto art = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
  ASSERT_EQ(art.size(), 80U * 25U);
  for (int column = 0; column < 80; ++column) {
    const auto& cell = At(art, column, 5);
    EXPECT_EQ(cell.glyph, U'\u2809') << column;  // dots 1 and 4: the top row of the cell
    EXPECT_EQ(cell.fg, 14);
    EXPECT_EQ(cell.bg, 1) << "the page background";
  }
  EXPECT_EQ(At(art, 0, 4).glyph, U' ');
  EXPECT_EQ(At(art, 0, 6).glyph, U' ');
  // "Hello" on the middle row of its box, from its left column, in white; nothing of its
  // pixels left around it.
  EXPECT_EQ(Row(art, 15, 10, 14), U"Hello");
  EXPECT_EQ(At(art, 10, 15).fg, 15);
  for (const int row : {14, 16}) EXPECT_EQ(Row(art, row, 10, 14), U"     ") << row;
  // A vertical text that fits in its box's rows (y 160 to 175: rows 8 and 9 of 19.2 pixels)
  // reads upwards as drawn, its first character lowest.
  EXPECT_EQ(At(art, 1, 9).glyph, U'U');
  EXPECT_EQ(At(art, 1, 8).glyph, U'P');
  EXPECT_EQ(At(art, 1, 9).fg, 10);
}

TEST_F(CharArt, ATextsPixelsGoWhereverTheyFallAndOtherColoursStay) {
  // The box's last pixel row (76) belongs to cell row 4 (76.8 pixels down) in the scaled dots
  // though 76 * 25 / 480 is below 4: no dot of the text may be left there.
  for (int x = 200; x < 260; x += 3)
    state_.framebuffer[static_cast<std::size_t>(76 * 640 + x)] = 15;
  for (int y = 0; y < 480; ++y) state_.framebuffer[static_cast<std::size_t>(y * 640 + 230)] = 9;
  Text(200, 64, "Slope", pc::gfx::kHorizontal, 15, 13);
  const auto art = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
  for (int c = 24; c <= 33; ++c) {
    if (c == 28) continue;  // the blue line's column
    EXPECT_EQ(At(art, c, 4).glyph, U' ') << "column " << c << "\n" << Dump(art, 80);
  }
  EXPECT_NE(At(art, 28, 4).glyph, U' ') << "the blue line goes on under the text";
  EXPECT_EQ(At(art, 28, 4).fg, 9);
}

TEST_F(CharArt, AVerticalTextLongerThanItsRowsIsWrittenAcrossItsTopRow) {
  // 19 characters of a small stroked font up 121 pixels: 7 rows of cells.
  Text(20, 2, "Acceleration (m/s\xFD)   ", pc::gfx::kVertical, 11, 6);
  state_.texts.back().box = pc::PixelBox{20, 2, 13, 121};
  const auto art = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
  EXPECT_EQ(Row(art, 0, 2, 20), U"Acceleration (m/s\u00B2)");
  EXPECT_EQ(At(art, 2, 0).fg, 11);
  EXPECT_EQ(At(art, 21, 0).glyph, U' ');
  EXPECT_EQ(At(art, 2, 1).glyph, U' ') << "nothing written down the column";
}

TEST_F(CharArt, AsciiArtUsesShapesAndTextsInCodePage437AreMapped) {
  HorizontalLine(98, 14);
  Text(80, 300, "\xAB\xFD", pc::gfx::kHorizontal, 15);
  Text(80, 98, "on", pc::gfx::kHorizontal, 15, 2);  // on the line's row
  const auto ascii = frontend::RenderCharArt(state_, 80, 25, kAscii, false);
  EXPECT_EQ(At(ascii, 40, 5).glyph, U'-');
  EXPECT_EQ(At(ascii, 10, 15).glyph, U'%');
  EXPECT_EQ(At(ascii, 11, 15).glyph, U'2');
  // A dash beside a word would read as part of it: ASCII art leaves the cells at its ends blank.
  EXPECT_EQ(Row(ascii, 5, 8, 13), U"- on -");
  const auto unicode = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
  EXPECT_EQ(At(unicode, 10, 15).glyph, U'\u00BD');
  EXPECT_EQ(At(unicode, 11, 15).glyph, U'\u00B2');
  EXPECT_EQ(Row(unicode, 5, 8, 13), U"\u2809\u2809on\u2809\u2809");
}

TEST_F(CharArt, TextsOffThePageAndAnEmptyPageAreHarmless) {
  Text(-500, -500, "gone", pc::gfx::kHorizontal, 15);
  Text(630, 470, "edge", pc::gfx::kHorizontal, 15);  // would run off the right edge
  Text(100, 100, "   ", pc::gfx::kHorizontal, 15);
  EXPECT_EQ(frontend::PlaceTexts(state_, 80, 25).size(), 1U);
  const auto art = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
  EXPECT_EQ(Row(art, 24, 76, 79), U"edge") << "moved left to stay whole";
  state_.framebuffer.clear();
  EXPECT_EQ(frontend::RenderCharArt(state_, 80, 25, kUnicode, true).size(), 80U * 25U);
  EXPECT_TRUE(frontend::RenderCharArt(state_, 0, 25, kUnicode, true).empty());
}

TEST_F(CharArt, SingleCharactersThatContinueEachOtherAreJoined) {
  struct Case {
    const char* name;
    void (*draw)(CharArt&);
    int across;
    std::vector<std::string> texts;  // what JoinTexts gives, in order
  };
  const std::vector<Case> cases = {
      {"a label 8 pixels a character",
       [](CharArt& t) { t.Spaced(200, 100, "2.0E+00", 8); },
       80,
       {"2.0E+00"}},
      {"wider than a terminal cell, within the font's cell",
       [](CharArt& t) { t.Spaced(200, 100, "5.0E+00", 8); },
       120,
       {"5.0E+00"}},
      {"wider than both cells", [](CharArt& t) { t.Spaced(200, 100, "ab", 20); }, 80, {"a", "b"}},
      {"the pitch changes",
       [](CharArt& t) {
         t.Spaced(200, 100, "12", 8);
         t.Text(214, 100, "3", pc::gfx::kHorizontal, 15);
       },
       80,
       {"12", "3"}},
      {"another row, colour, size or font: each second character differs",
       [](CharArt& t) {
         t.Spaced(200, 100, "ab", 8);
         t.Text(216, 101, "c", pc::gfx::kHorizontal, 15);
         t.Spaced(300, 100, "de", 8);
         t.state_.texts.back().colour = 14;
         t.Spaced(400, 100, "fg", 8);
         t.state_.texts.back().size = 2;
         t.Spaced(500, 100, "hi", 8);
         t.state_.texts.back().font = 2;
       },
       80,
       {"ab", "c", "d", "e", "f", "g", "h", "i"}},
      {"a longer text between",
       [](CharArt& t) {
         t.Text(200, 100, "a", pc::gfx::kHorizontal, 15);
         t.Text(208, 100, "bc", pc::gfx::kHorizontal, 15);
         t.Text(216, 100, "d", pc::gfx::kHorizontal, 15);
       },
       80,
       {"a", "bc", "d"}},
      {"backwards, or vertical",
       [](CharArt& t) {
         t.Text(208, 100, "a", pc::gfx::kHorizontal, 15);
         t.Text(200, 100, "b", pc::gfx::kHorizontal, 15);
         t.Text(300, 100, "c", pc::gfx::kVertical, 15);
         t.Text(300, 108, "d", pc::gfx::kVertical, 15);
       },
       80,
       {"a", "b", "c", "d"}},
      {"blanks at the ends trimmed, inside kept",
       [](CharArt& t) { t.Spaced(200, 100, " 1 2  ", 8); },
       80,
       {"1 2"}},
      {"blanks only", [](CharArt& t) { t.Spaced(200, 100, "   ", 8); }, 80, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    state_.texts.clear();
    c.draw(*this);
    std::vector<std::string> got;
    for (const ArtText& t : frontend::JoinTexts(state_, c.across)) got.push_back(t.text);
    EXPECT_EQ(got, c.texts) << c.name;
  }
}

TEST_F(CharArt, AJoinedLabelStartsAtItsFirstWrittenCharacter) {
  Spaced(200, 100, "  7.5", 8);  // the 7 at x 216: column 27 of 80, 40 of 120
  const auto at80 = frontend::PlaceTexts(state_, 80, 25);
  ASSERT_EQ(at80.size(), 1U);
  EXPECT_EQ(at80[0].column, 27);
  EXPECT_EQ(at80[0].row, 5);
  const auto at120 = frontend::PlaceTexts(state_, 120, 40);
  ASSERT_EQ(at120.size(), 1U);
  EXPECT_EQ(at120[0].column, 40);
  const auto art = frontend::RenderCharArt(state_, 120, 40, kUnicode, true);
  std::u32string row;
  for (int c = 40; c < 43; ++c) row += art[static_cast<std::size_t>(at120[0].row * 120 + c)].glyph;
  EXPECT_EQ(row, U"7.5");
}

TEST_F(CharArt, TextsMoveToTheNearestFreePlaceAndNeverTouch) {
  struct Case {
    const char* name;
    void (*draw)(CharArt&);
    // Where each text (in drawing order) is expected: row and column of its first character.
    std::vector<std::pair<int, int>> places;
  };
  const std::vector<Case> cases = {
      {"a label that runs into the next text moves left along its row",
       [](CharArt& t) {
         t.Text(510, 189, "Time (Seconds)", pc::gfx::kHorizontal, 15);  // column 63
         t.Spaced(458, 189, "5.0E+00", 8);                              // columns 57 to 63
       },
       {{9, 63}, {9, 55}}},
      {"menu lines 15 pixels apart fall into one row and are moved apart",
       [](CharArt& t) {
         t.Text(30, 65, "2. CGA", pc::gfx::kHorizontal, 14);
         t.Text(30, 80, "3. EGA", pc::gfx::kHorizontal, 14);
         t.Text(30, 95, "4. VGA", pc::gfx::kHorizontal, 14);
         t.Text(30, 120, "Select", pc::gfx::kHorizontal, 14);
       },
       {{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"a vertical title across its top row gives way to a label there, staying in its box",
       [](CharArt& t) {
         t.Text(20, 2, "Veloc  ", pc::gfx::kVertical, 15, 5);  // rows 0 and 1
         t.Spaced(28, 13, "1.0E+01", 8);                       // row 0 from column 3
       },
       {{1, 2}, {0, 3}}},
      {"a vertical title as a column keeps a cell from the labels beside it",
       [](CharArt& t) {
         t.Text(24, 200, "Veloc", pc::gfx::kVertical, 15, 20);  // rows 10 to 15, column 3
         t.Spaced(32, 230, "1.0E+01", 8);                       // row 11 from column 4
       },
       {{15, 2}, {11, 4}}},
      {"a full row sends a text to the next one",
       [](CharArt& t) {
         t.Text(0, 100, std::string(78, 'x'), pc::gfx::kHorizontal, 15);
         t.Text(320, 100, "mid", pc::gfx::kHorizontal, 15);
       },
       {{5, 0}, {4, 40}}},
  };
  for (const Case& c : cases) {
    SetUp();
    state_.texts.clear();
    c.draw(*this);
    const auto texts = frontend::PlaceTexts(state_, 80, 25);
    const auto art = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
    SCOPED_TRACE(std::string(c.name) + "\n" + Dump(art, 80));
    ASSERT_EQ(texts.size(), c.places.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
      EXPECT_EQ(std::make_pair(texts[k].row, texts[k].column), c.places[k]) << texts[k].text;
    }
    ExpectReadable(texts, art, 80, 25, kUnicode);
  }
}

TEST_F(CharArt, ACellOfLinesBetweenTwoTextsIsBlank) {
  HorizontalLine(180, 9);  // row 9
  Text(510, 189, "Time (Seconds)", pc::gfx::kHorizontal, 15);
  Spaced(458, 189, "5.0E+00", 8);  // moved to columns 55 to 61
  const auto art = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
  EXPECT_EQ(Row(art, 9, 53, 64),
            U"\u2812\u2812"
            U"5.0E+00 Ti")
      << Dump(art, 80);
}

TEST_F(CharArt, ThickLinesOfTheDataStandOutFromTheThinGridWithoutColour) {
  // A thin grid line on row 4 of the art and a thick data line (3 pixels) on row 10, both in
  // one colour: the thick one is drawn two dots high or more, the thin one one dot; in ASCII
  // "=" and "-".
  HorizontalLine(4 * 480 / 25 + 9, 9);
  for (const int y : {10 * 480 / 25 + 8, 10 * 480 / 25 + 9, 10 * 480 / 25 + 10}) {
    HorizontalLine(y, 9);
  }
  const auto dotRows = [](char32_t glyph) {
    const unsigned bits = static_cast<unsigned>(glyph) - 0x2800;
    int rows = 0;
    for (const unsigned mask : {0x09U, 0x12U, 0x24U, 0xC0U}) rows += (bits & mask) != 0;
    return rows;
  };
  const auto art = frontend::RenderCharArt(state_, 80, 25, kUnicode, true);
  for (int c = 2; c < 78; ++c) {
    EXPECT_EQ(dotRows(art[static_cast<std::size_t>(4 * 80 + c)].glyph), 1) << c;
    EXPECT_GE(dotRows(art[static_cast<std::size_t>(10 * 80 + c)].glyph), 2) << c;
  }
  const auto ascii = frontend::RenderCharArt(state_, 80, 25, kAscii, false);
  EXPECT_EQ(Row(ascii, 4, 2, 6), U"-----");
  EXPECT_EQ(Row(ascii, 10, 2, 6), U"=====");
}

TEST_F(CharArt, ATextKeepsOffTheCellsOfAThickLineButNotOfTheThinGrid) {
  // Texts drawn across a thin line (row 4) and across a thick one (row 10): the first stays on
  // its row, the second moves to a row next to it, off the line.
  HorizontalLine(4 * 480 / 25 + 9, 9);
  for (const int y : {10 * 480 / 25 + 8, 10 * 480 / 25 + 9, 10 * 480 / 25 + 10}) {
    HorizontalLine(y, 14);
  }
  Text(200, 4 * 480 / 25 + 5, "On the grid", pc::gfx::kHorizontal, 15);
  Text(200, 10 * 480 / 25 + 5, "On the data", pc::gfx::kHorizontal, 15);
  const auto texts = frontend::PlaceTexts(state_, 80, 25);
  ASSERT_EQ(texts.size(), 2U);
  EXPECT_EQ(texts[0].row, 4);
  EXPECT_EQ(std::abs(texts[1].row - 10), 1);
  EXPECT_EQ(texts[1].column, 25);
  EXPECT_FALSE(texts[1].collision);
  // Where every row is taken by thick lines, the text is written over one rather than lost.
  for (int y = 0; y < 480; ++y) HorizontalLine(y, 14);
  const auto crowded = frontend::PlaceTexts(state_, 80, 25);
  ASSERT_EQ(crowded.size(), 2U);
  EXPECT_FALSE(crowded[1].collision);
  EXPECT_EQ(crowded[1].row, 10);
}

}  // namespace
