#include "tutor/practice/practice_steps.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/console.h"
#include "text/ascii.h"
#include "text/wrap.h"
#include "tutor/core/hints.h"
#include "tutor/core/question_bank.h"
#include "tutor/pad/working_pad.h"
#include "tutor/practice/practice_verdict.h"
#include "tutor/problem/given_values.h"
#include "tutor/problem/unknown_menu.h"
#include "tutor/solving/answers.h"
#include "tutor/solving/data_check.h"
#include "tutor/solving/equation_pick.h"
#include "tutor/ui/prompt_windows.h"
#include "tutor/ui/reference_keys.h"
#include "tutor/ui/screen.h"
#include "windows/window_stack.h"

namespace tutor::practice {

std::string TheName(Quantity q) {
  return "the " + text::Lower(kQuantityNames[Index(q)]);
}

// A sentence on the bottom lines in yellow, with its spacebar prompt; waits for Space (the
// reference keys served) and closes.
void Tell(std::string_view sentence) {
  OpenFramedWindow(2, 20, 79, 24, colour::kBlack);
  const std::vector<std::string> lines = text::WrapWords(sentence, 74, text::LongWords::kCut);
  pc::SetTextColour(colour::kYellow);
  for (std::size_t row = 0; row < lines.size() && row < 2; ++row) {
    WriteAt(2, static_cast<int>(row) + 1, lines[row]);
  }
  WriteAt(2, 3, colour::kLightBlue, "Press SPACEBAR to go on.");
  pc::Tone(100);
  pc::Delay(10);
  pc::Silence();
  do {
    AwaitAnswer();
  } while (lastKey != ' ');
  windows::CloseWindow();
}

namespace {

// The question's place in the introduction window: rows 1 to 4, columns 1 to 44, which no window
// of the data loop, the equation menu or the answers covers.
constexpr std::size_t kQuestionWidth = 44;
constexpr int kQuestionRows = 4;

// The working pad covers the question's last row: for as long as it is open, the question stands
// whole beside it, on the introduction window's free part (screen columns 48 to 78, rows 3 to 11;
// no window of the pad or the values covers it). `shown` false blanks that part again.
void QuestionBesidePad(const Drawn& drawn, bool shown) {
  constexpr int kLeft = 48, kTop = 3, kRight = 78, kBottom = 11;
  const pc::TextWindow saved = pc::CurrentWindow();
  const int savedColumn = pc::CursorColumn();
  const int savedRow = pc::CursorRow();
  pc::SetWindow(kLeft, kTop, kRight, kBottom);
  SetBackground(colour::kBlack);
  const std::vector<std::string> lines =
      text::WrapWords(drawn.text, static_cast<std::size_t>(kRight - kLeft), text::LongWords::kCut);
  for (int row = 1; row <= kBottom - kTop + 1; ++row) {
    const std::size_t at = static_cast<std::size_t>(row - 1);
    std::string text = shown && at < lines.size() ? lines[at] : "";
    text.resize(static_cast<std::size_t>(kRight - kLeft), ' ');
    WriteAt(1, row, colour::kWhite, text);
  }
  pc::SetWindow(saved.left, saved.top, saved.right, saved.bottom);
  GoTo(savedColumn, savedRow);
}

Quantity ChosenUnknown() {
  const std::size_t at = Problem().status.find(kUnknown);
  return at < kQuantityCount ? kQuantities[at] : Quantity::Acceleration;
}

// The givens a pass expects: their values and precision as the question gives them (and, in the
// second of two passes, the quantity found first, with the range its givens leave it), and what a
// typed value must agree with.
struct PassGivens {
  std::array<bool, kQuantityCount> given{};
  std::array<Real6, kQuantityCount> values{};
  std::array<double, kQuantityCount> halfUnits{};
  std::array<Interval, kQuantityCount> agreeWith{};
};

PassGivens QuestionGivens(const Drawn& drawn) {
  PassGivens out;
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    const DrawnGiven& g = drawn.givens[i];
    if (!g.present) continue;
    out.given[i] = true;
    out.values[i] = g.value;
    out.halfUnits[i] = g.halfUnit;
    out.agreeWith[i] = Interval::Around(g.value.ToDouble(), g.halfUnit);
  }
  return out;
}

// The same with `q` found first as `value`, which stands for the range its givens leave it.
PassGivens WithFound(PassGivens givens, Quantity q, Real6 value, Interval range) {
  const std::size_t i = Index(q);
  givens.given[i] = true;
  givens.values[i] = value;
  givens.halfUnits[i] = std::max(value.ToDouble() - range.lo, range.hi - value.ToDouble());
  givens.agreeWith[i] = Interval::Point(value.ToDouble());
  return givens;
}

// How the tutor's solver takes `unknown` from the givens: by one equation, by two (refused,
// naming the quantity to find first), or not at all.
enum class Reach { kNone, kOneEquation, kTwoEquations };
Reach ReachOf(const PassGivens& givens, Quantity unknown, bool later) {
  const SolveOutcome o = SolveFor(givens.values, givens.given, unknown, later, givens.halfUnits);
  if (o.value) return Reach::kOneEquation;
  return o.twoEquations ? Reach::kTwoEquations : Reach::kNone;
}

void BlankListRow(std::size_t index) {
  WriteAt(kValueListColumn, kFirstValueListRow + static_cast<int>(index),
          std::string(static_cast<std::size_t>(73 - kValueListColumn + 1), ' '));
}

// AskGivenValues with each answer checked against the question. A given the question gives may
// be left out where the unknown is reached as well without it (by one equation, or for the asked
// quantity of two passes by the two the data check names); `found` is the quantity found in the
// first of two passes.
void AskCheckedGivens(PassGivens expected, Quantity unknown, bool later,
                      std::optional<Quantity> found, const Question& question,
                      QuestionRecord& record) {
  ProblemState& p = Problem();
  const Reach reach = ReachOf(expected, unknown, later);
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (p.status[i] != kNotGiven) continue;
    const std::string name = TheName(kQuantities[i]);
    const bool foundFirst = found && kQuantities[i] == *found;
    for (;;) {
      AskGivenValue(kValueLabels[i], p.values[i], static_cast<int>(i) + 1, kValueListColumn,
                    kFirstValueListRow + static_cast<int>(i));
      const bool typed = p.status[i] == kGiven;
      if (!typed && !expected.given[i]) break;
      if (!typed) {
        PassGivens without = expected;
        without.given[i] = false;
        if (reach != Reach::kNone && ReachOf(without, unknown, later) == reach) {
          expected = without;  // not needed here
          break;
        }
        record.Retry("given " + std::string(kBankLetters[i]));
        Tell(foundFirst ? "Give " + name + " you found: it is a given now."
                        : "The question gives " + name + ": read it again.");
        continue;
      }
      if (!expected.given[i]) {
        p.status[i] = kNotGiven;
        p.halfUnits[i] = 0;
        BlankListRow(i);
        record.Retry("given " + std::string(kBankLetters[i]));
        Tell("The question does not give " + name + ".");
        break;
      }
      const double value = p.values[i].ToDouble();
      const double halfUnit = p.halfUnits[i];
      if (Agrees(value, halfUnit, expected.agreeWith[i])) break;
      p.status[i] = kNotGiven;
      p.halfUnits[i] = 0;
      BlankListRow(i);
      record.Retry("given " + std::string(kBankLetters[i]));
      if (value != 0 && Agrees(-value, halfUnit, expected.agreeWith[i])) {
        Tell("Check the sign: the question takes " + question.positive + " as positive.");
      } else if (foundFirst) {
        Tell("Your value of " + name + " does not agree with the one found before.");
      } else {
        Tell("Your value of " + name + " does not agree with the question.");
      }
    }
  }
  TidyValuesWindow();
}

// "the acceleration", "the acceleration or the average velocity", "the a, the b or the c".
std::string RouteNames(const std::vector<Route>& routes) {
  std::string names;
  for (std::size_t i = 0; i < routes.size(); ++i) {
    if (i > 0) names += i + 1 == routes.size() ? " or " : ", ";
    names += TheName(routes[i].first);
  }
  return names;
}

const Route* RouteFor(const std::vector<Route>& routes, Quantity q) {
  for (const Route& r : routes) {
    if (r.first == q) return &r;
  }
  return nullptr;
}

// The givens pass `pass` expects: in the second of two, with the quantity found first (`found`,
// the route the first pass took) among them, named in `foundFirst`.
PassGivens ExpectedGivens(const Drawn& drawn, std::size_t pass, const Route* found,
                          std::optional<Quantity>& foundFirst) {
  PassGivens expected = QuestionGivens(drawn);
  if (drawn.passes.size() == 2 && pass == 1 && found != nullptr) {
    const Interval range =
        found->first == drawn.passes[0]
            ? drawn.firstPassRange
            : SolveFor(expected.values, expected.given, found->first, false, expected.halfUnits)
                  .range;
    expected = WithFound(expected, found->first, found->value, range);
    foundFirst = found->first;
  }
  return expected;
}

// The pass's unknown chosen, its givens typed and the data checked, each until the question
// takes it; the unknown.
Quantity CheckedUnknown(const Drawn& drawn, std::size_t pass, const std::vector<Route>& routes,
                        const PassGivens& expected, std::optional<Quantity> foundFirst,
                        QuestionRecord& record) {
  const Question& question = *drawn.question;
  const bool firstOfTwo = drawn.passes.size() == 2 && pass == 0;
  // In the first of two passes the student may first choose the asked quantity: the data check
  // then refuses it and names a quantity to find first.
  bool askedAllowed = firstOfTwo;
  const std::string pointer = !firstOfTwo
                                  ? "The question asks " + question.askedPhrase + "."
                                  : "Find " + RouteNames(routes) + " first, then use it to find " +
                                        TheName(question.asked) + ".";
  ProblemState& p = Problem();
  Quantity unknown = drawn.passes[pass];
  do {
    for (;;) {
      ChooseUnknown();
      unknown = ChosenUnknown();
      const bool route =
          firstOfTwo ? RouteFor(routes, unknown) != nullptr : unknown == drawn.passes[pass];
      if (route || (askedAllowed && unknown == question.asked)) break;
      p.statusOf(unknown) = kNotGiven;
      record.Retry("unknown");
      Tell(pointer);
    }
    askedAllowed = false;
    const bool later = unknown == question.asked && question.laterMoment;
    FillVariables();
    AskCheckedGivens(expected, unknown, later, foundFirst, question, record);
    CheckData();
    // The refusal names one quantity to find first; where there are others, so are they.
    if (!p.stepAccepted && firstOfTwo && unknown == question.asked && routes.size() > 1) {
      Tell("Either way leads to " + TheName(question.asked) + ": find " + RouteNames(routes) +
           " first.");
    }
  } while (!p.stepAccepted);
  return unknown;
}

// The answers screen with the practice's own verdict, against the moment the question asks; a
// wrong or rough answer gets a second try, and the hint key its hints. The verdict goes to the
// record after the last pass, and is said last.
void JudgedAnswers(const Drawn& drawn, std::size_t pass, Quantity unknown, QuestionRecord& record) {
  const Question& question = *drawn.question;
  ProblemState& p = Problem();
  const bool asked = unknown == question.asked;
  const bool later = asked && question.laterMoment;
  PracticeVerdict verdict;
  int tries = 0;
  AnswerTeaching teaching;
  teaching.judge = [&] {
    verdict = JudgeAnswer(later, asked ? question.figures : 0);
    return verdict.verdict;
  };
  teaching.again = [&](const Verdict& v) {
    if (asked) record.answers.push_back(p.answerText);
    if (++tries > 1 || v.kind == VerdictKind::kRight) return false;
    record.Retry(asked ? "answer" : "first answer");
    Tell(v.sentence + " " + std::string(kTryOnceMore));
    return true;
  };
  teaching.hint = GiveHint;
  ShowAnswersWith(teaching);
  record.hints += p.hintsGiven;
  if (pass + 1 == drawn.passes.size()) {
    record.verdict = verdict.record;
    record.right = verdict.right;
  }
  // The record has the verdict first: Esc at its sentence leaves the question recorded with it.
  Tell(verdict.sentence);
}

}  // namespace

std::vector<Route> Routes(const Drawn& drawn) {
  std::vector<Route> routes;
  if (drawn.passes.size() != 2) return routes;
  const Question& question = *drawn.question;
  const PassGivens givens = QuestionGivens(drawn);
  // Each pass posed as the draw poses it.
  for (const Quantity q : kQuantities) {
    if (q == question.asked || givens.given[Index(q)]) continue;
    const SolveOutcome first = SolveFor(givens.values, givens.given, q, false, givens.halfUnits);
    if (!Posed(first)) continue;
    const PassGivens then = WithFound(givens, q, *first.value, first.range);
    const SolveOutcome second =
        SolveFor(then.values, then.given, question.asked, question.laterMoment, then.halfUnits);
    if (!Posed(second)) continue;
    routes.push_back({q, *first.value});
  }
  // The quantity the tutor's refusal names comes first, with the value the draw found for it.
  std::stable_partition(routes.begin(), routes.end(),
                        [&](const Route& r) { return r.first == drawn.passes[0]; });
  if (routes.empty() || routes.front().first != drawn.passes[0]) {
    routes.insert(routes.begin(), {drawn.passes[0], drawn.firstPassValue});
  }
  return routes;
}

void GiveHint() {
  ProblemState& p = Problem();
  ++p.hintsGiven;
  Tell(Hint(p, std::min(p.hintsGiven, kHintLevels)));
}

void ShowQuestion(const Drawn& drawn) {
  SetBackground(colour::kBlack);
  pc::ClearWindow();
  const std::vector<std::string> lines =
      text::WrapWords(drawn.text, kQuestionWidth, text::LongWords::kCut);
  pc::SetTextColour(colour::kWhite);
  for (int row = 1; row <= kQuestionRows && row <= static_cast<int>(lines.size()); ++row) {
    WriteAt(1, row, lines[static_cast<std::size_t>(row - 1)]);
  }
}

// One pass of the loop's steps, from the unknown's menu to the answers, each checked.
Quantity RunPass(const Drawn& drawn, std::size_t pass, const std::vector<Route>& routes,
                 const Route* found, QuestionRecord& record) {
  std::optional<Quantity> foundFirst;
  const PassGivens expected = ExpectedGivens(drawn, pass, found, foundFirst);
  const Quantity unknown = CheckedUnknown(drawn, pass, routes, expected, foundFirst, record);
  ProblemState& p = Problem();
  ShowEquationScreen();
  bool firstPick = true;
  do {
    PickEquation();
    VerifyEquation();
    if (!p.stepAccepted && firstPick) record.Retry("equation");
    firstPick = false;
  } while (!p.stepAccepted);
  windows::CloseWindow();
  QuestionBesidePad(drawn, true);
  WorkingPad();
  QuestionBesidePad(drawn, false);
  JudgedAnswers(drawn, pass, unknown, record);
  return unknown;
}

}  // namespace tutor::practice
