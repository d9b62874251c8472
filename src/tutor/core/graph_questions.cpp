#include "tutor/core/graph_questions.h"

#include <cmath>
#include <initializer_list>
#include <optional>
#include <utility>

#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"

namespace tutor::practice {
namespace {

// A number as the graph labels it: its text, and every value that text may stand for.
struct Labelled {
  std::string text;
  Interval range;
  int figures = 0;  // its significant figures; 0 for a zero
};

std::optional<Labelled> Label(Real6 value, const NumberFormat& format) {
  if (!value.IsValid()) return std::nullopt;
  Labelled out;
  out.text = GraphLabel(value, format);
  const ParsedNumber read = ParseNumber(out.text);
  if (read.error) return std::nullopt;
  out.range = Interval::Around(read.value.ToDouble(), read.halfUnit);
  out.figures = read.figures;
  return out;
}

// The fewest figures of the labelled numbers a reading uses, zeros (which are exact) left out.
int FewestFigures(std::initializer_list<const Labelled*> used) {
  int fewest = 0;
  for (const Labelled* l : used) {
    if (l->figures > 0 && (fewest == 0 || l->figures < fewest)) fewest = l->figures;
  }
  return fewest;
}

GraphQuestion Question(std::string name, std::string text, Quantity quantity, Interval range,
                       int figures) {
  GraphQuestion q;
  q.name = std::move(name);
  q.text = std::move(text);
  q.quantity = quantity;
  q.range = range;
  q.expected.value = {range.Middle(), range.Width() / 2};
  q.expected.dataFigures = figures;
  return q;
}

}  // namespace

GraphReading ReadingQuestions(const ProblemState& p) {
  GraphReading reading;
  const Real6 a = p.value(Quantity::Acceleration);
  const Real6 u = p.value(Quantity::InitialVelocity);
  const Real6 total = p.value(Quantity::Time);
  if (!p.determined[Index(Quantity::Time)] || !p.determined[Index(Quantity::Acceleration)] ||
      !p.determined[Index(Quantity::InitialVelocity)] || !total.IsValid() ||
      !(total.ToDouble() > 0)) {
    return reading;
  }
  const NumberFormat& format = p.numberFormat;
  // The moments as the time axis numbers its grid lines, and the velocity then, in the tutor's
  // arithmetic.
  struct Moment {
    Real6 t;
    Real6 v;
    Labelled time;
    Labelled velocity;
  };
  std::vector<Moment> moments;
  for (const int line : kMarkedGridLines) {
    const Real6 t = total * Real6::FromInt(line) / Real6::FromInt(kGridCells);
    const Real6 v = u + a * t;
    const std::optional<Labelled> time = Label(t, format);
    const std::optional<Labelled> velocity = Label(v, format);
    if (!time || !velocity) return reading;
    moments.push_back({t, v, *time, *velocity});
  }
  const std::optional<Labelled> labelledStart = Label(u, format);
  if (!labelledStart) return reading;
  const Labelled& start = *labelledStart;
  const char names[2] = {'P', 'Q'};
  for (std::size_t i = 0; i < moments.size(); ++i) {
    reading.marks.push_back({moments[i].t.ToDouble(), moments[i].v.ToDouble(),
                             std::string(1, names[i]) + ": V=" + moments[i].velocity.text +
                                 " at T=" + moments[i].time.text});
  }
  const Moment& pm = moments[0];
  const Moment& qm = moments[1];
  // Rise over run between the labelled points; the trapezium from the start to Q, whose parts
  // below zero count negative as the line's own area does.
  const Interval slope = (qm.velocity.range - pm.velocity.range) / (qm.time.range - pm.time.range);
  const Interval area = (start.range + qm.velocity.range) * Interval::Point(0.5) * qm.time.range;
  if (!std::isfinite(slope.lo) || !std::isfinite(slope.hi) || !std::isfinite(area.lo) ||
      !std::isfinite(area.hi)) {
    reading.marks.clear();
    return reading;
  }
  reading.questions.push_back(
      Question("slope", "Read the velocity graph: what is the slope of its line from P to Q?",
               Quantity::Acceleration, slope,
               FewestFigures({&pm.velocity, &qm.velocity, &pm.time, &qm.time})));
  reading.questions.push_back(Question(
      "area",
      "And the area between the velocity line and zero from T=0 to Q? Area below zero counts "
      "as negative.",
      Quantity::Displacement, area, FewestFigures({&start, &qm.velocity, &qm.time})));
  return reading;
}

}  // namespace tutor::practice
