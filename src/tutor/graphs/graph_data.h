// The graph data file "Temp.dat": five values of the solved problem written in the 17-character
// exponential form; and the labels of the graphs (GraphLabel of number_text.h).
#pragma once

#include <cstddef>
#include <string>

#include "tutor/core/problem.h"
#include "tutor/core/real6.h"

namespace tutor {

struct GraphLabels {
  std::string accelerationLabel = "       ";
  std::string initialVelocityLabel = "       ";
  std::string finalVelocityLabel = "       ";
  std::string timeLabel = "       ";
  std::string displacementLabel = "       ";
};

// The labels of the latest WriteGraphData.
GraphLabels& Labels();

// Writes "Temp.dat" (A, U, V, T, S, one per line, CR LF, in the exponential form whatever the
// student chose) and fills Labels() with GraphLabel of each value in the problem's number
// format. Every file operation is checked: a failure stops with the run time's report.
void WriteGraphData();

}  // namespace tutor
