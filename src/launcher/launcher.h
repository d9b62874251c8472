// The installed command's front door: its options, the working folder it runs the programs in,
// and the first start's seeding and setup. The programs themselves take no arguments.
//
// A working folder is one that holds any of the tutor's reference texts or "ScreenNo.TXT"
// (names compared whatever their case). Started in one, torva runs the tutor there as it is;
// started anywhere else, it uses the per-user folder $XDG_DATA_HOME/torva (by default
// ~/.local/share/torva): made on first use, given every installed reference text it lacks (a
// text already there, edited or not, is never replaced), and set up once, by running setup
// there, while it has no "ScreenNo.TXT". A working folder without "ScreenNo.TXT" (a folder of
// texts only) is not set up: the tutor ends at once on its notice that the file is missing, and
// the command then tells on standard error that torva --setup makes it. While setup runs, the
// launcher waits for it as a shell would: a signal that ends a program is passed on, and a stop
// of setup stops the launcher.
//
// Paths are std::filesystem's, as in the tutor's own files. The per-user folder is opened and
// seeded through POSIX calls on its descriptor instead (working_folder.cpp, seeding.cpp say
// why), and the common start checks its folder with stat alone.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace launcher {

struct Options {
  bool setup = false;     // --setup: run setup before the tutor
  bool here = false;      // --here: the current folder is the working folder
  bool help = false;      // --help
  bool version = false;   // --version
  bool practice = false;  // --practice: start with practice questions
  bool seeded = false;    // --seed N: the practice numbers drawn from N
  unsigned long long seed = 0;
  bool named = false;  // --name NAME: the student's name on the practice record (UTF-8)
  std::string name;
  bool summary = false;  // --summary FILE...: the practice records summed up, no tutor
  bool csv = false;      // --csv: the summary as CSV
  // The arguments that are not options (all of them after "--"), in order. An option that takes
  // them sets operandsWanted; without one they are an error.
  std::vector<std::string> operands;
  bool operandsWanted = false;
  std::string error;  // not empty: the arguments were not understood (exit 2)
};

// The options as getopt_long reads them, from the table in options.cpp (an option is one entry
// there: its name, its letter if any, whether it takes a value, and what it sets): "--" ends the
// options; a long option may be shortened to any beginning that no other shares ("--vers"); a
// value follows "=" or comes as the next argument ("--seed=12", "--seed 12"); options and
// operands may come in any order. The first fault found is the error, in getopt_long's words
// ("unrecognized option '--x'", "option '--se' is ambiguous; possibilities: '--seed' '--setup'").
Options ParseOptions(const std::vector<std::string>& arguments);

// The longest name --name takes, in characters (the tutor's longest typed line).
inline constexpr std::size_t kLongestName = 126;

// The line that follows every error of the arguments.
inline constexpr std::string_view kTryHelp = "Try 'torva --help' for more information.\n";

std::string UsageText();
std::string HelpText();
std::string VersionText();

// True when `folder` holds a reference text of the tutor or "ScreenNo.TXT".
bool IsWorkingFolder(const std::filesystem::path& folder);

// True when `folder` holds "ScreenNo.TXT", in any case.
bool HasScreenConfig(const std::filesystem::path& folder);

// The per-user working folder from the values of XDG_DATA_HOME and HOME (either may be null).
// A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask. Empty when neither
// gives an absolute folder.
std::filesystem::path UserFolder(const char* xdgDataHome, const char* home);

// Opens the per-user folder `folder` (absolute; of any length), making what is missing of it.
// Refused, as ssh treats its own folder, when it belongs to another user (root excepted) or
// others may write in it: they could put links or pipes where the texts go. The open folder, or
// -1 with `error` set.
int OpenUserFolder(const std::filesystem::path& folder, std::string* error);

// Copies into the open folder `folder` (named `folderName` in messages) every regular file of
// `seeds` that it lacks (compared whatever their case). Each copy is made under a scratch name
// of its own (created anew, never through a link or into a pipe) and then takes its name unless
// something has that name by then: starts at the same time do not meet, and nothing there is
// ever replaced. Returns false with `error` set when a file cannot be copied.
bool SeedFolderAt(const std::filesystem::path& seeds, int folder,
                  const std::filesystem::path& folderName, std::string* error);
// OpenUserFolder and SeedFolderAt in one.
bool SeedFolder(const std::filesystem::path& seeds, const std::filesystem::path& folder,
                std::string* error);

// `text` as it may be shown in a terminal: control characters (C0, DEL, C1), bytes that are not
// UTF-8 and the backslash shown as \xHH, and the backslash itself doubled.
std::string Printable(std::string_view text);

// The installed programs' places, found from the folder of the running program.
struct Layout {
  std::filesystem::path seeds;  // the installed reference texts and font file
  std::filesystem::path setup;  // the setup program
};
Layout FindLayout(const std::filesystem::path& programFolder);

// The options of the running command, as Main parsed them (none on the common start).
const Options& RunOptions();

// torva --summary: the practice records `files` ("-" standard input) summed up on standard output
// as a table, or as CSV; each file that cannot be read and each line passed over said on standard
// error. Returns the exit code: 0, or 1 when a file could not be read or the summary not written.
int RunSummary(const std::vector<std::string>& files, bool csv);

// The whole command: options, folder, setup when due, then `runTutor` in the working folder.
// Returns the exit code for main.
int Main(int argc, char** argv, int (*runTutor)());

}  // namespace launcher
