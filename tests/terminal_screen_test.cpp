// The terminal's text screen: colour pairs per terminal, DOS attributes to terminal colours,
// glyphs, and the last screen written into the terminal at the end.
#include "frontend/terminal/terminal_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video.h"

namespace {

using frontend::AttributeStyle;
using frontend::ColourDepth;
using frontend::PairColours;
using frontend::PlanPairs;

// Both tables are indexed by the DOS character byte. They are built without a width function, so
// no box glyph is swapped for being wide, whatever the locale of the test run.
const frontend::GlyphTable kUnicode = frontend::MakeGlyphTable(false);
const frontend::GlyphTable kAscii = frontend::MakeGlyphTable(true);

TEST(TerminalScreen, PairPlansFollowTheTerminalsColoursAndPairs) {
  struct Case {
    int colours;
    int pairs;
    ColourDepth depth;
    int backgrounds;
    // Compared with plan.pairs, which is also the highest pair number a style may use, since the
    // plan's pairs are numbered from 1.
    int used;
  };
  // A full plan needs foregrounds times backgrounds plus pair 0. 16 x 16 needs 257 pairs, so 256
  // pairs fall back to 8 backgrounds; 16 x 8 needs 129, so 128 pairs fall back to 8 x 8. With 8
  // colours and 64 pairs one combination of the 64 is given up, and 7 pairs are too few for colour
  // even though 88 colours exist.
  const std::vector<Case> cases = {
      {256, 65536, ColourDepth::kSixteen, 16, 256},  // xterm-256color, tmux-256color
      {16, 256, ColourDepth::kSixteen, 8, 128},      // pair 0 reserved: 255 left
      {16, 129, ColourDepth::kSixteen, 8, 128},
      {16, 128, ColourDepth::kEight, 8, 64},
      {8, 64, ColourDepth::kEight, 8, 63},  // screen, linux
      {88, 7, ColourDepth::kNone, 0, 0},
      {0, 0, ColourDepth::kNone, 0, 0},  // no colours
  };
  for (const Case& c : cases) {
    const auto plan = PlanPairs(c.colours, c.pairs);
    EXPECT_EQ(plan.depth, c.depth) << c.colours << " colours, " << c.pairs << " pairs";
    EXPECT_EQ(plan.backgrounds, c.backgrounds) << c.colours << " colours, " << c.pairs;
    EXPECT_EQ(plan.pairs, c.used) << c.colours << " colours, " << c.pairs;
    // The max lets the row without any pairs pass as 0 < 1; in the other rows the highest pair
    // used must be below the terminal's count.
    EXPECT_LT(plan.pairs, std::max(c.pairs, 1)) << "pair 0 stays the terminal's own";
  }
}

TEST(TerminalScreen, DosColoursBecomeTheirAnsiColours) {
  // DOS: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 light grey, 8 to 15 bright.
  // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white, 8 to 15 bright.
  EXPECT_EQ(frontend::kDosToAnsi,
            (std::array<std::uint8_t, 16>{0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15}));
  const auto plan = PlanPairs(256, 65536);
  for (int attribute = 0; attribute < 256; ++attribute) {
    const auto style = AttributeStyle(plan, static_cast<std::uint8_t>(attribute));
    // Asserted, not expected, because the pair number is handed to PairColours next and must lie
    // within the plan.
    ASSERT_GE(style.pair, 1) << attribute;
    ASSERT_LE(style.pair, plan.pairs) << attribute;
    const auto [fg, bg] = PairColours(plan, style.pair);
    EXPECT_EQ(fg, frontend::kDosToAnsi[static_cast<std::size_t>(attribute & 0x0F)]) << attribute;
    // Only bits 4 to 6 are the background; bit 7 is blink. Attribute 0x9E thus gives foreground
    // 14, ANSI 11, on background 1, ANSI 4, blinking.
    EXPECT_EQ(bg, frontend::kDosToAnsi[static_cast<std::size_t>((attribute >> 4) & 7)])
        << attribute;
    EXPECT_EQ(style.blink, (attribute & 0x80) != 0) << attribute;
    EXPECT_FALSE(style.bold || style.reverse || style.blank) << attribute;
  }
  // Graphics art may use bright backgrounds where the terminal has the pairs for them.
  const auto art = frontend::ColourStyle(plan, 15, 9, false);
  // Background 9 becomes ANSI 12. An attribute byte cannot ask for it, as its background has only
  // three bits, so ColourStyle takes the two colours separately.
  EXPECT_EQ(PairColours(plan, art.pair), (std::pair<int, int>{15, 12}));
}

TEST(TerminalScreen, EightColourTerminalsShowBrightTextAsBold) {
  // 64 pairs leave 63 beside pair 0, one short of the 8 x 8 combinations; 256 pairs hold them all,
  // so the two exceptions below apply only to the first plan.
  for (const int pairs : {64, 256}) {
    const auto plan = PlanPairs(8, pairs);
    for (int attribute = 0; attribute < 128; ++attribute) {
      const auto style = AttributeStyle(plan, static_cast<std::uint8_t>(attribute));
      const int fg = attribute & 0x0F;
      const int bg = (attribute >> 4) & 7;
      ASSERT_GE(style.pair, 1) << attribute;
      ASSERT_LE(style.pair, plan.pairs) << attribute;
      const auto colours = PairColours(plan, style.pair);
      // Light grey on light grey is the combination that can be spared: its text is invisible, so
      // a blank on any pair with background 7 looks the same. The foreground of the pair is
      // therefore not checked.
      if (fg == 7 && bg == 7 && plan.pairs == 63) {
        // The combination without a pair: a blank on light grey.
        EXPECT_TRUE(style.blank);
        EXPECT_EQ(colours.second, 7);
        continue;
      }
      // Bright white is colour 7 in bold, so it needs the same missing pair, but its text can be
      // seen and must not be blanked. Only the background is fixed here; the foreground and bold
      // are left open.
      if (fg == 15 && bg == 7 && plan.pairs == 63) {
        EXPECT_FALSE(style.blank) << "the text stays readable";
        EXPECT_EQ(colours.second, 7);
        continue;
      }
      // Bold carries the brightness bit and the pair the other three. Attribute 0x1E has
      // foreground 14: bold, with 14 & 7 = 6 as ANSI 3, on background 1 as ANSI 4.
      EXPECT_EQ(style.bold, fg >= 8) << attribute;
      EXPECT_FALSE(style.blank) << attribute;
      EXPECT_EQ(colours,
                (std::pair<int, int>{frontend::kDosToAnsi[static_cast<std::size_t>(fg & 7)],
                                     frontend::kDosToAnsi[static_cast<std::size_t>(bg)]}))
          << attribute;
    }
  }
}

TEST(TerminalScreen, DirectColourPairsAreTheVgaPalette) {
  // The standard VGA text palette, by DOS colour number.
  static constexpr std::array<int, 16> kVga = {
      0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
      0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  auto plan = PlanPairs(0x1000000, 0x10000);
  // Set by hand because PlanPairs is given only the two counts. The plan still numbers its pairs
  // over sixteen colours; the flag changes what PairColours returns, from ANSI numbers to 0xRRGGBB
  // values.
  plan.direct = true;
  ASSERT_EQ(plan.depth, frontend::ColourDepth::kSixteen);
  for (int attribute = 0; attribute < 128; ++attribute) {
    const auto style = AttributeStyle(plan, static_cast<std::uint8_t>(attribute));
    const auto [fg, bg] = PairColours(plan, style.pair);
    EXPECT_EQ(fg, kVga[static_cast<std::size_t>(attribute & 0x0F)]) << attribute;
    // No mask is needed for the background, as the loop stops before the blink bit. Attribute 0x1E
    // gives 0xFFFF55 on 0x0000AA.
    EXPECT_EQ(bg, kVga[static_cast<std::size_t>(attribute >> 4)]) << attribute;
    EXPECT_FALSE(style.bold) << attribute;
  }
}

// Where each screen row goes in terminals of every size that shows it: centred in a larger one,
// all 25 rows from 25 lines on, rows 2 to 25 (without the title bar's row) in 24 lines, rows 3 to
// 25 (without the frames' top edges of row 2 too) in 23.
TEST(TerminalScreen, ScreenRowsInTerminalsOfEachSize) {
  using frontend::CentredOrigin;
  using frontend::Origin;
  using frontend::TerminalRow;
  struct Case {
    int lines;
    int columns;
    // In order: the terminal line and column where the shown part starts, counted from 0, and how
    // many screen rows are left out at the top.
    Origin origin;
    int row1;   // terminal row of screen row 1 (-1: not shown)
    int row2;   // of row 2
    int row3;   // of row 3
    int row25;  // of row 25
  };
  const std::vector<Case> cases = {
      {25, 80, {0, 0, 0}, 0, 1, 2, 24},    {24, 80, {0, 0, 1}, -1, 0, 1, 23},
      {24, 132, {0, 26, 1}, -1, 0, 1, 23}, {23, 80, {0, 0, 2}, -1, -1, 0, 22},
      {26, 81, {0, 0, 0}, 0, 1, 2, 24},    {27, 83, {1, 1, 0}, 1, 2, 3, 25},
      {30, 100, {2, 10, 0}, 2, 3, 4, 26},  {60, 240, {17, 80, 0}, 17, 18, 19, 41},
  };
  for (const Case& c : cases) {
    const Origin origin = CentredOrigin(c.lines, c.columns);
    EXPECT_EQ(origin, c.origin) << c.lines << " x " << c.columns;
    EXPECT_EQ(TerminalRow(origin, 1), c.row1) << c.lines;
    EXPECT_EQ(TerminalRow(origin, 2), c.row2) << c.lines;
    EXPECT_EQ(TerminalRow(origin, 3), c.row3) << c.lines;
    EXPECT_EQ(TerminalRow(origin, 25), c.row25) << c.lines;
    EXPECT_LT(TerminalRow(origin, 25), c.lines) << "the last row is inside the terminal";
    // Screen rows count from 1 to 25; numbers on either side get the same -1 as a row that is not
    // shown.
    EXPECT_EQ(TerminalRow(origin, 0), -1);
    EXPECT_EQ(TerminalRow(origin, 26), -1);
  }
  // Every row shown has a terminal row of its own, one after another.
  for (const int lines : {24, 23}) {
    const Origin small = CentredOrigin(lines, 80);
    const int first = 26 - lines;
    for (int row = first; row <= 25; ++row) {
      EXPECT_EQ(TerminalRow(small, row), row - first) << lines;
    }
  }
  EXPECT_EQ(frontend::kMinimumLines, 23);
  EXPECT_EQ(frontend::kMinimumColumns, 80);
}

TEST(TerminalScreen, TheSmallWindowNoticeSaysHowToLeaveInAnyWidth) {
  // Undoes the wrapping with one space between lines, so the wording can be compared without
  // fixing where each width breaks it. A line that kept a space at its end would show up as a
  // double space.
  const auto joined = [](const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    return text;
  };
  for (const int columns : {79, 40, 20, 12}) {
    const std::vector<std::string> lines = frontend::SmallWindowNotice(columns, 22, false);
    for (const std::string& line : lines) {
      EXPECT_LE(static_cast<int>(line.size()), columns) << line;
    }
    EXPECT_EQ(joined(lines), "Please enlarge this window to at least 80 x 23 (it is " +
                                 std::to_string(columns) +
                                 " x 22). Ctrl+C leaves; Esc asks whether to leave.");
    // The way out starts a line of its own, so that it is seen first in a short window.
    bool ownLine = false;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test.
    for (const std::string& line : lines) ownLine = ownLine || line.rfind("Ctrl+C", 0) == 0;
    EXPECT_TRUE(ownLine) << columns;
  }
  // With the last argument true the question replaces the notice altogether; its 36 characters fit
  // one line of 40 columns.
  EXPECT_EQ(frontend::SmallWindowNotice(40, 10, true),
            (std::vector<std::string>{"Are you sure you want to exit? (Y/N)"}));
}

TEST(TerminalScreen, WithoutColoursBackgroundsAreReverseVideo) {
  const auto plan = PlanPairs(0, 0);
  // Light grey on black, the ordinary text attribute, must equal a default-made style, so plain
  // text asks nothing special of a terminal without colours.
  EXPECT_EQ(AttributeStyle(plan, 0x07), frontend::CellStyle{});
  EXPECT_TRUE(AttributeStyle(plan, 0x70).reverse);
  EXPECT_TRUE(AttributeStyle(plan, 0x0F).bold);
  // White on blue: the blue cannot be shown, but reverse video still sets the cell apart from its
  // surroundings.
  EXPECT_TRUE(AttributeStyle(plan, 0x1F).reverse);
  EXPECT_TRUE(AttributeStyle(plan, 0x00).blank) << "black on black shows nothing";
  EXPECT_TRUE(AttributeStyle(plan, 0x87).blink);
}

TEST(TerminalScreen, EveryGlyphIsPrintable) {
  for (int ch = 0; ch < 256; ++ch) {
    const char32_t unicode = frontend::Glyph(static_cast<std::uint8_t>(ch), false);
    // Control codes, DEL and the range 0x80 to 0x9F are ruled out because a terminal may act on
    // them instead of drawing a character, which would upset the layout.
    EXPECT_FALSE(unicode < 0x20 || (unicode >= 0x7F && unicode < 0xA0)) << ch;
    const char32_t ascii = frontend::Glyph(static_cast<std::uint8_t>(ch), true);
    EXPECT_TRUE(ascii >= 0x20 && ascii < 0x7F) << ch;
    // Plain ASCII must pass through both tables unchanged. 0x7F is left out, since as DEL it needs
    // a substitute.
    if (ch >= 0x20 && ch < 0x7F) {
      EXPECT_EQ(ascii, static_cast<char32_t>(ch));
      EXPECT_EQ(unicode, static_cast<char32_t>(ch));
    }
  }
  EXPECT_EQ(frontend::Glyph(0xC9, false), U'\u2554');  // double frame corner
  EXPECT_EQ(frontend::Glyph(0xC9, true), U'+');
  EXPECT_EQ(frontend::Glyph(0xCD, true), U'=');
  EXPECT_EQ(frontend::Glyph(0xBA, true), U'|');
  EXPECT_EQ(frontend::Glyph(0x82, true), U'e');
  EXPECT_EQ(frontend::Glyph(0xFD, true), U'2');
}

TEST(TerminalScreen, GlyphsWiderThanOneColumnGetTheirStandIns) {
  // As in an East Asian locale, where box lines count two columns.
  const auto table = frontend::MakeGlyphTable(
      false, [](char32_t ch) { return ch >= 0x2500 && ch < 0x2600 ? 2 : 1; });
  // The swap is made for each character by its measured width: the box lines count two columns and
  // fall back to ASCII, while the Greek letter below counts one and keeps its Unicode glyph.
  EXPECT_EQ(table[0xCD], U'=');
  EXPECT_EQ(table[0xC9], U'+');
  EXPECT_EQ(table[0xE0], U'\u03B1');
  EXPECT_EQ(table[0x41], U'A');
  EXPECT_EQ(kUnicode[0xCD], U'\u2550');
  EXPECT_EQ(kAscii[0xCD], U'=');
}

// Plays video memory as pairs of bytes, character then attribute, and replaces the terminal's
// escape strings with readable markers, so that an expected string shows which sequences were
// written and in what order.
class FinalScreen : public ::testing::Test {
 protected:
  FinalScreen() {
    // Spaces in 0x07 are what the renderer treats as empty; a test's output then comes only from
    // the cells it puts there.
    for (std::size_t i = 0; i < video_.size(); i += 2) {
      video_[i] = ' ';
      video_[i + 1] = 0x07;
    }
    sgr_.reset = "<0>";
    sgr_.bold = "<B>";
    sgr_.blink = "<K>";
    sgr_.reverse = "<R>";
    for (int c = 0; c < 16; ++c) {
      // The index is the ANSI number, not the DOS one: yellow, DOS 14, appears as <f11>.
      sgr_.foreground[static_cast<std::size_t>(c)] = "<f" + std::to_string(c) + ">";
      sgr_.background[static_cast<std::size_t>(c)] = "<b" + std::to_string(c) + ">";
    }
  }
  void Put(int column, int row, const std::string& text, std::uint8_t attribute) {
    for (std::size_t k = 0; k < text.size(); ++k) {
      // Columns and rows count from 1 and a cell takes two bytes: column 4 of row 1 starts at byte
      // 6. Nothing is clipped, so the caller must keep the text within its row.
      const std::size_t i = (static_cast<std::size_t>(row - 1) * 80 + column - 1 + k) * 2;
      video_[i] = static_cast<std::uint8_t>(text[k]);
      video_[i + 1] = attribute;
    }
  }
  std::array<std::uint8_t, pc::kVideoBytes> video_{};
  frontend::SgrStrings sgr_;
};

TEST_F(FinalScreen, RowsEndAtTheirLastVisibleCellAndColoursChangeOnlyWhenTheyDo) {
  // The two calls share an attribute, so their cells must come out as one run, with a single set
  // of colour markers before "Hi!".
  Put(1, 1, "Hi", 0x1E);
  Put(3, 1, "!", 0x1E);
  Put(4, 1, "  ", 0x10);  // blanks on blue are visible
  // Starting at column 2 leaves an ordinary blank before the text, which must be written to keep
  // the position. Row 2 stays empty but keeps its line end, and the rows after this one are
  // dropped.
  Put(2, 3, "\xC9\xCD", 0x0F);
  const std::string out =
      frontend::RenderFinalScreen(video_, PlanPairs(256, 65536), kUnicode, sgr_);
  EXPECT_EQ(out,
            "<0><f11><b4>Hi!<0><f0><b4>  <0>\r\n"
            "\r\n"
            "<0><f7><b0> <0><f15><b0>\u2554\u2550<0>\r\n");
}

TEST_F(FinalScreen, EightColoursUseBoldAndAsciiStandIns) {
  // 0x8E is blink plus foreground 14 on black. With eight colours, 14 becomes bold and colour 6,
  // ANSI 3, hence <B><K><f3><b0>.
  Put(1, 1, "\xCD", 0x8E);
  const std::string out = frontend::RenderFinalScreen(video_, PlanPairs(8, 64), kAscii, sgr_);
  EXPECT_EQ(out, "<0><B><K><f3><b0>=<0>\r\n");
}

TEST_F(FinalScreen, DirectColourWritesTheVgaPaletteAsRgb) {
  auto plan = PlanPairs(0x1000000, 0x10000);
  plan.direct = true;
  Put(1, 1, "Hi", 0x1E);  // yellow on blue
  Put(3, 1, "!", 0x4C);   // light red on red
  const std::string out = frontend::RenderFinalScreen(video_, plan, kUnicode, sgr_);
  // The colour markers of the fixture are not used here; only its reset is. Light red 0xFF5555 is
  // written as 255;85;85 and red 0xAA0000 as 170;0;0.
  EXPECT_EQ(out,
            "<0>\x1b[38;2;255;255;85m\x1b[48;2;0;0;170mHi"
            "<0>\x1b[38;2;255;85;85m\x1b[48;2;170;0;0m!<0>\r\n");
}

TEST_F(FinalScreen, AnEmptyScreenWritesNothing) {
  EXPECT_EQ(frontend::RenderFinalScreen(video_, PlanPairs(256, 65536), kUnicode, sgr_), "");
  Put(1, 25, "x", 0x07);
  const std::string out = frontend::RenderFinalScreen(video_, PlanPairs(0, 0), kUnicode, sgr_);
  std::string expected;
  // The 24 empty rows above the last one keep their line ends, so the text stays at its height.
  // Without colours the cell gets only the resets around it.
  for (int row = 1; row < 25; ++row) expected += "\r\n";
  EXPECT_EQ(out, expected + "<0>x<0>\r\n");
}

// GNU screen keeps its alternate screen off unless told: its windows (STY, not inside tmux) are
// cleared at the end like terminals without one.
TEST(TerminalScreen, WhereTheAlternateScreenGivesTheShellsScreenBack) {
  struct Case {
    bool described;
    // This and the next field stand for environment values: nullptr is unset, and an empty string
    // must count the same, as the cases with "" show.
    const char* sty;
    const char* tmux;
    bool givesBack;
  } cases[] = {
      {true, nullptr, nullptr, true},
      {false, nullptr, nullptr, false},
      {true, "1234.pts-0.host", nullptr, false},
      {true, "1234.pts-0.host", "", false},
      {true, "", nullptr, true},
      {true, nullptr, "/tmp/tmux-0/default,99,0", true},
      {true, "1234.pts-0.host", "/tmp/tmux-0/default,99,0", true},
      {false, nullptr, "/tmp/tmux-0/default,99,0", false},
  };
  for (const Case& c : cases) {
    // The messages replace a null pointer with "(unset)", because a null char pointer must not be
    // streamed.
    EXPECT_EQ(frontend::AlternateScreenGivesBack(c.described, c.sty, c.tmux), c.givesBack)
        << c.described << " STY=" << (c.sty ? c.sty : "(unset)")
        << " TMUX=" << (c.tmux ? c.tmux : "(unset)");
  }
}

}  // namespace
