// The page being drawn: everything the drawings of a graph page read and add to, made afresh for
// each page (DrawPageOne, DrawPageTwo) and handed down to them, so that nothing of one page
// stays for the next.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "tutor/graphs/graph_layout.h"
#include "tutor/graphs/graph_pages.h"
#include "tutor/graphs/graph_scale.h"

namespace tutor::graphs {

// The parts of a frame between its straight line and zero, for the captions.
struct AreaParts {
  Region above;
  Region below;
};

// The geometry of the frame drawn last (its FrameGeometry), and the rest of the page so far.
struct Page : FrameGeometry {
  explicit Page(const GraphPoints& caller) : points(caller) {}

  const GraphPoints& points;  // the caller's points, drawn beside the tutor's marks
  std::int16_t pageX = 0;     // the origin of the frame being drawn
  std::int16_t pageY = 0;
  Frame frame;            // the frame drawn last
  PageContents contents;  // the texts and lines so far
  AreaParts shaded;       // the parts of the area the frame drawn last shaded
  // Where the predicted points of the frame drawn last stand, for their "yours".
  std::vector<std::pair<int, int>> predictedPlaces;
};

// Draws one titled frame of `page` at origin (x, y) for `name` ("Acceleration", "Velocity" or
// "Displacement") and sets the page's frame geometry; DrawPageOne tells what a frame holds.
void DrawAxisFrame(Page& page, std::int16_t x, std::int16_t y, std::string_view name);

}  // namespace tutor::graphs
