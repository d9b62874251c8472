/*
 * Draws the equation menu, hands it to RunMenu as two callbacks and judges the pick. The callbacks
 * return nothing, so the cursor, the pick and the verdict travel through the shared ProblemState.
 * ShowEquationScreen has to come first, because the entries are written at cells of its window,
 * and PickEquation has to come before VerifyEquation, which reads the pick it left.
 */
#include "tutor/solving/equation_pick.h"

#include <cstdint>
#include <string_view>

#include "platform/console.h"
#include "tutor/problem/problem.h"
#include "tutor/screen.h"
#include "tutor/solving/equation_text.h"
#include "tutor/solving/menu.h"
#include "windows/window_stack.h"

namespace tutor {

namespace {

constexpr int kEntryColumn = 5;
constexpr int kFirstEntryRow = 4;  // equation 1; each further one a row lower

void OpenVerdictWindow(std::uint8_t right) {
  OpenFramedWindow(10, 22, right, 24, colour::kBlack);
}

}  // namespace

void ShowEquationScreen() {
  OpenFramedWindow(5, 7, 31, 22, colour::kBlack);
  WriteHeading(3, 1, "PICKING an EQUATION");
  WriteAt(2, 10, colour::kLightBlue, "Please select an");
  WriteAt(2, 11, "appropriate equation");
  WriteAt(2, 12, "from the list above.");
  WriteAt(2, 13, "Use the \x18\x19 ARROW keys.");
  WriteAt(2, 14, "Press ENTER when ready.");
}

void DrawEquationEntry(int digit, int background) {
  if (digit < 1 || digit > kEquationCount) return;
  SetBackground(background);
  // Equation 3 lands on row 4 + 3 - 1 = 6, and its text is looked up by the character '3'.
  WriteAt(kEntryColumn, kFirstEntryRow + digit - 1, EquationText(static_cast<char>('0' + digit)));
}

void RecordEquationChoice() {
  ProblemState& p = Problem();
  // RunMenu calls this ahead of its own wrapping of the cursor, so the range is tested here as
  // well.
  if (p.menuCursor < 1 || p.menuCursor > kEquationCount) return;
  p.chosenEquation = static_cast<char>('0' + p.menuCursor);
}

void PickEquation() {
  RunMenu(kEquationCount, DrawEquationEntry, RecordEquationChoice);
}

void VerifyEquation() {
  ProblemState& p = Problem();
  // Accepted is the starting value; only the failing branch takes it back, after its window has
  // closed.
  p.stepAccepted = true;
  // Only the first four characters count as slots; a shorter string simply gives a shorter view.
  const std::string_view slots = std::string_view(p.suitableEquations).substr(0, 4);
  const bool suitable =
      IsEquationId(p.chosenEquation) && slots.find(p.chosenEquation) != std::string_view::npos;
  if (suitable) {
    OpenVerdictWindow(36);
    pc::SetTextColour(colour::kYellow);
    pc::WriteText("   ** That's Cool! **");
    pc::Delay(1000);
    windows::CloseWindow();
  } else {
    OpenVerdictWindow(35);
    pc::SetTextColour(colour::kYellow);
    pc::WriteText("   ** Try again !! **");
    pc::Delay(2000);
    windows::CloseWindow();
    p.stepAccepted = false;
  }
}

}  // namespace tutor
