/*
 * Asks for the student's name and keeps it in a file for the next session. Typed and stored names
 * both go through TidyName, so they can be compared and shown alike.
 */
#include "tutor/practice/practice_name.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "text/ascii.h"
#include "tutor/practice/practice.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor::practice {

namespace {

// The most of the name file read: a name is one short line.
constexpr std::size_t kNameFileLimit = 4096;

}  // namespace

std::string TidyName(std::string_view typed) {
  std::string name;
  for (const char c : typed) {
    // Taken as unsigned, so characters from 0x80 up are kept and not mistaken for control codes.
    const auto code = static_cast<std::uint8_t>(c);
    if (code >= 0x20 && code != 0x7F) name += c;
  }
  name = std::string(text::Trim(name, " "));
  if (name.size() > pc::kMaxLineLength) name.resize(pc::kMaxLineLength);
  return name;
}

std::string KeptName() {
  const pc::WholeFile file = pc::ReadWholeFile(pc::ResolveFileName(kNameFile), kNameFileLimit);
  if (file.problem != pc::FileProblem::kNone || file.throughLink) return "";
  // Only the first line counts, ending at a line end or the DOS end-of-file mark.
  return TidyName(file.bytes.substr(0, file.bytes.find_first_of("\r\n\x1A")));
}

void KeepName(std::string_view name) {
  if (name.empty() || name == KeptName()) return;
  // With checking off, a failed write is ignored; its result is fetched before checking resumes.
  pc::SetIoChecking(false);
  pc::TextFile file;
  pc::OpenForWriting(file, kNameFile);
  pc::WriteText(file, name);
  pc::WriteLineEnd(file);
  pc::CloseFile(file);
  [[maybe_unused]] const int ignored = pc::IoResult();
  pc::SetIoChecking(true);
}

std::string AskName(const std::string& offered) {
  OpenFramedWindow(2, 20, 79, 24, colour::kBlack);
  constexpr std::string_view kKeep = "Press ENTER alone to keep: ";
  WriteAt(2, 1, colour::kWhite, "What is your name? It goes on the record of your practice.");
  // Shows at most 47 characters of the name offered; ENTER alone still returns all of it.
  WriteAt(2, 3, colour::kLightBlue,
          offered.empty() ? std::string("Type your name and press ENTER.")
                          : std::string(kKeep) + offered.substr(0, 74 - kKeep.size()));
  // Written last, so that typing starts behind it.
  WriteAt(2, 2, colour::kWhite, " > ");
  pc::SetTextColour(colour::kYellow);
  std::string name = TidyName(pc::ReadLine());
  windows::CloseWindow();
  if (name.empty()) name = offered;
  return name;
}

}  // namespace tutor::practice
