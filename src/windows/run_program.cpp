/*
 * Runs a program against a given front end and turns the way it ended into a value. RunProgram
 * catches only the exception that signals a stop of the program; any other unwinds through the
 * scoped attachment, which puts the earlier front end back on its way out.
 */
#include "windows/run_program.h"

#include "platform/runtime.h"
#include "windows/window_stack.h"

namespace windows {
namespace {

// Attaches a front end for as long as it lives, then puts back the one attached before.
class Attachment {
 public:
  // The current front end is a reference, so having none must be asked for separately and is kept
  // as nullptr.
  explicit Attachment(pc::FrontEnd& frontEnd)
      : previous_(pc::HasFrontEnd() ? &pc::CurrentFrontEnd() : nullptr) {
    pc::AttachFrontEnd(&frontEnd);
  }
  ~Attachment() { pc::AttachFrontEnd(previous_); }
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

 private:
  pc::FrontEnd* previous_;
};

}  // namespace

void ResetMachine() {
  InitWindows();
  pc::ResetPlatform();
  // The video segment is read from the current mode, so it has to be fixed again once the reset
  // has set that mode.
  InitWindows();
}

ProgramOutcome RunProgram(pc::FrontEnd& frontEnd, const std::function<void()>& program,
                          Machine machine) {
  if (machine == Machine::kFresh) ResetMachine();
  const Attachment attachment(frontEnd);
  // A program that simply returns leaves the defaults: ended false and exit code -1.
  ProgramOutcome outcome;
  try {
    program();
  } catch (const pc::ProgramEnd& end) {
    outcome.ended = true;
    outcome.exitCode = end.exitCode;
    outcome.runtimeError = end.runtimeError;
  }
  return outcome;
}

}  // namespace windows
