#include "frontend/web/browser_keys.h"

#include <array>
#include <cctype>
#include <optional>
#include <string>

#include "text/cp437.h"

namespace frontend {
namespace {

// Keys without a character: their scan code alone, with Shift, with Ctrl, with Alt (0: none).
struct NamedKey {
  std::string_view name;
  std::uint8_t plain, shift, ctrl, alt;
};

// clang-format off
constexpr std::array<NamedKey, 22> kNamedKeys = {{
    {"F1", 59, 84, 94, 104},   {"F2", 60, 85, 95, 105},   {"F3", 61, 86, 96, 106},
    {"F4", 62, 87, 97, 107},   {"F5", 63, 88, 98, 108},   {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110},  {"F8", 66, 91, 101, 111},  {"F9", 67, 92, 102, 112},
    {"F10", 68, 93, 103, 113}, {"F11", 133, 135, 137, 139}, {"F12", 134, 136, 138, 140},
    {"Home", 71, 71, 119, 151},     {"ArrowUp", 72, 72, 141, 152},  {"PageUp", 73, 73, 132, 153},
    {"ArrowLeft", 75, 75, 115, 155}, {"ArrowRight", 77, 77, 116, 157}, {"End", 79, 79, 117, 159},
    {"ArrowDown", 80, 80, 145, 160}, {"PageDown", 81, 81, 118, 161}, {"Insert", 82, 82, 146, 162},
    {"Delete", 83, 83, 147, 163},
}};
// clang-format on

// Scan codes of the letter keys A to Z, for Alt and a letter.
constexpr std::array<std::uint8_t, 26> kLetterScanCodes = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                           36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                           31, 20, 22, 47, 17, 45, 21, 44};
// Scan codes of Alt and the digits 0 to 9 of the main keyboard.
constexpr std::array<std::uint8_t, 10> kAltDigitScanCodes = {129, 120, 121, 122, 123,
                                                             124, 125, 126, 127, 128};

// One Unicode character from UTF-8 text that holds exactly one.
std::optional<char32_t> SingleCharacter(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t ch = 0;
  if (lead < 0x80) {
    length = 1;
    ch = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    ch = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    ch = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (next & 0x3F);
  }
  return ch;
}

// The letter (0 to 25) of the event: from the character where it is one, else from the
// physical key (Ctrl and Alt change the character on some systems and layouts).
std::optional<int> LetterOf(const BrowserKey& event) {
  if (event.key.size() == 1) {
    const char c = event.key[0];
    if (c >= 'a' && c <= 'z') return c - 'a';
    if (c >= 'A' && c <= 'Z') return c - 'A';
  }
  if (event.code.size() == 4 && event.code.substr(0, 3) == "Key" && event.code[3] >= 'A' &&
      event.code[3] <= 'Z') {
    return event.code[3] - 'A';
  }
  return std::nullopt;
}

std::optional<int> DigitOf(const BrowserKey& event) {
  if (event.code.size() == 6 && event.code.substr(0, 5) == "Digit" && event.code[5] >= '0' &&
      event.code[5] <= '9') {
    return event.code[5] - '0';
  }
  return std::nullopt;
}

std::vector<std::uint8_t> Extended(std::uint8_t scanCode) {
  if (scanCode == 0) return {};
  return {0, scanCode};
}

}  // namespace

std::vector<std::uint8_t> DosCodes(const BrowserKey& event) {
  if (event.meta) return {};
  for (const NamedKey& named : kNamedKeys) {
    if (event.key != named.name) continue;
    if (event.alt) return Extended(named.alt);
    if (event.ctrl) return Extended(named.ctrl);
    if (event.shift) return Extended(named.shift);
    return Extended(named.plain);
  }
  // AltGr arrives as Ctrl and Alt with the character it makes.
  const auto produced = SingleCharacter(event.key);
  const bool altGrCharacter = event.ctrl && event.alt && produced && *produced >= 0x20 &&
                              !(*produced < 0x80 && std::isalpha(int(*produced)));
  if (event.key == "Escape") return {27};
  if (event.key == "Enter") return {std::uint8_t(event.ctrl ? 10 : 13)};
  if (event.key == "Backspace") return {std::uint8_t(event.ctrl ? 127 : 8)};
  if (event.key == "Tab") {
    if (event.shift) return {0, 15};
    return {9};
  }
  if (!altGrCharacter) {
    if (event.alt) {
      if (const auto letter = LetterOf(event)) return Extended(kLetterScanCodes[*letter]);
      if (const auto digit = DigitOf(event)) return Extended(kAltDigitScanCodes[*digit]);
      return {};
    }
    if (event.ctrl) {
      if (const auto letter = LetterOf(event)) return {std::uint8_t(*letter + 1)};
      return {};
    }
  }
  if (!produced) return {};
  if (const auto code = text::UnicodeToCp437(*produced)) return {*code};
  return {};
}

std::vector<std::uint8_t> ProgramCodes(const BrowserKey& event, KeyWait wait) {
  if (event.key == "Tab") return {};
  const auto letter = LetterOf(event);
  if (event.alt && !event.ctrl && !event.meta && letter) {
    switch ('A' + *letter) {
      case 'G':
        return {0, 59};  // F1, help
      case 'E':
        return {0, 60};  // F2, equations
      case 'T':
        return {0, 61};  // F3, definitions (terms)
      case 'R':
        return {0, 62};  // F4, derivations
      case 'N':
        return {0, 63};  // F5, notice
      case 'K':
        return {0, 68};  // F10, clears a pad entry (kills the line)
      default:
        break;
    }
  }
  std::vector<std::uint8_t> codes = DosCodes(event);
  if (codes.empty()) return {};
  const bool modified = event.ctrl || event.alt;
  if (event.key.size() >= 2 && event.key[0] == 'F' && event.key[1] >= '1' && event.key[1] <= '9') {
    const bool used = event.key == "F1" || event.key == "F2" || event.key == "F3" ||
                      event.key == "F4" || event.key == "F5" || event.key == "F10";
    if (!used || modified || event.shift) return {};
    return codes;
  }
  if (codes.size() == 2) return modified ? std::vector<std::uint8_t>{} : codes;
  const std::uint8_t code = codes[0];
  if (code >= 0x20 && code != 0x7F) return codes;  // a character, AltGr's included
  if (!modified) return code == 0x7F ? std::vector<std::uint8_t>{} : codes;
  // Ctrl+letters: only the line input's editing keys, and only there.
  const bool editingKey = code == 0x01 || code == 0x04 || code == 0x06 || code == 0x13;
  if (event.ctrl && !event.alt && editingKey && wait == KeyWait::kLine) return codes;
  return {};
}

}  // namespace frontend
