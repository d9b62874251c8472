#include "frontend/terminal/terminal_frontend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "frontend/terminal/terminal_colours.h"
#include "frontend/terminal/terminal_frontend_detail.h"
#include "frontend/terminal/terminal_keys.h"
#include "frontend/terminal/terminal_signals.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace frontend {
using pc::kScreenColumns;
using pc::kScreenRows;
using pc::ProgramEnd;
using pc::VideoBytes;

namespace detail {

std::string Capability(const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string Parameterised(const char* value, int parameter) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  const char* result = tiparm(value, parameter);
  return result != nullptr ? result : std::string();
}

}  // namespace detail

namespace {

using frontend::detail::Capability;

constexpr auto kToneRunGap = std::chrono::milliseconds(150);
// Reads that find the terminal readable yet deliver nothing, in a row, before it counts as gone.
constexpr int kMaxEmptyReads = 3;
// How often a long read looks at the terminal for Ctrl+C and a hangup.
constexpr frontend::Millis kBusyCheckMs = 20;

// What makes terminal type `term` unusable: unknown, or unable to place the cursor; "" when
// neither.
std::string TerminalTypeProblem(const std::string& term) {
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != OK) {
    return "The terminal type \"" + term + "\" (TERM) is not known on this system.";
  }
  const bool addressable = !Capability(cursor_address).empty();
  del_curterm(cur_term);
  if (!addressable) return "The terminal type \"" + term + "\" (TERM) cannot place the cursor.";
  return {};
}

// Whether the system has a terminal description named `name`.
bool DescriptionExists(const std::string& name) {
  TERMINAL* const saved = cur_term;
  int status = 0;
  const bool found = setupterm(name.c_str(), -1, &status) == OK;
  if (found) del_curterm(cur_term);
  set_curterm(saved);
  return found;
}

}  // namespace

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(std::string* error) {
  std::string ignored;
  std::string& message = error != nullptr ? *error : ignored;
  if (frontend::detail::open_instance) {
    message = "The terminal is already in use by this program.";
    return nullptr;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    message = "This program needs a terminal: its standard input and output must be a terminal.";
    return nullptr;
  }
  const char* termEnv = std::getenv("TERM");
  const std::string term = termEnv != nullptr ? termEnv : "";
  if (term.empty()) {
    message = "The terminal type is not known: TERM is not set.";
    return nullptr;
  }

  std::setlocale(LC_CTYPE, "");
  const bool ascii = std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0;
  const bool colour = !frontend::ColourRefused(std::getenv("NO_COLOR"));
  // Where COLORTERM says 24-bit colour and the description is indexed, its direct-colour
  // variant, when the system has one.
  std::string description = term;
  if (colour && frontend::ColourTermIsDirect(std::getenv("COLORTERM"))) {
    for (const std::string& name : frontend::DirectVariants(term)) {
      if (DescriptionExists(name)) {
        description = name;
        break;
      }
    }
  }

  termios shellModes;
  if (tcgetattr(STDIN_FILENO, &shellModes) != 0) {
    message = "The terminal's modes cannot be read.";
    return nullptr;
  }
  frontend::InstallSignalHandlers();

  std::unique_ptr<TerminalFrontEnd> fe(new TerminalFrontEnd(
      ascii,
      frontend::PlanProbe(term, [](const char* name) -> const char* { return std::getenv(name); }),
      shellModes, colour, description));
  if (!fe->Start(&message)) {
    frontend::RemoveSignalHandlers();
    if (std::string why = TerminalTypeProblem(term); !why.empty()) message = why;
    return nullptr;
  }
  return fe;
}

TerminalFrontEnd::TerminalFrontEnd(bool ascii, frontend::ProbePlan probePlan, termios shellModes,
                                   bool colour, std::string description)
    : ascii_(ascii),
      probePlan_(probePlan),
      colour_(colour),
      description_(std::move(description)),
      shellModes_(shellModes) {}

frontend::Millis TerminalFrontEnd::Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

void TerminalFrontEnd::FinishProbe() {
  while (input_ != nullptr && input_->Probe().Outstanding()) {
    const frontend::Millis now = Now();
    const frontend::Millis until = std::min(*input_->Deadline(), *input_->Probe().Deadline());
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready =
        poll(&fd, 1, static_cast<int>(std::max<frontend::Millis>(until - now, 0)) + 1);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (fd.revents & POLLIN) != 0 && !ReadInput()) break;
    if (ready > 0 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
    if (interrupted_ || suspendWanted_) {
      // Past a Ctrl+C (the program ends) the keys no longer count, but the probe's answers and
      // its time still do: decoding stopped at the Ctrl+C, the probe would wait forever.
      std::vector<std::uint8_t> ignored;
      std::string queries;
      while (input_->Decode(Now(), &ignored, &queries) != frontend::KeyAction::kIgnore) {
      }
      WriteRaw(queries);
      TakeProbeResult();
    } else {
      DecodeInput();
    }
  }
  TakeProbeResult();
}

void TerminalFrontEnd::TakeProbeResult() {
  if (probeTaken_ || input_ == nullptr || input_->Probe().Outstanding()) return;
  probeTaken_ = true;
  pixels_ = input_->Probe().Result();
  if (pixels_.protocol == frontend::PixelProtocol::kKitty) SetEmergencyRestore();
  TakeTerminalPalette(input_->Probe().PaletteRestore());
  if (graphicsShown_) fullRepaint_ = true;  // the page again, now with the pixels it can have
}

TerminalFrontEnd::~TerminalFrontEnd() {
  Close();
}

void TerminalFrontEnd::Close() {
  if (!open_) return;
  FinishProbe();  // answers left unread would reach the shell as typed input
  open_ = false;
  RemoveImage();
  wrefresh(stdscr);
  WriteRaw(Capability(keypad_local));
  endwin();
  std::string out = paletteRestore_;
  // Without an alternate screen (or with one the terminal keeps off) the last frame is still
  // there: start again from the top.
  if (!frontend::AlternateScreenGivesBack(!Capability(exit_ca_mode).empty(), std::getenv("STY"),
                                          std::getenv("TMUX"))) {
    out += Capability(clear_screen);
  }
  // The last screen stays in the terminal's normal screen when the program ended by itself (a
  // notice it ended on stays readable); after Ctrl+C or a signal the shell's screen comes back
  // as it was, as after any full-screen program.
  if (frontend::PendingTermination() == 0 && !leaveConfirmed_) {
    out += frontend::RenderFinalScreen(VideoBytes(), plan_, glyphs_, sgr_);
  }
  // The window's own size back, unless it was resized since it got the one asked for.
  if (askedLines_ != 0 && lines_ == askedLines_ && columns_ == askedColumns_) {
    out += SizeBackSequence();
  }
  WriteRaw(out);
  delscreen(frontend::detail::the_screen);
  frontend::detail::the_screen = nullptr;
  tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
  frontend::ClearEmergencyRestore();
  frontend::SetPaletteRestore({});
  frontend::RemoveSignalHandlers();
  frontend::detail::open_instance = false;
}

void TerminalFrontEnd::End(int sig) {
  frontend::FlagTermination(sig);
  throw ProgramEnd{128 + sig};
}

std::uint8_t TerminalFrontEnd::WaitKey() {
  for (;;) {
    HandleSignals();
    if (Fits() && !pending_.empty()) {
      const std::uint8_t key = pending_.front();
      pending_.pop_front();
      return key;
    }
    WaitForEvents(std::nullopt);
  }
}

void TerminalFrontEnd::Sleep(int ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms);
  do {
    WaitForEvents(deadline);
  } while (Clock::now() < deadline);
  HandleSignals();
}

void TerminalFrontEnd::ToneOn(int /*hz*/) {
  if (toneOn_) return;
  toneOn_ = true;
  if (!silenceSince_ || Clock::now() - *silenceSince_ >= kToneRunGap) beep();
}

void TerminalFrontEnd::ToneOff() {
  if (!toneOn_) return;
  toneOn_ = false;
  silenceSince_ = Clock::now();
}

void TerminalFrontEnd::Busy() {
  if (const int sig = frontend::PendingTermination()) End(sig);
  const frontend::Millis now = Now();
  if (now < nextBusyCheck_) return;
  nextBusyCheck_ = now + kBusyCheckMs;
  PollInput(0);
}

void TerminalFrontEnd::GraphicsModeChanged(bool on) {
  if (!on) RemoveImage();
  fullRepaint_ = true;
}

void TerminalFrontEnd::WaitForEvents(std::optional<Clock::time_point> deadline) {
  HandleSignals();
  Present();
  // Wake for the caller's deadline, and for the input's: held bytes that become keys, a probe
  // round that runs out.
  std::optional<frontend::Millis> wake = input_->Deadline();
  if (deadline) {
    const frontend::Millis until =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline->time_since_epoch())
            .count() +
        1;  // never wake just before the deadline
    wake = wake ? std::min(*wake, until) : until;
  }
  int timeout = -1;
  if (wake) {
    const frontend::Millis left = *wake - Now();
    if (left <= 0 && deadline && Clock::now() >= *deadline) return;
    timeout = static_cast<int>(std::max<frontend::Millis>(left, 0));
  }
  PollInput(timeout);
}

void TerminalFrontEnd::PollInput(int timeoutMs) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {frontend::SignalWakeFd(), POLLIN, 0}};
  const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeoutMs);
  if (ready < 0 && errno != EINTR) End(SIGHUP);
  if (ready > 0) {
    if (fds[1].fd >= 0 && (fds[1].revents & POLLIN) != 0) frontend::DrainSignalWake();
    if ((fds[0].revents & POLLIN) != 0 && !ReadInput()) End(SIGHUP);
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) End(SIGHUP);
  }
  DecodeInput();
  HandleSignals();
}

void TerminalFrontEnd::HandleSignals() {
  if (const int sig = frontend::PendingTermination()) End(sig);
  if (interrupted_) End(SIGINT);
  if (leaveConfirmed_) throw ProgramEnd{0};
  if (suspendWanted_) {
    suspendWanted_ = false;
    Suspend();
    DecodeInput();  // what was typed after Ctrl+Z
    if (interrupted_) End(SIGINT);
  }
  if (frontend::TakeSuspendSignal()) Suspend();
  if (frontend::TakeContinueSignal()) {
    // Continued after a stop we did not arrange (SIGSTOP): the shell may have changed the modes.
    reset_prog_mode();
    WriteRaw(Capability(keypad_xmit));
    Resize();
  }
  if (frontend::TakeResizeSignal()) Resize();
}

bool TerminalFrontEnd::ReadInput() {
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) {
    emptyReads_ = 0;
    input_->Feed(std::string_view(buffer, static_cast<std::size_t>(n)), Now());
    return true;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
  // Readable yet nothing to read: the end of the input, as when the terminal has gone away.
  return n == 0 && ++emptyReads_ < kMaxEmptyReads;
}

void TerminalFrontEnd::DecodeInput() {
  while (!interrupted_ && !suspendWanted_) {
    std::vector<std::uint8_t> codes;
    std::string queries;
    const frontend::KeyAction action = input_->Decode(Now(), &codes, &queries);
    if (!queries.empty()) WriteRaw(queries);
    // Keys typed while the screen does not fit are dropped, nobody sees what they do, but for
    // those that leave.
    if (Fits()) {
      pending_.insert(pending_.end(), codes.begin(), codes.end());
    } else {
      AnswerNotice(codes);
    }
    if (action == frontend::KeyAction::kInterrupt) interrupted_ = true;
    if (action == frontend::KeyAction::kSuspend) suspendWanted_ = true;
    if (action == frontend::KeyAction::kIgnore) break;
  }
  TakeProbeResult();
}

void TerminalFrontEnd::Suspend() {
  FinishProbe();  // the shell must not get the answers as typed input
  RemoveImage();
  WriteRaw(Capability(keypad_local));
  endwin();
  WriteRaw(paletteRestore_);  // the shell's colours while it has the terminal
  frontend::StopProcess();
  frontend::TakeContinueSignal();
  frontend::TakeSuspendSignal();
  reset_prog_mode();
  WriteRaw(Capability(keypad_xmit));
  if (!paletteRestore_.empty()) DefinePalette();
  Resize();
}

void TerminalFrontEnd::Resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
  }
  getmaxyx(stdscr, lines_, columns_);
  painter_->SetOrigin(frontend::CentredOrigin(lines_, columns_));
  fullRepaint_ = true;
}

bool TerminalFrontEnd::Fits() const {
  return lines_ >= frontend::kMinimumLines && columns_ >= frontend::kMinimumColumns;
}

void TerminalFrontEnd::AnswerNotice(const std::vector<std::uint8_t>& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] == 0) {  // a key without a character: its scan code is no answer
      ++i;
      continue;
    }
    const int key = std::toupper(codes[i]);
    if (!leaveAsked_ && key == 0x1B) {
      leaveAsked_ = true;
      fullRepaint_ = true;
    } else if (leaveAsked_ && key == 'Y') {
      leaveConfirmed_ = true;
    } else if (leaveAsked_ && (key == 'N' || key == '\r')) {
      leaveAsked_ = false;
      fullRepaint_ = true;
    }
  }
}

void TerminalFrontEnd::RequestFullSize() {
  if (lines_ >= kScreenRows && columns_ >= kScreenColumns) return;
  shellLines_ = lines_;
  shellColumns_ = columns_;
  askedLines_ = std::max(lines_, kScreenRows);
  askedColumns_ = std::max(columns_, kScreenColumns);
  WriteRaw("\033[8;" + std::to_string(askedLines_) + ";" + std::to_string(askedColumns_) + "t");
  SetEmergencyRestore();
}

std::string TerminalFrontEnd::SizeBackSequence() const {
  if (askedLines_ == 0) return {};
  return "\033[8;" + std::to_string(shellLines_) + ";" + std::to_string(shellColumns_) + "t";
}

void TerminalFrontEnd::WriteRaw(const std::string& bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      poll(&out, 1, 100);
      continue;
    }
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace frontend
