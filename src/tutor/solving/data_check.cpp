/*
 * Connects the core check of the given data to the screen. CheckData passes the shared problem
 * record and two window callbacks to the core; RejectData sends a refusal through the same
 * callbacks, so both routes show the same rejection window.
 */
#include "tutor/solving/data_check.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tutor/core/data_sufficiency.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {
namespace {

void ShowRejectionWindow(const Refusal& refusal) {
  const std::vector<std::string> lines = RefusalLines(refusal);
  // The bottom edge stays on row 24 and the window grows upwards: two lines give top 21, with rows
  // 22 and 23 for text.
  const int top = 23 - static_cast<int>(lines.size());
  OpenFramedWindow(5, top, 75, 24, colour::kBlack);
  pc::SetTextColour(colour::kYellow);
  pc::Tone(100);
  pc::Delay(250);
  pc::Silence();
  for (std::size_t i = 0; i < lines.size(); ++i) WriteAt(1, static_cast<int>(i) + 1, lines[i]);
  AwaitAnswer();
  windows::CloseWindow();
  // This second close removes the values window, which must therefore lie directly beneath this
  // one.
  windows::CloseWindow();
}

}  // namespace

void WarnInconsistent(const Disagreement& disagreement) {
  OpenFramedWindow(10, 20, 70, 24, colour::kBlack);
  pc::SetTextColour(colour::kYellow);
  pc::Tone(100);
  pc::Delay(10);
  pc::Silence();
  WriteAt(1, 1, "  The data you have entered MIGHT not be consistant....");
  WriteAt(1, 2, DisagreementLine(disagreement));
  WriteAt(16, 3, colour::kLightBlue, "Press SPACEBAR to proceed....");
  AwaitSpaceKey();
  windows::CloseWindow();
}

const CheckEffects& ScreenEffects() {
  static const CheckEffects effects{WarnInconsistent, ShowRejectionWindow};
  return effects;
}

void RejectData(const Refusal& refusal) {
  Refuse(Problem(), ScreenEffects(), refusal);
}

void RejectData() {
  RejectData(Refusal{});
}

void CheckData() {
  CheckData(Problem(), ScreenEffects());
}

}  // namespace tutor
