// The practice record "PRACTICE.CSV": one line per question worked, appended through the files
// layer.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"
#include "tutor/practice/practice_draw.h"
#include "tutor/practice/practice_steps.h"

namespace tutor::practice {

// Appends the question's line to the record. A record that cannot be written is said so; the
// session goes on.
void AppendRecord(const Drawn& drawn, const QuestionRecord& record);

// The message of a record that could not be written: "PRACTICE.CSV is a link, not a file: this
// question is not recorded in it."
std::string RecordProblemText(pc::FileProblem problem);

// A field of the record: as it is, or in quotes where it holds a comma, a quote mark or a line
// end; a field a spreadsheet would take for a formula (one that begins with = + - @, a tab or a
// CR) is quoted with a quote mark in front, so that it shows as text.
std::string CsvField(std::string_view field);

}  // namespace tutor::practice
