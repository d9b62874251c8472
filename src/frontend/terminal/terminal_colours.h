// Which colours the terminal front end uses: none where the user asks for none (NO_COLOR), the
// VGA palette's exact colours where the terminal takes 24-bit colour, else the terminal's own
// 16 colours (see terminal_screen.h for how DOS colours become pairs).
//
// 24-bit colour goes through ncurses: a direct-colour description (2^24 colours or the RGB
// flag, as xterm-direct has) makes the pairs' colours RGB values. A terminal whose TERM names an
// indexed description but whose COLORTERM says "truecolor" or "24bit" is opened with the
// direct-colour variant of its description where the system has one (Debian's ncurses-term
// ships xterm-direct, vte-direct, tmux-direct, konsole-direct, kitty-direct and others). Those
// descriptions take colour numbers below 8 as palette indices, so VGA black, 0x000000, is the
// terminal's own black.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frontend {

// NO_COLOR set to anything but the empty string (no-color.org): monochrome.
bool ColourRefused(const char* noColor);
// COLORTERM names 24-bit colour.
bool ColourTermIsDirect(const char* colorterm);
// A description of `colours` colours, with or without the RGB flag, takes 24-bit values.
bool DescriptionIsDirect(int colours, bool rgbFlag);
// The direct-colour descriptions to try for terminal type `term`, best first ("xterm-256color":
// "xterm-direct"); none for a type that already is one or has no such variant.
std::vector<std::string> DirectVariants(const std::string& term);

// What gives a terminal its 16 colours back beside a description's reset of all colours
// (orig_colors) that is OSC 104 with no number: a reset of each colour by number (OSC 104;N,
// with the reset's own terminator, one sequence a colour), which every terminal that takes OSC
// 104 takes, and st, which ignores the bare form, needs. "" for any other reset.
std::string NumberedPaletteReset(std::string_view origColors);

}  // namespace frontend
