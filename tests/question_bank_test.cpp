// The practice bank: its parser and messages on damaged banks, the seeded draw, and every
// question of data/TORVA.PRQ worked over many seeds against an independent computation with GNU
// MPFR at 256 bits from the drawn decimal texts.
#include "tutor/core/question_bank.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/big_mpfr.h"
#include "text/wrap.h"
#include "tutor/core/answer_expected.h"
#include "tutor/core/judge.h"
#include "tutor/core/numbers.h"
#include "tutor/core/practice_draw.h"
#include "tutor/core/solver.h"

namespace {

using testing_support::Big;
using tutor::Index;
using tutor::Interval;
using tutor::Quantity;
using namespace tutor::practice;
using namespace std::string_literals;

std::string ReadData(const std::string& name) {
  std::ifstream in(std::filesystem::path(TORVA_SOURCE_DIR) / "data" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A given's value in SI, exactly from its decimal text and its unit's factor.
Big SiOf(const DrawnGiven& given) {
  const Big number(given.number);
  if (given.unit == nullptr) return number;
  return number * Big(std::to_string(given.unit->numerator)) /
         Big(std::to_string(given.unit->denominator));
}

// The motion that the givens fix, worked from their decimal texts: every quantity, or nothing
// when the givens do not fix one motion (a moment not asked for chooses the earlier time).
struct Motion {
  Big a, u, v, s, t, av;
};

std::optional<Motion> WorkMotion(const Drawn& drawn, bool later) {
  std::array<std::optional<Big>, 6> k;
  for (std::size_t i = 0; i < 6; ++i) {
    if (drawn.givens[i].present) k[i] = SiOf(drawn.givens[i]);
  }
  auto& a = k[Index(Quantity::Acceleration)];
  auto& u = k[Index(Quantity::InitialVelocity)];
  auto& v = k[Index(Quantity::FinalVelocity)];
  auto& s = k[Index(Quantity::Displacement)];
  auto& t = k[Index(Quantity::Time)];
  auto& av = k[Index(Quantity::AverageVelocity)];
  const Big two("2");
  // The average velocity turned into what it says of the others.
  if (av && t && !s) s = *av * *t;
  if (av && s && !t) t = *s / *av;
  if (av && u && !v) v = two * *av - *u;
  if (av && v && !u) u = two * *av - *v;
  if (a && u && !t && v) t = (*v - *u) / *a;
  if (a && u && !t && s) {
    if (a->Sign() == 0) {
      t = *s / *u;
    } else {
      // s = u t + a t^2 / 2: the roots not below zero, earliest first.
      const Big root = Sqrt(*u * *u + two * *a * *s);
      std::vector<Big> times;
      for (const Big& r : {(-*u + root) / *a, (-*u - root) / *a}) {
        if (r.Sign() >= 0) times.push_back(r);
      }
      // Back where it started (s = 0), the start itself is no answer.
      if (s->Sign() == 0) std::erase_if(times, [](const Big& r) { return r.Sign() == 0; });
      if (times.empty()) return std::nullopt;
      if (times.size() == 2 && times[1].ToDouble() < times[0].ToDouble())
        std::swap(times[0], times[1]);
      if (later && times.size() < 2) return std::nullopt;
      t = times[later ? 1 : 0];
    }
  }
  if (a && v && t && !u) u = *v - *a * *t;
  if (a && v && s && !u) {
    // u^2 = v^2 - 2as, with the sign for which the time (v - u) / a is not negative.
    const Big root = Sqrt(*v * *v - two * *a * *s);
    const bool plus = ((*v - root) / *a).Sign() >= 0;
    const bool minus = ((*v + root) / *a).Sign() >= 0;
    if (plus == minus && root.Sign() != 0) return std::nullopt;
    u = plus ? root : -root;
  }
  if (a && s && t && !u) u = *s / *t - *a * *t / two;
  if (u && v && s && !t) t = two * *s / (*u + *v);
  if (v && s && t && !u) u = two * *s / *t - *v;
  if (u && v && t && !a) a = (*v - *u) / *t;
  if (u && s && t && !a) a = two * (*s - *u * *t) / (*t * *t);
  if (a && u && v && !t) t = (*v - *u) / *a;
  if (!a || !u || !t) return std::nullopt;
  Motion m;
  m.a = *a;
  m.u = *u;
  m.t = *t;
  m.v = *u + *a * *t;
  m.s = *u * *t + *a * *t * *t / two;
  m.av = m.t.Sign() != 0 ? m.s / m.t : (m.u + m.v) / two;
  return m;
}

// The asked quantity of a question whose givens fix no single motion: what the average velocity
// says with one other quantity, or the average velocity of U and V, or of S and T.
std::optional<Big> AverageOnly(const Drawn& drawn, Quantity asked) {
  const auto& g = drawn.givens;
  const auto at = [&g](Quantity q) { return SiOf(g[Index(q)]); };
  const auto has = [&g](Quantity q) { return g[Index(q)].present; };
  if (has(Quantity::AverageVelocity)) {
    const Big av = at(Quantity::AverageVelocity);
    if (asked == Quantity::Displacement && has(Quantity::Time)) return av * at(Quantity::Time);
    if (asked == Quantity::Time && has(Quantity::Displacement))
      return at(Quantity::Displacement) / av;
    if (asked == Quantity::FinalVelocity && has(Quantity::InitialVelocity))
      return Big("2") * av - at(Quantity::InitialVelocity);
    if (asked == Quantity::InitialVelocity && has(Quantity::FinalVelocity))
      return Big("2") * av - at(Quantity::FinalVelocity);
  }
  if (asked != Quantity::AverageVelocity) return std::nullopt;
  if (has(Quantity::InitialVelocity) && has(Quantity::FinalVelocity))
    return (at(Quantity::InitialVelocity) + at(Quantity::FinalVelocity)) / Big("2");
  if (has(Quantity::Displacement) && has(Quantity::Time))
    return at(Quantity::Displacement) / at(Quantity::Time);
  return std::nullopt;
}

Big Of(const Motion& m, Quantity q) {
  switch (q) {
    case Quantity::Acceleration:
      return m.a;
    case Quantity::InitialVelocity:
      return m.u;
    case Quantity::FinalVelocity:
      return m.v;
    case Quantity::Displacement:
      return m.s;
    case Quantity::Time:
      return m.t;
    case Quantity::AverageVelocity:
      return m.av;
  }
  return m.a;
}

void ExpectClose(double tutor, const Big& exact, const std::string& what, double tolerance = 1e-9) {
  const double e = exact.ToDouble();
  EXPECT_LE(std::fabs(tutor - e), tolerance * std::max(1.0, std::fabs(e)))
      << what << ": tutor " << tutor << ", exact " << e;
}

TEST(QuestionBank, EveryQuestionOverManySeedsIsAnsweredRightByTheSolver) {
  const Bank bank = ParseBank(ReadData("TORVA.PRQ"));
  ASSERT_EQ(bank.error, "");
  ASSERT_GE(bank.questions.size(), 40U);
  std::set<std::string> twoPass;
  for (const Question& question : bank.questions) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
      Rng rng(seed * 7919 + question.line);
      const auto drawn = Draw(question, rng);
      ASSERT_TRUE(drawn) << question.name << " seed " << seed << ": no draw the solver answers";
      const std::string where =
          question.name + " seed " + std::to_string(seed) + ": " + drawn->text;
      // The words, numbers put in, fit the four lines of 44 columns the screen keeps for them.
      EXPECT_LE(text::WrapWords(drawn->text, 44, text::LongWords::kCut).size(), 4U) << where;
      // ... and the nine rows of 30 beside the working pad.
      EXPECT_LE(text::WrapWords(drawn->text, 30, text::LongWords::kCut).size(), 9U) << where;
      EXPECT_EQ(drawn->text.find('{'), std::string::npos) << where;
      ASSERT_TRUE(drawn->answer.IsValid()) << where;
      EXPECT_LE(drawn->answerRange.lo, drawn->answer.ToDouble()) << where;
      EXPECT_GE(drawn->answerRange.hi, drawn->answer.ToDouble()) << where;

      const auto motion = WorkMotion(*drawn, question.laterMoment);
      const Big exact = motion ? Of(*motion, question.asked)
                               : AverageOnly(*drawn, question.asked).value_or(Big("1e300"));
      ASSERT_TRUE(motion || AverageOnly(*drawn, question.asked))
          << where << ": the test cannot work it";
      // The answer is the first equation's: a time at rest comes from V = U + AT, not from the
      // double root of equation 5, where the 40-bit rounding grows to about 1e-6.
      ExpectClose(drawn->answer.ToDouble(), exact, where);
      // Posed only where the givens agree with each other to their figures.
      {
        tutor::ProblemState p;
        p.status = "NNNNNN";
        for (std::size_t i = 0; i < tutor::kQuantityCount; ++i) {
          if (!drawn->givens[i].present) continue;
          p.status[i] = tutor::kGiven;
          p.values[i] = drawn->givens[i].value;
          p.halfUnits[i] = drawn->givens[i].halfUnit;
        }
        p.status[Index(drawn->passes.front())] = tutor::kUnknown;
        EXPECT_TRUE(tutor::SolveProblem(p).disagreements.empty()) << where;
      }
      EXPECT_TRUE(Agrees(exact.ToDouble(), 0, drawn->answerRange)) << where;
      // Physically right: a time is never negative.
      if (motion) {
        EXPECT_GE(motion->t.Sign(), 0) << where;
      }
      // The motion keeps the question's rules, worked exactly (at a rule's bound, within the
      // rounding of the tutor's numbers).
      for (const KeepRule& rule : question.keeps) {
        const std::size_t i = Index(rule.quantity);
        const Big value = drawn->givens[i].present          ? SiOf(drawn->givens[i])
                          : rule.quantity == question.asked ? exact
                          : motion                          ? Of(*motion, rule.quantity)
                                                            : Big("1e300");
        ASSERT_TRUE(motion || drawn->givens[i].present || rule.quantity == question.asked)
            << where << ": the test cannot work the rule's quantity";
        const double v = value.ToDouble();
        EXPECT_TRUE(rule.Keeps(v) || std::fabs(v - rule.bound) <= 1e-9 * std::fabs(rule.bound))
            << where << ": the rule of line " << rule.line << " is broken by " << v;
      }
      ASSERT_FALSE(drawn->passes.empty()) << where;
      EXPECT_EQ(drawn->passes.back(), question.asked) << where;
      if (drawn->passes.size() == 2) {
        twoPass.insert(question.name);
        ASSERT_TRUE(motion) << where;
        ExpectClose(drawn->firstPassValue.ToDouble(), Of(*motion, drawn->passes[0]),
                    where + " (first pass)");
        EXPECT_EQ(drawn->givens[Index(drawn->passes[0])].present, false) << where;
      }
    }
  }
  // The bank's questions named "-two" need two passes, and only those.
  for (const Question& question : bank.questions) {
    EXPECT_EQ(twoPass.count(question.name) == 1, question.name.ends_with("-two")) << question.name;
  }
}

// The figures of a bound as typed: its digits from the first that is not zero ("0.80": 2).
int FiguresOf(const std::string& bound) {
  int figures = 0;
  bool started = false;
  for (const char c : bound) {
    if (c < '0' || c > '9') continue;
    started = started || c != '0';
    figures += started ? 1 : 0;
  }
  return figures;
}

// Each question of the bank says how many figures its answer wants, no more than its data have
// (the fewest figures of a bound that is not an exact zero), and shows it after its words; its
// words take the direction the question takes as positive, as the sign's sentence says.
TEST(QuestionBank, EveryQuestionAsksForTheFiguresItsDataHold) {
  const Bank bank = ParseBank(ReadData("TORVA.PRQ"));
  ASSERT_EQ(bank.error, "");
  for (const Question& question : bank.questions) {
    int fewest = 99;
    for (const GivenRange& given : question.givens) {
      for (const std::string& bound : {given.low, given.high}) {
        if (FiguresOf(bound) > 0) fewest = std::min(fewest, FiguresOf(bound));
      }
    }
    EXPECT_GE(question.figures, 2) << question.name;
    EXPECT_LE(question.figures, fewest) << question.name;
    Rng rng(1);
    const auto drawn = Draw(question, rng);
    ASSERT_TRUE(drawn) << question.name;
    EXPECT_TRUE(drawn->text.ends_with(" " + FiguresSentence(question.figures))) << drawn->text;
    EXPECT_NE(question.text.find("Take " + question.positive + " as positive"), std::string::npos)
        << question.name;
  }
  EXPECT_EQ(FiguresSentence(3), "Give your answer to 3 figures.");
  EXPECT_EQ(FiguresSentence(1), "Give your answer to 1 figure.");
}

TEST(QuestionBank, CoversEveryKindOfQuestion) {
  const Bank bank = ParseBank(ReadData("TORVA.PRQ"));
  ASSERT_EQ(bank.error, "");
  std::set<std::string> positive;
  std::set<Quantity> asked;
  int later = 0;
  std::set<std::string> units;
  int kept = 0;
  for (const Question& q : bank.questions) {
    positive.insert(q.positive);
    asked.insert(q.asked);
    later += q.laterMoment ? 1 : 0;
    for (const GivenRange& given : q.givens) {
      if (given.unit != nullptr) units.insert(std::string(given.unit->name));
    }
    kept += q.keeps.empty() ? 0 : 1;
  }
  EXPECT_TRUE(positive.count("up") && positive.count("down"));
  EXPECT_EQ(asked.size(), 6U);
  EXPECT_GE(later, 1);
  // Givens in other units than SI, for practice in converting them, and rules that keep draws
  // sensible.
  EXPECT_TRUE(units.count("km/h") && units.count("min"));
  EXPECT_GE(kept, 5);
}

// The generator gives the same numbers for the same seed, on every machine: the first values of
// splitmix64 for seed 0, as published with the algorithm.
TEST(PracticeDraw, TheSameSeedGivesTheSameNumbers) {
  Rng rng(0);
  EXPECT_EQ(rng.Next(), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(rng.Next(), 0x6E789E6AA1B965F4ULL);
  const Bank bank = ParseBank(ReadData("TORVA.PRQ"));
  ASSERT_EQ(bank.error, "");
  Rng first(42), second(42), other(43);
  std::string a, b, c;
  for (const Question& q : bank.questions) {
    a += Draw(q, first).value().text;
    b += Draw(q, second).value().text;
    c += Draw(q, other).value().text;
  }
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  Rng order(5);
  const auto shuffled = SessionOrder(10, order);
  EXPECT_EQ(std::set<std::size_t>(shuffled.begin(), shuffled.end()).size(), 10U);
}

// Numbers drawn stay within their range, on the steps of the range's last digit, all of them met.
TEST(PracticeDraw, NumbersStayOnTheStepsOfTheirRange) {
  const Bank bank = ParseBank(
      "QUESTION q\rTEXT Go {U} and {A}.\rGIVE U -0.3 0.2\rGIVE A 9.80\rGIVE T 2\rASK V for V\r"
      "POSITIVE up\rEND\r");
  ASSERT_EQ(bank.error, "");
  std::set<std::string> seen;
  Rng rng(9);
  for (int i = 0; i < 400; ++i) {
    const auto drawn = Draw(bank.questions[0], rng);
    ASSERT_TRUE(drawn);
    seen.insert(drawn->givens[Index(Quantity::InitialVelocity)].typed);
    EXPECT_EQ(drawn->givens[Index(Quantity::Acceleration)].typed, "9.80");
    EXPECT_EQ(drawn->givens[Index(Quantity::Acceleration)].halfUnit, 0.005);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2"}));
  // The text shows each number without its sign.
  Rng again(1);
  for (int i = 0; i < 50; ++i) {
    const auto drawn = Draw(bank.questions[0], again);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->text.find('-'), std::string::npos) << drawn->text;
  }
}

// Over-determined givens. With U = 16.99 and A = -9.80 the ball is 8.6 m up at T = 0.6154 s
// and 2.8519 s (the roots of 4.9 T^2 - 16.99 T + 8.6), when S / T is 13.97 or 3.015 m/s: an
// average of 3.0 m/s fits the later moment only, and the answer is judged against it; one of
// 5.0 m/s fits neither, and such givens are never posed.
TEST(PracticeDraw, OverDeterminedGivensArePosedOnlyWhereTheyAgree) {
  const auto bankWith = [](const std::string& average) {
    return ParseBank(
        "QUESTION q\rTEXT Up at {U}, {S} high, on average {avV}, g {A}.\r"
        "GIVE U 16.99\rGIVE S 8.6\rGIVE A -9.80\rGIVE avV " +
        average + "\rASK T for T\rPOSITIVE up\rEND\r");
  };
  Rng rng(3);
  const Bank disagreeing = bankWith("5.0");
  ASSERT_EQ(disagreeing.error, "");
  EXPECT_FALSE(Draw(disagreeing.questions[0], rng).has_value());

  const Bank agreeing = bankWith("3.0");
  ASSERT_EQ(agreeing.error, "");
  const auto drawn = Draw(agreeing.questions[0], rng);
  ASSERT_TRUE(drawn.has_value());
  const Big root =
      (Big("16.99") + Sqrt(Big("16.99") * Big("16.99") - Big("4") * Big("4.9") * Big("8.6"))) /
      Big("9.8");
  EXPECT_NEAR(drawn->answer.ToDouble(), root.ToDouble(), 1e-9);
  // The answers screen's judge, on the same data with equation 5 chosen.
  tutor::ProblemState p;
  p.status = "YYNYUY";
  for (const Quantity q : {Quantity::Acceleration, Quantity::InitialVelocity,
                           Quantity::Displacement, Quantity::AverageVelocity}) {
    p.values[Index(q)] = drawn->givens[Index(q)].value;
    p.halfUnits[Index(q)] = drawn->givens[Index(q)].halfUnit;
    p.givenFigures[Index(q)] = tutor::ParseNumber(drawn->givens[Index(q)].typed).figures;
  }
  ASSERT_FALSE(tutor::SolveProblem(p).refusal.has_value());
  p.chosenEquation = '5';
  tutor::UseEquation(p, '5');
  const auto verdict = [&p](const char* typed) {
    const tutor::ParsedNumber n = tutor::ParseNumber(typed);
    return tutor::Judge({n.value.ToDouble(), n.halfUnit, n.figures}, tutor::ExpectedAnswer(p)).kind;
  };
  EXPECT_EQ(verdict("2.9"), tutor::VerdictKind::kRight);
  EXPECT_NE(verdict("0.7"), tutor::VerdictKind::kRight);
  EXPECT_NE(verdict("5.0"), tutor::VerdictKind::kRight);
}

TEST(QuestionBank, ReadsAQuestionWhole) {
  const Bank bank = ParseBank(
      "; a note\r\n\r\nquestion Stone-1\r\nTEXT A stone falls\r\n  text for {T} s.  \r\n"
      "GIVE T 1.5 3.0\r\nGIVE U 0\r\nGIVE A -9.80\r\nASK S how far it falls\r\n"
      "POSITIVE up\r\nMOMENT later\r\nEND\r\n\x1A"
      "garbage");
  ASSERT_EQ(bank.error, "");
  ASSERT_EQ(bank.questions.size(), 1U);
  const Question& q = bank.questions[0];
  EXPECT_EQ(q.name, "Stone-1");
  EXPECT_EQ(q.line, 3);
  EXPECT_EQ(q.text, "A stone falls for {T} s.");
  EXPECT_EQ(q.asked, Quantity::Displacement);
  EXPECT_EQ(q.askedPhrase, "how far it falls");
  EXPECT_EQ(q.positive, "up");
  EXPECT_TRUE(q.laterMoment);
  ASSERT_EQ(q.givens.size(), 3U);
  EXPECT_EQ(q.givens[0].decimals, 1);
  EXPECT_EQ(q.givens[2].low, "-9.80");
  EXPECT_EQ(q.givens[2].high, "-9.80");
  EXPECT_EQ(q.givens[2].decimals, 2);
}

constexpr const char* kTooManyFigures =
    "line 2: GIVE's numbers have more figures than the tutor's numbers hold (11)";
constexpr const char* kBeyondRange =
    "line 2: GIVE's numbers lie beyond the tutor's numbers (about 2.9E-39 to 1.7E38)";
constexpr const char* kKeepForm =
    "line 2: KEEP needs a quantity, < <= > or >= and a number, such as KEEP S > 0";

// Each damaged bank gives one message naming the line of the fault, and no questions.
TEST(QuestionBank, ADamagedBankNamesTheLine) {
  const std::string good = "TEXT Go {U}.\rGIVE U 1.0 2.0\rASK V how fast\rPOSITIVE up\r";
  struct Case {
    std::string bank;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"TEXT stray\r", "line 1: 'TEXT' stands outside a QUESTION ... END"},
      {"QUESTION a\r" + good + "QUESTION b\r",
       "line 6: QUESTION before the END of the question of line 1"},
      {"QUESTION a\r" + good, "line 1: the question a has no END"},
      {"QUESTION\r", "line 1: QUESTION needs a name of letters, digits and '-'"},
      {"QUESTION a,b\r", "line 1: QUESTION needs a name of letters, digits and '-'"},
      {"QUESTION a\r" + good + "END\rQUESTION A\r", "line 7: the name A is used twice"},
      {"QUESTION a\rGIVE X 1\r", "line 2: GIVE needs a quantity: A, U, V, S, T or avV"},
      {"QUESTION a\rGIVE U 1 2 3\r",
       "line 2: GIVE needs one or two plain numbers, such as 12.0 30.0"},
      {"QUESTION a\rGIVE U 1E2\r",
       "line 2: GIVE needs one or two plain numbers, such as 12.0 30.0"},
      {"QUESTION a\rGIVE U 1.\r", "line 2: GIVE needs one or two plain numbers, such as 12.0 30.0"},
      {"QUESTION a\rGIVE U 3 2\r", "line 2: GIVE's first number is above its second"},
      {"QUESTION a\rGIVE T -3 -2\r", "line 2: a time is never negative"},
      {"QUESTION a\rGIVE U 1\rGIVE U 2\r", "line 3: the quantity is given twice"},
      {"QUESTION a\rASK V\r", "line 2: ASK needs a quantity and the words of what is asked"},
      {"QUESTION a\rMOMENT soon\r", "line 2: MOMENT is EARLIER or LATER"},
      {"QUESTION a\rPOSITIVE\r", "line 2: POSITIVE needs the direction taken as positive"},
      {"QUESTION a\rWHEN 3\r", "line 2: 'WHEN' is not a keyword of the bank"},
      {"QUESTION a\rGIVE U 1.0 2.0\rASK V how fast\rPOSITIVE up\rEND\r",
       "line 5: the question has no TEXT"},
      {"QUESTION a\rTEXT Go {U}.\rGIVE U 1.0 2.0\rPOSITIVE up\rEND\r",
       "line 5: the question has no ASK"},
      {"QUESTION a\rTEXT Go {U}.\rGIVE U 1.0 2.0\rASK V how fast\rEND\r",
       "line 5: the question has no POSITIVE"},
      {"QUESTION a\rTEXT Go {U}.\rGIVE U 1.0 2.0\rASK U how fast\rPOSITIVE up\rEND\r",
       "line 6: the question gives the quantity it asks for"},
      {"QUESTION a\rTEXT Go {T}.\rGIVE U 1.0 2.0\rASK V how fast\rPOSITIVE up\rEND\r",
       "line 6: the TEXT's slot {T} has no GIVE"},
      {"QUESTION a\rTEXT Go {W}.\rGIVE U 1.0 2.0\rASK V how fast\rPOSITIVE up\rEND\r",
       "line 6: the TEXT has the unknown slot {W}"},
      {"QUESTION a\rTEXT Go {U.\rGIVE U 1.0 2.0\rASK V how fast\rPOSITIVE up\rEND\r",
       "line 6: a '{' in the TEXT has no '}'"},
      {"; only notes\r\r", "line 2: the bank holds no question"},
      // Bounds of any length, read without overflow and refused where the tutor's numbers cannot
      // hold them.
      {"QUESTION a\rGIVE U -9223372036854775808 9223372036854775807\r", kTooManyFigures},
      {"QUESTION a\rGIVE U 9999999999999999999 99999999999999999990\r", kTooManyFigures},
      {"QUESTION a\rGIVE U " + std::string(5000, '9') + "\r", kTooManyFigures},
      {"QUESTION a\rGIVE U 1.000000000000\r", kTooManyFigures},
      {"QUESTION a\rGIVE U 0.5 123456789012\r", kTooManyFigures},
      {"QUESTION a\rGIVE U 0 0." + std::string(39, '0') + "1\r", kBeyondRange},
      {"QUESTION a\rGIVE S 0." + std::string(37, '0') + "1 0." + std::string(37, '0') + "9 mm\r",
       kBeyondRange},
      {"QUESTION a\rGIVE U 40 80 km\r", "line 2: GIVE's unit km is for displacement, not velocity"},
      {"QUESTION a\rGIVE U 40 80 furlong\r",
       "line 2: GIVE's unit furlong is not one the tutor knows"},
      {"QUESTION a\rGIVE U km/h\r",
       "line 2: GIVE needs one or two plain numbers, such as 12.0 30.0"},
      // A unit after a slot is its GIVE's.
      {"QUESTION a\rTEXT Go {U} km/h.\rGIVE U 1.0 2.0\rASK V how fast\rPOSITIVE up\rEND\r",
       "line 6: the TEXT writes km/h after {U}, but its GIVE is in m/s"},
      {"QUESTION a\rTEXT Go {U} now.\rGIVE U 40 80 km/h\rASK V how fast\rPOSITIVE up\rEND\r",
       "line 6: the TEXT needs km/h after {U}, the unit of its GIVE"},
      // KEEP and FIGURES.
      {"QUESTION a\rKEEP X > 0\r", kKeepForm},
      {"QUESTION a\rKEEP S 0\r", kKeepForm},
      {"QUESTION a\rKEEP S >> 0\r", kKeepForm},
      {"QUESTION a\rKEEP S > zero\r", kKeepForm},
      {"QUESTION a\rKEEP V < 5 km\r", kKeepForm},
      {"QUESTION a\rTEXT Go {U}.\rKEEP T < 0\rGIVE U 1.0 2.0\rASK V how fast\rPOSITIVE up\rEND\r",
       "line 3: a time is never negative: no draw keeps this rule"},
      {"QUESTION a\r" + good + "KEEP U > 2.0\rEND\r",
       "line 6: no value that GIVE U draws keeps this rule"},
      {"QUESTION a\rFIGURES 0\r", "line 2: FIGURES needs a whole number from 1 to 11"},
      {"QUESTION a\rFIGURES 12\r", "line 2: FIGURES needs a whole number from 1 to 11"},
      {"QUESTION a\rFIGURES two\r", "line 2: FIGURES needs a whole number from 1 to 11"},
      {"QUESTION a\rFIGURES 2\rFIGURES 3\r", "line 3: FIGURES is given twice"},
      // NUL bytes, in a question's line or in a note.
      {"QUESTION a\rTEXT Go\0 {U}.\r"s, "line 2: a NUL byte, which no line of text holds"},
      {"; a note\0\rQUESTION a\r"s, "line 1: a NUL byte, which no line of text holds"},
  };
  for (const Case& c : cases) {
    const Bank bank = ParseBank(c.bank);
    EXPECT_EQ(bank.error, c.error) << c.bank;
    EXPECT_TRUE(bank.questions.empty()) << c.bank;
  }
}

// Agreement of a typed value with a range: half a unit either side of the typed value.
TEST(PracticeDraw, AgreementOfATypedValueWithARange) {
  struct Case {
    double value, half;
    Interval range;
    bool agrees;
    const char* why;
  };
  const std::vector<Case> cases = {
      {11.5, 0.05, {11.52, 11.53}, true, "inside the typed value's range"},
      {11.5, 0.05, {11.56, 11.6}, false, "above the typed value's range"},
      {-11.5, 0.05, {11.5, 11.5}, false, "the other sign"},
      {0, 0, {0, 0}, true, "an exact zero"},
      {402, 0.5, {402.5, 403}, true, "touching at the edge"},
      {10, 0, {10.000000001, 10.000000001}, true, "within the 1e-9 floor"},
      {10, 0, {10.0001, 10.0001}, false, "beyond the floor, exact typed value"},
  };
  for (const Case& c : cases) EXPECT_EQ(Agrees(c.value, c.half, c.range), c.agrees) << c.why;
}

// A given in another unit: shown and typed as drawn, worked in SI as the tutor reads a value
// typed with that unit, and its half unit scaled with it.
TEST(PracticeDraw, AGivenInAnotherUnitIsShownAsTypedAndWorkedInSi) {
  const Bank bank = ParseBank(
      "QUESTION a\rTEXT A car at {U} km/h stops in {T} s.\rGIVE U 40 80 km/h\rGIVE T 4.0 9.0\r"
      "GIVE V 0\rASK A how fast it slows\rPOSITIVE its direction of motion\rEND\r");
  ASSERT_EQ(bank.error, "");
  ASSERT_NE(bank.questions[0].Given(Quantity::InitialVelocity)->unit, nullptr);
  Rng rng(3);
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    const auto drawn = Draw(bank.questions[0], rng);
    ASSERT_TRUE(drawn);
    const DrawnGiven& u = drawn->givens[Index(Quantity::InitialVelocity)];
    seen.insert(u.number);
    EXPECT_EQ(u.typed, u.number + " km/h");
    EXPECT_NE(drawn->text.find("A car at " + u.number + " km/h stops"), std::string::npos)
        << drawn->text;
    const double si = Big(u.number).ToDouble() / 3.6;
    EXPECT_NEAR(u.value.ToDouble(), si, 1e-11 * si);
    EXPECT_NEAR(u.halfUnit, 0.5 / 3.6, 1e-15);
    // The answer from the speed in m/s: A = -U / T.
    const double t = drawn->givens[Index(Quantity::Time)].value.ToDouble();
    EXPECT_NEAR(drawn->answer.ToDouble(), -si / t, 1e-9 * si / t);
  }
  EXPECT_EQ(seen.size(), 41U);  // 40 to 80 km/h, every one drawn
}

// Bounds of up to 11 figures are drawn on their steps, and the draws stay between them.
TEST(PracticeDraw, BoundsOfElevenFiguresAreDrawnBetweenThem) {
  const Bank bank = ParseBank(
      "QUESTION a\rTEXT Go {U} and {T}.\rGIVE U -99999999.999 -99999999.990\r"
      "GIVE T 0.0000000001 0.0000000009\rGIVE A 0\rASK S how far\rPOSITIVE up\rEND\r");
  ASSERT_EQ(bank.error, "");
  Rng rng(11);
  for (int i = 0; i < 100; ++i) {
    const auto drawn = Draw(bank.questions[0], rng);
    ASSERT_TRUE(drawn);
    const std::string& u = drawn->givens[Index(Quantity::InitialVelocity)].number;
    EXPECT_TRUE(u.starts_with("-99999999.99") && u.size() == 13) << u;
    const std::string& t = drawn->givens[Index(Quantity::Time)].number;
    EXPECT_TRUE(t.starts_with("0.000000000") && t.size() == 12 && t.back() != '0') << t;
  }
}

// A stone thrown up and seen a few seconds later: without its rule, some draws put it below the
// hand; with KEEP S > 0 none does (worked exactly), and a rule on a given keeps only the values
// it allows.
TEST(PracticeDraw, KeepRulesKeepOnlyTheDrawsThatMakeSense) {
  const std::string question =
      "QUESTION a\rTEXT Up at {U} m/s, {T} s later, g = {A} m/s\xFD.\rGIVE U 10.0 15.0\r"
      "GIVE T 2.0 3.0\rGIVE A -9.80\rASK V for its velocity\rPOSITIVE up\r";
  for (const bool kept : {false, true}) {
    const Bank bank = ParseBank(question + (kept ? "KEEP S > 0\rKEEP U >= 12.0\r" : "") + "END\r");
    ASSERT_EQ(bank.error, "");
    Rng rng(17);
    int below = 0;
    int slow = 0;
    for (int i = 0; i < 300; ++i) {
      const auto drawn = Draw(bank.questions[0], rng);
      ASSERT_TRUE(drawn);
      const auto motion = WorkMotion(*drawn, false);
      ASSERT_TRUE(motion);
      below += motion->s.Sign() <= 0 ? 1 : 0;
      slow += motion->u.ToDouble() < 12.0 ? 1 : 0;
    }
    if (kept) {
      EXPECT_EQ(below, 0);
      EXPECT_EQ(slow, 0);
    } else {
      EXPECT_GT(below, 30);
      EXPECT_GT(slow, 100);
    }
  }
}

// The draw asks before each of its tries whether to stop, and gives up on a question after its
// tries, saying why.
TEST(PracticeDraw, TheDrawAsksWhetherToStopAndGivesUpAfterItsTries) {
  struct Case {
    const char* what;
    std::string question;
    DrawFault fault;
  };
  const std::string words = "QUESTION a\rTEXT Go {U}.\rPOSITIVE up\r";
  const std::vector<Case> cases = {
      // U alone fixes no acceleration.
      {"a question the solver never answers", words + "GIVE U 1.0 2.0\rASK A how fast\rEND\r",
       DrawFault::kUnanswered},
      {"a rule no motion drawn keeps",
       words + "GIVE U 1.0 2.0\rGIVE T 1.0 2.0\rGIVE A 1.0\rKEEP V > 100\rASK V how fast\rEND\r",
       DrawFault::kNotKept},
  };
  for (const Case& c : cases) {
    const Bank bank = ParseBank(c.question);
    ASSERT_EQ(bank.error, "") << c.what;
    Rng rng(1);
    int asked = 0;
    DrawFault fault = DrawFault::kNone;
    EXPECT_FALSE(Draw(
        bank.questions[0], rng, [&asked] { return ++asked < 0; }, &fault))
        << c.what;
    EXPECT_EQ(fault, c.fault) << c.what;
    EXPECT_EQ(asked, kDrawAttempts) << c.what;
    // Asked to stop at the third try, it stops there.
    asked = 0;
    EXPECT_FALSE(Draw(
        bank.questions[0], rng, [&asked] { return ++asked == 3; }, &fault));
    EXPECT_EQ(fault, DrawFault::kStopped) << c.what;
    EXPECT_EQ(asked, 3) << c.what;
  }
}

TEST(QuestionBank, AQuestionThatCannotBeDrawnIsNamedWithItsLine) {
  Question question;
  question.name = "fall";
  question.line = 12;
  EXPECT_EQ(UndrawableText(question, false, 0, false),
            "line 12: no numbers drawn for fall have an answer: passed over.");
  EXPECT_EQ(UndrawableText(question, true, 1, false),
            "line 12: no draw of fall keeps its KEEP rules (nor for 1 other): passed over.");
  EXPECT_EQ(UndrawableText(question, false, 9999, true),
            "line 12: no numbers drawn for fall have an answer (nor for 9999 others): no question "
            "of the bank can be drawn.");
}

}  // namespace
