// Test support: a real at 256 bits with GNU MPFR, for expected values computed independently of
// the tutor's own arithmetic, and the tutor's two ways of writing a number, worked from it.
#pragma once

#include <mpfr.h>

#include <cstdlib>
#include <string>

namespace testing_support {

class Big {
 public:
  Big() { mpfr_init2(v_, 256); }
  Big(const char* decimal) : Big() { mpfr_set_str(v_, decimal, 10, MPFR_RNDN); }
  explicit Big(const std::string& decimal) : Big(decimal.c_str()) {}
  Big(const Big& other) : Big() { mpfr_set(v_, other.v_, MPFR_RNDN); }
  Big& operator=(const Big& other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);
    return *this;
  }
  ~Big() { mpfr_clear(v_); }

  friend Big operator+(const Big& a, const Big& b) { return Apply(mpfr_add, a, b); }
  friend Big operator-(const Big& a, const Big& b) { return Apply(mpfr_sub, a, b); }
  friend Big operator*(const Big& a, const Big& b) { return Apply(mpfr_mul, a, b); }
  friend Big operator/(const Big& a, const Big& b) { return Apply(mpfr_div, a, b); }
  Big operator-() const {
    Big r;
    mpfr_neg(r.v_, v_, MPFR_RNDN);
    return r;
  }
  friend Big Sqrt(const Big& a) {
    Big r;
    mpfr_sqrt(r.v_, a.v_, MPFR_RNDN);
    return r;
  }

  int Sign() const { return mpfr_sgn(v_); }
  double ToDouble() const { return mpfr_get_d(v_, MPFR_RNDN); }

  // The fixed form with `decimals` places as the tutor writes it: at most 11 significant
  // digits, further digits written as 0.
  std::string Fixed(int decimals) const {
    // Rounded half away from zero, as the tutor rounds: the value times 10^decimals to the
    // nearest integer, ties away from zero.
    Big scaled;
    mpfr_ui_pow_ui(scaled.v_, 10, static_cast<unsigned long>(decimals), MPFR_RNDN);
    mpfr_mul(scaled.v_, scaled.v_, v_, MPFR_RNDN);
    mpfr_round(scaled.v_, scaled.v_);
    char* text = nullptr;
    mpfr_asprintf(&text, "%.0Rf", scaled.v_);
    std::string out(text);
    mpfr_free_str(text);
    const bool minus = out.front() == '-' || Sign() < 0;
    if (out.front() == '-') out.erase(0, 1);
    if (decimals > 0) {
      if (out.size() <= static_cast<std::size_t>(decimals))
        out.insert(0, static_cast<std::size_t>(decimals) + 1 - out.size(), '0');
      out.insert(out.size() - static_cast<std::size_t>(decimals), ".");
    }
    if (minus) out.insert(0, "-");
    std::string digits = out;
    std::erase(digits, '-');
    std::erase(digits, '.');
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos || digits.size() - first <= 11) return out;
    // Round to 11 significant digits and write them in the fixed form.
    const std::string e = Exponential();
    const std::string d = e.substr(1, 1) + e.substr(3, 10);
    const int exponent = std::atoi(e.c_str() + 14);
    std::string result = e[0] == '-' ? "-" : "";
    for (int power = exponent; power >= -decimals; --power) {
      const int index = exponent - power;
      result.push_back(index < 11 ? d[static_cast<std::size_t>(index)] : '0');
      if (power == 0 && decimals > 0) result.push_back('.');
    }
    return result;
  }
  // The exponential form as the tutor writes it: a sign or a blank, 11 significant digits,
  // E and a signed exponent of at least two digits.
  std::string Exponential() const {
    char* text = nullptr;
    mpfr_asprintf(&text, "%.10Re", v_);
    std::string out(text);
    mpfr_free_str(text);
    const bool negative = out.front() == '-';
    if (negative) out.erase(0, 1);
    const auto e = out.find('e');
    const int exponent = std::atoi(out.c_str() + e + 1);
    const int magnitude = exponent < 0 ? -exponent : exponent;
    std::string result = (negative ? "-" : " ") + out.substr(0, e) + "E" +
                         (exponent < 0 ? "-" : "+") + (magnitude < 10 ? "0" : "") +
                         std::to_string(magnitude);
    return result;
  }

 private:
  static Big Apply(int (*op)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t), const Big& a,
                   const Big& b) {
    Big r;
    op(r.v_, a.v_, b.v_, MPFR_RNDN);
    return r;
  }
  mpfr_t v_;
};

}  // namespace testing_support
