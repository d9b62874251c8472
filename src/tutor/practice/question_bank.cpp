/*
 * Turns the bytes of a question bank into Question records, and a question's words into lines
 * ready to show. ParseBank walks the split lines as a small state machine: QUESTION opens a
 * record, the keyword lines after it fill that record, and END checks it and moves it into the
 * bank. The first fault stops the reading and gives back a bank with an error and no questions.
 * FillText leans on the checks made at END, where every slot of the text was found closed, known
 * and given.
 */
#include "tutor/practice/question_bank.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <utility>

namespace tutor::practice {

namespace {

constexpr std::size_t kMaxNameLength = 24;

// Blank lines are kept as empty strings, so an index plus one is the line's number in the file. A
// LF is skipped only right after a CR; anywhere else it is an ordinary character of the line.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\x1A') break;
    if (c == '\r') {
      lines.push_back(std::move(line));
      // A moved-from string has no specified content, so it is emptied before the next line is
      // collected.
      line.clear();
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
  }
  // Text after the last CR counts as a line only if there is some: "END\r\n" gives one line, not a
  // second empty one.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text of blanks alone has to leave here, because substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

std::string Upper(std::string_view text) {
  std::string out(text);
  // toupper is undefined for negative values other than EOF, and a byte above 7Fh may be negative
  // as a plain char, hence the cast.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The first word of `text` and the rest, trimmed.
std::pair<std::string, std::string> FirstWord(std::string_view text) {
  const std::string trimmed = Trim(text);
  const std::size_t blank = trimmed.find_first_of(" \t");
  if (blank == std::string::npos) return {trimmed, {}};
  return {trimmed.substr(0, blank), Trim(std::string_view(trimmed).substr(blank))};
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
  // Anything left over refuses the whole text, so "1e3", "5m" and "30.0 5" are no numbers; "12."
  // and ".5" already failed above for want of a digit on one side of the point.
  if (i != text.size()) return std::nullopt;
  return decimals;
}

std::string LineError(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// What a question must hold once its END is read; empty when it is whole.
std::string CheckQuestion(const Question& q) {
  if (q.text.empty()) return "the question has no TEXT";
  if (q.askedPhrase.empty()) return "the question has no ASK";
  if (q.positive.empty()) return "the question has no POSITIVE";
  // Must follow the ASK check: asked starts as Acceleration, so a question without ASK that gives
  // A would otherwise be blamed for the wrong fault.
  if (q.Given(q.asked) != nullptr) return "the question gives the quantity it asks for";
  for (std::size_t at = q.text.find('{'); at != std::string::npos; at = q.text.find('{', at + 1)) {
    const std::size_t end = q.text.find('}', at);
    if (end == std::string::npos) return "a '{' in the TEXT has no '}'";
    const auto quantity = QuantityFromLetter(q.text.substr(at + 1, end - at - 1));
    if (!quantity) return "the TEXT has the unknown slot " + q.text.substr(at, end - at + 1);
    // Only this direction is checked: a given without a slot is accepted, such as GIVE V 0 where
    // the words say "stops".
    if (q.Given(*quantity) == nullptr)
      return "the TEXT's slot " + q.text.substr(at, end - at + 1) + " has no GIVE";
  }
  return {};
}

}  // namespace

// Returns a pointer into givens, which adding another given may invalidate. ParseBank refuses a
// second GIVE for a quantity, so a parsed question has at most one match.
const GivenRange* Question::Given(Quantity q) const {
  for (const GivenRange& given : givens) {
    if (given.quantity == q) return &given;
  }
  return nullptr;
}

// Compares whole names without regard to case, so "avv" is found but "av" is not. Position i in
// kBankLetters must name the same quantity as position i in kQuantities.
std::optional<Quantity> QuantityFromLetter(std::string_view letter) {
  for (std::size_t i = 0; i < kQuantityCount; ++i) {
    if (Upper(letter) == Upper(kBankLetters[i])) return kQuantities[i];
  }
  return std::nullopt;
}

Bank ParseBank(std::string_view bytes) {
  Bank bank;
  std::optional<Question> open;
  std::set<std::string> names;
  const std::vector<std::string> lines = SplitLines(bytes);
  // Every faulty exit goes through here, so questions already read never come back together with
  // an error.
  auto fail = [&bank](int line, std::string_view what) {
    bank.questions.clear();
    bank.error = LineError(line, what);
    return bank;
  };
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const int number = static_cast<int>(index) + 1;
    const std::string trimmed = Trim(lines[index]);
    if (trimmed.empty() || trimmed[0] == ';') continue;
    const auto [word, rest] = FirstWord(trimmed);
    const std::string keyword = Upper(word);
    if (keyword == "QUESTION") {
      if (open)
        return fail(number, "QUESTION before the END of the question of line " +
                                std::to_string(open->line));
      // rest is everything after the keyword, so a name of two words fails on its blank.
      const bool named = !rest.empty() && rest.size() <= kMaxNameLength &&
                         std::all_of(rest.begin(), rest.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
                         });
      if (!named) return fail(number, "QUESTION needs a name of letters, digits and '-'");
      // Names are compared in upper case: "Car-1" and "CAR-1" count as the same name, though the
      // record keeps the spelling typed.
      if (!names.insert(Upper(rest)).second)
        return fail(number, "the name " + rest + " is used twice");
      open = Question{};
      open->name = rest;
      open->line = number;
      continue;
    }
    if (!open) return fail(number, "'" + word + "' stands outside a QUESTION ... END");
    // q refers into open and is valid only until open is reset at END.
    Question& q = *open;
    if (keyword == "TEXT") {
      if (rest.empty()) return fail(number, "TEXT has no words");
      if (!q.text.empty()) q.text += ' ';
      q.text += rest;
    } else if (keyword == "GIVE") {
      const auto [letter, bounds] = FirstWord(rest);
      const auto quantity = QuantityFromLetter(letter);
      if (!quantity) return fail(number, "GIVE needs a quantity: A, U, V, S, T or avV");
      if (q.Given(*quantity) != nullptr) return fail(number, "the quantity is given twice");
      // Traced for "GIVE U 12.0 30.0": rest is "U 12.0 30.0", bounds "12.0 30.0", low "12.0" and
      // high "30.0". With no bound at all both stay empty, and DecimalsOf refuses them below.
      auto [low, high] = FirstWord(bounds);
      if (high.empty()) high = low;
      const auto lowDecimals = DecimalsOf(low);
      const auto highDecimals = DecimalsOf(high);
      if (!lowDecimals || !highDecimals || high.find_first_of(" \t") != std::string::npos)
        return fail(number, "GIVE needs one or two plain numbers, such as 12.0 30.0");
      // strtod comes after DecimalsOf, which has ruled out exponents and trailing characters that
      // it would otherwise accept or silently ignore. Equal bounds pass, as a fixed value needs.
      if (std::strtod(low.c_str(), nullptr) > std::strtod(high.c_str(), nullptr))
        return fail(number, "GIVE's first number is above its second");
      // low is not above high here, so its sign alone settles the range; "-0" is refused too.
      if (*quantity == Quantity::Time && low[0] == '-')
        return fail(number, "a time is never negative");
      // The finer bound sets the step: "12 30.5" has 0 and 1 decimals and is stored with 1.
      q.givens.push_back(GivenRange{*quantity, low, high, std::max(*lowDecimals, *highDecimals)});
    } else if (keyword == "ASK") {
      const auto [letter, phrase] = FirstWord(rest);
      const auto quantity = QuantityFromLetter(letter);
      if (!quantity || phrase.empty())
        return fail(number, "ASK needs a quantity and the words of what is asked");
      q.asked = *quantity;
      q.askedPhrase = phrase;
    } else if (keyword == "POSITIVE") {
      if (rest.empty()) return fail(number, "POSITIVE needs the direction taken as positive");
      q.positive = rest;
    } else if (keyword == "MOMENT") {
      if (Upper(rest) != "LATER" && Upper(rest) != "EARLIER")
        return fail(number, "MOMENT is EARLIER or LATER");
      q.laterMoment = Upper(rest) == "LATER";
    } else if (keyword == "END") {
      const std::string fault = CheckQuestion(q);
      if (!fault.empty()) return fail(number, fault);
      // The record is moved out before the reset, which destroys what q refers to.
      bank.questions.push_back(std::move(q));
      open.reset();
    } else {
      return fail(number, "'" + word + "' is not a keyword of the bank");
    }
  }
  if (open) return fail(open->line, "the question " + open->name + " has no END");
  if (bank.questions.empty())
    return fail(static_cast<int>(lines.size()), "the bank holds no question");
  return bank;
}

std::string FillText(const Question& question,
                     const std::array<std::string, kQuantityCount>& numbers) {
  std::string out;
  const std::string& text = question.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const std::size_t end = text.find('}', i);
      // Without a '}' the length is huge and substr cuts it to the rest of the text, so end can be
      // tested afterwards.
      const auto quantity = QuantityFromLetter(std::string_view(text).substr(i + 1, end - i - 1));
      if (end != std::string::npos && quantity) {
        out += numbers[Index(*quantity)];
        i = end;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// width must be at least 1, because each cut of a long word removes width characters. Runs of
// blanks shrink to one.
std::vector<std::string> WrapText(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) break;
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    at = end;
    // With width 4, "abcdefghij" gives the lines "abcd" and "efgh"; "ij" stays in word and starts
    // the next line, which later words may join.
    while (word.size() > width) {  // a word longer than a line is cut
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    // The 1 is the joining blank: at width 10, "aa" and a word of 7 make exactly 10 and share a
    // line.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::exchange(line, {}));
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace tutor::practice
