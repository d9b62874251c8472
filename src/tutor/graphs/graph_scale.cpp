#include "tutor/graphs/graph_scale.h"

#include <algorithm>
#include <cmath>

#include "tutor/core/plain_math.h"
#include "tutor/core/problem.h"
#include "tutor/graphs/graph_page.h"

namespace tutor::graphs {

namespace {

double Finite(Real6 value) {
  const double d = value.IsValid() ? value.ToDouble() : 0.0;
  return std::isfinite(d) ? d : 0.0;
}

}  // namespace

Motion CurrentMotion() {
  const ProblemState& p = Problem();
  return {Finite(p.value(Quantity::Acceleration)), Finite(p.value(Quantity::InitialVelocity)),
          Finite(p.value(Quantity::FinalVelocity)), Finite(p.value(Quantity::Displacement)),
          Finite(p.value(Quantity::Time))};
}

double VelocityAt(const Motion& m, double t) {
  return m.u + m.a * t;
}
double DisplacementAt(const Motion& m, double t) {
  return m.u * t + 0.5 * m.a * t * t;
}

namespace {

// The smallest whole number not below x (0 <= x), counting a hair's breadth above a whole
// number as that number; at most kCells + 1, which is already too many cells.
int CellsFor(double x) {
  if (!(x <= kCells)) return kCells + 1;
  int n = static_cast<int>(x);
  if (x - n > 1e-9) ++n;
  return n;
}

// The round range of five cells holding low ... high (low <= 0 <= high). Spare cells go to
// the side where the values reach further from zero.
Range NiceRange(double low, double high) {
  if (low == 0 && high == 0) high = 1;
  const double size = high - low;
  double unit = 1;
  int power = 0;
  while (unit * 10 <= size / kCells && power < 60) {
    unit *= 10;
    ++power;
  }
  while (unit > size / kCells && power > -60) {
    unit /= 10;
    --power;
  }
  for (int tries = 0; tries < 4; ++tries, unit *= 10, ++power) {
    for (const int mantissa : {10, 20, 25, 50}) {
      const double step = unit * mantissa / 10;
      int below = CellsFor(-low / step);
      int above = CellsFor(high / step);
      if (below + above > kCells) continue;
      const int spare = kCells - below - above;
      if (below == 0 || (above != 0 && high >= -low)) {
        above += spare;
      } else {
        below += spare;
      }
      return {-below * step, above * step, true, mantissa, power, -below};
    }
  }
  return {low, high, false};  // not reached for finite values
}

// The range of a quantity that keeps the value c throughout: up to twice c, so that its line
// stands near the middle of the frame.
Range ConstantRange(double c) {
  return NiceRange(std::min(0.0, 2 * c), std::max(0.0, 2 * c));
}

}  // namespace

bool TurningTime(const Motion& m, double& time) {
  if (m.a == 0) return false;
  time = -m.u / m.a;
  return time > 0 && time < m.t;
}

Range DataRange(std::string_view name, const Motion& m) {
  if (name == "Acceleration") return ConstantRange(m.a);
  if (name == "Velocity") {
    if (m.a == 0) return ConstantRange(m.u);
    const double end = VelocityAt(m, m.t);
    return NiceRange(std::min({0.0, m.u, end}), std::max({0.0, m.u, end}));
  }
  double low = std::min(0.0, DisplacementAt(m, m.t));
  double high = std::max(0.0, DisplacementAt(m, m.t));
  double turn = 0;
  if (TurningTime(m, turn)) {
    low = std::min(low, DisplacementAt(m, turn));
    high = std::max(high, DisplacementAt(m, turn));
  }
  return NiceRange(low, high);
}

Real6 TurningTimeValue() {
  const ProblemState& p = Problem();
  return -p.value(Quantity::InitialVelocity) / p.value(Quantity::Acceleration);
}
Real6 TurningDisplacementValue() {
  const ProblemState& p = Problem();
  const Real6 t = TurningTimeValue();
  return p.value(Quantity::InitialVelocity) * t +
         p.value(Quantity::Acceleration) * t * t / Real6::FromInt(2);
}

int RowOf(const Page& page, double value) {
  const double f = (value - page.frame.range.low) / (page.frame.range.high - page.frame.range.low);
  const double row =
      page.frameBottom - std::clamp(f, 0.0, 1.0) * (page.frameBottom - page.frameTop);
  return RoundToInt(row);
}

int ColumnOf(const Page& page, double f) {
  return page.frameLeft + RoundToInt(f * (page.frameRight - page.frameLeft));
}

Real6 LevelValue(const Page& page, int level) {
  Real6 value = Real6::FromInt(static_cast<long long>(level) * page.frame.range.mantissa);
  const Real6 ten = Real6::FromInt(10);
  for (int p = page.frame.range.power - 1; p > 0; --p) value = value * ten;
  for (int p = page.frame.range.power - 1; p < 0; ++p) value = value / ten;
  return value;
}

double LevelDouble(const Page& page, int level) {
  double step = page.frame.range.mantissa / 10.0;
  for (int p = page.frame.range.power; p > 0; --p) step *= 10;
  for (int p = page.frame.range.power; p < 0; ++p) step /= 10;
  return level * step;
}

}  // namespace tutor::graphs
