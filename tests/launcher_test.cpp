// The installed command's front door: its options, which folders count as working folders, the
// per-user folder's place, and the seeding that never replaces a text already there.
#include "launcher/launcher.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScratchFolder;

// Only the folder's own entries are listed, hidden ones too, so a scratch file left behind shows
// up in a comparison. A link is listed under its own name. The set sorts the names, which makes
// the order in which the system returns them irrelevant. A folder that cannot be opened throws and
// so fails the test.
std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The arguments as "[a][b]", for a failure's message.
std::string Bracketed(const std::vector<std::string>& arguments) {
  std::string out;
  // The brackets keep an empty argument visible: {""} prints as "[]", while no arguments at all
  // print as nothing.
  for (const auto& a : arguments) out += "[" + a + "]";
  return out;
}

// The rows hold the words after the program's name. The four flags are compared even where an
// error is expected: "--setup -x" must report the 'x' and still have setup set, and "-h notes.txt"
// must keep help beside its error.
TEST(LauncherOptions, TableOfArguments) {
  struct Case {
    std::vector<std::string> arguments;
    bool setup, here, help, version;
    std::string error;
  };
  // The flags stand in the order of the struct: setup, here, help, version. An empty last field
  // means that the arguments are accepted.
  const std::vector<Case> cases = {
      {{}, false, false, false, false, ""},
      {{"--setup"}, true, false, false, false, ""},
      {{"--here"}, false, true, false, false, ""},
      {{"--here", "--setup"}, true, true, false, false, ""},
      {{"--help"}, false, false, true, false, ""},
      {{"-h"}, false, false, true, false, ""},
      {{"--version"}, false, false, false, true, ""},
      {{"--bogus"}, false, false, false, false, "unrecognized option '--bogus'"},
      {{"--setup", "-x"}, true, false, false, false, "invalid option -- 'x'"},
      {{"notes.txt"}, false, false, false, false, "unexpected argument 'notes.txt'"},
      {{"--Setup"}, false, false, false, false, "unrecognized option '--Setup'"},
      {{"--setup=1"}, false, false, false, false, "option '--setup' doesn't allow an argument"},
      {{""}, false, false, false, false, "unexpected argument ''"},
      {{"-"}, false, false, false, false, "unexpected argument '-'"},
      // Shortened as long as one option begins so.
      {{"--vers"}, false, false, false, true, ""},
      {{"--v"}, false, false, false, true, ""},
      {{"--hel"}, false, false, true, false, ""},
      {{"--her", "--setu"}, true, true, false, false, ""},
      {{"--he"},
       false,
       false,
       false,
       false,
       "option '--he' is ambiguous; possibilities: '--here' '--help'"},
      {{"--se"},
       false,
       false,
       false,
       false,
       "option '--se' is ambiguous; possibilities: '--seed' '--setup'"},
      {{"--"}, false, false, false, false, ""},
      {{"--versions"}, false, false, false, false, "unrecognized option '--versions'"},
      {{"--=1"}, false, false, false, false, "unrecognized option '--'"},
      // "--" ends the options: what follows is an operand, which torva takes none of.
      {{"--here", "--", "--setup"}, false, true, false, false, "unexpected argument '--setup'"},
      {{"--", "-h"}, false, false, false, false, "unexpected argument '-h'"},
      {{"-hh"}, false, false, true, false, ""},
      {{"-h", "notes.txt"}, false, false, true, false, "unexpected argument 'notes.txt'"},
  };
  for (const Case& c : cases) {
    const std::string joined = Bracketed(c.arguments);
    const launcher::Options o = launcher::ParseOptions(c.arguments);
    EXPECT_EQ(o.setup, c.setup) << joined;
    EXPECT_EQ(o.here, c.here) << joined;
    EXPECT_EQ(o.help, c.help) << joined;
    EXPECT_EQ(o.version, c.version) << joined;
    EXPECT_EQ(o.error, c.error) << joined;
  }
}

// A seed alone is expected to switch the practice on, as "--seed=18446744073709551615" shows. That
// number is 2^64 - 1, the largest an unsigned 64-bit integer holds; one more must be refused and
// not wrap round to 0. The word after --seed is taken as its value even when it looks like an
// option, so "--seed --here" is a bad number and not a missing argument.
TEST(LauncherOptions, PracticeAndItsSeed) {
  struct Case {
    std::vector<std::string> arguments;
    // The flag seeded is kept apart from the number because 0 is a valid seed: "--seed 0" expects
    // seeded with 0, while "--practice" alone expects the same 0 and not seeded.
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
      {{"--seed"}, false, false, 0, "option '--seed' requires an argument"},
      {{"--seed", "-3"}, false, false, 0, needs},
      {{"--seed", "+3"}, false, false, 0, needs},
      {{"--seed", " 3"}, false, false, 0, needs},
      {{"--seed="}, false, false, 0, needs},
      {{"--see=4", "--prac"}, true, true, 4, ""},
      {{"--seed", "--here"}, false, false, 0, needs},
      {{"--seed", "1x"}, false, false, 0, needs},
      {{"--seed=18446744073709551616"}, false, false, 0, needs},
  };
  for (const Case& c : cases) {
    const std::string joined = Bracketed(c.arguments);
    const launcher::Options o = launcher::ParseOptions(c.arguments);
    EXPECT_EQ(o.error, c.error) << joined;
    // After an expected error the other fields are not compared, so the false and 0 in those rows
    // only fill the columns. The first table differs here: it checks its flags in the error rows
    // as well.
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.practice, c.practice) << joined;
    EXPECT_EQ(o.seeded, c.seeded) << joined;
    EXPECT_EQ(o.seed, c.seed) << joined;
  }
}

// Three rules meet in this table: --csv is valid only beside --summary, operands are accepted only
// with --summary, and practice, seed, here and name are refused with it. A name has to hold
// something other than spaces and no control characters, but it may begin with a dash, as "--nam
// -x" shows.
TEST(LauncherOptions, SummaryCsvAndName) {
  struct Case {
    std::vector<std::string> arguments;
    bool summary, csv;
    std::vector<std::string> operands;
    const char* name;  // nullptr: no --name
    std::string error;
  };
  const std::string needsName = "--name needs the student's name, such as --name 'Ann Lee'";
  const std::string needsFiles =
      "--summary needs the practice records to sum up, such as --summary */PRACTICE.CSV";
  // Parentheses matter here: braces would choose the constructor that takes a list of characters.
  // The expected message further down spells the limit out as 126, so a change of kLongestName has
  // to be made there too.
  const std::string longest(launcher::kLongestName, 'a');
  // 126 characters of two bytes each.
  std::string longestWide;
  // Each turn adds one character in two bytes, which makes 252 bytes for 126 characters. The row
  // that accepts this name therefore holds only if the limit counts characters and not bytes.
  for (std::size_t i = 0; i < launcher::kLongestName; ++i) longestWide += "\xc3\xa9";
  // Two rows keep pointers into longest and longestWide through c_str(), so both strings must
  // outlive the table and stay unchanged while it is in use.
  const std::vector<Case> cases = {
      {{"--summary", "a.csv"}, true, false, {"a.csv"}, nullptr, ""},
      {{"--summary", "--csv", "a.csv", "b.csv"}, true, true, {"a.csv", "b.csv"}, nullptr, ""},
      // Options and files in any order, shortened, and "-" for standard input.
      {{"a.csv", "--cs", "--su", "-"}, true, true, {"a.csv", "-"}, nullptr, ""},
      {{"--summary", "--", "--csv"}, true, false, {"--csv"}, nullptr, ""},
      {{"--summary"}, true, false, {}, nullptr, needsFiles},
      {{"--summary", "--csv"}, true, true, {}, nullptr, needsFiles},
      {{"--summary=x", "a.csv"},
       false,
       false,
       {},
       nullptr,
       "option '--summary' doesn't allow an argument"},
      {{"--csv"},
       false,
       true,
       {},
       nullptr,
       "--csv goes with --summary, as in --summary --csv FILE..."},
      {{"--csv", "a.csv"}, false, true, {}, nullptr, "unexpected argument 'a.csv'"},
      {{"--summary", "a.csv", "--practice"},
       true,
       false,
       {},
       nullptr,
       "option '--practice' does not go with '--summary'"},
      {{"--summary", "a.csv", "--seed", "3"},
       true,
       false,
       {},
       nullptr,
       "option '--seed' does not go with '--summary'"},
      {{"--here", "--summary", "a.csv"},
       true,
       false,
       {},
       nullptr,
       "option '--here' does not go with '--summary'"},
      {{"--summary", "a.csv", "--name", "Ann"},
       true,
       false,
       {},
       nullptr,
       "option '--name' does not go with '--summary'"},
      // The name, in either form, with the practice or without it (P on the plan).
      {{"--name", "Ann Lee"}, false, false, {}, "Ann Lee", ""},
      {{"--name=Zo\xc3\xab", "--practice"}, false, false, {}, "Zo\xc3\xab", ""},
      {{"--nam", "-x"}, false, false, {}, "-x", ""},
      {{"--name", longest}, false, false, {}, longest.c_str(), ""},
      {{"--name", longestWide}, false, false, {}, longestWide.c_str(), ""},
      {{"--name", longest + "a"},
       false,
       false,
       {},
       nullptr,
       "--name takes a name of at most 126 characters"},
      {{"--name"}, false, false, {}, nullptr, "option '--name' requires an argument"},
      {{"--name="}, false, false, {}, nullptr, needsName},
      {{"--name", "   "}, false, false, {}, nullptr, needsName},
      {{"--name", "Ann\nLee"}, false, false, {}, nullptr, needsName},
      {{"--name", "\x1b]0;x\x07"}, false, false, {}, nullptr, needsName},
      // "--s" begins three options now.
      {{"--s"},
       false,
       false,
       {},
       nullptr,
       "option '--s' is ambiguous; possibilities: '--seed' '--summary' '--setup'"},
  };
  for (const Case& c : cases) {
    const std::string joined = Bracketed(c.arguments);
    const launcher::Options o = launcher::ParseOptions(c.arguments);
    EXPECT_EQ(o.error, c.error) << joined;
    // In rows with an error the flags, files and name are not looked at, even where the row fills
    // them in.
    if (!c.error.empty()) continue;
    EXPECT_EQ(o.summary, c.summary) << joined;
    EXPECT_EQ(o.csv, c.csv) << joined;
    EXPECT_EQ(o.operands, c.operands) << joined;
    EXPECT_EQ(o.named, c.name != nullptr) << joined;
    // The null pointer marks a row without a name; comparing a string with it would be undefined,
    // so the name is compared only where one is given.
    if (c.name != nullptr) {
      EXPECT_EQ(o.name, c.name) << joined;
    }
  }
}

TEST(LauncherOptions, HelpNamesEveryOptionAndTheSecondKeys) {
  const std::string help = launcher::HelpText();
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // help begins with the usage text.
  EXPECT_EQ(help.rfind(launcher::UsageText(), 0), 0U);
  for (const char* text :
       {"--practice", "--seed N", "--name NAME", "--summary FILE...", "--csv", "--setup", "--here",
        "--help", "--version", "XDG_DATA_HOME", "STUDENT.TXT", "Ctrl+G for F1", "Ctrl+K F10"}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // The walk goes from newline to newline and allows 90 bytes a line. It relies on the help ending
  // in a newline: the last find then lands on the last character, start becomes help.size() and
  // the loop ends.
  for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
    end = help.find('\n', start);
    EXPECT_LE(end - start, 90U) << help.substr(start, end - start);
  }
}

// Names are compared whole and without regard to case: "torva.der" counts, "TORVA.HLP.bak" and
// "XTORVA.EQN" do not. ScreenNo.TXT alone makes a folder both working and configured, whereas a
// text makes it working only. The files hold just "x", so the name decides and not the content.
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
    // A new folder for each row keeps the files of one row from deciding the next.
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
  // A folder that does not exist has to give a plain false; an exception would fail the test.
  EXPECT_FALSE(launcher::IsWorkingFolder(folder.Path() / "missing"));
}

// The first argument is the data folder of the environment, the second the home folder. An
// absolute data folder wins; one that is unset, empty or relative is passed over for .local/share
// under the home folder. A relative home folder is refused too, and with nothing usable the result
// is an empty path, which callers have to be ready for.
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
  // The current folder belongs to the whole process, so it is remembered here and put back after
  // each start; otherwise later tests would run inside a scratch folder.
  const fs::path start = fs::current_path();
  // Being static, the counter can be changed by the lambda below without a capture. It is set back
  // to 0 before each start.
  static int runs = 0;
  for (const Case& c : cases) {
    ScratchFolder folder;
    for (const std::string& name : c.files) folder.Write(name, "0");
    fs::current_path(folder.Path());
    std::vector<std::string> argument = {"torva"};
    argument.insert(argument.end(), c.arguments.begin(), c.arguments.end());
    // The pointers lead into the strings of argument, so that vector has to be complete before
    // this loop: a later insertion could move the strings and leave argv dangling.
    std::vector<char*> argv;
    for (std::string& a : argument) argv.push_back(a.data());
    runs = 0;
    // Google Test allows one capture of standard error at a time, so each capture must be ended by
    // GetCapturedStderr before the next row begins.
    testing::internal::CaptureStderr();
    // The lambda takes the tutor's place. Its 7 is an arbitrary code that must come back
    // unchanged, and the counter shows that the tutor was started exactly once.
    const int code = launcher::Main(static_cast<int>(argv.size()), argv.data(), [] {
      ++runs;
      return 7;
    });
    const std::string said = testing::internal::GetCapturedStderr();
    // Done before the checks and before the scratch folder goes out of scope, so that the process
    // does not stand in a folder about to go.
    fs::current_path(start);
    EXPECT_EQ(runs, 1) << c.name;
    // The tutor's own code is expected in the rows with the hint as well: the hint adds a message
    // and does not turn the result into another error.
    EXPECT_EQ(code, 7) << c.name << ": the tutor's exit code";
    // The comparison works both ways: where the row says false, the hint must be absent.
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
  // A folder among the installed texts is not to be copied; the comparison of names below would
  // show it.
  fs::create_directory(seeds.Path() / "subfolder");
  ScratchFolder home;
  // Neither "a" nor "b" exists yet, so the seeding has to make the parent folders as well.
  const fs::path folder = home.Path() / "a" / "b" / "torva";

  std::string error;
  ASSERT_TRUE(launcher::SeedFolder(seeds.Path(), folder, &error)) << error;
  EXPECT_EQ(Names(folder),
            (std::set<std::string>{"SMALL.FNT", "TORVA.DEF", "TORVA.EQN", "TORVA.HLP"}));

  // An edited text, one deleted, one renamed to another case: only the deleted one returns.
  ScratchFolder work;
  // The second seeding works on a copy of the result of the first, so the edits below start from a
  // complete folder.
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
  // Had the seeding looked for TORVA.EQN by its exact case, a second plan would now stand beside
  // Torva.Eqn. The whole listing is compared to catch that, as reading the single files would not.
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
  // The parent of the wanted folder is a regular file, so no folder can be made below it, whoever
  // runs the test.
  EXPECT_FALSE(launcher::SeedFolder(seeds.Path(), home.Path() / "blocked" / "torva", &error));
  EXPECT_NE(error.find("cannot make the folder"), std::string::npos) << error;

  // No installed texts.
  error.clear();
  // Here the source is at fault, and the message has to say so rather than blame the target
  // folder.
  EXPECT_FALSE(launcher::SeedFolder(home.Path() / "nothing", home.Path() / "w1", &error));
  EXPECT_NE(error.find("cannot read the installed reference texts"), std::string::npos) << error;

  // A folder that cannot be written (the test may run as root, which writes anyway).
  const fs::path locked = home.Path() / "locked";
  fs::create_directory(locked);
  // Mode 0555 lets the folder be listed and entered but takes away the right to make files in it.
  chmod(locked.c_str(), 0555);
  error.clear();
  const bool seeded = launcher::SeedFolder(seeds.Path(), locked, &error);
  // Whether the text arrived tells the two cases apart: for root the copy is made in spite of the
  // mode, and there is no failure to check.
  if (!fs::exists(locked / "TORVA.HLP")) {
    EXPECT_FALSE(seeded);
    EXPECT_NE(error.find("cannot copy"), std::string::npos) << error;
    EXPECT_EQ(Names(locked), std::set<std::string>{}) << "a half copy was left";
  }
  // The right to write is given back so that whatever the folder holds can be deleted afterwards.
  chmod(locked.c_str(), 0755);
}

// The installed texts of a small installation.
void WriteSeeds(const ScratchFolder& seeds) {
  // These five names have to match kSeedNames below: the tests compare whole folder listings with
  // that set, so a text added in one place must be added in the other.
  seeds.Write("TORVA.HLP", "installed help\r\n");
  seeds.Write("TORVA.DEF", "installed definitions\r\n");
  seeds.Write("TORVA.DER", "installed derivations\r\n");
  seeds.Write("TORVA.EQN", "installed plan\r\n");
  seeds.Write("SMALL.FNT", "font");
}

const std::set<std::string> kSeedNames = {"SMALL.FNT", "TORVA.DEF", "TORVA.DER", "TORVA.EQN",
                                          "TORVA.HLP"};

// A user id that no account of the machine has: the second user of the tests run as root.
constexpr uid_t kOtherUser = 47113;

// Runs `action` in a child process as kOtherUser; true when it succeeded there.
bool AsOtherUser(const std::function<bool()>& action) {
  // The action runs in a copy of the process. What it does to files stays, but changes to
  // variables are lost to the parent, which learns only success or failure from the exit code.
  const pid_t child = fork();
  if (child == 0) {
    const gid_t group = kOtherUser;
    // The order is needed: the supplementary groups and the group id must go first, because once
    // the user id is changed the process no longer has the right to change them. Real, effective
    // and saved ids are all set, so nothing of root is left to return to. A failed step stops the
    // chain before the action runs.
    const bool ok = setgroups(0, nullptr) == 0 && setresgid(group, group, group) == 0 &&
                    setresuid(kOtherUser, kOtherUser, kOtherUser) == 0 && geteuid() == kOtherUser &&
                    action();
    // Leaving by _exit skips destructors and exit handlers and does not write the inherited output
    // buffers a second time; it also keeps the child from running on into the remaining tests.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  // The check of child comes first because a failed fork gives -1, and waitpid(-1) would wait for
  // any child. The exit code has a meaning only after WIFEXITED, so a child ended by a signal
  // counts as a failure.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The folder's owner and mode decide before any copy is made. Reading by others is allowed,
// writing by the group or others is not, and neither is a folder of another user. A link is
// accepted when it and the folder behind it are one's own.
TEST(LauncherSeeding, RefusesAFolderThatOthersControl) {
  struct Case {
    const char* what;
    bool needsRoot;  // the folder (or its link) is made by the second user
    std::function<void(const fs::path& folder, const fs::path& shared)> make;
    const char* error;  // empty: the folder is used
  };
  const std::vector<Case> cases = {
      {"a folder others may write in", false,
       [](const fs::path& f, const fs::path&) {
         fs::create_directory(f);
         // The mode is set by chmod because the one given at creation is cut down by the process's
         // umask, which could remove the very bits under test.
         chmod(f.c_str(), 0777);
       },
       "others may write in the folder"},
      {"a folder its group may write in", false,
       [](const fs::path& f, const fs::path&) {
         fs::create_directory(f);
         chmod(f.c_str(), 0775);
       },
       "others may write in the folder"},
      {"a shared folder with the sticky bit", false,
       [](const fs::path& f, const fs::path&) {
         fs::create_directory(f);
         // The sticky bit only limits who may delete or rename entries; others can still add files
         // of their own, so such a folder is refused as well.
         chmod(f.c_str(), 01777);
       },
       "others may write in the folder"},
      {"a link to a folder of one's own", false,
       [](const fs::path& f, const fs::path& shared) {
         // The link's target has mode 0700 and the same owner as the process, so following the
         // link leads to a folder that meets the rules.
         fs::create_directory(shared / "mine");
         chmod((shared / "mine").c_str(), 0700);
         fs::create_directory_symlink(shared / "mine", f);
       },
       ""},
      {"a folder of one's own, others may read it", false,
       [](const fs::path& f, const fs::path&) {
         fs::create_directory(f);
         chmod(f.c_str(), 0755);
       },
       ""},
      {"the folder made by another user in a shared place, with a link as a scratch name", true,
       [](const fs::path& f, const fs::path&) {
         // The folder's mode, 0755, would be acceptable in itself, so this row fails on the owner
         // alone. The link inside would lead a copy made under that name out of the folder.
         EXPECT_TRUE(AsOtherUser([&f] {
           return mkdir(f.c_str(), 0755) == 0 &&
                  symlink("/etc/victim", (f / "TORVA.DEF.part").c_str()) == 0;
         }));
       },
       "belongs to another user"},
      {"another user's link to their own folder", true,
       [](const fs::path& f, const fs::path& shared) {
         EXPECT_TRUE(AsOtherUser([&f, &shared] {
           return mkdir((shared / "theirs").c_str(), 0700) == 0 &&
                  symlink((shared / "theirs").c_str(), f.c_str()) == 0;
         }));
       },
       "belongs to another user"},
  };
  ScratchFolder seeds;
  WriteSeeds(seeds);
  for (const Case& c : cases) {
    // Only root can take on another user's id, so elsewhere these rows are reported as skipped and
    // the others still run.
    if (c.needsRoot && geteuid() != 0) {
      std::cout << "skipped (the second user can be made only by root): " << c.what << "\n";
      continue;
    }
    // A shared place every user may write in, as /tmp.
    ScratchFolder shared;
    // Without write permission for others the second user could not make the folder or the link
    // that some rows need.
    chmod(shared.Path().c_str(), 01777);
    const fs::path folder = shared.Path() / "torva";
    c.make(folder, shared.Path());
    std::string error;
    const bool seeded = launcher::SeedFolder(seeds.Path(), folder, &error);
    if (*c.error == '\0') {
      EXPECT_TRUE(seeded) << c.what << ": " << error;
      // The listing follows a link given as the folder, so the same check serves the linked row.
      EXPECT_EQ(Names(folder), kSeedNames) << c.what;
      continue;
    }
    EXPECT_FALSE(seeded) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // The message has to name the folder, since the user must know which one to put right.
    EXPECT_NE(error.find(folder.string()), std::string::npos) << c.what << ": " << error;
    for (const std::string& name : kSeedNames) {
      // Asking with symlink_status looks at the entry itself, so even a link that leads nowhere
      // would count as something left behind.
      EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << c.what << ": " << name;
    }
  }
}

TEST(LauncherSeeding, NamesPutWhereTheCopiesAreMadeAreNeverOpened) {
  // What another start, or an earlier attempt at this one, may have left at the names a copy
  // could be made under: never written through, never waited on.
  struct Case {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& victim)> make;
  };
  // Each kind of obstacle is tried under three names, twelve runs in all. The named pipe is there
  // because opening one to write waits until somebody reads: a seeding that opened it would hang
  // and not merely fail.
  const std::vector<Case> cases = {
      {"a link to another file",
       [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
      {"a dangling link",
       [](const fs::path& at, const fs::path&) { fs::create_symlink("/nonexistent/x", at); }},
      {"a named pipe", [](const fs::path& at, const fs::path&) { mkfifo(at.c_str(), 0644); }},
      {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
  };
  ScratchFolder seeds;
  WriteSeeds(seeds);
  for (const Case& c : cases) {
    for (const char* scratch : {"TORVA.DEF.part", ".TORVA.DEF.part", "TORVA.DEF.tmp"}) {
      ScratchFolder work;
      // The victim lies outside the folder being seeded, so its text can change only if something
      // is written through the link.
      work.Write("victim", "the victim's own file\n");
      const fs::path folder = work.Path() / "torva";
      fs::create_directory(folder);
      c.make(folder / scratch, work.Path() / "victim");
      std::string error;
      EXPECT_TRUE(launcher::SeedFolder(seeds.Path(), folder, &error))
          << c.what << " as " << scratch << ": " << error;
      EXPECT_EQ(work.Read("victim"), "the victim's own file\n") << c.what << " as " << scratch;
      // The entry itself must be a regular file; a link moved into place under the text's name
      // would not pass.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / "TORVA.DEF")))
          << c.what << " as " << scratch;
      EXPECT_EQ(work.Read("torva/TORVA.DEF"), "installed definitions\r\n") << c.what;
      std::set<std::string> expected = kSeedNames;
      // The obstacle is expected to stay where it was. With the five texts it makes up the whole
      // listing, so a scratch file of the seeding's own would fail the comparison.
      expected.insert(scratch);
      EXPECT_EQ(Names(folder), expected) << c.what << " as " << scratch;
    }
  }
}

TEST(LauncherSeeding, FirstStartsAtOnceAllSucceed) {
  // Twelve starts seed one fresh folder at the same moment, round after round: each succeeds,
  // and the folder ends with every text whole and no scratch file left.
  ScratchFolder seeds;
  WriteSeeds(seeds);
  // A larger text, so that the copies overlap.
  seeds.Write("TORVA.DER", std::string(200000, 'x'));
  // Twelve starts in each of 30 rounds make 360 processes. The overlap depends on timing, so a
  // single round would prove little.
  constexpr int kStarts = 12;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    ScratchFolder home;
    // The parent "data" is missing as well, so the starts compete in making the folders and not
    // only in copying the texts.
    const fs::path folder = home.Path() / "data" / "torva";
    // The pipe serves as a starting gate: nothing is written to it, and the children wait in read
    // until its last writing end is closed.
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kStarts; ++i) {
      const pid_t child = fork();
      if (child == 0) {
        // A child that kept its own copy of the writing end would never see the end of the pipe
        // and would wait for ever.
        close(go[1]);
        char byte = 0;
        [[maybe_unused]] const ssize_t n = read(go[0], &byte, 1);  // all start together
        std::string error;
        const bool ok = launcher::SeedFolder(seeds.Path(), folder, &error);
        if (!ok) fprintf(stderr, "start %d: %s\n", i, error.c_str());
        // Without _exit the child would go on with the loop and fork starts of its own, and in the
        // end destroy its copies of the parent's scratch folders.
        _exit(ok ? 0 : 1);
      }
      ASSERT_GT(child, 0);
      children.push_back(child);
    }
    close(go[0]);
    close(go[1]);  // the end of the pipe wakes them all
    int failed = 0;
    // All the children are waited for before the folder is examined, since a listing taken earlier
    // could catch a scratch file still in use.
    for (const pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      // Adds 1 for a child that reported failure and also for one ended by a signal.
      failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(failed, 0) << "round " << round;
    EXPECT_EQ(Names(folder), kSeedNames) << "round " << round;
    EXPECT_EQ(home.Read("data/torva/TORVA.DER"), std::string(200000, 'x')) << "round " << round;
    // One bad round is enough to fail the test; further rounds would only repeat its messages.
    if (failed != 0) break;
  }
}

// Removes the folder `name` of `dir` and all it holds, by descriptors (any depth of path).
void RemoveTree(int dir, const char* name) {
  // Each step opens a single name relative to its parent's descriptor, so the length of the whole
  // path plays no part. O_NOFOLLOW keeps the removal from going through a link into a folder
  // outside the tree.
  const int sub = openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub >= 0) {
    DIR* list = fdopendir(sub);
    // The names are gathered before anything is deleted, because what readdir returns while
    // entries disappear is not specified.
    std::vector<std::string> entries;
    while (const dirent* e = readdir(list)) {
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
        entries.emplace_back(e->d_name);
      }
    }
    for (const std::string& e : entries) {
      // Removal as a file is tried first. It fails for a folder, and the call then goes one level
      // down with this folder's descriptor as the parent.
      if (unlinkat(sub, e.c_str(), 0) != 0) RemoveTree(sub, e.c_str());
    }
    // This closes sub too, which fdopendir took over, so it has to come after the loop that still
    // uses the descriptor.
    closedir(list);
  }
  // Removes only an empty folder, which is why the entries go first.
  unlinkat(dir, name, AT_REMOVEDIR);
}

TEST(LauncherSeeding, AFolderOfAnyPathLength) {
  ScratchFolder seeds;
  WriteSeeds(seeds);
  ScratchFolder home;
  // Each turn of the loop adds 201 characters, a slash and a name of 200, until the path passes
  // 5000. From 30 characters it takes 25 turns and ends at 5055. That is beyond the 4096 bytes
  // Linux takes in one path, while each name stays under the usual limit of 255.
  std::string xdg = home.Path().string();
  while (xdg.size() <= 5000) xdg += "/" + std::string(200, 'd');
  const std::string folder = launcher::UserFolder(xdg.c_str(), nullptr);
  std::string error;
  ASSERT_TRUE(launcher::SeedFolder(seeds.Path(), folder, &error)) << error;
  // The folder is handed over as an open descriptor because its path is too long to be used whole.
  // The test owns the descriptor and closes it below.
  const int dir = launcher::OpenUserFolder(folder, &error);
  ASSERT_GE(dir, 0) << error;
  for (const std::string& name : kSeedNames) {
    struct stat info {};
    EXPECT_EQ(fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW), 0) << name;
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
  }
  // The test means something only where the path cannot be used whole.
  EXPECT_NE(access(folder.c_str(), F_OK), 0);
  // This reads the errno left by access in the line above, so no other call may come between the
  // two.
  EXPECT_EQ(errno, ENAMETOOLONG);
  close(dir);
  const int top = open(home.Path().c_str(), O_RDONLY | O_DIRECTORY);
  // The first 'd' folder is removed with everything below it, by descriptors, since functions that
  // take the full path would meet the same limit.
  RemoveTree(top, std::string(200, 'd').c_str());
  close(top);
}

// Control bytes appear as \xNN, and a backslash is doubled so that a typed "\x1b" cannot be
// mistaken for an escaped one. Valid UTF-8 passes unchanged except for control characters such as
// U+009B, the bytes c2 9b. Bytes that are not valid UTF-8, whether alone, cut short or overlong,
// are escaped one by one.
TEST(LauncherMessages, ControlCharactersAreShownEscaped) {
  struct Case {
    std::string text, shown;
  };
  // Some literals are split because a hexadecimal escape takes in all the hex digits that follow:
  // "\x9b2J" would read 9b2 as one number. The last row gives its length, 5, since the text would
  // otherwise end at the zero byte.
  const std::vector<Case> cases = {
      {"plain folder/name.txt", "plain folder/name.txt"},
      {"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
      {"line\nbreak\ttab\r", "line\\x0abreak\\x09tab\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82", "caf\xc3\xa9 \xe2\x86\x92 \xf0\x9f\x99\x82"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \\xc2\\x9b2J"},
      {"lone \x9b"
       "31m",
       "lone \\x9b31m"},
      {"cut \xe2\x86", "cut \\xe2\\x86"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {std::string("nul\0x", 5), "nul\\x00x"},
  };
  for (const Case& c : cases) EXPECT_EQ(launcher::Printable(c.text), c.shown) << c.shown;
}

TEST(LauncherLayout, SetupAndTextsBesideTheProgram) {
  ScratchFolder root;
  fs::create_directories(root.Path() / "bin");
  // Neither share nor libexec exists here, so the layout has to follow from the program's folder
  // alone. Paths are compared by their text: a result such as bin/../share/torva would not be
  // equal.
  const launcher::Layout installed = launcher::FindLayout(root.Path() / "bin");
  EXPECT_EQ(installed.seeds, root.Path() / "share" / "torva");
  EXPECT_EQ(installed.setup, root.Path() / "libexec" / "torva" / "setup");
  // A build tree: setup beside torva.
  root.Write("bin/setup", "");
  // The same program folder now gives another answer: a setup beside the program takes precedence
  // over libexec, and an empty file is enough for that.
  EXPECT_EQ(launcher::FindLayout(root.Path() / "bin").setup, root.Path() / "bin" / "setup");
}

// The command as a shell runs it, with no terminal: each form of the options, its exit code and
// what it writes where; nothing is made in the folder or the home folder.
TEST(LauncherCommand, OptionsExitCodesAndStreams) {
  const fs::path torva = fs::path(TORVA_BINARY_DIR) / "torva";
  ASSERT_TRUE(fs::exists(torva)) << torva;
  const std::string tryHelp(launcher::kTryHelp);
  struct Case {
    const char* arguments;  // as typed, shell words
    const char* output;     // where standard output goes ("" a file)
    // Exit code 2 stands for arguments that are refused, 1 for a run that fails, 0 for success.
    int code;
    const char* out;  // what standard output begins with ("" nothing at all)
    const char* err;  // what standard error holds ("" nothing at all)
  };
  // The table keeps pointers into version, help and terminal, so these strings have to live as
  // long as it does.
  const std::string version = launcher::VersionText();
  const std::string help = launcher::HelpText();
  const std::string terminal =
      "torva: this program needs a terminal: its standard input and output must be a "
      "terminal.\n";
  // Writing to /dev/full fails for want of space. The two rows that use it make sure that lost
  // output is reported with code 1 and not passed off as success.
  const std::vector<Case> cases = {
      {"--version", "", 0, version.c_str(), ""},
      {"--vers", "", 0, version.c_str(), ""},
      {"--help", "", 0, help.c_str(), ""},
      {"-h", "", 0, help.c_str(), ""},
      {"--hel", "", 0, help.c_str(), ""},
      {"--help", "/dev/full", 1, "", "torva: write error: No space left on device\n"},
      {"--version", "/dev/full", 1, "", "torva: write error: No space left on device\n"},
      {"--bogus", "", 2, "", "torva: unrecognized option '--bogus'\n"},
      {"--he", "", 2, "", "torva: option '--he' is ambiguous; possibilities: '--here' '--help'\n"},
      {"-x", "", 2, "", "torva: invalid option -- 'x'\n"},
      {"--seed", "", 2, "", "torva: option '--seed' requires an argument\n"},
      {"--seed x", "", 2, "", "torva: --seed needs a whole number, such as --seed 12\n"},
      {"--help=yes", "", 2, "", "torva: option '--help' doesn't allow an argument\n"},
      {"-- --help", "", 2, "", "torva: unexpected argument '--help'\n"},
      {"notes.txt", "", 2, "", "torva: unexpected argument 'notes.txt'\n"},
      // Setup is not started without a terminal (the plain starts are the installed command's
      // cases: this build tree has no texts to make a folder with).
      {"--here --setup", "", 1, "", terminal.c_str()},
      {"--setup --here --", "", 1, "", terminal.c_str()},
  };
  for (const Case& c : cases) {
    ScratchFolder home;
    const fs::path run = home.Path() / "run";
    // The command runs in a folder of its own, apart from the files that catch its output, so that
    // any entry found there afterwards was made by the command.
    fs::create_directory(run);
    const fs::path out = home.Path() / "out";
    const fs::path err = home.Path() / "err";
    const std::string output = *c.output != '\0' ? c.output : out.string();
    // With XDG_DATA_HOME removed and HOME set to the scratch folder, a per-user folder made by
    // mistake would land under .local there and not in the real home folder. Standard input is
    // /dev/null, so no stream is a terminal.
    const std::string command = "cd '" + run.string() + "' && env -u XDG_DATA_HOME HOME='" +
                                home.Path().string() + "' '" + torva.string() + "' " + c.arguments +
                                " </dev/null >'" + output + "' 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << c.arguments;
    const std::string said = home.Read("err").value_or("");
    // Output sent to a device cannot be read back, so it counts as empty and the row is judged by
    // its exit code and its message.
    const std::string printed = *c.output != '\0' ? "" : home.Read("out").value_or("");
    if (*c.out == '\0') {
      EXPECT_EQ(printed, "") << c.arguments;
    } else {
      EXPECT_EQ(printed.rfind(c.out, 0), 0U) << c.arguments << ": " << printed;
    }
    // An error of the arguments ends with the pointer to --help.
    const std::string wanted = c.err + std::string(c.code == 2 ? tryHelp : "");
    // Standard error is compared whole, so the rows with an empty text also require that nothing
    // is said.
    EXPECT_EQ(said, wanted) << c.arguments;
    EXPECT_FALSE(fs::exists(home.Path() / ".local")) << c.arguments << ": a folder was made";
    EXPECT_TRUE(fs::is_empty(run)) << c.arguments << ": files were made";
  }
}

// torva --summary as a teacher runs it, with no terminal: a table or CSV on standard output, the
// files that cannot be read and the lines passed over on standard error, and the exit code; no
// working folder is made or looked at.
TEST(LauncherCommand, SummaryOfRecordsOnStandardOutput) {
  const fs::path torva = fs::path(TORVA_BINARY_DIR) / "torva";
  ASSERT_TRUE(fs::exists(torva)) << torva;
  ScratchFolder home;
  const fs::path records = home.Path() / "records";
  fs::create_directory(records);
  const std::string header =
      "date,question,numbers,second tries,verdict,name,seed,answers,hints,graph answers,"
      "left with Esc\r\n";
  {
    // The first line has no second try and no hint, the second has "given U", one hint and "yes"
    // under Esc. The table therefore expects 2 worked, 1 right first time, 1 hint, 1 left with Esc
    // and the slip "given U (1)". The stream is a temporary and closes at the end of its
    // statement, so the file is complete before the command reads it.
    std::ofstream(records / "ann.csv", std::ios::binary)
        << header << "2027-01-04 09:00,stop,U=20.0 V=0 T=4.0,,right,Ann,7,-5.00,0,,no\r\n"
        << "2027-01-04 09:05,stop,U=25.0 V=0 T=5.0,given U,right,Ann,7,-5.0,1,,yes\r\n";
    std::ofstream(records / "old.csv", std::ios::binary)
        << "date,question,numbers,second tries,verdict\r\n"
        << "2026-12-22 12:10,drop,U=0 A=9.80 T=2.0,,wrong sign\r\n"
        << "2026-12-22 12:2\r\n";
  }
  fs::create_directory(records / "folder.csv");
  // The same table is expected from the file, from standard input, and beside two names that
  // cannot be read: those change the messages and the exit code, not the sums.
  const std::string annTable =
      "Student  Worked  Right first time  Hints  Left with Esc  Commonest slips\n"
      "Ann           2                 1      1              1  given U (1)\n"
      "All           2                 1      1              1  given U (1)\n"
      "\n"
      "Question  Worked  Right first time  Hints  Left with Esc  Commonest slips\n"
      "stop           2                 1      1              1  given U (1)\n";
  const std::string tryHelp(launcher::kTryHelp);
  struct Case {
    std::string arguments;  // shell words, redirections included
    int code;
    std::string out;
    std::string err;
  };
  // A device such as /dev/zero has no end, so it has to be refused before it is read. An
  // unreadable name gives code 1 even when other records were summed up, whereas a line passed
  // over leaves the code at 0.
  const std::vector<Case> cases = {
      {"--summary ann.csv old.csv", 0,
       "Student             Worked  Right first time  Hints  Left with Esc  Commonest slips\n"
       "Ann                      2                 1      1              1  given U (1)\n"
       "(no name: old.csv)       1                 0      0              0  wrong sign (1)\n"
       "All                      3                 1      1              1  "
       "given U (1); wrong sign (1)\n"
       "\n"
       "Question  Worked  Right first time  Hints  Left with Esc  Commonest slips\n"
       "drop           1                 0      0              0  wrong sign (1)\n"
       "stop           2                 1      1              1  given U (1)\n",
       "torva: old.csv, line 3: not a line of a practice record, passed over\n"},
      {"--csv --summ ann.csv", 0,
       "table,name,worked,right first time,hints,left with Esc,commonest slips\r\n"
       "student,Ann,2,1,1,1,given U (1)\r\n"
       "question,stop,2,1,1,1,given U (1)\r\n",
       ""},
      {"--summary - <ann.csv", 0, annTable, ""},
      {"--summary ann.csv gone.csv folder.csv", 1, annTable,
       "torva: gone.csv: No such file or directory\ntorva: folder.csv: a folder, not a file\n"},
      {"--summary /dev/zero", 1, "No line of a practice record was read.\n",
       "torva: /dev/zero: a device, not a file\n"},
      {"--summary ann.csv >/dev/full", 1, "", "torva: write error: No space left on device\n"},
      {"--summary", 2, "",
       "torva: --summary needs the practice records to sum up, such as --summary "
       "*/PRACTICE.CSV\n" +
           tryHelp},
      {"--summary ann.csv --here", 2, "",
       "torva: option '--here' does not go with '--summary'\n" + tryHelp},
  };
  for (const Case& c : cases) {
    const fs::path out = home.Path() / "out";
    const fs::path err = home.Path() / "err";
    // The row that sends its output to /dev/full writes no "out" file; without this removal it
    // would be compared with the output of the row before. A missing file reads as empty below.
    fs::remove(out);
    // A row that brings its own redirection must not be given a second one, since the later of the
    // two would win. The search for '<' in the command does the same for standard input.
    const bool outputGiven = c.arguments.find('>') != std::string::npos;
    // The command starts inside the records folder, so the files can be given by their bare names,
    // and these are what the table and the messages show.
    const std::string command = "cd '" + records.string() + "' && env -u XDG_DATA_HOME HOME='" +
                                home.Path().string() + "' '" + torva.string() + "' " +
                                (c.arguments.find('<') == std::string::npos ? "</dev/null " : "") +
                                c.arguments + (outputGiven ? "" : " >'" + out.string() + "'") +
                                " 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), c.code) << c.arguments;
    EXPECT_EQ(home.Read("out").value_or(""), c.out) << c.arguments;
    EXPECT_EQ(home.Read("err").value_or(""), c.err) << c.arguments;
    EXPECT_FALSE(fs::exists(home.Path() / ".local")) << c.arguments << ": a folder was made";
    // The output files lie one level up, in home, so the three records must still be the only
    // entries here.
    EXPECT_EQ(Names(records), (std::set<std::string>{"ann.csv", "old.csv", "folder.csv"}))
        << c.arguments;
  }
}

}  // namespace
