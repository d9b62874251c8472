#include "platform/console.h"

#include "platform/frontend.h"
#include "platform/keys.h"
#include "platform/video.h"

namespace pc {
namespace {

struct ConsoleState {
  TextWindow window;
  int column = 1;  // cursor, relative to the window
  int row = 1;
  std::uint8_t attribute = 0x07;
  std::string lineTemplate;  // the previously typed line, for Ctrl+D and Ctrl+F
  bool inLine = false;       // inside ReadLine
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

// Copies from the top row down, so that a row is read before it is overwritten. In a window one
// row high nothing is copied and the row is just blanked.
void ScrollWindowUp() {
  const ConsoleState& s = State();
  for (int row = s.window.top; row < s.window.bottom; ++row) {
    for (int column = s.window.left; column <= s.window.right; ++column) {
      PutCell(column, row, CellChar(column, row + 1), CellAttribute(column, row + 1));
    }
  }
  for (int column = s.window.left; column <= s.window.right; ++column) {
    PutCell(column, s.window.bottom, ' ', s.attribute);
  }
}

// Keeps the cursor inside the window; the window can only have shrunk under it by SetWindow,
// which homes the cursor, so this is a guard rather than a rule.
void ClampCursor() {
  ConsoleState& s = State();
  if (s.column < 1 || s.column > s.window.Width()) s.column = 1;
  if (s.row < 1 || s.row > s.window.Height()) s.row = 1;
}

}  // namespace

void SetWindow(int left, int top, int right, int bottom) {
  // Checked before anything changes: a rejected box leaves both the old window and its cursor in
  // place.
  if (left < 1 || top < 1 || right > kScreenColumns || bottom > kScreenRows || left > right ||
      top > bottom) {
    return;
  }
  ConsoleState& s = State();
  s.window = TextWindow{left, top, right, bottom};
  s.column = 1;
  s.row = 1;
}

TextWindow CurrentWindow() {
  return State().window;
}

void MoveCursor(int column, int row) {
  ConsoleState& s = State();
  if (column < 1 || row < 1 || column > s.window.Width() || row > s.window.Height()) return;
  s.column = column;
  s.row = row;
}

int CursorColumn() {
  return State().column;
}
int CursorRow() {
  return State().row;
}
int CursorScreenColumn() {
  return State().window.left + State().column - 1;
}
int CursorScreenRow() {
  return State().window.top + State().row - 1;
}

std::uint8_t Attribute() {
  return State().attribute;
}
void SetAttribute(std::uint8_t attribute) {
  State().attribute = attribute;
}

void SetTextColour(int colour) {
  // Bit 4 of the colour is the blink bit of the attribute.
  const auto c = static_cast<unsigned>(colour);
  // Background bits stay as they are: colour 20 (14h) on attribute 17h gives 10h + 80h + 04h =
  // 94h.
  const unsigned blink = (c & 0x10U) != 0 ? 0x80U : 0U;
  State().attribute = static_cast<std::uint8_t>((State().attribute & 0x70U) | blink | (c & 0x0FU));
}

void SetTextBackground(int colour) {
  const auto c = static_cast<unsigned>(colour);
  // The mask 8Fh keeps blink and foreground: background 1 on attribute 8Eh gives 9Eh.
  State().attribute = static_cast<std::uint8_t>((State().attribute & 0x8FU) | ((c & 0x07U) << 4));
}

void ClearWindow() {
  ConsoleState& s = State();
  for (int row = s.window.top; row <= s.window.bottom; ++row) {
    for (int column = s.window.left; column <= s.window.right; ++column) {
      PutCell(column, row, ' ', s.attribute);
    }
  }
  s.column = 1;
  s.row = 1;
}

void NewLine() {
  ConsoleState& s = State();
  ClampCursor();
  s.column = 1;
  if (s.row < s.window.Height()) {
    ++s.row;
  } else {
    // The row number stays at the bottom, since the text moved up instead.
    ScrollWindowUp();
  }
}

void WriteChar(std::uint8_t ch) {
  ConsoleState& s = State();
  ClampCursor();
  PutCell(CursorScreenColumn(), CursorScreenRow(), ch, s.attribute);
  // The wrap comes right after the last column is filled, not before the next character, so
  // writing the window's bottom-right cell scrolls at once.
  if (s.column < s.window.Width()) {
    ++s.column;
  } else {
    NewLine();
  }
}

void WriteText(std::string_view text) {
  for (const char ch : text) WriteChar(static_cast<std::uint8_t>(ch));
}

std::uint8_t ReadKey() {
  return CurrentFrontEnd().WaitKey();
}

namespace {

// Removes the echo of the last typed character: the cursor steps back one cell (to the end of
// the row above when it stands at a row's start) and that cell is blanked.
void EraseLastEcho() {
  ConsoleState& s = State();
  ClampCursor();
  if (s.column > 1) {
    --s.column;
  } else if (s.row > 1) {
    --s.row;
    s.column = s.window.Width();
  } else {
    // At the window's first cell there is nowhere to step back to, as when a long echo has
    // scrolled away; the caller has still dropped the character from its line.
    return;
  }
  PutCell(CursorScreenColumn(), CursorScreenRow(), ' ', s.attribute);
}

}  // namespace

std::string ReadLine() {
  return ReadLine(nullptr);
}

std::string ReadLine(const std::function<bool(std::uint8_t scanCode)>& takeKey) {
  using keys::kBackspace, keys::kEnter, keys::kEsc;
  constexpr std::uint8_t kCtrlA = 0x01, kCtrlD = 0x04, kCtrlF = 0x06, kCtrlS = 0x13;
  std::string line;
  const std::string previous = State().lineTemplate;
  // Cleared however the line ends, the program's end included.
  struct InLine {
    InLine() { State().inLine = true; }
    ~InLine() { State().inLine = false; }
    InLine(const InLine&) = delete;
    InLine& operator=(const InLine&) = delete;
  } const inLine;
  const auto insert = [&line](std::uint8_t ch) {
    if (line.size() >= kMaxLineLength) return false;
    line.push_back(static_cast<char>(ch));
    WriteChar(ch);
    return true;
  };
  for (;;) {
    std::uint8_t key = ReadKey();
    if (key == 0 && takeKey) {
      // The zero code alone would be ignored; its scan code is the caller's, else the line's.
      key = ReadKey();
      State().inLine = false;
      const bool taken = takeKey(key);
      State().inLine = true;
      if (taken) continue;
    }
    if (key == kEnter) break;
    switch (key) {
      case kBackspace:
      case kCtrlS:
        if (!line.empty()) {
          line.pop_back();
          EraseLastEcho();
        }
        break;
      case kEsc:
      case kCtrlA:
        while (!line.empty()) {
          line.pop_back();
          EraseLastEcho();
        }
        break;
      case kCtrlD:
        if (line.size() < previous.size()) insert(static_cast<std::uint8_t>(previous[line.size()]));
        break;
      case kCtrlF:
        while (line.size() < previous.size() &&
               insert(static_cast<std::uint8_t>(previous[line.size()]))) {
        }
        break;
      default:
        if (key >= 0x20) insert(key);
        break;
    }
  }
  State().lineTemplate = line;
  NewLine();
  return line;
}

bool LineInputActive() {
  return State().inLine;
}

std::uint8_t UpperCase(std::uint8_t ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<std::uint8_t>(ch - 'a' + 'A') : ch;
}

void Tone(int hz) {
  CurrentFrontEnd().ToneOn(hz);
}
void Silence() {
  CurrentFrontEnd().ToneOff();
}
void Delay(int ms) {
  CurrentFrontEnd().Sleep(ms < 0 ? 0 : ms);
}

void ResetConsole() {
  // Only the state is reset; cells already on the screen stay until something overwrites them.
  State() = ConsoleState{};
}

}  // namespace pc
