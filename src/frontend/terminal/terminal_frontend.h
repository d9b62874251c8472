// The terminal front end: the emulated PC shown in a terminal through ncursesw.
//
// A program's entry point (terminal_main.cpp) opens it, runs the program on it through
// windows::RunProgram, then calls Close, which leaves the last screen visible in the terminal
// when the program ended by itself, and only then writes the program's standard output, which
// appears below that screen.
//
// What it does:
// - The 80 x 25 text screen is drawn from video memory in the middle of the terminal (at its
//   top-left corner when it is no larger), each code page 437 code as its Unicode glyph, the
//   cursor where the console's cursor stands. DOS colours are the VGA palette's exact colours
//   where the terminal takes 24-bit colour (see terminal_colours.h) or can redefine its colours
//   (its 16 are redefined while the program runs, and given back at the end, on suspend and
//   after a fatal signal: by its description's reset, or where it has none, as the terminal
//   told them when asked at the start), otherwise the terminal's own 16 colours
//   (bright foregrounds as bold on 8-colour terminals); none with NO_COLOR, as on a monochrome
//   terminal. Only changed cells are drawn. A window of 24 lines shows rows 2 to 25, one of 23
//   rows 3 to 25 (see CentredOrigin). A window smaller than 80 x 25 is asked at the start to
//   grow to that size (an xterm window operation, which terminals that cannot ignore), and given
//   its size back at the end if it still has the size asked for. A window smaller than 80 x 23
//   shows a notice asking
//   for a larger one and telling how to leave: Ctrl+C ends the program, Esc asks whether to
//   leave (Y ends it with exit code 0, leaving the shell's screen as it was; N or Enter goes
//   back to the notice); other keys are dropped until the screen fits, since nobody sees what
//   they do. A resize repaints at once.
// - Keys become DOS key codes (terminal_input.h decodes the bytes, terminal_keys.h maps them), in
//   the order typed, from the first byte on; the terminal's replies, asked for or not, whenever
//   they come, are never keys. Ctrl+C, SIGINT, SIGTERM and SIGHUP end the
//   program: WaitKey or Sleep throws pc::ProgramEnd{128 + signal} (Ctrl+C counts as SIGINT).
//   Ctrl+Z and SIGTSTP suspend it as full-screen programs are suspended. A terminal that goes
//   away (end of input, read error) ends the program as SIGHUP does. All of these also end it
//   during a long file read, which asks the front end (Busy) between its parts.
// - Sleep waits in real time; keys typed meanwhile are kept for WaitKey. A tone rings the
//   terminal bell once per run of tones: at a tone that starts after at least 150 ms of
//   silence (or the first).
// - Graphics mode: the framebuffer is shown as a sixel or kitty image where the terminal shows
//   pixels (the probe's queries go out at the start and its answers are read with the keys; a
//   graphics page waits for them at most a moment), otherwise as character art with the page's
//   texts written as characters at their places.
// - Close (or the destructor, on any other way out) gives the terminal back. When the program
//   ended by itself, the last text screen is written into the terminal's normal screen so that
//   it stays visible (a notice it ended on), and text printed afterwards appears below it; after
//   Ctrl+C or a terminating signal the normal screen comes back as it was. A fatal signal
//   restores the terminal modes before the signal takes its course.
//
// Open refuses (returning nullptr with a message) when standard input or output is not a
// terminal or TERM names no known terminal. A locale whose character set is not UTF-8 is
// served with ASCII stand-ins for the code page 437 glyphs. Only the character type of the
// locale is taken from the environment (LC_ALL, LC_CTYPE, LANG): numbers are formatted the same
// way whatever the user's locale.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/terminal/terminal_graphics.h"
#include "frontend/terminal/terminal_input.h"
#include "frontend/terminal/terminal_keys.h"
#include "frontend/terminal/terminal_screen.h"
#include "platform/frontend.h"

namespace frontend {

class TerminalFrontEnd : public pc::FrontEnd {
 public:
  // A ready front end, or nullptr with the reason in `*error`. At most one is open at a time.
  static std::unique_ptr<TerminalFrontEnd> Open(std::string* error);
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  // Gives the terminal back, leaving the last text screen visible. Idempotent.
  void Close();

  std::uint8_t WaitKey() override;
  void Sleep(int ms) override;
  void ToneOn(int hz) override;
  void ToneOff() override;
  pc::Adapter OfferedAdapter() const override { return pc::Adapter::kVga; }
  void GraphicsModeChanged(bool on) override;
  // Between the parts of a long read: signals, Ctrl+C and a terminal gone end the program
  // within a few tens of milliseconds; the keys read are kept.
  void Busy() override;

 private:
  TerminalFrontEnd(bool ascii, frontend::ProbePlan probePlan, termios shellModes, bool colour,
                   std::string description);
  // terminal_start.cpp: the terminal's modes, colours, key table and restore hooks.
  bool Start(std::string* error);
  void SetModes();
  void PlanColours();
  void ReadAttributeStrings();
  std::vector<frontend::KeySequence> TerminfoKeys() const;
  void SetEmergencyRestore();
  // Redefines the terminal's 16 colours as the VGA palette, where redefinePalette_.
  void DefinePalette();
  // Where the description cannot give the terminal its colours back: with the bytes that do
  // (from the probe's reading of them; "" when it told none), the VGA palette can be used.
  void TakeTerminalPalette(std::string restore);

  using Clock = std::chrono::steady_clock;
  static frontend::Millis Now();
  // Presents, then waits for input or a signal until `deadline` (none: no limit); keys read go
  // to pending_. Throws ProgramEnd when the program is to end.
  void WaitForEvents(std::optional<Clock::time_point> deadline);
  // Waits up to `timeoutMs` (-1: no limit) for input or a signal's wake, reads and decodes what
  // came, then handles the signals; ends the program at the end of the input.
  void PollInput(int timeoutMs);
  void HandleSignals();
  // Reads what the terminal sent; false at the end of its input.
  bool ReadInput();
  // Turns the input into keys for pending_ (and the probe's queries, sent at once); Ctrl+C and
  // Ctrl+Z are kept in interrupted_ and suspendWanted_ for HandleSignals.
  void DecodeInput();
  // Waits, reading input, until the pixel probe has its answers or gives up.
  void FinishProbe();
  void TakeProbeResult();
  void Suspend();
  void Resize();
  bool Fits() const;
  // The notice of a small window answers Esc and the question it then asks.
  void AnswerNotice(const std::vector<std::uint8_t>& codes);
  // Asks a window smaller than 80 x 25 to grow; gives it its size back at the end.
  void RequestFullSize();
  std::string SizeBackSequence() const;
  void WriteRaw(const std::string& bytes);
  [[noreturn]] void End(int sig);

  // terminal_present.cpp: the text screen, the graphics page and the notice of a small window.
  void Present();
  void PresentText();
  void PresentGraphics();
  void PresentPixelImage(const pc::GraphicsState& g, bool fresh);
  void PresentCharArt(const pc::GraphicsState& g, bool fresh);
  void PresentTooSmall();
  void RemoveImage();

  bool ascii_;
  frontend::ProbePlan probePlan_;  // what the pixel probe may ask
  bool colour_;                    // colours wanted (NO_COLOR not set)
  std::string description_;        // the terminal description opened (TERM or its direct variant)
  bool redefinePalette_ = false;
  bool readPalette_ = false;       // colours settable, not resettable: read them first
  std::string paletteRestore_;     // gives the terminal its colours back; "" where not needed
  frontend::PixelSupport pixels_;  // none until the probe's answers are in
  bool probeTaken_ = false;        // pixels_ holds the probe's result
  termios shellModes_;
  bool open_ = false;
  frontend::PairPlan plan_;
  frontend::GlyphTable glyphs_{};
  bool braille_ = false;  // character art in braille patterns (else ASCII shapes)
  std::unique_ptr<frontend::ScreenPainter> painter_;
  frontend::SgrStrings sgr_;

  int lines_ = 0;
  int columns_ = 0;
  bool fullRepaint_ = true;  // clear the terminal and draw everything at the next Present
  bool showingNotice_ = false;
  bool leaveAsked_ = false;      // the notice asks whether to leave
  bool leaveConfirmed_ = false;  // and was answered yes
  int shellLines_ = 0;           // the window's size before RequestFullSize asked for another
  int shellColumns_ = 0;
  int askedLines_ = 0;  // the size asked for; 0 when nothing was asked
  int askedColumns_ = 0;
  bool graphicsShown_ = false;  // the screen holds the graphics page, not the text screen
  bool imageShown_ = false;     // a pixel image is in the terminal
  std::uint64_t shownVideo_ = ~std::uint64_t{0};
  std::uint64_t shownGraphics_ = ~std::uint64_t{0};

  std::unique_ptr<frontend::TerminalInput> input_;
  std::deque<std::uint8_t> pending_;
  bool interrupted_ = false;    // Ctrl+C was typed
  bool suspendWanted_ = false;  // Ctrl+Z was typed
  int emptyReads_ = 0;
  frontend::Millis nextBusyCheck_ = 0;  // Busy looks at the terminal again from then on

  bool toneOn_ = false;
  std::optional<Clock::time_point> silenceSince_;
};

}  // namespace frontend
