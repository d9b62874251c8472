// Text files of the emulated PC, with DOS semantics, in the working directory.
//
// - A name is found whatever case it is stored in; creating a file replaces an existing one of
//   any case (the existing name is kept).
// - Reading: a line ends at CR, one LF right after the CR is skipped; 1Ah or the end of the file
//   ends the text. Every other byte, LF and NUL included, is an ordinary character.
// - Writing is kept in memory and reaches the disk when the file is closed: a regular file is
//   replaced atomically (a failed write leaves the old file whole); a device or a symbolic link
//   is written through in place.
// - Error trapping: while I/O checking is on (the default) a failing operation stops the program
//   with the run time's report (RunError). While it is off, the failure's error number is kept
//   as the pending result, later operations do nothing until it is read, and IoResult() returns
//   and clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct TextFile {
  enum class Mode : std::uint8_t { kClosed, kInput, kOutput };
  Mode mode = Mode::kClosed;
  std::string name;                // the name the program used
  std::filesystem::path path;      // where it lives
  std::vector<std::uint8_t> data;  // input: the bytes read; output: the bytes written so far
  std::size_t position = 0;        // input: next byte
  bool readFailed = false;         // input: the device reported an error while the file was read
  bool replaceAtomically = true;   // output
};

void SetIoChecking(bool on);
// The pending result of the last failing operation done with checking off (0: none); cleared.
int IoResult();

void OpenForReading(TextFile& file, std::string_view name);
// Creates the file, or replaces an existing one of any case.
void OpenForWriting(TextFile& file, std::string_view name);
void CloseFile(TextFile& file);

// Reads the rest of the current line, keeps at most `maxLength` characters and skips the rest
// up to and including the line end. At the end of the text it returns "".
std::string ReadLine(TextFile& file, std::size_t maxLength);
// Reads a signed 16-bit integer: codes 0 to 20h are skipped; 1Ah or the end of the file ends the
// search (the value is then 0); the following run of codes above 20h is the number. A run that is
// not a decimal integer in the 16-bit range is error 106.
std::int16_t ReadInteger(TextFile& file);
// Skips to the start of the next line.
void SkipLine(TextFile& file);
// True when nothing but the end of the text is left.
bool AtEndOfText(const TextFile& file);

void WriteText(TextFile& file, std::string_view text);
void WriteInteger(TextFile& file, long value);
void WriteLineEnd(TextFile& file);  // CR LF

// The folder that file names are resolved in (default, or after an empty path: the process's
// current directory).
void SetWorkingDirectory(const std::filesystem::path& folder);
std::filesystem::path WorkingDirectory();
// The path a name resolves to in the working directory: an existing entry whose name matches
// whatever its case (of several, the first in byte order), else the name as given.
std::filesystem::path ResolveFileName(std::string_view name);
// The same in `folder`.
std::filesystem::path ResolveFileNameIn(const std::filesystem::path& folder, std::string_view name);

// Test seam: until ClearFileFaults, every operation of kind `op` on a file whose name matches
// `name` (any case) fails with `errorNumber`.
enum class FileOperation : std::uint8_t { kOpen, kRead, kWrite, kClose };
void InjectFileFault(std::string_view name, FileOperation op, int errorNumber);
void ClearFileFaults();

// Checking on, no pending result, no faults. The working directory stays as it is set.
void ResetFiles();

// Files never read more than this many bytes; the rest of a larger file is not part of its text.
inline constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

}  // namespace pc
