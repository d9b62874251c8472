// The loop the two menus share: the unknown's and the equation's.
#pragma once

namespace tutor {

// Writes menu entry `position` (1 to the menu's count) on `background` in the current text colour.
using DrawMenuEntry = void (*)(int position, int background);

// Runs a menu of `count` entries on Problem().menuCursor until Enter, in the windows' menu loop.
// The cursor starts on entry 1, drawn on red, the others on black, all in white. Each key is read
// by ReadServedKey (reference keys served); the arrows move the cursor, round at either end, and
// after every key its entry is drawn on red between its two neighbours on black. On Enter
// `onEnter` runs.
void RunMenu(int count, DrawMenuEntry draw, void (*onEnter)());

}  // namespace tutor
