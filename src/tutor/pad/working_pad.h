// The working pad: a framed scratch window in which the student types their working under the
// chosen equation. What is typed lives only in the window's cells and is gone when it closes; a
// key checks the entry under the cursor against the problem, another gives hints that climb.
#pragma once

#include <cstdint>

namespace tutor {

// A place in the pad's inner text area (1-based column and row): the pad's cursor, where the next
// character will be written.
struct PadCursor {
  std::int16_t column = 4;
  std::int16_t row = 6;
};

// What the key just read asks of the pad: `command` keeps it from being typed, `backspace` and
// `clear` ask for a blank behind the cursor or a cleared entry; all three are reset before every
// key. `done` is set by Esc.
struct PadFlags {
  bool command = false;
  bool backspace = false;
  bool clear = false;
  bool done = false;
};

// The pad while it is open, WorkingPad's own and handed to its keys: its cursor, where the
// next character will be written (entries are rows 5 to 13, columns 3 to 40, with column 41
// taking one more character), and what the key just read asks.
struct PadEditor {
  PadCursor cursor;
  PadFlags flags;
};

// Opens the pad (3, 6)-(46, 22) with Problem().chosenEquation above the entries, serves keys
// until Esc, and closes the pad again, restoring the screen beneath.
void WorkingPad();

// Acts on lastKey for `pad`, a typed character or, when `extended`, the scan code of a key
// without a character (read after its zero code). Keys without a character move the cursor
// without writing, clear the entry (F10), check the entry (F3), give the next hint (F4) or open
// the key help (F1), the equations page (F2) or the notice page (F5), and are never typed. Of
// the typed characters, Enter and Backspace are commands, Esc ends the pad, ';' opens the key
// help and is not typed, '<' and '?' open the equations and notice pages and are then typed, and
// every other character is typed.
void PadCommandKey(PadEditor& pad, bool extended);

// The pad's key help window (21, 3)-(59, 23); waits for Space and closes again.
void PadKeyHelp();

// Checks the entry on the cursor's row against Problem() and writes the sentence in yellow on the
// pad's two bottom rows (where its instructions stand until the first check or hint). The
// entries and the cursor are not touched.
void CheckEntry(const PadCursor& cursor);

// Counts a hint in Problem().hintsGiven and writes the hint of that level (the last level once
// all are given) where CheckEntry writes its sentence.
void NextHint();

}  // namespace tutor
