// The file-fault table: every file the programs read, and every file they write, damaged in each
// way a disk can damage it, through a whole run of the program on the headless PC. Each case
// must end as the program's rules say: the missing-file notice, the run time's report, or the
// file's text shown as read; never a crash, a hang, or a half-written file left as if whole.
//
// The tests run as root in CI, so permissions alone prove little: an unreadable file is a link
// to /proc/self/mem (reading its first page fails for every user), a full disk is the file-size
// limit of `ulimit -f` (writes fail with EFBIG, SIGXFSZ ignored as the terminal programs do), a
// read-only file has no write permission bit (which is how the file layer judges it, as root
// too), and the file layer's seam fails the rest.
//
// Whatever is put in place of a file, nothing waits on it: a case that blocked would be ended by
// the alarm each case sets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "setup/setup_program.h"
#include "support/harness.h"
#include "tutor/driver/problem_loop.h"
#include "tutor/ui/screen_config.h"
#include "windows/window_stack.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FindText;
using testing_support::HeadlessPc;
using testing_support::Keys;
using testing_support::RowBytes;
using testing_support::ScratchFolder;
using testing_support::ScreenDump;

// What is put in a file's place.
enum class Damage {
  kMissing,
  kDirectory,
  kUnreadable,    // a link to /proc/self/mem
  kEndless,       // a link to /dev/zero: NUL bytes without end
  kFifo,          // a named pipe with no writer
  kStalledFifo,   // a named pipe whose writer never writes
  kTerminal,      // a link to /dev/tty, which would read the keys as the file's text
  kSocket,        // a listening socket of the local domain
  kDanglingLink,  // a link to nothing
  kLinkToFile,    // a link to a regular file elsewhere, holding "3\r\nlinked text\r\n"
  kReadFault,     // the file layer's seam fails the read
  kContents,      // the bytes of the case
};

// Ends of pipes and sockets that a case holds open while it runs, and the alarm that ends a
// case that waits on them.
class HeldOpen {
 public:
  static void Hold(int fd) { Ends().emplace_back(fd); }
  static void Guard() { ::alarm(60); }
  static void Release() {
    ::alarm(0);
    Ends().clear();
  }

 private:
  static std::vector<pc::FileHandle>& Ends() {
    static std::vector<pc::FileHandle> ends;
    return ends;
  }
};

void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  HeldOpen::Hold(fd);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.string().size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
}

struct Placed {
  Damage damage = Damage::kContents;
  std::string bytes;
};

Placed Bytes(std::string bytes) {
  return {Damage::kContents, std::move(bytes)};
}
Placed Put(Damage damage) {
  return {damage, {}};
}

void Place(const ScratchFolder& folder, const std::string& name, const Placed& placed) {
  const fs::path path = folder.Path() / name;
  fs::remove_all(path);
  HeldOpen::Guard();
  switch (placed.damage) {
    case Damage::kMissing:
    case Damage::kReadFault:
      if (placed.damage == Damage::kReadFault) folder.Write(name, "3\r\nreadable text\r\n");
      break;
    case Damage::kDirectory:
      fs::create_directory(path);
      break;
    case Damage::kUnreadable:
      fs::create_symlink("/proc/self/mem", path);
      break;
    case Damage::kEndless:
      fs::create_symlink("/dev/zero", path);
      break;
    case Damage::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      break;
    case Damage::kStalledFifo: {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      const int writer = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(writer, 0);
      HeldOpen::Hold(writer);
      break;
    }
    case Damage::kTerminal:
      fs::create_symlink("/dev/tty", path);
      break;
    case Damage::kSocket:
      MakeSocket(path);
      break;
    case Damage::kDanglingLink:
      fs::create_symlink(folder.Path() / "nothing-here", path);
      break;
    case Damage::kLinkToFile:
      fs::create_directories(folder.Path() / "elsewhere");
      folder.Write("elsewhere/target", "3\r\nlinked text\r\n");
      fs::create_symlink(folder.Path() / "elsewhere" / "target", path);
      break;
    case Damage::kContents:
      folder.Write(name, placed.bytes);
      break;
  }
}

// A report of the run time: "Runtime error N at PLACE." on standard output, exit code N.
void ExpectRunTimeReport(const testing_support::RunResult& result, int number) {
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_EQ(result.exitCode, number);
  const std::string out = pc::TakeStandardOutput();
  const std::string prefix = "Runtime error " + std::to_string(number) + " at ";
  EXPECT_EQ(out.rfind(prefix, 0), 0u) << out;
  EXPECT_TRUE(out.size() > prefix.size() + 2 && out.ends_with(".\n")) << out;
}

const std::string kLongLine(100000, 'x');
std::string TenThousandCharacterLines() {
  return std::string(10000, 'a') + "\r\n" + std::string(10000, 'b') + "\r\n";
}

// ---------------------------------------------------------------------------------------------
// "ScreenNo.TXT", read by the tutor at the start of every problem.

struct ConfigCase {
  const char* name;
  Placed placed;
  enum class End { kValue, kNotice, kReport } end;
  int value;  // the screen number, or the report's error number
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.name;
}

class ScreenConfigFaultTest : public ::testing::TestWithParam<ConfigCase> {
 protected:
  void TearDown() override { HeldOpen::Release(); }
  ScratchFolder folder_;
  HeadlessPc pc_;
};

TEST_P(ScreenConfigFaultTest, EndsAsTheRulesSay) {
  const ConfigCase& c = GetParam();
  folder_.CopyReferenceFiles();
  Place(folder_, "ScreenNo.TXT", c.placed);
  if (c.placed.damage == Damage::kReadFault) {
    pc::InjectFileFault("ScreenNo.TXT", pc::FileOperation::kRead, pc::kDiskReadError);
  }
  tutor::ResetTutorState();
  tutor::ScreenNumber = -99;
  const auto result = pc_.Run([] { tutor::RunTorva(); });
  switch (c.end) {
    case ConfigCase::End::kValue:
      // The problem goes on to the introduction, which waits for keys the test has not given.
      EXPECT_TRUE(result.keysExhausted) << pc::TakeStandardOutput() << ScreenDump();
      EXPECT_EQ(tutor::ScreenNumber, c.value);
      EXPECT_EQ(windows::OpenWindowCount(), 1);
      break;
    case ConfigCase::End::kNotice:
      ASSERT_TRUE(result.ended);
      EXPECT_EQ(result.exitCode, 0);
      EXPECT_TRUE(FindText("'ScreenNo.TXT'  NOT PRESENT!!")) << ScreenDump();
      EXPECT_EQ(pc::TakeStandardOutput(), "");
      break;
    case ConfigCase::End::kReport:
      ExpectRunTimeReport(result, c.value);
      break;
  }
}

using End = ConfigCase::End;
INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenConfigFaultTest,
    ::testing::Values(
        ConfigCase{"Missing", Put(Damage::kMissing), End::kNotice, 0},
        ConfigCase{"Directory", Put(Damage::kDirectory), End::kNotice, 0},
        ConfigCase{"Unreadable", Put(Damage::kUnreadable), End::kReport, pc::kDiskReadError},
        ConfigCase{"ReadFault", Put(Damage::kReadFault), End::kReport, pc::kDiskReadError},
        // Only a regular file is read: anything else is as good as missing, and is never
        // waited on.
        ConfigCase{"EndlessDevice", Put(Damage::kEndless), End::kNotice, 0},
        ConfigCase{"FifoWithoutWriter", Put(Damage::kFifo), End::kNotice, 0},
        ConfigCase{"FifoWithAStalledWriter", Put(Damage::kStalledFifo), End::kNotice, 0},
        ConfigCase{"LinkToTheTerminal", Put(Damage::kTerminal), End::kNotice, 0},
        ConfigCase{"Socket", Put(Damage::kSocket), End::kNotice, 0},
        ConfigCase{"DanglingLink", Put(Damage::kDanglingLink), End::kNotice, 0},
        ConfigCase{"LinkToARegularFile", Put(Damage::kLinkToFile), End::kValue, 3},
        ConfigCase{"Empty", Bytes(""), End::kValue, 0},
        ConfigCase{"OnlyEndOfText", Bytes("\x1A"), End::kValue, 0},
        ConfigCase{"DigitAfterEndOfText",
                   Bytes("\x1A"
                         "3"),
                   End::kValue, 0},
        ConfigCase{"LongLineOfLetters", Bytes(kLongLine), End::kReport, pc::kInvalidNumericFormat},
        ConfigCase{"DigitThenALongLine", Bytes("3 " + std::string(99998, 'x')), End::kValue, 3},
        ConfigCase{"HundredThousandDigits", Bytes(std::string(99999, '0') + "4"), End::kValue, 4},
        // Nothing limits how far the number may lie in the file.
        ConfigCase{"FiveMiBOfBlanksThenADigit", Bytes(std::string(5 << 20, ' ') + "4"), End::kValue,
                   4},
        ConfigCase{"FiveMiBOfBlanksThenALetter", Bytes(std::string(5 << 20, '\n') + "x"),
                   End::kReport, pc::kInvalidNumericFormat},
        ConfigCase{"LinesOfBlanksThenADigit",
                   Bytes(std::string(10000, ' ') + "\r\n" + std::string(10000, ' ') + "\r\n4"),
                   End::kValue, 4},
        ConfigCase{"LineOfTenThousandDigits", Bytes(std::string(10000, '7')), End::kReport,
                   pc::kInvalidNumericFormat},
        ConfigCase{"CrWithoutLf", Bytes("\r\r2\r5"), End::kValue, 2},
        ConfigCase{"LfWithoutCr", Bytes("\n\n5\n4"), End::kValue, 5},
        ConfigCase{"NulAndEscapeBeforeTheDigit", Bytes(std::string("\0\x1B", 2) + "3\x1B[0m"),
                   End::kValue, 3},
        ConfigCase{"EscapeSequenceAsTheNumber", Bytes("\x1B[2J"), End::kReport,
                   pc::kInvalidNumericFormat},
        ConfigCase{"LargestValue", Bytes("32767"), End::kValue, 32767},
        ConfigCase{"SmallestValue", Bytes("-32768"), End::kValue, -32768},
        ConfigCase{"JustAboveTheRange", Bytes("32768"), End::kReport, pc::kInvalidNumericFormat},
        ConfigCase{"JustBelowTheRange", Bytes("-32769"), End::kReport, pc::kInvalidNumericFormat},
        ConfigCase{"FarAboveTheRange", Bytes("99999999999999999999"), End::kReport,
                   pc::kInvalidNumericFormat}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------------------------------------
// The reference files, read by their pages (called up from the introduction) and by the plan of
// action.

struct ReferenceFile {
  const char* name;
  const char* displayName;
  const char* opener;  // the keys from the introduction's wait to the page
  int pageKeys;        // the keys the page reads when its file is shown
  int firstRow;        // of the first line on the screen
  int column;
  std::size_t shown;  // characters of a line checked: 72, or 70 where the window's edge is
};

const ReferenceFile kReferenceFiles[] = {
    {"TORVA.HLP", "Torva.HLP", "F1", 1, 7, 5, 72},
    {"TORVA.DEF", "Torva.DEF", "F3", 1, 7, 5, 72},
    {"TORVA.DER", "Torva.DER", "F4", 7, 6, 5, 72},
    {"TORVA.EQN", "Torva.EQN", "Space", 1, 8, 8, 70},
};

struct PageCase {
  const char* name;
  Placed placed;
  enum class End { kShown, kNotice, kReport } end;
  std::vector<std::string> lines;  // the first lines shown
};

void PrintTo(const ReferenceFile& f, std::ostream* os) {
  *os << f.name;
}
void PrintTo(const PageCase& c, std::ostream* os) {
  *os << c.name;
}

class ReferenceFileFaultTest
    : public ::testing::TestWithParam<std::tuple<ReferenceFile, PageCase>> {
 protected:
  void TearDown() override { HeldOpen::Release(); }
  ScratchFolder folder_;
  HeadlessPc pc_;
};

TEST_P(ReferenceFileFaultTest, EndsAsTheRulesSay) {
  const auto& [file, c] = GetParam();
  folder_.CopyReferenceFiles();
  folder_.Write("ScreenNo.TXT", "0");
  Place(folder_, file.name, c.placed);
  if (c.placed.damage == Damage::kReadFault) {
    pc::InjectFileFault(file.name, pc::FileOperation::kRead, pc::kDiskReadError);
  }
  tutor::ResetTutorState();
  // The notice, and the page without its file, take one key.
  const int pageKeys = c.end == PageCase::End::kShown ? file.pageKeys : 1;
  std::string keys = file.opener;
  for (int i = 0; i < pageKeys; ++i) keys += " Space";
  std::optional<std::string> page;
  std::vector<std::string> rows;
  pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey || page ||
        pc_.FrontEnd().KeysLeft() != static_cast<std::size_t>(pageKeys)) {
      return;
    }
    page = ScreenDump();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const int row = file.firstRow + static_cast<int>(i);
      rows.push_back(RowBytes(row, file.column, file.column + static_cast<int>(file.shown) - 1));
    }
  };
  pc_.FrontEnd().AddKeys(Keys(keys));
  const auto result = pc_.Run([] { tutor::RunTorva(); });

  if (c.end == PageCase::End::kReport) {
    ExpectRunTimeReport(result, pc::kDiskReadError);
    return;
  }
  // The page was shown and closed; the introduction waits again for keys not given, or, after
  // the plan of action, the menu of the unknown in its window.
  ASSERT_TRUE(result.keysExhausted) << pc::TakeStandardOutput() << ScreenDump();
  const bool planGoesOn = std::string(file.name) == "TORVA.EQN" && c.end == PageCase::End::kShown;
  EXPECT_EQ(windows::OpenWindowCount(), planGoesOn ? 2 : 1);
  ASSERT_TRUE(page.has_value());
  const std::string notice = std::string("'") + file.displayName + "'  NOT PRESENT!!";
  if (c.end == PageCase::End::kNotice) {
    EXPECT_NE(page->find(notice), std::string::npos) << *page;
    return;
  }
  EXPECT_EQ(page->find("NOT PRESENT"), std::string::npos) << *page;
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    std::string expected = c.lines[i].substr(0, std::min(c.lines[i].size(), file.shown));
    expected.resize(file.shown, ' ');
    EXPECT_EQ(rows[i], expected) << "line " << i + 1 << *page;
  }
}

const std::string kBlank;
using PageEnd = PageCase::End;
INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceFileFaultTest,
    ::testing::Combine(
        ::testing::ValuesIn(kReferenceFiles),
        ::testing::Values(
            PageCase{"Missing", Put(Damage::kMissing), PageEnd::kNotice, {}},
            PageCase{"Directory", Put(Damage::kDirectory), PageEnd::kNotice, {}},
            PageCase{"Unreadable", Put(Damage::kUnreadable), PageEnd::kReport, {}},
            PageCase{"ReadFault", Put(Damage::kReadFault), PageEnd::kReport, {}},
            PageCase{"EndlessDevice", Put(Damage::kEndless), PageEnd::kNotice, {}},
            PageCase{"FifoWithoutWriter", Put(Damage::kFifo), PageEnd::kNotice, {}},
            PageCase{"FifoWithAStalledWriter", Put(Damage::kStalledFifo), PageEnd::kNotice, {}},
            PageCase{"LinkToTheTerminal", Put(Damage::kTerminal), PageEnd::kNotice, {}},
            PageCase{"Socket", Put(Damage::kSocket), PageEnd::kNotice, {}},
            PageCase{"DanglingLink", Put(Damage::kDanglingLink), PageEnd::kNotice, {}},
            PageCase{"LinkToARegularFile",
                     Put(Damage::kLinkToFile),
                     PageEnd::kShown,
                     {"3", "linked text", kBlank}},
            PageCase{"Empty", Bytes(""), PageEnd::kShown, {kBlank, kBlank}},
            PageCase{"OnlyEndOfText", Bytes("\x1A"), PageEnd::kShown, {kBlank, kBlank}},
            PageCase{
                "TextAfterEndOfText", Bytes("ab\x1A\r\ncd\r\n"), PageEnd::kShown, {"ab", kBlank}},
            PageCase{"LongLineWithoutCr",
                     Bytes(kLongLine),
                     PageEnd::kShown,
                     {std::string(72, 'x'), kBlank}},
            PageCase{"TenThousandCharacterLines",
                     Bytes(TenThousandCharacterLines()),
                     PageEnd::kShown,
                     {std::string(72, 'a'), std::string(72, 'b'), kBlank}},
            PageCase{"CrWithoutLf",
                     Bytes("one\rtwo\r\rfour"),
                     PageEnd::kShown,
                     {"one", "two", kBlank, "four"}},
            PageCase{"LfWithoutCr", Bytes("one\ntwo\n"), PageEnd::kShown, {"one\ntwo\n", kBlank}},
            PageCase{"NulAndEscapeBytesShownAsGlyphs",
                     Bytes(std::string("\0\x1B[2J\x1B]0;title\x07\r\n\x1B[31m", 22)),
                     PageEnd::kShown,
                     {std::string("\0\x1B[2J\x1B]0;title\x07", 15), "\x1B[31m"}})),
    [](const auto& param_info) {
      return std::string(std::get<0>(param_info.param).name).substr(6) + "_" +
             std::get<1>(param_info.param).name;
    });

// ---------------------------------------------------------------------------------------------
// "SMALL.FNT", read by setup for its graphics menu. A font it cannot use leaves the menu in a
// text window; the answer is recorded either way.

struct FontCase {
  const char* name;
  std::function<void(const ScratchFolder&)> place;
  bool usable;
};

std::string RealFont() {
  std::ifstream in(fs::path(TORVA_SOURCE_DIR) / "data" / "SMALL.FNT", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string text, char from, const std::string& to) {
  std::string out;
  for (const char c : text) {
    if (c == from) {
      out += to;
    } else {
      out += c;
    }
  }
  return out;
}

auto FontBytes(std::string bytes) {
  return [bytes](const ScratchFolder& f) { f.Write("SMALL.FNT", bytes); };
}
auto FontDamage(Damage damage) {
  return [damage](const ScratchFolder& f) { Place(f, "SMALL.FNT", Put(damage)); };
}

void PrintTo(const FontCase& c, std::ostream* os) {
  *os << c.name;
}

class FontFileFaultTest : public ::testing::TestWithParam<FontCase> {
 protected:
  void TearDown() override { HeldOpen::Release(); }
  ScratchFolder folder_;
  HeadlessPc pc_;
};

TEST_P(FontFileFaultTest, SetupStillRecordsTheAnswer) {
  folder_.Write("ScreenNo.TXT", "0");
  GetParam().place(folder_);
  pc_.FrontEnd().SetAdapter(pc::Adapter::kVga);
  pc_.FrontEnd().AddKeys(Keys("Y 3"));
  std::optional<bool> graphicalMenu;
  std::optional<std::string> screen;
  pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& e) {
    if (e.kind == frontend::HeadlessFrontEnd::Event::Kind::kKey && pc_.FrontEnd().KeysLeft() == 1) {
      graphicalMenu = pc::Graphics().graphicsMode;
      screen = ScreenDump();
    }
  };
  const auto result = pc_.Run([] { setup::RunSetup(); });
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(pc::TakeStandardOutput(), "");
  EXPECT_EQ(folder_.Read("ScreenNo.TXT"), "3");
  ASSERT_TRUE(graphicalMenu.has_value());
  EXPECT_EQ(*graphicalMenu, GetParam().usable);
  if (!GetParam().usable) {
    EXPECT_NE(screen->find("1. Hercules Screen"), std::string::npos) << *screen;
  }
  EXPECT_FALSE(pc::Graphics().graphicsMode);
  EXPECT_EQ(windows::OpenWindowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontFileFaultTest,
    ::testing::Values(
        FontCase{"Whole", FontBytes(RealFont()), true},
        FontCase{"WholeWithCrLf", FontBytes(Replaced(RealFont(), '\n', "\r\n")), true},
        FontCase{"Missing", FontDamage(Damage::kMissing), false},
        FontCase{"Directory", FontDamage(Damage::kDirectory), false},
        FontCase{"Unreadable", FontDamage(Damage::kUnreadable), false},
        FontCase{"EndlessDevice", FontDamage(Damage::kEndless), false},
        FontCase{"Fifo", FontDamage(Damage::kFifo), false},
        FontCase{"FifoWithAStalledWriter", FontDamage(Damage::kStalledFifo), false},
        FontCase{"LinkToTheTerminal", FontDamage(Damage::kTerminal), false},
        FontCase{"Empty", FontBytes(""), false},
        FontCase{"OnlyEndOfText", FontBytes("\x1A"), false},
        FontCase{"CutInHalf", FontBytes(RealFont().substr(0, RealFont().size() / 2)), false},
        FontCase{"LongLineWithoutCr", FontBytes(kLongLine), false},
        FontCase{"TenThousandCharacterLines", FontBytes(TenThousandCharacterLines()), false},
        FontCase{"CrWithoutLf", FontBytes(Replaced(RealFont(), '\n', "\r")), false},
        FontCase{"NulAndEscapeBytes",
                 FontBytes(Replaced(RealFont(), ' ', std::string("\0\x1B", 2))), false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---------------------------------------------------------------------------------------------
// The files written: "Temp.dat" by the tutor's graphs prompt, "ScreenNo.TXT" by setup.

enum class WriteFault {
  kCreate,
  kWrite,
  kClose,
  kDirectory,
  kFullDisk,        // the file-size limit at 0: every write fails with EFBIG
  kFifo,            // a named pipe with no reader
  kStalledFifo,     // a named pipe whose reader never reads
  kSocket,          // a listening socket of the local domain
  kReadOnlyFile,    // an old file with no write permission bit
  kReadOnlyFolder,  // no old file, a folder with no write permission bit
};

// The file-size limit of `ulimit -f 0` for the rest of a case, with SIGXFSZ ignored as the
// terminal programs ignore it, so that writes fail instead of ending the process.
class FullDisk {
 public:
  static void Start() {
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    Saved() = limit;
    ::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  static void End() {
    if (!Saved()) return;
    ::setrlimit(RLIMIT_FSIZE, &*Saved());
    ::signal(SIGXFSZ, SIG_DFL);
    Saved().reset();
  }

 private:
  static std::optional<rlimit>& Saved() {
    static std::optional<rlimit> saved;
    return saved;
  }
};

struct WriteCase {
  const char* name;
  WriteFault fault;
  int error;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

const std::string kOldContents = "old contents\r\n";

// Puts the fault in place of `name`, over an old file where the fault leaves one to keep.
void PlaceWriteFault(const ScratchFolder& folder, const std::string& name, const WriteCase& c) {
  const fs::path path = folder.Path() / name;
  switch (c.fault) {
    case WriteFault::kDirectory:
      fs::create_directory(path);
      return;
    case WriteFault::kFullDisk:
      folder.Write(name, kOldContents);
      FullDisk::Start();
      return;
    case WriteFault::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      HeldOpen::Guard();
      return;
    case WriteFault::kStalledFifo: {
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
      const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(reader, 0);
      HeldOpen::Hold(reader);
      HeldOpen::Guard();
      return;
    }
    case WriteFault::kSocket:
      MakeSocket(path);
      return;
    case WriteFault::kReadOnlyFile:
      folder.Write(name, kOldContents);
      fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      return;
    case WriteFault::kReadOnlyFolder:
      fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
      return;
    case WriteFault::kCreate:
      pc::InjectFileFault(name, pc::FileOperation::kOpen, c.error);
      break;
    case WriteFault::kWrite:
      pc::InjectFileFault(name, pc::FileOperation::kWrite, c.error);
      break;
    case WriteFault::kClose:
      pc::InjectFileFault(name, pc::FileOperation::kClose, c.error);
      break;
  }
  folder.Write(name, kOldContents);
}

// Nothing half-written is left as if whole: the old file, the directory or the link stands.
void ExpectNothingHalfWritten(const ScratchFolder& folder, const std::string& name,
                              const WriteCase& c) {
  const fs::path path = folder.Path() / name;
  switch (c.fault) {
    case WriteFault::kDirectory:
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(path)));
      break;
    case WriteFault::kFifo:
    case WriteFault::kStalledFifo:
      EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path)));
      break;
    case WriteFault::kSocket:
      EXPECT_TRUE(fs::is_socket(fs::symlink_status(path)));
      break;
    case WriteFault::kReadOnlyFolder:
      EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
      break;
    default:
      EXPECT_EQ(folder.Read(name), kOldContents);
      break;
  }
  // No temporary file of the replacement is left beside it.
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    EXPECT_NE(entry.path().filename().string().rfind("." + name + ".", 0), 0u) << entry.path();
  }
}

const WriteCase kWriteCases[] = {
    {"CreateFails", WriteFault::kCreate, pc::kAccessDenied},
    {"WriteFails", WriteFault::kWrite, pc::kDiskWriteError},
    {"CloseFails", WriteFault::kClose, pc::kDiskWriteError},
    {"DirectoryInItsPlace", WriteFault::kDirectory, pc::kAccessDenied},
    {"FullDisk", WriteFault::kFullDisk, pc::kDiskWriteError},
    {"FifoInItsPlace", WriteFault::kFifo, pc::kAccessDenied},
    {"FifoWithAStalledReaderInItsPlace", WriteFault::kStalledFifo, pc::kAccessDenied},
    {"SocketInItsPlace", WriteFault::kSocket, pc::kAccessDenied},
    {"ReadOnlyFile", WriteFault::kReadOnlyFile, pc::kAccessDenied},
    {"ReadOnlyFolder", WriteFault::kReadOnlyFolder, pc::kAccessDenied},
};

// Puts everything a write case changed back.
void EndWriteCase(const ScratchFolder& folder) {
  FullDisk::End();
  HeldOpen::Release();
  fs::permissions(folder.Path(), fs::perms::owner_all);
}

class GraphDataFaultTest : public ::testing::TestWithParam<WriteCase> {
 protected:
  void TearDown() override { EndWriteCase(folder_); }
  ScratchFolder folder_;
  HeadlessPc pc_;
};

// Unknown A, fixed display with two decimals, U = 0, V = 10, T = 5; equation 3; the pad left at
// once and the answer 2: the graphs prompt comes next.
constexpr const char* kToGraphsPrompt =
    R"(Space Space Enter N 2 Y "0" Enter Y "10" Enter N Y "5" Enter N Down Down Enter Esc "2" Enter)";

TEST_P(GraphDataFaultTest, StopsWithTheReportAndLeavesNothingHalfWritten) {
  folder_.CopyReferenceFiles();
  folder_.Write("ScreenNo.TXT", "4");
  PlaceWriteFault(folder_, "Temp.dat", GetParam());
  tutor::ResetTutorState();
  pc_.FrontEnd().AddKeys(Keys(kToGraphsPrompt));
  const auto result = pc_.Run([] { tutor::RunTorva(); });
  ExpectRunTimeReport(result, GetParam().error);
  EXPECT_FALSE(FindText("Do you want graphs")) << ScreenDump();
  ExpectNothingHalfWritten(folder_, "Temp.dat", GetParam());
}

TEST_F(GraphDataFaultTest, WithoutAFaultThePromptComesAndTheFileIsWhole) {
  folder_.CopyReferenceFiles();
  folder_.Write("ScreenNo.TXT", "4");
  folder_.Write("Temp.dat", kOldContents);
  tutor::ResetTutorState();
  pc_.FrontEnd().AddKeys(Keys(kToGraphsPrompt));
  const auto result = pc_.Run([] { tutor::RunTorva(); });
  EXPECT_TRUE(result.keysExhausted) << pc::TakeStandardOutput() << ScreenDump();
  EXPECT_TRUE(FindText("Do you want graphs of your results? (Y/N) [ ]")) << ScreenDump();
  const auto written = folder_.Read("Temp.dat");
  ASSERT_TRUE(written.has_value());
  EXPECT_EQ(written->size(), 95u);
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphDataFaultTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

class SetupWriteFaultTest : public ::testing::TestWithParam<std::tuple<WriteCase, const char*>> {
 protected:
  void TearDown() override { EndWriteCase(folder_); }
  ScratchFolder folder_;
  HeadlessPc pc_;
};

// The first write (after the question) and the second (after the menu) each fail the same way.
TEST_P(SetupWriteFaultTest, StopsWithTheReportAndLeavesNothingHalfWritten) {
  const auto& [c, keys] = GetParam();
  const bool secondWrite = std::string(keys) == "Y 4";
  folder_.Write("SMALL.FNT", RealFont());
  pc_.FrontEnd().SetAdapter(pc::Adapter::kVga);
  pc_.FrontEnd().AddKeys(Keys(keys));
  int writes = 0;
  if (secondWrite) {
    // The fault comes with the menu's key, after the first write has gone through.
    pc_.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event&) {
      if (pc_.FrontEnd().KeysLeft() == 1 && writes++ == 0) {
        EXPECT_EQ(folder_.Read("ScreenNo.TXT"), "1");
        fs::remove(folder_.Path() / "ScreenNo.TXT");
        PlaceWriteFault(folder_, "ScreenNo.TXT", c);
      }
    };
  } else {
    PlaceWriteFault(folder_, "ScreenNo.TXT", c);
  }
  const auto result = pc_.Run([] { setup::RunSetup(); });
  ExpectRunTimeReport(result, c.error);
  ExpectNothingHalfWritten(folder_, "ScreenNo.TXT", c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetupWriteFaultTest,
    ::testing::Combine(::testing::ValuesIn(kWriteCases), ::testing::Values("N", "Y 4")),
    [](const auto& param_info) {
      return std::string(std::get<0>(param_info.param).name) +
             (std::string(std::get<1>(param_info.param)) == "N" ? "_FirstWrite" : "_SecondWrite");
    });

// ---------------------------------------------------------------------------------------------
// A symbolic link in the place of a file written, under any case of its name: the link is
// replaced by the file, and what it points to is never written.

struct LinkCase {
  const char* name;
  bool upperCase;  // the link's name stored in capitals
  enum class Target { kStudentsFile, kFullDevice, kNothing } target;
};

void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class ProgramWritesOverALinkTest : public ::testing::TestWithParam<std::tuple<LinkCase, bool>> {
 protected:
  ScratchFolder folder_;
  HeadlessPc pc_;
};

TEST_P(ProgramWritesOverALinkTest, TheLinkIsReplacedAndItsTargetLeftAlone) {
  const auto& [c, tutorWrites] = GetParam();
  const fs::path victim = folder_.Path() / "elsewhere" / "notes.txt";
  fs::create_directories(victim.parent_path());
  folder_.Write("elsewhere/notes.txt", "the student's notes");
  const fs::path target = c.target == LinkCase::Target::kStudentsFile ? victim
                          : c.target == LinkCase::Target::kFullDevice
                              ? fs::path("/dev/full")
                              : folder_.Path() / "elsewhere" / "nothing";
  if (c.target == LinkCase::Target::kFullDevice && !fs::exists(target)) {
    GTEST_SKIP() << "no /dev/full here";
  }
  const std::string linkName = tutorWrites ? (c.upperCase ? "TEMP.DAT" : "Temp.dat")
                                           : (c.upperCase ? "SCREENNO.TXT" : "ScreenNo.TXT");
  fs::create_symlink(target, folder_.Path() / linkName);
  std::size_t size = 0;
  if (tutorWrites) {
    folder_.CopyReferenceFiles();
    folder_.Write("ScreenNo.TXT", "4");
    tutor::ResetTutorState();
    pc_.FrontEnd().AddKeys(Keys(kToGraphsPrompt));
    const auto result = pc_.Run([] { tutor::RunTorva(); });
    EXPECT_TRUE(result.keysExhausted) << pc::TakeStandardOutput() << ScreenDump();
    EXPECT_TRUE(FindText("Do you want graphs of your results? (Y/N) [ ]")) << ScreenDump();
    size = 95;
  } else {
    folder_.Write("SMALL.FNT", RealFont());
    pc_.FrontEnd().SetAdapter(pc::Adapter::kVga);
    pc_.FrontEnd().AddKeys(Keys("Y 3"));
    const auto result = pc_.Run([] { setup::RunSetup(); });
    EXPECT_TRUE(result.ended && result.exitCode == 0) << pc::TakeStandardOutput();
    size = 1;
  }
  const fs::path written = folder_.Path() / linkName;
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written))) << "the link is still there";
  EXPECT_EQ(fs::file_size(written), size);
  EXPECT_EQ(folder_.Read("elsewhere/notes.txt"), "the student's notes");
  if (c.target == LinkCase::Target::kNothing) {
    EXPECT_FALSE(fs::exists(folder_.Path() / "elsewhere" / "nothing"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramWritesOverALinkTest,
    ::testing::Combine(
        ::testing::Values(LinkCase{"ToTheStudentsFile", false, LinkCase::Target::kStudentsFile},
                          LinkCase{"InCapitalsToTheStudentsFile", true,
                                   LinkCase::Target::kStudentsFile},
                          LinkCase{"ToAFullDevice", false, LinkCase::Target::kFullDevice},
                          LinkCase{"ToNothing", true, LinkCase::Target::kNothing}),
        ::testing::Bool()),
    [](const auto& param_info) {
      return std::string(std::get<1>(param_info.param) ? "TempDat_" : "ScreenNo_") +
             std::get<0>(param_info.param).name;
    });

}  // namespace
