// Presentation of the terminal front end: the text screen from video memory, the graphics page
// as a pixel image or character art, the notice of a window too small, and the image's removal.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "frontend/terminal/terminal_art.h"
#include "frontend/terminal/terminal_frontend.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/video.h"

namespace frontend {
using pc::CursorScreenColumn;
using pc::CursorScreenRow;
using pc::Graphics;
using pc::GraphicsState;
using pc::kScreenColumns;
using pc::kScreenRows;
using pc::Rgb;
using pc::VideoBytes;
using pc::VideoGeneration;

namespace {

constexpr int kKittyImageId = 1;
constexpr int kMaxSixelSide = 1000;  // xterm's default limit of a sixel image

}  // namespace

void TerminalFrontEnd::Present() {
  if (!open_) return;
  if (!Fits()) {
    PresentTooSmall();
    return;
  }
  if (showingNotice_) {
    showingNotice_ = false;
    leaveAsked_ = false;
    fullRepaint_ = true;
  }
  if (Graphics().graphicsMode) {
    FinishProbe();  // the page is drawn as the terminal's answers allow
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
  const frontend::Origin origin = painter_->GetOrigin();
  const int line = frontend::TerminalRow(origin, CursorScreenRow());
  if (column >= 1 && column <= kScreenColumns && line >= 0) {
    curs_set(1);
    wmove(stdscr, line, origin.column + column - 1);
  } else {
    curs_set(0);
  }
  wrefresh(stdscr);
}

void TerminalFrontEnd::PresentGraphics() {
  const GraphicsState& g = Graphics();
  if (!fullRepaint_ && graphicsShown_ && g.generation == shownGraphics_) return;
  // Worked out before the two flags it reads are overwritten below; afterwards it would always be
  // false.
  const bool fresh = fullRepaint_ || !graphicsShown_;
  fullRepaint_ = false;
  graphicsShown_ = true;
  shownGraphics_ = g.generation;
  // Either form of the page replaces the text in the standard screen, so the painter's record of
  // its cells no longer holds. The complemented generation makes the next PresentText paint even
  // if video memory did not change meanwhile.
  painter_->Invalidate();
  shownVideo_ = ~VideoGeneration();
  curs_set(0);
  if (pixels_.protocol != frontend::PixelProtocol::kNone && g.width > 0 && g.height > 0) {
    PresentPixelImage(g, fresh);
  } else {
    PresentCharArt(g, fresh);
  }
}

void TerminalFrontEnd::PresentPixelImage(const GraphicsState& g, bool fresh) {
  werase(stdscr);
  if (fresh) clearok(curscr, TRUE);
  wrefresh(stdscr);
  int cellWidth = pixels_.cellWidth;
  int cellHeight = pixels_.cellHeight;
  winsize size{};
  if ((cellWidth <= 0 || cellHeight <= 0) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 &&
      size.ws_xpixel > 0 && size.ws_ypixel > 0 && size.ws_col > 0 && size.ws_row > 0) {
    cellWidth = size.ws_xpixel / size.ws_col;
    cellHeight = size.ws_ypixel / size.ws_row;
  }
  const bool cellsKnown = cellWidth > 0 && cellHeight > 0;
  if (!cellsKnown) {
    cellWidth = 10;
    cellHeight = 20;
  }
  const std::array<Rgb, 16> palette = g.Palette();
  const frontend::IndexedImage page{g.width, g.height, g.framebuffer};
  const bool sixel = pixels_.protocol == frontend::PixelProtocol::kSixel;
  // One row is left free below a sixel image: a sixel reaching the last row scrolls the screen.
  const int rowsFree = sixel ? lines_ - 1 : lines_;
  const frontend::IndexedImage shown =
      sixel ? frontend::FitPageImage(page, std::min(columns_ * cellWidth, kMaxSixelSide),
                                     std::min(rowsFree * cellHeight, kMaxSixelSide))
            : frontend::FitPageImage(page, columns_ * cellWidth, rowsFree * cellHeight);
  // Centred in the window, as the text screen is, on whole cells.
  const int usedColumns = (shown.width + cellWidth - 1) / cellWidth;
  const int usedRows = (shown.height + cellHeight - 1) / cellHeight;
  const int left = std::max(0, (columns_ - usedColumns) / 2);
  const int top = std::max(0, (rowsFree - usedRows) / 2);
  std::string out = "\0337\033[" + std::to_string(top + 1) + ";" + std::to_string(left + 1) + "H";
  if (sixel) {
    out += frontend::EncodeSixel(shown, palette);
  } else {
    // Scaled here; the terminal shows it at its own pixels unless the cells' size is a guess.
    out += frontend::KittyDeleteAll();
    out += frontend::EncodeKitty(shown, palette, kKittyImageId,
                                 cellsKnown ? 0 : std::max(1, shown.width / cellWidth),
                                 cellsKnown ? 0 : std::max(1, shown.height / cellHeight));
  }
  out += "\0338";
  WriteRaw(out);
  imageShown_ = true;
}

void TerminalFrontEnd::PresentCharArt(const GraphicsState& g, bool fresh) {
  // The picture in the cells ArtSize gives, centred, with cells of the size the terminal told
  // (twice as high as wide when it did not).
  const int cellWidth = pixels_.cellWidth > 0 ? pixels_.cellWidth : 1;
  const int cellHeight = pixels_.cellWidth > 0 && pixels_.cellHeight > 0 ? pixels_.cellHeight : 2;
  const auto [across, down] = frontend::ArtSize(g, columns_, lines_, cellWidth, cellHeight);
  const int left = (columns_ - across) / 2;
  const int top = (lines_ - down) / 2;
  const std::vector<frontend::ArtCell> art =
      frontend::RenderCharArt(g, across, down, glyphs_, braille_);
  if (fresh) clearok(curscr, TRUE);
  werase(stdscr);
  for (int row = 0; row < down; ++row) {
    for (int column = 0; column < across; ++column) {
      const frontend::ArtCell& a =
          art[static_cast<std::size_t>(row) * static_cast<std::size_t>(across) +
              static_cast<std::size_t>(column)];
      const frontend::CellStyle style = frontend::ColourStyle(plan_, a.fg, a.bg, false);
      painter_->UsePair(style.pair);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.reverse) attrs |= A_REVERSE;
      const wchar_t text[2] = {style.blank ? L' ' : static_cast<wchar_t>(a.glyph), L'\0'};
      cchar_t cell;
      setcchar(&cell, text, attrs, static_cast<short>(style.pair), nullptr);
      mvwadd_wch(stdscr, top + row, left + column, &cell);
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
  int row = 0;
  for (const std::string& line : frontend::SmallWindowNotice(columns_, lines_, leaveAsked_)) {
    if (row >= lines_) break;
    mvwaddnstr(stdscr, row++, 0, line.c_str(), columns_);
  }
  curs_set(0);
  wrefresh(stdscr);
}

// A kitty image lies apart from the text cells and needs its own delete command.
void TerminalFrontEnd::RemoveImage() {
  if (!imageShown_) return;
  imageShown_ = false;
  if (pixels_.protocol == frontend::PixelProtocol::kKitty) WriteRaw(frontend::KittyDeleteAll());
  clearok(curscr, TRUE);  // a sixel image goes when the screen is cleared
  fullRepaint_ = true;
}

}  // namespace frontend
