// The tutor's entry point: start-up, then one problem per pass until the student has finished.
#pragma once

#include "tutor/practice/practice.h"

namespace tutor {

// What a run of the tutor keeps from one problem to the next besides the globals the Parts name
// (the problem record, the key cell, the screen number, the missing-file flag, the reference
// file, the graphs' labels): how the run was asked for, and the session of practice questions.
// The loop runs on it and hands each screen the part it works on; what one screen works on
// alone (the pad's cursor, a page of graphs) lives in that screen's call.
struct TutorSession {
  PracticeRequest request;
  practice::Session practice;
};

// Runs the tutor on the attached front end, on `session`, or on a fresh one. Returns only through
// pc::ProgramEnd (thrown), with the exit code of the end that was taken.
[[noreturn]] void RunTorva(TutorSession& session);
[[noreturn]] void RunTorva();

// Asks "Have you finished all your questions?"; true on Y, false on N or Enter.
bool AskFinished();

// Puts the globals the Parts name back to their state at program start, and empties the window
// stack (tests and fuzz runs; a run's own state is its TutorSession).
void ResetTutorState();

}  // namespace tutor
