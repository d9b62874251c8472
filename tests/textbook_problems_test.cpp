// Problems of open textbooks worked through the whole tutor on the headless PC, from the unknown's
// menu to the answers screen, against values computed independently with GNU MPFR at 256 bits;
// and the agreement of results to 1 part in 1e9, with consistent decimal data computed exactly
// with GMP rationals.
#include <gmp.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/headless/headless.h"
#include "platform/clock.h"
#include "support/big_mpfr.h"
#include "support/harness.h"
#include "tutor/core/problem.h"
#include "tutor/driver/problem_loop.h"
#include "tutor/solving/data_check.h"

namespace {

using testing_support::Big;
using testing_support::FindText;
using testing_support::Keys;
using testing_support::RowText;
using testing_support::ScreenDump;
using tutor::Quantity;
using Event = frontend::HeadlessFrontEnd::Event;

// All six quantities of a uniformly accelerated motion from A, U and T.
std::array<Big, 6> Motion(const Big& a, const Big& u, const Big& t) {
  // The array's order A, U, V, S, T, av V is the one the tests index with tutor::Index, so a
  // reordering here would check values against the wrong rows. For the dragster (26.0, 0, 5.56)
  // this gives V = 144.56 and S = 401.8768, all in 256-bit arithmetic.
  const Big v = u + a * t;
  const Big s = u * t + Big("0.5") * a * t * t;
  return {a, u, v, s, t, (u + v) / Big("2")};
}

// The earlier and the later root of A T^2 / 2 + U T - S = 0.
std::array<Big, 2> Roots(const Big& a, const Big& u, const Big& s) {
  // The quadratic multiplied by 2 / A leaves T = (-U ± √(U² + 2AS)) / A. A must not be 0 and the
  // radicand not negative; the table works out its cases with A = 0 without this function.
  const Big root = Sqrt(u * u + Big("2") * a * s);
  Big first = (-u - root) / a;
  Big second = (-u + root) / a;
  // A negative A turns the order round. For A = -9.80, U = 13.0, S = 6.40 the root is 6.6, so the
  // first quotient is 2.00 and the second 0.653; the swap puts the way up before the way down.
  if (first.ToDouble() > second.ToDouble()) std::swap(first, second);
  return {first, second};
}

using Given = testing_support::TypedGiven;

// One row of the table below, filled by position. The last two members have defaults, so a row
// names them only where the motion fits the data at a second moment, and a row that needs
// otherMoment must also write out laterTime.
struct TextbookCase {
  const char* name;
  const char* source;
  Quantity unknown;
  std::vector<Given> givens;
  // This also decides which rows the answers screen fills: '1' and '2' leave the quantities
  // outside the equation blank, '3' to '5' list all six.
  char equation;  // the equation picked
  int decimals;   // 0: exponential display
  // The six values the answers screen must show, computed from the problem's data; a quantity
  // that the data leave open is nothing.
  std::function<std::array<std::optional<Big>, 6>()> expected;
  // Checked against the independent value and not against the screen, so it guards the table's own
  // figures.
  std::optional<double> published;  // the textbook's answer for the unknown, where it gives one
  // With an unknown time that two roots fit, the later one, expected on the line "Again at T =
  // ...". Nothing here and in otherMoment means that line must be blank.
  std::function<std::optional<Big>()> laterTime = [] { return std::nullopt; };
  // With an unknown velocity that two moments fit: the other moment's velocity and time.
  std::function<std::optional<std::array<Big, 2>>()> otherMoment = [] { return std::nullopt; };
};

// GoogleTest finds this by the argument's type and prints the name in its messages instead of the
// raw bytes of the struct.
void PrintTo(const TextbookCase& c, std::ostream* out) {
  *out << c.name;
}

// Wraps a fully known motion. A case can then reset or replace single entries, as the body at rest
// does with its time.
std::array<std::optional<Big>, 6> All(const std::array<Big, 6>& values) {
  std::array<std::optional<Big>, 6> out;
  for (std::size_t i = 0; i < 6; ++i) out[i] = values[i];
  return out;
}

constexpr Quantity A = Quantity::Acceleration;
constexpr Quantity U = Quantity::InitialVelocity;
constexpr Quantity V = Quantity::FinalVelocity;
constexpr Quantity S = Quantity::Displacement;
constexpr Quantity T = Quantity::Time;
constexpr Quantity AV = Quantity::AverageVelocity;

// The keys from the title screen to the answer typed: the unknown's menu, the display, the
// givens in quantity order, the equation, the pad.
std::string Script(const TextbookCase& c) {
  // The typed answer is always 0, right or wrong, since the tests look at what the tutor shows
  // afterwards. Callers that run to the end append " Y" for the question whether all questions are
  // finished.
  return testing_support::ProblemKeys(c.unknown, c.decimals, c.givens, c.equation) + " \"0\" Enter";
}

// Fixture for a run of the whole tutor: its own scratch folder and headless PC for each test, with
// the tutor's state reset because that state is global and would carry over from the test before.
class TutorRun : public ::testing::Test {
 protected:
  // All of this must be done before Run. The date is pinned so that a run does not depend on the
  // day it is made.
  TutorRun() {
    folder_.CopyReferenceFiles();
    folder_.Write("ScreenNo.TXT", "0");
    tutor::ResetTutorState();
    pc::SetFixedDate(pc::SystemDateValue{2026, 12, 22, 2});
  }
  // The whole key script is queued before the tutor starts, so nothing is typed during the run. A
  // test that wants to see a screen in between must set onWait first and look from there.
  testing_support::RunResult Run(const std::string& keys) {
    pc_.FrontEnd().AddKeys(Keys(keys));
    return pc_.Run([] { tutor::RunTorva(); });
  }
  // Counts over the whole run by the length of the delays. Delays of 10, 2000 and 10 give 2: the
  // 2000 ms pause belongs to a refused equation and is watched for separately.
  int Warnings() {
    int count = 0;
    // Each warning sounds its tone for 10 ms; nothing else does.
    for (const int d : pc_.FrontEnd().Delays()) count += d == 10;
    return count;
  }
  // Declared before pc_, so the folder is made first and removed last, after the PC is gone.
  testing_support::ScratchFolder folder_;
  testing_support::HeadlessPc pc_;
};

// The SI unit of each quantity as the screen shows it, by Index.
constexpr std::array<const char*, 6> kUnits = {"m/s²", "m/s", "m/s", "m", "s", "m/s"};

// `value` followed by the unit of `q` where the field of 20 columns has room for both.
std::string WithUnit(const std::string& value, Quantity q) {
  // The superscript in m/s² takes two bytes in UTF-8 but one column, so size() would say 5 where
  // the screen needs 4; hence the fixed 4 for A. A value of 15 characters still gets its unit (15
  // + 1 + 4 = 20), one of 16 stands alone.
  const std::string unit = kUnits[tutor::Index(q)];
  const std::size_t width = value.size() + 1 + (q == A ? 4 : unit.size());
  return width <= 20 ? value + " " + unit : value;
}

// The value shown on the answers row of `q`: screen columns 57 to 76 of its row, blanks cut.
std::string AnswerValue(Quantity q) {
  // The rows follow tutor::Index from row 16 for A down to row 21 for av V.
  std::string text = RowText(16 + static_cast<int>(tutor::Index(q)), 57, 76);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and an empty string comes back.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Joins the tutor fixture with a table row as parameter, so each row runs as a test of its own
// with a fresh PC.
class TextbookProblems : public TutorRun, public ::testing::WithParamInterface<TextbookCase> {};

// Types the problem, copies the answers screen while the tutor waits on it, then compares the copy
// row by row with the independent values. The copy is needed because the screen is cleared by the
// time Run returns.
TEST_P(TextbookProblems, AnswersScreenShowsTheRightPhysics) {
  const TextbookCase& c = GetParam();
  // Also the latch of the callback: once it holds a screen, later waits change nothing.
  std::optional<std::string> answers;
  std::array<std::string, 6> shown;
  std::string laterLine;
  bool tryAgain = false;
  // Called at the waits of the front end while Run is under way. It captures the locals by
  // reference, so they must be declared before Run and outlive it.
  pc_.FrontEnd().onWait = [&](const Event& e) {
    // The pause of 2000 ms follows a refused equation. It must be tested before the next line,
    // which returns for every event that is not a key wait.
    if (e.kind == Event::Kind::kDelay && e.value == 2000) tryAgain = true;
    if (e.kind != Event::Kind::kKey || answers) return;
    // A key wait with the question on the screen is the moment when the answers are complete and
    // still visible.
    if (!FindText("Have you finished all your questions?")) return;
    answers = ScreenDump();
    for (const Quantity q : tutor::kQuantities) shown[tutor::Index(q)] = AnswerValue(q);
    // The line below the six answers, where a second moment of the motion is reported.
    laterLine = RowText(22, 35, 76);
    laterLine.erase(laterLine.find_last_not_of(' ') + 1);
  };
  const auto result = Run(Script(c) + " Y");
  // These two are ASSERT and not EXPECT because the rest of the test dereferences answers and
  // reads the rows copied with it.
  ASSERT_TRUE(result.ended) << c.source << ScreenDump();
  ASSERT_TRUE(answers.has_value()) << c.source;
  EXPECT_FALSE(tryAgain) << "the equation was refused";
  EXPECT_EQ(Warnings(), 0) << "a false warning";
  EXPECT_EQ(tutor::Problem().chosenEquation, c.equation);

  // Each call computes the values afresh; this copy is then altered below where a given replaces a
  // computed value.
  auto expected = c.expected();
  // Taken before the givens are written in, so it stays the computed value of the unknown.
  const auto unknown = expected[tutor::Index(c.unknown)];
  ASSERT_TRUE(unknown.has_value());
  // The independent value is the textbook's answer to the figures it gives.
  if (c.published) {
    // Half a percent allows for the rounding of printed answers: for the dragster, 401.8768
    // against 402 is well within 2.01.
    EXPECT_NEAR(unknown->ToDouble(), *c.published, std::abs(*c.published) * 0.005) << c.source;
  }
  // Compares the digits as characters: '3', '4' and '5' list every row. Equation 1 relates only U,
  // V and av V, and equation 2 only S, T and av V.
  const bool allRows = c.equation >= '3';
  for (const Quantity q : tutor::kQuantities) {
    const std::size_t i = tutor::Index(q);
    const bool listed = allRows || (c.equation == '1' ? (q == U || q == V || q == AV)
                                                      : (q == S || q == T || q == AV));
    if (!listed) {
      // A row outside the chosen equation must be blank, not merely free of a wrong value.
      EXPECT_EQ(shown[i], "") << tutor::kQuantityNames[i];
      continue;
    }
    // The text for a quantity whose expected value is nothing, as with the time of a body at rest.
    std::string want = "not fixed by data";
    for (const Given& g : c.givens) {
      // Matters where rounded data over-determine the motion. The ball thrown up has V typed as
      // 0.300, while the A computed from S and T leads to 0.333; the row must show 0.30.
      if (g.quantity == q) expected[i] = Big(g.typed);  // a given is shown as typed
    }
    if (expected[i]) {
      // Decimals of 0 mean the exponential display, not a fixed number without decimals.
      want = c.decimals == 0 ? expected[i]->Exponential() : expected[i]->Fixed(c.decimals);
      // Too long for the field, or no significant digit of a value that is not zero: the
      // exponential form.
      const bool noDigit =
          want.find_first_of("123456789") == std::string::npos && expected[i]->ToDouble() != 0;
      // S = 4.0E16 with 3 decimals takes 17 + 1 + 3 = 21 characters and turns exponential. T =
      // 8.00E-5 with 3 decimals would read 0.000 and turns too, while a true zero keeps its fixed
      // form. The unit is added afterwards, since it depends on the length of the final text.
      if (want.size() > 20 || noDigit) want = expected[i]->Exponential();
      want = WithUnit(want, q);
    }
    EXPECT_EQ(shown[i], want) << tutor::kQuantityNames[i] << " (" << c.source << ")" << *answers;
  }
  const std::optional<Big> later = c.laterTime();
  const auto other = c.otherMoment();
  // At most one of the two lines is expected; laterTime goes first if a row should set both.
  if (later) {
    // Two roots not below zero have the stop between them: the later only if it turned back.
    EXPECT_EQ(laterLine, "Again at T = " + later->Fixed(c.decimals) + " s, after a stop")
        << *answers;
  } else if (other) {
    // Two moments of one motion always have its stop between them.
    const std::string moment = (*other)[0].Fixed(c.decimals) +
                               (c.unknown == U ? " with T = " : " at T = ") +
                               (*other)[1].Fixed(c.decimals);
    // For the two starts this reads "Or U = -6.00 with T = 8.00, after a stop", for the braking
    // car "V = -10.00 at T = 6.00, after a stop". Both numbers use the decimals of the problem.
    EXPECT_EQ(laterLine, (c.unknown == U ? "Or U = " : "V = ") + moment + ", after a stop")
        << *answers;
  } else {
    // Guards the other direction: a second root before the start, such as T = -20 for the merging
    // car, must not be reported.
    EXPECT_EQ(laterLine, "") << *answers;
  }
}

// Where a row takes its time from Roots, [1] is used if the earlier root lies before the start and
// [0] if both are later than it; in the second situation the row also gives the other root through
// laterTime or otherMoment. The merging car has roots -20 and 10 and uses [1]; the rock 6.40 m up
// has 0.65 and 2.00 and uses [0].
const TextbookCase kTextbookCases[] = {
    // Speeding up.
    {"DragsterDistance",
     "OpenStax College Physics 2e, 2.5 Motion Equations, Example: dragster from rest at "
     "26.0 m/s2 for 5.56 s",
     S,
     {{A, "26.0"}, {U, "0"}, {T, "5.56"}},
     '5',
     2,
     [] { return All(Motion("26.0", "0", "5.56")); },
     402},
    {"DragsterFinalVelocity",
     "OpenStax College Physics 2e, 2.5, Example: dragster from rest at 26.0 m/s2 over 402 m",
     V,
     {{A, "26.0"}, {U, "0"}, {S, "402"}},
     '4',
     2,
     [] {
       // V² = 2AS from rest: √20904 = 144.58. Dividing by A gives the time, from which Motion
       // builds the other rows.
       const Big v = Sqrt(Big("2") * Big("26.0") * Big("402"));
       return All(Motion("26.0", "0", v / Big("26.0")));
     },
     145},
    {"CarMergesIntoTraffic",
     "OpenStax College Physics 2e, 2.5, Example: 200 m ramp from 10.0 m/s at 2.00 m/s2",
     T,
     {{A, "2.00"}, {U, "10.0"}, {S, "200"}},
     '5',
     2,
     [] { return All(Motion("2.00", "10.0", Roots("2.00", "10.0", "200")[1])); },
     10.0},
    // Braking.
    {"CarStopsOnDryConcrete",
     "OpenStax College Physics 2e, 2.5, Example: from 30.0 m/s at -7.00 m/s2 to rest",
     S,
     {{A, "-7.00"}, {U, "30.0"}, {V, "0"}},
     '4',
     2,
     [] { return All(Motion("-7.00", "30.0", Big("30.0") / Big("7.00"))); },
     64.3},
    {"CarStopsOnWetConcrete",
     "OpenStax College Physics 2e, 2.5, Example: wet concrete, -5.00 m/s2",
     S,
     {{A, "-5.00"}, {U, "30.0"}, {V, "0"}},
     '4',
     3,
     [] { return All(Motion("-5.00", "30.0", Big("30.0") / Big("5.00"))); },
     90.0},
    {"SpeedBeforeBraking",
     "after OpenStax College Physics 2e, 2.5: a car that stops in 90.0 m at -5.00 m/s2",
     U,
     {{A, "-5.00"}, {V, "0"}, {S, "90.0"}},
     '4',
     2,
     [] { return All(Motion("-5.00", "30", "6")); },
     std::nullopt},
    {"AirplaneLanding",
     "OpenStax College Physics 2e, 2.5, Example: lands at 70.0 m/s, -1.50 m/s2 for 40.0 s",
     V,
     {{A, "-1.50"}, {U, "70.0"}, {T, "40.0"}},
     '3',
     2,
     [] { return All(Motion("-1.50", "70.0", "40.0")); },
     10.0},
    // Free fall, up taken as positive.
    {"RockThrownUpPositionAt2s",
     "OpenStax College Physics 2e, 2.7 Falling Objects, Example: rock thrown up at 13.0 m/s",
     S,
     {{A, "-9.80"}, {U, "13.0"}, {T, "2.00"}},
     '5',
     2,
     [] { return All(Motion("-9.80", "13.0", "2.00")); },
     6.40},
    {"RockThrownUpVelocityAt3s",
     "OpenStax College Physics 2e, 2.7, the same rock at 3.00 s",
     V,
     {{A, "-9.80"}, {U, "13.0"}, {T, "3.00"}},
     '3',
     2,
     [] { return All(Motion("-9.80", "13.0", "3.00")); },
     -16.4},
    {"RockThrownUpTimeToBelowTheCliff",
     "OpenStax College Physics 2e, 2.7, the same rock 5.10 m below its start",
     T,
     {{A, "-9.80"}, {U, "13.0"}, {S, "-5.10"}},
     '5',
     2,
     [] { return All(Motion("-9.80", "13.0", Roots("-9.80", "13.0", "-5.10")[1])); },
     3.00},
    {"RockThrownUpPassesTwice",
     "OpenStax College Physics 2e, 2.7, the same rock 6.40 m up: on the way up and down",
     T,
     {{A, "-9.80"}, {U, "13.0"}, {S, "6.40"}},
     '5',
     2,
     [] { return All(Motion("-9.80", "13.0", Roots("-9.80", "13.0", "6.40")[0])); },
     std::nullopt,
     [] { return std::optional<Big>(Roots("-9.80", "13.0", "6.40")[1]); }},
    {"RockThrownDown",
     "OpenStax College Physics 2e, 2.7, Example: rock thrown down at 13.0 m/s, 5.10 m",
     V,
     {{A, "-9.80"}, {U, "-13.0"}, {S, "-5.10"}},
     '4',
     2,
     [] { return All(Motion("-9.80", "-13.0", Roots("-9.80", "-13.0", "-5.10")[1])); },
     -16.4},
    {"BallThrownDownFromBuildingTime",
     "OpenStax University Physics vol. 1, 3.5 Free Fall, Example: 4.9 m/s down from 98 m",
     T,
     {{A, "-9.8"}, {U, "-4.9"}, {S, "-98"}},
     '5',
     2,
     [] { return All(Motion("-9.8", "-4.9", Roots("-9.8", "-4.9", "-98")[1])); },
     4.0},
    {"BallThrownDownFromBuildingVelocity",
     "OpenStax University Physics vol. 1, 3.5, the same ball at the ground",
     V,
     {{A, "-9.8"}, {U, "-4.9"}, {S, "-98"}},
     '4',
     2,
     [] { return All(Motion("-9.8", "-4.9", Roots("-9.8", "-4.9", "-98")[1])); },
     -44.1},
    {"BaseballCaughtAfter5sInitialVelocity",
     "OpenStax University Physics vol. 1, 3.5, Example: baseball caught 5.0 s after it is hit",
     U,
     {{A, "-9.8"}, {S, "0"}, {T, "5.0"}},
     '5',
     2,
     [] { return All(Motion("-9.8", "24.5", "5.0")); },
     24.5},
    {"BaseballCaughtAfter5sFinalVelocity",
     "OpenStax University Physics vol. 1, 3.5, the same baseball when caught, by equation 4",
     V,
     {{A, "-9.8"}, {U, "24.5"}, {S, "0"}, {T, "5.0"}},
     '4',
     2,
     [] { return All(Motion("-9.8", "24.5", "5.0")); },
     -24.5},
    {"BoosterMaximumHeight",
     "OpenStax University Physics vol. 1, 3.5, Example: booster released at 200.0 m/s",
     S,
     {{A, "-9.8"}, {U, "200.0"}, {V, "0"}},
     '4',
     1,
     [] { return All(Motion("-9.8", "200.0", Big("200.0") / Big("9.8"))); },
     2040.8},
    {"BoosterVelocity1kmHigher",
     "OpenStax University Physics vol. 1, 3.5, the same booster 1.0 km above the release",
     V,
     {{A, "-9.8"}, {U, "200.0"}, {S, "1000"}},
     '4',
     2,
     [] { return All(Motion("-9.8", "200.0", Roots("-9.8", "200.0", "1000")[0])); },
     142.8,
     [] { return std::nullopt; },
     // On the way down at -142.8 m/s, 34.98 s after the release.
     [] {
       // The later root, put into V = U + AT, gives the velocity on the way down. It has the same
       // size as on the way up, with the sign changed.
       const Big t = Roots("-9.8", "200.0", "1000")[1];
       return std::optional<std::array<Big, 2>>({Big("200.0") + Big("-9.8") * t, t});
     }},
    {"BoosterTimes1kmHigher",
     "OpenStax University Physics vol. 1, 3.5, when the booster is 1.0 km above the release",
     T,
     {{A, "-9.8"}, {U, "200.0"}, {S, "1000"}},
     '5',
     2,
     [] { return All(Motion("-9.8", "200.0", Roots("-9.8", "200.0", "1000")[0])); },
     std::nullopt,
     [] { return std::optional<Big>(Roots("-9.8", "200.0", "1000")[1]); }},
    {"SwimmerInTheAir",
     "OpenStax College Physics 2e, 2.7 Problems: swimmer leaves a board 1.80 m up at 4.00 m/s",
     T,
     {{A, "-9.80"}, {U, "4.00"}, {S, "-1.80"}},
     '5',
     2,
     [] { return All(Motion("-9.80", "4.00", Roots("-9.80", "4.00", "-1.80")[1])); },
     1.14},
    // Free fall, down taken as positive.
    {"DroppedRockDownPositiveTime",
     "after OpenStax College Physics 2e, 2.7: a rock dropped 20.0 m, down positive",
     T,
     {{A, "9.80"}, {U, "0"}, {S, "20.0"}},
     '5',
     2,
     [] { return All(Motion("9.80", "0", Roots("9.80", "0", "20.0")[1])); },
     std::nullopt},
    {"DroppedRockUpPositiveTime",
     "the same rock with up positive",
     T,
     {{A, "-9.80"}, {U, "0"}, {S, "-20.0"}},
     '5',
     2,
     [] { return All(Motion("-9.80", "0", Roots("-9.80", "0", "-20.0")[1])); },
     std::nullopt},
    {"FallThrough250mVelocity",
     "the fall through 250 m, up positive",
     V,
     {{A, "-9.80"}, {U, "0"}, {S, "-250"}},
     '4',
     2,
     [] { return All(Motion("-9.80", "0", Roots("-9.80", "0", "-250")[1])); },
     std::nullopt},
    // Zero acceleration.
    {"SanAndreasFault",
     "OpenStax College Physics 2e, 2.3 Problems: 590 km at 6 cm/y, the motion constant",
     T,
     {{A, "0"}, {U, "0.06"}, {S, "5.90E5"}},
     '5',
     2,
     [] { return All(Motion("0", "0.06", Big("5.90E5") / Big("0.06"))); },
     9.8e6},
    {"ConstantVelocity20m",
     "uniform motion: how long to go 20 m at 5 m/s",
     T,
     {{A, "0"}, {U, "5"}, {S, "20"}},
     '5',
     2,
     [] { return All(Motion("0", "5", "4")); },
     std::nullopt},
    {"ConstantVelocityFinalVelocity",
     "uniform motion: 20 m at 5 m/s, by equation 4",
     V,
     {{A, "0"}, {U, "5"}, {S, "20"}},
     '4',
     2,
     [] { return All(Motion("0", "5", "4")); },
     std::nullopt},
    {"BodyAtRestTimeOpen",
     "a body at rest: no time follows from the data",
     V,
     {{A, "0"}, {U, "0"}, {S, "0"}},
     '4',
     2,
     [] {
       // The 1 is an arbitrary time: with A and U both 0 every T gives V, S and av V of 0. The
       // time itself is then reset, so its row must say that the data do not fix it.
       auto values = All(Motion("0", "0", "1"));
       values[tutor::Index(T)].reset();
       return values;
     },
     std::nullopt},
    {"StudentsDrive",
     "OpenStax College Physics 2e, 2.3 Problems: 12.0 km in 18.0 min (in m and s)",
     AV,
     {{S, "12.0E3"}, {T, "1080"}},
     '2',
     2,
     [] {
       // A and U and V stay empty because nothing in S and T fixes them. Equation 2 leaves their
       // rows blank, so they are not compared with "not fixed by data".
       std::array<std::optional<Big>, 6> values;
       values[tutor::Index(S)] = Big("12.0E3");
       values[tutor::Index(T)] = Big("1080");
       values[tutor::Index(AV)] = Big("12.0E3") / Big("1080");
       return values;
     },
     11.1},
    // Tiny and huge magnitudes.
    {"ElectronAcceleration",
     "OpenStax College Physics 2e, 2.5 Problems: electron from 2.00E4 to 6.00E6 m/s in 1.50 cm",
     A,
     {{U, "2.00E4"}, {V, "6.00E6"}, {S, "1.50E-2"}},
     '4',
     0,
     [] {
       // A = (V² - U²) / 2S, where 3.00E-2 is twice the 1.50 cm in metres. The result is about
       // 1.2E15.
       const Big a =
           (Big("6.00E6") * Big("6.00E6") - Big("2.00E4") * Big("2.00E4")) / Big("3.00E-2");
       // The time is (V - U) / A, about 4.98E-9 s; Motion then rebuilds V and S from it, and the
       // typed givens replace them in the comparison.
       return All(Motion(a, "2.00E4", (Big("6.00E6") - Big("2.00E4")) / a));
     },
     1.20e15},
    {"ElectronTime",
     "OpenStax College Physics 2e, 2.5 Problems: the same electron, A found first",
     T,
     {{A, "1.1999866667E15"}, {U, "2.00E4"}, {V, "6.00E6"}},
     '3',
     0,
     [] {
       // The same digits as typed in the givens, so that the expected time rests on the rounded A
       // and not on a more exact one.
       const Big a("1.1999866667E15");
       return All(Motion(a, "2.00E4", (Big("6.00E6") - Big("2.00E4")) / a));
     },
     4.98e-9},
    {"LightToTheNearestStar",
     "uniform motion at 3.00E8 m/s over 4.0E16 m, with 3 decimals: too long for fixed form",
     T,
     {{A, "0"}, {U, "3.00E8"}, {S, "4.0E16"}},
     '5',
     3,
     [] { return All(Motion("0", "3.00E8", Big("4.0E16") / Big("3.00E8"))); },
     std::nullopt},
    // Over-determined data as books round them: every equation of the unknown agrees to the
    // figures typed, so the book's own equation is accepted without a warning. The value shown
    // is the last equation's (5 for A, from S and T).
    {"BallThrownUpRoundedByTheBookEquation4",
     "textbook-style: a ball thrown up at 15.0 m/s is 11.5 m up and rising at 0.300 m/s after "
     "1.50 s; its acceleration",
     A,
     {{U, "15.0"}, {V, "0.300"}, {S, "11.5"}, {T, "1.50"}},
     '4',
     2,
     [] {
       // Equation 5 solved for A: 2(11.5 - 22.5) / 2.25 = -9.7778. Equation 4 would give -9.7787,
       // which reads the same with 2 decimals.
       const Big a =
           Big("2") * (Big("11.5") - Big("15.0") * Big("1.50")) / (Big("1.50") * Big("1.50"));
       auto values = All(Motion(a, "15.0", "1.50"));
       // S / T = 7.67. The mean of the typed U and V would be 7.65, so the row shows which data
       // the average comes from.
       values[tutor::Index(AV)] = Big("11.5") / Big("1.50");
       return values;
     },
     -9.80},
    {"BallThrownUpRoundedByTheBookEquation5",
     "the same ball, by equation 5",
     A,
     {{U, "15.0"}, {V, "0.300"}, {S, "11.5"}, {T, "1.50"}},
     '5',
     3,
     [] {
       // The same -9.7778 as above, but with 3 decimals the equations can be told apart: equation
       // 5 shows -9.778 where equation 4 would show -9.779.
       const Big a =
           Big("2") * (Big("11.5") - Big("15.0") * Big("1.50")) / (Big("1.50") * Big("1.50"));
       auto values = All(Motion(a, "15.0", "1.50"));
       // Again S / T and not the mean of the rounded velocities.
       values[tutor::Index(AV)] = Big("11.5") / Big("1.50");
       return values;
     },
     -9.80},
    {"DragsterAllFourToThreeFigures",
     "OpenStax College Physics 2e, 2.5: the dragster's 145 m/s and 402 m after 5.56 s from rest",
     A,
     {{U, "0"}, {V, "145"}, {S, "402"}, {T, "5.56"}},
     '3',
     2,
     [] {
       // Each agreeing equation gives its own A within the figures; the one chosen, V = U + AT,
       // gives A = V / T.
       const Big a = Big("145") / Big("5.56");
       // With A = 26.08 the motion would cover 403.1 m and not the typed 402, so S and av V from
       // Motion are slightly off. S is put right as a given, av V by the next line.
       auto values = All(Motion(a, "0", "5.56"));
       // 402 / 5.56 = 72.30, where the motion's own mean velocity would be 72.50.
       values[tutor::Index(AV)] = Big("402") / Big("5.56");
       return values;
     },
     26.0},
    {"DragsterAllFourToTwoFigures",
     "the same dragster to two figures: 1.5E2 m/s and 4.0E2 m after 5.6 s",
     A,
     {{U, "0"}, {V, "1.5E2"}, {S, "4.0E2"}, {T, "5.6"}},
     '4',
     2,
     [] {
       // Equation 4, chosen: A = V^2 / 2S.
       const Big a = Big("1.5E2") * Big("1.5E2") / (Big("2") * Big("4.0E2"));
       // Here A = 22500 / 800 = 28.125, while equation 3 would give 26.79. The two-figure data
       // allow both, so this row shows that the value follows the equation picked.
       auto values = All(Motion(a, "0", "5.6"));
       // 400 / 5.6 = 71.43; the mean velocity from Motion would be 78.75, far from it because V
       // comes out as 157.5.
       values[tutor::Index(AV)] = Big("4.0E2") / Big("5.6");
       return values;
     },
     std::nullopt},
    {"TwoStepRouteWithARoundedIntermediate",
     "textbook-style: a car from rest to 27.8 m/s in 8.20 s; the distance, with A = 3.39 found "
     "first and typed as the book rounds it",
     S,
     {{A, "3.39"}, {U, "0"}, {V, "27.8"}, {T, "8.20"}},
     '5',
     2,
     [] {
       // Equation 5 uses A, U and T only: 0.5 x 3.39 x 8.20² = 113.97. The typed V has no part in
       // the distance.
       auto values = All(Motion("3.39", "0", "8.20"));
       // Reads the S just computed, which All has filled, so the dereference is valid.
       values[tutor::Index(AV)] = *values[tutor::Index(S)] / Big("8.20");
       return values;
     },
     114},
    // Extremes: only an intermediate result leaves the range, never an answer.
    {"TinyTimeSquaredBelowTheRange",
     "a displacement of 1.0E-30 m from rest in 1.0E-20 s: T x T = 1E-40",
     A,
     {{U, "0"}, {S, "1.0E-30"}, {T, "1.0E-20"}},
     '5',
     0,
     [] { return All(Motion(Big("2.0E-30") / Big("1.0E-40"), "0", "1.0E-20")); },
     2e10},
    {"HugeAccelerationForATinyTime",
     "1.0E30 m/s2 from rest for 1.0E-10 s",
     S,
     {{A, "1.0E30"}, {U, "0"}, {T, "1.0E-10"}},
     '5',
     0,
     [] { return All(Motion("1.0E30", "0", "1.0E-10")); },
     5e9},
    {"TinyTimeShownWhole",
     "4.00E-3 m in 8.00E-5 s, with 3 decimals: the time would read 0.000",
     AV,
     {{S, "4.00E-3"}, {T, "8.00E-5"}},
     '2',
     3,
     [] {
       // Only the three quantities of equation 2 are set. The average is 50.000 with 3 decimals,
       // while the time has to switch to the exponential form.
       std::array<std::optional<Big>, 6> values;
       values[tutor::Index(S)] = Big("4.00E-3");
       values[tutor::Index(T)] = Big("8.00E-5");
       values[tutor::Index(AV)] = Big("4.00E-3") / Big("8.00E-5");
       return values;
     },
     50.0},
    // Two moments of one motion.
    {"BrakingCarPassesTwiceVelocity",
     "textbook-style: a car braking at -5.00 m/s2 from 20.0 m/s, 30.0 m on",
     V,
     {{A, "-5.00"}, {U, "20.0"}, {S, "30.0"}},
     '4',
     2,
     [] { return All(Motion("-5.00", "20.0", "2")); },
     10.0,
     [] { return std::nullopt; },
     // Were the acceleration to go on after the stop at T = 4: back at 30.0 m at T = 6.
     [] {
       // At T = 6 the velocity is 20 - 5 x 6 = -10, and 20 x 6 - 2.5 x 36 = 30 m confirms the
       // place.
       return std::optional<std::array<Big, 2>>({Big("-10"), Big("6")});
     }},
    {"BrakingCarPassesTwiceTime",
     "the same car: when it is 30.0 m on",
     T,
     {{A, "-5.00"}, {U, "20.0"}, {S, "30.0"}},
     '5',
     2,
     [] { return All(Motion("-5.00", "20.0", "2")); },
     2.0,
     [] { return std::optional<Big>(Big("6")); }},
    {"InitialVelocityOfTwoStarts",
     "speeding up at 2.00 m/s2 to 10.0 m/s over 16.0 m: from 6 m/s in 2 s, or from -6 m/s in 8 s",
     U,
     {{A, "2.00"}, {V, "10.0"}, {S, "16.0"}},
     '4',
     2,
     [] { return All(Motion("2.00", "6", "2")); },
     6.0,
     [] { return std::nullopt; },
     [] {
       // From -6 m/s for 8 s at 2.00 m/s²: V = -6 + 16 = 10 and S = -48 + 64 = 16, the same data
       // as from 6 m/s in 2 s.
       return std::optional<std::array<Big, 2>>({Big("-6"), Big("8")});
     }},
};

// The row's name becomes part of the test's name, so GoogleTest needs it unique in the table and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextbookProblems, ::testing::ValuesIn(kTextbookCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Problems refused, with the reason in the rejection window; the next key returns to the menu.
struct RefusedCase {
  // Names the test, under the same rule as in the table above.
  const char* name;
  const char* source;
  Quantity unknown;
  // Typed as in an ordinary problem; the refusal must come from the check after the last of them.
  std::vector<Given> givens;
  // Both lines are written with their leading blanks and without trailing ones, which the test
  // adds. Neither may be longer than the 69 columns compared.
  std::string line1;
  std::string line2;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

// Like TextbookProblems, but for rows that end at the rejection window and so have no answers to
// compare.
class RefusedProblems : public TutorRun, public ::testing::WithParamInterface<RefusedCase> {};

// Types only the givens, catches the two lines of the rejection window, dismisses it and checks
// that the tutor is back at the menu with an empty record.
TEST_P(RefusedProblems, SayWhyAndGoBackToTheUnknown) {
  const RefusedCase& c = GetParam();
  // Built only to feed Script. The expected function is null and must not be called, and the
  // equation does not matter because its keys are cut off next.
  TextbookCase asTextbook{c.name, c.source, c.unknown, c.givens, '1', 2, nullptr, std::nullopt};
  std::string keys = Script(asTextbook);
  // rfind takes the last " Enter Esc", the one that ends the choice of equation, so the same keys
  // earlier in the script would stay.
  keys = keys.substr(0, keys.rfind(" Enter Esc"));  // the givens, up to the check
  std::optional<std::string> refusal;
  bool backAtTheMenu = false;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    if (e.kind != Event::Kind::kKey) return;
    if (!refusal && FindText("....REDO!!")) {
      // Both rows are stored at the first key wait that shows the window, joined by a bar so that
      // one comparison covers them.
      refusal = RowText(22, 6, 74) + "|" + RowText(23, 6, 74);
    } else if (refusal && FindText("Your Unknown")) {
      // Counts only after the refusal was seen, since the same menu is also on the screen at the
      // start of the problem.
      backAtTheMenu = true;
    }
  };
  // Space dismisses the refusal; Down is read by the menu of the unknown.
  const auto result = Run(keys + " Space Down");
  // The tutor does not end here: it still waits at the menu when the script runs out, so
  // keysExhausted is the right outcome and not ended.
  EXPECT_TRUE(result.keysExhausted);
  ASSERT_TRUE(refusal.has_value()) << c.source << ScreenDump();
  // Columns 6 to 74 are 69 characters, and RowText keeps the blanks. A longer text would make the
  // unsigned difference wrap round.
  auto pad = [](std::string s) { return s.append(69 - s.size(), ' '); };
  EXPECT_EQ(*refusal, pad(c.line1) + "|" + pad(c.line2)) << c.source;
  EXPECT_TRUE(backAtTheMenu);
  // One character for each of the six quantities: no mark of the refused problem may remain for
  // the next one.
  EXPECT_EQ(tutor::Problem().status, "NNNNNN");
}

// Three kinds of refusal: enough data but no single equation, an impossible motion, and values out
// of range. Thrown up at 10 m/s, U² + 2AS = 100 - 196 is negative, so no time exists; speeding up
// backwards gives two roots, -0.70 and -4.30, both before the start. U = 24.5 with V = -24.5 has a
// mean of 0 and so allows no displacement but 0. V = 1E20 squared is 1E40, beyond 1.7E38.
const RefusedCase kRefusedCases[] = {
    {"ElectronTimeNeedsTwoEquations",
     "OpenStax College Physics 2e, 2.5 Problems: electron from 2.00E4 to 6.00E6 m/s in 1.50 cm",
     T,
     {{U, "2.00E4"}, {V, "6.00E6"}, {S, "1.50E-2"}},
     "    The data you have entered are enough, but need two equations.",
     "    Find the Acceleration first, then use it as given....REDO!!"},
    {"DisplacementFromUVT",
     "a train from 10 m/s to 30 m/s in 20 s: how far?",
     S,
     {{U, "10"}, {V, "30"}, {T, "20"}},
     "    The data you have entered are enough, but need two equations.",
     "    Find the Acceleration first, then use it as given....REDO!!"},
    {"ThrownUpNeverReaches",
     "thrown up at 10 m/s with -9.8 m/s2: it never reaches 10 m",
     T,
     {{A, "-9.8"}, {U, "10"}, {S, "10"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"SpeedingUpBackwards",
     "speeding up forwards, yet 3 m behind the start",
     T,
     {{A, "2"}, {U, "5"}, {S, "-3"}},
     "    The data you have entered are impossible for this motion:",
     "    the time of the motion would be negative....REDO!!"},
    // Data no motion fits.
    {"DistanceTypedAsDisplacement",
     "thrown up at 24.5 m/s and caught at -24.5 m/s, with the distance travelled, 61.25 m, typed "
     "as the displacement (which is 0)",
     A,
     {{U, "24.5"}, {V, "-24.5"}, {S, "61.25"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"DistanceTypedAsDisplacementAverageVelocity",
     "the same data, asking the average velocity",
     AV,
     {{U, "24.5"}, {V, "-24.5"}, {S, "61.25"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"DistanceTypedAsDisplacementTime",
     "the same data, asking the time",
     T,
     {{U, "24.5"}, {V, "-24.5"}, {S, "61.25"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"AtRestYetMoved",
     "U = V = 0 and yet 5 m on",
     A,
     {{U, "0"}, {V, "0"}, {S, "5"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"NoAccelerationFromRestYetMovedFinalVelocity",
     "no acceleration, from rest, and yet 5 m on",
     V,
     {{A, "0"}, {U, "0"}, {S, "5"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"NoAccelerationToRestYetMovedInitialVelocity",
     "no acceleration, at rest at the end, and yet 5 m on",
     U,
     {{A, "0"}, {V, "0"}, {S, "5"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"NoAccelerationFromRestYetMovedAverageVelocity",
     "no acceleration, from rest, and yet 5 m on: no advice to find V first",
     AV,
     {{A, "0"}, {U, "0"}, {S, "5"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"NoAccelerationYetTheVelocityChanges",
     "no acceleration, yet from 5.0 m/s to 6.0 m/s (5 and 6 could both be 5.5)",
     AV,
     {{A, "0"}, {U, "5.0"}, {V, "6.0"}},
     "    The data you have entered are impossible for this motion:",
     "    no uniform acceleration gives these values....REDO!!"},
    {"HugeDisplacement",
     "values beyond 1.7E38",
     S,
     {{A, "1"}, {U, "0"}, {V, "1E20"}},
     "    The data you have entered give values beyond my numbers,",
     "    which reach only 1.7E38 (and 2.9E-39 near zero)....REDO!!"},
};

// The same naming as for the textbook table, with the same demands on the names.
INSTANTIATE_TEST_SUITE_P(Table, RefusedProblems, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& p) { return std::string(p.param.name); });

// An exact decimal: a GMP rational read from and written as a decimal numeral.
class Exact {
 public:
  // Sets the value to 0. The other constructors delegate here, so q_ is initialized before it is
  // written and the destructor can clear it in each case.
  Exact() { mpq_init(q_); }
  // Collects the digits without the point and counts the places in scale: "-9.81" becomes 981 with
  // scale 2, then -981/100. The text must not be empty and is not validated; the exponent needs a
  // capital E.
  explicit Exact(const std::string& decimal) : Exact() {
    // digits[.digits][E[+-]digits], with an optional sign.
    std::string digits;
    // The power of ten to divide by; below zero it is one to multiply by.
    long scale = 0;
    std::size_t i = 0;
    const bool negative = decimal[0] == '-';
    if (negative || decimal[0] == '+') ++i;
    bool point = false;
    for (; i < decimal.size() && decimal[i] != 'E'; ++i) {
      if (decimal[i] == '.') {
        point = true;
      } else {
        digits.push_back(decimal[i]);
        if (point) ++scale;
      }
    }
    // The loop stopped at the E, and atol reads the signed exponent after it. "2.5E-7" has scale
    // 1, less -7 makes 8, so the value is 25 / 10^8; "3.0E8" ends at -7 and is multiplied.
    if (i < decimal.size()) scale -= std::atol(decimal.c_str() + i + 1);
    mpz_t n, ten;
    // Base 10 is named outright: "0.5" leaves the digits "05", which base 0 would read as octal.
    mpz_init_set_str(n, digits.c_str(), 10);
    mpz_init_set_ui(ten, 10);
    if (negative) mpz_neg(n, n);
    mpq_set_z(q_, n);
    // Overwrites ten with 10 to the size of scale. For a scale of 0 neither branch below runs and
    // the integer stands as it is.
    mpz_ui_pow_ui(ten, 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
    mpq_t power;
    mpq_init(power);
    mpq_set_z(power, ten);
    // mpq_div reduces its result, 5/10 to 1/2. Decimal relies on reduced fractions when it looks
    // for a denominator of 1.
    if (scale > 0) mpq_div(q_, q_, power);
    if (scale < 0) mpq_mul(q_, q_, power);
    mpq_clear(power);
    mpz_clear(n);
    mpz_clear(ten);
  }
  // An mpq_t holds pointers to its digits. The member-wise copy would leave two objects freeing
  // the same memory, hence a copy of the value.
  Exact(const Exact& other) : Exact() { mpq_set(q_, other.q_); }
  // Both sides are already initialized, so only the value is copied; mpq_set also allows an object
  // assigned to itself.
  Exact& operator=(const Exact& other) {
    mpq_set(q_, other.q_);
    return *this;
  }
  ~Exact() { mpq_clear(q_); }
  // Sums, differences and products of decimals are again finite decimals. Division is left out
  // because 1/3, for one, has no decimal numeral to write.
  friend Exact operator+(const Exact& a, const Exact& b) { return Apply(mpq_add, a, b); }
  friend Exact operator-(const Exact& a, const Exact& b) { return Apply(mpq_sub, a, b); }
  friend Exact operator*(const Exact& a, const Exact& b) { return Apply(mpq_mul, a, b); }

  // The decimal numeral: the value has a power of ten as denominator.
  std::string Decimal() const {
    // Works on a copy and multiplies by ten until the denominator is 1, counting the places:
    // 121/100, 121/10, 121 gives 2 places and "1.21".
    mpq_t scaled;
    mpq_init(scaled);
    mpq_set(scaled, q_);
    int places = 0;
    mpq_t ten;
    mpq_init(ten);
    mpq_set_ui(ten, 10, 1);
    // mpq_mul keeps the fraction reduced, so the denominator reaches 1 as soon as enough tens are
    // in. The limit of 60 ends the loop for a value that has no finite decimal form.
    while (mpz_cmp_ui(mpq_denref(scaled), 1) != 0 && places < 60) {
      mpq_mul(scaled, scaled, ten);
      ++places;
    }
    // With a null buffer GMP allocates the text with its own allocator, so it must go back through
    // the matching release function, with its size including the final zero byte.
    char* text = mpz_get_str(nullptr, 10, mpq_numref(scaled));
    std::string out(text);
    void (*release)(void*, std::size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, std::strlen(text) + 1);
    mpq_clear(ten);
    mpq_clear(scaled);
    // The sign is set aside so that the counts below deal with digits only.
    const bool negative = out[0] == '-';
    if (negative) out.erase(0, 1);
    if (places > 0) {
      // Pads with zeros until one digit stands before the point. For 0.0075 the digits are "75"
      // with 4 places: 4 - 2 + 1 = 3 zeros make "00075", and the point goes in after the first.
      if (out.size() <= static_cast<std::size_t>(places)) {
        out.insert(0, static_cast<std::size_t>(places) - out.size() + 1, '0');
      }
      out.insert(out.size() - static_cast<std::size_t>(places), ".");
    }
    return (negative ? "-" : "") + out;
  }

 private:
  // Shared body of the three operators: GMP writes into a fresh, initialized result, so the
  // operands stay unchanged.
  static Exact Apply(void (*op)(mpq_ptr, mpq_srcptr, mpq_srcptr), const Exact& a, const Exact& b) {
    Exact r;
    op(r.q_, a.q_, b.q_);
    return r;
  }
  mpq_t q_;
};

// The six quantities of one motion as decimals, exactly: V = U + AT, S = UT + AT^2 / 2,
// av V = (U + V) / 2, from U, A and T written as decimals.
std::array<std::string, 6> ExactMotion(const char* u, const char* a, const char* t) {
  // The half is multiplied in and not divided by 2, which keeps everything in the operations Exact
  // has. From U = 0.1, A = 0.2, T = 3 come exactly V = 0.7, S = 1.2 and av V = 0.4. The parameters
  // come as U, A, T, but the result is in the order of tutor::Index.
  const Exact eu(u), ea(a), et(t), half("0.5");
  const Exact v = eu + ea * et;
  const Exact s = eu * et + half * ea * et * et;
  const Exact av = half * (eu + v);
  return {ea.Decimal(), eu.Decimal(), v.Decimal(), s.Decimal(), et.Decimal(), av.Decimal()};
}

// Stands in for the screen when the data check runs alone: it counts what would be shown. The
// callbacks hold this object's address, so a copy would still count into the original; use it in
// place and pass its effects.
struct CountingEffects {
  int warnings = 0;
  int refusals = 0;
  tutor::CheckEffects effects{[this](const tutor::Disagreement&) { ++warnings; },
                              [this](const tutor::Refusal&) { ++refusals; }};
};

// The record with `unknown` marked and every other quantity given as `typed` (an empty text:
// not given).
tutor::ProblemState AllGiven(Quantity unknown, const std::array<std::string, 6>& typed) {
  // Builds the record as it would stand after the givens are typed, without running the menus.
  tutor::ProblemState p;
  for (const Quantity q : tutor::kQuantities) {
    const std::size_t i = tutor::Index(q);
    // Every value starts at 1, and the unknown and any quantity not given keep it until the check
    // fills them.
    p.values[i] = tutor::Real6::FromInt(1);
    // Tested before the text, so an entry for the unknown is ignored even when it is filled.
    if (q == unknown) {
      p.status[i] = tutor::kUnknown;
    } else if (!typed[i].empty()) {
      p.status[i] = tutor::kGiven;
      p.values[i] = testing_support::Number(typed[i]);
    }
  }
  return p;
}

// The slots every equation of the unknown fills when all the other quantities are given.
constexpr std::array<const char*, 6> kAllSlots = {"345-", "3451", "341-", "452-", "352-", "1-2-"};

// For each motion, hides each quantity in turn and lets the check find it from the other five: no
// warning, every equation suitable, and the value back to 1 part in 1e9.
TEST(ConsistencyTolerance, ConsistentDecimalDataNeverWarn) {
  // U, A and T; V, S and av V follow exactly. None of the decimals is a binary fraction, so the
  // equations' results differ in their last bits.
  const std::array<const char*, 3> sets[] = {
      {"0.1", "0.2", "3"},         {"0.3", "0.7", "1.3"},   {"12.5", "-9.81", "2.35"},
      {"1700", "0.033", "45.1"},   {"-4.4", "0.06", "7.7"}, {"2.5E-7", "1.1E-5", "0.03"},
      {"13.0", "-9.80", "0.653"},  {"0.45", "0.15", "3"},   {"33.3", "-0.37", "11.9"},
      {"3.0E8", "-2.5E3", "0.04"},
  };
  for (const auto& set : sets) {
    const auto typed = ExactMotion(set[0], set[1], set[2]);
    // The unknown's own text is skipped by AllGiven and serves below as the value to be found
    // again.
    for (const Quantity unknown : tutor::kQuantities) {
      SCOPED_TRACE(std::string(tutor::kQuantityNames[tutor::Index(unknown)]) +
                   " from U=" + typed[1] + " A=" + typed[0] + " T=" + typed[4] + " V=" + typed[2] +
                   " S=" + typed[3] + " avV=" + typed[5]);
      tutor::ProblemState p = AllGiven(unknown, typed);
      CountingEffects counting;
      tutor::CheckData(p, counting.effects);
      EXPECT_EQ(counting.warnings, 0);
      EXPECT_TRUE(p.stepAccepted);
      // All slots must be filled, so no equation was left out quietly although no warning came.
      EXPECT_EQ(p.suitableEquations, kAllSlots[tutor::Index(unknown)]);
      const double want = testing_support::Number(typed[tutor::Index(unknown)]).ToDouble();
      // Relative to the value, because the sets run from about 1E-7 to 1E8.
      EXPECT_NEAR(p.value(unknown).ToDouble(), want, std::abs(want) * 1e-9);
    }
  }
  // Differences in the 11th and 12th significant digits are rounding, not disagreement.
  for (const char* s : {"25.000000001", "25.0000000001", "24.999999999"}) {
    // U = 0, V = 10 and T = 5 make S exactly 25. The typed S differs from it by at most 1E-9, or 4
    // parts in 1E11, well inside the tolerance of 1 in 1E9.
    tutor::ProblemState p = AllGiven(Quantity::Acceleration, {"1", "0", "10", s, "5", "5"});
    CountingEffects counting;
    tutor::CheckData(p, counting.effects);
    EXPECT_EQ(counting.warnings, 0) << s;
    EXPECT_EQ(p.suitableEquations, "345-") << s;
  }
}

// One row of five or fewer givens that do not fit one motion, with what the check must report and
// keep.
struct DisagreementCase {
  const char* name;
  Quantity unknown;
  std::array<std::string, 6> typed;  // A, U, V, S, T, av V; the unknown's entry is not used
  // Counts the warnings shown and not the equations at fault, which can be more.
  int warnings;
  const char* suitable;  // the disagreeing equations are left out
};

void PrintTo(const DisagreementCase& c, std::ostream* out) {
  *out << c.name;
}

// Calls the data check directly, without the tutor's screens, so it needs no TutorRun.
class ConsistencyDisagreement : public ::testing::TestWithParam<DisagreementCase> {};

// With U = 0, V = 10, S = 30, T = 5, equation 3 gives A = 2, equation 4 gives 1.67 and equation 5
// gives 2.4. The first stays, the other two are left out, and one warning is counted.
TEST_P(ConsistencyDisagreement, WarnsAndLeavesTheDisagreeingEquationOut) {
  const DisagreementCase& c = GetParam();
  tutor::ProblemState p = AllGiven(c.unknown, c.typed);
  CountingEffects counting;
  tutor::CheckData(p, counting.effects);
  EXPECT_EQ(counting.warnings, c.warnings);
  // A disagreement warns but does not stop the problem: the student may go on with the equations
  // that are left.
  EXPECT_TRUE(p.stepAccepted);
  EXPECT_EQ(p.suitableEquations, c.suitable);
}

// Data of the motions above with one given changed in its 4th, 6th or 8th significant digit. Where
// two equations disagree on that one given, in the same words, the warning is shown once.
const DisagreementCase kDisagreements[] = {
    {"S_2nd_digit", Quantity::Acceleration, {"", "0", "10", "30", "5", ""}, 1, "3---"},
    {"S_4th_digit", Quantity::Acceleration, {"", "0", "10", "25.01", "5", ""}, 1, "3---"},
    {"S_6th_digit", Quantity::Acceleration, {"", "0", "10", "25.0001", "5", ""}, 1, "3---"},
    {"S_8th_digit", Quantity::Acceleration, {"", "0", "10", "25.000001", "5", ""}, 1, "3---"},
    {"DecimalS_4th_digit", Quantity::Acceleration, {"", "0.1", "0.7", "1.201", "3", ""}, 1, "3---"},
    {"DecimalS_6th_digit",
     Quantity::Acceleration,
     {"", "0.1", "0.7", "1.20001", "3", ""},
     1,
     "3---"},
    {"DecimalS_8th_digit",
     Quantity::Acceleration,
     {"", "0.1", "0.7", "1.2000001", "3", ""},
     1,
     "3---"},
    {"V_4th_digit", Quantity::Displacement, {"0.7", "0.3", "1.211", "", "1.3", ""}, 1, "4---"},
    {"V_6th_digit", Quantity::Displacement, {"0.7", "0.3", "1.21001", "", "1.3", ""}, 1, "4---"},
    {"V_8th_digit", Quantity::Displacement, {"0.7", "0.3", "1.2100001", "", "1.3", ""}, 1, "4---"},
    {"T_4th_digit",
     Quantity::InitialVelocity,
     {"-9.81", "", "-10.5535", "2.2871375", "2.351", ""},
     1,
     "3---"},
    {"T_6th_digit",
     Quantity::InitialVelocity,
     {"-9.81", "", "-10.5535", "2.2871375", "2.35001", ""},
     1,
     "3---"},
    {"T_8th_digit",
     Quantity::InitialVelocity,
     {"-9.81", "", "-10.5535", "2.2871375", "2.3500001", ""},
     1,
     "3---"},
    {"avV_6th_digit", Quantity::Time, {"0.2", "0.1", "0.7", "1.2", "", "0.400001"}, 1, "35--"},
};

// The names carry the digit that was changed, so a failure shows at once how fine a difference was
// missed.
INSTANTIATE_TEST_SUITE_P(Table, ConsistencyDisagreement, ::testing::ValuesIn(kDisagreements),
                         [](const auto& p) { return std::string(p.param.name); });

// Through the tutor: consistent decimal data accept every equation of the unknown without a
// warning; disagreeing data warn and refuse the equation that disagrees.
TEST_F(TutorRun, ConsistentDecimalsAcceptEquation4WithoutAWarning) {
  // Used only to make the keys, so the name and source stay empty and the expected function is
  // null.
  TextbookCase c{"",  "", A,       {{U, "0.1"}, {V, "0.7"}, {S, "1.2"}, {T, "3"}},
                 '4', 2,  nullptr, std::nullopt};
  bool tryAgain = false;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    // Keeps a refusal once seen, whatever events follow.
    tryAgain = tryAgain || (e.kind == Event::Kind::kDelay && e.value == 2000);
  };
  const auto result = Run(Script(c) + " Y");
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_EQ(Warnings(), 0);
  EXPECT_FALSE(tryAgain);
  EXPECT_EQ(tutor::Problem().suitableEquations, "345-");
  // Run has returned, so this reads the cleared screen. The other tests must therefore copy the
  // answer from inside onWait.
  EXPECT_EQ(AnswerValue(A), "") << "the screen was cleared at the end";
}

// Follows the same data through the screens: one warning to dismiss, equation 4 refused, equation
// 3 accepted and its answer shown.
TEST_F(TutorRun, DisagreeingDataWarnAndRefuseTheirEquation) {
  // Equation 4 first: refused; then equation 3, which the check used.
  TextbookCase c{"",  "", A,       {{U, "0"}, {V, "10"}, {S, "30"}, {T, "5"}},
                 '4', 2,  nullptr, std::nullopt};
  std::string keys = Script(c);
  // Equations 4 and 5 disagree in the same words ("Your Displacement 30; U, V and T make it
  // 25"): one warning waits for Space after the givens; then equation 4, refused, and 3.
  const std::size_t picking = keys.rfind(" Down Down Down Enter Esc");
  // The Space is needed because the warning waits for a key and would otherwise swallow the first
  // Down. Three Downs lead to equation 4 and, after the refusal, two lead to 3, so both counts
  // start from the first entry.
  keys.replace(picking, std::string(" Down Down Down Enter Esc").size(),
               " Space Down Down Down Enter Down Down Enter Esc");
  // A count and not a flag, so that a second refusal, of equation 3, would be noticed.
  int tryAgain = 0;
  std::optional<std::string> acceleration;
  pc_.FrontEnd().onWait = [&](const Event& e) {
    if (e.kind == Event::Kind::kDelay && e.value == 2000) ++tryAgain;
    // Takes the answer at the first key wait that shows the question, before the screen is
    // cleared.
    if (e.kind == Event::Kind::kKey && !acceleration &&
        FindText("Have you finished all your questions?")) {
      acceleration = AnswerValue(A);
    }
  };
  const auto result = Run(keys + " Y");
  ASSERT_TRUE(result.ended) << ScreenDump();
  EXPECT_EQ(Warnings(), 1);
  EXPECT_EQ(tryAgain, 1);
  EXPECT_EQ(tutor::Problem().chosenEquation, '3');
  // Equation 3 gives A = (10 - 0) / 5 = 2; the doubtful displacement of 30 has no part in it.
  EXPECT_EQ(acceleration, "2.00 m/s²");
}

}  // namespace
