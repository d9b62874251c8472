/*
 * Runs the setup dialogue from start to end: a yes/no question in text mode, a graphics start,
 * and, after a yes, a menu to pick the adapter. The steps share the globals answer and lastKey:
 * each dialogue stores its result in answer and writes the file at once, and RunSetup looks at
 * lastKey to decide on the menu. If graphics or its font is not available, the same menu appears
 * in a text window.
 */
#include "setup/setup_program.h"

#include <array>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/runtime.h"
#include "windows/window_stack.h"

namespace setup {

std::int16_t answer = 0;
std::uint8_t lastKey = 0;
std::int16_t graphDriver = 0;
std::int16_t graphMode = 0;
bool graphicsStarted = false;

namespace {

using pc::WriteAt;
namespace colour = pc::colour;

using pc::keys::kEsc;

// The box of the question and of the text-mode menu, frame included.
constexpr std::uint8_t kBoxLeft = 21;
constexpr std::uint8_t kBoxTop = 6;
constexpr std::uint8_t kBoxRight = 48;
constexpr std::uint8_t kBoxBottom = 15;

// One table serves both menus, so a text changed here changes in both, and each line needs a
// position for each mode.
struct MenuLine {
  int x;  // pixels, in graphics mode
  int y;
  int column;  // inside the text window, in text mode
  int row;
  const char* text;
};

// The menu: the heading, then the lines.
constexpr MenuLine kMenuHeading = {60, 2, 11, 1, "SETUP"};
constexpr std::array<MenuLine, 6> kMenuLines = {{
    {30, 20, 4, 2, "Do you have a..."},
    {30, 50, 4, 4, "1. Hercules Screen"},
    {30, 65, 4, 5, "2. CGA Screen"},
    {30, 80, 4, 6, "3. EGA Screen"},
    {30, 95, 4, 7, "4. VGA Screen"},
    {20, 120, 3, 8, "Select by number..."},
}};
constexpr int kMenuTextSize = 5;

void OpenSetupWindow() {
  windows::OpenFramedWindow(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, colour::kWhite);
}

// Drawn in white in the small font, which the caller has selected.
void DrawGraphicsMenu() {
  pc::gfx::OutText(kMenuHeading.x, kMenuHeading.y, kMenuHeading.text);
  pc::gfx::SetColour(colour::kYellow);
  SetSmallFont(kMenuTextSize);
  for (const MenuLine& line : kMenuLines) pc::gfx::OutText(line.x, line.y, line.text);
}

void DrawTextMenu() {
  OpenSetupWindow();
  WriteAt(kMenuHeading.column, kMenuHeading.row, colour::kWhite, kMenuHeading.text);
  pc::SetTextColour(colour::kYellow);
  for (const MenuLine& line : kMenuLines) WriteAt(line.column, line.row, line.text);
}

// Reads keys until "1" to "4" or Esc.
void ReadMenuKey() {
  do {
    lastKey = pc::ReadKey();
  } while ((lastKey < '1' || lastKey > '4') && lastKey != kEsc);
  // Key "3" gives 3. Esc keeps the value from before, which is 1 when the menu follows a yes to
  // the question.
  if (lastKey != kEsc) answer = static_cast<std::int16_t>(lastKey - '0');
}

}  // namespace

void SetSmallFont(int size) {
  pc::gfx::SetTextStyle(pc::gfx::kSmallFont, pc::gfx::kHorizontal, size);
}

void WriteScreenNumber() {
  pc::TextFile file;
  pc::OpenForWriting(file, kScreenFileName);
  pc::WriteInteger(file, answer);
  pc::CloseFile(file);
}

void AskGraphicsCard() {
  pc::ClearWindow();
  OpenSetupWindow();
  WriteAt(11, 1, colour::kLightMagenta, "SETUP");
  WriteAt(3, 3, colour::kWhite, "Do you have a graphics");
  WriteAt(3, 4, "card in your computer?");
  WriteAt(3, 6, "Y - Yes        N - No");
  pc::SetTextColour(colour::kYellow);
  // The prompt is written again for every key read, so a wrong key just leads to another round.
  do {
    WriteAt(6, 8, "Decision : ");
    lastKey = pc::UpperCase(pc::ReadKey());
  } while (lastKey != 'Y' && lastKey != 'N');
  answer = lastKey == 'Y' ? 1 : 0;
  // Written before graphics is tried, so the file already holds 0 or 1 if the later steps do not
  // finish.
  WriteScreenNumber();
  windows::CloseWindow();
}

void StartGraphics(int background) {
  int driver = pc::gfx::kDetect;
  int mode = 0;
  pc::gfx::Detect(driver, mode);
  graphDriver = static_cast<std::int16_t>(driver);
  graphMode = static_cast<std::int16_t>(mode);
  pc::gfx::Init(driver, mode, "");
  // The result is taken right after Init, before another graphics call is made, so that it speaks
  // for the start alone.
  graphicsStarted = pc::gfx::GraphResult() == pc::gfx::kOk;
  pc::gfx::SetBackgroundColour(background);
}

void ShowGraphicsMenu() {
  // Kept apart from graphicsStarted to record which menu was drawn, as the window is closed at the
  // end only if DrawTextMenu opened one.
  bool graphical = graphicsStarted;
  if (graphical) {
    pc::gfx::SetColour(colour::kWhite);
    SetSmallFont(kMenuTextSize);
    if (pc::gfx::GraphResult() != pc::gfx::kOk) {
      // Without its font the menu would be unreadable: back to text mode for it.
      pc::gfx::Close();
      graphicsStarted = false;
      graphical = false;
    }
  }
  if (graphical) {
    DrawGraphicsMenu();
  } else {
    DrawTextMenu();
  }
  ReadMenuKey();
  WriteScreenNumber();
  if (!graphical) windows::CloseWindow();
}

void RunSetup() {
  ResetSetupState();
  AskGraphicsCard();
  // Graphics is started after a no as well; only the menu depends on the answer.
  StartGraphics(colour::kBlack);
  // This must be tested before ShowGraphicsMenu runs, because the menu overwrites lastKey with its
  // own key.
  if (lastKey == 'Y') ShowGraphicsMenu();
  pc::gfx::Close();
  graphicsStarted = false;
  pc::EndProgram(0);
}

void ResetSetupState() {
  windows::InitWindows();
  answer = 0;
  lastKey = 0;
  graphDriver = 0;
  graphMode = 0;
  graphicsStarted = false;
}

}  // namespace setup
