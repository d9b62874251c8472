#include "setup/setup_program.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/keys.h"
#include "platform/runtime.h"
#include "windows/menu_loop.h"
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

using pc::GoTo;
using pc::keys::kEnter;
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

// The menu: the heading, then the lines, laid out for a screen of 200 rows. On a taller one
// they are drawn larger (by the screen's height over 200, whole times) and the whole menu is
// centred.
constexpr MenuLine kMenuHeading = {60, 2, 11, 1, "SETUP"};
constexpr std::array<MenuLine, 6> kMenuLines = {{
    {30, 20, 4, 2, "Do you have a..."},
    {30, 50, 4, 4, "1. Hercules Screen"},
    {30, 65, 4, 5, "2. CGA Screen"},
    {30, 80, 4, 6, "3. EGA Screen"},
    {30, 95, 4, 7, "4. VGA Screen"},
    {20, 120, 3, 8, "Select by number..."},
}};
// The line that tells which adapter fits the screen, between the question and the choices.
constexpr MenuLine kFitsLine = {30, 35, 4, 3, ""};
constexpr std::array<const char*, 5> kFitsTexts = {
    "", "(Hercules fits this screen)", "(CGA fits this screen)", "(EGA fits this screen)",
    "(VGA fits this screen)"};
constexpr std::size_t kFirstChoice = 1;  // index in kMenuLines of "1. Hercules Screen"
constexpr int kMenuTextSize = 5;
constexpr int kLayoutRows = 200;
constexpr int kLargestTextSize = 10;
constexpr std::uint8_t kHighlightColour = colour::kLightCyan;

// Where the graphics menu stands: its size factor and the shift that centres it.
struct Placement {
  int scale = 1;
  int dx = 0;
  int dy = 0;
};

// The adapter menu while it is shown: made for each showing and handed to its drawings.
struct AdapterMenu {
  int highlighted = 1;  // the menu line the highlight is on: 1 to 4, the adapter it stands for
  int fitting = 0;      // the adapter detection found, as a menu choice (1 to 4), or 0 for none
  Placement placement;
};

int ChoiceOfDriver(int driver) {
  switch (driver) {
    case pc::gfx::kHercules:
      return 1;
    case pc::gfx::kCga:
      return 2;
    case pc::gfx::kEga:
      return 3;
    case pc::gfx::kVga:
      return 4;
    default:
      return 0;
  }
}

int ScaledX(const Placement& placement, int x) {
  return x * placement.scale + placement.dx;
}
int ScaledY(const Placement& placement, int y) {
  return y * placement.scale + placement.dy;
}

void OpenSetupWindow() {
  windows::OpenFramedWindow(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom, colour::kWhite);
}

// The menu's lines as drawn: the choices' lines and, where an adapter was found, the line
// telling which one fits.
const MenuLine& ChoiceLine(int choice) {
  return kMenuLines[kFirstChoice + static_cast<std::size_t>(choice - 1)];
}

// The size and centring of the graphics menu on the current mode, its text size selected.
void PlaceGraphicsMenu(AdapterMenu& menu) {
  const pc::GraphicsState& g = pc::Graphics();
  Placement& placement = menu.placement;
  placement = {};
  placement.scale = std::clamp(g.height / kLayoutRows, 1, kLargestTextSize / kMenuTextSize);
  SetSmallFont(kMenuTextSize * placement.scale);
  int left = g.width;
  int right = 0;
  int top = g.height;
  int bottom = 0;
  const auto extend = [&](const MenuLine& line, std::string_view text) {
    left = std::min(left, line.x * placement.scale);
    right = std::max(right, line.x * placement.scale + pc::gfx::TextWidth(text));
    top = std::min(top, line.y * placement.scale);
    bottom = std::max(bottom, line.y * placement.scale + pc::gfx::TextHeight(text));
  };
  extend(kMenuHeading, kMenuHeading.text);
  for (const MenuLine& line : kMenuLines) extend(line, line.text);
  if (menu.fitting != 0) extend(kFitsLine, kFitsTexts[static_cast<std::size_t>(menu.fitting)]);
  placement.dx = (g.width - (right - left)) / 2 - left;
  placement.dy = (g.height - (bottom - top)) / 2 - top;
}

// The box around choice `choice`'s line in the graphics menu, in `colour` (0 takes it away).
void GraphicsHighlight(const Placement& placement, int choice, int colour) {
  const MenuLine& line = ChoiceLine(choice);
  const int pad = 2 * placement.scale;
  const int left = ScaledX(placement, line.x) - pad;
  const int top = ScaledY(placement, line.y) - pad;
  const int right = ScaledX(placement, line.x) + pc::gfx::TextWidth(line.text) + pad;
  const int bottom = ScaledY(placement, line.y) + pc::gfx::TextHeight(line.text) + pad;
  pc::gfx::SetColour(colour);
  pc::gfx::Line(left, top, right, top);
  pc::gfx::Line(right, top, right, bottom);
  pc::gfx::Line(right, bottom, left, bottom);
  pc::gfx::Line(left, bottom, left, top);
}

// Drawn in white and yellow in the small font, larger and centred on a tall screen, the
// highlight around the choice it starts on.
void DrawGraphicsMenu(AdapterMenu& menu) {
  PlaceGraphicsMenu(menu);
  const Placement& at = menu.placement;
  pc::gfx::OutText(ScaledX(at, kMenuHeading.x), ScaledY(at, kMenuHeading.y), kMenuHeading.text);
  pc::gfx::SetColour(colour::kYellow);
  for (const MenuLine& line : kMenuLines) {
    pc::gfx::OutText(ScaledX(at, line.x), ScaledY(at, line.y), line.text);
  }
  if (menu.fitting != 0) {
    pc::gfx::OutText(ScaledX(at, kFitsLine.x), ScaledY(at, kFitsLine.y),
                     kFitsTexts[static_cast<std::size_t>(menu.fitting)]);
  }
  GraphicsHighlight(at, menu.highlighted, kHighlightColour);
}

// Choice `choice`'s line in the text menu, highlighted (yellow on blue) or not.
void TextHighlight(int choice, bool on) {
  const MenuLine& line = ChoiceLine(choice);
  pc::SetBackground(on ? colour::kBlue : colour::kBlack);
  WriteAt(line.column, line.row, colour::kYellow, line.text);
  pc::SetBackground(colour::kBlack);
}

void DrawTextMenu(const AdapterMenu& menu) {
  OpenSetupWindow();
  WriteAt(kMenuHeading.column, kMenuHeading.row, colour::kWhite, kMenuHeading.text);
  pc::SetTextColour(colour::kYellow);
  for (const MenuLine& line : kMenuLines) WriteAt(line.column, line.row, line.text);
  if (menu.fitting != 0) {
    WriteAt(kFitsLine.column, kFitsLine.row, kFitsTexts[static_cast<std::size_t>(menu.fitting)]);
  }
  TextHighlight(menu.highlighted, true);
  const MenuLine& last = kMenuLines.back();
  GoTo(last.column + static_cast<int>(std::string_view(last.text).size()), last.row);
}

// Moves the highlight to `choice`.
void MoveHighlight(AdapterMenu& menu, int choice, bool graphical) {
  if (graphical) {
    GraphicsHighlight(menu.placement, menu.highlighted, 0);
    GraphicsHighlight(menu.placement, choice, kHighlightColour);
  } else {
    TextHighlight(menu.highlighted, false);
    TextHighlight(choice, true);
    const MenuLine& last = kMenuLines.back();
    GoTo(last.column + static_cast<int>(std::string_view(last.text).size()), last.row);
  }
  menu.highlighted = choice;
}

// The adapter menu's key: its code, or the scan code of a key without a character.
std::uint8_t ReadAdapterKey() {
  lastKey = pc::ReadKey();
  if (lastKey == pc::keys::kExtended) lastKey = pc::ReadKey();
  return lastKey;
}

bool ChoosesAdapter(std::uint8_t key) {
  return (key >= '1' && key <= '4') || key == kEsc;
}

// Reads keys in the windows' menu loop until "1" to "4", Enter (the highlighted choice) or Esc;
// the up and down arrows move the highlight, stopping at the first and last choices.
void ReadMenuKey(AdapterMenu& menu, bool graphical) {
  const auto show = [&menu, graphical](int from, int to) {
    if (to != from) MoveHighlight(menu, to, graphical);
  };
  // The loop's cursor; MoveHighlight keeps the menu's highlight with it.
  int cursor = menu.highlighted;
  windows::RunMenu({4, windows::MenuEnds::kStop, ReadAdapterKey, show, ChoosesAdapter}, cursor);
  if (lastKey == kEnter) lastKey = static_cast<std::uint8_t>('0' + menu.highlighted);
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
  AdapterMenu menu;
  menu.fitting = graphicsStarted ? ChoiceOfDriver(graphDriver) : 0;
  menu.highlighted = menu.fitting != 0 ? menu.fitting : 1;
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
    DrawGraphicsMenu(menu);
  } else {
    DrawTextMenu(menu);
  }
  ReadMenuKey(menu, graphical);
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
