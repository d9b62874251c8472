// Browser key events as the PC's keyboard delivers them: the key codes a program reads, 0 then
// the scan code for a key without a character.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace frontend {

// The parts of a KeyboardEvent that decide the codes: `key` (the produced character or the
// key's name, "F1", "ArrowUp", "a", "A"...) and `code` (the physical key, "KeyA", "Digit1"...).
struct BrowserKey {
  std::string_view key;
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The codes the PC would deliver for the key, or none when it has none there (a lone modifier,
// a dead key, anything with the Meta or Command key, which stays the browser's and the
// system's). A page keeps the event from the browser exactly when codes come back.
// Ctrl and Alt together with a character (AltGr on many layouts) give that character.
std::vector<std::uint8_t> DosCodes(const BrowserKey& event);

// Where the program stands when a key arrives: reading single keys, or inside a line input.
enum class KeyWait { kKey, kLine };

// The codes the page gives the program for the event; none leaves the event to the browser, so
// that copying, finding in the page, full screen, the developer tools, tab switching and going
// back keep working. Taken are the keys the programs use, where they use them: characters
// (AltGr ones included), Esc, Enter, Backspace, the cursor and editing keys unmodified or with
// Shift, F1 to F5 and F10 unmodified, and Ctrl+A, D, F and S only in a line input (its editing
// keys). Tab is the page's, to reach its controls. The page's second keys for F1 to F5 and F10
// are Alt+G, E, T, R, N and K, which browsers pass on (the terminal's Ctrl+T, N and R are kept
// by browsers for themselves).
std::vector<std::uint8_t> ProgramCodes(const BrowserKey& event, KeyWait wait);

}  // namespace frontend
