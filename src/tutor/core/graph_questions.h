// Questions a teacher asks of the graphs once a practice question is worked, read off its
// velocity graph: the slope of the line between two marked moments P and Q, and the area between
// the line and zero from the start to Q, counted negative below zero. The marks carry the values
// the graph's labels give them (in the student's number format), and an answer is judged to what
// those labels allow: right where it meets every value the labelled numbers may stand for, and
// asked for as many figures as the fewest of them has. Pure: no screen, no key.
#pragma once

#include <string>
#include <vector>

#include "tutor/core/interval.h"
#include "tutor/core/judge.h"
#include "tutor/core/problem.h"

namespace tutor::practice {

// A marked moment of the velocity line: its time and velocity, and the text beside its mark
// ("P: V=16.00 at T=0.80").
struct GraphMark {
  double time = 0;
  double value = 0;
  std::string text;
};

struct GraphQuestion {
  std::string name;                            // the record's word for it: "slope" or "area"
  std::string text;                            // the question
  Quantity quantity = Quantity::Acceleration;  // what the answer is, for its unit
  // Every value the graph's labelled numbers allow: the slope or area their ranges give.
  Interval range;
  Expected expected;  // the judge's: `range` as its value, the labels' fewest figures
};

struct GraphReading {
  std::vector<GraphMark> marks;  // P and Q
  std::vector<GraphQuestion> questions;
};

// The moments marked, as fractions of the motion's time: on the first and third of the time
// axis's numbered grid lines, where the graph gives their times.
inline constexpr int kMarkedGridLines[2] = {1, 3};
inline constexpr int kGridCells = 5;

// The marks and questions for the motion of `p` once its answers are shown; none where the
// motion has no time above zero or a value the graph cannot label.
GraphReading ReadingQuestions(const ProblemState& p);

}  // namespace tutor::practice
