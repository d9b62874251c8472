// Text files of the emulated PC, with DOS semantics, in the working directory.
//
// - A name is found whatever case it is stored in; creating a file replaces an existing one of
//   any case (the existing name is kept). Names are opened relative to the working directory, so
//   the length of its absolute path does not matter.
// - Only regular files are read (through symbolic links) and written. A directory, a device, a
//   named pipe or a socket in a file's place is refused at the open (error 5, access denied),
//   without waiting on it: nothing here blocks on anything but the disk.
// - Reading: a line ends at CR, one LF right after the CR is skipped; 1Ah or the end of the file
//   ends the text. Every other byte, LF and NUL included, is an ordinary character. The file is
//   read as the text is used up, so that its size sets no limit; between its parts the front end
//   is asked whether the program is to end (FrontEnd::Busy), so that no read outlasts Ctrl+C or
//   a signal. Where zero bytes are skipped (the rest of a line past what is kept, the blanks
//   before an integer), the holes of a sparse file are passed over without reading them.
// - A replacement about to take the file's name asks the front end too: a program that is to
//   end leaves the old file as it was.
// - Writing is kept in memory and reaches the disk when the file is closed. The file is replaced
//   atomically by a new one (a failed write leaves the old file whole). A symbolic link in its
//   place is replaced itself: nothing is ever written through a link. A new file gets 0666 less
//   the umask; a replaced file keeps its permission bits (and, where allowed, its owner).
// - A file is read-only when none of its write permission bits is set, or when this process may
//   not write it; creating it is then error 5. A folder is read-only in the same way: a writable
//   file in a read-only folder is written in place, and a new file there is error 5.
// - Appending a line (AppendLine) is the one write that is not a replacement: the line goes to
//   the end of the file in one write, under an advisory lock, through no link; a file that is
//   not a regular one is never opened for it.
// - Error trapping: while I/O checking is on (the default) a failing operation stops the program
//   with the run time's report (RunError). While it is off, the failure's error number is kept
//   as the pending result, later operations do nothing until it is read, and IoResult() returns
//   and clears it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc {

// An open file descriptor, closed when the owner goes.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(int fd) : fd_(fd) {}
  FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Reset(); }

  int Get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Reset();
  // Gives up the descriptor without closing it.
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_ = -1;
};

struct TextFile {
  enum class Mode : std::uint8_t { kClosed, kInput, kOutput };
  Mode mode = Mode::kClosed;
  std::string name;            // the name the program used
  std::filesystem::path path;  // where it lives
  // Input: the part of the file read and not yet used up; output: the bytes written so far.
  std::vector<std::uint8_t> data;
  std::size_t position = 0;       // input: next byte of `data`
  FileHandle input;               // input: the open file, read on as `data` is used up
  bool endOfFile = false;         // input: the file has nothing more to read
  bool readFailed = false;        // input: the device reported an error while the file was read
  bool replaceAtomically = true;  // output: false when the file is written in place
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
bool AtEndOfText(TextFile& file);

void WriteText(TextFile& file, std::string_view text);
void WriteInteger(TextFile& file, long value);
void WriteLineEnd(TextFile& file);  // CR LF

// The folder that file names are resolved in (default, or after an empty path: the process's
// current directory, returned as ".").
void SetWorkingDirectory(const std::filesystem::path& folder);
std::filesystem::path WorkingDirectory();
// The path a name resolves to in the working directory: an existing entry whose name matches
// whatever its case (of several, the first in byte order), else the name as given.
std::filesystem::path ResolveFileName(std::string_view name);
// The same in `folder`.
std::filesystem::path ResolveFileNameIn(const std::filesystem::path& folder, std::string_view name);

// The bytes of the regular file at `path` (links followed), at most `limit` + 1 of them, so that
// a caller can tell a file over its limit; nullopt when it is not a regular file or cannot be
// read. Like the text files, it never opens a device nor waits on a pipe.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

// Why a file was not read or written, or what stands in its place.
enum class FileProblem : std::uint8_t {
  kNone,
  kMissing,     // nothing has the name
  kLink,        // a symbolic link, where links are not followed
  kBrokenLink,  // a symbolic link to nothing
  kFolder,
  kPipe,    // a named pipe (FIFO)
  kDevice,  // a character or block device
  kSocket,
  kDenied,          // this process may not read it
  kReadOnly,        // no write permission bit is set, or this process may not write it
  kFolderReadOnly,  // a new file, in a folder that cannot be written
  kTooLarge,        // longer than the reader's limit
  kBusy,            // another program held its lock for longer than a writer waits
  kDiskError,       // the device failed the read or the write (a full disk)
};

// "NAME is a folder, not a file", "NAME is a link to a device, not to a file" (`throughLink`:
// the name is a link followed to what stands there), "NAME is not there", "NAME is read-only",
// ...: a sentence without its full stop, for messages.
std::string DescribeFileProblem(std::string_view name, FileProblem problem,
                                bool throughLink = false);

struct WholeFile {
  std::string bytes;  // empty unless problem is kNone
  FileProblem problem = FileProblem::kNone;
  bool throughLink = false;  // the name is a symbolic link, followed
};

// The bytes of the regular file at `path` (links followed), read in parts with the front end
// asked between them (FrontEnd::Busy). What stands there instead (a folder, a pipe, a device, a
// socket, a link to nothing, nothing) is named and never opened, a file of more than `limit`
// bytes is kTooLarge, and nothing is waited on.
WholeFile ReadWholeFile(const std::filesystem::path& path, std::size_t limit);

// Appends `line` and a line end (CR LF) to the file `name` of the working folder (found whatever
// its case; made with 0666 less the umask when it is not there), as one write under an advisory
// lock, so that lines appended at once by several programs each stay whole and none is lost.
// The file is opened through no link; a link, a folder, a pipe, a device or a socket in its
// place is refused and left as it is, and so is a read-only file (as the files layer judges
// it). Into an empty file `header` and a line end go first, in the same write; after a last line
// without its line end (a damaged file), a line end goes first. The old contents are never read
// nor changed: a write that fails (a full disk) is cut back, leaving the file as it was. A lock
// that another program holds is waited for a few seconds, the front end asked meanwhile
// (FrontEnd::Busy), and asked once more just before the write; where the folder's file system
// takes no locks the line is appended without one. kNone when the line was appended.
FileProblem AppendLine(std::string_view name, std::string_view line, std::string_view header);

// Test seam: until ClearFileFaults, every operation of kind `op` on a file whose name matches
// `name` (any case) fails with `errorNumber`. For AppendLine, a fault of kOpen or kWrite fails
// it with kDiskError before anything is written.
enum class FileOperation : std::uint8_t { kOpen, kRead, kWrite, kClose };
void InjectFileFault(std::string_view name, FileOperation op, int errorNumber);
void ClearFileFaults();

// Test seam: called while a replacement's new file exists under its scratch name
// (".NAME.XXXXXX" beside the file), just before it takes the file's name. Empty: none.
void SetReplacementHook(std::function<void()> hook);

// Removes the scratch file of a replacement that is being written, if there is one. Only
// async-signal-safe calls: for signal handlers that end the program.
void RemoveUnfinishedFile() noexcept;

// Checking on, no pending result, no faults, no replacement hook. The working directory stays as
// it is set.
void ResetFiles();

}  // namespace pc
