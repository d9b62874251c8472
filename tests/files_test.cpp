// Text files of the emulated PC: names in any case, line ends, the end-of-text mark, reading lines
// and integers, writing, the pending result with I/O checking off, the run-time error stop with it
// on, the fault seam, and replacement that keeps the old file when writing it fails; what may
// stand in a written file's place (links, read-only files and folders), the modes of the files
// written, a full disk, a working folder whose path is longer than the system takes, and files
// larger than any buffer.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/frontend.h"
#include "platform/runtime.h"
#include "support/harness.h"
#include "tutor/driver/problem_loop.h"
#include "tutor/ui/screen_config.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessPc;
using testing_support::ScratchFolder;

// Gives the names as they are stored, in their exact case, with subfolders and hidden files among
// them but nothing from inside a subfolder. Tests compare the whole set, so a scratch file left
// behind or a second file differing only in case shows up.
std::set<std::string> Names(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Each test gets its own machine, scratch folder and file. Members are destroyed in reverse order,
// so file_ goes while the folder is still there, and the folder goes before the machine.
class FilesTest : public ::testing::Test {
 protected:
  // Runs `program` with I/O checking on and expects it to stop with run-time error `number`.
  void ExpectRunError(int number, const std::function<void()>& program) {
    const testing_support::RunResult result = machine_.Run(program);
    // An ASSERT in a helper returns from the helper alone: the calling test goes on after a
    // failure here.
    ASSERT_TRUE(result.ended) << "no stop, expected run-time error " << number;
    EXPECT_EQ(result.exitCode, number);
    const std::string report = pc::TakeStandardOutput();
    const std::string prefix = "Runtime error " + std::to_string(number) + " at ";
    EXPECT_EQ(report.substr(0, prefix.size()), prefix) << report;
    // Must come before the substr below: on a report shorter than two characters, size() - 2 would
    // wrap round and substr would throw.
    ASSERT_GE(report.size(), prefix.size() + 2) << report;
    EXPECT_EQ(report.substr(report.size() - 2), ".\n") << report;
    // The first line end being the last character proves that the report is a single line.
    EXPECT_EQ(report.find('\n'), report.size() - 1) << "one line: " << report;
  }

  HeadlessPc machine_;
  ScratchFolder folder_;
  pc::TextFile file_;
};

TEST_F(FilesTest, ANameIsFoundWhateverCaseItIsStoredIn) {
  folder_.Write("screenno.txt", "4");
  pc::OpenForReading(file_, "ScreenNo.TXT");
  // ASSERT rather than EXPECT, since reading from a file that did not open would only add a
  // second, misleading failure.
  ASSERT_EQ(file_.mode, pc::TextFile::Mode::kInput);
  EXPECT_EQ(pc::ReadInteger(file_), 4);
  pc::CloseFile(file_);

  folder_.Write("TORVA.hlp", "help line\r\n");
  pc::OpenForReading(file_, "TORVA.HLP");
  EXPECT_EQ(pc::ReadLine(file_, 80), "help line");
  pc::CloseFile(file_);
}

TEST_F(FilesTest, CreatingReplacesAnExistingFileOfAnyCaseAndWritesTextAndIntegers) {
  // The old text is longer than the new, so a file overwritten without being cut would show its
  // old tail.
  folder_.Write("TEMP.DAT", "old contents that are longer");
  pc::OpenForWriting(file_, "Temp.dat");
  pc::WriteText(file_, "value ");
  pc::WriteInteger(file_, -12);
  pc::WriteLineEnd(file_);
  pc::WriteInteger(file_, 32767);
  pc::CloseFile(file_);
  // The replaced file keeps the case it was stored in, TEMP.DAT, and not the case given to
  // OpenForWriting; a name not there before, New.TXT below, is stored as given.
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"TEMP.DAT"}));
  // Closing adds no line end of its own: the text stops right after 32767.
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

// `name` becomes part of the test's name, so it must be unique and hold only letters and digits,
// as GoogleTest demands. `contents` is a std::string so that it can hold NUL bytes.
struct LinesCase {
  const char* name;
  std::string contents;
  std::vector<std::string> lines;
};

class FileLinesTest : public FilesTest, public ::testing::WithParamInterface<LinesCase> {};

// EmptyLines shows the rule best. In "a\r\n\r\r\nb" the first CR LF ends "a", the next CR ends an
// empty line with no LF to skip, the following CR LF ends another empty line, and "b" is the last
// line without an end: four lines.
TEST_P(FileLinesTest, ALineEndsAtCrWithOneLfSkippedAndCtrlZEndsTheText) {
  const LinesCase c = GetParam();
  folder_.Write("lines.txt", c.contents);
  pc::OpenForReading(file_, "lines.txt");
  // The bound of 20 lines stops the loop should the end of the text never be reported; the
  // comparison then fails instead of the test hanging.
  std::vector<std::string> lines;
  while (!pc::AtEndOfText(file_) && lines.size() < 20) lines.push_back(pc::ReadLine(file_, 255));
  EXPECT_EQ(lines, c.lines);
  // Reading past the end gives an empty line and is no error, as the zero result after the close
  // confirms.
  EXPECT_EQ(pc::ReadLine(file_, 255), "");
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
}

// NulAndHighBytes gives its length of 4 because a string built from the bare literal would stop at
// the NUL. In CtrlZEndsTheText the mark stands inside a line: what precedes it, "tw", still counts
// as a line, and "three" is never reached.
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
  // Only "abc" is kept of "abcdefgh", yet the next read starts at "xy": the rest of the line and
  // its end are consumed with it.
  EXPECT_EQ(pc::ReadLine(file_, 3), "abc");
  EXPECT_EQ(pc::ReadLine(file_, 3), "xy");
  EXPECT_EQ(pc::ReadLine(file_, 72), std::string(72, 'z'));
  // A length of 0 keeps nothing but still consumes the whole line "last", which is why the text is
  // at its end afterwards.
  EXPECT_EQ(pc::ReadLine(file_, 0), "");
  EXPECT_TRUE(pc::AtEndOfText(file_));
  pc::CloseFile(file_);
}

struct IntegerCase {
  const char* name;
  std::string contents;
  int value;  // -100000: run-time error 106
};
// Lies outside the range of the accepted integers, -32768 to 32767, so it can't be mistaken for an
// expected value.
constexpr int kError = -100000;

class FileIntegerTest : public FilesTest, public ::testing::WithParamInterface<IntegerCase> {};

// Error cases are run twice, once with checking on for the stop and its report, once with it off
// for the pending result. The others are read once with checking on and must leave neither a
// result nor any output.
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
    // The value returned on an error is 0, the same as for an empty file, so only IoResult tells
    // the two apart.
    EXPECT_EQ(pc::ReadInteger(file_), 0);
    EXPECT_EQ(pc::IoResult(), pc::kInvalidNumericFormat);
    EXPECT_EQ(pc::IoResult(), 0);
    return;
  }
  pc::OpenForReading(file_, "ScreenNo.TXT");
  EXPECT_EQ(pc::ReadInteger(file_), c.value);
  // Also run where the integer was the last thing in the file, or where there was none: skipping a
  // line at the end of the text must be no error.
  pc::SkipLine(file_);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
  // An empty output shows that no run-time error report was written on the way.
  EXPECT_EQ(pc::TakeStandardOutput(), "");
}

// The number must be followed by a blank, a control code or the end: "3 text" gives 3 but "3x" and
// "1.5" are errors. The limits are tried on both sides: 32767 and 32768, -32768 and -32769.
// ControlCodesSkipped gives its length of 8 because of the NUL inside it.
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

// ReadInteger stops behind the 3 and leaves " text" unread. Without SkipLine the next ReadInteger
// would meet a letter and fail with an invalid format.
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
  // Checking goes back on before the result is read: a pending error survives the switch and does
  // not stop the program by itself.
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
  // This file exists, and the open would succeed but for the result still pending from the line
  // above.
  pc::OpenForReading(file_, "there.txt");
  EXPECT_NE(file_.mode, pc::TextFile::Mode::kInput);
  // The result is that of the first failure. Reading it clears it, and so the same open works on
  // the next line.
  EXPECT_EQ(pc::IoResult(), pc::kFileNotFound);
  pc::OpenForReading(file_, "there.txt");
  EXPECT_EQ(pc::ReadInteger(file_), 7);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
}

TEST_F(FilesTest, ADirectoryInTheFilesPlaceIsAccessDenied) {
  fs::create_directory(folder_.Path() / "ScreenNo.TXT");
  pc::SetIoChecking(false);
  // The case differs from the folder's, so the refusal comes from finding the folder by the same
  // case-blind search that files get.
  pc::OpenForReading(file_, "screenno.txt");
  EXPECT_EQ(pc::IoResult(), pc::kAccessDenied);
  pc::OpenForWriting(file_, "SCREENNO.TXT");
  EXPECT_EQ(pc::IoResult(), pc::kAccessDenied);
  // ExpectRunError needs checking on: with it off the open would leave a pending result and the
  // program would not stop.
  pc::SetIoChecking(true);
  ExpectRunError(pc::kAccessDenied, [this] { pc::OpenForWriting(file_, "ScreenNo.TXT"); });
  EXPECT_TRUE(fs::is_directory(folder_.Path() / "ScreenNo.TXT"));
}

TEST_F(FilesTest, UsingAFileInTheWrongModeIsAnError) {
  folder_.Write("in.txt", "1");
  pc::SetIoChecking(false);
  // file_ has not been opened yet. Each IoResult below both checks the code and clears it; without
  // that the next operation would do nothing and its own error would not be seen.
  pc::ReadLine(file_, 10);
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpen);
  pc::WriteText(file_, "x");
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpen);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), pc::kFileNotOpen);
  pc::OpenForReading(file_, "in.txt");
  // A file open in the other direction has its own codes: writing to an input file and reading
  // from an output file are told apart from using a closed one. The file stays open after the
  // error and can be closed normally.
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

// GoogleTest finds this through the type's namespace, so it must stay beside the type. Without it
// a failing parameter would be printed as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

class FileFaultTest : public FilesTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  // Replaces Temp.dat through the file layer.
  void Replace() {
    // No step checks for failure. With checking on the first failing one stops the program; with
    // it off its result stays pending, the later steps do nothing, and IoResult gives the first
    // error.
    pc::OpenForWriting(file_, "Temp.dat");
    pc::WriteText(file_, "new");
    pc::CloseFile(file_);
  }
};

TEST_P(FileFaultTest, AFailedOpenWriteOrCloseStopsWithCheckingOnAndIsPendingWithItOff) {
  const FaultCase c = GetParam();
  folder_.Write("Temp.dat", "old");
  // The fault is set under another case than the name the program opens, so it must be matched
  // without regard to case. It is not used up by one failure: both runs below meet it.
  pc::InjectFileFault("TEMP.DAT", c.op, c.number);

  ExpectRunError(c.number, [this] { Replace(); });
  EXPECT_EQ(folder_.Read("Temp.dat"), "old");

  pc::SetIoChecking(false);
  // The stopped run never got through CloseFile. A new TextFile drops what it left, so the second
  // run starts from an unopened file.
  file_ = pc::TextFile{};
  Replace();
  EXPECT_EQ(pc::IoResult(), c.number);
  EXPECT_EQ(pc::IoResult(), 0);
  EXPECT_EQ(folder_.Read("Temp.dat"), "old");
  // Covers both runs above, the stopped one and the one that went on with a pending result.
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"})) << "a scratch file was left";

  // Once the faults are gone the same steps work.
  pc::ClearFileFaults();
  file_ = pc::TextFile{};
  Replace();
  EXPECT_EQ(pc::IoResult(), 0);
  EXPECT_EQ(folder_.Read("Temp.dat"), "new");
}

// The injected number is also the number expected, in the report as in IoResult: the file layer
// passes it on unchanged.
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
  // A read fault leaves the open alone; the error appears with the first read, which returns an
  // empty line.
  EXPECT_EQ(pc::IoResult(), 0);
  EXPECT_EQ(pc::ReadLine(file_, 72), "");
  EXPECT_EQ(pc::IoResult(), pc::kDiskReadError);
}

TEST_F(FilesTest, AFileNeverClosedLeavesThePreviousOneWhole) {
  folder_.Write("Temp.dat", "old");
  pc::OpenForWriting(file_, "Temp.dat");
  pc::WriteText(file_, "new text");
  // What has been written is not seen under the file's name until CloseFile, so a reader at this
  // moment gets the old text whole.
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
  // A file can't be renamed over a folder, so the close fails at its last step, after the new text
  // has been written.
  fs::create_directory(folder_.Path() / "Temp.dat");
  // Makes the folder non-empty, so that removing it as an empty one would fail too; the file's
  // text is checked at the end to show that it was left alone.
  folder_.Write("Temp.dat/inside", "x");
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), pc::kDiskWriteError);
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"}));
  EXPECT_EQ(folder_.Read("Temp.dat/inside"), "x");
}

// ---------------------------------------------------------------------------------------------
// What may stand in a written file's place. The tests run as root in CI: nothing they judge may
// rest on an access check, which root passes.

mode_t ModeOf(const fs::path& path) {
  // lstat looks at the name itself, so a link is not mistaken for its target. The mask drops the
  // file type and keeps the permission bits with setuid, setgid and sticky.
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Tells a file written in place, which keeps its inode, from one replaced by a rename. Old and new
// exist side by side until the rename, so they can't share a number.
ino_t InodeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// The umask for the rest of a test.
class Umask {
 public:
  // umask sets the new mask and returns the old one in a single call. The mask belongs to the
  // whole process, so it must be put back for the tests that follow.
  explicit Umask(mode_t mask) : saved_(::umask(mask)) {}
  ~Umask() { ::umask(saved_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t saved_;
};

// Write permission taken from a folder for the rest of a test (and given back, so that it can
// be removed).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(fs::path path) : path_(std::move(path)) {
    // Sets the mode to 0500: the folder can still be listed and entered, but an ordinary user
    // can't create, rename or remove a name in it.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
  }
  ~ReadOnlyFolder() { fs::permissions(path_, fs::perms::owner_all); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

 private:
  fs::path path_;
};

struct LinkCase {
  const char* name;
  const char* linkName;  // the case the link's name is stored in; "Temp.dat" is written
  // kNothing is a link whose target does not exist; kLinkToFile is a chain of two links.
  enum class Target { kFile, kFolder, kFullDevice, kNothing, kLinkToFile } target;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class WrittenLinkTest : public FilesTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(WrittenLinkTest, TheLinkItselfIsReplacedAndNothingIsWrittenThroughIt) {
  const LinkCase c = GetParam();
  const fs::path other = folder_.Path() / "other";
  fs::create_directory(other);
  folder_.Write("other/precious", "precious");
  // What the folder `other` must hold at the end. A write that followed the link would change
  // precious or add a name here.
  std::set<std::string> inOther = {"precious"};
  fs::path target;
  switch (c.target) {
    case LinkCase::Target::kFile:
      target = other / "precious";
      break;
    case LinkCase::Target::kFolder:
      target = other;
      break;
    case LinkCase::Target::kFullDevice:
      if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
      target = "/dev/full";
      break;
    case LinkCase::Target::kNothing:
      // Opening a dangling link for writing would create this file, which the listing of `other`
      // would then show.
      target = other / "created";
      break;
    case LinkCase::Target::kLinkToFile:
      fs::create_symlink(other / "precious", other / "link");
      inOther.insert("link");
      target = other / "link";
      break;
  }
  // The link may be stored as TEMP.DAT while Temp.dat is opened. It must be found and replaced
  // under its stored name, or a second file would appear beside it.
  fs::create_symlink(target, folder_.Path() / c.linkName);
  const Umask mask(022);

  pc::OpenForWriting(file_, "Temp.dat");
  pc::WriteText(file_, "new");
  pc::CloseFile(file_);

  EXPECT_EQ(Names(folder_), (std::set<std::string>{c.linkName, "other"}));
  const fs::path written = folder_.Path() / c.linkName;
  // symlink_status does not follow the link; a plain status would report a regular file even with
  // the link to precious still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written))) << "the link is still there";
  EXPECT_EQ(folder_.Read(c.linkName), "new");
  // 0666 less the umask 022 is 0644: the mode comes neither from the link nor from its target.
  EXPECT_EQ(ModeOf(written), 0644u) << "a new file's mode";
  EXPECT_EQ(folder_.Read("other/precious"), "precious");
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(other)) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, inOther);
}

INSTANTIATE_TEST_SUITE_P(
    Links, WrittenLinkTest,
    ::testing::Values(LinkCase{"ToAFile", "Temp.dat", LinkCase::Target::kFile},
                      LinkCase{"ToAFileInCapitals", "TEMP.DAT", LinkCase::Target::kFile},
                      LinkCase{"ToAFileInMixedCase", "temp.DAT", LinkCase::Target::kFile},
                      LinkCase{"ToAFolder", "Temp.dat", LinkCase::Target::kFolder},
                      LinkCase{"ToAFullDevice", "Temp.dat", LinkCase::Target::kFullDevice},
                      LinkCase{"ToNothing", "TEMP.dat", LinkCase::Target::kNothing},
                      LinkCase{"ToALinkToAFile", "Temp.dat", LinkCase::Target::kLinkToFile}),
    [](const ::testing::TestParamInfo<LinkCase>& p) { return std::string(p.param.name); });

struct ModeCase {
  const char* name;
  mode_t umask;
  mode_t old;  // the mode of the file replaced; 0: no file
  mode_t expected;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class WrittenModeTest : public FilesTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WrittenModeTest, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
  const ModeCase c = GetParam();
  const fs::path path = folder_.Path() / "ScreenNo.TXT";
  if (c.old != 0) {
    folder_.Write("ScreenNo.TXT", "old");
    ASSERT_EQ(::chmod(path.c_str(), c.old), 0);
  }
  const Umask mask(c.umask);
  pc::OpenForWriting(file_, "ScreenNo.TXT");
  pc::WriteText(file_, "3");
  pc::CloseFile(file_);
  EXPECT_EQ(ModeOf(path), c.expected);
  // The mode has been judged by now. A file left at 0200 could not be read back by an ordinary
  // user, so reading is allowed first.
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(folder_.Read("ScreenNo.TXT"), "3");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"ScreenNo.TXT"}));
}

// A new file gets 0666 less the umask: under 027 that is 0640. A replaced file's mode is not
// filtered: 0666 stays 0666 under 077, where a new file would get 0600. Execute bits are kept as
// well, as 0755 shows.
INSTANTIATE_TEST_SUITE_P(Modes, WrittenModeTest,
                         ::testing::Values(ModeCase{"NewUnderUmask022", 022, 0, 0644},
                                           ModeCase{"NewUnderUmask077", 077, 0, 0600},
                                           ModeCase{"NewUnderUmask002", 002, 0, 0664},
                                           ModeCase{"NewUnderUmask000", 000, 0, 0666},
                                           ModeCase{"NewUnderUmask027", 027, 0, 0640},
                                           ModeCase{"Replaced0600UnderUmask022", 022, 0600, 0600},
                                           ModeCase{"Replaced0640UnderUmask077", 077, 0640, 0640},
                                           ModeCase{"Replaced0666UnderUmask077", 077, 0666, 0666},
                                           ModeCase{"Replaced0755UnderUmask022", 022, 0755, 0755},
                                           ModeCase{"ReplacedWriteOnly0200", 022, 0200, 0200}),
                         [](const ::testing::TestParamInfo<ModeCase>& p) {
                           return std::string(p.param.name);
                         });

// Larger than the highest mode, 07777. Zero can't mean "no file" here, as it does in ModeCase,
// because File0000 is a real case.
constexpr mode_t kNoFile = 0xFFFF;

struct ReadOnlyCase {
  const char* name;
  mode_t fileMode;  // kNoFile: no file
  bool folderReadOnly;
  // kReplaced means a new file under the old name, kWrittenInPlace the same file with new
  // contents; the inode tells them apart.
  enum class End { kAccessDenied, kReplaced, kWrittenInPlace } end;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadOnlyTest : public FilesTest, public ::testing::WithParamInterface<ReadOnlyCase> {
 protected:
  void Write() {
    pc::OpenForWriting(file_, "Temp.dat");
    pc::WriteText(file_, "new");
    pc::CloseFile(file_);
  }
};

TEST_P(ReadOnlyTest, ReadOnlyIsJudgedFromTheModeBits) {
  const ReadOnlyCase c = GetParam();
  const fs::path path = folder_.Path() / "Temp.dat";
  // Being longer than the new text, it exposes a write in place that fails to cut the file.
  const std::string old = "old contents, longer than the new";
  if (c.fileMode != kNoFile) {
    folder_.Write("Temp.dat", old);
    ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
  }
  const ino_t inode = c.fileMode != kNoFile ? InodeOf(path) : 0;
  // Optional, so that the permission is taken only in some cases and can be given back by reset()
  // before the test ends.
  std::optional<ReadOnlyFolder> readOnly;
  if (c.folderReadOnly) readOnly.emplace(folder_.Path());

  if (c.end == ReadOnlyCase::End::kAccessDenied) {
    ExpectRunError(pc::kAccessDenied, [this] { Write(); });
    pc::SetIoChecking(false);
    Write();
    EXPECT_EQ(pc::IoResult(), pc::kAccessDenied);
    readOnly.reset();
    // With no file to begin with, the refusal must not have created one, and the checks of mode
    // and contents below have nothing to look at.
    if (c.fileMode == kNoFile) {
      EXPECT_TRUE(Names(folder_).empty());
      return;
    }
    EXPECT_EQ(ModeOf(path), c.fileMode);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(folder_.Read("Temp.dat"), old);
    EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"}));
    return;
  }
  Write();
  EXPECT_EQ(pc::IoResult(), 0);
  readOnly.reset();
  // The mode is kept in both ways of writing, though a replacement is a new file.
  EXPECT_EQ(ModeOf(path), c.fileMode);
  if (c.end == ReadOnlyCase::End::kWrittenInPlace) {
    EXPECT_EQ(InodeOf(path), inode) << "not written in place";
  } else {
    EXPECT_NE(InodeOf(path), inode) << "not replaced";
  }
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
  EXPECT_EQ(folder_.Read("Temp.dat"), "new");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"}));
}

using ReadOnlyEnd = ReadOnlyCase::End;
// The refused files have no write bit at all; 0220 has one and is replaced although nobody may
// read it. In a read-only folder no new file can be put in place, so a writable one is written
// where it stands, and a missing one can't be made.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOnlyTest,
    ::testing::Values(
        ReadOnlyCase{"File0444", 0444, false, ReadOnlyEnd::kAccessDenied},
        ReadOnlyCase{"File0400", 0400, false, ReadOnlyEnd::kAccessDenied},
        ReadOnlyCase{"File0555", 0555, false, ReadOnlyEnd::kAccessDenied},
        ReadOnlyCase{"File0000", 0000, false, ReadOnlyEnd::kAccessDenied},
        ReadOnlyCase{"File0644", 0644, false, ReadOnlyEnd::kReplaced},
        ReadOnlyCase{"File0220", 0220, false, ReadOnlyEnd::kReplaced},
        ReadOnlyCase{"WritableFileInAReadOnlyFolder", 0644, true, ReadOnlyEnd::kWrittenInPlace},
        ReadOnlyCase{"ReadOnlyFileInAReadOnlyFolder", 0444, true, ReadOnlyEnd::kAccessDenied},
        ReadOnlyCase{"NoFileInAReadOnlyFolder", kNoFile, true, ReadOnlyEnd::kAccessDenied}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& p) { return std::string(p.param.name); });

TEST_F(FilesTest, ALinkInAReadOnlyFolderIsNeitherReplacedNorWrittenThrough) {
  folder_.Write("precious", "precious");
  fs::create_symlink(folder_.Path() / "precious", folder_.Path() / "Temp.dat");
  {
    // The inner block gives the permission back before the checks. In a writable folder the link
    // would be replaced; here the open itself is refused, before any text is written.
    const ReadOnlyFolder readOnly(folder_.Path());
    ExpectRunError(pc::kAccessDenied, [this] { pc::OpenForWriting(file_, "Temp.dat"); });
  }
  EXPECT_TRUE(fs::is_symlink(folder_.Path() / "Temp.dat"));
  EXPECT_EQ(folder_.Read("precious"), "precious");
}

// The file-size limit of `ulimit -f 0` for the rest of a test: every write to a file fails with
// EFBIG, as on a full disk. SIGXFSZ is ignored, as the terminal programs ignore it.
class FileSizeLimit {
 public:
  FileSizeLimit() {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    rlimit none = saved_;
    // Only the soft limit is lowered. The hard one stays, so the destructor can raise the limit
    // again without privileges.
    none.rlim_cur = 0;
    // Must come before the limit: by default SIGXFSZ kills the process, while an ignored one lets
    // write return an error. The destructor undoes the two in the opposite order for the same
    // reason.
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

TEST_F(FilesTest, AFullDiskFailsTheCloseWith101AndLeavesTheOldFileWhole) {
  // Both ways of writing are tried, since the risk differs: a replacement leaves the old file
  // untouched until the rename, while a write in place works on the old file itself.
  for (const bool folderReadOnly : {false, true}) {
    SCOPED_TRACE(folderReadOnly ? "written in place" : "replaced");
    folder_.Write("Temp.dat", "old");
    std::optional<ReadOnlyFolder> readOnly;
    if (folderReadOnly) readOnly.emplace(folder_.Path());
    {
      // The limit holds for the whole process, so the block ends it before the contents are
      // checked and before the next round writes its old file.
      const FileSizeLimit full;
      ExpectRunError(pc::kDiskWriteError, [this] {
        pc::OpenForWriting(file_, "Temp.dat");
        pc::WriteText(file_, "1.00000000000E+00");
        pc::CloseFile(file_);
      });
    }
    readOnly.reset();
    EXPECT_EQ(folder_.Read("Temp.dat"), "old");
    EXPECT_EQ(Names(folder_), (std::set<std::string>{"Temp.dat"}));
  }
}

// ---------------------------------------------------------------------------------------------
// Sizes: nothing is limited by a buffer or by the length of a path.

TEST_F(FilesTest, ALineEndSplitAcrossReadsIsOneLineEnd) {
  // The lengths move the line end across multiples of 65536. With 65535 letters the CR is the last
  // byte of the first 64 KiB and the LF the first of the next; 131071 does the same one block
  // later. An LF forgotten at the boundary would appear at the start of "next".
  for (const std::size_t length : {65534, 65535, 65536, 65537, 131071, 131072}) {
    SCOPED_TRACE(length);
    folder_.Write("long.txt", std::string(length, 'a') + "\r\nnext\r\n\nlast");
    pc::OpenForReading(file_, "long.txt");
    EXPECT_EQ(pc::ReadLine(file_, 200000), std::string(length, 'a'));
    EXPECT_EQ(pc::ReadLine(file_, 80), "next");
    EXPECT_EQ(pc::ReadLine(file_, 80), "\nlast");
    EXPECT_TRUE(pc::AtEndOfText(file_));
    pc::CloseFile(file_);
  }
}

TEST_F(FilesTest, TextFarIntoAFileIsRead) {
  // 9 MiB of text and 5 MiB of blanks lie before the number. The literal is split after \x1A
  // because the digits of "13" would otherwise be taken into the hex escape.
  folder_.Write("big.txt", std::string(9 << 20, 'x') + "\r\n" + std::string(5 << 20, ' ') +
                               "12\x1A"
                               "13");
  pc::OpenForReading(file_, "big.txt");
  EXPECT_EQ(pc::ReadLine(file_, 3), "xxx");
  EXPECT_EQ(pc::ReadInteger(file_), 12);
  // The 13 still follows in the file, but the mark before it ends the text.
  EXPECT_TRUE(pc::AtEndOfText(file_));
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
}

// A front end that counts the calls of a long read (or of a replacement about to take its
// name) and, from call `endAt` on, ends the program there as a signal would.
class BusyFrontEnd : public frontend::HeadlessFrontEnd {
 public:
  // previous_ is taken before this object attaches itself. Such objects must end in the reverse
  // order of their making, or an older front end would be put back too early.
  explicit BusyFrontEnd(long endAt) : endAt_(endAt), previous_(&pc::CurrentFrontEnd()) {
    pc::AttachFrontEnd(this);
  }
  ~BusyFrontEnd() override { pc::AttachFrontEnd(previous_); }
  BusyFrontEnd(const BusyFrontEnd&) = delete;
  BusyFrontEnd& operator=(const BusyFrontEnd&) = delete;

  void Busy() override {
    // The call is counted before it is compared, so Calls() equals endAt after the first throw.
    // Any later call throws again.
    if (++calls_ >= endAt_) throw pc::ProgramEnd{143};
  }
  long Calls() const { return calls_; }

 private:
  long endAt_;
  long calls_ = 0;
  pc::FrontEnd* previous_;
};

// A sparse file: `bytes` at each offset of `parts`, zeros (a hole, taking no disk) between them
// and up to `size`.
void WriteSparse(const fs::path& path, const std::vector<std::pair<off_t, std::string>>& parts,
                 off_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  for (const auto& [offset, bytes] : parts) {
    // Writing beyond the present end leaves a hole before the bytes.
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  }
  // Sets the exact length, adding a last hole where no part reaches that far. A size smaller than
  // the end of the last part would cut it off, so callers add the length of its text: the 9 bytes
  // of "\r\nthird\r\n" give 10 GB + 9.
  ASSERT_EQ(::ftruncate(fd, size), 0);
  ::close(fd);
}

TEST_F(FilesTest, AHugeSparseFileIsReadAsItsZerosWithoutReadingThemOneByOne) {
  // Zero bytes are ordinary characters of a line and blanks before an integer: a hole of 10 GB
  // is passed over, not read (a read that went through it would reach the front end's limit of
  // calls below, which a few parts of text do not).
  constexpr off_t kGiga = off_t{1} << 30;
  const BusyFrontEnd frontEnd(10000);
  struct Case {
    const char* what;
    std::vector<std::pair<off_t, std::string>> parts;
    off_t size;
    std::vector<std::string> lines;  // read with ReadLine(72), in order
  };
  // The zeros belong to the line they stand in: "second" and 66 of them fill the 72 characters
  // asked for, and the rest is skipped up to the CR after the hole. In the last case the mark at 5
  // GB ends the text, so "b" is never read; its literal is split because b is a hex digit.
  const std::vector<Case> cases = {
      {"nothing but a hole", {}, 10 * kGiga, {std::string(72, '\0'), "", ""}},
      {"a line, a hole in the next line, a line after it",
       {{0, "first\r\nsecond"}, {10 * kGiga, "\r\nthird\r\n"}},
       10 * kGiga + 9,
       {"first", "second" + std::string(66, '\0'), "third", ""}},
      {"a hole that ends the text",
       {{0, "only\r\n"}},
       10 * kGiga,
       {"only", std::string(72, '\0'), ""}},
      {"an end of text after the hole",
       {{0, "a\r\n"},
        {5 * kGiga,
         "\x1A"
         "b\r\n"}},
       10 * kGiga,
       {"a", std::string(72, '\0'), ""}},
  };
  for (const Case& c : cases) {
    WriteSparse(folder_.Path() / "TORVA.HLP", c.parts, c.size);
    pc::OpenForReading(file_, "TORVA.HLP");
    for (const std::string& line : c.lines) EXPECT_EQ(pc::ReadLine(file_, 72), line) << c.what;
    EXPECT_TRUE(pc::AtEndOfText(file_)) << c.what;
    pc::CloseFile(file_);
  }
  // The screen number after 10 GB of zeros, which count as blanks; and none at all.
  WriteSparse(folder_.Path() / "ScreenNo.TXT", {{10 * kGiga, " 3\r\n"}}, 10 * kGiga + 4);
  pc::OpenForReading(file_, "ScreenNo.TXT");
  // The zeros are passed over like the blank before the 3, so the number is found at the far end
  // of the file.
  EXPECT_EQ(pc::ReadInteger(file_), 3);
  pc::CloseFile(file_);
  WriteSparse(folder_.Path() / "ScreenNo.TXT", {}, 10 * kGiga);
  pc::OpenForReading(file_, "ScreenNo.TXT");
  EXPECT_EQ(pc::ReadInteger(file_), 0);
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
  // The count runs over all six files read above, far below the 10000 at which this front end
  // would end the program.
  EXPECT_LT(frontEnd.Calls(), 100);
}

TEST_F(FilesTest, ALongReadLetsTheFrontEndEndTheProgramBetweenItsParts) {
  // 64 MB of text in one line, and as the run of an integer: the front end is asked as the read
  // goes on, and ends it at its third call.
  for (const bool integer : {false, true}) {
    SCOPED_TRACE(integer ? "integer" : "line");
    folder_.Write("big.txt", std::string(64 << 20, integer ? '7' : 'x') + "\r\nnext\r\n");
    // Made anew in each round, so the count starts from zero for the integer as for the line.
    BusyFrontEnd frontEnd(3);
    pc::OpenForReading(file_, "big.txt");
    try {
      if (integer) {
        pc::ReadInteger(file_);
      } else {
        pc::ReadLine(file_, 72);
      }
      ADD_FAILURE() << "the read went to its end";
    } catch (const pc::ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 143);
    }
    // Exactly three: the exception leaves the read at once, with no further call on the way out.
    EXPECT_EQ(frontEnd.Calls(), 3);
    // The exception skipped CloseFile, so the half-read file is dropped before the next round
    // opens it again.
    file_ = pc::TextFile{};
  }
}

TEST_F(FilesTest, AProgramEndedBeforeTheNewFileTakesItsNameLeavesTheOldFile) {
  // An ending signal while the file was written: the old file stays whole, no scratch file.
  folder_.Write("ScreenNo.TXT", "2");
  // Ends the program at the very first call. Neither the open nor the write may make one, or the
  // exception would escape outside EXPECT_THROW; it has to come from CloseFile.
  const BusyFrontEnd frontEnd(1);
  pc::OpenForWriting(file_, "ScreenNo.TXT");
  pc::WriteText(file_, "4");
  EXPECT_THROW(pc::CloseFile(file_), pc::ProgramEnd);
  EXPECT_EQ(folder_.Read("ScreenNo.TXT"), "2");
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"ScreenNo.TXT"}));
}

// A folder below `top` whose absolute path is longer than the system takes in one call, made
// and entered level by level; the current directory is put back and the levels removed at the
// end.
class DeepFolder {
 public:
  // The starting folder is kept as an open descriptor, so fchdir can return to it whatever its
  // path is.
  explicit DeepFolder(const fs::path& top) : back_(::open(".", O_RDONLY | O_DIRECTORY)) {
    EXPECT_GE(back_, 0);
    EXPECT_EQ(::chdir(top.c_str()), 0);
    absolute_ = top.string();
    // Each level adds a slash and 200 letters. From a top path of 40 characters, 24 levels give
    // 4864 and the 25th gives 5065, which ends the loop. That is beyond Linux's limit of 4096 for
    // one path, while each name stays below the limit of 255.
    while (absolute_.size() <= 5000) {
      EXPECT_EQ(::mkdir(kLevel.c_str(), 0700), 0);
      EXPECT_EQ(::chdir(kLevel.c_str()), 0);
      absolute_ += "/" + kLevel;
      ++levels_;
    }
  }
  // Relies on the current directory still being the deepest level. Its files go first, since rmdir
  // takes only empty folders; then each step goes up one level and removes the one just left, so
  // no call needs the long path.
  ~DeepFolder() {
    for (const auto& entry : fs::directory_iterator(".")) ::unlink(entry.path().c_str());
    for (int i = 0; i < levels_; ++i) {
      [[maybe_unused]] const int up = ::chdir("..");
      ::rmdir(kLevel.c_str());
    }
    [[maybe_unused]] const int back = ::fchdir(back_);
    ::close(back_);
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;

  const std::string& Absolute() const { return absolute_; }

 private:
  inline static const std::string kLevel = std::string(200, 'd');
  int back_;
  int levels_ = 0;
  std::string absolute_;
};

TEST_F(FilesTest, AWorkingFolderOfAnyPathLengthWorks) {
  const DeepFolder deep(folder_.Path());
  // The names below are to be found in the process's current directory, which DeepFolder has just
  // entered; the listing of "." further down checks this.
  pc::SetWorkingDirectory({});
  // The test means something only where the absolute path cannot be opened.
  const int byPath = ::open((deep.Absolute() + "/x").c_str(), O_RDONLY | O_CREAT, 0600);
  ASSERT_LT(byPath, 0) << "the folder's path is not too long here";
  ASSERT_EQ(errno, ENAMETOOLONG);

  // The first round creates the file and the second replaces it, so both ways are tried in the
  // deep folder.
  for (const char* value : {"3", "4"}) {
    pc::OpenForWriting(file_, "ScreenNo.TXT");
    pc::WriteText(file_, value);
    pc::CloseFile(file_);
    pc::OpenForReading(file_, "SCREENNO.TXT");
    EXPECT_EQ(pc::ReadInteger(file_), value[0] - '0');
    pc::CloseFile(file_);
  }
  pc::OpenForWriting(file_, "ScreenNo.TXT");
  pc::WriteText(file_, "0");
  pc::CloseFile(file_);
  EXPECT_EQ(pc::IoResult(), 0);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"ScreenNo.TXT"}));

  // The tutor there finds its files: the screen number, and the help page's text.
  for (const auto& entry : fs::directory_iterator(fs::path(TORVA_SOURCE_DIR) / "data")) {
    // The target is a relative path because the absolute one would be too long. copy_file throws
    // if the target exists, so the data folder must not hold a file stored as ScreenNo.TXT.
    if (entry.is_regular_file()) fs::copy_file(entry.path(), "./" / entry.path().filename());
  }
  pc::OpenForWriting(file_, "ScreenNo.TXT");
  pc::WriteText(file_, "4");
  pc::CloseFile(file_);
  tutor::ResetTutorState();
  machine_.FrontEnd().AddKeys(testing_support::Keys("F1"));
  const testing_support::RunResult result = machine_.Run([] { tutor::RunTorva(); });
  // The run is meant to end for want of keys after F1; any other ending fails here and prints what
  // the program wrote.
  EXPECT_TRUE(result.keysExhausted) << pc::TakeStandardOutput();
  EXPECT_EQ(tutor::ScreenNumber, 4);
  // The words of the help page prove that its file was opened and read; the check below makes sure
  // the screen has no message of a missing one.
  EXPECT_TRUE(testing_support::FindText("question gives, pick an equation"))
      << testing_support::ScreenDump();
  EXPECT_FALSE(testing_support::FindText("NOT PRESENT")) << testing_support::ScreenDump();
}

}  // namespace
