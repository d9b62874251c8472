// The reference keys served by the three waits: which page each key opens, how the two codes of
// a function key are taken, and how each wait ends.
#include "tutor/ui/reference_keys.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "tutor/ui/notice_text.h"
#include "windows/window_stack.h"

namespace {

using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScratchFolder;
using testing_support::TextAt;
using Seen = std::vector<std::string>;

// What stands on the screen: the page or prompt whose heading is visible, "page" for a page
// window without a heading (derivation screens 2 to 7), "" for none.
std::string Showing() {
  // Only this question is searched for over the whole screen; the pages below are told apart by a
  // heading at a fixed column and row.
  if (testing_support::FindText("Are you sure you want to exit?")) return "confirm";
  if (TextAt(7, 3, "EQUATIONS")) return "equations";
  if (TextAt(32, 4, "HELP")) return "help";
  if (TextAt(32, 4, "DEFINITIONS")) return "definitions";
  if (TextAt(24, 4, "DERIVATIONS")) return "derivations";
  if (TextAt(25, 4, tutor::kNoticeHeading)) return "notice";
  // The frame's top left and bottom right corners come last because the headed pages share this
  // frame: asked earlier, "help" or "notice" would be reported as "page".
  if (pc::CellChar(2, 3) == 201 && pc::CellChar(78, 23) == 188) return "page";
  return "";
}

// Runs `wait` on a machine with the reference files and records what is shown at every key read.
struct Session {
  // The callback keeps `this`, so a Session must stay where it was built. Delay events are left
  // out, so the pauses of the equations page add no entry to `seen`.
  explicit Session(const char* script) : machine(Keys(script)) {
    folder.CopyReferenceFiles();
    windows::InitWindows();
    tutor::ResetProblemStateForNewRun();
    // No case expects 0xFF, so a wait that stores no key cannot pass by leaving the old value in
    // place.
    tutor::lastKey = 0xFF;
    machine.FrontEnd().onWait = [this](const frontend::HeadlessFrontEnd::Event& event) {
      if (event.kind == frontend::HeadlessFrontEnd::Event::Kind::kKey) seen.push_back(Showing());
    };
  }
  // Checks the script from both sides: the wait may not ask for more keys than it holds, nor leave
  // a number of them unread other than `keysLeft`.
  testing_support::RunResult Run(const std::function<void()>& wait, std::size_t keysLeft = 0) {
    auto result = machine.Run(wait);
    EXPECT_FALSE(result.keysExhausted) << "the wait asked for more keys than scripted";
    EXPECT_EQ(machine.FrontEnd().KeysLeft(), keysLeft) << "keys the wait left unread";
    return result;
  }
  HeadlessPc machine;
  ScratchFolder folder;
  Seen seen;
};

// F1 arrives as two codes, zero and then the scan code, so three scripted keys make four reads:
// two at the prompt, one on the help page and one at the prompt again.
TEST(AwaitSpace, WritesItsPromptAndKeepsItWhileAPageComesAndGoes) {
  Session session("F1 Space Space");
  std::array<std::uint8_t, pc::kVideoBytes> beforePage{};
  session.machine.FrontEnd().onWait = [&](const auto& event) {
    // The size is tested before the push, so this is the second read: the prompt is already
    // written and the page not yet open. The final comparison therefore proves that closing the
    // page put the prompt screen back.
    if (session.seen.size() == 1) beforePage = pc::VideoBytes();
    session.seen.push_back(Showing());
    (void)event;
  };
  session.Run(tutor::AwaitSpace);
  EXPECT_EQ(session.seen, (Seen{"", "", "help", ""}));
  EXPECT_TRUE(TextAt(20, 21, "Press SPACEBAR to proceed...."));
  EXPECT_EQ(pc::CellAttribute(20, 21), 0x09);
  EXPECT_EQ(pc::VideoBytes(), beforePage);
  EXPECT_EQ(tutor::lastKey, 0x20);
}

// `seen` has one entry for each key code read, in order, so it fixes the number of reads as well
// as the pages.
struct DispatchCase {
  const char* name;
  std::function<void()> wait;
  const char* script;
  Seen seen;
};

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

// `ended` must be false, since a wait has to return to its caller here and not stop the program,
// and no page window may stay open behind it.
TEST_P(DispatchTest, OpensThePagesInTurn) {
  Session session(GetParam().script);
  const auto result = session.Run(GetParam().wait);
  EXPECT_FALSE(result.ended);
  EXPECT_EQ(session.seen, GetParam().seen);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
}

// One entry per screen: the first carries the heading, the other six show only the page frame.
const Seen kDerivationScreens = {"derivations", "page", "page", "page", "page", "page", "page"};

Seen Concat(std::initializer_list<Seen> parts) {
  Seen all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// In F1OnHelpReopensHelp the first F1 takes two reads and opens help. The second F1's zero code
// closes it, its scan code is read at the prompt and opens help again, then one Space closes the
// page and one ends the wait: six entries. PollMenuKey returns after its page, so its list has no
// closing "".
INSTANTIATE_TEST_SUITE_P(
    Keys, DispatchTest,
    ::testing::Values(
        // Typed characters whose codes are the scan codes of F1 to F5.
        DispatchCase{"SemicolonIsF1", tutor::AwaitSpace, "; Space Space", {"", "help", ""}},
        DispatchCase{"LessThanIsF2", tutor::AwaitAnswer, "< Space y", {"", "equations", ""}},
        DispatchCase{"EqualsIsF3", tutor::PollMenuKey, "= Space", {"", "definitions"}},
        DispatchCase{"GreaterThanIsF4", tutor::AwaitSpace,
                     "> Space Space Space Space Space Space Space Space",
                     Concat({{""}, kDerivationScreens, {""}})},
        DispatchCase{"QuestionMarkIsF5", tutor::AwaitAnswer, "? Space N", {"", "notice", ""}},
        DispatchCase{
            "EscDeclinedWaitGoesOn", tutor::AwaitSpace, "Esc Enter Space", {"", "confirm", ""}},
        // A page closed by a function key's zero code; the scan code opens the next page.
        DispatchCase{"F1OnHelpReopensHelp",
                     tutor::AwaitSpace,
                     "F1 F1 Space Space",
                     {"", "", "help", "", "help", ""}},
        DispatchCase{"F2OnHelpOpensEquations",
                     tutor::AwaitAnswer,
                     "F1 F2 Space Y",
                     {"", "", "help", "", "equations", ""}},
        DispatchCase{"F2OnEquationsReopensThem",
                     tutor::AwaitSpace,
                     "F2 F2 Space Space",
                     {"", "", "equations", "", "equations", ""}},
        DispatchCase{"F5OnNoticeReopensIt",
                     tutor::AwaitSpace,
                     "F5 F5 Space Space",
                     {"", "", "notice", "", "notice", ""}},
        DispatchCase{"F3OnDefinitionsReopensThem",
                     tutor::AwaitSpace,
                     "F3 F3 Space Space",
                     {"", "", "definitions", "", "definitions", ""}},
        DispatchCase{"F1OnLastDerivationScreenOpensHelp", tutor::AwaitSpace,
                     "F4 Space Space Space Space Space Space F1 Space Space",
                     Concat({{"", ""}, kDerivationScreens, {"", "help", ""}})}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Keys that are not an answer are read and dropped: "a x Enter Space" ends with a blank in
// lastKey, and in "F6 q N" both codes of F6 and the q pass before N ends the wait.
TEST(AwaitAnswer, StoresTheUpperCasedKeyAndEndsOnlyOnSpaceYOrN) {
  struct Case {
    const char* script;
    std::uint8_t last;
  };
  for (const Case& c : {Case{"y", 'Y'}, Case{"n", 'N'}, Case{"Y", 'Y'},
                        Case{"a x Enter Space", ' '}, Case{"F6 q N", 'N'}}) {
    SCOPED_TRACE(c.script);
    Session session(c.script);
    // Cursor and colour are set after the Session has prepared the screen, so the values compared
    // below are the ones the wait was given.
    pc::MoveCursor(33, 7);
    pc::SetAttribute(0x4E);
    const auto before = pc::VideoBytes();
    session.Run(tutor::AwaitAnswer);
    EXPECT_EQ(tutor::lastKey, c.last);
    // No prompt, no colour or cursor change of its own.
    EXPECT_EQ(pc::VideoBytes(), before);
    EXPECT_EQ(pc::Attribute(), 0x4E);
    EXPECT_EQ(pc::CursorColumn(), 33);
    EXPECT_EQ(pc::CursorRow(), 7);
  }
}

// One call takes one code, so an arrow needs two calls: the first stores 0 and leaves the scan
// code unread, the second moves the cursor.
TEST(PollMenuKey, ReadsOneKeyAndMovesTheCursorOnTheArrowScanCodes) {
  struct Case {
    const char* script;
    int calls;
    std::int16_t cursor;  // from 1
    std::uint8_t last;
    std::size_t keysLeft = 0;
  };
  // The codes of "P" and "H" equal the scan codes of Down and Up, so the typed capitals move the
  // cursor too, while "p" and "h" do not. "Down Down Up" is six codes and goes 1, 2, 3, 2; "Up"
  // goes from 1 to 0, with no stop at 1. For "Esc Enter" the Enter declines the exit question, and
  // lastKey still holds the Esc.
  for (const Case& c : {Case{"P", 1, 2, 'P'}, Case{"H", 1, 0, 'H'}, Case{"p", 1, 1, 'p'},
                        Case{"h", 1, 1, 'h'}, Case{"Down", 1, 1, 0, 1}, Case{"Down", 2, 2, 0x50},
                        Case{"Up", 2, 0, 0x48}, Case{"Down Down Up", 6, 2, 0x48},
                        Case{"Enter", 1, 1, 0x0D}, Case{"Esc Enter", 1, 1, 0x1B}}) {
    SCOPED_TRACE(c.script);
    Session session(c.script);
    const auto before = pc::VideoBytes();
    session.Run(
        [&] {
          for (int i = 0; i < c.calls; ++i) tutor::PollMenuKey();
        },
        c.keysLeft);
    EXPECT_EQ(tutor::Problem().menuCursor, c.cursor);
    EXPECT_EQ(tutor::lastKey, c.last);
    EXPECT_EQ(pc::VideoBytes(), before);
  }
}

TEST(AwaitSpace, EscConfirmedEndsTheProgramAfterClosingTheProblemWindows) {
  Session session("Esc Y");
  // Three windows are stacked so that closing just the topmost one would leave a count above zero
  // and fail.
  for (int i = 0; i < 3; ++i) windows::OpenWindow(1, 2, 79, 24, 15, 1, true, 15, 0);
  pc::WriteText("problem text");
  const auto result = session.Run(tutor::AwaitSpace);
  // The later checks describe a program that has stopped, so the test gives up here if the wait
  // merely returned.
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(session.seen, (Seen{"", "confirm"}));
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_FALSE(testing_support::FindText("problem text"));
  EXPECT_FALSE(testing_support::FindText("SPACEBAR"));
}

}  // namespace
