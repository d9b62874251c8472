#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/files_detail.h"
#include "platform/frontend.h"
#include "platform/runtime.h"
#include "text/ascii.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kEndOfText = 0x1A;
constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;

struct FilesState {
  bool checking = true;
  int pending = 0;
  std::optional<fs::path> workingDirectory;
  std::map<std::pair<std::string, FileOperation>, int> faults;
  std::function<void()> replacementHook;
};

FilesState& State() {
  static FilesState state;
  return state;
}

const char* OperationName(FileOperation op) {
  switch (op) {
    case FileOperation::kOpen:
      return "open";
    case FileOperation::kRead:
      return "read";
    case FileOperation::kWrite:
      return "write";
    case FileOperation::kClose:
      return "close";
  }
  return "?";
}

// Records a failure: stops the program while checking is on, else keeps the first pending one.
void Fail(const TextFile& file, FileOperation op, int number) {
  if (State().checking) {
    RunError(number, std::string(OperationName(op)) + " " + file.name);
  }
  if (State().pending == 0) State().pending = number;
}

// True while an earlier failure waits to be read: operations then do nothing.
bool Blocked() {
  return !State().checking && State().pending != 0;
}

}  // namespace

namespace files_detail {

std::optional<int> InjectedFault(const TextFile& file, FileOperation op) {
  auto& faults = State().faults;
  const auto it = faults.find({text::Lower(file.name), op});
  if (it == faults.end()) return std::nullopt;
  return it->second;
}

void LetFrontEndEnd() {
  if (HasFrontEnd()) CurrentFrontEnd().Busy();
}

void RunReplacementHook() {
  if (State().replacementHook) State().replacementHook();
}

}  // namespace files_detail

namespace {

using files_detail::InjectedFault;
using files_detail::LetFrontEndEnd;

// Reports a read error met while the file was read (now or by an earlier operation).
bool ReadFailed(const TextFile& file) {
  if (!file.readFailed) return false;
  Fail(file, FileOperation::kRead, kDiskReadError);
  return true;
}

int ErrnoToDos(int err, FileOperation op) {
  switch (err) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ELOOP:
    case ENXIO:
      return kAccessDenied;
    default:
      return op == FileOperation::kRead ? kDiskReadError : kDiskWriteError;
  }
}

// Reads the next part of an input file into `data`, once the part before is used up. False at
// the end of the file or after a read error (recorded in `readFailed`). A file of any size is
// read a part at a time, the front end asked between parts whether the program is to end.
bool ReadOn(TextFile& file) {
  if (file.endOfFile || !file.input.IsOpen()) return false;
  LetFrontEndEnd();
  // A page at a time: resize fills the whole buffer, so a larger piece would be written, and
  // kept resident, for every file read, however short (the reference texts are a few KB).
  constexpr std::size_t kChunk = 4096;
  file.data.resize(kChunk);
  file.position = 0;
  for (;;) {
    const ssize_t got = ::read(file.input.Get(), file.data.data(), kChunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      file.data.clear();
      file.endOfFile = true;
      file.readFailed = got < 0;
      file.input.Reset();
      return false;
    }
    file.data.resize(static_cast<std::size_t>(got));
    return true;
  }
}

// Moves the file past a hole that begins where reading would go on (a sparse file's unwritten
// part, all zero bytes), for a caller that skips zero bytes: they are not read one by one.
void PassHole(TextFile& file) {
#ifdef SEEK_DATA
  if (file.endOfFile || !file.input.IsOpen()) return;
  const int fd = file.input.Get();
  const off_t at = ::lseek(fd, 0, SEEK_CUR);
  if (at < 0) return;
  // The next data at or after `at`; none (ENXIO): zeros up to the end of the file.
  if (::lseek(fd, at, SEEK_DATA) < 0) {
    if (errno == ENXIO) {
      ::lseek(fd, 0, SEEK_END);
    } else {
      ::lseek(fd, at, SEEK_SET);
    }
  }
#else
  static_cast<void>(file);  // no holes to find here: the zeros are read
#endif
}

// Skips the bytes of the text for which `skipped` is true, up to the first other one (left
// unread) or the end of the text. `skipped(0)` must tell whether zero bytes are skipped.
template <typename Skipped>
void SkipWhile(TextFile& file, Skipped skipped) {
  const bool zeros = skipped(std::uint8_t{0});
  for (;;) {
    while (file.position < file.data.size()) {
      const std::uint8_t ch = file.data[file.position];
      if (ch == kEndOfText || !skipped(ch)) return;
      ++file.position;
    }
    if (zeros) PassHole(file);
    if (!ReadOn(file)) return;
  }
}

bool NotLineEnd(std::uint8_t ch) {
  return ch != kCarriageReturn;
}

// The byte at the current position, or nullopt at the end of the text.
std::optional<std::uint8_t> Peek(TextFile& file) {
  if (file.position >= file.data.size() && !ReadOn(file)) return std::nullopt;
  const std::uint8_t ch = file.data[file.position];
  if (ch == kEndOfText) return std::nullopt;
  return ch;
}

// Checks that the file may be read now; reports and returns false when not.
bool ReadyForInput(TextFile& file) {
  if (Blocked()) return false;
  if (file.mode != TextFile::Mode::kInput) {
    Fail(file, FileOperation::kRead,
         file.mode == TextFile::Mode::kClosed ? kFileNotOpen : kFileNotOpenForInput);
    return false;
  }
  if (const auto fault = InjectedFault(file, FileOperation::kRead)) {
    Fail(file, FileOperation::kRead, *fault);
    return false;
  }
  return !ReadFailed(file);
}

void SkipLineEnd(TextFile& file) {
  if (Peek(file) == kCarriageReturn) {
    ++file.position;
    if (Peek(file) == kLineFeed) ++file.position;
  }
}

// The start of both opens: a fresh closed handle for `name`, resolved to its path. False when an
// earlier failure is pending (nothing is done) or a fault is injected into the open (recorded).
bool BeginOpen(TextFile& file, std::string_view name) {
  if (Blocked()) return false;
  file = TextFile{};
  file.name = std::string(name);
  if (const auto fault = InjectedFault(file, FileOperation::kOpen)) {
    Fail(file, FileOperation::kOpen, *fault);
    return false;
  }
  file.path = ResolveFileName(name);
  return true;
}

// Opens the regular file at `path` (links followed) for reading. Judged before the open, so that
// no device is ever opened (opening some acts on them) and no pipe waits for its other end; and
// judged again on what was opened. Closed with *error (a DOS error number) when it cannot be.
FileHandle OpenRegularFile(const fs::path& path, int* error) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    *error = ErrnoToDos(errno, FileOperation::kOpen);
    return {};
  }
  if (!S_ISREG(info.st_mode)) {
    *error = kAccessDenied;
    return {};
  }
  FileHandle fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.IsOpen()) {
    *error = ErrnoToDos(errno, FileOperation::kOpen);
    return {};
  }
  if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    *error = kAccessDenied;
    return {};
  }
  return fd;
}

}  // namespace

void FileHandle::Reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void SetIoChecking(bool on) {
  State().checking = on;
}

int IoResult() {
  const int result = State().pending;
  State().pending = 0;
  return result;
}

void SetWorkingDirectory(const fs::path& folder) {
  if (folder.empty()) {
    State().workingDirectory.reset();
  } else {
    State().workingDirectory = folder;
  }
}

fs::path WorkingDirectory() {
  // The current directory by a relative name: its absolute path may be longer than the system
  // takes in a call.
  return State().workingDirectory.value_or(fs::path("."));
}

fs::path ResolveFileName(std::string_view name) {
  return ResolveFileNameIn(WorkingDirectory(), name);
}

fs::path ResolveFileNameIn(const fs::path& folder, std::string_view name) {
  const fs::path exact = folder / fs::path(std::string(name));
  std::error_code ec;
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
  const std::string wanted = text::Lower(name);
  std::optional<fs::path> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (text::Lower(entry) == wanted && (!found || entry < found->filename().string())) {
      found = it->path();
    }
  }
  return found.value_or(exact);
}

void OpenForReading(TextFile& file, std::string_view name) {
  if (!BeginOpen(file, name)) return;
  int error = 0;
  FileHandle fd = OpenRegularFile(file.path, &error);
  if (!fd.IsOpen()) {
    Fail(file, FileOperation::kOpen, error);
    return;
  }
  file.input = std::move(fd);
  file.mode = TextFile::Mode::kInput;
}

std::optional<std::string> ReadRegularFile(const fs::path& path, std::size_t limit) {
  int error = 0;
  const FileHandle fd = OpenRegularFile(path, &error);
  if (!fd.IsOpen()) return std::nullopt;
  std::string bytes(limit + 1, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd.Get(), bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

void OpenForWriting(TextFile& file, std::string_view name) {
  if (!BeginOpen(file, name)) return;
  const FileHandle folder = files_detail::OpenFolder(file);
  if (!folder.IsOpen()) {
    Fail(file, FileOperation::kOpen,
         errno == ENOENT ? kPathNotFound : ErrnoToDos(errno, FileOperation::kOpen));
    return;
  }
  const std::string entry = files_detail::EntryName(file);
  const bool folderWritable = files_detail::FolderWritable(folder.Get());
  struct stat info {};
  if (::fstatat(folder.Get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      Fail(file, FileOperation::kOpen, ErrnoToDos(errno, FileOperation::kOpen));
      return;
    }
    info.st_mode = 0;  // nothing there: a new file
  }
  bool ok = false;
  if (S_ISREG(info.st_mode)) {
    // A read-only file is not replaced; a writable one in a read-only folder is written in place.
    ok = files_detail::MayWrite(folder.Get(), entry.c_str(), info, W_OK);
    file.replaceAtomically = folderWritable;
  } else if (info.st_mode == 0 || S_ISLNK(info.st_mode)) {
    // A new file, or a link that the new file replaces.
    ok = folderWritable;
  }
  // Anything else (a directory, a device, a pipe, a socket) is never written.
  if (!ok) {
    Fail(file, FileOperation::kOpen, kAccessDenied);
    return;
  }
  file.mode = TextFile::Mode::kOutput;
}

void CloseFile(TextFile& file) {
  if (Blocked()) return;
  if (file.mode == TextFile::Mode::kClosed) {
    Fail(file, FileOperation::kClose, kFileNotOpen);
    return;
  }
  const TextFile::Mode mode = file.mode;
  file.mode = TextFile::Mode::kClosed;
  file.input.Reset();
  if (const auto fault = InjectedFault(file, FileOperation::kClose)) {
    file.data.clear();
    Fail(file, FileOperation::kClose, *fault);
    return;
  }
  if (mode == TextFile::Mode::kInput) {
    file.data.clear();
    return;
  }
  bool written = false;
  const FileHandle folder = files_detail::OpenFolder(file);
  if (folder.IsOpen()) {
    const std::string entry = files_detail::EntryName(file);
    bool denied = false;
    if (file.replaceAtomically)
      written = files_detail::Replace(folder.Get(), entry, file.data, &denied);
    // The folder forbids new files here (a shared folder's sticky bit, for one): a writable file
    // is then written in place.
    if (!file.replaceAtomically || denied)
      written = files_detail::WriteInPlace(folder.Get(), entry, file.data);
  }
  file.data.clear();
  if (!written) Fail(file, FileOperation::kClose, kDiskWriteError);
}

std::string ReadLine(TextFile& file, std::size_t maxLength) {
  std::string line;
  if (!ReadyForInput(file)) return line;
  while (line.size() < maxLength) {
    const auto ch = Peek(file);
    if (!ch || *ch == kCarriageReturn) break;
    line.push_back(static_cast<char>(*ch));
    ++file.position;
  }
  // The rest of a longer line, skipped without keeping it.
  SkipWhile(file, NotLineEnd);
  SkipLineEnd(file);
  if (ReadFailed(file)) return {};
  return line;
}

std::int16_t ReadInteger(TextFile& file) {
  if (!ReadyForInput(file)) return 0;
  SkipWhile(file, [](std::uint8_t ch) { return ch <= 0x20; });
  // The run is checked as it is read, so that a run of any length (leading zeros included) is
  // judged whole; the value stops growing once it is out of the 16-bit range.
  bool any = false;
  bool negative = false;
  bool digits = false;
  bool valid = true;
  long value = 0;
  while (const auto ch = Peek(file)) {
    if (*ch <= 0x20) break;
    ++file.position;
    if (!any && (*ch == '+' || *ch == '-')) {
      negative = *ch == '-';
    } else if (*ch < '0' || *ch > '9') {
      valid = false;
    } else {
      digits = true;
      if (value <= 32768) value = value * 10 + (*ch - '0');
    }
    any = true;
  }
  if (ReadFailed(file) || !any) return 0;
  if (negative) value = -value;
  if (!valid || !digits || value < -32768 || value > 32767) {
    Fail(file, FileOperation::kRead, kInvalidNumericFormat);
    return 0;
  }
  return static_cast<std::int16_t>(value);
}

void SkipLine(TextFile& file) {
  if (!ReadyForInput(file)) return;
  SkipWhile(file, NotLineEnd);
  SkipLineEnd(file);
  ReadFailed(file);
}

bool AtEndOfText(TextFile& file) {
  return file.mode != TextFile::Mode::kInput || !Peek(file).has_value();
}

void WriteText(TextFile& file, std::string_view text) {
  if (Blocked()) return;
  if (file.mode != TextFile::Mode::kOutput) {
    Fail(file, FileOperation::kWrite,
         file.mode == TextFile::Mode::kClosed ? kFileNotOpen : kFileNotOpenForOutput);
    return;
  }
  if (const auto fault = InjectedFault(file, FileOperation::kWrite)) {
    Fail(file, FileOperation::kWrite, *fault);
    return;
  }
  file.data.insert(file.data.end(), text.begin(), text.end());
}

void WriteInteger(TextFile& file, long value) {
  WriteText(file, std::to_string(value));
}

void WriteLineEnd(TextFile& file) {
  WriteText(file, "\r\n");
}

void InjectFileFault(std::string_view name, FileOperation op, int errorNumber) {
  State().faults[{text::Lower(name), op}] = errorNumber;
}

void ClearFileFaults() {
  State().faults.clear();
}

void ResetFiles() {
  FilesState& s = State();
  s.checking = true;
  s.pending = 0;
  s.faults.clear();
  s.replacementHook = nullptr;
}

void SetReplacementHook(std::function<void()> hook) {
  State().replacementHook = std::move(hook);
}

}  // namespace pc
