// Writes the first screen torva shows, as the emulated PC holds it, for the bare ncursesw
// program of the start-up benchmark: torva is run on the headless front end in the current
// folder until it first waits for a key, and the 80 x 25 cells of video memory (character,
// attribute) are written to the file named, followed by the cursor's column and row (1-based;
// 0 0 when it is off the screen).
//
// Usage: first_screen OUTPUT   (run in a working folder of torva)
#include <cstdio>
#include <fstream>

#include "frontend/headless/headless.h"
#include "platform/console.h"
#include "platform/frontend.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "tutor/driver/problem_loop.h"
#include "windows/run_program.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
    return 2;
  }
  windows::ResetMachine();
  tutor::ResetTutorState();
  frontend::HeadlessFrontEnd frontEnd;  // no keys: the first wait for a key ends the run
  frontEnd.SetAdapter(pc::Adapter::kVga);
  bool waited = false;
  try {
    const windows::ProgramOutcome outcome = windows::RunProgram(
        frontEnd, [] { tutor::RunTorva(); }, windows::Machine::kAsPrepared);
    std::fprintf(stderr, "torva ended (code %d) before it waited for a key\n", outcome.exitCode);
  } catch (const frontend::KeysExhausted&) {
    waited = true;
  }
  const auto& video = pc::VideoBytes();
  int column = pc::CursorScreenColumn();
  int row = pc::CursorScreenRow();
  if (column < 1 || column > pc::kScreenColumns || row < 1 || row > pc::kScreenRows) {
    column = 0;
    row = 0;
  }
  if (!waited) return 1;
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(video.data()),
            static_cast<std::streamsize>(video.size()));
  out.put(static_cast<char>(column));
  out.put(static_cast<char>(row));
  return out ? 0 : 1;
}
