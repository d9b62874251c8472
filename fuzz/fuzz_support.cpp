/*
 * Gives every fuzz run an emulated PC in a known state and turns a broken rule into an abort that
 * shows the screen. FreshPc's constructor points the file layer at the work folder, resets the
 * global machine, tutor and setup state and attaches its front end; Run then executes the program
 * and reports how it stopped. While it runs, the wait hook calls CheckMachineInvariants, and
 * afterwards a target can judge the Outcome with CheckExit. The machine state is global, so two
 * FreshPc objects must not be alive at once.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "setup/setup_program.h"
#include "tutor/driver/problem_loop.h"
#include "windows/run_program.h"
#include "windows/window_stack.h"

namespace fuzzing {
namespace {

namespace fs = std::filesystem;

fs::path MakeWorkFolder() {
  std::string pattern = (fs::temp_directory_path() / "torva-fuzz-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so afterwards `pattern` holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  const fs::path folder = pattern;
  for (const auto& entry : fs::directory_iterator(fs::path(TORVA_SOURCE_DIR) / "data")) {
    if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
  }
  return folder;
}

void RemoveWorkFolder() {
  std::error_code ec;
  fs::remove_all(WorkFolder(), ec);
}

// Both edges are inclusive and a cell takes two bytes: a window from column 1 to 80 and row 1 to
// 25 saves 80 * 25 * 2 = 4000 bytes.
std::size_t SavedBlockBytes(const windows::WindowRecord& r) {
  return static_cast<std::size_t>(r.right - r.left + 1) *
         static_cast<std::size_t>(r.bottom - r.top + 1) * 2;
}

}  // namespace

const fs::path& WorkFolder() {
  static const fs::path folder = [] {
    fs::path made = MakeWorkFolder();
    std::atexit(RemoveWorkFolder);
    return made;
  }();
  return folder;
}

void WriteFile(const std::string& name, std::string_view bytes) {
  const fs::path path = WorkFolder() / name;
  std::error_code ec;
  // A directory left under this name would make the open fail, so it is removed first; with the
  // error code, a path that does not exist yet raises no exception.
  if (fs::is_directory(fs::symlink_status(path, ec))) fs::remove_all(path, ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& name, bool* exists) {
  std::ifstream in(WorkFolder() / name, std::ios::binary);
  // Taken from the open itself, so an empty file still counts as existing although it also returns
  // "".
  if (exists != nullptr) *exists = static_cast<bool>(in);
  if (!in) return {};
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Reads from the source tree, not the work folder, whose copy an earlier run may have changed.
void RestoreReferenceFile(const std::string& name) {
  std::ifstream in(fs::path(TORVA_SOURCE_DIR) / "data" / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  WriteFile(name, bytes.str());
}

pc::Adapter AdapterFromByte(std::uint8_t byte) {
  static constexpr pc::Adapter kAdapters[] = {
      pc::Adapter::kNone,     pc::Adapter::kVga, pc::Adapter::kCga, pc::Adapter::kEga,
      pc::Adapter::kHercules, pc::Adapter::kVga, pc::Adapter::kAtt, pc::Adapter::kPc3270};
  // The remainder keeps any byte in range: 13 % 8 = 5 picks kVga, which has two of the eight
  // slots.
  return kAdapters[byte % std::size(kAdapters)];
}

std::string RowBytes(int row, int from, int to) {
  std::string out;
  for (int column = from; column <= to; ++column)
    out.push_back(static_cast<char>(pc::CellChar(column, row)));
  return out;
}

std::string ScreenText() {
  std::string out;
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    out += (row < 10 ? " " : "") + std::to_string(row) + "|";
    for (const char ch : RowBytes(row, 1, pc::kScreenColumns)) {
      const auto code = static_cast<unsigned char>(ch);
      out.push_back(code >= 0x20 && code < 0x7F ? ch : '.');
    }
    out += "|\n";
  }
  return out;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "\n*** invariant broken: %s\nwindows open: %d\n%s", what.c_str(),
               windows::OpenWindowCount(), ScreenText().c_str());
  std::fflush(stderr);
  std::abort();
}

void CheckMachineInvariants() {
  const windows::WindowStack& stack = windows::Windows();
  FUZZ_CHECK(stack.count >= 0 && stack.count <= windows::kMaxWindows,
             "the window stack holds " + std::to_string(stack.count) + " windows");
  std::size_t saved = 0;
  // Records count from 1, and the check on `count` above keeps this index within bounds.
  for (int i = 1; i <= stack.count; ++i) {
    const windows::WindowRecord& r = stack.records[static_cast<std::size_t>(i)];
    FUZZ_CHECK(r.savedCells != nullptr, "window " + std::to_string(i) + " saved no cells");
    saved += SavedBlockBytes(r);
  }
  // Equality catches both directions: a block still held after its window closed, and one freed
  // while its window is open.
  FUZZ_CHECK(pc::HeapInUse() == saved, "heap in use " + std::to_string(pc::HeapInUse()) +
                                           ", saved blocks " + std::to_string(saved));
  const pc::TextWindow window = pc::CurrentWindow();
  FUZZ_CHECK(window.left >= 1 && window.left <= window.right &&
                 window.right <= pc::kScreenColumns && window.top >= 1 &&
                 window.top <= window.bottom && window.bottom <= pc::kScreenRows,
             "text window off the screen");
  const pc::GraphicsState& g = pc::Graphics();
  if (g.graphicsMode) {
    FUZZ_CHECK(g.width > 0 && g.height > 0 &&
                   g.framebuffer.size() ==
                       static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height),
               "framebuffer does not match its mode");
  }
}

void CheckExit(const Outcome& outcome, std::initializer_list<int> codes, bool runtimeErrors) {
  // A run stopped by the end of its keys has no exit code to judge, so it passes.
  if (!outcome.ended) return;
  const std::string& out = outcome.standardOutput;
  const std::size_t report = out.find("Runtime error ");
  bool ordinary = false;
  for (const int code : codes) ordinary = ordinary || outcome.exitCode == code;
  if (ordinary) {
    FUZZ_CHECK(
        report == std::string::npos && !outcome.runtimeError,
        "exit code " + std::to_string(outcome.exitCode) + " after a run-time error report: " + out);
    return;
  }
  FUZZ_CHECK(runtimeErrors && outcome.runtimeError,
             "exit code " + std::to_string(outcome.exitCode) +
                 " is not allowed or not the run time's stop; standard output: " + out);
  // The trailing " at " makes the whole number match: exit code 20 does not accept a report of
  // error 200.
  const std::string expected = "Runtime error " + std::to_string(outcome.exitCode) + " at ";
  FUZZ_CHECK(report != std::string::npos && out.compare(report, expected.size(), expected) == 0 &&
                 out.size() >= 2 && out.compare(out.size() - 2, 2, ".\n") == 0,
             "exit code " + std::to_string(outcome.exitCode) + " without its report: " + out);
}

FreshPc::FreshPc(std::vector<std::uint8_t> keys, pc::Adapter adapter)
    : frontEnd_(std::make_unique<frontend::HeadlessFrontEnd>(std::move(keys))) {
  pc::SetWorkingDirectory(WorkFolder());
  windows::ResetMachine();
  tutor::ResetTutorState();
  setup::ResetSetupState();
  pc::SetFixedDate(pc::SystemDateValue{2026, 3, 1, 0});
  frontEnd_->SetAdapter(adapter);
  // The hook captures `this`, so the object must stay where it is; the public onWait is looked up
  // at each wait and may be set after construction.
  frontEnd_->onWait = [this](const frontend::HeadlessFrontEnd::Event& event) {
    CheckMachineInvariants();
    if (onWait) onWait(event);
  };
  pc::AttachFrontEnd(frontEnd_.get());
}

FreshPc::~FreshPc() {
  // Detached before the member is destroyed, since the platform layer was given only a raw
  // pointer.
  pc::AttachFrontEnd(nullptr);
  windows::ResetMachine();
}

Outcome FreshPc::Run(const std::function<void()>& program) {
  Outcome outcome;
  try {
    const windows::ProgramOutcome run =
        windows::RunProgram(*frontEnd_, program, windows::Machine::kAsPrepared);
    outcome.ended = run.ended;
    outcome.exitCode = run.exitCode;
    outcome.runtimeError = run.runtimeError;
  } catch (const frontend::KeysExhausted&) {
    outcome.keysExhausted = true;
  }
  // Reached after a normal end and after exhausted keys alike; in the latter case `ended` stays
  // false and the exit code -1.
  outcome.standardOutput = pc::TakeStandardOutput();
  return outcome;
}

}  // namespace fuzzing
