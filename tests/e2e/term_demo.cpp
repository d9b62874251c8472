// A small program on the terminal front end, for trying it by hand and for the end-to-end test:
// the code page 437 chart, the colour table, the codes of the last keys, a beep, a pause, a
// graphics page and the run-time error report.
//
// Keys: q ends (code 0), b beeps (three tones), s sleeps 2 s, g shows a graphics page until a
// key, e ends with a run-time error report (code 2), l reads a line.
#include <cstdio>
#include <string>

#include "frontend/terminal/terminal_frontend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/runtime.h"
#include "platform/video.h"

namespace {

void WriteAt(int column, int row, const std::string& text) {
  pc::MoveCursor(column, row);
  pc::WriteText(text);
}

void DrawChart() {
  pc::SetAttribute(0x0E);
  WriteAt(1, 1, "Terminal front end demo");
  pc::SetAttribute(0x07);
  for (int row = 0; row < 8; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%02Xh", row * 32);
    WriteAt(1, 3 + row, label);
    pc::MoveCursor(6, 3 + row);
    for (int i = 0; i < 32; ++i) pc::WriteChar(static_cast<std::uint8_t>(row * 32 + i));
  }
  for (int bg = 0; bg < 8; ++bg) {
    pc::MoveCursor(42, 3 + bg);
    for (int fg = 0; fg < 16; ++fg) {
      pc::SetAttribute(static_cast<std::uint8_t>(bg << 4 | fg));
      pc::WriteChar(static_cast<std::uint8_t>(fg < 10 ? '0' + fg : 'A' + fg - 10));
      pc::WriteChar(0xDB);
    }
  }
  pc::SetAttribute(0x8F);
  WriteAt(42, 11, "blinking white");
  pc::SetAttribute(0x1F);
  WriteAt(2, 13, "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  WriteAt(2, 14, "\xBA \x7FV=\xAB\xFD  \xBA");
  WriteAt(2, 15, "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC");
  pc::SetAttribute(0x09);
  WriteAt(1, 23, "q quit  b beep  s sleep 2 s  g graphics  e error report  l line input");
  pc::SetAttribute(0x07);
}

void ShowKeys(const std::string& keys) {
  pc::SetAttribute(0x0F);
  std::string line = "Keys: " + keys;
  if (line.size() > 79) line = "Keys: ..." + line.substr(line.size() - 70);
  line.resize(79, ' ');
  WriteAt(1, 20, line);
  pc::SetAttribute(0x07);
}

void GraphicsPage() {
  pc::gfx::Init(pc::gfx::kVga, 2, "");
  if (pc::gfx::GraphResult() != pc::gfx::kOk) return;
  pc::gfx::SetColour(14);
  pc::gfx::Line(20, 460, 620, 460);
  pc::gfx::Line(20, 460, 20, 20);
  pc::gfx::SetColour(10);
  for (int x = 0; x < 600; x += 2) {
    const int y = 460 - (x * x) / 800;
    pc::gfx::PutPixel(20 + x, y, 10);
  }
  pc::gfx::SetColour(12);
  pc::gfx::Line(20, 400, 620, 100);
  pc::gfx::SetColour(15);
  pc::gfx::OutText(200, 30, "Displacement against time");
  pc::gfx::SetTextStyle(pc::gfx::kDefaultFont, pc::gfx::kVertical, 1);
  pc::gfx::OutText(4, 150, "S (m)");
  pc::ReadKey();
  pc::gfx::Close();
}

int Run() {
  DrawChart();
  std::string keys;
  for (;;) {
    WriteAt(1, 25, "Press a key: ");
    const std::uint8_t key = pc::ReadKey();
    char code[4];
    std::snprintf(code, sizeof code, "%02X", key);
    if (!keys.empty()) keys += ' ';
    keys += code;
    ShowKeys(keys);
    if (key == 0) continue;  // the scan code follows
    if (key == 'q') return 0;
    if (key == 'b') {
      pc::Tone(200);
      pc::Delay(100);
      pc::Tone(350);
      pc::Delay(100);
      pc::Tone(100);
      pc::Delay(100);
      pc::Silence();
    }
    if (key == 's') {
      WriteAt(20, 25, "sleeping");
      pc::Delay(2000);
      WriteAt(20, 25, "        ");
    }
    if (key == 'g') {
      GraphicsPage();
      DrawChart();
      ShowKeys(keys);
    }
    if (key == 'e') pc::RunError(2, "demo");
    if (key == 'l') {
      WriteAt(20, 25, "line: ");
      const std::string line = pc::ReadLine();
      WriteAt(1, 22, "You typed: " + line);
    }
  }
}

}  // namespace

int main() {
  std::string error;
  auto fe = frontend::TerminalFrontEnd::Open(&error);
  if (!fe) {
    std::fprintf(stderr, "term_demo: %s\n", error.c_str());
    return 1;
  }
  pc::AttachFrontEnd(fe.get());
  int code = 0;
  try {
    code = Run();
  } catch (const pc::ProgramEnd& e) {
    code = e.exitCode;
  }
  fe->Close();
  pc::AttachFrontEnd(nullptr);
  pc::WriteStandardOutput("term_demo ended with code " + std::to_string(code) + "\n");
  std::fputs(pc::TakeStandardOutput().c_str(), stdout);
  return code;
}
