// The wording of the notice page: its heading (16 characters) and its thirteen lines (at most 65
// characters each), in the order they are shown: a block of two lines, one of seven, one of three,
// then a last line.
#pragma once

#include <array>
#include <string_view>

namespace tutor {

inline constexpr std::string_view kNoticeHeading = "NOTICE AND TERMS";

inline constexpr std::array<std::string_view, 13> kNoticeLines = {
    // What the program is.
    "TORVA is an interactive tutor for uniformly accelerated motion",
    "in a straight line, for students who learn kinematics.",
    // Who may use it, and under which licence.
    "It is free software, released under the MIT licence.  Anyone -",
    "student, teacher or school - may use, copy, change, merge,",
    "publish and pass it on, and sell copies of it, provided that",
    "the copyright notice and the licence text are kept with every",
    "copy or substantial part of it.",
    "The full terms of the licence are in the file LICENSE that",
    "comes with the program.",
    // No warranty.
    "The program is provided \"as is\", without warranty of any kind.",
    "The authors are not liable for any claim, damages or other",
    "liability arising from the program or from its use.",
    // Last line.
    "Copyright (c) 2026 The torva developers.",
};

}  // namespace tutor
