// The student's name on the practice record: asked once in a window of the tutor's, and kept in
// the working folder ("STUDENT.TXT") so that the next session offers it again.
#pragma once

#include <string>
#include <string_view>

namespace tutor::practice {

// The name kept in the working folder: the first line of "STUDENT.TXT", trimmed, control codes
// left out. Empty when there is none, or when a link, a pipe, a folder or anything but a file of
// its own stands at the name (a link could show another file's words as the name and carry them
// into the record).
std::string KeptName();

// Keeps `name` in the working folder for the next session (replacing the old file, never writing
// through a link). A folder that cannot be written keeps nothing, and nothing is said: the name
// is still on this session's lines.
void KeepName(std::string_view name);

// A name as the record keeps it: blanks trimmed at both ends, control codes left out.
std::string TidyName(std::string_view typed);

// Asks for the name in a window on the bottom lines, a line typed with the line input's editing
// keys; `offered`, when not empty, is kept by Enter alone. Returns the name.
std::string AskName(const std::string& offered);

}  // namespace tutor::practice
