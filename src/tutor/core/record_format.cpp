/*
 * Writes one practised question as a line of CSV text and reads such a line back. Going out,
 * FormatRecordLine joins the lists, blanks the line ends and passes the fields through CsvField,
 * which quotes where needed. Coming in, ParseRecordLine sorts out blank lines, splits the rest
 * with SplitFields, takes off the formula marks and checks the shape before it calls the line a
 * record. The two directions share the list separator, the formula signs and the column order, so
 * a change to one of these must keep lines already written readable.
 */
#include "tutor/core/record_format.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/ascii.h"

namespace tutor::practice {

namespace {

// The signs a spreadsheet takes a field's start for a formula by (after a tab or CR it may strip
// them and find one).
constexpr std::string_view kFormulaSigns = "=+-@\t\r";

// Joined writes it and Listed cuts at it; a semicolon without the blank stays inside its item.
constexpr std::string_view kListSeparator = "; ";

// `quoted` outlives the split because ParseRecordLine strips the formula mark from quoted fields
// alone.
struct Field {
  std::string text;
  bool quoted = false;
};

// A comma always opens another field, so "a," gives two fields, the second empty, and an empty
// line gives one empty field.
std::optional<std::vector<Field>> SplitFields(std::string_view line) {
  std::vector<Field> fields;
  std::size_t at = 0;
  for (;;) {
    Field field;
    if (at < line.size() && line[at] == '"') {
      field.quoted = true;
      ++at;
      for (;;) {
        if (at >= line.size()) return std::nullopt;  // no closing quote
        // Two quote marks in a row stand for one in the text; a single one closes the field.
        if (line[at] == '"') {
          if (at + 1 < line.size() && line[at + 1] == '"') {
            field.text += '"';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        field.text += line[at++];
      }
      if (at < line.size() && line[at] != ',') return std::nullopt;  // text after the quote
    } else {
      // For the last field `find` returns npos; the clamp puts `at` on the line's end, which stops
      // the loop.
      const std::size_t end = std::min(line.find(',', at), line.size());
      field.text = std::string(line.substr(at, end - at));
      // CsvField quotes any field that holds a quote mark, so a bare one here means a garbled
      // line.
      if (field.text.find('"') != std::string::npos) return std::nullopt;
      at = end;
    }
    fields.push_back(std::move(field));
    if (at >= line.size()) return fields;
    ++at;  // the comma
  }
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += kListSeparator;
    out += item;
  }
  return out;
}

std::vector<std::string> Listed(std::string_view field) {
  std::vector<std::string> items;
  while (!field.empty()) {
    const std::size_t end = std::min(field.find(kListSeparator), field.size());
    items.emplace_back(field.substr(0, end));
    // With "a; b" the first turn removes three characters and leaves "b"; the clamp then stops the
    // last item from cutting past the end.
    field.remove_prefix(std::min(field.size(), end + kListSeparator.size()));
  }
  return items;
}

// Line ends as blanks.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

bool Digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A date as the record writes it ("2026-12-22 12:00") or as a spreadsheet that saved the record
// again writes it ("22/12/2026 12:00"): some figures, no letters.
bool RecordDate(std::string_view date) {
  bool figure = false;
  for (const char c : date) {
    // The cast matters: bytes above 127 may be negative as char, and std::isalpha is undefined for
    // those.
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) return false;
    figure = figure || (c >= '0' && c <= '9');
  }
  return figure;
}

bool Blank(std::string_view line) {
  for (const char c : line) {
    if (c != ' ' && c != '\t') return false;
  }
  return true;
}

}  // namespace

bool RightFirstTime(const RecordLine& line) {
  return line.verdict == "right" && line.secondTries.empty();
}

std::string CsvField(std::string_view field) {
  // A quote mark in front makes a formula's start text, shown as it is.
  const bool formula =
      !field.empty() && kFormulaSigns.find(field.front()) != std::string_view::npos;
  if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos)
    return std::string(field);
  // Thus -2.5 is written as "'-2.5", and a,b as "a,b" in quotes without the mark.
  std::string out = formula ? "\"'" : "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Formula marks stay in the texts here; ParseRecordLine is what removes them.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line) {
  const std::optional<std::vector<Field>> fields = SplitFields(line);
  if (!fields) return std::nullopt;
  std::vector<std::string> out;
  for (const Field& field : *fields) out.push_back(field.text);
  return out;
}

std::string FormatRecordLine(const RecordLine& record) {
  // This order is the file's column order, and ParseRecordLine reads by the same positions, 0 to
  // 10.
  const std::vector<std::string> fields = {record.date,
                                           record.question,
                                           record.numbers,
                                           Joined(record.secondTries),
                                           record.verdict,
                                           record.name,
                                           record.seed,
                                           Joined(record.answers),
                                           std::to_string(record.hints),
                                           Joined(record.graphAnswers),
                                           record.leftWithEsc ? "yes" : "no"};
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    line += CsvField(OneLine(fields[i]));
  }
  return line;
}

ParsedLine ParseRecordLine(std::string_view line) {
  ParsedLine out;
  if (Blank(line)) {
    out.kind = LineKind::kBlank;
    return out;
  }
  std::optional<std::vector<Field>> fields = SplitFields(line);
  // `kind` starts as kDamaged, so every early return from here on that sets no kind reports a
  // damaged line.
  if (!fields) return out;
  std::vector<std::string> f;
  for (Field& field : *fields) {
    // CsvField's mark in front of a formula's sign.
    if (field.quoted && field.text.size() >= 2 && field.text[0] == '\'' &&
        kFormulaSigns.find(field.text[1]) != std::string_view::npos) {
      field.text.erase(0, 1);
    }
    f.push_back(std::move(field.text));
  }
  // Tested before the date, since the letters of "date" would fail RecordDate.
  if (f.size() >= 2 && text::Lower(f[0]) == "date" && text::Lower(f[1]) == "question") {
    out.kind = LineKind::kHeader;
    return out;
  }
  // Six to ten columns fit neither shape: such a line was cut short.
  if (f.size() != kFirstColumns && f.size() < kColumns) return out;
  if (!RecordDate(f[0]) || f[1].empty()) return out;
  RecordLine& r = out.record;
  r.date = f[0];
  r.question = f[1];
  r.numbers = f[2];
  r.secondTries = Listed(f[3]);
  r.verdict = f[4];
  if (f.size() >= kColumns) {
    // Six figures at most, 999999, keep std::stoi within int, and Digits has ruled out empty or
    // non-numeric text, so it cannot throw.
    if (!Digits(f[8]) || f[8].size() > 6) return out;
    if (f[10] != "yes" && f[10] != "no") return out;
    r.later = true;
    r.name = f[5];
    r.seed = f[6];
    r.answers = Listed(f[7]);
    r.hints = std::stoi(f[8]);
    r.graphAnswers = Listed(f[9]);
    r.leftWithEsc = f[10] == "yes";
  }
  // Set last: a line refused at the hints or Esc column returns with `record` partly filled, so
  // callers must look at `kind` first.
  out.kind = LineKind::kRecord;
  return out;
}

}  // namespace tutor::practice
