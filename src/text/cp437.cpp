/*
 * Converts between code page 437 bytes and UTF-8, with Unicode code points as the middle step.
 * Towards UTF-8, each byte is looked up in kCp437ToUnicode and encoded. The other way, the whole
 * text is decoded strictly first, then each code point is searched for in a sorted reverse table;
 * text that fails to decode is taken byte by byte as code page 437.
 */
#include "text/cp437.h"

#include <algorithm>
#include <utility>

namespace text {

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<std::uint8_t>(ch);
  // Control characters have no code here, so Utf8ToCp437 turns even a tab or line feed into
  // `missing`.
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  // Sorted (unicode, code) pairs for codes 80h to FFh and the delta at 7Fh, built once.
  static const auto table = [] {
    std::array<std::pair<char32_t, std::uint8_t>, 129> pairs{};
    for (int code = 0x7F; code <= 0xFF; ++code) {
      pairs[static_cast<std::size_t>(code - 0x7F)] = {
          kCp437ToUnicode[static_cast<std::size_t>(code)], static_cast<std::uint8_t>(code)};
    }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }();
  // Code 0 sorts before any code in the table, so the search lands on the pair for `ch` if there
  // is one.
  const auto it = std::lower_bound(table.begin(), table.end(), std::make_pair(ch, std::uint8_t{0}));
  if (it != table.end() && it->first == ch) return it->second;
  return std::nullopt;
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    // E9h becomes C3h A9h: its top bits (3) go in the lead byte, its low six (29h) in the next.
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // Where char is signed, bytes from 80h up would give a wrong index without the cast.
  for (const char c : text) AppendUtf8(out, kCp437ToUnicode[static_cast<std::uint8_t>(c)]);
  return out;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&text](std::size_t at) { return static_cast<std::uint8_t>(text[at]); };
    const std::uint8_t lead = byte(i);
    int more = 0;
    char32_t ch = 0;
    if (lead < 0x80) {
      ch = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // Leads C0h and C1h could only begin overlong forms, so the range above starts at C2h.
      more = 1;
      ch = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      ch = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      ch = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Must come before the loop, which would otherwise read past the end of a truncated sequence.
    if (text.size() - i < static_cast<std::size_t>(more) + 1) return std::nullopt;
    for (int k = 1; k <= more; ++k) {
      const std::uint8_t next = byte(i + static_cast<std::size_t>(k));
      if ((next & 0xC0) != 0x80) return std::nullopt;
      ch = (ch << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and codes past the last.
    if ((more == 2 && ch < 0x800) || (more == 3 && ch < 0x10000) || ch > 0x10FFFF ||
        (ch >= 0xD800 && ch <= 0xDFFF))
      return std::nullopt;
    out += ch;
    i += static_cast<std::size_t>(more) + 1;
  }
  return out;
}

std::string Utf8ToCp437(std::string_view text, char missing) {
  std::string out;
  if (const std::optional<std::u32string> chars = DecodeUtf8(text)) {
    for (const char32_t ch : *chars) {
      const std::optional<std::uint8_t> code = UnicodeToCp437(ch);
      out += code ? static_cast<char>(*code) : missing;
    }
    return out;
  }
  // Control codes become `missing`, as on the decoded path.
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    out += code < 0x20 || code == 0x7F ? missing : c;
  }
  return out;
}

}  // namespace text
