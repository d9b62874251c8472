// The tutor's entry point: start-up, then one problem per pass until the student has finished.
#pragma once

#include "tutor/practice/practice.h"

namespace tutor {

// What a run of the tutor keeps from one problem to the next, besides the problem record, the
// key cell, the screen number, the missing-file flag, the reference file and the graphs' labels:
// how the run was asked for, and the session of practice questions. The loop makes one for each
// run and hands each step the part it works on; what one screen works on alone (the pad's
// cursor, a page of graphs, the answer's column) lives in that screen's call.
struct TutorSession {
  PracticeRequest request;
  practice::Session practice;
};

// Runs the tutor on the attached front end, on a session of its own made from `request`.
// Returns only through pc::ProgramEnd (thrown), with the exit code of the end that was taken.
[[noreturn]] void RunTorva(const PracticeRequest& request = {});

// The same on `session`, which the caller keeps (to read what the run left in it).
[[noreturn]] void RunTorva(TutorSession& session);

// Asks "Have you finished all your questions?"; true on Y, false on N or Enter.
bool AskFinished();

// Puts the tutor's globals (the problem record, the key cell, the screen number, the
// missing-file flag, the reference file, the graphs' labels) back to their state at program
// start, and empties the window stack: for tests and fuzz runs, which run the tutor many times in
// one process. Everything else a run keeps is in its TutorSession.
void ResetTutorState();

}  // namespace tutor
