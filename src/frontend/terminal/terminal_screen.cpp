/*
 * Turns DOS text cells, a character byte and an attribute byte each, into what the terminal can
 * show. PlanPairs fixes the colour depth, ColourStyle turns colours into a pair number and
 * attributes under that plan, and PairColours turns the number back into colours, so the numbering
 * in those two must agree. ScreenPainter remembers what it last drew and writes only changed cells
 * to stdscr, leaving the refresh to its caller. RenderFinalScreen builds the same look as a string
 * of escape sequences, without curses.
 */
#include "frontend/terminal/terminal_screen.h"

#include <curses.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/graphics.h"
#include "text/cp437.h"

namespace frontend {
using pc::kDosPalette;
using pc::kScreenColumns;
using pc::kScreenRows;
using pc::kVideoBytes;
using pc::Rgb;

namespace {

// ASCII stand-ins for code page 437, used where the terminal's locale is not UTF-8.
constexpr std::string_view kAsciiControl = " oov****#o#mfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"   // 80h
    "EaAooouuyOUcLYPf"   // 90h
    "aiounNao?--%%!<>"   // A0h
    ".:#|++++++|+++++"   // B0h
    "++++-++++++++=++"   // C0h
    "+++++++++++#####"   // D0h
    "aBGpSsutFOOd8fen"   // E0h
    "=+><()/~o..vn2# ";  // F0h
// Glyph indexes both tables without a bounds check: 32 codes below 20h and 128 from 80h up.
static_assert(kAsciiControl.size() == 32 && kAsciiHigh.size() == 128);

// Codes that show no ink, so that only the cell's background matters.
bool IsBlankCode(std::uint8_t ch) {
  return ch == 0x00 || ch == 0x20 || ch == 0xFF;
}

// SGR 38;2 (foreground) or 48;2 (background) with an 0xRRGGBB colour.
std::string DirectSgr(int which, int rgb) {
  // The longest result, with three components of 255, is 19 characters and the terminating null.
  char text[24];
  const int n = std::snprintf(text, sizeof text, "\033[%d;2;%d;%d;%dm", which, (rgb >> 16) & 0xFF,
                              (rgb >> 8) & 0xFF, rgb & 0xFF);
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
}

}  // namespace

// Pair 0 is never handed out, so 16 x 16 combinations need more than 256 pairs. With exactly 256
// the plan falls back to 8 backgrounds and 128 pairs.
PairPlan PlanPairs(int terminalColours, int terminalPairs) {
  if (terminalColours >= 16 && terminalPairs > 256) return {ColourDepth::kSixteen, 16, 256};
  if (terminalColours >= 16 && terminalPairs > 128) return {ColourDepth::kSixteen, 8, 128};
  // 64 pairs (screen, linux) leave 63 besides pair 0: the last combination, light grey on light
  // grey, borrows another pair (see ColourStyle).
  if (terminalColours >= 8 && terminalPairs >= 64) {
    return {ColourDepth::kEight, 8, terminalPairs > 64 ? 64 : 63};
  }
  return {ColourDepth::kNone, 0, 0};
}

// The inverse of the numbering in ColourStyle: with 16 colours, pair 20 has index 19, which is
// foreground 3 on background 1. `pair` must be at least 1, as pair 0 would give a negative index;
// callers check for ColourDepth::kNone first.
std::pair<int, int> PairColours(const PairPlan& plan, int pair) {
  const int index = pair - 1;
  const int fgCount = plan.depth == ColourDepth::kSixteen ? 16 : 8;
  const int fg = index % fgCount;
  const int bg = index / fgCount;
  if (plan.direct) return {VgaRgb(fg), VgaRgb(bg)};
  return {kDosToAnsi[static_cast<std::size_t>(fg)], kDosToAnsi[static_cast<std::size_t>(bg)]};
}

int VgaRgb(int dos) {
  const Rgb c = kDosPalette[static_cast<std::size_t>(dos & 0x0F)];
  return (c.r << 16) | (c.g << 8) | c.b;
}

// Spare lines and columns are halved, an odd one falling below or to the right. A window slightly
// too low hides rows at the top instead, so the bottom of the screen stays visible.
Origin CentredOrigin(int lines, int columns) {
  return {lines > kScreenRows ? (lines - kScreenRows) / 2 : 0,
          columns > kScreenColumns ? (columns - kScreenColumns) / 2 : 0,
          lines >= kMinimumLines && lines < kScreenRows ? kScreenRows - lines : 0};
}

std::vector<std::string> SmallWindowNotice(int columns, int lines, bool askingToLeave) {
  const std::vector<std::string> paragraphs =
      askingToLeave
          ? std::vector<std::string>{"Are you sure you want to exit? (Y/N)"}
          : std::vector<std::string>{
                "Please enlarge this window to at least " + std::to_string(kMinimumColumns) +
                    " x " + std::to_string(kMinimumLines) + " (it is " + std::to_string(columns) +
                    " x " + std::to_string(lines) + ").",
                "Ctrl+C leaves; Esc asks whether to leave."};
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> out;
  for (const std::string& paragraph : paragraphs) {
    std::string line;
    std::size_t start = 0;
    while (start < paragraph.size()) {
      std::size_t end = paragraph.find(' ', start);
      if (end == std::string::npos) end = paragraph.size();
      const std::string word = paragraph.substr(start, end - start);
      // At width 10, "Are you" and "sure" would need 7 + 1 + 4 = 12, so "sure" starts a new line.
      // A word longer than the width is not split and gets a line of its own.
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        out.push_back(line);
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      start = end + 1;
    }
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

int TerminalRow(const Origin& origin, int row) {
  if (row <= origin.hiddenRows || row > kScreenRows) return -1;
  return origin.row + row - 1 - origin.hiddenRows;
}

CellStyle ColourStyle(const PairPlan& plan, int fg, int bg, bool blink) {
  fg &= 0x0F;
  bg &= 0x0F;
  CellStyle style;
  style.blink = blink;
  switch (plan.depth) {
    case ColourDepth::kNone:
      // Without colours, bold stands for a bright foreground and reverse for a background other
      // than black; dark text on its own colour becomes a blank, since it would otherwise become
      // readable.
      style.bold = fg >= 8;
      style.reverse = (bg & 7) != 0;
      style.blank = (fg & 7) == (bg & 7) && fg < 8;
      return style;
    case ColourDepth::kSixteen:
      // With 8 backgrounds a bright one loses its intensity: 9 becomes 1. Foreground 14 on it is
      // then pair 1 + 16 + 14 = 31.
      if (bg >= plan.backgrounds) bg &= 7;
      style.pair = 1 + bg * 16 + fg;
      return style;
    case ColourDepth::kEight:
      break;
  }
  // Only 8 colours exist here, so bold carries the foreground's intensity: 14 becomes 6 with bold.
  style.bold = fg >= 8;
  fg &= 7;
  bg &= 7;
  style.pair = 1 + bg * 8 + fg;
  if (style.pair > plan.pairs) {
    // No pair left for this combination: dark text on the same background instead, and a
    // blank where the text would not show anyway.
    style.blank = !style.bold;
    style.bold = false;
    // With 63 pairs, 7 on 7 would be pair 64. It becomes 57, black on light grey: a blank for
    // foreground 7, readable text for 15.
    style.pair = 1 + bg * 8 + (bg == 0 ? 7 : 0);
  }
  return style;
}

// Bits 0 to 3 are the foreground, 4 to 6 the background and 7 blink: 9Eh is 14 on 1, blinking.
// Backgrounds here therefore stay below 8.
CellStyle AttributeStyle(const PairPlan& plan, std::uint8_t attribute) {
  return ColourStyle(plan, attribute & 0x0F, (attribute >> 4) & 0x07, (attribute & 0x80) != 0);
}

char32_t Glyph(std::uint8_t ch, bool ascii) {
  if (!ascii) return text::kCp437ToUnicode[ch];
  if (ch < 0x20) return static_cast<char32_t>(kAsciiControl[ch]);
  if (ch == 0x7F) return U'd';  // the "change in" sign
  if (ch < 0x80) return ch;
  return static_cast<char32_t>(kAsciiHigh[static_cast<std::size_t>(ch - 0x80)]);
}

GlyphTable MakeGlyphTable(bool ascii, const std::function<int(char32_t)>& width) {
  GlyphTable table{};
  for (int ch = 0; ch < 256; ++ch) {
    const auto code = static_cast<std::uint8_t>(ch);
    table[code] = Glyph(code, ascii);
    // A glyph that does not take exactly one column would shift the rest of its row, so that code
    // alone falls back to ASCII. An empty `width` skips the check.
    if (width && width(table[code]) != 1) table[code] = Glyph(code, true);
  }
  return table;
}

// Defines a pair on its first use only. Without colours plan_.pairs is 0, so every number is
// turned away here before defined_ is indexed.
void ScreenPainter::UsePair(int pair) {
  if (pair < 1 || pair > plan_.pairs || defined_.test(static_cast<std::size_t>(pair))) return;
  defined_.set(static_cast<std::size_t>(pair));
  const auto [fg, bg] = PairColours(plan_, pair);
  // The extended form: RGB colour values do not fit a short.
  init_extended_pair(pair, fg, bg);
}

bool ScreenPainter::Paint(const std::array<std::uint8_t, kVideoBytes>& video) {
  bool drawn = false;
  const Shown* previous = nullptr;
  for (int row = origin_.hiddenRows; row < kScreenRows; ++row) {
    const int line = TerminalRow(origin_, row + 1);
    for (int column = 0; column < kScreenColumns; ++column) {
      const std::size_t cell = static_cast<std::size_t>(row * kScreenColumns + column);
      const std::uint8_t code = video[cell * 2];
      CellStyle style = AttributeStyle(plan_, video[cell * 2 + 1]);
      Shown now{style.blank ? U' ' : glyphs_[code], style};
      // A blank's foreground cannot be seen, so over the same background it takes the style of the
      // cell before it, which saves a change of attributes: a space of 1Eh after a letter of 1Fh
      // is drawn as 1Fh. The depth test must precede PairColours, which needs a real pair.
      if ((style.blank || IsBlankCode(code)) && previous != nullptr &&
          plan_.depth != ColourDepth::kNone && !style.reverse && !previous->style.reverse &&
          PairColours(plan_, previous->style.pair).second ==
              PairColours(plan_, style.pair).second) {
        now.style = previous->style;
      }
      Shown& shown = shown_[cell];
      // Points into shown_, which holds this cell's final style by the next pass, whether the cell
      // is skipped or rewritten.
      previous = &shown;
      // Until valid_ is set, shown_ is not trusted to match the terminal and each cell is written.
      if (valid_ && shown == now) continue;
      shown = now;
      attr_t attrs = A_NORMAL;
      if (now.style.bold) attrs |= A_BOLD;
      if (now.style.blink) attrs |= A_BLINK;
      if (now.style.reverse) attrs |= A_REVERSE;
      const wchar_t text[2] = {static_cast<wchar_t>(now.glyph), L'\0'};
      cchar_t glyph;
      UsePair(now.style.pair);
      setcchar(&glyph, text, attrs, static_cast<short>(now.style.pair), nullptr);
      mvwadd_wch(stdscr, line, origin_.column + column, &glyph);
      drawn = true;
    }
  }
  valid_ = true;
  return drawn;
}

std::string RenderFinalScreen(const std::array<std::uint8_t, kVideoBytes>& video,
                              const PairPlan& plan, const GlyphTable& glyphs,
                              const SgrStrings& sgr) {
  const auto cell = [&](int row, int column) {
    return std::size_t(row * kScreenColumns + column) * 2;
  };
  // A cell that shows nothing: a blank glyph on black, not blinking.
  const auto empty = [&](int row, int column) {
    const std::size_t i = cell(row, column);
    // The mask covers background and blink, so a space on blue counts as content and is printed.
    return IsBlankCode(video[i]) && (video[i + 1] & 0xF0) == 0;
  };
  std::array<int, kScreenRows> ends{};  // columns to print in each row
  int rows = 0;
  for (int row = 0; row < kScreenRows; ++row) {
    int end = kScreenColumns;
    while (end > 0 && empty(row, end - 1)) --end;
    ends[static_cast<std::size_t>(row)] = end;
    // Rows after the last one with content are dropped, while empty rows between others remain as
    // bare line ends.
    if (end > 0) rows = row + 1;
  }

  std::string out;
  for (int row = 0; row < rows; ++row) {
    bool styled = false;
    CellStyle current;
    for (int column = 0; column < ends[static_cast<std::size_t>(row)]; ++column) {
      const std::size_t i = cell(row, column);
      const CellStyle style = AttributeStyle(plan, video[i + 1]);
      CellStyle look = style;
      // Blank changes only the character written, not the escape sequences, so it must not force a
      // new one.
      look.blank = false;
      if (!styled || look != current) {
        // Attributes add up in a terminal, so each change starts from a reset instead of switching
        // off the old ones.
        out += sgr.reset;
        if (style.bold) out += sgr.bold;
        if (style.blink) out += sgr.blink;
        if (style.reverse) out += sgr.reverse;
        // With a direct plan PairColours returns RGB values, which must not be used as indexes
        // into the sgr tables.
        if (plan.direct) {
          const auto [fg, bg] = PairColours(plan, style.pair);
          out += DirectSgr(38, fg) + DirectSgr(48, bg);
        } else if (plan.depth != ColourDepth::kNone) {
          const auto [fg, bg] = PairColours(plan, style.pair);
          out += sgr.foreground[static_cast<std::size_t>(fg)];
          out += sgr.background[static_cast<std::size_t>(bg)];
        }
        current = look;
        styled = true;
      }
      text::AppendUtf8(out, style.blank ? U' ' : glyphs[video[i]]);
    }
    // Resets before the line end so that no background colour carries over to the next line.
    if (styled) out += sgr.reset;
    out += "\r\n";
  }
  return out;
}

// An empty variable counts as unset. STY alone, meaning GNU screen, makes the answer false; with
// TMUX set as well, only `described` decides.
bool AlternateScreenGivesBack(bool described, const char* sty, const char* tmux) {
  const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  return described && !(set(sty) && !set(tmux));
}

}  // namespace frontend
