// What the tutor's screens share: the characters of the formulas, and the console's and the
// window stack's screen conveniences under the names the screens use unqualified.
#pragma once

#include "platform/console.h"
#include "windows/window_stack.h"

namespace tutor {

using pc::GoTo;
using pc::SetBackground;
using pc::WriteAt;
namespace colour = pc::colour;
using windows::OpenFramedWindow;
using windows::WriteHeading;

// Code page 437 characters of the formulas.
inline constexpr char kSquared = '\xFD';
inline constexpr char kChangeIn = '\x7F';

}  // namespace tutor
