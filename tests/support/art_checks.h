// Checks of character art shared by the art's suites: its cells as text for failure messages,
// and every placed text readable where it stands.
#pragma once

#include <string>
#include <vector>

#include "frontend/terminal/terminal_art.h"
#include "frontend/terminal/terminal_screen.h"

namespace testing_support {

// The glyphs of a Unicode terminal and of an ASCII one.
inline const frontend::GlyphTable kUnicode = frontend::MakeGlyphTable(false);
inline const frontend::GlyphTable kAscii = frontend::MakeGlyphTable(true);

// A character as UTF-8.
std::string Utf8(char32_t c);

// The art as lines of UTF-8, for failure messages.
std::string Dump(const std::vector<frontend::ArtCell>& art, int across);

// Checks that every placed text stands whole in `art`, in its colour, on its cells alone, and
// that no two texts touch along a row (or beside a column): each reads as itself.
void ExpectReadable(const std::vector<frontend::ArtText>& texts,
                    const std::vector<frontend::ArtCell>& art, int across, int down,
                    const frontend::GlyphTable& glyphs);

}  // namespace testing_support
