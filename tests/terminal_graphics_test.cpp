// Graphics pages in a terminal: the pixel probe's replies, scaling, and the sixel and kitty
// encodings (decoded again here). The character art is tested in terminal_art_test.cpp.
#include "frontend/terminal/terminal_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "support/harness.h"
#include "tutor/driver/graphics_registration.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/ui/screen_config.h"

namespace {

using frontend::IndexedImage;
using frontend::PixelProtocol;

std::string Printable(const std::string& s) {
  std::string out;
  for (const char c : s) out += c == '\033' ? std::string("ESC") : std::string(1, c);
  return out;
}

TEST(TerminalGraphicsProbe, RepliesDecideTheProtocolAndCellSize) {
  struct Case {
    const char* name;
    std::string replies;
    bool done;
    PixelProtocol protocol;
    int cellWidth;
    int cellHeight;
  };
  const std::vector<Case> cases = {
      {"kitty: OK before DA1", "\033_Gi=31;OK\033\\\033[6;20;10t\033[?62;22c", true,
       PixelProtocol::kKitty, 10, 20},
      {"sixel in DA1", "\033[6;16;8t\033[?63;1;2;4;6;9;15;22c", true, PixelProtocol::kSixel, 8, 16},
      {"no pixels", "\033[?1;2c", true, PixelProtocol::kNone, 0, 0},
      {"kitty refuses", "\033_Gi=31;ENOTSUPPORTED:no\033\\\033[?62;4c", true, PixelProtocol::kSixel,
       0, 0},
      {"DA1 class 4 is not sixel", "\033[?4;2c", true, PixelProtocol::kNone, 0, 0},
      {"a kitty reply after DA1 does not count", "\033[?62c\033_Gi=31;OK\033\\", true,
       PixelProtocol::kNone, 0, 0},
      {"no DA1 yet", "\033_Gi=31;OK\033\\\033[?62;", false, PixelProtocol::kKitty, 0, 0},
      {"a key typed before the replies", "x\033[?62;4c", true, PixelProtocol::kSixel, 0, 0},
      {"absurd cell size ignored", "\033[6;0;9t\033[?1c", true, PixelProtocol::kNone, 0, 0},
      {"nothing", "", false, PixelProtocol::kNone, 0, 0},
      {"DA2 of tmux before DA1", "\033[>84;0;0c\033[?1;2c", true, PixelProtocol::kNone, 0, 0},
  };
  for (const Case& c : cases) {
    const auto replies = frontend::ParseProbeReplies(c.replies);
    const auto support = frontend::SupportFrom(replies);
    EXPECT_EQ(replies.da1, c.done) << c.name;
    EXPECT_EQ(support.protocol, c.protocol) << c.name;
    EXPECT_EQ(support.cellWidth, c.cellWidth) << c.name;
    EXPECT_EQ(support.cellHeight, c.cellHeight) << c.name;
  }
}

TEST(TerminalGraphicsProbe, EveryRoundOfQueriesEndsWithDeviceAttributes) {
  const std::string first = frontend::ProbeQueries();
  EXPECT_EQ(first, "\033[16t\033[>c\033[c") << Printable(first);
  EXPECT_EQ(first.find("\033_G"), std::string::npos);
  const std::string kitty = frontend::KittyQueries();
  EXPECT_EQ(kitty, "\033_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\033\\\033[c") << Printable(kitty);
}

IndexedImage Blank(int w, int h) {
  return IndexedImage{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), 0)};
}

TEST(TerminalGraphicsScale, ThinLinesSurviveShrinkingAndUpscalingRepeatsPixels) {
  IndexedImage page = Blank(640, 480);
  for (int x = 0; x < 640; ++x) page.pixels[static_cast<std::size_t>(241 * 640 + x)] = 14;
  for (int y = 0; y < 480; ++y) page.pixels[static_cast<std::size_t>(y * 640 + 3)] = 12;
  const IndexedImage small = frontend::ScaleImage(page, 160, 100);
  ASSERT_EQ(small.pixels.size(), 160U * 100U);
  const int lineRow = 241 * 100 / 480;
  for (int x = 1; x < 160; ++x) {
    EXPECT_EQ(small.pixels[static_cast<std::size_t>(lineRow * 160 + x)], 14) << x;
    EXPECT_EQ(small.pixels[static_cast<std::size_t>((lineRow + 1) * 160 + x)], 0) << x;
  }
  for (int y = 0; y < 100; ++y) EXPECT_EQ(small.pixels[static_cast<std::size_t>(y * 160)], 12);

  IndexedImage tiny{2, 1, {3, 5}};
  const IndexedImage big = frontend::ScaleImage(tiny, 4, 2);
  EXPECT_EQ(big.pixels, (std::vector<std::uint8_t>{3, 3, 5, 5, 3, 3, 5, 5}));
}

TEST(TerminalGraphicsScale, FitKeepsTheShape) {
  EXPECT_EQ(frontend::FitShape(800, 480, 4, 3), (std::pair<int, int>{640, 480}));
  EXPECT_EQ(frontend::FitShape(400, 600, 4, 3), (std::pair<int, int>{400, 300}));
  EXPECT_EQ(frontend::FitShape(1000, 500, 640, 400), (std::pair<int, int>{800, 500}));
  EXPECT_EQ(frontend::FitShape(0, 0, 4, 3), (std::pair<int, int>{1, 1}));
  // A page of 200 rows is shown with its rows doubled; others at their own pixels.
  EXPECT_EQ(frontend::PageShape(640, 200), (std::pair<int, int>{640, 400}));
  EXPECT_EQ(frontend::PageShape(640, 350), (std::pair<int, int>{640, 350}));
  EXPECT_EQ(frontend::PageShape(640, 480), (std::pair<int, int>{640, 480}));
  EXPECT_EQ(frontend::PageShape(720, 348), (std::pair<int, int>{720, 348}));
}

// A decoder of the sixel subset the encoder writes: colour definitions, raster attributes,
// repeats, carriage return and next line.
struct DecodedSixel {
  int width = 0;
  int height = 0;
  std::map<int, std::vector<int>> colours;  // register: r, g, b percentages
  std::vector<int> pixels;                  // -1 where nothing was painted
};

DecodedSixel DecodeSixel(const std::string& data) {
  DecodedSixel d;
  const std::size_t q = data.find('q');
  EXPECT_EQ(data.rfind("\033P", 0), 0U);
  EXPECT_EQ(data.substr(data.size() - 2), "\033\\");
  std::size_t i = q + 1;
  auto number = [&]() {
    int v = 0;
    while (i < data.size() && data[i] >= '0' && data[i] <= '9') v = v * 10 + (data[i++] - '0');
    return v;
  };
  int x = 0;
  int band = 0;
  int colour = 0;
  auto paint = [&](char sixel, int count) {
    const int bits = sixel - 63;
    for (int n = 0; n < count; ++n, ++x) {
      for (int k = 0; k < 6; ++k) {
        const int y = band * 6 + k;
        if ((bits >> k & 1) == 0) continue;
        if (x >= d.width || y >= d.height) {
          ADD_FAILURE() << "sixel outside the raster at " << x << "," << y;
          continue;
        }
        d.pixels[static_cast<std::size_t>(y * d.width + x)] = colour;
      }
    }
  };
  while (i < data.size() - 2) {
    const char c = data[i];
    if (c == '"') {
      ++i;
      number();
      ++i;
      number();
      ++i;
      d.width = number();
      ++i;
      d.height = number();
      d.pixels.assign(static_cast<std::size_t>(d.width * d.height), -1);
    } else if (c == '#') {
      ++i;
      colour = number();
      if (i < data.size() && data[i] == ';') {
        ++i;
        EXPECT_EQ(number(), 2);  // RGB
        std::vector<int> rgb;
        for (int k = 0; k < 3; ++k) {
          ++i;
          rgb.push_back(number());
        }
        d.colours[colour] = rgb;
      }
    } else if (c == '!') {
      ++i;
      const int count = number();
      paint(data[i++], count);
    } else if (c == '$') {
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++i;
    } else if (c >= 63 && c <= 126) {
      paint(c, 1);
      ++i;
    } else {
      ADD_FAILURE() << "unexpected byte " << static_cast<int>(c);
      ++i;
    }
  }
  return d;
}

TEST(TerminalGraphicsScale, PagesGrowByWholeFactorsAndShrinkToTheirShape) {
  struct Case {
    int width, height;  // the page
    int availWidth, availHeight;
    int wantWidth, wantHeight;
  };
  const Case cases[] = {
      {640, 480, 800, 500, 640, 480},     // room for once
      {640, 480, 1400, 1000, 1280, 960},  // twice
      {640, 480, 1900, 1000, 1280, 960},  // the height allows only twice
      {640, 350, 1300, 1000, 1280, 700},  // EGA at its own pixels
      {720, 348, 800, 600, 720, 348},     // Hercules
      {640, 480, 640, 450, 600, 450},     // less room: shrunk, 4:3
      {640, 200, 1300, 900, 1280, 800},   // CGA: twice, its rows four times
      {640, 200, 700, 450, 640, 400},     // once, its rows twice
      {640, 200, 400, 400, 400, 250},     // shrunk to 8:5
  };
  for (const Case& c : cases) {
    const frontend::IndexedImage page{
        c.width, c.height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(c.width * c.height), 9)};
    const auto shown = frontend::FitPageImage(page, c.availWidth, c.availHeight);
    EXPECT_EQ(shown.width, c.wantWidth) << c.width << "x" << c.height << " in " << c.availWidth;
    EXPECT_EQ(shown.height, c.wantHeight) << c.width << "x" << c.height << " in " << c.availWidth;
  }
  // Twice the width: every pixel exactly twice along a row.
  frontend::IndexedImage page{640, 480, std::vector<std::uint8_t>(640U * 480U, 0)};
  for (int x = 0; x < 640; x += 3) page.pixels[static_cast<std::size_t>(100 * 640 + x)] = 14;
  const auto twice = frontend::FitPageImage(page, 1300, 1000);
  for (int x = 0; x < 1280; ++x) {
    EXPECT_EQ(twice.pixels[static_cast<std::size_t>(200 * 1280 + x)], (x / 2) % 3 == 0 ? 14 : 0)
        << x;
  }
}

// The ink of each text on a real graph page, projected on rows and on columns: a row or column
// of the page that holds ink of a text is a horizontal or vertical stroke's place.
struct Projection {
  std::vector<bool> rows;
  std::vector<bool> columns;
  int ink = 0;
};

Projection ProjectText(const frontend::IndexedImage& image, const pc::PixelBox& box, int pageWidth,
                       int pageHeight) {
  // The box in the image's pixels.
  const int left = box.left * image.width / pageWidth;
  const int right = ((box.left + box.width) * image.width + pageWidth - 1) / pageWidth;
  const int top = box.top * image.height / pageHeight;
  const int bottom = ((box.top + box.height) * image.height + pageHeight - 1) / pageHeight;
  Projection p;
  p.rows.assign(static_cast<std::size_t>(std::max(bottom - top, 0)), false);
  p.columns.assign(static_cast<std::size_t>(std::max(right - left, 0)), false);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (image.pixels[static_cast<std::size_t>(y * image.width + x)] != 15) continue;
      ++p.ink;
      p.rows[static_cast<std::size_t>(y - top)] = true;
      p.columns[static_cast<std::size_t>(x - left)] = true;
    }
  }
  return p;
}

// Runs of ink rows (or columns): how many strokes a projection shows.
int Runs(const std::vector<bool>& line) {
  int runs = 0;
  for (std::size_t i = 0; i < line.size(); ++i) runs += line[i] && (i == 0 || !line[i - 1]);
  return runs;
}

TEST(TerminalGraphicsScale, AShrunkPageKeepsEveryStrokeOfItsLetters) {
  testing_support::HeadlessPc machine;
  machine.FrontEnd().SetAdapter(pc::Adapter::kVga);
  tutor::RegisterLinkedGraphics();
  tutor::ScreenNumber = 4;
  tutor::DrawPageOne();
  const pc::GraphicsState& g = pc::Graphics();
  ASSERT_TRUE(g.graphicsMode);
  const frontend::IndexedImage page{g.width, g.height, g.framebuffer};
  // The window that a terminal offered: 640 x 450 pixels.
  const auto shown = frontend::FitPageImage(page, 640, 450);
  ASSERT_EQ(shown.width, 600);
  ASSERT_EQ(shown.height, 450);
  // What a terminal's own nearest-pixel shrinking shows, for comparison.
  frontend::IndexedImage nearest{600, 450, std::vector<std::uint8_t>(600U * 450U, 0)};
  for (int y = 0; y < 450; ++y) {
    for (int x = 0; x < 600; ++x) {
      nearest.pixels[static_cast<std::size_t>(y * 600 + x)] =
          page.pixels[static_cast<std::size_t>((y * 480 / 450) * 640 + x * 640 / 600)];
    }
  }
  const double area = 600.0 * 450.0 / (640.0 * 480.0);
  int nearestLost = 0;
  int texts = 0;
  for (const pc::DrawnText& t : g.texts) {
    if (t.colour != 15 || t.text.find_first_not_of(' ') == std::string::npos) continue;
    ++texts;
    SCOPED_TRACE(t.text);
    const Projection full = ProjectText(page, t.box, 640, 480);
    const Projection small = ProjectText(shown, t.box, 640, 480);
    const Projection naive = ProjectText(nearest, t.box, 640, 480);
    // No stroke is lost and the letters keep their ink; two strokes a single pixel apart may
    // meet where a row or column of the gap between them is merged away.
    EXPECT_GE(Runs(small.rows), Runs(full.rows) - 1);
    EXPECT_GE(Runs(small.columns), Runs(full.columns) * 9 / 10);
    EXPECT_GE(small.ink, full.ink * area * 0.95);
    nearestLost += naive.ink < full.ink * area * 0.95 || Runs(naive.rows) != Runs(full.rows);
  }
  EXPECT_GT(texts, 10);
  EXPECT_GT(nearestLost, 0) << "the page has strokes that nearest-pixel shrinking drops";
  tutor::ScreenNumber = 0;
}

TEST(TerminalGraphicsSixel, DecodesToTheImageAndItsPalette) {
  IndexedImage image = Blank(13, 14);  // not a multiple of 6 rows
  for (int i = 0; i < 13 * 14; ++i) {
    image.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 7 / 5) % 16);
  }
  for (int x = 2; x < 11; ++x) image.pixels[static_cast<std::size_t>(7 * 13 + x)] = 9;  // a run
  std::array<pc::Rgb, 16> palette = pc::kDosPalette;
  palette[0] = {0x00, 0x00, 0xAA};  // background blue
  const DecodedSixel d = DecodeSixel(frontend::EncodeSixel(image, palette));
  ASSERT_EQ(d.width, 13);
  ASSERT_EQ(d.height, 14);
  for (int i = 0; i < 13 * 14; ++i) {
    EXPECT_EQ(d.pixels[static_cast<std::size_t>(i)], image.pixels[static_cast<std::size_t>(i)])
        << "pixel " << i % 13 << "," << i / 13;
  }
  EXPECT_EQ(d.colours.at(0), (std::vector<int>{0, 0, 67}));
  EXPECT_EQ(d.colours.at(14), (std::vector<int>{100, 100, 33}));
}

// Every pixel of `d` in the colour its pixel of `image` has in `palette` (as percentages).
void ExpectSamePicture(const DecodedSixel& d, const IndexedImage& image,
                       const std::array<pc::Rgb, 16>& palette) {
  ASSERT_EQ(d.width, image.width);
  ASSERT_EQ(d.height, image.height);
  const auto percent = [](std::uint8_t v) { return (v * 100 + 127) / 255; };
  int wrong = 0;
  for (int i = 0; i < image.width * image.height && wrong < 5; ++i) {
    const int painted = d.pixels[static_cast<std::size_t>(i)];
    const pc::Rgb& want = palette[image.pixels[static_cast<std::size_t>(i)] & 0x0F];
    const auto colour = d.colours.find(painted);
    const bool same =
        colour != d.colours.end() &&
        colour->second == std::vector<int>{percent(want.r), percent(want.g), percent(want.b)};
    if (!same) {
      ++wrong;
      ADD_FAILURE() << "pixel " << i % image.width << "," << i / image.width << " register "
                    << painted;
    }
  }
}

// The passes of each band after its background's run: its graphics carriage returns.
std::vector<int> PassesPerBand(const std::string& sixel) {
  std::vector<int> passes{0};
  for (std::size_t i = sixel.find('q'); i < sixel.size(); ++i) {
    if (sixel[i] == '$') ++passes.back();
    if (sixel[i] == '-') passes.push_back(0);
  }
  return passes;
}

TEST(TerminalGraphicsSixel, ColoursCutAroundOthersDecodeToTheImage) {
  // One band (6 rows) of 120 columns on background 0 unless said otherwise.
  struct Case {
    const char* name;
    std::vector<std::array<int, 4>> boxes;  // colour, first column, end column, rows from the top
    int passes;                             // in the band after the background's run; 0: any
  };
  const std::vector<Case> cases = {
      // Colour 9's two runs hold colour 4 between them: one pass, 9 cut around 4.
      {"a colour in another's gap", {{9, 10, 30, 6}, {9, 50, 70, 6}, {4, 32, 48, 3}}, 1},
      // Three colours nested in each other's gaps: one pass.
      {"nested gaps",
       {{9, 0, 20, 6}, {9, 40, 60, 6}, {2, 22, 26, 2}, {2, 34, 38, 2}, {4, 28, 32, 6}},
       1},
      // Far apart, 4 is cheaper in a pass of its own than between 9's runs.
      {"a far gap", {{9, 10, 20, 6}, {9, 90, 100, 6}, {4, 40, 45, 3}}, 2},
      // 4 covers the gap of 9 and more: 9 cannot be cut around it, so two passes.
      {"overlap without room", {{9, 10, 30, 6}, {9, 35, 60, 6}, {4, 28, 40, 2}}, 2},
      // A colour painted over by another at the same columns, different rows.
      {"shared columns", {{1, 0, 120, 1}, {14, 0, 120, 6}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IndexedImage image = Blank(120, 6);
    for (const auto& [colour, from, to, rows] : c.boxes) {
      for (int y = 0; y < rows; ++y) {
        for (int x = from; x < to; ++x) {
          image.pixels[static_cast<std::size_t>(y * 120 + x)] = static_cast<std::uint8_t>(colour);
        }
      }
    }
    const std::string sixel = frontend::EncodeSixel(image, pc::kDosPalette);
    ExpectSamePicture(DecodeSixel(sixel), image, pc::kDosPalette);
    if (c.passes > 0) {
      EXPECT_EQ(PassesPerBand(sixel), std::vector<int>{c.passes}) << Printable(sixel);
    }
  }
}

TEST(TerminalGraphicsSixel, ManyColoursAndPiecesDecodeToTheImage) {
  // Scattered pixels of every colour, from sparse (the pieces laid out in passes) to dense
  // (more pieces in a band than are laid out: each colour whole); heights not multiples of 6.
  for (const int density : {1, 4, 16, 64}) {
    for (const int height : {6, 13, 40}) {
      SCOPED_TRACE(testing::Message() << "density " << density << " height " << height);
      IndexedImage image = Blank(200, height);
      std::uint32_t seed = 12345U * static_cast<std::uint32_t>(density + height);
      for (std::uint8_t& p : image.pixels) {
        seed = seed * 1103515245U + 12345U;
        if ((seed >> 16) % 100 < static_cast<std::uint32_t>(density)) {
          p = static_cast<std::uint8_t>((seed >> 8) % 16);
        }
      }
      // Runs along the rows too, so that pieces are longer than a column.
      for (int y = 0; y < height; y += 5) {
        for (int x = y % 7; x < 200; x += 23) {
          for (int k = 0; k < 9 && x + k < 200; ++k) {
            image.pixels[static_cast<std::size_t>(y * 200 + x + k)] =
                static_cast<std::uint8_t>(1 + (x / 23 + y) % 15);
          }
        }
      }
      ExpectSamePicture(DecodeSixel(frontend::EncodeSixel(image, pc::kDosPalette)), image,
                        pc::kDosPalette);
    }
  }
}

std::vector<std::uint8_t> FromBase64(const std::string& text) {
  static const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    if (c == '=') break;
    const std::size_t v = alphabet.find(c);
    EXPECT_NE(v, std::string::npos) << c;
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(buffer >> bits));
    }
  }
  return out;
}

TEST(TerminalGraphicsKitty, ChunksCarryTheRgbOfTheImage) {
  IndexedImage image = Blank(50, 40);  // 6000 bytes of RGB: two chunks
  for (int i = 0; i < 50 * 40; ++i) image.pixels[static_cast<std::size_t>(i)] = i % 16;
  const std::string out = frontend::EncodeKitty(image, pc::kDosPalette, 7, 30, 12);
  std::vector<std::string> controls;
  std::string payload;
  std::size_t at = 0;
  while (at < out.size()) {
    ASSERT_EQ(out.compare(at, 3, "\033_G"), 0) << Printable(out.substr(at, 40));
    const std::size_t end = out.find("\033\\", at);
    ASSERT_NE(end, std::string::npos);
    const std::string body = out.substr(at + 3, end - at - 3);
    const std::size_t semi = body.find(';');
    controls.push_back(body.substr(0, semi));
    EXPECT_LE(body.size() - semi - 1, 4096U);
    payload += body.substr(semi + 1);
    at = end + 2;
  }
  ASSERT_GE(controls.size(), 2U);
  EXPECT_NE(controls.front().find("a=T"), std::string::npos);
  EXPECT_NE(controls.front().find("f=24"), std::string::npos);
  EXPECT_NE(controls.front().find("s=50,v=40"), std::string::npos);
  EXPECT_NE(controls.front().find("i=7"), std::string::npos);
  EXPECT_NE(controls.front().find("c=30,r=12"), std::string::npos);
  EXPECT_NE(controls.front().find("q=2"), std::string::npos);  // no replies to read as keys
  for (std::size_t k = 0; k + 1 < controls.size(); ++k) {
    EXPECT_NE(controls[k].find("m=1"), std::string::npos);
  }
  EXPECT_NE(controls.back().find("m=0"), std::string::npos);
  const std::vector<std::uint8_t> rgb = FromBase64(payload);
  ASSERT_EQ(rgb.size(), 50U * 40U * 3U);
  for (int i = 0; i < 50 * 40; ++i) {
    const pc::Rgb& c = pc::kDosPalette[static_cast<std::size_t>(i % 16)];
    ASSERT_EQ(rgb[static_cast<std::size_t>(i * 3)], c.r) << i;
    ASSERT_EQ(rgb[static_cast<std::size_t>(i * 3 + 1)], c.g) << i;
    ASSERT_EQ(rgb[static_cast<std::size_t>(i * 3 + 2)], c.b) << i;
  }
}

}  // namespace
