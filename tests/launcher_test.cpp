// The installed command's front door: its options, which folders count as working folders, the
// per-user folder's place, and the seeding that never replaces a text already there.
#include "launcher/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST(LauncherOptions, TableOfArguments) {
  struct Case {
    std::vector<std::string> arguments;
    bool setup, here, help, version;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{}, false, false, false, false, ""},
      {{"--setup"}, true, false, false, false, ""},
      {{"--here"}, false, true, false, false, ""},
      {{"--here", "--setup"}, true, true, false, false, ""},
      {{"--help"}, false, false, true, false, ""},
      {{"-h"}, false, false, true, false, ""},
      {{"--version"}, false, false, false, true, ""},
      {{"--bogus"}, false, false, false, false, "unknown option '--bogus'"},
      {{"--setup", "-x"}, true, false, false, false, "unknown option '-x'"},
      {{"notes.txt"}, false, false, false, false, "unexpected argument 'notes.txt'"},
      {{"--Setup"}, false, false, false, false, "unknown option '--Setup'"},
      {{"--setup=1"}, false, false, false, false, "unknown option '--setup=1'"},
      {{""}, false, false, false, false, "unexpected argument ''"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.arguments) joined += "[" + a + "]";
    const launcher::Options o = launcher::ParseOptions(c.arguments);
    EXPECT_EQ(o.setup, c.setup) << joined;
    EXPECT_EQ(o.here, c.here) << joined;
    EXPECT_EQ(o.help, c.help) << joined;
    EXPECT_EQ(o.version, c.version) << joined;
    EXPECT_EQ(o.error, c.error) << joined;
  }
}

TEST(LauncherOptions, PracticeAndItsSeed) {
  struct Case {
    std::vector<std::string> arguments;
    bool practice, seeded;
    unsigned long long seed;
    std::string error;
  };
  const std::string needs = "--seed needs a whole number, such as --seed 12";
  const std::vector<Case> cases = {
      {{"--practice"}, true, false, 0, ""},
      {{"--practice", "--seed", "12"}, true, true, 12, ""},
      {{"--seed=18446744073709551615"}, true, true, 18446744073709551615ULL, ""},
      {{"--seed", "0", "--here"}, true, true, 0, ""},
      {{"--seed"}, false, false, 0, needs},
      {{"--seed", "-3"}, false, false, 0, needs},
      {{"--seed", "1x"}, false, false, 0, needs},
      {{"--seed=18446744073709551616"}, false, false, 0, needs},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const auto& a : c.arguments) joined += "[" + a + "]";
    const launcher::Options o = launcher::ParseOptions(c.arguments);
    EXPECT_EQ(o.error, c.error) << joined;
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.practice, c.practice) << joined;
    EXPECT_EQ(o.seeded, c.seeded) << joined;
    EXPECT_EQ(o.seed, c.seed) << joined;
  }
}

TEST(LauncherOptions, HelpNamesEveryOptionAndTheSecondKeys) {
  const std::string help = launcher::HelpText();
  EXPECT_EQ(help.rfind(launcher::UsageText(), 0), 0U);
  for (const char* text : {"--practice", "--seed N", "--setup", "--here", "--help", "--version",
                           "XDG_DATA_HOME", "Ctrl+G for F1", "Ctrl+K F10"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 90U) << help.substr(start, end - start);
  }
}

TEST(LauncherFolders, WorkingFolderHoldsATextOrTheConfiguration) {
  struct Case {
    std::vector<std::string> files;
    bool working;
    bool configured;
  };
  const std::vector<Case> cases = {
      {{}, false, false},
      {{"notes.txt", "SMALL.FNT", "Temp.dat"}, false, false},
      {{"TORVA.HLP"}, true, false},
      {{"torva.der"}, true, false},
      {{"ScreenNo.TXT"}, true, true},
      {{"SCREENNO.TXT"}, true, true},
      {{"TORVA.HLP.bak", "XTORVA.EQN"}, false, false},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    std::string joined;
    for (const auto& name : c.files) {
      folder.Write(name, "x");
      joined += name + " ";
    }
    EXPECT_EQ(launcher::IsWorkingFolder(folder.Path()), c.working) << joined;
    EXPECT_EQ(launcher::HasScreenConfig(folder.Path()), c.configured) << joined;
  }
  // A folder named like a text does not count.
  ScratchFolder folder;
  fs::create_directory(folder.Path() / "TORVA.HLP");
  fs::create_directory(folder.Path() / "ScreenNo.TXT");
  EXPECT_FALSE(launcher::IsWorkingFolder(folder.Path()));
  EXPECT_FALSE(launcher::IsWorkingFolder(folder.Path() / "missing"));
}

TEST(LauncherFolders, UserFolderFromTheEnvironment) {
  EXPECT_EQ(launcher::UserFolder("/x/data", "/home/u"), fs::path("/x/data/torva"));
  EXPECT_EQ(launcher::UserFolder(nullptr, "/home/u"), fs::path("/home/u/.local/share/torva"));
  EXPECT_EQ(launcher::UserFolder("", "/home/u"), fs::path("/home/u/.local/share/torva"));
  EXPECT_EQ(launcher::UserFolder("rel/data", "/home/u"), fs::path("/home/u/.local/share/torva"));
  EXPECT_EQ(launcher::UserFolder("/x/data", nullptr), fs::path("/x/data/torva"));
  EXPECT_EQ(launcher::UserFolder(nullptr, nullptr), fs::path());
  EXPECT_EQ(launcher::UserFolder("rel", "home"), fs::path());
}

// A working folder without ScreenNo.TXT runs the tutor, which ends on its notice; the command
// then says that torva --setup makes the file. Each case starts the command in a folder of its
// own, through the common start (no options) and through --here.
TEST(LauncherStart, AFolderWithoutScreenConfigIsToldHowToMakeIt) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> arguments;
    bool hint;
  };
  const std::vector<Case> cases = {
      {"a text only", {"TORVA.HLP"}, {}, true},
      {"a text in another case only", {"torva.eqn"}, {}, true},
      {"a text and ScreenNo.TXT", {"TORVA.HLP", "ScreenNo.TXT"}, {}, false},
      {"a text and screenno.txt", {"TORVA.DEF", "screenno.txt"}, {}, false},
      {"ScreenNo.TXT only", {"ScreenNo.TXT"}, {}, false},
      {"--here in an empty folder", {}, {"--here"}, true},
      {"--here with ScreenNo.TXT", {"ScreenNo.TXT"}, {"--here"}, false},
  };
  const fs::path start = fs::current_path();
  static int runs = 0;
  for (const Case& c : cases) {
    ScratchFolder folder;
    for (const std::string& name : c.files) folder.Write(name, "0");
    fs::current_path(folder.Path());
    std::vector<std::string> argument = {"torva"};
    argument.insert(argument.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    for (std::string& a : argument) argv.push_back(a.data());
    runs = 0;
    testing::internal::CaptureStderr();
    const int code = launcher::Main(static_cast<int>(argv.size()), argv.data(), [] {
      ++runs;
      return 7;
    });
    const std::string said = testing::internal::GetCapturedStderr();
    fs::current_path(start);
    EXPECT_EQ(runs, 1) << c.name;
    EXPECT_EQ(code, 7) << c.name << ": the tutor's exit code";
    EXPECT_EQ(said.find("'torva --setup' makes it") != std::string::npos, c.hint)
        << c.name << ": " << said;
  }
}

TEST(LauncherSeeding, CopiesWhatIsMissingAndKeepsWhatIsThere) {
  ScratchFolder seeds;
  seeds.Write("TORVA.HLP", "installed help\r\n");
  seeds.Write("TORVA.DEF", "installed definitions\r\n");
  seeds.Write("TORVA.EQN", "installed plan\r\n");
  seeds.Write("SMALL.FNT", "font");
  fs::create_directory(seeds.Path() / "subfolder");
  ScratchFolder home;
  const fs::path folder = home.Path() / "a" / "b" / "torva";

  std::string error;
  ASSERT_TRUE(launcher::SeedFolder(seeds.Path(), folder, &error)) << error;
  EXPECT_EQ(Names(folder),
            (std::set<std::string>{"SMALL.FNT", "TORVA.DEF", "TORVA.EQN", "TORVA.HLP"}));

  // An edited text, one deleted, one renamed to another case: only the deleted one returns.
  ScratchFolder work;
  fs::copy(folder, work.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  work.Write("TORVA.HLP", "the teacher's help\r\n");
  fs::remove(work.Path() / "TORVA.DEF");
  fs::rename(work.Path() / "TORVA.EQN", work.Path() / "Torva.Eqn");
  work.Write("ScreenNo.TXT", "3");
  ASSERT_TRUE(launcher::SeedFolder(seeds.Path(), work.Path(), &error)) << error;
  EXPECT_EQ(work.Read("TORVA.HLP"), "the teacher's help\r\n");
  EXPECT_EQ(work.Read("TORVA.DEF"), "installed definitions\r\n");
  EXPECT_EQ(work.Read("Torva.Eqn"), "installed plan\r\n");
  EXPECT_EQ(work.Read("ScreenNo.TXT"), "3");
  EXPECT_EQ(Names(work.Path()), (std::set<std::string>{"SMALL.FNT", "ScreenNo.TXT", "TORVA.DEF",
                                                       "TORVA.HLP", "Torva.Eqn"}));
}

TEST(LauncherSeeding, FailuresAreReported) {
  ScratchFolder seeds;
  seeds.Write("TORVA.HLP", "help");
  ScratchFolder home;
  std::string error;

  // A file where the folder would be.
  home.Write("blocked", "");
  EXPECT_FALSE(launcher::SeedFolder(seeds.Path(), home.Path() / "blocked" / "torva", &error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;

  // No installed texts.
  error.clear();
  EXPECT_FALSE(launcher::SeedFolder(home.Path() / "nothing", home.Path() / "w1", &error));
  EXPECT_NE(error.find("cannot read the installed reference texts"), std::string::npos) << error;

  // A folder that cannot be written (the test may run as root, which writes anyway).
  const fs::path locked = home.Path() / "locked";
  fs::create_directory(locked);
  chmod(locked.c_str(), 0555);
  error.clear();
  const bool seeded = launcher::SeedFolder(seeds.Path(), locked, &error);
  if (!fs::exists(locked / "TORVA.HLP")) {
    EXPECT_FALSE(seeded);
    EXPECT_NE(error.find("cannot copy"), std::string::npos) << error;
    EXPECT_EQ(Names(locked), std::set<std::string>{}) << "a half copy was left";
  }
  chmod(locked.c_str(), 0755);
}

TEST(LauncherLayout, SetupAndTextsBesideTheProgram) {
  ScratchFolder root;
  fs::create_directories(root.Path() / "bin");
  const launcher::Layout installed = launcher::FindLayout(root.Path() / "bin");
  EXPECT_EQ(installed.seeds, root.Path() / "share" / "torva");
  EXPECT_EQ(installed.setup, root.Path() / "libexec" / "torva" / "setup");
  // A build tree: setup beside torva.
  root.Write("bin/setup", "");
  EXPECT_EQ(launcher::FindLayout(root.Path() / "bin").setup, root.Path() / "bin" / "setup");
}

}  // namespace
