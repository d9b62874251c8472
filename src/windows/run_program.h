// Starting and stopping a machine: the one way every front end (terminal, tests, fuzz targets,
// browser) runs a program on the emulated PC.
//
// It lives beside the window stack rather than in the platform because it empties the stack, and
// the stack is built on the platform (console, heap, video), never the other way round.
//
// The rule it keeps: the window stack's records point into the emulated heap (the saved cells of
// every open window are heap blocks). So the stack is emptied before the heap is reset, and again
// after, and nothing resets the heap on its own while a window may be open: a record left over
// from an earlier machine would point at a freed block, and closing its window would read it.
#pragma once

#include <functional>

#include "platform/frontend.h"

namespace windows {

// Puts the whole machine in its power-on state: the window stack emptied (its saved blocks
// freed), the PC reset (video, console, files, heap, date, graphics, standard output), the stack
// emptied once more with its video segment fixed from the reset video mode. The front end
// attachment is left as it is.
void ResetMachine();

// How a program run ended.
struct ProgramOutcome {
  bool ended = false;         // through the end path (pc::EndProgram or pc::RunError)
  int exitCode = -1;          // valid when ended
  bool runtimeError = false;  // ended by the run time's error stop, whose report is on standard
                              // output
};

// Whether RunProgram resets the machine first.
enum class Machine { kFresh, kAsPrepared };

// Runs `program` on `frontEnd`: resets the machine first (kFresh; kAsPrepared runs on the machine
// as the caller left it, for tests that set it up beforehand), attaches `frontEnd`, runs the
// program until it returns or ends, and puts back the attachment found on entry (also when any
// other exception escapes, which is passed on). The machine's state, standard output included,
// is left for the caller to read: the terminal writes standard output only once it has given the
// terminal back.
ProgramOutcome RunProgram(pc::FrontEnd& frontEnd, const std::function<void()>& program,
                          Machine machine = Machine::kFresh);

}  // namespace windows
