// The working folder: what makes a folder one, the per-user folder's place and its opening, and
// where the installed programs and texts are.
//
// Names and plain checks go through std::filesystem. The per-user folder is opened with POSIX
// calls on descriptors instead: name by name from the root, then judged by what was opened
// (fstat), never by its name again. That is what keeps a link or a folder of someone else's,
// put in its place between a check and a use, out; and it opens a path of any length, which a
// path handed whole to the system does not.
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "launcher/launcher.h"
#include "launcher/launcher_parts.h"

namespace launcher {

namespace fs = std::filesystem;

namespace {

// True when `folder` holds a regular file (or a link to one) named any of `names`, in any case.
bool HoldsAnyOf(const fs::path& folder, std::span<const char* const> names) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    for (const char* wanted : names) {
      std::error_code typeError;
      if (strcasecmp(name.c_str(), wanted) == 0 && it->is_regular_file(typeError)) return true;
    }
  }
  return false;
}

// Opens the folder `path`, making what is missing of it (mkdir -p), one name at a time from the
// root: a path of any length works. -1 with errno on failure.
int OpenFolders(const fs::path& path) {
  Descriptor at(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (const fs::path& part : path) {
    if (at.Get() < 0) break;
    const std::string& name = part.native();
    if (name.empty() || name == "." || name == "/") continue;
    int next = openat(at.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (next < 0 && errno == ENOENT) {
      if (mkdirat(at.Get(), name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
      next = openat(at.Get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    at.Reset(next);
  }
  if (at.Get() < 0) return -1;
  // Opened for reading, to list it.
  return openat(at.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

bool IsWorkingFolder(const fs::path& folder) {
  // The names as they are usually stored first: a stat each, no listing of the folder.
  for (const char* name : kWorkingFiles) {
    std::error_code ec;
    if (fs::is_regular_file(folder / name, ec)) return true;
  }
  return HoldsAnyOf(folder, kWorkingFiles);
}

bool HasScreenConfig(const fs::path& folder) {
  static constexpr const char* kScreenConfig[] = {"ScreenNo.TXT"};
  return HoldsAnyOf(folder, kScreenConfig);
}

fs::path UserFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "torva";
  if (home != nullptr && home[0] == '/') return fs::path(home) / ".local/share/torva";
  return {};
}

int OpenUserFolder(const fs::path& folder, std::string* error) {
  const std::string shown = Printable(folder.native());
  Descriptor dir(OpenFolders(folder));
  if (dir.Get() < 0) {
    *error = "cannot make the folder " + shown + ": " + std::strerror(errno);
    return -1;
  }
  // As ssh treats its own folder: another user who owns the folder, or may write in it, could
  // put links and pipes where the texts go.
  struct stat info {};
  if (fstat(dir.Get(), &info) != 0) {
    *error = "cannot read the folder " + shown + ": " + std::strerror(errno);
    return -1;
  }
  if (info.st_uid != geteuid() && info.st_uid != 0) {
    *error = "the folder " + shown +
             " belongs to another user; torva works only in a folder of your own (set "
             "XDG_DATA_HOME, or use --here)";
    return -1;
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    *error = "others may write in the folder " + shown +
             "; torva works only in a folder that no one else can change (chmod go-w)";
    return -1;
  }
  return dir.Release();
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

Layout FindLayout(const fs::path& programFolder) {
  Layout layout;
  layout.seeds = (programFolder / TORVA_DATA_FROM_BIN).lexically_normal();
  layout.setup = (programFolder / TORVA_SETUP_FROM_BIN).lexically_normal();
  // A build tree keeps setup beside torva.
  std::error_code ec;
  if (!fs::exists(layout.setup, ec) && fs::exists(programFolder / "setup", ec)) {
    layout.setup = programFolder / "setup";
  }
  return layout;
}

}  // namespace launcher
