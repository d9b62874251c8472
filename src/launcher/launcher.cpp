#include "launcher/launcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace launcher {

namespace {

constexpr std::array<const char*, 5> kWorkingFiles = {"TORVA.HLP", "TORVA.DEF", "TORVA.DER",
                                                      "TORVA.EQN", "ScreenNo.TXT"};

// True when `folder` holds a regular file (or a link to one) named `name` in any case. Plain
// POSIX calls: this runs at every start, where std::filesystem would cost pages of its own.
bool HoldsFile(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name.c_str()) != 0) continue;
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// Runs `program` with no arguments in the current folder and waits for it. While it runs,
// Ctrl+C and Ctrl+\ are its own: the launcher ignores them, as system() does.
int RunAndWait(const std::string& program) {
  struct sigaction ignore {};
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);

  int code = 1;
  if (spawned != 0) {
    std::fprintf(stderr, "torva: cannot run %s: %s\n", path.c_str(), std::strerror(spawned));
  } else {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) code = 128 + WTERMSIG(status);
  }
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return code;
}

std::string ProgramFolder() {
  char buffer[4096];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  const std::string self(buffer, static_cast<std::size_t>(n));
  const std::size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// `path` with "." and "name/.." taken out, as far as the text allows.
std::string Normal(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (path[0] != '/') {
        parts.push_back(part);
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out = path.starts_with("/") ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i > 0 ? "/" : "") + parts[i];
  return out.empty() ? "." : out;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// mkdir -p; errno tells why on failure.
bool MakeFolders(const std::string& path) {
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string prefix = path.substr(0, at);
    if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  if (!IsFolder(path)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// Copies the bytes of `from` into a new file `to` (replaced if there); errno tells why on
// failure.
bool CopyFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int saved = errno;
    close(in);
    errno = saved;
    return false;
  }
  bool ok = true;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buffer + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  const int saved = errno;
  close(in);
  if (close(out) != 0) ok = false;
  if (!ok) errno = saved != 0 ? saved : EIO;
  return ok;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    if (argument == "--seed" || argument.starts_with("--seed=")) {
      std::string number = argument.size() > 7 ? argument.substr(7) : "";
      if (argument == "--seed" && at + 1 < arguments.size()) number = arguments[++at];
      char* end = nullptr;
      errno = 0;
      const unsigned long long seed = std::strtoull(number.c_str(), &end, 10);
      if (number.empty() || number[0] == '-' || *end != '\0' || errno != 0) {
        options.error = "--seed needs a whole number, such as --seed 12";
        break;
      }
      options.practice = true;
      options.seeded = true;
      options.seed = seed;
    } else if (argument == "--practice") {
      options.practice = true;
    } else if (argument == "--setup") {
      options.setup = true;
    } else if (argument == "--here") {
      options.here = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else {
      options.error = (argument.starts_with("-") ? "unknown option '" : "unexpected argument '") +
                      argument + "'";
      break;
    }
  }
  return options;
}

std::string UsageText() {
  return "usage: torva [--practice [--seed N]] [--setup] [--here] [--help] [--version]\n";
}

std::string HelpText() {
  return UsageText() +
         "\n"
         "The kinematics tutor for uniformly accelerated motion, in this terminal.\n"
         "\n"
         "  --practice start with practice questions: the tutor poses them, checks each\n"
         "             step and adds a line for each to PRACTICE.CSV in the working folder\n"
         "  --seed N   draw the practice numbers from N: the same N gives a class the same\n"
         "             questions and numbers (implies --practice)\n"
         "  --setup    ask again whether there is a graphics card, and which one, then start\n"
         "  --here     use the current folder as the working folder\n"
         "  --help     print this text and exit\n"
         "  --version  print the version and exit\n"
         "\n"
         "The working folder holds the reference texts (TORVA.HLP, TORVA.DEF, TORVA.DER,\n"
         "TORVA.EQN), ScreenNo.TXT and Temp.dat. It is the current folder when that holds a\n"
         "reference text or ScreenNo.TXT (or with --here); otherwise $XDG_DATA_HOME/torva\n"
         "(~/.local/share/torva), made and filled with the reference texts on the first start,\n"
         "when setup also runs once. Edit the texts there: they are read afresh every time a\n"
         "page opens, and an edited text is never replaced.\n"
         "\n"
         "On the plan of action, P starts the practice questions too.\n"
         "\n"
         "Keys: F1 help, F2 equations, F3 definitions, F4 derivations, F5 notice, Esc exit;\n"
         "in the working pad F10 clears an entry. Where the terminal keeps a function key for\n"
         "itself, use the second key: Ctrl+G for F1, Ctrl+E F2, Ctrl+T F3, Ctrl+R F4, Ctrl+N F5,\n"
         "Ctrl+K F10.\n"
         "\n"
         "See torva(1).\n";
}

std::string VersionText() {
  return std::string("torva ") + TORVA_VERSION + "\n";
}

bool IsWorkingFolder(const std::string& folder) {
  // The names as they are usually stored first: a stat each, no listing of the folder.
  for (const char* name : kWorkingFiles) {
    struct stat info {};
    if (stat(Join(folder, name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
  }
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    for (const char* name : kWorkingFiles) {
      struct stat info {};
      if (strcasecmp(entry->d_name, name) == 0 &&
          fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
        found = true;
      }
    }
    if (found) break;
  }
  closedir(dir);
  return found;
}

bool HasScreenConfig(const std::string& folder) {
  return HoldsFile(folder, "ScreenNo.TXT");
}

std::string UserFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return Join(xdgDataHome, "torva");
  if (home != nullptr && home[0] == '/') return Join(home, ".local/share/torva");
  return {};
}

bool SeedFolder(const std::string& seeds, const std::string& folder, std::string* error) {
  if (!MakeFolders(folder)) {
    *error = "cannot make the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  DIR* dir = opendir(seeds.c_str());
  if (dir == nullptr) {
    *error = "cannot read the installed reference texts in " + seeds + ": " + std::strerror(errno);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    struct stat info {};
    if (fstatat(dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode)) {
      names.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  for (const std::string& name : names) {
    if (HoldsFile(folder, name)) continue;
    // A copy made under a temporary name and renamed: an interrupted start leaves no half text.
    const std::string part = Join(folder, name + ".part");
    if (!CopyFile(Join(seeds, name), part) ||
        rename(part.c_str(), Join(folder, name).c_str()) != 0) {
      const int saved = errno;
      unlink(part.c_str());
      *error = "cannot copy " + Join(seeds, name) + " into " + folder + ": " + std::strerror(saved);
      return false;
    }
  }
  return true;
}

Layout FindLayout(const std::string& programFolder) {
  Layout layout;
  layout.seeds = Normal(Join(programFolder, TORVA_DATA_FROM_BIN));
  layout.setup = Normal(Join(programFolder, TORVA_SETUP_FROM_BIN));
  // A build tree keeps setup beside torva.
  if (!Exists(layout.setup) && Exists(Join(programFolder, "setup"))) {
    layout.setup = Join(programFolder, "setup");
  }
  return layout;
}

namespace {

// Runs the tutor in the current folder. A folder without "ScreenNo.TXT" ends it at once with its
// notice that the file is missing: the command then says how to make one.
int RunTutorHere(int (*runTutor)()) {
  const int code = runTutor();
  if (!HasScreenConfig(".")) {
    std::fputs(
        "torva: this folder has no ScreenNo.TXT; 'torva --setup' makes it (it asks about the "
        "graphics card first).\n",
        stderr);
  }
  return code;
}

// Everything but the common start: kept apart (cold) from the code every start runs.
Options& CurrentOptions() {
  static Options options;
  return options;
}

[[gnu::cold, gnu::noinline]] int FullMain(const std::vector<std::string>& arguments,
                                          int (*runTutor)()) {
  const Options options = ParseOptions(arguments);
  CurrentOptions() = options;
  if (!options.error.empty()) {
    std::fprintf(stderr, "torva: %s\n%s", options.error.c_str(), UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(HelpText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), stdout);
    return 0;
  }

  if (!options.setup && (options.here || IsWorkingFolder("."))) return RunTutorHere(runTutor);

  const Layout layout = FindLayout(ProgramFolder());
  bool runSetup = options.setup;
  if (!(options.here || IsWorkingFolder("."))) {
    const std::string folder = UserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
      std::fprintf(stderr, "torva: neither XDG_DATA_HOME nor HOME names a folder to work in\n");
      return 1;
    }
    if (!IsFolder(layout.seeds)) {
      // A program run from its build tree, or an installation without its share/torva.
      std::fprintf(stderr,
                   "torva: the reference texts are not installed in %s; start torva in a folder "
                   "that holds them (or with --here), or install it\n",
                   layout.seeds.c_str());
      return 1;
    }
    std::string error;
    if (!SeedFolder(layout.seeds, folder, &error)) {
      std::fprintf(stderr, "torva: %s\n", error.c_str());
      return 1;
    }
    if (chdir(folder.c_str()) != 0) {
      std::fprintf(stderr, "torva: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
      return 1;
    }
    runSetup = runSetup || !HasScreenConfig(".");
  }
  if (runSetup) {
    const int code = RunAndWait(layout.setup);
    if (code != 0) return code;
  }
  return runTutor();
}

}  // namespace

const Options& RunOptions() {
  return CurrentOptions();
}

int Main(int argc, char** argv, int (*runTutor)()) {
  // The common start, no options in a folder holding its files under their usual names: a few
  // stat calls and nothing else.
  if (argc <= 1) {
    for (const char* name : kWorkingFiles) {
      struct stat info {};
      if (stat(name, &info) == 0 && S_ISREG(info.st_mode)) return RunTutorHere(runTutor);
    }
  }
  return FullMain(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc), runTutor);
}

}  // namespace launcher
