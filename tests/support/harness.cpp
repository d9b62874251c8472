/*
 * Turns short texts into keyboard codes, feeds them to a program on an emulated PC with no
 * display, and reads the resulting screen cells back for the tests to check. ProblemKeys writes a
 * script, Keys splits it into tokens and Key translates each bare one; the codes go to HeadlessPc,
 * whose Run plays them. The screen helpers, HeadlessPc and ScratchFolder act on state shared by
 * the whole process, such as the attached front end and the working directory, so two live objects
 * of one class would disturb each other.
 */
#include "support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/video.h"
#include "text/cp437.h"
#include "tutor/core/numbers.h"
#include "windows/run_program.h"

namespace testing_support {
namespace {

// Keys without a character of their own are two codes, 0 and then a scan code, as a DOS program
// reads them. F11 and F12 are listed by hand because their codes do not follow on from F10 (0x3B +
// 9 = 0x44).
const std::map<std::string, std::vector<std::uint8_t>>& NamedKeys() {
  static const auto keys = [] {
    std::map<std::string, std::vector<std::uint8_t>> k = {
        {"Enter", {0x0D}},    {"Esc", {0x1B}},     {"Space", {0x20}},   {"Bksp", {0x08}},
        {"Tab", {0x09}},      {"Up", {0, 0x48}},   {"Down", {0, 0x50}}, {"Left", {0, 0x4B}},
        {"Right", {0, 0x4D}}, {"Home", {0, 0x47}}, {"End", {0, 0x4F}},  {"PgUp", {0, 0x49}},
        {"PgDn", {0, 0x51}},  {"Ins", {0, 0x52}},  {"Del", {0, 0x53}},  {"F11", {0, 0x85}},
        {"F12", {0, 0x86}},
    };
    for (int i = 1; i <= 10; ++i) {
      const auto n = static_cast<std::uint8_t>(i - 1);
      k["F" + std::to_string(i)] = {0, static_cast<std::uint8_t>(0x3B + n)};
      k["ShiftF" + std::to_string(i)] = {0, static_cast<std::uint8_t>(0x54 + n)};
      k["CtrlF" + std::to_string(i)] = {0, static_cast<std::uint8_t>(0x5E + n)};
      k["AltF" + std::to_string(i)] = {0, static_cast<std::uint8_t>(0x68 + n)};
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
      k[std::string("Ctrl") + c] = {static_cast<std::uint8_t>(c - 'A' + 1)};
    }
    return k;
  }();
  return keys;
}

}  // namespace

// Names are looked up first, then a single character stands for itself, and only then is a
// hexadecimal form tried, so "0" is the digit.
std::vector<std::uint8_t> Key(std::string_view name) {
  const auto& keys = NamedKeys();
  const auto it = keys.find(std::string(name));
  if (it != keys.end()) return it->second;
  if (name.size() == 1) return {static_cast<std::uint8_t>(name[0])};
  if (name.size() > 2 && name.substr(0, 2) == "0x") {
    return {static_cast<std::uint8_t>(std::stoi(std::string(name.substr(2)), nullptr, 16))};
  }
  throw std::invalid_argument("unknown key name: " + std::string(name));
}

std::string ProblemKeys(tutor::Quantity unknown, int decimals, std::span<const TypedGiven> givens,
                        char equation) {
  std::string keys = "Space Space";
  for (std::size_t i = 0; i < tutor::Index(unknown); ++i) keys += " Down";
  keys += " Enter";
  // Key accepts a bare digit but not a bare "12", so `decimals` must stay below 10.
  keys += decimals == 0 ? " Y" : " N " + std::to_string(decimals);
  for (const tutor::Quantity q : tutor::kQuantities) {
    // The unknown gets no Y or N, so the answers stay in step with the questions.
    if (q == unknown) continue;
    const TypedGiven* given = nullptr;
    // The last given wins if a quantity is listed twice.
    for (const TypedGiven& g : givens) given = g.quantity == q ? &g : given;
    keys += given ? std::string(" Y \"") + given->typed + "\" Enter" : std::string(" N");
  }
  // The menu starts on equation 1: '1' needs no Down, '3' needs two.
  for (int i = 1; i < equation - '0'; ++i) keys += " Down";
  return keys + " Enter Esc";
}

std::vector<std::uint8_t> Keys(std::string_view script) {
  std::vector<std::uint8_t> codes;
  std::size_t i = 0;
  while (i < script.size()) {
    if (script[i] == ' ') {
      ++i;
      continue;
    }
    // Blanks inside quotes are typed, and an empty pair of quotes adds no codes.
    if (script[i] == '"') {
      const std::size_t end = script.find('"', i + 1);
      if (end == std::string_view::npos)
        throw std::invalid_argument("unclosed quote in key script");
      for (std::size_t j = i + 1; j < end; ++j)
        codes.push_back(static_cast<std::uint8_t>(script[j]));
      i = end + 1;
      continue;
    }
    std::size_t end = script.find(' ', i);
    if (end == std::string_view::npos) end = script.size();
    const auto key = Key(script.substr(i, end - i));
    codes.insert(codes.end(), key.begin(), key.end());
    i = end;
  }
  return codes;
}

std::string RowBytes(int row, int from, int to) {
  std::string out;
  for (int column = from; column <= to; ++column)
    out.push_back(static_cast<char>(pc::CellChar(column, row)));
  return out;
}

std::string RowText(int row, int from, int to) {
  std::string out;
  for (int column = from; column <= to; ++column) {
    text::AppendUtf8(out, text::kCp437ToUnicode[pc::CellChar(column, row)]);
  }
  return out;
}

std::string ScreenDump() {
  std::ostringstream out;
  out << "\n";
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    out << (row < 10 ? " " : "") << row << "|" << RowText(row) << "|\n";
  }
  return out.str();
}

// The width check comes first, so no cell past the right edge is read: three characters at column
// 78 end at 80 and fit, at column 79 they do not.
bool TextAt(int column, int row, std::string_view cp437) {
  const int last = column + static_cast<int>(cp437.size()) - 1;
  return last <= pc::kScreenColumns && RowBytes(row, column, last) == cp437;
}

// Searches the raw bytes, where an offset is a column less one; in UTF-8 a character can take
// several bytes. A text running over two rows is not found.
std::optional<std::pair<int, int>> FindText(std::string_view cp437) {
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    const auto at = RowBytes(row).find(cp437);
    if (at != std::string::npos) return std::make_pair(static_cast<int>(at) + 1, row);
  }
  return std::nullopt;
}

// One column on moves the letter by 1 and one row down by 3, modulo 26, so neighbours differ.
// Column 80, row 25 gives 155 % 26 = 25, 'Z'.
std::uint8_t FilledChar(int column, int row) {
  return static_cast<std::uint8_t>('A' + (3 * row + column) % 26);
}

// The background runs from 1 to 7, so it is never black and the top bit stays clear. Column 80,
// row 25 gives background 1 and foreground 2: 0x12.
std::uint8_t FilledAttribute(int column, int row) {
  const int background = 1 + (row + column) % 7;
  const int foreground = (column + 2 * row) % 16;
  return static_cast<std::uint8_t>(background * 16 + foreground);
}

void FillScreen() {
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      pc::PutCell(column, row, FilledChar(column, row), FilledAttribute(column, row));
    }
  }
}

tutor::Real6 Number(std::string_view typed) {
  const tutor::ParsedNumber parsed = tutor::ParseNumber(typed);
  EXPECT_FALSE(parsed.error) << "not a number: " << typed;
  return parsed.value;
}

HeadlessPc::HeadlessPc(std::vector<std::uint8_t> keys)
    : frontEnd_(std::make_unique<frontend::HeadlessFrontEnd>(std::move(keys))) {
  windows::ResetMachine();
  pc::AttachFrontEnd(frontEnd_.get());
}

// Detaches before the member frontEnd_ is destroyed, as the platform layer was given only a raw
// pointer to it.
HeadlessPc::~HeadlessPc() {
  pc::AttachFrontEnd(nullptr);
  windows::ResetMachine();
}

RunResult HeadlessPc::Run(const std::function<void()>& program) {
  RunResult result;
  try {
    const windows::ProgramOutcome outcome =
        windows::RunProgram(*frontEnd_, program, windows::Machine::kAsPrepared);
    result.ended = outcome.ended;
    result.exitCode = outcome.exitCode;
    result.runtimeError = outcome.runtimeError;
  } catch (const frontend::KeysExhausted&) {
    // The other fields keep their defaults here, so `ended` is false and exitCode is -1.
    result.keysExhausted = true;
  }
  return result;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "torva-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  pc::SetWorkingDirectory(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
  pc::SetWorkingDirectory({});
  pc::ResetFiles();
}

void ScratchFolder::Write(const std::string& name, std::string_view bytes) const {
  std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file that cannot be opened gives nullopt, an empty one an empty string.
std::optional<std::string> ScratchFolder::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void ScratchFolder::CopyReferenceFiles() const {
  const std::filesystem::path data = std::filesystem::path(TORVA_SOURCE_DIR) / "data";
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    // Subfolders of data/ are skipped, and a file of the same name already in the scratch folder
    // is replaced.
    if (entry.is_regular_file()) {
      std::filesystem::copy_file(entry.path(), path_ / entry.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
}

}  // namespace testing_support
