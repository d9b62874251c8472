// The check that the given data suffice and agree, with its windows: the warning of a given that
// disagrees and the rejection of data that do not do. What the check decides is
// core/data_sufficiency.h's.
#pragma once

#include "tutor/core/data_sufficiency.h"
#include "tutor/core/problem.h"
#include "tutor/core/solver.h"

namespace tutor {

// The warning window: "...MIGHT not be consistant....", a short tone, then the disagreement's
// line and the spacebar prompt; waits for Space (serving the reference keys), closed again.
void WarnInconsistent(const Disagreement& disagreement);

// The rejection window with the classic insufficient-data text: a tone, the text, AwaitAnswer,
// then closes itself and the values window. Sets Problem().stepAccepted false and its status
// "NNNNNN".
void RejectData();
void RejectData(const Refusal& refusal);

// The windows of the tutor: `warn` is WarnInconsistent, `refuse` the window of RejectData
// (window, wait and the two closes, without the changes to the record, which the check makes
// itself).
const CheckEffects& ScreenEffects();

// Checks Problem() with the tutor's windows.
void CheckData();

}  // namespace tutor
