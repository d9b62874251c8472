// The check of a line of working against four problems (a braking car, a stone dropped with up
// taken as positive, a ball rolling down a ramp, a stone thrown up that passes a height twice):
// each row the line, the judgement expected and why. Lines that state values are written with
// the values worked with GNU MPFR at 256 bits from the problem's data, never by the tutor; the
// problems themselves go through the tutor's own value entry and data check, as at the pad.
#include "tutor/core/pad_check.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/big_mpfr.h"
#include "text/wrap.h"
#include "tutor/core/judge.h"
#include "tutor/core/problem.h"
#include "tutor/core/solver.h"
#include "tutor/core/units.h"

namespace {

using testing_support::Big;
using tutor::LineJudgement;
using tutor::LineSide;
using tutor::LineSlip;
using tutor::Quantity;

// One given of a problem. The text decides two things when it is read: the value, and through its
// last typed digit the half unit around it, so "4.00" and "4.0" are the same value with different
// precision.
struct Typed {
  Quantity quantity;
  const char* text;  // as the student types it at the values window, unit and all
};

// One problem of the table: what is asked, what is given, and the equation the student is taken to
// have chosen. That equation must be among those the solver lists as suitable, which Solved
// checks.
struct PadProblem {
  const char* name;
  Quantity unknown;
  std::vector<Typed> givens;
  char equation;
  // Kept apart from the solving: Solved never compares it with the tutor's solution. PadCheckTest
  // uses its size, without the sign, to see that no sentence gives the value away.
  Big answer;  // the unknown's value, from MPFR
};

// The problem as the pad sees it: the givens read as value entry reads them, then the data check.
tutor::ProblemState Solved(const PadProblem& problem) {
  // Starts with all six quantities marked N. The unknown and then the givens overwrite their own
  // letters, so whatever a problem leaves out stays N.
  tutor::ProblemState p;
  p.status = "NNNNNN";
  p.statusOf(problem.unknown) = tutor::kUnknown;
  for (const Typed& given : problem.givens) {
    // The quantity goes in with the text because the unit has to be read against it: "90 km/h" for
    // a velocity must arrive as 25 m/s, the number that the rows for the car are built on.
    const tutor::TypedValue typed = tutor::ReadTypedValue(given.text, given.quantity);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so does not
    // compile in a function that returns one. A given that cannot be read is reported, and the
    // function still runs to its end.
    EXPECT_EQ(typed.problem, tutor::TypedProblem::kNone) << given.text;
    p.statusOf(given.quantity) = tutor::kGiven;
    p.value(given.quantity) = typed.number.value;
    // The half unit has to travel with the value, since lines are judged to the figures typed. A
    // time of "4.00" brings 0.005, while a typed "0" brings 0 and so stands for exactly zero.
    p.halfUnits[tutor::Index(given.quantity)] = typed.number.halfUnit;
  }
  // Has to follow the loop, as it works from the statuses and values set there, and come before
  // the look at suitableEquations, which nothing in this function fills.
  const tutor::Solution solution = tutor::SolveProblem(p);
  EXPECT_FALSE(solution.refusal) << problem.name;
  EXPECT_NE(p.suitableEquations.find(problem.equation), std::string::npos) << problem.name;
  p.chosenEquation = problem.equation;
  return p;
}

// Braking car: from 90 km/h to rest in 4.00 s.
const Big kCarU = Big("90") * Big("5") / Big("18");
// Comes to exactly -25 / 4 = -6.25. These constants are initialised in the order they are written,
// so each must stand below the ones it uses and above the problem that takes it as its answer.
const Big kCarA = (Big("0") - kCarU) / Big("4.00");
// Average velocity times time, (25 + 0) / 2 * 4 = 50. A typed 49 covers only 48.5 to 49.5 and so
// misses it, which the rows with 49 depend on.
const Big kCarS = (kCarU + Big("0")) / Big("2") * Big("4.00");
const PadProblem kCar{"braking car",
                      Quantity::Acceleration,
                      {{Quantity::InitialVelocity, "90 km/h"},
                       {Quantity::FinalVelocity, "0"},
                       {Quantity::Time, "4.00"}},
                      '3',
                      kCarA};

// Stone dropped from rest, up positive: A = -9.80 m/s2 for 3.00 s.
const Big kStoneS = Big("0.5") * Big("-9.80") * Big("3.00") * Big("3.00");
// -29.4 m/s. It is no given and not the unknown, yet the data fix it, so lines that state V can be
// judged too.
const Big kStoneV = Big("-9.80") * Big("3.00");
// With up positive the acceleration and the displacement (-44.1 m) are both negative, so a line
// that gives either as a bare positive number is a sign slip and not a matter of taste.
const PadProblem kStone{
    "stone dropped, up positive",
    Quantity::Displacement,
    {{Quantity::Acceleration, "-9.80"}, {Quantity::InitialVelocity, "0"}, {Quantity::Time, "3.00"}},
    '5',
    kStoneS};

// Ball rolling down a ramp: from 0.800 m/s at 1.20 m/s2 over 3.60 m.
const Big kRampV2 = Big("0.800") * Big("0.800") + Big("2") * Big("1.20") * Big("3.60");
// The square is 0.64 + 8.64 = 9.28 and the root about 3.05. Both are kept because the rows use
// 9.28 twice: true as V^2, and a missing square when written as V.
const Big kRampV = Sqrt(kRampV2);
const PadProblem kRamp{"ramp",
                       Quantity::FinalVelocity,
                       {{Quantity::Acceleration, "1.20"},
                        {Quantity::InitialVelocity, "0.800"},
                        {Quantity::Displacement, "3.60"}},
                       '4',
                       kRampV};

// Stone thrown up at 20.0 m/s, up positive: when is it 15.0 m up? 4.90T^2 - 20.0T + 15.0 = 0,
// T = (20.0 -+ root(106)) / 9.80: on the way up, and again on the way down.
const Big kRoot = Sqrt(Big("20.0") * Big("20.0") - Big("4") * Big("4.90") * Big("15.0"));
// The smaller root, (20.0 - 10.296) / 9.80, about 0.990 s. It is the problem's answer, so the
// other quantities in the lines are judged as they stand at this moment.
const Big kThrowT1 = (Big("20.0") - kRoot) / Big("9.80");
// The larger root, about 3.09 s. It solves the same equation, so a line that states it is expected
// as kOtherMoment and not as off.
const Big kThrowT2 = (Big("20.0") + kRoot) / Big("9.80");
// About 10.30 m/s, the same as kRoot, since 9.80 * T1 is 20.0 - kRoot. At the later moment the
// velocity has the same size and a minus sign, so this number belongs to the earlier one.
const Big kThrowV1 = Big("20.0") - Big("9.80") * kThrowT1;
const PadProblem kThrow{"two-moment throw",
                        Quantity::Time,
                        {{Quantity::Acceleration, "-9.80"},
                         {Quantity::InitialVelocity, "20.0"},
                         {Quantity::Displacement, "15.0"}},
                        '5',
                        kThrowT1};

// One line of working with the verdict expected. A side is named only where the judgement is kOff,
// and a slip only where such a line has a mistake the check can recognise; the other rows carry
// kNoSlip and kNoSide.
struct Row {
  const PadProblem* problem;
  std::string line;
  LineJudgement judgement;
  LineSlip slip;
  LineSide side;
  const char* why;
};

// gtest finds this by the type of its argument, so it must stay in the namespace of Row. Without
// it a failing row would be printed as raw bytes instead of its line and reason.
void PrintTo(const Row& row, std::ostream* out) {
  *out << row.problem->name << " \"" << row.line << "\": " << row.why;
}

constexpr LineJudgement kTrue = LineJudgement::kTrue;
constexpr LineJudgement kOff = LineJudgement::kOff;
constexpr LineSlip kNoSlip = LineSlip::kNone;
constexpr LineSide kNoSide = LineSide::kNone;
constexpr LineSide kLeft = LineSide::kLeft;
constexpr LineSide kRight = LineSide::kRight;

std::vector<Row> Rows() {
  // Kept as strings of their own and joined with +, because a hex escape takes in every hex digit
  // after it: "\xABAT" would be read as the escape \xABA followed by T, and "\xFB106" as one long
  // number.
  const std::string half = "\xAB", squared = "\xFD", root = "\xFB";
  // Each number in a line stands for its half unit either side. For the car "A = -6" covers -6.5
  // to -5.5, which holds -6.25, so it is true; "A = -25.0/25.0" would come to -1 and is off.
  return {
      // Braking car.
      {&kCar, "V = U + A*T", kTrue, kNoSlip, kNoSide, "the equation in letters"},
      {&kCar, "v = u + (a x t)", kTrue, kNoSlip, kNoSide, "as the pad shows it, x for times"},
      {&kCar, "0 = " + kCarU.Fixed(1) + " + 4.00A", kTrue, kNoSlip, kNoSide,
       "numbers put in, an implied product"},
      {&kCar, "A = " + kCarA.Fixed(2), kTrue, kNoSlip, kNoSide, "the value to 3 figures"},
      {&kCar, "A = " + kCarA.Fixed(0), kTrue, kNoSlip, kNoSide,
       "one figure stands for its own half unit"},
      {&kCar, "A = " + kCarA.Fixed(2) + " M/S2", kTrue, kNoSlip, kNoSide, "with its unit"},
      {&kCar, "U = 90 KM/H", kTrue, kNoSlip, kNoSide, "a unit converted on the line"},
      {&kCar, "A = (V - U)/T", kTrue, kNoSlip, kNoSide, "rearranged"},
      {&kCar, "T = (V - U)/A = (0 - " + kCarU.Fixed(1) + ")/(" + kCarA.Fixed(2) + ") = 4.00", kTrue,
       kNoSlip, kNoSide, "a chain of = signs"},
      {&kCar, "S = " + kCarS.Fixed(1), kTrue, kNoSlip, kNoSide, "a quantity the data fix"},
      {&kCar, "AV V = (V + U)/2", kTrue, kNoSlip, kNoSide, "av V typed in capitals"},
      {&kCar, "A = " + (-kCarA).Fixed(2), kOff, LineSlip::kSign, kRight, "the sign of the value"},
      {&kCar, "0 = " + kCarU.Fixed(1) + " - 4.00A", kOff, LineSlip::kSign, kRight,
       "the sign of a term"},
      {&kCar, "A = (V + U)/T", kOff, LineSlip::kSign, kRight, "the sign inside the bracket"},
      {&kCar, "V = A + UT", kOff, LineSlip::kSwapped, kRight, "A and U changed places"},
      {&kCar, "A = (0 - " + kCarU.Fixed(1) + ")/" + kCarU.Fixed(1), kOff, LineSlip::kSwapped,
       kRight, "the initial velocity's number where the time's goes"},
      {&kCar, "A = (0 - 90)/4.00", kOff, LineSlip::kUnit, kRight, "km/h not converted"},
      {&kCar, "U = 90", kOff, LineSlip::kUnit, kRight, "a bare number is SI"},
      {&kCar, "S = UT + AT^2", kOff, LineSlip::kTwice, kRight, "the ½ left out"},
      {&kCar, "V = U + AT^2", kOff, LineSlip::kSquareTooMany, kRight, "a square too many"},
      {&kCar, "S = 49", kOff, kNoSlip, kRight, "49 is none of the problem's values"},
      {&kCar, "S = 5", kOff, kNoSlip, kRight,
       "5 g would be the displacement's size, but g is no unit of displacement"},
      {&kCar, "49 = 25.0*4.00 + 0.5*(" + kCarA.Fixed(2) + ")*4.00^2", kOff, kNoSlip, kLeft,
       "the right side comes to S; the 0.5 of the formula is exact"},
      {&kCar, "V = U", kOff, kNoSlip, LineSide::kBoth, "two quantities that differ"},
      {&kCar, "T = 4 S", LineJudgement::kAmbiguous, kNoSlip, kNoSide,
       "true only with S read as seconds"},
      {&kCar, "S = UT + 1/2AT^2", LineJudgement::kAmbiguous, kNoSlip, kNoSide,
       "true only with /2 dividing by 2 alone"},
      {&kCar, "A = 6.25 #", LineJudgement::kUnreadable, kNoSlip, kNoSide, "a character not read"},
      {&kCar, "A = 3,5", LineJudgement::kUnreadable, kNoSlip, kNoSide, "a comma for the point"},
      {&kCar, "A = 5 MA", LineJudgement::kUnreadable, kNoSlip, kNoSide, "M that is no unit"},
      {&kCar, "A = 1E99", LineJudgement::kUnreadable, kNoSlip, kNoSide,
       "a number beyond the tutor's range"},
      {&kCar, "A = ", LineJudgement::kEndsEarly, kNoSlip, kNoSide, "nothing after ="},
      {&kCar, "A = (V - U", LineJudgement::kEndsEarly, kNoSlip, kNoSide, "a bracket not closed"},
      {&kCar, "V + U", LineJudgement::kNoEquals, kNoSlip, kNoSide, "no = sign"},
      {&kCar, "   ", LineJudgement::kEmpty, kNoSlip, kNoSide, "blanks only"},

      // Stone dropped, up positive.
      {&kStone, "S = UT + " + half + "AT" + squared, kTrue, kNoSlip, kNoSide, "the pad's ½ and ²"},
      {&kStone, "S = 0*3.00 + 0.5*(-9.80)*3.00^2", kTrue, kNoSlip, kNoSide, "numbers put in"},
      {&kStone, "S = " + kStoneS.Fixed(1), kTrue, kNoSlip, kNoSide, "the value"},
      {&kStone, "S = " + (kStoneS * Big("100")).Fixed(0) + " CM", kTrue, kNoSlip, kNoSide,
       "in centimetres"},
      {&kStone, "V = -9.80 x 3.00", kTrue, kNoSlip, kNoSide, "the velocity at the end"},
      {&kStone, "S = " + (-kStoneS).Fixed(1), kOff, LineSlip::kSign, kRight,
       "downwards taken as positive"},
      {&kStone, "S = 0.5*9.80*3.00^2", kOff, LineSlip::kSign, kRight, "the acceleration's sign"},
      {&kStone, "V = " + (-kStoneV).Fixed(1), kOff, LineSlip::kSign, kRight, "the velocity's sign"},
      {&kStone, "S = -9.80*3.00^2", kOff, LineSlip::kTwice, kRight, "the ½ left out"},
      {&kStone, "S = 0.5*(-9.80)*3.00", kOff, LineSlip::kSquareMissing, kRight,
       "the time not squared"},
      {&kStone, "S = 0.5*(-3.00)*9.80^2", kOff, LineSlip::kSwapped, kRight,
       "the time and the acceleration changed places"},
      {&kStone, "S = 0.5*(-9.80)*3000^2", kOff, LineSlip::kUnit, kRight, "milliseconds"},

      // Ramp.
      {&kRamp, "V^2 = U^2 + 2AS", kTrue, kNoSlip, kNoSide, "the equation"},
      {&kRamp, "V" + squared + " = U" + squared + " + 2AS", kTrue, kNoSlip, kNoSide,
       "as the pad shows it"},
      {&kRamp, "V^2 = 0.800^2 + 2*1.20*3.60", kTrue, kNoSlip, kNoSide, "numbers put in"},
      {&kRamp, "V^2 = " + kRampV2.Fixed(2), kTrue, kNoSlip, kNoSide, "the square"},
      {&kRamp, "V = " + kRampV.Fixed(2), kTrue, kNoSlip, kNoSide, "the value"},
      {&kRamp, "V = " + root + "(0.800^2 + 2*1.20*3.60)", kTrue, kNoSlip, kNoSide,
       "the root sign as the hints write it"},
      {&kRamp, "V = U + AT", kTrue, kNoSlip, kNoSide, "with the time the data fix"},
      {&kRamp, "V = " + kRampV2.Fixed(2), kOff, LineSlip::kSquareMissing, kLeft,
       "V without its square"},
      {&kRamp, "V^2 = 0.800 + 2*1.20*3.60", kOff, LineSlip::kSquareMissing, kRight,
       "U not squared"},
      {&kRamp, "V^2 = 0.800^2 + 1.20*3.60", kOff, LineSlip::kHalf, kRight, "the 2 left out"},
      {&kRamp, "V^2 = 0.800^2 - 2*1.20*3.60", kOff, LineSlip::kSign, kRight, "the term's sign"},
      {&kRamp, "V^2 = 0.800^2 + 2*3.60*3.60", kOff, LineSlip::kSwapped, kRight,
       "the displacement's number where the acceleration's goes"},
      {&kRamp, "V^2 = 80^2 + 2*1.20*3.60", kOff, LineSlip::kUnit, kRight, "cm/s not converted"},
      {&kRamp, "V = 3.60", kOff, kNoSlip, LineSide::kBoth, "the right side is the displacement"},

      // Two-moment throw.
      {&kThrow, "S = UT + " + half + "AT" + squared, kTrue, kNoSlip, kNoSide, "the equation"},
      {&kThrow, "T = " + kThrowT1.Fixed(3), kTrue, kNoSlip, kNoSide, "the earlier moment"},
      {&kThrow, "15.0 = 20.0T - 4.90T^2", kTrue, kNoSlip, kNoSide, "numbers put in"},
      {&kThrow, "T = (20.0 - " + root + "106)/9.80", kTrue, kNoSlip, kNoSide,
       "the root of the earlier moment"},
      {&kThrow, "V = " + kThrowV1.Fixed(2), kTrue, kNoSlip, kNoSide, "the velocity then"},
      {&kThrow, "AV V = S/T", kTrue, kNoSlip, kNoSide, "the average velocity"},
      {&kThrow, "T = " + kThrowT2.Fixed(2), LineJudgement::kOtherMoment, kNoSlip, kNoSide,
       "the later moment"},
      {&kThrow, "T = (20.0 + " + root + "106)/9.80", LineJudgement::kOtherMoment, kNoSlip, kNoSide,
       "the root of the later moment"},
      {&kThrow, "15.0 = 20.0T + 4.90T^2", kOff, LineSlip::kSign, kRight, "the term's sign"},
      {&kThrow, "15.0 = 20.0T - 9.80T^2", kOff, LineSlip::kTwice, kRight, "the ½ left out"},
      {&kThrow, "T = 2.50", kOff, kNoSlip, kRight, "neither moment"},
  };
}

// Adds nothing of its own; it lets TEST_P receive a Row, and gives the tests their name.
class PadCheckTest : public ::testing::TestWithParam<Row> {};

TEST_P(PadCheckTest, JudgesTheLine) {
  const Row& row = GetParam();
  // Solved afresh for each row, so no row can depend on what an earlier one left behind. A given
  // that fails to read shows up as a failure of the row itself.
  const tutor::ProblemState p = Solved(*row.problem);
  const tutor::LineVerdict v = tutor::CheckPadLine(row.line, p);
  EXPECT_EQ(v.judgement, row.judgement) << v.sentence;
  EXPECT_EQ(v.slip, row.slip) << v.sentence;
  EXPECT_EQ(v.side, row.side) << v.sentence;
  // One sentence, in two lines of the pad.
  EXPECT_FALSE(v.sentence.empty());
  // WrapWords gives one element for each line, so its size is the height of the sentence at the
  // pad's width. A longer wording in the checker can fail here even when its judgement is right.
  EXPECT_LE(text::WrapWords(v.sentence, tutor::kPadSentenceWidth).size(), tutor::kPadSentenceLines)
      << v.sentence;
  // The tutor's value is never given away: it shows only where the student typed it.
  for (const int decimals : {1, 2, 3}) {
    // The sign is dropped so that the search finds the number whether or not the sentence writes a
    // minus: for the car it looks for 6.25 and 6.250, never -6.25.
    const std::string value =
        (row.problem->answer.Sign() < 0 ? -row.problem->answer : row.problem->answer)
            .Fixed(decimals);
    // A sentence may repeat what was typed: "A = 6.25" is answered with "check the sign of 6.25".
    // Each rounding is looked up by itself, so typing one form does not excuse a sentence that
    // shows another.
    if (row.line.find(value) == std::string::npos) {
      EXPECT_EQ(v.sentence.find(value), std::string::npos) << v.sentence;
    }
  }
}

// Makes one test for each row, named by its position from 0, so a row put in the middle shifts the
// names of those after it.
INSTANTIATE_TEST_SUITE_P(FourProblems, PadCheckTest, ::testing::ValuesIn(Rows()));

// The sentences that name a place name the character and the term the student typed.
TEST(PadCheckSentences, NameWhatWasTyped) {
  const tutor::ProblemState car = Solved(kCar);
  struct Case {
    std::string line;
    std::string sentence;
  };
  // These lines are typed out by hand and not built from the constants, because the sentences
  // quote them letter for letter: "4.00A" must come back as written, not as its value -25.
  const std::vector<Case> cases = {
      {"A = 6.25 #", "I cannot read this line from \"#\" on."},
      {"A = 5 MA", "I cannot read this line from \"M\" on."},
      {"A = 6.25", "The right side is off: check the sign of 6.25."},
      {"0 = 25.0 - 4.00A", "The right side is off: check the sign of 4.00A."},
      {"V = A + UT", "The right side is off: A and U look swapped."},
      {"A = (0 - 90)/4.00", "The right side is off: 90 looks like km/h: put it in m/s."},
      {"V = U + AT^2", "The right side is off: the square on T is one too many."},
      {"S = 49", "The right side is off: it comes to none of this problem's values."},
      {"V = U", "The sides differ: the left comes to V, the right to U."},
      {"T = 4 S", "It holds if 4 S means 4 seconds, not 4 times S."},
      {"S = UT + 1/2AT^2", "It holds if /2AT^2 divides by 2 alone, not by all of 2AT^2."},
      {"T = (V - U)/A = 5",
       "The part after the 2nd = is off: it comes to none of this "
       "problem's values."},
      {"V = U + AT", "True: both sides agree, to the figures you typed."},
      {"T = (V - U)/A = 4.00", "True: every part agrees, to the figures you typed."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tutor::CheckPadLine(c.line, car).sentence, c.sentence) << c.line;
  }
  // Positions count from 0 and include the blanks: in "A = 6.25 #" the # is character 9, and in "A
  // = 5 MA" the M is character 6.
  EXPECT_EQ(tutor::CheckPadLine("A = 6.25 #", car).at, 9u);
  EXPECT_EQ(tutor::CheckPadLine("A = 5 MA", car).at, 6u);
}

// A line with a quantity the data leave open says so rather than judging it.
TEST(PadCheckSentences, QuantityTheDataDoNotFix) {
  // Unknown V from U = 3.0 and av V = 5.0: neither A, S nor T is fixed.
  tutor::ProblemState p;
  // Y marks the two givens and U the unknown V. This problem is filled in by hand and does not go
  // through Solved, so the values and half units have to be set here as well.
  p.status = "NYUNNY";
  p.value(Quantity::InitialVelocity) = tutor::ParseNumber("3.0").value;
  p.value(Quantity::AverageVelocity) = tutor::ParseNumber("5.0").value;
  // Half a unit of the last digit of "3.0". ParseNumber works this out too, but only its value is
  // taken above.
  p.halfUnits[tutor::Index(Quantity::InitialVelocity)] = 0.05;
  p.halfUnits[tutor::Index(Quantity::AverageVelocity)] = 0.05;
  // ASSERT here, as the lines below mean nothing if the data are refused.
  ASSERT_FALSE(tutor::SolveProblem(p).refusal);
  p.chosenEquation = '1';
  // Both A and T are open in this line; the sentence expected names A, the first of them from the
  // left.
  const tutor::LineVerdict v = tutor::CheckPadLine("V = U + AT", p);
  EXPECT_EQ(v.judgement, LineJudgement::kNotFixed);
  EXPECT_EQ(v.sentence, "Your data do not fix A, so I cannot check a line with A in it.");
  // The same problem still judges a line whose quantities are all fixed: 2 * 5.0 - 3.0 = 7.0,
  // which is V. What counts is the quantities in the line, not those the problem leaves open.
  EXPECT_EQ(tutor::CheckPadLine("V = 2 AV V - U", p).judgement, kTrue);
}

// A divisor whose range holds zero leaves the line undecided, never true.
TEST(PadCheckSentences, DivisionByZeroIsUndecided) {
  // The car ends at rest, so V is exactly 0 and 25.0/V has no value to compare with A.
  const tutor::ProblemState car = Solved(kCar);
  const tutor::LineVerdict v = tutor::CheckPadLine("A = 25.0/V", car);
  EXPECT_EQ(v.judgement, LineJudgement::kUndecided);
  EXPECT_EQ(v.sentence, "I cannot tell: this line divides by something that may be zero.");
}

}  // namespace
