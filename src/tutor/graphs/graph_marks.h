// What the graph pages draw over a frame's lines: the area between the line and zero shaded
// with its captions and signs, the marked points, and the student's predicted points.
#pragma once

#include <string_view>

#include "tutor/graphs/graph_page.h"

namespace tutor::graphs {

// Shades the area between the frame's straight line of the data, from `start` at t = 0 to `end`
// at T, and zero: a stripe every few columns from the zero level to the line, green and solid
// above zero, magenta and dotted below (the zero level, the grid and the line are drawn over
// it). Keeps the two parts as the regions of their captions.
void ShadeArea(Page& page, double start, double end);

// Forgets the parts of the area shaded last: a frame without shading has none.
void ClearShadedArea(Page& page);

// The caption of the shaded area of the frame drawn last: inside its larger part where it fits,
// else inside the other, else near (x, y); and, where some of the area lies below zero, "+" and
// "-" inside the parts above and below it where they fit.
void AreaCaption(Page& page, const TextBlock& caption, int x, int y);

// The student's predicted points of quantity `graph` on the frame drawn last: a light magenta
// diamond outline around each, larger than a mark's square; drawn before the marks, so that the
// marks' texts keep clear of them. Their "yours" are written by LabelPredictions.
void DrawPredictions(Page& page, GraphQuantity graph);

// "yours" beside each predicted point drawn last, clear of every line and text.
void LabelPredictions(Page& page);

// The points a question asks about of quantity `graph` (the caller's marked points), on the frame
// drawn last, marked as MarkPoint marks the tutor's own.
void MarkAskedPoints(Page& page, GraphQuantity graph);

// Marks the point at `time` (seconds from the start) and `value` (of the quantity) on the frame
// drawn last: a small light cyan square, and `text` beside it inside the frame where it is clear
// of every line and text.
void MarkPoint(Page& page, double time, double value, std::string_view text);

}  // namespace tutor::graphs
