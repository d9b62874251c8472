#include "tutor/practice/practice.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tutor/driver/prompt_windows.h"
#include "tutor/pad/working_pad.h"
#include "tutor/practice/practice_draw.h"
#include "tutor/practice/question_bank.h"
#include "tutor/problem/given_values.h"
#include "tutor/problem/numbers.h"
#include "tutor/problem/problem.h"
#include "tutor/problem/units.h"
#include "tutor/problem/unknown_menu.h"
#include "tutor/reference/reference_keys.h"
#include "tutor/screen.h"
#include "tutor/solving/answers.h"
#include "tutor/solving/data_check.h"
#include "tutor/solving/equation_pick.h"
#include "tutor/solving/judge.h"
#include "windows/window_stack.h"

namespace tutor {

PracticeRequest& RequestedPractice() {
  static PracticeRequest request;
  return request;
}

namespace practice {
namespace {

constexpr std::size_t kBankLimit = 1 << 20;
// The question's place in the introduction window: rows 1 to 4, columns 1 to 44, which no window
// of the data loop, the equation menu or the answers covers.
constexpr std::size_t kQuestionWidth = 44;
constexpr int kQuestionRows = 4;

// What one question's steps needed: the steps that took a second try, and the verdict.
struct QuestionRecord {
  std::vector<std::string> secondTries;
  std::string verdict;
  bool right = false;

  void Retry(const std::string& step) {
    for (const std::string& s : secondTries) {
      if (s == step) return;
    }
    secondTries.push_back(step);
  }
};

struct Session {
  bool active = false;
  Bank bank;
  std::optional<Rng> rng;
  std::vector<std::size_t> order;
  std::size_t next = 0;
  int questions = 0;
  int rightFirstTime = 0;
  // The question in hand, from its draw to its record line.
  std::optional<Drawn> drawn;
  std::optional<QuestionRecord> current;
  std::string positiveWay;
};

Session& TheSession() {
  static Session session;
  return session;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "the initial velocity", "the average velocity".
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

void ShowQuestion(const Drawn& drawn) {
  SetBackground(colour::kBlack);
  pc::ClearWindow();
  const std::vector<std::string> lines = WrapText(drawn.text, kQuestionWidth);
  pc::SetTextColour(colour::kWhite);
  for (int row = 1; row <= kQuestionRows && row <= static_cast<int>(lines.size()); ++row) {
    WriteAt(1, row, lines[static_cast<std::size_t>(row - 1)]);
  }
}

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

// The unknown's menu until the student chooses `expected` (or, where `alsoRight` is set, that
// quantity), each wrong choice pointed out.
void ChooseCheckedUnknown(Quantity expected, std::optional<Quantity> alsoRight,
                          const std::string& pointer, QuestionRecord& record) {
  for (;;) {
    ChooseUnknown();
    const Quantity chosen = ChosenUnknown();
    if (chosen == expected || (alsoRight && chosen == *alsoRight)) return;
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

// The verdict on the student's answer, judged against the moment the question asks for within
// the range the data allow: its sentence and its word in the record.
struct PracticeVerdict {
  Verdict verdict;
  bool right = false;
  std::string sentence;
  std::string record;
};

std::string RecordWord(const Verdict& verdict) {
  switch (verdict.kind) {
    case VerdictKind::kRight:
      return "right";
    case VerdictKind::kClose:
      return "close";
    case VerdictKind::kNotANumber:
      return "no number";
    case VerdictKind::kFarOff:
      return "far off";
    case VerdictKind::kSlip:
      break;
  }
  switch (verdict.slip) {
    case Slip::kOtherRoot:
    case Slip::kOtherMoment:
      return "other moment";
    case Slip::kSign:
      return "wrong sign";
    case Slip::kGivenTypedBack:
      return "a given typed back";
    case Slip::kTwice:
      return "twice";
    case Slip::kHalf:
      return "half";
    case Slip::kSquare:
      return "squared";
    case Slip::kSquareRoot:
      return "square root";
    case Slip::kUnitFactor:
      return "unit not converted";
    case Slip::kNone:
      break;
  }
  return "far off";
}

PracticeVerdict JudgeAnswer(Quantity unknown, bool later, Real6 tutorValue, const Interval& range) {
  const ProblemState& p = Problem();
  const double expected = tutorValue.ToDouble();
  const RangedValue value{expected, std::max(expected - range.lo, range.hi - expected)};
  std::vector<Alternative> alternatives;
  if (unknown == Quantity::Time && p.laterTime) {
    const Real6 other = later ? p.value(Quantity::Time) : *p.laterTime;
    alternatives.push_back({AlternativeKind::kOtherRoot, {other.ToDouble()}});
  }
  const TypedAnswer typed{p.studentAnswer.ToDouble(), p.answerHalfUnit, p.answerFigures};
  const Verdict verdict = Judge(typed, value, alternatives, AnswerGivens(p));
  return {verdict, verdict.kind == VerdictKind::kRight, verdict.sentence, RecordWord(verdict)};
}

// The range the student's own data allow for the unknown (they were checked against the
// question), joined with the range of the question's data.
Interval AnswerRange(Quantity unknown, bool later, const Interval& fromQuestion) {
  const ProblemState& p = Problem();
  std::array<bool, kQuantityCount> given{};
  for (std::size_t i = 0; i < kQuantityCount; ++i) given[i] = p.status[i] == kGiven;
  Interval range = fromQuestion;
  if (const auto own = SolveRange(p.values, p.halfUnits, given, unknown, later)) {
    range.lo = std::min(range.lo, own->lo);
    range.hi = std::max(range.hi, own->hi);
  }
  return range;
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
    expected[Index(drawn.passes[0])] = {true, drawn.firstPassRange};
  }
  // In the first of two passes the student may first choose the asked quantity: the data check
  // then refuses it and names the quantity to find first.
  std::optional<Quantity> alsoRight;
  if (twoPasses && pass == 0) alsoRight = question.asked;
  const std::string pointer = unknown == question.asked
                                  ? "The question asks " + question.askedPhrase + "."
                                  : "Find " + TheName(unknown) + " first, then use it to find " +
                                        TheName(question.asked) + ".";
  ProblemState& p = Problem();
  do {
    ChooseCheckedUnknown(unknown, alsoRight, pointer, record);
    alsoRight.reset();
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
    const Interval range = AnswerRange(
        unknown, later, pass + 1 == drawn.passes.size() ? drawn.answerRange : drawn.firstPassRange);
    const Real6 tutorValue = later && p.laterTime ? *p.laterTime : p.value(unknown);
    verdict = JudgeAnswer(unknown, later, tutorValue, range);
    return verdict.verdict;
  });
  Tell(verdict.sentence);
  if (pass + 1 == drawn.passes.size()) {
    record.verdict = verdict.record;
    record.right = verdict.right;
  } else if (!verdict.right) {
    record.Retry("first answer");
  }
}

std::string Csv(const std::string& field) {
  if (field.find_first_of(",\"") == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string Two(int n) {
  return n < 10 ? "0" + std::to_string(n) : std::to_string(n);
}

// Appends the question's line to the record, through the files layer (the file is replaced whole
// with the line added). A record that cannot be written is said so; the session goes on.
void AppendRecord(const Drawn& drawn, const QuestionRecord& record) {
  const pc::SystemDateValue date = pc::SystemDate();
  const pc::SystemTimeValue time = pc::SystemTime();
  std::string numbers;
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (!drawn.givens[i].present) continue;
    if (!numbers.empty()) numbers += ' ';
    numbers += std::string(kBankLetters[i]) + "=" + drawn.givens[i].typed;
  }
  std::string tries;
  for (const std::string& step : record.secondTries) tries += (tries.empty() ? "" : "; ") + step;
  const std::string line = std::to_string(date.year) + "-" + Two(date.month) + "-" + Two(date.day) +
                           " " + Two(time.hour) + ":" + Two(time.minute) + "," +
                           Csv(drawn.question->name) + "," + Csv(numbers) + "," + Csv(tries) + "," +
                           Csv(record.verdict);
  std::string before;
  if (const auto old = pc::ReadRegularFile(pc::ResolveFileName(kRecordFile), kBankLimit)) {
    before = *old;
  }
  if (before.empty()) before = std::string(kRecordHeader) + "\r\n";
  if (before.size() >= 2 && before.substr(before.size() - 2) != "\r\n") before += "\r\n";
  pc::TextFile file;
  pc::SetIoChecking(false);
  pc::OpenForWriting(file, kRecordFile);
  pc::WriteText(file, before);
  pc::WriteText(file, line);
  pc::WriteLineEnd(file);
  pc::CloseFile(file);
  const int result = pc::IoResult();
  pc::SetIoChecking(true);
  if (result != 0) Tell(std::string("The record could not be written to ") + kRecordFile + ".");
}

// Asks for a value in the bottom window ("At what time ...?"), reads a number (a unit of the
// quantity's kind may follow) and judges it against `expected`. True when right.
bool AskPrediction(const std::string& question, Quantity quantity, const RangedValue& expected) {
  OpenFramedWindow(2, 20, 79, 24, colour::kBlack);
  WriteAt(2, 1, colour::kWhite, question);
  TypedValue typed;
  for (;;) {
    WriteAt(2, 2, colour::kWhite, " > ");
    pc::SetTextColour(colour::kYellow);
    typed = ReadTypedValue(pc::ReadLine(), quantity);
    if (typed.problem == TypedProblem::kNone) break;
    pc::ClearWindow();
    WriteAt(2, 1, colour::kWhite, question);
  }
  windows::CloseWindow();
  const Verdict verdict =
      Judge({typed.number.value.ToDouble(), typed.number.halfUnit, typed.number.figures}, expected,
            {}, {});
  Tell(verdict.sentence);
  return verdict.kind == VerdictKind::kRight;
}

// The range of a value computed from the problem's values, over the half units of its givens.
RangedValue Ranged(double (*of)(const std::array<double, kQuantityCount>&)) {
  const ProblemState& p = Problem();
  std::array<double, kQuantityCount> centre{};
  for (std::size_t i = 0; i < kQuantityCount; ++i) centre[i] = p.values[i].ToDouble();
  const double value = of(centre);
  double low = value, high = value;
  const std::array<std::size_t, 2> loose = {Index(Quantity::Acceleration),
                                            Index(Quantity::InitialVelocity)};
  for (int corner = 0; corner < 4; ++corner) {
    std::array<double, kQuantityCount> moved = centre;
    for (std::size_t k = 0; k < loose.size(); ++k) {
      const std::size_t i = loose[k];
      if (p.status[i] != kGiven) continue;
      moved[i] += ((corner >> k) & 1 ? 1 : -1) * p.halfUnits[i];
    }
    const double x = of(moved);
    if (!std::isfinite(x)) continue;
    low = std::min(low, x);
    high = std::max(high, x);
  }
  return {value, std::max(value - low, high - value)};
}

}  // namespace

void AskPredictions() {
  if (!SessionActive() || !TheSession().current) return;
  const ProblemState& p = Problem();
  const double a = p.value(Quantity::Acceleration).ToDouble();
  const double u = p.value(Quantity::InitialVelocity).ToDouble();
  const double t = p.value(Quantity::Time).ToDouble();
  if (a == 0 || !p.determined[Index(Quantity::Time)]) return;
  const double turn = -u / a;
  if (!(turn > 0 && turn < t)) return;
  QuestionRecord& record = *TheSession().current;
  const RangedValue when = Ranged([](const std::array<double, kQuantityCount>& v) {
    return -v[Index(Quantity::InitialVelocity)] / v[Index(Quantity::Acceleration)];
  });
  if (!AskPrediction("Before the graphs: at what time does the velocity reach zero?",
                     Quantity::Time, when)) {
    record.Retry("prediction");
  }
  if (Lower(TheSession().positiveWay) == "up" && u > 0) {
    const RangedValue height = Ranged([](const std::array<double, kQuantityCount>& v) {
      const double speed = v[Index(Quantity::InitialVelocity)];
      return -speed * speed / (2 * v[Index(Quantity::Acceleration)]);
    });
    if (!AskPrediction("And how high above its start does it rise?", Quantity::Displacement,
                       height)) {
      record.Retry("prediction");
    }
  }
}

bool SessionActive() {
  return TheSession().active;
}

bool BeginSession() {
  Session& s = TheSession();
  s = Session{};
  const auto bytes = pc::ReadRegularFile(pc::ResolveFileName(kBankFile), kBankLimit);
  std::string fault;
  if (!bytes) {
    fault = std::string(kBankFile) + " is not there: no practice questions.";
  } else {
    s.bank = ParseBank(*bytes);
    if (!s.bank.error.empty()) fault = std::string(kBankFile) + ", " + s.bank.error;
  }
  if (!fault.empty()) {
    Tell(fault);
    s = Session{};
    return false;
  }
  const PracticeRequest& request = RequestedPractice();
  const std::uint64_t seed =
      request.seed
          ? *request.seed
          : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  s.rng.emplace(seed);
  s.active = true;
  return true;
}

void RunPracticeQuestion() {
  Session& s = TheSession();
  std::optional<Drawn> drawn;
  // A question whose ranges give no numbers the solver answers is passed over.
  for (std::size_t tries = 0; !drawn && tries < s.bank.questions.size(); ++tries) {
    if (s.next >= s.order.size()) {
      s.order = SessionOrder(s.bank.questions.size(), *s.rng);
      s.next = 0;
    }
    drawn = Draw(s.bank.questions[s.order[s.next++]], *s.rng);
  }
  if (!drawn) {
    Tell("No question of the bank can be drawn: see TORVA.PRQ.");
    s.active = false;
    FillVariables();  // the values window the problem loop closes
    return;
  }
  ShowQuestion(*drawn);
  s.drawn = drawn;
  s.current = QuestionRecord{};
  s.positiveWay = drawn->question->positive;
  QuestionRecord& record = *s.current;
  for (std::size_t pass = 0; pass < drawn->passes.size(); ++pass) {
    if (pass == 1) {
      windows::CloseWindow();  // the first pass's values window
      ResetProblem();
      Problem().halfUnits = {};
      Tell("Now use " + TheName(drawn->passes[0]) + " you found to find " +
           TheName(drawn->question->asked) + ".");
    }
    RunPass(*drawn, pass, record);
  }
}

void FinishPracticeQuestion() {
  Session& s = TheSession();
  if (!s.active || !s.current || !s.drawn) return;
  ++s.questions;
  if (s.current->right && s.current->secondTries.empty()) ++s.rightFirstTime;
  AppendRecord(*s.drawn, *s.current);
  s.current.reset();
  s.drawn.reset();
}

std::string TallyText(int questions, int rightFirstTime) {
  return std::to_string(questions) + (questions == 1 ? " question, " : " questions, ") +
         std::to_string(rightFirstTime) + " right first time";
}

void ShowTally() {
  Session& s = TheSession();
  OpenBottomBox();
  WriteAt(2, 1, colour::kYellow, TallyText(s.questions, s.rightFirstTime));
  pc::ReadKey();
  windows::CloseWindow();
  s = Session{};
}

void ResetPracticeState() {
  TheSession() = Session{};
  RequestedPractice() = PracticeRequest{};
}

}  // namespace practice
}  // namespace tutor
