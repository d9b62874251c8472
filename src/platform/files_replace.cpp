#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/files_detail.h"

namespace pc {
namespace files_detail {

namespace fs = std::filesystem;

FileHandle OpenFolder(const TextFile& file) {
  fs::path folder = file.path.parent_path();
  if (folder.empty()) folder = ".";
  return FileHandle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

std::string EntryName(const TextFile& file) {
  return file.path.filename().string();
}

bool MayWrite(int folder, const char* entry, const struct stat& info, int how) {
  return (info.st_mode & 0222) != 0 && ::faccessat(folder, entry, how, AT_EACCESS) == 0;
}

bool FolderWritable(int folder) {
  struct stat info {};
  return ::fstat(folder, &info) == 0 && MayWrite(folder, ".", info, W_OK | X_OK);
}

namespace {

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

}  // namespace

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
  if (written) RunReplacementHook();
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

}  // namespace files_detail

void RemoveUnfinishedFile() noexcept {
  if (files_detail::scratch_registered == 0) return;
  files_detail::scratch_registered = 0;
  const int saved = errno;
  ::unlinkat(files_detail::scratch_folder, files_detail::scratch_name, 0);
  errno = saved;
}

}  // namespace pc
