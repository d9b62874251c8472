#include "tutor/prompt_windows.h"

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/runtime.h"
#include "tutor/screen.h"
#include "windows/window_stack.h"

namespace tutor {

using namespace pc::keys;

bool filePresent = false;

namespace {

// The box on the bottom lines shared with the finish prompt: one row of 48 columns on row 24.
void OpenBottomBox() {
  windows::OpenWindow(15, 23, 64, 25, colour::kWhite, colour::kBlack, true, colour::kWhite,
                      colour::kBlack);
}

}  // namespace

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

void ConfirmExit() {
  OpenBottomBox();
  WriteAt(5, 1, colour::kWhite, "Are you sure you want to exit? [ ]");
  for (;;) {
    WriteAt(37, 1, colour::kRed, "N");
    GoTo(37, 1);
    const std::uint8_t answer = pc::UpperCase(pc::ReadKey());
    if (answer == 'Y') {
      // This box and the three windows a problem keeps open below it.
      for (int i = 0; i < 4; ++i) windows::CloseWindow();
      SetBackground(colour::kBlack);
      pc::ClearWindow();
      pc::EndProgram(0);
    }
    // N, the default the box shows, answers no as Enter does; any other key asks again.
    if (answer == kEnter || answer == 'N') break;
  }
  windows::CloseWindow();
}

}  // namespace tutor
