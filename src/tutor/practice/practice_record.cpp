#include "tutor/practice/practice_record.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "tutor/core/question_bank.h"
#include "tutor/practice/practice.h"

namespace tutor::practice {

namespace {

std::string Two(int n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

RecordLine RecordLineOf(const Drawn& drawn, const QuestionRecord& record, std::string_view name,
                        std::uint64_t seed) {
  const pc::SystemDateValue date = pc::SystemDate();
  const pc::SystemTimeValue time = pc::SystemTime();
  RecordLine line;
  line.date = std::to_string(date.year) + "-" + Two(date.month) + "-" + Two(date.day) + " " +
              Two(time.hour) + ":" + Two(time.minute);
  line.question = drawn.question->name;
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (!drawn.givens[i].present) continue;
    if (!line.numbers.empty()) line.numbers += ' ';
    line.numbers += std::string(kBankLetters[i]) + "=" + drawn.givens[i].typed;
  }
  line.secondTries = record.secondTries;
  line.verdict = record.verdict;
  line.later = true;
  line.name = std::string(name);
  line.seed = std::to_string(seed);
  line.answers = record.answers;
  line.hints = record.hints;
  line.graphAnswers = record.graphAnswers;
  line.leftWithEsc = record.leftWithEsc;
  return line;
}

// Appends the question's line to the record, through the files layer: one whole line added at
// its end, the old lines never read nor changed (a record of the first records' columns gets
// lines of all the columns after its own). A record that cannot be written is said so; the
// session goes on.
void AppendRecord(const Drawn& drawn, const QuestionRecord& record, std::string_view name,
                  std::uint64_t seed) {
  const std::string line = FormatRecordLine(RecordLineOf(drawn, record, name, seed));
  const pc::FileProblem problem = pc::AppendLine(kRecordFile, line, kRecordHeader);
  if (problem != pc::FileProblem::kNone) Tell(RecordProblemText(problem));
}

std::string RecordProblemText(pc::FileProblem problem) {
  if (problem == pc::FileProblem::kDiskError)
    return std::string("The record could not be written to ") + kRecordFile +
           ", which is kept as it was.";
  return pc::DescribeFileProblem(kRecordFile, problem) + ": this question is not recorded in it.";
}

}  // namespace tutor::practice
