// Checks the reference texts in data/ against the places the tutor shows them in, and the
// wording of the notice page against its layout.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/ui/notice_text.h"

#ifndef TORVA_SOURCE_DIR
#define TORVA_SOURCE_DIR "."
#endif

namespace {

std::filesystem::path DataPath(std::string_view name) {
  return std::filesystem::path(TORVA_SOURCE_DIR) / "data" / name;
}

std::optional<std::string> ReadBytes(std::string_view name) {
  std::ifstream in(DataPath(name), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of a file whose every line ends in CR LF. A CR without its LF, an LF without its CR,
// or text after the last CR LF is reported as a failure.
std::vector<std::string> SplitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
        lines.push_back(line);
        line.clear();
        ++i;
      } else {
        ADD_FAILURE() << "CR without LF at byte " << i;
        line.clear();
      }
    } else if (c == '\n') {
      ADD_FAILURE() << "LF without CR at byte " << i;
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  EXPECT_TRUE(line.empty()) << "the last line has no CR LF: \"" << line << "\"";
  return lines;
}

struct ReferenceFileCase {
  std::string_view name;
  std::size_t lines;
  std::size_t width;  // longest line that fits where it is shown
};

void PrintTo(const ReferenceFileCase& file, std::ostream* os) {
  *os << file.name;
}

// Help and definitions: rows 4 to 18 from column 3 of a 75-column window, 72 characters read.
// Derivations: seven screens of rows 3 to 18 from column 3. Plan of action: rows 6 to 21 from
// column 7 of a 77-column window; a 71st character would reach the last column and wrap.
constexpr ReferenceFileCase kFiles[] = {
    {"TORVA.HLP", 15, 72},
    {"TORVA.DEF", 15, 72},
    {"TORVA.DER", 112, 72},
    {"TORVA.EQN", 16, 70},
};

// Bytes from 80h up that the texts may use: the one-half and superscript-two characters, and the
// single-line box characters of the graph on the derivation screens.
const std::set<unsigned char> kAllowedHighBytes = {0xAB, 0xFD, 0xB3, 0xC0, 0xC4};

class ReferenceFileTest : public ::testing::TestWithParam<ReferenceFileCase> {
 protected:
  void SetUp() override {
    const auto bytes = ReadBytes(GetParam().name);
    ASSERT_TRUE(bytes.has_value()) << "cannot read " << DataPath(GetParam().name);
    bytes_ = *bytes;
  }
  std::string bytes_;
};

TEST_P(ReferenceFileTest, IsCodePage437TextWithCrLfLineEnds) {
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes_[i]);
    if (b == '\r' || b == '\n') continue;
    // 7Fh is the "change in" sign; 1Ah would end the text early.
    EXPECT_FALSE(b < 0x20) << "control code " << int{b} << " at byte " << i;
    EXPECT_TRUE(b < 0x80 || kAllowedHighBytes.count(b) == 1)
        << "unexpected byte " << int{b} << " at byte " << i;
  }
  const auto lines = SplitCrLf(bytes_);
  EXPECT_FALSE(lines.empty());
}

TEST_P(ReferenceFileTest, HasItsLineCountAndEveryLineFits) {
  const auto lines = SplitCrLf(bytes_);
  EXPECT_EQ(lines.size(), GetParam().lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), GetParam().width) << "line " << i + 1 << ": " << lines[i];
    EXPECT_TRUE(lines[i].empty() || lines[i].back() != ' ') << "trailing blank, line " << i + 1;
  }
}

std::string FileCaseName(const ::testing::TestParamInfo<ReferenceFileCase>& param) {
  return std::string(param.param.name.substr(6));  // the extension: HLP, DEF, DER, EQN
}

INSTANTIATE_TEST_SUITE_P(AllFiles, ReferenceFileTest, ::testing::ValuesIn(kFiles), FileCaseName);

std::vector<std::string> ReadLines(std::string_view name) {
  const auto bytes = ReadBytes(name);
  if (!bytes) {
    ADD_FAILURE() << "cannot read " << DataPath(name);
    return {};
  }
  return SplitCrLf(*bytes);
}

TEST(PlanOfActionFile, LastLineEndsBeforeTheSpacebarPrompt) {
  // The prompt is written at column 20 of row 21, over line 16 from its 14th character on.
  const auto lines = ReadLines("TORVA.EQN");
  ASSERT_EQ(lines.size(), 16u);
  constexpr std::size_t kPromptColumn = 20;
  constexpr std::size_t kLineColumn = 7;
  EXPECT_LE(lines[15].size(), kPromptColumn - kLineColumn);
}

// A formula that the derivations page draws over one of its screens, in the coordinates of the
// page's window; the screen's lines start at column 3 of rows 3 to 18.
struct FormulaPlace {
  int screen;
  std::size_t column;
  std::size_t row;
  std::size_t cells;
};

TEST(DerivationsFile, LeavesThePlacesOfTheDrawnFormulasBlank) {
  const auto lines = ReadLines("TORVA.DER");
  ASSERT_EQ(lines.size(), 112u);
  constexpr std::size_t kFirstRow = 3;
  constexpr std::size_t kFirstColumn = 3;
  constexpr std::size_t kLinesPerScreen = 16;
  const FormulaPlace places[] = {
      {4, 26, 9, std::string_view("V = U + AT").size()},
      {6, 20, 6, std::string_view("V\xFD = U\xFD + 2AS").size()},
      {7, 20, 6,
       std::string_view("S = UT + \xAB"
                        "AT\xFD")
           .size()},
  };
  for (const auto& place : places) {
    const std::size_t index =
        static_cast<std::size_t>(place.screen - 1) * kLinesPerScreen + (place.row - kFirstRow);
    const std::string& line = lines[index];
    // One blank cell each side keeps the formula apart from the words around it.
    const std::size_t first = place.column - kFirstColumn - 1;
    const std::size_t last = place.column - kFirstColumn + place.cells;
    for (std::size_t i = first; i <= last && i < line.size(); ++i) {
      EXPECT_EQ(line[i], ' ') << "screen " << place.screen << ", line " << index % 16 + 1
                              << ", character " << i + 1 << ": " << line;
    }
  }
}

TEST(DerivationsFile, CarriesNoSpacebarPromptOfItsOwn) {
  // The page draws the prompt of every screen below its 16 lines.
  for (const std::string& line : ReadLines("TORVA.DER")) {
    EXPECT_EQ(line.find("SPACEBAR"), std::string::npos) << line;
  }
}

TEST(ReferenceTexts, NameNoEquationByANumberThatNoScreenShows) {
  // Only the derivations number the equations (their headings "EQUATION 1" to "EQUATION 5").
  for (const std::string_view name : {"TORVA.HLP", "TORVA.DEF", "TORVA.EQN"}) {
    for (const std::string& line : ReadLines(name)) {
      std::string lower = line;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (std::size_t at = lower.find("equation"); at != std::string::npos;
           at = lower.find("equation", at + 1)) {
        std::size_t next = at + 8;
        if (next < lower.size() && lower[next] == 's') ++next;
        while (next < lower.size() && lower[next] == ' ') ++next;
        EXPECT_FALSE(next < lower.size() && std::isdigit(static_cast<unsigned char>(lower[next])))
            << name << ": " << line;
      }
    }
  }
}

TEST(HelpFile, GivesTheKeysOfTheExitAndFinishQuestions) {
  // Those two questions take Y, N or Enter; Space does not answer them.
  std::string text;
  for (const std::string& line : ReadLines("TORVA.HLP")) text += line + "\n";
  EXPECT_NE(text.find("leave or have finished: Y for yes, N or ENTER for no"), std::string::npos)
      << text;
}

TEST(NoticeText, FitsThePageLayout) {
  EXPECT_EQ(tutor::kNoticeHeading.size(), 16u);
  for (const auto line : tutor::kNoticeLines) {
    EXPECT_FALSE(line.empty());
    EXPECT_LE(line.size(), 65u) << line;
    for (const char c : line) {
      EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "not plain text in: " << line;
    }
  }
  for (const char c : tutor::kNoticeHeading) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7F);
  }
  EXPECT_NE(tutor::kNoticeHeading.front(), ' ');
  EXPECT_NE(tutor::kNoticeHeading.back(), ' ');
}

TEST(NoticeText, NamesTheLicenceFileThatShipsWithTheProgram) {
  bool namesLicence = false;
  for (const auto line : tutor::kNoticeLines) {
    namesLicence = namesLicence || line.find("LICENSE") != std::string_view::npos;
  }
  EXPECT_TRUE(namesLicence);
  std::ifstream licence(std::filesystem::path(TORVA_SOURCE_DIR) / "LICENSE");
  ASSERT_TRUE(licence.good());
  std::string text((std::istreambuf_iterator<char>(licence)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("MIT License"), std::string::npos);
  EXPECT_NE(text.find("Copyright (c) 2026 The torva developers"), std::string::npos);
}

}  // namespace
