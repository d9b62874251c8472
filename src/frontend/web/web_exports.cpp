// The browser front end's exports to the page: the screen rendered to RGBA for the page's canvas,
// key events mapped to key codes, and the hooks the page's text copy and the end-to-end tests
// read the screen through; and RunInBrowser, through which the module's entry
// (src/apps/web_main.cpp) runs the programs.
#include "frontend/web/web_exports.h"

#include <emscripten.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/web/browser_keys.h"
#include "frontend/web/high_contrast.h"
#include "frontend/web/vga_text.h"
#include "frontend/web/web_frontend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "text/cp437.h"
#include "windows/run_program.h"
#include "windows/window_stack.h"

namespace {

frontend::WebFrontEnd& FrontEnd() {
  static frontend::WebFrontEnd frontEnd;
  return frontEnd;
}

frontend::VgaFont& Font() {
  static frontend::VgaFont font;
  return font;
}

struct Frame {
  frontend::Picture picture;
  // What the last picture showed: it is drawn again only when one of these changed.
  bool drawn = false;
  bool graphics = false;
  std::uint64_t generation = 0;
  int cursorColumn = 0;
  int cursorRow = 0;
  frontend::BlinkPhase phase;
  bool highContrast = false;
};

// The page's high-contrast switch.
bool& HighContrast() {
  static bool on = false;
  return on;
}

Frame& LastFrame() {
  static Frame frame;
  return frame;
}

std::string& Output() {
  static std::string output;
  return output;
}

}  // namespace

namespace frontend {

int RunInBrowser(const std::function<void()>& program) {
  FrontEnd().ClearKeys();
  const windows::ProgramOutcome outcome = windows::RunProgram(FrontEnd(), program);
  FrontEnd().ToneOff();
  Output() = pc::TakeStandardOutput();
  return outcome.ended ? outcome.exitCode : 0;
}

}  // namespace frontend

extern "C" {

// Takes the VGA font (a PSF file's bytes). 0 when the bytes are no 8 x 16 font of 256 glyphs.
EMSCRIPTEN_KEEPALIVE int torva_load_font(const std::uint8_t* data, int size) {
  const auto font = frontend::ParsePsf(data, size < 0 ? 0 : std::size_t(size));
  if (!font) return 0;
  Font() = *font;
  LastFrame().drawn = false;
  return 1;
}

// Ends the running program at its key wait (the page resumes that wait after this call).
EMSCRIPTEN_KEEPALIVE void torva_end() {
  FrontEnd().AskEnd();
}

EMSCRIPTEN_KEEPALIVE const char* torva_output() {
  return Output().c_str();
}

// Maps a browser key event (UTF-8 `key` and `code`; modifiers: bit 0 Shift, 1 Ctrl, 2 Alt,
// 3 Meta) and queues its codes. 1 when the program takes the key where it stands (the page then
// keeps the event from the browser), 0 when the key stays the browser's.
EMSCRIPTEN_KEEPALIVE int torva_key(const char* key, const char* code, int modifiers) {
  const frontend::BrowserKey event{key == nullptr ? "" : key, code == nullptr ? "" : code,
                                   (modifiers & 1) != 0,      (modifiers & 2) != 0,
                                   (modifiers & 4) != 0,      (modifiers & 8) != 0};
  const std::vector<std::uint8_t> codes = frontend::ProgramCodes(
      event, pc::LineInputActive() ? frontend::KeyWait::kLine : frontend::KeyWait::kKey);
  if (codes.empty()) return 0;
  FrontEnd().PushKeys(codes);
  return 1;
}

// Renders the screen as it stands `ms` milliseconds after the page's start (the blink phases
// follow the time). The RGBA picture, or nullptr when it would be the one rendered last.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* torva_frame(double ms) {
  Frame& last = LastFrame();
  const pc::GraphicsState& graphics = pc::Graphics();
  const bool graphicsMode = graphics.graphicsMode;
  const std::uint64_t generation = graphicsMode ? graphics.generation : pc::VideoGeneration();
  const frontend::BlinkPhase phase = frontend::BlinkPhaseAt(ms);
  const int column = pc::CursorScreenColumn();
  const int row = pc::CursorScreenRow();
  const bool unchanged = last.drawn && last.graphics == graphicsMode &&
                         last.highContrast == HighContrast() && last.generation == generation &&
                         (graphicsMode || (last.cursorColumn == column && last.cursorRow == row &&
                                           last.phase.cursorShown == phase.cursorShown &&
                                           last.phase.blinkingShown == phase.blinkingShown));
  if (unchanged) return nullptr;
  if (graphicsMode) {
    frontend::RenderFramebuffer(graphics, last.picture);
    if (HighContrast()) frontend::RaiseGraphicsContrast(graphics, last.picture);
  } else {
    frontend::RenderText(pc::VideoBytes(), Font(), {column, row}, phase, last.picture);
    if (HighContrast()) frontend::RaiseTextContrast(pc::VideoBytes(), last.picture);
  }
  last = {std::move(last.picture), true, graphicsMode, generation, column, row, phase,
          HighContrast()};
  return last.picture.rgba.data();
}

EMSCRIPTEN_KEEPALIVE int torva_frame_width() {
  return LastFrame().picture.width;
}
EMSCRIPTEN_KEEPALIVE int torva_frame_height() {
  return LastFrame().picture.height;
}
EMSCRIPTEN_KEEPALIVE int torva_graphics_mode() {
  return pc::Graphics().graphicsMode ? 1 : 0;
}

// The 25 rows of the text screen as UTF-8 lines, for the page's text copy.
EMSCRIPTEN_KEEPALIVE const char* torva_screen_text() {
  static std::string text;
  text.clear();
  for (int row = 1; row <= pc::kScreenRows; ++row) {
    for (int column = 1; column <= pc::kScreenColumns; ++column) {
      text::AppendUtf8(text, text::kCp437ToUnicode[pc::CellChar(column, row)]);
    }
    text += '\n';
  }
  return text.c_str();
}

// The page's high-contrast switch (0 off, the VGA palette; 1 on); the next frame shows it.
EMSCRIPTEN_KEEPALIVE void torva_set_high_contrast(int on) {
  HighContrast() = on != 0;
}

// 1 while the program waits in a line input, 0 otherwise.
EMSCRIPTEN_KEEPALIVE int torva_line_input() {
  return pc::LineInputActive() ? 1 : 0;
}

// The open pop-up windows, bottom first, for the page's text copy: 1 + 4 * count numbers, the
// count and then each box's left, top, right and bottom screen cells (1-based, frame included).
EMSCRIPTEN_KEEPALIVE const std::int32_t* torva_windows() {
  static std::vector<std::int32_t> boxes;
  const windows::WindowStack& stack = windows::Windows();
  boxes.assign(1, stack.count);
  for (int i = 1; i <= stack.count; ++i) {
    const windows::WindowRecord& box = stack.records[std::size_t(i)];
    boxes.insert(boxes.end(), {box.left, box.top, box.right, box.bottom});
  }
  return boxes.data();
}

// The cursor's 1-based screen cell, as column * 256 + row.
EMSCRIPTEN_KEEPALIVE int torva_cursor() {
  return pc::CursorScreenColumn() * 256 + pc::CursorScreenRow();
}

// The texts drawn on the graphics screen since its mode started, one a line, for the page's text
// copy (code page 437 as UTF-8).
EMSCRIPTEN_KEEPALIVE const char* torva_graphics_texts() {
  static std::string text;
  text.clear();
  for (const pc::DrawnText& drawn : pc::Graphics().texts) {
    for (const char ch : drawn.text)
      text::AppendUtf8(text, text::kCp437ToUnicode[std::uint8_t(ch)]);
    text += '\n';
  }
  return text.c_str();
}

// Video memory itself (4000 bytes: character, attribute), for tests.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* torva_screen_cells() {
  return pc::VideoBytes().data();
}

// The framebuffer's colour numbers (torva_frame's size in graphics mode), for tests.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* torva_framebuffer_pixels() {
  return pc::Graphics().framebuffer.data();
}

}  // extern "C"
