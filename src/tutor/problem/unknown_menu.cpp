/*
 * Lets the student pick one of six quantities from a table that ties each label to its place in
 * the window. ChooseUnknown writes the instructions, then hands RunMenu two callbacks: one draws
 * an entry, the other marks the choice. The result travels through Problem(): MarkUnknown turns
 * menuCursor into an index of status.
 */
#include "tutor/problem/unknown_menu.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "tutor/ui/menu.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

namespace {

struct MenuEntry {
  std::string_view text;
  // Column of the first character; "av V" starts three columns further left than the others so
  // that every colon falls in column 8 (6 + 2 and 3 + 5).
  int column;
  int row;
};

// By Index of the quantity.
constexpr std::array<MenuEntry, kQuantityCount> kEntries = {{
    {"A : Acceleration", 6, 4},
    {"U : Initial Velocity", 6, 5},
    {"V : Final Velocity", 6, 6},
    {"S : Displacement", 6, 7},
    {"T : Time", 6, 8},
    {"av V : Average Vel.", 3, 9},
}};

constexpr int kEntryCount = static_cast<int>(kQuantityCount);

// The quantity of menu position 1..6.
Quantity AtPosition(int position) {
  // `position` must lie in 1..6, since operator[] checks nothing; position 1 gives index 0.
  return kQuantities[static_cast<std::size_t>(position - 1)];
}

}  // namespace

void DrawUnknownEntry(Quantity quantity, int background) {
  const MenuEntry& entry = kEntries[Index(quantity)];
  SetBackground(background);
  WriteAt(entry.column, entry.row, entry.text);
}

void MarkUnknown() {
  ProblemState& p = Problem();
  // A cursor of 0 would otherwise become a huge unsigned index below.
  if (p.menuCursor < 1 || p.menuCursor > kEntryCount) return;
  p.status[static_cast<std::size_t>(p.menuCursor - 1)] = kUnknown;
}

void ChooseUnknown() {
  OpenFramedWindow(46, 3, 77, 19, colour::kBlack);
  WriteHeading(8, 1, "Your Unknown");
  WriteAt(2, 11, colour::kLightBlue, "The question requires you");
  WriteAt(2, 12, "to find an unknown quantity.");
  WriteAt(2, 13, "Highlight your unknown using");
  WriteAt(2, 14, "the \x18\x19 ARROW keys.");
  WriteAt(2, 15, "Press ENTER when ready.");

  RunMenu(
      kEntryCount,
      [](int position, int background) { DrawUnknownEntry(AtPosition(position), background); },
      MarkUnknown);
  windows::CloseWindow();
}

}  // namespace tutor
