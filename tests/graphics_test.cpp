// The graphics library: registration, detection, start and close, lines, clipping, colours,
// text placement, font files and PNG output.
#include "platform/graphics.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "frontend/headless/headless.h"
#include "platform/png_writer.h"
#include "platform/stroked_font.h"
#include "platform/video.h"
#include "support/harness.h"

namespace {

using pc::Adapter;
using Pixels = std::set<std::pair<int, int>>;
using Event = frontend::HeadlessFrontEnd::Event;
namespace gfx = pc::gfx;

// Binary mode keeps CR and LF bytes as they are in the file. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The folders come from macros set by the build, so the tests find the fonts whatever the working
// directory is.
const std::filesystem::path kDataFont = std::filesystem::path(TORVA_SOURCE_DIR) / "data/SMALL.FNT";
const std::filesystem::path kBuiltFont =
    std::filesystem::path(TORVA_BINARY_DIR) / "fonts/SMALL.FNT";

class GraphicsTest : public ::testing::Test {
 protected:
  // Starts graphics on `adapter` with the detected driver and mode.
  void Start(Adapter adapter = Adapter::kVga) {
    // The adapter must be offered before Init, because kDetect asks the front end for it. The
    // assertion below leaves only this helper when it fails; the calling test goes on.
    pc_.FrontEnd().SetAdapter(adapter);
    gfx::Init(gfx::kDetect, 0, "");
    ASSERT_TRUE(gfx::IsGraphicsMode());
  }
  // Registration returns the font's number, or a negative error code. A test that uses stroked
  // fonts calls this before SetTextStyle, which otherwise looks for a font file in the working
  // directory.
  static void RegisterFonts() {
    for (auto f : {gfx::LinkedFont::kGothic, gfx::LinkedFont::kSansSerif, gfx::LinkedFont::kSmall,
                   gfx::LinkedFont::kTriplex}) {
      ASSERT_GE(gfx::RegisterLinkedFont(f), 0);
    }
  }
  // Collects the coordinates of the pixels whose colour number is not 0, so a changed background
  // colour does not count as lit. The set is ordered by x and then y, which puts the leftmost
  // pixel first.
  static Pixels Lit() {
    const auto& s = pc::Graphics();
    Pixels lit;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.Pixel(x, y) != 0) lit.insert({x, y});
      }
    }
    return lit;
  }
  // Zeroes the pixels only. The pen, the text style and the list of drawn texts stay, which is why
  // tests that draw several texts look at texts.back().
  static void Clear() {
    auto& fb = pc::Graphics().framebuffer;
    std::fill(fb.begin(), fb.end(), 0);
  }
  // The pixels of one line drawn alone in the current pen.
  static Pixels LineAlone(int x1, int y1, int x2, int y2) {
    Clear();
    gfx::Line(x1, y1, x2, y2);
    return Lit();
  }

  testing_support::HeadlessPc pc_;
};

TEST_F(GraphicsTest, LinkedItemsRegisterAndAnInjectedFaultIsReported) {
  const std::pair<gfx::LinkedDriver, int> drivers[] = {
      {gfx::LinkedDriver::kAttDriver, gfx::kAtt},
      {gfx::LinkedDriver::kCgaDriver, gfx::kCga},
      {gfx::LinkedDriver::kEgaVgaDriver, gfx::kEga},
      {gfx::LinkedDriver::kHercDriver, gfx::kHercules},
      {gfx::LinkedDriver::kPc3270Driver, gfx::kPc3270}};
  // The driver shared by EGA and VGA reports itself under the number of the EGA.
  for (const auto& [driver, number] : drivers) EXPECT_EQ(gfx::RegisterLinkedDriver(driver), number);
  const std::pair<gfx::LinkedFont, int> fonts[] = {
      {gfx::LinkedFont::kGothic, gfx::kGothicFont},
      {gfx::LinkedFont::kSansSerif, gfx::kSansSerifFont},
      {gfx::LinkedFont::kSmall, gfx::kSmallFont},
      {gfx::LinkedFont::kTriplex, gfx::kTriplexFont}};
  for (const auto& [font, number] : fonts) EXPECT_EQ(gfx::RegisterLinkedFont(font), number);
  EXPECT_EQ(gfx::GraphResult(), gfx::kOk);

  // The fault is tied to this one item. The registration that follows hands the code back twice,
  // as its return value and through GraphResult.
  gfx::FailRegistration(gfx::LinkedFont::kSmall, gfx::kInvalidFontFile);
  EXPECT_EQ(gfx::RegisterLinkedFont(gfx::LinkedFont::kSmall), gfx::kInvalidFontFile);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidFontFile);
  EXPECT_EQ(gfx::GraphResult(), gfx::kOk) << "reading the result resets it";
  gfx::FailRegistration(gfx::LinkedDriver::kHercDriver, gfx::kInvalidDriverData);
  EXPECT_EQ(gfx::RegisterLinkedDriver(gfx::LinkedDriver::kHercDriver), gfx::kInvalidDriverData);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidDriverData);
  // The fault set for the Hercules driver leaves the other drivers alone.
  EXPECT_EQ(gfx::RegisterLinkedDriver(gfx::LinkedDriver::kCgaDriver), gfx::kCga);

  std::set<std::string> messages;
  // The error codes lie below kOk, so the loop counts upwards. The set drops repeated texts, so
  // two codes sharing a message would lower the count.
  for (int code = gfx::kInvalidArgument; code <= gfx::kOk; ++code) {
    messages.insert(gfx::GraphErrorMessage(code));
  }
  EXPECT_EQ(messages.size(), 10U) << "every code has a message of its own";
  EXPECT_EQ(messages.count(""), 0U);
}

TEST_F(GraphicsTest, DetectionFindsTheHighestModeOfTheOfferedAdapter) {
  struct Case {
    Adapter adapter;
    int driver, mode, width, height, colours;
  };
  const Case cases[] = {{Adapter::kCga, gfx::kCga, 4, 640, 200, 2},
                        {Adapter::kEga, gfx::kEga, 1, 640, 350, 16},
                        {Adapter::kVga, gfx::kVga, 2, 640, 480, 16},
                        {Adapter::kHercules, gfx::kHercules, 0, 720, 348, 2},
                        {Adapter::kAtt, gfx::kAtt, 5, 640, 400, 2},
                        {Adapter::kPc3270, gfx::kPc3270, 0, 720, 350, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    pc_.FrontEnd().SetAdapter(c.adapter);
    // -1 is not among the expected modes, so a Detect that left the mode unwritten would show.
    int driver = 0, mode = -1;
    gfx::Detect(driver, mode);
    EXPECT_EQ(driver, c.driver);
    EXPECT_EQ(mode, c.mode);
    // Detect only reports, while Init with kDetect looks again and starts what it finds. Both have
    // to arrive at the same driver and mode.
    gfx::Init(gfx::kDetect, 0, "");
    EXPECT_EQ(gfx::GraphResult(), gfx::kOk);
    const auto& s = pc::Graphics();
    EXPECT_TRUE(s.graphicsMode);
    EXPECT_EQ(std::make_tuple(s.driver, s.mode, s.width, s.height, s.colours),
              std::make_tuple(c.driver, c.mode, c.width, c.height, c.colours));
    // One entry for each pixel, whatever the number of colours: the 2-colour CGA mode has 640 *
    // 200 = 128000 of them.
    EXPECT_EQ(s.framebuffer.size(), static_cast<std::size_t>(c.width * c.height));
    gfx::Close();
  }
}

TEST_F(GraphicsTest, TheTallVgaModeIsThereButNeverDetected) {
  pc_.FrontEnd().SetAdapter(Adapter::kVga);
  // Mode 3 is above the detected mode 2, so it has to be asked for by number.
  gfx::Init(gfx::kVga, 3, "");
  EXPECT_EQ(gfx::GraphResult(), gfx::kOk);
  EXPECT_EQ(std::make_tuple(pc::Graphics().width, pc::Graphics().height, pc::Graphics().colours),
            std::make_tuple(640, 600, 16));
  // Mode 4 is one past the last. Init has to check it before touching the running page, which is
  // still the 600-row one afterwards.
  gfx::Init(gfx::kVga, 4, "");
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidMode);
  EXPECT_EQ(pc::Graphics().height, 600) << "a refused mode changes nothing";
  int driver = 0, mode = -1;
  gfx::Detect(driver, mode);
  EXPECT_EQ(mode, 2);
}

TEST_F(GraphicsTest, EveryPixelKeepsTheInkItWasSetInLast) {
  Start();
  using gfx::Ink;
  EXPECT_EQ(pc::Graphics().inks.size(), pc::Graphics().framebuffer.size());
  // The ink is a label kept beside the colour of each pixel. Three different inks are used so that
  // every check below can tell which call wrote the pixel.
  gfx::SetInk(Ink::kGrid);
  gfx::Line(10, 20, 60, 20);
  gfx::SetInk(Ink::kData);
  gfx::SetLineStyle(gfx::kSolidLine, 0, gfx::kThickWidth);
  gfx::Line(30, 10, 30, 30);  // crosses the grid line at (30, 20)
  gfx::SetInk(Ink::kMark);
  gfx::PutPixel(100, 100, 11);
  gfx::OutText(200, 200, "ink");
  const pc::GraphicsState& g = pc::Graphics();
  EXPECT_EQ(g.InkAt(15, 20), Ink::kGrid);
  // The thick line at x = 30 covers columns 29 to 31, so all three pixels of the grid line under
  // it change their ink.
  for (const int x : {29, 30, 31}) EXPECT_EQ(g.InkAt(x, 20), Ink::kData) << "drawn last";
  EXPECT_EQ(g.InkAt(30, 10), Ink::kData);
  EXPECT_EQ(g.InkAt(100, 100), Ink::kMark);
  EXPECT_EQ(g.InkAt(99, 100), Ink::kPlain) << "nothing drawn there";
  // Column -1 and column 640 lie just outside the page; asking for them gives kPlain and reads
  // nothing beyond the array.
  EXPECT_EQ(g.InkAt(-1, 5), Ink::kPlain);
  EXPECT_EQ(g.InkAt(640, 5), Ink::kPlain);
  int marked = 0;  // the text's strokes in the ink of the time
  for (int y = 200; y < 215; ++y) {
    // Counts the pixels that are both lit and marked. The three 8 x 8 characters fill columns 200
    // to 223 and rows 200 to 207, well inside the area searched.
    for (int x = 200; x < 230; ++x) marked += g.Pixel(x, y) != 0 && g.InkAt(x, y) == Ink::kMark;
  }
  EXPECT_GT(marked, 5);
  // A new mode starts plain; outside graphics mode the ink is not changed.
  Start();
  EXPECT_EQ(pc::Graphics().ink, Ink::kPlain);
  EXPECT_EQ(pc::Graphics().InkAt(15, 20), Ink::kPlain);
  gfx::Close();
  gfx::SetInk(Ink::kData);
  EXPECT_EQ(pc::Graphics().ink, Ink::kPlain);
  EXPECT_EQ(gfx::GraphResult(), gfx::kNotStarted);
}

TEST_F(GraphicsTest, WithoutAnAdapterGraphicsDoesNotStartAndDrawingDoesNothing) {
  // Mode 7 is a value that Detect must overwrite with 0 even though it finds nothing.
  int driver = 0, mode = 7;
  gfx::Detect(driver, mode);
  EXPECT_EQ(driver, gfx::kNotDetected);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(gfx::GraphResult(), gfx::kNotDetected);

  gfx::Init(gfx::kDetect, 0, "");
  EXPECT_EQ(gfx::GraphResult(), gfx::kNotDetected);
  gfx::Init(gfx::kVga, 2, "");  // an explicit driver needs an adapter as well
  EXPECT_EQ(gfx::GraphResult(), gfx::kNotDetected);
  EXPECT_FALSE(gfx::IsGraphicsMode());

  // These calls are made as if graphics had started. They must leave no pixel and no text record,
  // and report kNotStarted.
  gfx::SetColour(14);
  gfx::Line(0, 0, 100, 100);
  gfx::OutText(10, 10, "Page 1");
  gfx::PutPixel(1, 1, 15);
  EXPECT_EQ(gfx::GraphResult(), gfx::kNotStarted);
  EXPECT_TRUE(pc::Graphics().framebuffer.empty());
  EXPECT_TRUE(pc::Graphics().texts.empty());
  // Close without a start must not send kGraphicsOff, or the event list would not be empty.
  gfx::Close();
  EXPECT_TRUE(pc_.FrontEnd().Events().empty()) << "nothing reached the front end";

  // No front end at all counts as no adapter.
  pc::AttachFrontEnd(nullptr);
  gfx::Detect(driver, mode);
  EXPECT_EQ(driver, gfx::kNotDetected);
  // The fixture's front end is put back so that it is attached again when the test ends.
  pc::AttachFrontEnd(&pc_.FrontEnd());
}

TEST_F(GraphicsTest, InvalidDriverOrModeLeavesTextMode) {
  pc_.FrontEnd().SetAdapter(Adapter::kVga);
  gfx::Init(9, 0, "");
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidDriver);
  // The EGA has modes 0 and 1, so 2 is the first number past its range; -1 below tests the other
  // side.
  gfx::Init(gfx::kEga, 2, "");
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidMode);
  gfx::Init(gfx::kCga, -1, "");
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidMode);
  EXPECT_FALSE(gfx::IsGraphicsMode());
  gfx::Init(gfx::kCga, 0, "");  // an explicit driver shows on any adapter offered
  EXPECT_EQ(gfx::GraphResult(), gfx::kOk);
  EXPECT_EQ(pc::Graphics().width, 320);
}

TEST_F(GraphicsTest, StartAndCloseCycleClearsTheTextScreen) {
  // The first and last cells of the 80 x 25 screen, with attributes other than 0x07, so that
  // clearing has to change both the character and the attribute.
  pc::PutCell(1, 1, 'X', 0x1E);
  pc::PutCell(80, 25, 'Y', 0x4F);
  Start();
  // Colour, line style and text style are all moved away from their defaults here, so that the
  // reset made by the second start can be seen.
  gfx::SetColour(4);
  gfx::SetLineStyle(gfx::kDashedLine, 0, gfx::kThickWidth);
  gfx::SetTextStyle(gfx::kDefaultFont, gfx::kVertical, 3);
  gfx::OutText(5, 5, "A");
  EXPECT_EQ(pc::CellChar(1, 1), 'X') << "text memory is kept while graphics is on";

  gfx::Close();
  EXPECT_FALSE(gfx::IsGraphicsMode());
  for (auto [column, row] : {std::pair{1, 1}, std::pair{80, 25}}) {
    EXPECT_EQ(pc::CellChar(column, row), ' ');
    EXPECT_EQ(pc::CellAttribute(column, row), 0x07);
  }
  EXPECT_EQ(pc::Graphics().texts.size(), 1U) << "the last page stays readable after Close";
  gfx::Close();  // nothing happens a second time

  // A new start resets the drawing state and the page.
  gfx::Init(gfx::kDetect, 0, "");
  const auto& s = pc::Graphics();
  EXPECT_EQ(s.drawColour, 15);
  EXPECT_EQ(
      std::make_tuple(s.lineStyle, s.thickness, s.font, s.direction, s.size),
      std::make_tuple(gfx::kSolidLine, gfx::kNormalWidth, gfx::kDefaultFont, gfx::kHorizontal, 1));
  EXPECT_TRUE(s.texts.empty());
  EXPECT_TRUE(Lit().empty());
  gfx::Close();

  // Two starts and three calls of Close make exactly two pairs of events, so the repeated Close
  // sent none.
  const std::vector<Event> expected = {{Event::Kind::kGraphicsOn, 0},
                                       {Event::Kind::kGraphicsOff, 0},
                                       {Event::Kind::kGraphicsOn, 0},
                                       {Event::Kind::kGraphicsOff, 0}};
  EXPECT_EQ(pc_.FrontEnd().Events(), expected);
}

TEST_F(GraphicsTest, ThinLinesHitExactlyTheRoundedPixels) {
  Start();
  struct Case {
    int x1, y1, x2, y2;
    Pixels pixels;
  };
  // Worked example for the shallow line: at x = 2 the height is 0.8, which rounds to row 1, and at
  // x = 3 it is 1.2, also row 1. The steep line does the same with x and y exchanged.
  const Case cases[] = {
      {2, 5, 6, 5, {{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}}},
      {7, 9, 7, 6, {{7, 6}, {7, 7}, {7, 8}, {7, 9}}},
      {10, 10, 13, 13, {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
      {20, 20, 23, 17, {{20, 20}, {21, 19}, {22, 18}, {23, 17}}},
      // Shallow: y = 0.4 x, rounded.
      {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      // Steep: x = 0.4 y, rounded.
      {30, 30, 32, 35, {{30, 30}, {30, 31}, {31, 32}, {31, 33}, {32, 34}, {32, 35}}},
      // Ties (y = 0.5 x) round away from the lower end.
      {40, 0, 44, 2, {{40, 0}, {41, 1}, {42, 1}, {43, 2}, {44, 2}}},
      {50, 50, 50, 50, {{50, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
    EXPECT_EQ(LineAlone(c.x1, c.y1, c.x2, c.y2), c.pixels);
    // Ties make the order matter. Counted from (44, 2), column 41 is 1.5 rows away, and rounding
    // that away from the start would give row 0 instead of 1. The line must therefore be worked
    // out from the same end in both orders.
    EXPECT_EQ(LineAlone(c.x2, c.y2, c.x1, c.y1), c.pixels) << "the order of the points";
  }
}

TEST_F(GraphicsTest, ThickLinesAreCentredAndPatternsFollowTheMajorAxis) {
  Start();
  gfx::SetLineStyle(gfx::kSolidLine, 0, gfx::kThickWidth);
  Pixels horizontal, vertical, diagonal;
  // The thick line adds one pixel on each side across its direction and does not grow at its ends,
  // so columns 10 to 14 stay the limits.
  for (int x = 10; x <= 14; ++x) {
    for (int d = -1; d <= 1; ++d) horizontal.insert({x, 20 + d});
  }
  for (int y = 10; y <= 14; ++y) {
    for (int d = -1; d <= 1; ++d) vertical.insert({30 + d, y});
  }
  for (int k = 0; k <= 3; ++k) {
    // At 45 degrees neither axis is longer. x then counts as the major one, and the extra pixels
    // lie above and below.
    for (int d = -1; d <= 1; ++d) diagonal.insert({40 + k, 40 + k + d});
  }
  EXPECT_EQ(LineAlone(10, 20, 14, 20), horizontal);
  EXPECT_EQ(LineAlone(30, 14, 30, 10), vertical);
  EXPECT_EQ(LineAlone(40, 40, 43, 43), diagonal);

  // Bits 0 and 15 are set, so the first and last pixel of each 16 are lit. The line is drawn from
  // 40 down to 0, yet the pattern counts from the lower end: counted from 40 it would light 40,
  // 25, 24, 9 and 8.
  gfx::SetLineStyle(gfx::kUserLine, 0x8001, gfx::kNormalWidth);
  EXPECT_EQ(LineAlone(40, 3, 0, 3), (Pixels{{0, 3}, {15, 3}, {16, 3}, {31, 3}, {32, 3}}));
  gfx::SetLineStyle(gfx::kDottedLine, 0x8001, gfx::kNormalWidth);  // the pattern is ignored
  // The dotted style lights two pixels and skips two. The user pattern passed with it would have
  // lit only (0, 0) in this stretch.
  EXPECT_EQ(LineAlone(0, 0, 0, 5), (Pixels{{0, 0}, {0, 1}, {0, 4}, {0, 5}}));

  gfx::SetLineStyle(5, 0, gfx::kNormalWidth);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidArgument);
  // Only the normal and thick widths, 1 and 3, are accepted, so the 2 between them is refused.
  gfx::SetLineStyle(gfx::kSolidLine, 0, 2);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidArgument);
  EXPECT_EQ(pc::Graphics().lineStyle, gfx::kDottedLine) << "a refused style changes nothing";
}

TEST_F(GraphicsTest, EverythingOffTheFramebufferIsClipped) {
  Start();  // 640 x 480
  Pixels row;
  for (int x = 0; x < 640; ++x) row.insert({x, 5});
  // Two thousand million pixels long, of which the 640 on the page must all be lit.
  EXPECT_EQ(LineAlone(-1000000000, 5, 1000000000, 5), row);

  const Pixels corner = LineAlone(-10, -10, 10, 10);
  // Of the points -10 to 10 on the diagonal, 0 to 10 are on the page, which makes 11.
  EXPECT_EQ(corner.size(), 11U);
  EXPECT_EQ(*corner.begin(), std::make_pair(0, 0));

  // The distance between these ends does not fit in an int, so the clipping needs wider
  // arithmetic. The part left is the diagonal from (0, 0) to (479, 479), as the page has 480 rows.
  const Pixels extreme = LineAlone(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(extreme.size(), 480U);
  for (const auto& [x, y] : extreme) EXPECT_EQ(x, y);

  gfx::SetLineStyle(gfx::kSolidLine, 0, gfx::kThickWidth);
  // Rows -1, 0 and 1 are covered and the first is cut off, leaving 2 * 640 = 1280 pixels.
  EXPECT_EQ(LineAlone(0, 0, 639, 0).size(), 2U * 640) << "the row above the top is clipped";
  EXPECT_TRUE(LineAlone(-50, -50, -5, -20).empty());
  EXPECT_TRUE(LineAlone(700, 0, 700, 479).empty());

  Clear();
  // The first four points lie one step outside each edge. In a buffer stored row by row, an
  // unchecked (640, 0) would land on (0, 1).
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{640, 0}, std::pair{0, 480}, std::pair{0, -1},
                      std::pair{INT_MAX, INT_MIN}}) {
    gfx::PutPixel(x, y, 15);
  }
  gfx::SetTextStyle(gfx::kDefaultFont, gfx::kHorizontal, 10);
  // At size 10 a character is 80 pixels square, so the text reaches column 840 and row 530 and is
  // cut at the right and the bottom. The next text starts so near INT_MAX that adding its size
  // would overflow.
  gfx::OutText(600, 450, "WWW");
  gfx::OutText(INT_MAX - 10, INT_MAX - 10, "W");
  const Pixels lit = Lit();
  EXPECT_FALSE(lit.empty());
  // Nothing may wrap round to the left or the top of the page.
  for (const auto& [x, y] : lit) EXPECT_TRUE(x >= 600 && y >= 450);
}

TEST_F(GraphicsTest, ColoursFollowWhatTheModeCanShow) {
  struct Case {
    Adapter adapter;
    int driver, mode;  // kDetect: detected
    int asked;
    std::uint8_t shown;
  };
  // In 16-colour modes numbers outside 0 to 15 show as 15. In 2-colour modes the non-zero numbers
  // tried show as 15. The four-colour CGA modes have their own sets: 2 shows as 12 in mode 0, 1
  // shows as 2 in mode 2, and 9, being too large, shows as 7 in mode 3.
  const Case cases[] = {
      {Adapter::kVga, gfx::kDetect, 0, 14, 14}, {Adapter::kVga, gfx::kDetect, 0, 9, 9},
      {Adapter::kVga, gfx::kDetect, 0, 20, 15}, {Adapter::kVga, gfx::kDetect, 0, -3, 15},
      {Adapter::kEga, gfx::kDetect, 0, 4, 4},   {Adapter::kCga, gfx::kDetect, 0, 14, 15},
      {Adapter::kCga, gfx::kDetect, 0, 1, 15},  {Adapter::kHercules, gfx::kDetect, 0, 4, 15},
      {Adapter::kCga, gfx::kCga, 0, 2, 12},     {Adapter::kCga, gfx::kCga, 1, 3, 15},
      {Adapter::kCga, gfx::kCga, 2, 1, 2},      {Adapter::kCga, gfx::kCga, 3, 9, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "driver " << c.driver << " mode " << c.mode << " colour " << c.asked);
    pc_.FrontEnd().SetAdapter(c.adapter);
    gfx::Init(c.driver, c.mode, "");
    gfx::SetColour(c.asked);
    gfx::Line(0, 0, 3, 0);
    // PutPixel takes its own colour and does not use the pen's, so the mapping has to hold on both
    // paths.
    gfx::PutPixel(5, 5, c.asked);
    EXPECT_EQ(pc::Graphics().Pixel(2, 0), c.shown);
    EXPECT_EQ(pc::Graphics().Pixel(5, 5), c.shown);
    // Colour 0 must erase in every mode tried, whatever the mode makes of other numbers.
    gfx::SetColour(0);
    gfx::Line(0, 0, 3, 0);
    EXPECT_EQ(pc::Graphics().Pixel(2, 0), 0);
    gfx::Close();
  }
}

TEST_F(GraphicsTest, BackgroundColourShowsAsPaletteEntryZero) {
  Start(Adapter::kEga);
  const auto before = pc::Graphics().generation;
  gfx::SetBackgroundColour(1);
  // No pixel changes, but the picture does, so the generation number must still grow.
  EXPECT_GT(pc::Graphics().generation, before);
  EXPECT_EQ(pc::Graphics().Palette()[0], pc::kDosPalette[1]);
  EXPECT_EQ(pc::Graphics().Palette()[14], pc::kDosPalette[14]);
  // 16 is the first number outside the palette; the background set before is kept.
  gfx::SetBackgroundColour(16);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidArgument);
  EXPECT_EQ(pc::Graphics().background, 1);

  Start(Adapter::kHercules);
  gfx::SetBackgroundColour(4);
  EXPECT_EQ(pc::Graphics().Palette()[0], pc::kDosPalette[0]) << "a 2-colour mode stays black";
}

TEST_F(GraphicsTest, HorizontalTextStartsAtItsTopLeftCorner) {
  RegisterFonts();
  Start();
  gfx::SetColour(14);
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kHorizontal, 5);
  gfx::OutText(30, 20, "Do you have a...");
  ASSERT_EQ(pc::Graphics().texts.size(), 1U);
  const pc::DrawnText& t = pc::Graphics().texts[0];
  // The record keeps the text as it was asked for: its position, the small font as 2, horizontal
  // as 0, the size and the colour.
  EXPECT_EQ(std::make_tuple(t.x, t.y, t.text, t.font, t.direction, t.size, t.colour),
            std::make_tuple(30, 20, std::string("Do you have a..."), 2, 0, 5, std::uint8_t{14}));
  // The box of a stroked font is one pixel larger each way than the measured text, so that a
  // stroke ending exactly at the measured width still lies inside.
  EXPECT_EQ(t.box, (pc::PixelBox{30, 20, gfx::TextWidth(t.text) + 1, gfx::TextHeight(t.text) + 1}));

  const Pixels lit = Lit();
  ASSERT_FALSE(lit.empty());
  // The extremes start at the opposite ends of the int range, so the first lit pixel replaces
  // them.
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN;
  for (const auto& [x, y] : lit) {
    EXPECT_TRUE(t.box.Contains(x, y)) << x << "," << y;
    EXPECT_EQ(pc::Graphics().Pixel(x, y), 14);
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
  }
  // The limits here and below leave a few pixels of play, since the exact edge depends on how the
  // strokes are shaped and scaled.
  EXPECT_LE(minX, 30 + 3) << "the D starts at the left edge";
  EXPECT_GE(minY, 20 + 1) << "the cell's top is row 20, caps are a little lower";
  EXPECT_LE(minY, 20 + 3);
  EXPECT_GT(maxX, 30 + t.box.width - 12) << "the dots end the text";

  gfx::SetTextStyle(gfx::kDefaultFont, gfx::kHorizontal, 2);
  gfx::OutText(100, 300, "Hi");
  // The bitmap font's box is exact: two characters of 8 pixels at size 2 are 32 wide and 16 high.
  EXPECT_EQ(pc::Graphics().texts.back().box, (pc::PixelBox{100, 300, 32, 16}));
}

TEST_F(GraphicsTest, VerticalTextReadsUpwardsFromTheBottomOfItsBox) {
  RegisterFonts();
  Start();
  // Box of the vertical text: right of x by the cell height, down from y by the length.
  const auto drawAlone = [&](int font, std::string_view text) {
    Clear();
    gfx::SetTextStyle(font, gfx::kVertical, 5);
    gfx::OutText(20, 40, text);
    const pc::PixelBox box = pc::Graphics().texts.back().box;
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.top, 40);
    const Pixels lit = Lit();
    EXPECT_FALSE(lit.empty());
    for (const auto& [x, y] : lit) EXPECT_TRUE(box.Contains(x, y)) << text << " " << x << "," << y;
    return std::make_pair(box, lit);
  };
  // One stroked and one bitmap font, so that both ways of drawing are turned alike.
  for (int font : {gfx::kSmallFont, gfx::kDefaultFont}) {
    SCOPED_TRACE(font);
    // The spaces give the box the length of three characters while only one has ink, so the place
    // of the ink shows which end the text starts from. y grows downwards, hence a larger y is
    // lower.
    const auto [box, first] = drawAlone(font, "I  ");
    EXPECT_GT(box.height, box.width);
    const int middle = box.top + box.height / 2;
    for (const auto& [x, y] : first) EXPECT_GT(y, middle) << "the first character is lowest";
    const auto [box2, last] = drawAlone(font, "  I");
    for (const auto& [x, y] : last) EXPECT_LT(y, box2.top + box2.height / 2);

    // A quarter turn anticlockwise: the T's bar faces the left edge of the box.
    const auto [box3, tee] = drawAlone(font, "T");
    // Counts the lit pixels in each column. After the turn the T's bar runs along one column and
    // its stem crosses many, so the fullest column is the bar.
    std::map<int, int> perColumn;
    for (const auto& [x, y] : tee) ++perColumn[x];
    const auto bar = std::max_element(perColumn.begin(), perColumn.end(),
                                      [](auto a, auto b) { return a.second < b.second; });
    EXPECT_LT(bar->first, box3.left + box3.width / 2);
  }
}

// The sizes the tutor's pages rely on.
TEST_F(GraphicsTest, TextSizesFitTheGraphLayout) {
  RegisterFonts();
  Start();
  // TextWidth measures along the text even when it is drawn vertically, so it is compared with the
  // height of the frame.
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kVertical, 5);
  EXPECT_LE(gfx::TextWidth("Displacement (metres)"), 120) << "EGA frame height";
  EXPECT_LE(gfx::TextWidth("Accel  "), 60) << "CGA frame height";
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kVertical, 6);
  EXPECT_LE(gfx::TextWidth("Displacement (metres)"), 150) << "VGA frame height";
  EXPECT_LE(gfx::TextHeight("A"), 20) << "the title column left of the labels";
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kHorizontal, 6);
  // The caption starts at column 510 and has the 130 pixels to the right edge.
  EXPECT_LE(gfx::TextWidth("Time (Seconds)"), 640 - 510);
  gfx::SetTextStyle(gfx::kTriplexFont, gfx::kHorizontal, 2);
  EXPECT_LT(gfx::TextWidth("Displacement"), 110) << "before \"  versus Time\"";
  gfx::SetTextStyle(gfx::kTriplexFont, gfx::kHorizontal, 1);
  EXPECT_LE(gfx::TextHeight("Velocity"), 14) << "above the CGA frame";

  // Label characters are drawn one by one 8 pixels apart: their ink must not overlap.
  for (int size : {5, 6}) {
    gfx::SetTextStyle(gfx::kSmallFont, gfx::kHorizontal, size);
    // The signs, digits, point and E of a number label, drawn with the same 8-pixel step.
    const std::string label = "9.8E+00-1.3E-07";
    Pixels earlier;
    for (std::size_t i = 0; i < label.size(); ++i) {
      // The page is cleared before each character so that Lit returns this one alone; insert
      // reports false when an earlier character already used the pixel.
      Clear();
      gfx::OutText(100 + 8 * static_cast<int>(i), 100, label.substr(i, 1));
      for (const auto& p : Lit()) {
        EXPECT_TRUE(earlier.insert(p).second) << label[i] << " at size " << size;
      }
    }
  }
}

TEST_F(GraphicsTest, TextStyleErrorsAndFontsLoadedFromTheWorkingDirectory) {
  testing_support::ScratchFolder folder;
  // The fonts are deliberately not registered, so SetTextStyle has to turn to the font files.
  Start();
  gfx::SetTextStyle(7, gfx::kHorizontal, 4);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidFontNumber);
  gfx::SetTextStyle(gfx::kDefaultFont, 2, 4);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidArgument);
  // Both refused calls asked for size 4, so the 1 shows that nothing was taken over in part.
  EXPECT_EQ(pc::Graphics().size, 1) << "a refused style changes nothing";

  // Neither registered nor in the folder: the bitmap font at size 1 stands in.
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kVertical, 5);
  EXPECT_EQ(gfx::GraphResult(), gfx::kFontNotFound);
  // The replacement keeps the direction asked for but not the size 5.
  EXPECT_EQ(std::make_tuple(pc::Graphics().font, pc::Graphics().direction, pc::Graphics().size),
            std::make_tuple(gfx::kDefaultFont, gfx::kVertical, 1));

  // The header is right but the cell and the glyphs are missing. Such a file is reported as
  // invalid, not as absent, and the bitmap font is used again.
  folder.Write("triplex.fnt", "TORVA-FONT 1\nname Broken\n");
  gfx::SetTextStyle(gfx::kTriplexFont, gfx::kHorizontal, 2);
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidFontFile);
  EXPECT_EQ(pc::Graphics().font, gfx::kDefaultFont);

  // The file is found whatever the case of its name and draws like the linked font.
  folder.Write("small.fnt", ReadAll(kDataFont));
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kHorizontal, 5);
  EXPECT_EQ(gfx::GraphResult(), gfx::kOk);
  gfx::OutText(30, 50, "1. Hercules Screen");
  const Pixels fromFile = Lit();
  ASSERT_FALSE(fromFile.empty());

  // Drops the font loaded from the file, so that the second drawing can only come from the linked
  // one.
  pc::ResetGraphics();
  RegisterFonts();
  Start();
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kHorizontal, 5);
  gfx::OutText(30, 50, "1. Hercules Screen");
  EXPECT_EQ(Lit(), fromFile);
}

TEST(FontFile, TheCommittedCopyMatchesTheGeneratedFontAndParsesLikeTheLinkedOne) {
  const std::string committed = ReadAll(kDataFont);
  EXPECT_EQ(committed, ReadAll(kBuiltFont)) << "data/SMALL.FNT is out of date";
  const auto parsed = pc::ReadFontFile(kDataFont.string());
  // Checked first because the comparisons below dereference both the parsed font and the pointer.
  ASSERT_TRUE(parsed.has_value());
  ASSERT_NE(pc::LinkedFontData(gfx::kSmallFont), nullptr);
  EXPECT_EQ(*parsed, *pc::LinkedFontData(gfx::kSmallFont));
  EXPECT_EQ(parsed->name, "Small");
  // The stroked fonts have consecutive numbers from Triplex to Gothic, so a loop reaches each of
  // them.
  for (int font = gfx::kTriplexFont; font <= gfx::kGothicFont; ++font) {
    EXPECT_NE(pc::LinkedFontData(font), nullptr) << font;
  }
  // A CR LF copy without the last line end reads the same.
  std::string dos;
  for (char c : committed) dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Takes off the final CR and LF. This relies on the committed file ending with a line end;
  // otherwise it would cut into the last record.
  dos.resize(dos.size() - 2);
  EXPECT_EQ(pc::ParseFont(dos), parsed);
}

TEST(FontFile, TheSuperscriptTwoIsASmallTwoStandingAtTheTopOfTheDigits) {
  for (int font = gfx::kTriplexFont; font <= gfx::kGothicFont; ++font) {
    SCOPED_TRACE(font);
    const pc::StrokeFont* f = pc::LinkedFontData(font);
    ASSERT_NE(f, nullptr);
    const pc::StrokeGlyph& two = f->Glyph('2');
    const pc::StrokeGlyph& super = f->Glyph(0xFD);
    // An equal number of strokes fits a reduced copy of the ordinary 2.
    ASSERT_EQ(super.strokes.size(), two.strokes.size());
    const auto bounds = [](const pc::StrokeGlyph& g) {
      // The starting values lie outside the font's coordinate range of -128 to 127. y grows
      // downwards, so the top is the smallest y.
      int top = 1000;
      int bottom = -1000;
      for (const auto& stroke : g.strokes) {
        for (const pc::FontPoint& p : stroke) {
          top = std::min(top, p.y);
          bottom = std::max(bottom, p.y);
        }
      }
      return std::pair{top, bottom};
    };
    const auto [twoTop, twoBottom] = bounds(two);
    const auto [superTop, superBottom] = bounds(super);
    EXPECT_EQ(superTop, twoTop);
    // 3/5 of the height and of the advance, within a unit of rounding.
    EXPECT_NEAR(superBottom - superTop, (twoBottom - twoTop) * 3 / 5.0, 1);
    EXPECT_NEAR(super.Advance(), two.Advance() * 3 / 5.0, 1);
    // With equal tops, 3/5 of the height ends a little below the middle, so 3 units are allowed. A
    // 2 that is 20 units high has its middle at 10 and a superscript ending at 12.
    EXPECT_LT(superBottom, (twoTop + twoBottom) / 2 + 3) << "it stands in the upper half";
    EXPECT_NE(f->Glyph(0xFE), super) << "only FDh";
  }
}

// A minimal valid font: every glyph blank but the "!", which is one dot.
std::string MinimalFont() {
  // The records must come in this order: header, name, cell, one glyph for each code from first to
  // last, and end. A stroke belongs to the glyph above it, and a stroke of one point is a dot.
  std::string text = "TORVA-FONT 1\nname Tiny\ncell -16 16\n";
  for (int code = pc::kFirstGlyphCode; code <= pc::kLastGlyphCode; ++code) {
    text += "glyph " + std::to_string(code) + " -8 8\n";
    if (code == '!') text += "stroke 0 9\n";
  }
  return text + "end\n";
}

// Changes the first match only. The text sought must be there, since replace throws when find
// returns npos.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST(FontFile, AnyBreachOfTheFormatIsRefused) {
  const std::string good = MinimalFont();
  ASSERT_TRUE(pc::ParseFont(good).has_value());
  EXPECT_EQ(pc::ParseFont(good)->Glyph('!').strokes.size(), 1U);

  const std::string hugeStroke = [] {
    std::string s = "stroke";
    // The loop runs one time more than the limit, giving exactly one point too many.
    for (std::size_t i = 0; i <= pc::kMaxStrokePoints; ++i) s += " 1 1";
    return s + "\n";
  }();
  // Each entry makes one change to a font just shown to be valid, so a refusal is due to that
  // change. 128 is one above the largest coordinate. The binary entry states its length because
  // its first byte is zero, which would otherwise end the string at once.
  const std::pair<const char*, std::string> bad[] = {
      {"empty", ""},
      {"other header", Replace(good, "TORVA-FONT 1", "TORVA-FONT 2")},
      {"no name", Replace(good, "name Tiny\n", "")},
      {"long name", Replace(good, "Tiny", std::string(33, 'x'))},
      {"cell upside down", Replace(good, "cell -16 16", "cell 16 -16")},
      {"coordinate too large", Replace(good, "stroke 0 9", "stroke 0 128")},
      {"huge number", Replace(good, "stroke 0 9", "stroke 0 99999999999999999999999")},
      {"not a number", Replace(good, "stroke 0 9", "stroke 0 9x")},
      {"odd coordinates", Replace(good, "stroke 0 9", "stroke 0 9 1")},
      {"empty stroke", Replace(good, "stroke 0 9", "stroke")},
      {"too many points", Replace(good, "stroke 0 9\n", hugeStroke)},
      {"stroke before any glyph", Replace(good, "glyph 32 -8 8", "stroke 0 0\nglyph 32 -8 8")},
      {"bounds reversed", Replace(good, "glyph 65 -8 8", "glyph 65 8 -8")},
      {"glyph missing", Replace(good, "glyph 66 -8 8\n", "")},
      {"glyph twice", Replace(good, "glyph 66 -8 8\n", "glyph 66 -8 8\nglyph 66 -8 8\n")},
      {"glyph beyond 126", Replace(good, "end", "glyph 127 -8 8\nend")},
      {"no end", Replace(good, "end\n", "")},
      {"junk after end", good + "glyph 32 -8 8\n"},
      {"unknown record", Replace(good, "glyph 70 -8 8", "glyf 70 -8 8")},
      {"binary", std::string("\x00\xff\x1a\x80 TORVA-FONT 1\n", 17)},
      {"too large", good + std::string(pc::kMaxFontFileBytes, '\n')},
  };
  for (const auto& [what, text] : bad) EXPECT_FALSE(pc::ParseFont(text).has_value()) << what;

  // Every cut of a real font file short of its last line end is refused.
  const std::string real = ReadAll(kDataFont);
  // The cuts are 31 bytes apart. The bound leaves out the cut that loses only the final line end,
  // because such a file is accepted.
  for (std::size_t cut = 0; cut + 1 < real.size(); cut += 31) {
    ASSERT_FALSE(pc::ParseFont(std::string_view(real).substr(0, cut)).has_value()) << cut;
  }
  // Random damage is either refused or gives a font within the format's limits.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string damaged = real;
    for (int i = 0; i < 3; ++i) {
      damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    }
    // A damaged file may still be valid, for instance when only a digit changed. What is required
    // then is that bounds, strokes and coordinates keep to the rules.
    if (const auto font = pc::ParseFont(damaged)) {
      for (const auto& glyph : font->glyphs) {
        EXPECT_LE(glyph.left, glyph.right);
        for (const auto& stroke : glyph.strokes) {
          EXPECT_FALSE(stroke.empty());
          for (const auto& p : stroke)
            EXPECT_TRUE(p.x >= -128 && p.x <= 127 && p.y >= -128 && p.y <= 127);
        }
      }
    }
  }
}

TEST_F(GraphicsTest, LoadFontFileReplacesAFontOnlyWithAValidFile) {
  testing_support::ScratchFolder folder;
  folder.Write("tiny.fnt", MinimalFont());
  // The first 100 characters end among the glyph records, so most glyphs and the end record are
  // missing.
  folder.Write("bad.fnt", MinimalFont().substr(0, 100));
  const std::string dir = folder.Path().string() + "/";
  RegisterFonts();
  // Kept to show that four failed loads leave the font's slot as it was.
  const auto linked = pc::Graphics().fonts[gfx::kSmallFont];

  EXPECT_FALSE(gfx::LoadFontFile(gfx::kSmallFont, dir + "bad.fnt"));
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidFontFile);
  EXPECT_FALSE(gfx::LoadFontFile(gfx::kSmallFont, dir + "missing.fnt"));
  EXPECT_EQ(gfx::GraphResult(), gfx::kFontNotFound);
  EXPECT_FALSE(gfx::LoadFontFile(gfx::kSmallFont, folder.Path().string()));
  EXPECT_EQ(gfx::GraphResult(), gfx::kFontNotFound) << "a folder is no font file";
  // The default font is a bitmap and not a stroked font, so its number is refused even with a
  // valid file.
  EXPECT_FALSE(gfx::LoadFontFile(gfx::kDefaultFont, dir + "tiny.fnt"));
  EXPECT_EQ(gfx::GraphResult(), gfx::kInvalidFontNumber);
  EXPECT_EQ(pc::Graphics().fonts[gfx::kSmallFont], linked);

  ASSERT_TRUE(gfx::LoadFontFile(gfx::kSmallFont, dir + "tiny.fnt"));
  EXPECT_EQ(pc::Graphics().fonts[gfx::kSmallFont]->name, "Tiny");
  // Graphics starts after the font is loaded, so the font also has to survive Init.
  Start();
  gfx::SetTextStyle(gfx::kSmallFont, gfx::kHorizontal, 10);
  gfx::OutText(100, 100, "!!");
  // A dot at (0, 9) of each 16-unit glyph: 8 + 0 and 24 units across, 25 down, at 10/16.
  EXPECT_EQ(Lit(), (Pixels{{105, 116}, {115, 116}}));
}

// Reads a PNG back with libpng's simplified interface.
struct ReadBack {
  int width = 0, height = 0;
  // Three bytes for each pixel, row after row from the top, without padding.
  std::vector<png_byte> rgb;
};
std::optional<ReadBack> ReadPng(const std::string& path) {
  png_image image{};
  // libpng's simplified interface expects a zeroed structure with the version filled in before the
  // first call.
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  // The format is set between the two read calls, so libpng converts the palette to RGB.
  // PNG_IMAGE_SIZE depends on it and therefore comes afterwards.
  image.format = PNG_FORMAT_RGB;
  ReadBack back{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  back.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, back.rgb.data(), 0, nullptr) == 0) return std::nullopt;
  return back;
}

TEST_F(GraphicsTest, PngShowsTheFramebufferInThePalette) {
  testing_support::ScratchFolder folder;
  const std::string path = (folder.Path() / "page.png").string();
  EXPECT_FALSE(pc::WritePng(path)) << "no page before graphics ever started";

  Start(Adapter::kEga);
  gfx::SetBackgroundColour(1);
  // Two neighbouring pixels of different colours, so that a mix-up of columns or of colour
  // channels would show.
  gfx::PutPixel(3, 2, 14);
  gfx::PutPixel(4, 2, 4);
  ASSERT_TRUE(pc::WritePng(path));
  const auto back = ReadPng(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, 640);
  EXPECT_EQ(back->height, 350);
  const auto at = [&](int x, int y) {
    // Pixel (3, 2) starts at byte 3 * (2 * 640 + 3) = 3849.
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x));
    return pc::Rgb{back->rgb[i], back->rgb[i + 1], back->rgb[i + 2]};
  };
  EXPECT_EQ(at(3, 2), pc::kDosPalette[14]);
  EXPECT_EQ(at(4, 2), pc::kDosPalette[4]);
  EXPECT_EQ(at(0, 0), pc::kDosPalette[1]) << "background";

  // Missing folders are not created; the call fails.
  EXPECT_FALSE(pc::WritePng((folder.Path() / "no/such/dir.png").string()));
  // A 2 x 2 picture needs four pixels and is given three.
  EXPECT_FALSE(pc::WritePng(path, 2, 2, {1, 2, 3}, pc::kDosPalette)) << "size mismatch";
}

}  // namespace
