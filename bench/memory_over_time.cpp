// Memory over time: runs the tutor headless through many problems in one run and records, at
// every finish prompt, the emulated heap in use, the process's heap in use (malloc, less the
// headless front end's log of events and queue of keys) and its resident size. Prints one CSV row
// per sample and a summary of the growth per problem.
//
//   memory_over_time [problems] [sample every]     (defaults: 1000 and 10)
//
// The problems alternate between graphs declined, both graph pages shown (VGA), and the help
// page called up at the graphs prompt. It runs in a scratch folder holding a copy of data/.
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "tutor/driver/problem_loop.h"
#include "windows/run_program.h"
#include "windows/window_stack.h"

namespace {

namespace fs = std::filesystem;

void Type(std::vector<std::uint8_t>& keys, std::string_view text) {
  keys.insert(keys.end(), text.begin(), text.end());
}

// One problem: unknown A, two decimals, U = 0, V = 10, T = 5, equation 3 (two downs), the pad
// left at once, the answer 2; then the graphs prompt's keys.
void AddProblem(std::vector<std::uint8_t>& keys, int variant) {
  const std::uint8_t down[] = {0, 0x50};
  Type(keys, "  \rN2Y0\rY10\rNY5\rN");
  keys.insert(keys.end(), down, down + 2);
  keys.insert(keys.end(), down, down + 2);
  Type(keys,
       "\r\x1B"
       "2\r");
  switch (variant) {
    case 0:
      Type(keys, "N");
      break;
    case 1:
      Type(keys, "Y  \x1B");
      break;
    default:
      keys.push_back(0);
      Type(keys, "; n");  // F1, Space closes the page, n declines
      break;
  }
}

std::size_t MallocInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

long ResidentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

bool FinishPromptShown() {
  constexpr std::string_view kQuestion = "Have you finished all your questions?";
  for (std::size_t i = 0; i < kQuestion.size(); ++i) {
    if (pc::CellChar(19 + static_cast<int>(i), 24) != static_cast<std::uint8_t>(kQuestion[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int problems = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int every = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

  std::string pattern = (fs::temp_directory_path() / "torva-memory-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const fs::path folder = pattern;
  for (const auto& entry : fs::directory_iterator(fs::path(TORVA_SOURCE_DIR) / "data")) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  std::ofstream(folder / "ScreenNo.TXT") << "4";

  std::vector<std::uint8_t> keys;
  for (int i = 0; i < problems; ++i) {
    AddProblem(keys, i % 3);
    keys.push_back(i + 1 < problems ? 'N' : 'Y');
  }
  frontend::HeadlessFrontEnd frontEnd(keys);
  frontEnd.SetAdapter(pc::Adapter::kVga);
  pc::SetWorkingDirectory(folder);
  windows::ResetMachine();
  pc::SetFixedDate(pc::SystemDateValue{2026, 3, 1, 0});
  tutor::ResetTutorState();

  struct Sample {
    int problem;
    std::size_t emulatedHeap;
    std::size_t mallocInUse;
    long residentKb;
  };
  std::vector<Sample> samples;
  int finished = 0;
  frontEnd.onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey || !FinishPromptShown()) return;
    ++finished;
    if (finished == 1 || finished % every == 0) {
      // The front end's log of events grows with every key and its queue of keys shrinks; neither
      // is the program's.
      const std::size_t log =
          frontEnd.Events().capacity() * sizeof(frontend::HeadlessFrontEnd::Event) +
          frontEnd.KeysLeft();
      samples.push_back({finished, pc::HeapInUse(), MallocInUse() - log, ResidentKilobytes()});
    }
  };
  int exitCode = -1;
  try {
    const windows::ProgramOutcome outcome = windows::RunProgram(
        frontEnd, [] { tutor::RunTorva(); }, windows::Machine::kAsPrepared);
    if (outcome.ended) exitCode = outcome.exitCode;
  } catch (const frontend::KeysExhausted&) {
  }
  const std::size_t heapAtEnd = pc::HeapInUse();
  std::error_code ec;
  fs::remove_all(folder, ec);

  std::printf("problem,emulated_heap_bytes,malloc_in_use_bytes,resident_kb\n");
  for (const Sample& s : samples) {
    std::printf("%d,%zu,%zu,%ld\n", s.problem, s.emulatedHeap, s.mallocInUse, s.residentKb);
  }
  if (samples.size() >= 2) {
    const Sample& first = samples[samples.size() > 2 ? 1 : 0];  // after the first problems warm up
    const Sample& last = samples.back();
    const double span = last.problem - first.problem;
    std::fprintf(
        stderr,
        "%d problems, exit code %d, emulated heap at the end %zu bytes; growth per "
        "problem from problem %d: malloc %.1f bytes, resident %.2f KB\n",
        finished, exitCode, heapAtEnd, first.problem,
        (static_cast<double>(last.mallocInUse) - static_cast<double>(first.mallocInUse)) / span,
        static_cast<double>(last.residentKb - first.residentKb) / span);
  }
  return exitCode == 0 && finished == problems && heapAtEnd == 0 ? 0 : 1;
}
