#include "frontend/terminal/terminal_signals.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/files.h"

namespace frontend {
namespace {

constexpr std::array<int, 3> kTerminating = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 3> kWatched = {SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 6> kFatal = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
// The other signals whose default action ends a program (the real-time ones are added at
// installation). Each is left alone where it was ignored when the program started.
constexpr int kEnding[] = {
    SIGUSR1,   SIGUSR2, SIGALRM, SIGXCPU, SIGTRAP, SIGSYS, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
#ifdef SIGLOST
    SIGLOST,
#endif
};
// Ignored: a write that would raise them fails instead, and is reported as a failed write.
constexpr std::array<int, 2> kIgnored = {SIGPIPE, SIGXFSZ};

// The signals between the standard ones and SIGRTMIN (32 and 33 with glibc): the C library keeps
// them for its threads and refuses handlers for them, yet where it has installed none their
// default action ends the program like any other. Their kernel action is set directly: a copy
// of the one installed for SIGSEGV (the same handler, flags and return trampoline, whatever the
// layout of the kernel's record on this machine).
constexpr int kFirstReserved = 32;
constexpr int kReservedCount = 2;
struct KernelAction {
  alignas(16) unsigned char bytes[256];  // larger than the kernel's record on every machine
};
KernelAction reserved_previous[kReservedCount];
bool reserved_changed[kReservedCount];

long KernelSigaction(int sig, const KernelAction* action, KernelAction* old) {
  return syscall(SYS_rt_sigaction, sig, action, old, static_cast<std::size_t>((SIGRTMAX + 1) / 8));
}

bool IsReserved(int sig) {
  return sig >= kFirstReserved && sig < kFirstReserved + kReservedCount && sig < SIGRTMIN;
}

void InstallReserved() {
#if defined(__linux__) && !defined(__mips__)  // the handler first in the record
  KernelAction fatal{};
  if (KernelSigaction(SIGSEGV, nullptr, &fatal) != 0) return;
  for (int sig = kFirstReserved; sig < kFirstReserved + kReservedCount && sig < SIGRTMIN; ++sig) {
    KernelAction now{};
    if (KernelSigaction(sig, nullptr, &now) != 0) continue;
    void* handler = nullptr;
    std::memcpy(&handler, now.bytes, sizeof handler);
    // Left alone where the C library handles it, or it was ignored at start.
    if (handler != reinterpret_cast<void*>(SIG_DFL)) continue;
    if (KernelSigaction(sig, &fatal, &reserved_previous[sig - kFirstReserved]) == 0) {
      reserved_changed[sig - kFirstReserved] = true;
    }
  }
#endif
}

void RestoreReserved(int sig) {
  if (!IsReserved(sig) || !reserved_changed[sig - kFirstReserved]) return;
  KernelSigaction(sig, &reserved_previous[sig - kFirstReserved], nullptr);
  reserved_changed[sig - kFirstReserved] = false;
}

volatile std::sig_atomic_t termination = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t suspended = 0;
volatile std::sig_atomic_t continued = 0;
int pipe_read = -1;
int pipe_write = -1;
bool installed = false;

// Previous handlers, by signal number, and which signals were changed at installation.
constexpr int kMaxSignal = NSIG;
struct sigaction previous[kMaxSignal];
bool changed[kMaxSignal];

// Emergency restore, in static storage for the handlers.
constexpr std::size_t kRestoreCapacity = 256;
char restore_bytes[kRestoreCapacity];
volatile std::sig_atomic_t restore_length = 0;
int restore_fd = -1;
int restore_tty_fd = -1;
termios restore_modes;
volatile std::sig_atomic_t restore_set = 0;
// The terminal's colours, 16 OSC 4 strings.
constexpr std::size_t kPaletteCapacity = 1024;
char palette_bytes[kPaletteCapacity];
volatile std::sig_atomic_t palette_length = 0;

void WriteAll(int fd, const char* p, std::size_t left) {
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

void WritePaletteRestore() {
  WriteAll(restore_fd, palette_bytes, static_cast<std::size_t>(palette_length));
}

void Wake() {
  if (pipe_write < 0) return;
  const int savedErrno = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = write(pipe_write, &byte, 1);
  errno = savedErrno;
}

void OnTerminating(int sig) {
  if (termination != 0) {
    // The program has not come back to a wait since the first one: end now.
    EmergencyRestore();
    pc::RemoveUnfinishedFile();
    _exit(128 + sig);
  }
  termination = sig;
  Wake();
}

void OnWatched(int sig) {
  if (sig == SIGWINCH) resized = 1;
  if (sig == SIGTSTP) suspended = 1;
  if (sig == SIGCONT) continued = 1;
  Wake();
}

// A fatal signal, or another that ends the program: the terminal given back, a half-written file
// removed, and the signal's own end.
void OnFatal(int sig) {
  EmergencyRestore();
  pc::RemoveUnfinishedFile();
  if (IsReserved(sig)) {
    RestoreReserved(sig);
  } else {
    sigaction(sig, &previous[sig], nullptr);
  }
  // Blocked while this handler runs: delivered to the previous handler (or the default action)
  // on return; a fault re-raises itself by repeating the faulting instruction. Sent to this
  // thread directly: raise() refuses the C library's own signals.
  syscall(SYS_tgkill, getpid(), syscall(SYS_gettid), sig);
}

void Install(int sig, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  if (sigaction(sig, &action, &previous[sig]) == 0) changed[sig] = true;
}

// Installs `handler` unless the signal is ignored (as a program started in the background or by
// nohup finds some): those stay ignored.
void InstallUnlessIgnored(int sig, void (*handler)(int)) {
  struct sigaction now;
  if (sig <= 0 || sig >= kMaxSignal || sigaction(sig, nullptr, &now) != 0) return;
  if (now.sa_handler == SIG_IGN) return;
  Install(sig, handler);
}

}  // namespace

void InstallSignalHandlers() {
  if (installed) return;
  int fds[2];
  if (pipe(fds) == 0) {
    pipe_read = fds[0];
    pipe_write = fds[1];
    for (const int fd : fds) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
      fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
  }
  termination = 0;
  resized = 0;
  suspended = 0;
  continued = 0;
  for (const int sig : kTerminating) Install(sig, OnTerminating);
  for (const int sig : kWatched) Install(sig, OnWatched);
  for (const int sig : kFatal) Install(sig, OnFatal);
  for (const int sig : kEnding) InstallUnlessIgnored(sig, OnFatal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) InstallUnlessIgnored(sig, OnFatal);
  InstallReserved();
  for (const int sig : kIgnored) Install(sig, SIG_IGN);
  installed = true;
}

void RemoveSignalHandlers() {
  if (!installed) return;
  for (int sig = 1; sig < kMaxSignal; ++sig) {
    if (changed[sig]) sigaction(sig, &previous[sig], nullptr);
    changed[sig] = false;
  }
  for (int sig = kFirstReserved; sig < kFirstReserved + kReservedCount; ++sig) {
    RestoreReserved(sig);
  }
  if (pipe_read >= 0) close(pipe_read);
  if (pipe_write >= 0) close(pipe_write);
  pipe_read = -1;
  pipe_write = -1;
  installed = false;
}

int SignalWakeFd() {
  return pipe_read;
}

void DrainSignalWake() {
  if (pipe_read < 0) return;
  char buffer[64];
  while (read(pipe_read, buffer, sizeof buffer) > 0) {
  }
}

int PendingTermination() {
  return termination;
}

void FlagTermination(int sig) {
  if (termination == 0) termination = sig;
}

bool TakeResizeSignal() {
  const bool was = resized != 0;
  resized = 0;
  return was;
}

bool TakeSuspendSignal() {
  const bool was = suspended != 0;
  suspended = 0;
  return was;
}

bool TakeContinueSignal() {
  const bool was = continued != 0;
  continued = 0;
  return was;
}

void SetEmergencyRestore(int fd, const std::string& bytes, int ttyFd, const termios& modes) {
  restore_set = 0;
  const std::size_t n = bytes.size() < kRestoreCapacity ? bytes.size() : kRestoreCapacity;
  std::memcpy(restore_bytes, bytes.data(), n);
  restore_length = static_cast<std::sig_atomic_t>(n);
  restore_fd = fd;
  restore_tty_fd = ttyFd;
  restore_modes = modes;
  restore_set = 1;
}

void ClearEmergencyRestore() {
  restore_set = 0;
}

void SetPaletteRestore(const std::string& bytes) {
  palette_length = 0;
  if (bytes.size() > kPaletteCapacity) return;  // a part would leave odd colours: none
  std::memcpy(palette_bytes, bytes.data(), bytes.size());
  palette_length = static_cast<std::sig_atomic_t>(bytes.size());
}

void EmergencyRestore() {
  if (restore_set == 0) return;
  restore_set = 0;
  WritePaletteRestore();
  WriteAll(restore_fd, restore_bytes, static_cast<std::size_t>(restore_length));
  tcsetattr(restore_tty_fd, TCSAFLUSH, &restore_modes);
}

void StopProcess() {
  struct sigaction ours;
  struct sigaction deflt;
  std::memset(&deflt, 0, sizeof deflt);
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  sigaction(SIGTSTP, &deflt, &ours);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigset_t old;
  sigprocmask(SIG_UNBLOCK, &set, &old);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigprocmask(SIG_SETMASK, &old, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace frontend
