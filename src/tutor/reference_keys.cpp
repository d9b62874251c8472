#include "tutor/reference_keys.h"

#include "platform/console.h"
#include "tutor/problem.h"
#include "tutor/prompt_windows.h"
#include "tutor/reference_pages.h"
#include "tutor/screen.h"

namespace tutor {

std::uint8_t lastKey = 0;

namespace {

// Codes compared: the scan codes of F1 to F5 (or the characters ; < = > ? typed), Esc, and the
// scan codes of the down and up arrows (or P and H typed).
constexpr std::uint8_t kF1 = 0x3B;
constexpr std::uint8_t kF2 = 0x3C;
constexpr std::uint8_t kF3 = 0x3D;
constexpr std::uint8_t kF4 = 0x3E;
constexpr std::uint8_t kF5 = 0x3F;
constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kDownArrow = 0x50;
constexpr std::uint8_t kUpArrow = 0x48;
constexpr std::uint8_t kSpace = 0x20;

// Serves lastKey. No page writes lastKey, so at most one test matches.
void Dispatch() {
  if (lastKey == kF1) ShowHelpPage();
  if (lastKey == kF2) ShowEquationsPage(2, 2, 21, 14);
  if (lastKey == kF3) ShowDefinitionsPage();
  if (lastKey == kF4) ShowDerivationsPage();
  if (lastKey == kF5) ShowNoticePage();
  if (lastKey == kEsc) ConfirmExit();
}

}  // namespace

void AwaitSpace() {
  SetBackground(colour::kBlack);
  WriteAt(20, 21, colour::kLightBlue, "Press SPACEBAR to proceed....");
  do {
    lastKey = pc::ReadKey();
    Dispatch();
  } while (lastKey != kSpace);
}

void AwaitAnswer() {
  do {
    lastKey = pc::UpperCase(pc::ReadKey());
    Dispatch();
  } while (lastKey != kSpace && lastKey != 'Y' && lastKey != 'N');
}

void PollMenuKey() {
  lastKey = pc::ReadKey();
  Dispatch();
  std::int16_t& cursor = Problem().menuCursor;
  if (lastKey == kDownArrow) cursor = static_cast<std::int16_t>(cursor + 1);
  if (lastKey == kUpArrow) cursor = static_cast<std::int16_t>(cursor - 1);
}

}  // namespace tutor
