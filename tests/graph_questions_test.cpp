// The questions read off the velocity graph after a practice question: the marks P and Q with the
// values the graph's labels give, the slope and the signed area each judged to what those labels
// allow. Expected labels, ranges and values are worked in MPFR from the motion's exact decimals.
#include "tutor/core/graph_questions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/big_mpfr.h"
#include "support/harness.h"
#include "tutor/core/judge.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"

namespace {

using testing_support::Big;
using tutor::Quantity;
using tutor::Verdict;
using tutor::VerdictKind;

// A motion from its exact decimals, shown in `decimals` places (0: the exponential form).
struct Motion {
  const char* name;
  const char* u;
  const char* a;
  const char* t;
  int decimals;
};

// The exponential label: three significant digits rounded half away from zero, "d.ddE+xx".
std::string ShortExponential(const Big& value) {
  const std::string e = value.Exponential();  // " d.dddddddddd E+xx", 11 digits
  std::string digits = e.substr(1, 1) + e.substr(3, 10);
  int exponent = std::atoi(e.c_str() + 14);
  int kept = std::stoi(digits.substr(0, 3)) + (digits[3] >= '5' ? 1 : 0);
  if (kept == 1000) {
    kept = 100;
    ++exponent;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%s%d.%02dE%c%02d", e[0] == '-' ? "-" : "", kept / 100,
                kept % 100, exponent < 0 ? '-' : '+', std::abs(exponent));
  return text;
}

std::string LabelOf(const Big& value, int decimals) {
  return decimals > 0 ? value.Fixed(decimals) : ShortExponential(value);
}

// Half a unit of the last digit of a label, worked from its text.
Big HalfUnitOf(const std::string& label) {
  const auto e = label.find('E');
  const auto point = label.find('.');
  const int places = static_cast<int>((e == std::string::npos ? label.size() : e) - point - 1);
  int power = -places;
  if (e != std::string::npos) power += std::atoi(label.c_str() + e + 1);
  Big unit("1");
  for (int i = 0; i < power; ++i) unit = unit * Big("10");
  for (int i = 0; i > power; --i) unit = unit / Big("10");
  return unit * Big("0.5");
}

// The least and greatest of the values at every corner of the labels' ranges.
struct Span {
  double lo;
  double hi;
};
template <typename F>
Span Corners(const std::vector<std::string>& labels, F f) {
  Span span{INFINITY, -INFINITY};
  const std::size_t n = labels.size();
  for (unsigned corner = 0; corner < (1U << n); ++corner) {
    std::vector<Big> at;
    for (std::size_t i = 0; i < n; ++i) {
      const Big h = HalfUnitOf(labels[i]);
      at.push_back((corner >> i & 1U) != 0 ? Big(labels[i]) + h : Big(labels[i]) - h);
    }
    const double v = f(at).ToDouble();
    span.lo = std::min(span.lo, v);
    span.hi = std::max(span.hi, v);
  }
  return span;
}

void ExpectClose(double actual, double expected, const char* what) {
  EXPECT_LE(std::fabs(actual - expected), 1e-9 * std::max(1.0, std::fabs(expected)))
      << what << ": " << actual << " against " << expected;
}

tutor::ProblemState ProblemOf(const Motion& m) {
  tutor::ProblemState p;
  p.value(Quantity::InitialVelocity) = testing_support::Number(m.u);
  p.value(Quantity::Acceleration) = testing_support::Number(m.a);
  p.value(Quantity::Time) = testing_support::Number(m.t);
  p.numberFormat =
      m.decimals > 0 ? tutor::NumberFormat{false, m.decimals} : tutor::NumberFormat{true, 2};
  return p;
}

const Motion kMotions[] = {
    // Thrown up at 15.0 with g = 9.80, for 2.0 s: P at 0.4 s, Q at 1.2 s before the top.
    {"thrownUp", "15.0", "-9.80", "2.0", 2},
    // Braking past rest: V = 0 at 1.5 s, before Q at 3.0 s; the area to Q is 18 - 18 = 0.
    {"brakingPastRest", "6.0", "-4.0", "5.0", 2},
    // Steady at 12.5 m/s: a slope of 0.
    {"steady", "12.5", "0", "8.0", 3},
    // In the exponential form, three figures a label.
    {"exponential", "250", "-3.7", "40", 0},
};

class GraphQuestionsTest : public ::testing::TestWithParam<Motion> {};

TEST_P(GraphQuestionsTest, MarksCarryTheLabelsAndTheQuestionsTheirRanges) {
  const Motion& m = GetParam();
  const tutor::practice::GraphReading reading = tutor::practice::ReadingQuestions(ProblemOf(m));
  const Big u(m.u), a(m.a), t(m.t);
  const Big tP = t / Big("5"), tQ = t * Big("3") / Big("5");
  const Big vP = u + a * tP, vQ = u + a * tQ;
  ASSERT_EQ(reading.marks.size(), 2U);
  const std::string tPL = LabelOf(tP, m.decimals), tQL = LabelOf(tQ, m.decimals);
  const std::string vPL = LabelOf(vP, m.decimals), vQL = LabelOf(vQ, m.decimals);
  const std::string uL = LabelOf(u, m.decimals);
  EXPECT_EQ(reading.marks[0].text, "P: V=" + vPL + " at T=" + tPL);
  EXPECT_EQ(reading.marks[1].text, "Q: V=" + vQL + " at T=" + tQL);
  // The marks stand on the line itself.
  ExpectClose(reading.marks[0].time, tP.ToDouble(), "P's time");
  ExpectClose(reading.marks[0].value, vP.ToDouble(), "P's velocity");
  ExpectClose(reading.marks[1].time, tQ.ToDouble(), "Q's time");
  ExpectClose(reading.marks[1].value, vQ.ToDouble(), "Q's velocity");

  ASSERT_EQ(reading.questions.size(), 2U);
  const tutor::practice::GraphQuestion& slope = reading.questions[0];
  const tutor::practice::GraphQuestion& area = reading.questions[1];
  EXPECT_EQ(slope.name, "slope");
  EXPECT_EQ(slope.quantity, Quantity::Acceleration);
  EXPECT_EQ(area.name, "area");
  EXPECT_EQ(area.quantity, Quantity::Displacement);
  // Rise over run from every value the four labels stand for.
  const Span slopeSpan = Corners({vPL, vQL, tPL, tQL}, [](const std::vector<Big>& x) {
    return (x[1] - x[0]) / (x[3] - x[2]);
  });
  ExpectClose(slope.range.lo, slopeSpan.lo, "slope's least");
  ExpectClose(slope.range.hi, slopeSpan.hi, "slope's greatest");
  EXPECT_TRUE(slope.range.Contains(a.ToDouble())) << "the acceleration itself";
  // The trapezium from the start to Q.
  const Span areaSpan = Corners(
      {uL, vQL, tQL}, [](const std::vector<Big>& x) { return (x[0] + x[1]) * Big("0.5") * x[2]; });
  ExpectClose(area.range.lo, areaSpan.lo, "area's least");
  ExpectClose(area.range.hi, areaSpan.hi, "area's greatest");
  const Big displacement = u * tQ + Big("0.5") * a * tQ * tQ;
  EXPECT_TRUE(area.range.Contains(displacement.ToDouble())) << "the displacement to Q";
  // As many figures as the fewest of the labels read (a zero is exact and counts none).
  const auto figures = [](const std::vector<std::string>& labels) {
    int fewest = 0;
    for (const std::string& l : labels) {
      const tutor::ParsedNumber n = tutor::ParseNumber(l);
      if (n.figures > 0 && (fewest == 0 || n.figures < fewest)) fewest = n.figures;
    }
    return fewest;
  };
  EXPECT_EQ(slope.expected.dataFigures, figures({vPL, vQL, tPL, tQL}));
  EXPECT_EQ(area.expected.dataFigures, figures({uL, vQL, tQL}));
}

INSTANTIATE_TEST_SUITE_P(Motions, GraphQuestionsTest, ::testing::ValuesIn(kMotions),
                         [](const auto& motion) { return std::string(motion.param.name); });

// Answers to the questions, as a student types them, with the verdict each gets.
struct AnswerCase {
  const char* motion;
  int question;  // 0 the slope, 1 the area
  const char* typed;
  VerdictKind kind;
  tutor::Slip slip = tutor::Slip::kNone;
};

const Motion& MotionNamed(const char* name) {
  for (const Motion& m : kMotions) {
    if (std::string(m.name) == name) return m;
  }
  ADD_FAILURE() << name;
  return kMotions[0];
}

class GraphAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(GraphAnswerTest, IsJudgedToWhatTheLabelsAllow) {
  const AnswerCase& c = GetParam();
  const tutor::practice::GraphReading reading =
      tutor::practice::ReadingQuestions(ProblemOf(MotionNamed(c.motion)));
  ASSERT_EQ(reading.questions.size(), 2U);
  const tutor::ParsedNumber n = tutor::ParseNumber(c.typed);
  ASSERT_FALSE(n.error);
  const tutor::Precision precision = tutor::AnswerPrecision(n);
  const Verdict v = tutor::Judge({n.value.ToDouble(), precision.halfUnit, precision.figures},
                                 reading.questions[static_cast<std::size_t>(c.question)].expected);
  EXPECT_EQ(v.kind, c.kind) << v.sentence;
  EXPECT_EQ(v.slip, c.slip) << v.sentence;
}

using tutor::Slip;
INSTANTIATE_TEST_SUITE_P(
    Answers, GraphAnswerTest,
    ::testing::Values(
        // Thrown up: a slope of -9.80, from (3.24 - 11.08) / (1.20 - 0.40) = -9.8 as read.
        AnswerCase{"thrownUp", 0, "-9.80", VerdictKind::kRight},
        AnswerCase{"thrownUp", 0, "-9.8", VerdictKind::kRight},
        AnswerCase{"thrownUp", 0, "9.8", VerdictKind::kSlip, Slip::kSign},
        // One figure where the labels give two.
        AnswerCase{"thrownUp", 0, "-10", VerdictKind::kFewFigures},
        AnswerCase{"thrownUp", 0, "-4.9", VerdictKind::kSlip, Slip::kHalf},
        // The area to Q: 15.0 x 1.2 - 4.9 x 1.44 = 10.944; (15.00 + 3.24) / 2 x 1.20 as read.
        AnswerCase{"thrownUp", 1, "10.9", VerdictKind::kRight},
        AnswerCase{"thrownUp", 1, "10.94", VerdictKind::kRight},
        // The rectangle under Q's velocity twice over, the ½ forgotten.
        AnswerCase{"thrownUp", 1, "21.9", VerdictKind::kSlip, Slip::kTwice},
        AnswerCase{"thrownUp", 1, "11", VerdictKind::kFewFigures},
        AnswerCase{"thrownUp", 1, "3.89", VerdictKind::kFarOff},
        // Braking past rest: the parts above and below zero cancel to Q.
        AnswerCase{"brakingPastRest", 1, "0", VerdictKind::kRight},
        AnswerCase{"brakingPastRest", 1, "9.00", VerdictKind::kFarOff},
        AnswerCase{"brakingPastRest", 0, "-4.00", VerdictKind::kRight},
        // Steady: no slope, and 12.5 x 4.8 = 60 to Q.
        AnswerCase{"steady", 0, "0", VerdictKind::kRight},
        AnswerCase{"steady", 1, "60.00", VerdictKind::kRight},
        AnswerCase{"steady", 1, "-60.00", VerdictKind::kSlip, Slip::kSign},
        // Exponential labels: 161 and 220 read at 24.0 and 8.00 give -3.69; the acceleration is
        // -3.7, and three figures are asked.
        AnswerCase{"exponential", 0, "-3.70", VerdictKind::kRight},
        AnswerCase{"exponential", 0, "-3.69", VerdictKind::kRight},
        AnswerCase{"exponential", 0, "-3.7", VerdictKind::kFewFigures},
        AnswerCase{"exponential", 1, "4.93E3", VerdictKind::kRight},
        AnswerCase{"exponential", 1, "6000", VerdictKind::kFarOff}),
    [](const auto& answer) {
      std::string name =
          std::string(answer.param.motion) + (answer.param.question == 0 ? "Slope" : "Area");
      for (const char ch : std::string(answer.param.typed)) {
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : (ch == '-' ? 'm' : '_');
      }
      return name;
    });

// No time to read off: no marks and no questions.
TEST(GraphQuestions, NoneWithoutATimeAboveZero) {
  tutor::ProblemState p = ProblemOf({"still", "3.0", "1.0", "0", 2});
  EXPECT_TRUE(tutor::practice::ReadingQuestions(p).questions.empty());
  EXPECT_TRUE(tutor::practice::ReadingQuestions(p).marks.empty());
  p = ProblemOf(kMotions[0]);
  p.determined[static_cast<std::size_t>(Quantity::Time)] = false;
  EXPECT_TRUE(tutor::practice::ReadingQuestions(p).questions.empty());
}

}  // namespace
