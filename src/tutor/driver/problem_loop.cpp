/*
 * Drives the tutor's main loop: RunTorva prepares the windows and linked graphics, then repeats
 * RunOneProblem until the student has finished, and ends the program. A pass works one question,
 * taken from the practice session or brought by the student, through to its answers. The steps
 * pass results on through the shared problem record instead of return values, so their order
 * matters. What must outlast a pass travels in the TutorSession.
 */
#include "tutor/driver/problem_loop.h"

#include "platform/console.h"
#include "platform/runtime.h"
#include "tutor/core/problem.h"
#include "tutor/driver/graphics_registration.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/pad/working_pad.h"
#include "tutor/practice/practice.h"
#include "tutor/problem/given_values.h"
#include "tutor/problem/unknown_menu.h"
#include "tutor/reference/title_screens.h"
#include "tutor/solving/answers.h"
#include "tutor/solving/data_check.h"
#include "tutor/solving/equation_pick.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/reference_pages.h"
#include "tutor/ui/screen.h"
#include "tutor/ui/screen_config.h"
#include "windows/window_stack.h"

namespace tutor {

bool AskFinished() {
  const std::uint8_t key = AskInBottomBox(4, "Have you finished all your questions? [ ]");
  windows::CloseWindow();
  return key == 'Y';
}

namespace {

// The problem's steps from the unknown to the answers, as the student who brings a question
// works them.
void WorkOwnQuestion() {
  do {
    ChooseUnknown();
    FillVariables();
    AskGivenValues();
    CheckData();
  } while (!Problem().stepAccepted);
  // Reached only once the data is accepted; the loop below repeats the choice of equation alone,
  // so the given values are not asked for again.
  ShowEquationScreen();
  do {
    PickEquation();
    VerifyEquation();
  } while (!Problem().stepAccepted);
  windows::CloseWindow();
  WorkingPad();
  ShowAnswers();
}

void RunOneProblem(TutorSession& session, bool& finished) {
  practice::Session& practice = session.practice;
  ReadScreenConfig();
  ShowTitleBar();
  ShowIntroduction();
  if (!practice.active) {
    PracticeRequest& request = session.request;
    // A requested start skips the plan of action, since || stops at the first true operand. The
    // flag is then cleared so that later passes ask the student.
    const bool asked = request.start || ShowPlanOfAction();
    request.start = false;
    if (asked && !practice::BeginSession(practice, request)) ShowPlanOfAction();
  }
  if (practice.active) {
    practice::RunPracticeQuestion(practice, session.request);
  } else {
    WorkOwnQuestion();
  }
  const char equation = Problem().chosenEquation;
  // The equation is stored as a character, so it is compared with digits in quotes; screen number
  // 0 never gets graphs.
  if (ScreenNumber != 0 && (equation == '3' || equation == '4' || equation == '5')) {
    if (practice.active) {
      OfferGraphs(practice::GraphSteps(practice));
    } else {
      OfferGraphs();
    }
  }
  practice::FinishPracticeQuestion(practice);
  finished = AskFinished();
  if (finished && practice.active) practice::ShowTally(practice);
  windows::CloseWindow();
  windows::CloseWindow();
  windows::CloseWindow();
  SetBackground(colour::kBlack);
  pc::ClearWindow();
}

}  // namespace

void RunTorva(TutorSession& session) {
  // A practice question in hand keeps its line, and the session's tally shows.
  const ConfirmedExitStep leave([&session] { practice::LeaveSession(session.practice); });
  windows::InitWindows();
  RegisterLinkedGraphics();
  bool finished = false;
  while (!finished) RunOneProblem(session, finished);
  pc::EndProgram(0);
}

void RunTorva(const PracticeRequest& request) {
  // The session holds a copy of the request, so clearing its start flag leaves the caller's
  // request unchanged.
  TutorSession session{request, {}};
  RunTorva(session);
}

void ResetTutorState() {
  ResetProblemStateForNewRun();
  windows::InitWindows();
  lastKey = 0;
  filePresent = false;
  ScreenNumber = 0;
  ReferenceFile = pc::TextFile{};
  Labels() = GraphLabels{};
}

}  // namespace tutor
