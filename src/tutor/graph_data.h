// The graph data file "Temp.dat": five values of the solved problem written in the 17-character
// exponential form, read straight back and cut down to the 7-character axis labels of the graphs.
#pragma once

#include <string>
#include <string_view>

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

// Writes "Temp.dat" (A, U, V, T, S, one per line, CR LF), reads it back and fills Labels().
// Every file operation is checked: a failure stops with the run time's report.
void WriteGraphData();

// The label of one line: its characters 2, 3 and 4, then 14 to 17 (first digit, point, second
// digit, "E", exponent sign and digits). Always 7 characters; missing characters are blanks.
std::string MakeValueLabel(std::string_view line);

}  // namespace tutor
