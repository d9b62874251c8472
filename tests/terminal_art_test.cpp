// The character art of graphics pages: lines as braille or ASCII shapes in their colours, texts
// drawn one character at a time joined, every text placed whole without covering another, and
// the real graph pages readable at several window sizes on every layout.
#include "frontend/terminal/terminal_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_screen.h"
#include "platform/graphics.h"
#include "support/harness.h"
#include "tutor/driver/graphics_registration.h"
#include "tutor/driver/screen_config.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/problem/problem.h"

namespace {

using frontend::ArtCell;
using frontend::ArtText;

const frontend::GlyphTable kUnicode = frontend::MakeGlyphTable(false);
const frontend::GlyphTable kAscii = frontend::MakeGlyphTable(true);

std::string Utf8(char32_t c) {
  std::string s;
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

// The art as lines of UTF-8, for failure messages.
std::string Dump(const std::vector<ArtCell>& art, int across) {
  std::string out;
  for (std::size_t i = 0; i < art.size(); ++i) {
    out += Utf8(art[i].glyph);
    if ((i + 1) % static_cast<std::size_t>(across) == 0) out += "|\n";
  }
  return out;
}

std::u32string Glyphs(const std::string& cp437, const frontend::GlyphTable& glyphs) {
  std::u32string out;
  for (const char c : cp437) out += glyphs[static_cast<std::uint8_t>(c)];
  return out;
}

// Checks that every placed text stands whole in `art`, in its colour, on its cells alone, and
// that no two texts touch along a row (or beside a column): each reads as itself.
void ExpectReadable(const std::vector<ArtText>& texts, const std::vector<ArtCell>& art, int across,
                    int down, const frontend::GlyphTable& glyphs) {
  std::vector<int> owner(art.size(), -1);
  const auto cell = [&](int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(across) +
           static_cast<std::size_t>(c);
  };
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const ArtText& t = texts[k];
    SCOPED_TRACE("text \"" + t.text + "\"");
    EXPECT_FALSE(t.collision);
    EXPECT_FALSE(t.clipped);
    const std::u32string want = Glyphs(t.text, glyphs);
    std::u32string got;
    for (std::size_t n = 0; n < t.text.size(); ++n) {
      const int r = t.up ? t.row - static_cast<int>(n) : t.row;
      const int c = t.up ? t.column : t.column + static_cast<int>(n);
      ASSERT_TRUE(r >= 0 && r < down && c >= 0 && c < across) << r << "," << c;
      const ArtCell& a = art[cell(r, c)];
      got += a.glyph;
      EXPECT_EQ(a.fg, t.colour) << r << "," << c;
      EXPECT_EQ(owner[cell(r, c)], -1)
          << "covers \"" << texts[static_cast<std::size_t>(owner[cell(r, c)])].text << "\"";
      owner[cell(r, c)] = static_cast<int>(k);
    }
    EXPECT_TRUE(got == want) << "the art shows something else there";
  }
  for (int r = 0; r < down; ++r) {
    for (int c = 0; c + 1 < across; ++c) {
      const int a = owner[cell(r, c)];
      const int b = owner[cell(r, c + 1)];
      if (a >= 0 && b >= 0 && a != b) {
        ADD_FAILURE() << "\"" << texts[static_cast<std::size_t>(a)].text << "\" and \""
                      << texts[static_cast<std::size_t>(b)].text << "\" touch at row " << r;
      }
    }
  }
}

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

// A number written in the fixed form ("12.50", "-3.00"), as the pages number grid lines and
// times.
bool IsPlainNumber(const std::string& text) {
  if (text.empty() || text.find('E') != std::string::npos) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// The graph pages as the tutor draws them, on the VGA screen the terminal front end offers.
class GraphPageArt : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.FrontEnd().SetAdapter(pc::Adapter::kVga);
    tutor::RegisterLinkedGraphics();
    tutor::Labels().accelerationLabel = "2.0E+00";
    tutor::Labels().initialVelocityLabel = "0.0E+00";
    tutor::Labels().finalVelocityLabel = "1.0E+01";
    tutor::Labels().timeLabel = "5.0E+00";
    tutor::Labels().displacementLabel = "2.5E+01";
    SetMotion("2", "0", "10", "25", "5");  // speeding up from rest
  }
  void TearDown() override {
    tutor::ScreenNumber = 0;
    tutor::Labels() = {};
    tutor::ResetProblemStateForNewRun();
  }
  static void SetMotion(const char* a, const char* u, const char* v, const char* s, const char* t) {
    tutor::ProblemState& p = tutor::Problem();
    p.value(tutor::Quantity::Acceleration) = testing_support::Number(a);
    p.value(tutor::Quantity::InitialVelocity) = testing_support::Number(u);
    p.value(tutor::Quantity::FinalVelocity) = testing_support::Number(v);
    p.value(tutor::Quantity::Displacement) = testing_support::Number(s);
    p.value(tutor::Quantity::Time) = testing_support::Number(t);
  }
  testing_support::HeadlessPc machine_;
  testing_support::ScratchFolder folder_;  // where "Temp.dat" is written
};

TEST_F(GraphPageArt, EveryTextOfEveryPageReadsWholeAtEverySize) {
  struct Page {
    int number;
    std::vector<std::string> texts;
  };
  // The texts of each page; {A}, {V}, {D}: the axis titles of the layout.
  const std::vector<Page> pages = {
      {1,
       {"Page 1",
        "Acceleration",
        "versus Time",
        "Time (Seconds)",
        "T=0",
        "5.0E+00",
        "{A}",
        "A=0",
        "2.0E+00",
        "Acceleration is constant",
        "Area between line and zero = change in Velocity",
        "Velocity",
        "versus Time",
        "Time (Seconds)",
        "T=0",
        "5.0E+00",
        "{V}",
        "V=0",
        "1.0E+01",
        "Slope = Acceleration",
        "Area between line and zero",
        "= Displacement"}},
      {2,
       {"Page 2",
        "Velocity",
        "versus Time",
        "Time (Seconds)",
        "T=0",
        "5.0E+00",
        "{V}",
        "V=0",
        "1.0E+01",
        "Slope = Acceleration",
        "Area between line and zero",
        "= Displacement",
        "Displacement",
        "versus Time",
        "Time (Seconds)",
        "T=0",
        "5.0E+00",
        "{D}",
        "S=0",
        "2.5E+01",
        "Slope = Velocity"}},
  };
  struct Layout {
    std::int16_t screen;
    const char* a;
    const char* v;
    const char* d;
  };
  const std::vector<Layout> layouts = {
      {1, "Acceleration\n(m/s\xFD)", "Velocity (m/s)", "Displacement\n(metres)"},
      {2, "Acceleration\n(m/s\xFD)", "Velocity (m/s)", "Displacement\n(metres)"},
      {4, "Acceleration (m/s\xFD)", "Velocity (m/s)", "Displacement (metres)"},
  };
  const std::vector<std::pair<int, int>> sizes = {{80, 25}, {100, 30}, {120, 40},
                                                  {80, 50}, {160, 50}, {200, 60}};
  for (const Layout& layout : layouts) {
    tutor::ScreenNumber = layout.screen;
    for (const Page& page : pages) {
      if (page.number == 1) {
        tutor::DrawPageOne();
      } else {
        tutor::DrawPageTwo();
      }
      ASSERT_TRUE(pc::Graphics().graphicsMode);
      // (A title of two columns, name and unit, is two texts.)
      std::vector<std::string> want;
      for (const std::string& t : page.texts) {
        const std::string title = t == "{A}"   ? layout.a
                                  : t == "{V}" ? layout.v
                                  : t == "{D}" ? layout.d
                                               : t;
        const std::size_t split = title.find('\n');
        want.push_back(title.substr(0, split));
        if (split != std::string::npos) want.push_back(title.substr(split + 1));
      }
      std::sort(want.begin(), want.end());
      for (const auto& [across, down] : sizes) {
        const auto texts = frontend::PlaceTexts(pc::Graphics(), across, down);
        const auto art = frontend::RenderCharArt(pc::Graphics(), across, down, kUnicode, true);
        SCOPED_TRACE("screen " + std::to_string(layout.screen) + ", page " +
                     std::to_string(page.number) + ", " + std::to_string(across) + " x " +
                     std::to_string(down) + "\n" + Dump(art, across));
        // (The numbers of the grid lines and times are written where they find room.)
        std::vector<std::string> got;
        for (const ArtText& t : texts) {
          if (!IsPlainNumber(t.text)) got.push_back(t.text);
        }
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want);
        ExpectReadable(texts, art, across, down, kUnicode);
        // Each text stays by its place: at most two rows from its box's rows.
        const double rowPixels = frontend::ArtPage(pc::Graphics()).height * 1.0 / down;
        for (const ArtText& t : texts) {
          const int top = static_cast<int>(t.box.top / rowPixels);
          const int bottom = static_cast<int>((t.box.top + t.box.height - 1) / rowPixels);
          EXPECT_GE(t.row, top - 2) << t.text;
          EXPECT_LE(t.row, bottom + 2) << t.text;
        }
      }
      pc::gfx::Close();
    }
  }
}

// The graph pages' layout, in the pixels of the CGA layout they are drawn in; on VGA's 480 rows
// its rows are 2.5 times as many.
constexpr int kAxisX = 100;               // the frames' vertical axis
constexpr int kFrameWidth = 400;          // from the axis to the right edge
constexpr int kLowerFrameY = 85;          // the lower frame's origin
constexpr int kFrameTop = 15;             // the frame's top edge, below its origin
constexpr int kFrameBottom = 75;          // the time axis, below its origin
constexpr int kThickReach = 2;            // how far a thick line reaches beside its middle
constexpr std::uint8_t kDataColour = 14;  // yellow
constexpr std::uint8_t kMarkColour = 11;  // light cyan

// A row of the layout on `screen`'s page (layout 2, CGA's 200 rows, or VGA's 480).
int LayoutRow(int row, std::int16_t screen) {
  return screen == 2 ? row : row * 5 / 2;
}

void DrawPage(int page) {
  if (page == 1) {
    tutor::DrawPageOne();
  } else {
    tutor::DrawPageTwo();
  }
}

std::size_t CellIndex(int row, int column, int across) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(across) +
         static_cast<std::size_t>(column);
}

// The cells the texts are written in; with `upwards` false, the texts written up a column are
// left out.
std::vector<bool> LetteredCells(const std::vector<ArtText>& texts, int across, int down,
                                bool upwards = true) {
  std::vector<bool> lettered(static_cast<std::size_t>(across) * static_cast<std::size_t>(down),
                             false);
  for (const ArtText& t : texts) {
    if (t.up && !upwards) continue;
    for (std::size_t n = 0; n < t.text.size(); ++n) {
      const int r = t.up ? t.row - static_cast<int>(n) : t.row;
      const int c = t.up ? t.column : t.column + static_cast<int>(n);
      lettered[CellIndex(r, c, across)] = true;
    }
  }
  return lettered;
}

// No text over data: no lettered cell is a cell of the data or of a marked point.
void ExpectNoTextOverData(const std::vector<bool>& lettered,
                          const std::vector<frontend::ArtKind>& kinds, int across) {
  for (std::size_t i = 0; i < lettered.size(); ++i) {
    if (!lettered[i]) continue;
    EXPECT_TRUE(kinds[i] != frontend::ArtKind::kData && kinds[i] != frontend::ArtKind::kMark)
        << "a text over the data in cell " << i / static_cast<std::size_t>(across) << ","
        << i % static_cast<std::size_t>(across);
  }
}

// A line in every column: each cell column from `firstColumn` to before `endColumn` shows a
// character of one of `colours` somewhere in rows `top` to `bottom`, unless a text stands in that
// column there.
void ExpectALineInEveryColumn(const std::vector<ArtCell>& art, const std::vector<bool>& lettered,
                              int across, int down, int firstColumn, int endColumn, int top,
                              int bottom, std::initializer_list<std::uint8_t> colours) {
  for (int c = firstColumn; c < endColumn; ++c) {
    bool drawn = false;
    bool textThere = false;
    for (int r = top; r <= bottom && r < down; ++r) {
      const ArtCell& cell = art[CellIndex(r, c, across)];
      drawn = drawn || (std::find(colours.begin(), colours.end(), cell.fg) != colours.end() &&
                        cell.glyph != U' ');
      textThere = textThere || lettered[CellIndex(r, c, across)];
    }
    if (!textThere) {
      EXPECT_TRUE(drawn) << "no line in cell column " << c;
    }
  }
}

// The vertical axis titles read upwards in their column where they fit.
void ExpectTitlesReadUpwards(const std::vector<ArtText>& texts, const std::vector<ArtCell>& art,
                             int across) {
  for (const ArtText& t : texts) {
    if (!t.vertical || !t.up) continue;
    ASSERT_GE(t.row - static_cast<int>(t.text.size()) + 1, 0) << t.text;
    EXPECT_EQ(art[CellIndex(t.row, t.column, across)].glyph, static_cast<char32_t>(t.text[0]))
        << t.text;
    EXPECT_EQ(art[CellIndex(t.row - 1, t.column, across)].glyph, static_cast<char32_t>(t.text[1]))
        << t.text;
  }
}

std::vector<std::string> TextsOf(const std::vector<ArtText>& texts) {
  std::vector<std::string> out;
  for (const ArtText& t : texts) out.push_back(t.text);
  return out;
}

TEST_F(GraphPageArt, MotionsShowTheirLinesInTheCurvesColourAndSignedLabels) {
  struct Motion {
    const char* name;
    const char* a;
    const char* u;
    const char* v;
    const char* s;
    const char* t;
    std::vector<std::string> labels;  // as the page writes them
  };
  const std::vector<Motion> motions = {
      {"braking", "-5", "20", "0", "40", "4", {"-5.00", "20.00", "V=0", "40.00"}},
      {"thrown up", "-10", "15", "-25", "-20", "4", {"-10.00", "15.00", "-25.00", "-20.00"}},
      {"falling", "-9.8", "0", "-19.6", "-19.6", "2", {"-9.80", "V=0", "-19.60"}},
  };
  const std::vector<std::pair<int, int>> sizes = {{80, 25}, {120, 40}, {160, 50}};
  for (const Motion& m : motions) {
    SetMotion(m.a, m.u, m.v, m.s, m.t);
    tutor::WriteGraphData();
    for (const std::int16_t screen : {2, 4}) {
      tutor::ScreenNumber = screen;
      for (const int page : {1, 2}) {
        DrawPage(page);
        const pc::GraphicsState view = frontend::ArtPage(pc::Graphics());
        // A layout of 200 rows on the 480 rows of VGA is cropped to what it draws.
        if (screen == 2) {
          EXPECT_LT(view.height, 200);
        } else {
          EXPECT_EQ(view.height, 480);
        }
        for (const auto& [across, down] : sizes) {
          const auto texts = frontend::PlaceTexts(pc::Graphics(), across, down);
          const auto art = frontend::RenderCharArt(pc::Graphics(), across, down, kUnicode, true);
          SCOPED_TRACE(std::string(m.name) + ", screen " + std::to_string(screen) + ", page " +
                       std::to_string(page) + ", " + std::to_string(across) + " x " +
                       std::to_string(down) + "\n" + Dump(art, across));
          ExpectReadable(texts, art, across, down, kUnicode);
          const std::vector<std::string> got = TextsOf(texts);
          for (const std::string& label : m.labels) {
            // A is on page 1 only, S (listed last) on page 2 only.
            if (page == 2 && label == m.labels.front()) continue;
            if (page == 1 && label == m.labels.back()) continue;
            EXPECT_NE(std::find(got.begin(), got.end(), label), got.end()) << label;
          }
          const std::vector<bool> lettered = LetteredCells(texts, across, down, false);
          ExpectNoTextOverData(lettered, frontend::ArtKinds(pc::Graphics(), across, down), across);
          // The lower frame's line of the data, whether crossing the grid, an axis or the zero
          // level, shows in yellow (light cyan where a point is marked over it) in every cell
          // column from the vertical axis to the right edge, where no text stands.
          const double columnPixels = 640.0 / across;
          const double rowPixels = view.height * 1.0 / down;
          const int frameY = LayoutRow(kLowerFrameY, screen);
          ExpectALineInEveryColumn(
              art, lettered, across, down,
              static_cast<int>((kAxisX + kThickReach) / columnPixels) + 1,
              static_cast<int>((kAxisX + kFrameWidth - kThickReach) / columnPixels),
              static_cast<int>((frameY + LayoutRow(kFrameTop, screen) - kThickReach) / rowPixels),
              static_cast<int>((frameY + LayoutRow(kFrameBottom, screen) + kThickReach) /
                               rowPixels),
              {kDataColour, kMarkColour});
          ExpectTitlesReadUpwards(texts, art, across);
        }
        pc::gfx::Close();
      }
    }
  }
}

// The six motions of a class: speeding up from rest, braking to rest, braking past rest,
// thrown up with up positive, dropped with down positive, constant velocity.
struct ClassMotion {
  const char* name;
  const char* a;
  const char* u;
  const char* v;
  const char* s;
  const char* t;
  const char* aLabel;  // the acceleration's label, where its line stands
};
const ClassMotion kClassMotions[] = {
    {"from rest", "2", "0", "10", "25", "5", "2.00"},
    {"braking to rest", "-5", "20", "0", "40", "4", "-5.00"},
    {"braking past rest", "-5", "20", "-10", "30", "6", "-5.00"},
    {"thrown up", "-10", "15", "-25", "-20", "4", "-10.00"},
    {"dropped", "9.8", "0", "19.6", "19.6", "2", "9.80"},
    {"steady", "0", "5", "5", "20", "4", "A=0"},
};

// Frame, grid and data each in glyphs of their own, so that they differ without colour; and
// without colour (or with it) no cell of lines is left blank. Returns the last column of a frame.
int ExpectKindsApartAndVisible(const std::vector<ArtCell>& art,
                               const std::vector<frontend::ArtKind>& kinds,
                               const std::vector<bool>& lettered, int across) {
  const frontend::PairPlan noColour{};  // NO_COLOR: no colour pairs at all
  const frontend::PairPlan colours = frontend::PlanPairs(256, 256);
  std::map<frontend::ArtKind, std::set<char32_t>> used;
  int frameRight = 0;
  for (std::size_t i = 0; i < art.size(); ++i) {
    // (A cell of lines next to a text may be left blank, so as not to join it.)
    if (lettered[i] || kinds[i] == frontend::ArtKind::kEmpty || art[i].glyph == U' ') continue;
    used[kinds[i]].insert(art[i].glyph);
    if (kinds[i] == frontend::ArtKind::kFrame) {
      frameRight = std::max(frameRight, static_cast<int>(i % static_cast<std::size_t>(across)));
    }
    for (const frontend::PairPlan* plan : {&noColour, &colours}) {
      EXPECT_FALSE(frontend::ColourStyle(*plan, art[i].fg, art[i].bg, false).blank)
          << "cell " << i << " vanishes";
    }
  }
  for (const auto kind :
       {frontend::ArtKind::kData, frontend::ArtKind::kFrame, frontend::ArtKind::kGrid}) {
    EXPECT_FALSE(used[kind].empty()) << "no cell of kind " << static_cast<int>(kind);
  }
  for (const auto& [a, b] : {std::pair{frontend::ArtKind::kData, frontend::ArtKind::kFrame},
                             {frontend::ArtKind::kData, frontend::ArtKind::kGrid},
                             {frontend::ArtKind::kFrame, frontend::ArtKind::kGrid}}) {
    for (const char32_t g : used[a]) {
      EXPECT_EQ(used[b].count(g), 0U) << "one glyph for two kinds: " << Utf8(g);
    }
  }
  return frameRight;
}

// Page 1: the constant acceleration's line stands in one row, the row of its label `label` (A=0
// where it is zero): the rows above the upper frame's time numbers. `slack` rows off at most.
void ExpectAccelerationOnItsLabelsRow(const std::vector<ArtText>& texts,
                                      const std::vector<frontend::ArtKind>& kinds, int across,
                                      int down, const std::string& label, int slack) {
  int timeRow = down;
  for (const ArtText& t : texts) {
    if (t.text == "T=0") timeRow = std::min(timeRow, t.row);
  }
  std::set<int> dataRows;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const int r = static_cast<int>(i / static_cast<std::size_t>(across));
    if (r < timeRow && kinds[i] == frontend::ArtKind::kData) dataRows.insert(r);
  }
  ASSERT_EQ(dataRows.size(), 1U);
  bool labelled = false;
  for (const ArtText& t : texts) {
    labelled = labelled || (t.text == label && std::abs(t.row - *dataRows.begin()) <= slack);
  }
  EXPECT_TRUE(labelled) << label << " not in row " << *dataRows.begin();
}

TEST_F(GraphPageArt, AClassCanReadEveryMotionAtEverySizeWithAndWithoutColour) {
  for (const ClassMotion& m : kClassMotions) {
    SetMotion(m.a, m.u, m.v, m.s, m.t);
    tutor::WriteGraphData();
    for (const std::int16_t screen : {2, 4, 5}) {
      tutor::ScreenNumber = screen;
      for (const int page : {1, 2}) {
        DrawPage(page);
        for (const auto& [columns, rows] :
             std::vector<std::pair<int, int>>{{80, 25}, {100, 40}, {160, 50}}) {
          // A figure takes the whole window.
          const auto [across, down] = frontend::ArtSize(pc::Graphics(), columns, rows, 1, 2);
          ASSERT_EQ(std::make_pair(across, down), std::make_pair(columns, rows));
          for (const bool braille : {true, false}) {
            const frontend::GlyphTable& glyphs = braille ? kUnicode : kAscii;
            const auto texts = frontend::PlaceTexts(pc::Graphics(), across, down);
            const auto art = frontend::RenderCharArt(pc::Graphics(), across, down, glyphs, braille);
            const auto kinds = frontend::ArtKinds(pc::Graphics(), across, down);
            SCOPED_TRACE(std::string(m.name) + ", screen " + std::to_string(screen) + ", page " +
                         std::to_string(page) + ", " + std::to_string(across) + " x " +
                         std::to_string(down) + (braille ? "" : " ASCII") + "\n" +
                         Dump(art, across));
            ExpectReadable(texts, art, across, down, glyphs);
            const std::vector<bool> lettered = LetteredCells(texts, across, down);
            const int frameRight = ExpectKindsApartAndVisible(art, kinds, lettered, across);
            // The frames take the window's width beside their texts.
            EXPECT_GE(frameRight, across - 18) << "the frames end at column " << frameRight;
            ExpectNoTextOverData(lettered, kinds, across);
            // (On the CGA layout a label is taller than a row of the larger windows: there it
            // may stand a row off.)
            if (page == 1) {
              ExpectAccelerationOnItsLabelsRow(texts, kinds, across, down, m.aLabel,
                                               screen == 2 ? 1 : 0);
            }
          }
        }
        pc::gfx::Close();
      }
    }
  }
}

TEST_F(GraphPageArt, NoStrokeOfATextIsLeftInTheLines) {
  // On sixteen colours only the texts are white: a white dot anywhere but in a text's own cells
  // is a piece of a text's strokes.
  tutor::ScreenNumber = 4;
  for (const int page : {1, 2}) {
    DrawPage(page);
    for (const auto& [across, down] : std::vector<std::pair<int, int>>{{80, 25}, {120, 40}}) {
      const auto texts = frontend::PlaceTexts(pc::Graphics(), across, down);
      const auto art = frontend::RenderCharArt(pc::Graphics(), across, down, kUnicode, true);
      const std::vector<bool> lettered = LetteredCells(texts, across, down);
      for (std::size_t i = 0; i < art.size(); ++i) {
        if (lettered[i] || art[i].glyph == U' ') continue;
        EXPECT_NE(art[i].fg, 15) << "page " << page << ", " << across << " x " << down
                                 << ": a white dot at row " << i / static_cast<std::size_t>(across)
                                 << ", column " << i % static_cast<std::size_t>(across) << "\n"
                                 << Dump(art, across);
      }
    }
    pc::gfx::Close();
  }
}

}  // namespace
