// Values typed with a unit: the SI value against exact rationals (GMP) with the conversion
// factors written out here, the half unit scaled alike, the messages for units of the wrong kind
// or unknown, and bare numbers read exactly as before.
#include "tutor/core/units.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "text/wrap.h"
#include "tutor/core/judge.h"
#include "tutor/core/numbers.h"
#include "tutor/core/problem.h"

namespace {

using tutor::Quantity;
using tutor::TypedProblem;

// An exact rational from a decimal text such as "-4.53E-2" or a fraction such as "1000/3600".
class Exact {
 public:
  explicit Exact(const std::string& text) {
    mpq_init(q_);
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
      mpq_set_str(q_, text.c_str(), 10);
      mpq_canonicalize(q_);
      return;
    }
    std::string digits;
    long exponent = 0;
    bool negative = false;
    std::size_t i = 0;
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
      if (text[i] == '.') {
        exponent = -static_cast<long>(text.size() - i - 1);
        const auto e = text.find_first_of("Ee", i);
        if (e != std::string::npos) exponent = -static_cast<long>(e - i - 1);
      } else {
        digits.push_back(text[i]);
      }
    }
    if (i < text.size()) exponent += std::stol(text.substr(i + 1));
    mpz_t n, p;
    mpz_init_set_str(n, digits.c_str(), 10);
    mpz_init(p);
    mpz_ui_pow_ui(p, 10, static_cast<unsigned long>(std::labs(exponent)));
    if (exponent >= 0) {
      mpz_mul(n, n, p);
      mpq_set_z(q_, n);
    } else {
      mpq_set_num(q_, n);
      mpq_set_den(q_, p);
      mpq_canonicalize(q_);
    }
    if (negative) mpq_neg(q_, q_);
    mpz_clear(n);
    mpz_clear(p);
  }
  Exact(const Exact& other) {
    mpq_init(q_);
    mpq_set(q_, other.q_);
  }
  Exact& operator=(const Exact&) = delete;
  ~Exact() { mpq_clear(q_); }
  friend Exact operator*(const Exact& a, const Exact& b) {
    Exact r("0");
    mpq_mul(r.q_, a.q_, b.q_);
    return r;
  }
  double ToDouble() const { return mpq_get_d(q_); }

 private:
  mpq_t q_;
};

struct UnitCase {
  const char* typed;
  Quantity quantity;
  // For an accepted value: the number's exact decimal, the factor to SI, the half unit of the
  // typed number before conversion.
  const char* number = nullptr;
  const char* factor = nullptr;
  const char* halfUnit = nullptr;
  const char* unit = nullptr;  // the unit found (code page 437), nullptr for a bare number
  TypedProblem problem = TypedProblem::kNone;
  const char* message = nullptr;  // for a refused unit or range
};
void PrintTo(const UnitCase& c, std::ostream* out) {
  *out << '"' << c.typed << '"';
}

constexpr Quantity A = Quantity::Acceleration;
constexpr Quantity U = Quantity::InitialVelocity;
constexpr Quantity V = Quantity::FinalVelocity;
constexpr Quantity S = Quantity::Displacement;
constexpr Quantity T = Quantity::Time;
constexpr Quantity AV = Quantity::AverageVelocity;

UnitCase Accepted(const char* typed, Quantity q, const char* number, const char* factor,
                  const char* halfUnit, const char* unit) {
  return {typed, q, number, factor, halfUnit, unit};
}
UnitCase Refused(const char* typed, Quantity q, TypedProblem problem, const char* message) {
  return {typed, q, nullptr, nullptr, nullptr, nullptr, problem, message};
}

class TypedWithUnit : public ::testing::TestWithParam<UnitCase> {};

TEST_P(TypedWithUnit, ConvertsToSiOrSaysWhatIsWrong) {
  const UnitCase& c = GetParam();
  const tutor::TypedValue typed = tutor::ReadTypedValue(c.typed, c.quantity);
  ASSERT_EQ(typed.problem, c.problem);
  if (c.problem != TypedProblem::kNone) {
    if (c.message) {
      EXPECT_EQ(tutor::UnitProblemText(typed, c.quantity), c.message);
    }
    return;
  }
  if (c.unit) {
    ASSERT_NE(typed.unit, nullptr);
    EXPECT_EQ(typed.unit->name, c.unit);
  } else {
    EXPECT_EQ(typed.unit, nullptr);
  }
  const double expected = (Exact(c.number) * Exact(c.factor)).ToDouble();
  const double got = typed.number.value.ToDouble();
  // Two roundings to 40 bits at most: the typed number, then the factor's product and quotient.
  EXPECT_NEAR(got, expected, std::fabs(expected) * std::ldexp(1.0, -37));
  const double half = (Exact(c.halfUnit) * Exact(c.factor)).ToDouble();
  EXPECT_NEAR(typed.number.halfUnit, half, half * 1e-15);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedWithUnit,
    ::testing::Values(
        // Bare numbers are SI.
        Accepted("22.2", U, "22.2", "1", "0.05", nullptr),
        Accepted("  -4.53E-2", A, "-4.53E-2", "1", "0.00005", nullptr),
        // Velocities.
        Accepted("80 km/h", U, "80", "1000/3600", "0.5", "km/h"),
        Accepted("80km/h", V, "80", "1000/3600", "0.5", "km/h"),
        Accepted("-72.0 KM/H", AV, "-72.0", "1000/3600", "0.05", "km/h"),
        Accepted("35 cm/s", V, "35", "1/100", "0.5", "cm/s"),
        Accepted("3.00E8 m/s", U, "3.00E8", "1", "0.005E8", "m/s"),
        // Accelerations, the squared second written three ways, and g.
        Accepted("250 cm/s\xFD", A, "250", "1/100", "0.5", "cm/s\xFD"),
        Accepted("9.8 m/s2", A, "9.8", "1", "0.05", "m/s\xFD"),
        Accepted("9.8 m/s^2", A, "9.8", "1", "0.05", "m/s\xFD"),
        Accepted("-9.8 cm/s^2", A, "-9.8", "1/100", "0.05", "cm/s\xFD"),
        Accepted("3 g", A, "3", "9.80665", "0.5", "g"),
        Accepted("0.50g", A, "0.50", "9.80665", "0.005", "g"),
        // Displacements.
        Accepted("1.5 km", S, "1.5", "1000", "0.05", "km"),
        Accepted("20 cm", S, "20", "1/100", "0.5", "cm"),
        Accepted("-350 mm", S, "-350", "1/1000", "0.5", "mm"),
        Accepted("4.53E2 m", S, "4.53E2", "1", "0.005E2", "m"),
        // Times; trailing blanks after a unit are dropped.
        Accepted("5 min", T, "5", "60", "0.5", "min"),
        Accepted("1.25 h  ", T, "1.25", "3600", "0.005", "h"),
        Accepted("250 ms", T, "250", "1/1000", "0.5", "ms"),
        Accepted("12 s", T, "12", "1", "0.5", "s"),
        // A typed zero stays exact in any unit.
        Accepted("0 km/h", U, "0", "1000/3600", "0", "km/h"),
        // SI values within the range convert, whatever the factor's numerator does on the way.
        Accepted("1E34 g", A, "1E34", "9.80665", "0.5E34", "g"),
        Accepted("5E37 km/h", U, "5E37", "1000/3600", "0.5E37", "km/h"),
        // A unit of another kind, or none known.
        Refused("5 min", V, TypedProblem::kWrongKind, "min is for time, not velocity"),
        Refused("80 km/h", A, TypedProblem::kWrongKind, "km/h is for velocity, not acceleration"),
        Refused("2 g", S, TypedProblem::kWrongKind, "g is for acceleration, not displacement"),
        Refused("3 m/s2", T, TypedProblem::kWrongKind, "m/s\xFD is for acceleration, not time"),
        Refused("20 m", U, TypedProblem::kWrongKind, "m is for displacement, not velocity"),
        Refused("5 furlongs", S, TypedProblem::kUnknownUnit, "Unknown unit; use m, cm, mm or km"),
        Refused("12x", T, TypedProblem::kUnknownUnit, "Unknown unit; use s, ms, min or h"),
        Refused("7 m s", U, TypedProblem::kUnknownUnit, "Unknown unit; use m/s, km/h or cm/s"),
        Refused("2 E5", A, TypedProblem::kUnknownUnit, "Unknown unit; use m/s\xFD, cm/s\xFD or g"),
        // Beyond the tutor's numbers once converted.
        Refused("1E38 km", S, TypedProblem::kOutOfRange,
                "My numbers reach from about 2.9E-39 to 1.7E38!"),
        Refused("1E-38 ms", T, TypedProblem::kOutOfRange, nullptr),
        // Not a number, whatever follows.
        Refused("abc m", S, TypedProblem::kNotANumber, nullptr),
        Refused("1.5. km", S, TypedProblem::kNotANumber, nullptr),
        Refused("- km", S, TypedProblem::kNotANumber, nullptr),
        Refused("5 ", S, TypedProblem::kNotANumber, nullptr),
        Refused("1,5 m", S, TypedProblem::kNotANumber, nullptr)));

// Every line read without a unit means what ParseNumber makes of it, for every quantity: the
// number syntax with units is a superset of the bare one.
TEST(TypedWithUnit, BareLinesReadAsParseNumberReadsThem) {
  const std::vector<std::string> lines = {
      "0",  "-0", "007.50", "4.53E2", "4.53e-2", "  -3", "+7",  "1E63", "1E64",   "1E-40", "",
      "  ", ".5", "5.",     "5 ",     "1E",      "1,5",  "--3", "3#",   "1.7E38", "2E38"};
  for (const std::string& line : lines) {
    const tutor::ParsedNumber bare = tutor::ParseNumber(line);
    for (const Quantity q : tutor::kQuantities) {
      const tutor::TypedValue typed = tutor::ReadTypedValue(line, q);
      EXPECT_EQ(typed.problem == TypedProblem::kNotANumber, bare.error && !bare.outOfRange)
          << '"' << line << '"';
      EXPECT_EQ(typed.problem == TypedProblem::kOutOfRange, bare.outOfRange) << '"' << line << '"';
      EXPECT_EQ(typed.problem == TypedProblem::kNone, !bare.error) << '"' << line << '"';
      EXPECT_EQ(typed.unit, nullptr);
      EXPECT_TRUE(typed.number.value == bare.value || (!bare.value.IsValid())) << line;
      EXPECT_EQ(typed.number.halfUnit, bare.halfUnit) << line;
      EXPECT_EQ(typed.number.figures, bare.figures) << line;
    }
  }
}

TEST(TypedWithUnit, ConversionShownAsTypedAndInSi) {
  const tutor::NumberFormat twoDecimals{false, 2};
  const tutor::NumberFormat exponential{true, 0};
  struct Case {
    const char* typed;
    Quantity quantity;
    tutor::NumberFormat format;
    std::string text;
  };
  const Case cases[] = {
      {"80 km/h", U, twoDecimals, "80 km/h = 22.22 m/s"},
      {" 5 MIN", T, twoDecimals, "5 min = 300.00 s"},
      {"-2 g", A, twoDecimals, "-2 g = -19.61 m/s\xFD"},
      {"20 cm", S, exponential, "20 cm = 2.0000000000E-01 m"},
  };
  for (const Case& c : cases) {
    const tutor::TypedValue typed = tutor::ReadTypedValue(c.typed, c.quantity);
    ASSERT_EQ(typed.problem, TypedProblem::kNone) << c.typed;
    EXPECT_EQ(tutor::ConversionText(typed, c.quantity, c.format), c.text);
  }
}

// The messages fit the question window's row after "*** " and before " ***": 47 characters; and
// the answers screen's two rows for its verdict.
TEST(TypedWithUnit, EveryUnitMessageFitsItsRow) {
  for (const Quantity q : tutor::kQuantities) {
    for (const tutor::Unit& unit : tutor::Units()) {
      const std::string line = "1 " + std::string(unit.name);
      const tutor::TypedValue typed = tutor::ReadTypedValue(line, q);
      if (typed.problem == TypedProblem::kNone) {
        EXPECT_EQ(unit.kind, tutor::KindOf(q));
        continue;
      }
      EXPECT_EQ(typed.problem, TypedProblem::kWrongKind);
      const std::string text = tutor::UnitProblemText(typed, q);
      EXPECT_LE(text.size(), 47u) << line;
      // On the answers screen the message stands in the verdict's two rows.
      EXPECT_LE(text::WrapWords(text, tutor::kVerdictWidth).size(), tutor::kVerdictLines) << text;
    }
    tutor::TypedValue unknown = tutor::ReadTypedValue("1 parsec", q);
    EXPECT_LE(tutor::UnitProblemText(unknown, q).size(), 47u);
    EXPECT_LE(text::WrapWords(tutor::UnitProblemText(unknown, q), tutor::kVerdictWidth).size(),
              tutor::kVerdictLines);
  }
}

}  // namespace
