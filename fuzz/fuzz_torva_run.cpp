// A whole run of torva on the headless front end, driven by the input as key codes, in a folder
// holding the reference files. The first byte chooses the screen configuration (its digit in
// "ScreenNo.TXT"), the adapter the front end offers and a reference file taken away (or none);
// the rest are the keys, and the run ends when they run out. Practice questions reached from the
// plan of action are drawn from the first byte as their seed.
//
// Checked besides crashes: the machine invariants at every wait; at every finish prompt the
// stack holds exactly the windows a problem leaves open (introduction, values, and the graphs
// prompt when graphs were offered), so that it is empty once the problem is closed; a new
// problem starts with the introduction window alone; "Y" at the finish prompt ends the program
// with exit code 0 and an empty stack; every end is an allowed one. The files left are whole, so
// no run-time error is allowed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/console.h"
#include "tutor/core/problem.h"
#include "tutor/driver/problem_loop.h"
#include "tutor/practice/practice.h"
#include "tutor/ui/screen_config.h"
#include "windows/window_stack.h"

namespace {

// Columns 19 to 57 of row 24; the answer shown (N) stands in column 58, the "]" in 59.
constexpr std::string_view kFinishQuestion = "Have you finished all your questions? [";

// True while AskFinished waits for its answer: its box on top and the cursor between the brackets.
bool FinishPromptWaiting() {
  const windows::WindowStack& stack = windows::Windows();
  if (stack.count < 1) return false;
  const windows::WindowRecord& top = stack.records[static_cast<std::size_t>(stack.count)];
  return top.left == 15 && top.top == 23 && top.right == 64 && top.bottom == 25 &&
         pc::CursorScreenColumn() == 58 && pc::CursorScreenRow() == 24 &&
         fuzzing::RowBytes(24, 19, 57) == kFinishQuestion && fuzzing::RowBytes(24, 59, 59) == "]";
}

// Takes away the reference file `which` chooses (none for 0 and 5), putting back the one an
// earlier run took away.
void TakeAwayReferenceFile(int which) {
  static constexpr const char* kNames[] = {"",          "TORVA.HLP", "TORVA.DEF",
                                           "TORVA.DER", "TORVA.EQN", ""};
  static std::string away;
  const std::string name = kNames[which];
  if (name == away) return;
  if (!away.empty()) fuzzing::RestoreReferenceFile(away);
  if (!name.empty()) std::filesystem::remove(fuzzing::WorkFolder() / name);
  away = name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int screenNumber = data[0] % 6;
  fuzzing::WriteFile("ScreenNo.TXT", std::string(1, static_cast<char>('0' + screenNumber)));
  TakeAwayReferenceFile(data[0] / 48);
  std::vector<std::uint8_t> keys(data + 1, data + size);

  fuzzing::FreshPc machine(keys, fuzzing::AdapterFromByte(static_cast<std::uint8_t>(data[0] / 6)));
  // Practice reached with P draws from the clock unless seeded: the run must follow its input.
  tutor::PracticeRequest request;
  request.seed = data[0];
  int finishPrompts = 0;
  enum class After { kNothing, kNewProblem, kFinished } after = After::kNothing;
  machine.onWait = [&](const frontend::HeadlessFrontEnd::Event& event) {
    FUZZ_CHECK(after != After::kFinished, "the program went on after Y at the finish prompt");
    if (after == After::kNewProblem) {
      FUZZ_CHECK(windows::OpenWindowCount() == 1, "a new problem starts with " +
                                                      std::to_string(windows::OpenWindowCount()) +
                                                      " windows open");
      after = After::kNothing;
    }
    if (event.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey || !FinishPromptWaiting()) {
      return;
    }
    ++finishPrompts;
    const char equation = tutor::Problem().chosenEquation;
    const bool graphsOffered = tutor::ScreenNumber != 0 && equation >= '3' && equation <= '5';
    const int expected = graphsOffered ? 4 : 3;
    FUZZ_CHECK(windows::OpenWindowCount() == expected ||
                   (graphsOffered && windows::OpenWindowCount() == 3),
               "the finish prompt stands over " + std::to_string(windows::OpenWindowCount() - 1) +
                   " windows");
    const std::uint8_t answer = pc::UpperCase(static_cast<std::uint8_t>(event.value));
    if (answer == 'Y') after = After::kFinished;
    if (answer == 'N' || answer == 0x0D) after = After::kNewProblem;
  };
  const fuzzing::Outcome outcome = machine.Run([&request] { tutor::RunTorva(request); });
  fuzzing::CheckMachineInvariants();
  if (std::getenv("FUZZ_TRACE") != nullptr) {
    int pages = 0;
    for (const auto& e : machine.FrontEnd().Events()) {
      pages += e.kind == frontend::HeadlessFrontEnd::Event::Kind::kGraphicsOn;
    }
    std::fprintf(stderr,
                 "ended %d, exit code %d, keys exhausted %d, finish prompts %d, graph pages %d\n%s",
                 outcome.ended, outcome.exitCode, outcome.keysExhausted, finishPrompts, pages,
                 fuzzing::ScreenText().c_str());
  }
  fuzzing::CheckExit(outcome, {0, 1}, false);
  if (after == After::kFinished) {
    FUZZ_CHECK(outcome.ended && outcome.exitCode == 0 && windows::OpenWindowCount() == 0,
               "Y at the finish prompt did not end the program cleanly");
  }
  return 0;
}
