#include "frontend/terminal/terminal_keys.h"

#include <curses.h>

#include <cstdio>
#include <optional>

#include "platform/keys.h"
#include "text/cp437.h"

namespace frontend {
namespace keys = pc::keys;

namespace {

constexpr DosKey Character(std::uint8_t code) {
  return {KeyAction::kDeliver, 1, {code, 0}};
}
constexpr DosKey Extended(std::uint8_t scan) {
  return {KeyAction::kDeliver, 2, {0, scan}};
}
constexpr DosKey Action(KeyAction action) {
  return {action, 0, {}};
}

// Function key n (1 to 60 in the xterm numbering) as a DOS scan code.
std::optional<std::uint8_t> FunctionKeyScan(int n) {
  if (n < 1 || n > 60) return std::nullopt;
  const int group = (n - 1) / 12;  // 0 plain, 1 Shift, 2 Ctrl, 3 Ctrl+Shift, 4 Alt
  const int key = (n - 1) % 12;    // 0 = F1 ... 11 = F12
  static constexpr std::array<int, 5> kF1Base = {keys::kF1, keys::kShiftF1, keys::kCtrlF1, -1,
                                                 keys::kAltF1};
  static constexpr std::array<int, 5> kF11Base = {keys::kF11, keys::kShiftF11, keys::kCtrlF11, -1,
                                                  keys::kAltF11};
  if (kF1Base[static_cast<std::size_t>(group)] < 0) return std::nullopt;
  const int scan = key < 10 ? kF1Base[static_cast<std::size_t>(group)] + key
                            : kF11Base[static_cast<std::size_t>(group)] + (key - 10);
  return static_cast<std::uint8_t>(scan);
}

// The second keys of the function keys the programs use, for terminals that keep F1 or F10 for
// themselves (GNOME Terminal and Xfce Terminal open their help on F1; they and LXTerminal open
// their menu on F10): Ctrl+letters, which every terminal passes on. The programs give these
// control codes no meaning of their own (the line input ignores them).
std::optional<std::uint8_t> SecondKeyScan(std::uint32_t ch) {
  switch (ch) {
    case 0x07:  // Ctrl+G: F1, help
      return 0x3B;
    case 0x05:  // Ctrl+E: F2, equations
      return 0x3C;
    case 0x14:  // Ctrl+T: F3, definitions (terms)
      return 0x3D;
    case 0x12:  // Ctrl+R: F4, derivations
      return 0x3E;
    case 0x0E:  // Ctrl+N: F5, notice
      return 0x3F;
    case 0x0B:  // Ctrl+K: F10, clears a pad entry (kills the line)
      return 0x44;
    default:
      return std::nullopt;
  }
}

DosKey TranslateKeyCode(int code) {
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    if (const auto scan = FunctionKeyScan(code - KEY_F0)) return Extended(*scan);
    return {};
  }
  if (code >= kAltLetterKeyBase && code < kAltLetterKeyBase + 26) {
    return Extended(keys::kAltLetters[static_cast<std::size_t>(code - kAltLetterKeyBase)]);
  }
  switch (code) {
    case KEY_UP:
      return Extended(keys::kUp);
    case KEY_DOWN:
      return Extended(keys::kDown);
    case KEY_LEFT:
      return Extended(keys::kLeft);
    case KEY_RIGHT:
      return Extended(keys::kRight);
    case KEY_HOME:
    case KEY_A1:    // keypad 7
    case KEY_FIND:  // vt220 editing pad "Find", where Home sits on a PC keyboard (xterm ESC [1~)
      return Extended(keys::kHome);
    case KEY_END:
    case KEY_C1:      // keypad 1
    case KEY_SELECT:  // vt220 editing pad "Select", where End sits (xterm ESC [4~)
      return Extended(keys::kEnd);
    case KEY_PPAGE:
    case KEY_A3:  // keypad 9
      return Extended(keys::kPgUp);
    case KEY_NPAGE:
    case KEY_C3:  // keypad 3
      return Extended(keys::kPgDn);
    case KEY_B2:  // keypad 5
      return Extended(keys::kCentre);
    case KEY_IC:
      return Extended(keys::kIns);
    case KEY_DC:
      return Extended(keys::kDel);
    case KEY_BTAB:
      return Extended(keys::kShiftTab);
    case KEY_BACKSPACE:
      return Character(keys::kBackspace);
    case KEY_ENTER:
      return Character(keys::kEnter);
    case KEY_RESIZE:
      return Action(KeyAction::kResize);
    default:
      return {};
  }
}

DosKey TranslateCharacter(std::uint32_t ch) {
  if (const auto scan = SecondKeyScan(ch)) return Extended(*scan);
  switch (ch) {
    case keys::kCtrlC:
      return Action(KeyAction::kInterrupt);
    case keys::kCtrlZ:
      return Action(KeyAction::kSuspend);
    case 0x7F:
      return Character(keys::kBackspace);  // DEL: Backspace as most terminals send it
    case 0x00:
      return {};  // Ctrl+Space: no DOS character
    default:
      break;
  }
  // Enter (0Dh), Tab, Backspace as ^H, Esc and the other Ctrl+letters are their own DOS codes.
  if (ch < 0x20) return Character(static_cast<std::uint8_t>(ch));
  if (ch > 0x10FFFF) return {};
  if (const auto code = text::UnicodeToCp437(static_cast<char32_t>(ch))) return Character(*code);
  return {};
}

void AddFunctionKeyForms(std::vector<KeySequence>& out) {
  // F1 to F4 as SS3 P..S (xterm) and CSI 11~..14~ (vt220, rxvt); F5 to F12 as vt220 CSI n~.
  static constexpr std::array<int, 12> kTildeNumbers = {11, 12, 13, 14, 15, 17,
                                                        18, 19, 20, 21, 23, 24};
  for (int i = 0; i < 12; ++i) {
    const int n = kTildeNumbers[static_cast<std::size_t>(i)];
    if (i < 4) out.push_back({std::string("\033O") + static_cast<char>('P' + i), KEY_F(1 + i)});
    out.push_back({"\033[" + std::to_string(n) + "~", KEY_F(1 + i)});
    // Modified forms of xterm: parameter 2 Shift, 5 Ctrl, 3 Alt.
    static constexpr std::array<std::pair<int, int>, 3> kModifiers = {{{2, 12}, {5, 24}, {3, 48}}};
    for (const auto& [parameter, offset] : kModifiers) {
      const std::string m = std::to_string(parameter);
      if (i < 4) {
        out.push_back({"\033[1;" + m + static_cast<char>('P' + i), KEY_F(1 + i + offset)});
        // Older xterm and Konsole: SS3 with the modifier before the final byte.
        out.push_back({"\033O" + m + static_cast<char>('P' + i), KEY_F(1 + i + offset)});
      }
      out.push_back({"\033[" + std::to_string(n) + ";" + m + "~", KEY_F(1 + i + offset)});
    }
    // rxvt: Ctrl+Fn as CSI n ^.
    out.push_back({"\033[" + std::to_string(n) + "^", KEY_F(1 + i + 24)});
  }
  // Linux console: F1 to F5 as CSI [ A..E.
  for (int i = 0; i < 5; ++i) {
    out.push_back({std::string("\033[[") + static_cast<char>('A' + i), KEY_F(1 + i)});
  }
}

}  // namespace

DosKey TranslateKey(bool isKeyCode, std::uint32_t value) {
  if (isKeyCode) {
    if (value > 0x7FFFFFFFU) return {};
    return TranslateKeyCode(static_cast<int>(value));
  }
  return TranslateCharacter(value);
}

std::string DescribeDosKey(const DosKey& key) {
  switch (key.action) {
    case KeyAction::kIgnore:
      return "ignore";
    case KeyAction::kInterrupt:
      return "interrupt";
    case KeyAction::kSuspend:
      return "suspend";
    case KeyAction::kResize:
      return "resize";
    case KeyAction::kDeliver:
      break;
  }
  std::string text;
  for (std::size_t i = 0; i < key.count && i < key.codes.size(); ++i) {
    char buffer[4];
    std::snprintf(buffer, sizeof buffer, "%02X", key.codes[i]);
    if (!text.empty()) text += ' ';
    text += buffer;
  }
  return text;
}

KeySequences ExtraKeySequences(const std::string& term) {
  KeySequences result;
  auto& add = result.additions;
  add.reserve(512);  // some 440: one allocation
  // Cursor keys in both the normal (CSI) and the application (SS3) mode.
  static constexpr std::array<std::pair<char, int>, 4> kArrows = {
      {{'A', KEY_UP}, {'B', KEY_DOWN}, {'C', KEY_RIGHT}, {'D', KEY_LEFT}}};
  for (const auto& [final, code] : kArrows) {
    add.push_back({std::string("\033[") + final, code});
    add.push_back({std::string("\033O") + final, code});
  }
  // Home and End: xterm CSI H/F and SS3 H/F, tmux, screen and the Linux console CSI 1~/4~,
  // rxvt CSI 7~/8~.
  for (const char* s : {"\033[H", "\033OH", "\033[1~", "\033[7~"}) add.push_back({s, KEY_HOME});
  for (const char* s : {"\033[F", "\033OF", "\033[4~", "\033[8~"}) add.push_back({s, KEY_END});
  add.push_back({"\033[2~", KEY_IC});
  add.push_back({"\033[3~", KEY_DC});
  add.push_back({"\033[5~", KEY_PPAGE});
  add.push_back({"\033[6~", KEY_NPAGE});
  add.push_back({"\033[Z", KEY_BTAB});
  AddFunctionKeyForms(add);
  // Alt+letter: ESC then the letter (xterm's metaSendsEscape, tmux, rxvt, VTE, the Linux console).
  for (char c = 'a'; c <= 'z'; ++c) add.push_back({std::string("\033") + c, AltLetterKey(c)});
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (c == 'O' || c == 'P') continue;  // SS3 and DCS introducers
    add.push_back({std::string("\033") + c, AltLetterKey(c)});
  }

  // rxvt and the Linux console number Shift+F1 and F2 as F11 and F12 (the same sequences) and
  // Shift+F3 to F10 as F13 to F20, so their descriptions' kf13 ... mean Shift+F3 ...
  const bool rxvtNumbering = term.rfind("rxvt", 0) == 0 || term.rfind("linux", 0) == 0;
  if (rxvtNumbering) {
    static constexpr std::array<int, 8> kShiftF3ToF10 = {25, 26, 28, 29, 31, 32, 33, 34};
    for (int i = 0; i < 8; ++i) {
      result.overrides.push_back(
          {"\033[" + std::to_string(kShiftF3ToF10[static_cast<std::size_t>(i)]) + "~",
           KEY_F(12 + 3 + i)});
    }
    if (term.rfind("rxvt", 0) == 0) {
      result.overrides.push_back({"\033[23$", KEY_F(23)});
      result.overrides.push_back({"\033[24$", KEY_F(24)});
    }
  }
  return result;
}

}  // namespace frontend
