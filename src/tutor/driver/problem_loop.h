// The tutor's entry point: start-up, then one problem per pass until the student has finished.
#pragma once

namespace tutor {

// Runs the tutor on the attached front end. Returns only through pc::ProgramEnd (thrown), with
// the exit code of the end that was taken.
[[noreturn]] void RunTorva();

// Asks "Have you finished all your questions?"; true on Y, false on N or Enter.
bool AskFinished();

// Puts every global of the tutor back to its state at program start (tests and fuzz runs).
void ResetTutorState();

}  // namespace tutor
