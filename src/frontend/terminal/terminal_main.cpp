#include "frontend/terminal/terminal_main.h"

#include <cstdio>
#include <string>

#include "frontend/terminal/terminal_frontend.h"
#include "frontend/terminal/terminal_signals.h"
#include "platform/runtime.h"
#include "windows/run_program.h"

namespace frontend {

int RunInTerminal(const std::function<void()>& program) {
  std::string error;
  auto terminal = frontend::TerminalFrontEnd::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const windows::ProgramOutcome outcome = windows::RunProgram(*terminal, program);
  // A signal that came after the program's last wait still ends it by that signal: setup that
  // was told to end while it wrote its file does not report success.
  const int late = frontend::PendingTermination();
  terminal->Close();
  const std::string output = pc::TakeStandardOutput();
  std::fputs(output.c_str(), stdout);
  std::fflush(stdout);
  if (late != 0 && !(outcome.ended && outcome.exitCode != 0)) return 128 + late;
  return outcome.ended ? outcome.exitCode : 0;
}

}  // namespace frontend
