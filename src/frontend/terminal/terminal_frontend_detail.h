// What the files of the terminal front end share inside: the one ncurses screen and the
// reading of string capabilities.
#pragma once

#include <curses.h>

#include <string>

namespace frontend::detail {

inline bool open_instance = false;
inline SCREEN* the_screen = nullptr;

// A string capability of the current terminal, as term.h names it (cursor_address and the
// like: read straight from the description, where looking a name up with tigetstr builds a
// table first), or "" when the terminal has none.
std::string Capability(const char* value);
// A capability with one parameter applied; "" when the terminal has none.
std::string Parameterised(const char* value, int parameter);

}  // namespace frontend::detail
