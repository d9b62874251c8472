/*
 * Keeps one shared graphics state and draws into its framebuffer, which holds one colour number
 * per pixel, row after row. Init sets the mode up, and the drawing and style calls refuse to work
 * until it has succeeded; font and driver registration, LoadFontFile and the text measures need no
 * graphics mode. Lines and both kinds of text are broken down into single pixels that end in Plot,
 * where clipping to the screen happens. Errors are not returned by most calls but recorded in the
 * state, where GraphResult fetches and clears them. A change to the picture or the mode raises the
 * state's generation counter.
 */
#include "platform/graphics.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/video.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

// One mode of a driver. Its index in the driver's table is the mode number Init takes, so
// reordering a table renumbers its modes. The colour count (2, 4 or 16) also picks the branch in
// MapColour.
struct ModeInfo {
  int width;
  int height;
  int colours;
  int cgaPalette;  // 4-colour modes: which CGA palette
};

constexpr ModeInfo kCgaModes[] = {
    {320, 200, 4, 0}, {320, 200, 4, 1}, {320, 200, 4, 2}, {320, 200, 4, 3}, {640, 200, 2, 0}};
constexpr ModeInfo kEgaModes[] = {{640, 200, 16, 0}, {640, 350, 16, 0}};
constexpr ModeInfo kVgaModes[] = {
    {640, 200, 16, 0}, {640, 350, 16, 0}, {640, 480, 16, 0}, {640, 600, 16, 0}};
// The mode detection gives for VGA: its highest standard one, 640 x 480.
constexpr int kVgaDetectedMode = 2;
constexpr ModeInfo kHerculesModes[] = {{720, 348, 2, 0}};
constexpr ModeInfo kAttModes[] = {{320, 200, 4, 0}, {320, 200, 4, 1}, {320, 200, 4, 2},
                                  {320, 200, 4, 3}, {640, 200, 2, 0}, {640, 400, 2, 0}};
constexpr ModeInfo kPc3270Modes[] = {{720, 350, 2, 0}};

// The DOS colours of colours 1 to 3 in each CGA palette.
constexpr std::uint8_t kCgaPalettes[4][3] = {{10, 12, 14}, {11, 13, 15}, {2, 4, 6}, {3, 5, 7}};

// An unknown driver gives an empty span, which is how Init recognises one.
std::span<const ModeInfo> ModesOf(int driver) {
  switch (driver) {
    case gfx::kCga:
      return kCgaModes;
    case gfx::kEga:
      return kEgaModes;
    case gfx::kVga:
      return kVgaModes;
    case gfx::kHercules:
      return kHerculesModes;
    case gfx::kAtt:
      return kAttModes;
    case gfx::kPc3270:
      return kPc3270Modes;
    default:
      return {};
  }
}

// Does no range check: it relies on the driver and mode that Init has validated and stored.
const ModeInfo& CurrentMode(const GraphicsState& s) {
  return ModesOf(s.driver)[static_cast<std::size_t>(s.mode)];
}

// Turns a program's colour into the DOS colour kept in the framebuffer. Colour 0 stays 0, and a
// colour out of range becomes the mode's last one. With CGA palette 1, colour 2 gives 13, while 7
// and -1 both give 15; with two colours, anything but 0 gives 15.
std::uint8_t MapColour(const GraphicsState& s, int colour) {
  if (colour == 0) return 0;
  switch (s.colours) {
    case 16:
      return static_cast<std::uint8_t>(colour >= 1 && colour <= 15 ? colour : 15);
    case 4: {
      const auto& palette = kCgaPalettes[CurrentMode(s).cgaPalette];
      return palette[colour >= 1 && colour <= 3 ? colour - 1 : 2];
    }
    default:
      return 15;
  }
}

Adapter OfferedAdapter() {
  return HasFrontEnd() ? CurrentFrontEnd().OfferedAdapter() : Adapter::kNone;
}

// A later error overwrites an earlier one, and a successful drawing or style call does not clear
// it.
void Record(int code) {
  Graphics().result = code;
}

// True in graphics mode; otherwise records kNotStarted.
bool Started() {
  if (Graphics().graphicsMode) return true;
  Record(gfx::kNotStarted);
  return false;
}

// Coordinates are 64-bit so that the sums made by the callers cannot wrap round and land back on
// the screen. Points off the screen are dropped without an error.
void Plot(GraphicsState& s, long long x, long long y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  const std::size_t at =
      static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x);
  s.framebuffer[at] = colour;
  if (at < s.inks.size()) s.inks[at] = s.ink;
}

// Stamps the colour with a running operation number, so a higher stamp means drawn later. It
// counts the call, even if clipping left no pixel of it.
void Used(GraphicsState& s, std::uint8_t colour) {
  s.colourDrawn[colour & 15U] = ++s.operations;
}

// With int end points, k in RasterLine can pass 2^31 and db can come near 2^32, so 2 * k * db may
// not fit in 64 bits.
__extension__ typedef __int128 Wide;

// One pixel-wide line, clipped: along the major axis only the steps on the framebuffer are
// visited, so end points far off it cost nothing.
void RasterLine(GraphicsState& s, long long x1, long long y1, long long x2, long long y2,
                std::uint8_t colour, unsigned pattern) {
  const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  // Work in (major, minor) coordinates from the lower end along the major axis.
  long long a1 = xMajor ? x1 : y1, b1 = xMajor ? y1 : x1;
  long long a2 = xMajor ? x2 : y2, b2 = xMajor ? y2 : x2;
  // Starting from the lower end makes a line the same pixels, dash pattern included, whichever end
  // is given first.
  if (a2 < a1) {
    std::swap(a1, a2);
    std::swap(b1, b2);
  }
  const long long extent = xMajor ? s.width : s.height;
  const long long da = a2 - a1;
  const long long db = std::llabs(b2 - b1);
  const long long step = b2 >= b1 ? 1 : -1;
  // k counts from the true end of the line, not from the screen edge, so clipping shifts neither
  // slope nor pattern. For a1 = -5, da = 20 and extent 640, k runs from 5 to 20. A line wholly off
  // this axis gives last < first and the loop does not run.
  const long long first = std::max(0LL, -a1);
  const long long last = std::min(da, extent - 1 - a1);
  for (long long k = first; k <= last; ++k) {
    // The pattern is read from its highest bit down and repeats every 16 steps: 0xFF00 draws eight
    // pixels and skips eight.
    if (((pattern >> (15 - k % 16)) & 1U) == 0) continue;
    // This is k * db / da rounded to the nearest whole, halves upward. For da = 4 and db = 1 the
    // offsets are 0, 0, 1, 1, 1. The sign is applied afterwards through step, so the division only
    // sees values from 0 up. A single point has da == 0 and must not reach the division.
    const long long offset =
        da == 0 ? 0 : static_cast<long long>((Wide{2} * k * db + da) / (Wide{2} * da));
    const long long a = a1 + k;
    const long long b = b1 + step * offset;
    if (xMajor) {
      Plot(s, a, b, colour);
    } else {
      Plot(s, b, a, colour);
    }
  }
}

// A thick line is three thin ones, side by side across the major axis. They share their start
// along that axis, so their dashes line up. Each is clipped by itself: a horizontal thick line at
// y = 0 still shows two rows.
void DrawLine(GraphicsState& s, long long x1, long long y1, long long x2, long long y2,
              std::uint8_t colour, unsigned pattern, int thickness) {
  if (thickness != gfx::kThickWidth) {
    RasterLine(s, x1, y1, x2, y2, colour, pattern);
    return;
  }
  const bool xMajor = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  for (long long d = -1; d <= 1; ++d) {
    if (xMajor) {
      RasterLine(s, x1, y1 + d, x2, y2 + d, colour, pattern);
    } else {
      RasterLine(s, x1 + d, y1, x2 + d, y2, colour, pattern);
    }
  }
}

// The font file `name` in the driver directory, found whatever the case of its name.
// A relative directory (or "") lies in the working directory.
fs::path FontFilePath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return ResolveFileName(name);
  // Joining paths with / drops the left side when the right one is absolute, so an absolute driver
  // directory is used as it stands.
  return ResolveFileNameIn(WorkingDirectory() / directory, name);
}

// Loads `font` from `path` into the state; records the failure.
bool LoadFont(GraphicsState& s, int font, const std::string& path) {
  std::error_code ec;
  // The error_code form does not throw; a path that cannot be examined counts as not found.
  if (!fs::is_regular_file(path, ec)) {
    Record(gfx::kFontNotFound);
    return false;
  }
  auto parsed = ReadFontFile(path);
  if (!parsed) {
    Record(gfx::kInvalidFontFile);
    return false;
  }
  // The slot changes only after a successful parse, so a failed load leaves the font that was
  // there. The caller must have checked the font number.
  s.fonts[static_cast<std::size_t>(font)] = std::make_shared<const StrokeFont>(std::move(*parsed));
  return true;
}

// The stroked font the text style selects; nullptr for the bitmap font.
const StrokeFont* SelectedStrokeFont(const GraphicsState& s) {
  // The state keeps ownership; the pointer must not be held across a call that refills the slot.
  return s.font == gfx::kDefaultFont ? nullptr : s.fonts[static_cast<std::size_t>(s.font)].get();
}

// Each set bit of the 8 x 8 glyph becomes a block of n x n pixels. Clear bits are skipped, so the
// background shows through between strokes.
void DrawBitmapText(GraphicsState& s, int x, int y, std::string_view text) {
  const long long n = s.size;
  const long long length = 8 * n * static_cast<long long>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto& rows = BitmapGlyph(static_cast<unsigned char>(text[i]));
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        // The highest bit of a row is its leftmost pixel.
        if ((rows[static_cast<std::size_t>(r)] & (0x80U >> c)) == 0) continue;
        const long long along = (8 * static_cast<long long>(i) + c) * n;
        const long long across = r * n;
        for (long long a = 0; a < n; ++a) {
          for (long long b = 0; b < n; ++b) {
            if (s.direction == gfx::kVertical) {
              // Vertical text reads upward, so the distance along it is taken from the bottom. Two
              // characters at size 2 are 32 pixels long: the first starts at y + 31 and the last
              // ends at y.
              Plot(s, x + across + b, y + length - 1 - (along + a), s.drawColour);
            } else {
              Plot(s, x + along + a, y + across + b, s.drawColour);
            }
          }
        }
      }
    }
  }
}

int LinkedDriverNumber(gfx::LinkedDriver driver) {
  switch (driver) {
    case gfx::LinkedDriver::kAttDriver:
      return gfx::kAtt;
    case gfx::LinkedDriver::kCgaDriver:
      return gfx::kCga;
    case gfx::LinkedDriver::kEgaVgaDriver:
      // EGA and VGA share one linked driver, which answers with the EGA number.
      return gfx::kEga;
    case gfx::LinkedDriver::kHercDriver:
      return gfx::kHercules;
    case gfx::LinkedDriver::kPc3270Driver:
      return gfx::kPc3270;
  }
  // Reached only by a value cast to the enumeration that names none of its members.
  return gfx::kInvalidDriver;
}

int LinkedFontNumber(gfx::LinkedFont font) {
  switch (font) {
    case gfx::LinkedFont::kGothic:
      return gfx::kGothicFont;
    case gfx::LinkedFont::kSansSerif:
      return gfx::kSansSerifFont;
    case gfx::LinkedFont::kSmall:
      return gfx::kSmallFont;
    case gfx::LinkedFont::kTriplex:
      return gfx::kTriplexFont;
  }
  return gfx::kInvalidFontNumber;
}

}  // namespace

gfx::Ink GraphicsState::InkAt(int x, int y) const {
  // The size comparison keeps the index valid should inks not match the framebuffer.
  if (x < 0 || y < 0 || x >= width || y >= height || inks.size() != framebuffer.size()) {
    return gfx::Ink::kPlain;
  }
  return inks[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
              static_cast<std::size_t>(x)];
}

std::uint8_t GraphicsState::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return framebuffer[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
}

std::array<Rgb, 16> GraphicsState::Palette() const {
  std::array<Rgb, 16> palette = kDosPalette;
  // Background pixels stay 0 in the framebuffer; only the colour shown for 0 changes, so a new
  // background needs no redrawing. Two-colour modes keep the standard entry.
  if (colours != 2) palette[0] = kDosPalette[static_cast<std::size_t>(background & 15)];
  return palette;
}

GraphicsState& Graphics() {
  static GraphicsState state;
  return state;
}

// Also drops loaded fonts, linked font registrations and injected faults. Unlike Close, it does
// not tell the front end.
void ResetGraphics() {
  Graphics() = GraphicsState{};
}

namespace gfx {

// Success changes nothing in the state; the call only reports the driver's number or the fault set
// by FailRegistration.
int RegisterLinkedDriver(LinkedDriver driver) {
  const GraphicsState& s = Graphics();
  const auto index = static_cast<std::size_t>(driver);
  if (index >= s.driverFaults.size()) {
    Record(kInvalidDriver);
    return kInvalidDriver;
  }
  if (const int fault = s.driverFaults[index]; fault < 0) {
    Record(fault);
    return fault;
  }
  return LinkedDriverNumber(driver);
}

int RegisterLinkedFont(LinkedFont font) {
  GraphicsState& s = Graphics();
  const auto index = static_cast<std::size_t>(font);
  if (index >= s.fontFaults.size()) {
    Record(kInvalidFontNumber);
    return kInvalidFontNumber;
  }
  if (const int fault = s.fontFaults[index]; fault < 0) {
    Record(fault);
    return fault;
  }
  const int number = LinkedFontNumber(font);
  if (LinkedFontText(number).empty()) {
    Record(kInvalidFontFile);
    return kInvalidFontFile;
  }
  // Emptying the slot makes the next SetTextStyle take the linked data instead of a font loaded
  // from a file earlier.
  s.fonts[static_cast<std::size_t>(number)] = nullptr;
  s.linkedFonts[static_cast<std::size_t>(number)] = true;
  return number;
}

void FailRegistration(LinkedDriver driver, int code) {
  const auto index = static_cast<std::size_t>(driver);
  // Only negative codes count as faults, so 0 or a positive code clears one set before.
  if (index < Graphics().driverFaults.size()) Graphics().driverFaults[index] = std::min(code, 0);
}

void FailRegistration(LinkedFont font, int code) {
  const auto index = static_cast<std::size_t>(font);
  if (index < Graphics().fontFaults.size()) Graphics().fontFaults[index] = std::min(code, 0);
}

// Reading resets the result: a second call gives kOk, so a caller that needs the code twice must
// keep it.
int GraphResult() {
  return std::exchange(Graphics().result, kOk);
}

std::string GraphErrorMessage(int code) {
  switch (code) {
    case kOk:
      return "No error";
    case kNotStarted:
      return "Graphics mode is not on";
    case kNotDetected:
      return "No graphics adapter found";
    case kInvalidDriver:
      return "No such graphics driver";
    case kInvalidDriverData:
      return "Graphics driver data unusable";
    case kInvalidMode:
      return "No such mode for this graphics driver";
    case kFontNotFound:
      return "Font not found";
    case kInvalidFontFile:
      return "Font data unusable";
    case kInvalidFontNumber:
      return "No such font";
    case kInvalidArgument:
      return "Graphics argument out of range";
    default:
      return "Graphics error " + std::to_string(code);
  }
}

void Detect(int& driver, int& mode) {
  switch (OfferedAdapter()) {
    case Adapter::kCga:
      driver = kCga;
      break;
    case Adapter::kEga:
      driver = kEga;
      break;
    case Adapter::kVga:
      driver = kVga;
      break;
    case Adapter::kHercules:
      driver = kHercules;
      break;
    case Adapter::kAtt:
      driver = kAtt;
      break;
    case Adapter::kPc3270:
      driver = kPc3270;
      break;
    case Adapter::kNone:
    default:
      driver = kNotDetected;
      mode = 0;
      Record(kNotDetected);
      return;
  }
  // The last table entry is the detected mode, such as 4 (640 x 200) for CGA and 5 (640 x 400) for
  // AT&T. VGA is the exception, as its table goes on past the detected mode.
  mode = driver == kVga ? kVgaDetectedMode : static_cast<int>(ModesOf(driver).size()) - 1;
}

// The checks all come before the first change to the state, so a refused call leaves a running
// graphics mode as it was. Fonts, registrations and faults outlive a successful one.
void Init(int driver, int mode, std::string_view driverDirectory) {
  if (driver == kDetect) {
    // Fills in this function's own copies; the caller does not see the detected numbers. On
    // failure Detect has already recorded the error.
    Detect(driver, mode);
    if (driver < 0) return;
  } else if (OfferedAdapter() == Adapter::kNone) {
    // A driver asked for by number needs some adapter to be offered, but is not compared with
    // which one it is.
    Record(kNotDetected);
    return;
  }
  const auto modes = ModesOf(driver);
  if (modes.empty()) {
    Record(kInvalidDriver);
    return;
  }
  if (mode < 0 || static_cast<std::size_t>(mode) >= modes.size()) {
    Record(kInvalidMode);
    return;
  }
  GraphicsState& s = Graphics();
  const ModeInfo& info = modes[static_cast<std::size_t>(mode)];
  s.graphicsMode = true;
  s.driver = driver;
  s.mode = mode;
  s.width = info.width;
  s.height = info.height;
  s.colours = info.colours;
  s.framebuffer.assign(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height),
                       0);
  s.inks.assign(s.framebuffer.size(), Ink::kPlain);
  s.ink = Ink::kPlain;
  s.texts.clear();
  s.colourDrawn = {};
  s.operations = 0;
  s.background = 0;
  // Must follow the driver, mode and colour count, which MapColour reads. Colour 15 gives the
  // mode's last colour, for example 14 in CGA mode 0.
  s.drawColour = MapColour(s, 15);
  s.lineStyle = kSolidLine;
  s.linePattern = 0xFFFF;
  s.thickness = kNormalWidth;
  s.font = kDefaultFont;
  s.direction = kHorizontal;
  s.size = 1;
  s.driverDirectory = std::string(driverDirectory);
  s.result = kOk;
  // Counted on rather than reset, so that the new mode differs from the last generation seen.
  ++s.generation;
  // Comes last, so the front end finds the new state complete when it is called.
  if (HasFrontEnd()) CurrentFrontEnd().GraphicsModeChanged(true);
}

// A second call does nothing. The flag is cleared before the front end is told, so it already sees
// graphics mode off; the framebuffer and fonts are left in place.
void Close() {
  GraphicsState& s = Graphics();
  if (!s.graphicsMode) return;
  s.graphicsMode = false;
  ++s.generation;
  ResetVideo();
  if (HasFrontEnd()) CurrentFrontEnd().GraphicsModeChanged(false);
}

bool IsGraphicsMode() {
  return Graphics().graphicsMode;
}

void SetBackgroundColour(int colour) {
  if (!Started()) return;
  if (colour < 0 || colour > 15) {
    Record(kInvalidArgument);
    return;
  }
  Graphics().background = colour;
  ++Graphics().generation;
}

void SetColour(int colour) {
  if (!Started()) return;
  // Stored already mapped, so the drawing calls use it without mapping again.
  Graphics().drawColour = MapColour(Graphics(), colour);
}

void SetLineStyle(int style, unsigned pattern, int thickness) {
  if (!Started()) return;
  static constexpr unsigned kPatterns[] = {0xFFFF, 0xCCCC, 0xFF18, 0xFF00};
  if (style < kSolidLine || style > kUserLine ||
      (thickness != kNormalWidth && thickness != kThickWidth)) {
    Record(kInvalidArgument);
    return;
  }
  GraphicsState& s = Graphics();
  s.lineStyle = style;
  // The given pattern counts only for the user style, cut to 16 bits. The table lookup relies on
  // the range check above.
  s.linePattern = style == kUserLine ? (pattern & 0xFFFFU) : kPatterns[style];
  s.thickness = thickness;
}

void SetTextStyle(int font, int direction, int size) {
  if (!Started()) return;
  if (font < kDefaultFont || font > kGothicFont) {
    Record(kInvalidFontNumber);
    return;
  }
  if (direction != kHorizontal && direction != kVertical) {
    Record(kInvalidArgument);
    return;
  }
  GraphicsState& s = Graphics();
  // The size is forced into range instead of refused: 0 becomes 1 and 25 becomes 10.
  size = std::clamp(size, 1, 10);
  auto& selected = s.fonts[static_cast<std::size_t>(font)];
  if (font != kDefaultFont && !selected && s.linkedFonts[static_cast<std::size_t>(font)]) {
    // The linked data lives for the whole run: the pointer owns nothing.
    if (const StrokeFont* data = LinkedFontData(font)) {
      // Although it owns nothing, the pointer is not null, so the test below takes the font as
      // present and reads no file.
      selected = std::shared_ptr<const StrokeFont>(std::shared_ptr<const StrokeFont>(), data);
    }
  }
  // A font once loaded stays in its slot, so its file is not read again; after a failure the next
  // call tries again.
  if (font != kDefaultFont && !selected) {
    const fs::path path =
        FontFilePath(s.driverDirectory, kFontFileNames[static_cast<std::size_t>(font)]);
    if (!LoadFont(s, font, path.string())) {
      // The fallback is the bitmap font at size 1. The requested direction still applies, and
      // LoadFont has recorded why.
      font = kDefaultFont;
      size = 1;
    }
  }
  s.font = font;
  s.direction = direction;
  s.size = size;
}

void SetInk(Ink ink) {
  if (!Started()) return;
  Graphics().ink = ink;
}

void Line(int x1, int y1, int x2, int y2) {
  if (!Started()) return;
  GraphicsState& s = Graphics();
  DrawLine(s, x1, y1, x2, y2, s.drawColour, s.linePattern, s.thickness);
  Used(s, s.drawColour);
  ++s.generation;
}

void PutPixel(int x, int y, int colour) {
  if (!Started()) return;
  GraphicsState& s = Graphics();
  Plot(s, x, y, MapColour(s, colour));
  Used(s, MapColour(s, colour));
  ++s.generation;
}

void OutText(int x, int y, std::string_view text) {
  if (!Started()) return;
  GraphicsState& s = Graphics();
  PixelBox box;
  const StrokeFont* font = SelectedStrokeFont(s);
  if (font == nullptr) {
    DrawBitmapText(s, x, y, text);
    const int length = 8 * s.size * static_cast<int>(text.size());
    // Empty text gets a box of no width and no height.
    const int cell = text.empty() ? 0 : 8 * s.size;
    box = s.direction == kVertical ? PixelBox{x, y, cell, length} : PixelBox{x, y, length, cell};
  } else {
    box = LayoutStrokedText(*font, ScaleForSize(s.font, s.size), s.direction, x, y, text,
                            [&s](int ax, int ay, int bx, int by) {
                              // Strokes are solid and thin, whatever line style is set.
                              DrawLine(s, ax, ay, bx, by, s.drawColour, 0xFFFF, kNormalWidth);
                            });
  }
  Used(s, s.drawColour);
  // Past the limit, text is still drawn but no longer listed.
  if (s.texts.size() < GraphicsState::kMaxTexts) {
    s.texts.push_back({x, y, std::string(text), s.font, s.direction, s.size, s.drawColour, box});
  }
  ++s.generation;
}

// Measures along the direction of the text, so for vertical text this is its extent in y. Two
// bitmap characters at size 2 give 32.
int TextWidth(std::string_view text) {
  const GraphicsState& s = Graphics();
  if (const StrokeFont* font = SelectedStrokeFont(s)) {
    return ScaleUnits(font->Advance(text), ScaleForSize(s.font, s.size));
  }
  return 8 * s.size * static_cast<int>(text.size());
}

// The height depends on font and size alone, so empty text has the same height as any other.
int TextHeight(std::string_view /*text*/) {
  const GraphicsState& s = Graphics();
  if (const StrokeFont* font = SelectedStrokeFont(s)) {
    return ScaleUnits(font->bottom - font->top, ScaleForSize(s.font, s.size));
  }
  return 8 * s.size;
}

bool LoadFontFile(int font, const std::string& path) {
  if (font < kTriplexFont || font > kGothicFont) {
    Record(kInvalidFontNumber);
    return false;
  }
  // Fills the slot without selecting the font. A later SetTextStyle finds it there and does not
  // look in the driver directory.
  return LoadFont(Graphics(), font, path);
}

}  // namespace gfx
}  // namespace pc
