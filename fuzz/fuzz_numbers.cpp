// ParseNumber on arbitrary lines, and the two renderings of arbitrary Real6 values.
//
// The whole input is one typed line, held in a buffer of exactly its size so that a read past
// the line is caught. It is checked against an independent reading: the syntax is accepted
// exactly when it matches, and an accepted value is its exact value (GMP integers) rounded once
// to 40 bits, ties to even, refused exactly when that lies beyond the Real6 range. When the input
// holds at least 6 (12) bytes, they are also read as one (two) Real6 values by FromBytes: the
// exponential form is always 17 characters and agrees digit for digit with the exact decimal
// expansion; the fixed form is checked for every count of decimals the same way; both read back as
// the value they show; and sums, products, quotients and square roots of the two format the same
// way, invalid results included. The same line is also read as a value of each quantity with a
// unit: without one it reads as ParseNumber reads it; with one the unit is of the quantity's kind
// and the value in range, or the refusal's message fits its row; and the judge's verdict on the
// value, against the value of the first six bytes, fits the verdict's two rows. The line is last
// checked as a line of the working pad against a braking car: the sentence fits the pad's two
// rows, and a character it cannot read lies within the line.
#include <gmpxx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz_support.h"
#include "text/wrap.h"
#include "tutor/core/judge.h"
#include "tutor/core/number_text.h"
#include "tutor/core/numbers.h"
#include "tutor/core/pad_check.h"
#include "tutor/core/real6.h"
#include "tutor/core/solver.h"
#include "tutor/core/units.h"

namespace {

using tutor::Real6;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number syntax of the keyboard, read independently of the parser: leading blanks, a sign,
// digits, a point with digits, an exponent with its sign and digits, nothing after.
struct Syntax {
  bool matches = false;
  long exponent = 0;         // as written, saturated
  std::size_t digits = 0;    // of the significand
  std::size_t decimals = 0;  // digits after the point
  std::string allDigits;     // the significand's digits without the point
  bool negative = false;
  std::string_view number;  // without the leading blanks
};

Syntax ReadSyntax(std::string_view line) {
  Syntax s;
  std::size_t i = line.find_first_not_of(' ');
  if (i == std::string_view::npos) return s;
  s.number = line.substr(i);
  if (line[i] == '+' || line[i] == '-') s.negative = line[i++] == '-';
  const std::size_t start = i;
  auto digit = [&s](char c) { s.allDigits.push_back(c); };
  while (i < line.size() && IsDigit(line[i])) digit(line[i++]);
  if (i == start) return s;
  s.digits = i - start;
  if (i < line.size() && line[i] == '.') {
    const std::size_t fraction = ++i;
    while (i < line.size() && IsDigit(line[i])) digit(line[i++]);
    if (i == fraction) return s;
    s.decimals = i - fraction;
    s.digits += s.decimals;
  }
  if (i < line.size() && (line[i] == 'e' || line[i] == 'E')) {
    ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    const std::size_t digits = i;
    for (; i < line.size() && IsDigit(line[i]); ++i) {
      s.exponent = std::min(s.exponent * 10 + (line[i] - '0'), 100000L);
    }
    if (i == digits) return s;
    if (negative) s.exponent = -s.exponent;
  }
  s.matches = i == line.size();
  return s;
}

bool IsZeroDigits(const std::string& digits) {
  return digits.find_first_not_of('0') == std::string::npos;
}

// The typed value's magnitude, digits * 10^power, rounded once to a 40-bit significand, ties to
// even: significand * 2^exponent with the significand in [2^39, 2^40). Digits not all zero.
struct Rounded {
  std::uint64_t significand = 0;
  long exponent = 0;
};

Rounded RoundOnce(const std::string& digits, long power) {
  mpz_class numerator(digits, 10);
  mpz_class denominator = 1;
  mpz_class ten;
  mpz_ui_pow_ui(ten.get_mpz_t(), 10, static_cast<unsigned long>(power < 0 ? -power : power));
  if (power >= 0) {
    numerator *= ten;
  } else {
    denominator = ten;
  }
  // Shift so that the quotient has exactly 41 bits: 40 and a guard bit.
  long shift = 41 - static_cast<long>(mpz_sizeinbase(numerator.get_mpz_t(), 2)) +
               static_cast<long>(mpz_sizeinbase(denominator.get_mpz_t(), 2));
  mpz_class quotient;
  mpz_class remainder;
  for (;;) {
    mpz_class n = numerator;
    mpz_class d = denominator;
    if (shift >= 0) {
      n <<= static_cast<mp_bitcnt_t>(shift);
    } else {
      d <<= static_cast<mp_bitcnt_t>(-shift);
    }
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), n.get_mpz_t(), d.get_mpz_t());
    const std::size_t bits = mpz_sizeinbase(quotient.get_mpz_t(), 2);
    if (bits > 41) {
      --shift;
    } else if (bits < 41) {
      ++shift;
    } else {
      break;
    }
  }
  Rounded r;
  const bool guard = mpz_odd_p(quotient.get_mpz_t()) != 0;
  quotient >>= 1;
  r.significand = quotient.get_ui();
  r.exponent = 1 - shift;
  if (guard && (remainder != 0 || (r.significand & 1) != 0)) ++r.significand;
  if (r.significand == (std::uint64_t{1} << 40)) {
    r.significand >>= 1;
    ++r.exponent;
  }
  return r;
}

void CheckParse(const std::uint8_t* data, std::size_t size) {
  // A buffer of exactly the line's size: one byte more read is a heap overflow.
  const auto buffer = std::make_unique<char[]>(size == 0 ? 1 : size);
  std::copy(data, data + size, buffer.get());
  const std::string_view line(buffer.get(), size);
  const tutor::ParsedNumber parsed = tutor::ParseNumber(line);
  const Syntax syntax = ReadSyntax(line);
  const std::string shown(line.substr(0, 80));

  FUZZ_CHECK(!parsed.outOfRange || parsed.error, "out of range yet accepted");
  if (!syntax.matches) {
    FUZZ_CHECK(parsed.error && !parsed.outOfRange, "accepted \"" + shown + "\"");
    return;
  }
  if (parsed.error) FUZZ_CHECK(parsed.value.IsZero(), "an error's value is not 0");
  const bool zero = IsZeroDigits(syntax.allDigits);
  if (syntax.exponent < -63 || syntax.exponent > 63) {
    // A number all the same: beyond the range unless it is zero.
    FUZZ_CHECK(parsed.error, "accepted \"" + shown + "\"");
    FUZZ_CHECK(parsed.outOfRange == !zero,
               "\"" + shown + "\" misreported as beyond the range or not");
    return;
  }
  if (zero) {
    FUZZ_CHECK(!parsed.error && parsed.value.IsZero() && !parsed.value.IsNegative(),
               "a typed zero is not zero: \"" + shown + "\"");
    return;
  }
  const Rounded expected =
      RoundOnce(syntax.allDigits, syntax.exponent - static_cast<long>(syntax.decimals));
  // The Real6 range: significands scaled by 2^-167 (2^-128 itself) up to 2^87 (the largest).
  if (expected.exponent < -167 || expected.exponent > 87) {
    FUZZ_CHECK(parsed.error && parsed.outOfRange,
               "accepted a value beyond the range: \"" + shown + "\"");
    return;
  }
  FUZZ_CHECK(!parsed.error, "refused \"" + shown + "\"");
  FUZZ_CHECK(parsed.value.IsValid(), "an accepted value is invalid");
  FUZZ_CHECK(parsed.value.IsNegative() == syntax.negative, "lost sign: \"" + shown + "\"");
  FUZZ_CHECK(parsed.value.Significand() == expected.significand &&
                 parsed.value.ScaleExponent() == expected.exponent,
             "\"" + shown + "\" is not rounded once: significand " +
                 std::to_string(parsed.value.Significand()) + " * 2^" +
                 std::to_string(parsed.value.ScaleExponent()) + ", should be " +
                 std::to_string(expected.significand) + " * 2^" +
                 std::to_string(expected.exponent));
}

// The exact decimal expansion of a finite double: its significant digits (at least 12, padded
// with zeros) and the power of ten of the first.
struct Expansion {
  std::string digits;
  int exponent = 0;
};

Expansion Expand(double magnitude) {
  Expansion e;
  if (magnitude == 0) {
    e.digits = std::string(12, '0');
    return e;
  }
  // 200 digits hold every Real6 exactly (at most 168 fraction bits, about 130 significant digits).
  char text[260];
  std::snprintf(text, sizeof text, "%.200e", magnitude);
  const std::string all(text);
  const std::size_t mark = all.find('e');
  e.digits = all.substr(0, 1) + all.substr(2, mark - 2);
  e.exponent = std::atoi(all.c_str() + mark + 1);
  return e;
}

// Rounds the digit string at `kept` digits, half away from zero on digit `kept` of the 12 cut
// from the expansion. Returns false when a carry added a digit in front (exponent + 1).
bool RoundDigits(std::string& digits, std::size_t kept) {
  const bool up = kept < 12 && digits[kept] >= '5';
  digits.resize(kept);
  if (!up) return true;
  for (std::size_t i = kept; i-- > 0;) {
    if (digits[i] < '9') {
      ++digits[i];
      return true;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return false;
}

std::string ReferenceExponential(Real6 value) {
  if (!value.IsValid()) return std::string(tutor::kOutOfRangeText);
  Expansion e = Expand(std::fabs(value.ToDouble()));
  std::string digits = e.digits.substr(0, 12);
  if (!RoundDigits(digits, 11)) {
    ++e.exponent;
    digits.resize(11);
  }
  char exponent[8];
  std::snprintf(exponent, sizeof exponent, "E%c%02d", e.exponent < 0 ? '-' : '+',
                std::min(std::abs(e.exponent), 99));
  return std::string(value.IsNegative() ? "-" : " ") + digits[0] + "." + digits.substr(1) +
         exponent;
}

std::string ReferenceFixed(Real6 value, int decimals) {
  if (!value.IsValid()) return "Out of range";
  const double magnitude = std::fabs(value.ToDouble());
  Expansion e = Expand(magnitude);
  std::string digits = e.digits.substr(0, 12);  // digit i stands for 10^(exponent - i)
  int exponent = magnitude == 0 ? -1 : e.exponent;
  // The lowest power kept: the last decimal, or the 11th significant digit when that is higher.
  const int lowest = std::max(-decimals, exponent - 10);
  const int kept = exponent - lowest + 1;
  if (kept < 0) {
    digits.clear();
  } else if (!RoundDigits(digits, static_cast<std::size_t>(kept))) {
    ++exponent;
  }
  auto digitAt = [&](int power) {
    const int i = exponent - power;
    return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)]
                                                         : '0';
  };
  std::string text = value.IsNegative() ? "-" : "";
  if (exponent < 0) text += '0';
  for (int power = exponent; power >= 0; --power) text += digitAt(power);
  text += '.';
  for (int power = -1; power >= -decimals; --power) text += digitAt(power);
  return text;
}

void CheckFormats(Real6 value) {
  const std::string exponential = tutor::FormatExponential(value);
  FUZZ_CHECK(exponential.size() == 17, "\"" + exponential + "\" is not 17 characters");
  FUZZ_CHECK(exponential == ReferenceExponential(value),
             "\"" + exponential + "\" should be \"" + ReferenceExponential(value) + "\"");
  FUZZ_CHECK(tutor::FormatNumber(value, tutor::NumberFormat{true, 2}) ==
                 exponential.substr(0, exponential.find_last_not_of(' ') + 1),
             "the exponential display differs from the exponential form");
  if (value.IsValid()) {
    const tutor::ParsedNumber back = tutor::ParseNumber(exponential);
    FUZZ_CHECK(!back.error, "\"" + exponential + "\" does not read back");
    const double a = value.ToDouble();
    const double b = back.value.ToDouble();
    FUZZ_CHECK(std::fabs(a - b) <= std::fabs(a) * 1e-10 + (std::fabs(a) < 1e-37 ? 1e-38 : 0),
               "\"" + exponential + "\" reads back as " + std::to_string(b));
  }
  for (int decimals = -1; decimals <= 9; ++decimals) {
    const std::string fixed = tutor::FormatNumber(value, tutor::NumberFormat{false, decimals});
    const std::string reference = ReferenceFixed(value, std::clamp(decimals, 1, 7));
    FUZZ_CHECK(fixed == reference, "decimals " + std::to_string(decimals) + ": \"" + fixed +
                                       "\" should be \"" + reference + "\"");
    FUZZ_CHECK(fixed.empty() || fixed.back() != ' ', "trailing blank in \"" + fixed + "\"");
  }
}

Real6 FromBytes(const std::uint8_t* bytes) {
  std::array<std::uint8_t, 6> six{};
  std::copy(bytes, bytes + 6, six.begin());
  return Real6::FromBytes(six);
}

void CheckTypedValue(std::string_view line, const Real6* expected) {
  const tutor::ParsedNumber bare = tutor::ParseNumber(line);
  const bool hasUnit = !tutor::SplitUnit(line).unit.empty();
  for (const tutor::Quantity q : tutor::kQuantities) {
    const tutor::TypedValue typed = tutor::ReadTypedValue(line, q);
    if (!hasUnit) {
      // ParseNumber's error is the line's problem: beyond the range when ParseNumber says so.
      const tutor::TypedProblem asParsed = !bare.error       ? tutor::TypedProblem::kNone
                                           : bare.outOfRange ? tutor::TypedProblem::kOutOfRange
                                                             : tutor::TypedProblem::kNotANumber;
      FUZZ_CHECK(typed.problem == asParsed, "a bare line read otherwise than ParseNumber reads it");
      FUZZ_CHECK(bare.error || typed.number.value == bare.value, "a bare value changed");
    }
    if (typed.problem == tutor::TypedProblem::kNone) {
      FUZZ_CHECK(typed.unit == nullptr || typed.unit->kind == tutor::KindOf(q),
                 "a unit of another kind accepted");
      FUZZ_CHECK(typed.number.value.IsValid(), "an accepted value out of range");
      FUZZ_CHECK(typed.number.halfUnit >= 0 && std::isfinite(typed.number.halfUnit),
                 "a half unit not finite");
      if (expected != nullptr && expected->IsValid()) {
        const tutor::Verdict verdict = tutor::Judge(
            {typed.number.value.ToDouble(), typed.number.halfUnit, typed.number.figures},
            {expected->ToDouble()}, {}, {});
        FUZZ_CHECK(
            text::WrapWords(verdict.sentence, tutor::kVerdictWidth).size() <= tutor::kVerdictLines,
            "a verdict longer than its rows");
      }
    } else if (typed.problem != tutor::TypedProblem::kNotANumber) {
      const std::string text = tutor::UnitProblemText(typed, q);
      FUZZ_CHECK(text.size() <= 47, "a unit message longer than its row");
      FUZZ_CHECK(text::WrapWords(text, tutor::kVerdictWidth).size() <= tutor::kVerdictLines,
                 "a unit message longer than the verdict's rows");
    }
  }
}

// A braking car from 90 km/h to rest in 4.00 s, unknown A, as the pad sees it.
const tutor::ProblemState& BrakingCar() {
  static const tutor::ProblemState problem = [] {
    tutor::ProblemState p;
    p.status = "UYYNYN";
    const std::pair<tutor::Quantity, const char*> givens[] = {
        {tutor::Quantity::InitialVelocity, "90 km/h"},
        {tutor::Quantity::FinalVelocity, "0"},
        {tutor::Quantity::Time, "4.00"}};
    for (const auto& [quantity, text] : givens) {
      const tutor::TypedValue typed = tutor::ReadTypedValue(text, quantity);
      p.value(quantity) = typed.number.value;
      p.halfUnits[tutor::Index(quantity)] = typed.number.halfUnit;
    }
    tutor::SolveProblem(p);
    p.chosenEquation = '3';
    return p;
  }();
  return problem;
}

void CheckPadLine(std::string_view line) {
  // A pad line is at most 39 characters.
  line = line.substr(0, 39);
  const tutor::LineVerdict verdict = tutor::CheckPadLine(line, BrakingCar());
  FUZZ_CHECK(!verdict.sentence.empty(), "a pad line checked without a sentence");
  FUZZ_CHECK(text::WrapWords(verdict.sentence, tutor::kPadSentenceWidth).size() <=
                 tutor::kPadSentenceLines,
             "a pad sentence longer than its rows: " + verdict.sentence);
  FUZZ_CHECK(verdict.judgement != tutor::LineJudgement::kUnreadable || verdict.at < line.size(),
             "a character not read beyond the line");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckParse(data, size);
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  if (size >= 6) {
    const Real6 a = FromBytes(data);
    CheckTypedValue(line, &a);
    FUZZ_CHECK(a.IsValid(), "FromBytes gave an invalid value");
    CheckFormats(a);
    CheckFormats(-a);
    if (size >= 12) {
      const Real6 b = FromBytes(data + 6);
      for (const Real6 r : {a + b, a - b, a * b, a / b, tutor::Sqrt(a), tutor::Sqrt(-b)}) {
        CheckFormats(r);
      }
    }
  } else {
    CheckTypedValue(line, nullptr);
  }
  CheckPadLine(line);
  return 0;
}
