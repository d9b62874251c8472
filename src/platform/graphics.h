// The graphics library of the emulated PC: drivers and modes, adapter detection, start and close
// of graphics mode, colours, line styles, stroked and bitmap text, lines and pixels, drawn into
// an indexed framebuffer that front ends present and tests inspect.
//
// All state lives in one GraphicsState object, pc::Graphics(); the operations are in pc::gfx.
//
// Rules of the library:
// - Result codes: operations that fail record a negative code; GraphResult() returns the code
//   recorded last and resets it to kOk. A successful Init records kOk.
// - Outside graphics mode every drawing and style operation does nothing and records
//   kNotStarted. A failed Init leaves the text mode on, so everything drawn after it is lost.
// - The device drivers are part of the platform: registering them is accepted but not needed.
//   Fonts 1 to 4 must be registered (their data is linked) or loaded from a font file before
//   they can be selected; SetTextStyle loads a missing one from its file (kFontFileNames) in the
//   driver directory given to Init. Font 0, the 8 x 8 bitmap font, is always there.
// - Framebuffer values are numbers of the 16-colour DOS palette; value 0 is the background and
//   shows in the background colour. Colours are mapped to what the mode can show: 0 stays 0; on
//   16-colour modes 1 to 15 are themselves; on 2-colour modes (CGA 640 x 200, Hercules, AT&T
//   640 x 400 and 640 x 200, PC 3270) every other colour is white (15); on 4-colour modes colours
//   1 to 3 are the entries of the CGA palette that the mode number selects; any colour a mode
//   does not have (above its range, or negative) is its highest colour. The background of a
//   2-colour mode is always black.
// - Coordinates are pixels, origin at the top left; whatever lies off the framebuffer is clipped.
// - Lines include both end points and do not depend on the order of the points: along the major
//   axis every column (or row) gets one pixel, the minor coordinate rounded to nearest with
//   halves away from the lower-coordinate end. Thick lines are the same line three times, offset
//   by -1, 0 and +1 across the major axis. Styled lines draw pixel k (counted along the major
//   axis from the lower end) where bit 15 - k % 16 of the pattern is set.
// - Text is placed by its box's top-left corner (left and top justification). Horizontal text
//   runs to the right from x with its cell's top on row y. Vertical text is turned a quarter turn
//   anticlockwise and reads upwards: its box's top-left corner is (x, y), the first character
//   stands at the bottom of the box and the glyph tops face column x; the text thus extends
//   right of x by its cell height and down from y by its length. Stroked text is drawn with thin
//   solid lines whatever the line style.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/stroked_font.h"

namespace pc {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  bool operator==(const Rgb&) const = default;
};

// The 16 colours of the DOS palette.
inline constexpr std::array<Rgb, 16> kDosPalette = {{{0x00, 0x00, 0x00},
                                                     {0x00, 0x00, 0xAA},
                                                     {0x00, 0xAA, 0x00},
                                                     {0x00, 0xAA, 0xAA},
                                                     {0xAA, 0x00, 0x00},
                                                     {0xAA, 0x00, 0xAA},
                                                     {0xAA, 0x55, 0x00},
                                                     {0xAA, 0xAA, 0xAA},
                                                     {0x55, 0x55, 0x55},
                                                     {0x55, 0x55, 0xFF},
                                                     {0x55, 0xFF, 0x55},
                                                     {0x55, 0xFF, 0xFF},
                                                     {0xFF, 0x55, 0x55},
                                                     {0xFF, 0x55, 0xFF},
                                                     {0xFF, 0xFF, 0x55},
                                                     {0xFF, 0xFF, 0xFF}}};

namespace gfx {

// Result codes.
inline constexpr int kOk = 0;
inline constexpr int kNotStarted = -1;         // graphics mode is not on
inline constexpr int kNotDetected = -2;        // no graphics adapter
inline constexpr int kInvalidDriver = -3;      // no such driver
inline constexpr int kInvalidDriverData = -4;  // a linked driver's data is unusable
inline constexpr int kInvalidMode = -5;        // no such mode for the driver
inline constexpr int kFontNotFound = -6;       // font neither registered nor loadable
inline constexpr int kInvalidFontFile = -7;    // font data or file unusable
inline constexpr int kInvalidFontNumber = -8;  // no such font
inline constexpr int kInvalidArgument = -9;    // colour, line style or direction out of range

// Drivers. Detect leaves kNotDetected (the result code's value) as the driver when no adapter
// is found.
inline constexpr int kDetect = 0;
inline constexpr int kCga = 1;
inline constexpr int kEga = 2;
inline constexpr int kVga = 3;
inline constexpr int kHercules = 4;
inline constexpr int kAtt = 5;
inline constexpr int kPc3270 = 6;

// Fonts.
inline constexpr int kDefaultFont = 0;  // 8 x 8 bitmap
inline constexpr int kTriplexFont = 1;
inline constexpr int kSmallFont = 2;
inline constexpr int kSansSerifFont = 3;
inline constexpr int kGothicFont = 4;
// The font files SetTextStyle and setup look for, by font number (0 has none).
inline constexpr std::array<const char*, 5> kFontFileNames = {"", "TRIPLEX.FNT", "SMALL.FNT",
                                                              "SANS.FNT", "GOTHIC.FNT"};

inline constexpr int kHorizontal = 0;
inline constexpr int kVertical = 1;

// Line styles and widths.
inline constexpr int kSolidLine = 0;
inline constexpr int kDottedLine = 1;  // pattern CCCCh
inline constexpr int kCentreLine = 2;  // pattern FF18h
inline constexpr int kDashedLine = 3;  // pattern FF00h
inline constexpr int kUserLine = 4;    // the pattern given
inline constexpr int kNormalWidth = 1;
inline constexpr int kThickWidth = 3;

// What the lines, pixels and texts drawn next stand for, recorded for every pixel they set
// (GraphicsState::inks): presentations that cannot show the pixels (character art) draw each
// kind in a way of its own. The pixels themselves are the same whatever the ink.
enum class Ink : std::uint8_t {
  kPlain,       // anything else (the start of every mode)
  kFrame,       // a frame's edges, axes and zero level
  kGrid,        // the grid inside a frame
  kData,        // a line of the data
  kShadeAbove,  // shading of an area above a zero level
  kShadeBelow,  // shading of an area below a zero level
  kMark,        // a marked point
  kPrediction,  // a point someone predicted, beside a marked one
};
inline constexpr int kInks = 8;

// The drivers and fonts linked into the platform, in the order programs register them.
enum class LinkedDriver : std::uint8_t {
  kAttDriver,
  kCgaDriver,
  kEgaVgaDriver,
  kHercDriver,
  kPc3270Driver
};
enum class LinkedFont : std::uint8_t { kGothic, kSansSerif, kSmall, kTriplex };

// Registers a linked driver or font. Result: the driver number (kAtt ... ; kEga for EGA/VGA)
// or the font number on success, a negative result code (also recorded) on failure.
int RegisterLinkedDriver(LinkedDriver driver);
int RegisterLinkedFont(LinkedFont font);
// Test seam: from now until ResetGraphics, registering the item fails with `code` (negative;
// 0 removes the fault).
void FailRegistration(LinkedDriver driver, int code);
void FailRegistration(LinkedFont font, int code);

// The result code recorded last; reading it resets it to kOk.
int GraphResult();
// The message for a result code.
std::string GraphErrorMessage(int code);

// The driver and highest-resolution mode of the adapter the front end offers (none attached:
// no adapter): CGA mode 4 (640 x 200, 2 colours), EGA mode 1 (640 x 350), VGA mode 2
// (640 x 480), Hercules mode 0 (720 x 348), AT&T mode 5 (640 x 400), PC 3270 mode 0 (720 x 350).
// No adapter: driver kNotDetected, mode 0, and kNotDetected recorded.
void Detect(int& driver, int& mode);

// Enters graphics mode. Driver kDetect detects the driver and mode first. Any driver needs an
// adapter offered by the front end (the framebuffer is shown on whatever adapter it has).
// Modes, by driver:
//   CGA:      0 to 3 320 x 200 in 4 colours (CGA palettes 0 to 3), 4 640 x 200 in 2
//   EGA:      0 640 x 200, 1 640 x 350, in 16 colours
//   VGA:      0 640 x 200, 1 640 x 350, 2 640 x 480, in 16 colours; 3 640 x 600 in 16, a tall
//             mode that detection never gives (for layouts made for 600 rows)
//   Hercules: 0 720 x 348 in 2
//   AT&T:     0 to 3 320 x 200 in 4 colours, 4 640 x 200 in 2, 5 640 x 400 in 2
//   PC 3270:  0 720 x 350 in 2
// On success: a framebuffer of the mode's size, all background; drawing colour the mode's
// highest, background 0, solid thin lines, font 0 horizontal at size 1, no texts; the front end
// is told. Fonts are later looked for in `driverDirectory` ("" is the working directory).
// Calling it in graphics mode starts the new mode afresh. On failure the state is unchanged.
void Init(int driver, int mode, std::string_view driverDirectory);
// Leaves graphics mode: the text screen is cleared (blanks in attribute 07h) and the front end
// is told. Does nothing outside graphics mode. The last framebuffer and texts stay readable.
void Close();
bool IsGraphicsMode();

void SetBackgroundColour(int colour);  // 0 to 15, else kInvalidArgument and no change
void SetColour(int colour);            // drawing colour of lines and text
// style kSolidLine ... kUserLine; `pattern` is used by kUserLine only; thickness 1 or 3.
// Anything else records kInvalidArgument and keeps the style.
void SetLineStyle(int style, unsigned pattern, int thickness);
// font 0 to 4 (else kInvalidFontNumber), direction 0 or 1 (else kInvalidArgument); both keep
// the style. size is taken as 1 to 10. A stroked font that is not available and cannot be
// loaded from its file records kFontNotFound (kInvalidFontFile for a bad file) and selects
// font 0 at size 1 in the direction given. See ScaleForSize for what the sizes mean.
void SetTextStyle(int font, int direction, int size);

// The ink of what is drawn next (kPlain after Init).
void SetInk(Ink ink);

void Line(int x1, int y1, int x2, int y2);
void PutPixel(int x, int y, int colour);
// Writes `text` with its box's top-left corner at (x, y) in the current text style and colour.
void OutText(int x, int y, std::string_view text);
// Length along the text and cell height of `text` in the current text style, in pixels.
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

// Loads font `font` (1 to 4) from a font file, in or out of graphics mode; it replaces the
// font's registered data. False (and kFontNotFound or kInvalidFontFile, or kInvalidFontNumber)
// when it cannot; the font stays as it was.
bool LoadFontFile(int font, const std::string& path);

}  // namespace gfx

// A text drawn by OutText, as front ends and tests see it.
struct DrawnText {
  int x = 0;
  int y = 0;
  std::string text;
  int font = 0;
  int direction = 0;
  int size = 1;
  std::uint8_t colour = 0;  // as drawn (after the mode's colour rule)
  PixelBox box;
};

// The library's state. Front ends and tests read it; only pc::gfx changes it (and tests, for
// the registration fault seam, through FailRegistration).
struct GraphicsState {
  // Graphics mode.
  bool graphicsMode = false;
  int driver = 0;
  int mode = 0;
  int width = 0;  // of the framebuffer, kept after Close
  int height = 0;
  int colours = 0;                        // colours the mode shows: 2, 4 or 16
  std::vector<std::uint8_t> framebuffer;  // width * height DOS colour numbers, row by row
  std::vector<gfx::Ink> inks;             // width * height: the ink each pixel was set in last
  std::uint64_t generation = 0;           // counts every change of framebuffer, mode or palette
  std::vector<DrawnText> texts;           // since the start of the mode, at most kMaxTexts
  // When each colour (as drawn) was last used by a line, pixel or text, counted in drawing
  // operations since the start of the mode; 0 for never. Where lines of several colours meet,
  // the one drawn last lies on top.
  std::array<std::uint64_t, 16> colourDrawn{};
  std::uint64_t operations = 0;
  static constexpr std::size_t kMaxTexts = 4096;

  // Drawing state.
  int background = 0;
  std::uint8_t drawColour = 15;  // after the colour rule
  gfx::Ink ink = gfx::Ink::kPlain;
  int lineStyle = gfx::kSolidLine;
  unsigned linePattern = 0xFFFF;
  int thickness = gfx::kNormalWidth;
  int font = gfx::kDefaultFont;
  int direction = gfx::kHorizontal;
  int size = 1;
  std::string driverDirectory;

  // Library state.
  int result = gfx::kOk;
  std::array<int, 5> driverFaults{};                       // test seam, by LinkedDriver
  std::array<int, 4> fontFaults{};                         // test seam, by LinkedFont
  std::array<std::shared_ptr<const StrokeFont>, 5> fonts;  // by font number; [0] unused
  // Registered linked fonts, by font number: put into `fonts` (parsed) when first selected, so
  // that registering all of them at start-up costs nothing.
  std::array<bool, 5> linkedFonts{};

  // The pixel at (x, y); 0 off the framebuffer.
  std::uint8_t Pixel(int x, int y) const;
  // The ink of the pixel at (x, y); kPlain off the framebuffer.
  gfx::Ink InkAt(int x, int y) const;
  // The palette to show the framebuffer with: the DOS palette, entry 0 the background colour.
  std::array<Rgb, 16> Palette() const;
};

GraphicsState& Graphics();
// The library's start: no graphics mode, nothing registered, no faults.
void ResetGraphics();

}  // namespace pc
