/*
 * Ends the program by throwing, and gathers its standard output in one buffer that outlives the
 * unwinding until it is taken or the machine is reset.
 */
#include "platform/runtime.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/heap.h"
#include "platform/video.h"

namespace pc {
namespace {
std::string& Output() {
  static std::string output;
  return output;
}
}  // namespace

void EndProgram(int code) {
  throw ProgramEnd{code};
}

void RunError(int number, std::string_view place) {
  // The report must be stored before the throw, as nothing after it runs.
  WriteStandardOutput("Runtime error " + std::to_string(number) + " at " + std::string(place) +
                      ".\n");
  throw ProgramEnd{number, true};
}

void WriteStandardOutput(std::string_view text) {
  Output().append(text);
}

std::string TakeStandardOutput() {
  std::string text;
  // The swap also empties the buffer, so no text is handed out twice.
  text.swap(Output());
  return text;
}

void ResetPlatform() {
  ResetVideo();
  ResetConsole();
  ResetFiles();
  ResetHeap();
  SetFixedDate(std::nullopt);
  Output().clear();
  ResetGraphics();
}

}  // namespace pc
