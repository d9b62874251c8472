// The character-art picture of a graphics page, for terminals that show no pixels: the lines as
// braille patterns (or ASCII shapes) in their colours, and the page's texts written as
// characters near the places they were drawn.
//
// Rules of the texts:
// - Texts drawn one character at a time, each continuing the one before (same row, font, size,
//   colour, horizontal, the left edge stepping on by a constant pitch no larger than a
//   character cell of the font or of the terminal), are joined into one text first: a label
//   drawn 8 pixels a character reads as one word at every window size.
// - Leading and trailing blanks are not written; a text of blanks only is not written.
// - Horizontal texts are placed first, in the order drawn, then vertical ones. A text goes to the
//   cells nearest to its place (its box's left column, on the box's middle row) where it covers
//   no text placed before it and keeps a blank cell from it at either end; failing that, the
//   nearest free place anywhere. A vertical text is written as a column reading upwards, as it
//   was drawn, as low in the rows of its box as it fits, else across one row, starting at its
//   box's top row.
// - On a figure (a page whose lines tell their ink, pc::gfx::Ink), what each line stands for
//   decides how it is drawn: the data in full blocks, frames in light box-drawing lines, the
//   grid in braille dots, shading in shade characters, marked points as discs and predicted
//   ones as diamonds (ASCII: # - | + . / \ O o). The columns beside the lines are squeezed to
//   what their texts need, so the frames take the rest of the width; a horizontal text stands
//   on the row of its middle pixel, where the lines of that value are drawn; a text written
//   under another from the same place a line apart stays its next line; texts on a row keep two
//   blank cells apart where they can; and texts keep off the frames where they can and off the
//   data and the marked points but as a last resort.
// - When everything drawn lies in the top 200 rows of a taller page (a layout made for CGA's
//   rows), the picture is cropped below it (a few rows kept) and so uses the whole window.
// - Where lines of several colours meet in a cell, the cell takes the colour drawn last, as the
//   page shows it where they cross (GraphicsState::colourDrawn).
// - The lines are drawn without the texts: the pixels of a text's colour in its box are left
//   out. The cells a text is written to hold its characters only; a cell between two texts on a
//   row is blank, and so, in ASCII art, is the cell at either end of a text.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "frontend/terminal/terminal_screen.h"
#include "platform/graphics.h"

namespace frontend {

// One cell of character art.
struct ArtCell {
  char32_t glyph = U' ';
  std::uint8_t fg = 15;  // DOS colours
  std::uint8_t bg = 0;
  bool operator==(const ArtCell&) const = default;
};

// A text of the page as the art writes it.
struct ArtText {
  std::string text;  // code page 437, without leading and trailing blanks
  std::uint8_t colour = 15;
  bool vertical = false;  // drawn in the vertical direction
  pc::PixelBox box;       // of what was drawn (the union of a joined run's boxes)
  int left = 0;           // page column where its first written character starts
  // Where it is written: its first character's cell, then along the row or up the column.
  int row = 0;
  int column = 0;
  bool up = false;         // a column reading upwards, the first character lowest
  bool clipped = false;    // longer than the page: only its start is written
  bool collision = false;  // no free place was found: written over other texts
};

// (Parameters are not named columns, rows or lines: curses' term.h defines those as macros.)

// The page as the art shows it: cropped below what is drawn when that all lies in the top 200
// rows of a taller page, else the page itself.
pc::GraphicsState ArtPage(const pc::GraphicsState& state);

// The cells the page's picture takes in a window of `across` x `down` cells of `cellWidth` x
// `cellHeight` pixels: the whole window for a figure (a page that tells its frames' ink, whose
// frames then take the window's width beside their texts), else the largest size of the page's
// shape (ArtPage's, as shown: PageShape) that the window holds.
std::pair<int, int> ArtSize(const pc::GraphicsState& state, int across, int down, int cellWidth,
                            int cellHeight);

// The page's texts (of the page as given, not cropped), runs of single characters joined,
// blanks trimmed, in drawing order, for a picture `across` cells wide; texts wholly off the page
// and texts of blanks only left out. Each text's `column` is that of its first written character's
// place.
std::vector<ArtText> JoinTexts(const pc::GraphicsState& state, int across);

// The texts of the page placed on `across` x `down` cells of the cropped picture.
std::vector<ArtText> PlaceTexts(const pc::GraphicsState& state, int across, int down);

// What a cell of a figure's picture shows, the texts left out.
enum class ArtKind : std::uint8_t {
  kEmpty,
  kData,        // a full block of a line of the data
  kFrame,       // a frame's edge, axis or zero level, in light box-drawing lines
  kGrid,        // the grid, in braille dots
  kShadeAbove,  // shading above zero
  kShadeBelow,  // shading below zero
  kMark,        // a marked point
  kPrediction,  // a predicted point (or one with a marked point)
  kLines,       // lines of a page that is no figure
};

// The kinds of the `across` x `down` cells of the page's picture (as RenderCharArt draws it),
// row by row; every cell kLines or kEmpty on a page that is no figure.
std::vector<ArtKind> ArtKinds(const pc::GraphicsState& state, int across, int down);

// The page as `across` x `down` cells: braille patterns (2 x 4 dots a cell; without `braille`,
// an ASCII shape character) in the cell's most frequent line colour over the page background,
// and the placed texts written with `glyphs` in their colours.
std::vector<ArtCell> RenderCharArt(const pc::GraphicsState& state, int across, int down,
                                   const GlyphTable& glyphs, bool braille);

}  // namespace frontend
