// torva --summary: the files a teacher names read whole, and the summary of
// tutor/core/practice_summary.h written out. No working folder, no terminal, no tutor.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher.h"
#include "tutor/core/practice_summary.h"

namespace launcher {

namespace {

// The most of one record read: a school's years of work.
constexpr std::size_t kRecordLimit = std::size_t{64} << 20;

// The bytes of `path` ("-": standard input) into `bytes`: a file (through links), or a pipe read
// to its end, at most kRecordLimit. False with `error` saying why not.
bool ReadRecordFile(const std::string& path, std::string* bytes, std::string* error) {
  const bool standardInput = path == "-";
  const int fd =
      standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    *error = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    *error = "a folder, not a file";
    ok = false;
  } else if ((S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) && !standardInput) {
    *error = "a device, not a file";
    ok = false;
  }
  bytes->clear();
  char part[1 << 16];
  while (ok) {
    const ssize_t got = ::read(fd, part, sizeof part);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = std::strerror(errno);
      ok = false;
    } else if (got == 0) {
      break;
    } else if (bytes->size() + static_cast<std::size_t>(got) > kRecordLimit) {
      *error = "over " + std::to_string(kRecordLimit >> 20) + " MiB, more than a record holds";
      ok = false;
    } else {
      bytes->append(part, static_cast<std::size_t>(got));
    }
  }
  if (!standardInput) ::close(fd);
  return ok;
}

}  // namespace

int RunSummary(const std::vector<std::string>& files, bool csv) {
  std::vector<tutor::practice::RecordText> records;
  bool allRead = true;
  for (const std::string& file : files) {
    std::string bytes;
    std::string error;
    if (!ReadRecordFile(file, &bytes, &error)) {
      std::fprintf(stderr, "torva: %s: %s\n", Printable(file).c_str(), error.c_str());
      allRead = false;
      continue;
    }
    records.push_back({file == "-" ? "standard input" : Printable(file), std::move(bytes)});
  }
  const tutor::practice::Summary summary = tutor::practice::Summarize(records);
  for (const std::string& message : tutor::practice::PassedOverMessages(summary)) {
    std::fprintf(stderr, "torva: %s\n", message.c_str());
  }
  const std::string text =
      csv ? tutor::practice::SummaryCsv(summary) : tutor::practice::SummaryTable(summary);
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fprintf(stderr, "torva: write error: %s\n", std::strerror(errno));
    return 1;
  }
  return allRead ? 0 : 1;
}

}  // namespace launcher
