/*
 * Drives a menu by partial redrawing: each key may move the shared cursor, and the loop then
 * repaints the entry it stands on and its two neighbours instead of the whole list.
 */
#include "tutor/solving/menu.h"

#include "platform/console.h"
#include "platform/keys.h"
#include "tutor/problem/problem.h"
#include "tutor/reference/reference_keys.h"
#include "tutor/screen.h"

namespace tutor {

void RunMenu(int count, DrawMenuEntry draw, void (*onEnter)()) {
  ProblemState& p = Problem();
  p.menuCursor = 1;
  pc::SetTextColour(colour::kWhite);
  draw(1, colour::kRed);
  for (int position = 2; position <= count; ++position) draw(position, colour::kBlack);

  do {
    PollMenuKey();
    if (lastKey == pc::keys::kEnter) onEnter();
    // In a menu of five, a step down from 5 gives 6, which becomes 1, and a step up from 1 gives
    // 0, which becomes 5.
    if (p.menuCursor > count) p.menuCursor = 1;
    if (p.menuCursor < 1) p.menuCursor = static_cast<std::int16_t>(count);
    const int cursor = p.menuCursor;
    // The neighbours wrap too: with the cursor on 1 of 5 they are 5 and 2. After a single step one
    // of them is the entry just left, so its red is cleared.
    const int above = cursor == 1 ? count : cursor - 1;
    const int below = cursor == count ? 1 : cursor + 1;
    pc::SetTextColour(colour::kWhite);
    draw(above, colour::kBlack);
    draw(cursor, colour::kRed);
    draw(below, colour::kBlack);
  } while (lastKey != pc::keys::kEnter);
}

}  // namespace tutor
