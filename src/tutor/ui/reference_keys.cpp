/*
 * The waits here store each key in lastKey and pass it to Dispatch, which opens and closes a whole
 * page or the exit box before it returns. The wait then tests lastKey to see whether it is over.
 */
#include "tutor/ui/reference_keys.h"

#include "platform/console.h"
#include "platform/keys.h"
#include "tutor/core/problem.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/reference_pages.h"
#include "tutor/ui/screen.h"

namespace tutor {

using namespace pc::keys;

std::uint8_t lastKey = 0;

namespace {

// Serves lastKey; the characters ; < = > ? typed have the codes of F1 to F5 and serve as they
// do. No page writes lastKey, so at most one test matches.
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
  AwaitSpaceKey();
}

void AwaitSpaceKey() {
  do {
    lastKey = pc::ReadKey();
    // ConfirmExit keeps its answer out of lastKey, so after a declined exit Esc is still there and
    // the wait goes on.
    Dispatch();
  } while (lastKey != kSpace);
}

bool AwaitSpaceOr(std::uint8_t key) {
  SetBackground(colour::kBlack);
  WriteAt(20, 21, colour::kLightBlue, "Press SPACEBAR to proceed....");
  // Any value but 0 would do: the first key must be able to match.
  std::uint8_t previous = 1;
  do {
    lastKey = pc::ReadKey();
    // Down arrives as 0 and then 80, the code of P; the 0 in previous stops it matching 'P'. A
    // match returns before Dispatch.
    if (previous != 0 && pc::UpperCase(lastKey) == key) return true;
    previous = lastKey;
    Dispatch();
  } while (lastKey != kSpace);
  return false;
}

void AwaitAnswer() {
  do {
    lastKey = pc::UpperCase(pc::ReadKey());
    Dispatch();
  } while (lastKey != kSpace && lastKey != 'Y' && lastKey != 'N');
}

std::uint8_t ReadServedKey() {
  lastKey = pc::ReadKey();
  Dispatch();
  return lastKey;
}

void PollMenuKey() {
  ReadServedKey();
  // No entry count is known here, so Up on entry 1 leaves 0.
  std::int16_t& cursor = Problem().menuCursor;
  if (lastKey == kDown) cursor = static_cast<std::int16_t>(cursor + 1);
  if (lastKey == kUp) cursor = static_cast<std::int16_t>(cursor - 1);
}

}  // namespace tutor
