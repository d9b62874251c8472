// Setup run as a shell runs a command: Ctrl+C and Ctrl+\ are its own, the signals that would end
// the launcher are passed on to it, and its stops stop the launcher.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "launcher/launcher_parts.h"

extern char** environ;

namespace launcher {

namespace {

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

// The launcher's signals while setup runs, and as they were again when it goes: Ctrl+C and
// Ctrl+\ ignored (as system() does), the ending signals passed on to setup. Made with the ending
// signals held back, until the child's process id is known (Started).
class SignalsWhileRunning {
 public:
  SignalsWhileRunning() : passedOn_(PassedOnSignals()), oldActions_(passedOn_.size()) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt_);
    sigaction(SIGQUIT, &ignore, &oldQuit_);

    sigset_t held;
    sigemptyset(&held);
    for (const int sig : passedOn_) sigaddset(&held, sig);
    sigprocmask(SIG_BLOCK, &held, &oldMask_);
    struct sigaction pass {};
    pass.sa_handler = PassOn;
    sigemptyset(&pass.sa_mask);
    pass.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < passedOn_.size(); ++i) {
      sigaction(passedOn_[i], &pass, &oldActions_[i]);
    }
    passed_on = 0;
  }
  SignalsWhileRunning(const SignalsWhileRunning&) = delete;
  SignalsWhileRunning& operator=(const SignalsWhileRunning&) = delete;
  ~SignalsWhileRunning() {
    running_child = 0;
    for (std::size_t i = 0; i < passedOn_.size(); ++i) {
      sigaction(passedOn_[i], &oldActions_[i], nullptr);
    }
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGQUIT, &oldQuit_, nullptr);
  }

  // The mask the launcher had, which the child starts with.
  const sigset_t& OldMask() const { return oldMask_; }

  // The child `child` (0: none was started) is the one to pass the signals on to: those held
  // back meanwhile arrive now.
  void Started(pid_t child) {
    if (child > 0) running_child = child;
    sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
  }

 private:
  std::vector<int> passedOn_;
  std::vector<struct sigaction> oldActions_;
  struct sigaction oldInt_ {};
  struct sigaction oldQuit_ {};
  sigset_t oldMask_{};
};

// Starts `path` with no arguments, its Ctrl+C and Ctrl+\ as a program's by default and the signal
// mask `mask`. 0 with *child set, else the error number.
int Spawn(std::string& path, const sigset_t& mask, pid_t* child) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &mask);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  char* argv[] = {path.data(), nullptr};
  const int spawned = posix_spawn(child, path.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  return spawned;
}

// Waits for `child` to end, stopping with it whenever it stops. Its exit code, or -1 with
// *signalled set when a signal ended it.
int WaitFor(pid_t child, int* signalled) {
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
  if (WIFSIGNALED(status)) {
    *signalled = WTERMSIG(status);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int RunAndWait(const std::filesystem::path& program, int* signalled) {
  *signalled = 0;
  int code = 1;
  {
    SignalsWhileRunning signals;
    std::string path = program.string();
    pid_t child = 0;
    const int spawned = Spawn(path, signals.OldMask(), &child);
    signals.Started(spawned == 0 ? child : 0);
    if (spawned != 0) {
      std::fprintf(stderr, "torva: cannot run %s: %s\n", Printable(path).c_str(),
                   std::strerror(spawned));
    } else {
      code = WaitFor(child, signalled);
    }
  }
  // Setup ended by itself just as a signal came: the launcher still ends by that signal.
  if (code == 0 && passed_on != 0) {
    code = -1;
    *signalled = passed_on;
  }
  return code;
}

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

}  // namespace launcher
