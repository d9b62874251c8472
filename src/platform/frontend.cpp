/*
 * Holds the attached front end in one plain global pointer; CurrentFrontEnd needs it set, and
 * HasFrontEnd tells whether it is.
 */
#include "platform/frontend.h"

#include <cassert>

namespace pc {
namespace {
FrontEnd* attached = nullptr;
}

void AttachFrontEnd(FrontEnd* frontEnd) {
  attached = frontEnd;
}

FrontEnd& CurrentFrontEnd() {
  assert(attached != nullptr && "no front end attached");
  return *attached;
}

bool HasFrontEnd() {
  return attached != nullptr;
}

}  // namespace pc
