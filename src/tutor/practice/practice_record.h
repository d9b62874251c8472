// The practice record "PRACTICE.CSV": one line per question worked, appended through the files
// layer, in the columns of record_format.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "tutor/core/practice_draw.h"
#include "tutor/core/record_format.h"
#include "tutor/practice/practice_steps.h"

namespace tutor::practice {

// The question's line as the record keeps it, dated now: the givens as drawn, what the steps
// needed, the student's `name` and the session's `seed`.
RecordLine RecordLineOf(const Drawn& drawn, const QuestionRecord& record, std::string_view name,
                        std::uint64_t seed);

// Appends the question's line to the record. A record that cannot be written is said so; the
// session goes on.
void AppendRecord(const Drawn& drawn, const QuestionRecord& record, std::string_view name,
                  std::uint64_t seed);

// The message of a record that could not be written: "PRACTICE.CSV is a link, not a file: this
// question is not recorded in it."
std::string RecordProblemText(pc::FileProblem problem);

}  // namespace tutor::practice
