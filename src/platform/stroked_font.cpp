/*
 * Turns font-file text into glyphs made of polylines, and those glyphs into pixel segments or
 * small bitmaps. ParseFont cuts the text into lines and tokens and feeds them to ParseRecord, a
 * state machine that fills the StrokeFont and accepts records in one order only. LinkedFontData
 * keeps the parsed linked fonts for the life of the program, and BitmapGlyph builds its table from
 * one of them on first call. Layout stays in font units until ScaleUnits rounds to pixels, and
 * FloorDiv underlies that rounding, so negative coordinates round the same way as positive ones.
 */
#include "platform/stroked_font.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "platform/files.h"

namespace pc {
namespace {

constexpr int kMinCoordinate = -128;
constexpr int kMaxCoordinate = 127;
constexpr std::size_t kMaxNameLength = 32;

// The blank-separated tokens of `line`, into `tokens` (reused from line to line: an allocation
// a line was most of the time parsing took).
void Tokens(std::string_view line, std::vector<std::string_view>& tokens) {
  // Clearing keeps the capacity. The tokens are views into the line, so they are valid only while
  // the parsed text lives.
  tokens.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    // Trailing blanks leave start at the end of the line; the test keeps an empty token from being
    // added.
    if (i > start) tokens.push_back(line.substr(start, i - start));
  }
}

// Reads a whole decimal token within the coordinate range; glyph codes go through it too, as 32 to
// 126 lie inside that range.
std::optional<int> Coordinate(std::string_view token) {
  int value = 0;
  const char* end = token.data() + token.size();
  const auto [ptr, ec] = std::from_chars(token.data(), end, value);
  // from_chars stops at the first character it can't use, so "12x" gives 12 without an error;
  // comparing ptr with end refuses it. An empty token fails through ec.
  if (ec != std::errc{} || ptr != end || value < kMinCoordinate || value > kMaxCoordinate) {
    return std::nullopt;
  }
  return value;
}

bool ValidName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxNameLength &&
         std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// The parser's position in the record sequence.
enum class Expect : std::uint8_t { kHeader, kName, kCell, kGlyphs, kDone };

// Handles one non-blank line; false when it breaks the format.
bool ParseRecord(const std::vector<std::string_view>& t, Expect& expect, int& nextCode,
                 StrokeFont& font) {
  // Each state accepts only its own record and moves expect on, so a missing, repeated or
  // misplaced header line fails.
  switch (expect) {
    case Expect::kHeader:
      if (t.size() != 2 || t[0] != "TORVA-FONT" || t[1] != "1") return false;
      expect = Expect::kName;
      return true;
    case Expect::kName:
      if (t.size() != 2 || t[0] != "name" || !ValidName(t[1])) return false;
      font.name = std::string(t[1]);
      expect = Expect::kCell;
      return true;
    case Expect::kCell: {
      if (t.size() != 3 || t[0] != "cell") return false;
      const auto top = Coordinate(t[1]);
      const auto bottom = Coordinate(t[2]);
      if (!top || !bottom || *top >= *bottom) return false;
      font.top = *top;
      font.bottom = *bottom;
      expect = Expect::kGlyphs;
      return true;
    }
    case Expect::kGlyphs:
      // t[0] exists because ParseFont skips blank lines before it calls this.
      if (t[0] == "glyph") {
        // After glyph 126 nextCode is 127, which Coordinate would still accept; without this test
        // it would index one past the end of glyphs.
        if (t.size() != 4 || nextCode > kLastGlyphCode) return false;
        const auto code = Coordinate(t[1]);
        const auto left = Coordinate(t[2]);
        const auto right = Coordinate(t[3]);
        if (!code || *code != nextCode || !left || !right || *left > *right) return false;
        StrokeGlyph& glyph = font.glyphs[static_cast<std::size_t>(*code - kFirstGlyphCode)];
        glyph.left = *left;
        glyph.right = *right;
        // From here nextCode is one past the open glyph, which is why stroke records use nextCode
        // - 1.
        ++nextCode;
        return true;
      }
      if (t[0] == "stroke") {
        if (nextCode == kFirstGlyphCode) return false;  // no glyph yet
        const std::size_t numbers = t.size() - 1;
        // An even count is what lets the loop below read t[i + 1]. Refusing zero numbers means
        // every stored stroke has a first point, which LayoutStrokedText relies on.
        if (numbers == 0 || numbers % 2 != 0 || numbers / 2 > kMaxStrokePoints) return false;
        StrokeGlyph& glyph = font.glyphs[static_cast<std::size_t>(nextCode - 1 - kFirstGlyphCode)];
        if (glyph.strokes.size() >= kMaxGlyphStrokes) return false;
        std::vector<FontPoint> stroke;
        stroke.reserve(numbers / 2);
        for (std::size_t i = 1; i < t.size(); i += 2) {
          const auto px = Coordinate(t[i]);
          const auto py = Coordinate(t[i + 1]);
          if (!px || !py) return false;
          stroke.push_back({*px, *py});
        }
        glyph.strokes.push_back(std::move(stroke));
        return true;
      }
      if (t[0] == "end") {
        // nextCode reaches 127 only after all the codes from 32 on have come in order, so a
        // finished font has every glyph.
        if (t.size() != 1 || nextCode != kLastGlyphCode + 1) return false;
        expect = Expect::kDone;
        return true;
      }
      return false;
    case Expect::kDone:
      return false;
  }
  return false;
}

// Division rounded towards minus infinity, where C++ rounds towards zero: -7 / 2 gives -4 here,
// not -3.
long long FloorDiv(long long a, long long b) {
  const long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// `digit` made smaller for a superscript: 3/5 of its size about its left edge and its top.
StrokeGlyph Superscript(const StrokeGlyph& digit) {
  constexpr int kNum = 3;
  constexpr int kDen = 5;
  int top = 0;
  bool any = false;
  for (const auto& stroke : digit.strokes) {
    for (const FontPoint& p : stroke) {
      // The first point sets top whatever its sign; starting the minimum from 0 would be wrong for
      // a digit lying wholly below 0.
      top = any ? std::min(top, p.y) : p.y;
      any = true;
    }
  }
  // An advance of 20 becomes 12. An offset of -1 becomes -1, since -3 / 5 is floored.
  const auto scaled = [](int offset) { return static_cast<int>(FloorDiv(offset * kNum, kDen)); };
  StrokeGlyph out;
  out.left = digit.left;
  out.right = digit.left + scaled(digit.right - digit.left);
  for (const auto& stroke : digit.strokes) {
    std::vector<FontPoint> points;
    for (const FontPoint& p : stroke) {
      points.push_back({digit.left + scaled(p.x - digit.left), top + scaled(p.y - top)});
    }
    out.strokes.push_back(std::move(points));
  }
  return out;
}

}  // namespace

const StrokeGlyph& StrokeFont::Glyph(unsigned char code) const {
  constexpr unsigned char kSuperscriptTwo = 0xFD;
  // Tested before the range check, because FDh lies above 126 and would otherwise give the blank's
  // glyph.
  if (code == kSuperscriptTwo) return superscriptTwo;
  const int index =
      (code >= kFirstGlyphCode && code <= kLastGlyphCode) ? code - kFirstGlyphCode : 0;
  return glyphs[static_cast<std::size_t>(index)];
}

int StrokeFont::Advance(std::string_view text) const {
  int sum = 0;
  // Where char is signed, bytes from 80h up are negative; the cast restores their code, so FDh is
  // recognised.
  for (const char c : text) sum += Glyph(static_cast<unsigned char>(c)).Advance();
  return sum;
}

std::optional<StrokeFont> ParseFont(std::string_view text) {
  if (text.size() > kMaxFontFileBytes) return std::nullopt;
  StrokeFont font;
  Expect expect = Expect::kHeader;
  int nextCode = kFirstGlyphCode;
  std::vector<std::string_view> tokens;
  while (!text.empty()) {
    // Without a line feed find returns npos; taking the minimum makes the rest of the text the
    // last line and keeps end + 1 below from overflowing.
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines are skipped in every state, so they may also follow the end record.
    if (line.find_first_not_of(' ') == std::string_view::npos) continue;
    Tokens(line, tokens);
    if (!ParseRecord(tokens, expect, nextCode, font)) return std::nullopt;
  }
  // A text that stops before its end record is refused, an empty one included.
  if (expect != Expect::kDone) return std::nullopt;
  // Derived only now, when the glyph for "2" is sure to have been read.
  font.superscriptTwo = Superscript(font.glyphs['2' - kFirstGlyphCode]);
  return font;
}

std::optional<StrokeFont> ReadFontFile(const std::string& path) {
  const std::optional<std::string> text = ReadRegularFile(path, kMaxFontFileBytes);
  if (!text) return std::nullopt;
  return ParseFont(*text);  // a text over the limit is refused there
}

const StrokeFont* LinkedFontData(int font) {
  // Each font is parsed at its first use.
  static std::array<std::optional<StrokeFont>, 5> parsed;
  // Kept apart from parsed so that a text that failed to parse is not parsed again at each call.
  static std::array<bool, 5> tried{};
  if (font < 1 || font > 4) return nullptr;
  const auto i = static_cast<std::size_t>(font);
  if (!tried[i]) {
    tried[i] = true;
    parsed[i] = ParseFont(LinkedFontText(font));
  }
  return parsed[i] ? &*parsed[i] : nullptr;
}

StrokeScale ScaleForSize(int font, int size) {
  size = std::clamp(size, 1, 10);
  if (font == 0) return {size, 1};
  if (font == 2) return {size, 16};
  // Size 6 gives 7 / 7, the font's own size.
  return {size + 1, 7};
}

int ScaleUnits(int units, StrokeScale scale) {
  // Adding half the divisor before flooring rounds to nearest. At 5 / 16, 8 units are 2.5 pixels:
  // (80 + 16) / 32 gives 3, while -8 units give -2.
  const long long twice = 2LL * units * scale.num + scale.den;
  return static_cast<int>(FloorDiv(twice, 2LL * scale.den));
}

PixelBox LayoutStrokedText(const StrokeFont& font, StrokeScale scale, int direction, int x, int y,
                           std::string_view text,
                           const std::function<void(int, int, int, int)>& segment) {
  if (text.empty()) return {x, y, 0, 0};
  // The total is rounded once, not glyph by glyph, so the box matches the end of the last glyph's
  // advance.
  const int along = ScaleUnits(font.Advance(text), scale);
  const int across = ScaleUnits(font.bottom - font.top, scale);
  const bool vertical = direction == 1;
  const auto map = [&](int u, int v) -> std::pair<int, int> {
    // Turned text grows towards smaller y, so the distance along it is taken from the bottom of
    // the box.
    if (vertical) return {x + ScaleUnits(v, scale), y + along - ScaleUnits(u, scale)};
    return {x + ScaleUnits(u, scale), y + ScaleUnits(v, scale)};
  };
  int cursor = 0;
  for (const char c : text) {
    const StrokeGlyph& glyph = font.Glyph(static_cast<unsigned char>(c));
    for (const auto& stroke : glyph.strokes) {
      auto from = map(cursor + stroke[0].x - glyph.left, stroke[0].y - font.top);
      if (stroke.size() == 1) segment(from.first, from.second, from.first, from.second);
      for (std::size_t i = 1; i < stroke.size(); ++i) {
        const auto to = map(cursor + stroke[i].x - glyph.left, stroke[i].y - font.top);
        segment(from.first, from.second, to.first, to.second);
        from = to;
      }
    }
    // The cursor stays in font units; adding up rounded pixel advances would let the error grow
    // with the text.
    cursor += glyph.Advance();
  }
  if (vertical) return {x, y, across + 1, along + 1};
  return {x, y, along + 1, across + 1};
}

const std::array<std::uint8_t, 8>& BitmapGlyph(unsigned char code) {
  // Each glyph of the small font is fitted to the cell at 3.5 font units a row: the cap top
  // (-12) is row 0, the base line (9) row 6, descenders end on row 7. Columns are 3 units wide,
  // centred on the glyph's bounds, 0 to 6: column 7 stays blank between characters.
  static const auto bitmaps = [] {
    std::array<std::array<std::uint8_t, 8>, kGlyphCount> table{};
    const StrokeFont* font = LinkedFontData(2);
    // The table is built once, so without the font every character stays blank for the rest of the
    // run.
    if (font == nullptr) return table;
    for (std::size_t g = 0; g < table.size(); ++g) {
      const StrokeGlyph& glyph = font->glyphs[g];
      auto& rows = table[g];
      const auto column = [&](int fx) {
        // Distance from the centre over 3, plus 3, rounded: the centre gives 21 / 6, column 3, and
        // 3 units to its right give 27 / 6, column 4.
        return std::clamp(static_cast<int>(FloorDiv(2LL * fx - glyph.left - glyph.right + 21, 6)),
                          0, 6);
      };
      const auto row = [](int fy) {
        // Checks with the rows above: -12 gives 7 / 14, row 0, and 9 gives 91 / 14, row 6. Deeper
        // points are clamped to row 7.
        return std::clamp(static_cast<int>(FloorDiv(4LL * fy + 55, 14)), 0, 7);
      };
      const auto plot = [&rows](int c, int r) {
        rows[static_cast<std::size_t>(r)] |= static_cast<std::uint8_t>(0x80U >> c);
      };
      for (const auto& stroke : glyph.strokes) {
        for (std::size_t i = 0; i < stroke.size(); ++i) {
          const FontPoint a = stroke[i];
          // The last point is paired with itself, so a one-point stroke still plots its dot.
          const FontPoint b = stroke[std::min(i + 1, stroke.size() - 1)];
          const int c0 = column(a.x), r0 = row(a.y), c1 = column(b.x), r1 = row(b.y);
          // Stepping along the longer axis leaves no gaps in the line. Zero steps, both ends in
          // one cell, is handled apart below to avoid dividing by zero.
          const int steps = std::max(std::abs(c1 - c0), std::abs(r1 - r0));
          for (int s = 0; s <= steps; ++s) {
            const int c =
                steps == 0
                    ? c0
                    : c0 + static_cast<int>(FloorDiv(2LL * s * (c1 - c0) + steps, 2LL * steps));
            const int r =
                steps == 0
                    ? r0
                    : r0 + static_cast<int>(FloorDiv(2LL * s * (r1 - r0) + steps, 2LL * steps));
            plot(c, r);
          }
        }
      }
    }
    return table;
  }();
  static const std::array<std::uint8_t, 8> blank{};
  if (code < kFirstGlyphCode || code > kLastGlyphCode) return blank;
  return bitmaps[static_cast<std::size_t>(code - kFirstGlyphCode)];
}

}  // namespace pc
