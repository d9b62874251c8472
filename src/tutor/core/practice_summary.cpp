/*
 * Turns the bytes of practice records into counts per student, per question and overall, and
 * writes those as an aligned table, as CSV or as messages. Summarize settles each record's
 * encoding, cuts it into lines, parses them and adds every question's line to three tallies: its
 * student's, its question's and the one for all. A tally collects its slips in a map until
 * Finished sorts and shortens them into the row that the output functions read. Text is UTF-8 from
 * ToUtf8 onwards, and Shown cleans it just before it is written.
 */
#include "tutor/core/practice_summary.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/ascii.h"
#include "text/cp437.h"
#include "tutor/core/record_format.h"

namespace tutor::practice {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A record's lines, at CR LF, CR or LF; 1Ah ends the text, as in the tutor's own files.
std::vector<std::string_view> Lines(std::string_view bytes) {
  // Without a 1Ah, find gives npos and substr keeps the whole text.
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
    lines.push_back(bytes.substr(at, end - at));
    // Text that ends without a line end still gives its last line, while a line end at the very
    // end adds no empty line after it.
    if (end == bytes.size()) break;
    at = end + 1;
    // CR LF is taken as one line end; taken as two, it would add an empty line each time and put
    // the line numbers of the passed-over messages out.
    if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
  }
  return lines;
}

// Whether the record's text is UTF-8 rather than the tutor's code page 437: it says so with the
// byte-order mark, or is UTF-8 throughout with some character past ASCII.
bool IsUtf8(std::string_view bytes) {
  if (bytes.starts_with(kUtf8Mark)) return true;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<std::uint8_t>(c) < 0x80; });
  // Pure ASCII is not evidence of UTF-8, so it counts as code page 437, and a single malformed
  // sequence anywhere makes the whole record code page 437.
  return !ascii && text::DecodeUtf8(bytes).has_value();
}

// A name as one counts it: blanks at the ends and within it as one, letters of any case alike.
std::string NameKey(std::string_view name) {
  // The result is a key for the maps and is not shown: "  Ann   LEE " gives "ann lee". Only A to Z
  // are lowered; bytes past ASCII go through unchanged, which keeps UTF-8 sequences whole.
  std::string key;
  for (const char c : name) {
    if (c == ' ' || c == '\t') {
      if (!key.empty() && key.back() != ' ') key += ' ';
    } else {
      key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  // Runs of blanks were already reduced to one, so at most one is left to remove here.
  if (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

// A row still being counted. Its own list of slips stays empty until Finished fills it from the
// map, whose order by text later settles ties.
struct Tally {
  SummaryRow row;
  std::map<std::string, int> slips;
};

// Adds one question's line to a tally. A line raises worked by one but may add several slips, from
// its verdict, its second tries and its graph answers, so slip counts can exceed the questions
// worked.
void Count(Tally& tally, const RecordLine& line) {
  SummaryRow& row = tally.row;
  ++row.worked;
  row.rightFirstTime += RightFirstTime(line) ? 1 : 0;
  row.hints += line.hints;
  row.leftWithEsc += line.leftWithEsc ? 1 : 0;
  if (!line.verdict.empty() && line.verdict != "right") ++tally.slips[line.verdict];
  for (const std::string& step : line.secondTries) ++tally.slips[step];
  for (const std::string& read : line.graphAnswers) {
    if (!read.ends_with("=right")) ++tally.slips[read];
  }
}

SummaryRow Finished(Tally tally) {
  std::vector<SlipCount> slips;
  for (const auto& [slip, count] : tally.slips) slips.push_back({slip, count});
  // The sort must be stable: the slips arrive in the map's order, so equal counts stay ordered by
  // text. Counts of a 1, b 3, c 1 and d 2 come out as b, d, a, with c cut off.
  std::stable_sort(slips.begin(), slips.end(),
                   [](const SlipCount& a, const SlipCount& b) { return a.count > b.count; });
  if (slips.size() > kSlipsShown) slips.resize(kSlipsShown);
  tally.row.slips = std::move(slips);
  return std::move(tally.row);
}

// The record's texts of a line as UTF-8.
void ToUtf8(RecordLine& line, bool utf8) {
  // Has to run before any key is made from the line, so that a name written in code page 437 in
  // one record and in UTF-8 in another lands in the same tally.
  const auto convert = [utf8](std::string& text) {
    if (!utf8) text = text::Cp437ToUtf8(text);
  };
  for (std::string* text : {&line.question, &line.name, &line.verdict}) convert(*text);
  for (std::vector<std::string>* list : {&line.secondTries, &line.graphAnswers}) {
    for (std::string& text : *list) convert(text);
  }
}

// A text as a table shows it: control characters (C0, DEL, C1) and what is not UTF-8 as "?".
std::u32string Shown(std::string_view text) {
  // Decoded to one element per character, so that size() can serve for column widths, which bytes
  // of UTF-8 could not. Text that does not decode becomes one "?" per byte.
  std::optional<std::u32string> chars = text::DecodeUtf8(text);
  if (!chars) return std::u32string(text.size(), U'?');
  for (char32_t& ch : *chars) {
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) ch = U'?';
  }
  return *chars;
}

std::string Utf8(const std::u32string& chars) {
  std::string out;
  for (const char32_t ch : chars) text::AppendUtf8(out, ch);
  return out;
}

std::string SlipsText(const std::vector<SlipCount>& slips) {
  std::string out;
  for (const SlipCount& slip : slips) {
    if (!out.empty()) out += "; ";
    out += slip.slip + " (" + std::to_string(slip.count) + ")";
  }
  return out;
}

// The counts in AppendTable must stand in this same order; each heading's length is also the width
// of its column.
constexpr const char* kCountHeadings[] = {"Worked", "Right first time", "Hints", "Left with Esc"};

// One table: its heading row and rows, the name column as wide as its widest entry, each count
// right under the end of its heading, the slips last.
void AppendTable(std::string& out, const char* heading,
                 const std::vector<const SummaryRow*>& rows) {
  std::size_t nameWidth = std::string_view(heading).size();
  for (const SummaryRow* row : rows) nameWidth = std::max(nameWidth, Shown(row->name).size());
  const auto cell = [](std::u32string text, std::size_t width, bool right) {
    // The comparison guards the unsigned subtraction: text wider than its column gets no padding
    // and is written whole, pushing the rest of its row to the right.
    const std::u32string pad(width > text.size() ? width - text.size() : 0, U' ');
    return right ? pad + text : text + pad;
  };
  std::u32string line = cell(Shown(heading), nameWidth, false);
  for (const char* count : kCountHeadings) line += U"  " + Shown(count);
  out += Utf8(line) + "  Commonest slips\n";
  for (const SummaryRow* row : rows) {
    line = cell(Shown(row->name), nameWidth, false);
    const int counts[] = {row->worked, row->rightFirstTime, row->hints, row->leftWithEsc};
    for (std::size_t i = 0; i < std::size(counts); ++i) {
      line += U"  " + cell(Shown(std::to_string(counts[i])),
                           std::string_view(kCountHeadings[i]).size(), true);
    }
    const std::u32string slips = Shown(SlipsText(row->slips));
    if (!slips.empty()) line += U"  " + slips;
    out += Utf8(line) + "\n";
  }
}

}  // namespace

Summary Summarize(const std::vector<RecordText>& records) {
  // Keyed so that the map's order is the tables' order: named students by name, then those
  // without one by their record.
  std::map<std::pair<int, std::string>, Tally> students;
  std::map<std::string, Tally> questions;
  Tally all;
  Summary summary;
  for (const RecordText& record : records) {
    const bool utf8 = IsUtf8(record.bytes);
    std::string_view bytes = record.bytes;
    // The mark has to go before the lines are cut, or it would be parsed as part of the first one.
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    const std::vector<std::string_view> lines = Lines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ParsedLine parsed = ParseRecordLine(lines[i]);
      // Lines are numbered from 1, and blank and header lines count too, so the number matches the
      // place in the record.
      if (parsed.kind == LineKind::kDamaged) summary.passedOver.push_back({record.label, i + 1});
      if (parsed.kind != LineKind::kRecord) continue;
      RecordLine& line = parsed.record;
      ToUtf8(line, utf8);
      const std::string name(text::Trim(line.name));
      const bool named = !NameKey(name).empty();
      // The 0 or 1 in the key sorts named students first and also keeps a student whose name
      // equals a record's label apart from that record's nameless lines.
      Tally& student =
          students[named ? std::make_pair(0, NameKey(name)) : std::make_pair(1, record.label)];
      // A count of 0 means the tally was just created, so the first spelling met is the one shown.
      // This must come before Count, which raises worked.
      if (student.row.worked == 0)
        student.row.name = named ? name : "(no name: " + record.label + ")";
      Tally& question = questions[NameKey(line.question)];
      if (question.row.worked == 0) question.row.name = text::Trim(line.question);
      Count(student, line);
      Count(question, line);
      Count(all, line);
    }
  }
  for (auto& [key, tally] : students) summary.students.push_back(Finished(std::move(tally)));
  for (auto& [key, tally] : questions) summary.questions.push_back(Finished(std::move(tally)));
  all.row.name = "All";
  summary.all = Finished(std::move(all));
  return summary;
}

// The rows are gathered as pointers into the summary, so nothing is copied. The row for all closes
// the students' table and is not repeated under the questions.
std::string SummaryTable(const Summary& summary) {
  if (summary.all.worked == 0) return "No line of a practice record was read.\n";
  std::string out;
  std::vector<const SummaryRow*> rows;
  for (const SummaryRow& row : summary.students) rows.push_back(&row);
  rows.push_back(&summary.all);
  AppendTable(out, "Student", rows);
  out += "\n";
  rows.clear();
  for (const SummaryRow& row : summary.questions) rows.push_back(&row);
  AppendTable(out, "Question", rows);
  return out;
}

std::string SummaryCsv(const Summary& summary) {
  std::string out = "table,name,worked,right first time,hints,left with Esc,commonest slips\r\n";
  const auto append = [&out](const char* table, const SummaryRow& row) {
    // Shown comes before CsvField, so line breaks and other control characters are already "?"
    // when the field is written and each row stays on one line. The row for all is not written.
    out += std::string(table) + "," + CsvField(Utf8(Shown(row.name))) + "," +
           std::to_string(row.worked) + "," + std::to_string(row.rightFirstTime) + "," +
           std::to_string(row.hints) + "," + std::to_string(row.leftWithEsc) + "," +
           CsvField(Utf8(Shown(SlipsText(row.slips)))) + "\r\n";
  };
  for (const SummaryRow& row : summary.students) append("student", row);
  for (const SummaryRow& row : summary.questions) append("question", row);
  return out;
}

std::vector<std::string> PassedOverMessages(const Summary& summary) {
  std::vector<std::string> messages;
  const std::vector<PassedOverLine>& lines = summary.passedOver;
  // A record's lines stand together, in the order of its file.
  for (std::size_t start = 0; start < lines.size();) {
    // Finds the end of the run with the same label. The first line always matches itself, so end
    // passes start and the outer loop moves on.
    std::size_t end = start;
    while (end < lines.size() && lines[end].label == lines[start].label) ++end;
    const std::string label = Utf8(Shown(lines[start].label));
    for (std::size_t i = start; i < end && i < start + kLinesNamed; ++i) {
      messages.push_back(label + ", line " + std::to_string(lines[i].line) +
                         ": not a line of a practice record, passed over");
    }
    // With 45 lines passed over in one record, five are named and one message tells of 40 more;
    // with exactly five, no such message follows.
    if (end - start > kLinesNamed) {
      const std::size_t more = end - start - kLinesNamed;
      messages.push_back(
          label + ": " + std::to_string(more) +
          (more == 1 ? " more line that is not a line" : " more lines that are not lines") +
          " of a practice record, passed over");
    }
    start = end;
  }
  return messages;
}

}  // namespace tutor::practice
