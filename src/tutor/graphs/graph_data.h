// The graph data file "Temp.dat": five values of the solved problem written in the 17-character
// exponential form; and the labels of the graphs, each value as the answers screen shows it,
// rounded to the width of a label.
#pragma once

#include <cstddef>
#include <string>

#include "tutor/problem/problem.h"
#include "tutor/problem/real6.h"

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

// The most characters a label of a graph takes.
inline constexpr std::size_t kGraphLabelWidth = 9;

// `value` as a label of a graph, at most kGraphLabelWidth characters, no blanks, "-" when
// negative:
// - in the exponential format, the answers screen's value rounded (half away from zero) to
//   three significant digits: "1.28E+02", "-1.98E+01", "9.00E-01";
// - in the fixed format, FormatNumber's text (0.90, 128.00, -19.80) when it fits; else the same
//   with fewer decimals, down to one; else the exponential label.
// An invalid value gives "?".
std::string GraphLabel(Real6 value, const NumberFormat& format);

}  // namespace tutor
