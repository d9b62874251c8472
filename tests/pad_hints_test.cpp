// The hints of the working pad on the problems of the line check and two more: each level's
// words, that a hint below the last never gives the value away, and that the last gives it as
// the answers screen writes it. Values expected come from GNU MPFR, not from the tutor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/big_mpfr.h"
#include "text/wrap.h"
#include "tutor/core/hints.h"
#include "tutor/core/judge.h"
#include "tutor/core/pad_check.h"
#include "tutor/core/solver.h"
#include "tutor/core/units.h"

namespace {

using testing_support::Big;
using tutor::Quantity;

// The text is kept as typed, unit and trailing zeros included, because Solved passes it to
// ReadTypedValue: "4.00" must come back in the hints as 4.00, and "90 km/h" as 25.0.
struct Typed {
  Quantity quantity;
  const char* text;
};

// Rows are filled by position, so the order of these fields must match the braces in Problems and
// in FollowTheChosenEquation.
struct HintProblem {
  const char* name;
  Quantity unknown;
  std::vector<Typed> givens;
  char equation;
  // Used twice: Solved puts it in the number format, and the test writes the expected value with
  // as many decimals. A row whose words call Fixed with another count would disagree with itself.
  int decimals;
  Big answer;
  // What level 2 must show: the givens to their figures, in SI.
  std::vector<std::string> numbers;
  // The exact words of each level.
  std::vector<std::string> hints;
};

// Builds the state that Hint reads, in the order a problem needs: all six places cleared, the
// unknown and the givens marked, then solved, and only then the equation and number format chosen.
tutor::ProblemState Solved(const HintProblem& problem) {
  tutor::ProblemState p;
  p.status = "NNNNNN";
  p.statusOf(problem.unknown) = tutor::kUnknown;
  for (const Typed& given : problem.givens) {
    const tutor::TypedValue typed = tutor::ReadTypedValue(given.text, given.quantity);
    p.statusOf(given.quantity) = tutor::kGiven;
    p.value(given.quantity) = typed.number.value;
    // The half unit of the last typed digit goes in beside the value, since the number alone
    // cannot tell 4.00 from 4.
    p.halfUnits[tutor::Index(given.quantity)] = typed.number.halfUnit;
  }
  // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns void. A
  // refusal is therefore reported with the problem's name and the function still returns its
  // state.
  EXPECT_FALSE(tutor::SolveProblem(p).refusal) << problem.name;
  p.chosenEquation = problem.equation;
  p.numberFormat = {false, problem.decimals};
  return p;
}

// Single bytes of code page 437, joined on with + and not written inside the words: a hex escape
// takes in every hex digit after it, so "\xAB" directly followed by AT would swallow the A.
const std::string kHalf = "\xAB", kSquared = "\xFD", kRoot = "\xFB";

// The rows cover equations 1 to 5, with 5 used twice: once for a displacement and once for a time
// with two answers. A given of plain 0 is left out of the numbers column, though it stands in the
// exact words.
std::vector<HintProblem> Problems() {
  // 90 km/h times 5/18 is 25 m/s, so A = (0 - 25) / 4 = -6.25.
  const Big carA = (Big("0") - Big("90") * Big("5") / Big("18")) / Big("4.00");
  // The UT term is left out since U is 0: half of -9.80 times 9 gives -44.10.
  const Big stoneS = Big("0.5") * Big("-9.80") * Big("3.00") * Big("3.00");
  // 0.64 + 8.64 = 9.28, whose root is 3.046 to three decimals.
  const Big rampV = Sqrt(Big("0.800") * Big("0.800") + Big("2") * Big("1.20") * Big("3.60"));
  // The root of 400 - 294 = 106, about 10.296. Both moments of the throw use it: 9.704 / 9.80 =
  // 0.99 s going up and 30.296 / 9.80 = 3.09 s coming down.
  const Big root = Sqrt(Big("20.0") * Big("20.0") - Big("4") * Big("4.90") * Big("15.0"));
  const Big throwT = (Big("20.0") - root) / Big("9.80");
  const Big throwLater = (Big("20.0") + root) / Big("9.80");
  const Big avV = (Big("3.0") + Big("-7.0")) / Big("2");
  return {
      {"braking car",
       Quantity::Acceleration,
       {{Quantity::InitialVelocity, "90 km/h"},
        {Quantity::FinalVelocity, "0"},
        {Quantity::Time, "4.00"}},
       '3',
       2,
       carA,
       {"25.0", "4.00"},
       {"V = U + (A x T) links U, V and T, which you gave, to A, which you want.",
        "With your numbers: 0 = 25.0 + (A x 4.00)", "For A: A = (V - U) / T = (0 - 25.0) / 4.00",
        "A = (0 - 25.0) / 4.00 = " + carA.Fixed(2) + " m/s" + kSquared + "."}},
      {"stone dropped, up positive",
       Quantity::Displacement,
       {{Quantity::Acceleration, "-9.80"},
        {Quantity::InitialVelocity, "0"},
        {Quantity::Time, "3.00"}},
       '5',
       2,
       stoneS,
       {"-9.80", "3.00"},
       {"S = UT + " + kHalf + "AT" + kSquared +
            " links A, U and T, which you gave, to S, which you "
            "want.",
        "With your numbers: S = 0 x 3.00 + " + kHalf + " x (-9.80) x 3.00" + kSquared,
        "For S: S = UT + " + kHalf + "AT" + kSquared + " = 0 x 3.00 + " + kHalf +
            " x (-9.80) x 3.00" + kSquared,
        "S = 0 x 3.00 + " + kHalf + " x (-9.80) x 3.00" + kSquared + " = " + stoneS.Fixed(2) +
            " m."}},
      {"ramp",
       Quantity::FinalVelocity,
       {{Quantity::Acceleration, "1.20"},
        {Quantity::InitialVelocity, "0.800"},
        {Quantity::Displacement, "3.60"}},
       '4',
       3,
       rampV,
       {"0.800", "1.20", "3.60"},
       {"V" + kSquared + " = U" + kSquared +
            " + 2AS links A, U and S, which you gave, to V, which "
            "you want.",
        "With your numbers: V" + kSquared + " = 0.800" + kSquared + " + 2 x 1.20 x 3.60",
        "For V: V = " + kRoot + "(U" + kSquared + " + 2AS) = " + kRoot + "(0.800" + kSquared +
            " + 2 x 1.20 x 3.60)",
        "V = " + kRoot + "(0.800" + kSquared + " + 2 x 1.20 x 3.60) = " + rampV.Fixed(3) +
            " m/s."}},
      {"two-moment throw",
       Quantity::Time,
       {{Quantity::Acceleration, "-9.80"},
        {Quantity::InitialVelocity, "20.0"},
        {Quantity::Displacement, "15.0"}},
       '5',
       2,
       throwT,
       {"20.0", "-9.80", "15.0"},
       {"S = UT + " + kHalf + "AT" + kSquared +
            " links A, U and S, which you gave, to T, which you "
            "want.",
        "With your numbers: 15.0 = 20.0T + " + kHalf + " x (-9.80)T" + kSquared,
        "T = (-U + " + kRoot + "(U" + kSquared + " + 2AS)) / A = (-20.0 + " + kRoot + "(20.0" +
            kSquared + " + 2 x (-9.80) x 15.0)) / (-9.80)",
        "T = " + throwT.Fixed(2) + " s. It is there again at " + throwLater.Fixed(2) + " s."}},
      {"average velocity",
       Quantity::AverageVelocity,
       {{Quantity::InitialVelocity, "3.0"}, {Quantity::FinalVelocity, "-7.0"}},
       '1',
       1,
       avV,
       {"3.0", "-7.0"},
       {"av V = " + kHalf + "(V + U) links U and V, which you gave, to av V, which you want.",
        "With your numbers: av V = " + kHalf + "(-7.0 + 3.0)",
        "For av V: av V = " + kHalf + "(V + U) = " + kHalf + "(-7.0 + 3.0)",
        "av V = " + kHalf + "(-7.0 + 3.0) = " + avV.Fixed(1) + " m/s."}},
      {"time from an average velocity",
       Quantity::Time,
       {{Quantity::Displacement, "100"}, {Quantity::AverageVelocity, "12.5"}},
       '2',
       2,
       Big("100") / Big("12.5"),
       {"100", "12.5"},
       {"av V = S / T links S and av V, which you gave, to T, which you want.",
        "With your numbers: 12.5 = 100 / T", "For T: T = S / av V = 100 / 12.5",
        "T = 100 / 12.5 = " + (Big("100") / Big("12.5")).Fixed(2) + " s."}},
  };
}

// Each row needs one string per level, since the words are looked up by level - 1 without a check
// of the vector's size.
TEST(PadHints, EachLevelOfEachProblem) {
  for (const HintProblem& problem : Problems()) {
    const tutor::ProblemState p = Solved(problem);
    const std::string value = problem.answer.Fixed(problem.decimals);
    for (int level = 1; level <= tutor::kHintLevels; ++level) {
      const std::string hint = tutor::Hint(p, level);
      EXPECT_EQ(hint, problem.hints[static_cast<std::size_t>(level - 1)])
          << problem.name << ", level " << level;
      // The words must also fit the pad: the hint is wrapped at the sentence width and may not
      // take more lines than the pad keeps for it.
      EXPECT_LE(text::WrapWords(hint, tutor::kPadSentenceWidth).size(), tutor::kPadSentenceLines)
          << problem.name << ", level " << level << ": " << hint;
      // Below the last level the value is the student's to work out.
      if (level < tutor::kHintLevels) {
        // This is a plain text search, so a new row needs an answer whose digits do not turn up by
        // chance in its givens or its lower hints.
        EXPECT_EQ(hint.find(value), std::string::npos) << problem.name << ", level " << level;
      }
    }
    for (const std::string& number : problem.numbers) {
      EXPECT_NE(tutor::Hint(p, 2).find(number), std::string::npos) << problem.name << " " << number;
    }
    EXPECT_NE(tutor::Hint(p, 4).find(value), std::string::npos) << problem.name;
    // Beyond the last level, the last again.
    EXPECT_EQ(tutor::Hint(p, 9), tutor::Hint(p, tutor::kHintLevels));
    // Levels are held to the range at both ends: 0 gives the first hint, as 9 gives the last.
    EXPECT_EQ(tutor::Hint(p, 0), tutor::Hint(p, 1));
  }
}

// Another suitable equation picked: the hints follow the student's choice, not a stored text.
TEST(PadHints, FollowTheChosenEquation) {
  // Unknown A with U, V, T and S given: equations 3, 4 and 5 all suit.
  HintProblem problem{"all four given",
                      Quantity::Acceleration,
                      {{Quantity::InitialVelocity, "0"},
                       {Quantity::FinalVelocity, "10"},
                       {Quantity::Displacement, "25"},
                       {Quantity::Time, "5"}},
                      '4',
                      2,
                      Big("2"),
                      {},
                      {}};
  // The four givens agree with each other, so every suitable equation yields 2: 10 / 5, 100 / 50
  // and 2 x 25 / 25. The numbers and hints columns stay empty because only Solved reads this row.
  tutor::ProblemState p = Solved(problem);
  // Equations 1 and 2 do not hold A, so three suit and a dash fills the fourth place. The test
  // stops here if that fails, as the choices below rest on this list.
  ASSERT_EQ(p.suitableEquations, "345-");
  EXPECT_EQ(tutor::Hint(p, 3), "For A: A = (V" + kSquared + " - U" + kSquared + ") / (2S) = (10" +
                                   kSquared + " - 0" + kSquared + ") / (2 x 25)");
  // Only the choice changes and the problem is not solved again, so Hint has to put its words
  // together from the state at each call.
  p.chosenEquation = '5';
  EXPECT_EQ(tutor::Hint(p, 3),
            "For A: A = 2(S - UT) / T" + kSquared + " = 2(25 - 0 x 5) / 5" + kSquared);
  // An equation the check did not find suitable is not hinted at: the first suitable one is.
  p.chosenEquation = '1';
  // 1 is not in "345-", so the words are those of equation 3.
  EXPECT_EQ(tutor::Hint(p, 1),
            "V = U + (A x T) links U, V and T, which you gave, to A, which "
            "you want.");
}

// Neither state has been through SolveProblem. The first has no unknown; the second has an unknown
// but no givens, and so no suitable equation. Each gets its own sentence, not an empty hint.
TEST(PadHints, WithoutAProblem) {
  tutor::ProblemState p;
  EXPECT_EQ(tutor::Hint(p, 1), "Choose your unknown first: then I can help.");
  p.status = "UNNNNN";
  EXPECT_EQ(tutor::Hint(p, 2), "No equation suits your data yet, so I have no hint.");
}

}  // namespace
