// The graph pages as sixel images: the terminal front end's encoder against libsixel's, on the
// same 16-colour pages (VGA, 640 x 480), in one run. Each benchmark reports the bytes of one
// image as the counter "bytes".
//
// libsixel is run two ways, both keeping all 16 colours exactly:
// - "img2sixel": its encoder object with the options of `img2sixel -q full -E size`, fed the page
//   as RGB (the tool's own path: palette built from the pixels, then encoded);
// - "palette": the page handed over as 8-bit palette indices with our 16-colour palette, so
//   that libsixel only encodes (its fastest path; no quantising at all).
#include <benchmark/benchmark.h>
#include <sixel.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "frontend/terminal/terminal_graphics.h"
#include "platform/frontend.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "tutor/driver/graphics_registration.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/ui/screen_config.h"

namespace {

struct Page {
  frontend::IndexedImage image;
  std::array<pc::Rgb, 16> palette;
};

// Page 1 or 2 of the graphs of the problem the whole-process benchmark works (A = 2, U = 0,
// V = 10, T = 5, S = 25), drawn on the headless front end.
Page DrawPage(int number) {
  frontend::HeadlessFrontEnd frontEnd;
  frontEnd.SetAdapter(pc::Adapter::kVga);
  pc::ResetPlatform();
  pc::AttachFrontEnd(&frontEnd);
  tutor::RegisterLinkedGraphics();
  tutor::ScreenNumber = 4;
  tutor::GraphLabels& labels = tutor::Labels();
  labels.accelerationLabel = "2.0E+00";
  labels.initialVelocityLabel = "0.0E+00";
  labels.finalVelocityLabel = "1.0E+01";
  labels.timeLabel = "5.0E+00";
  labels.displacementLabel = "2.5E+01";
  if (number == 1) {
    tutor::DrawPageOne();
  } else {
    tutor::DrawPageTwo();
  }
  const pc::GraphicsState& g = pc::Graphics();
  Page page{frontend::IndexedImage{g.width, g.height, g.framebuffer}, g.Palette()};
  pc::AttachFrontEnd(nullptr);
  pc::ResetPlatform();
  if (page.image.width <= 0 || page.image.pixels.empty()) {
    throw std::runtime_error("graph page " + std::to_string(number) + " was not drawn");
  }
  return page;
}

const Page& ThePage(int number) {
  static const std::array<Page, 2> pages = {DrawPage(1), DrawPage(2)};
  return pages[static_cast<std::size_t>(number - 1)];
}

void Ours(benchmark::State& state) {
  const Page& page = ThePage(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string sixel = frontend::EncodeSixel(page.image, page.palette);
    bytes = sixel.size();
    benchmark::DoNotOptimize(sixel.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

int CountBytes(char* /*data*/, int size, void* priv) {
  *static_cast<std::size_t*>(priv) += static_cast<std::size_t>(size);
  return 0;
}

int KeepBytes(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return 0;
}

void Check(SIXELSTATUS status, const char* what) {
  if (SIXEL_FAILED(status)) throw std::runtime_error(std::string("libsixel: ") + what);
}

// The page as 24-bit RGB, the form img2sixel reads from a PNG.
std::vector<unsigned char> Rgb(const Page& page) {
  std::vector<unsigned char> rgb;
  rgb.reserve(page.image.pixels.size() * 3);
  for (const std::uint8_t p : page.image.pixels) {
    const pc::Rgb& c = page.palette[p & 0x0F];
    rgb.insert(rgb.end(), {c.r, c.g, c.b});
  }
  return rgb;
}

// img2sixel's encoder, set up as `img2sixel -q full -E size -o path`.
sixel_encoder_t* Img2sixelEncoder(const char* path) {
  sixel_encoder_t* encoder = nullptr;
  Check(sixel_encoder_new(&encoder, nullptr), "encoder");
  Check(sixel_encoder_setopt(encoder, SIXEL_OPTFLAG_QUALITY, "full"), "-q full");
  Check(sixel_encoder_setopt(encoder, SIXEL_OPTFLAG_ENCODE_POLICY, "size"), "-E size");
  Check(sixel_encoder_setopt(encoder, SIXEL_OPTFLAG_OUTFILE, path), "-o");
  return encoder;
}

// The page encoded once by img2sixel's encoder, read back from a scratch file.
std::string Img2sixelOnce(const Page& page) {
  char path[] = "/tmp/torva-sixel-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("no scratch file");
  close(fd);
  std::vector<unsigned char> rgb = Rgb(page);
  sixel_encoder_t* encoder = Img2sixelEncoder(path);
  Check(sixel_encoder_encode_bytes(encoder, rgb.data(), page.image.width, page.image.height,
                                   SIXEL_PIXELFORMAT_RGB888, nullptr, -1),
        "encode");
  sixel_encoder_unref(encoder);  // flushes and closes the file
  std::string bytes;
  if (std::FILE* file = std::fopen(path, "rb")) {
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  std::remove(path);
  return bytes;
}

void LibsixelAsImg2sixel(benchmark::State& state) {
  const Page& page = ThePage(static_cast<int>(state.range(0)));
  const std::vector<unsigned char> rgb = Rgb(page);
  std::vector<unsigned char> work(rgb.size());
  sixel_encoder_t* encoder = Img2sixelEncoder("/dev/null");
  for (auto _ : state) {
    work = rgb;  // the encoder may change its input
    Check(sixel_encoder_encode_bytes(encoder, work.data(), page.image.width, page.image.height,
                                     SIXEL_PIXELFORMAT_RGB888, nullptr, -1),
          "encode");
  }
  sixel_encoder_unref(encoder);
  state.counters["bytes"] = static_cast<double>(Img2sixelOnce(page).size());
}

// libsixel's encoder given the page as palette indices, writing through `write`.
class PaletteEncoder {
 public:
  PaletteEncoder(const Page& page, sixel_write_function write, void* priv)
      : indices_(page.image.pixels.begin(), page.image.pixels.end()) {
    for (const pc::Rgb& c : page.palette) palette_.insert(palette_.end(), {c.r, c.g, c.b});
    Check(sixel_output_new(&output_, write, priv, nullptr), "output");
    sixel_output_set_encode_policy(output_, SIXEL_ENCODEPOLICY_SIZE);
    Check(sixel_dither_new(&dither_, 16, nullptr), "dither");
    sixel_dither_set_palette(dither_, palette_.data());
    sixel_dither_set_pixelformat(dither_, SIXEL_PIXELFORMAT_PAL8);
    sixel_dither_set_diffusion_type(dither_, SIXEL_DIFFUSE_NONE);
    width_ = page.image.width;
    height_ = page.image.height;
  }
  ~PaletteEncoder() {
    sixel_dither_unref(dither_);
    sixel_output_unref(output_);
  }
  PaletteEncoder(const PaletteEncoder&) = delete;
  PaletteEncoder& operator=(const PaletteEncoder&) = delete;
  void Encode() {
    Check(sixel_encode(indices_.data(), width_, height_, 8, dither_, output_), "encode");
  }

 private:
  std::vector<unsigned char> indices_;
  std::vector<unsigned char> palette_;
  sixel_output_t* output_ = nullptr;
  sixel_dither_t* dither_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

void LibsixelFromPalette(benchmark::State& state) {
  const Page& page = ThePage(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  PaletteEncoder encoder(page, CountBytes, &bytes);
  std::size_t last = 0;
  for (auto _ : state) {
    bytes = 0;
    encoder.Encode();
    last = bytes;
  }
  state.counters["bytes"] = static_cast<double>(last);
}

// Decodes `sixel` with libsixel's decoder and compares every pixel with the page (colours to
// within the rounding of percentages). A benchmark of a wrong picture would mean nothing.
void Verify(const char* what, int number, const std::string& sixel) {
  const Page& page = ThePage(number);
  std::string copy = sixel;
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0;
  int height = 0;
  int colours = 0;
  Check(
      sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                       &pixels, &width, &height, &palette, &colours, nullptr),
      "decode");
  long wrong = 0;
  if (width != page.image.width || height != page.image.height) {
    wrong = -1;
  } else {
    for (std::size_t i = 0; i < page.image.pixels.size(); ++i) {
      const pc::Rgb& want = page.palette[page.image.pixels[i] & 0x0F];
      const unsigned char* got = palette + 3 * static_cast<std::size_t>(pixels[i]);
      if (std::abs(got[0] - want.r) > 8 || std::abs(got[1] - want.g) > 8 ||
          std::abs(got[2] - want.b) > 8) {
        ++wrong;
      }
    }
  }
  std::free(pixels);
  std::free(palette);
  if (wrong != 0) {
    std::fprintf(stderr, "%s, page %d: decodes to %dx%d with %ld wrong pixels\n", what, number,
                 width, height, wrong);
    std::exit(1);
  }
}

void VerifyAll() {
  for (int number = 1; number <= 2; ++number) {
    const Page& page = ThePage(number);
    Verify("ours", number, frontend::EncodeSixel(page.image, page.palette));
    Verify("libsixel as img2sixel", number, Img2sixelOnce(page));
    std::string bytes;
    {
      PaletteEncoder encoder(page, KeepBytes, &bytes);
      encoder.Encode();
    }
    Verify("libsixel from the palette", number, bytes);
  }
}

BENCHMARK(Ours)->ArgName("page")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsixelAsImg2sixel)->ArgName("page")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(LibsixelFromPalette)->ArgName("page")->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  VerifyAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
