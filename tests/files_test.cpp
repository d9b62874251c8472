// Text files of the emulated PC: names in any case, line ends, the end-of-text mark, reading lines
// and integers, writing, the pending result with I/O checking off, the run-time error stop with it
// on, the fault seam, and replacement that keeps the old file when writing it fails.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessPc;
using testing_support::ScratchFolder;

std::set<std::string> Names(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class FilesTest : public ::testing::Test {
 protected:
  // Runs `program` with I/O checking on and expects it to stop with run-time error `number`.
  void ExpectRunError(int number, const std::function<void()>& program) {
    const testing_support::RunResult result = machine_.Run(program);
    ASSERT_TRUE(result.ended) << "no stop, expected run-time error " << number;
    EXPECT_EQ(result.exitCode, number);
    const std::string report = pc::TakeStandardOutput();
    const std::string prefix = "Runtime error " + std::to_string(number) + " at ";
    EXPECT_EQ(report.substr(0, prefix.size()), prefix) << report;
    ASSERT_GE(report.size(), prefix.size() + 2) << report;
    EXPECT_EQ(report.substr(report.size() - 2), ".\n") << report;
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line: " << report;
  }

  HeadlessPc machine_;
  ScratchFolder folder_;
  pc::TextFile file_;
};

TEST_F(FilesTest, ANameIsFoundWhateverCaseItIsStoredIn) {
  folder_.Write("screenno.txt", "4");
  pc::OpenForReading(file_, "ScreenNo.TXT");
  ASSERT_EQ(file_.mode, pc::TextFile::Mode::kInput);
  EXPECT_EQ(pc::ReadInteger(file_), 4);
  pc::CloseFile(file_);

  folder_.Write("TORVA.hlp", "help line\r\n");
  pc::OpenForReading(file_, "TORVA.HLP");
  EXPECT_EQ(pc::ReadLine(file_, 80), "help line");
  pc::CloseFile(file_);
}

TEST_F(FilesTest, CreatingReplacesAnExistingFileOfAnyCaseAndWritesTextAndIntegers) {
  folder_.Write("TEMP.DAT", "old contents that are longer");
  pc::OpenForWriting(file_, "Temp.dat");
  pc::WriteText(file_, "value ");
  pc::WriteInteger(file_, -12);
  pc::WriteLineEnd(file_);
  pc::WriteInteger(file_, 32767);
  pc::CloseFile(file_);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"TEMP.DAT"}));
  EXPECT_EQ(folder_.Read("TEMP.DAT"), "value -12\r\n32767");

  pc::OpenForWriting(file_, "New.TXT");
  pc::WriteText(file_, "3");
  pc::CloseFile(file_);
  EXPECT_EQ(folder_.Read("New.TXT"), "3");
  pc::OpenForReading(file_, "NEW.txt");
  EXPECT_EQ(pc::ReadInteger(file_), 3);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
}

struct LinesCase {
  const char* name;
  std::string contents;
  std::vector<std::string> lines;
};

class FileLinesTest : public FilesTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(FileLinesTest, ALineEndsAtCrWithOneLfSkippedAndCtrlZEndsTheText) {
  const LinesCase c = GetParam();
  folder_.Write("lines.txt", c.contents);
  pc::OpenForReading(file_, "lines.txt");
  std::vector<std::string> lines;
  while (!pc::AtEndOfText(file_) && lines.size() < 20) lines.push_back(pc::ReadLine(file_, 255));
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(pc::ReadLine(file_, 255), "");
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Contents, FileLinesTest,
    ::testing::Values(LinesCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
                      LinesCase{"LastLineWithoutEnd", "one\r\ntwo", {"one", "two"}},
                      LinesCase{"CrAlone", "one\rtwo", {"one", "two"}},
                      LinesCase{"OnlyOneLfSkipped", "one\r\n\ntwo", {"one", "\ntwo"}},
                      LinesCase{"LfAloneIsACharacter", "one\ntwo\r\n", {"one\ntwo"}},
                      LinesCase{"EmptyLines", "a\r\n\r\r\nb", {"a", "", "", "b"}},
                      LinesCase{"CtrlZEndsTheText", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
                      LinesCase{"CtrlZAtTheStart", "\x1Aone\r\n", {}}, LinesCase{"Empty", "", {}},
                      LinesCase{"NulAndHighBytes",
                                std::string("a\0b\xFF", 4) + "\r\n",
                                {std::string("a\0b\xFF", 4)}}),
    [](const ::testing::TestParamInfo<LinesCase>& p) { return std::string(p.param.name); });

TEST_F(FilesTest, ReadingALineKeepsAtMostTheGivenLengthAndSkipsTheRest) {
  folder_.Write("long.txt", "abcdefgh\r\nxy\r\n" + std::string(100000, 'z') + "\r\nlast");
  pc::OpenForReading(file_, "long.txt");
  EXPECT_EQ(pc::ReadLine(file_, 3), "abc");
  EXPECT_EQ(pc::ReadLine(file_, 3), "xy");
  EXPECT_EQ(pc::ReadLine(file_, 72), std::string(72, 'z'));
  EXPECT_EQ(pc::ReadLine(file_, 0), "");
  EXPECT_TRUE(pc::AtEndOfText(file_));
  pc::CloseFile(file_);
}

struct IntegerCase {
  const char* name;
  std::string contents;
  int value;  // -100000: run-time error 106
};
constexpr int kError = -100000;

class FileIntegerTest : public FilesTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(FileIntegerTest, ReadsTheScreenNumberAsTheConfigurationFileRulesSay) {
  const IntegerCase c = GetParam();
  folder_.Write("ScreenNo.TXT", c.contents);
  if (c.value == kError) {
    ExpectRunError(pc::kInvalidNumericFormat, [this] {
      pc::OpenForReading(file_, "ScreenNo.TXT");
      pc::ReadInteger(file_);
    });
    // With checking off the same read leaves the error pending instead.
    pc::SetIoChecking(false);
    pc::OpenForReading(file_, "ScreenNo.TXT");
    EXPECT_EQ(pc::ReadInteger(file_), 0);
    EXPECT_EQ(pc::IoResult(), pc::kInvalidNumericFormat);
    EXPECT_EQ(pc::IoResult(), 0);
    return;
  }
  pc::OpenForReading(file_, "ScreenNo.TXT");
  EXPECT_EQ(pc::ReadInteger(file_), c.value);
  pc::SkipLine(file_);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
  EXPECT_EQ(pc::TakeStandardOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Contents, FileIntegerTest,
    ::testing::Values(
        IntegerCase{"SingleByte", "3", 3}, IntegerCase{"CrLf", "3\r\n", 3},
        IntegerCase{"LeadingBlanks", "  3", 3}, IntegerCase{"TextAfter", "3 text", 3},
        IntegerCase{"SecondLineNotRead", "3\r\n4", 3}, IntegerCase{"Empty", "", 0},
        IntegerCase{"BlanksAndLineEnds", "  \r\n \t \r\n\r\n", 0},
        IntegerCase{"ControlCodesSkipped", std::string("\x01\x02\0\t\n\r 9", 8), 9},
        IntegerCase{"CtrlZEndsTheSearch", "  \x1A 5", 0}, IntegerCase{"CtrlZAfter", "4\x1A", 4},
        IntegerCase{"Five", "5", 5}, IntegerCase{"Seven", "7", 7},
        IntegerCase{"MinusOne", "-1", -1}, IntegerCase{"Plus", "+2", 2},
        IntegerCase{"Largest", "32767", 32767}, IntegerCase{"Smallest", "-32768", -32768},
        IntegerCase{"LeadingZeros",
                    "00000000000000000000000000000000000000000000000000000000000"
                    "000000000000003",
                    3},
        IntegerCase{"Letter", "A", kError}, IntegerCase{"LetterAfterBlanks", "  x\r\n", kError},
        IntegerCase{"DigitThenLetter", "3x", kError}, IntegerCase{"Decimal", "1.5", kError},
        IntegerCase{"SignAlone", "-", kError}, IntegerCase{"SignsTwice", "--3", kError},
        IntegerCase{"TooLarge", "32768", kError}, IntegerCase{"TooSmall", "-32769", kError},
        IntegerCase{"FarTooLarge", "99999999999999999999999", kError},
        IntegerCase{"HighByte", "\xE2", kError}),
    [](const ::testing::TestParamInfo<IntegerCase>& p) { return std::string(p.param.name); });

TEST_F(FilesTest, SkipLineMovesToTheNextLineAfterAnInteger) {
  folder_.Write("n.txt", "3 text\r\n  42 more\r\nend");
  pc::OpenForReading(file_, "n.txt");
  EXPECT_EQ(pc::ReadInteger(file_), 3);
  pc::SkipLine(file_);
  EXPECT_EQ(pc::ReadInteger(file_), 42);
  pc::SkipLine(file_);
  EXPECT_EQ(pc::ReadLine(file_, 80), "end");
  pc::CloseFile(file_);
}

TEST_F(FilesTest, AMissingFileIsError2PendingWithCheckingOffAndAStopWithItOn) {
  pc::SetIoChecking(false);
  pc::OpenForReading(file_, "ScreenNo.TXT");
  pc::SetIoChecking(true);
  EXPECT_EQ(pc::IoResult(), pc::kFileNotFound);
  EXPECT_EQ(pc::IoResult(), 0) << "the result is read once";
  EXPECT_NE(file_.mode, pc::TextFile::Mode::kInput);

  ExpectRunError(pc::kFileNotFound, [this] { pc::OpenForReading(file_, "TORVA.HLP"); });
}

TEST_F(FilesTest, WhileAResultIsPendingLaterOperationsDoNothing) {
  folder_.Write("there.txt", "7");
  pc::SetIoChecking(false);
  pc::OpenForReading(file_, "absent.txt");
  pc::OpenForReading(file_, "there.txt");
  EXPECT_NE(file_.mode, pc::TextFile::Mode::kInput);
  EXPECT_EQ(pc::IoResult(), pc::kFileNotFound);
  pc::OpenForReading(file_, "there.txt");
  EXPECT_EQ(pc::ReadInteger(file_), 7);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
}

TEST_F(FilesTest, ADirectoryInTheFilesPlaceIsAccessDenied) {
  fs::create_directory(folder_.Path() / "ScreenNo.TXT");
  pc::SetIoChecking(false);
  pc::OpenForReading(file_, "screenno.txt");
  EXPECT_EQ(pc::IoResult(), pc::kAccessDenied);
  pc::OpenForWriting(file_, "SCREENNO.TXT");
  EXPECT_EQ(pc::IoResult(), pc::kAccessDenied);
  pc::SetIoChecking(true);
  ExpectRunError(pc::kAccessDenied, [this] { pc::OpenForWriting(file_, "ScreenNo.TXT"); });
  EXPECT_TRUE(fs::is_directory(folder_.Path() / "ScreenNo.TXT"));
}

TEST_F(FilesTest, UsingAFileInTheWrongModeIsAnError) {
  folder_.Write("in.txt", "1");
  pc::SetIoChecking(false);
  pc::ReadLine(file_, 10);
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpen);
  pc::WriteText(file_, "x");
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpen);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpen);
  pc::OpenForReading(file_, "in.txt");
  pc::WriteText(file_, "x");
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpenForOutput);
  pc::CloseFile(file_);
  pc::OpenForWriting(file_, "out.txt");
  pc::ReadInteger(file_);
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpenForInput);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
}

struct FaultCase {
  const char* name;
  pc::FileOperation op;
  int number;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class FileFaultTest : public FilesTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // Replaces Temp.dat through the file layer.
  void Replace() {
    pc::OpenForWriting(file_, "Temp.dat");
    pc::WriteText(file_, "new");
    pc::CloseFile(file_);
  }
};

TEST_P(FileFaultTest, AFailedOpenWriteOrCloseStopsWithCheckingOnAndIsPendingWithItOff) {
  const FaultCase c = GetParam();
  folder_.Write("Temp.dat", "old");
  pc::InjectFileFault("TEMP.DAT", c.op, c.number);

  ExpectRunError(c.number, [this] { Replace(); });
  EXPECT_EQ(folder_.Read("Temp.dat"), "old");

  pc::SetIoChecking(false);
  file_ = pc::TextFile{};
  Replace();
  EXPECT_EQ(pc::IoResult(), c.number);
  EXPECT_EQ(pc::IoResult(), 0);
  EXPECT_EQ(folder_.Read("Temp.dat"), "old");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"})) << "a scratch file was left";

  // Once the faults are gone the same steps work.
  pc::ClearFileFaults();
  file_ = pc::TextFile{};
  Replace();
  EXPECT_EQ(pc::IoResult(), 0);
  EXPECT_EQ(folder_.Read("Temp.dat"), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Operations, FileFaultTest,
    ::testing::Values(FaultCase{"OpenDenied", pc::FileOperation::kOpen, pc::kAccessDenied},
                      FaultCase{"WriteFails", pc::FileOperation::kWrite, pc::kDiskWriteError},
                      FaultCase{"CloseFails", pc::FileOperation::kClose, pc::kDiskWriteError}),
    [](const ::testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

TEST_F(FilesTest, AFailedReadIsError100) {
  folder_.Write("TORVA.DEF", "line\r\n");
  pc::InjectFileFault("torva.def", pc::FileOperation::kRead, pc::kDiskReadError);
  ExpectRunError(pc::kDiskReadError, [this] {
    pc::OpenForReading(file_, "TORVA.DEF");
    pc::ReadLine(file_, 72);
  });
  pc::SetIoChecking(false);
  pc::OpenForReading(file_, "TORVA.DEF");
  EXPECT_EQ(pc::IoResult(), 0);
  EXPECT_EQ(pc::ReadLine(file_, 72), "");
  EXPECT_EQ(pc::IoResult(), pc::kDiskReadError);
}

TEST_F(FilesTest, AFileNeverClosedLeavesThePreviousOneWhole) {
  folder_.Write("Temp.dat", "old");
  pc::OpenForWriting(file_, "Temp.dat");
  pc::WriteText(file_, "new text");
  EXPECT_EQ(folder_.Read("Temp.dat"), "old");
  pc::CloseFile(file_);
  EXPECT_EQ(folder_.Read("Temp.dat"), "new text");
}

TEST_F(FilesTest, AReplacementThatCannotBePutInPlaceFailsWith101AndLeavesNoScratchFile) {
  folder_.Write("Temp.dat", "old");
  pc::SetIoChecking(false);
  pc::OpenForWriting(file_, "Temp.dat");
  pc::WriteText(file_, "new");
  // Something else takes the name meanwhile: a folder that cannot be replaced.
  fs::remove(folder_.Path() / "Temp.dat");
  fs::create_directory(folder_.Path() / "Temp.dat");
  folder_.Write("Temp.dat/inside", "x");
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), pc::kDiskWriteError);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"}));
  EXPECT_EQ(folder_.Read("Temp.dat/inside"), "x");
}

TEST_F(FilesTest, WritingThroughALinkToAFullDeviceFailsWithError101) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  fs::create_symlink("/dev/full", folder_.Path() / "Temp.dat");
  pc::SetIoChecking(false);
  pc::OpenForWriting(file_, "Temp.dat");
  EXPECT_EQ(pc::IoResult(), 0);
  pc::WriteText(file_, "1.00000000000E+00");
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), pc::kDiskWriteError);
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "Temp.dat")) << "the link was replaced";

  pc::SetIoChecking(true);
  ExpectRunError(pc::kDiskWriteError, [this] {
    pc::OpenForWriting(file_, "Temp.dat");
    pc::WriteText(file_, "x");
    pc::CloseFile(file_);
  });
}

}  // namespace
