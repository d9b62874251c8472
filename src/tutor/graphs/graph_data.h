// The graph data file "Temp.dat": five values of the solved problem written in the 17-character
// exponential form, and the axis labels of the graphs cut from the lines written.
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

// Writes "Temp.dat" (A, U, V, T, S, one per line, CR LF) and fills Labels() from the lines
// written. Every file operation is checked: a failure stops with the run time's report.
void WriteGraphData();

// The label of one line: "-" when the line's first character is one, then its characters 2, 3
// and 4 and 14 to 17 (first digit, point, second digit, "E", exponent sign and digits), the
// further digits cut, not rounded. 7 characters after the sign; missing characters are blanks.
std::string MakeValueLabel(std::string_view line);

}  // namespace tutor
