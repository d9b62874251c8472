// The run time of the emulated PC: the one path by which a program ends, the run-time error
// stop, and the program's standard output.
#pragma once

#include <string>
#include <string_view>

namespace pc {

// Thrown to end the program; caught by windows::RunProgram, so that every end unwinds to the
// front end's entry point, which restores the terminal.
struct ProgramEnd {
  int exitCode;
  bool runtimeError = false;  // thrown by RunError
};

// Ends the program with `code`.
[[noreturn]] void EndProgram(int code);

// Stops the program with the run time's report: "Runtime error N at PLACE." written to standard
// output, exit code N.
[[noreturn]] void RunError(int number, std::string_view place);

// Text for the program's standard output. It is kept until the front end has given the terminal
// back, then written by the entry point (TakeStandardOutput), so that it appears after the screen.
void WriteStandardOutput(std::string_view text);
std::string TakeStandardOutput();

// Classic DOS run-time error numbers used by the file layer.
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kFileNotOpen = 103;
inline constexpr int kFileNotOpenForInput = 104;
inline constexpr int kFileNotOpenForOutput = 105;
inline constexpr int kDiskReadError = 100;
inline constexpr int kDiskWriteError = 101;
inline constexpr int kInvalidNumericFormat = 106;

// Resets every piece of the emulated PC (video, console, files, heap, date, sound, graphics,
// standard output) to its power-on state. The window stack points into the heap: machines are
// reset through windows::ResetMachine (windows/run_program.h), which empties it around this.
void ResetPlatform();

}  // namespace pc
