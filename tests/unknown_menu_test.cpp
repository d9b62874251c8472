/*
 * Runs the "Your Unknown" menu on a headless PC fed with scripted keys and checks what it draws,
 * how the highlight moves, and the status string it leaves. The fixture's Run hooks each wait for
 * a key and stores the screen and the highlighted entry at that moment, so tests look back at any
 * step by read index once the menu has closed. An index counts codes, not keys: an arrow or
 * function key takes two reads, a 0 and then its scan code. The problem record is shared global
 * state, reset before every run and after every test.
 */
#include "tutor/problem/unknown_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "tutor/ui/reference_keys.h"
#include "windows/window_stack.h"

namespace {

using testing_support::FindText;
using testing_support::Keys;
using testing_support::ScreenDump;
using testing_support::TextAt;
using Event = frontend::HeadlessFrontEnd::Event;

constexpr std::uint8_t kWhiteOnRed = 0x4F;
constexpr std::uint8_t kWhiteOnBlack = 0x0F;

// The menu entries' screen positions: the window's inside starts at (47, 4).
struct EntryCell {
  const char* text;
  int column;
  int row;
};
// The order matters: an entry's index + 1 is its number in highlights_, and its index is the place
// of the U in the status, so entry 2 gives "NUNNNN". The last entry starts three columns further
// left so that its colon, too, falls in column 54.
constexpr std::array<EntryCell, 6> kEntryCells = {{
    {"A : Acceleration", 52, 7},
    {"U : Initial Velocity", 52, 8},
    {"V : Final Velocity", 52, 9},
    {"S : Displacement", 52, 10},
    {"T : Time", 52, 11},
    {"av V : Average Vel.", 49, 12},
}};

// Every cell of an entry's text has this attribute.
bool EntryHas(const EntryCell& entry, std::uint8_t attribute) {
  for (int i = 0; entry.text[i] != '\0'; ++i) {
    if (pc::CellAttribute(entry.column + i, entry.row) != attribute) return false;
  }
  return true;
}

// The 1-based entry shown highlighted, or 0 when not exactly one is red and the rest black.
int HighlightedEntry() {
  // A 0 also covers a page lying over the menu, since the texts are compared before the colours,
  // and an entry only partly recoloured, which is neither all red nor all black.
  int highlighted = 0;
  for (std::size_t i = 0; i < kEntryCells.size(); ++i) {
    if (!TextAt(kEntryCells[i].column, kEntryCells[i].row, kEntryCells[i].text)) return 0;
    if (EntryHas(kEntryCells[i], kWhiteOnRed)) {
      if (highlighted != 0) return 0;
      highlighted = static_cast<int>(i) + 1;
    } else if (!EntryHas(kEntryCells[i], kWhiteOnBlack)) {
      return 0;
    }
  }
  return highlighted;
}

class ChooseUnknownTest : public ::testing::Test {
 protected:
  using Screen = std::array<std::uint8_t, pc::kVideoBytes>;

  void TearDown() override {
    tutor::ResetProblemStateForNewRun();
    tutor::lastKey = 0;
  }

  // Runs ChooseUnknown on a fresh PC with `keys`. Before every key read, records the screen and
  // the highlighted entry, and calls `atRead` with the read's index.
  testing_support::RunResult Run(const std::string& keys) {
    // Building the PC anew here lets one test call Run twice; it stays alive afterwards, so the
    // tests can still read its screen and KeysLeft.
    pc_.emplace(Keys(keys));
    windows::InitWindows();
    tutor::ResetProblemStateForNewRun();
    tutor::ResetProblem();
    // Set after the resets so they cannot overwrite it. A menu that started from this value would
    // not show entry 1 at its first read, as the tests expect.
    tutor::Problem().menuCursor = 4;  // whatever the previous menu left
    screens_.clear();
    highlights_.clear();
    pc_->FrontEnd().onWait = [this](const Event& e) {
      if (e.kind != Event::Kind::kKey) return;
      // Called before the push, while the size still equals the index this read's screen will get.
      if (atRead) atRead(screens_.size());
      screens_.push_back(pc::VideoBytes());
      highlights_.push_back(HighlightedEntry());
    };
    before_ = pc::VideoBytes();
    return pc_->Run([] { tutor::ChooseUnknown(); });
  }

  // Set it before Run. Run does not clear it, so a second Run in the same test calls it again.
  std::function<void(std::size_t)> atRead;
  std::optional<testing_support::HeadlessPc> pc_;
  Screen before_{};
  std::vector<Screen> screens_;  // before every key read
  std::vector<int> highlights_;  // before every key read
};

TEST_F(ChooseUnknownTest, DrawsTheWindowAndClosesItOnEnter) {
  // The checks sit in the hook because the window is gone by the time Run returns.
  atRead = [](std::size_t) {
    EXPECT_TRUE(TextAt(54, 4, "Your Unknown")) << ScreenDump();
    EXPECT_TRUE(TextAt(54, 5, "------------"));
    EXPECT_EQ(pc::CellAttribute(54, 4), 0x0E);
    EXPECT_TRUE(TextAt(48, 14, "The question requires you"));
    EXPECT_TRUE(TextAt(48, 15, "to find an unknown quantity."));
    EXPECT_TRUE(TextAt(48, 16, "Highlight your unknown using"));
    EXPECT_TRUE(TextAt(48, 17, "the \x18\x19 ARROW keys."));
    EXPECT_TRUE(TextAt(48, 18, "Press ENTER when ready."));
    EXPECT_EQ(pc::CellAttribute(48, 18), 0x09);
    EXPECT_EQ(pc::CellChar(46, 3), 0xC9);  // the frame's corners
    EXPECT_EQ(pc::CellChar(77, 19), 0xBC);
  };
  const auto run = Run("Enter");
  ASSERT_FALSE(run.keysExhausted);
  // Exactly one element also proves that the hook, and the checks in it, ran once.
  ASSERT_EQ(highlights_, std::vector<int>{1});
  EXPECT_EQ(tutor::Problem().status, "UNNNNN");
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_EQ(pc::VideoBytes(), before_);  // the window restored what it covered
}

struct MenuCase {
  const char* keys;
  const char* status;
  int highlightedAtEnter;
};

class ChooseUnknownKeys : public ChooseUnknownTest,
                          public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ChooseUnknownKeys, MovesWrapsAndMarksTheHighlightedEntry) {
  const MenuCase& c = GetParam();
  const auto run = Run(c.keys);
  ASSERT_FALSE(run.keysExhausted);
  // Nothing left over means the menu did not close before the script's final Enter.
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  ASSERT_FALSE(highlights_.empty());
  EXPECT_EQ(highlights_.back(), c.highlightedAtEnter);
  EXPECT_EQ(tutor::Problem().status, c.status);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
}

// H and P move like Up and Down because their character codes, 48h and 50h, equal those arrows'
// scan codes; the lower-case letters do nothing. "Up Up" goes 1, 6, 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChooseUnknownKeys,
    ::testing::Values(MenuCase{"Enter", "UNNNNN", 1}, MenuCase{"Down Enter", "NUNNNN", 2},
                      MenuCase{"Up Enter", "NNNNNU", 6},
                      MenuCase{"Up Down Down Enter", "NUNNNN", 2},
                      MenuCase{"Down Down Down Down Down Down Enter", "UNNNNN", 1},
                      MenuCase{"Up Up Enter", "NNNNUN", 5}, MenuCase{"P P Enter", "NNUNNN", 3},
                      MenuCase{"H Enter", "NNNNNU", 6}, MenuCase{"p h p Enter", "UNNNNN", 1},
                      MenuCase{"x 5 Tab Space Left Right Enter", "UNNNNN", 1}));

TEST_F(ChooseUnknownTest, ArrowsRedrawAfterEachCodeAndKeepOneHighlight) {
  const auto run = Run("Up Up Down Enter");
  ASSERT_FALSE(run.keysExhausted);
  // Before each read: the first code of an arrow changes nothing, its scan code moves.
  EXPECT_EQ(highlights_, (std::vector<int>{1, 1, 6, 6, 5, 5, 6}));
  EXPECT_EQ(tutor::Problem().status, "NNNNNU");
}

TEST_F(ChooseUnknownTest, ReferencePagesOpenOverTheMenuAndLeaveItUnchanged) {
  testing_support::ScratchFolder folder;
  folder.CopyReferenceFiles();
  // Reads: 0 50h | 0 3Bh (F1) | Space closes help | ; (help again) | x closes it | 0 3Ch (F2) |
  // Space | 0 3Fh (F5) | Space | Enter.
  std::vector<std::string> pages;
  atRead = [&](std::size_t read) {
    // A mismatch stores the screen dump instead, so the failed comparison below prints what was
    // there.
    if (read == 4 || read == 6) pages.push_back(TextAt(32, 4, "HELP") ? "help" : ScreenDump());
    if (read == 9) pages.push_back(FindText("EQUATIONS") ? "equations" : ScreenDump());
    if (read == 12) pages.push_back(FindText("NOTICE AND TERMS") ? "notice" : ScreenDump());
  };
  const auto run = Run("Down F1 Space ; x F2 Space F5 Space Enter");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_EQ(pc_->FrontEnd().KeysLeft(), 0u);
  EXPECT_EQ(pages, (std::vector<std::string>{"help", "help", "equations", "notice"}));
  // Guards the fixed indexes below: pages are open at reads 4, 6, 9 and 12, and the menu is back
  // at 5, 7, 10 and 13.
  ASSERT_EQ(screens_.size(), 14u);
  // After every page the menu stands as it did before, highlight on U.
  EXPECT_EQ(highlights_[2], 2);
  for (const std::size_t read : {5u, 7u, 10u, 13u}) {
    EXPECT_EQ(screens_[read], screens_[2]) << "read " << read;
  }
  EXPECT_EQ(tutor::Problem().status, "NUNNNN");
}

TEST_F(ChooseUnknownTest, MissingHelpFileShowsTheNoticeAndReturnsToTheMenu) {
  testing_support::ScratchFolder emptyFolder;
  bool noticeShown = false;
  atRead = [&](std::size_t read) {
    if (read == 2) noticeShown = FindText("'Torva.HLP'  NOT PRESENT!!").has_value();
  };
  const auto run = Run("F1 z Up Enter");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_TRUE(noticeShown);
  // Read 2 takes the z that closes the notice, so read 3 is the first with the menu back.
  EXPECT_EQ(screens_[3], screens_[0]);
  EXPECT_EQ(tutor::Problem().status, "NNNNNU");
}

TEST_F(ChooseUnknownTest, EscDeclinedGoesOnEscConfirmedEnds) {
  // The first Enter answers the Esc prompt and declines; only the second one chooses, after Down
  // has moved to entry 2.
  auto run = Run("Esc Enter Down Enter");
  ASSERT_FALSE(run.keysExhausted);
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(tutor::Problem().status, "NUNNNN");

  run = Run("Down Esc Y");
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
