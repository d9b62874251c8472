#include "tutor/practice/practice_steps.h"

#include <array>
#include <cctype>

#include "platform/console.h"
#include "tutor/driver/prompt_windows.h"
#include "tutor/pad/working_pad.h"
#include "tutor/practice/practice_verdict.h"
#include "tutor/practice/question_bank.h"
#include "tutor/problem/given_values.h"
#include "tutor/problem/unknown_menu.h"
#include "tutor/reference/reference_keys.h"
#include "tutor/screen.h"
#include "tutor/solving/answers.h"
#include "tutor/solving/data_check.h"
#include "tutor/solving/equation_pick.h"
#include "windows/window_stack.h"

namespace tutor::practice {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string TheName(Quantity q) {
  return "the " + Lower(kQuantityNames[Index(q)]);
}

// A sentence on the bottom lines in yellow, with its spacebar prompt; waits for Space (the
// reference keys served) and closes.
void Tell(std::string_view sentence) {
  OpenFramedWindow(2, 20, 79, 24, colour::kBlack);
  const std::vector<std::string> lines = WrapText(sentence, 74);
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
      WrapText(drawn.text, static_cast<std::size_t>(kRight - kLeft));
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

// The unknown's menu until the student chooses `expected` or `alsoRight` (the same quantity
// where only one is right), each wrong choice pointed out.
void ChooseCheckedUnknown(Quantity expected, Quantity alsoRight, const std::string& pointer,
                          QuestionRecord& record) {
  for (;;) {
    ChooseUnknown();
    const Quantity chosen = ChosenUnknown();
    if (chosen == expected || chosen == alsoRight) return;
    Problem().statusOf(chosen) = kNotGiven;
    record.Retry("unknown");
    Tell(pointer);
  }
}

// A given expected at one step: its value's range, and the sentence of its sign convention.
struct ExpectedGiven {
  bool given = false;
  Interval range;
};

void BlankListRow(std::size_t index) {
  WriteAt(kValueListColumn, kFirstValueListRow + static_cast<int>(index),
          std::string(static_cast<std::size_t>(73 - kValueListColumn + 1), ' '));
}

// AskGivenValues with each answer checked against the question.
void AskCheckedGivens(const std::array<ExpectedGiven, kQuantityCount>& expected,
                      const Question& question, QuestionRecord& record) {
  ProblemState& p = Problem();
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (p.status[i] != kNotGiven) continue;
    const std::string name = TheName(kQuantities[i]);
    for (;;) {
      AskGivenValue(kValueLabels[i], p.values[i], static_cast<int>(i) + 1, kValueListColumn,
                    kFirstValueListRow + static_cast<int>(i));
      const bool typed = p.status[i] == kGiven;
      if (!typed && !expected[i].given) break;
      if (!typed) {
        record.Retry("given " + std::string(kBankLetters[i]));
        Tell("The question gives " + name + ": read it again.");
        continue;
      }
      if (!expected[i].given) {
        p.status[i] = kNotGiven;
        p.halfUnits[i] = 0;
        BlankListRow(i);
        record.Retry("given " + std::string(kBankLetters[i]));
        Tell("The question does not give " + name + ".");
        break;
      }
      const double value = p.values[i].ToDouble();
      const double halfUnit = p.halfUnits[i];
      if (Agrees(value, halfUnit, expected[i].range)) break;
      p.status[i] = kNotGiven;
      p.halfUnits[i] = 0;
      BlankListRow(i);
      record.Retry("given " + std::string(kBankLetters[i]));
      if (value != 0 && Agrees(-value, halfUnit, expected[i].range)) {
        Tell("Check the sign: the question takes " + question.positive + " as positive.");
      } else {
        Tell("Your value of " + name + " does not agree with the question.");
      }
    }
  }
  TidyValuesWindow();
}

}  // namespace

void ShowQuestion(const Drawn& drawn) {
  SetBackground(colour::kBlack);
  pc::ClearWindow();
  const std::vector<std::string> lines = WrapText(drawn.text, kQuestionWidth);
  pc::SetTextColour(colour::kWhite);
  for (int row = 1; row <= kQuestionRows && row <= static_cast<int>(lines.size()); ++row) {
    WriteAt(1, row, lines[static_cast<std::size_t>(row - 1)]);
  }
}

// One pass of the loop's steps, from the unknown's menu to the answers, each checked.
void RunPass(const Drawn& drawn, std::size_t pass, QuestionRecord& record) {
  const Question& question = *drawn.question;
  const bool twoPasses = drawn.passes.size() == 2;
  const Quantity unknown = drawn.passes[pass];
  std::array<ExpectedGiven, kQuantityCount> expected{};
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    const DrawnGiven& g = drawn.givens[i];
    if (!g.present) continue;
    expected[i].given = true;
    expected[i].range = {g.value.ToDouble() - g.halfUnit, g.value.ToDouble() + g.halfUnit};
  }
  if (twoPasses && pass == 1) {
    expected[Index(drawn.passes[0])] = {true, Interval::Point(drawn.firstPassValue.ToDouble())};
  }
  // In the first of two passes the student may first choose the asked quantity: the data check
  // then refuses it and names the quantity to find first.
  Quantity alsoRight = twoPasses && pass == 0 ? question.asked : unknown;
  const std::string pointer = unknown == question.asked
                                  ? "The question asks " + question.askedPhrase + "."
                                  : "Find " + TheName(unknown) + " first, then use it to find " +
                                        TheName(question.asked) + ".";
  ProblemState& p = Problem();
  do {
    ChooseCheckedUnknown(unknown, alsoRight, pointer, record);
    alsoRight = unknown;
    FillVariables();
    AskCheckedGivens(expected, question, record);
    CheckData();
  } while (!p.stepAccepted);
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
  // The answers screen's verdict is the practice's own, against the moment the question asks.
  const bool later = unknown == question.asked && question.laterMoment;
  PracticeVerdict verdict;
  ShowAnswersJudgedBy([&] {
    verdict = JudgeAnswer(later, unknown == question.asked ? question.figures : 0);
    return verdict.verdict;
  });
  if (pass + 1 == drawn.passes.size()) {
    record.verdict = verdict.record;
    record.right = verdict.right;
  } else if (!verdict.right) {
    record.Retry("first answer");
  }
  // The record has the verdict first: Esc at its sentence leaves the question recorded with it.
  Tell(verdict.sentence);
}

}  // namespace tutor::practice
