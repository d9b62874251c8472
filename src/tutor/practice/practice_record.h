// The practice record "PRACTICE.CSV": one line per question worked, appended through the files
// layer.
#pragma once

#include "tutor/practice/practice_draw.h"
#include "tutor/practice/practice_steps.h"

namespace tutor::practice {

// Appends the question's line to the record. A record that cannot be written is said so; the
// session goes on.
void AppendRecord(const Drawn& drawn, const QuestionRecord& record);

}  // namespace tutor::practice
