// The command's options: one table of them, read as getopt_long reads its own, and the texts of
// --help and --version.
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "launcher/launcher.h"

namespace launcher {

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

// Takes the long option arguments[*at] ("--name" or "--name=value"), and its value from the
// next argument where it needs one; error set when it will not do.
void TakeLongOption(const std::vector<std::string>& arguments, std::size_t* at, Options& options) {
  std::string& error = options.error;
  const std::string& argument = arguments[*at];
  const std::size_t equals = argument.find('=');
  const std::string_view name = std::string_view(argument).substr(2, equals - 2);
  const OptionEntry* entry = FindLongOption(name, &error);
  if (entry == nullptr) return;
  const std::string shown = "--" + std::string(entry->name);
  std::string value;
  if (equals != std::string::npos) {
    if (!entry->takesValue) {
      error = "option '" + shown + "' doesn't allow an argument";
      return;
    }
    value = argument.substr(equals + 1);
  } else if (entry->takesValue) {
    if (*at + 1 == arguments.size()) {
      error = "option '" + shown + "' requires an argument";
      return;
    }
    value = arguments[++*at];
  }
  entry->apply(options, value, &error);
}

// Takes the letters of arguments[*at] ("-h"); a letter that takes a value has the rest of the
// argument, or else the next argument. Error set when one will not do.
void TakeLetters(const std::vector<std::string>& arguments, std::size_t* at, Options& options) {
  std::string& error = options.error;
  const std::string& argument = arguments[*at];
  for (std::size_t i = 1; i < argument.size() && error.empty(); ++i) {
    const OptionEntry* entry = FindLetter(argument[i]);
    if (entry == nullptr) {
      error = std::string("invalid option -- '") + argument[i] + "'";
      return;
    }
    std::string value;
    if (entry->takesValue) {
      if (i + 1 < argument.size()) {
        value = argument.substr(i + 1);
      } else if (*at + 1 < arguments.size()) {
        value = arguments[++*at];
      } else {
        error = std::string("option requires an argument -- '") + argument[i] + "'";
        return;
      }
      i = argument.size();
    }
    entry->apply(options, value, &error);
  }
}

// The error of options that do not go together, or of operands that no option wants.
std::string Together(const Options& options) {
  if (!options.operands.empty() && !options.operandsWanted) {
    return "unexpected argument '" + options.operands.front() + "'";
  }
  if (options.summary) {
    // The summary runs no tutor: the tutor's options have nothing to do there.
    const std::pair<bool, const char*> tutorOptions[] = {{options.seeded, "--seed"},
                                                         {options.practice, "--practice"},
                                                         {options.named, "--name"},
                                                         {options.setup, "--setup"},
                                                         {options.here, "--here"}};
    for (const auto& [given, name] : tutorOptions) {
      if (given) return std::string("option '") + name + "' does not go with '--summary'";
    }
    if (options.operands.empty()) {
      return "--summary needs the practice records to sum up, such as --summary */PRACTICE.CSV";
    }
  }
  if (options.csv && !options.summary) {
    return "--csv goes with --summary, as in --summary --csv FILE...";
  }
  return {};
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  bool optionsEnded = false;
  for (std::size_t at = 0; at < arguments.size() && options.error.empty(); ++at) {
    const std::string& argument = arguments[at];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.operands.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument.starts_with("--")) {
      TakeLongOption(arguments, &at, options);
    } else {
      TakeLetters(arguments, &at, options);
    }
  }
  if (options.error.empty()) options.error = Together(options);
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

}  // namespace launcher
