// The console of the emulated PC: text window and cursor, character output with wrap and scroll,
// glyphs for every code, colours, clearing, key reads and the line input with its editing keys.
#include "platform/console.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/video.h"
#include "support/harness.h"

namespace {

using frontend::HeadlessFrontEnd;
using testing_support::FilledAttribute;
using testing_support::FilledChar;
using testing_support::FillScreen;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::RowBytes;
using testing_support::ScreenDump;
using Event = HeadlessFrontEnd::Event;

// Fills the screen with cells that all differ, so that a write outside its place shows.
// True when every cell outside the box is as FillScreen left it.
bool OutsideUntouched(int left, int top, int right, int bottom) {
  // The box is in screen coordinates, counted from 1 with both corners included. The result means
  // something only if FillScreen ran before the code under test.
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      if (column >= left && column <= right && row >= top && row <= bottom) continue;
      // The attribute is compared as well as the character, so a stray write that only changes a
      // colour is caught.
      if (pc::CellChar(column, row) != FilledChar(column, row) ||
          pc::CellAttribute(column, row) != FilledAttribute(column, row)) {
        return false;
      }
    }
  }
  return true;
}

// Both values are relative to the current text window, not to the screen.
void ExpectCursor(int column, int row) {
  EXPECT_EQ(pc::CursorColumn(), column);
  EXPECT_EQ(pc::CursorRow(), row);
}

TEST(ConsoleCursor, PositionsAreRelativeToTheTextWindowAndOutsidePositionsAreIgnored) {
  HeadlessPc machine;
  // This window is 21 columns by 6 rows. Position (3, 2) is therefore screen column 10 + 3 - 1 =
  // 12 and row 5 + 2 - 1 = 6.
  pc::SetWindow(10, 5, 30, 10);
  ExpectCursor(1, 1);
  pc::MoveCursor(3, 2);
  ExpectCursor(3, 2);
  EXPECT_EQ(pc::CursorScreenColumn(), 12);
  EXPECT_EQ(pc::CursorScreenRow(), 6);
  pc::WriteChar('A');
  EXPECT_EQ(pc::CellChar(12, 6), 'A');
  ExpectCursor(4, 2);

  // The first four pairs miss the window by one on a single side: column 22 is one past the width
  // of 21, row 7 one past the height of 6. The cursor must stay at (4, 2), so a bad coordinate
  // drops the whole move and is not clamped to the edge.
  for (const auto& [column, row] :
       std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {22, 1}, {1, 7}, {-5, 3}, {1000, 1000}}) {
    pc::MoveCursor(column, row);
    ExpectCursor(4, 2);
  }
  pc::MoveCursor(21, 6);  // the window's last cell is inside
  ExpectCursor(21, 6);
}

TEST(ConsoleWindow, ABoxOffTheScreenOrInvertedIsIgnoredAndAValidOneHomesTheCursor) {
  HeadlessPc machine;
  pc::SetWindow(10, 5, 30, 10);
  // The cursor is put away from (1, 1) so that a refused box that still homed it would show.
  pc::MoveCursor(4, 4);
  // The boxes start below 1, end past column 80 or row 25, or have right before left or bottom
  // before top.
  for (const auto& box : std::vector<std::array<int, 4>>{{0, 1, 10, 10},
                                                         {1, 0, 10, 10},
                                                         {1, 1, 81, 25},
                                                         {1, 1, 80, 26},
                                                         {10, 5, 9, 8},
                                                         {10, 5, 12, 4},
                                                         {-3, -3, 200, 200}}) {
    pc::SetWindow(box[0], box[1], box[2], box[3]);
    const pc::TextWindow w = pc::CurrentWindow();
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.top, 5);
    EXPECT_EQ(w.right, 30);
    EXPECT_EQ(w.bottom, 10);
    ExpectCursor(4, 4);
  }
  // A single cell is the smallest valid window: equal corners do not count as inverted.
  pc::SetWindow(1, 1, 1, 1);
  EXPECT_EQ(pc::CurrentWindow().right, 1);
  ExpectCursor(1, 1);
}

TEST(ConsoleOutput, WrapsAtTheRightEdgeAndScrollsAtTheBottomInsideTheWindowOnly) {
  HeadlessPc machine;
  FillScreen();
  pc::SetWindow(10, 5, 14, 7);  // 5 x 3
  pc::SetAttribute(0x1E);
  // Seven characters in a window five wide: "abcde" fills the first row, "fg" starts the second
  // and the cursor ends at (3, 2).
  pc::WriteText("abcdefg");
  EXPECT_EQ(RowBytes(5, 10, 14), "abcde");
  EXPECT_EQ(RowBytes(6, 10, 11), "fg");
  ExpectCursor(3, 2);
  EXPECT_EQ(pc::CellAttribute(11, 6), 0x1E);

  // Writing the window's last cell scrolls at once: the cursor stands on a fresh bottom row.
  pc::WriteText("hijklmno");
  // "hij" completes the second row and "klmno" the third. Filling that last cell moves everything
  // up one row, so "abcde" is lost and "fghij" is now on top.
  EXPECT_EQ(RowBytes(5, 10, 14), "fghij") << ScreenDump();
  EXPECT_EQ(RowBytes(6, 10, 14), "klmno");
  EXPECT_EQ(RowBytes(7, 10, 14), "     ");
  // The row that scrolls in takes the current attribute, not the one FillScreen left there.
  for (int column = 10; column <= 14; ++column) EXPECT_EQ(pc::CellAttribute(column, 7), 0x1E);
  ExpectCursor(1, 3);
  pc::WriteText("pq");
  EXPECT_EQ(RowBytes(7, 10, 14), "pq   ");
  EXPECT_TRUE(OutsideUntouched(10, 5, 14, 7)) << ScreenDump();
}

TEST(ConsoleOutput, EveryCodeIsDrawnAsItsGlyphWithoutMovingTheCursorSpeciallyOrSounding) {
  HeadlessPc machine;
  pc::SetWindow(1, 3, 80, 25);
  pc::MoveCursor(5, 1);
  // The literal is split after \x07 because a hex escape takes every hex digit that follows, and B
  // is one. The zero is added as a char, since a string built from a literal would end at it.
  pc::WriteText(std::string("A\x07"
                            "B\n"
                            "C\r"
                            "D\b\t") +
                '\0' + "E");
  EXPECT_EQ(RowBytes(3, 5, 15), std::string("A\x07"
                                            "B\n"
                                            "C\r"
                                            "D\b\t") +
                                    '\0' + "E");
  // Eleven codes written from column 5 leave the cursor at column 16, so the line feed, carriage
  // return, backspace and tab each took one cell like any letter.
  ExpectCursor(16, 1);
  EXPECT_TRUE(machine.FrontEnd().Events().empty());

  // All 256 codes in a row of cells, in order.
  pc::SetWindow(1, 1, 80, 25);
  // The codes run 80 to a row, so code 255 lands at column 16 of row 4 and the cursor stops at
  // (17, 4), far from the bottom row where scrolling would shift the cells.
  for (int code = 0; code < 256; ++code) pc::WriteChar(static_cast<std::uint8_t>(code));
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(pc::CellChar(code % 80 + 1, code / 80 + 1), code);
  }
  ExpectCursor(256 % 80 + 1, 256 / 80 + 1);
  EXPECT_TRUE(machine.FrontEnd().Events().empty());
}

TEST(ConsoleColours, TextColourSetsTheLowNibbleAndBackgroundBitsFourToSix) {
  HeadlessPc machine;
  EXPECT_EQ(pc::Attribute(), 0x07);
  struct Case {
    std::uint8_t before;
    bool background;
    int colour;
    std::uint8_t after;
  };
  // The text colour keeps bits 4 to 6, replaces the low nibble and sets bit 7 from the colour's
  // bit 4: 0x1F over 0x07 gives 0x8F, while 9 over 0xC7 clears bit 7 and gives 0x49. The
  // background uses only the colour's low three bits and leaves bit 7 alone: 9 over 0x0E gives
  // 0x1E, and 7 over 0x8E gives 0xFE.
  for (const Case c : std::vector<Case>{{0x47, false, 14, 0x4E},
                                        {0x4E, false, 0, 0x40},
                                        {0x70, false, 15, 0x7F},
                                        {0xC7, false, 9, 0x49},
                                        {0x07, false, 0x1F, 0x8F},
                                        {0x47, true, 1, 0x17},
                                        {0x47, true, 0, 0x07},
                                        {0x8E, true, 7, 0xFE},
                                        {0x0E, true, 9, 0x1E},
                                        {0x0E, true, 15, 0x7E}}) {
    pc::SetAttribute(c.before);
    if (c.background) {
      pc::SetTextBackground(c.colour);
    } else {
      pc::SetTextColour(c.colour);
    }
    // The int{} makes the stream print the attribute as a number; a std::uint8_t would come out as
    // a character.
    EXPECT_EQ(pc::Attribute(), c.after)
        << "from " << int{c.before} << (c.background ? " background " : " colour ") << c.colour;
  }
  pc::SetAttribute(0x3D);
  EXPECT_EQ(pc::Attribute(), 0x3D);
  pc::WriteChar('x');
  EXPECT_EQ(pc::CellAttribute(1, 1), 0x3D);
}

TEST(ConsoleClear, FillsOnlyTheWindowWithBlanksInTheCurrentAttributeAndHomesTheCursor) {
  HeadlessPc machine;
  FillScreen();
  pc::SetWindow(10, 5, 20, 8);
  // Starting away from the corner makes the homing at the end visible.
  pc::MoveCursor(6, 3);
  pc::SetAttribute(0x3E);
  pc::ClearWindow();
  for (int row = 5; row <= 8; ++row) {
    EXPECT_EQ(RowBytes(row, 10, 20), std::string(11, ' '));
    for (int column = 10; column <= 20; ++column) EXPECT_EQ(pc::CellAttribute(column, row), 0x3E);
  }
  EXPECT_TRUE(OutsideUntouched(10, 5, 20, 8)) << ScreenDump();
  ExpectCursor(1, 1);
}

TEST(ConsoleKeys, ReadKeyGivesCodesInOrderWithoutEchoAndAKeyWithoutACharacterAsZeroThenScan) {
  HeadlessPc machine(Keys("F1 a Up 0xE0"));
  const auto screen = pc::VideoBytes();
  std::vector<int> codes;
  // Four keys take six reads, because F1 and Up each give a zero and then their scan code. 0xE0 is
  // an ordinary character here and comes back as a single code.
  for (int i = 0; i < 6; ++i) codes.push_back(pc::ReadKey());
  EXPECT_EQ(codes, (std::vector<int>{0, 0x3B, 'a', 0, 0x48, 0xE0}));
  EXPECT_EQ(pc::VideoBytes(), screen);
  ExpectCursor(1, 1);
  // A run that asks for a key the script does not have stops where the test sees it.
  EXPECT_TRUE(machine.Run([] { pc::ReadKey(); }).keysExhausted);
}

TEST(ConsoleCase, UpperCaseChangesOnlyTheLowerCaseLetters) {
  for (int code = 0; code < 256; ++code) {
    const auto ch = static_cast<std::uint8_t>(code);
    // Going through all 256 codes shows that accented letters above 127 are left alone too, not
    // just digits and punctuation.
    const int expected = (code >= 'a' && code <= 'z') ? code - 32 : code;
    EXPECT_EQ(pc::UpperCase(ch), expected) << code;
  }
}

TEST(ConsoleSound, TonesSilenceAndDelaysGoToTheFrontEnd) {
  HeadlessPc machine;
  pc::Tone(440);
  pc::Delay(250);
  pc::Silence();
  // A negative delay is still passed on, but as 0, so the clock stays at the 250 of the first
  // delay.
  pc::Delay(-7);
  EXPECT_EQ(machine.FrontEnd().Events(), (std::vector<Event>{{Event::Kind::kTone, 440},
                                                             {Event::Kind::kDelay, 250},
                                                             {Event::Kind::kSilence, 0},
                                                             {Event::Kind::kDelay, 0}}));
  EXPECT_EQ(machine.FrontEnd().Now(), 250);
}

// Line input: a previous line (typed first, when given), then the keys; the line read.
struct LineCase {
  // It becomes part of the test's name, so it must be unique in the list and hold only letters and
  // digits.
  const char* name;
  // This line becomes the template that Ctrl+D and Ctrl+F recall from. With nullptr no line is
  // read beforehand and there is nothing to recall.
  const char* previous;
  const char* keys;
  std::string expected;
};

class LineInputTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineInputTest, EditsTheLineWithExactlyTheListedKeys) {
  const LineCase c = GetParam();
  std::vector<std::uint8_t> keys;
  // The previous line and the tested keys go into one queue, because the machine takes its whole
  // script when it is constructed.
  if (c.previous != nullptr) keys = Keys(std::string("\"") + c.previous + "\" Enter");
  const auto rest = Keys(c.keys);
  keys.insert(keys.end(), rest.begin(), rest.end());
  HeadlessPc machine(keys);
  if (c.previous != nullptr) {
    // The recall cases depend on this template, so the test stops here if it was not read as
    // typed.
    ASSERT_EQ(pc::ReadLine(), c.previous);
  }
  // Row 10 keeps the echo under test apart from that of the previous line.
  pc::MoveCursor(1, 10);
  EXPECT_EQ(pc::ReadLine(), c.expected);
  // No key may remain: the read has to consume the whole script and end on its final Enter.
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
  // The echo shows exactly the line, and Enter took the cursor to the start of the next row.
  EXPECT_EQ(RowBytes(10, 1, 80), c.expected + std::string(80 - c.expected.size(), ' '))
      << ScreenDump();
  ExpectCursor(1, 11);
}

// Recall goes by position: the next character taken is the template's at the current length of the
// line. With "hello", typing "ab" and then Ctrl+F adds "llo", and "xyz" with one Backspace is two
// long, so Ctrl+D adds the third letter, "l".
INSTANTIATE_TEST_SUITE_P(
    Editing, LineInputTest,
    ::testing::Values(
        LineCase{"Typed", nullptr, "\"abc 1.5\" Enter", "abc 1.5"},
        LineCase{"Empty", nullptr, "Enter", ""},
        LineCase{"BackspaceDeletesLast", nullptr, "\"abc\" Bksp \"d\" Enter", "abd"},
        LineCase{"CtrlSDeletesLast", nullptr, "\"abc\" CtrlS CtrlS Enter", "a"},
        LineCase{"BackspaceOnEmpty", nullptr, "Bksp CtrlS \"x\" Enter", "x"},
        LineCase{"EscDeletesAll", nullptr, "\"abc\" Esc \"xy\" Enter", "xy"},
        LineCase{"CtrlADeletesAll", nullptr, "\"abc\" CtrlA Enter", ""},
        LineCase{"OtherControlCodesIgnored", nullptr,
                 "\"a\" Tab CtrlB CtrlG CtrlJ CtrlZ 0x1C 0x1F CtrlE CtrlW \"b\" Enter", "ab"},
        LineCase{"HighCodesInserted", nullptr, "0x7F 0x80 0xAB 0xFF Enter", "\x7F\x80\xAB\xFF"},
        // The zero of a key without a character is ignored; its scan code is a character.
        LineCase{"ExtendedKeys", nullptr, "\"a\" F1 Up \"b\" Enter", "a;Hb"},
        LineCase{"CtrlDRecallsOne", "hello", "CtrlD CtrlD Enter", "he"},
        LineCase{"CtrlFRecallsTheRest", "hello", "CtrlF Enter", "hello"},
        LineCase{"CtrlFAfterTyping", "hello", "\"ab\" CtrlF Enter", "abllo"},
        LineCase{"CtrlDPastTheTemplate", "hi", "CtrlD CtrlD CtrlD \"!\" Enter", "hi!"},
        LineCase{"RecallAfterEditing", "hello", "\"xyz\" Bksp CtrlD Enter", "xyl"},
        LineCase{"NoTemplate", nullptr, "CtrlD CtrlF \"q\" Enter", "q"}),
    [](const ::testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

TEST(LineInput, KeepsAtMost126CharactersTypedOrRecalled) {
  const std::string full(126, 'x');
  // Of the 130 typed characters the last four are dropped. Backspace then removes the 126th and
  // "y" takes its place.
  HeadlessPc machine(Keys("\"" + std::string(130, 'x') + "\" Bksp \"y\" Enter \"ab\" CtrlF Enter"));
  const std::string first = pc::ReadLine();
  EXPECT_EQ(first, std::string(125, 'x') + "y");
  // 126 echoed characters: the whole first row, 46 on the second, then Enter's line end.
  EXPECT_EQ(RowBytes(2, 1, 47), std::string(45, 'x') + "y ");
  ExpectCursor(1, 3);
  const std::string second = pc::ReadLine();
  // Ctrl+F continues from the third character of the first line: 2 typed and 124 recalled make 126
  // again.
  EXPECT_EQ(second, "ab" + first.substr(2));
  EXPECT_EQ(second.size(), 126U);
}

TEST(LineInput, BackspaceAfterAWrapErasesOnTheRowAbove) {
  // In a window five wide "fg" wraps to the second row. The first two Backspaces erase g and f;
  // the third has to go back to the last column of the row above to erase e.
  HeadlessPc machine(Keys("\"abcdefg\" Bksp Bksp Bksp Enter"));
  pc::SetWindow(10, 5, 14, 9);
  EXPECT_EQ(pc::ReadLine(), "abcd");
  EXPECT_EQ(RowBytes(5, 10, 14), "abcd ");
  EXPECT_EQ(RowBytes(6, 10, 14), "     ");
  ExpectCursor(1, 2);
}

TEST(LineInput, EnterOnTheBottomRowScrollsTheWindowOnly) {
  HeadlessPc machine(Keys("\"hi\" Enter"));
  FillScreen();
  pc::SetWindow(10, 5, 30, 7);
  pc::SetAttribute(0x17);
  // The line is typed on the window's third and last row, at screen column 13 of row 7. Enter
  // scrolls it up, so the echo is then found on row 6.
  pc::MoveCursor(4, 3);
  EXPECT_EQ(pc::ReadLine(), "hi");
  EXPECT_EQ(RowBytes(6, 13, 14), "hi") << ScreenDump();
  EXPECT_EQ(RowBytes(7, 10, 30), std::string(21, ' '));
  EXPECT_EQ(pc::CellAttribute(10, 7), 0x17);
  ExpectCursor(1, 3);
  EXPECT_TRUE(OutsideUntouched(10, 5, 30, 7)) << ScreenDump();
}

// A caller's key: F4 taken (its two codes kept out of the line, the line typed so far kept, no
// line input while it acts); every other key without a character enters the line as it would
// without the caller, the scan codes of Enter's and Ctrl+S's values among them.
TEST(LineInput, ACallersKeyIsTakenAndTheOthersEnterTheLineAsBefore) {
  struct Case {
    const char* keys;
    std::string expected;
    int taken;
    std::string shownAtKey;  // the line's first three cells when the caller acts
  };
  const Case cases[] = {
      {"\"1.5\" F4 \"0\" Enter", "1.50", 1, "1.5"},
      {"F4 F4 Enter", "", 2, "   "},
      // F1 and Up as the plain line has them: the zero ignored, the scan code a character.
      {"\"a\" F1 Up F4 \"b\" Enter", "a;Hb", 1, "a;H"},
      // Scan codes that are editing keys' codes act as those keys, as they do without a caller.
      {"\"abc\" 0x00 0x13 Enter", "ab", 0, ""},
      {"\"abc\" 0x00 0x0D \"x\" Enter", "abc", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    HeadlessPc machine(Keys(c.keys));
    pc::MoveCursor(1, 10);
    int taken = 0;
    std::vector<bool> lineActive;
    std::vector<std::string> echoed;
    const std::string line = pc::ReadLine([&](std::uint8_t scan) {
      if (scan != 0x3E) return false;  // F4
      ++taken;
      lineActive.push_back(pc::LineInputActive());
      echoed.push_back(RowBytes(10, 1, 3));
      return true;
    });
    EXPECT_EQ(line, c.expected);
    EXPECT_EQ(taken, c.taken);
    for (const bool active : lineActive) EXPECT_FALSE(active);
    for (const std::string& shown : echoed) EXPECT_EQ(shown, c.shownAtKey);
    EXPECT_EQ(RowBytes(10, 1, static_cast<int>(c.expected.size()) + 1), c.expected + " ");
    ExpectCursor(1, 11);
    // Without the caller the same keys give the plain line's result.
    if (c.taken == 0) {
      HeadlessPc plain(Keys(c.keys));
      EXPECT_EQ(pc::ReadLine(), c.expected);
    }
  }
}

TEST(LineInput, RunningOutOfKeysStopsTheRun) {
  HeadlessPc machine(Keys("\"abc\""));
  // The three letters are read, and the next read finds the script empty before any Enter. The run
  // must report that and not count as ended, so ReadLine never returns a partial line.
  const auto result = machine.Run([] { pc::ReadLine(); });
  EXPECT_TRUE(result.keysExhausted);
  EXPECT_FALSE(result.ended);
}

}  // namespace

namespace {

// Answers key reads from a list and notes, at each, whether a line input was waiting.
class NotingFrontEnd : public pc::FrontEnd {
 public:
  explicit NotingFrontEnd(std::vector<std::uint8_t> keys) : keys_(std::move(keys)) {}
  std::uint8_t WaitKey() override {
    inLine.push_back(pc::LineInputActive());
    if (next_ == keys_.size()) throw std::runtime_error("out of keys");
    return keys_[next_++];
  }
  void Sleep(int /*ms*/) override {}
  void ToneOn(int /*hz*/) override {}
  void ToneOff() override {}
  std::vector<bool> inLine;

 private:
  std::vector<std::uint8_t> keys_;
  std::size_t next_ = 0;
};

TEST(LineInput, TellsTheFrontEndWhileItWaits) {
  HeadlessPc machine;
  NotingFrontEnd noting(Keys("\"a\" Enter Space \"b\""));
  pc::AttachFrontEnd(&noting);
  EXPECT_FALSE(pc::LineInputActive());
  EXPECT_EQ(pc::ReadLine(), "a");
  EXPECT_FALSE(pc::LineInputActive());
  EXPECT_EQ(pc::ReadKey(), ' ');
  // A line input left by an exception (the program's end) is over too.
  EXPECT_THROW(pc::ReadLine(), std::runtime_error);
  EXPECT_FALSE(pc::LineInputActive());
  pc::AttachFrontEnd(&machine.FrontEnd());
  EXPECT_EQ(noting.inLine, (std::vector<bool>{true, true, false, true, true}));
}

}  // namespace
