// Seeding the per-user folder with the installed texts it lacks: each copy made under a scratch
// name of its own and then named, never replacing what is there.
//
// The installed texts are found with std::filesystem. Inside the folder being seeded everything
// is done with POSIX calls relative to its open descriptor (openat with O_EXCL and O_NOFOLLOW,
// renameat2 without replacing, linkat): the folder was judged by what was opened, a name given
// whole again could lead elsewhere, and std::filesystem has no call that creates a file anew
// without following a link or names one without replacing another.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/launcher_parts.h"

namespace launcher {

namespace fs = std::filesystem;

namespace {

// True when the open folder `dir` holds a regular file (or a link to one) named `name` in any
// case.
bool HoldsFileAt(int dir, const std::string& name) {
  const int listed = openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return false;
  DIR* list = fdopendir(listed);
  if (list == nullptr) {
    close(listed);
    return false;
  }
  bool found = false;
  while (const dirent* entry = readdir(list)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    struct stat info {};
    if (fstatat(dir, entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
      found = true;
      break;
    }
  }
  closedir(list);
  return found;
}

// Creates a scratch file ".NAME.XXXXXX" in `dir` that did not exist before: never a link
// followed, never a file (or pipe) that someone put there opened. -1 with errno on failure.
int CreateScratch(int dir, const std::string& name, std::string* scratch) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      const auto mixed = static_cast<unsigned long>(getpid()) * 2654435761UL +
                         static_cast<unsigned long>(attempt) * 40503UL +
                         static_cast<unsigned long>(time(nullptr));
      for (std::size_t i = 0; i < sizeof random; ++i) {
        random[i] = static_cast<unsigned char>(mixed >> (8 * i));
      }
    }
    *scratch = "." + name + ".";
    for (const unsigned char r : random) scratch->push_back(kLetters[r % (sizeof kLetters - 1)]);
    const int fd =
        openat(dir, scratch->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Gives the scratch file of `dir` the name `name` unless an entry of that name exists (put
// there meanwhile by another start, or by the user): that one is kept. errno on failure.
bool NameUnlessTaken(int dir, const std::string& scratch, const std::string& name) {
  if (renameat2(dir, scratch.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) {
    unlinkat(dir, scratch.c_str(), 0);
    return true;
  }
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system that cannot rename without replacing: a second link, then the scratch name
  // taken away.
  if (linkat(dir, scratch.c_str(), dir, name.c_str(), 0) == 0 || errno == EEXIST) {
    unlinkat(dir, scratch.c_str(), 0);
    return true;
  }
  return false;
}

// Writes every byte `in` has left into `out`. errno tells why on failure.
bool CopyBytes(int in, int out) {
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
  }
}

// Copies the bytes of the regular file `from` into `dir` as `name`: written under a scratch name
// of its own and then named, so that an interrupted start leaves no half text and starts at the
// same time do not meet. errno tells why on failure.
bool CopyInto(const fs::path& from, int dir, const std::string& name) {
  const Descriptor in(open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (in.Get() < 0) return false;
  if (fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    errno = EINVAL;
    return false;
  }
  std::string scratch;
  const int out = CreateScratch(dir, name, &scratch);
  if (out < 0) return false;
  bool ok = CopyBytes(in.Get(), out);
  int saved = errno;
  if (close(out) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && !NameUnlessTaken(dir, scratch, name)) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlinkat(dir, scratch.c_str(), 0);
    errno = saved != 0 ? saved : EIO;
  }
  return ok;
}

}  // namespace

bool SeedFolderAt(const fs::path& seeds, int folder, const fs::path& folderName,
                  std::string* error) {
  std::error_code ec;
  fs::directory_iterator it(seeds, ec);
  if (ec) {
    *error = "cannot read the installed reference texts in " + Printable(seeds.native()) + ": " +
             ec.message();
    return false;
  }
  std::vector<fs::path> texts;
  for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_regular_file(typeError)) texts.push_back(it->path());
  }
  for (const fs::path& text : texts) {
    const std::string name = text.filename().string();
    if (HoldsFileAt(folder, name)) continue;
    if (!CopyInto(text, folder, name)) {
      *error = "cannot copy " + Printable(text.native()) + " into " +
               Printable(folderName.native()) + ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool SeedFolder(const fs::path& seeds, const fs::path& folder, std::string* error) {
  const Descriptor dir(OpenUserFolder(folder, error));
  return dir.Get() >= 0 && SeedFolderAt(seeds, dir.Get(), folder, error);
}

}  // namespace launcher
