/*
 * Turns a grid of character cells into text and checks that labels placed on it can be read. The
 * grid is one row-by-row vector, so cell (r, c) sits at r * across + c. The check first walks each
 * text, recording its index in every cell it covers, then scans that record for different texts
 * side by side.
 */
#include "support/art_checks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace testing_support {

using frontend::ArtCell;
using frontend::ArtText;

// Writes one to three bytes, enough for code points up to U+FFFF: U+2502 becomes E2 94 82.
std::string Utf8(char32_t c) {
  std::string s;
  const auto u = static_cast<std::uint32_t>(c);
  if (u < 0x80) {
    s += static_cast<char>(u);
  } else if (u < 0x800) {
    s += static_cast<char>(0xC0 | (u >> 6));
    s += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (u >> 12));
    s += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (u & 0x3F));
  }
  return s;
}

std::string Dump(const std::vector<ArtCell>& art, int across) {
  std::string out;
  for (std::size_t i = 0; i < art.size(); ++i) {
    out += Utf8(art[i].glyph);
    if ((i + 1) % static_cast<std::size_t>(across) == 0) out += "|\n";
  }
  return out;
}

namespace {

std::u32string Glyphs(const std::string& cp437, const frontend::GlyphTable& glyphs) {
  std::u32string out;
  // A plain char may be signed; without the cast, bytes from 0x80 up could give a negative index.
  for (const char c : cp437) out += glyphs[static_cast<std::uint8_t>(c)];
  return out;
}

}  // namespace

void ExpectReadable(const std::vector<ArtText>& texts, const std::vector<ArtCell>& art, int across,
                    int down, const frontend::GlyphTable& glyphs) {
  std::vector<int> owner(art.size(), -1);
  const auto cell = [&](int r, int c) {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(across) +
           static_cast<std::size_t>(c);
  };
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const ArtText& t = texts[k];
    SCOPED_TRACE("text \"" + t.text + "\"");
    EXPECT_FALSE(t.collision);
    EXPECT_FALSE(t.clipped);
    const std::u32string want = Glyphs(t.text, glyphs);
    std::u32string got;
    for (std::size_t n = 0; n < t.text.size(); ++n) {
      // Upward text starts at its lowest cell: three characters from row 5 take rows 5, 4 and 3.
      const int r = t.up ? t.row - static_cast<int>(n) : t.row;
      const int c = t.up ? t.column : t.column + static_cast<int>(n);
      ASSERT_TRUE(r >= 0 && r < down && c >= 0 && c < across) << r << "," << c;
      const ArtCell& a = art[cell(r, c)];
      got += a.glyph;
      EXPECT_EQ(a.fg, t.colour) << r << "," << c;
      // The message is built only on failure, when the owner is not -1 and so indexes a text.
      EXPECT_EQ(owner[cell(r, c)], -1)
          << "covers \"" << texts[static_cast<std::size_t>(owner[cell(r, c)])].text << "\"";
      owner[cell(r, c)] = static_cast<int>(k);
    }
    EXPECT_TRUE(got == want) << "the art shows something else there";
  }
  for (int r = 0; r < down; ++r) {
    // Stops one column short, so a row's end is never paired with the next row's start.
    for (int c = 0; c + 1 < across; ++c) {
      const int a = owner[cell(r, c)];
      const int b = owner[cell(r, c + 1)];
      if (a >= 0 && b >= 0 && a != b) {
        ADD_FAILURE() << "\"" << texts[static_cast<std::size_t>(a)].text << "\" and \""
                      << texts[static_cast<std::size_t>(b)].text << "\" touch at row " << r;
      }
    }
  }
}

}  // namespace testing_support
