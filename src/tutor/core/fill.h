// The quantities the data fix, with their ranges. Internal to the solver's files.
#pragma once

#include <array>

#include "tutor/core/interval.h"
#include "tutor/core/problem.h"
#include "tutor/core/wide.h"

namespace tutor::solving {

// FillDerived with the ranges: `ranges` holds those of the known quantities on entry and gets
// those of the quantities filled; `determined` records which quantities are fixed.
void FillWithRanges(ProblemState& p, std::array<Interval, kQuantityCount>& ranges);

}  // namespace tutor::solving
