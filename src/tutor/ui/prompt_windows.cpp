/*
 * Runs the dialogues in the bottom box. ReportMissingFile and ConfirmExit close the box
 * themselves, while AskInBottomBox leaves it open for its caller to close. The living
 * ConfirmedExitStep objects form a chain from innermostStep through outer_, and a confirmed exit
 * runs the head of it.
 */
#include "tutor/ui/prompt_windows.h"

#include <cstdint>
#include <string>
#include <utility>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/runtime.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

using namespace pc::keys;

bool filePresent = false;

namespace {
ConfirmedExitStep* innermostStep = nullptr;
}  // namespace

ConfirmedExitStep::ConfirmedExitStep(std::function<void()> step)
    : step_(std::move(step)), outer_(innermostStep) {
  innermostStep = this;
}

// Right only when steps die in reverse order of creation, as nested locals do; otherwise
// innermostStep could be left on a destroyed one.
ConfirmedExitStep::~ConfirmedExitStep() {
  innermostStep = outer_;
}

void ConfirmedExitStep::RunInnermost() {
  // Calling an empty std::function would throw, so a step without a target is passed over.
  if (innermostStep != nullptr && innermostStep->step_) innermostStep->step_();
}

bool ReportMissingFile(std::string_view displayName, char stopIfMissing) {
  filePresent = true;
  if (pc::IoResult() == 0) return filePresent;
  OpenBottomBox();
  filePresent = false;
  SetBackground(colour::kBlack);
  pc::ClearWindow();
  std::string line = "'";
  line += displayName;
  line += "'  NOT PRESENT!!";
  WriteAt(7, 1, colour::kYellow, line);
  // The notice stays on the screen after the program has ended.
  if (stopIfMissing == 'Y') pc::EndProgram(0);
  pc::ReadKey();
  windows::CloseWindow();
  return filePresent;
}

void OpenBottomBox() {
  OpenFramedWindow(15, 23, 64, 25, colour::kWhite);
}

std::uint8_t AskInBottomBox(int column, std::string_view question) {
  OpenBottomBox();
  WriteAt(column, 1, colour::kWhite, question);
  // The blank between the brackets is the last character but one: 34 characters from column 5 put
  // it at 5 + 34 - 2 = 37.
  const int answerColumn = column + static_cast<int>(question.size()) - 2;
  std::uint8_t answer = 0;
  do {
    WriteAt(answerColumn, 1, colour::kRed, "N");
    GoTo(answerColumn, 1);
    answer = pc::UpperCase(pc::ReadKey());
  } while (answer != kEnter && answer != 'Y' && answer != 'N');
  return answer;
}

void ConfirmExit() {
  // N, the default the box shows, answers no as Enter does.
  if (AskInBottomBox(5, "Are you sure you want to exit? [ ]") == 'Y') {
    windows::CloseWindow();
    // Runs while the problem's windows are still open, so they are behind whatever the step shows.
    ConfirmedExitStep::RunInnermost();
    // The three windows a problem keeps open below this box.
    for (int i = 0; i < 3; ++i) windows::CloseWindow();
    SetBackground(colour::kBlack);
    pc::ClearWindow();
    pc::EndProgram(0);
  }
  windows::CloseWindow();
}

}  // namespace tutor
