// Long use: a thousand problems in one run of the tutor give back everything they take. The
// emulated heap holds the same blocks at every finish prompt and nothing once the program has
// ended, and LeakSanitizer (in the sanitized test build) finds no block of the process lost.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "tutor/driver/problem_loop.h"
#include "windows/window_stack.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define TORVA_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define TORVA_LEAK_CHECK 1
#endif
#endif

namespace {

using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::ScratchFolder;
using testing_support::ScreenDump;

constexpr int kProblems = 1000;

// Unknown A, fixed display with two decimals, U = 0, V = 10, T = 5; equation 3; the working pad
// left at once; the answer 2. Then, in turn: the graphs declined; the graphs shown, both pages,
// then Esc; the help page called up at the graphs prompt, then the graphs declined.
constexpr const char* kProblem =
    R"(Space Space Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N Down Down Enter Esc "2" Enter )";
constexpr const char* kGraphsEndings[] = {"N", "Y Space Space Esc", "F1 Space n"};

TEST(LongUseTest, AThousandProblemsGiveBackTheirMemory) {
  ScratchFolder folder;
  folder.CopyReferenceFiles();
  folder.Write("ScreenNo.TXT", "4");
  HeadlessPc machine;
  machine.FrontEnd().SetAdapter(pc::Adapter::kVga);
  tutor::ResetTutorState();
  std::vector<std::uint8_t> keys;
  for (int i = 0; i < kProblems; ++i) {
    const auto problem = Keys(std::string(kProblem) + kGraphsEndings[i % 3]);
    keys.insert(keys.end(), problem.begin(), problem.end());
    keys.push_back(i + 1 < kProblems ? 'N' : 'Y');
  }
  machine.FrontEnd().AddKeys(keys);

  // The heap at every finish prompt: the same few saved blocks each time.
  std::vector<std::size_t> heapAtFinish;
  std::vector<int> windowsAtFinish;
  machine.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind == frontend::HeadlessFrontEnd::Event::Kind::kKey &&
        testing_support::TextAt(19, 24, "Have you finished all your questions?")) {
      heapAtFinish.push_back(pc::HeapInUse());
      windowsAtFinish.push_back(windows::OpenWindowCount());
    }
  };
  const std::size_t heapAtStart = pc::HeapInUse();
  const auto result = machine.Run([] { tutor::RunTorva(); });

  ASSERT_TRUE(result.ended) << pc::TakeStandardOutput() << ScreenDump();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(pc::TakeStandardOutput(), "");
  ASSERT_EQ(heapAtFinish.size(), static_cast<std::size_t>(kProblems));
  for (int i = 0; i < kProblems; ++i) {
    // Introduction, values and the finish prompt, and the graphs prompt when it was declined.
    const bool declined = i % 3 != 1;
    ASSERT_EQ(windowsAtFinish[i], declined ? 4 : 3) << "problem " << i + 1;
    ASSERT_EQ(heapAtFinish[i], heapAtFinish[i % 3]) << "problem " << i + 1;
  }
  EXPECT_EQ(pc::HeapInUse(), heapAtStart);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
  EXPECT_FALSE(pc::Graphics().graphicsMode);
#ifdef TORVA_LEAK_CHECK
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found lost blocks";
#endif
}

}  // namespace
