// Start of the terminal front end: the terminal's modes, colours and attribute strings, the key
// table, and the hooks that restore the terminal on every way out.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <wchar.h>

#include <cstdlib>
#include <iterator>
#include <utility>

#include "frontend/terminal/terminal_colours.h"
#include "frontend/terminal/terminal_frontend.h"
#include "frontend/terminal/terminal_frontend_detail.h"
#include "frontend/terminal/terminal_signals.h"

// Last: term.h defines names such as `columns` and `lines` as macros.
#include <term.h>

namespace frontend {

bool TerminalFrontEnd::Start(std::string* error) {
  // The terminal's description is read once, here; Open reads it again only to tell what is
  // wrong with it when this fails.
  frontend::detail::the_screen = newterm(description_.c_str(), stdout, stdin);
  if (frontend::detail::the_screen == nullptr) {
    *error = "The terminal cannot be set up.";
    return false;
  }
  set_term(frontend::detail::the_screen);
  if (frontend::detail::Capability(cursor_address).empty()) {
    // Such a terminal has nothing for newterm to send: only the modes it set are undone.
    delscreen(frontend::detail::the_screen);
    frontend::detail::the_screen = nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &shellModes_);
    *error = "The terminal cannot be set up.";
    return false;
  }
  open_ = true;
  frontend::detail::open_instance = true;

  SetModes();
  PlanColours();
  ReadAttributeStrings();
  // The key table is made when the first sequence comes in: the first screen needs no key.
  input_ = std::make_unique<frontend::TerminalInput>(
      [this] {
        const char* termName = termname();
        return frontend::BuildKeyTable(
            TerminfoKeys(), frontend::ExtraKeySequences(termName != nullptr ? termName : ""));
      },
      !ascii_);

  SetEmergencyRestore();
  static bool exitHook = false;
  if (!exitHook) {
    std::atexit([] { frontend::EmergencyRestore(); });
    exitHook = true;
  }

  getmaxyx(stdscr, lines_, columns_);
  Resize();
  RequestFullSize();

  // The pixel probe's queries go out now, with echo off; the answers are read with the keys
  // whenever they come, so start-up does not wait for the terminal's round trip.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) size = {};
  probePlan_.readPalette = readPalette_;
  WriteRaw(input_->StartProbe(probePlan_, size.ws_col, size.ws_row, Now()));
  return true;
}

void TerminalFrontEnd::SetModes() {
  // Until the screen has been ended and resumed once, ncurses (6.4) sends its output at every
  // cursor movement, some eighty writes for a full screen, as it does for programs that use only
  // terminfo. One end and resume now, before anything is drawn or set, makes every screen go out
  // in one piece: far fewer writes, and fewer packets over a remote link.
  endwin();
  wrefresh(stdscr);

  raw();
  noecho();
  nonl();
  // Flow control off (Ctrl+S and Ctrl+Q are keys), Enter arrives as CR.
  termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | ICRNL | INLCR | IGNCR);
    tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  }
  def_prog_mode();
  // The keys send the sequences of the description (ncurses reads no input here, so it never
  // sends this itself).
  WriteRaw(frontend::detail::Capability(keypad_xmit));
}

void TerminalFrontEnd::PlanColours() {
  if (colour_ && has_colors()) {
    start_color();
    plan_ = frontend::PlanPairs(COLORS, COLOR_PAIRS);
    plan_.direct = frontend::DescriptionIsDirect(COLORS, false);
    // A terminal that can redefine its colours shows its 16 as the VGA palette while the
    // program runs. ncurses gives the terminal its own back (orig_colors) whenever it ends or
    // suspends the screen, and defines them again when it resumes; the emergency restore does
    // so after a fatal signal.
    const bool settable =
        !plan_.direct && plan_.depth == frontend::ColourDepth::kSixteen && can_change_color();
    const bool resettable = !frontend::detail::Capability(orig_colors).empty();
    redefinePalette_ = settable && resettable;
    // The description's reset of all colours may be one that a terminal ignores (st takes OSC
    // 104 only with a number): each colour is reset by number too, after ncurses' reset.
    if (redefinePalette_) {
      paletteRestore_ = frontend::NumberedPaletteReset(frontend::detail::Capability(orig_colors));
      frontend::SetPaletteRestore(paletteRestore_);
    }
    // Without a reset in the description the terminal is asked for its colours first, and they
    // are redefined once it has told them all (TakeTerminalPalette).
    readPalette_ = settable && !resettable;
    DefinePalette();
  }
  glyphs_ = frontend::MakeGlyphTable(ascii_,
                                     [](char32_t ch) { return wcwidth(static_cast<wchar_t>(ch)); });
  braille_ = !ascii_ && wcwidth(static_cast<wchar_t>(0x2801)) == 1;
  painter_ = std::make_unique<frontend::ScreenPainter>(plan_, glyphs_);
}

void TerminalFrontEnd::ReadAttributeStrings() {
  using frontend::detail::Capability;
  using frontend::detail::Parameterised;
  sgr_.reset = Capability(exit_attribute_mode);
  sgr_.bold = Capability(enter_bold_mode);
  sgr_.blink = Capability(enter_blink_mode);
  sgr_.reverse = Capability(enter_reverse_mode);
  if (plan_.depth == frontend::ColourDepth::kNone) return;
  const int colours = plan_.depth == frontend::ColourDepth::kSixteen ? 16 : 8;
  for (int c = 0; c < colours; ++c) {
    sgr_.foreground[static_cast<std::size_t>(c)] = Parameterised(set_a_foreground, c);
    sgr_.background[static_cast<std::size_t>(c)] = Parameterised(set_a_background, c);
  }
}

std::vector<frontend::KeySequence> TerminalFrontEnd::TerminfoKeys() const {
  const std::pair<const char*, int> editing[] = {
      {key_up, KEY_UP},       {key_down, KEY_DOWN},     {key_left, KEY_LEFT},
      {key_right, KEY_RIGHT}, {key_home, KEY_HOME},     {key_end, KEY_END},
      {key_ppage, KEY_PPAGE}, {key_npage, KEY_NPAGE},   {key_ic, KEY_IC},
      {key_dc, KEY_DC},       {key_btab, KEY_BTAB},     {key_backspace, KEY_BACKSPACE},
      {key_enter, KEY_ENTER}, {key_a1, KEY_A1},         {key_a3, KEY_A3},
      {key_b2, KEY_B2},       {key_c1, KEY_C1},         {key_c3, KEY_C3},
      {key_find, KEY_FIND},   {key_select, KEY_SELECT},
  };
  // F1 to F63 (term.h names each capability; they are not one array).
#define TORVA_F(n) key_f##n
  const char* const function[] = {
      TORVA_F(1),  TORVA_F(2),  TORVA_F(3),  TORVA_F(4),  TORVA_F(5),  TORVA_F(6),  TORVA_F(7),
      TORVA_F(8),  TORVA_F(9),  TORVA_F(10), TORVA_F(11), TORVA_F(12), TORVA_F(13), TORVA_F(14),
      TORVA_F(15), TORVA_F(16), TORVA_F(17), TORVA_F(18), TORVA_F(19), TORVA_F(20), TORVA_F(21),
      TORVA_F(22), TORVA_F(23), TORVA_F(24), TORVA_F(25), TORVA_F(26), TORVA_F(27), TORVA_F(28),
      TORVA_F(29), TORVA_F(30), TORVA_F(31), TORVA_F(32), TORVA_F(33), TORVA_F(34), TORVA_F(35),
      TORVA_F(36), TORVA_F(37), TORVA_F(38), TORVA_F(39), TORVA_F(40), TORVA_F(41), TORVA_F(42),
      TORVA_F(43), TORVA_F(44), TORVA_F(45), TORVA_F(46), TORVA_F(47), TORVA_F(48), TORVA_F(49),
      TORVA_F(50), TORVA_F(51), TORVA_F(52), TORVA_F(53), TORVA_F(54), TORVA_F(55), TORVA_F(56),
      TORVA_F(57), TORVA_F(58), TORVA_F(59), TORVA_F(60), TORVA_F(61), TORVA_F(62), TORVA_F(63),
  };
#undef TORVA_F
  std::vector<frontend::KeySequence> out;
  out.reserve(std::size(editing) + std::size(function));
  const auto add = [&out](const char* value, int code) {
    const std::string sequence = frontend::detail::Capability(value);
    if (!sequence.empty()) out.push_back({sequence, code});
  };
  for (const auto& [value, code] : editing) add(value, code);
  for (int n = 1; n <= 63; ++n) add(function[n - 1], KEY_F(n));
  return out;
}

void TerminalFrontEnd::DefinePalette() {
  if (!redefinePalette_) return;
  for (int dos = 0; dos < 16; ++dos) {
    const int rgb = frontend::VgaRgb(dos);
    // ncurses takes each component as 0 to 1000, and descriptions turn it back into 0 to 255
    // rounding down: rounding up here makes the terminal get the component itself.
    const auto scale = [](int component) {
      return static_cast<short>((component * 1000 + 254) / 255);
    };
    init_color(static_cast<short>(frontend::kDosToAnsi[static_cast<std::size_t>(dos)]),
               scale((rgb >> 16) & 0xFF), scale((rgb >> 8) & 0xFF), scale(rgb & 0xFF));
  }
}

void TerminalFrontEnd::TakeTerminalPalette(std::string restore) {
  if (!readPalette_ || restore.empty()) return;
  readPalette_ = false;
  paletteRestore_ = std::move(restore);
  frontend::SetPaletteRestore(paletteRestore_);
  redefinePalette_ = true;
  DefinePalette();
}

void TerminalFrontEnd::SetEmergencyRestore() {
  using frontend::detail::Capability;
  std::string restore = sgr_.reset + Capability(cursor_normal) + Capability(keypad_local);
  if (redefinePalette_) restore += Capability(orig_colors);
  if (pixels_.protocol == frontend::PixelProtocol::kKitty) restore += frontend::KittyDeleteAll();
  restore += Capability(exit_ca_mode);
  restore += SizeBackSequence();
  frontend::SetEmergencyRestore(STDOUT_FILENO, restore, STDIN_FILENO, shellModes_);
}

}  // namespace frontend
