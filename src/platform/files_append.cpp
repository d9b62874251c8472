#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/files.h"
#include "platform/files_detail.h"

namespace pc {

namespace fs = std::filesystem;
using files_detail::LetFrontEndEnd;

namespace {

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

// Opens `entry` of `folder` for appending into `fd`, read and write where it may be read. What
// stands at the name is judged before it is opened (never a device, a pipe or a link), then again
// on what was opened. A file made meanwhile by another program is judged afresh.
FileProblem OpenForAppend(int folder, const std::string& entry, FileHandle& fd) {
  for (int round = 0;; ++round) {
    struct stat info {};
    int flags = O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (::fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
      if (const FileProblem problem = ProblemOfType(info.st_mode); problem != FileProblem::kNone)
        return problem;
      if (!files_detail::MayWrite(folder, entry.c_str(), info, W_OK)) return FileProblem::kReadOnly;
    } else if (errno == ENOENT) {
      if (!files_detail::FolderWritable(folder)) return FileProblem::kFolderReadOnly;
      flags |= O_CREAT | O_EXCL;
    } else {
      return FileProblem::kDenied;
    }
    // Read and write, to see how the file ends; write only where it may not be read.
    int opened = ::openat(folder, entry.c_str(), flags | O_RDWR, 0666);
    if (opened < 0 && errno == EACCES)
      opened = ::openat(folder, entry.c_str(), flags | O_WRONLY, 0666);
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
  return ProblemOfType(info.st_mode);
}

// Appends `line` (after `header` on an empty file, after a line end where the last line has
// none) to the open file under its lock, in one write; a write cut short is cut back.
FileProblem AppendUnderLock(FileHandle& fd, std::string_view line, std::string_view header) {
  if (!LockForAppend(fd.Get())) return FileProblem::kBusy;
  // Under the lock: how long the file is now and how it ends.
  struct stat info {};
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

}  // namespace

std::string DescribeFileProblem(std::string_view name, FileProblem problem, bool throughLink) {
  // Each problem's sentence: the words before the name and after it, or, for the problems that
  // are what stands at the name, what stands there.
  struct Sentence {
    FileProblem problem;
    const char* before;
    const char* after;
    const char* standing;
  };
  static constexpr Sentence kSentences[] = {
      {FileProblem::kNone, "", " is a file", nullptr},
      {FileProblem::kMissing, "", " is not there", nullptr},
      {FileProblem::kLink, "", " is a link, not a file", nullptr},
      {FileProblem::kBrokenLink, "", " is a link to nothing", nullptr},
      {FileProblem::kFolder, "", "", "a folder"},
      {FileProblem::kPipe, "", "", "a named pipe"},
      {FileProblem::kDevice, "", "", "a device"},
      {FileProblem::kSocket, "", "", "a socket"},
      {FileProblem::kDenied, "", " may not be read (permission denied)", nullptr},
      {FileProblem::kReadOnly, "", " is read-only", nullptr},
      {FileProblem::kFolderReadOnly, "", " cannot be made in a read-only folder", nullptr},
      {FileProblem::kTooLarge, "", " is too large", nullptr},
      {FileProblem::kBusy, "", " is held by another program", nullptr},
      {FileProblem::kDiskError, "the disk failed on ", "", nullptr},
  };
  const std::string n(name);
  for (const Sentence& s : kSentences) {
    if (s.problem != problem) continue;
    if (s.standing == nullptr) return s.before + n + s.after;
    return throughLink ? n + " is a link to " + s.standing + ", not to a file"
                       : n + " is " + s.standing + ", not a file";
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
  if (files_detail::InjectedFault(file, FileOperation::kOpen) ||
      files_detail::InjectedFault(file, FileOperation::kWrite)) {
    return FileProblem::kDiskError;
  }
  file.path = ResolveFileName(name);
  const FileHandle folder = files_detail::OpenFolder(file);
  if (!folder.IsOpen()) return errno == ENOENT ? FileProblem::kMissing : FileProblem::kDenied;
  FileHandle fd;
  const FileProblem problem = OpenForAppend(folder.Get(), files_detail::EntryName(file), fd);
  if (problem != FileProblem::kNone) return problem;
  return AppendUnderLock(fd, line, header);
}

}  // namespace pc
