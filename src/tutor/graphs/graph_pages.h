// The motion graphs: the prompt after the answers, and the two pages of graphs against time
// (page 1 acceleration and velocity, page 2 velocity and displacement), shown in turn until Esc.
// The pages are laid out in CGA coordinates and drawn through the graphics adaptation layer.
// Each frame's vertical axis runs over round values that include zero, with the zero level
// drawn and labelled and the grid lines numbered (value labels kept a label's height apart); the
// lines are the solved motion's, its start and end values labelled, the moment the velocity
// crosses zero and the turning point of the displacement marked with their values. The area
// between the acceleration or velocity line and zero is shaded, in green stripes above zero and
// dotted magenta ones below, with the caption that names it inside it where it fits and a "+"
// and a "-" on its parts where some lies below zero; every text stands clear of the lines of the
// data. What each line stands for is told to the graphics library (pc::gfx::Ink) for the
// character art.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tutor/core/real6.h"

namespace tutor {

// Geometry of a frame, offsets from its origin, vertical ones scaled: set by every frame drawn
// and read by the page drawings after it.
struct FrameGeometry {
  std::int16_t frameLeft = 0;    // the vertical axis
  std::int16_t frameTop = 0;     // top edge
  std::int16_t frameRight = 0;   // right edge, end of the time axis
  std::int16_t frameBottom = 0;  // the time axis
  std::int16_t gridStepX = 0;    // spacing of the vertical grid lines
  std::int16_t gridStepY = 0;    // spacing of the horizontal grid lines
};

// What a page drawn leaves to its reader: the geometry of its frame drawn last, and the origin
// of that frame on the page.
struct DrawnPage {
  FrameGeometry geometry;
  std::int16_t pageX = 0;
  std::int16_t pageY = 0;
};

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

// The student's predictions, drawn on the graph pages beside the tutor's marks.
//
// A predicted point names the graph it belongs to, the moment predicted (seconds from the start)
// and, where the student predicted a value too, that value in the quantity's units. It is drawn
// on every frame of that quantity (the velocity's on both pages) as a light magenta ring, larger
// than MarkPoint's square so that both show where they meet, labelled "yours" inside the frame
// clear of every line and text. Without a value the ring stands on the graph's line at that
// moment. A moment outside the motion is drawn at its nearer end, a value beyond the frame at
// its nearer edge.
//
// For the practice's predictions: the moment the velocity is zero is {kVelocity, t, 0.0}; the
// greatest height is {kDisplacement, t, height}, with t the student's moment of zero velocity
// (or the tutor's, where the student was not asked for it).
//
// At most kMaxPredictedPoints of them are drawn; the rest are left out.
enum class GraphQuantity : std::uint8_t { kAcceleration, kVelocity, kDisplacement };
struct PredictedPoint {
  GraphQuantity graph = GraphQuantity::kVelocity;
  double time = 0;
  std::optional<double> value;
};
inline constexpr std::string_view kPredictionText = "yours";
inline constexpr std::size_t kMaxPredictedPoints = 4;

// Points a question asks about ("P: V=16.00 at T=0.80"), marked on every frame of their graph as
// the tutor's own marks are, after them: `time` in seconds from the start, `value` in the
// quantity's units. At most kMaxPredictedPoints of them are drawn.
struct MarkedPoint {
  GraphQuantity graph = GraphQuantity::kVelocity;
  double time = 0;
  double value = 0;
  std::string text;
};

// The points a caller has the pages draw besides the tutor's own.
struct GraphPoints {
  std::vector<PredictedPoint> predicted;
  std::vector<MarkedPoint> marked;
};

// What a caller adds around the pages (the practice's predictions and its questions read off the
// graph): `beforePages` after Y, once the prompt has closed and before the first page, gives the
// points the pages draw; `afterPages` once the student has left the pages with Esc (not where
// graphics could not start).
struct GraphExtras {
  std::function<GraphPoints()> beforePages;
  std::function<void()> afterPages;
};
void OfferGraphs(const GraphExtras& extras);

// The pages again, page 1 first, with `points`, until Esc, as OfferGraphs shows them after Y (for
// a question asked after them); false, with nothing drawn and no window left, when graphics mode
// does not start.
bool ShowGraphPages(const GraphPoints& points = {});

// Each starts graphics mode and draws one whole page, with `points` beside the tutor's marks;
// nothing is drawn when the mode does not start. Each frame is titled, its area between the line
// and zero shaded (acceleration and velocity), with its axes, grid, zero level, axis texts, the
// labels of Labels() and the grid lines' values. The title's "versus Time" follows the name
// however wide it is, and stands below the time numbers of a frame drawn above on the page; the
// vertical axis title is the longest form that fits the frame's height (the name with its unit,
// the two side by side, or the name alone). A mark (the tutor's, at the moment the velocity is
// zero and the turning point) is a small light cyan square with its text beside it inside the
// frame, clear of every line and text.
DrawnPage DrawPageOne(const GraphPoints& points = {});
DrawnPage DrawPageTwo(const GraphPoints& points = {});

// The integer part of `value`, the fraction dropped towards zero; exact for every value. Values
// beyond the 64-bit range give the nearest 64-bit bound; an invalid value gives 0.
std::int64_t Trunc(Real6 value);

}  // namespace tutor
