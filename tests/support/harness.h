// Test support: key scripts, a headless run of a program, screen inspection and scratch folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"
#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace testing_support {

// A key script from a compact text: tokens separated by blanks. A token in double quotes is
// typed character by character ("12.5"); a bare name is one key: Enter, Esc, Space, Bksp, Tab,
// F1..F12, ShiftF1..ShiftF10, CtrlF1..CtrlF10, AltF1..AltF10, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, CtrlA..CtrlZ; a single character stands for itself (Y, n, 3); a token of
// the form 0x3B is that one code.
std::vector<std::uint8_t> Keys(std::string_view script);

// The codes of one named key (the same names as above).
std::vector<std::uint8_t> Key(std::string_view name);

// A given as the student types it.
struct TypedGiven {
  tutor::Quantity quantity;
  const char* typed;
};

// The key script of a problem from the title screen to the working pad's Esc: the unknown's
// menu, the display (`decimals` places; 0: the exponential display), the givens in quantity
// order (Y and the text typed, or N for one not given), the equation picked ('1' to '5').
std::string ProblemKeys(tutor::Quantity unknown, int decimals, std::span<const TypedGiven> givens,
                        char equation);

// The text of screen row `row` (1 to 25), columns `from` to `to`, as UTF-8.
std::string RowText(int row, int from = 1, int to = 80);
// The raw code page 437 bytes of a row's range.
std::string RowBytes(int row, int from = 1, int to = 80);
// The whole screen as 25 numbered lines of UTF-8, for failure messages.
std::string ScreenDump();
// True when the text (code page 437 bytes) stands on screen row `row` starting at `column`.
bool TextAt(int column, int row, std::string_view cp437);
// Searches the whole screen for the text; returns (column, row) of its first appearance.
std::optional<std::pair<int, int>> FindText(std::string_view cp437);

// Fills every cell of the screen with FilledChar and FilledAttribute: no cell is a blank and none
// lies on black, and neighbouring cells differ, so that a cell a window fails to restore or to
// clear shows.
void FillScreen();
std::uint8_t FilledChar(int column, int row);
std::uint8_t FilledAttribute(int column, int row);

// The value of a number as the student would type it; the test fails when ParseNumber refuses it.
tutor::Real6 Number(std::string_view typed);

// The outcome of a headless run.
struct RunResult {
  bool ended = false;          // the program ended through its end path
  int exitCode = -1;           // valid when ended
  bool runtimeError = false;   // ended by the run time's error stop
  bool keysExhausted = false;  // the run asked for more keys than the script had
};

// A fresh emulated PC (windows::ResetMachine) with a headless front end attached; detached and
// reset when destroyed. Tests prepare the machine between construction and Run.
class HeadlessPc {
 public:
  explicit HeadlessPc(std::vector<std::uint8_t> keys = {});
  ~HeadlessPc();
  HeadlessPc(const HeadlessPc&) = delete;
  HeadlessPc& operator=(const HeadlessPc&) = delete;

  frontend::HeadlessFrontEnd& FrontEnd() { return *frontEnd_; }
  // Runs `program` (windows::RunProgram on the machine as prepared) until it returns, ends, or
  // runs out of keys.
  RunResult Run(const std::function<void()>& program);

 private:
  std::unique_ptr<frontend::HeadlessFrontEnd> frontEnd_;
};

// A scratch folder, removed when destroyed; the file layer resolves names in it meanwhile.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, std::string_view bytes) const;
  std::optional<std::string> Read(const std::string& name) const;
  // Copies the reference files of data/ into the folder.
  void CopyReferenceFiles() const;

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
