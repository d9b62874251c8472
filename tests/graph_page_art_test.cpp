// The character art of the tutor's graph pages: every text readable at several window sizes on
// every layout, the lines of the data in every column, no text over the data, each kind of line
// in glyphs of its own, with colour and without.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_art.h"
#include "frontend/terminal/terminal_screen.h"
#include "platform/graphics.h"
#include "support/art_checks.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "tutor/driver/graphics_registration.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/ui/screen_config.h"

namespace {

using frontend::ArtText;
using testing_support::Dump;
using testing_support::ExpectReadable;
using testing_support::kAscii;
using testing_support::kUnicode;
using testing_support::Utf8;

// A number written in the fixed form ("12.50", "-3.00"), as the pages number grid lines and
// times.
bool IsPlainNumber(const std::string& text) {
  if (text.empty() || text.find('E') != std::string::npos) return false;
  char* end = nullptr;
  std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// A motion as the student typed it: a name for messages, then A, U, V, S and T.
struct MotionValues {
  const char* name;
  const char* a;
  const char* u;
  const char* v;
  const char* s;
  const char* t;
};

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
  static void SetMotion(const MotionValues& m) { SetMotion(m.a, m.u, m.v, m.s, m.t); }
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
void ExpectALineInEveryColumn(const std::vector<frontend::ArtCell>& art,
                              const std::vector<bool>& lettered, int across, int down,
                              int firstColumn, int endColumn, int top, int bottom,
                              std::initializer_list<std::uint8_t> colours) {
  for (int c = firstColumn; c < endColumn; ++c) {
    bool drawn = false;
    bool textThere = false;
    for (int r = top; r <= bottom && r < down; ++r) {
      const frontend::ArtCell& cell = art[CellIndex(r, c, across)];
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
void ExpectTitlesReadUpwards(const std::vector<ArtText>& texts,
                             const std::vector<frontend::ArtCell>& art, int across) {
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

struct PageTexts {
  int number;
  std::vector<std::string> texts;
};
// The texts of each frame of the graph pages; {A}, {V}, {D}: the axis titles of the layout.
const std::vector<std::string> kAccelerationFrame = {
    "Acceleration",
    "versus Time",
    "Time (Seconds)",
    "T=0",
    "5.0E+00",
    "{A}",
    "A=0",
    "2.0E+00",
    "Acceleration is constant",
    "Area between line and zero = change in Velocity"};
const std::vector<std::string> kVelocityFrame = {"Velocity",
                                                 "versus Time",
                                                 "Time (Seconds)",
                                                 "T=0",
                                                 "5.0E+00",
                                                 "{V}",
                                                 "V=0",
                                                 "1.0E+01",
                                                 "Slope = Acceleration",
                                                 "Area between line and zero",
                                                 "= Displacement"};
const std::vector<std::string> kDisplacementFrame = {
    "Displacement", "versus Time", "Time (Seconds)",  "T=0", "5.0E+00", "{D}",
    "S=0",          "2.5E+01",     "Slope = Velocity"};

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The texts of each graph page: its number, then its two frames'.
const std::vector<PageTexts> kPageTexts = {
    {1, Joined({{"Page 1"}, kAccelerationFrame, kVelocityFrame})},
    {2, Joined({{"Page 2"}, kVelocityFrame, kDisplacementFrame})},
};

// The axis titles of each layout (a title of two lines stands in two columns).
struct AxisTitles {
  std::int16_t screen;
  const char* a;
  const char* v;
  const char* d;
};
const std::vector<AxisTitles> kAxisTitles = {
    {1, "Acceleration\n(m/s\xFD)", "Velocity (m/s)", "Displacement\n(metres)"},
    {2, "Acceleration\n(m/s\xFD)", "Velocity (m/s)", "Displacement\n(metres)"},
    {4, "Acceleration (m/s\xFD)", "Velocity (m/s)", "Displacement (metres)"},
};

TEST_F(GraphPageArt, EveryTextOfEveryPageReadsWholeAtEverySize) {
  const std::vector<std::pair<int, int>> sizes = {{80, 25}, {100, 30}, {120, 40},
                                                  {80, 50}, {160, 50}, {200, 60}};
  for (const AxisTitles& layout : kAxisTitles) {
    tutor::ScreenNumber = layout.screen;
    for (const PageTexts& page : kPageTexts) {
      DrawPage(page.number);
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

TEST_F(GraphPageArt, MotionsShowTheirLinesInTheCurvesColourAndSignedLabels) {
  struct Motion {
    MotionValues values;
    std::vector<std::string> labels;  // as the page writes them
  };
  const std::vector<Motion> motions = {
      {{"braking", "-5", "20", "0", "40", "4"}, {"-5.00", "20.00", "V=0", "40.00"}},
      {{"thrown up", "-10", "15", "-25", "-20", "4"}, {"-10.00", "15.00", "-25.00", "-20.00"}},
      {{"falling", "-9.8", "0", "-19.6", "-19.6", "2"}, {"-9.80", "V=0", "-19.60"}},
  };
  const std::vector<std::pair<int, int>> sizes = {{80, 25}, {120, 40}, {160, 50}};
  for (const Motion& m : motions) {
    SetMotion(m.values);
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
          SCOPED_TRACE(std::string(m.values.name) + ", screen " + std::to_string(screen) +
                       ", page " + std::to_string(page) + ", " + std::to_string(across) + " x " +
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
  MotionValues values;
  const char* aLabel;  // the acceleration's label, where its line stands
};
const ClassMotion kClassMotions[] = {
    {{"from rest", "2", "0", "10", "25", "5"}, "2.00"},
    {{"braking to rest", "-5", "20", "0", "40", "4"}, "-5.00"},
    {{"braking past rest", "-5", "20", "-10", "30", "6"}, "-5.00"},
    {{"thrown up", "-10", "15", "-25", "-20", "4"}, "-10.00"},
    {{"dropped", "9.8", "0", "19.6", "19.6", "2"}, "9.80"},
    {{"steady", "0", "5", "5", "20", "4"}, "A=0"},
};

// Frame, grid and data each in glyphs of their own, so that they differ without colour; and
// without colour (or with it) no cell of lines is left blank. Returns the last column of a frame.
int ExpectKindsApartAndVisible(const std::vector<frontend::ArtCell>& art,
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
    SetMotion(m.values);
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
            SCOPED_TRACE(std::string(m.values.name) + ", screen " + std::to_string(screen) +
                         ", page " + std::to_string(page) + ", " + std::to_string(across) + " x " +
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
