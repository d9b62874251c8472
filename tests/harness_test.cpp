// The test helpers every later test stands on: key scripts, the headless front end's log and
// virtual clock, and screen inspection.
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/video.h"

namespace {

using frontend::HeadlessFrontEnd;
using testing_support::HeadlessPc;
using testing_support::Key;
using testing_support::Keys;
using Event = HeadlessFrontEnd::Event;
using Codes = std::vector<std::uint8_t>;

// These tests check that key scripts become byte sequences, then drive the console through a
// HeadlessPc and read the resulting screen back as text. The pc:: calls take no machine argument,
// so a test builds its HeadlessPc first and the calls and the screen helpers then work on shared
// state. Columns and rows count from 1; TextAt and FindText put the column first, while RowText
// and RowBytes take the row and then a column range.
TEST(KeyScripts, NamesGiveTheKeyboardsCodesAndQuotedTextIsTyped) {
  // A function key gives two bytes, a zero and then its code. The codes are not one run: F10 is
  // 0x44 but F11 jumps to 0x85.
  EXPECT_EQ(Keys("F1 F10 F11 F12"), (Codes{0, 0x3B, 0, 0x44, 0, 0x85, 0, 0x86}));
  EXPECT_EQ(Keys("ShiftF1 CtrlF1 AltF1 AltF10"), (Codes{0, 0x54, 0, 0x5E, 0, 0x68, 0, 0x71}));
  EXPECT_EQ(Keys("Home Up PgUp Left Right End Down PgDn Ins Del"),
            (Codes{0, 0x47, 0, 0x48, 0, 0x49, 0, 0x4B, 0, 0x4D,
                   0, 0x4F, 0, 0x50, 0, 0x51, 0, 0x52, 0, 0x53}));
  EXPECT_EQ(Keys("Enter Esc Space Bksp Tab CtrlA CtrlZ"),
            (Codes{0x0D, 0x1B, 0x20, 0x08, 0x09, 0x01, 0x1A}));
  // Quoted text keeps its inner space, and a lone character stands for itself, so 3 gives the
  // digit '3' (0x33). A raw byte needs the 0x prefix, with hex digits in either case.
  EXPECT_EQ(Keys("\"1.5 m\" Y n 3 0x7F 0xe0"),
            (Codes{'1', '.', '5', ' ', 'm', 'Y', 'n', '3', 0x7F, 0xE0}));
  EXPECT_EQ(Keys("  "), Codes{});
  EXPECT_EQ(Key("CtrlS"), Codes{0x13});
  EXPECT_THROW(Keys("F13"), std::invalid_argument);
  EXPECT_THROW(Keys("\"open"), std::invalid_argument);
}

TEST(HeadlessFrontEnd, LogsEverythingInOrderOnAVirtualClockAndShowsTheScreenAtEachWait) {
  HeadlessPc machine(Keys("a b"));
  std::vector<std::string> seen;
  machine.FrontEnd().onWait = [&seen](const Event& e) {
    seen.push_back(std::to_string(static_cast<int>(e.kind)) + ":" +
                   testing_support::RowText(1, 1, 3));
  };
  pc::WriteChar('x');
  EXPECT_EQ(pc::ReadKey(), 'a');
  pc::Tone(200);
  pc::Delay(1500);
  pc::Silence();
  pc::WriteChar('y');
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 1U);
  EXPECT_EQ(pc::ReadKey(), 'b');
  EXPECT_EQ(machine.FrontEnd().Events(), (std::vector<Event>{{Event::Kind::kKey, 'a'},
                                                             {Event::Kind::kTone, 200},
                                                             {Event::Kind::kDelay, 1500},
                                                             {Event::Kind::kSilence, 0},
                                                             {Event::Kind::kKey, 'b'}}));
  // Five events are logged but the callback ran three times: kind 0 for both key reads and kind 1
  // once between them. The 'y' was written after that middle call, so only the last snapshot shows
  // it.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:x  ", "1:x  ", "0:xy "}));
  EXPECT_EQ(machine.FrontEnd().Tones(), std::vector<int>{200});
  EXPECT_EQ(machine.FrontEnd().Delays(), std::vector<int>{1500});
  // The clock stands at exactly the one delay of 1500; the tone and the key reads add nothing.
  EXPECT_EQ(machine.FrontEnd().Now(), 1500);
  // Both scripted keys are used up by now, so one more read ends the run with keysExhausted set
  // instead of waiting.
  EXPECT_TRUE(machine.Run([] { pc::ReadKey(); }).keysExhausted);
}

TEST(ScreenInspection, RowsReadAsUtf8OrBytesAndTextIsFoundWhereItStands) {
  HeadlessPc machine;
  pc::MoveCursor(79, 25);
  pc::WriteChar(0xC9);
  pc::PutCell(80, 25, 0x1A, 0x07);
  pc::MoveCursor(3, 4);
  pc::WriteText("speed \xAB");
  EXPECT_EQ(testing_support::RowText(25, 78, 80), " ╔→");
  EXPECT_EQ(testing_support::RowBytes(25, 79, 80), "\xC9\x1A");
  EXPECT_EQ(testing_support::RowText(4, 3, 9), "speed ½");
  EXPECT_TRUE(testing_support::TextAt(3, 4, "speed"));
  EXPECT_FALSE(testing_support::TextAt(4, 4, "speed"));
  // Three characters from column 79 would need column 81, so the match must fail although the
  // first two agree.
  EXPECT_FALSE(testing_support::TextAt(79, 25, "\xC9\x1A!")) << "past the row's end";
  // "speed" starts at column 3, so its tail "eed" is found at column 5 of row 4.
  EXPECT_EQ(testing_support::FindText("eed"), std::make_pair(5, 4));
  EXPECT_EQ(testing_support::FindText("\xC9\x1A"), std::make_pair(79, 25));
  EXPECT_FALSE(testing_support::FindText("absent"));
  const std::string dump = testing_support::ScreenDump();
  EXPECT_NE(dump.find(" 4|  speed ½"), std::string::npos) << dump;
  EXPECT_NE(dump.find("25|"), std::string::npos);
}

}  // namespace
