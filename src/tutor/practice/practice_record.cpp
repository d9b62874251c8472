#include "tutor/practice/practice_record.h"

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/files.h"
#include "tutor/practice/practice.h"
#include "tutor/practice/question_bank.h"

namespace tutor::practice {

std::string CsvField(std::string_view field) {
  // A spreadsheet takes a field that begins with one of these for a formula (or, after a tab or
  // CR, may strip them and find one): a quote mark in front makes it text, shown as it is.
  const bool formula =
      !field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string_view::npos;
  if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(field);
  std::string out = formula ? "\"'" : "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

namespace {

std::string Two(int n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

// Appends the question's line to the record, through the files layer: one whole line added at
// its end, the old lines never read nor changed. A record that cannot be written is said so;
// the session goes on.
void AppendRecord(const Drawn& drawn, const QuestionRecord& record) {
  const pc::SystemDateValue date = pc::SystemDate();
  const pc::SystemTimeValue time = pc::SystemTime();
  std::string numbers;
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (!drawn.givens[i].present) continue;
    if (!numbers.empty()) numbers += ' ';
    numbers += std::string(kBankLetters[i]) + "=" + drawn.givens[i].typed;
  }
  std::string tries;
  for (const std::string& step : record.secondTries) tries += (tries.empty() ? "" : "; ") + step;
  const std::string line = std::to_string(date.year) + "-" + Two(date.month) + "-" + Two(date.day) +
                           " " + Two(time.hour) + ":" + Two(time.minute) + "," +
                           CsvField(drawn.question->name) + "," + CsvField(numbers) + "," +
                           CsvField(tries) + "," + CsvField(record.verdict);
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
