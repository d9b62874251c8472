/*
 * Shows the formulas in one window, then a quarter of a second later lays the symbols and their
 * units over its corner in a second one. One key ends the page, and both windows come down in
 * reverse order. The caller picks each top left corner; the sizes are fixed here.
 */
#include <cstdint>
#include <string>

#include "platform/console.h"
#include "tutor/core/equation_text.h"
#include "tutor/ui/reference_pages.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

namespace {

// The casts keep only the low eight bits, so a coordinate outside 0 to 255 would wrap.
void OpenBlackWindow(int left, int top, int right, int bottom) {
  OpenFramedWindow(static_cast<std::uint8_t>(left), static_cast<std::uint8_t>(top),
                   static_cast<std::uint8_t>(right), static_cast<std::uint8_t>(bottom),
                   colour::kBlack);
}

}  // namespace

void ShowEquationsPage(int equationsLeft, int equationsTop, int symbolsLeft, int symbolsTop) {
  OpenBlackWindow(equationsLeft, equationsTop, equationsLeft + 21, equationsTop + 20);
  WriteHeading(5, 1, "EQUATIONS");
  pc::SetTextColour(colour::kWhite);
  WriteAt(3, 4, EquationText('1'));
  WriteAt(3, 6, EquationText('2'));
  WriteAt(3, 8, std::string("A = ") + kChangeIn + "V / T");
  WriteAt(3, 12, EquationText('3'));
  WriteAt(3, 14, EquationText('4'));
  WriteAt(3, 16, EquationText('5'));
  WriteAt(2, 18, colour::kLightBlue, "Press SPACEBAR....");
  pc::Delay(250);

  // From (21, 14) the box ends at (57, 24), which leaves 35 columns by 9 rows inside the frame.
  OpenBlackWindow(symbolsLeft, symbolsTop, symbolsLeft + 36, symbolsTop + 10);
  WriteAt(8, 1, colour::kYellow, "SYMBOLS            UNITS");
  WriteAt(8, 2, "-------            -----");
  pc::SetTextColour(colour::kWhite);
  WriteAt(2, 3, "   V : final velocity    (m/s)");
  WriteAt(2, 4, "   U : initial velocity  (m/s)");
  WriteAt(2, 5, std::string("   A : acceleration      (m/s") + kSquared + ")");
  WriteAt(2, 6, "   T : time              (second)");
  WriteAt(2, 7, "   S : displacement      (metre)");
  WriteAt(2, 8, "av V : average velocity  (m/s)");
  WriteAt(2, 9, std::string("   ") + kChangeIn + " : change in....");
  pc::ReadKey();

  // The symbols window is on top, so it goes first and uncovers the equations whole.
  windows::CloseWindow();
  pc::Delay(250);
  windows::CloseWindow();
}

}  // namespace tutor
