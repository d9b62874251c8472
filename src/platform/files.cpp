#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/frontend.h"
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
  std::function<void()> replacementHook;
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

// Lets the front end end the program during a long read or before a file takes its name.
void LetFrontEndEnd() {
  if (HasFrontEnd()) CurrentFrontEnd().Busy();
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

// The folder a file lives in, opened for the calls relative to it; -1 with errno when it cannot
// be.
FileHandle OpenFolder(const TextFile& file) {
  fs::path folder = file.path.parent_path();
  if (folder.empty()) folder = ".";
  return FileHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string EntryName(const TextFile& file) {
  return file.path.filename().string();
}

// Whether a folder or file may be written: some write permission bit is set (whoever this
// process runs as: root passes every access check) and this process is allowed to.
bool MayWrite(int folder, const char* entry, const struct stat& info, int how) {
  return (info.st_mode & 0222) != 0 && ::faccessat(folder, entry, how, AT_EACCESS) == 0;
}

bool FolderWritable(int folder) {
  struct stat info {};
  return ::fstat(folder, &info) == 0 && MayWrite(folder, ".", info, W_OK | X_OK);
}

// The scratch file of the replacement being written, for RemoveUnfinishedFile.
constexpr std::size_t kScratchNameCapacity = 512;
char scratch_name[kScratchNameCapacity];
volatile std::sig_atomic_t scratch_folder = -1;
volatile std::sig_atomic_t scratch_registered = 0;

// Creates the scratch file ".NAME.XXXXXX" in `folder` (never following a link, never opening
// anything that is there already) and records it for RemoveUnfinishedFile. The kernel gives it
// 0666 less the umask. -1 with errno when it cannot be made.
int CreateScratchFile(int folder, const std::string& entry, std::string& scratch) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint64_t state = 0;
  if (state == 0) {
    state = static_cast<std::uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ULL ^
            static_cast<std::uint64_t>(::time(nullptr)) ^
            reinterpret_cast<std::uintptr_t>(&scratch);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    scratch = "." + entry + ".";
    for (int i = 0; i < 6; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      scratch.push_back(kLetters[state % (sizeof kLetters - 1)]);
    }
    if (scratch.size() >= kScratchNameCapacity) {
      errno = ENAMETOOLONG;
      return -1;
    }
    // No signal may end the program between the creation and the record of the file.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    const int fd = ::openat(folder, scratch.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    const int saved = errno;
    if (fd >= 0) {
      std::memcpy(scratch_name, scratch.c_str(), scratch.size() + 1);
      scratch_folder = folder;
      scratch_registered = 1;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
    errno = saved;
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

void ForgetScratchFile() {
  scratch_registered = 0;
}

// Writes `bytes` into the regular file `entry` of `folder` in place: it keeps its inode, mode and
// owner. Never follows a link; a file that is not regular (any more) is not touched.
bool WriteInPlace(int folder, const std::string& entry, const std::vector<std::uint8_t>& bytes) {
  FileHandle fd(
      ::openat(folder, entry.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd.IsOpen() || ::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  const bool written =
      WriteAll(fd.Get(), bytes) && ::ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) == 0;
  return ::close(fd.Release()) == 0 && written;
}

// Replaces `entry` of `folder` with a new regular file holding `bytes`: written under a scratch
// name, then renamed over the name (over a link, the link itself goes). An old regular file's
// permission bits (and owner, where this process may set it) are kept. *denied: the scratch file
// could not be made because the folder forbids it.
bool Replace(int folder, const std::string& entry, const std::vector<std::uint8_t>& bytes,
             bool* denied) {
  struct stat old {};
  const bool keep =
      ::fstatat(folder, entry.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  std::string scratch;
  const int fd = CreateScratchFile(folder, entry, scratch);
  if (fd < 0) {
    *denied = errno == EACCES || errno == EPERM;
    return false;
  }
  bool written = WriteAll(fd, bytes);
  if (keep) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
    written = ::fchmod(fd, old.st_mode & 0777) == 0 && written;
  }
  written = ::close(fd) == 0 && written;
  if (written && State().replacementHook) State().replacementHook();
  // A program that is to end (an ending signal meanwhile) leaves the old file as it was.
  try {
    if (written) LetFrontEndEnd();
  } catch (...) {
    ::unlinkat(folder, scratch.c_str(), 0);
    ForgetScratchFile();
    throw;
  }
  if (written && ::renameat(folder, scratch.c_str(), folder, entry.c_str()) != 0) {
    *denied = errno == EACCES || errno == EPERM;
    written = false;
  }
  if (!written) ::unlinkat(folder, scratch.c_str(), 0);
  ForgetScratchFile();
  return written;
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

// What a file's type makes of it for a reader or writer of regular files.
FileProblem ProblemOfType(mode_t mode) {
  if (S_ISREG(mode)) return FileProblem::kNone;
  if (S_ISDIR(mode)) return FileProblem::kFolder;
  if (S_ISFIFO(mode)) return FileProblem::kPipe;
  if (S_ISLNK(mode)) return FileProblem::kLink;
  if (S_ISSOCK(mode)) return FileProblem::kSocket;
  return FileProblem::kDevice;
}

// How long AppendLine waits for a lock another program holds, and between its tries.
constexpr auto kLockWait = std::chrono::seconds(5);
constexpr auto kLockRetry = std::chrono::milliseconds(10);

// Takes the write lock of the whole open file, waiting at most kLockWait. True when it is held,
// or when the file system takes no locks (the append then goes on without one).
bool LockForAppend(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  // A lock of the open file itself where the system has one: it also keeps apart two appends of
  // one process, and closing another descriptor of the file does not drop it.
#if defined(F_OFD_SETLK) && !defined(__EMSCRIPTEN__)
  constexpr int kSetLock = F_OFD_SETLK;
#else
  constexpr int kSetLock = F_SETLK;
#endif
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  for (;;) {
    if (::fcntl(fd, kSetLock, &lock) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return errno == ENOLCK || errno == EINVAL;
    if (std::chrono::steady_clock::now() >= until) return false;
    LetFrontEndEnd();
    std::this_thread::sleep_for(kLockRetry);
  }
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

std::string DescribeFileProblem(std::string_view name, FileProblem problem, bool throughLink) {
  const std::string n(name);
  // What stands at the name, for the problems that are what stands there.
  const auto is = [&n, throughLink](const char* what) {
    return throughLink ? n + " is a link to " + what + ", not to a file"
                       : n + " is " + what + ", not a file";
  };
  switch (problem) {
    case FileProblem::kNone:
      return n + " is a file";
    case FileProblem::kMissing:
      return n + " is not there";
    case FileProblem::kLink:
      return n + " is a link, not a file";
    case FileProblem::kBrokenLink:
      return n + " is a link to nothing";
    case FileProblem::kFolder:
      return is("a folder");
    case FileProblem::kPipe:
      return is("a named pipe");
    case FileProblem::kDevice:
      return is("a device");
    case FileProblem::kSocket:
      return is("a socket");
    case FileProblem::kDenied:
      return n + " may not be read (permission denied)";
    case FileProblem::kReadOnly:
      return n + " is read-only";
    case FileProblem::kFolderReadOnly:
      return n + " cannot be made in a read-only folder";
    case FileProblem::kTooLarge:
      return n + " is too large";
    case FileProblem::kBusy:
      return n + " is held by another program";
    case FileProblem::kDiskError:
      return "the disk failed on " + n;
  }
  return n;
}

WholeFile ReadWholeFile(const fs::path& path, std::size_t limit) {
  WholeFile out;
  const auto fail = [&out](FileProblem problem) {
    out.bytes.clear();
    out.problem = problem;
    return out;
  };
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) {
    return fail(errno == ENOENT || errno == ENOTDIR ? FileProblem::kMissing : FileProblem::kDenied);
  }
  if (S_ISLNK(info.st_mode)) {
    out.throughLink = true;
    if (::stat(path.c_str(), &info) != 0) {
      return fail(errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? FileProblem::kBrokenLink
                                                                        : FileProblem::kDenied);
    }
  }
  // Judged before the open, so that no device is opened and no pipe waited on; then again on
  // what was opened.
  if (const FileProblem problem = ProblemOfType(info.st_mode); problem != FileProblem::kNone)
    return fail(problem);
  const FileHandle fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.IsOpen()) {
    if (errno == ENOENT) return fail(FileProblem::kMissing);
    return fail(errno == EACCES || errno == EPERM ? FileProblem::kDenied : FileProblem::kDiskError);
  }
  if (::fstat(fd.Get(), &info) != 0) return fail(FileProblem::kDiskError);
  if (const FileProblem problem = ProblemOfType(info.st_mode); problem != FileProblem::kNone)
    return fail(problem);
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return fail(FileProblem::kTooLarge);
  constexpr std::size_t kPart = 64 << 10;
  for (;;) {
    LetFrontEndEnd();
    const std::size_t had = out.bytes.size();
    // One byte past the limit tells a file that grew over it.
    const std::size_t want = std::min(kPart, limit + 1 - had);
    out.bytes.resize(had + want);
    const ssize_t got = ::read(fd.Get(), out.bytes.data() + had, want);
    if (got < 0 && errno == EINTR) {
      out.bytes.resize(had);
      continue;
    }
    if (got < 0) return fail(FileProblem::kDiskError);
    out.bytes.resize(had + static_cast<std::size_t>(got));
    if (out.bytes.size() > limit) return fail(FileProblem::kTooLarge);
    if (got == 0) return out;
  }
}

FileProblem AppendLine(std::string_view name, std::string_view line, std::string_view header) {
  TextFile file;
  file.name = std::string(name);
  if (InjectedFault(file, FileOperation::kOpen) || InjectedFault(file, FileOperation::kWrite))
    return FileProblem::kDiskError;
  file.path = ResolveFileName(name);
  const FileHandle folder = OpenFolder(file);
  if (!folder.IsOpen()) return errno == ENOENT ? FileProblem::kMissing : FileProblem::kDenied;
  const std::string entry = EntryName(file);
  FileHandle fd;
  // What stands at the name is judged before it is opened (never a device, a pipe or a link),
  // then again on what was opened. A file made meanwhile by another program is judged afresh.
  for (int round = 0; !fd.IsOpen(); ++round) {
    struct stat info {};
    int flags = O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (::fstatat(folder.Get(), entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      if (const FileProblem problem = ProblemOfType(info.st_mode); problem != FileProblem::kNone)
        return problem;
      if (!MayWrite(folder.Get(), entry.c_str(), info, W_OK)) return FileProblem::kReadOnly;
    } else if (errno == ENOENT) {
      if (!FolderWritable(folder.Get())) return FileProblem::kFolderReadOnly;
      flags |= O_CREAT | O_EXCL;
    } else {
      return FileProblem::kDenied;
    }
    // Read and write, to see how the file ends; write only where it may not be read.
    int opened = ::openat(folder.Get(), entry.c_str(), flags | O_RDWR, 0666);
    if (opened < 0 && errno == EACCES)
      opened = ::openat(folder.Get(), entry.c_str(), flags | O_WRONLY, 0666);
    if (opened >= 0) {
      fd = FileHandle(opened);
      break;
    }
    if ((errno == EEXIST || errno == ENOENT) && round < 3) continue;
    switch (errno) {
      case ELOOP:
        return FileProblem::kLink;
      case EISDIR:
        return FileProblem::kFolder;
      case ENXIO:
        return FileProblem::kPipe;
      case EACCES:
      case EPERM:
      case EROFS:
        return FileProblem::kReadOnly;
      default:
        return FileProblem::kDiskError;
    }
  }
  struct stat info {};
  if (::fstat(fd.Get(), &info) != 0) return FileProblem::kDiskError;
  if (const FileProblem problem = ProblemOfType(info.st_mode); problem != FileProblem::kNone)
    return problem;
  if (!LockForAppend(fd.Get())) return FileProblem::kBusy;
  // Under the lock: how long the file is now and how it ends.
  if (::fstat(fd.Get(), &info) != 0) return FileProblem::kDiskError;
  const off_t size = info.st_size;
  std::string bytes;
  if (size == 0) {
    bytes.append(header).append("\r\n");
  } else {
    char last = '\n';
    if (::pread(fd.Get(), &last, 1, size - 1) == 1 && last != '\n') {
      bytes += last == '\r' ? "\n" : "\r\n";
    }
  }
  bytes.append(line).append("\r\n");
  // A program that is to end leaves the file as it was.
  LetFrontEndEnd();
  ssize_t written = -1;
  do {
    written = ::write(fd.Get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written != static_cast<ssize_t>(bytes.size())) {
    // Part of the line, or none, reached the disk: the file is cut back to what it was.
    if (written > 0) {
      [[maybe_unused]] const int ignored = ::ftruncate(fd.Get(), size);
    }
    return FileProblem::kDiskError;
  }
  return ::close(fd.Release()) == 0 ? FileProblem::kNone : FileProblem::kDiskError;
}

void OpenForWriting(TextFile& file, std::string_view name) {
  if (!BeginOpen(file, name)) return;
  const FileHandle folder = OpenFolder(file);
  if (!folder.IsOpen()) {
    Fail(file, FileOperation::kOpen,
         errno == ENOENT ? kPathNotFound : ErrnoToDos(errno, FileOperation::kOpen));
    return;
  }
  const std::string entry = EntryName(file);
  const bool folderWritable = FolderWritable(folder.Get());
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
    ok = MayWrite(folder.Get(), entry.c_str(), info, W_OK);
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
  const FileHandle folder = OpenFolder(file);
  if (folder.IsOpen()) {
    const std::string entry = EntryName(file);
    bool denied = false;
    if (file.replaceAtomically) written = Replace(folder.Get(), entry, file.data, &denied);
    // The folder forbids new files here (a shared folder's sticky bit, for one): a writable file
    // is then written in place.
    if (!file.replaceAtomically || denied) written = WriteInPlace(folder.Get(), entry, file.data);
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
  s.replacementHook = nullptr;
}

void SetReplacementHook(std::function<void()> hook) {
  State().replacementHook = std::move(hook);
}

void RemoveUnfinishedFile() noexcept {
  if (scratch_registered == 0) return;
  scratch_registered = 0;
  const int saved = errno;
  ::unlinkat(scratch_folder, scratch_name, 0);
  errno = saved;
}

}  // namespace pc
