// A whole run of setup on the headless front end, driven by the input as key codes. The first
// byte chooses the adapter the front end offers and whether "SMALL.FNT" stands beside the
// program; the rest are the keys, and the run ends when they run out.
//
// Checked besides crashes: the machine invariants at every wait; the run follows the keys as
// the program's rules say (the question takes Y or N in either case, the menu "1" to "4", Esc,
// or Enter on the highlight, which starts on the adapter found and moves with the arrows),
// so "ScreenNo.TXT" holds at every end exactly what the keys read so far have chosen — the old
// contents before the question is answered, then one digit — never a part of a write; a finished
// run ends with exit code 0, the window stack empty and graphics mode off.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/graphics.h"
#include "setup/setup_program.h"
#include "windows/window_stack.h"

namespace {

// What the file should hold once the keys are used up, and whether the run ends by itself.
struct Expected {
  std::string file;
  bool ends = false;
};

std::uint8_t Upper(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c;
}

// The menu's choice of the adapter that detection finds: the one the highlight starts on.
int StartingChoice(pc::Adapter adapter) {
  switch (adapter) {
    case pc::Adapter::kHercules:
      return 1;
    case pc::Adapter::kCga:
      return 2;
    case pc::Adapter::kEga:
      return 3;
    case pc::Adapter::kVga:
      return 4;
    default:
      return 1;
  }
}

Expected Follow(const std::vector<std::uint8_t>& keys, const std::string& before, int highlighted) {
  constexpr std::uint8_t kEnter = 0x0D;
  constexpr std::uint8_t kUp = 72;
  constexpr std::uint8_t kDown = 80;
  std::size_t i = 0;
  while (i < keys.size() && Upper(keys[i]) != 'Y' && Upper(keys[i]) != 'N') ++i;
  if (i == keys.size()) return {before, false};
  if (Upper(keys[i]) == 'N') return {"0", true};
  for (++i; i < keys.size(); ++i) {
    std::uint8_t key = keys[i];
    if (key == 0) {  // a key without a character: its scan code follows
      if (++i == keys.size()) break;
      key = keys[i];
    }
    if (key >= '1' && key <= '4') return {std::string(1, static_cast<char>(key)), true};
    if (key == 0x1B) return {"1", true};
    if (key == kEnter) return {std::string(1, static_cast<char>('0' + highlighted)), true};
    if (key == kUp && highlighted > 1) --highlighted;
    if (key == kDown && highlighted < 4) ++highlighted;
  }
  return {"1", false};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string before = "9\r\n";
  fuzzing::WriteFile("ScreenNo.TXT", before);
  const bool withFont = (data[0] & 0x80) == 0;
  if (withFont) {
    fuzzing::RestoreReferenceFile("SMALL.FNT");
  } else {
    std::error_code ec;
    std::filesystem::remove(fuzzing::WorkFolder() / "SMALL.FNT", ec);
  }
  const std::vector<std::uint8_t> keys(data + 1, data + size);
  const pc::Adapter adapter = fuzzing::AdapterFromByte(data[0] & 0x7F);
  const Expected expected = Follow(keys, before, StartingChoice(adapter));

  fuzzing::FreshPc machine(keys, adapter);
  const fuzzing::Outcome outcome = machine.Run([] { setup::RunSetup(); });
  fuzzing::CheckMachineInvariants();
  fuzzing::CheckExit(outcome, {0}, false);
  FUZZ_CHECK(outcome.ended == expected.ends,
             expected.ends ? "setup did not end" : "setup ended early");
  const std::string file = fuzzing::ReadFile("ScreenNo.TXT");
  FUZZ_CHECK(file == expected.file,
             "ScreenNo.TXT holds \"" + file + "\", not \"" + expected.file + "\"");
  if (outcome.ended) {
    FUZZ_CHECK(windows::OpenWindowCount() == 0, "setup ended with windows open");
    FUZZ_CHECK(!pc::Graphics().graphicsMode, "setup ended in graphics mode");
  }
  return 0;
}
