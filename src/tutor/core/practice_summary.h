// A class's practice records summed up for a teacher: per student and per question, the
// questions worked, those right first time, the hints asked for, those left with Esc and the
// commonest slips; as a table to read or as CSV. Pure: the records' bytes come in, text goes out
// (UTF-8), and no file is opened here.
//
// A record is read line by line, of either shape (record_format.h); header lines, wherever they
// stand, and blank lines are passed over, and so is any other line that is not a question's,
// each named. A record is code page 437, as the tutor writes it, unless it is UTF-8 (a record
// saved again by a spreadsheet). A line without a name (a line of the first records) counts for
// the student named by the record it came from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tutor::practice {

struct RecordText {
  std::string label;  // where it came from, as the teacher named it (UTF-8)
  std::string bytes;  // its contents
};

struct SlipCount {
  std::string slip;  // a verdict's word, a step that took a second try, a graph answer not right
  int count = 0;
};

// The most slips a row shows.
inline constexpr std::size_t kSlipsShown = 3;

struct SummaryRow {
  std::string name;  // the student's or the question's (UTF-8)
  int worked = 0;
  int rightFirstTime = 0;
  int hints = 0;
  int leftWithEsc = 0;
  std::vector<SlipCount> slips;  // commonest first (ties by name), at most kSlipsShown
};

struct PassedOverLine {
  std::string label;  // the record's
  std::size_t line = 0;
};

struct Summary {
  std::vector<SummaryRow> students;   // by name; students without one last
  std::vector<SummaryRow> questions;  // by name
  SummaryRow all;                     // every line read
  std::vector<PassedOverLine> passedOver;
};

Summary Summarize(const std::vector<RecordText>& records);

// Both tables, students then questions, in columns under their headings (the students' with a
// row of all), for a terminal or a page; every character of the records shown as itself, control
// characters as "?".
std::string SummaryTable(const Summary& summary);

// One CSV table: "table,name,worked,right first time,hints,left with Esc,commonest slips", a row
// for each student ("student") and each question ("question"), fields as the record writes them.
std::string SummaryCsv(const Summary& summary);

// The lines passed over, in words: "ann.csv, line 7: not a line of a practice record, passed
// over", for the first kLinesNamed of a record, then one for the rest of it ("ann.csv: 40 more
// lines that are not lines of a practice record, passed over"), so that a file of something else
// altogether is said in a few lines.
inline constexpr std::size_t kLinesNamed = 5;
std::vector<std::string> PassedOverMessages(const Summary& summary);

}  // namespace tutor::practice
