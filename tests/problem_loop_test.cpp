// Whole problems worked through the tutor on the headless PC, from the title screen to the
// finish prompt.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "support/harness.h"
#include "tutor/problem.h"
#include "tutor/problem_loop.h"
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
constexpr const char* kToGivens = R"(Space Space Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N)";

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
  const std::string keys =
      R"(Space Space Enter N 2 N N N Y "5" Enter N Space )"
      R"(Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N )"
      R"(Enter Down Down Enter Esc "2" Enter Enter)";
  const auto result = Run(keys);
  EXPECT_TRUE(result.keysExhausted) << ScreenDump();
  EXPECT_TRUE(FindText("Press SPACEBAR to proceed....")) << ScreenDump();
  EXPECT_EQ(tutor::Problem().status, "NNNNNN");  // the new problem was reset
  EXPECT_EQ(windows::OpenWindowCount(), 1);      // its introduction window
  std::vector<int> delays = pc_.FrontEnd().Delays();
  EXPECT_NE(std::find(delays.begin(), delays.end(), 2000), delays.end());  // "Try again !!"
  EXPECT_NE(std::find(delays.begin(), delays.end(), 1000), delays.end());  // "That's Cool!"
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

TEST_F(ProblemLoopTest, ARegistrationFailureWritesItsLineAndEndsWithOne) {
  pc::gfx::FailRegistration(pc::gfx::LinkedFont::kSmall, pc::gfx::kInvalidFontFile);
  const auto result = Run("");
  ASSERT_TRUE(result.ended);
  EXPECT_EQ(result.exitCode, 1);
  const std::string out = pc::TakeStandardOutput();
  EXPECT_EQ(out, "\nSmall : " + pc::gfx::GraphErrorMessage(pc::gfx::kInvalidFontFile) + "\n");
}

}  // namespace
