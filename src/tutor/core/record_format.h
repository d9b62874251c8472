// The practice record's lines: the columns of "PRACTICE.CSV", a field as the record writes it,
// and a line written and read back. Pure: no files, no screen.
//
// The first five columns are those of the first records, which had no others; the later columns
// follow them, so that the lines of an old record and the lines appended to it since read alike
// column by column (the old lines are never rewritten). Every field of a line is on that line:
// the writer puts no line end inside a field, and the reader takes each line of the file alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tutor::practice {

inline constexpr const char* kRecordHeader =
    "date,question,numbers,second tries,verdict,name,seed,answers,hints,graph answers,"
    "left with Esc";
// The columns of the first records' lines, and of the lines written now.
inline constexpr std::size_t kFirstColumns = 5;
inline constexpr std::size_t kColumns = 11;

// One question worked, as its line holds it. The texts are the record's bytes (code page 437).
struct RecordLine {
  std::string date;                      // "2026-12-22 12:00"
  std::string question;                  // the bank's name of the question
  std::string numbers;                   // the givens as drawn: "U=20.0 V=0 T=4.0"
  std::vector<std::string> secondTries;  // the steps that took a second try
  std::string verdict;  // the answer's word ("right", "wrong sign", ...); empty: none was given
  // The later columns; a line of the first records has none of them (`later` false).
  bool later = false;
  std::string name;                       // the student's name, as typed
  std::string seed;                       // the session's seed (decimal)
  std::vector<std::string> answers;       // each answer typed, as typed
  int hints = 0;                          // hints asked for
  std::vector<std::string> graphAnswers;  // the questions read off the graph: "slope=right"
  bool leftWithEsc = false;               // the student left the question with Esc
};

// Right first time: the answer right, and no step that needed a second try (the tally's rule).
bool RightFirstTime(const RecordLine& line);

// A field of the record: as it is, or in quotes where it holds a comma, a quote mark or a line
// end; a field a spreadsheet would take for a formula (one that begins with = + - @, a tab or a
// CR) is quoted with a quote mark in front, so that it shows as text.
std::string CsvField(std::string_view field);

// The fields of one line of CSV text (no line end in it), quotes undone; nullopt where a quoted
// field has no closing quote or text follows its closing quote.
std::optional<std::vector<std::string>> SplitCsvLine(std::string_view line);

// The line of `record` with every column (its `later` is not looked at). Line ends in its texts
// are written as blanks: a line of the record is one line of the file.
std::string FormatRecordLine(const RecordLine& record);

// A line of a record file read back.
enum class LineKind {
  kRecord,   // a question's line, of either shape
  kHeader,   // a header line (of either shape)
  kBlank,    // nothing but blanks
  kDamaged,  // not a line of the record: cut, garbled or of too few columns
};
struct ParsedLine {
  LineKind kind = LineKind::kDamaged;
  RecordLine record;  // kRecord only
};
// A line of a record (no line end in it). A question's line has the first five columns or all
// of them (more are let be: a later version's), a date (of the record's form, or as a
// spreadsheet writes it: figures without letters) and a question; its later columns, where it
// has them, a whole number of hints and "yes" or "no" for Esc (the seed is not looked at: a
// spreadsheet may have written it as 1.84467E+19). A field
// quoted with a quote mark in front of a formula's sign (as CsvField writes it) is read without
// that mark.
ParsedLine ParseRecordLine(std::string_view line);

}  // namespace tutor::practice
