/*
 * Lets the student pick an equation and judges the pick. The menu moves a cursor in the shared
 * problem record, Enter turns it into a digit character, and VerifyEquation looks that digit up in
 * the slots the solver filled. VerifyEquation therefore needs both the pick and the solver's slots
 * in place, and reports back through stepAccepted. A rejected pick is explained from the statuses
 * of the quantities.
 */
#include "tutor/solving/equation_pick.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "tutor/core/agreement.h"
#include "tutor/core/equation_text.h"
#include "tutor/core/problem.h"
#include "tutor/ui/menu.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

namespace {

constexpr int kEntryColumn = 5;
constexpr int kFirstEntryRow = 4;  // equation 1; each further one a row lower

void OpenVerdictWindow(std::uint8_t right) {
  OpenFramedWindow(10, 22, right, 24, colour::kBlack);
}

// "the time", "the initial velocity".
std::string TheName(Quantity q) {
  std::string name(kQuantityNames[Index(q)]);
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return "the " + name;
}

// "the time", "the time and the displacement", "A, U and V".
std::string Listed(const std::vector<Quantity>& quantities, bool names) {
  std::string out;
  for (std::size_t i = 0; i < quantities.size(); ++i) {
    // Only the last item is joined by "and": for three items, i = 1 adds a comma and i = 2 adds "
    // and ".
    if (i > 0) out += i + 1 == quantities.size() ? " and " : ", ";
    out += names ? TheName(quantities[i]) : std::string(kQuantityLetters[Index(quantities[i])]);
  }
  return out;
}

// The reason in a window of its own just above the verdict's, as wide as it needs.
void OpenReasonWindow(const std::string& reason) {
  // The 3 allows for the right frame and a blank on either side of the text. A reason of 66
  // characters, the limit kReasonWidth, gives exactly 10 + 66 + 3 = 79.
  const int right = std::min(10 + static_cast<int>(reason.size()) + 3, 79);
  OpenFramedWindow(10, 19, right, 21, colour::kBlack);
  pc::SetTextColour(colour::kYellow);
  WriteAt(2, 1, reason);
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
  WriteAt(kEntryColumn, kFirstEntryRow + digit - 1, EquationText(static_cast<char>('0' + digit)));
}

void RecordEquationChoice() {
  ProblemState& p = Problem();
  if (p.menuCursor < 1 || p.menuCursor > kEquationCount) return;
  p.chosenEquation = static_cast<char>('0' + p.menuCursor);
}

void PickEquation() {
  RunMenu(kEquationCount, DrawEquationEntry, RecordEquationChoice);
}

void VerifyEquation() {
  ProblemState& p = Problem();
  p.stepAccepted = true;
  const std::string_view slots = std::string_view(p.suitableEquations).substr(0, 4);
  // Unfilled slots hold '-', so the digit test comes first: without it a chosenEquation of '-'
  // would count as found.
  const bool suitable =
      IsEquationId(p.chosenEquation) && slots.find(p.chosenEquation) != std::string_view::npos;
  if (suitable) {
    OpenVerdictWindow(36);
    pc::SetTextColour(colour::kYellow);
    pc::WriteText("   ** That's Cool! **");
    pc::Delay(1000);
    windows::CloseWindow();
  } else {
    const std::string reason = WhyNotSuitable(p, p.chosenEquation);
    // The reason goes up before the verdict because windows close from the top: the verdict then
    // disappears first and the reason stays readable.
    if (!reason.empty()) OpenReasonWindow(reason);
    OpenVerdictWindow(35);
    pc::SetTextColour(colour::kYellow);
    pc::WriteText("   ** Try again !! **");
    pc::Delay(2000);
    windows::CloseWindow();
    if (!reason.empty()) {
      // The reason stands a little longer, to be read to its end.
      pc::Delay(1500);
      windows::CloseWindow();
    }
    p.stepAccepted = false;
  }
}

std::string WhyNotSuitable(const ProblemState& problem, char digit) {
  const std::size_t at = problem.status.find(kUnknown);
  const std::vector<Quantity> quantities = solving::EquationQuantities(digit);
  // With no unknown, find returns npos, which also passes this bound and ends here before
  // kQuantities is indexed.
  if (at >= kQuantityCount || quantities.empty()) return {};
  const Quantity unknown = kQuantities[at];
  if (std::find(quantities.begin(), quantities.end(), unknown) == quantities.end()) {
    return "This one does not contain " + TheName(unknown) + ", your unknown.";
  }
  std::vector<Quantity> missing;
  for (const Quantity q : quantities) {
    if (q != unknown && problem.statusOf(q) != kGiven) missing.push_back(q);
  }
  if (!missing.empty()) {
    // Names are tried first, then letters. "the displacement and the time" makes a sentence of 69
    // characters, over the limit of 66, so the letters are used; that second form is returned
    // whatever its length.
    for (const bool names : {true, false}) {
      const std::string reason =
          "This one needs " + Listed(missing, names) + ", which you did not give.";
      if (reason.size() <= kReasonWidth || !names) return reason;
    }
  }
  // Reached when the equation contains the unknown and its other quantities are all given, yet it
  // holds no slot.
  return "With your values it does not give " + TheName(unknown) + " I found.";
}

}  // namespace tutor
