/*
 * Turns keys into cursor moves until one ends the menu.
 */
#include "windows/menu_loop.h"

#include "platform/keys.h"

namespace windows {

int MenuCursorAfter(const Menu& menu, int cursor, std::uint8_t key) {
  int step = 0;
  if (key == pc::keys::kUp) step = -1;
  if (key == pc::keys::kDown) step = 1;
  const int target = cursor + step;
  if (target >= 1 && target <= menu.count) return target;
  if (menu.ends == MenuEnds::kStop) return cursor;
  // With five entries, Down on 5 targets 6 and gives 1; Up on 1 targets 0 and gives 5.
  return target < 1 ? menu.count : 1;
}

std::uint8_t RunMenu(const Menu& menu, int& cursor) {
  while (true) {
    const std::uint8_t key = menu.readKey();
    const int from = cursor;
    cursor = MenuCursorAfter(menu, cursor, key);
    // Comes before the end test, so the ending key is shown too.
    menu.show(from, cursor);
    if (key == pc::keys::kEnter || (menu.endsOn && menu.endsOn(key))) return key;
  }
}

}  // namespace windows
