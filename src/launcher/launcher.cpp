#include "launcher/launcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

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

// The signals passed on to setup while it runs: those that end a program (the faults of the
// launcher's own code excepted), each unless it was ignored when the launcher started.
std::vector<int> PassedOnSignals() {
  std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                              SIGVTALRM, SIGPROF, SIGIO,   SIGXCPU};
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) signals.push_back(sig);
  std::vector<int> kept;
  for (const int sig : signals) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) kept.push_back(sig);
  }
  return kept;
}

volatile std::sig_atomic_t running_child = 0;
volatile std::sig_atomic_t passed_on = 0;  // the last ending signal passed on to setup

void PassOn(int sig) {
  passed_on = sig;
  const int saved = errno;
  if (running_child > 0) kill(static_cast<pid_t>(running_child), sig);
  errno = saved;
}

// Setup has stopped (Ctrl+Z, SIGTSTP): the launcher stops too, so that the shell that waits for
// it gets the terminal back, and continues setup once it is continued itself. Where stopping is
// not possible (SIGTSTP ignored, no job control), setup is continued at once.
void StopWithChild(pid_t child) {
  struct sigaction now {};
  sigaction(SIGTSTP, nullptr, &now);
  if (now.sa_handler != SIG_IGN) {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigset_t old;
    sigprocmask(SIG_UNBLOCK, &stop, &old);
    raise(SIGTSTP);  // returns once continued (at once in an orphaned process group)
    sigprocmask(SIG_SETMASK, &old, nullptr);
  }
  kill(child, SIGCONT);
}

// Runs `program` with no arguments in the current folder and waits for it, as a shell runs a
// command: Ctrl+C and Ctrl+\ are its own (the launcher ignores them, as system() does); a signal
// that would end the launcher is passed on to it, and the launcher ends after it; when it stops,
// the launcher stops, and continues it when continued. Returns its exit code, or -1 with
// *signalled set when it ended by a signal.
int RunAndWait(const std::string& program, int* signalled) {
  *signalled = 0;
  struct sigaction ignore {};
  struct sigaction oldInt {};
  struct sigaction oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &oldInt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  // Passed on from the moment setup exists: held back until its process id is known.
  const std::vector<int> passedOn = PassedOnSignals();
  sigset_t held;
  sigemptyset(&held);
  for (const int sig : passedOn) sigaddset(&held, sig);
  sigset_t oldMask;
  sigprocmask(SIG_BLOCK, &held, &oldMask);
  std::vector<struct sigaction> oldActions(passedOn.size());
  struct sigaction pass {};
  pass.sa_handler = PassOn;
  sigemptyset(&pass.sa_mask);
  pass.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < passedOn.size(); ++i) sigaction(passedOn[i], &pass, &oldActions[i]);
  passed_on = 0;

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &oldMask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  std::string path = program;
  char* argv[] = {path.data(), nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned == 0) running_child = child;
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);

  int code = 1;
  if (spawned != 0) {
    std::fprintf(stderr, "torva: cannot run %s: %s\n", Printable(path).c_str(),
                 std::strerror(spawned));
  } else {
    int status = 0;
    for (;;) {
      if (waitpid(child, &status, WUNTRACED) < 0) {
        if (errno == EINTR) continue;
        status = 0;
        break;
      }
      if (!WIFSTOPPED(status)) break;
      StopWithChild(child);
    }
    if (WIFEXITED(status)) code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) {
      code = -1;
      *signalled = WTERMSIG(status);
    }
  }
  running_child = 0;
  for (std::size_t i = 0; i < passedOn.size(); ++i) sigaction(passedOn[i], &oldActions[i], nullptr);
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  // Setup ended by itself just as a signal came: the launcher still ends by that signal.
  if (code == 0 && passed_on != 0) {
    code = -1;
    *signalled = passed_on;
  }
  return code;
}

// Ends the launcher as setup ended, by the signal `sig` where it is one that the launcher
// passes on (the others give the shell's exit code 128 + signal).
int EndBySignal(int sig) {
  const std::vector<int> passedOn = PassedOnSignals();
  if (std::find(passedOn.begin(), passedOn.end(), sig) != passedOn.end()) {
    std::fflush(nullptr);
    signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    sigprocmask(SIG_UNBLOCK, &one, nullptr);
    raise(sig);
  }
  return 128 + sig;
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

// A file descriptor closed when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// Opens the folder `path` (absolute), making what is missing of it (mkdir -p), one name at a
// time from the root: a path of any length works. -1 with errno on failure.
int OpenFolders(const std::string& path) {
  Descriptor at(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  std::size_t start = 0;
  while (at.Get() >= 0 && start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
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

// True when the folder `dir` holds a regular file (or a link to one) named `name` in any case.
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

// Copies the bytes of the regular file `from` into `dir` as `name`: written under a scratch name
// of its own and then named, so that an interrupted start leaves no half text and starts at the
// same time do not meet. errno tells why on failure.
bool CopyInto(const std::string& from, int dir, const std::string& name) {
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
  bool ok = true;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(in.Get(), buffer, sizeof buffer);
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

namespace {

// What an option does with its value ("" for one that takes none); false with `error` set when
// the value will not do.
using ApplyOption = bool (*)(Options& options, const std::string& value, std::string* error);

struct OptionEntry {
  std::string_view name;  // the long name, without "--"
  char letter;            // its one-letter form ("-h"), or 0
  bool takesValue;
  ApplyOption apply;
};

bool ApplySeed(Options& o, const std::string& value, std::string* error) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long seed = std::strtoull(value.c_str(), &end, 10);
  if (value.empty() || value[0] < '0' || value[0] > '9' || *end != '\0' || errno != 0) {
    *error = "--seed needs a whole number, such as --seed 12";
    return false;
  }
  o.practice = true;
  o.seeded = true;
  o.seed = seed;
  return true;
}

// The name as the record would hold it: not empty, no control characters, not too long.
bool ApplyName(Options& o, const std::string& value, std::string* error) {
  const std::size_t first = value.find_first_not_of(' ');
  const bool control = std::any_of(value.begin(), value.end(), [](char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 0x20 || code == 0x7F;
  });
  // Characters, not bytes: the bytes that do not begin one are not counted.
  const auto characters =
      static_cast<std::size_t>(std::count_if(value.begin(), value.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      }));
  if (first == std::string::npos || control) {
    *error = "--name needs the student's name, such as --name 'Ann Lee'";
    return false;
  }
  if (characters > kLongestName) {
    *error = "--name takes a name of at most " + std::to_string(kLongestName) + " characters";
    return false;
  }
  o.named = true;
  o.name = value;
  return true;
}

bool ApplySummary(Options& o, const std::string& /*value*/, std::string* /*error*/) {
  o.summary = true;
  o.operandsWanted = true;
  return true;
}

// An option that only sets its flag.
template <bool Options::*Flag>
bool SetFlag(Options& o, const std::string& /*value*/, std::string* /*error*/) {
  o.*Flag = true;
  return true;
}

// The command's options, in the order --help lists them.
constexpr OptionEntry kOptionTable[] = {
    {"practice", 0, false, SetFlag<&Options::practice>},
    {"seed", 0, true, ApplySeed},
    {"name", 0, true, ApplyName},
    {"summary", 0, false, ApplySummary},
    {"csv", 0, false, SetFlag<&Options::csv>},
    {"setup", 0, false, SetFlag<&Options::setup>},
    {"here", 0, false, SetFlag<&Options::here>},
    {"help", 'h', false, SetFlag<&Options::help>},
    {"version", 0, false, SetFlag<&Options::version>},
};

// The entry that `name` names: itself, or the one option it begins. Null with `error` set when
// none or several do.
const OptionEntry* FindLongOption(std::string_view name, std::string* error) {
  std::vector<const OptionEntry*> begun;
  for (const OptionEntry& entry : kOptionTable) {
    if (entry.name == name) return &entry;
    if (!name.empty() && entry.name.starts_with(name)) begun.push_back(&entry);
  }
  if (begun.size() == 1) return begun[0];
  if (begun.empty()) {
    *error = "unrecognized option '--" + std::string(name) + "'";
  } else {
    *error = "option '--" + std::string(name) + "' is ambiguous; possibilities:";
    for (const OptionEntry* entry : begun) *error += " '--" + std::string(entry->name) + "'";
  }
  return nullptr;
}

const OptionEntry* FindLetter(char letter) {
  for (const OptionEntry& entry : kOptionTable) {
    if (entry.letter != 0 && entry.letter == letter) return &entry;
  }
  return nullptr;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  std::string& error = options.error;
  for (std::size_t at = 0; at < arguments.size() && error.empty(); ++at) {
    const std::string& argument = arguments[at];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument.starts_with("--")) {
      const std::size_t equals = argument.find('=');
      const std::string_view name = std::string_view(argument).substr(2, equals - 2);
      const OptionEntry* entry = FindLongOption(name, &error);
      if (entry == nullptr) break;
      const std::string shown = "--" + std::string(entry->name);
      std::string value;
      if (equals != std::string::npos) {
        if (!entry->takesValue) {
          error = "option '" + shown + "' doesn't allow an argument";
          break;
        }
        value = argument.substr(equals + 1);
      } else if (entry->takesValue) {
        if (at + 1 == arguments.size()) {
          error = "option '" + shown + "' requires an argument";
          break;
        }
        value = arguments[++at];
      }
      entry->apply(options, value, &error);
    } else {
      // One or more letters: "-h".
      for (std::size_t i = 1; i < argument.size() && error.empty(); ++i) {
        const OptionEntry* entry = FindLetter(argument[i]);
        if (entry == nullptr) {
          error = std::string("invalid option -- '") + argument[i] + "'";
          break;
        }
        std::string value;
        if (entry->takesValue) {
          if (i + 1 < argument.size()) {
            value = argument.substr(i + 1);
          } else if (at + 1 < arguments.size()) {
            value = arguments[++at];
          } else {
            error = std::string("option requires an argument -- '") + argument[i] + "'";
            break;
          }
          i = argument.size();
        }
        entry->apply(options, value, &error);
      }
    }
  }
  if (error.empty() && !options.operands.empty() && !options.operandsWanted) {
    error = "unexpected argument '" + options.operands.front() + "'";
  }
  if (error.empty() && options.summary) {
    // The summary runs no tutor: the tutor's options have nothing to do there.
    const std::pair<bool, const char*> tutorOptions[] = {{options.seeded, "--seed"},
                                                         {options.practice, "--practice"},
                                                         {options.named, "--name"},
                                                         {options.setup, "--setup"},
                                                         {options.here, "--here"}};
    for (const auto& [given, name] : tutorOptions) {
      if (given) {
        error = std::string("option '") + name + "' does not go with '--summary'";
        break;
      }
    }
    if (error.empty() && options.operands.empty()) {
      error = "--summary needs the practice records to sum up, such as --summary */PRACTICE.CSV";
    }
  }
  if (error.empty() && options.csv && !options.summary) {
    error = "--csv goes with --summary, as in --summary --csv FILE...";
  }
  return options;
}

std::string UsageText() {
  return "usage: torva [--practice [--seed N]] [--name NAME] [--setup] [--here]\n"
         "       torva --summary [--csv] FILE...\n"
         "       torva --help | --version\n";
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
         "  --name NAME\n"
         "             the student's name on the practice record (without it the name is\n"
         "             asked once, and offered again the next time)\n"
         "  --summary FILE...\n"
         "             sum up a class's practice records (the students' PRACTICE.CSV,\n"
         "             collected by any means; - reads standard input): per student and per\n"
         "             question, the questions worked, right first time, the hints, those\n"
         "             left with Esc and the commonest slips; the tutor does not start\n"
         "  --csv      the summary as CSV, for a spreadsheet\n"
         "  --setup    ask again whether there is a graphics card, and which one, then start\n"
         "  --here     use the current folder as the working folder\n"
         "  --help     print this text and exit\n"
         "  --version  print the version and exit\n"
         "Long options may be shortened where no other begins the same (--vers); -- ends\n"
         "the options.\n"
         "\n"
         "The working folder holds the reference texts (TORVA.HLP, TORVA.DEF, TORVA.DER,\n"
         "TORVA.EQN), ScreenNo.TXT and Temp.dat, and for practice TORVA.PRQ, PRACTICE.CSV\n"
         "and STUDENT.TXT (the name last given). It is the current folder when that holds a\n"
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

std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  const auto escape = [&out](unsigned char byte) {
    out += "\\x";
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 15]);
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\\') {
      out += "\\\\";
      ++i;
      continue;
    }
    if (byte < 0x20 || byte == 0x7F) {
      escape(byte);
      ++i;
      continue;
    }
    if (byte < 0x80) {
      out.push_back(static_cast<char>(byte));
      ++i;
      continue;
    }
    // UTF-8 kept where it is well formed and no C1 control (U+0080 to U+009F); every other
    // byte from 80h up escaped, as a terminal in another character set could take it for one.
    std::size_t length = byte >= 0xC2 && byte <= 0xDF   ? 2
                         : byte >= 0xE0 && byte <= 0xEF ? 3
                         : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) length = 0;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) length = 0;
    }
    if (length > 0) {
      std::uint32_t value = byte & (0xFFU >> (length + 1));
      for (std::size_t k = 1; k < length; ++k) {
        value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3FU);
      }
      static constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
          value <= 0x9F) {
        length = 0;
      }
    }
    if (length == 0) {
      escape(byte);
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

int OpenUserFolder(const std::string& folder, std::string* error) {
  const std::string shown = Printable(folder);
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

bool SeedFolderAt(const std::string& seeds, int folder, const std::string& folderName,
                  std::string* error) {
  DIR* dir = opendir(seeds.c_str());
  if (dir == nullptr) {
    *error = "cannot read the installed reference texts in " + Printable(seeds) + ": " +
             std::strerror(errno);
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
    if (HoldsFileAt(folder, name)) continue;
    if (!CopyInto(Join(seeds, name), folder, name)) {
      *error = "cannot copy " + Printable(Join(seeds, name)) + " into " + Printable(folderName) +
               ": " + std::strerror(errno);
      return false;
    }
  }
  return true;
}

bool SeedFolder(const std::string& seeds, const std::string& folder, std::string* error) {
  const Descriptor dir(OpenUserFolder(folder, error));
  return dir.Get() >= 0 && SeedFolderAt(seeds, dir.Get(), folder, error);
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

// Nothing is made or set up for a run that the terminal front end would refuse.
bool HasTerminal() {
  return isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0;
}

int RefuseWithoutTerminal() {
  std::fputs(
      "torva: this program needs a terminal: its standard input and output must be a "
      "terminal.\n",
      stderr);
  return 1;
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
    std::fprintf(stderr, "torva: %s\n%.*s", Printable(options.error).c_str(),
                 static_cast<int>(kTryHelp.size()), kTryHelp.data());
    return 2;
  }
  if (options.summary && !options.help && !options.version) {
    return RunSummary(options.operands, options.csv);
  }
  if (options.help || options.version) {
    std::fputs((options.help ? HelpText() : VersionText()).c_str(), stdout);
    // A text that did not reach its file (a full disk, a closed pipe) is an error, as in every
    // command of the system.
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      std::fprintf(stderr, "torva: write error: %s\n", std::strerror(errno));
      return 1;
    }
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
                   Printable(layout.seeds).c_str());
      return 1;
    }
    if (!HasTerminal()) return RefuseWithoutTerminal();
    std::string error;
    const Descriptor dir(OpenUserFolder(folder, &error));
    if (dir.Get() < 0 || !SeedFolderAt(layout.seeds, dir.Get(), folder, &error)) {
      std::fprintf(stderr, "torva: %s\n", error.c_str());
      return 1;
    }
    // Entered by the folder opened and judged, never by its name again.
    if (fchdir(dir.Get()) != 0) {
      std::fprintf(stderr, "torva: cannot enter %s: %s\n", Printable(folder).c_str(),
                   std::strerror(errno));
      return 1;
    }
    runSetup = runSetup || !HasScreenConfig(".");
  }
  if (runSetup) {
    if (!HasTerminal()) return RefuseWithoutTerminal();
    int signalled = 0;
    const int code = RunAndWait(layout.setup, &signalled);
    if (signalled != 0) return EndBySignal(signalled);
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
