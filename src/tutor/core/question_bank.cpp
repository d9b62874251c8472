#include "tutor/core/question_bank.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <utility>

#include "text/ascii.h"

namespace tutor::practice {

namespace {

constexpr std::size_t kMaxNameLength = 24;
// Longer than any time the tutor's numbers hold: the top of the times a rule may ask for.
constexpr double kHugeTime = 1e39;

std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1A') break;
    if (c == '\r') {
      lines.push_back(std::move(line));
      line.clear();
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// The first word of `text` and the rest, trimmed.
std::pair<std::string, std::string> FirstWord(std::string_view text) {
  const std::string trimmed(text::Trim(text));
  const std::size_t blank = trimmed.find_first_of(" \t");
  if (blank == std::string::npos) return {trimmed, {}};
  return {trimmed.substr(0, blank),
          std::string(text::Trim(std::string_view(trimmed).substr(blank)))};
}

// Decimals typed in a plain decimal number ("12.0" gives 1), or nullopt when `text` is not an
// optionally signed decimal number without exponent.
std::optional<int> DecimalsOf(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (digits == 0) return std::nullopt;
  int decimals = 0;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++decimals;
    if (decimals == 0) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return decimals;
}

// The plain decimal `text` as a count of steps of 10^-decimals ("12.05" with 3: 12050), read
// digit by digit; nullopt when it has more than kMaxFigures figures counted to that step.
// `text` is one DecimalsOf accepts, with at most `decimals` decimals.
std::optional<long long> StepsOf(std::string_view text, int decimals) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  long long steps = 0;
  int figures = 0;
  int fraction = 0;
  bool pastPoint = false;
  auto digit = [&steps, &figures](int d) {
    if (figures == 0 && d == 0) return true;  // a leading zero
    if (++figures > kMaxFigures) return false;
    steps = steps * 10 + d;
    return true;
  };
  for (const char c : text) {
    if (c == '.') {
      pastPoint = true;
      continue;
    }
    if (!digit(c - '0')) return std::nullopt;
    if (pastPoint) ++fraction;
  }
  for (; fraction < decimals; ++fraction) {
    if (!digit(0)) return std::nullopt;
  }
  return negative ? -steps : steps;
}

// One step of `decimals` places as text: "1", "0.01".
std::string OneStep(int decimals) {
  if (decimals == 0) return "1";
  return "0." + std::string(static_cast<std::size_t>(decimals - 1), '0') + "1";
}

// `number` read as a value of `quantity` typed in `unit` (nullptr: SI).
TypedValue ReadIn(const std::string& number, const Unit* unit, Quantity quantity) {
  return ReadTypedValue(unit == nullptr ? number : number + " " + std::string(unit->name),
                        quantity);
}

std::string LineError(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// A fault of a question found at its END: the line it is on and what it is; empty when none.
struct Fault {
  int line = 0;
  std::string what;
};

// The unit written right after the slot that ends at `end` (the word after one blank, without a
// sentence's closing punctuation), or nullptr when no unit is written there.
const Unit* UnitAfterSlot(std::string_view text, std::size_t end) {
  if (end + 2 >= text.size() || text[end + 1] != ' ') return nullptr;
  std::string_view word = text.substr(end + 2);
  word = word.substr(0, word.find(' '));
  while (!word.empty() && std::string_view(".,;:?!)").find(word.back()) != std::string_view::npos)
    word.remove_suffix(1);
  return FindUnit(word);
}

// A slot's unit against its GIVE's: the unit written after it, if any, is the GIVE's (SI where
// the GIVE has none), and a GIVE with a unit has it written after each of its slots.
std::string CheckSlotUnit(std::string_view slot, const Unit* written, const GivenRange& given) {
  const Unit* expected = given.unit != nullptr ? given.unit : FindUnit(SiUnit(given.quantity));
  if (written == expected || (written == nullptr && given.unit == nullptr)) return {};
  if (written == nullptr)
    return "the TEXT needs " + std::string(expected->name) + " after " + std::string(slot) +
           ", the unit of its GIVE";
  return "the TEXT writes " + std::string(written->name) + " after " + std::string(slot) +
         ", but its GIVE is in " + std::string(expected->name);
}

// The least and greatest values a given draws, in SI.
std::pair<double, double> SiBounds(const GivenRange& given) {
  return {ReadIn(given.low, given.unit, given.quantity).number.value.ToDouble(),
          ReadIn(given.high, given.unit, given.quantity).number.value.ToDouble()};
}

// Whether some value from `low` to `high` keeps the rule.
bool SomeValueKeeps(const KeepRule& rule, double low, double high) {
  return rule.Keeps(low) || rule.Keeps(high);
}

// What a question must hold once its END (on line `end`) is read.
Fault CheckQuestion(const Question& q, int end) {
  if (q.text.empty()) return {end, "the question has no TEXT"};
  if (q.askedPhrase.empty()) return {end, "the question has no ASK"};
  if (q.positive.empty()) return {end, "the question has no POSITIVE"};
  if (q.Given(q.asked) != nullptr) return {end, "the question gives the quantity it asks for"};
  for (std::size_t at = q.text.find('{'); at != std::string::npos; at = q.text.find('{', at + 1)) {
    const std::size_t close = q.text.find('}', at);
    if (close == std::string::npos) return {end, "a '{' in the TEXT has no '}'"};
    const std::string slot = q.text.substr(at, close - at + 1);
    const auto quantity = QuantityFromLetter(q.text.substr(at + 1, close - at - 1));
    if (!quantity) return {end, "the TEXT has the unknown slot " + slot};
    const GivenRange* given = q.Given(*quantity);
    if (given == nullptr) return {end, "the TEXT's slot " + slot + " has no GIVE"};
    const std::string unitFault = CheckSlotUnit(slot, UnitAfterSlot(q.text, close), *given);
    if (!unitFault.empty()) return {end, unitFault};
  }
  for (const KeepRule& rule : q.keeps) {
    if (rule.quantity == Quantity::Time && !SomeValueKeeps(rule, 0, kHugeTime))
      return {rule.line, "a time is never negative: no draw keeps this rule"};
    if (const GivenRange* given = q.Given(rule.quantity)) {
      const auto [low, high] = SiBounds(*given);
      if (!SomeValueKeeps(rule, low, high))
        return {rule.line, "no value that GIVE " + std::string(kBankLetters[Index(rule.quantity)]) +
                               " draws keeps this rule"};
    }
  }
  return {};
}

// Reads GIVE's bounds and unit ("12.0 30.0", "60", "40 80 km/h") into `given`; the fault, or
// empty.
std::string ReadGive(Quantity quantity, const std::string& text, GivenRange& given) {
  std::vector<std::string> words;
  for (std::string rest = text; !rest.empty();) {
    auto [word, after] = FirstWord(rest);
    words.push_back(std::move(word));
    rest = std::move(after);
  }
  given.quantity = quantity;
  if (!words.empty() && std::isalpha(static_cast<unsigned char>(words.back()[0])) != 0) {
    given.unit = FindUnit(words.back());
    if (given.unit == nullptr) return "GIVE's unit " + words.back() + " is not one the tutor knows";
    if (given.unit->kind != KindOf(quantity))
      return "GIVE's unit " + words.back() + " is for " + std::string(KindName(given.unit->kind)) +
             ", not " + std::string(KindName(KindOf(quantity)));
    words.pop_back();
  }
  if (words.empty() || words.size() > 2)
    return "GIVE needs one or two plain numbers, such as 12.0 30.0";
  given.low = words[0];
  given.high = words.back();
  const auto lowDecimals = DecimalsOf(given.low);
  const auto highDecimals = DecimalsOf(given.high);
  if (!lowDecimals || !highDecimals)
    return "GIVE needs one or two plain numbers, such as 12.0 30.0";
  given.decimals = std::max(*lowDecimals, *highDecimals);
  const auto low = StepsOf(given.low, given.decimals);
  const auto high = StepsOf(given.high, given.decimals);
  if (!low || !high)
    return "GIVE's numbers have more figures than the tutor's numbers hold (" +
           std::to_string(kMaxFigures) + ")";
  given.lowSteps = *low;
  given.highSteps = *high;
  if (given.lowSteps > given.highSteps) return "GIVE's first number is above its second";
  if (quantity == Quantity::Time && (given.low[0] == '-' || given.lowSteps < 0))
    return "a time is never negative";
  // Both bounds, and one step between them, within the tutor's numbers once in SI.
  std::vector<std::string> values = {given.low, given.high};
  if (given.lowSteps != given.highSteps) values.push_back(OneStep(given.decimals));
  for (const std::string& value : values) {
    if (ReadIn(value, given.unit, quantity).problem != TypedProblem::kNone)
      return "GIVE's numbers lie beyond the tutor's numbers (about 2.9E-39 to 1.7E38)";
  }
  return {};
}

// Reads a KEEP rule ("S > 0", "avV<=10.5", "V <= 100 km/h"); false when it is not one.
bool ReadKeep(std::string_view text, KeepRule& rule) {
  std::size_t at = 0;
  while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])) != 0) ++at;
  const auto quantity = QuantityFromLetter(text.substr(0, at));
  if (!quantity) return false;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  std::size_t end = at;
  while (end < text.size() && (text[end] == '<' || text[end] == '>' || text[end] == '=')) ++end;
  const std::string_view compare = text.substr(at, end - at);
  if (compare == "<") {
    rule.compare = KeepRule::Compare::kBelow;
  } else if (compare == "<=") {
    rule.compare = KeepRule::Compare::kAtMost;
  } else if (compare == ">") {
    rule.compare = KeepRule::Compare::kAbove;
  } else if (compare == ">=") {
    rule.compare = KeepRule::Compare::kAtLeast;
  } else {
    return false;
  }
  const TypedValue bound = ReadTypedValue(text::Trim(text.substr(end)), *quantity);
  if (bound.problem != TypedProblem::kNone) return false;
  rule.quantity = *quantity;
  rule.bound = bound.number.value.ToDouble();
  return true;
}

// What the bank's lines have built so far: the questions read, the one open, the names taken
// (in capitals).
struct BankReading {
  std::vector<Question> questions;
  std::optional<Question> open;
  std::set<std::string> names;
};

// A keyword's line read into `reading`: `rest` is the line after the keyword, trimmed, and
// `number` its line number. The fault, or none (an empty `what`). Every keyword but QUESTION has
// a question open.
Fault ReadQuestion(BankReading& reading, const std::string& rest, int number) {
  if (reading.open)
    return {number, "QUESTION before the END of the question of line " +
                        std::to_string(reading.open->line)};
  const bool named = !rest.empty() && rest.size() <= kMaxNameLength &&
                     std::all_of(rest.begin(), rest.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
                     });
  if (!named) return {number, "QUESTION needs a name of letters, digits and '-'"};
  if (!reading.names.insert(text::Upper(rest)).second)
    return {number, "the name " + rest + " is used twice"};
  reading.open = Question{};
  reading.open->name = rest;
  reading.open->line = number;
  return {};
}

Fault ReadText(BankReading& reading, const std::string& rest, int number) {
  Question& q = *reading.open;
  if (rest.empty()) return {number, "TEXT has no words"};
  if (!q.text.empty()) q.text += ' ';
  q.text += rest;
  return {};
}

Fault ReadGiveLine(BankReading& reading, const std::string& rest, int number) {
  Question& q = *reading.open;
  const auto [letter, bounds] = FirstWord(rest);
  const auto quantity = QuantityFromLetter(letter);
  if (!quantity) return {number, "GIVE needs a quantity: A, U, V, S, T or avV"};
  if (q.Given(*quantity) != nullptr) return {number, "the quantity is given twice"};
  GivenRange given;
  const std::string fault = ReadGive(*quantity, bounds, given);
  if (!fault.empty()) return {number, fault};
  q.givens.push_back(std::move(given));
  return {};
}

Fault ReadKeepLine(BankReading& reading, const std::string& rest, int number) {
  KeepRule rule;
  if (!ReadKeep(rest, rule))
    return {number, "KEEP needs a quantity, < <= > or >= and a number, such as KEEP S > 0"};
  rule.line = number;
  reading.open->keeps.push_back(rule);
  return {};
}

Fault ReadFigures(BankReading& reading, const std::string& rest, int number) {
  Question& q = *reading.open;
  if (q.figures != 0) return {number, "FIGURES is given twice"};
  const bool digits =
      !rest.empty() && rest.size() <= 2 && std::all_of(rest.begin(), rest.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
      });
  const int figures = digits ? std::stoi(rest) : 0;
  if (figures < 1 || figures > kMaxFigures)
    return {number, "FIGURES needs a whole number from 1 to " + std::to_string(kMaxFigures)};
  q.figures = figures;
  return {};
}

Fault ReadAsk(BankReading& reading, const std::string& rest, int number) {
  const auto [letter, phrase] = FirstWord(rest);
  const auto quantity = QuantityFromLetter(letter);
  if (!quantity || phrase.empty())
    return {number, "ASK needs a quantity and the words of what is asked"};
  reading.open->asked = *quantity;
  reading.open->askedPhrase = phrase;
  return {};
}

Fault ReadPositive(BankReading& reading, const std::string& rest, int number) {
  if (rest.empty()) return {number, "POSITIVE needs the direction taken as positive"};
  reading.open->positive = rest;
  return {};
}

Fault ReadMoment(BankReading& reading, const std::string& rest, int number) {
  if (text::Upper(rest) != "LATER" && text::Upper(rest) != "EARLIER")
    return {number, "MOMENT is EARLIER or LATER"};
  reading.open->laterMoment = text::Upper(rest) == "LATER";
  return {};
}

Fault ReadEnd(BankReading& reading, const std::string& /*rest*/, int number) {
  const Fault fault = CheckQuestion(*reading.open, number);
  if (!fault.what.empty()) return fault;
  reading.questions.push_back(std::move(*reading.open));
  reading.open.reset();
  return {};
}

// The bank's keywords (in capitals; a line's keyword is read in either case) and their readers.
struct Keyword {
  std::string_view word;
  Fault (*read)(BankReading& reading, const std::string& rest, int number);
  bool opensQuestion = false;  // the one keyword that stands outside a question
};

constexpr Keyword kKeywords[] = {
    {"QUESTION", ReadQuestion, true}, {"TEXT", ReadText},       {"GIVE", ReadGiveLine},
    {"KEEP", ReadKeepLine},           {"FIGURES", ReadFigures}, {"ASK", ReadAsk},
    {"POSITIVE", ReadPositive},       {"MOMENT", ReadMoment},   {"END", ReadEnd},
};

}  // namespace

const GivenRange* Question::Given(Quantity q) const {
  for (const GivenRange& given : givens) {
    if (given.quantity == q) return &given;
  }
  return nullptr;
}

bool KeepRule::Keeps(double value) const {
  switch (compare) {
    case Compare::kBelow:
      return value < bound;
    case Compare::kAtMost:
      return value <= bound;
    case Compare::kAbove:
      return value > bound;
    case Compare::kAtLeast:
      return value >= bound;
  }
  return false;
}

std::optional<Quantity> QuantityFromLetter(std::string_view letter) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (text::Upper(letter) == text::Upper(kBankLetters[i])) return kQuantities[i];
  }
  return std::nullopt;
}

Bank ParseBank(std::string_view bytes) {
  BankReading reading;
  const std::vector<std::string> lines = SplitLines(bytes);
  auto fail = [](int line, std::string_view what) {
    Bank failed;
    failed.error = LineError(line, what);
    return failed;
  };
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int number = static_cast<int>(index) + 1;
    if (lines[index].find('\0') != std::string::npos)
      return fail(number, "a NUL byte, which no line of text holds");
    const std::string trimmed(text::Trim(lines[index]));
    if (trimmed.empty() || trimmed[0] == ';') continue;
    const auto [word, rest] = FirstWord(trimmed);
    const std::string keyword = text::Upper(word);
    const auto entry = std::find_if(std::begin(kKeywords), std::end(kKeywords),
                                    [&](const Keyword& k) { return k.word == keyword; });
    const bool known = entry != std::end(kKeywords);
    if (!reading.open && !(known && entry->opensQuestion))
      return fail(number, "'" + word + "' stands outside a QUESTION ... END");
    if (!known) return fail(number, "'" + word + "' is not a keyword of the bank");
    const Fault fault = entry->read(reading, rest, number);
    if (!fault.what.empty()) return fail(fault.line, fault.what);
  }
  if (reading.open)
    return fail(reading.open->line, "the question " + reading.open->name + " has no END");
  if (reading.questions.empty())
    return fail(std::max(1, static_cast<int>(lines.size())), "the bank holds no question");
  Bank bank;
  bank.questions = std::move(reading.questions);
  return bank;
}

std::string FillText(const Question& question,
                     const std::array<std::string, kQuantityCount>& numbers) {
  std::string out;
  const std::string& text = question.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t end = text.find('}', i);
      const auto quantity = QuantityFromLetter(std::string_view(text).substr(i + 1, end - i - 1));
      if (end != std::string::npos && quantity) {
        out += numbers[Index(*quantity)];
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  if (question.figures > 0) out += " " + FiguresSentence(question.figures);
  return out;
}

std::string FiguresSentence(int figures) {
  return "Give your answer to " + std::to_string(figures) +
         (figures == 1 ? " figure." : " figures.");
}

std::string UndrawableText(const Question& question, bool notKept, std::size_t others, bool none) {
  std::string text =
      LineError(question.line, (notKept ? "no draw of " : "no numbers drawn for ") + question.name +
                                   (notKept ? " keeps its KEEP rules" : " have an answer"));
  if (others > 0)
    text += " (nor for " + std::to_string(others) + (others == 1 ? " other)" : " others)");
  return text + (none ? ": no question of the bank can be drawn." : ": passed over.");
}

}  // namespace tutor::practice
