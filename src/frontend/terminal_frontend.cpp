#include "frontend/terminal_frontend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>
#include <wchar.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "frontend/terminal_art.h"
#include "frontend/terminal_colours.h"
#include "frontend/terminal_keys.h"
#include "frontend/terminal_signals.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace pc {
namespace {

constexpr int kEscDelayMs = 25;
constexpr int kProbeTimeoutMs = 300;
constexpr auto kToneRunGap = std::chrono::milliseconds(150);
constexpr int kKittyImageId = 1;
constexpr int kMaxSixelSide = 1000;  // xterm's default limit of a sixel image
// Reads that find the terminal readable yet deliver nothing, in a row, before it counts as gone.
constexpr int kMaxEmptyReads = 3;

bool open_instance = false;
SCREEN* the_screen = nullptr;

// A string capability of the current terminal, as term.h names it (cursor_address and the
// like: read straight from the description, where looking a name up with tigetstr builds a
// table first), or "" when the terminal has none.
std::string Capability(const char* value) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string Parameterised(const char* value, int parameter) {
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  const char* result = tiparm(value, parameter);
  return result != nullptr ? result : std::string();
}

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

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Terminals that show an unknown APC string, or use APC for something else (GNU screen and tmux
// set the window title from it): the kitty query is not sent there.
bool MayAskKitty(const std::string& term) {
  if (std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr) return false;
  for (const char* prefix : {"linux", "screen", "tmux", "vt", "dumb", "cons", "ansi"}) {
    if (StartsWith(term, prefix)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::Open(std::string* error) {
  std::string ignored;
  std::string& message = error != nullptr ? *error : ignored;
  if (open_instance) {
    message = "The terminal is already in use by this program.";
    return nullptr;
  }
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    message = "This program needs a terminal: its standard input and output must be a terminal.";
    return nullptr;
  }
  const char* term_env = std::getenv("TERM");
  const std::string term = term_env != nullptr ? term_env : "";
  if (term.empty()) {
    message = "The terminal type is not known: TERM is not set.";
    return nullptr;
  }

  std::setlocale(LC_CTYPE, "");
  const bool ascii = std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0;
  const bool colour = !term::ColourRefused(std::getenv("NO_COLOR"));
  // Where COLORTERM says 24-bit colour and the description is indexed, its direct-colour
  // variant, when the system has one.
  std::string description = term;
  if (colour && term::ColourTermIsDirect(std::getenv("COLORTERM"))) {
    for (const std::string& name : term::DirectVariants(term)) {
      if (DescriptionExists(name)) {
        description = name;
        break;
      }
    }
  }

  termios shell_modes;
  if (tcgetattr(STDIN_FILENO, &shell_modes) != 0) {
    message = "The terminal's modes cannot be read.";
    return nullptr;
  }
  term::InstallSignalHandlers();

  std::unique_ptr<TerminalFrontEnd> fe(
      new TerminalFrontEnd(ascii, MayAskKitty(term), shell_modes, colour, description));
  if (!fe->Start(&message)) {
    term::RemoveSignalHandlers();
    if (std::string why = TerminalTypeProblem(term); !why.empty()) message = why;
    return nullptr;
  }
  return fe;
}

TerminalFrontEnd::TerminalFrontEnd(bool ascii, bool ask_kitty, termios shell_modes, bool colour,
                                   std::string description)
    : ascii_(ascii),
      askKitty_(ask_kitty),
      colour_(colour),
      description_(std::move(description)),
      shellModes_(shell_modes) {}

bool TerminalFrontEnd::Start(std::string* error) {
  // The terminal's description is read once, here; Open reads it again only to tell what is
  // wrong with it when this fails.
  the_screen = newterm(description_.c_str(), stdout, stdin);
  if (the_screen == nullptr) {
    *error = "The terminal cannot be set up.";
    return false;
  }
  set_term(the_screen);
  if (Capability(cursor_address).empty()) {
    // Such a terminal has nothing for newterm to send: only the modes it set are undone.
    delscreen(the_screen);
    the_screen = nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
    *error = "The terminal cannot be set up.";
    return false;
  }
  open_ = true;
  open_instance = true;

  // Until the screen has been ended and resumed once, ncurses (6.4) sends its output at every
  // cursor movement, some eighty writes for a full screen, as it does for programs that use only
  // terminfo. One end and resume now, before anything is drawn or set, makes every screen go out
  // in one piece: far fewer writes, and fewer packets over a remote link.
  endwin();
  wrefresh(stdscr);

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  // Flow control off (Ctrl+S and Ctrl+Q are keys), Enter arrives as CR.
  termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();

  if (colour_ && has_colors()) {
    start_color();
    plan_ = term::PlanPairs(COLORS, COLOR_PAIRS);
    plan_.direct = term::DescriptionIsDirect(COLORS, false);
    // A terminal that can redefine its colours shows its 16 as the VGA palette while the
    // program runs. ncurses gives the terminal its own back (orig_colors) whenever it ends or
    // suspends the screen, and defines them again when it resumes; the emergency restore does
    // so after a fatal signal.
    redefinePalette_ = !plan_.direct && plan_.depth == term::ColourDepth::kSixteen &&
                       can_change_color() && !Capability(orig_colors).empty();
    DefinePalette();
  }
  glyphs_ =
      term::MakeGlyphTable(ascii_, [](char32_t ch) { return wcwidth(static_cast<wchar_t>(ch)); });
  braille_ = !ascii_ && wcwidth(static_cast<wchar_t>(0x2801)) == 1;
  painter_ = std::make_unique<term::ScreenPainter>(plan_, glyphs_);

  char* term_name = termname();
  const auto sequences = term::ExtraKeySequences(term_name != nullptr ? term_name : "");
  for (const auto& s : sequences.additions) {
    if (key_defined(s.sequence.c_str()) == 0) define_key(s.sequence.c_str(), s.keyCode);
  }
  for (const auto& s : sequences.overrides) define_key(s.sequence.c_str(), s.keyCode);
  for (const auto& s : term::ReplySequences()) {
    if (key_defined(s.sequence.c_str()) == 0) define_key(s.sequence.c_str(), s.keyCode);
  }

  sgr_.reset = Capability(exit_attribute_mode);
  sgr_.bold = Capability(enter_bold_mode);
  sgr_.blink = Capability(enter_blink_mode);
  sgr_.reverse = Capability(enter_reverse_mode);
  if (plan_.depth != term::ColourDepth::kNone) {
    const int colours = plan_.depth == term::ColourDepth::kSixteen ? 16 : 8;
    for (int c = 0; c < colours; ++c) {
      sgr_.foreground[static_cast<std::size_t>(c)] = Parameterised(set_a_foreground, c);
      sgr_.background[static_cast<std::size_t>(c)] = Parameterised(set_a_background, c);
    }
  }

  SetEmergencyRestore();
  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit([] { term::EmergencyRestore(); });
    exit_hook = true;
  }

  getmaxyx(stdscr, lines_, columns_);
  Resize();

  // The pixel probe's queries go out now, with echo off; the replies are taken in once the first
  // screen is out (FinishProbe), before ncurses reads any input, so that they never reach the
  // program as keys and start-up does not wait for the terminal's round trip.
  WriteRaw(term::ProbeQueries(askKitty_));
  probePending_ = true;
  return true;
}

void TerminalFrontEnd::DefinePalette() {
  if (!redefinePalette_) return;
  for (int dos = 0; dos < 16; ++dos) {
    const int rgb = term::VgaRgb(dos);
    // ncurses takes each component as 0 to 1000, and descriptions turn it back into 0 to 255
    // rounding down: rounding up here makes the terminal get the component itself.
    const auto scale = [](int component) {
      return static_cast<short>((component * 1000 + 254) / 255);
    };
    init_color(static_cast<short>(term::kDosToAnsi[static_cast<std::size_t>(dos)]),
               scale((rgb >> 16) & 0xFF), scale((rgb >> 8) & 0xFF), scale(rgb & 0xFF));
  }
}

void TerminalFrontEnd::SetEmergencyRestore() {
  std::string restore = sgr_.reset + Capability(cursor_normal) + Capability(keypad_local);
  if (redefinePalette_) restore += Capability(orig_colors);
  if (pixels_.protocol == term::PixelProtocol::kKitty) restore += term::KittyDeleteAll();
  restore += Capability(exit_ca_mode);
  term::SetEmergencyRestore(STDOUT_FILENO, restore, STDIN_FILENO, shellModes_);
}

void TerminalFrontEnd::FinishProbe() {
  if (!probePending_) return;
  probePending_ = false;
  term::ProbeReplies replies = term::ReadProbeReplies(STDIN_FILENO, kProbeTimeoutMs);
  pixels_ = term::SupportFrom(replies);
  // Only a terminal that shows sixels is asked for their area: elsewhere the query is unknown.
  winsize size{};
  if (replies.da1 && pixels_.protocol == term::PixelProtocol::kSixel && pixels_.cellWidth == 0 &&
      ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) {
    WriteRaw(term::SixelAreaQuery());
    const term::ProbeReplies area = term::ReadProbeReplies(STDIN_FILENO, kProbeTimeoutMs);
    replies.sixelAreaWidth = area.sixelAreaWidth;
    replies.sixelAreaHeight = area.sixelAreaHeight;
    pixels_ = term::SupportFrom(replies, size.ws_col, size.ws_row);
  }
  if (pixels_.protocol == term::PixelProtocol::kKitty) SetEmergencyRestore();
}

TerminalFrontEnd::~TerminalFrontEnd() {
  Close();
}

void TerminalFrontEnd::Close() {
  if (!open_) return;
  FinishProbe();  // replies left unread would reach the shell as typed input
  open_ = false;
  RemoveImage();
  wrefresh(stdscr);
  endwin();
  std::string out;
  // Without an alternate screen the last frame is still there: start again from the top.
  if (Capability(exit_ca_mode).empty()) out += Capability(clear_screen);
  // The last screen stays in the terminal's normal screen when the program ended by itself (a
  // notice it ended on stays readable); after Ctrl+C or a signal the shell's screen comes back
  // as it was, as after any full-screen program.
  if (term::PendingTermination() == 0) {
    out += term::RenderFinalScreen(VideoBytes(), plan_, glyphs_, sgr_);
  }
  WriteRaw(out);
  delscreen(the_screen);
  the_screen = nullptr;
  tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
  term::ClearEmergencyRestore();
  term::RemoveSignalHandlers();
  open_instance = false;
}

void TerminalFrontEnd::End(int sig) {
  term::FlagTermination(sig);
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

void TerminalFrontEnd::GraphicsModeChanged(bool on) {
  if (!on) RemoveImage();
  fullRepaint_ = true;
}

void TerminalFrontEnd::WaitForEvents(std::optional<Clock::time_point> deadline) {
  if (probePending_) {
    Present();  // the first screen goes out before the probe's replies are waited for
    FinishProbe();
  }
  HandleSignals();
  Present();
  int timeout = -1;
  if (deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    if (left <= 0) return;
    timeout = static_cast<int>(left) + 1;  // never wake just before the deadline
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {term::SignalWakeFd(), POLLIN, 0}};
  const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout);
  if (ready < 0) {
    if (errno == EINTR) return;
    End(SIGHUP);
  }
  if (ready == 0) return;
  if (fds[1].fd >= 0 && (fds[1].revents & POLLIN) != 0) term::DrainSignalWake();
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) End(SIGHUP);
  if ((fds[0].revents & POLLIN) != 0) ReadKeys();
  HandleSignals();
}

void TerminalFrontEnd::HandleSignals() {
  if (const int sig = term::PendingTermination()) End(sig);
  if (term::TakeSuspendSignal()) Suspend();
  if (term::TakeContinueSignal()) {
    // Continued after a stop we did not arrange (SIGSTOP): the shell may have changed the modes.
    reset_prog_mode();
    Resize();
  }
  if (term::TakeResizeSignal()) Resize();
}

void TerminalFrontEnd::ReadKeys() {
  nodelay(stdscr, TRUE);
  int got = 0;
  for (;;) {
    wint_t ch = 0;
    const int rc = wget_wch(stdscr, &ch);
    if (rc == ERR) break;
    ++got;
    if (replies_.Swallow(rc == KEY_CODE_YES, static_cast<std::uint32_t>(ch))) continue;
    const term::DosKey key = term::TranslateKey(rc == KEY_CODE_YES, static_cast<std::uint32_t>(ch));
    switch (key.action) {
      case term::KeyAction::kIgnore:
        break;
      case term::KeyAction::kDeliver:
        // Keys typed while the screen does not fit are dropped: nobody sees what they do.
        if (Fits())
          pending_.insert(pending_.end(), key.codes.begin(), key.codes.begin() + key.count);
        break;
      case term::KeyAction::kInterrupt:
        End(SIGINT);
      case term::KeyAction::kSuspend:
        Suspend();
        break;
      case term::KeyAction::kResize:
        Resize();
        break;
    }
  }
  if (got > 0) {
    emptyReads_ = 0;
    return;
  }
  // Readable yet nothing to read: the end of the input, as when the terminal has gone away.
  int available = 0;
  if (ioctl(STDIN_FILENO, FIONREAD, &available) != 0 || available == 0) {
    if (++emptyReads_ >= kMaxEmptyReads) End(SIGHUP);
  }
}

void TerminalFrontEnd::Suspend() {
  FinishProbe();  // the shell must not get the replies as typed input
  RemoveImage();
  endwin();
  term::StopProcess();
  term::TakeContinueSignal();
  term::TakeSuspendSignal();
  reset_prog_mode();
  Resize();
}

void TerminalFrontEnd::Resize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
  }
  getmaxyx(stdscr, lines_, columns_);
  painter_->SetOrigin(term::CentredOrigin(lines_, columns_));
  fullRepaint_ = true;
}

bool TerminalFrontEnd::Fits() const {
  return lines_ >= kScreenRows && columns_ >= kScreenColumns;
}

void TerminalFrontEnd::Present() {
  if (!open_) return;
  if (!Fits()) {
    PresentTooSmall();
    return;
  }
  if (showingNotice_) {
    showingNotice_ = false;
    fullRepaint_ = true;
  }
  if (Graphics().graphicsMode) {
    FinishProbe();
    PresentGraphics();
    return;
  }
  if (graphicsShown_) {
    RemoveImage();
    graphicsShown_ = false;
    fullRepaint_ = true;
  }
  PresentText();
}

void TerminalFrontEnd::PresentText() {
  const std::uint64_t generation = VideoGeneration();
  if (fullRepaint_) {
    werase(stdscr);
    clearok(curscr, TRUE);
    painter_->Invalidate();
    fullRepaint_ = false;
    shownVideo_ = ~generation;
  }
  if (generation != shownVideo_) {
    painter_->Paint(VideoBytes());
    shownVideo_ = generation;
  }
  const int column = CursorScreenColumn();
  const int row = CursorScreenRow();
  if (column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows) {
    const term::Origin origin = painter_->GetOrigin();
    curs_set(1);
    wmove(stdscr, origin.row + row - 1, origin.column + column - 1);
  } else {
    curs_set(0);
  }
  wrefresh(stdscr);
}

void TerminalFrontEnd::PresentGraphics() {
  const GraphicsState& g = Graphics();
  if (!fullRepaint_ && graphicsShown_ && g.generation == shownGraphics_) return;
  const bool fresh = fullRepaint_ || !graphicsShown_;
  fullRepaint_ = false;
  graphicsShown_ = true;
  shownGraphics_ = g.generation;
  painter_->Invalidate();
  shownVideo_ = ~VideoGeneration();
  curs_set(0);
  const std::array<Rgb, 16> palette = g.Palette();

  if (pixels_.protocol != term::PixelProtocol::kNone && g.width > 0 && g.height > 0) {
    werase(stdscr);
    if (fresh) clearok(curscr, TRUE);
    wrefresh(stdscr);
    int cell_width = pixels_.cellWidth;
    int cell_height = pixels_.cellHeight;
    winsize size{};
    if ((cell_width <= 0 || cell_height <= 0) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
        size.ws_xpixel > 0 && size.ws_ypixel > 0 && size.ws_col > 0 && size.ws_row > 0) {
      cell_width = size.ws_xpixel / size.ws_col;
      cell_height = size.ws_ypixel / size.ws_row;
    }
    const bool cells_known = cell_width > 0 && cell_height > 0;
    if (!cells_known) {
      cell_width = 10;
      cell_height = 20;
    }
    const term::IndexedImage page{g.width, g.height, g.framebuffer};
    std::string out = "\0337\033[1;1H";
    if (pixels_.protocol == term::PixelProtocol::kSixel) {
      // One row is left free below the image: a sixel reaching the last row scrolls the screen.
      out +=
          term::EncodeSixel(term::FitPageImage(page, std::min(columns_ * cell_width, kMaxSixelSide),
                                               std::min((lines_ - 1) * cell_height, kMaxSixelSide)),
                            palette);
    } else {
      // Scaled here; the terminal shows it at its own pixels unless the cells' size is a guess.
      const term::IndexedImage shown =
          term::FitPageImage(page, columns_ * cell_width, lines_ * cell_height);
      out += term::KittyDeleteAll();
      out += term::EncodeKitty(shown, palette, kKittyImageId,
                               cells_known ? 0 : std::max(1, shown.width / cell_width),
                               cells_known ? 0 : std::max(1, shown.height / cell_height));
    }
    out += "\0338";
    WriteRaw(out);
    imageShown_ = true;
    return;
  }

  const std::vector<term::ArtCell> art =
      term::RenderCharArt(g, columns_, lines_, glyphs_, braille_);
  if (fresh) clearok(curscr, TRUE);
  for (int row = 0; row < lines_; ++row) {
    for (int column = 0; column < columns_; ++column) {
      const term::ArtCell& a =
          art[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
              static_cast<std::size_t>(column)];
      const term::CellStyle style = term::ColourStyle(plan_, a.fg, a.bg, false);
      painter_->UsePair(style.pair);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.reverse) attrs |= A_REVERSE;
      const wchar_t text[2] = {style.blank ? L' ' : static_cast<wchar_t>(a.glyph), L'\0'};
      cchar_t cell;
      setcchar(&cell, text, attrs, static_cast<short>(style.pair), nullptr);
      mvwadd_wch(stdscr, row, column, &cell);
    }
  }
  wrefresh(stdscr);
}

void TerminalFrontEnd::PresentTooSmall() {
  if (showingNotice_ && !fullRepaint_) return;
  RemoveImage();
  showingNotice_ = true;
  fullRepaint_ = false;
  graphicsShown_ = false;
  painter_->Invalidate();
  werase(stdscr);
  clearok(curscr, TRUE);
  const std::string notice = "Please enlarge this window to at least 80 x 25 (it is " +
                             std::to_string(columns_) + " x " + std::to_string(lines_) + ").";
  // Word-wrapped to the window's width.
  int row = 0;
  std::string line;
  std::size_t start = 0;
  while (start < notice.size() && row < lines_) {
    std::size_t end = notice.find(' ', start);
    if (end == std::string::npos) end = notice.size();
    const std::string word = notice.substr(start, end - start);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > columns_) {
      mvwaddnstr(stdscr, row++, 0, line.c_str(), columns_);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  if (!line.empty() && row < lines_) mvwaddnstr(stdscr, row, 0, line.c_str(), columns_);
  curs_set(0);
  wrefresh(stdscr);
}

void TerminalFrontEnd::RemoveImage() {
  if (!imageShown_) return;
  imageShown_ = false;
  if (pixels_.protocol == term::PixelProtocol::kKitty) WriteRaw(term::KittyDeleteAll());
  clearok(curscr, TRUE);  // a sixel image goes when the screen is cleared
  fullRepaint_ = true;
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

}  // namespace pc
