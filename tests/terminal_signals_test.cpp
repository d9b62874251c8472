// The signals of the terminal front end while a file is being replaced: each signal that ends a
// program ends it by that same signal, with the terminal's restore bytes written and the
// replacement's scratch file removed (the old file left whole); SIGPIPE and SIGXFSZ do not end
// it; a signal ignored when the program started stays ignored.
//
// Each case runs in a child process with the real handlers installed; the signal is raised
// while the replacement's scratch file exists. And a program on the terminal front end in a
// pseudo-terminal, told to end while it writes its last file, ends by that signal.
#include "frontend/terminal/terminal_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_main.h"
#include "platform/files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

constexpr char kRestoreBytes[] = "<restored>";

struct SignalCase {
  std::string name;
  int sig;
  int times;  // raised this many times while the scratch file exists
  enum class End { kBySignal, kExit128, kNotEnded } end;
  bool ignoredAtStart = false;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

struct ChildEnd {
  int status = 0;
  std::string restoreOutput;
};

// Runs a replacement of "Temp.dat" in a child process with the handlers installed and the
// restore bytes going to a pipe; `during` runs while the scratch file exists.
ChildEnd ReplaceInChild(const SignalCase& c, const std::function<void()>& during) {
  int pipeFds[2];
  EXPECT_EQ(::pipe(pipeFds), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (c.ignoredAtStart) ::signal(c.sig, SIG_IGN);
    frontend::InstallSignalHandlers();
    const termios modes{};
    frontend::SetEmergencyRestore(pipeFds[1], kRestoreBytes, pipeFds[1], modes);
    pc::SetIoChecking(false);
    pc::SetReplacementHook(during);
    pc::TextFile file;
    pc::OpenForWriting(file, "Temp.dat");
    pc::WriteText(file, "new");
    pc::CloseFile(file);
    ::_exit(pc::IoResult() == 0 ? 0 : 1);
  }
  ::close(pipeFds[1]);
  ChildEnd end;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
    end.restoreOutput.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(pipeFds[0]);
  EXPECT_EQ(::waitpid(child, &end.status, 0), child);
  return end;
}

std::set<std::string> Names(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class SignalDuringReplacementTest : public ::testing::TestWithParam<SignalCase> {
 protected:
  ScratchFolder folder_;
};

TEST_P(SignalDuringReplacementTest, EndsAsTheSignalSaysAndLeavesNoScratchFile) {
  const SignalCase& c = GetParam();
  folder_.Write("Temp.dat", "old");
  const ChildEnd end = ReplaceInChild(c, [&c] {
    // kill, not raise: raise refuses signals 32 and 33.
    for (int i = 0; i < c.times; ++i) ::kill(::getpid(), c.sig);
  });
  switch (c.end) {
    case SignalCase::End::kBySignal:
      ASSERT_TRUE(WIFSIGNALED(end.status)) << "status " << end.status;
      EXPECT_EQ(WTERMSIG(end.status), c.sig);
      EXPECT_EQ(end.restoreOutput, kRestoreBytes);
      EXPECT_EQ(folder_.Read("Temp.dat"), "old");
      break;
    case SignalCase::End::kExit128:
      ASSERT_TRUE(WIFEXITED(end.status)) << "status " << end.status;
      EXPECT_EQ(WEXITSTATUS(end.status), 128 + c.sig);
      EXPECT_EQ(end.restoreOutput, kRestoreBytes);
      EXPECT_EQ(folder_.Read("Temp.dat"), "old");
      break;
    case SignalCase::End::kNotEnded:
      ASSERT_TRUE(WIFEXITED(end.status)) << "status " << end.status;
      EXPECT_EQ(WEXITSTATUS(end.status), 0) << "the replacement failed";
      EXPECT_EQ(end.restoreOutput, "");
      EXPECT_EQ(folder_.Read("Temp.dat"), "new");
      break;
  }
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"})) << "a scratch file was left";
}

using End = SignalCase::End;
std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> cases;
  // Each signal whose default action ends a program.
  const std::pair<const char*, int> ending[] = {
      {"SIGUSR1", SIGUSR1},     {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},
      {"SIGXCPU", SIGXCPU},     {"SIGTRAP", SIGTRAP}, {"SIGSYS", SIGSYS},
      {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF}, {"SIGIO", SIGIO},
      {"SIGSTKFLT", SIGSTKFLT}, {"SIGPWR", SIGPWR},   {"SIGABRT", SIGABRT},
      {"SIGQUIT", SIGQUIT},     {"SIGILL", SIGILL},
  };
  for (const auto& [name, sig] : ending) cases.push_back({name, sig, 1, End::kBySignal});
  cases.push_back({"SIGRTMIN", SIGRTMIN, 1, End::kBySignal});
  cases.push_back({"SIGRTMAX", SIGRTMAX, 1, End::kBySignal});
  // Below SIGRTMIN: kept by the C library for its threads, ending a program all the same.
  cases.push_back({"Signal32", 32, 1, End::kBySignal});
  cases.push_back({"Signal33", 33, 1, End::kBySignal});
  // The terminating signals end the program at its next wait; a second one before that ends it
  // at once.
  for (const auto& [name, sig] :
       {std::pair{"SIGINT", SIGINT}, std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP}}) {
    cases.push_back({std::string(name) + "Once", sig, 1, End::kNotEnded});
    cases.push_back({std::string(name) + "Twice", sig, 2, End::kExit128});
  }
  // Ignored, so that the write they would stop fails instead.
  cases.push_back({"SIGPIPE", SIGPIPE, 1, End::kNotEnded});
  cases.push_back({"SIGXFSZ", SIGXFSZ, 1, End::kNotEnded});
  // Ignored by whoever started the program: left so.
  cases.push_back({"SIGUSR1IgnoredAtStart", SIGUSR1, 1, End::kNotEnded, true});
  cases.push_back({"SIGALRMIgnoredAtStart", SIGALRM, 1, End::kNotEnded, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringReplacementTest, ::testing::ValuesIn(SignalCases()),
                         [](const ::testing::TestParamInfo<SignalCase>& p) {
                           return p.param.name;
                         });

// A program on the terminal front end in a pseudo-terminal, in a child process, in `folder`;
// its wait status. The terminal is read (and answers nothing) until the program ends;
// `started` runs once the program has made the file "ready" in `folder`.
int RunInPseudoTerminal(const fs::path& folder, void (*program)(),
                        const std::function<void(int master)>& started = nullptr) {
  int master = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::setenv("TERM", "xterm-256color", 1);
    if (::chdir(folder.c_str()) != 0) ::_exit(120);
    pc::SetWorkingDirectory({});
    ::_exit(frontend::RunInTerminal(program));
  }
  EXPECT_GT(child, 0);
  char buffer[4096];
  bool toStart = static_cast<bool>(started);
  for (int idle = 0; idle < 3000; ++idle) {  // a minute at most
    pollfd fd{master, POLLIN, 0};
    const int ready = ::poll(&fd, 1, 20);
    if (ready > 0 && ::read(master, buffer, sizeof buffer) <= 0) break;  // the program ended
    if (ready > 0) idle = 0;
    if (toStart && fs::exists(folder / "ready")) {
      toStart = false;
      started(master);
    }
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  ::close(master);
  return status;
}

TEST(SignalAtTheLastWrite, EndsTheProgramByItWithTheOldFileWholeOrTheNewOne) {
  // SIGTERM while a program's last file is written (setup's ScreenNo.TXT): not a success. Before
  // the new file takes the name, the old one stays; after it, the new one is whole.
  struct Case {
    const char* what;
    void (*program)();
    const char* left;
  };
  const Case cases[] = {
      {"while the new file is written",
       [] {
         pc::SetReplacementHook([] { ::kill(::getpid(), SIGTERM); });
         pc::TextFile file;
         pc::OpenForWriting(file, "ScreenNo.TXT");
         pc::WriteText(file, "4");
         pc::CloseFile(file);
       },
       "2"},
      {"after the file is written, before the end",
       [] {
         pc::TextFile file;
         pc::OpenForWriting(file, "ScreenNo.TXT");
         pc::WriteText(file, "4");
         pc::CloseFile(file);
         ::kill(::getpid(), SIGTERM);
       },
       "4"},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    folder.Write("ScreenNo.TXT", "2");
    const int status = RunInPseudoTerminal(folder.Path(), c.program);
    ASSERT_TRUE(WIFEXITED(status)) << c.what << ": status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM) << c.what;
    EXPECT_EQ(folder.Read("ScreenNo.TXT"), c.left) << c.what;
    EXPECT_EQ(Names(folder), (std::set<std::string>{"ScreenNo.TXT"})) << c.what;
  }
}

TEST(CtrlCDuringALongRead, EndsTheProgramBeforeTheReadIsDone) {
  // Ctrl+C typed before a page's text is read, and read by nobody until then: the program ends
  // during the read (exit 130), and what it would do after the read never happens.
  ScratchFolder folder;
  folder.Write("TORVA.HLP", std::string(8 << 20, 'x') + "\r\n");
  const int status = RunInPseudoTerminal(
      folder.Path(),
      [] {
        // The read begins once the test has typed Ctrl+C (and made "go").
        ::close(::open("ready", O_WRONLY | O_CREAT, 0644));
        for (int i = 0; i < 20000 && ::access("go", F_OK) != 0; ++i) ::usleep(1000);
        pc::TextFile file;
        pc::OpenForReading(file, "TORVA.HLP");
        pc::ReadLine(file, 72);
        pc::CloseFile(file);
        ::close(::open("after.txt", O_WRONLY | O_CREAT, 0644));
      },
      [&folder](int master) {
        EXPECT_EQ(::write(master, "\003", 1), 1);
        ::usleep(100000);
        folder.Write("go", "");
      });
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  EXPECT_EQ(Names(folder), (std::set<std::string>{"TORVA.HLP", "go", "ready"}));
}

TEST(SignalHandlersTest, RemovingThemPutsBackWhatWasThere) {
  const int watched[] = {SIGINT, SIGUSR1, SIGALRM, SIGPIPE, SIGXFSZ, SIGRTMIN, SIGSEGV};
  struct sigaction before[std::size(watched)];
  for (std::size_t i = 0; i < std::size(watched); ++i) {
    ASSERT_EQ(::sigaction(watched[i], nullptr, &before[i]), 0);
  }
  frontend::InstallSignalHandlers();
  struct sigaction during {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &during), 0);
  EXPECT_EQ(during.sa_handler, SIG_IGN);
  ASSERT_EQ(::sigaction(SIGUSR1, nullptr, &during), 0);
  EXPECT_NE(during.sa_handler, before[1].sa_handler);
  frontend::RemoveSignalHandlers();
  for (std::size_t i = 0; i < std::size(watched); ++i) {
    struct sigaction after {};
    ASSERT_EQ(::sigaction(watched[i], nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before[i].sa_handler) << "signal " << watched[i];
  }
}

// A fatal signal gives the terminal its own colours back, written before the other restore
// bytes (16 colour strings, longer than the other restore bytes may be), and nothing of them
// once they are cleared.
TEST(SignalHandlersTest, AFatalSignalGivesTheTerminalItsColoursBack) {
  std::string palette;
  for (int colour = 0; colour < 16; ++colour) {
    palette += "\033]4;" + std::to_string(colour) + ";rgb:ffff/ffff/ffff\033\\";
  }
  ASSERT_GT(palette.size(), 256U);
  for (const bool cleared : {false, true}) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeFds[0]);
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      frontend::InstallSignalHandlers();
      frontend::SetEmergencyRestore(pipeFds[1], kRestoreBytes, pipeFds[1], termios{});
      frontend::SetPaletteRestore(palette);
      if (cleared) frontend::SetPaletteRestore({});
      ::raise(SIGABRT);
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string written;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
      written.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_EQ(written, (cleared ? std::string() : palette) + kRestoreBytes) << cleared;
  }
}

}  // namespace
