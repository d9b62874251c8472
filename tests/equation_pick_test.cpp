// Picking the equation on the headless PC: the picking window, the menu's highlight and wrap,
// the verdict against the suitable equations, and the retry loop the problem loop runs.
#include "tutor/solving/equation_pick.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/console.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/equation_text.h"
#include "tutor/core/problem.h"
#include "windows/window_stack.h"

namespace {

using frontend::HeadlessFrontEnd;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScreenDump;
using testing_support::TextAt;
using Event = HeadlessFrontEnd::Event;

// The picking window (5, 7)-(31, 22) has its inner area from screen column 6, row 8.
constexpr int kInnerLeft = 6;
// Screen row of the window's first inner row. Window positions in these tests count from 1, so the
// two helpers below subtract 1: window column 1 is screen column 6 and window row 1 is screen row
// 8.
constexpr int kInnerTop = 8;
int ScreenColumn(int column) {
  return kInnerLeft + column - 1;
}
int ScreenRow(int row) {
  return kInnerTop + row - 1;
}
// The entries start on window row 4, below the two title lines and a gap: digit 1 gives screen row
// 8 + 4 - 1 = 11, and digit 5 gives row 15.
int EntryRow(int digit) {
  return ScreenRow(3 + digit);
}

// Text attributes hold the background in the high digit and the foreground in the low one: 4Fh is
// background 4 (red) with foreground 15 (white).
constexpr std::uint8_t kWhiteOnRed = 0x4F;
constexpr std::uint8_t kWhiteOnBlack = 0x0F;
constexpr std::uint8_t kYellowOnBlack = 0x0E;
constexpr std::uint8_t kLightBlueOnBlack = 0x09;

std::string Text(char digit) {
  return std::string(tutor::EquationText(digit));
}

// Every cell of the entry's text has `attribute`.
void ExpectEntry(int digit, std::uint8_t attribute) {
  const std::string text = Text(static_cast<char>('0' + digit));
  // The assertion leaves just this helper, not the test that called it. It keeps the attribute
  // loop from judging cells that do not hold the entry's text.
  ASSERT_TRUE(TextAt(ScreenColumn(5), EntryRow(digit), text)) << "entry " << digit << ScreenDump();
  for (std::size_t i = 0; i < text.size(); ++i) {
    EXPECT_EQ(pc::CellAttribute(ScreenColumn(5) + static_cast<int>(i), EntryRow(digit)), attribute)
        << "entry " << digit << " cell " << i;
  }
}

// Shared fixture. pc_ is null until Start runs, so a test calls Start before it uses FrontEnd() or
// pc_.
class EquationPickTest : public ::testing::Test {
 protected:
  void Start(const std::string& script) {
    // Destroys the previous PC before the next is built. With the assignment alone, the new
    // constructor would run first and the old destructor after it. This matters to tests that call
    // Start more than once.
    pc_.reset();
    pc_ = std::make_unique<HeadlessPc>(Keys(script));
    windows::InitWindows();
    tutor::ResetProblemStateForNewRun();
  }
  // The reference, and an onWait hook set through it, belong to the current PC, so both must be
  // taken again after another Start.
  HeadlessFrontEnd& FrontEnd() { return pc_->FrontEnd(); }
  std::unique_ptr<HeadlessPc> pc_;
};

TEST_F(EquationPickTest, ScreenShowsTitleInstructionsAndEntries) {
  Start("Enter");
  const auto result = pc_->Run([] {
    tutor::ShowEquationScreen();
    tutor::PickEquation();
  });
  // If the script ran out before the picking finished, the screen is not in the state the checks
  // below describe, so the test stops here.
  ASSERT_FALSE(result.keysExhausted);
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  EXPECT_EQ(pc::CellChar(5, 7), 0xC9) << ScreenDump();
  EXPECT_EQ(pc::CellChar(31, 22), 0xBC);

  // One expected piece of text, placed in window coordinates and converted to screen cells when
  // checked.
  struct Line {
    int column, row;
    std::string text;
    std::uint8_t attribute;
  };
  const std::vector<Line> lines = {
      {3, 1, "PICKING an EQUATION", kYellowOnBlack},
      {3, 2, "-------------------", kYellowOnBlack},
      {2, 10, "Please select an", kLightBlueOnBlack},
      {2, 11, "appropriate equation", kLightBlueOnBlack},
      {2, 12, "from the list above.", kLightBlueOnBlack},
      {2, 13, "Use the \x18\x19 ARROW keys.", kLightBlueOnBlack},
      {2, 14, "Press ENTER when ready.", kLightBlueOnBlack},
  };
  for (const Line& line : lines) {
    EXPECT_TRUE(TextAt(ScreenColumn(line.column), ScreenRow(line.row), line.text))
        << line.text << ScreenDump();
    EXPECT_EQ(pc::CellAttribute(ScreenColumn(line.column), ScreenRow(line.row)), line.attribute)
        << line.text;
  }
  // Enter was the sole key, so the highlight is still where the menu starts, on equation 1.
  ExpectEntry(1, kWhiteOnRed);
  for (int digit = 2; digit <= 5; ++digit) ExpectEntry(digit, kWhiteOnBlack);
}

TEST(EquationTextTest, FormulasInCodePage437) {
  EXPECT_EQ(Text('1'), "av V = \xAB(V + U)");
  EXPECT_EQ(Text('2'), "av V = S / T");
  EXPECT_EQ(Text('3'), "V = U + (A x T)");
  EXPECT_EQ(Text('4'), "V\xFD = U\xFD + 2AS");
  // The literal is split because a hex escape takes in every hex digit that follows: written in
  // one piece, \xAB and the A of AT would be read as a single, too large escape.
  EXPECT_EQ(Text('5'), std::string("S = UT + \xAB") + "AT\xFD");
  // A character outside 1 to 5 gives an empty string, including the dash that marks an unused slot
  // in suitableEquations.
  EXPECT_EQ(Text('0'), "");
  EXPECT_EQ(Text('6'), "");
  EXPECT_EQ(Text('-'), "");
}

struct MenuCase {
  const char* keys;
  char chosen;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its key script
// instead of dumping the struct's bytes.
void PrintTo(const MenuCase& c, std::ostream* out) {
  *out << c.keys;
}

class EquationMenuTest : public EquationPickTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(EquationMenuTest, EnterPicksTheHighlightedEntry) {
  Start(GetParam().keys);
  const auto result = pc_->Run([] {
    tutor::ShowEquationScreen();
    tutor::PickEquation();
  });
  ASSERT_FALSE(result.keysExhausted);
  // Nothing is left in the script, so the menu also consumed the keys that do not move it, and
  // Enter was the last key it read.
  EXPECT_EQ(FrontEnd().KeysLeft(), 0u);
  EXPECT_EQ(tutor::Problem().chosenEquation, GetParam().chosen);
  const int chosen = GetParam().chosen - '0';
  // Checks the five entries together, so a highlight left behind on an earlier entry fails as well
  // as a missing one.
  for (int digit = 1; digit <= 5; ++digit) {
    ExpectEntry(digit, digit == chosen ? kWhiteOnRed : kWhiteOnBlack);
  }
  // The last entry drawn is a normal one.
  EXPECT_EQ(pc::Attribute() & 0x70, 0);
}

// The cursor wraps both ways: Up from 1 gives 5, five Downs go 2, 3, 4, 5, 1, and Up Up Down goes
// 5, 4, 5. Capital P and H are the scan codes of Down and Up (50h and 48h) and are expected to
// move the cursor in the same way, while lower-case letters and Right or Left leave it alone.
INSTANTIATE_TEST_SUITE_P(Keys, EquationMenuTest,
                         ::testing::Values(MenuCase{"Enter", '1'}, MenuCase{"Down Enter", '2'},
                                           MenuCase{"Up Enter", '5'},
                                           MenuCase{"Down Down Down Down Enter", '5'},
                                           MenuCase{"Down Down Down Down Down Enter", '1'},
                                           MenuCase{"Up Up Down Enter", '5'},
                                           MenuCase{"P P Enter", '3'}, MenuCase{"H Enter", '5'},
                                           MenuCase{"p h x Enter", '1'},
                                           MenuCase{"Right Left Enter", '1'}));

TEST(RecordEquationChoiceTest, OnlyCursorsOneToFive) {
  tutor::ResetProblemStateForNewRun();
  tutor::ProblemState& p = tutor::Problem();
  for (int cursor = 1; cursor <= 5; ++cursor) {
    p.menuCursor = static_cast<std::int16_t>(cursor);
    tutor::RecordEquationChoice();
    EXPECT_EQ(p.chosenEquation, '0' + cursor);
  }
  // Cursors just outside the range, and a negative one, must leave the earlier choice alone. The
  // choice is set to '3' again on each pass, so one cursor's result cannot affect the next.
  for (const int cursor : {0, 6, -1}) {
    p.chosenEquation = '3';
    p.menuCursor = static_cast<std::int16_t>(cursor);
    tutor::RecordEquationChoice();
    EXPECT_EQ(p.chosenEquation, '3') << cursor;
  }
}

// suitable has four slots, each a digit or a dash. The pick is accepted when its digit stands in
// one of them, whichever it is: '2' matches in "1-2-" and '5' in "---5".
struct VerdictCase {
  const char* suitable;
  char chosen;
  bool accepted;
};

void PrintTo(const VerdictCase& c, std::ostream* out) {
  *out << c.chosen << " against " << c.suitable;
}

class VerdictTest : public EquationPickTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(VerdictTest, ShowsItsWindowForItsPauseThenRestoresTheScreen) {
  const VerdictCase& c = GetParam();
  Start("");
  tutor::Problem().suitableEquations = c.suitable;
  tutor::Problem().chosenEquation = c.chosen;
  // Starts as the opposite of the expected verdict, so the check after the run passes only if
  // VerifyEquation sets the flag itself.
  tutor::Problem().stepAccepted = !c.accepted;
  bool seen = false;
  // The verdict's window is gone again by the time VerifyEquation returns, so it is examined from
  // inside the pause, while it is still on the screen.
  FrontEnd().onWait = [&](const Event& event) {
    if (event.kind != Event::Kind::kDelay) return;
    seen = true;
    // The right border depends on the verdict: the accepted window ends one column further right
    // than the refused one. The cell beyond the border must be blank.
    const int right = c.accepted ? 36 : 35;
    EXPECT_EQ(pc::CellChar(10, 22), 0xC9) << ScreenDump();
    EXPECT_EQ(pc::CellChar(right, 22), 0xBB) << ScreenDump();
    EXPECT_EQ(pc::CellChar(right, 24), 0xBC);
    EXPECT_EQ(pc::CellChar(right + 1, 22), ' ') << "window wider than its verdict";
    const std::string text = c.accepted ? "   ** That's Cool! **" : "   ** Try again !! **";
    EXPECT_TRUE(TextAt(11, 23, text)) << ScreenDump();
    // The text starts at column 11 with three blanks, so column 14 holds the first asterisk.
    EXPECT_EQ(pc::CellAttribute(14, 23), kYellowOnBlack);
  };
  pc_->Run([] {
    tutor::ShowEquationScreen();
    tutor::VerifyEquation();
  });
  // Without this, a verdict that never paused would skip the checks in the hook unnoticed.
  EXPECT_TRUE(seen);
  EXPECT_EQ(tutor::Problem().stepAccepted, c.accepted);
  // A single pause is expected even for a refusal, as this test sets no status to draw a reason
  // from. A refusal with a reason pauses a second time, as TryAgainShowsWhyAboveTheVerdict
  // expects.
  EXPECT_EQ(FrontEnd().Delays(), std::vector<int>{c.accepted ? 1000 : 2000});
  EXPECT_TRUE(FrontEnd().Tones().empty());
  EXPECT_EQ(windows::OpenWindowCount(), 1);
  // The 27 blanks cover columns 10 to 36, the full width of the wider window with its borders.
  EXPECT_TRUE(TextAt(10, 23, std::string(27, ' '))) << ScreenDump();
}

INSTANTIATE_TEST_SUITE_P(
    Slots, VerdictTest,
    ::testing::Values(VerdictCase{"1-2-", '1', true}, VerdictCase{"1-2-", '2', true},
                      VerdictCase{"1-2-", '3', false}, VerdictCase{"1-2-", '4', false},
                      VerdictCase{"1-2-", '5', false}, VerdictCase{"---5", '5', true},
                      VerdictCase{"-3--", '3', true}, VerdictCase{"--4-", '4', true},
                      VerdictCase{"----", '1', false}, VerdictCase{"345-", '2', false}));

// The problem loop's picking: a refused pick, then the menu starts again on equation 1.
TEST_F(EquationPickTest, TryAgainRestartsTheMenuOnEquationOne) {
  // Picks 2 (refused); then Down Down from 1 reaches 3. A menu left on 2 would reach 4 instead.
  Start("Down Enter Down Down Enter");
  tutor::Problem().suitableEquations = "--3-";
  int attempts = 0;
  const auto result = pc_->Run([&] {
    tutor::ShowEquationScreen();
    // Equation 2 is not in "--3-", so the first pass is refused and the loop picks again. Had the
    // menu stayed on 2, the second pick would be 4, refused too, and the third pass would run out
    // of keys.
    do {
      tutor::PickEquation();
      tutor::VerifyEquation();
      ++attempts;
    } while (!tutor::Problem().stepAccepted);
    // Closes the picking window, which stays open across the attempts. The count of 0 below
    // therefore also shows that no verdict window was left behind.
    windows::CloseWindow();
  });
  ASSERT_FALSE(result.keysExhausted) << ScreenDump();
  EXPECT_EQ(attempts, 2);
  EXPECT_EQ(tutor::Problem().chosenEquation, '3');
  // The outer parentheses keep the macro from splitting its arguments at the comma inside the
  // braces.
  EXPECT_EQ(FrontEnd().Delays(), (std::vector<int>{2000, 1000}));
  EXPECT_EQ(windows::OpenWindowCount(), 0);
}

// A reference page opened from the menu closes back onto the menu as it was.
TEST_F(EquationPickTest, ReferencePagesReturnToTheMenuUnchanged) {
  Start("Down Enter");
  pc_->Run([] {
    tutor::ShowEquationScreen();
    tutor::PickEquation();
  });
  // The screen after a plain pick of equation 2, which the runs below must reproduce byte for byte
  // despite their detour.
  const auto expected = pc::VideoBytes();

  // Each script moves to equation 2, opens a page, closes it and presses Enter. The final choice
  // of '2' shows that the cursor survived and that the closing key did not act on the menu.
  for (const char* script : {"Down F5 Space Enter", "Down F2 Space Enter", "Down < Space Enter",
                             "Down ? x Enter", "Down Esc Enter Enter"}) {
    Start(script);
    int deepest = 0;
    // Records the most windows open at any wait for a key. The picking window alone counts 1, so 2
    // or more means a page was open. Without this, a menu that ignored the opening key could still
    // pass the other checks.
    FrontEnd().onWait = [&](const Event& event) {
      if (event.kind == Event::Kind::kKey) deepest = std::max(deepest, windows::OpenWindowCount());
    };
    const auto result = pc_->Run([] {
      tutor::ShowEquationScreen();
      tutor::PickEquation();
    });
    ASSERT_FALSE(result.keysExhausted) << script;
    EXPECT_FALSE(result.ended) << script;
    EXPECT_GE(deepest, 2) << script << ": no page was opened";
    EXPECT_EQ(tutor::Problem().chosenEquation, '2') << script;
    EXPECT_EQ(windows::OpenWindowCount(), 1) << script;
    // Compared inside EXPECT_TRUE so that a failure prints the screen dump rather than the raw
    // video bytes.
    EXPECT_TRUE(pc::VideoBytes() == expected) << script << ScreenDump();
  }
}

// Why a refused equation does not suit, in the student's words: the unknown missing from it, the
// quantities of it not given, or values that do not give the unknown by it.
TEST(WhyNotSuitableTest, SaysWhatTheEquationLacks) {
  // In status, Y marks a given quantity, N one not given and U the unknown, in the order shown
  // below.
  struct Case {
    const char* status;  // A U V S T av V
    char digit;
    const char* reason;
  };
  // A missing unknown is reported before missing givens. With "UYYNYN", equation 2 (av V = S / T)
  // lacks A and also needs S and av V, which are not given, yet the reason names only the
  // acceleration. Equation 4 does contain A, so there the missing displacement is the reason.
  const std::vector<Case> cases = {
      {"UYYNYN", '2', "This one does not contain the acceleration, your unknown."},
      {"UYYNYN", '1', "This one does not contain the acceleration, your unknown."},
      {"YYNNUN", '5', "This one needs the displacement, which you did not give."},
      {"UYYNYN", '4', "This one needs the displacement, which you did not give."},
      {"NNYYUN", '2', "This one needs the average velocity, which you did not give."},
      // Names too long for the window: letters.
      {"NYUNNY", '3', "This one needs A and T, which you did not give."},
      {"NNNYYU", '4', "This one does not contain the average velocity, your unknown."},
      {"NNYNYU", '2', "This one needs the displacement, which you did not give."},
      {"YNNNYU", '1', "This one needs U and V, which you did not give."},
      {"NNNUYY", '5', "This one needs A and U, which you did not give."},
      // Everything given, yet the check found no value by it (a zero time, say).
      {"UYYNYN", '3', "With your values it does not give the acceleration I found."},
      // No unknown, or no equation: nothing to say.
      {"NNNNNN", '3', ""},
      {"UYYNYN", '7', ""},
  };
  tutor::ProblemState p;
  for (const Case& c : cases) {
    p.status = c.status;
    const std::string reason = tutor::WhyNotSuitable(p, c.digit);
    EXPECT_EQ(reason, c.reason) << c.status << " " << c.digit;
  }
}

// Every reason fits its window, whatever the unknown, the givens and the equation.
TEST(WhyNotSuitableTest, EveryReasonFitsTheScreen) {
  tutor::ProblemState p;
  for (int unknown = 0; unknown < 6; ++unknown) {
    // Bit i of givens stands for position i of the status. Sets that include the unknown itself
    // are skipped, which leaves 32 for each unknown: 6 x 32 x 5 equations, or 960 reasons.
    for (int givens = 0; givens < 64; ++givens) {
      if (givens & (1 << unknown)) continue;
      std::string status(6, 'N');
      for (int i = 0; i < 6; ++i)
        status[static_cast<std::size_t>(i)] = (givens >> i) & 1 ? 'Y' : 'N';
      status[static_cast<std::size_t>(unknown)] = 'U';
      p.status = status;
      for (const char digit : std::string("12345")) {
        const std::string reason = tutor::WhyNotSuitable(p, digit);
        // With an unknown present and a digit from 1 to 5 there is always something to say; the
        // empty reason is for a status without U or a digit that names no equation.
        EXPECT_FALSE(reason.empty()) << status << " " << digit;
        EXPECT_LE(reason.size(), tutor::kReasonWidth) << reason;
      }
    }
  }
}

// The refused pick shows its reason in a window above the verdict's, for the verdict's pause and
// 1500 ms more; the screen is given back.
TEST_F(EquationPickTest, TryAgainShowsWhyAboveTheVerdict) {
  Start("");
  tutor::ProblemState& p = tutor::Problem();
  // A is the unknown and S is not given. Equation 4 contains A but also needs S, which gives the
  // reason expected here.
  p.status = "UYYNYN";
  p.suitableEquations = "3---";
  p.chosenEquation = '4';
  const std::string reason = "This one needs the displacement, which you did not give.";
  int pauses = 0;
  FrontEnd().onWait = [&](const Event& event) {
    if (event.kind != Event::Kind::kDelay) return;
    // Counted before the checks, so pauses is 1 during the verdict's pause and 2 during the extra
    // one.
    ++pauses;
    // The reason's window (10, 19) to the reason's end, one blank either side.
    const int right = 10 + static_cast<int>(reason.size()) + 3;
    // The reason has 56 characters, so the right border is at 10 + 56 + 3 = 69: text in columns 12
    // to 67, with a blank at 11 and at 68.
    EXPECT_EQ(pc::CellChar(10, 19), 0xC9) << ScreenDump();
    EXPECT_EQ(pc::CellChar(right, 21), 0xBC) << ScreenDump();
    EXPECT_TRUE(TextAt(12, 20, reason)) << ScreenDump();
    EXPECT_EQ(pc::CellAttribute(12, 20), kYellowOnBlack);
    // The verdict as before during its pause, gone for the rest.
    EXPECT_EQ(TextAt(11, 23, "   ** Try again !! **"), pauses == 1) << ScreenDump();
  };
  pc_->Run([] {
    tutor::ShowEquationScreen();
    // Taken after the picking screen is drawn and before the verdict, so the comparison covers
    // what both windows had overlaid.
    const auto before = pc::VideoBytes();
    tutor::VerifyEquation();
    EXPECT_TRUE(pc::VideoBytes() == before) << ScreenDump();
  });
  EXPECT_EQ(pauses, 2);
  EXPECT_FALSE(p.stepAccepted);
  // The reason stays up through both pauses, 3500 ms in total, while the verdict is shown for the
  // first 2000.
  EXPECT_EQ(FrontEnd().Delays(), (std::vector<int>{2000, 1500}));
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

}  // namespace
