#include "tutor/practice/practice_record.h"

#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "tutor/practice/practice.h"
#include "tutor/practice/question_bank.h"

namespace tutor::practice {
namespace {

constexpr std::size_t kRecordLimit = 1 << 20;

std::string Csv(const std::string& field) {
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Two(int n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

}  // namespace

// Appends the question's line to the record, through the files layer (the file is replaced whole
// with the line added). A record that cannot be written is said so; the session goes on.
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
                           Csv(drawn.question->name) + "," + Csv(numbers) + "," + Csv(tries) + "," +
                           Csv(record.verdict);
  std::string before;
  if (const auto old = pc::ReadRegularFile(pc::ResolveFileName(kRecordFile), kRecordLimit)) {
    before = *old;
  }
  if (before.empty()) before = std::string(kRecordHeader) + "\r\n";
  if (before.size() >= 2 && before.substr(before.size() - 2) != "\r\n") before += "\r\n";
  pc::TextFile file;
  pc::SetIoChecking(false);
  pc::OpenForWriting(file, kRecordFile);
  pc::WriteText(file, before);
  pc::WriteText(file, line);
  pc::WriteLineEnd(file);
  pc::CloseFile(file);
  const int result = pc::IoResult();
  pc::SetIoChecking(true);
  if (result != 0) Tell(std::string("The record could not be written to ") + kRecordFile + ".");
}

}  // namespace tutor::practice
