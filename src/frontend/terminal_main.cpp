/*
 * Runs one program with the terminal front end attached and turns its end into an exit code,
 * closing and detaching the front end before the output is printed.
 */
#include "frontend/terminal_main.h"

#include <cstdio>
#include <string>

#include "frontend/terminal_frontend.h"
#include "platform/frontend.h"
#include "platform/runtime.h"

namespace frontend {

int RunInTerminal(void (*program)()) {
  std::string error;
  auto terminal = pc::TerminalFrontEnd::Open(&error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  pc::ResetPlatform();
  pc::AttachFrontEnd(terminal.get());
  // Stays 0 when the program returns without throwing ProgramEnd.
  int code = 0;
  try {
    program();
  } catch (const pc::ProgramEnd& end) {
    code = end.exitCode;
  }
  terminal->Close();
  pc::AttachFrontEnd(nullptr);
  const std::string output = pc::TakeStandardOutput();
  std::fputs(output.c_str(), stdout);
  std::fflush(stdout);
  return code;
}

}  // namespace frontend
