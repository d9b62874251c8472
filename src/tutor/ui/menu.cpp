#include "tutor/ui/menu.h"

#include "platform/console.h"
#include "tutor/core/problem.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/screen.h"
#include "windows/menu_loop.h"

namespace tutor {

void RunMenu(int count, DrawMenuEntry draw, void (*onEnter)()) {
  ProblemState& p = Problem();
  p.menuCursor = 1;
  pc::SetTextColour(colour::kWhite);
  draw(1, colour::kRed);
  for (int position = 2; position <= count; ++position) draw(position, colour::kBlack);

  // After every key, the cursor's entry on red between its two neighbours on black, all in
  // white; Problem().menuCursor follows the cursor.
  const auto show = [count, draw, &p](int /*from*/, int cursor) {
    p.menuCursor = static_cast<std::int16_t>(cursor);
    const int above = cursor == 1 ? count : cursor - 1;
    const int below = cursor == count ? 1 : cursor + 1;
    pc::SetTextColour(colour::kWhite);
    draw(above, colour::kBlack);
    draw(cursor, colour::kRed);
    draw(below, colour::kBlack);
  };
  int cursor = 1;
  windows::RunMenu({count, windows::MenuEnds::kWrapRound, ReadServedKey, show, {}}, cursor);
  onEnter();
}

}  // namespace tutor
