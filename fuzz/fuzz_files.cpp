// The files the programs read, with fuzzed contents, read through their pages and readers. The
// first byte chooses the file and its reader, the second a setting of the reader (line length,
// screen configuration, adapter); the rest is the file's contents.
//
//   0 "TORVA.HLP" on the help page        1 "TORVA.DEF" on the definitions page
//   2 "TORVA.DER" on the derivations page 3 "TORVA.EQN" on the plan of action
//   4 "ScreenNo.TXT" read by ReadScreenConfig
//   5 the values written to "Temp.dat" (five Real6 from the contents), read back, labelled and
//     drawn on the graph pages
//   6 any text file read line by line, at a line length from the second byte
//   7 "SMALL.FNT" loaded and drawn with in graphics mode (and read by setup, when it is built)
//
// Every reader is checked against an independent reading of the bytes by the text-file rules
// (a line ends at CR, one LF after it is skipped, 1Ah or the end ends the text): the pages show
// exactly the lines they read, cut to 72 characters, and give the screen back as it was.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/video.h"
#include "setup/setup_program.h"
#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"
#include "tutor/graphs/graph_data.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/reference/title_screens.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/reference_pages.h"
#include "tutor/ui/screen_config.h"
#include "windows/window_stack.h"

namespace {

using Event = frontend::HeadlessFrontEnd::Event;

// The lines of a text by the text-file rules, each cut to `maxLength`; at most `count` lines,
// the missing ones empty.
std::vector<std::string> Lines(std::string_view bytes, std::size_t maxLength, std::size_t count) {
  const std::size_t end = std::min(bytes.find('\x1A'), bytes.size());
  const std::string_view text = bytes.substr(0, end);
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (lines.size() < count) {
    if (at >= text.size()) {
      lines.emplace_back();
      continue;
    }
    const std::size_t cr = std::min(text.find('\r', at), text.size());
    lines.emplace_back(text.substr(at, std::min(cr - at, maxLength)));
    at = cr;
    if (at < text.size()) ++at;                      // the CR
    if (at < text.size() && text[at] == '\n') ++at;  // one LF after it
  }
  return lines;
}

std::string Padded(std::string line, std::size_t width) {
  line.resize(width, ' ');
  return line;
}

// The video memory, to see that a page gives the screen back.
std::array<std::uint8_t, pc::kVideoBytes> Snapshot() {
  return pc::VideoBytes();
}

// A page on a screen that stands as the tutor leaves it under a page: the title bar drawn.
void RunPage(std::uint8_t which, const std::string& contents) {
  static constexpr const char* kNames[] = {"TORVA.HLP", "TORVA.DEF", "TORVA.DER"};
  const std::string name = kNames[which];
  fuzzing::WriteFile(name, contents);
  const bool derivations = which == 2;
  const std::vector<std::string> lines = Lines(contents, 72, derivations ? 112 : 15);
  std::vector<std::uint8_t> keys(derivations ? 7 : 1, ' ');
  fuzzing::FreshPc machine(keys);
  tutor::ShowTitleBar();
  const auto before = Snapshot();
  int screen = 0;
  machine.onWait = [&](const Event& event) {
    if (event.kind != Event::Kind::kKey) return;
    ++screen;
    FUZZ_CHECK(windows::OpenWindowCount() == 1, "the page should stand alone");
    // Inside the page window the text area starts at screen column 3, row 4.
    const int firstRow = derivations ? 3 : 4;
    const int lastRow = 18;
    for (int row = firstRow; row <= lastRow; ++row) {
      if ((screen == 4 && row == 9) || ((screen == 6 || screen == 7) && row == 6)) continue;
      const std::size_t index =
          static_cast<std::size_t>((derivations ? (screen - 1) * 16 : 0) + row - firstRow);
      FUZZ_CHECK(fuzzing::RowBytes(row + 3, 5, 76) == Padded(lines[index], 72),
                 name + " line " + std::to_string(index + 1) + " is not shown as read");
    }
  };
  const fuzzing::Outcome outcome = machine.Run([&] {
    if (which == 0) tutor::ShowHelpPage();
    if (which == 1) tutor::ShowDefinitionsPage();
    if (which == 2) tutor::ShowDerivationsPage();
  });
  FUZZ_CHECK(!outcome.ended && !outcome.keysExhausted, "the page did not return");
  FUZZ_CHECK(screen == (derivations ? 7 : 1),
             "the page waited " + std::to_string(screen) + " times");
  FUZZ_CHECK(windows::OpenWindowCount() == 0, "the page left a window open");
  FUZZ_CHECK(Snapshot() == before, "the page did not give the screen back");
  fuzzing::RestoreReferenceFile(name);
}

void RunPlanOfAction(const std::string& contents) {
  fuzzing::WriteFile("TORVA.EQN", contents);
  const std::vector<std::string> lines = Lines(contents, 72, 16);
  fuzzing::FreshPc machine({' ', ' '});
  int waits = 0;
  machine.onWait = [&](const Event& event) {
    if (event.kind != Event::Kind::kKey || ++waits != 2) return;
    FUZZ_CHECK(windows::OpenWindowCount() == 1, "the introduction window should stand alone");
    // Inside the introduction window column 7, row 6 is screen column 8, row 8. A line of more
    // than 70 characters runs past the window's edge, and on the last row scrolls the window.
    if (lines[15].size() > 70) return;
    for (std::size_t i = 0; i < 16; ++i) {
      const int row = 8 + static_cast<int>(i);
      const std::size_t width = i == 15 ? 13 : 70;  // the spacebar prompt stands over line 16
      FUZZ_CHECK(
          fuzzing::RowBytes(row, 8, 8 + static_cast<int>(width) - 1) ==
              Padded(lines[i].substr(0, std::min<std::size_t>(lines[i].size(), width)), width),
          "plan line " + std::to_string(i + 1) + " is not shown as read");
    }
  };
  const fuzzing::Outcome outcome = machine.Run([] {
    tutor::ShowTitleBar();
    tutor::ShowIntroduction();
    tutor::ShowPlanOfAction();
  });
  FUZZ_CHECK(!outcome.ended && !outcome.keysExhausted && waits == 2,
             "the plan of action did not return");
  FUZZ_CHECK(windows::OpenWindowCount() == 1, "the introduction window should stay open");
  fuzzing::RestoreReferenceFile("TORVA.EQN");
}

// The reading of "ScreenNo.TXT": blanks and control codes skipped, 1Ah or the end ends the
// search (0), the run of codes above 20h is a signed 16-bit integer or an input error.
struct ConfigReading {
  bool valid = true;
  int value = 0;
};

ConfigReading ReadConfig(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && static_cast<std::uint8_t>(bytes[i]) <= 0x20 && bytes[i] != '\x1A') ++i;
  if (i >= bytes.size() || bytes[i] == '\x1A') return {};
  std::size_t end = i;
  while (end < bytes.size() && static_cast<std::uint8_t>(bytes[end]) > 0x20) ++end;
  std::string_view run = bytes.substr(i, end - i);
  bool negative = false;
  if (run[0] == '+' || run[0] == '-') {
    negative = run[0] == '-';
    run.remove_prefix(1);
  }
  if (run.empty()) return {false, 0};
  long value = 0;
  for (const char c : run) {
    if (c < '0' || c > '9') return {false, 0};
    value = std::min(value * 10 + (c - '0'), 100000L);
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return {false, 0};
  return {true, static_cast<int>(value)};
}

void RunScreenConfig(const std::string& contents) {
  fuzzing::WriteFile("ScreenNo.TXT", contents);
  const ConfigReading expected = ReadConfig(contents);
  fuzzing::FreshPc machine({});
  const fuzzing::Outcome outcome = machine.Run([] { tutor::ReadScreenConfig(); });
  if (expected.valid) {
    FUZZ_CHECK(!outcome.ended,
               "stopped on a valid screen configuration: " + outcome.standardOutput);
    FUZZ_CHECK(
        tutor::ScreenNumber == expected.value,
        "read " + std::to_string(tutor::ScreenNumber) + ", not " + std::to_string(expected.value));
  } else {
    FUZZ_CHECK(outcome.ended && outcome.exitCode == 106,
               "an invalid number did not stop the tutor");
    fuzzing::CheckExit(outcome, {}, true);
  }
  FUZZ_CHECK(windows::OpenWindowCount() == 0, "a window was left open");
}

void RunGraphData(std::uint8_t setting, const std::string& contents) {
  std::string bytes = contents;
  bytes.resize(30, '\0');
  fuzzing::FreshPc machine({'Y', static_cast<std::uint8_t>(setting), 0x1B},
                           fuzzing::AdapterFromByte(setting));
  for (std::size_t i = 0; i < 5; ++i) {
    std::array<std::uint8_t, 6> six{};
    std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(6 * i),
              bytes.begin() + static_cast<std::ptrdiff_t>(6 * i + 6), six.begin());
    tutor::Problem().values[i] = tutor::Real6::FromBytes(six);
  }
  tutor::Problem().values[5] = tutor::Problem().values[0] / tutor::Problem().values[1];
  tutor::ScreenNumber = static_cast<std::int16_t>(1 + setting % 5);
  tutor::Problem().numberFormat = {(setting & 0x80) != 0, 1 + (setting >> 4) % 7};
  const fuzzing::Outcome outcome = machine.Run([] { tutor::OfferGraphs(); });
  FUZZ_CHECK(!outcome.ended && !outcome.keysExhausted, "the graphs did not return");
  FUZZ_CHECK(windows::OpenWindowCount() <= 1, "the graphs left windows open");
  FUZZ_CHECK(!pc::Graphics().graphicsMode, "the graphs left graphics mode on");
  using tutor::Quantity;
  const auto& values = tutor::Problem().values;
  std::string expected;
  for (const Quantity q : {Quantity::Acceleration, Quantity::InitialVelocity,
                           Quantity::FinalVelocity, Quantity::Time, Quantity::Displacement}) {
    expected += tutor::FormatExponential(values[tutor::Index(q)]) + "\r\n";
  }
  FUZZ_CHECK(fuzzing::ReadFile("Temp.dat") == expected, "Temp.dat does not hold the five values");
  // The labels: the values in the problem's number format, rounded to a label's width, read
  // back within the rounding of their last digit.
  const tutor::GraphLabels& labels = tutor::Labels();
  const std::array<const std::string*, 5> made = {
      &labels.accelerationLabel, &labels.initialVelocityLabel, &labels.finalVelocityLabel,
      &labels.timeLabel, &labels.displacementLabel};
  const std::array<Quantity, 5> order = {Quantity::Acceleration, Quantity::InitialVelocity,
                                         Quantity::FinalVelocity, Quantity::Time,
                                         Quantity::Displacement};
  for (std::size_t i = 0; i < 5; ++i) {
    const std::string& label = *made[i];
    const std::string which = "label " + std::to_string(i + 1) + " \"" + label + "\"";
    FUZZ_CHECK(!label.empty() && label.size() <= tutor::kGraphLabelWidth &&
                   label.find(' ') == std::string::npos,
               which + " is not a short word");
    const tutor::Real6 value = values[tutor::Index(order[i])];
    if (!value.IsValid()) continue;
    const tutor::ParsedNumber read = tutor::ParseNumber(label);
    FUZZ_CHECK(!read.error, which + " does not read as a number");
    const double v = value.ToDouble();
    const double r = read.value.ToDouble();
    const std::size_t e = label.find('E');
    double allowed = 0;
    if (e != std::string::npos) {
      allowed = 0.0051 * std::fabs(v);  // three significant digits
    } else {
      const std::size_t point = label.find('.');
      int decimals = point == std::string::npos ? 0 : static_cast<int>(label.size() - point - 1);
      allowed = 0.51;
      while (decimals-- > 0) allowed /= 10;
    }
    FUZZ_CHECK(std::fabs(r - v) <= allowed + std::fabs(v) * 1e-9,
               which + " is not the value rounded");
  }
}

void RunLineReader(std::uint8_t setting, const std::string& contents) {
  fuzzing::WriteFile("ANY.TXT", contents);
  const std::size_t maxLength = setting;
  fuzzing::FreshPc machine({});
  pc::TextFile file;
  pc::OpenForReading(file, "any.txt");
  std::size_t count = 0;
  for (const char c : contents) count += c == '\r';
  const std::vector<std::string> lines = Lines(contents, maxLength, count + 2);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool atEnd = pc::AtEndOfText(file);
    const std::string line = pc::ReadLine(file, maxLength);
    FUZZ_CHECK(line == lines[i], "line " + std::to_string(i + 1) + " is not as read");
    if (atEnd) FUZZ_CHECK(line.empty(), "a line after the end of the text");
  }
  FUZZ_CHECK(pc::AtEndOfText(file), "text left after every line was read");
  pc::CloseFile(file);
}

void RunFontFile(std::uint8_t setting, const std::string& contents) {
  fuzzing::WriteFile("SMALL.FNT", contents);
  {
    fuzzing::FreshPc machine({}, pc::Adapter::kVga);
    const bool loaded =
        pc::gfx::LoadFontFile(pc::gfx::kSmallFont, (fuzzing::WorkFolder() / "SMALL.FNT").string());
    pc::gfx::Init(pc::gfx::kVga, 2, fuzzing::WorkFolder().string());
    FUZZ_CHECK(pc::gfx::GraphResult() == pc::gfx::kOk, "graphics did not start");
    pc::gfx::SetTextStyle(pc::gfx::kSmallFont, setting & 1, 1 + (setting >> 1) % 10);
    if (loaded)
      FUZZ_CHECK(pc::Graphics().font == pc::gfx::kSmallFont, "the loaded font is not used");
    const std::string text = "1. Hercules Screen 9.8E+00 \x01\xFF";
    pc::gfx::OutText(30, 50, text);
    pc::gfx::OutText(-20000, 30000, text);
    FUZZ_CHECK(pc::gfx::TextWidth(text) >= 0 && pc::gfx::TextHeight(text) >= 0,
               "negative text box");
    fuzzing::CheckMachineInvariants();
    pc::gfx::Close();
  }
  {
    fuzzing::WriteFile("ScreenNo.TXT", "0");
    fuzzing::FreshPc machine({'Y', '3'}, fuzzing::AdapterFromByte(setting));
    const fuzzing::Outcome outcome = machine.Run([] { setup::RunSetup(); });
    FUZZ_CHECK(outcome.ended && outcome.exitCode == 0, "setup did not end with 0");
    FUZZ_CHECK(fuzzing::ReadFile("ScreenNo.TXT") == "3", "setup did not record the menu's key");
  }
  fuzzing::RestoreReferenceFile("SMALL.FNT");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t which = data[0] % 8;
  const std::uint8_t setting = data[1];
  const std::string contents(reinterpret_cast<const char*>(data + 2), size - 2);
  switch (which) {
    case 0:
    case 1:
    case 2:
      RunPage(which, contents);
      break;
    case 3:
      RunPlanOfAction(contents);
      break;
    case 4:
      RunScreenConfig(contents);
      break;
    case 5:
      RunGraphData(setting, contents);
      break;
    case 6:
      RunLineReader(setting, contents);
      break;
    default:
      RunFontFile(setting, contents);
      break;
  }
  return 0;
}
