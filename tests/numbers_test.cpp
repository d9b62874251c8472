// The exponential and fixed renderings of a Real6 and the parser of typed numbers: tables of the
// cases that matter, plus differential checks against GNU MPFR's decimal conversions.
#include "tutor/core/numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "real6_mpfr.h"
#include "tutor/core/number_text.h"

namespace {

using real6_testing::Describe;
using real6_testing::kHidden;
using real6_testing::Make;
using real6_testing::Mpfr;
using real6_testing::Same;
using tutor::FormatExponential;
using tutor::FormatNumber;
using tutor::NumberFormat;
using tutor::ParseNumber;
using tutor::Real6;

Real6 Int(long long v) {
  return Real6::FromInt(v);
}
Real6 Ratio(long long n, long long d) {
  return Int(n) / Int(d);
}

NumberFormat Fixed(int decimals) {
  return NumberFormat{false, decimals};
}

// ---- Exponential form ----

TEST(FormatExponential, Examples) {
  struct Case {
    Real6 value;
    const char* text;
  } cases[] = {
      {Ratio(25, 2), " 1.2500000000E+01"},
      {Ratio(-1, 16), "-6.2500000000E-02"},
      {Real6{}, " 0.0000000000E+00"},
      {Ratio(999999999999, 100000000000), " 1.0000000000E+01"},  // 9.99999999999
      {Ratio(981, 100), " 9.8100000000E+00"},
      {Int(-3), "-3.0000000000E+00"},
      {Ratio(296, 100), " 2.9600000000E+00"},
      {Ratio(1, 10), " 1.0000000000E-01"},
      {Ratio(1, 3), " 3.3333333333E-01"},
      {Ratio(-2, 3), "-6.6666666667E-01"},
      {Int(453), " 4.5300000000E+02"},
      {Real6::Max(), " 1.7014118346E+38"},
      // 2^-128 = 2.93873587705|57...: the 12th digit 5 rounds up.
      {Real6::MinPositive(), " 2.9387358771E-39"},
      {-Real6::MinPositive(), "-2.9387358771E-39"},
      // 2^39 = 549755813888: twelve digits, the last 8 rounds up.
      {Int(549755813888), " 5.4975581389E+11"},
      // 2^40 - 1 = 1099511627775: the cut after 12 digits keeps ...277|5 -> ...28.
      {Int(1099511627775), " 1.0995116278E+12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatExponential(c.value), c.text) << Describe(c.value);
    EXPECT_EQ(FormatNumber(c.value, NumberFormat{true, 0}), c.text);
  }
}

TEST(FormatNumberToFit, FixedFormWithinItsWidthElseExponential) {
  struct Case {
    Real6 value;
    NumberFormat format;
    std::size_t width;
    const char* text;
  };
  const Case cases[] = {
      {Int(2), Fixed(3), 20, "2.000"},
      {Int(-123456), Fixed(7), 15, "-123456.0000000"},     // exactly the width
      {Int(-1234567), Fixed(7), 15, "-1.2345670000E+06"},  // one over
      {Int(1000000) * Int(1000000) * Int(1000000), Fixed(3), 20, " 1.0000000000E+18"},
      {Int(5), NumberFormat{true, 0}, 3, " 5.0000000000E+00"},  // exponential stays so
      {Real6::Invalid(), Fixed(2), 5, "Out of range"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tutor::FormatNumberToFit(c.value, c.format, c.width), c.text) << c.text;
  }
}

// The shorter forms of sentences and lines: the student's format without its leading blank, a
// compact value for a line, and the judge's ratios and percentages. Each row's text is worked
// by hand from the value.
TEST(NumberText, ShortFormsOfSentencesAndLines) {
  const NumberFormat exponential{true, 2};
  EXPECT_EQ(tutor::FormatNumberPlain(Int(125), exponential), "1.2500000000E+02");
  EXPECT_EQ(tutor::FormatNumberPlain(Int(-125), exponential), "-1.2500000000E+02");
  EXPECT_EQ(tutor::FormatNumberPlain(Ratio(5, 2), Fixed(2)), "2.50");
  EXPECT_EQ(tutor::CompactNumber(Int(125), exponential, 0), "1.2500000000E+02");
  EXPECT_EQ(tutor::CompactNumber(Int(125), Fixed(1), 0), "125.0");
  // 17 characters do not hold 1E15 with 2 decimals: the exponential form, its blank dropped.
  EXPECT_EQ(tutor::CompactNumber(Int(1000000000000000), Fixed(2), 0), "1.0000000000E+15");
  EXPECT_EQ(tutor::CompactNumber(Ratio(2, 3), Fixed(2), 4), "0.6667");

  const std::pair<double, const char*> twoFigures[] = {
      {38.2, "38"}, {4.249, "4.2"}, {0.0415, "0.042"}, {11990, "12000"}, {0.3, "0.3"}};
  for (const auto& [x, text] : twoFigures) EXPECT_EQ(tutor::TwoFigures(x), text) << x;
  // Rounded up, so that "within" holds.
  const std::pair<double, const char*> percentBounds[] = {
      {0.0415, "0.05"}, {0.3, "0.3"}, {0.2999, "0.3"}, {0.31, "0.4"}, {0.004, "0.01"}, {0.95, "1"}};
  for (const auto& [x, text] : percentBounds) EXPECT_EQ(tutor::PercentBound(x), text) << x;
  EXPECT_EQ(tutor::SignificantText(1.5, 3), "1.5");
  EXPECT_EQ(tutor::SignificantText(1234567, 3), "1.23e+06");
  EXPECT_EQ(tutor::StepsText(1234, 2), "12.34");
  EXPECT_EQ(tutor::StepsText(-5, 2), "-0.05");
  EXPECT_EQ(tutor::StepsText(7, 0), "7");
  EXPECT_EQ(tutor::StepsText(-120, 1), "-12.0");
}

TEST(FormatExponential, InvalidValueKeepsTheLayout) {
  const std::string text = FormatExponential(Int(1) / Real6{});
  EXPECT_EQ(text, " Out of range    ");
  EXPECT_EQ(text.size(), 17u);
  EXPECT_EQ(FormatNumber(Real6::Invalid(), NumberFormat{true, 2}), " Out of range");
  EXPECT_EQ(FormatNumber(Real6::Invalid(), Fixed(2)), "Out of range");
}

// The digits of the exact binary value rounded half away from zero to 11 significant digits,
// which is what cutting after 12 digits and rounding at the 12th gives.
std::string MpfrExponential(Real6 x) {
  Mpfr v(x);
  mpfr_exp_t e12 = 0;
  char* twelve = mpfr_get_str(nullptr, &e12, 10, 12, v.get(), MPFR_RNDZ);
  std::string digits12 = twelve;
  mpfr_free_str(twelve);
  const bool up = digits12.back() >= '5';
  mpfr_exp_t e = 0;
  char* eleven = mpfr_get_str(nullptr, &e, 10, 11, v.get(), up ? MPFR_RNDA : MPFR_RNDZ);
  std::string digits = eleven;
  mpfr_free_str(eleven);
  std::string text = x.IsNegative() ? "-" : " ";
  if (digits[0] == '-') digits.erase(0, 1);
  text += digits.substr(0, 1) + "." + digits.substr(1) + "E";
  const long exponent = static_cast<long>(e) - 1;  // MPFR writes 0.d1d2... x 10^e
  text += exponent < 0 ? "-" : "+";
  const long magnitude = std::labs(exponent);
  text += static_cast<char>('0' + magnitude / 10);
  text += static_cast<char>('0' + magnitude % 10);
  return text;
}

TEST(FormatExponential, MatchesMpfrOverTheWholeRange) {
  std::mt19937_64 rng(17);
  for (int i = 0; i < 30000; ++i) {
    const std::uint64_t significand = kHidden | (rng() & (kHidden - 1));
    const int scale = -167 + static_cast<int>(rng() % 255);
    const Real6 x = Make(rng() % 2 == 0, significand, scale);
    const std::string text = FormatExponential(x);
    ASSERT_EQ(text.size(), 17u);
    ASSERT_EQ(text, MpfrExponential(x)) << Describe(x);
  }
}

// ---- Fixed form ----

TEST(FormatFixed, Examples) {
  struct Case {
    Real6 value;
    int decimals;
    const char* text;
  } cases[] = {
      {Ratio(5, 8), 2, "0.63"},  // 0.625: half away from zero, not to even
      {Ratio(1, 8), 2, "0.13"},  // 0.125
      {Ratio(-5, 8), 2, "-0.63"},
      {Real6{}, 2, "0.00"},
      {Ratio(-1, 1000), 2, "-0.00"},  // the minus sign stays on a value that rounds to 0
      {Ratio(3, 2), 2, "1.50"},
      {Ratio(25, 2), 1, "12.5"},
      {Ratio(981, 100), 2, "9.81"},
      {Ratio(296, 100), 1, "3.0"},
      {Ratio(1, 3), 7, "0.3333333"},
      {Ratio(2, 3), 7, "0.6666667"},
      {Ratio(1, 10), 3, "0.100"},
      {Ratio(1, 16), 1, "0.1"},   // 0.0625: no digit kept, the first digit 6 rounds up
      {Ratio(1, 25), 1, "0.0"},   // 0.04: no digit kept, 4 rounds down
      {Ratio(31, 32), 1, "1.0"},  // 0.96875: the carry reaches the integer part
      {Ratio(-31, 32), 1, "-1.0"},
      {Ratio(249, 25), 1, "10.0"},  // 9.96
      {Ratio(1, 1000000000), 2, "0.00"},
      {Ratio(-1, 1000000000), 7, "-0.0000000"},
      {Int(-453), 3, "-453.000"},
      // Twelve integer digits: only 11 significant digits are printed.
      {Int(123456789012), 2, "123456789010.00"},
      {Int(123456789016), 2, "123456789020.00"},
      {Int(99999999999), 1, "99999999999.0"},
      {Int(99999999999) + Ratio(1, 2), 1, "100000000000.0"},
      {Real6::Max(), 7, "170141183460000000000000000000000000000.0000000"},
      {Real6::MinPositive(), 7, "0.0000000"},
      // Decimals outside 1..7 are clamped.
      {Ratio(5, 8), 0, "0.6"},
      {Ratio(5, 8), -4, "0.6"},
      {Ratio(1, 3), 12, "0.3333333"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, Fixed(c.decimals)), c.text)
        << Describe(c.value) << " with " << c.decimals << " decimals";
  }
}

// The exact value times 10^d rounded half away from zero (mpfr_round), with the point put back.
// Equal to the fixed form whenever that shows at most 11 significant digits.
std::string MpfrFixed(Real6 x, int decimals) {
  Mpfr v(x);
  Mpfr scaled(200);
  unsigned long power = 1;
  for (int i = 0; i < decimals; ++i) power *= 10;
  mpfr_mul_ui(scaled.get(), v.get(), power, MPFR_RNDN);
  mpfr_round(scaled.get(), scaled.get());
  mpfr_abs(scaled.get(), scaled.get(), MPFR_RNDN);
  mpz_t z;
  mpz_init(z);
  mpfr_get_z(z, scaled.get(), MPFR_RNDN);
  char* chars = mpz_get_str(nullptr, 10, z);
  std::string digits = chars;
  void (*freeFunction)(void*, std::size_t) = nullptr;
  mp_get_memory_functions(nullptr, nullptr, &freeFunction);
  freeFunction(chars, digits.size() + 1);
  mpz_clear(z);
  if (digits.size() < static_cast<std::size_t>(decimals) + 1) {
    digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  }
  digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
  return (x.IsNegative() ? "-" : "") + digits;
}

TEST(FormatFixed, MatchesMpfrRounding) {
  std::mt19937_64 rng(23);
  for (int i = 0; i < 30000; ++i) {
    // Magnitudes below 2^13 < 10^4, so that with up to 7 decimals at most 11 digits show.
    const std::uint64_t significand = kHidden | (rng() & (kHidden - 1));
    const int scale = -100 + static_cast<int>(rng() % 74);
    const Real6 x = Make(rng() % 2 == 0, significand, scale);
    const int decimals = 1 + static_cast<int>(rng() % 7);
    ASSERT_EQ(FormatNumber(x, Fixed(decimals)), MpfrFixed(x, decimals))
        << Describe(x) << " with " << decimals << " decimals";
  }
  // Exact ties: k/2^n at the rounding position go away from zero.
  for (int n = 1; n <= 60; ++n) {
    const Real6 x = Ratio(2 * n + 1, 16);  // ...0625 and ...5625 endings
    for (int decimals = 1; decimals <= 7; ++decimals) {
      ASSERT_EQ(FormatNumber(x, Fixed(decimals)), MpfrFixed(x, decimals));
      ASSERT_EQ(FormatNumber(-x, Fixed(decimals)), MpfrFixed(-x, decimals));
    }
  }
}

// ---- Parser ----

TEST(ParseNumber, AcceptedForms) {
  struct Case {
    const char* text;
    Real6 value;
  } cases[] = {
      {"4.53E2", Int(453)},     {"4.53e-2", Ratio(453, 10000)},
      {"  -3", Int(-3)},        {"+7", Int(7)},
      {"0", Real6{}},           {"-0", Real6{}},
      {"-0.0E-5", Real6{}},     {"0E63", Real6{}},
      {"12.5", Ratio(25, 2)},   {"9.81", Ratio(981, 100)},
      {"0.1", Ratio(1, 10)},    {"2.96", Ratio(296, 100)},
      {"007.50", Ratio(15, 2)}, {"5E-0002", Ratio(5, 100)},
      {"1e+3", Int(1000)},
  };
  for (const Case& c : cases) {
    const tutor::ParsedNumber parsed = ParseNumber(c.text);
    EXPECT_FALSE(parsed.error) << '"' << c.text << '"';
    EXPECT_TRUE(Same(c.value, parsed.value)) << '"' << c.text << '"';
  }
  EXPECT_FALSE(ParseNumber("-0").value.IsNegative());
  // The top of the range: 1.7014118346E38 lies below the largest value, 1.7014118347E38 above.
  EXPECT_FALSE(ParseNumber("1.7014118346E38").error);
  EXPECT_TRUE(ParseNumber("1.7014118347E38").error);
  EXPECT_TRUE(ParseNumber("-1.7014118347E38").error);
}

TEST(ParseNumber, NumbersBeyondTheRangeAreToldApartFromMalformedText) {
  struct Case {
    std::string text;
    bool outOfRange;  // else not a number at all
  } cases[] = {
      {"1E39", true},   // above the largest Real6, about 1.70E38
      {"-1E39", true},  // the same below the most negative
      {"1.7014118347E38", true},
      {"1E64", true},   // an exponent beyond 63
      {"1E-64", true},  // the same, below
      {"1E-40", true},  // not zero, yet below the smallest Real6, about 2.94E-39
      {"-2.5E-45", true},
      {"0." + std::string(120, '0') + "1", true},
      {"12x", false},
      {"", false},
      {"1E", false},
      {"0E99", false},  // zero with an exponent beyond 63: the exponent rule, not the range
  };
  for (const Case& c : cases) {
    const tutor::ParsedNumber parsed = ParseNumber(c.text);
    EXPECT_TRUE(parsed.error) << '"' << c.text << '"';
    EXPECT_EQ(parsed.outOfRange, c.outOfRange) << '"' << c.text << '"';
    EXPECT_TRUE(parsed.value.IsZero());
  }
  // Just inside both ends.
  for (const char* text : {"2.94E-39", "-2.94E-39", "1.7014118346E38", "0E63", "0.0"}) {
    EXPECT_FALSE(ParseNumber(text).error) << text;
    EXPECT_FALSE(ParseNumber(text).outOfRange) << text;
  }
}

// A typed value stands for every number that rounds to it: half a unit of its last typed digit
// either side, and its significant figures are those from the first non-zero digit on.
TEST(ParseNumber, PrecisionOfWhatWasTyped) {
  struct Case {
    const char* text;
    double halfUnit;
    int figures;
  } cases[] = {
      {"11.5", 0.05, 3},    {"0.300", 0.0005, 3},   {"402", 0.5, 3},
      {"3.33E-2", 5e-5, 3}, {"-15.0", 0.05, 3},     {"007.50", 0.005, 3},
      {"4.53E2", 0.5, 3},   {"5E-0002", 0.005, 1},  {"1.0E-30", 5e-32, 2},
      {"0", 0, 0},          {"0.000", 0, 0},        {"-0.0E-5", 0, 0},
      {"1E38", 0.5e38, 1},  {"0.0401", 0.00005, 3}, {"100", 0.5, 3},
  };
  for (const Case& c : cases) {
    const tutor::ParsedNumber parsed = ParseNumber(c.text);
    ASSERT_FALSE(parsed.error) << '"' << c.text << '"';
    EXPECT_NEAR(parsed.halfUnit, c.halfUnit, c.halfUnit * 1e-12) << '"' << c.text << '"';
    EXPECT_EQ(parsed.figures, c.figures) << '"' << c.text << '"';
  }
  EXPECT_EQ(ParseNumber("1.5.2").halfUnit, 0);
  EXPECT_EQ(ParseNumber("1.5.2").figures, 0);
}

TEST(ParseNumber, Errors) {
  const std::string cases[] = {
      "",
      " ",
      "     ",
      ".5",
      "5.",
      "5 ",
      " 5 ",
      "1E",
      "1E+",
      "1E64",
      "1E-64",
      "1,5",
      "1E50",
      "1E39",
      "1.71E38",
      "-1.71E38",
      "-",
      "+",
      "E5",
      "--1",
      "+-1",
      "1E--2",
      "1.5.2",
      "1e2.5",
      "\t1",
      "1\t",
      "0x10",
      std::string("1\0", 2),
      std::string("\0", 1),
      "\x1b",
      "1E99999999999999999999999999999999",
      "1E-99999999999999999999999999999999",
      std::string(126, '9'),
  };
  for (const std::string& text : cases) {
    const tutor::ParsedNumber parsed = ParseNumber(text);
    EXPECT_TRUE(parsed.error) << '"' << text << '"';
    EXPECT_TRUE(Same(Real6{}, parsed.value)) << '"' << text << '"';
  }
}

TEST(ParseNumber, ReadsNothingPastItsLine) {
  // The view ends before the characters that would make the text an error or another number.
  const std::string text = "12.5E1x";
  EXPECT_TRUE(Same(Ratio(25, 2), ParseNumber(std::string_view(text).substr(0, 4)).value));
  EXPECT_TRUE(ParseNumber(std::string_view(text).substr(0, 5)).error);  // "12.5E"
  EXPECT_TRUE(Same(Int(125), ParseNumber(std::string_view(text).substr(0, 6)).value));
}

TEST(ParseNumber, LongDigitStringsDoNotOverflowOnTheWay) {
  // 1 followed by 45 zeros, scaled back by 10^-40: the digits alone exceed the Real6 range.
  const std::string big = "1" + std::string(45, '0');
  const tutor::ParsedNumber a = ParseNumber(big + "E-40");
  ASSERT_FALSE(a.error);
  EXPECT_NEAR(a.value.ToDouble(), 1e5, 1e5 * 1e-11);
  // 1 with 100 decimal zeros.
  const tutor::ParsedNumber b = ParseNumber("1." + std::string(100, '0'));
  ASSERT_FALSE(b.error);
  EXPECT_NEAR(b.value.ToDouble(), 1.0, 1e-11);
  // 30 leading zeros after the point, and 30 more digits: 1.5E-31.
  const tutor::ParsedNumber c =
      ParseNumber("0." + std::string(30, '0') + "15" + std::string(30, '0'));
  ASSERT_FALSE(c.error);
  EXPECT_NEAR(c.value.ToDouble(), 1.5e-31, 1.5e-31 * 1e-11);
  // Thousands of digits, far more than a line holds.
  const tutor::ParsedNumber d = ParseNumber("2." + std::string(5000, '0') + "E-1");
  ASSERT_FALSE(d.error);
  EXPECT_NEAR(d.value.ToDouble(), 0.2, 1e-11);
  EXPECT_TRUE(ParseNumber(std::string(5000, '9') + "E-63").error);
}

// The typed number read by MPFR: its exact value rounded once to 40 bits, ties to even.
Real6 MpfrParse(const std::string& digits, long decimals, long exponent, bool negative) {
  const std::string text = digits + "E" + std::to_string(exponent - decimals);
  Mpfr v;
  mpfr_strtofr(v.get(), text.c_str(), nullptr, 10, MPFR_RNDN);
  const Real6 r = v.ToReal6();
  return negative ? -r : r;
}

TEST(ParseNumber, IsTheExactValueRoundedOnceAsInMpfr) {
  std::mt19937_64 rng(31);
  auto digitString = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s.push_back(static_cast<char>('0' + rng() % 10));
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::size_t whole = 1 + rng() % (rng() % 4 == 0 ? 60 : 12);
    const std::size_t fraction = rng() % 3 == 0 ? 0 : 1 + rng() % (rng() % 4 == 0 ? 60 : 12);
    const std::string intPart = digitString(whole);
    const std::string fracPart = digitString(fraction);
    const bool negative = rng() % 2 == 0;
    const bool hasExponent = rng() % 3 != 0;
    const long exponent = hasExponent ? static_cast<long>(rng() % 127) - 63 : 0;
    std::string text = std::string(rng() % 3, ' ');
    text += negative ? "-" : (rng() % 2 == 0 ? "+" : "");
    text += intPart;
    if (fraction > 0) text += "." + fracPart;
    if (hasExponent) text += (rng() % 2 == 0 ? "E" : "e") + std::to_string(exponent);
    const Real6 expected =
        MpfrParse(intPart + fracPart, static_cast<long>(fraction), exponent, negative);
    const tutor::ParsedNumber parsed = ParseNumber(text);
    // A number beyond the range either way is refused; a typed zero is not.
    const bool typedZero = (intPart + fracPart).find_first_not_of('0') == std::string::npos;
    ASSERT_EQ(parsed.error, !expected.IsValid() || (expected.IsZero() && !typedZero))
        << '"' << text << '"';
    ASSERT_EQ(parsed.outOfRange, parsed.error) << '"' << text << '"';
    if (!parsed.error) {
      ASSERT_TRUE(Same(expected, parsed.value)) << '"' << text << '"';
    }
  }
}

// Digits past the 40 bits a Real6 holds: the value is still the nearest Real6, not one step off
// as rounding at each digit would leave it.
TEST(ParseNumber, LongDigitStringsAreTheNearestValue) {
  const struct {
    std::string text;
    const char* exact;  // the same number for MPFR
  } cases[] = {
      // 2^64 + 9898: the nearest is 2^64; a running rounding reaches 2^64 - 2^24.
      {"18446744073709561514", "18446744073709561514"},
      {"-18446744073709561514", "-18446744073709561514"},
      {"1844674407370956151.4E1", "18446744073709561514"},
      // Just above and at the midpoint between 1 and the next value up, 1 + 2^-39.
      {"1.00000000000090949470177292823791503906250000001",
       "1.00000000000090949470177292823791503906250000001"},
      {"1.0000000000009094947017729282379150390625", "1.0000000000009094947017729282379150390625"},
      // A midpoint followed by more digits than the parser keeps: only a digit not zero far
      // past it lifts it to the next value.
      {"1.0000000000009094947017729282379150390625" + std::string(300, '0'),
       "1.0000000000009094947017729282379150390625"},
      {"1.0000000000009094947017729282379150390625" + std::string(300, '0') + "1",
       "1.00000000000090949470177292823791503906250001"},
      {"3." + std::string(250, '3') + "E10", "3.33333333333333333333333333333333E10"},
      {"9." + std::string(229, '9') + "E29", "1E30"},
      {"0." + std::string(38, '0') + "3" + std::string(250, '7'), "3.7777777777777777777777E-39"},
  };
  for (const auto& c : cases) {
    Mpfr v;
    mpfr_strtofr(v.get(), c.exact, nullptr, 10, MPFR_RNDN);
    const tutor::ParsedNumber parsed = ParseNumber(c.text);
    ASSERT_FALSE(parsed.error) << c.text;
    EXPECT_TRUE(Same(v.ToReal6(), parsed.value))
        << c.text << ": " << Describe(parsed.value) << ", should be " << Describe(v.ToReal6());
  }
  // The midpoint 1 + 2^-40 goes to even, 1; a digit far past it to the value above.
  const std::string midpoint = "1.0000000000009094947017729282379150390625";
  EXPECT_TRUE(Same(Int(1), ParseNumber(midpoint + std::string(300, '0')).value));
  EXPECT_GT(ParseNumber(midpoint + std::string(300, '0') + "1").value, Int(1));
}

// A number typed with up to 11 significant digits reads back in the exponential form as exactly
// the digits typed: the parsed value lies well within half a unit of the 11th digit.
TEST(ParseNumber, ExponentialFormShowsTheDigitsTyped) {
  std::mt19937_64 rng(41);
  for (int i = 0; i < 50000; ++i) {
    const int count = 1 + static_cast<int>(rng() % 11);
    std::string digits(1, static_cast<char>('1' + rng() % 9));
    for (int k = 1; k < count; ++k) digits.push_back(static_cast<char>('0' + rng() % 10));
    const int decimalExponent = static_cast<int>(rng() % 75) - 37;  // well inside the range
    const bool negative = rng() % 2 == 0;

    // Write it with the point after `integerDigits` digits (0: "0.", with leading zeros), and
    // an exponent that makes up the rest when needed.
    std::string text = negative ? "-" : "";
    const int integerDigits = static_cast<int>(rng() % (count + 1));
    int written = decimalExponent - (integerDigits - 1);
    if (integerDigits == 0) {
      const int zeros = static_cast<int>(rng() % 4);
      text += "0." + std::string(static_cast<std::size_t>(zeros), '0') + digits;
      written = decimalExponent + 1 + zeros;
    } else {
      text += digits.substr(0, static_cast<std::size_t>(integerDigits));
      if (integerDigits < count)
        text += "." + digits.substr(static_cast<std::size_t>(integerDigits));
    }
    if (written != 0 || rng() % 2 == 0) text += "E" + std::to_string(written);

    const tutor::ParsedNumber parsed = ParseNumber(text);
    ASSERT_FALSE(parsed.error) << text;
    std::string expected = negative ? "-" : " ";
    expected += digits.substr(0, 1) + "." + digits.substr(1) +
                std::string(static_cast<std::size_t>(11 - count), '0');
    expected += decimalExponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(decimalExponent);
    expected += static_cast<char>('0' + magnitude / 10);
    expected += static_cast<char>('0' + magnitude % 10);
    ASSERT_EQ(FormatExponential(parsed.value), expected) << text;
  }
}

}  // namespace
