// The command's run: the common start, then the options, the working folder, setup when due and
// the tutor.
#include "launcher/launcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/launcher_parts.h"

namespace launcher {

namespace fs = std::filesystem;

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

// --help or --version on standard output. A text that did not reach its file (a full disk, a
// closed pipe) is an error, as in every command of the system.
int WriteText(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "torva: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// Makes the per-user folder ready (made, seeded from `layout`'s texts) and enters it. 0, or the
// exit code after saying why not.
int EnterUserFolder(const Layout& layout) {
  const fs::path folder = UserFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (folder.empty()) {
    std::fprintf(stderr, "torva: neither XDG_DATA_HOME nor HOME names a folder to work in\n");
    return 1;
  }
  std::error_code ec;
  if (!fs::is_directory(layout.seeds, ec)) {
    // A program run from its build tree, or an installation without its share/torva.
    std::fprintf(stderr,
                 "torva: the reference texts are not installed in %s; start torva in a folder "
                 "that holds them (or with --here), or install it\n",
                 Printable(layout.seeds.native()).c_str());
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
    std::fprintf(stderr, "torva: cannot enter %s: %s\n", Printable(folder.native()).c_str(),
                 std::strerror(errno));
    return 1;
  }
  return 0;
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
  if (options.help || options.version) return WriteText(options.help ? HelpText() : VersionText());

  if (!options.setup && (options.here || IsWorkingFolder("."))) return RunTutorHere(runTutor);

  const Layout layout = FindLayout(ProgramFolder());
  bool runSetup = options.setup;
  if (!(options.here || IsWorkingFolder("."))) {
    if (const int code = EnterUserFolder(layout); code != 0) return code;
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
