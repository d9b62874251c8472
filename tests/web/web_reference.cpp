// The native side of the browser page's end-to-end tests: what the native build shows for the
// same input, to compare with the page's canvas.
//
//   web_reference text FONT CELLS COLUMN ROW OUT
//     Renders the 4000 bytes of video memory in CELLS with the cursor at (COLUMN, ROW), in the
//     four blink phases (cursor and blinking text shown or hidden), as four 640 x 400 RGBA
//     pictures one after the other in OUT.
//   web_reference graphs DATA KEYS OUT
//     Runs the tutor headless on a VGA with ScreenNo.TXT 4 and the reference texts of DATA,
//     typing the key script KEYS (the tests' key names), and writes each graph page the first
//     time it stands at a key wait as OUT/page-N.rgba (RGBA of the framebuffer in its palette)
//     and OUT/page-N.size ("width height").
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "frontend/web/vga_text.h"
#include "platform/graphics.h"
#include "support/harness.h"
#include "tutor/problem_loop.h"

namespace {

std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(2);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(2);
  }
}

int Text(const std::string& fontPath, const std::string& cellsPath, int column, int row,
         const std::string& outPath) {
  const auto fontBytes = ReadAll(fontPath);
  const auto font = frontend::ParsePsf(fontBytes.data(), fontBytes.size());
  const auto cells = ReadAll(cellsPath);
  if (!font || cells.size() != pc::kVideoBytes) {
    std::fprintf(stderr, "bad font or cells\n");
    return 2;
  }
  std::array<std::uint8_t, pc::kVideoBytes> video{};
  std::copy(cells.begin(), cells.end(), video.begin());
  std::vector<std::uint8_t> out;
  for (const bool cursor : {true, false}) {
    for (const bool blinking : {true, false}) {
      frontend::Picture picture;
      frontend::RenderText(video, *font, {column, row}, {cursor, blinking}, picture);
      out.insert(out.end(), picture.rgba.begin(), picture.rgba.end());
    }
  }
  WriteAll(outPath, out);
  return 0;
}

int Graphs(const std::string& data, const std::string& keys, const std::string& out) {
  testing_support::ScratchFolder folder;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    std::filesystem::copy_file(entry.path(), folder.Path() / entry.path().filename());
  }
  folder.Write("ScreenNo.TXT", "4");
  testing_support::HeadlessPc machine(testing_support::Keys(keys));
  machine.FrontEnd().SetAdapter(pc::Adapter::kVga);
  tutor::ResetTutorState();
  std::set<int> written;
  machine.FrontEnd().onWait = [&](const frontend::HeadlessFrontEnd::Event& event) {
    if (event.kind != frontend::HeadlessFrontEnd::Event::Kind::kKey) return;
    if (!pc::gfx::IsGraphicsMode()) return;
    int page = 0;
    for (const pc::DrawnText& t : pc::Graphics().texts) {
      if (t.text == "Page 1") page = 1;
      if (t.text == "Page 2") page = 2;
    }
    if (page == 0 || written.count(page) != 0) return;
    written.insert(page);
    frontend::Picture picture;
    frontend::RenderFramebuffer(pc::Graphics(), picture);
    const std::string base = out + "/page-" + std::to_string(page);
    WriteAll(base + ".rgba", picture.rgba);
    const std::string size = std::to_string(picture.width) + " " + std::to_string(picture.height);
    WriteAll(base + ".size", {size.begin(), size.end()});
  };
  const auto result = machine.Run([] { tutor::RunTorva(); });
  if (written.size() != 2) {
    std::fprintf(stderr, "the script showed %zu graph pages (ended %d, keys left %zu)\n%s",
                 written.size(), int(result.ended), machine.FrontEnd().KeysLeft(),
                 testing_support::ScreenDump().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 6 && args[0] == "text") {
    return Text(args[1], args[2], std::atoi(args[3].c_str()), std::atoi(args[4].c_str()), args[5]);
  }
  if (args.size() == 4 && args[0] == "graphs") return Graphs(args[1], args[2], args[3]);
  std::fprintf(stderr,
               "usage: web_reference text FONT CELLS COLUMN ROW OUT\n"
               "       web_reference graphs DATA KEYS OUT\n");
  return 2;
}
