#include "tutor/ui/reference_pages.h"

#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "tutor/core/equation_text.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

pc::TextFile ReferenceFile;

namespace {

// Characters of a file line that are shown; the rest of the line is skipped.
constexpr std::size_t kPageLineLength = 72;

// The spacebar prompt of the pages, in light blue at (20, 19) of the page window.
void WritePagePrompt(std::string_view prompt = "Press SPACEBAR to proceed....") {
  WriteAt(20, 19, colour::kLightBlue, prompt);
}

// Opens the page window, (2, 3) to (78, 23): 75 columns by 19 rows inside. Leaves white as the
// text colour for the file's lines.
void OpenPageWindow(int headingColumn, std::string_view heading) {
  OpenFramedWindow(2, 3, 78, 23, colour::kBlack);
  WriteHeading(headingColumn, 1, heading);
  WritePagePrompt();
  pc::SetTextColour(colour::kWhite);
}

// Help and definitions: 15 lines from row 4, then any one key.
void ShowSimplePage(std::string_view heading, std::string_view file, std::string_view displayName) {
  OpenPageWindow(30, heading);
  if (OpenReferenceFile(file, displayName)) {
    ReadPageLines(4, 18, 3);
    pc::ReadKey();
    pc::CloseFile(ReferenceFile);
  }
  windows::CloseWindow();
}

// Draws the formula that the derivations file leaves room for on screens 4, 6 and 7.
void DrawDerivationFormula(int screen) {
  pc::SetTextColour(colour::kYellow);
  switch (screen) {
    case 4:
      WriteAt(26, 9, "V = U + AT");
      break;
    case 6:
      WriteAt(20, 6, EquationText('4'));
      break;
    case 7:
      WriteAt(20, 6, EquationText('5'));
      break;
    default:
      break;
  }
}

}  // namespace

bool OpenReferenceFile(std::string_view name, std::string_view displayName) {
  pc::SetIoChecking(false);
  pc::OpenForReading(ReferenceFile, name);
  pc::SetIoChecking(true);
  return ReportMissingFile(displayName, 'N');
}

void ReadPageLines(int firstRow, int lastRow, int column) {
  for (int row = firstRow; row <= lastRow; ++row) {
    const std::string PageLine = pc::ReadLine(ReferenceFile, kPageLineLength);
    WriteAt(column, row, PageLine);
  }
}

void ShowHelpPage() {
  ShowSimplePage("HELP", "TORVA.HLP", "Torva.HLP");
}

void ShowDefinitionsPage() {
  ShowSimplePage("DEFINITIONS", "TORVA.DEF", "Torva.DEF");
}

void ShowDerivationsPage() {
  OpenPageWindow(22, "DERIVATIONS");
  if (OpenReferenceFile("TORVA.DER", "Torva.DER")) {
    // Seven screens of 16 lines; the heading stands on the first one only, the prompt on every
    // one, the last telling that the page closes.
    constexpr int kScreens = 7;
    for (int screen = 1; screen <= kScreens; ++screen) {
      pc::SetTextColour(colour::kWhite);
      ReadPageLines(3, 18, 3);
      DrawDerivationFormula(screen);
      if (screen == kScreens) {
        WritePagePrompt("Press SPACEBAR to return....");
      } else if (screen > 1) {
        WritePagePrompt();
      }
      pc::ReadKey();
      pc::ClearWindow();
    }
    pc::CloseFile(ReferenceFile);
  }
  windows::CloseWindow();
}

}  // namespace tutor
