// Practice mode: the tutor poses a question of the bank ("TORVA.PRQ") with numbers drawn from a
// seed, leads the student through the problem loop's steps as usual, and checks each step where
// the loop hands over: the unknown chosen, each given entered, the equation, the answer. Each
// question worked appends a line to the record "PRACTICE.CSV"; the session ends with a tally.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tutor/core/graph_questions.h"
#include "tutor/core/practice_draw.h"
#include "tutor/core/question_bank.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/practice/practice_steps.h"

namespace tutor {

// How the run was asked for: practice from the start (torva --practice), with a seed for the
// numbers (--seed N) or one taken from the clock, and the student's name for the record (--name
// NAME, in code page 437; once asked, the answer stands for the rest of the run).
struct PracticeRequest {
  bool start = false;
  std::optional<std::uint64_t> seed;
  std::optional<std::string> name;
};

namespace practice {

inline constexpr const char* kBankFile = "TORVA.PRQ";
inline constexpr const char* kRecordFile = "PRACTICE.CSV";
// The name last given, offered to the next session.
inline constexpr const char* kNameFile = "STUDENT.TXT";

// The question in hand, from its draw to its record line: made afresh for each question and
// dropped once its line is written, so that nothing of it reaches the next.
struct QuestionInHand {
  Drawn drawn;
  QuestionRecord record;
  // The questions read off its graph, once its graphs are asked for, and the points the pages
  // draw for it.
  GraphReading reading;
  GraphPoints points;
};

// A session of practice questions, from the bank read to the tally; while it is active, every
// problem of the loop is a practice question. The problem loop keeps it and hands it down.
struct Session {
  bool active = false;
  Bank bank;
  std::optional<Rng> rng;
  std::vector<std::size_t> order;
  std::size_t next = 0;
  // Questions of the bank (by index) that gave no numbers: passed over for the rest of the
  // session.
  std::vector<bool> undrawable;
  std::uint64_t seed = 0;
  std::string name;  // the student's, on every line of the session
  bool nameAsked = false;
  int questions = 0;
  int rightFirstTime = 0;
  std::optional<QuestionInHand> inHand;
  // What the question finished last needed (empty before the first): every answer typed, the
  // hints, the questions read off the graph, the second tries and the verdict. It outlives the
  // session it was worked in.
  QuestionRecord last;
};

// Reads the bank and starts `session` (numbers drawn from the request's seed, or the clock's). A
// bank that is missing or damaged gets a message naming the file (and the line) and a key; the
// session then does not start (false), and the ordinary loop goes on.
bool BeginSession(Session& session, const PracticeRequest& request);

// One practice question in the introduction window, which is the current window: before the
// session's first question, the student's name asked (unless the request has it; once asked, it
// stands in the request for the rest of the run); the question shown, then the data loop, the
// equation, the pad and the answers as the problem loop runs them, each step checked; a question
// that needs two passes runs both. Returns with the values window open, as the problem loop's
// steps leave it.
void RunPracticeQuestion(Session& session, PracticeRequest& request);

// Once the student has asked for the graphs of the question in hand, before the first page:
// where the velocity of the motion crosses zero within its time, asks for that moment ("At what
// time does the velocity reach zero?") and, for a question with up positive thrown up, the
// greatest height, and judges each answer. Returns the points the pages draw: the student's
// beside the tutor's marks, and the moments P and Q that the questions after them ask about.
GraphPoints BeforeGraphPages(Session& session);

// Once the student has left the pages: the questions read off the graph, each judged and kept
// in the question's record; the pages' points are forgotten.
void AfterGraphPages(Session& session);

// The pages' steps of the question in hand, for OfferGraphs.
GraphExtras GraphSteps(Session& session);

// Counts the question in hand for the tally and adds its line to the record.
void FinishPracticeQuestion(Session& session);

// The tally in the bottom box ("5 questions, 4 right first time") and a key; ends the session
// (what the last question needed stays).
void ShowTally(Session& session);

// The student leaves the program with Esc: the question in hand, if any, gets its line (left with
// Esc), and a session that has had questions shows its tally.
void LeaveSession(Session& session);

// The tally's text.
std::string TallyText(int questions, int rightFirstTime);

}  // namespace practice
}  // namespace tutor
