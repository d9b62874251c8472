// The practice record's lines and a class's summary: a line of every column written and read
// back, lines of both shapes and damaged ones told apart, and a small fixture of records (old and
// new shapes, a damaged line, quoted fields, code page 437 and UTF-8) with tallies counted by
// hand, as a table and as CSV.
#include "tutor/core/practice_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tutor/core/record_format.h"

namespace {

using tutor::practice::LineKind;
using tutor::practice::ParseRecordLine;
using tutor::practice::RecordLine;
using tutor::practice::RecordText;
using tutor::practice::Summarize;
using tutor::practice::Summary;
using tutor::practice::SummaryRow;

// The values are picked to strain the writer: a question and an answer that begin with a minus, a
// name with a comma and quotes, a seed that is the largest unsigned 64-bit number, and lists of
// two entries.
RecordLine EveryColumn() {
  RecordLine line;
  line.date = "2027-01-04 09:10";
  line.question = "-2-3-A1";
  line.numbers = "U=72 km/h V=0 T=4.0";
  line.secondTries = {"given U", "equation"};
  line.verdict = "wrong sign";
  line.later = true;
  line.name = "Lee, \"Bea\"";
  line.seed = "18446744073709551615";
  line.answers = {"-5.0", "5.0 m/s\xFD"};
  line.hints = 2;
  line.graphAnswers = {"slope=right", "area=far off"};
  line.leftWithEsc = true;
  return line;
}

// Both directions are checked against fixed text, not just a round trip, because a writer and a
// reader that shared a mistake would still agree with each other.
TEST(RecordLine, EveryColumnIsWrittenInItsPlaceAndReadBack) {
  const RecordLine line = EveryColumn();
  const std::string written = tutor::practice::FormatRecordLine(line);
  // Fields that begin with a minus get an apostrophe and quotes, so that a spreadsheet takes them
  // as text. Quotes inside a name are doubled, lists are joined with "; ", and the Esc flag is
  // written as yes or no.
  EXPECT_EQ(written,
            "2027-01-04 09:10,\"'-2-3-A1\",U=72 km/h V=0 T=4.0,given U; equation,wrong sign,"
            "\"Lee, \"\"Bea\"\"\",18446744073709551615,\"'-5.0; 5.0 m/s\xFD\",2,"
            "slope=right; area=far off,yes");
  // SplitCsvLine gives no value for a line it cannot split, so the result is tested before its
  // size is read.
  const auto columns = tutor::practice::SplitCsvLine(written);
  ASSERT_TRUE(columns);
  EXPECT_EQ(columns->size(), tutor::practice::kColumns);
  // The header names as many columns.
  EXPECT_EQ(tutor::practice::SplitCsvLine(tutor::practice::kRecordHeader)->size(),
            tutor::practice::kColumns);

  const auto read = ParseRecordLine(written);
  // A fatal check, since the fields compared below mean something only when the line was taken as
  // a record.
  ASSERT_EQ(read.kind, LineKind::kRecord);
  const RecordLine& r = read.record;
  EXPECT_EQ(r.date, line.date);
  // The apostrophe added in writing is gone again. Were it kept, the same question would be
  // tallied under two names.
  EXPECT_EQ(r.question, "-2-3-A1");
  EXPECT_EQ(r.numbers, line.numbers);
  EXPECT_EQ(r.secondTries, line.secondTries);
  EXPECT_EQ(r.verdict, line.verdict);
  // No column of its own is written for this flag. The reader sets it from the line's shape: true
  // here with all eleven columns, false for the five-column line in the test of both shapes.
  EXPECT_TRUE(r.later);
  EXPECT_EQ(r.name, line.name);
  EXPECT_EQ(r.seed, line.seed);
  EXPECT_EQ(r.answers, line.answers);
  EXPECT_EQ(r.hints, 2);
  EXPECT_EQ(r.graphAnswers, line.graphAnswers);
  EXPECT_TRUE(r.leftWithEsc);
}

// A line of the record is one line of the file, whatever its texts hold.
TEST(RecordLine, LineEndsInItsTextsAreWrittenAsBlanks) {
  // Each character is replaced by itself: CR LF in the name becomes two blanks, the lone LF in the
  // question one. A line end left in a field would split the record in two when the file is read
  // line by line.
  RecordLine line = EveryColumn();
  line.name = "Ann\r\nLee";
  line.question = "car\nstop";
  line.leftWithEsc = false;
  const std::string written = tutor::practice::FormatRecordLine(line);
  EXPECT_EQ(written.find_first_of("\r\n"), std::string::npos) << written;
  const auto read = ParseRecordLine(written);
  ASSERT_EQ(read.kind, LineKind::kRecord);
  EXPECT_EQ(read.record.name, "Ann  Lee");
  EXPECT_EQ(read.record.question, "car stop");
  // The other value of the flag, written as "no", is read back here; the test above covers "yes".
  EXPECT_FALSE(read.record.leftWithEsc);
}

// Tells the four kinds of line apart by example. Only the damaged kind is reported to the teacher,
// so a header or a blank line must not fall into it.
TEST(RecordLine, LinesOfBothShapesAreReadAndOthersAreToldApart) {
  struct Case {
    const char* line;
    LineKind kind;
  };
  // The column count decides first: five, or eleven and more, make a record, while one, six or ten
  // do not. Then the fields count: the date must be whole, the question not empty, the hints a
  // number that fits, and the Esc column yes or no. Numbers, second tries, verdict, seed and
  // answers may be empty. The three quoting cases are a quote never closed, text after a closing
  // quote, and a quote inside an unquoted field.
  const std::vector<Case> cases = {
      {"date,question,numbers,second tries,verdict", LineKind::kHeader},
      {tutor::practice::kRecordHeader, LineKind::kHeader},
      {"", LineKind::kBlank},
      {"  \t ", LineKind::kBlank},
      // The first records' five columns.
      {"2026-12-22 12:00,stop,U=20.0 V=0 T=4.0,unknown; given U,right", LineKind::kRecord},
      {"2026-12-22 12:00,stop,,,", LineKind::kRecord},
      // Every column, and more (a later version's).
      {"2027-01-04 09:00,stop,U=20.0,,right,Ann,7,-5.00,0,,no", LineKind::kRecord},
      {"2027-01-04 09:00,stop,U=20.0,,right,Ann,,,0,,no", LineKind::kRecord},
      {"2027-01-04 09:00,stop,U=20.0,,right,Ann,7,-5.00,0,,no,later", LineKind::kRecord},
      // Cut, garbled, or of a shape the record never had.
      {"old line", LineKind::kDamaged},
      {"2026-12-22 12:2", LineKind::kDamaged},
      {"2026-12-22 12:00,stop,U=20.0,,right,Ann", LineKind::kDamaged},
      {"2026-12-22 12:00,stop,U=20.0,,right,Ann,7,-5.00,0,", LineKind::kDamaged},
      {"2026-12-22 12:00,\"stop,U=20.0,,right", LineKind::kDamaged},
      {"2026-12-22 12:00,\"stop\"x,U=20.0,,right", LineKind::kDamaged},
      {"2026-12-22 12:00,st\"op,U=20.0,,right", LineKind::kDamaged},
      {"noon,stop,U=20.0,,right", LineKind::kDamaged},
      {"2026-12-22 12:00 am,stop,U=20.0,,right", LineKind::kDamaged},
      {"2026-12-22 12:00,,U=20.0,,right", LineKind::kDamaged},
      {"2027-01-04 09:00,stop,U=20.0,,right,Ann,7,-5.00,two,,no", LineKind::kDamaged},
      {"2027-01-04 09:00,stop,U=20.0,,right,Ann,7,-5.00,99999999999,,no", LineKind::kDamaged},
      {"2027-01-04 09:00,stop,U=20.0,,right,Ann,7,-5.00,0,,maybe", LineKind::kDamaged},
      // As a spreadsheet saves the record again: its own dates, a long seed as a number.
      {"22/12/2026 12:00,stop,U=20.0,,right", LineKind::kRecord},
      {"04/01/2027 09:00,stop,U=20.0,,right,Ann,1.84467E+19,-5.00,0,,no", LineKind::kRecord},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRecordLine(c.line).kind, c.kind) << c.line;
  // The older shape has to leave the newer fields at their empty values, and its second tries are
  // split at the semicolon without the blank that follows it.
  const auto old = ParseRecordLine("2026-12-22 12:00,stop,U=20.0 V=0 T=4.0,unknown; given U,right");
  EXPECT_FALSE(old.record.later);
  EXPECT_EQ(old.record.secondTries, (std::vector<std::string>{"unknown", "given U"}));
  EXPECT_EQ(old.record.name, "");
}

// The fixture: four students' records collected by a teacher.
std::vector<RecordText> ClassRecords() {
  // Changing any line here changes the tallies in several tests: the rows by student, by question
  // and for all, the numbers of the damaged lines, and the exact text of the table and the CSV.
  return {
      // Written by the tutor: code page 437, CR LF, every column; a question that a spreadsheet
      // would take for a formula; a question left with Esc before its answer.
      {"class/ann.csv",
       std::string(tutor::practice::kRecordHeader) +
           "\r\n"
           "2027-01-04 09:00,stop,U=20.0 V=0 T=4.0,,right,Ann,7,-5.00,0,,no\r\n"
           "2027-01-04 09:05,stop,U=25.0 V=0 T=5.0,given U,right,Ann,7,-5.0,1,,no\r\n"
           "2027-01-04 09:10,\"'-2-3-A1\",U=72 km/h V=0 T=4.0,,wrong sign,Ann,7,5.0; -5.0,2,"
           "slope=right,no\r\n"
           "2027-01-04 09:20,drop,U=0 A=9.80 T=2.0,equation,,Ann,7,,0,,yes\r\n"},
      // A record of the first records' columns, damaged in places, and lines of every column
      // appended to it since; a name in quotes with a comma, spelt two ways.
      {"old.csv",
       "date,question,numbers,second tries,verdict\r\n"
       "2026-12-22 12:00,stop,U=20.0 V=0 T=4.0,unknown; given U,right\r\n"
       "2026-12-22 12:10,drop,U=0 A=9.80 T=2.0,,wrong sign\r\n"
       "garbage line\r\n"
       "2026-12-22 12:2\r\n"
       "2027-01-05 10:01,\"stop,U=1,,right\r\n"
       "2027-01-05 10:00,drop,U=0 A=9.80 T=3.0,,right,\"Lee, Bea\",11,29.4,0,"
       "slope=far off; area=right,no\r\n"
       "2027-01-05 10:05,stop,\"U=20.0 V=0 T=4.0\",,right,\"lee,  bea\",11,-5.00,0,,no\r\n"},
      // Saved again by a spreadsheet: UTF-8 with its mark, LF line ends, a blank line.
      {"zoe.csv",
       "\xEF\xBB\xBF" + std::string(tutor::practice::kRecordHeader) +
           "\n"
           "2027-01-06 11:00,stop,U=20.0 V=0 T=4.0,,half,Zo\xC3\xAB,3,-2.5,4,,no\n"
           "\n"
           "2027-01-06 11:05,stop,U=20.0 V=0 T=4.0,first answer,right,Zo\xC3\xAB,3,-5.00,0,,no\n"},
      // Code page 437: an e acute is 82h.
      {"jose.csv", "2027-01-07 08:00,drop,U=0 A=9.80 T=2.0,,right,Jos\x82,5,19.6,0,,no\r\n"},
  };
}

// The slips are one string in the form "given U 2; half 1", so that their order and counts are
// checked in a single comparison.
struct Expected {
  const char* name;
  int worked, rightFirstTime, hints, left;
  const char* slips;
};

// Rows are compared by position, so the sorting is tested along with the tallies.
void ExpectRows(const std::vector<SummaryRow>& rows, const std::vector<Expected>& expected) {
  // Fatal, because the loop indexes both lists by the same number. It ends this helper only; the
  // calling test goes on to its next check.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const SummaryRow& row = rows[i];
    const Expected& e = expected[i];
    EXPECT_EQ(row.name, e.name);
    EXPECT_EQ(row.worked, e.worked) << e.name;
    EXPECT_EQ(row.rightFirstTime, e.rightFirstTime) << e.name;
    EXPECT_EQ(row.hints, e.hints) << e.name;
    EXPECT_EQ(row.leftWithEsc, e.left) << e.name;
    std::string slips;
    // Joins the slips in the order the summary holds them, with no sorting here, so a wrong order
    // fails the comparison.
    for (const auto& slip : row.slips) {
      slips += (slips.empty() ? "" : "; ") + slip.slip + " " + std::to_string(slip.count);
    }
    EXPECT_EQ(slips, e.slips) << e.name;
  }
}

// Slips come from three places: second tries, a verdict other than right, and graph answers other
// than right. An empty verdict, as in the question left with Esc, adds none.
TEST(PracticeSummary, TalliesEachStudentAndQuestionOfAClassFromRecordsOfBothShapes) {
  const Summary summary = Summarize(ClassRecords());
  // Names sort alphabetically and the row for lines without a name comes last, labelled with its
  // file. The two spellings of Lee, Bea make one row under the first spelling. That row counts two
  // right first time in spite of slope=far off, so a graph slip does not spoil it; a second try
  // does, as in Ann's second line.
  ExpectRows(summary.students,
             {
                 {"Ann", 4, 1, 3, 1, "equation 1; given U 1; wrong sign 1"},
                 {"Jos\xC3\xA9", 1, 1, 0, 0, ""},
                 {"Lee, Bea", 2, 2, 0, 0, "slope=far off 1"},
                 {"Zo\xC3\xAB", 2, 0, 4, 0, "first answer 1; half 1"},
                 {"(no name: old.csv)", 2, 0, 0, 0, "given U 1; unknown 1; wrong sign 1"},
             });
  // The same eleven lines grouped by question: 1 + 4 + 6, as 4 + 1 + 2 + 2 + 2 by student. For
  // stop, "unknown" also occurred once but is cut, since a row keeps three slips, the commonest
  // first and equal counts in alphabetical order.
  ExpectRows(summary.questions,
             {
                 {"-2-3-A1", 1, 0, 2, 0, "wrong sign 1"},
                 {"drop", 4, 2, 0, 1, "equation 1; slope=far off 1; wrong sign 1"},
                 {"stop", 6, 2, 5, 0, "given U 2; first answer 1; half 1"},
             });
  // The slips are counted over the whole class before the cut to three: "given U" and "wrong sign"
  // each reach 2 through Ann and the nameless record. Adding up the rows' shortened lists could
  // miss a slip.
  ExpectRows({summary.all}, {{"All", 11, 4, 7, 1, "given U 2; wrong sign 2; equation 1"}});
  ASSERT_EQ(summary.passedOver.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(summary.passedOver[i].label, "old.csv");
    // Lines are counted from 1 with the header included, so the three damaged lines after two good
    // ones are 4, 5 and 6, as an editor would number them.
    EXPECT_EQ(summary.passedOver[i].line, i + 4);
  }
  EXPECT_EQ(tutor::practice::PassedOverMessages(summary),
            (std::vector<std::string>{
                "old.csv, line 4: not a line of a practice record, passed over",
                "old.csv, line 5: not a line of a practice record, passed over",
                "old.csv, line 6: not a line of a practice record, passed over",
            }));
}

// A file of something else altogether is said in a few lines, each record apart.
TEST(PracticeSummary, AFileOfOtherLinesIsSaidInAFewLines) {
  std::string words;
  for (int i = 0; i < 40; ++i) words += "a line of a letter, not of a record\n";
  // The three records stand around the limit of five messages each: 40 bad lines give five and "35
  // more", six give five and "1 more line" in the singular, and one gives a single message.
  const Summary summary = Summarize(
      {{"letter.txt", words},
       {"six.csv", std::string("garbage\r\n").append("x\r\n\r\n\r\ny\r\nz\r\nw\r\nv\r\n")},
       {"seven.csv", std::string(7, '\n') + "x\n"}});
  EXPECT_EQ(summary.passedOver.size(), 47u);
  EXPECT_EQ(tutor::practice::PassedOverMessages(summary),
            (std::vector<std::string>{
                "letter.txt, line 1: not a line of a practice record, passed over",
                "letter.txt, line 2: not a line of a practice record, passed over",
                "letter.txt, line 3: not a line of a practice record, passed over",
                "letter.txt, line 4: not a line of a practice record, passed over",
                "letter.txt, line 5: not a line of a practice record, passed over",
                "letter.txt: 35 more lines that are not lines of a practice record, passed over",
                "six.csv, line 1: not a line of a practice record, passed over",
                "six.csv, line 2: not a line of a practice record, passed over",
                "six.csv, line 5: not a line of a practice record, passed over",
                "six.csv, line 6: not a line of a practice record, passed over",
                "six.csv, line 7: not a line of a practice record, passed over",
                "six.csv: 1 more line that is not a line of a practice record, passed over",
                "seven.csv, line 8: not a line of a practice record, passed over",
            }));
  // Damaged lines alone do not make a table: with no record read, this sentence stands in its
  // place.
  EXPECT_EQ(tutor::practice::SummaryTable(summary), "No line of a practice record was read.\n");
}

TEST(PracticeSummary, IsATableInColumnsAndACsvTable) {
  const Summary summary = Summarize(ClassRecords());
  // The first column is as wide as its longest name, here the 18 characters of "(no name:
  // old.csv)", plus two blanks. Width is counted in characters, not bytes, or the rows with
  // accented names would shift by one. Each table has its own widths, a row without slips ends at
  // its last number with no trailing blanks, and the All row stands under the students only.
  EXPECT_EQ(tutor::practice::SummaryTable(summary),
            "Student             Worked  Right first time  Hints  Left with Esc  Commonest slips\n"
            "Ann                      4                 1      3              1  "
            "equation (1); given U (1); wrong sign (1)\n"
            "Jos\xC3\xA9                     1                 1      0              0\n"
            "Lee, Bea                 2                 2      0              0  "
            "slope=far off (1)\n"
            "Zo\xC3\xAB                      2                 0      4              0  "
            "first answer (1); half (1)\n"
            "(no name: old.csv)       2                 0      0              0  "
            "given U (1); unknown (1); wrong sign (1)\n"
            "All                     11                 4      7              1  "
            "given U (2); wrong sign (2); equation (1)\n"
            "\n"
            "Question  Worked  Right first time  Hints  Left with Esc  Commonest slips\n"
            "-2-3-A1        1                 0      2              0  wrong sign (1)\n"
            "drop           4                 2      0              1  "
            "equation (1); slope=far off (1); wrong sign (1)\n"
            "stop           6                 2      5              0  "
            "given U (2); first answer (1); half (1)\n");
  // Both tables share one header, and the first column tells student rows from question rows. The
  // All row is left out. Fields are quoted and given their apostrophe as in the record itself, and
  // José's empty slips still leave their comma, so every row has seven fields.
  EXPECT_EQ(tutor::practice::SummaryCsv(summary),
            "table,name,worked,right first time,hints,left with Esc,commonest slips\r\n"
            "student,Ann,4,1,3,1,equation (1); given U (1); wrong sign (1)\r\n"
            "student,Jos\xC3\xA9,1,1,0,0,\r\n"
            "student,\"Lee, Bea\",2,2,0,0,slope=far off (1)\r\n"
            "student,Zo\xC3\xAB,2,0,4,0,first answer (1); half (1)\r\n"
            "student,(no name: old.csv),2,0,0,0,given U (1); unknown (1); wrong sign (1)\r\n"
            "question,\"'-2-3-A1\",1,0,2,0,wrong sign (1)\r\n"
            "question,drop,4,2,0,1,equation (1); slope=far off (1); wrong sign (1)\r\n"
            "question,stop,6,2,5,0,given U (2); first answer (1); half (1)\r\n");
}

// A record may come from anyone: what it holds never reaches the teacher's terminal as control
// codes, nor a spreadsheet as a formula.
TEST(PracticeSummary, ControlCodesAreShownAsMarksAndFormulasAsText) {
  // The dash in the first name marks its record as UTF-8, while the second record has nothing
  // beyond ASCII and is read as code page 437. The literal is broken before "2J" because the digit
  // 2 would otherwise be taken into the hex escape.
  const std::vector<RecordText> records = {
      {"evil.csv",
       // UTF-8, so that the escape is no code page 437 glyph.
       "2027-01-04 09:00,stop,U=1,,right,\xE2\x80\x94\x1B]0;owned\x07\xC2\x9B"
       "2J,7,1,0,,no\r\n"
       "2027-01-04 09:01,\"=HYPERLINK(\"\"x\"\")\",U=1,,right,@SUM(A1),7,1,0,,no\r\n"},
      // Code page 437's control codes are glyphs of the PC.
      {"pc.csv", "2027-01-04 09:00,stop,U=1,,right,A\x01\x1B,7,1,0,,no\r\n"},
  };
  const Summary summary = Summarize(records);
  const std::string table = tutor::practice::SummaryTable(summary);
  const std::string csv = tutor::practice::SummaryCsv(summary);
  for (const std::string* text : {&table, &csv}) {
    for (const char c : *text) {
      // Plain char may be signed, and the bytes of accented letters would then be negative and
      // fail the comparison below.
      const auto code = static_cast<unsigned char>(c);
      // Line ends are the only codes below 20h let through: LF in the table, CR LF in the CSV.
      EXPECT_TRUE(code >= 0x20 || c == '\n' || c == '\r') << int(code) << " in " << *text;
    }
    // Both bytes of this code are above 20h, so the loop lets them pass and the pair has to be
    // searched for by itself.
    EXPECT_EQ(text->find("\xC2\x9B"), std::string::npos) << "the eight-bit CSI";
  }
  // Each control code becomes one question mark, the two-byte one included: one for the escape,
  // then two before 2J for the bell and the eight-bit code. The printable characters between them
  // stay.
  EXPECT_NE(table.find("\xE2\x80\x94?]0;owned??2J"), std::string::npos) << table;
  // In the code page 437 record, bytes 01h and 1Bh come out as the glyphs the PC draws for them, a
  // face and a left arrow, written in UTF-8.
  EXPECT_NE(table.find("A\xE2\x98\xBA\xE2\x86\x90"), std::string::npos) << table;
  // The apostrophe goes in front of @ and = as it does before a minus, and the field is quoted
  // even when it holds no comma.
  EXPECT_NE(csv.find("student,\"'@SUM(A1)\",1,"), std::string::npos) << csv;
  EXPECT_NE(csv.find("question,\"'=HYPERLINK(\"\"x\"\")\",1,"), std::string::npos) << csv;
}

TEST(PracticeSummary, NothingReadSaysSo) {
  // One file has no lines at all and the other only a header cut to two columns. That header is
  // still known as one, so nothing is reported as passed over.
  const Summary summary = Summarize({{"empty.csv", ""}, {"header.csv", "date,question\r\n"}});
  EXPECT_EQ(tutor::practice::SummaryTable(summary), "No line of a practice record was read.\n");
  // The CSV keeps its header line even without rows, where the table gives a sentence instead, so
  // a program reading it still finds its columns.
  EXPECT_EQ(tutor::practice::SummaryCsv(summary),
            "table,name,worked,right first time,hints,left with Esc,commonest slips\r\n");
  EXPECT_TRUE(summary.passedOver.empty());
}

}  // namespace
