// The small windows on the bottom lines: the missing-file notice, the exit confirmation, and the
// box and yes/no question they share with the finish and graphs prompts.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tutor {

// Set by every ReportMissingFile: whether the file the caller just tried to open is there.
extern bool filePresent;

// Call right after opening a file for reading with I/O checking off. Reads (and clears) the
// pending I/O result; when the open failed, shows "'NAME'  NOT PRESENT!!" and either ends the
// program (stopIfMissing 'Y') or waits for one key. Returns filePresent.
bool ReportMissingFile(std::string_view displayName, char stopIfMissing);

// Asks "Are you sure you want to exit?"; ends the program on Y (after the step of the innermost
// ConfirmedExitStep living, if any), returns on Enter.
void ConfirmExit();

// What a confirmed exit does besides ending the program, for as long as this object lives:
// `step` runs once the box has closed, before the three windows of the problem below it close
// (the practice records the question in hand there and shows its tally). The innermost one
// living serves.
class ConfirmedExitStep {
 public:
  explicit ConfirmedExitStep(std::function<void()> step);
  ~ConfirmedExitStep();
  ConfirmedExitStep(const ConfirmedExitStep&) = delete;
  ConfirmedExitStep& operator=(const ConfirmedExitStep&) = delete;

  static void RunInnermost();

 private:
  std::function<void()> step_;
  ConfirmedExitStep* outer_;
};

// Opens the box on the bottom lines, (15, 23) to (64, 25), white on black: one row of 48 columns
// inside. The notice, both yes/no questions and the graphs prompt use it.
void OpenBottomBox();

// Opens the bottom box with `question`, which ends in "[ ]", at `column`; shows the default N in
// red between the brackets and reads keys without echo, upper-cased, until Y, N or Enter. Returns
// that key with the box still open.
std::uint8_t AskInBottomBox(int column, std::string_view question);

}  // namespace tutor
