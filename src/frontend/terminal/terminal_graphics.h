// Graphics pages in a terminal: finding out whether the terminal shows pixels and encoding the
// framebuffer as a sixel or kitty image (terminal_art.h has the picture for terminals without
// pixels).
//
// A page is shown at the shape of its pixels: square, except that a mode of 200 rows has its
// rows doubled, as a VGA shows it (the CGA and Hercules layouts are made for such rows).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"

namespace frontend {

enum class PixelProtocol : std::uint8_t { kNone, kSixel, kKitty };

struct PixelSupport {
  PixelProtocol protocol = PixelProtocol::kNone;
  int cellWidth = 0;  // pixels of one character cell; 0 when unknown
  int cellHeight = 0;
};

// What the first round asks besides the cell size and the device attributes.
struct ProbeAsks {
  bool version = false;  // the terminal's name and version (XTVERSION)
  bool palette = false;  // its colours 0 to 15 (OSC 4 queries)
};

// The first round of queries: the cell size in pixels (CSI 16 t), what `asks` names, secondary
// device attributes (DA2) and primary device attributes (DA1), which every terminal answers,
// last.
std::string ProbeQueries(ProbeAsks asks = {});

// Whether the name a terminal gives for itself (its XTVERSION reply: "kitty(0.26.5)",
// "WezTerm 20240203", "ghostty 1.1.0"...) is one of a terminal that takes the kitty graphics
// query.
bool NamesKittyTerminal(std::string_view version);

// The kitty graphics query, then DA1 to end the wait.
std::string KittyQueries();

// The follow-up query for a sixel terminal that did not tell its cell size: the size of its
// sixel graphics area in pixels (XTSMGRAPHICS), then DA1 again to end the wait.
std::string SixelAreaQuery();

// What the replies to one round of queries say so far.
struct ProbeReplies {
  bool da1 = false;          // the DA1 reply has arrived: nothing more will come
  bool kittyOk = false;      // the kitty query was answered OK before DA1
  bool sixel = false;        // DA1 lists 4 among its parameters
  bool multiplexer = false;  // DA2 names GNU screen (83) or tmux (84)
  int cellWidth = 0;
  int cellHeight = 0;
  int sixelAreaWidth = 0;  // the sixel graphics area, pixels; 0 when not told
  int sixelAreaHeight = 0;
  std::string version;  // the XTVERSION reply's text; "" when not told
  // The terminal's colours 0 to 15 as it told them ("rgb:cdcd/0000/0000"); "" for one not told.
  std::array<std::string, 16> colours;
};
ProbeReplies ParseProbeReplies(std::string_view bytes);

// The cell size comes from the cell-size reply; without one, from the sixel graphics area of a
// window of `columns` x `rows` cells when known (the window's pixel size from TIOCGWINSZ may
// count the terminal's borders: xterm's does, and a page fitted from it would scroll the
// screen). An area that the terminal caps (xterm shows at most 1000 x 1000 by default) gives
// cells too small, which only makes the image smaller.
PixelSupport SupportFrom(const ProbeReplies& replies, int columns = 0, int rows = 0);

// An image of DOS colour numbers (0 to 15).
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height, row by row
};

// `source` scaled to `width` x `height`. Each target pixel takes the most frequent colour other
// than 0 among the source pixels it covers, 0 only where all are 0: thin lines survive
// shrinking. With `priority` (a rank for each colour), the colour of highest rank among them
// instead.
IndexedImage ScaleImage(const IndexedImage& source, int width, int height,
                        const std::array<std::uint64_t, 16>* priority = nullptr);

// The shape a page of `width` x `height` pixels is shown at: its own, with the rows doubled
// where it has 200 or fewer.
std::pair<int, int> PageShape(int width, int height);

// The largest width x height of the shape `shapeWidth` : `shapeHeight` in `availWidth` x
// `availHeight` (pixels), at least 1 x 1.
std::pair<int, int> FitShape(int availWidth, int availHeight, int shapeWidth, int shapeHeight);

// The page as shown in `availWidth` x `availHeight` pixels at its PageShape, scaled here so
// that the terminal need not: where the space holds the shape k times, the page k times its
// shape, each pixel repeated; else shrunk to the largest size of its shape that fits by
// ScaleImage, which keeps a pixel of every stroke.
IndexedImage FitPageImage(const IndexedImage& page, int availWidth, int availHeight);

// A sixel image (DCS ... ST) of `image` with its colours defined from `palette`.
std::string EncodeSixel(const IndexedImage& image, const std::array<pc::Rgb, 16>& palette);

// Kitty graphics commands that show `image` (in RGB) as image `id`, scaled by the terminal into
// `columns` x `rows` cells from the cursor (at its own pixels when either is 0), the cursor not
// moved; data sent in chunks.
std::string EncodeKitty(const IndexedImage& image, const std::array<pc::Rgb, 16>& palette, int id,
                        int columns, int rows);
// Deletes every kitty image placement.
std::string KittyDeleteAll();

// Sets the terminal's colours 0 to 15 to `colours` (as ProbeReplies holds them); "" when one is
// missing.
std::string PaletteRestore(const std::array<std::string, 16>& colours);

}  // namespace frontend
