// The scale of the graph pages' frames: the solved motion as numbers, the round range of values
// a frame's vertical axis spans, and the frame drawn last with the rows and columns of its
// values and times.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tutor/core/real6.h"

namespace tutor::graphs {

struct Page;

// The motion of the solved problem, from t = 0 to T.
struct Motion {
  double a = 0;
  double u = 0;
  double v = 0;
  double s = 0;
  double t = 0;
};

// The solved problem's motion; an invalid or infinite value taken as 0.
Motion CurrentMotion();
double VelocityAt(const Motion& m, double t);
double DisplacementAt(const Motion& m, double t);

// The time at which the velocity is zero, when that falls strictly inside the motion.
bool TurningTime(const Motion& m, double& time);

// The time at which the velocity is zero, -U / A, and the displacement then, in the tutor's
// arithmetic; meaningful when TurningTime holds.
Real6 TurningTimeValue();
Real6 TurningDisplacementValue();

// The values a frame's vertical axis spans, bottom to top, always zero among them. The grid's
// five cells are steps of a round size, 1, 2, 2.5 or 5 times a power of ten (mantissa 10, 20, 25
// or 50 tenths of 10^power), and zero lies on the bottom edge, the top edge or a grid line:
// the horizontal lines stand at bottomSteps, ..., bottomSteps + 5 steps. A quantity that is zero
// throughout spans 0 to 1, its zero on the time axis like that of any quantity that is never
// negative.
struct Range {
  double low = 0;
  double high = 1;
  bool numbered = true;
  int mantissa = 10;
  int power = 0;
  int bottomSteps = 0;
};

// The cells of a frame's grid, across and down.
inline constexpr int kCells = 5;

// The range of a quantity over the motion, by frame name.
Range DataRange(std::string_view name, const Motion& m);

// A frame drawn: its origin, its range and the values labelled beside it.
struct Frame {
  int x = 0;
  int y = 0;
  Range range;
  std::vector<std::string> labels;
};

// The row (offset from the frame's origin) of `value` on the frame of `page` drawn last.
int RowOf(const Page& page, double value);

// The column (offset from the frame's origin) of time fraction f (0 to 1) of the motion.
int ColumnOf(const Page& page, double f);

// The value of the horizontal grid line `level` steps above zero on the frame of `page` drawn
// last, in the tutor's arithmetic and as a double.
Real6 LevelValue(const Page& page, int level);
double LevelDouble(const Page& page, int level);

}  // namespace tutor::graphs
