// The loop the two menus share: the unknown's and the equation's.
#pragma once

namespace tutor {

// Writes menu entry `position` (1 to the menu's count) on `background` in the current text colour.
using DrawMenuEntry = void (*)(int position, int background);

// Runs a menu of `count` entries on Problem().menuCursor until Enter. The cursor starts on entry
// 1, drawn on red, the others on black, all in white. Each key is read by PollMenuKey (reference
// keys served); on Enter `onEnter` runs first; then the cursor wraps round at either end and its
// entry is drawn on red between its two neighbours on black.
void RunMenu(int count, DrawMenuEntry draw, void (*onEnter)());

}  // namespace tutor
