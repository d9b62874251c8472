// Keys of the terminal front end: a decoded key (an ncurses key code or a character) mapped to
// the DOS key codes the emulated PC delivers, and the escape sequences this front end knows
// where a terminal's description lacks them.
//
// Decoding is two steps. InputDecoder (terminal_input.h) turns the bytes from the terminal into
// ncurses key codes, from the terminal description's keys and the sequences of
// ExtraKeySequences; TranslateKey turns a key code or a character into DOS codes. Modified function
// keys follow the numbering ncurses uses for xterm-like terminals: KEY_F(13) to KEY_F(24) are
// Shift+F1 to F12, KEY_F(25) to KEY_F(36) Ctrl+F1 to F12, KEY_F(49) to KEY_F(60) Alt+F1 to F12.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Key codes this front end has ncurses return for Alt+letter (ESC followed by the letter), well
// above every code ncurses assigns itself.
inline constexpr int kAltLetterKeyBase = 0x4000;
// The key code of Alt+`letter` ('a' to 'z' or 'A' to 'Z'); 0 for anything else.
constexpr int AltLetterKey(char letter) {
  if (letter >= 'a' && letter <= 'z') return kAltLetterKeyBase + (letter - 'a');
  if (letter >= 'A' && letter <= 'Z') return kAltLetterKeyBase + (letter - 'A');
  return 0;
}

enum class KeyAction : std::uint8_t {
  kIgnore,     // nothing for the program (an unknown key, a character code page 437 lacks)
  kDeliver,    // `codes[0 .. count)` go to the program
  kInterrupt,  // Ctrl+C: the program ends as on SIGINT
  kSuspend,    // Ctrl+Z: the program is suspended as on SIGTSTP
  kResize,     // the terminal's size changed
};

struct DosKey {
  KeyAction action = KeyAction::kIgnore;
  std::uint8_t count = 0;  // 1 for a character, 2 for 0 followed by a scan code
  std::array<std::uint8_t, 2> codes{};
  bool operator==(const DosKey&) const = default;
};

// Maps what get_wch returned: with `isKeyCode` (KEY_CODE_YES) `value` is an ncurses key code,
// otherwise it is a character (a Unicode code point; control characters included). The second
// keys Ctrl+G, Ctrl+E, Ctrl+T, Ctrl+R, Ctrl+N and Ctrl+K are F1, F2, F3, F4, F5 and F10.
DosKey TranslateKey(bool isKeyCode, std::uint32_t value);

// A human-readable form of a DOS key for test messages: "0D", "00 3B", "ignore", "interrupt".
std::string DescribeDosKey(const DosKey& key);

// An escape sequence and the key code ncurses should return for it.
struct KeySequence {
  std::string sequence;
  int keyCode;
};

// The sequences to add for a terminal whose TERM is `term`, where its description lacks them:
// Home and End as tmux, screen, rxvt and the Linux console send them, both cursor-key modes,
// F1 to F5 of the Linux console, F1 to F12 in the vt220 forms, modified F1 to F12 in the xterm
// forms (parameter 2 Shift, 3 Alt, 5 Ctrl) and rxvt's forms, and Alt+letters as ESC letter
// (ESC O and ESC P excepted: they begin other sequences). BuildKeyTable (terminal_input.h) binds
// each addition that no key is bound to yet; `overrides` are bound whatever was there.
struct KeySequences {
  std::vector<KeySequence> additions;
  std::vector<KeySequence> overrides;
};
KeySequences ExtraKeySequences(const std::string& term);

}  // namespace frontend
