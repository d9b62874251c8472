// The menu loop both programs' menus run: a cursor on one of a menu's entries, moved by the up
// and down arrows, until Enter or another key that ends the menu. What the keys are read with
// and how the cursor is shown is each menu's own.
#pragma once

#include <cstdint>
#include <functional>

namespace windows {

// What the cursor does at a menu's ends on the arrows: goes round to the other end, or stays.
enum class MenuEnds : std::uint8_t { kWrapRound, kStop };

// A menu of entries 1 to `count`.
struct Menu {
  int count = 1;
  MenuEnds ends = MenuEnds::kWrapRound;
  // Reads the next key: a key with a character is its code, and the up and down arrows are the
  // scan codes pc::keys::kUp and pc::keys::kDown (read after a 0, or as the read's whole answer).
  std::function<std::uint8_t()> readKey;
  // Shows the cursor after each key read: `from` the entry it was on, `to` the entry it is on
  // now (the same where the key did not move it).
  std::function<void(int from, int to)> show;
  // Whether `key` ends the menu as Enter does (none: Enter alone ends it).
  std::function<bool(std::uint8_t key)> endsOn;
};

// The entry the cursor goes to from `cursor` on `key`: one up on the up arrow, one down on the
// down arrow, round or stopped at the ends; else `cursor`.
int MenuCursorAfter(const Menu& menu, int cursor, std::uint8_t key);

// Runs `menu` with its cursor on `cursor`: reads a key, moves the cursor, shows it, until Enter
// or a key `endsOn` takes. Returns the key that ended the menu; `cursor` holds the entry it
// ended on.
std::uint8_t RunMenu(const Menu& menu, int& cursor);

}  // namespace windows
