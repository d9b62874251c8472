// Drawing the text screen of the emulated PC in a terminal: glyphs, colours, damage tracking and
// the copy of the last screen left in the terminal at the end.
//
// Video memory holds code page 437 bytes; they become Unicode only here, through the one table
// of 256 glyphs (text::kCp437ToUnicode), or ASCII stand-ins where the locale is not UTF-8. Every
// code, the control range included, has a printable glyph: no byte of video memory ever reaches
// the terminal as a control character.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/video.h"

namespace frontend {

// The colours the terminal gives us.
enum class ColourDepth : std::uint8_t {
  kNone,     // no colours: background shown as reverse video, bright foregrounds as bold
  kEight,    // 8 colours: bright foregrounds as bold, bright backgrounds as their dark colour
  kSixteen,  // 16 colours, foreground and background
};

// The terminal colour (ANSI index: 0 black, 1 red, 2 green, 3 yellow, 4 blue ...) of each DOS
// colour (0 black, 1 blue, 2 green, 3 cyan, 4 red ...).
inline constexpr std::array<std::uint8_t, 16> kDosToAnsi = {0, 4,  2,  6,  1, 5,  3,  7,
                                                            8, 12, 10, 14, 9, 13, 11, 15};

// How one DOS colour pair is shown: an ncurses colour pair number and attributes.
struct CellStyle {
  int pair = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool blank = false;  // show a blank instead of the glyph (text in the background colour)
  bool operator==(const CellStyle&) const = default;
};

// The colour pairs this front end defines for `depth`, given that the terminal has
// `terminalPairs` pairs (COLOR_PAIRS). Pair 0, the terminal's own default colours, is never used.
struct PairPlan {
  ColourDepth depth = ColourDepth::kNone;
  int backgrounds = 0;  // DOS backgrounds that have pairs of their own: 0, 8 or 16
  int pairs = 0;        // pairs 1 to `pairs` are used
  // The terminal takes colours as 24-bit RGB values (a direct-colour description): the pairs are
  // made of the VGA palette's colours, whatever the terminal's theme.
  bool direct = false;
};
PairPlan PlanPairs(int terminalColours, int terminalPairs);
// The colours of pair `pair` (1 to plan.pairs), foreground and background: ANSI colour numbers,
// or with plan.direct 0xRRGGBB values of the VGA palette.
std::pair<int, int> PairColours(const PairPlan& plan, int pair);
// The VGA palette's colour of DOS colour `dos` (0 to 15) as 0xRRGGBB.
int VgaRgb(int dos);
// Where the 80 x 25 screen stands in a terminal of `lines` x `columns`: centred, or at the
// top-left corner where the terminal is no larger. A terminal of 24 lines, the size most open
// at, shows rows 2 to 25: row 1 holds only the title bar (maker, title and date), which nothing
// else on any screen uses, while row 25 holds the key legend and the bottom prompts. One of 23
// lines (tmux's window in a terminal of 24, its status line below) shows rows 3 to 25: row 2
// holds nothing but the top edges of the frames of the windows that start there (the
// introduction's and the equations page's), no text.
struct Origin {
  int row = 0;  // terminal row (0-based) of the first screen row shown
  int column = 0;
  int hiddenRows = 0;  // screen rows left out above the first one shown
  bool operator==(const Origin&) const = default;
};
// The fewest lines and columns that show the screen (with kMinimumLines, without rows 1 and 2).
inline constexpr int kMinimumLines = pc::kScreenRows - 2;
inline constexpr int kMinimumColumns = pc::kScreenColumns;
Origin CentredOrigin(int lines, int columns);
// The terminal row (0-based) of screen row `row` (1-based) from `origin`; -1 where it is not
// shown.
int TerminalRow(const Origin& origin, int row);

// The notice shown instead of the screen in a window smaller than kMinimumColumns x
// kMinimumLines, word-wrapped to its `columns`: how large it must be, how large it is, and how to
// leave; with `askingToLeave` (after Esc) the question whether to leave instead.
std::vector<std::string> SmallWindowNotice(int columns, int lines, bool askingToLeave);

// The style of DOS foreground `fg` (0 to 15) on background `bg` (0 to 15; text attributes give
// 0 to 7), with `blink`. Text attribute bytes: AttributeStyle.
CellStyle ColourStyle(const PairPlan& plan, int fg, int bg, bool blink);
CellStyle AttributeStyle(const PairPlan& plan, std::uint8_t attribute);

// The glyph of code page 437 code `ch`: its Unicode character, or with `ascii` an ASCII
// stand-in (box lines as - | + =, shades and blocks as # and the like, accented letters as their
// base letter). Always printable.
char32_t Glyph(std::uint8_t ch, bool ascii);

// The glyphs a terminal is sent, by code page 437 code.
using GlyphTable = std::array<char32_t, 256>;
// Glyph(ch, ascii) for every code; where `width` is given and says a glyph does not take exactly
// one column (East Asian locales count box lines and Greek letters as wide), its ASCII stand-in.
GlyphTable MakeGlyphTable(bool ascii, const std::function<int(char32_t)>& width = {});

// Draws video memory into ncurses' standard screen with its top-left corner at the origin (0, 0
// unless SetOrigin moved it), only the cells whose look changed since the last Paint (all of them
// after Invalidate or a new origin). Does not refresh.
//
// A blank (a blank code, or text in its background colour) shows only its background: it is
// drawn in the colours and attributes of the cell before it (in reading order) where that cell
// has the same background, so that a terminal is not told to change colour for it.
class ScreenPainter {
 public:
  ScreenPainter(const PairPlan& plan, const GlyphTable& glyphs) : plan_(plan), glyphs_(glyphs) {}
  // Defines colour pair `pair` of the plan (1 to plan.pairs) in ncurses, once, before its first
  // use (after start_color); pair 0, the terminal's own colours, needs nothing. Paint does so for
  // the pairs it draws: a screen uses a handful, and defining all 256 at start took a tenth of
  // the start-up.
  void UsePair(int pair);
  void Invalidate() { valid_ = false; }
  void SetOrigin(Origin origin) {
    if (origin != origin_) valid_ = false;
    origin_ = origin;
  }
  Origin GetOrigin() const { return origin_; }
  // Precondition: the standard screen holds 80 columns and the rows shown from the origin.
  // Returns whether any cell was drawn.
  bool Paint(const std::array<std::uint8_t, pc::kVideoBytes>& video);

 private:
  struct Shown {
    char32_t glyph = 0;
    CellStyle style;
    bool operator==(const Shown&) const = default;
  };
  PairPlan plan_;
  GlyphTable glyphs_;
  std::bitset<257> defined_;  // pairs already defined in ncurses
  bool valid_ = false;
  Origin origin_;
  std::array<Shown, std::size_t{pc::kScreenColumns} * pc::kScreenRows> shown_{};
};

// Escape sequences for writing the last screen into the terminal's normal screen after ncurses
// has ended: taken from the terminal's description (sgr0, bold, blink, rev, setaf, setab).
struct SgrStrings {
  std::string reset;
  std::string bold;
  std::string blink;
  std::string reverse;
  std::array<std::string, 16> foreground;  // by ANSI colour
  std::array<std::string, 16> background;
};

// Whether leaving the alternate screen gives the shell's screen back: the description must
// have one (`described`: exit_ca_mode is there), and GNU screen (STY set, its window not inside
// tmux: TMUX unset) keeps its alternate screen off unless told, so the program's last frame
// would stay. Where not, the program clears the screen as it leaves.
bool AlternateScreenGivesBack(bool described, const char* sty, const char* tmux);

// The text screen as lines of text with colour changes, each row ending "reset, CR LF": rows
// after the last that holds anything but blanks on black are left out, and so are trailing
// blanks on black within a row. With plan.direct the colours are written as SGR 38;2 and 48;2
// RGB sequences instead of `sgr`'s colour strings.
std::string RenderFinalScreen(const std::array<std::uint8_t, pc::kVideoBytes>& video,
                              const PairPlan& plan, const GlyphTable& glyphs,
                              const SgrStrings& sgr);

}  // namespace frontend
