// What the launcher's files share among themselves (launcher.h is the command's interface).
#pragma once

#include <unistd.h>

#include <array>
#include <filesystem>
#include <utility>

namespace launcher {

// The names that make a folder a working folder, as they are usually stored.
inline constexpr std::array<const char*, 5> kWorkingFiles = {"TORVA.HLP", "TORVA.DEF", "TORVA.DER",
                                                             "TORVA.EQN", "ScreenNo.TXT"};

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

// The folder of the running program; empty when the system does not say.
std::filesystem::path ProgramFolder();

// Runs `program` with no arguments in the current folder and waits for it, as a shell runs a
// command (run_setup.cpp). Returns its exit code, or -1 with *signalled set when it ended by a
// signal.
int RunAndWait(const std::filesystem::path& program, int* signalled);

// Ends the launcher as setup ended, by the signal `sig` where it is one that the launcher
// passes on (the others give the shell's exit code 128 + signal).
int EndBySignal(int sig);

}  // namespace launcher
