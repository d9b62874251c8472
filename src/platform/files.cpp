#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <map>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/runtime.h"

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
};

FilesState& State() {
  static FilesState state;
  return state;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return out;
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

std::optional<int> InjectedFault(const TextFile& file, FileOperation op) {
  auto& faults = State().faults;
  const auto it = faults.find({Lower(file.name), op});
  if (it == faults.end()) return std::nullopt;
  return it->second;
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
      return kAccessDenied;
    default:
      return op == FileOperation::kRead ? kDiskReadError : kDiskWriteError;
  }
}

bool ReadAll(int fd, std::vector<std::uint8_t>& out) {
  std::uint8_t buffer[65536];
  while (out.size() < kMaxFileBytes) {
    const std::size_t want = std::min(sizeof buffer, kMaxFileBytes - out.size());
    const ssize_t got = ::read(fd, buffer, want);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) break;
    out.insert(out.end(), buffer, buffer + got);
  }
  return true;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The byte at the current position, or nullopt at the end of the text.
std::optional<std::uint8_t> Peek(const TextFile& file) {
  if (file.position >= file.data.size()) return std::nullopt;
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
  if (file.readFailed) {
    Fail(file, FileOperation::kRead, kDiskReadError);
    return false;
  }
  return true;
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

}  // namespace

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
  if (State().workingDirectory) return *State().workingDirectory;
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  return ec ? fs::path(".") : here;
}

fs::path ResolveFileName(std::string_view name) {
  return ResolveFileNameIn(WorkingDirectory(), name);
}

fs::path ResolveFileNameIn(const fs::path& folder, std::string_view name) {
  const fs::path exact = folder / fs::path(std::string(name));
  std::error_code ec;
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;
  const std::string wanted = Lower(name);
  std::optional<fs::path> found;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (Lower(entry) == wanted && (!found || entry < found->filename().string())) {
      found = it->path();
    }
  }
  return found.value_or(exact);
}

void OpenForReading(TextFile& file, std::string_view name) {
  if (!BeginOpen(file, name)) return;
  const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    Fail(file, FileOperation::kOpen, ErrnoToDos(errno, FileOperation::kOpen));
    return;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    Fail(file, FileOperation::kOpen, kAccessDenied);
    return;
  }
  // Reading blocks again once open: a FIFO with no writer must not hang the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  file.readFailed = !ReadAll(fd, file.data);
  ::close(fd);
  file.mode = TextFile::Mode::kInput;
}

void OpenForWriting(TextFile& file, std::string_view name) {
  if (!BeginOpen(file, name)) return;
  std::error_code ec;
  const fs::file_status link = fs::symlink_status(file.path, ec);
  const fs::file_status target = fs::status(file.path, ec);
  if (target.type() == fs::file_type::directory) {
    Fail(file, FileOperation::kOpen, kAccessDenied);
    return;
  }
  const fs::path folder = file.path.parent_path();
  if (!fs::is_directory(folder, ec)) {
    Fail(file, FileOperation::kOpen, kPathNotFound);
    return;
  }
  if (::access(folder.c_str(), W_OK) != 0 ||
      (fs::exists(target) && ::access(file.path.c_str(), W_OK) != 0)) {
    Fail(file, FileOperation::kOpen, kAccessDenied);
    return;
  }
  file.replaceAtomically =
      link.type() == fs::file_type::not_found || link.type() == fs::file_type::regular;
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
  if (file.replaceAtomically) {
    std::string temp =
        (file.path.parent_path() / ("." + file.path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) {
      written = WriteAll(fd, file.data);
      ::fchmod(fd, 0644);
      written = (::close(fd) == 0) && written;
      written = written && ::rename(temp.c_str(), file.path.c_str()) == 0;
      if (!written) ::unlink(temp.c_str());
    }
  } else {
    const int fd = ::open(file.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd >= 0) {
      written = WriteAll(fd, file.data);
      written = (::close(fd) == 0) && written;
    }
  }
  file.data.clear();
  if (!written) Fail(file, FileOperation::kClose, kDiskWriteError);
}

std::string ReadLine(TextFile& file, std::size_t maxLength) {
  std::string line;
  if (!ReadyForInput(file)) return line;
  while (const auto ch = Peek(file)) {
    if (*ch == kCarriageReturn) break;
    if (line.size() < maxLength) line.push_back(static_cast<char>(*ch));
    ++file.position;
  }
  SkipLineEnd(file);
  return line;
}

std::int16_t ReadInteger(TextFile& file) {
  if (!ReadyForInput(file)) return 0;
  while (const auto ch = Peek(file)) {
    if (*ch > 0x20) break;
    ++file.position;
  }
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
  if (!any) return 0;
  if (negative) value = -value;
  if (!valid || !digits || value < -32768 || value > 32767) {
    Fail(file, FileOperation::kRead, kInvalidNumericFormat);
    return 0;
  }
  return static_cast<std::int16_t>(value);
}

void SkipLine(TextFile& file) {
  if (!ReadyForInput(file)) return;
  while (const auto ch = Peek(file)) {
    if (*ch == kCarriageReturn) break;
    ++file.position;
  }
  SkipLineEnd(file);
}

bool AtEndOfText(const TextFile& file) {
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
  State().faults[{Lower(name), op}] = errorNumber;
}

void ClearFileFaults() {
  State().faults.clear();
}

void ResetFiles() {
  FilesState& s = State();
  s.checking = true;
  s.pending = 0;
  s.faults.clear();
}

}  // namespace pc
