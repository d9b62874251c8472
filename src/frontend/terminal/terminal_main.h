// The entry point shared by both programs: the emulated PC started on the terminal front end,
// the program run until it ends, the terminal given back, then the program's standard output.
#pragma once

#include <functional>

namespace frontend {

// Runs `program` (which ends by throwing ProgramEnd) in the terminal and returns the exit
// code for main. When the terminal cannot be used, says why on standard error and returns 1.
int RunInTerminal(const std::function<void()>& program);

}  // namespace frontend
