// Lines appended to a record file, and whole files read with the reason when they cannot be:
// what may stand at the name (links to one's own and to another user's files, pipes, folders,
// read-only files and folders), old records of any size or damage kept byte for byte, a full
// disk, a lock another program holds, and 16 processes appending at once.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/runtime.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using pc::FileProblem;
using testing_support::ScratchFolder;
using namespace std::string_literals;

constexpr const char* kHeader = "date,question";

// The bytes at `path` as they are (links not followed), or a description of what is there.
std::string Bytes(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "<nothing>";
  if (S_ISLNK(info.st_mode)) return "<link to " + fs::read_symlink(path).string() + ">";
  if (S_ISDIR(info.st_mode)) return "<folder>";
  if (S_ISFIFO(info.st_mode)) return "<pipe>";
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every entry of a folder with its bytes, so that a test sees all that changed.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(folder)) {
    out[entry.path().filename().string()] = Bytes(entry.path());
  }
  return out;
}

// A user id that no account of the machine has: the second user of the tests run as root.
constexpr uid_t kOtherUser = 47113;

// Runs `action` in a child process as kOtherUser; true when it succeeded there.
bool AsOtherUser(const std::function<bool()>& action) {
  const pid_t child = ::fork();
  if (child == 0) {
    const gid_t group = kOtherUser;
    const bool ok = ::setgroups(0, nullptr) == 0 && ::setresgid(group, group, group) == 0 &&
                    ::setresuid(kOtherUser, kOtherUser, kOtherUser) == 0 &&
                    ::geteuid() == kOtherUser && action();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void WriteFile(const fs::path& path, const std::string& bytes, mode_t mode = 0644) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  ::chmod(path.c_str(), mode);
}

// A front end that counts the calls made while the files layer waits or reads, and runs `action`
// at each (it may end the program there, as a signal would).
class CountingFrontEnd : public frontend::HeadlessFrontEnd {
 public:
  explicit CountingFrontEnd(std::function<void(long)> action = {})
      : action_(std::move(action)),
        previous_(pc::HasFrontEnd() ? &pc::CurrentFrontEnd() : nullptr) {
    pc::AttachFrontEnd(this);
  }
  ~CountingFrontEnd() override { pc::AttachFrontEnd(previous_); }
  CountingFrontEnd(const CountingFrontEnd&) = delete;
  CountingFrontEnd& operator=(const CountingFrontEnd&) = delete;

  void Busy() override {
    ++calls_;
    if (action_) action_(calls_);
  }
  long Calls() const { return calls_; }

 private:
  std::function<void(long)> action_;
  long calls_ = 0;
  pc::FrontEnd* previous_;
};

TEST(AppendLine, MakesTheRecordWithItsHeaderThenAddsWholeLines) {
  const ScratchFolder folder;
  const mode_t old = ::umask(022);
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "first", kHeader), FileProblem::kNone);
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "second", kHeader), FileProblem::kNone);
  ::umask(old);
  EXPECT_EQ(Bytes(folder.Path() / "PRACTICE.CSV"), "date,question\r\nfirst\r\nsecond\r\n");
  struct stat info {};
  ASSERT_EQ(::stat((folder.Path() / "PRACTICE.CSV").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644U);
  // An empty record gets the header too; a record of another case is the one added to.
  WriteFile(folder.Path() / "PRACTICE.CSV", "");
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "third", kHeader), FileProblem::kNone);
  fs::rename(folder.Path() / "PRACTICE.CSV", folder.Path() / "practice.csv");
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "fourth", kHeader), FileProblem::kNone);
  EXPECT_EQ(Contents(folder.Path()),
            (std::map<std::string, std::string>{
                {"practice.csv", "date,question\r\nthird\r\nfourth\r\n"}}));
}

// What may stand at the record's name, each with what the append must leave behind: never a
// byte through a link, never a wait on a pipe, the old record's bytes kept whatever they are.
TEST(AppendLine, WhatStandsAtTheNameIsRefusedOrKeptAsItIs) {
  struct Case {
    const char* what;
    bool needsRoot;  // made by the second user
    // Makes what stands at `record` in the shared `folder`, beside the student's `own` folder.
    std::function<void(const fs::path& record, const fs::path& folder, const fs::path& own)> make;
    FileProblem problem;
    // The record's bytes after the append (for kNone), or "" when they stay as they were.
    std::function<std::string(const std::string& before)> after;
  };
  const std::string big(2 << 20, 'x');
  const std::vector<Case> cases = {
      {"a link to the student's own private file",
       false,
       [](const fs::path& record, const fs::path&, const fs::path& own) {
         WriteFile(own / "diary.txt", "private words\r\n", 0600);
         fs::create_symlink(own / "diary.txt", record);
       },
       FileProblem::kLink,
       {}},
      {"another user's link to the student's private file, in a shared folder",
       true,
       [](const fs::path& record, const fs::path&, const fs::path& own) {
         WriteFile(own / "diary.txt", "private words\r\n", 0600);
         EXPECT_TRUE(AsOtherUser(
             [&] { return ::symlink((own / "diary.txt").c_str(), record.c_str()) == 0; }));
       },
       FileProblem::kLink,
       {}},
      {"another user's link to their own file",
       true,
       [](const fs::path& record, const fs::path& folder, const fs::path&) {
         EXPECT_TRUE(AsOtherUser([&] {
           const int fd = ::open((folder / "theirs").c_str(), O_WRONLY | O_CREAT, 0666);
           return fd >= 0 && ::write(fd, "theirs\r\n", 8) == 8 && ::close(fd) == 0 &&
                  ::chmod((folder / "theirs").c_str(), 0666) == 0 &&
                  ::symlink((folder / "theirs").c_str(), record.c_str()) == 0;
         }));
       },
       FileProblem::kLink,
       {}},
      {"a link to nothing",
       false,
       [](const fs::path& record, const fs::path& folder, const fs::path&) {
         fs::create_symlink(folder / "made-through-the-link", record);
       },
       FileProblem::kLink,
       {}},
      {"a named pipe",
       false,
       [](const fs::path& record, const fs::path&, const fs::path&) {
         ASSERT_EQ(::mkfifo(record.c_str(), 0666), 0);
       },
       FileProblem::kPipe,
       {}},
      {"a folder",
       false,
       [](const fs::path& record, const fs::path&, const fs::path&) {
         fs::create_directory(record);
       },
       FileProblem::kFolder,
       {}},
      {"a read-only record",
       false,
       [](const fs::path& record, const fs::path&, const fs::path&) {
         WriteFile(record, "date,question\r\nold\r\n", 0444);
       },
       FileProblem::kReadOnly,
       {}},
      {"a record of 2 MiB", false,
       [&big](const fs::path& record, const fs::path&, const fs::path&) {
         WriteFile(record, "date,question\r\n" + big + "\r\n");
       },
       FileProblem::kNone, [](const std::string& before) { return before + "new\r\n"; }},
      {"a damaged record: bytes of any kind, its last line cut", false,
       [](const fs::path& record, const fs::path&, const fs::path&) {
         WriteFile(record, "\xFF\x00garbage,\"open quote\r\nhalf a li"s);
       },
       FileProblem::kNone, [](const std::string& before) { return before + "\r\nnew\r\n"; }},
      {"a record whose last line ends with CR alone", false,
       [](const fs::path& record, const fs::path&, const fs::path&) {
         WriteFile(record, "date,question\r\nold\r");
       },
       FileProblem::kNone, [](const std::string& before) { return before + "\nnew\r\n"; }},
      {"another user's record the student may write", true,
       [](const fs::path& record, const fs::path&, const fs::path&) {
         EXPECT_TRUE(AsOtherUser([&] {
           const int fd = ::open(record.c_str(), O_WRONLY | O_CREAT, 0666);
           return fd >= 0 && ::write(fd, "theirs\r\n", 8) == 8 && ::close(fd) == 0 &&
                  ::chmod(record.c_str(), 0666) == 0;
         }));
       },
       FileProblem::kNone, [](const std::string& before) { return before + "new\r\n"; }},
  };
  for (const Case& c : cases) {
    if (c.needsRoot && ::geteuid() != 0) {
      std::cout << "skipped (the second user can be made only by root): " << c.what << "\n";
      continue;
    }
    // A shared folder every user may write in, as a class's folder or /tmp; the student's own
    // private folder.
    const ScratchFolder own;
    const ScratchFolder shared;
    ::chmod(shared.Path().c_str(), 01777);
    ::chmod(own.Path().c_str(), 0711);
    const fs::path record = shared.Path() / "PRACTICE.CSV";
    c.make(record, shared.Path(), own.Path());
    pc::SetWorkingDirectory(shared.Path());
    const auto ownBefore = Contents(own.Path());
    const auto sharedBefore = Contents(shared.Path());
    const std::string before = Bytes(record);
    EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "new", kHeader), c.problem) << c.what;
    if (c.problem == FileProblem::kNone) {
      EXPECT_EQ(Bytes(record), c.after(before)) << c.what;
    } else {
      EXPECT_EQ(Contents(shared.Path()), sharedBefore) << c.what;
    }
    EXPECT_EQ(Contents(own.Path()), ownBefore) << c.what;
    EXPECT_FALSE(fs::exists(shared.Path() / "made-through-the-link")) << c.what;
  }
}

TEST(AppendLine, ANewRecordInAReadOnlyFolderIsRefused) {
  const ScratchFolder folder;
  ::chmod(folder.Path().c_str(), 0555);
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "new", kHeader), FileProblem::kFolderReadOnly);
  ::chmod(folder.Path().c_str(), 0755);
  EXPECT_TRUE(Contents(folder.Path()).empty());
  // A record there already is added to in place.
  WriteFile(folder.Path() / "PRACTICE.CSV", "date,question\r\n");
  ::chmod(folder.Path().c_str(), 0555);
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "new", kHeader), FileProblem::kNone);
  ::chmod(folder.Path().c_str(), 0755);
  EXPECT_EQ(Bytes(folder.Path() / "PRACTICE.CSV"), "date,question\r\nnew\r\n");
}

// A full disk takes part of the line or none of it: the record is cut back to what it was.
TEST(AppendLine, AFullDiskLeavesTheRecordAsItWas) {
  const ScratchFolder folder;
  const std::string old = "date,question\r\nold line\r\n";
  for (const rlim_t room : {rlim_t{0}, rlim_t{3}}) {
    WriteFile(folder.Path() / "PRACTICE.CSV", old);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit full = saved;
    full.rlim_cur = old.size() + room;
    const auto previous = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    const FileProblem problem =
        pc::AppendLine("PRACTICE.CSV", "a line too long for the disk", kHeader);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, previous);
    EXPECT_EQ(problem, FileProblem::kDiskError) << room;
    EXPECT_EQ(Bytes(folder.Path() / "PRACTICE.CSV"), old) << room;
  }
  // A fault of the seam fails it before anything is written.
  pc::InjectFileFault("practice.csv", pc::FileOperation::kWrite, pc::kDiskWriteError);
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "new", kHeader), FileProblem::kDiskError);
  pc::ClearFileFaults();
  EXPECT_EQ(Bytes(folder.Path() / "PRACTICE.CSV"), old);
}

// Another program's lock on the record: the append waits for it, asking the front end meanwhile
// (which may end the program, leaving the record as it was), and gives up after a few seconds.
TEST(AppendLine, ALockHeldElsewhereIsWaitedForABoundedTime) {
  const ScratchFolder folder;
  const fs::path record = folder.Path() / "PRACTICE.CSV";
  WriteFile(record, "date,question\r\n");
  // A lock of another open file: another program's, as far as the lock is concerned.
  const auto lockRecord = [&record] {
    const int fd = ::open(record.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
    return fd;
  };
  int held = lockRecord();
  {
    // Released while the append waits: the line goes in after it.
    const CountingFrontEnd frontEnd([&held](long calls) {
      if (calls == 3) {
        ::close(held);
        held = -1;
      }
    });
    EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "after the wait", kHeader), FileProblem::kNone);
    EXPECT_GE(frontEnd.Calls(), 3);
  }
  EXPECT_EQ(Bytes(record), "date,question\r\nafter the wait\r\n");
  held = lockRecord();
  {
    // The program ended while it waits.
    const CountingFrontEnd frontEnd([](long calls) {
      if (calls == 2) throw pc::ProgramEnd{143};
    });
    EXPECT_THROW(pc::AppendLine("PRACTICE.CSV", "never", kHeader), pc::ProgramEnd);
  }
  // Held for longer than the append waits.
  EXPECT_EQ(pc::AppendLine("PRACTICE.CSV", "never", kHeader), FileProblem::kBusy);
  ::close(held);
  EXPECT_EQ(Bytes(record), "date,question\r\nafter the wait\r\n");
}

// Sixteen programs finishing their questions at one moment in one folder: every line whole, each
// once, one header at the top.
TEST(AppendLine, SixteenProcessesAppendingAtOnceKeepEveryLineWhole) {
  const ScratchFolder folder;
  constexpr int kProcesses = 16;
  constexpr int kLines = 40;
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(start[1]);
      char go = 0;
      bool ok = ::read(start[0], &go, 1) == 0;  // all start when the pipe closes
      for (int i = 0; i < kLines; ++i) {
        const std::string line = "process " + std::to_string(p) + " line " + std::to_string(i) +
                                 "," + std::string(200, static_cast<char>('a' + p));
        ok = pc::AppendLine("PRACTICE.CSV", line, kHeader) == FileProblem::kNone && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(start[0]);
  ::close(start[1]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream in(Bytes(folder.Path() / "PRACTICE.CSV"));
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, std::string(kHeader) + "\r");
  std::set<std::string> seen;
  int count = 0;
  while (std::getline(in, line)) {
    ++count;
    seen.insert(line);
  }
  std::set<std::string> expected;
  for (int p = 0; p < kProcesses; ++p) {
    for (int i = 0; i < kLines; ++i) {
      expected.insert("process " + std::to_string(p) + " line " + std::to_string(i) + "," +
                      std::string(200, static_cast<char>('a' + p)) + "\r");
    }
  }
  EXPECT_EQ(count, kProcesses * kLines);
  EXPECT_EQ(seen, expected);
}

// A whole file read, or what stands at its name said instead, nothing opened that is not a
// regular file and nothing waited on.
TEST(ReadWholeFile, NamesWhatStandsAtTheNameInsteadOfAFile) {
  const ScratchFolder folder;
  const fs::path at = folder.Path() / "TORVA.PRQ";
  struct Case {
    const char* what;
    std::function<void()> make;
    FileProblem problem;
    bool throughLink;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, FileProblem::kMissing, false},
      {"a folder", [&at] { fs::create_directory(at); }, FileProblem::kFolder, false},
      {"a named pipe", [&at] { ASSERT_EQ(::mkfifo(at.c_str(), 0666), 0); }, FileProblem::kPipe,
       false},
      {"a link to /dev/zero", [&at] { fs::create_symlink("/dev/zero", at); }, FileProblem::kDevice,
       true},
      {"a link to a folder", [&at] { fs::create_directory_symlink("/", at); }, FileProblem::kFolder,
       true},
      {"a link to nothing", [&at] { fs::create_symlink("nowhere", at); }, FileProblem::kBrokenLink,
       true},
      {"a link in a loop", [&at] { fs::create_symlink("TORVA.PRQ", at); }, FileProblem::kBrokenLink,
       true},
      {"a socket",
       [&at] {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       FileProblem::kSocket, false},
      {"a file one byte over the limit", [&at] { WriteFile(at, std::string(1001, 'x')); },
       FileProblem::kTooLarge, false},
  };
  for (const Case& c : cases) {
    fs::remove_all(at);
    if (at.native().size() >= sizeof(sockaddr_un::sun_path) && c.problem == FileProblem::kSocket)
      continue;
    c.make();
    const pc::WholeFile read = pc::ReadWholeFile(at, 1000);
    EXPECT_EQ(read.problem, c.problem) << c.what;
    EXPECT_EQ(read.throughLink, c.throughLink) << c.what;
    EXPECT_EQ(read.bytes, "") << c.what;
  }
  // At the limit, NUL bytes and all, through a link.
  fs::remove_all(at);
  const std::string bytes = std::string(999, 'x') + '\0';
  WriteFile(folder.Path() / "bank", bytes);
  fs::create_symlink("bank", at);
  const pc::WholeFile read = pc::ReadWholeFile(at, 1000);
  EXPECT_EQ(read.problem, FileProblem::kNone);
  EXPECT_EQ(read.bytes, bytes);
  EXPECT_TRUE(read.throughLink);
}

TEST(ReadWholeFile, AFileThisUserMayNotReadIsSaidSo) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "the second user can be made only by root";
  }
  const ScratchFolder folder;
  ::chmod(folder.Path().c_str(), 0755);
  WriteFile(folder.Path() / "TORVA.PRQ", "QUESTION a\r\n", 0600);
  EXPECT_TRUE(AsOtherUser([&folder] {
    return pc::ReadWholeFile(folder.Path() / "TORVA.PRQ", 1000).problem == FileProblem::kDenied;
  }));
}

TEST(ReadWholeFile, ALongReadAsksTheFrontEndBetweenItsParts) {
  const ScratchFolder folder;
  WriteFile(folder.Path() / "TORVA.PRQ", std::string(1 << 20, 'x'));
  const CountingFrontEnd frontEnd([](long calls) {
    if (calls == 4) throw pc::ProgramEnd{130};
  });
  EXPECT_THROW(pc::ReadWholeFile(folder.Path() / "TORVA.PRQ", 1 << 20), pc::ProgramEnd);
  EXPECT_EQ(frontEnd.Calls(), 4);
}

TEST(DescribeFileProblem, SaysWhatStandsThere) {
  EXPECT_EQ(pc::DescribeFileProblem("TORVA.PRQ", FileProblem::kPipe),
            "TORVA.PRQ is a named pipe, not a file");
  EXPECT_EQ(pc::DescribeFileProblem("TORVA.PRQ", FileProblem::kDevice, true),
            "TORVA.PRQ is a link to a device, not to a file");
  EXPECT_EQ(pc::DescribeFileProblem("PRACTICE.CSV", FileProblem::kLink),
            "PRACTICE.CSV is a link, not a file");
  EXPECT_EQ(pc::DescribeFileProblem("TORVA.PRQ", FileProblem::kBrokenLink, true),
            "TORVA.PRQ is a link to nothing");
}

}  // namespace
