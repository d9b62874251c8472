// Whole problems worked through the tutor on the headless PC, from the title screen to the
// finish prompt.
#include "tutor/driver/problem_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "windows/run_program.h"
#include "windows/window_stack.h"

namespace {

using testing_support::FindText;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::RowText;
using testing_support::ScratchFolder;
using testing_support::ScreenDump;

class ProblemLoopTest : public ::testing::Test {
 protected:
  ProblemLoopTest() {
    folder_.CopyReferenceFiles();
    folder_.Write("ScreenNo.TXT", "0");
    tutor::ResetTutorState();
    pc::SetFixedDate(pc::SystemDateValue{2026, 12, 22, 2});
  }

  // Runs the tutor with `keys` until it ends or runs out of keys.
  testing_support::RunResult Run(const std::string& keys) {
    pc_.FrontEnd().AddKeys(Keys(keys));
    return pc_.Run([] { tutor::RunTorva(); });
  }

  ScratchFolder folder_;
  HeadlessPc pc_;
};

// Title, plan of action, unknown A, fixed display with two decimals, U = 0, V = 10, T = 5.
constexpr const char* kToGivens =
    R"(Space Space Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N)";

TEST_F(ProblemLoopTest, SolvesAProblemFirstTimeAndEndsOnYes) {
  std::optional<std::string> answers;
  pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind == frontend::HeadlessFrontEnd::Event::Kind::kKey && !answers &&
        FindText("Have you finished all your questions?")) {
      answers = ScreenDump();
    }
  };
  const auto result = Run(std::string(kToGivens) + R"( Down Down Enter Esc "2" Enter Y)");
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_EQ(result.exitCode, 0);
  ASSERT_TRUE(answers.has_value());
  EXPECT_NE(answers->find("Acceleration     = 2.00"), std::string::npos) << *answers;
  EXPECT_NE(answers->find("Displacement     = 25.00"), std::string::npos) << *answers;
  EXPECT_NE(answers->find("Average Velocity = 5.00"), std::string::npos) << *answers;
  EXPECT_EQ(tutor::Problem().chosenEquation, '3');
  EXPECT_EQ(tutor::Problem().suitableEquations, "3---");
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  // The last pass cleared the whole screen.
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    EXPECT_EQ(RowText(row), std::string(80, ' ')) << "row " << row;
  }
}

TEST_F(ProblemLoopTest, RefusedDataAndAWrongEquationAreRedone) {
  // First try: unknown A with only T given is refused; the second try gives U, V, T.
  // Equation 1 is refused, then equation 3 is accepted; Enter at the finish prompt starts a new
  // problem, which the script leaves at its title screen.
  const std::string keys = R"(Space Space Enter N 2 N N N Y "5" Enter N Space )"
                           R"(Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N )"
                           R"(Enter Down Down Enter Esc "2" Enter Enter)";
  // At every key read: whether the introduction picture shows, and how many windows stand under
  // the picking screen while it shows.
  std::vector<bool> picture;
  std::vector<int> windowsWhilePicking;
  pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey) return;
    picture.push_back(FindText("Acceleration = Rate of").has_value());
    if (FindText("PICKING an EQUATION")) windowsWhilePicking.push_back(windows::OpenWindowCount());
  };
  const auto result = Run(keys);
  EXPECT_TRUE(result.keysExhausted) << ScreenDump();
  EXPECT_TRUE(FindText("Press SPACEBAR to proceed....")) << ScreenDump();
  EXPECT_EQ(tutor::Problem().status, "NNNNNN");  // the new problem was reset
  EXPECT_EQ(windows::OpenWindowCount(), 1);      // its introduction window
  std::vector<int> delays = pc_.FrontEnd().Delays();
  EXPECT_NE(std::find(delays.begin(), delays.end(), 2000), delays.end());  // "Try again !!"
  EXPECT_NE(std::find(delays.begin(), delays.end(), 1000), delays.end());  // "That's Cool!"
  // The introduction picture shows at the first key read only, not again on the way back from
  // the refusal.
  ASSERT_GE(picture.size(), 3U);
  EXPECT_TRUE(picture.front());
  EXPECT_EQ(std::count(picture.begin(), picture.end(), true), 1);
  // Both picks read their keys over the one picking window: introduction, values, picking.
  EXPECT_EQ(windowsWhilePicking, (std::vector<int>(windowsWhilePicking.size(), 3)));
  EXPECT_GE(windowsWhilePicking.size(), 4U);
}

TEST_F(ProblemLoopTest, EscapeConfirmedEndsWithExitCodeZero) {
  const auto result = Run("Space Esc Enter Esc N Esc y");
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_EQ(result.exitCode, 0);
}

TEST_F(ProblemLoopTest, MissingConfigurationEndsWithItsNoticeStanding) {
  std::filesystem::remove(folder_.Path() / "ScreenNo.TXT");
  const auto result = Run("");
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(FindText("'ScreenNo.TXT'  NOT PRESENT!!")) << ScreenDump();
}

TEST_F(ProblemLoopTest, AConfigurationFileRemovedMidRunEndsTheNextProblemAtItsStart) {
  bool removed = false;
  pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind == frontend::HeadlessFrontEnd::Event::Kind::kKey && !removed &&
        FindText("Have you finished all your questions?")) {
      std::filesystem::remove(folder_.Path() / "ScreenNo.TXT");
      removed = true;
    }
  };
  const auto result = Run(std::string(kToGivens) + R"( Down Down Enter Esc "2" Enter N)");
  ASSERT_TRUE(removed);
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_FALSE(result.keysExhausted);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(testing_support::TextAt(22, 24, "'ScreenNo.TXT'  NOT PRESENT!!")) << ScreenDump();
  EXPECT_FALSE(FindText("Pellworth")) << "nothing of the next problem is shown";
  EXPECT_EQ(windows::OpenWindowCount(), 1);
}

// What a student is shown, key by key: the text screen at each key read, or the graph page
// standing (its pixels and its texts with their places).
struct Shown {
  std::vector<std::string> screens;
  std::vector<std::vector<std::uint8_t>> pixels;
  std::vector<std::string> pageTexts;
};

void Record(Shown& shown) {
  if (!pc::gfx::IsGraphicsMode()) {
    shown.screens.push_back(ScreenDump());
    return;
  }
  const pc::GraphicsState& g = pc::Graphics();
  shown.pixels.push_back(g.framebuffer);
  std::string texts;
  for (const pc::DrawnText& t : g.texts) {
    texts += t.text + " at " + std::to_string(t.box.left) + "," + std::to_string(t.box.top) + "\n";
  }
  shown.pageTexts.push_back(texts);
}

// A ball thrown up at 15 m/s that comes back down at 15 m/s in 3 s, its acceleration asked:
// shaded above and below zero, the turning point marked; both graph pages, then Esc.
constexpr const char* kThrownUp =
    R"(Space Space Enter N 2 Y "15" Enter Y "-15" Enter N Y "3" Enter N )"
    R"(Down Down Enter "working" Esc "-10" Enter Y Space Esc)";
// kToGivens's car, its answer and both graph pages.
constexpr const char* kSpeedingUp =
    R"(Space Space Enter N 3 Y "0" Enter Y "10" Enter N Y "5" Enter N )"
    R"(Down Down Enter Esc "2.000" Enter Y Space Esc)";

// A problem after another is shown exactly as it is when it is the run's first: nothing of the
// problem before (its answer, its pad, its number format, its graph pages' marks, shading and
// texts) reaches it.
TEST_F(ProblemLoopTest, AProblemAfterAnotherIsShownAsIfItWereTheFirst) {
  folder_.Write("ScreenNo.TXT", "4");
  pc_.FrontEnd().SetAdapter(pc::Adapter::kVga);
  Shown afterAnother;
  bool firstFinished = false;
  pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey) return;
    if (firstFinished) {
      Record(afterAnother);
    } else {
      firstFinished = FindText("Have you finished all your questions?").has_value();
    }
  };
  const auto second = Run(std::string(kThrownUp) + " N " + kSpeedingUp + " Y");
  ASSERT_TRUE(second.ended) << ScreenDump();
  ASSERT_TRUE(firstFinished);

  tutor::ResetTutorState();
  HeadlessPc fresh;
  pc::SetFixedDate(pc::SystemDateValue{2026, 12, 22, 2});
  fresh.FrontEnd().SetAdapter(pc::Adapter::kVga);
  Shown first;
  fresh.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind == frontend::HeadlessFrontEnd::Event::Kind::kKey) Record(first);
  };
  fresh.FrontEnd().AddKeys(Keys(std::string(kSpeedingUp) + " Y"));
  ASSERT_TRUE(fresh.Run([] { tutor::RunTorva(); }).ended) << ScreenDump();

  ASSERT_EQ(first.pixels.size(), 2U) << "both pages drawn";
  ASSERT_EQ(afterAnother.screens.size(), first.screens.size());
  const auto differs =
      std::mismatch(first.screens.begin(), first.screens.end(), afterAnother.screens.begin());
  EXPECT_TRUE(differs.first == first.screens.end())
      << "first at text screen " << differs.first - first.screens.begin() << ":" << *differs.first
      << "\nand after another problem:" << *differs.second;
  EXPECT_EQ(afterAnother.pageTexts, first.pageTexts);
  EXPECT_TRUE(afterAnother.pixels == first.pixels) << "the pages' pixels";
}

struct GraphsOfferCase {
  const char* name;
  const char* screenNumber;
  const char* problem;  // from the title screen to the answer typed
  char equation;
  bool offered;
};

class GraphsOfferTest : public ProblemLoopTest,
                        public ::testing::WithParamInterface<GraphsOfferCase> {};

// The unknown av V from U and V: only equation 1 suits.
constexpr const char* kAverageFromEquationOne =
    R"(Space Space Up Enter N 2 N Y "0" Enter Y "10" Enter N N Enter Esc "5" Enter)";
constexpr const char* kAccelerationFromEquationThree =
    R"(Space Space Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N Down Down Enter Esc "2" Enter)";

TEST_P(GraphsOfferTest, OnlyWithAnAdapterAndEquationThreeFourOrFive) {
  folder_.Write("ScreenNo.TXT", GetParam().screenNumber);
  bool prompted = false;
  bool finishAsked = false;
  pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey) return;
    prompted = prompted || FindText("Do you want graphs of your results?").has_value();
    finishAsked = finishAsked || FindText("Have you finished all your questions?").has_value();
  };
  const std::string keys = std::string(GetParam().problem) + (GetParam().offered ? " N Y" : " Y");
  const auto result = Run(keys);
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_TRUE(finishAsked);
  EXPECT_EQ(tutor::Problem().chosenEquation, GetParam().equation);
  EXPECT_EQ(prompted, GetParam().offered);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GraphsOfferTest,
    ::testing::Values(
        GraphsOfferCase{"EgaEquationThree", "3", kAccelerationFromEquationThree, '3', true},
        GraphsOfferCase{"MinusOneEquationThree", "-1", kAccelerationFromEquationThree, '3', true},
        GraphsOfferCase{"EgaEquationOne", "3", kAverageFromEquationOne, '1', false},
        GraphsOfferCase{"NoAdapterEquationThree", "0", kAccelerationFromEquationThree, '3', false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct FinishCase {
  const char* name;
  const char* keys;
  bool finished;
};

class AskFinishedTest : public ::testing::TestWithParam<FinishCase> {};

TEST_P(AskFinishedTest, TakesYNOrEnterAndAsksAgainOnAnyOtherCode) {
  HeadlessPc machine(Keys(GetParam().keys));
  windows::InitWindows();
  testing_support::FillScreen();
  const auto before = pc::VideoBytes();
  int waits = 0;
  machine.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event&) {
    ++waits;
    // The inside of the box (15, 23) to (64, 25) starts at screen column 16 of row 24.
    EXPECT_TRUE(testing_support::TextAt(19, 24, "Have you finished all your questions? [N]"))
        << ScreenDump();
    EXPECT_EQ(pc::CellAttribute(19, 24), 0x0F);
    EXPECT_EQ(pc::CellAttribute(58, 24), 0x04);
    EXPECT_EQ(pc::CursorScreenColumn(), 58);
    EXPECT_EQ(pc::CursorScreenRow(), 24);
  };
  bool finished = !GetParam().finished;
  const auto result = machine.Run([&] { finished = tutor::AskFinished(); });
  EXPECT_FALSE(result.ended);
  EXPECT_FALSE(result.keysExhausted);
  EXPECT_EQ(machine.FrontEnd().KeysLeft(), 0U);
  EXPECT_EQ(waits, static_cast<int>(Keys(GetParam().keys).size()));
  EXPECT_EQ(finished, GetParam().finished);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_EQ(pc::VideoBytes(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AskFinishedTest,
    ::testing::Values(FinishCase{"Enter", "Enter", false}, FinishCase{"CapitalN", "N", false},
                      FinishCase{"SmallN", "n", false}, FinishCase{"CapitalY", "Y", true},
                      FinishCase{"SmallY", "y", true},
                      FinishCase{"OtherKeysAskAgain", "x Space Esc F1 N", false},
                      // Scan code 59h is the code of Y, 31h (Alt+N) is not N's.
                      FinishCase{"ShiftF6ScanCodeIsY", "ShiftF6", true},
                      FinishCase{"AltNIsNoAnswer", "0x00 0x31 Enter", false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ProblemLoopTest, ARegistrationFailureWritesItsLineAndEndsWithOne) {
  using pc::gfx::LinkedDriver;
  using pc::gfx::LinkedFont;
  struct Case {
    std::vector<LinkedDriver> drivers;  // made to fail
    std::vector<LinkedFont> fonts;
    const char* named;  // the first failure in the order of registration
  };
  const Case cases[] = {
      {{LinkedDriver::kAttDriver}, {}, "AT&T"},
      {{LinkedDriver::kCgaDriver}, {}, "CGA"},
      {{LinkedDriver::kEgaVgaDriver}, {}, "EGA/VGA"},
      {{LinkedDriver::kHercDriver}, {}, "HERC"},
      {{LinkedDriver::kPc3270Driver}, {}, "PC-3270"},
      {{}, {LinkedFont::kGothic}, "Gothic"},
      {{}, {LinkedFont::kSansSerif}, "SansSerif"},
      {{}, {LinkedFont::kSmall}, "Small"},
      {{}, {LinkedFont::kTriplex}, "Triplex"},
      {{LinkedDriver::kPc3270Driver, LinkedDriver::kHercDriver}, {LinkedFont::kGothic}, "HERC"},
      {{}, {LinkedFont::kTriplex, LinkedFont::kSansSerif}, "SansSerif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    windows::ResetMachine();
    folder_.Write("ScreenNo.TXT", "0");
    tutor::ResetTutorState();
    for (const LinkedDriver d : c.drivers) {
      pc::gfx::FailRegistration(d, pc::gfx::kInvalidDriverData);
    }
    for (const LinkedFont f : c.fonts) pc::gfx::FailRegistration(f, pc::gfx::kInvalidFontFile);
    const int code = c.fonts.empty() || !c.drivers.empty() ? pc::gfx::kInvalidDriverData
                                                           : pc::gfx::kInvalidFontFile;
    const auto result = Run("");
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(pc::TakeStandardOutput(),
              "\n" + std::string(c.named) + " : " + pc::gfx::GraphErrorMessage(code) + "\n");
    EXPECT_EQ(testing_support::RowText(1), std::string(80, ' ')) << "nothing is shown first";
    EXPECT_EQ(windows::OpenWindowCount(), 0);
  }
}

}  // namespace
