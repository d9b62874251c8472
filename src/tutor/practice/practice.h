// Practice mode: the tutor poses a question of the bank ("TORVA.PRQ") with numbers drawn from a
// seed, leads the student through the problem loop's steps as usual, and checks each step where
// the loop hands over: the unknown chosen, each given entered, the equation, the answer. Each
// question worked appends a line to the record "PRACTICE.CSV"; the session ends with a tally.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
PracticeRequest& RequestedPractice();

namespace practice {

inline constexpr const char* kBankFile = "TORVA.PRQ";
inline constexpr const char* kRecordFile = "PRACTICE.CSV";
// The name last given, offered to the next session.
inline constexpr const char* kNameFile = "STUDENT.TXT";

// True while a practice session runs: every problem of the loop is then a practice question.
bool SessionActive();

// Reads the bank and starts a session. A bank that is missing or damaged gets a message naming
// the file (and the line) and a key; the session then does not start (false), and the ordinary
// loop goes on.
bool BeginSession();

// One practice question in the introduction window, which is the current window: before the
// session's first question, the student's name asked (unless the run has it); the question
// shown, then the data loop, the equation, the pad and the answers as the problem loop runs
// them, each step checked; a question that needs two passes runs both. Returns with the values
// window open, as the problem loop's steps leave it.
void RunPracticeQuestion();

// Once the student has asked for the graphs of the question in hand, before the first page:
// where the velocity of the motion crosses zero within its time, asks for that moment ("At what
// time does the velocity reach zero?") and, for a question with up positive thrown up, the
// greatest height, and judges each answer; the pages then draw the student's points beside the
// tutor's marks, and mark the moments P and Q that the questions after them ask about.
void BeforeGraphPages();

// Once the student has left the pages: the questions read off the graph, each judged and kept
// in the question's record; the pages' points are cleared.
void AfterGraphPages();

// Counts the question in hand for the tally and adds its line to the record.
void FinishPracticeQuestion();

// What the question finished last needed (empty before the first): every answer typed, the
// hints, the questions read off the graph, the second tries and the verdict.
const QuestionRecord& LastQuestionRecord();

// The tally in the bottom box ("5 questions, 4 right first time") and a key; ends the session.
void ShowTally();

// The student leaves the program with Esc: the question in hand, if any, gets its line (left with
// Esc), and a session that has had questions shows its tally.
void LeaveSession();

// The tally's text.
std::string TallyText(int questions, int rightFirstTime);

// Ends any session and forgets the request (a fresh run).
void ResetPracticeState();

}  // namespace practice
}  // namespace tutor
