// What the fuzz targets share: a working folder holding the reference files, a freshly reset
// emulated PC for every run, and the invariants every run is checked against. A broken invariant
// prints what broke (with the screen) and aborts, which libFuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/frontend.h"

namespace fuzzing {

// A folder made once per process (removed at exit) holding a copy of data/; the file layer
// resolves names in it. Runs may change the files in it: WriteFile puts back what a run needs.
const std::filesystem::path& WorkFolder();
void WriteFile(const std::string& name, std::string_view bytes);
// The bytes of a file in the work folder ("" with `exists` false when there is none).
std::string ReadFile(const std::string& name, bool* exists = nullptr);
// Restores a reference file of data/ in the work folder.
void RestoreReferenceFile(const std::string& name);

// The adapters a run may offer, chosen by a byte.
pc::Adapter AdapterFromByte(std::uint8_t byte);

// Breaks the run: prints `what` and the screen, then aborts.
[[noreturn]] void Fail(const std::string& what);
#define FUZZ_CHECK(condition, what)                                           \
  do {                                                                        \
    if (!(condition)) ::fuzzing::Fail(std::string(#condition ": ") + (what)); \
  } while (false)

// The text screen as 25 lines of code page 437 bytes shown as ASCII (others as '.').
std::string ScreenText();
// The bytes of screen row `row` (1 to 25), columns `from` to `to`.
std::string RowBytes(int row, int from, int to);

// How a program run ended.
struct Outcome {
  bool ended = false;  // through pc::ProgramEnd
  int exitCode = -1;
  bool runtimeError = false;   // ended by the run time's error stop
  bool keysExhausted = false;  // the keys ran out: the normal end of a fuzz run
  std::string standardOutput;
};

// A freshly reset PC (windows::ResetMachine, tutor and setup state, fixed date) with a headless
// front end fed with `keys`; the invariants of every wait are checked before each key and
// delay, then `onWait` (if set) runs. Detached and reset when destroyed.
class FreshPc {
 public:
  explicit FreshPc(std::vector<std::uint8_t> keys, pc::Adapter adapter = pc::Adapter::kNone);
  ~FreshPc();
  FreshPc(const FreshPc&) = delete;
  FreshPc& operator=(const FreshPc&) = delete;

  frontend::HeadlessFrontEnd& FrontEnd() { return *frontEnd_; }
  std::function<void(const frontend::HeadlessFrontEnd::Event&)> onWait;

  // Runs `program` (windows::RunProgram on the machine as prepared); its end and KeysExhausted
  // end it, any other exception escapes.
  Outcome Run(const std::function<void()>& program);

 private:
  std::unique_ptr<frontend::HeadlessFrontEnd> frontEnd_;
};

// Invariants that hold at every moment the program waits: at most ten windows; the emulated heap
// holds exactly the saved blocks of the open windows; the text window lies on the screen; the
// framebuffer matches its mode.
void CheckMachineInvariants();

// The run ended as allowed: through the end path with one of `codes`, or, when `runtimeErrors`,
// with the run time's report "Runtime error N at PLACE." whose N is the exit code; a report
// never goes with an ordinary exit code.
void CheckExit(const Outcome& outcome, std::initializer_list<int> codes, bool runtimeErrors);

}  // namespace fuzzing
