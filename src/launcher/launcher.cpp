#include "launcher/launcher.h"

#include <dirent.h>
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
#include <system_error>

extern char** environ;

namespace launcher {

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char*, 5> kWorkingFiles = {"TORVA.HLP", "TORVA.DEF", "TORVA.DER",
                                                      "TORVA.EQN", "ScreenNo.TXT"};

// True when `folder` holds a regular file (or a link to one) named `name` in any case. Plain
// POSIX calls: this runs at every start, where std::filesystem would cost pages of its own.
bool HoldsFile(const fs::path& folder, const std::string& name) {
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
int RunAndWait(const fs::path& program) {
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
  std::string path = program.string();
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

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self.parent_path();
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  for (const std::string& argument : arguments) {
    if (argument == "--setup") {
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

std::string UsageText() { return "usage: torva [--setup] [--here] [--help] [--version]\n"; }

std::string HelpText() {
  return UsageText() +
         "\n"
         "The kinematics tutor for uniformly accelerated motion, in this terminal.\n"
         "\n"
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
         "Keys: F1 help, F2 equations, F3 definitions, F4 derivations, F5 notice, Esc exit;\n"
         "in the working pad F10 clears an entry. Where the terminal keeps a function key for\n"
         "itself, use the second key: Ctrl+G for F1, Ctrl+E F2, Ctrl+T F3, Ctrl+R F4, Ctrl+N F5,\n"
         "Ctrl+K F10.\n"
         "\n"
         "See torva(1).\n";
}

std::string VersionText() { return std::string("torva ") + TORVA_VERSION + "\n"; }

bool IsWorkingFolder(const fs::path& folder) {
  for (const char* name : kWorkingFiles) {
    if (HoldsFile(folder, name)) return true;
  }
  return false;
}

bool HasScreenConfig(const fs::path& folder) { return HoldsFile(folder, "ScreenNo.TXT"); }

fs::path UserFolder(const char* xdgDataHome, const char* home) {
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "torva";
  if (home != nullptr && home[0] == '/') return fs::path(home) / ".local" / "share" / "torva";
  return {};
}

bool SeedFolder(const fs::path& seeds, const fs::path& folder, std::string* error) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    *error = "cannot make the folder " + folder.string() + ": " +
             (ec ? ec.message() : std::string("not a folder"));
    return false;
  }
  fs::directory_iterator it(seeds, ec);
  if (ec) {
    *error = "cannot read the installed reference texts in " + seeds.string() + ": " + ec.message();
    return false;
  }
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (!it->is_regular_file(ec)) continue;
    const std::string name = it->path().filename().string();
    if (HoldsFile(folder, name)) continue;
    // A copy made under a temporary name and renamed: an interrupted start leaves no half text.
    const fs::path target = folder / name;
    const fs::path part = folder / (name + ".part");
    fs::copy_file(it->path(), part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, target, ec);
    if (ec) {
      fs::remove(part);
      *error = "cannot copy " + it->path().string() + " into " + folder.string() + ": " +
               ec.message();
      return false;
    }
  }
  if (ec) {
    *error = "cannot read the installed reference texts in " + seeds.string() + ": " + ec.message();
    return false;
  }
  return true;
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

int Main(const std::vector<std::string>& arguments, int (*runTutor)()) {
  const Options options = ParseOptions(arguments);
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

  // The common start, in a working folder, touches nothing else.
  if (!options.setup && (options.here || IsWorkingFolder("."))) return runTutor();

  const Layout layout = FindLayout(ProgramFolder());
  std::error_code ec;
  bool runSetup = options.setup;
  if (!(options.here || IsWorkingFolder("."))) {
    const fs::path folder = UserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
      std::fprintf(stderr, "torva: neither XDG_DATA_HOME nor HOME names a folder to work in\n");
      return 1;
    }
    std::string error;
    if (!SeedFolder(layout.seeds, folder, &error)) {
      std::fprintf(stderr, "torva: %s\n", error.c_str());
      return 1;
    }
    fs::current_path(folder, ec);
    if (ec) {
      std::fprintf(stderr, "torva: cannot enter %s: %s\n", folder.c_str(), ec.message().c_str());
      return 1;
    }
    runSetup = runSetup || !HasScreenConfig(folder);
  }
  if (runSetup) {
    const int code = RunAndWait(layout.setup);
    if (code != 0) return code;
  }
  return runTutor();
}

}  // namespace launcher
