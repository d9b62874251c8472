/*
 * Runs practice questions around the problem loop, with all state in the Session the caller passes
 * in. BeginSession loads the bank and seeds the generator; RunPracticeQuestion then draws a
 * question, puts it in `inHand` and takes it through its one or two passes. The graph steps work
 * on that same question, and FinishPracticeQuestion moves its record to `last`, counts it and
 * appends its line. Outside an active session with a question in hand, the graph steps and the
 * finish do nothing, so the loop may call them for ordinary problems too.
 */
#include "tutor/practice/practice.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "tutor/core/graph_questions.h"
#include "tutor/core/practice_draw.h"
#include "tutor/core/problem.h"
#include "tutor/core/question_bank.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/practice/practice_name.h"
#include "tutor/practice/practice_record.h"
#include "tutor/practice/practice_steps.h"
#include "tutor/practice/practice_verdict.h"
#include "tutor/problem/given_values.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor {

namespace practice {
namespace {

// The largest bank read: some thousands of questions.
constexpr std::size_t kBankLimit = 1 << 20;

// A session that starts afresh, keeping what the last question needed.
void Restart(Session& s) {
  // Moved out first, because assigning a fresh Session overwrites every field, `last` included.
  QuestionRecord last = std::move(s.last);
  s = Session{};
  s.last = std::move(last);
}

}  // namespace

GraphPoints BeforeGraphPages(Session& s) {
  if (!s.active || !s.inHand) return {};
  QuestionInHand& q = *s.inHand;
  // The predictions are asked before the reading questions are made; their answers become the
  // first part of the points, and the marks start empty.
  q.points = {AskPredictionsFor(q.record, q.drawn.question->positive), {}};
  q.reading = ReadingQuestions(Problem());
  // Each mark of the reading becomes a point on the velocity graph, so that the pages show the
  // moments AfterGraphPages asks about.
  for (const GraphMark& m : q.reading.marks) {
    q.points.marked.push_back({GraphQuantity::kVelocity, m.time, m.value, m.text});
  }
  return q.points;
}

void AfterGraphPages(Session& s) {
  if (!s.active || !s.inHand) return;
  QuestionInHand& q = *s.inHand;
  AskGraphQuestions(q.reading, q.record, q.points);
  q.points = {};
  q.reading = {};
}

// Both steps hold `session` by reference, so it must outlive the GraphExtras returned.
GraphExtras GraphSteps(Session& session) {
  return {[&session] { return BeforeGraphPages(session); },
          [&session] { AfterGraphPages(session); }};
}

bool BeginSession(Session& s, const PracticeRequest& request) {
  Restart(s);
  const pc::WholeFile file = pc::ReadWholeFile(pc::ResolveFileName(kBankFile), kBankLimit);
  std::string fault;
  if (file.problem == pc::FileProblem::kTooLarge) {
    fault = std::string(kBankFile) + " is over the 1 MiB a bank may hold: no practice questions.";
  } else if (file.problem != pc::FileProblem::kNone) {
    fault = pc::DescribeFileProblem(kBankFile, file.problem, file.throughLink) +
            ": no practice questions.";
  } else {
    s.bank = ParseBank(file.bytes);
    if (!s.bank.error.empty()) fault = std::string(kBankFile) + ", " + s.bank.error;
  }
  // Any fault ends in a second Restart: a bank that failed to parse has already been stored in the
  // session and must not stay there.
  if (!fault.empty()) {
    Tell(fault);
    Restart(s);
    return false;
  }
  // One flag for each question, under the same index as in the bank.
  s.undrawable.assign(s.bank.questions.size(), false);
  const std::uint64_t seed =
      request.seed
          ? *request.seed
          : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  s.seed = seed;
  // The generator supplies both the question order and the numbers, so the same seed with the same
  // bank repeats the session's draws.
  s.rng.emplace(seed);
  s.active = true;
  return true;
}

void RunPracticeQuestion(Session& s, PracticeRequest& request) {
  std::optional<Drawn> drawn;
  // A question whose ranges give no numbers the solver answers (or its rules keep) is passed
  // over, and named.
  const Question* firstFailed = nullptr;
  DrawFault firstFault = DrawFault::kNone;
  std::size_t failed = 0;
  // Never stops a draw: it only lets a front end, if there is one, know that work is going on.
  const auto stopAsked = [] {
    if (pc::HasFrontEnd()) pc::CurrentFrontEnd().Busy();
    return false;
  };
  for (std::size_t tries = 0; !drawn && tries < s.bank.questions.size(); ++tries) {
    // An order that is used up is shuffled anew, so a session can go on past the number of
    // questions in the bank.
    if (s.next >= s.order.size()) {
      s.order = SessionOrder(s.bank.questions.size(), *s.rng);
      s.next = 0;
    }
    const std::size_t index = s.order[s.next++];
    if (s.undrawable[index]) continue;
    DrawFault fault = DrawFault::kNone;
    drawn = Draw(s.bank.questions[index], *s.rng, stopAsked, &fault);
    if (drawn) break;
    s.undrawable[index] = true;
    // Only the first failure is named, and the others are passed on as a count: three failures
    // give the first question and 2 more.
    if (failed++ == 0) {
      firstFailed = &s.bank.questions[index];
      firstFault = fault;
    }
  }
  if (firstFailed != nullptr) {
    Tell(std::string(kBankFile) + ", " +
         UndrawableText(*firstFailed, firstFault == DrawFault::kNotKept, failed - 1, !drawn));
  }
  if (!drawn) {
    s.active = false;
    FillVariables();  // the values window the problem loop closes
    return;
  }
  if (!s.nameAsked) {
    s.nameAsked = true;
    // A reference into the request, so the answer typed here is still there when a later session
    // starts with `nameAsked` false again.
    std::optional<std::string>& name = request.name;
    if (!name) name = AskName(KeptName());
    s.name = TidyName(*name);
    KeepName(s.name);
  }
  ShowQuestion(*drawn);
  s.inHand = QuestionInHand{*drawn, {}, {}, {}};
  // Refers to the record inside the session, not a copy, so LeaveSession finds it there if the
  // student leaves midway. `inHand` must not be reset while the passes run.
  QuestionRecord& record = s.inHand->record;
  const std::vector<Route> routes = Routes(*drawn);
  std::optional<Route> found;
  for (std::size_t pass = 0; pass < drawn->passes.size(); ++pass) {
    // Reached only with two passes, so `found` was set at the end of the first.
    if (pass == 1) {
      windows::CloseWindow();  // the first pass's values window
      ResetProblem();
      Problem().halfUnits = {};
      Tell("Now use " + TheName(found->first) + " you found to find " +
           TheName(drawn->question->asked) + ".");
    }
    const Quantity worked = RunPass(*drawn, pass, routes, found ? &*found : nullptr, record);
    // The student may have worked out a different first quantity from the one the draw planned.
    // The route that starts with it is followed; if none does, the first route is, so a question
    // of two passes needs at least one route.
    if (pass == 0 && drawn->passes.size() == 2) {
      const auto route = std::find_if(routes.begin(), routes.end(),
                                      [worked](const Route& r) { return r.first == worked; });
      found = route != routes.end() ? *route : routes.front();
    }
  }
}

void FinishPracticeQuestion(Session& s) {
  if (!s.active || !s.inHand) return;
  // Taken from the session first: a message about the record waits for a key, and Esc there
  // leaves the program, which must not record the question twice.
  const QuestionRecord record = s.inHand->record;
  const Drawn drawn = s.inHand->drawn;
  s.inHand.reset();
  s.last = record;
  ++s.questions;
  // Right first time means a right verdict with no second try; hints taken do not count against
  // it.
  if (record.right && record.secondTries.empty()) ++s.rightFirstTime;
  AppendRecord(drawn, record, s.name, s.seed);
}

void LeaveSession(Session& s) {
  if (!s.active) return;
  // Set before FinishPracticeQuestion, which copies the record. That call also counts the
  // question, so leaving during the very first one still shows a tally of 1 question.
  if (s.inHand) s.inHand->record.leftWithEsc = true;
  FinishPracticeQuestion(s);
  if (s.active && s.questions > 0) ShowTally(s);
}

std::string TallyText(int questions, int rightFirstTime) {
  return std::to_string(questions) + (questions == 1 ? " question, " : " questions, ") +
         std::to_string(rightFirstTime) + " right first time";
}

void ShowTally(Session& s) {
  OpenBottomBox();
  WriteAt(2, 1, colour::kYellow, TallyText(s.questions, s.rightFirstTime));
  pc::ReadKey();
  windows::CloseWindow();
  // Comes last, since it sets to zero the counts the text is made from.
  Restart(s);
}

}  // namespace practice
}  // namespace tutor
