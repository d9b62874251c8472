// The setup program end to end on the headless PC: the question, the adapter menu in graphics
// and in text mode, the screen configuration file and its write failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "setup/setup_program.h"
#include "support/harness.h"
#include "windows/window_stack.h"

namespace {

using pc::Adapter;
using testing_support::FindText;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::RowText;
using testing_support::RunResult;
using testing_support::ScratchFolder;
using testing_support::ScreenDump;
using testing_support::TextAt;
using Event = frontend::HeadlessFrontEnd::Event;
namespace fs = std::filesystem;

// Table cases print as their names in test listings.
template <typename Case>
requires requires(const Case& c) {
  // Types with a `name` member take the printer below; others, such as Adapter, keep GoogleTest's
  // default printing.
  c.name;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the case structs.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}
namespace gfx = pc::gfx;

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, and a plain char above 0x7F can
  // be negative, so it goes through unsigned char first.
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return text;
}

// Attribute bytes on black.
constexpr std::uint8_t kWhiteOnBlack = 0x0F;
constexpr std::uint8_t kYellowOnBlack = 0x0E;
constexpr std::uint8_t kLightMagentaOnBlack = 0x0D;

// Text with its attribute at a screen position.
::testing::AssertionResult ShownAt(int column, int row, std::string_view text,
                                   std::uint8_t attribute) {
  if (!TextAt(column, row, text)) {
    return ::testing::AssertionFailure()
           << "\"" << text << "\" not at (" << column << ", " << row << ")" << ScreenDump();
  }
  // The text is already known to match, so this walks its columns for the colour and reports the
  // first one that differs. The braces around the attribute in the message make it print as a
  // number instead of a character.
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    if (pc::CellAttribute(column + i, row) != attribute) {
      return ::testing::AssertionFailure()
             << "\"" << text << "\" at (" << column << ", " << row << ") has attribute "
             << int{pc::CellAttribute(column + i, row)} << " at column " << column + i;
    }
  }
  return ::testing::AssertionSuccess();
}

// The double-line frame of the setup box, (21, 6) to (48, 15), in white on black.
::testing::AssertionResult SetupFrameShown() {
  // The corners stand at columns 21 and 48, which leaves 22 to 47 between them: 26 bars.
  const std::string across(26, '\xCD');
  if (!ShownAt(21, 6, "\xC9" + across + "\xBB", kWhiteOnBlack) ||
      !ShownAt(21, 15, "\xC8" + across + "\xBC", kWhiteOnBlack)) {
    return ::testing::AssertionFailure() << "top or bottom of the frame" << ScreenDump();
  }
  for (int row = 7; row <= 14; ++row) {
    if (!ShownAt(21, row, "\xBA", kWhiteOnBlack) || !ShownAt(48, row, "\xBA", kWhiteOnBlack)) {
      return ::testing::AssertionFailure() << "side of the frame on row " << row << ScreenDump();
    }
  }
  return ::testing::AssertionSuccess();
}

// Compares characters and not attributes, so a screen of spaces counts as blank whatever its
// colours.
bool ScreenBlank() {
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    if (RowText(row) != std::string(80, ' ')) return false;
  }
  return true;
}

// Keeps the order of the events and drops the other kinds, so a test can compare the whole
// sequence: on then off for one start and close, empty when graphics never started.
std::vector<Event::Kind> GraphicsEvents(const std::vector<Event>& events) {
  std::vector<Event::Kind> kinds;
  for (const Event& e : events) {
    if (e.kind == Event::Kind::kGraphicsOn || e.kind == Event::Kind::kGraphicsOff) {
      kinds.push_back(e.kind);
    }
  }
  return kinds;
}

// Gives a test its own machine and a scratch folder filled with the reference files. A test
// arranges the folder and sets its key check first, then calls Run, which returns once the program
// has stopped; the file, the events and the screen can be examined after that.
class SetupTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_.CopyReferenceFiles(); }

  RunResult Run(std::string_view script, Adapter adapter = Adapter::kVga) {
    pc_.FrontEnd().AddKeys(Keys(script));
    pc_.FrontEnd().SetAdapter(adapter);
    return pc_.Run(setup::RunSetup);
  }
  // Calls `check` at every key wait, with the number of keys already taken.
  void AtEachKey(std::function<void(int)> check) {
    // The number passed is the count before this key: 0 at the question's first wait, 1 at the
    // menu's first wait when the script starts with Y. Codes are counted, not key presses, so F1
    // or an arrow counts twice. There is one handler, so a second call replaces the first check,
    // and the call has to come before Run.
    pc_.FrontEnd().onWait = [this, check = std::move(check)](const Event& e) {
      if (e.kind == Event::Kind::kKey) check(keysTaken_++);
    };
  }
  void RemoveFont() { fs::remove(folder_.Path() / "SMALL.FNT"); }
  // The entries of the folder whose name is "screenno.txt" in any case.
  std::vector<std::string> ScreenFiles() const {
    // Lists the folder instead of looking a path up, so the spelling on the disk is seen and a
    // second file differing in case shows as an extra entry.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_.Path())) {
      const std::string name = entry.path().filename().string();
      if (Lower(name) == "screenno.txt") names.push_back(name);
    }
    return names;
  }
  std::string ScreenFileBytes() const { return folder_.Read("ScreenNo.TXT").value_or("<none>"); }

  HeadlessPc pc_;
  ScratchFolder folder_;
  int keysTaken_ = 0;
};

// The end every successful run must reach: an ordinary end with code 0, no output, text mode, no
// window and a blank screen. The messages are evaluated on failure alone, so a passing first check
// does not take the standard output that is compared with "" further down.
void ExpectCleanEnd(const RunResult& result) {
  EXPECT_TRUE(result.ended) << pc::TakeStandardOutput();
  EXPECT_FALSE(result.keysExhausted) << ScreenDump();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(pc::TakeStandardOutput(), "");
  EXPECT_FALSE(gfx::IsGraphicsMode());
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_TRUE(ScreenBlank()) << ScreenDump();
}

// --- The answers and the bytes of the file, with graphics and without. ---

struct AnswerCase {
  const char* name;
  const char* script;
  const char* bytes;
};

class SetupAnswerTest : public SetupTest,
                        public ::testing::WithParamInterface<std::tuple<AnswerCase, Adapter>> {};

// Runs each script with a VGA and with no adapter, and expects the same byte both times: the
// recorded answer comes from the keys, not from the adapter found.
TEST_P(SetupAnswerTest, RecordsTheAnswerAsOneDigit) {
  const auto& [c, adapter] = GetParam();
  const RunResult result = Run(c.script, adapter);
  ExpectCleanEnd(result);
  EXPECT_EQ(pc_.FrontEnd().KeysLeft(), 0U) << "every scripted key is read";
  EXPECT_EQ(ScreenFiles(), std::vector<std::string>{"ScreenNo.TXT"});
  EXPECT_EQ(ScreenFileBytes(), c.bytes);
}

// "Y Esc" gives 1 because yes is written as 1 before the menu appears and Esc leaves that answer
// alone. Choosing a number replaces it, so "Y 3" leaves 3.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SetupAnswerTest,
    ::testing::Combine(::testing::Values(AnswerCase{"No", "N", "0"},
                                         AnswerCase{"LowerCaseNo", "n", "0"},
                                         AnswerCase{"Hercules", "Y 1", "1"},
                                         AnswerCase{"LowerCaseYesCga", "y 2", "2"},
                                         AnswerCase{"Ega", "Y 3", "3"},
                                         AnswerCase{"Vga", "Y 4", "4"},
                                         AnswerCase{"EscRecordsHercules", "Y Esc", "1"}),
                       ::testing::Values(Adapter::kVga, Adapter::kNone)),
    [](const auto& testCase) {
      // Joins both parameters, as in EgaVga and EgaNoAdapter, since the test names have to be
      // unique within the suite.
      return std::string(std::get<0>(testCase.param).name) +
             (std::get<1>(testCase.param) == Adapter::kNone ? "NoAdapter" : "Vga");
    });

// --- The question. ---

TEST_F(SetupTest, QuestionIsFramedOverAClearedScreen) {
  pc::WriteText("left over");
  // The checks live in the callback and would be skipped without a sound if the program never
  // waited for a key, so the flag is tested after the run.
  bool seen = false;
  AtEachKey([&](int) {
    seen = true;
    EXPECT_FALSE(FindText("left over")) << ScreenDump();
    EXPECT_TRUE(SetupFrameShown());
    EXPECT_TRUE(ShownAt(32, 7, "SETUP", kLightMagentaOnBlack));
    EXPECT_TRUE(ShownAt(24, 9, "Do you have a graphics", kWhiteOnBlack));
    EXPECT_TRUE(ShownAt(24, 10, "card in your computer?", kWhiteOnBlack));
    EXPECT_TRUE(ShownAt(24, 12, "Y - Yes        N - No", kWhiteOnBlack));
    EXPECT_TRUE(ShownAt(27, 14, "Decision : ", kYellowOnBlack));
    // The prompt starts at column 27 and has 11 characters, which puts the cursor at 38.
    EXPECT_EQ(pc::CursorScreenColumn(), 38);
    EXPECT_EQ(pc::CursorScreenRow(), 14);
    EXPECT_EQ(windows::OpenWindowCount(), 1);
    EXPECT_FALSE(gfx::IsGraphicsMode());
  });
  ExpectCleanEnd(Run("N"));
  EXPECT_TRUE(seen);
}

TEST_F(SetupTest, OtherKeysAtTheQuestionRewriteThePromptAndAreNotShown) {
  // Each wait scribbles over the prompt; the next wait must find it written again.
  AtEachKey([&](int taken) {
    EXPECT_TRUE(ShownAt(27, 14, "Decision : ", kYellowOnBlack)) << "after key " << taken;
    // Columns 38 to 47 are the rest of the row inside the frame, where an echoed key would appear.
    EXPECT_EQ(RowText(14, 38, 47), std::string(10, ' ')) << "after key " << taken;
    EXPECT_EQ(pc::CursorScreenColumn(), 38);
    EXPECT_EQ(pc::CursorScreenRow(), 14);
    EXPECT_FALSE(gfx::IsGraphicsMode());
    EXPECT_FALSE(folder_.Read("ScreenNo.TXT")) << "nothing is written before Y or N";
    for (int column = 27; column <= 37; ++column) pc::PutCell(column, 14, '#', 0x4F);
  });
  ExpectCleanEnd(Run("x 7 Space Enter F1 Esc Bksp N"));
  // Eight keys make nine waits, because F1 arrives as a zero code followed by its scan code and
  // the question passes over both.
  EXPECT_EQ(keysTaken_, 9);
  EXPECT_EQ(ScreenFileBytes(), "0");
}

// --- Graphics start whatever the answer. ---

struct StartCase {
  const char* name;
  Adapter adapter;
  int driver;
  int mode;
};

class SetupGraphicsStartTest : public SetupTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(SetupGraphicsStartTest, NoStillStartsAndClosesGraphics) {
  RemoveFont();  // the start needs no font
  ExpectCleanEnd(Run("N", GetParam().adapter));
  EXPECT_EQ(GraphicsEvents(pc_.FrontEnd().Events()),
            (std::vector{Event::Kind::kGraphicsOn, Event::Kind::kGraphicsOff}));
  EXPECT_EQ(setup::graphDriver, GetParam().driver);
  EXPECT_EQ(setup::graphMode, GetParam().mode);
  // The graphics state still tells the driver and mode after graphics are closed, so the program's
  // own variables can be compared with it once the run is over.
  EXPECT_EQ(pc::Graphics().driver, GetParam().driver);
  EXPECT_EQ(pc::Graphics().mode, GetParam().mode);
  EXPECT_EQ(pc::Graphics().background, 0);
  EXPECT_TRUE(pc::Graphics().texts.empty()) << "no menu after N";
  EXPECT_EQ(ScreenFileBytes(), "0");
}

INSTANTIATE_TEST_SUITE_P(Adapters, SetupGraphicsStartTest,
                         ::testing::Values(StartCase{"Vga", Adapter::kVga, gfx::kVga, 2},
                                           StartCase{"Cga", Adapter::kCga, gfx::kCga, 4},
                                           StartCase{"Hercules", Adapter::kHercules, gfx::kHercules,
                                                     0}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// --- The menu in graphics mode. ---

// The menu's layout for 200 rows: each text's position and colour.
struct Expected {
  int x;
  int y;
  const char* text;
  int colour;
};
// The order matters: the test matches these by index with the texts in the order they were drawn.
// The line naming the adapter is missing because its words vary; it is drawn last, at index 7,
// although its place at y 35 lies between the second and third entries.
const std::vector<Expected> kMenuLayout = {{60, 2, "SETUP", 15},
                                           {30, 20, "Do you have a...", 14},
                                           {30, 50, "1. Hercules Screen", 14},
                                           {30, 65, "2. CGA Screen", 14},
                                           {30, 80, "3. EGA Screen", 14},
                                           {30, 95, "4. VGA Screen", 14},
                                           {20, 120, "Select by number...", 14}};

TEST_F(SetupTest, MenuTextsKeepTheirLayoutInTheSmallFontLargerAndCentredOnATallScreen) {
  struct Case {
    Adapter adapter;
    int scale;              // of the layout: the screen's rows over 200, whole times
    const char* fits;       // the line telling which adapter detection found
    const char* highlight;  // the choice the highlight starts on
  };
  const Case cases[] = {
      {Adapter::kVga, 2, "(VGA fits this screen)", "4. VGA Screen"},
      {Adapter::kEga, 1, "(EGA fits this screen)", "3. EGA Screen"},
      {Adapter::kCga, 1, "(CGA fits this screen)", "2. CGA Screen"},
      {Adapter::kHercules, 1, "(Hercules fits this screen)", "1. Hercules Screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fits);
    // A machine and folder for each adapter, so that keys, events and the answer file of one case
    // cannot reach the next.
    HeadlessPc machine;
    ScratchFolder folder;
    folder.CopyReferenceFiles();
    bool seen = false;
    int taken = 0;
    machine.FrontEnd().onWait = [&](const Event& e) {
      // Other kinds of wait return before the counter moves, so this lets through the second key
      // wait, the one after Y, when the menu has just been drawn.
      if (e.kind != Event::Kind::kKey || taken++ != 1) return;
      seen = true;
      const auto& g = pc::Graphics();
      ASSERT_TRUE(g.graphicsMode);
      EXPECT_EQ(g.background, 0);
      EXPECT_EQ(windows::OpenWindowCount(), 0) << "the question's window is closed";
      EXPECT_EQ(folder.Read("ScreenNo.TXT"), "1") << "the yes answer is written first";
      // Has to stop the callback on a wrong count, since the code below indexes the texts. It
      // leaves the callback and not the test, which goes on with the run.
      ASSERT_EQ(g.texts.size(), kMenuLayout.size() + 1);
      // The layout's positions, scaled and shifted as one.
      const int dx = g.texts[0].x - kMenuLayout[0].x * c.scale;
      const int dy = g.texts[0].y - kMenuLayout[0].y * c.scale;
      // The bounds start inside out, so the first text's box replaces all four and the later ones
      // widen them to the extent of the whole menu.
      int left = g.width;
      int right = 0;
      int top = g.height;
      int bottom = 0;
      // The shift was taken from the title, so what is tested is that the other texts share it. At
      // scale 2 the line laid out at (30, 50) must be at (60 + dx, 100 + dy), in size 10. Whether
      // the shift itself is right is left to the centring check after the loop.
      for (std::size_t i = 0; i < g.texts.size(); ++i) {
        const pc::DrawnText& t = g.texts[i];
        const Expected want =
            i < kMenuLayout.size() ? kMenuLayout[i] : Expected{30, 35, c.fits, 14};
        EXPECT_EQ(t.text, want.text);
        EXPECT_EQ(t.x, want.x * c.scale + dx) << t.text;
        EXPECT_EQ(t.y, want.y * c.scale + dy) << t.text;
        EXPECT_EQ(t.font, gfx::kSmallFont) << t.text;
        EXPECT_EQ(t.direction, gfx::kHorizontal) << t.text;
        EXPECT_EQ(t.size, 5 * c.scale) << t.text;
        // With two colours there is no yellow, so the lines laid out in 14 are drawn in 15 like
        // the title.
        EXPECT_EQ(t.colour, g.colours == 2 ? 15 : want.colour) << t.text;
        // The strokes were drawn, in the text's colour, inside its box.
        int lit = 0;
        for (int y = t.box.top; y < t.box.top + t.box.height; ++y) {
          for (int x = t.box.left; x < t.box.left + t.box.width; ++x) {
            if (g.Pixel(x, y) == t.colour) ++lit;
          }
        }
        EXPECT_GT(lit, 0) << t.text;
        left = std::min(left, t.box.left);
        right = std::max(right, t.box.left + t.box.width);
        top = std::min(top, t.box.top);
        bottom = std::max(bottom, t.box.top + t.box.height);
      }
      // Centred on the screen, within a few pixels.
      EXPECT_NEAR((left + right) / 2.0, g.width / 2.0, 4 * c.scale);
      // The tolerance grows with the layout: 4 pixels at scale 1, 8 at scale 2.
      EXPECT_NEAR((top + bottom) / 2.0, g.height / 2.0, 4 * c.scale);
      // The highlight: a box of light cyan (white on two colours) around its choice's line,
      // and none around the others.
      const std::uint8_t box = g.colours == 2 ? 15 : 11;
      for (const pc::DrawnText& t : g.texts) {
        bool around = false;
        // Looks leftwards from the text's box at half its height for the side of the highlight, 1
        // to 4 pixels away at scale 1 and 1 to 6 at scale 2, so the exact margin is not fixed by
        // the test.
        for (int d = 1; d <= 2 * c.scale + 2; ++d) {
          around = around || g.Pixel(t.box.left - d, t.box.top + t.box.height / 2) == box;
        }
        EXPECT_EQ(around, t.text == std::string(c.highlight)) << t.text;
      }
    };
    // The handler must be in place before the run. At the menu's first wait the file holds 1; the
    // 3 expected at the end shows that the choice replaced it.
    machine.FrontEnd().AddKeys(Keys("Y 3"));
    machine.FrontEnd().SetAdapter(c.adapter);
    ExpectCleanEnd(machine.Run(setup::RunSetup));
    EXPECT_TRUE(seen);
    EXPECT_EQ(folder.Read("ScreenNo.TXT"), "3");
    EXPECT_EQ(GraphicsEvents(machine.FrontEnd().Events()),
              (std::vector{Event::Kind::kGraphicsOn, Event::Kind::kGraphicsOff}));
  }
}

TEST_F(SetupTest, TheArrowsMoveTheHighlightAndEnterTakesIt) {
  struct Case {
    const char* script;
    Adapter adapter;
    const char* bytes;
  };
  // In the fourth row the highlight starts on 4, three Ups bring it to 1, two more leave it there
  // and Down moves it to 2. Without an adapter it starts on 1, so two Downs give 3 and five stop
  // at 4. Enter records the highlighted line, while a digit or Esc ignores where the highlight
  // stands.
  const Case cases[] = {
      {"Y Enter", Adapter::kVga, "4"},  // it starts on the adapter found
      {"Y Enter", Adapter::kCga, "2"},
      {"Y Enter", Adapter::kHercules, "1"},
      {"Y Up Enter", Adapter::kVga, "3"},
      {"Y Up Up Up Up Up Down Enter", Adapter::kVga, "2"},  // it stops at the ends
      {"Y Down Down Enter", Adapter::kNone, "3"},           // in text mode, from the first
      {"Y Down Down Down Down Down Enter", Adapter::kNone, "4"},
      {"y Up 1", Adapter::kVga, "1"},    // a number still chooses at once
      {"y Up Esc", Adapter::kVga, "1"},  // Esc still leaves the yes answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    HeadlessPc machine;
    ScratchFolder folder;
    folder.CopyReferenceFiles();
    machine.FrontEnd().AddKeys(Keys(c.script));
    machine.FrontEnd().SetAdapter(c.adapter);
    ExpectCleanEnd(machine.Run(setup::RunSetup));
    EXPECT_EQ(folder.Read("ScreenNo.TXT"), c.bytes);
  }
}

TEST_F(SetupTest, TheTextMenuHighlightsItsChoiceYellowOnBlue) {
  constexpr std::uint8_t kYellowOnBlue = 0x1E;
  std::vector<int> highlighted;
  AtEachKey([&](int taken) {
    // The first wait belongs to the question, when the menu is not there yet.
    if (taken == 0) return;
    // Stays 0 if no line is highlighted, which then shows up as a 0 in the list compared at the
    // end.
    int on = 0;
    for (int choice = 1; choice <= 4; ++choice) {
      const int row = 9 + choice;
      if (pc::CellAttribute(25, row) == kYellowOnBlue) {
        EXPECT_EQ(on, 0) << "two lines highlighted";
        on = choice;
        // 13 columns is the length of "2. CGA Screen", the shorter of the two lengths the choices
        // have, so the range stays within the text of whichever line is highlighted.
        for (int column = 25; column < 25 + 13; ++column) {
          EXPECT_EQ(pc::CellAttribute(column, row), kYellowOnBlue);
        }
      } else {
        EXPECT_EQ(pc::CellAttribute(25, row), kYellowOnBlack) << choice;
      }
    }
    highlighted.push_back(on);
    // "Select by number..." starts at column 24 and has 19 characters, so the cursor waits at 43.
    EXPECT_EQ(pc::CursorScreenColumn(), 43);
    EXPECT_EQ(pc::CursorScreenRow(), 14);
  });
  // An arrow is two codes and moves the highlight on the second, so there are seven menu waits:
  // before both codes of the first Down the highlight is on 1, for the second Down on 2, for Up on
  // 3, and before Enter on 2.
  ExpectCleanEnd(Run("Y Down Down Up Enter", Adapter::kNone));
  // The scan codes of the arrows come after their zero codes.
  EXPECT_EQ(highlighted, (std::vector<int>{1, 1, 2, 2, 3, 3, 2}));
  EXPECT_EQ(ScreenFileBytes(), "2");
}

// --- Keys the menu ignores, in graphics and in text mode. ---

class SetupMenuKeysTest : public SetupTest, public ::testing::WithParamInterface<Adapter> {};

// The first menu wait supplies the reference, and each later wait must find the picture, the text
// screen and the file as they were. Both kinds of screen are compared in both modes, since the
// menu stands on one of them and an unwanted redraw would show there.
TEST_P(SetupMenuKeysTest, OtherKeysAreIgnoredWithoutAnySign) {
  std::uint64_t graphicsGeneration = 0;
  std::string screen;
  AtEachKey([&](int taken) {
    if (taken == 0) return;
    if (taken == 1) {
      graphicsGeneration = pc::Graphics().generation;
      screen = ScreenDump();
      return;
    }
    EXPECT_EQ(pc::Graphics().generation, graphicsGeneration) << "after menu key " << taken - 1;
    EXPECT_EQ(ScreenDump(), screen) << "after menu key " << taken - 1;
    EXPECT_EQ(ScreenFileBytes(), "1") << "after menu key " << taken - 1;
  });
  // 0 and 5 lie just outside the choices 1 to 4, and the second Y must not be taken as an answer
  // again. F1 brings two codes, so the nine keys make ten waits.
  ExpectCleanEnd(Run("Y 5 0 a Z Y Space F1 2", GetParam()));
  EXPECT_EQ(keysTaken_, 10);
  EXPECT_EQ(ScreenFileBytes(), "2");
}

INSTANTIATE_TEST_SUITE_P(Modes, SetupMenuKeysTest, ::testing::Values(Adapter::kVga, Adapter::kNone),
                         [](const auto& testCase) {
                           return std::string(testCase.param == Adapter::kNone ? "TextMode"
                                                                               : "Graphics");
                         });

// --- The menu in text mode when graphics cannot start. ---

struct CannotStartCase {
  // `arrange` gets the folder after the reference files are copied and before the program starts,
  // so it can take away or spoil the font.
  const char* name;
  Adapter adapter;
  std::function<void(const ScratchFolder&)> arrange;
  bool graphicsTried;  // graphics started, then left for want of the font
};

class SetupTextMenuTest : public SetupTest,
                          public ::testing::WithParamInterface<CannotStartCase> {};

TEST_P(SetupTextMenuTest, TheSameMenuIsShownInAFramedTextWindow) {
  GetParam().arrange(folder_);
  bool seen = false;
  AtEachKey([&](int taken) {
    // Looks at the menu's first wait alone, the one after Y.
    if (taken != 1) return;
    seen = true;
    EXPECT_FALSE(gfx::IsGraphicsMode());
    EXPECT_EQ(windows::OpenWindowCount(), 1);
    EXPECT_EQ(ScreenFileBytes(), "1") << "the yes answer is written first";
    EXPECT_TRUE(SetupFrameShown());
    EXPECT_TRUE(ShownAt(32, 7, "SETUP", kWhiteOnBlack));
    EXPECT_TRUE(ShownAt(25, 8, "Do you have a...", kYellowOnBlack));
    // The highlight on the adapter that detection found (VGA, whose graphics started before
    // the font failed), else on the first; the line telling which one fits only where one
    // was found.
    const bool found = GetParam().graphicsTried;
    constexpr std::uint8_t kYellowOnBlue = 0x1E;
    EXPECT_TRUE(ShownAt(25, 10, "1. Hercules Screen", found ? kYellowOnBlack : kYellowOnBlue));
    EXPECT_TRUE(ShownAt(25, 11, "2. CGA Screen", kYellowOnBlack));
    EXPECT_TRUE(ShownAt(25, 12, "3. EGA Screen", kYellowOnBlack));
    EXPECT_TRUE(ShownAt(25, 13, "4. VGA Screen", found ? kYellowOnBlue : kYellowOnBlack));
    if (found) {
      EXPECT_TRUE(ShownAt(25, 9, "(VGA fits this screen)", kYellowOnBlack));
    } else {
      // Columns 22 to 47 are the whole inside of the box, so the row must be empty when there is
      // no adapter to name.
      EXPECT_EQ(RowText(9, 22, 47), std::string(26, ' '));
    }
    EXPECT_TRUE(ShownAt(24, 14, "Select by number...", kYellowOnBlack));
    EXPECT_FALSE(FindText("Decision")) << "nothing of the question is left" << ScreenDump();
    EXPECT_EQ(pc::CursorScreenColumn(), 43);
    EXPECT_EQ(pc::CursorScreenRow(), 14);
    // Read while the menu is waiting, not after the run: the pair on, off shows that graphics were
    // closed before the text menu came up.
    const auto kinds = GraphicsEvents(pc_.FrontEnd().Events());
    if (GetParam().graphicsTried) {
      EXPECT_EQ(kinds, (std::vector{Event::Kind::kGraphicsOn, Event::Kind::kGraphicsOff}));
    } else {
      EXPECT_TRUE(kinds.empty());
    }
  });
  ExpectCleanEnd(Run("Y 4", GetParam().adapter));
  EXPECT_TRUE(seen);
  EXPECT_EQ(ScreenFileBytes(), "4");
}

INSTANTIATE_TEST_SUITE_P(
    Causes, SetupTextMenuTest,
    ::testing::Values(
        CannotStartCase{"NoAdapter", Adapter::kNone, [](const ScratchFolder&) {}, false},
        CannotStartCase{"FontMissing", Adapter::kVga,
                        [](const ScratchFolder& f) { fs::remove(f.Path() / "SMALL.FNT"); }, true},
        CannotStartCase{"FontUnreadable", Adapter::kVga,
                        [](const ScratchFolder& f) {
                          // On a host whose file names are case-sensitive the good font would
                          // otherwise stay beside the bad one, and the menu could come up in
                          // graphics.
                          fs::remove(f.Path() / "SMALL.FNT");
                          f.Write("small.fnt", "not a font\r\n");
                        },
                        true},
        CannotStartCase{"FontIsAFolder", Adapter::kVga,
                        [](const ScratchFolder& f) {
                          // A folder cannot be created under a name that is in use, so the file
                          // has to go first.
                          fs::remove(f.Path() / "SMALL.FNT");
                          fs::create_directory(f.Path() / "SMALL.FNT");
                        },
                        true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// --- The file: replaced whatever its case and content, and its write failures. ---

class SetupReplaceTest : public SetupTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SetupReplaceTest, AnExistingFileIsReplacedCompletely) {
  const std::string name = GetParam();
  // Far longer than the one digit that replaces it, so a write that did not shorten the file would
  // leave a tail behind. "Y 2" writes twice, first 1 and then 2, and both have to land in the file
  // under its existing name.
  folder_.Write(name,
                "4\r\n12345 and a long tail of other content\r\n\x1A"
                "trailer");
  ExpectCleanEnd(Run("Y 2"));
  EXPECT_EQ(ScreenFiles(), std::vector<std::string>{name}) << "the existing name is kept";
  EXPECT_EQ(folder_.Read(name), "2");
}

INSTANTIATE_TEST_SUITE_P(Names, SetupReplaceTest,
                         ::testing::Values("ScreenNo.TXT", "screenno.txt", "SCREENNO.TXT"));

// `arrange` sets up the failure before the run, and `error` is the number the report must give for
// it.
struct FaultCase {
  const char* name;
  std::function<void(const ScratchFolder&)> arrange;
  int error;
};

class SetupWriteFailureTest : public SetupTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SetupWriteFailureTest, StopsWithTheRunTimeReport) {
  const FaultCase& c = GetParam();
  c.arrange(folder_);
  const RunResult result = Run("Y 3");
  ASSERT_TRUE(result.ended);
  EXPECT_FALSE(result.keysExhausted);
  EXPECT_NE(result.exitCode, 0);
  const std::string report = pc::TakeStandardOutput();
  EXPECT_EQ(report.rfind("Runtime error " + std::to_string(c.error) + " at ", 0), 0U) << report;
  EXPECT_EQ(report.substr(report.size() - 2), ".\n") << report;
  // Y has been read and its 1 could not be written, so the 3 is still waiting. The missing
  // graphics events below show that this write comes before graphics start.
  EXPECT_EQ(pc_.FrontEnd().KeysLeft(), 1U) << "the stop comes at the first write";
  EXPECT_TRUE(GraphicsEvents(pc_.FrontEnd().Events()).empty());
}

// The old 3 differs from the 0 that N would record, so the check tells an untouched file from a
// rewritten or emptied one.
TEST_F(SetupTest, AFailedWriteLeavesTheOldFileWhole) {
  folder_.Write("ScreenNo.TXT", "3");
  pc::InjectFileFault("ScreenNo.TXT", pc::FileOperation::kWrite, pc::kDiskWriteError);
  const RunResult result = Run("N");
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, pc::kDiskWriteError);
  EXPECT_EQ(ScreenFileBytes(), "3");
}

// The injected faults name the file in two spellings and both must take effect, so their match
// ignores case. The last case injects nothing: a real folder holds the name, and opening it as a
// file is refused.
INSTANTIATE_TEST_SUITE_P(
    Failures, SetupWriteFailureTest,
    ::testing::Values(FaultCase{"Open",
                                [](const ScratchFolder&) {
                                  pc::InjectFileFault("ScreenNo.TXT", pc::FileOperation::kOpen,
                                                      150);
                                },
                                150},
                      FaultCase{"Write",
                                [](const ScratchFolder&) {
                                  pc::InjectFileFault("screenno.txt", pc::FileOperation::kWrite,
                                                      pc::kDiskWriteError);
                                },
                                pc::kDiskWriteError},
                      FaultCase{"Close",
                                [](const ScratchFolder&) {
                                  pc::InjectFileFault("ScreenNo.TXT", pc::FileOperation::kClose,
                                                      pc::kDiskWriteError);
                                },
                                pc::kDiskWriteError},
                      FaultCase{"DirectoryInItsPlace",
                                [](const ScratchFolder& f) {
                                  fs::create_directory(f.Path() / "screenNO.txt");
                                },
                                pc::kAccessDenied}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SetupTest, AFailureOfTheSecondWriteStopsToo) {
  AtEachKey([](int taken) {
    // Armed at the menu's first wait, when the 1 is already on the disk, so the fault meets the
    // write of the choice. Set before the run, it would stop the first write, as in the Open case
    // above.
    if (taken == 1) pc::InjectFileFault("ScreenNo.TXT", pc::FileOperation::kOpen, 150);
  });
  const RunResult result = Run("Y 3");
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 150);
  EXPECT_EQ(pc::TakeStandardOutput().rfind("Runtime error 150 at ", 0), 0U);
  EXPECT_EQ(ScreenFileBytes(), "1") << "the first write stays";
}

}  // namespace
