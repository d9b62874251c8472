#include "tutor/pad/working_pad.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "text/wrap.h"
#include "tutor/core/equation_text.h"
#include "tutor/core/hints.h"
#include "tutor/core/judge.h"
#include "tutor/core/pad_check.h"
#include "tutor/core/problem.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/reference_pages.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

using namespace pc::keys;

namespace {

constexpr std::int16_t kFirstColumn = 3;
constexpr std::int16_t kLastColumn = 40;
constexpr std::int16_t kFirstRow = 5;
constexpr std::int16_t kLastRow = 13;
constexpr int kClearedWidth = 39;  // columns 3 to 41
constexpr int kLastTypedColumn = 41;
// The two rows of the pad's own words: its instructions, then the latest check or hint.
constexpr int kSentenceRow = 14;
constexpr int kSentenceColumn = 2;

// The pad's keys beyond the cursor and line keys, on its bottom edge.
constexpr std::string_view kFrameKeys = " F3 check line  F4 hint  ESC answer ";

void PlaceCursor(const PadCursor& cursor) {
  GoTo(cursor.column, cursor.row);
}

void Shift(std::int16_t& coordinate, int by) {
  coordinate = static_cast<std::int16_t>(coordinate + by);
}

// Brings a move back onto the entries: columns 3 to 40 (a typed character may still go to
// column 41, since the correction comes before it is written), rows 5 to 13.
void CorrectCursor(PadCursor& cursor) {
  cursor.column = std::clamp(cursor.column, kFirstColumn, kLastColumn);
  cursor.row = std::clamp(cursor.row, kFirstRow, kLastRow);
}

void DrawPad() {
  pc::SetTextColour(colour::kYellow);
  WriteAt(14, 4, EquationText(Problem().chosenEquation));
  WriteHeading(14, 1, "WORKING PAD");
  WriteAt(2, 14, colour::kLightBlue, "This is your working pad.  When you are");
  WriteAt(2, 15, "ready to tell me your answer, press ESC.");
  pc::SetTextColour(colour::kWhite);
  // The keys on the frame's bottom edge, in the frame's white on black, centred.
  const pc::TextWindow inside = pc::CurrentWindow();
  const int left = inside.left + (inside.Width() - static_cast<int>(kFrameKeys.size())) / 2;
  for (std::size_t i = 0; i < kFrameKeys.size(); ++i) {
    pc::PutCell(left + static_cast<int>(i), inside.bottom + 1,
                static_cast<std::uint8_t>(kFrameKeys[i]), 0x0F);
  }
}

// The characters of an entry, columns 3 to 41, as they stand on the screen.
std::string EntryText(int row) {
  const pc::TextWindow inside = pc::CurrentWindow();
  std::string text;
  for (int column = kFirstColumn; column <= kLastTypedColumn; ++column) {
    text.push_back(static_cast<char>(pc::CellChar(inside.left + column - 1, inside.top + row - 1)));
  }
  return text;
}

// The sentence in the pad's own yellow on its two bottom rows, in place of the instructions; the
// entries, the cursor and the colour are left as they were.
void ShowSentence(const std::string& sentence) {
  const std::uint8_t attribute = pc::Attribute();
  const std::vector<std::string> lines = text::WrapWords(sentence, kPadSentenceWidth);
  for (std::size_t row = 0; row < kPadSentenceLines; ++row) {
    std::string text = row < lines.size() ? lines[row] : std::string();
    text.resize(kPadSentenceWidth, ' ');
    WriteAt(kSentenceColumn, kSentenceRow + static_cast<int>(row), colour::kYellow, text);
  }
  pc::SetAttribute(attribute);
}

}  // namespace

void PadKeyHelp() {
  OpenFramedWindow(21, 3, 59, 23, colour::kBlack);
  WriteAt(13, 1, colour::kYellow, "HELP");
  WriteAt(5, 3, colour::kWhite, "\x18\x19 - Moving Up/Down Entries.");
  WriteAt(5, 4, "\x1B\x1A - Moving Across an Entry.");
  WriteAt(4, 6, "HOME  - Move to START of Entry.");
  WriteAt(4, 7, "END   - Move to END of Entry.");
  WriteAt(4, 8, "PgDp  - Move to Bottom Right.");
  WriteAt(4, 9, "PgUp  - Move to Top Left.");
  WriteAt(4, 10, "B/Sp  - Deletes a Letter.");
  WriteAt(4, 11, "ENTER - Start of Next Entry.");
  WriteAt(4, 13, "   F1 - HELP");
  WriteAt(4, 14, "   F2 - Equations/Symbols");
  WriteAt(4, 15, "   F3 - CHECK this Entry.");
  WriteAt(4, 16, "   F4 - HINT, the next each time.");
  WriteAt(4, 17, "   F5 - NOTICE");
  WriteAt(4, 18, "  F10 - CLEAR an Entry.");
  WriteAt(7, 19, colour::kLightBlue, "Press SPACEBAR....");
  while (pc::ReadKey() != kSpace) {
  }
  windows::CloseWindow();
}

void CheckEntry(const PadCursor& cursor) {
  ShowSentence(CheckPadLine(EntryText(cursor.row), Problem()).sentence);
}

void NextHint() {
  ProblemState& p = Problem();
  ++p.hintsGiven;
  ShowSentence(Hint(p, std::min(p.hintsGiven, kHintLevels)));
}

namespace {

// A key of the pad and what it does to the pad's cursor and flags.
struct PadKey {
  std::uint8_t key;
  void (*act)(PadEditor& pad);
};

void ShowEquations(PadEditor& /*pad*/) {
  ShowEquationsPage(2, 2, 21, 14);
}

void ShowNotice(PadEditor& /*pad*/) {
  ShowNoticePage();
}

void ShowKeyHelp(PadEditor& /*pad*/) {
  PadKeyHelp();
}

// Typed characters: three line keys and the characters that open the pages; every other
// character is typed.
constexpr PadKey kTypedKeys[] = {
    {kEsc, [](PadEditor& pad) { pad.flags.done = true; }},
    {kBackspace,
     [](PadEditor& pad) {
       pad.flags.command = true;
       pad.flags.backspace = true;
     }},
    {kEnter,
     [](PadEditor& pad) {
       pad.flags.command = true;
       Shift(pad.cursor.row, 1);
       pad.cursor.column = kFirstColumn;
     }},
    {kF1,  // the semicolon
     [](PadEditor& pad) {
       pad.flags.command = true;
       PadKeyHelp();
     }},
    {kF2, ShowEquations},  // '<', typed after the page
    {kF5, ShowNotice},     // '?', typed after the page
};

// Keys without a character: never typed; the cursor keys move without writing.
constexpr PadKey kExtendedKeys[] = {
    {kUp, [](PadEditor& pad) { Shift(pad.cursor.row, -1); }},
    {kDown, [](PadEditor& pad) { Shift(pad.cursor.row, 1); }},
    {kRight, [](PadEditor& pad) { Shift(pad.cursor.column, 1); }},
    {kLeft, [](PadEditor& pad) { Shift(pad.cursor.column, -1); }},
    {kF1, ShowKeyHelp},
    {kF2, ShowEquations},
    {kF3, [](PadEditor& pad) { CheckEntry(pad.cursor); }},
    {kF4, [](PadEditor& /*pad*/) { NextHint(); }},
    {kF5, ShowNotice},
    {kF10, [](PadEditor& pad) { pad.flags.clear = true; }},
    {kHome, [](PadEditor& pad) { pad.cursor.column = kFirstColumn; }},
    {kEnd, [](PadEditor& pad) { pad.cursor.column = kLastColumn; }},
    {kPgUp,
     [](PadEditor& pad) {
       pad.cursor = {kFirstColumn, kFirstRow};
     }},
    {kPgDn,
     [](PadEditor& pad) {
       pad.cursor = {kLastColumn, kLastRow};
     }},
};

}  // namespace

void PadCommandKey(PadEditor& pad, bool extended) {
  if (extended) pad.flags.command = true;
  const std::span<const PadKey> keys =
      extended ? std::span<const PadKey>(kExtendedKeys) : std::span<const PadKey>(kTypedKeys);
  for (const PadKey& k : keys) {
    if (k.key == lastKey) {
      k.act(pad);
      return;
    }
  }
}

void WorkingPad() {
  OpenFramedWindow(3, 6, 46, 22, colour::kWhite);
  DrawPad();
  PadEditor pad;
  pad.cursor = {4, 6};
  PlaceCursor(pad.cursor);

  while (!pad.flags.done) {
    pad.flags.command = false;
    pad.flags.backspace = false;
    pad.flags.clear = false;
    PlaceCursor(pad.cursor);
    lastKey = pc::ReadKey();
    const bool extended = lastKey == 0;
    if (extended) lastKey = pc::ReadKey();
    PadCommandKey(pad, extended);
    CorrectCursor(pad.cursor);
    if (!pad.flags.command) {
      lastKey = pc::UpperCase(lastKey);
      pc::WriteChar(lastKey);
      Shift(pad.cursor.column, 1);
      PlaceCursor(pad.cursor);
    }
    if (pad.flags.backspace) {
      Shift(pad.cursor.column, -1);
      if (pad.cursor.column == kFirstColumn - 1) pad.cursor.column = kFirstColumn;
      PlaceCursor(pad.cursor);
      pc::WriteChar(' ');
      PlaceCursor(pad.cursor);
    }
    if (pad.flags.clear) {
      pad.cursor.column = kFirstColumn;
      PlaceCursor(pad.cursor);
      pc::WriteText(std::string(kClearedWidth, ' '));
      PlaceCursor(pad.cursor);
    }
  }

  windows::CloseWindow();
}

}  // namespace tutor
