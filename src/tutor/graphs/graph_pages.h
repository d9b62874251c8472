// The motion graphs: the prompt after the answers, and the two pages of graphs against time
// (page 1 acceleration and velocity, page 2 velocity and displacement), shown in turn until Esc.
// The pages are laid out in CGA coordinates and drawn through the graphics adaptation layer.
// Each frame's vertical axis runs over round values that include zero, with the zero level
// drawn and labelled and the grid lines numbered; the lines are the solved motion's, its start
// and end values labelled, the moment the velocity crosses zero and the turning point of the
// displacement marked with their values; every text stands clear of the lines of the data.
#pragma once

#include <cstdint>
#include <string_view>

#include "tutor/problem/real6.h"

namespace tutor {

// Geometry of the frame drawn last, offsets from its origin, vertical ones scaled: set by every
// DrawAxisFrame and read by the page drawings after it.
extern std::int16_t frameLeft;    // the vertical axis
extern std::int16_t frameTop;     // top edge
extern std::int16_t frameRight;   // right edge, end of the time axis
extern std::int16_t frameBottom;  // the time axis
extern std::int16_t gridStepX;    // spacing of the vertical grid lines
extern std::int16_t gridStepY;    // spacing of the horizontal grid lines

// Origin of the frame being drawn on the current page.
extern std::int16_t pageX;
extern std::int16_t pageY;

// Writes the graph data and asks "Do you want graphs of your results? (Y/N) [ ]" in a window on
// rows 23 to 25 (reference keys served). On Y the window closes and the pages are shown in
// turn, page 1 first, each in graphics mode afresh; after each page one key code is read into
// lastKey (reference keys not served) and graphics mode is left, which clears the text screen.
// Esc ends the pages. On any other answer the window is left open for the problem loop to close.
//
// When graphics mode cannot be started (no adapter), nothing is drawn: a window in the prompt's
// place says "Graphics cannot be shown here." and waits for one key (both codes of a two-code
// key), and is left open as a declined prompt is.
void OfferGraphs();

// Draws one titled frame at origin (x, y) for `name` ("Acceleration", "Velocity" or
// "Displacement"): title, axes, grid, zero level, axis texts, the labels of Labels() and the
// grid lines' values; sets the frame geometry.
void DrawAxisFrame(std::int16_t x, std::int16_t y, std::string_view name);

// Marks the point at `time` (seconds from the start) and `value` (of the quantity) on the frame
// drawn last: a small light cyan square, and `text` beside it inside the frame where it is clear
// of every line and text.
void MarkPoint(double time, double value, std::string_view text);

// Each starts graphics mode and draws one whole page; nothing is drawn when the mode does not
// start.
void DrawPageOne();
void DrawPageTwo();

// The integer part of `value`, the fraction dropped towards zero; exact for every value. Values
// beyond the 64-bit range give the nearest 64-bit bound; an invalid value gives 0.
std::int64_t Trunc(Real6 value);

}  // namespace tutor
