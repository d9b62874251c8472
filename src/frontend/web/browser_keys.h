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

}  // namespace frontend
