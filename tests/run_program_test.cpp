// Starting and stopping a machine: the reset, the attachment and the outcome of a run.
#include "windows/run_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/console.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "support/harness.h"
#include "windows/window_stack.h"

namespace {

using frontend::HeadlessFrontEnd;

// Puts the machine back to power-on and detaches whatever a test left attached.
class RunProgramTest : public ::testing::Test {
 protected:
  void TearDown() override {
    pc::AttachFrontEnd(nullptr);
    windows::ResetMachine();
  }
};

TEST_F(RunProgramTest, AFreshRunStartsFromPowerOnWhateverTheLastMachineLeft) {
  // An earlier machine with windows open (their saved cells in heap blocks), a small heap, its
  // own text window, colours and standard output.
  HeadlessFrontEnd earlier;
  pc::AttachFrontEnd(&earlier);
  windows::InitWindows();
  windows::OpenWindow(5, 5, 40, 15, 15, 1, true, 15, 0);
  windows::OpenWindow(10, 8, 50, 20, 15, 1, true, 15, 0);
  ASSERT_GT(pc::HeapInUse(), 0U);
  pc::SetHeapBudget(5000);
  pc::SetWindow(3, 3, 20, 10);
  pc::SetAttribute(0x4E);
  pc::WriteStandardOutput("left over");
  pc::AttachFrontEnd(nullptr);

  HeadlessFrontEnd next;
  std::vector<std::string> seen;
  const windows::ProgramOutcome outcome = windows::RunProgram(next, [&seen] {
    if (windows::OpenWindowCount() != 0) seen.push_back("windows open");
    if (pc::HeapInUse() != 0) seen.push_back("heap in use");
    if (pc::LargestFreeBlock() != pc::kDefaultHeapBudget) seen.push_back("heap budget");
    if (pc::Attribute() != 0x07) seen.push_back("attribute");
    const pc::TextWindow window = pc::CurrentWindow();
    if (window.left != 1 || window.top != 1 || window.right != 80 || window.bottom != 25)
      seen.push_back("text window");
    if (windows::Windows().videoSegment != pc::TextSegmentForMode(pc::VideoModeQuery()))
      seen.push_back("video segment");
    // Closing with nothing open touches nothing; a window opened and closed on the fresh
    // machine gives back the screen and its heap block.
    pc::PutCell(20, 10, 'k', 0x2A);
    const auto before = pc::VideoBytes();
    windows::CloseWindow();
    windows::OpenWindow(15, 8, 30, 12, 15, 1, true, 15, 0);
    windows::CloseWindow();
    if (pc::VideoBytes() != before) seen.push_back("screen not given back");
    if (pc::HeapInUse() != 0) seen.push_back("heap not given back");
  });
  EXPECT_EQ(seen, std::vector<std::string>{});
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(pc::TakeStandardOutput(), "") << "the fresh machine's standard output starts empty";
}

TEST_F(RunProgramTest, APreparedMachineRunsAsTheCallerLeftIt) {
  HeadlessFrontEnd frontEnd;
  windows::ResetMachine();
  pc::SetHeapBudget(5000);
  pc::PutCell(1, 1, 'p', 0x1F);
  windows::OpenWindow(5, 5, 40, 15, 15, 1, true, 15, 0);
  int openInside = -1;
  std::size_t budgetInside = 0;
  windows::RunProgram(
      frontEnd,
      [&] {
        openInside = windows::OpenWindowCount();
        budgetInside = pc::LargestFreeBlock() + pc::HeapInUse();
        windows::CloseWindow();
      },
      windows::Machine::kAsPrepared);
  EXPECT_EQ(openInside, 1);
  EXPECT_EQ(budgetInside, 5000U);
  EXPECT_EQ(pc::CellChar(1, 1), 'p');
}

TEST_F(RunProgramTest, TheOutcomeTellsAReturnAnEndAndTheRunTimesStopApart) {
  struct Case {
    const char* name;
    std::function<void()> program;
    bool ended;
    int exitCode;
    bool runtimeError;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"returns", [] { pc::WriteStandardOutput("done"); }, false, -1, false, "done"},
      {"ends with 0", [] { pc::EndProgram(0); }, true, 0, false, ""},
      {"ends with 1",
       [] {
         pc::WriteStandardOutput("\nCGA : no room\n");
         pc::EndProgram(1);
       },
       true, 1, false, "\nCGA : no room\n"},
      {"run-time error", [] { pc::RunError(106, "read ScreenNo.TXT"); }, true, 106, true,
       "Runtime error 106 at read ScreenNo.TXT.\n"},
      // The end a terminal's signal takes: an ordinary end with the signal's code.
      {"ends as a signal does", [] { throw pc::ProgramEnd{128 + 15}; }, true, 143, false, ""},
  };
  for (const Case& c : cases) {
    HeadlessFrontEnd frontEnd;
    const windows::ProgramOutcome outcome = windows::RunProgram(frontEnd, c.program);
    EXPECT_EQ(outcome.ended, c.ended) << c.name;
    EXPECT_EQ(outcome.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(outcome.runtimeError, c.runtimeError) << c.name;
    // Standard output stays for the caller, who writes it once the screen is given back.
    EXPECT_EQ(pc::TakeStandardOutput(), c.output) << c.name;
  }
}

TEST_F(RunProgramTest, TheFrontEndIsAttachedForTheRunAndTheEarlierAttachmentComesBack) {
  HeadlessFrontEnd outer(testing_support::Keys("a"));
  HeadlessFrontEnd inner(testing_support::Keys("b"));
  std::uint8_t read = 0;

  ASSERT_FALSE(pc::HasFrontEnd());
  windows::RunProgram(inner, [&read] { read = pc::ReadKey(); });
  EXPECT_EQ(read, 'b');
  EXPECT_FALSE(pc::HasFrontEnd()) << "nothing was attached before";

  pc::AttachFrontEnd(&outer);
  windows::RunProgram(
      inner, [] { pc::EndProgram(0); }, windows::Machine::kAsPrepared);
  ASSERT_TRUE(pc::HasFrontEnd());
  EXPECT_EQ(&pc::CurrentFrontEnd(), &outer);

  // Any other exception is passed on, and the attachment is put back all the same.
  EXPECT_THROW(windows::RunProgram(
                   inner, [] { pc::ReadKey(); }, windows::Machine::kAsPrepared),
               frontend::KeysExhausted);
  EXPECT_EQ(&pc::CurrentFrontEnd(), &outer);
  EXPECT_THROW(windows::RunProgram(
                   inner, [] { throw std::runtime_error("x"); }, windows::Machine::kAsPrepared),
               std::runtime_error);
  EXPECT_EQ(&pc::CurrentFrontEnd(), &outer);
  EXPECT_EQ(pc::ReadKey(), 'a');
}

}  // namespace
